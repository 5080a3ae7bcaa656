/*
 * Holds particles as parallel arrays, one per property, in which index i is the same particle
 * throughout. The methods that add, move or copy particles therefore touch all active channels
 * together. Axis of rotation, rotational speed and the emission accumulators are optional: they
 * are sized and copied while switched on, and the methods that switch them on fill them for the
 * particles already there. Collision events live in two buffers: one collects hits, is sorted by
 * hit component and is then exchanged by Swap, after which messages and script queries work from
 * the read buffer.
 */
#include "Runtime/Particles/ParticleStore.h"

#include <algorithm>
#include <utility>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"

namespace
{
template <class T>
void CopyElement(dynamic_array<T>& channel, uint32_t destination, uint32_t source)
{
    channel[destination] = channel[source];
}

template <class T>
void SwapElements(dynamic_array<T>& channel, uint32_t a, uint32_t b)
{
    std::swap(channel[a], channel[b]);
}

template <class T>
void AppendChannel(dynamic_array<T>& channel, const dynamic_array<T>& other, uint32_t at)
{
    for (uint32_t i = 0; i < other.size(); ++i)
        channel[at + i] = other[i];
}

// Points a channel at the next n elements of a packed buffer and moves the cursor past them. No
// padding is skipped between channels.
template <class T>
T* ViewChannel(dynamic_array<T>& channel, uint8_t*& cursor, uint32_t n)
{
    T* data = reinterpret_cast<T*>(cursor);
    channel.assign_external(data, n);
    cursor += size_t(n) * sizeof(T);
    return data;
}

// The component's game object when the instance ID names a live component that has one.
Varav::GameObject* GameObjectOfComponent(int32_t instanceID)
{
    // Events keep an instance ID instead of a pointer, so a collider destroyed since the hit is
    // simply not found here.
    Object* object = Object::FindLoadedObject(instanceID);
    if (object == nullptr || !object->IsDerivedFrom(Varav::Component::kClassID))
        return nullptr;
    return static_cast<Varav::Component*>(object)->GetGameObjectPtr();
}
}  // namespace

void CollisionEventStore::Swap()
{
    // The buffer just filled stays untouched until the next Swap, while the other is emptied for
    // new hits. Sorting has to happen before this, as SortByHit works on the write buffer.
    m_WriteIndex = (m_WriteIndex + 1) % 2;
    m_Buffers[m_WriteIndex].clear();
}

void CollisionEventStore::Clear()
{
    m_Buffers[0].clear();
    m_Buffers[1].clear();
}

void CollisionEventStore::SortByHit()
{
    dynamic_array<ParticleCollisionEvent>& buffer = m_Buffers[m_WriteIndex];
    // Puts hits on the same component side by side, which SendCollisionMessages relies on. A
    // stable sort keeps the hits on one component in the order they were recorded.
    std::stable_sort(buffer.begin(), buffer.end(),
                     [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) { return a.hitComponentID < b.hitComponentID; });
}

// Sends one pair of messages for each component hit, however many particles hit it: one to the
// system's game object naming the other, and one the other way round.
void CollisionEventStore::SendCollisionMessages(Varav::Component& system) const
{
    const dynamic_array<ParticleCollisionEvent>& events = ReadBuffer();
    // Needed beside lastHandled, whose starting value of 0 would otherwise pass for an ID already
    // dealt with.
    bool handledAny = false;
    int32_t lastHandled = 0;
    for (const ParticleCollisionEvent& event : events)
    {
        // Skips repeats that follow directly. Sorted hits 7, 7, 7, 9 send two pairs; unsorted 7,
        // 9, 7 would send three.
        if (handledAny && event.hitComponentID == lastHandled)
            continue;
        handledAny = true;
        // Set before the lookup, so a component that is gone is looked up once and not again for
        // each of its hits.
        lastHandled = event.hitComponentID;
        Varav::GameObject* other = GameObjectOfComponent(event.hitComponentID);
        Varav::GameObject* own = system.GetGameObjectPtr();
        if (other == nullptr || own == nullptr)
            continue;
        MessageData toOwn(kOnParticleCollision.parameterClassID, reinterpret_cast<intptr_t>(other));
        own->SendMessageAny(kOnParticleCollision, toOwn);
        MessageData toOther(kOnParticleCollision.parameterClassID, reinterpret_cast<intptr_t>(own));
        other->SendMessageAny(kOnParticleCollision, toOther);
    }
}

