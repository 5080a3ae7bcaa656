/*
 * Lists the systems in the sub-emitter slots and turns a particle's life or death into emission
 * from them. UpdateBirth and TriggerDeath choose the entry and the time window, then both go
 * through TriggerSubEmitter, which counts the particles due and either queues a record or emits at
 * once. Birth entries keep an accumulator per particle in the store between steps, while a death
 * starts from a fresh state.
 */
#include "Runtime/Particles/SubModule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemState.h"

using namespace ParticleModuleDetail;

SubModule::SubModule() : ParticleSystemModule(false) {}

std::vector<ParticleSystem*> SubModule::GetSubEmitters(int kind) const
{
    std::vector<ParticleSystem*> list;
    if (kind < kBirth || kind > kDeath)
        return list;
    // Kind 2 reads slots 4 and 5; the range test above keeps the index inside the array.
    for (int slot = 0; slot < kSlotsPerKind; ++slot)
        if (ParticleSystem* system = subEmitters[kind * kSlotsPerKind + slot].Deref())
            list.push_back(system);
    return list;
}

std::vector<ParticleSystem*> SubModule::GetAllSubEmitters() const
{
    std::vector<ParticleSystem*> all;
    for (int kind = kBirth; kind <= kDeath; ++kind)
    {
        const std::vector<ParticleSystem*> list = GetSubEmitters(kind);
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

int SubModule::GetSubEmitterCount(int kind) const
{
    return int(GetSubEmitters(kind).size());
}

void SubModule::UpdateBirth(ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t first, uint32_t end, float dt)
{
    // Accumulators exist for the entries the pre-update counted; never read past them.
    const int entries = std::min(runtime.birthEmitterCount, store.GetEmitAccumulatorCount());
    for (int i = 0; i < entries; ++i)
    {
        const SubEmitterEntry& entry = runtime.birthEmitters[i];
        for (uint32_t k = first; k < end; ++k)
        {
            // The lifetime has already been reduced by dt, so this is the age at the start of the
            // step: 5 - 3.9 - 0.1 gives 1. A particle born within the step comes out negative and
            // counts as 0.
            const float age = store.startLifetime[k] - store.lifetime[k] - dt;
            const float t = std::max(age, 0.0f) - entry.startDelay;
            // Written as a negated range so that a NaN time is skipped too.
            if (!(t >= 0.0f && t < entry.cycleLength))
                continue;
            EmissionState state;
            state.accumulator = store.emitAccumulator[i][k];
            TriggerSubEmitter(runtime, state, entry, kBirth, i, store, k, t, dt, entry.cycleLength);
            // Stored back even when nothing was emitted, so the next step goes on from what the
            // count left.
            store.emitAccumulator[i][k] = state.accumulator;
        }
    }
}

void SubModule::TriggerSubEmitter(ParticleSystemRuntime& runtime, EmissionState& state, const SubEmitterEntry& entry, int kind, int slot,
                                  const ParticleStore& store, uint32_t particle, float t0, float span, float cycleLength)
{
    Vector3f p = store.position[particle];
    Vector3f v = store.velocity[particle] + store.animatedVelocity[particle];
    // Particles of a parent that moves with its transform are held in its local space, so the
    // record gets them in world space.
    if (entry.parent != nullptr && entry.parent->GetSettings().moveWithTransform)
    {
        p = runtime.localToWorld.MultiplyPoint3(p);
        v = runtime.localToWorld.MultiplyVector3(v);
    }
    int timed = 0;
    // The window stops at the end of the cycle: from 4.95 with a span of 0.1 and a cycle of 5 it
    // ends at 5.
    const float t1 = std::min(cycleLength, t0 + span);
    const int total = EmissionModule::CalculateEmissionCount(state, entry.emission, v, t0, t1, span, cycleLength, timed);
    if (total <= 0)
        return;
    QueuedSubEmission record;
    // Copied after the count, so the record holds the state as the count left it.
    record.state = state;
    record.position = p;
    record.velocity = v;
    record.kind = kind;
    record.slot = slot;
    record.count = total;
    record.timedCount = timed;
    record.step = span;
    record.time = t0;
    record.age = 0.0f;
    if (runtime.threadedUpdate)
    {
        // Inside the frame's jobs the driven system belongs to its own job: only the queue is ours.
        if (runtime.queuedSubEmissions != nullptr && runtime.queuedSubEmissionCount < runtime.queuedSubEmissionCapacity)
            runtime.queuedSubEmissions[runtime.queuedSubEmissionCount++] = record;
        return;
    }
    if (entry.system != nullptr)
        entry.system->EmitFromRecord(record, true);
}

void SubModule::TriggerDeath(ParticleSystemRuntime& runtime, int32_t entry, ParticleStore& store, uint32_t index)
{
    if (entry < 0 || entry >= runtime.deathEmitterCount)
        return;
    EmissionState state;
    // The window runs from 0 to 0.0001 of a cycle of 1, so only emission due at the very start
    // counts.
    TriggerSubEmitter(runtime, state, runtime.deathEmitters[entry], kDeath, entry, store, index, 0.0f, 0.0001f, 1.0f);
}
