/*
 * Ages and moves an emitter's particles once per update: it drops the dead ones, colours the rest
 * by remaining life, applies damping, force and turning, and rebuilds the bounds. The emitter side
 * reaches it through two hooks that InitializeClass fills and CleanupClass empties. The same
 * update carries autodestruct forward, from armed to playing when particles are first seen, and
 * schedules the game object's destruction once none are left.
 */
#include "Runtime/Particles/Legacy/ParticleAnimator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/MeshTypes.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"

IMPLEMENT_OBJECT_CLASS(ParticleAnimator)
IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)

// A damping of NaN survives the clamp its transfer gives it and empties every particle's velocity.
const StoredFieldRange kParticleAnimatorRanges[] = {
    StoredFinite("worldRotationAxis", 0.0, 1e6),
    StoredFinite("localRotationAxis", 0.0, 1e6),
    StoredFinite("sizeGrow", 0.0, 1e6),
    StoredFinite("rndForce", 0.0, 1e6),
    StoredFinite("force", 0.0, 1e6),
    StoredFromTo("damping", 0.0, 1.0, 1.0),
};
REGISTER_STORED_FIELD_RANGES(ParticleAnimator, kParticleAnimatorRanges)

namespace
{
// The generator as seeding with 2 leaves it.
Rand gAnimatorRandom(2);

// A colour key as its own stored field: the four bytes as one word, red lowest.
struct StoredColorKey
{
    uint32_t rgba;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rgba, "rgba");
    }
};

void AnimateParticles(Varav::Component& animator, ParticleArray& particles, ParticleEmitterInfo& info, float dt)
{
    static_cast<ParticleAnimator&>(animator).UpdateAnimator(particles, info, dt);
}

bool IsAnimatorAutodestructPending(Varav::Component& animator, const ParticleEmitterInfo& info)
{
    return static_cast<ParticleAnimator&>(animator).IsAutodestructPending(info);
}

// Per channel a + ((b - a) * f >> 8), f in [0, 255].
ColorRGBA32 Lerp8(ColorRGBA32 a, ColorRGBA32 b, int f)
{
    // From 10 to 180 with f = 128 the step is 170 * 128 >> 8 = 85, giving 95. At f = 255 a rising
    // channel stops just short, here at 179, because the divisor is 256.
    auto channel = [f](uint8_t x, uint8_t y) { return uint8_t(int(x) + ((int(y) - int(x)) * f >> 8)); };
    return ColorRGBA32(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

// A float just below 4, given by its bits so that the value is exact. As the cap on the colour
// position it keeps the whole part at 3 or less, so UpdateAnimator never reads before the first
// key.
float LastKeyPosition()
{
    const uint32_t bits = 0x407FFFD6u;
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
}  // namespace

// White throughout, with alpha rising to full at mid-life and falling again.
ParticleAnimator::ParticleAnimator(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode)
{
    colorAnimation[0] = ColorRGBA32(255, 255, 255, 10);
    colorAnimation[1] = ColorRGBA32(255, 255, 255, 180);
    colorAnimation[2] = ColorRGBA32(255, 255, 255, 255);
    colorAnimation[3] = ColorRGBA32(255, 255, 255, 180);
    colorAnimation[4] = ColorRGBA32(255, 255, 255, 10);
}

void ParticleAnimator::InitializeClass()
{
    GetEngineCallbackLists().groups[kLevelLoadFinishedCallbacks].Add(&ParticleAnimator::ResetRandomGenerator);
    LegacyParticleHooks& hooks = GetLegacyParticleHooks();
    hooks.updateAnimator = &AnimateParticles;
    hooks.isAutodestructPending = &IsAnimatorAutodestructPending;
}

void ParticleAnimator::CleanupClass()
{
    GetEngineCallbackLists().groups[kLevelLoadFinishedCallbacks].Remove(&ParticleAnimator::ResetRandomGenerator);
    LegacyParticleHooks& hooks = GetLegacyParticleHooks();
    hooks.updateAnimator = nullptr;
    hooks.isAutodestructPending = nullptr;
}

void ParticleAnimator::ResetRandomGenerator()
{
    gAnimatorRandom.SetSeed(2);
}

template <class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(doesAnimateColor, "Does Animate Color?", 0);
    transfer.Align();
    static const char* const kKeyNames[5] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]", "colorAnimation[3]",
                                             "colorAnimation[4]"};
    for (int i = 0; i < 5; ++i)
    {
        // The key goes through a temporary word and is unpacked again whether the transfer reads
        // or writes. The word 0x0AFFFFFF unpacks to white with alpha 10.
        StoredColorKey key{colorAnimation[i].AsUInt32()};
        transfer.Transfer(key, kKeyNames[i], 0x800);
        colorAnimation[i] = ColorRGBA32(uint8_t(key.rgba), uint8_t(key.rgba >> 8), uint8_t(key.rgba >> 16), uint8_t(key.rgba >> 24));
    }
    const TransferMetaFlags vector = 0x200000;
    StoredVector3 world{&worldRotationAxis}, local{&localRotationAxis}, random{&rndForce}, constant{&force};
    transfer.Transfer(world, "worldRotationAxis", vector);
    transfer.Transfer(local, "localRotationAxis", vector);
    transfer.Transfer(sizeGrow, "sizeGrow", 0x800);
    transfer.Transfer(random, "rndForce", 0x800 | vector);
    transfer.Transfer(constant, "force", 0x800 | vector);
    transfer.Transfer(damping, "damping", 0x800);
    // A NaN comes out as 0, because std::max returns its first argument when the comparison is
    // false.
    damping = std::min(1.0f, std::max(0.0f, damping));
    transfer.Transfer(stopSimulation, "stopSimulation", 0x1);
    // Three states are stored as one flag, so an effect saved while playing loads into a fresh
    // animator as armed.
    bool armed = m_Autodestruct != kAutodestructOff;
    transfer.Transfer(armed, "autodestruct", 0);
    // Reading keeps an effect that is already playing out.
    if (!armed)
        m_Autodestruct = kAutodestructOff;
    else if (m_Autodestruct == kAutodestructOff)
        m_Autodestruct = kAutodestructArmed;
}