// Copies at most max events for one game object and returns how many. Events match through the
// game object of the component hit, so hits on several colliders of the same object are all
// included.
int CollisionEventStore::GetEvents(int32_t gameObjectID, ScriptCollisionEvent* out, int max) const
{
    int copied = 0;
    for (const ParticleCollisionEvent& event : ReadBuffer())
    {
        if (copied >= max)
            break;
        Varav::GameObject* gameObject = GameObjectOfComponent(event.hitComponentID);
        if (gameObject == nullptr || gameObject->GetInstanceID() != gameObjectID)
            continue;
        out[copied++] = ScriptCollisionEvent{event.intersection, event.normal, event.velocity, event.scriptColliderID};
    }
    return copied;
}

ParticleStore::ParticleStore() : usesAxisOfRotation(false), usesRotationalSpeed(false), usesCollisionEvents(false), numEmitAccumulators(0) {}

// Sizes the channels in use and leaves new elements unset; the caller must fill them before they
// are read. Channels that are switched off keep their old size, which is why the methods that
// switch them on size them again.
void ParticleStore::SetParticleCount(uint32_t n)
{
    position.resize_uninitialized(n);
    velocity.resize_uninitialized(n);
    animatedVelocity.resize_uninitialized(n);
    if (usesAxisOfRotation)
        axisOfRotation.resize_uninitialized(n);
    rotation.resize_uninitialized(n);
    if (usesRotationalSpeed)
        rotationalSpeed.resize_uninitialized(n);
    size.resize_uninitialized(n);
    color.resize_uninitialized(n);
    randomSeed.resize_uninitialized(n);
    lifetime.resize_uninitialized(n);
    startLifetime.resize_uninitialized(n);
    for (int i = 0; i < numEmitAccumulators; ++i)
        emitAccumulator[i].resize_uninitialized(n);
}

void ParticleStore::SetUsesAxisOfRotation()
{
    // Switched on again every frame a mesh is drawn and at every script access: the axes it
    // holds by then are the particles' own.
    if (usesAxisOfRotation)
        return;
    usesAxisOfRotation = true;
    const uint32_t n = GetParticleCount();
    // Particles that already exist get the upright axis, the same one GetMeshParticleMatrices uses
    // for a store without axes.
    axisOfRotation.resize_uninitialized(n);
    for (uint32_t i = 0; i < n; ++i)
        axisOfRotation[i] = Vector3f(0.0f, 1.0f, 0.0f);
}

void ParticleStore::SetUsesRotationalSpeed()
{
    // Has no early return: a second call sets the speeds of all particles back to 0.
    usesRotationalSpeed = true;
    const uint32_t n = GetParticleCount();
    rotationalSpeed.resize_uninitialized(n);
    for (uint32_t i = 0; i < n; ++i)
        rotationalSpeed[i] = 0.0f;
}

void ParticleStore::SetUsesCollisionEvents(bool uses)
{
    usesCollisionEvents = uses;
    // Empties both buffers, so that old hits are not reported after events are switched off.
    if (!uses)
        collisionEvents.Clear();
}

void ParticleStore::SetEmitAccumulatorCount(int count)
{
    // Limits the count to the arrays that exist; a negative one becomes 0.
    count = std::clamp(count, 0, int(kMaxEmitAccumulators));
    for (int i = numEmitAccumulators; i < count; ++i)
    {
        // Emptied first so that the whole array counts as new and is zeroed. If the count goes
        // from 3 to 1 and back to 3, the second and third accumulators start again from 0 instead
        // of their old values.
        emitAccumulator[i].resize_uninitialized(0);
        emitAccumulator[i].resize_zeroed(GetParticleCount());
    }
    numEmitAccumulators = count;
}

