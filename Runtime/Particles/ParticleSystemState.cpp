#include "Runtime/Particles/ParticleSystemState.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace
{
// Lifetimes of [from, end) down by dt without branches; a word, not a bool, so that the compiler
// folds the pass into vector lanes. Non-zero when one ran out.
uint32_t AgeLifetimes(float* lifetime, uint32_t from, uint32_t end, float dt)
{
    uint32_t anyDead = 0;
    for (uint32_t k = from; k < end; ++k)
    {
        const float left = lifetime[k] - dt;
        lifetime[k] = left;
        anyDead |= uint32_t(left < 0.0f);
    }
    return anyDead;
}

// Each particle of [from, count) whose lifetime is below 0 dies, in array order. A killed
// particle's place takes the last one, already aged, so the deaths and the order come out as when
// each particle is aged where the walk meets it.
void KillExpired(ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t from, uint32_t& count)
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

void MoveParticles(ParticleStore& store, uint32_t from, uint32_t end, float dt)
{
    Vector3f* position = store.position.data();
    const Vector3f* velocity = store.velocity.data();
    const Vector3f* animated = store.animatedVelocity.data();
    for (uint32_t k = from; k < end; ++k)
        position[k] += dt * (velocity[k] + animated[k]);
    if (store.UsesRotationalSpeed())
    {
        float* rotation = store.rotation.data();
        const float* speed = store.rotationalSpeed.data();
        for (uint32_t k = from; k < end; ++k)
            rotation[k] += dt * speed[k];
    }
}

bool RunsDeathTriggers(const ParticleSystemRuntime& runtime)
{
    return gDeathTrigger != nullptr && runtime.deathEmitters != nullptr && runtime.deathEmitterCount > 0;
}

static_assert(sizeof(Vector3f) == 3 * sizeof(float), "a vector channel is a flat float array");

// The step start, the ageing and, when kMoves is set, the move of [from, end) in one loop, with
// the same operations for each value as in the passes apart. With SSE2, four particles a step:
// twelve floats of each vector channel in three registers.

template <bool kAddGravity, bool kMoves>
uint32_t StartAgeAndMove(ParticleStore& store, uint32_t from, uint32_t end, float dt, Vector3f g)
{
    float* position = reinterpret_cast<float*>(store.position.data());
    float* velocity = reinterpret_cast<float*>(store.velocity.data());
    float* animated = reinterpret_cast<float*>(store.animatedVelocity.data());
    float* lifetime = store.lifetime.data();
    const float gravity[3] = {g.x, g.y, g.z};
    uint32_t anyDead = 0;
    uint32_t k = from;
#if defined(__SSE2__)
    const __m128 g0 = _mm_setr_ps(g.x, g.y, g.z, g.x), g1 = _mm_setr_ps(g.y, g.z, g.x, g.y), g2 = _mm_setr_ps(g.z, g.x, g.y, g.z);
    const __m128 zero = _mm_setzero_ps(), step = _mm_set1_ps(dt);
    __m128 dead = zero;
    for (; end - k >= 4; k += 4)
    {
        float* p = position + 3 * size_t(k);
        float* v = velocity + 3 * size_t(k);
        float* a = animated + 3 * size_t(k);
        // Every load before the first store: the channels are apart by whole pages, and a load
        // after a store at the same page offset waits on it.
        __m128 v0 = _mm_loadu_ps(v), v1 = _mm_loadu_ps(v + 4), v2 = _mm_loadu_ps(v + 8);
        const __m128i bits = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 4))),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 8)));
        __m128 p0 = kMoves ? _mm_loadu_ps(p) : zero, p1 = kMoves ? _mm_loadu_ps(p + 4) : zero, p2 = kMoves ? _mm_loadu_ps(p + 8) : zero;
        const __m128 left = _mm_sub_ps(_mm_loadu_ps(lifetime + k), step);
        if constexpr (kAddGravity)
        {
            v0 = _mm_add_ps(v0, g0);
            v1 = _mm_add_ps(v1, g1);
            v2 = _mm_add_ps(v2, g2);
            _mm_storeu_ps(v, v0);
            _mm_storeu_ps(v + 4, v1);
            _mm_storeu_ps(v + 8, v2);
        }
        // Cleared the step before in a steady system: a read is cheaper than writing the lines back.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(bits, _mm_setzero_si128())) != 0xFFFF)
        {
            _mm_storeu_ps(a, zero);
            _mm_storeu_ps(a + 4, zero);
            _mm_storeu_ps(a + 8, zero);
        }
        if constexpr (kMoves)
        {
            p0 = _mm_add_ps(p0, _mm_mul_ps(step, _mm_add_ps(v0, zero)));
            p1 = _mm_add_ps(p1, _mm_mul_ps(step, _mm_add_ps(v1, zero)));
            p2 = _mm_add_ps(p2, _mm_mul_ps(step, _mm_add_ps(v2, zero)));
            _mm_storeu_ps(p, p0);
            _mm_storeu_ps(p + 4, p1);
            _mm_storeu_ps(p + 8, p2);
        }
        _mm_storeu_ps(lifetime + k, left);
        dead = _mm_or_ps(dead, _mm_cmplt_ps(left, zero));
    }
    anyDead = uint32_t(_mm_movemask_ps(dead) != 0);
#endif
    for (; k < end; ++k)
    {
        for (size_t j = 0; j < 3; ++j)
        {
            const size_t i = 3 * size_t(k) + j;
            const float moving = kAddGravity ? velocity[i] + gravity[j] : velocity[i];
            velocity[i] = moving;
            animated[i] = 0.0f;
            if constexpr (kMoves)
                position[i] += dt * (moving + 0.0f);
        }
        const float left = lifetime[k] - dt;
        lifetime[k] = left;
        anyDead |= uint32_t(left < 0.0f);
    }
    return anyDead;
}
}  // namespace

void IntegrateParticles(ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t from, float dt, const ParticleStepStart& start)
{
    uint32_t count = store.GetParticleCount();
    // A death trigger reads the particle as it was before it moved.
    const bool movesInWalk = !RunsDeathTriggers(runtime);
    uint32_t anyDead = 0;
    if (start.addGravity)
        anyDead = movesInWalk ? StartAgeAndMove<true, true>(store, from, count, dt, start.gravityStep)
                              : StartAgeAndMove<true, false>(store, from, count, dt, start.gravityStep);
    else
        anyDead = movesInWalk ? StartAgeAndMove<false, true>(store, from, count, dt, start.gravityStep)
                              : StartAgeAndMove<false, false>(store, from, count, dt, start.gravityStep);
    if (store.UsesRotationalSpeed())
    {
        std::fill(store.rotationalSpeed.data() + from, store.rotationalSpeed.data() + count, 0.0f);
        if (movesInWalk)
            for (uint32_t k = from; k < count; ++k)
                store.rotation[k] += dt * 0.0f;
    }
    // Moved in the walk, a killed particle took its motion along; the one in its place moved too.
    if (anyDead != 0)
        KillExpired(runtime, store, from, count);
    store.SetParticleCount(count);
    if (!movesInWalk)
        MoveParticles(store, from, count, dt);
}

void IntegrateParticles(ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t from, float dt)
{
    uint32_t count = store.GetParticleCount();
    // Every lifetime first; only a step in which one ran out walks the list again to kill.
    if (AgeLifetimes(store.lifetime.data(), from, count, dt) != 0)
        KillExpired(runtime, store, from, count);
    store.SetParticleCount(count);
    MoveParticles(store, from, count, dt);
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
