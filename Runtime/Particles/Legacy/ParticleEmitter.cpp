/*
 * Decides how many particles the listed emitters give birth to each frame, and runs the other
 * particle components of their game objects in a fixed order. UpdateLegacyParticleEmitters walks
 * the list; Simulate refreshes m_Info, UpdateEmission turns the emission rate into a count, and
 * EmitCount grows the array and leaves the new tail to the subclass's InitParticles. The hooks
 * then work on the same array and state block. List membership follows the game object's activity,
 * not the particle count: waking, SetEmit, EmitParticle and ClearParticles bring it up to date,
 * while Deactivate and the destructor take the emitter out.
 */
#include "Runtime/Particles/Legacy/ParticleEmitter.h"

#include <algorithm>
#include <string>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/MeshTypes.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/MeshParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Particles/Legacy/WorldParticleCollider.h"
#include "Runtime/Player/Time/TimeManager.h"

IMPLEMENT_OBJECT_CLASS(ParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)

namespace
{
// Draws only the emission rate.
Rand gEmissionRandom(5);

void ReseedEmissionRandom()
{
    // The seed the generator is constructed with, so the rates drawn after a level load repeat the
    // sequence from its start.
    gEmissionRandom.SetSeed(5);
}

// Linked to itself while the list is empty. Its null emitter is what First and Next hand back at
// the end of the list.
EmitterListNode gEmitterList = {&gEmitterList, &gEmitterList, nullptr};
// The member the frame update visits next. A member leaving the list while the update runs (an
// emitter destroyed by a collision handler, say) moves it on, so the walk never follows a freed
// link.
EmitterListNode* gWalkNext = nullptr;
// Simulate tests each slot before calling it, since a slot stays null until the component's class
// fills it.
LegacyParticleHooks gHooks = {nullptr, nullptr, nullptr, nullptr};

// Truncation toward zero with negative (and NaN) values giving 0 and huge ones saturating.
uint32_t TruncateToCount(float value)
{
    // Negated so that NaN, which fails every comparison, leaves here as well.
    if (!(value > 0.0f))
        return 0;
    // The largest float below 2^32. Converting anything from 2^32 up to uint32_t would be
    // undefined.
    if (value >= 4294967040.0f)
        return 0xFFFFFFFFu;
    return uint32_t(value);
}

float FrameDeltaTimeOfEmitters()
{
    // Without a time manager the delta is 0, which the frame update treats as a frame too short to
    // simulate.
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

float DegreesToRadians(float degrees)
{
    return degrees / 360.0f * 2.0f * kPI;
}

float RadiansToDegrees(float radians)
{
    return radians * 0.5f / kPI * 360.0f;
}

// Vector fields are stored flattened.
const TransferMetaFlags kVectorMetaFlag = 0x200000;

// The wrapper gets the vector's address rather than a copy, and the caller's flags are kept beside
// the vector flag.
template <class TransferFunction>
void TransferVector(TransferFunction& transfer, Vector3f& v, const char* name, TransferMetaFlags metaFlags)
{
    StoredVector3 stored{&v};
    transfer.Transfer(stored, name, metaFlags | kVectorMetaFlag);
}
}  // namespace

LegacyParticleHooks& GetLegacyParticleHooks()
{
    return gHooks;
}

// Links the node in front of the sentinel, which is the tail. The emitter must not be listed
// already, or its old neighbours would keep pointing at it; UpdateEmitterListMembership checks
// that.
void EmitterList::Append(ParticleEmitter& emitter)
{
    EmitterListNode& node = emitter.m_ListNode;
    node.previous = gEmitterList.previous;
    node.next = &gEmitterList;
    gEmitterList.previous->next = &node;
    gEmitterList.previous = &node;
}

void EmitterList::Remove(ParticleEmitter& emitter)
{
    EmitterListNode& node = emitter.m_ListNode;
    // Null links mean not listed, so a second removal does nothing. The destructor relies on this
    // after Deactivate has already taken the emitter out.
    if (node.next == nullptr)
        return;
    // Has to come before the links are cleared, while the node still knows its successor.
    if (gWalkNext == &node)
        gWalkNext = node.next;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    // IsInEmitterList reads the null next as not listed.
    node.previous = nullptr;
    node.next = nullptr;
}

ParticleEmitter* EmitterList::First()
{
    return gEmitterList.next->emitter;
}

ParticleEmitter* EmitterList::Next(ParticleEmitter& emitter)
{
    // Null both for an emitter outside the list and for the last member, whose successor is the
    // sentinel.
    return emitter.m_ListNode.next != nullptr ? emitter.m_ListNode.next->emitter : nullptr;
}

void UpdateLegacyParticleEmitters()
{
    const float dt = FrameDeltaTimeOfEmitters();
    if (dt < 0.0001f)
        return;
    // An emitter appended during the walk is still visited this frame, unless the member running
    // at the time was the last one: then the sentinel has already been noted as next.
    for (EmitterListNode* node = gEmitterList.next; node != &gEmitterList; node = gWalkNext)
    {
        // Read before Simulate, which may destroy this emitter and its node with it.
        gWalkNext = node->next;
        node->emitter->Simulate(dt);
    }
    // Outside a walk, Remove then finds no node to match.
    gWalkNext = nullptr;
}

// The node points back at its emitter from the start, but its links stay null until the emitter
// wakes on an active game object.
ParticleEmitter::ParticleEmitter(MemoryLabel label, ObjectCreationMode mode)
    : Varav::Component(label, mode), m_Particles(kMemParticles), m_ListNode{nullptr, nullptr, this}
{
}

ParticleEmitter::~ParticleEmitter()
{
    // The node lies inside the emitter, so it must be unlinked before the memory goes.
    EmitterList::Remove(*this);
}

void ParticleEmitter::InitializeClass()
{
    GetEngineCallbackLists().groups[kLevelLoadFinishedCallbacks].Add(&ReseedEmissionRandom);
}

void ParticleEmitter::CleanupClass()
{
    GetEngineCallbackLists().groups[kLevelLoadFinishedCallbacks].Remove(&ReseedEmissionRandom);
}

// The order of the calls is the order of the stored data. The alignment after the two bools puts
// the floats that follow back on their boundary.
template <class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);
    transfer.Transfer(m_Enabled, "m_Enabled", 0x1);
    transfer.Transfer(m_Emit, "m_Emit", 0x800);
    transfer.Align();
    transfer.Transfer(minSize, "minSize", 0x800);
    transfer.Transfer(maxSize, "maxSize", 0x800);
    transfer.Transfer(minEnergy, "minEnergy", 0x800);
    transfer.Transfer(maxEnergy, "maxEnergy", 0x800);
    transfer.Transfer(minEmission, "minEmission", 0x800);
    transfer.Transfer(maxEmission, "maxEmission", 0x800);
    TransferVector(transfer, worldVelocity, "worldVelocity", 0x800);
    TransferVector(transfer, localVelocity, "localVelocity", 0x800);
    TransferVector(transfer, rndVelocity, "rndVelocity", 0x800);
    transfer.Transfer(emitterVelocityScale, "emitterVelocityScale", 0);
    TransferVector(transfer, tangentVelocity, "tangentVelocity", 0);
    transfer.Transfer(angularVelocity, "angularVelocity", 0x800);
    transfer.Transfer(rndAngularVelocity, "rndAngularVelocity", 0x800);
    transfer.Transfer(rndRotation, "rndRotation", 0x800);
    transfer.Transfer(useWorldSpace, "Simulate in Worldspace?", 0);
    // The subclasses pack their own flags right after this one.
    transfer.Transfer(oneShot, "m_OneShot", 0);
    // Runs after the last field, since the check needs oneShot as well as the emissions and
    // energies.
    if constexpr (IsStoredFormRead<TransferFunction>())
        CheckStoredEmission();
}

