#include "Runtime/Particles/InitialModule.h"

#include <algorithm>

#include "Runtime/Particles/ParticleSystemState.h"

using namespace ParticleModuleDetail;

InitialModule::InitialModule() : ParticleSystemModule(true), gravityModifier(0.0f), inheritVelocity(0.0f), maxNumParticles(1000), random(0) {}

void InitialModule::CheckConsistency()
{
    startLifetime.SetScalar(std::min(100000.0f, AtLeast(startLifetime.GetScalar(), 0.05f)));
    startSize.SetScalar(AtLeast(startSize.GetScalar(), 0.0f));
    maxNumParticles = std::max(0, maxNumParticles);
}

void InitialModule::Reseed(const ParticleSystemSettings& settings)
{
    random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextParticleSystemSeed());
}
