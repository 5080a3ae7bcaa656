#include "Runtime/Particles/ParticlesModule.h"

#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/EngineInitialization.h"

void RegisterParticleClasses()
{
    SetEngineClassRegistrationRecord(ParticleSystem::kClassID, &ParticleSystem::RegisterCallbacks);
}

void InitializeParticlesModule()
{
    AddModuleClassRegistration(&RegisterParticleClasses);
}
