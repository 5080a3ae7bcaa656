#include "Runtime/Particles/ParticleSystemState.h"

#include <algorithm>

#include "Runtime/Particles/ParticleStore.h"

namespace
{
const uint32_t kFirstSeedCounter = 4919;
uint32_t gSeedCounter = kFirstSeedCounter;
ParticleDeathTrigger gDeathTrigger = nullptr;
}

ParticleSystemSettings::ParticleSystemSettings()
    : lengthInSec(5.0f), startDelay(0.0f), speed(1.0f), randomSeed(0), looping(true), prewarm(false), playOnAwake(true),
      moveWithTransform(true)
{
}

void ParticleSystemSettings::CheckConsistency()
{
    // NaN goes to the lower bound: a cycle needs a length.
    lengthInSec = lengthInSec >= 0.1f ? std::min(100000.0f, lengthInSec) : 0.1f;
    startDelay = startDelay >= 0.0f ? startDelay : 0.0f;
    speed = speed >= 0.0f ? speed : 0.0f;
}

ParticleSystemRuntime::ParticleSystemRuntime()
    : accumulatedDt(0.0f), delayRemaining(0.0f), playing(false), needRestart(true), stopEmitting(false), raycastBudget(0),
      raycastStartIndex(0), driverOwned(false), threadedUpdate(false), supportsProcedural(true), proceduralInvalid(false), culled(false),
      culledAtTime(0.0), loopCount(0), emitterVelocity(0.0f, 0.0f, 0.0f), physicsGravity(0.0f, 0.0f, 0.0f), emitterScale(1.0f, 1.0f, 1.0f), boundsMin(0.0f, 0.0f, 0.0f),
      boundsMax(0.0f, 0.0f, 0.0f), maxSize(0.0f), time(0.0f), birthEmitters(nullptr), birthEmitterCount(0), collisionEmitters(nullptr),
      collisionEmitterCount(0), deathEmitters(nullptr), deathEmitterCount(0), windZones(nullptr), windZoneCount(0), planes(nullptr),
      planeCount(0), queuedSubEmissions(nullptr), queuedSubEmissionCount(0), queuedSubEmissionCapacity(0), emissionEvents(kMemParticles)
{
    localToWorld.SetIdentity();
    worldToLocal.SetIdentity();
}

uint32_t NextParticleSystemSeed()
{
    return ++gSeedCounter;
}

void ResetParticleSystemSeedCounter()
{
    gSeedCounter = kFirstSeedCounter;
}

void SetParticleDeathTrigger(ParticleDeathTrigger trigger)
{
    gDeathTrigger = trigger;
}

void KillParticle(ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t index, uint32_t& count)
{
    if (gDeathTrigger != nullptr && runtime.deathEmitters != nullptr)
        for (int32_t entry = 0; entry < runtime.deathEmitterCount; ++entry)
            gDeathTrigger(runtime, entry, store, index);
    store.CopyParticle(index, count - 1);
    --count;
}

void IntegrateParticles(ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t from, float dt)
{
    uint32_t count = store.GetParticleCount();
    // Every lifetime first, in one pass without branches; only a step in which one ran out walks
    // the list again to kill. A killed particle's place takes the last one, already aged, so the
    // deaths and the order come out as when each particle is aged where the walk meets it.
    float* lifetime = store.lifetime.data();
    // A word, not a bool, so that the compiler folds the pass into vector lanes.
    uint32_t anyDead = 0;
    for (uint32_t k = from; k < count; ++k)
    {
        const float left = lifetime[k] - dt;
        lifetime[k] = left;
        anyDead |= uint32_t(left < 0.0f);
    }
    if (anyDead != 0)
    {
        uint32_t i = from;
        while (i < count)
        {
            if (store.lifetime[i] < 0.0f)
                KillParticle(runtime, store, i, count);
            else
                ++i;
        }
    }
    store.SetParticleCount(count);
    for (uint32_t k = from; k < count; ++k)
        store.position[k] += dt * (store.velocity[k] + store.animatedVelocity[k]);
    if (store.UsesRotationalSpeed())
        for (uint32_t k = from; k < count; ++k)
            store.rotation[k] += dt * store.rotationalSpeed[k];
}

void MergeStagingStore(ParticleStore& main, ParticleStore& staging)
{
    const uint32_t added = staging.GetParticleCount();
    if (added == 0)
        return;
    const uint32_t at = main.GetParticleCount();
    main.SetParticleCount(at + added);
    main.AppendStore(staging, at, main.UsesAxisOfRotation(), main.GetEmitAccumulatorCount() > 0);
    staging.SetParticleCount(0);
}
