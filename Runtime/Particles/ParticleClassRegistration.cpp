/*
 * Connects the particle classes to the engine's class registration and to the render batcher. One
 * table pairs each class ID with its registration function; one entry point stores those functions
 * as records, the other calls them at once.
 */
#include "Runtime/Particles/ParticleClassRegistration.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/GfxDevice/RenderBatcher.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/MeshParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Particles/Legacy/WorldParticleCollider.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

namespace
{
// Every legacy class has all three of register, init and cleanup.
template <class T>
void RegisterLegacyClass()
{
    // The fourth argument is null because these classes supply no callback for that slot. T must
    // offer the other three as accessible static functions, or the instantiation fails to compile.
    RegisterClassCallbacks(T::kClassID, &T::RegisterClass, &T::InitializeClass, nullptr, &T::CleanupClass);
}

// Both functions below walk this table from top to bottom, so a new class needs one row here and
// the row order is the registration order.
const struct
{
    int classID;
    EngineClassRegistrationRecord record;
} kParticleClassRecords[] = {
    {ParticleSystem::kClassID, &ParticleSystem::RegisterCallbacks},
    {ParticleSystemRenderer::kClassID, &ParticleSystemRenderer::RegisterCallbacks},
    {ParticleEmitter::kClassID, &RegisterLegacyClass<ParticleEmitter>},
    {EllipsoidParticleEmitter::kClassID, &RegisterLegacyClass<EllipsoidParticleEmitter>},
    {MeshParticleEmitter::kClassID, &RegisterLegacyClass<MeshParticleEmitter>},
    {ParticleAnimator::kClassID, &RegisterLegacyClass<ParticleAnimator>},
    {WorldParticleCollider::kClassID, &RegisterLegacyClass<WorldParticleCollider>},
    {ParticleRenderer::kClassID, &RegisterLegacyClass<ParticleRenderer>},
};
} // namespace

void InstallParticleClassRecords()
{
    // Only hands over the function pointers; no class is registered by this loop.
    for (const auto& entry : kParticleClassRecords)
        SetEngineClassRegistrationRecord(entry.classID, entry.record);
    GetRenderBatcherCallbacks().getParticleRenderMode = &GetParticleRendererRenderMode;
    GetRenderBatcherCallbacks().particlePrepareBatch = &ParticleSystemRenderer::PrepareBatch;
}

// Does not set the batcher callbacks, which only InstallParticleClassRecords does here.
void RegisterParticleClasses()
{
    for (const auto& entry : kParticleClassRecords)
        entry.record();
}
