// The internal calls of VaravEngine.ParticleSystem and VaravEngine.ParticleSystemRenderer. Systems
// are simulated by worker jobs during the frame, so every particle system call waits for those
// first, except the ones that only read the collision read buffer (which jobs never write) and the
// collider lookup. Each call acts on its own system only; the managed side walks the children.
// The renderer's calls are plain field accesses.

#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Particles/Scripting/ParticleSystemBindings.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

using BindingHelpers::Register;

namespace ParticleBindingsDetail
{
// The physics module stands above this one, so its collider class is known by its id alone.
constexpr int kColliderClassID = 56;

std::atomic<uint64_t> gSyncCount{0};

VARAV_RAISES_MANAGED_EXCEPTION ParticleSystem& System(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<ParticleSystem>(self);
}

// The receiver after the pending updates are finished: nothing of it is read or written by a job
// from here on.
VARAV_RAISES_MANAGED_EXCEPTION ParticleSystem& SyncedSystem(MonoObject* self)
{
    gSyncCount.fetch_add(1, std::memory_order_relaxed);
    ParticleSystem::SyncPendingUpdates();
    return System(self);
}

VARAV_RAISES_MANAGED_EXCEPTION ParticleSystemRenderer& Renderer(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<ParticleSystemRenderer>(self);
}

// The number of elements a script record array holds; a null array holds none.
uint32_t RecordCount(MonoArray* array)
{
    return uint32_t(std::min<uintptr_t>(ManagedArrayLengthOrZero(array), UINT32_MAX));
}

template <class Record>
Record* Records(MonoArray* array)
{
    return ManagedArrayLengthOrZero(array) != 0 ? reinterpret_cast<Record*>(ManagedArrayElementAddress(array, 0, int(sizeof(Record))))
                                               : nullptr;
}

// The collider a collision event names. The id comes from the system's own records, but an object
// of any other class behind it would reach scripts typed as a Collider, and every member called on
// it would read the wrong native object: anything but a collider answers null.
MonoObject* ParticleSystem_InstanceIDToCollider(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = PPtr<Object>(instanceID).Deref();
    if (object == nullptr || !object->IsDerivedFrom(kColliderClassID))
        return nullptr;
    return ManagedWrapperOf(object);
}

VARAV_RAISES_MANAGED_EXCEPTION float ParticleSystem_get_startDelay(MonoObject* self) { return SyncedSystem(self).GetSettings().startDelay; }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_set_startDelay(MonoObject* self, float value)
{
    SyncedSystem(self).GetSettings().startDelay = value;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ParticleSystem_get_isPlaying(MonoObject* self) { return BoolToManaged(SyncedSystem(self).IsPlaying()); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ParticleSystem_get_isStopped(MonoObject* self) { return BoolToManaged(SyncedSystem(self).IsStopped()); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ParticleSystem_get_isPaused(MonoObject* self) { return BoolToManaged(SyncedSystem(self).IsPaused()); }

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ParticleSystem_get_loop(MonoObject* self) { return BoolToManaged(SyncedSystem(self).GetSettings().looping); }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_set_loop(MonoObject* self, ManagedBool value)
{
    SyncedSystem(self).GetSettings().looping = BoolFromManaged(value);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ParticleSystem_get_playOnAwake(MonoObject* self)
{
    return BoolToManaged(SyncedSystem(self).GetSettings().playOnAwake);
}
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_set_playOnAwake(MonoObject* self, ManagedBool value)
{
    SyncedSystem(self).GetSettings().playOnAwake = BoolFromManaged(value);
}

VARAV_RAISES_MANAGED_EXCEPTION float ParticleSystem_get_time(MonoObject* self) { return SyncedSystem(self).GetRuntime().time; }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_set_time(MonoObject* self, float value) { SyncedSystem(self).GetRuntime().time = value; }

VARAV_RAISES_MANAGED_EXCEPTION float ParticleSystem_get_duration(MonoObject* self) { return SyncedSystem(self).GetSettings().lengthInSec; }

VARAV_RAISES_MANAGED_EXCEPTION float ParticleSystem_get_playbackSpeed(MonoObject* self) { return SyncedSystem(self).GetSettings().speed; }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_set_playbackSpeed(MonoObject* self, float value)
{
    SyncedSystem(self).GetSettings().speed = value;
}

VARAV_RAISES_MANAGED_EXCEPTION int32_t ParticleSystem_get_particleCount(MonoObject* self)
{
    return int32_t(SyncedSystem(self).GetStore().GetParticleCount());
}

VARAV_RAISES_MANAGED_EXCEPTION int32_t ParticleSystem_get_safeCollisionEventSize(MonoObject* self)
{
    return int32_t(System(self).GetStore().collisionEvents.GetReadCount());
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ParticleSystem_get_enableEmission(MonoObject* self)
{
    return BoolToManaged(SyncedSystem(self).GetEmissionModule().GetEnabled());
}
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_set_enableEmission(MonoObject* self, ManagedBool value)
{
    SyncedSystem(self).SetEmissionEnabled(BoolFromManaged(value));
}

VARAV_RAISES_MANAGED_EXCEPTION float ParticleSystem_get_emissionRate(MonoObject* self)
{
    return SyncedSystem(self).GetEmissionModule().rate.GetScalar();
}
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_set_emissionRate(MonoObject* self, float value) { SyncedSystem(self).SetEmissionRate(value); }

VARAV_RAISES_MANAGED_EXCEPTION float ParticleSystem_get_startSpeed(MonoObject* self)
{
    return SyncedSystem(self).GetInitialModule().startSpeed.GetScalar();
}
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_set_startSpeed(MonoObject* self, float value) { SyncedSystem(self).SetStartSpeed(value); }

VARAV_RAISES_MANAGED_EXCEPTION float ParticleSystem_get_startSize(MonoObject* self)
{
    return SyncedSystem(self).GetInitialModule().startSize.GetScalar();
}
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_set_startSize(MonoObject* self, float value) { SyncedSystem(self).SetStartSize(value); }

VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_INTERNAL_get_startColor(MonoObject* self, ColorRGBAf* value)
{
    *value = SyncedSystem(self).GetStartColor();
}
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_INTERNAL_set_startColor(MonoObject* self, const ColorRGBAf* value)
{
    SyncedSystem(self).SetStartColor(*value);
}

VARAV_RAISES_MANAGED_EXCEPTION float ParticleSystem_get_startRotation(MonoObject* self)
{
    return SyncedSystem(self).GetInitialModule().startRotation.GetScalar();
}
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_set_startRotation(MonoObject* self, float value) { SyncedSystem(self).SetStartRotation(value); }

VARAV_RAISES_MANAGED_EXCEPTION float ParticleSystem_get_startLifetime(MonoObject* self)
{
    return SyncedSystem(self).GetInitialModule().startLifetime.GetScalar();
}
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_set_startLifetime(MonoObject* self, float value) { SyncedSystem(self).SetStartLifetime(value); }

VARAV_RAISES_MANAGED_EXCEPTION float ParticleSystem_get_gravityModifier(MonoObject* self)
{
    return SyncedSystem(self).GetInitialModule().gravityModifier;
}
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_set_gravityModifier(MonoObject* self, float value)
{
    SyncedSystem(self).SetGravityModifier(value);
}

VARAV_RAISES_MANAGED_EXCEPTION int32_t ParticleSystem_get_maxParticles(MonoObject* self)
{
    return SyncedSystem(self).GetInitialModule().maxNumParticles;
}
// Stored as given: the update's cap treats a negative limit as no room at all.
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_set_maxParticles(MonoObject* self, int32_t value)
{
    SyncedSystem(self).GetInitialModule().maxNumParticles = value;
}

VARAV_RAISES_MANAGED_EXCEPTION int32_t ParticleSystem_get_simulationSpace(MonoObject* self) { return SyncedSystem(self).GetSimulationSpace(); }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_set_simulationSpace(MonoObject* self, int32_t value)
{
    SyncedSystem(self).SetSimulationSpace(value);
}

VARAV_RAISES_MANAGED_EXCEPTION uint32_t ParticleSystem_get_randomSeed(MonoObject* self) { return SyncedSystem(self).GetSettings().randomSeed; }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_set_randomSeed(MonoObject* self, uint32_t value)
{
    SyncedSystem(self).GetSettings().randomSeed = value;
}

VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_SetParticles(MonoObject* self, MonoArray* particles, int32_t size)
{
    ParticleSystem& system = SyncedSystem(self);
    const uint32_t length = RecordCount(particles);
    const uint32_t count = size < 0 || uint32_t(size) > length ? length : uint32_t(size);
    system.SetParticles(Records<ScriptParticle>(particles), count);
}

VARAV_RAISES_MANAGED_EXCEPTION int32_t ParticleSystem_GetParticles(MonoObject* self, MonoArray* particles)
{
    ParticleSystem& system = SyncedSystem(self);
    const uint32_t count = std::min(system.GetStore().GetParticleCount(), RecordCount(particles));
    system.GetParticles(Records<ScriptParticle>(particles), count);
    return int32_t(count);
}

VARAV_RAISES_MANAGED_EXCEPTION int32_t ParticleSystem_GetCollisionEvents(MonoObject* self, MonoObject* gameObject, MonoArray* events)
{
    ParticleSystem& system = System(self);
    Varav::GameObject& target = ResolveManagedObjectWrapperOrRaise<Varav::GameObject>(gameObject);
    const int max = int(std::min<uint32_t>(RecordCount(events), INT32_MAX));
    return system.GetStore().collisionEvents.GetEvents(target.GetInstanceID(), Records<ScriptCollisionEvent>(events), max);
}

VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_Internal_Simulate(MonoObject* self, float t, ManagedBool restart)
{
    SyncedSystem(self).Simulate(t, BoolFromManaged(restart));
}

VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_Internal_Play(MonoObject* self) { SyncedSystem(self).Play(true); }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_Internal_Stop(MonoObject* self) { SyncedSystem(self).Stop(); }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_Internal_Pause(MonoObject* self) { SyncedSystem(self).Pause(); }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_Internal_Clear(MonoObject* self) { SyncedSystem(self).Clear(true); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ParticleSystem_Internal_IsAlive(MonoObject* self) { return BoolToManaged(SyncedSystem(self).IsAlive()); }

VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_INTERNAL_CALL_Emit(MonoObject* self, int32_t count) { SyncedSystem(self).EmitCount(count); }

VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystem_Internal_Emit(MonoObject* self, ScriptParticle* particle)
{
    SyncedSystem(self).EmitParticle(*particle);
}

// ParticleSystemRenderer.

VARAV_RAISES_MANAGED_EXCEPTION int32_t ParticleSystemRenderer_get_renderMode(MonoObject* self) { return Renderer(self).GetRenderMode(); }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystemRenderer_set_renderMode(MonoObject* self, int32_t value) { Renderer(self).SetRenderMode(value); }
VARAV_RAISES_MANAGED_EXCEPTION float ParticleSystemRenderer_get_lengthScale(MonoObject* self) { return Renderer(self).GetLengthScale(); }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystemRenderer_set_lengthScale(MonoObject* self, float value) { Renderer(self).SetLengthScale(value); }
VARAV_RAISES_MANAGED_EXCEPTION float ParticleSystemRenderer_get_velocityScale(MonoObject* self) { return Renderer(self).GetVelocityScale(); }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystemRenderer_set_velocityScale(MonoObject* self, float value)
{
    Renderer(self).SetVelocityScale(value);
}
VARAV_RAISES_MANAGED_EXCEPTION float ParticleSystemRenderer_get_cameraVelocityScale(MonoObject* self)
{
    return Renderer(self).GetCameraVelocityScale();
}
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystemRenderer_set_cameraVelocityScale(MonoObject* self, float value)
{
    Renderer(self).SetCameraVelocityScale(value);
}
VARAV_RAISES_MANAGED_EXCEPTION float ParticleSystemRenderer_get_maxParticleSize(MonoObject* self) { return Renderer(self).GetMaxParticleSize(); }
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystemRenderer_set_maxParticleSize(MonoObject* self, float value)
{
    Renderer(self).SetMaxParticleSize(value);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* ParticleSystemRenderer_get_mesh(MonoObject* self)
{
    return ManagedWrapperOf(PPtr<Mesh>(Renderer(self).GetMeshReference(0)));
}
VARAV_RAISES_MANAGED_EXCEPTION void ParticleSystemRenderer_set_mesh(MonoObject* self, MonoObject* mesh)
{
    ParticleSystemRenderer& renderer = Renderer(self);
    renderer.SetMeshReference(0, ScriptingObjectToPPtr<Mesh>(mesh).GetInstanceID());
    renderer.SetMesh();
}
} // namespace ParticleBindingsDetail

using namespace ParticleBindingsDetail;

uint64_t GetParticleBindingSyncCount()
{
    return gSyncCount.load(std::memory_order_relaxed);
}

void RegisterParticleSystemBindings()
{
    Register("VaravEngine.ParticleSystem::InstanceIDToCollider", &ParticleSystem_InstanceIDToCollider);
    Register("VaravEngine.ParticleSystem::get_startDelay", &ParticleSystem_get_startDelay);
    Register("VaravEngine.ParticleSystem::set_startDelay", &ParticleSystem_set_startDelay);
    Register("VaravEngine.ParticleSystem::get_isPlaying", &ParticleSystem_get_isPlaying);
    Register("VaravEngine.ParticleSystem::get_isStopped", &ParticleSystem_get_isStopped);
    Register("VaravEngine.ParticleSystem::get_isPaused", &ParticleSystem_get_isPaused);
    Register("VaravEngine.ParticleSystem::get_loop", &ParticleSystem_get_loop);
    Register("VaravEngine.ParticleSystem::set_loop", &ParticleSystem_set_loop);
    Register("VaravEngine.ParticleSystem::get_playOnAwake", &ParticleSystem_get_playOnAwake);
    Register("VaravEngine.ParticleSystem::set_playOnAwake", &ParticleSystem_set_playOnAwake);
    Register("VaravEngine.ParticleSystem::get_time", &ParticleSystem_get_time);
    Register("VaravEngine.ParticleSystem::set_time", &ParticleSystem_set_time);
    Register("VaravEngine.ParticleSystem::get_duration", &ParticleSystem_get_duration);
    Register("VaravEngine.ParticleSystem::get_playbackSpeed", &ParticleSystem_get_playbackSpeed);
    Register("VaravEngine.ParticleSystem::set_playbackSpeed", &ParticleSystem_set_playbackSpeed);
    Register("VaravEngine.ParticleSystem::get_particleCount", &ParticleSystem_get_particleCount);
    Register("VaravEngine.ParticleSystem::get_safeCollisionEventSize", &ParticleSystem_get_safeCollisionEventSize);
    Register("VaravEngine.ParticleSystem::get_enableEmission", &ParticleSystem_get_enableEmission);
    Register("VaravEngine.ParticleSystem::set_enableEmission", &ParticleSystem_set_enableEmission);
    Register("VaravEngine.ParticleSystem::get_emissionRate", &ParticleSystem_get_emissionRate);
    Register("VaravEngine.ParticleSystem::set_emissionRate", &ParticleSystem_set_emissionRate);
    Register("VaravEngine.ParticleSystem::get_startSpeed", &ParticleSystem_get_startSpeed);
    Register("VaravEngine.ParticleSystem::set_startSpeed", &ParticleSystem_set_startSpeed);
    Register("VaravEngine.ParticleSystem::get_startSize", &ParticleSystem_get_startSize);
    Register("VaravEngine.ParticleSystem::set_startSize", &ParticleSystem_set_startSize);
    Register("VaravEngine.ParticleSystem::INTERNAL_get_startColor", &ParticleSystem_INTERNAL_get_startColor);
    Register("VaravEngine.ParticleSystem::INTERNAL_set_startColor", &ParticleSystem_INTERNAL_set_startColor);
    Register("VaravEngine.ParticleSystem::get_startRotation", &ParticleSystem_get_startRotation);
    Register("VaravEngine.ParticleSystem::set_startRotation", &ParticleSystem_set_startRotation);
    Register("VaravEngine.ParticleSystem::get_startLifetime", &ParticleSystem_get_startLifetime);
    Register("VaravEngine.ParticleSystem::set_startLifetime", &ParticleSystem_set_startLifetime);
    Register("VaravEngine.ParticleSystem::get_gravityModifier", &ParticleSystem_get_gravityModifier);
    Register("VaravEngine.ParticleSystem::set_gravityModifier", &ParticleSystem_set_gravityModifier);
    Register("VaravEngine.ParticleSystem::get_maxParticles", &ParticleSystem_get_maxParticles);
    Register("VaravEngine.ParticleSystem::set_maxParticles", &ParticleSystem_set_maxParticles);
    Register("VaravEngine.ParticleSystem::get_simulationSpace", &ParticleSystem_get_simulationSpace);
    Register("VaravEngine.ParticleSystem::set_simulationSpace", &ParticleSystem_set_simulationSpace);
    Register("VaravEngine.ParticleSystem::get_randomSeed", &ParticleSystem_get_randomSeed);
    Register("VaravEngine.ParticleSystem::set_randomSeed", &ParticleSystem_set_randomSeed);
    Register("VaravEngine.ParticleSystem::SetParticles", &ParticleSystem_SetParticles);
    Register("VaravEngine.ParticleSystem::GetParticles", &ParticleSystem_GetParticles);
    Register("VaravEngine.ParticleSystem::GetCollisionEvents", &ParticleSystem_GetCollisionEvents);
    Register("VaravEngine.ParticleSystem::Internal_Simulate", &ParticleSystem_Internal_Simulate);
    Register("VaravEngine.ParticleSystem::Internal_Play", &ParticleSystem_Internal_Play);
    Register("VaravEngine.ParticleSystem::Internal_Stop", &ParticleSystem_Internal_Stop);
    Register("VaravEngine.ParticleSystem::Internal_Pause", &ParticleSystem_Internal_Pause);
    Register("VaravEngine.ParticleSystem::Internal_Clear", &ParticleSystem_Internal_Clear);
    Register("VaravEngine.ParticleSystem::Internal_IsAlive", &ParticleSystem_Internal_IsAlive);
    Register("VaravEngine.ParticleSystem::INTERNAL_CALL_Emit", &ParticleSystem_INTERNAL_CALL_Emit);
    Register("VaravEngine.ParticleSystem::Internal_Emit", &ParticleSystem_Internal_Emit);
}

void RegisterParticleSystemRendererBindings()
{
    Register("VaravEngine.ParticleSystemRenderer::get_renderMode", &ParticleSystemRenderer_get_renderMode);
    Register("VaravEngine.ParticleSystemRenderer::set_renderMode", &ParticleSystemRenderer_set_renderMode);
    Register("VaravEngine.ParticleSystemRenderer::get_lengthScale", &ParticleSystemRenderer_get_lengthScale);
    Register("VaravEngine.ParticleSystemRenderer::set_lengthScale", &ParticleSystemRenderer_set_lengthScale);
    Register("VaravEngine.ParticleSystemRenderer::get_velocityScale", &ParticleSystemRenderer_get_velocityScale);
    Register("VaravEngine.ParticleSystemRenderer::set_velocityScale", &ParticleSystemRenderer_set_velocityScale);
    Register("VaravEngine.ParticleSystemRenderer::get_cameraVelocityScale", &ParticleSystemRenderer_get_cameraVelocityScale);
    Register("VaravEngine.ParticleSystemRenderer::set_cameraVelocityScale", &ParticleSystemRenderer_set_cameraVelocityScale);
    Register("VaravEngine.ParticleSystemRenderer::get_maxParticleSize", &ParticleSystemRenderer_get_maxParticleSize);
    Register("VaravEngine.ParticleSystemRenderer::set_maxParticleSize", &ParticleSystemRenderer_set_maxParticleSize);
    Register("VaravEngine.ParticleSystemRenderer::get_mesh", &ParticleSystemRenderer_get_mesh);
    Register("VaravEngine.ParticleSystemRenderer::set_mesh", &ParticleSystemRenderer_set_mesh);
}

void RegisterParticleBindings()
{
    RegisterParticleSystemBindings();
    RegisterParticleSystemRendererBindings();
}