// Sizes and velocities past a million metres overflow the particles' positions within a frame; what
// an emission keeps alive, against its energy, is bounded where the stored form has been read.
constexpr double kLegacyParticleLimit = 1e6;
// The 0.1 of the sizes and the 0.05 of emitterVelocityScale repeat the member initialisers in the
// class, so a new default has to be changed in both places.
const StoredFieldRange kParticleEmitterRanges[] = {
    StoredNamed(StoredAtLeast("minEnergy", 0.0, kStoredFloatLimit, ParticleEmitter::kDefaultEnergy), "least energy"),
    StoredNamed(StoredAtLeast("maxEnergy", 0.0, kStoredFloatLimit, ParticleEmitter::kDefaultEnergy), "greatest energy"),
    StoredNamed(StoredAtLeast("minEmission", 0.0, kStoredFloatLimit, ParticleEmitter::kDefaultEmission), "least emission"),
    StoredNamed(StoredAtLeast("maxEmission", 0.0, kStoredFloatLimit, ParticleEmitter::kDefaultEmission), "greatest emission"),
    StoredFromTo("minSize", 0.0, kLegacyParticleLimit, 0.1),
    StoredFromTo("maxSize", 0.0, kLegacyParticleLimit, 0.1),
    StoredFinite("worldVelocity", 0.0, kLegacyParticleLimit),
    StoredFinite("localVelocity", 0.0, kLegacyParticleLimit),
    StoredFinite("rndVelocity", 0.0, kLegacyParticleLimit),
    StoredFinite("emitterVelocityScale", 0.05, kLegacyParticleLimit),
    StoredFinite("tangentVelocity", 0.0, kLegacyParticleLimit),
    StoredFinite("angularVelocity", 0.0, kLegacyParticleLimit),
    StoredFinite("rndAngularVelocity", 0.0, kLegacyParticleLimit),
};
REGISTER_STORED_FIELD_RANGES(ParticleEmitter, kParticleEmitterRanges)

