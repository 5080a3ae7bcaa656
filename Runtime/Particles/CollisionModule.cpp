#include "Runtime/Particles/CollisionModule.h"

#include <algorithm>
#include <cmath>

using namespace ParticleModuleDetail;

CollisionModule::CollisionModule() : ParticleSystemModule(false), type(0), dampen(0.0f), bounce(1.0f), energyLossOnCollision(0.0f), minKillSpeed(0.0f), particleRadius(0.01f), quality(0), voxelSize(0.5f), collisionMessages(false) {}

void CollisionModule::CheckConsistency()
{
    dampen = Clamp(dampen, 0.0f, 1.0f);
    bounce = Clamp(bounce, 0.0f, 2.0f);
    energyLossOnCollision = Clamp(energyLossOnCollision, 0.0f, 1.0f);
    particleRadius = AtLeast(particleRadius, 0.01f);
}
