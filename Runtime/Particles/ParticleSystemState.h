#pragma once
// The two blocks of per-system state every module receives: the stored settings and the run-time
// state, with the records that carry emissions between steps and threads; the shared seed
// counter; and the store-level steps of a simulation step (killing, integration, the merge of
// the staging store).

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3f.h"

class ParticleStore;

struct ParticleSystemSettings
{
    ParticleSystemSettings();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // Duration in [0.1, 100000], delay and speed not negative.
    void CheckConsistency();

    float lengthInSec;
    float startDelay;
    float speed;
    // 0 takes the next value of the shared seed counter at each reseed.
    uint32_t randomSeed;
    bool looping;
    bool prewarm;
    bool playOnAwake;
    // Particles live in the system's local space.
    bool moveWithTransform;
};

template <class TransferFunction>
void ParticleSystemSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(lengthInSec, "lengthInSec");
    transfer.Transfer(startDelay, "startDelay");
    transfer.Transfer(speed, "speed");
    transfer.Transfer(randomSeed, "randomSeed");
    transfer.Transfer(looping, "looping");
    transfer.Transfer(prewarm, "prewarm");
    transfer.Transfer(playOnAwake, "playOnAwake");
    transfer.Transfer(moveWithTransform, "moveWithTransform");
}

// What one emission-count calculation leaves for the next.
struct EmissionState
{
    float interval;
    // The fraction of a particle still owed.
    float accumulator;

    EmissionState() : interval(0.0f), accumulator(0.0f) {}
};

struct QueuedSubEmission
{
    EmissionState state;
    Vector3f position;
    Vector3f velocity;
    int32_t kind;  // 0 birth, 1 collision, 2 death
    int32_t slot;
    int32_t count;
    int32_t timedCount;
    float step;
    float time;
    float age;
};

// One recorded emission of the procedural path.
struct EmissionEvent
{
    float time;
    float age;
    float accumulator;
    float spacing;
    int32_t count;
    int32_t timedCount;
};

// Filled by the sub-emitter module for one update.
struct SubEmitterEntry;

struct ParticleSystemRuntime
{
    ParticleSystemRuntime();
    ParticleSystemRuntime(const ParticleSystemRuntime&) = delete;
    ParticleSystemRuntime& operator=(const ParticleSystemRuntime&) = delete;

    float accumulatedDt;
    float delayRemaining;
    bool playing;
    bool needRestart;
    bool stopEmitting;
    int32_t raycastBudget;
    int32_t raycastStartIndex;
    bool driverOwned;
    bool threadedUpdate;
    bool supportsProcedural;
    bool proceduralInvalid;
    bool culled;
    double culledAtTime;
    int32_t loopCount;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f emitterVelocity;
    // The physics gravity taken on the main thread before the update; jobs read only this copy,
    // since scripts may set the physics gravity while the jobs run.
    Vector3f physicsGravity;
    Vector3f emitterScale;
    Vector3f boundsMin;
    Vector3f boundsMax;
    float maxSize;
    float time;
    SubEmitterEntry* birthEmitters;
    int32_t birthEmitterCount;
    SubEmitterEntry* collisionEmitters;
    int32_t collisionEmitterCount;
    SubEmitterEntry* deathEmitters;
    int32_t deathEmitterCount;
    void* windZones;
    int32_t windZoneCount;
    float* planes;
    int32_t planeCount;
    QueuedSubEmission* queuedSubEmissions;
    int32_t queuedSubEmissionCount;
    int32_t queuedSubEmissionCapacity;
    dynamic_array<EmissionEvent> emissionEvents;
    EmissionState emissionState;
};

// The process-wide seed counter: starts at 4919, and each request returns the incremented value
// (the first is 4920). Main thread only.
uint32_t NextParticleSystemSeed();
// Back to 4919, for tests that count seeds.
void ResetParticleSystemSeedCounter();

// Runs for a particle that dies, once per entry of the runtime's death sub-emitter table, before
// the particle is removed; installed by the sub-emitter module, which owns the entries. Null
// runs nothing.
typedef void (*ParticleDeathTrigger)(ParticleSystemRuntime& runtime, int32_t deathEntry, ParticleStore& store, uint32_t index);
void SetParticleDeathTrigger(ParticleDeathTrigger trigger);

// Removes particle index of [0, count): the death triggers run, then the last particle moves into
// its place and count drops by one. The store keeps its size until the caller resizes it.
void KillParticle(ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t index, uint32_t& count);
// Ages particles [from, count) by dt, removes those whose lifetime falls below 0, resizes the
// store once, then moves the survivors from `from` on (and turns them when they spin).
void IntegrateParticles(ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t from, float dt);

// The initial module's part of a step: gravity into the velocities (only when it is not
// negligible), the animated velocities and rotational speeds cleared.
struct ParticleStepStart
{
    Vector3f gravityStep;
    bool addGravity;
};
// The step start and then IntegrateParticles, for a step in which no other module runs between
// them: one walk over the particles instead of a pass per channel, each value by the same
// operations as the two apart. With death triggers to run, the moves wait until the
// deaths are done, as they do apart.
void IntegrateParticles(ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t from, float dt, const ParticleStepStart& start);
// Appends the staging store's particles to the main store and empties the staging store.
void MergeStagingStore(ParticleStore& main, ParticleStore& staging);