// A stored emission of 10^9 filled the array's 16,250 particles, 54 ms of the main thread a frame on
// the software rasteriser; the count alive is weighed by what it costs, as the particle system's is.
void ParticleEmitter::CheckStoredEmission()
{
    // The energies and emissions are each held to the table of stored ranges as they are read. The
    // most the emission keeps alive: a one-shot's one burst, or a second's emission for as long
    // as a particle lives.
    const float alive = oneShot ? maxEmission : maxEmission * maxEnergy;
    if (alive > kMaxStoredLegacyParticles)
    {
        // With a maxEnergy of 5, five seconds of births live at once, so the emission is cut to a
        // fifth of the limit. The divisor is not 0 here: a maxEnergy of 0 makes alive 0 and fails
        // the test above.
        const float bounded = oneShot ? kMaxStoredLegacyParticles : kMaxStoredLegacyParticles / maxEnergy;
        // Noted before maxEmission is overwritten, as the line shows the old value beside the new
        // one.
        m_StoredValues.Note("greatest emission", FormatString("%g", maxEmission),
                            FormatString("keeping at most %g particles alive", kMaxStoredLegacyParticles), FormatString("%g", bounded));
        maxEmission = bounded;
        // Keeps the lower end of the range from ending up above the lowered upper end.
        minEmission = std::min(minEmission, maxEmission);
    }
    m_StoredValues.TakeWhileRead(GetInstanceID());
}

// The template is defined in this source file, so each transfer type used elsewhere needs its
// instantiation here to link.
template void ParticleEmitter::Transfer(BinaryWriteTransfer&);
template void ParticleEmitter::Transfer(BinaryReadTransfer&);
template void ParticleEmitter::Transfer(ReferenceRemapTransfer&);
template void ParticleEmitter::Transfer(TypeTreeTransfer&);

bool ParticleEmitter::IsGameObjectActive()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

Transform* ParticleEmitter::GetTransform()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
}

void ParticleEmitter::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // The notes taken during the read wait until now because the line names the game object.
    if (Varav::GameObject* owner = GetGameObjectPtr())
        m_StoredValues.Report(GetClassName().c_str(), owner->GetName(), GetInstanceID());
    const bool active = IsGameObjectActive();
    // Starts the position history where the emitter stands, so the way from its old position does
    // not count as emitter speed.
    if (active)
        ResetEmitterPosition();
    // A one-shot bursts only into an empty array, so particles left from before would hold back
    // the new burst.
    if (oneShot)
        ClearParticles();
    UpdateEmitterListMembership(active);
}

// The particles stay in the array; only the emitWasOn mark and the list membership are dropped.
void ParticleEmitter::Deactivate(int operation)
{
    Super::Deactivate(operation);
    m_Info.emitWasOn = false;
    UpdateEmitterListMembership(false);
}

