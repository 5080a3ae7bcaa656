// The per-update tables of the systems a particle system drives, and the update's seams for them.

#include <limits>

#include "Runtime/Particles/ParticleSystem.h"

// Builds, for one update, the tables of child systems that this system triggers, and takes them
// down again afterwards. PreUpdate reaches the setup through the step table, the simulation reads
// the entries from the runtime, and PostUpdate replays the queued emissions through them before it
// releases them. The runtime owns the three arrays, each paired with a count, and an empty kind
// stays null with count 0. Setup releases the former tables first, so running it twice leaks
// nothing, and it returns the number of entries over all kinds.
int ParticleSystem::SetupSubEmitters()
{
    ReleaseSubEmitters();
    if (!m_SubModule->GetEnabled())
        return 0;
    ParticleSystemRuntime& runtime = *m_Runtime;
    SubEmitterEntry** tables[3] = {&runtime.birthEmitters, &runtime.collisionEmitters, &runtime.deathEmitters};
    int32_t* counts[3] = {&runtime.birthEmitterCount, &runtime.collisionEmitterCount, &runtime.deathEmitterCount};
    int total = 0;
    // The kind indexes both arrays above, so the enum must run birth, collision, death as 0, 1, 2,
    // like the kind in a QueuedSubEmission.
    for (int kind = SubModule::kBirth; kind <= SubModule::kDeath; ++kind)
    {
        const std::vector<ParticleSystem*> list = m_SubModule->GetSubEmitters(kind);
        if (list.empty())
            continue;
        SubEmitterEntry* entries = new SubEmitterEntry[list.size()];
        for (size_t i = 0; i < list.size(); ++i)
        {
            ParticleSystem& child = *list[i];
            SubEmitterEntry& entry = entries[i];
            entry.emission = child.m_EmissionModule;
            entry.startLifetime = child.m_InitialModule.startLifetime.GetScalar();
            entry.startDelay = child.m_Settings->startDelay;
            // A looping child has no last moment, so the largest float stands for its end.
            entry.cycleLength = child.m_Settings->looping ? std::numeric_limits<float>::max() : child.m_Settings->lengthInSec;
            entry.system = &child;
            entry.parent = this;
            // Driven from now on: it emits only when triggered, and Play no longer starts it.
            child.m_Runtime->stopEmitting = true;
            child.m_Runtime->proceduralInvalid = true;
            child.m_Runtime->driverOwned = true;
        }
        *tables[kind] = entries;
        *counts[kind] = int32_t(list.size());
        total += int(list.size());
    }
    // Both stores get one accumulator per birth entry, so that particles merged from staging have
    // the same layout.
    m_Store.SetEmitAccumulatorCount(runtime.birthEmitterCount);
    m_StagingStore.SetEmitAccumulatorCount(runtime.birthEmitterCount);
    return total;
}

// The null pointers and zero counts make a second release harmless, and they keep KillParticle
// from walking freed death entries.
void ParticleSystem::ReleaseSubEmitters()
{
    ParticleSystemRuntime& runtime = *m_Runtime;
    delete[] runtime.birthEmitters;
    delete[] runtime.collisionEmitters;
    delete[] runtime.deathEmitters;
    runtime.birthEmitters = runtime.collisionEmitters = runtime.deathEmitters = nullptr;
    runtime.birthEmitterCount = runtime.collisionEmitterCount = runtime.deathEmitterCount = 0;
}

namespace
{
int SetupSubEmittersStep(ParticleSystem& system)
{
    return system.SetupSubEmitters();
}

void ReleaseSubEmittersStep(ParticleSystem& system)
{
    system.ReleaseSubEmitters();
}

void BirthStep(ParticleSystem& system, ParticleStore& store, uint32_t from, uint32_t to, float step)
{
    SubModule::UpdateBirth(system.GetRuntime(), store, from, to, step);
}

// The tables still stand when the post-update replays the queue.
ParticleSystem* SubEmitterTarget(ParticleSystem& system, int32_t kind, int32_t slot)
{
    const ParticleSystemRuntime& runtime = system.GetRuntime();
    const SubEmitterEntry* tables[3] = {runtime.birthEmitters, runtime.collisionEmitters, runtime.deathEmitters};
    const int32_t counts[3] = {runtime.birthEmitterCount, runtime.collisionEmitterCount, runtime.deathEmitterCount};
    // A record names its child only by kind and slot, so both are checked against the present
    // tables; the caller skips a null result.
    if (kind < 0 || kind > 2 || slot < 0 || slot >= counts[kind] || tables[kind] == nullptr)
        return nullptr;
    return tables[kind][slot].system;
}
}  // namespace

void InstallSubEmitterSteps(ParticleModuleSteps& steps)
{
    steps.setupSubEmitters = SetupSubEmittersStep;
    steps.releaseSubEmitters = ReleaseSubEmittersStep;
    steps.subEmitterBirth = BirthStep;
    steps.subEmitterTarget = SubEmitterTarget;
    // This sets a process-wide hook, not a field of steps. Until it runs, KillParticle removes
    // particles without triggering anything.
    SetParticleDeathTrigger(&SubModule::TriggerDeath);
}
