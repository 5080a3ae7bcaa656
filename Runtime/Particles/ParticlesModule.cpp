/*
 * Wires particles into the engine by filling player loop stage pointers, the hook run before
 * rendering and the internal call registrations. No particle is updated here; the work happens
 * when those callbacks are invoked.
 */
#include "Runtime/Particles/ParticlesModule.h"

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/ParticleClassRegistration.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/Scripting/LegacyParticleBindings.h"
#include "Runtime/Particles/Scripting/ParticleSystemBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/PlayerLoop.h"

void InitializeParticlesModule()
{
    InstallParticleClassRecords();
    // The stages are held by reference, so these assignments change the player loop's own table,
    // not a copy.
    PlayerLoopStages& stages = GetPlayerLoopStages();
    stages.particlesStartUpdateJobs = &ParticleSystem::StartUpdateJobs;
    stages.particlesFinishUpdateJobs = &ParticleSystem::FinishUpdateJobs;
    stages.updateLegacyParticleEmitters = &UpdateLegacyParticleEmitters;
    SetParticleSyncBeforeRender(&ParticleSystem::SyncPendingUpdates);
    AddInternalCallRegistration(&RegisterParticleBindings);
    AddInternalCallRegistration(&RegisterLegacyParticleBindings);
}
