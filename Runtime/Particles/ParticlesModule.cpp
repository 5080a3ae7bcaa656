#include "Runtime/Particles/ParticlesModule.h"

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/GfxDevice/RenderBatcher.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/Scripting/LegacyParticleBindings.h"
#include "Runtime/Particles/Scripting/ParticleSystemBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerLoop.h"

void RegisterParticleClasses()
{
    SetEngineClassRegistrationRecord(ParticleSystem::kClassID, &ParticleSystem::RegisterCallbacks);
    SetEngineClassRegistrationRecord(ParticleSystemRenderer::kClassID, &ParticleSystemRenderer::RegisterCallbacks);
    GetRenderBatcherCallbacks().getParticleRenderMode = &GetParticleRendererRenderMode;
    GetRenderBatcherCallbacks().particlePrepareBatch = &ParticleSystemRenderer::PrepareBatch;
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
    AddInternalCallRegistration(&RegisterParticleBindings);
    AddInternalCallRegistration(&RegisterLegacyParticleBindings);
}