void ParticleEmitter::UpdateEmitterListMembership(bool wanted)
{
    // Keeps Append from linking a node twice.
    if (wanted == IsInEmitterList())
        return;
    if (wanted)
        EmitterList::Append(*this);
    else
        EmitterList::Remove(*this);
}

void ParticleEmitter::Simulate(float dt)
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    // A disabled emitter stays listed but is frozen: its particles neither age nor move, as the
    // animator is not called either.
    if (gameObject == nullptr || !gameObject->IsActive() || !m_Enabled)
        return;
    // The state block is refreshed before any hook sees it; the renderer, for one, widens its
    // bounds by maxEmitterParticleSize.
    m_Info.maxParticleSize = maxSize;
    m_Info.maxEmitterParticleSize = maxSize;
    m_Info.maxEnergy = maxEnergy < 0.0f ? 0.0f : std::min(maxEnergy, 1e20f);
    m_Info.useWorldSpace = useWorldSpace;
    // Stays set after emission stops, until Deactivate clears it.
    if (m_Emit)
        m_Info.emitWasOn = true;
    m_Info.emitIsOn = m_Emit;

    // Looked up before the emission because the one-shot test below asks it whether the effect has
    // ended.
    Varav::Component* animator = gameObject->FindComponentDerived(kAnimatorClassID);
    if (m_Emit)
    {
        // A one-shot effect whose animator is about to destroy it emits no further burst.
        const bool playedOut = animator != nullptr && oneShot && m_Particles.empty() && gHooks.isAutodestructPending != nullptr &&
                               gHooks.isAutodestructPending(*animator, m_Info);
        if (!playedOut)
            UpdateEmission(dt);
    }
    // What the other components run may destroy this emitter or its game object (a collision
    // handler, say); then the update ends there.
    const int32_t selfID = GetInstanceID();
    // The lookup by ID comes first because GetGameObjectPtr reads this emitter, which may be gone.
    // On success gameObject is refreshed for the lookups that follow; on failure no member may be
    // touched.
    auto survived = [&]() { return Object::FindLoadedObject(selfID) != nullptr && (gameObject = GetGameObjectPtr()) != nullptr; };
    if (animator != nullptr && gHooks.updateAnimator != nullptr)
    {
        gHooks.updateAnimator(*animator, m_Particles, m_Info, dt);
        if (!survived())
            return;
    }
    // Found only after the animator has run, so a component the animator's work removed is not
    // used. The collider then sees this frame's positions.
    if (Varav::Component* collider = gameObject->FindComponentDerived(kWorldColliderClassID))
        if (gHooks.updateCollider != nullptr)
        {
            gHooks.updateCollider(*collider, m_Particles, m_Info, dt);
            if (!survived())
                return;
        }
    // Last, when the array has the content that will be drawn.
    if (Varav::Component* renderer = gameObject->FindComponentDerived(kRendererClassID))
        if (gHooks.markRendererForUpdate != nullptr)
            gHooks.markRendererForUpdate(*renderer);
}

void ParticleEmitter::UpdateEmission(float dt)
{
    // The cap is the most particles expected alive. Bursts round to nearest, steady emission
    // rounds up: a product of 0.3 still gets room for one particle, and the default 50 a second
    // for 3 seconds gives 151, because 150 + 0.99999994 rounds to 151 as a float.
    const float limit = float(kMaxLegacyParticleCount);
    const uint32_t cap = oneShot ? TruncateToCount(std::min(limit, maxEmission) + 0.5f)
                                 : TruncateToCount(std::min(limit, maxEmission * maxEnergy) + 0.99999994f);
    // Raised once to the expected peak, so that steady emission never reallocates.
    if (m_Particles.capacity() < cap)
        m_Particles.reserve(cap);

    // One number is drawn per call even if nothing is born, and all emitters share the generator,
    // so the order of the list affects the rates.
    float rate = Rand::Range(minEmission, maxEmission, gEmissionRandom.GetFloat());
    if (float(cap) < rate)
        rate = float(cap);

    uint32_t count;
    if (oneShot)
        count = m_Particles.empty() ? TruncateToCount(rate + 0.5f) : 0;
    else
    {
        // The fraction is carried to the next step. At 50 a second and 0.016 s, the first step
        // gives 0.8 and no particle, the second 1.6: one particle, with 0.6 carried on.
        const float x = rate * dt + m_EmissionAccumulator;
        count = TruncateToCount(x);
        m_EmissionAccumulator = x - float(count);
    }
    // Bounded by the free capacity, so this path does not reallocate. Births cut here are lost,
    // not postponed, as the accumulator has already given them up.
    count = std::min(count, m_Particles.capacity() - m_Particles.size());

    if (useWorldSpace)
    {
        // Moved on even when nothing is born, so the difference covers one step and not the whole
        // time since the last birth.
        m_PreviousEmitterPosition = m_CurrentEmitterPosition;
        Transform* transform = GetTransform();
        m_CurrentEmitterPosition = transform != nullptr ? transform->GetPosition() : Vector3f();
    }
    else
    {
        m_PreviousEmitterPosition = Vector3f();
        m_CurrentEmitterPosition = Vector3f();
    }
    // The inverse turns the emitter's displacement into a speed; a step too short to divide by
    // counts as one second.
    if (count >= 1)
        EmitCount(int(count), dt > 0.00001f ? 1.0f / dt : 1.0f);
}

