// What scripts do to a particle system: the setters and what each one invalidates, emission from
// scripts, and reading and writing particles. The caller has synchronised the pending update.

#include <algorithm>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"

void ParticleSystem::SetEmissionEnabled(bool enabled)
{
    m_EmissionModule.SetEnabled(enabled);
    m_Runtime->proceduralInvalid = true;
}

void ParticleSystem::SetEmissionRate(float rate)
{
    m_EmissionModule.rate.SetScalar(rate);
    m_Runtime->proceduralInvalid = true;
}

void ParticleSystem::SetStartSpeed(float speed)
{
    m_InitialModule.startSpeed.SetScalar(speed);
    m_Runtime->proceduralInvalid = true;
}

void ParticleSystem::SetStartSize(float size)
{
    m_InitialModule.startSize.SetScalar(size);
}

void ParticleSystem::SetStartRotation(float rotation)
{
    m_InitialModule.startRotation.SetScalar(rotation);
}

void ParticleSystem::SetStartLifetime(float lifetime)
{
    m_InitialModule.startLifetime.SetScalar(lifetime);
    m_Runtime->proceduralInvalid = true;
}

void ParticleSystem::SetGravityModifier(float modifier)
{
    m_InitialModule.gravityModifier = modifier;
    m_Runtime->proceduralInvalid = true;
}

ColorRGBAf ParticleSystem::GetStartColor() const
{
    return ColorRGBAf(m_InitialModule.startColor.maxColor);
}

void ParticleSystem::SetStartColor(const ColorRGBAf& color)
{
    m_InitialModule.startColor.maxColor = ColorRGBA32(color);
}

void ParticleSystem::StartEmittingFromScript()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // Stopping the emission at once keeps the module's own emission out of it: the system only
    // lives on for the particles it was given, and retires when they are gone.
    m_Runtime->playing = true;
    m_Runtime->stopEmitting = true;
    AddToUpdateList();
}

void ParticleSystem::EmitCount(int n)
{
    if (n <= 0)
        return;
    StartEmittingFromScript();
    ParticleSystemRuntime& runtime = *m_Runtime;
    // The matrices belong to the last update, which the next update still compares against:
    // emit from where the transform is now, then give them back.
    const Matrix4x4f savedLocalToWorld = runtime.localToWorld;
    const Matrix4x4f savedWorldToLocal = runtime.worldToLocal;
    const Vector3f savedScale = runtime.emitterScale;
    if (Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetTransformPtr() : nullptr)
    {
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        runtime.localToWorld.SetTR(position, rotation);
        runtime.worldToLocal.SetTRInverse(position, rotation);
        runtime.emitterScale = transform->GetLossyScale();
    }
    EmitFromModules(m_Store, runtime.time, 0.0f, 0, n, 0);
    runtime.localToWorld = savedLocalToWorld;
    runtime.worldToLocal = savedWorldToLocal;
    runtime.emitterScale = savedScale;
}

void ParticleSystem::EmitParticle(ScriptParticle& record)
{
    ParticleSystemRuntime& runtime = *m_Runtime;
    runtime.proceduralInvalid = true;
    record.lifetime = std::min(record.lifetime, record.startLifetime);
    runtime.maxSize = std::max(runtime.maxSize, record.size);
    if (!(record.lifetime > 0.0f))
        return;
    StartEmittingFromScript();
    m_Store.AddParticle(record);
    // An inactive system is not updated, so nothing else would take the new particle into its
    // bounds.
    if (!runtime.playing)
        UpdateBounds();
}

void ParticleSystem::PrepareScriptParticleAccess()
{
    m_Store.SetUsesAxisOfRotation();
    m_Store.SetEmitAccumulatorCount(ParticleStore::kMaxEmitAccumulators);
}

void ParticleSystem::SetParticles(ScriptParticle* records, uint32_t n)
{
    ParticleSystemRuntime& runtime = *m_Runtime;
    runtime.proceduralInvalid = true;
    for (uint32_t i = 0; i < n; ++i)
    {
        records[i].lifetime = std::min(records[i].lifetime, records[i].startLifetime);
        runtime.maxSize = std::max(runtime.maxSize, records[i].size);
    }
    // The driven systems' tables stand only during an update: a particle killed here must still
    // set off its death sub-emitters. They are set up before the script channels, since setting
    // them up resizes the emit accumulators.
    const ParticleModuleSteps& steps = GetParticleModuleSteps();
    const bool ownTables = m_SubModule->GetEnabled() && runtime.deathEmitters == nullptr && steps.setupSubEmitters != nullptr &&
                           steps.releaseSubEmitters != nullptr;
    if (ownTables)
        steps.setupSubEmitters(*this);
    PrepareScriptParticleAccess();
    m_Store.SetParticleCount(n);
    m_Store.CopyFromScriptParticles(records, n);
    uint32_t count = n;
    for (uint32_t i = 0; i < count;)
    {
        if (m_Store.lifetime[i] < 0.0f)
            KillParticle(runtime, m_Store, i, count);
        else
            ++i;
    }
    m_Store.SetParticleCount(count);
    if (ownTables)
        steps.releaseSubEmitters(*this);
    if (!runtime.playing)
        UpdateBounds();
}

void ParticleSystem::GetParticles(ScriptParticle* records, uint32_t n)
{
    PrepareScriptParticleAccess();
    m_Store.CopyToScriptParticles(records, std::min(n, m_Store.GetParticleCount()));
}