// Overwrites one particle with another and leaves the source and the count as they are. A new
// channel has to be added here and in the other methods that go through the channels, or its
// values end up with the wrong particles.
void ParticleStore::CopyParticle(uint32_t destination, uint32_t source)
{
    CopyElement(position, destination, source);
    CopyElement(velocity, destination, source);
    CopyElement(animatedVelocity, destination, source);
    if (usesAxisOfRotation)
        CopyElement(axisOfRotation, destination, source);
    CopyElement(rotation, destination, source);
    if (usesRotationalSpeed)
        CopyElement(rotationalSpeed, destination, source);
    CopyElement(size, destination, source);
    CopyElement(color, destination, source);
    CopyElement(randomSeed, destination, source);
    CopyElement(lifetime, destination, source);
    CopyElement(startLifetime, destination, source);
    for (int i = 0; i < numEmitAccumulators; ++i)
        CopyElement(emitAccumulator[i], destination, source);
}

void ParticleStore::SwapParticles(uint32_t a, uint32_t b)
{
    SwapElements(position, a, b);
    SwapElements(velocity, a, b);
    SwapElements(animatedVelocity, a, b);
    if (usesAxisOfRotation)
        SwapElements(axisOfRotation, a, b);
    SwapElements(rotation, a, b);
    if (usesRotationalSpeed)
        SwapElements(rotationalSpeed, a, b);
    SwapElements(size, a, b);
    SwapElements(color, a, b);
    SwapElements(randomSeed, a, b);
    SwapElements(lifetime, a, b);
    SwapElements(startLifetime, a, b);
    for (int i = 0; i < numEmitAccumulators; ++i)
        SwapElements(emitAccumulator[i], a, b);
}

// Writes the other store's particles over the elements from at onwards. It does not resize, so the
// count must already cover them: 3 particles appended at 10 need a count of at least 13. With
// withAxis or withAccumulators false, those elements stay unset and are left to the caller.
void ParticleStore::AppendStore(const ParticleStore& other, uint32_t at, bool withAxis, bool withAccumulators)
{
    AppendChannel(position, other.position, at);
    AppendChannel(velocity, other.velocity, at);
    AppendChannel(animatedVelocity, other.animatedVelocity, at);
    if (withAxis && usesAxisOfRotation)
    {
        if (other.usesAxisOfRotation)
            AppendChannel(axisOfRotation, other.axisOfRotation, at);
        else
            // The other store never had axes: what the initial module gives a newborn.
            for (uint32_t i = 0; i < other.GetParticleCount(); ++i)
                axisOfRotation[at + i] = Vector3f(0.0f, 0.0f, 1.0f);
    }
    AppendChannel(rotation, other.rotation, at);
    // Depends on this store's channels, not the other's: a channel missing here is dropped, and
    // one missing there is filled with a default.
    if (usesRotationalSpeed)
    {
        if (other.usesRotationalSpeed)
            AppendChannel(rotationalSpeed, other.rotationalSpeed, at);
        else
            for (uint32_t i = 0; i < other.GetParticleCount(); ++i)
                rotationalSpeed[at + i] = 0.0f;
    }
    AppendChannel(size, other.size, at);
    AppendChannel(color, other.color, at);
    AppendChannel(randomSeed, other.randomSeed, at);
    AppendChannel(lifetime, other.lifetime, at);
    AppendChannel(startLifetime, other.startLifetime, at);
    if (withAccumulators)
        for (int k = 0; k < numEmitAccumulators; ++k)
            for (uint32_t i = 0; i < other.GetParticleCount(); ++i)
                emitAccumulator[k][at + i] = k < other.numEmitAccumulators ? other.emitAccumulator[k][i] : 0.0f;
}