// count is the total wanted, not the number to add. Growth at least doubles the size: 100 full
// slots asked for 101 become 200, while 10 asked for 50 become 50. The subtraction cannot wrap,
// because a count above the capacity is also above the size.
void ParticleEmitter::GrowFor(uint32_t count)
{
    if (m_Particles.capacity() >= count)
        return;
    const uint32_t old = m_Particles.size();
    m_Particles.reserve(old + std::max(old, count - old));
}

void ParticleEmitter::EmitCount(int count, float inverseDt)
{
    // Scripts pass their count through unchecked.
    if (count <= 0)
        return;
    // Only before the emitter's first births: previous and current position become equal, so those
    // particles inherit no emitter speed.
    if (m_NeedsPositionReset)
    {
        ResetEmitterPosition();
        m_NeedsPositionReset = false;
    }
    const uint32_t old = m_Particles.size();
    // A request past the limit is cut, not refused: with room for 10, asking for 100 adds 10.
    const uint32_t newSize = uint32_t(std::min<uint64_t>(uint64_t(old) + uint64_t(count), kMaxLegacyParticleCount));
    if (newSize <= old)
        return;
    GrowFor(newSize);
    // Zeroed, so a field that InitParticles leaves alone reads as 0.
    m_Particles.resize_zeroed(newSize);

    Transform* transform = GetTransform();
    Matrix3x3f rotation;
    Vector3f velocity;
    if (useWorldSpace)
    {
        Quaternionf worldRotation(0.0f, 0.0f, 0.0f, 1.0f);
        if (transform != nullptr)
        {
            m_CurrentEmitterPosition = transform->GetPosition();
            worldRotation = transform->GetRotation();
        }
        QuaternionToMatrix(worldRotation, rotation);
        // The local velocity turns with the emitter, the world velocity does not. The last term is
        // the inherited motion: 0.1 units in a 0.02 s step is a speed of 5, of which a scale of
        // 0.05 passes on 0.25.
        velocity = rotation.MultiplyVector3(localVelocity) + worldVelocity +
                   (m_CurrentEmitterPosition - m_PreviousEmitterPosition) * inverseDt * emitterVelocityScale;
    }
    else
    {
        rotation.SetIdentity();
        const Quaternionf worldRotation = transform != nullptr ? transform->GetRotation() : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        // Local particles are later placed by the game object's rotation, so the world velocity is
        // turned back by its inverse here. The emitter's own motion adds nothing.
        velocity = localVelocity + RotateVectorByQuat(Conjugate(worldRotation), worldVelocity);
    }
    InitParticles(m_Particles, velocity, rotation, old);
}

// startEnergy leaves out the extra frame time, so a newborn's energy may exceed it; the renderer
// clamps that ratio to 1 when it picks a tile.
void ParticleEmitter::InitParticleEnergy(Rand& random, Particle& particle, float frameDt) const
{
    float e = Rand::Range(minEnergy, maxEnergy, random.GetFloat());
    if (e < 0.0f)
        e = 0.0f;
    e = std::min(e, 1e20f);
    particle.startEnergy = e;
    // Survives the ageing of the frame it is born in.
    particle.energy = e + frameDt + 0.001f;
}

