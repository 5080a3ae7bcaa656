// The update's seams for the collision module.

#include "Runtime/Particles/ParticleSystem.h"

namespace
{
void CollisionStep(ParticleSystem& system, ParticleStore& store, uint32_t from, uint32_t, float step)
{
    system.GetCollisionModule().Update(system.GetSettings(), system.GetRuntime(), store, from, step);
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