void ParticleStore::AddParticle(const ScriptParticle& record)
{
    const uint32_t i = GetParticleCount();
    // Grows all active channels by one unset element, so each of them has to be written below.
    SetParticleCount(i + 1);
    position[i] = record.position;
    velocity[i] = record.velocity;
    // Animated velocity and accumulators start from zero, whatever the record holds in those
    // fields.
    animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
    if (usesAxisOfRotation)
        axisOfRotation[i] = record.axisOfRotation;
    rotation[i] = record.rotation;
    if (usesRotationalSpeed)
        rotationalSpeed[i] = record.rotationalSpeed;
    size[i] = record.size;
    color[i] = record.color;
    randomSeed[i] = record.randomSeed;
    lifetime[i] = record.lifetime;
    startLifetime[i] = record.startLifetime;
    for (int k = 0; k < numEmitAccumulators; ++k)
        emitAccumulator[k][i] = 0.0f;
}

void ParticleStore::CopyFromScriptParticles(const ScriptParticle* records, uint32_t n)
{
    // Stops at the shorter of the two and never changes the count. To take in more particles than
    // the store holds, set the count first; records beyond it are ignored.
    for (uint32_t i = 0; i < n && i < GetParticleCount(); ++i)
    {
        const ScriptParticle& r = records[i];
        position[i] = r.position;
        velocity[i] = r.velocity;
        animatedVelocity[i] = r.animatedVelocity;
        if (usesAxisOfRotation)
            axisOfRotation[i] = r.axisOfRotation;
        rotation[i] = r.rotation;
        if (usesRotationalSpeed)
            rotationalSpeed[i] = r.rotationalSpeed;
        size[i] = r.size;
        color[i] = r.color;
        randomSeed[i] = r.randomSeed;
        lifetime[i] = r.lifetime;
        startLifetime[i] = r.startLifetime;
        for (int k = 0; k < numEmitAccumulators; ++k)
            emitAccumulator[k][i] = r.emitAccumulator[k];
    }
}

void ParticleStore::CopyToScriptParticles(ScriptParticle* records, uint32_t n) const
{
    for (uint32_t i = 0; i < n && i < GetParticleCount(); ++i)
    {
        ScriptParticle& r = records[i];
        r.position = position[i];
        r.velocity = velocity[i];
        r.animatedVelocity = animatedVelocity[i];
        // With the channel off, the record's axis is left as the caller passed it; the same goes
        // for rotational speed below.
        if (usesAxisOfRotation)
            r.axisOfRotation = axisOfRotation[i];
        r.rotation = rotation[i];
        if (usesRotationalSpeed)
            r.rotationalSpeed = rotationalSpeed[i];
        r.size = size[i];
        r.color = color[i];
        r.randomSeed = randomSeed[i];
        r.lifetime = lifetime[i];
        r.startLifetime = startLifetime[i];
        // Runs over all the record's accumulators, not just those in use, so unused ones read as 0
        // instead of leftovers.
        for (int k = 0; k < kMaxEmitAccumulators; ++k)
            r.emitAccumulator[k] = k < numEmitAccumulators ? emitAccumulator[k][i] : 0.0f;
    }
}

// Makes the channels views into the buffer, one after another, instead of copying elements, so the
// buffer must outlive their use. The optional channels and the accumulator count must be set
// beforehand exactly as they were for the packed data: one flag that differs shifts all the
// channels after it. With 100 particles, velocity starts at byte 1200, animated velocity at 2400,
// and rotation at 3600, or at 4800 when axes are in use.
void ParticleStore::CopyFromPackedBuffer(void* buffer, uint32_t n)
{
    uint8_t* cursor = static_cast<uint8_t*>(buffer);
    ViewChannel(position, cursor, n);
    ViewChannel(velocity, cursor, n);
    ViewChannel(animatedVelocity, cursor, n);
    if (usesAxisOfRotation)
        ViewChannel(axisOfRotation, cursor, n);
    ViewChannel(rotation, cursor, n);
    if (usesRotationalSpeed)
        ViewChannel(rotationalSpeed, cursor, n);
    ViewChannel(size, cursor, n);
    ViewChannel(color, cursor, n);
    ViewChannel(randomSeed, cursor, n);
    ViewChannel(lifetime, cursor, n);
    ViewChannel(startLifetime, cursor, n);
    for (int k = 0; k < numEmitAccumulators; ++k)
        ViewChannel(emitAccumulator[k], cursor, n);
}
