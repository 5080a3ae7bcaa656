// The update's seams for the collision module.

#include "Runtime/Particles/ParticleSystem.h"

namespace
{
// Inside the frame's jobs only a system given a ray budget runs in the job group that the main
// thread waits for before it goes on to scripts that may change the physics scene; any other
// (one that had no particles when the budgets were handed out, or a low-quality system between
// its query frames) must not ask the scene from its job.
void CollisionStep(ParticleSystem& system, ParticleStore& store, uint32_t from, uint32_t, float step)
{
    ParticleSystemRuntime& runtime = system.GetRuntime();
    const bool mayQueryWorld = !runtime.threadedUpdate || system.GetRaycastBudget() >= 1;
    system.GetCollisionModule().Update(system.GetSettings(), runtime, store, from, step, mayQueryWorld);
}

void PreparePlanes(ParticleSystem& system)
{
    system.GetCollisionModule().PreparePlanes(system.GetSettings(), system.GetRuntime());
}

void ReleasePlanes(ParticleSystem& system)
{
    CollisionModule::ReleasePlanes(system.GetRuntime());
}
}  // namespace

void InstallCollisionSteps(ParticleModuleSteps& steps)
{
    steps.collision = CollisionStep;
    steps.collisionPreUpdate = PreparePlanes;
    steps.collisionPostUpdate = ReleasePlanes;
}