// Equal positions mean no inherited speed at the next step. Local-space emitters keep both at the
// origin.
void ParticleEmitter::ResetEmitterPosition()
{
    Transform* transform = useWorldSpace ? GetTransform() : nullptr;
    m_CurrentEmitterPosition = transform != nullptr ? transform->GetPosition() : Vector3f();
    m_PreviousEmitterPosition = m_CurrentEmitterPosition;
}

void ParticleEmitter::EmitParticle(const Vector3f& position, const Vector3f& velocity, float size, float energy, ColorRGBA32 color,
                                   float rotation, float angularVelocity)
{
    if (m_Particles.size() > kMaxLegacyParticleCount - 1)
        return;
    GrowFor(m_Particles.size() + 1);
    // The new slot is uninitialised, so every field has to be written below.
    Particle& particle = m_Particles.push_back_uninitialized();
    particle.position = position;
    particle.velocity = velocity;
    particle.size = size;
    particle.rotation = DegreesToRadians(rotation);
    particle.angularVelocity = DegreesToRadians(angularVelocity);
    particle.energy = energy;
    particle.startEnergy = energy;
    particle.color = color;
    // Grown at once, as the renderer's box is built from these bounds.
    m_Info.bounds.Encapsulate(position);
    UpdateEmitterListMembership(IsGameObjectActive());
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.clear();
    UpdateEmitterListMembership(IsGameObjectActive());
}

void ParticleEmitter::GetParticles(ManagedParticle* destination, int first, int count) const
{
    // Summed in 64 bits, so a large first plus count cannot overflow past the test. A negative
    // count runs no loop and copies nothing.
    if (first < 0 || int64_t(first) + int64_t(count) > int64_t(m_Particles.size()))
    {
        ErrorString("Reading out of bounds particles");
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        const Particle& p = m_Particles[uint32_t(first + i)];
        ManagedParticle& out = destination[i];
        out.position = p.position;
        out.velocity = p.velocity;
        out.size = p.size;
        out.rotation = RadiansToDegrees(p.rotation);
        out.angularVelocity = RadiansToDegrees(p.angularVelocity);
        out.energy = p.energy;
        out.startEnergy = p.startEnergy;
        out.color = ColorRGBAf(p.color);
    }
}

void ParticleEmitter::SetParticles(const ManagedParticle* source, int count)
{
    if (count > int(kMaxLegacyParticleCount))
    {
        ErrorString("You are assigning more than " + std::to_string(kMaxLegacyParticleCount) + " particles");
        count = int(kMaxLegacyParticleCount);
    }
    if (count < 0)
        count = 0;
    // Rebuilt from the new positions alone.
    m_Info.bounds.Init();
    GrowFor(uint32_t(count));
    m_Particles.resize_uninitialized(uint32_t(count));
    uint32_t k = 0;
    // k stays behind i at each dropped particle, whose slot the next one overwrites. Energies 1,
    // 0, 2 end as 1, 2 with k at 2, and the last resize cuts the tail.
    for (int i = 0; i < count; ++i)
    {
        const ManagedParticle& in = source[i];
        Particle& p = m_Particles[k];
        p.position = in.position;
        // Dropped particles widen the bounds too.
        m_Info.bounds.Encapsulate(in.position);
        p.velocity = in.velocity;
        p.size = in.size;
        p.rotation = DegreesToRadians(in.rotation);
        p.angularVelocity = DegreesToRadians(in.angularVelocity);
        p.energy = in.energy;
        // Keeps energy from exceeding startEnergy, so the life spent starts no lower than 0.
        p.startEnergy = std::max(in.startEnergy, in.energy);
        p.color = ColorRGBA32(in.color);
        if (in.energy > 0.0f)
            ++k;
    }
    m_Particles.resize_uninitialized(k);
}

void ParticleEmitter::SetEmit(bool emit)
{
    // Repeating the current value must not reset the position history in the middle of steady
    // emission.
    if (emit == m_Emit)
        return;
    m_Emit = emit;
    UpdateEmitterListMembership(IsGameObjectActive());
    // The history stands still while emission is off, so without this the whole way moved
    // meanwhile would count as one step's motion.
    if (emit)
        ResetEmitterPosition();
}
