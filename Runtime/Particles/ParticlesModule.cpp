#include "Runtime/Particles/ParticlesModule.h"

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerLoop.h"

void RegisterParticleClasses()
{
    SetEngineClassRegistrationRecord(ParticleSystem::kClassID, &ParticleSystem::RegisterCallbacks);
}

void InitializeParticlesModule()
{
    AddModuleClassRegistration(&RegisterParticleClasses);
    InstallLegacyParticleRecords();
    PlayerLoopStages& stages = GetPlayerLoopStages();
    stages.particlesStartUpdateJobs = &ParticleSystem::StartUpdateJobs;
    stages.particlesFinishUpdateJobs = &ParticleSystem::FinishUpdateJobs;
    stages.updateLegacyParticleEmitters = &UpdateLegacyParticleEmitters;
    SetParticleSyncBeforeRender(&ParticleSystem::SyncPendingUpdates);
}
