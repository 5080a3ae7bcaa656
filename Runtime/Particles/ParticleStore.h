#pragma once
// A system's live particles as a structure of arrays, one array per channel, so that each module
// walks only the channels it needs. Every active channel holds exactly the particle count;
// optional channels cost nothing until switched on and are never switched off. Capacity grows to
// exactly what is asked and never shrinks, so a steady system stops allocating.
// A store is written by its system's update job while the frame's jobs run, and by the main
// thread otherwise; never by two threads at once.

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"

namespace Varav
{
class Component;
}

struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    // Handed to scripts.
    int32_t scriptColliderID;
    // Finds the hit's game object, and orders the buffer.
    int32_t hitComponentID;
};

#pragma pack(push, 1)
// The record scripts exchange particles in (GetParticles, SetParticles, Emit).
struct ScriptParticle
{
    Vector3f position;
    Vector3f velocity;
    Vector3f animatedVelocity;
    Vector3f axisOfRotation;
    float rotation;
    float rotationalSpeed;
    float size;
    ColorRGBA32 color;
    uint32_t randomSeed;
    float lifetime;
    float startLifetime;
    float emitAccumulator[2];
};

// The record scripts read collision events in.
struct ScriptCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID;
};
#pragma pack(pop)

static_assert(sizeof(ScriptParticle) == 84, "the script particle record is 84 bytes");
static_assert(sizeof(ScriptCollisionEvent) == 40, "the script collision record is 40 bytes");

// Events of the running update go to the write buffer; scripts and messages read the other one,
// which holds the previous update's events, sorted by hit component.
class CollisionEventStore
{
public:
    CollisionEventStore() : m_WriteIndex(0) {}

    void Add(const ParticleCollisionEvent& event) { m_Buffers[m_WriteIndex].push_back(event); }
    // The write buffer becomes the read buffer; the new write buffer starts empty.
    void Swap();
    void Clear();
    uint32_t GetReadCount() const { return ReadBuffer().size(); }
    uint32_t GetWriteCount() const { return m_Buffers[m_WriteIndex].size(); }
    const dynamic_array<ParticleCollisionEvent>& ReadBuffer() const { return m_Buffers[(m_WriteIndex + 1) % 2]; }
    void SortByHit();

    // One "OnParticleCollision" pair per run of events of one live component: to the system's
    // game object with the other as argument, and the other way round.
    void SendCollisionMessages(Varav::Component& system) const;
    // The read buffer's events whose hit component belongs to the game object, at most max; the
    // whole buffer is scanned, since one game object's colliders need not be neighbours in it.
    int GetEvents(int32_t gameObjectID, ScriptCollisionEvent* out, int max) const;

private:
    dynamic_array<ParticleCollisionEvent> m_Buffers[2];
    uint32_t m_WriteIndex;
};

class ParticleStore
{
public:
    enum
    {
        kMaxEmitAccumulators = 2
    };

    ParticleStore();

    uint32_t GetParticleCount() const { return position.size(); }
    // Every active channel to n elements; new elements are uninitialised.
    void SetParticleCount(uint32_t n);
    void SetUsesAxisOfRotation();
    void SetUsesRotationalSpeed();
    void SetUsesCollisionEvents(bool uses);
    // Raising the count gives the new accumulators the particle count, zeroed; lowering it keeps
    // the storage.
    void SetEmitAccumulatorCount(int count);

    void CopyParticle(uint32_t destination, uint32_t source);
    void SwapParticles(uint32_t a, uint32_t b);
    // Copies every particle of other to at, at+1, ...; the store must already hold them.
    void AppendStore(const ParticleStore& other, uint32_t at, bool withAxis, bool withAccumulators);
    void AddParticle(const ScriptParticle& record);
    void CopyFromScriptParticles(const ScriptParticle* records, uint32_t n);
    void CopyToScriptParticles(ScriptParticle* records, uint32_t n) const;
    // The channels become views onto one packed buffer of n particles, channel after channel.
    void CopyFromPackedBuffer(void* buffer, uint32_t n);

    bool UsesAxisOfRotation() const { return usesAxisOfRotation; }
    bool UsesRotationalSpeed() const { return usesRotationalSpeed; }
    bool UsesCollisionEvents() const { return usesCollisionEvents; }
    int GetEmitAccumulatorCount() const { return numEmitAccumulators; }

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> rotation;
    dynamic_array<float> rotationalSpeed;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<uint32_t> randomSeed;
    dynamic_array<float> lifetime;
    dynamic_array<float> startLifetime;
    dynamic_array<float> emitAccumulator[kMaxEmitAccumulators];

    CollisionEventStore collisionEvents;

private:
    bool usesAxisOfRotation;
    bool usesRotationalSpeed;
    bool usesCollisionEvents;
    int32_t numEmitAccumulators;
};