bool ParticleAnimator::IsAutodestructPending(const ParticleEmitterInfo& info) const
{
    if (m_Autodestruct == kAutodestructOff)
        return false;
    if (m_Autodestruct == kAutodestructPlaying)
        return true;
    // Covers an armed effect whose particles were never seen here: emission was on and has
    // stopped, so none are expected. An emitter that has not emitted yet is left alone.
    return info.emitWasOn && !info.emitIsOn;
}

void ParticleAnimator::GetColorAnimation(ColorRGBAf* colors) const
{
    for (int i = 0; i < 5; ++i)
        colors[i] = ColorRGBAf(colorAnimation[i]);
}

void ParticleAnimator::SetColorAnimation(const ColorRGBAf* colors)
{
    for (int i = 0; i < 5; ++i)
        colorAnimation[i] = ColorRGBA32(colors[i]);
}

void ParticleAnimator::UpdateAnimator(ParticleArray& particles, ParticleEmitterInfo& info, float dt)
{
    // Destruction waits for an empty array, so particles still alive when emission stops play out
    // first.
    if (particles.empty())
    {
        if (IsAutodestructPending(info))
            ScheduleDelayedDestroy(GetGameObjectPtr(), -100.0f);
        return;
    }
    // Comes before the stopSimulation test, so a halted effect that has particles still counts as
    // playing.
    if (m_Autodestruct == kAutodestructArmed)
        m_Autodestruct = kAutodestructPlaying;
    if (stopSimulation)
        return;
    // The emitter only grows the bounds; starting afresh here lets them shrink as particles die or
    // move.
    info.bounds.Init();

    Vector3f axis;
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr() : nullptr;
    // The turning axis must be in the space the particles live in, so whichever of the two axes
    // belongs to the other space is converted before they are added.
    if (info.useWorldSpace)
        axis = worldRotationAxis + (transform != nullptr ? transform->TransformDirection(localRotationAxis) : localRotationAxis);
    else
        axis = localRotationAxis + (transform != nullptr ? transform->InverseTransformDirection(worldRotationAxis) : worldRotationAxis);
    const Vector3f constantStep = force * dt;
    const Vector3f randomStep = rndForce * dt;
    const Vector3f turn = axis * dt;
    // Damping is the share of velocity kept per second, so the result doesn't depend on the frame
    // rate: 0.25 over half a second keeps 0.5, and two such steps keep 0.25. Growth works
    // likewise: a sizeGrow of 0.21 gives a factor of 1.1 per half second.
    const float kept = std::pow(damping, dt);
    const float grown = std::pow(1.0f + sizeGrow, dt);
    const float lastKey = LastKeyPosition();

    uint32_t i = 0;
    while (i < particles.size())
    {
        Particle& p = particles[i];
        p.energy -= dt;
        if (p.energy <= 0.0f)
        {
            // The last particle takes the slot and is animated next.
            p = particles.back();
            particles.pop_back();
            // The index stays put so that the moved particle isn't skipped. The array's order is
            // therefore not kept.
            continue;
        }
        if (doesAnimateColor)
        {
            // The position counts down from the last key as life runs out. At birth it is capped
            // just under 4 and gives key 0; at half life it is 2, exactly key 2. With 0.375 of
            // life left it is 1.5, so j = 1 and f = 128, about halfway between keys 3 and 2.
            const float k = std::min(4.0f * p.energy / p.startEnergy, lastKey);
            const int j = int(k);
            const int f = int((k - float(j)) * 255.0f + 0.5f);
            p.color = Lerp8(colorAnimation[4 - j], colorAnimation[3 - j], f);
        }
        // Separate statements fix the order x, y, z, which constructor arguments would not. The
        // numbers are drawn even when rndForce is zero.
        const float ux = gAnimatorRandom.GetFloat();
        const float uy = gAnimatorRandom.GetFloat();
        const float uz = gAnimatorRandom.GetFloat();
        Vector3f v = p.velocity * kept + constantStep +
                     Vector3f(randomStep.x * (1.0f - 2.0f * ux), randomStep.y * (1.0f - 2.0f * uy), randomStep.z * (1.0f - 2.0f * uz));
        // A small-angle turn: adding the cross product also lengthens the velocity slightly, by
        // about 0.5% for a turn of 0.1 at right angles to it.
        v = v + Cross(turn, v);
        p.velocity = v;
        // Uses the velocity just updated, so this step's force already moves the particle.
        p.position += v * dt;
        p.size *= grown;
        info.bounds.Encapsulate(p.position);
        p.rotation += p.angularVelocity * dt;
        ++i;
    }

    // An upper bound for the size over the longest life: a largest start size of 2, growth of 0.5
    // and an energy of 2 give 2 * 1.5 * 1.5 = 4.5. Shrinking particles are largest at birth.
    info.maxEmitterParticleSize = sizeGrow >= 0.0f ? info.maxParticleSize * std::pow(1.0f + sizeGrow, info.maxEnergy) : info.maxParticleSize;
}
