/*
 * Applies wind to particles through records held in the runtime. CollectWindZones takes a snapshot
 * of the scene's zones with the pulse already folded into one strength per zone, Update turns the
 * records into velocity changes, and ReleaseWindZones frees them. Collecting has to come before
 * the updates that should feel the wind, since Update does nothing without records, and releasing
 * has to wait until the last of them has finished reading.
 */
#include "Runtime/Particles/ExternalForcesModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/WindZone.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Player/Time/TimeManager.h"

using namespace ParticleModuleDetail;

namespace
{
const float kWindPi = 3.1415927f;

ParticleWindZone* Records(const ParticleSystemRuntime& runtime)
{
    return static_cast<ParticleWindZone*>(runtime.windZones);
}
}  // namespace

ExternalForcesModule::ExternalForcesModule() : ParticleSystemModule(false), multiplier(1.0f) {}

void ExternalForcesModule::CollectWindZones(const ParticleSystemSettings&, ParticleSystemRuntime& runtime)
{
    // Frees what an earlier gathering left, so two gatherings in a row do not leak and an empty
    // zone list leaves the runtime with no records.
    ReleaseWindZones(runtime);
    const WindZoneListNode& list = GetWindZoneList();
    int count = 0;
    for (const WindZoneListNode* node = list.next; node != &list; node = node->next)
        ++count;
    if (count == 0)
        return;
    // Sized for every node in the list. Zones without a transform are skipped below, so the end of
    // the block may stay unused and only the first windZoneCount records may be read.
    ParticleWindZone* records =
        static_cast<ParticleWindZone*>(VARAV_MALLOC_ALIGNED(kMemParticles, sizeof(ParticleWindZone) * size_t(count), 16));
    // The pulse runs on the time since the last level load; the sum is taken in double so that a
    // long session does not lose the offset's precision before the conversion.
    const TimeManager* timeManager = GetTimeManagerPtr();
    const float time = timeManager != nullptr ? static_cast<float>(timeManager->GetTimeSinceLevelLoad()) : 0.0f;
    const float phaseBase = time * kWindPi;
    int filled = 0;
    for (const WindZoneListNode* node = list.next; node != &list; node = node->next)
    {
        WindZone* zone = node->owner;
        Varav::GameObject* gameObject = zone != nullptr ? zone->GetGameObjectPtr() : nullptr;
        Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
        if (transform == nullptr)
            continue;
        ParticleWindZone& record = records[filled++];
        record.position = transform->GetPosition();
        Matrix4x4f localToWorld;
        transform->GetLocalToWorldMatrix(localToWorld);
        record.direction = localToWorld.GetAxisZ();
        record.mode = zone->GetMode();
        record.radius = zone->GetRadius();
        const float a = phaseBase * zone->GetWindPulseFrequency();
        // The three cosines sum to at most 3, so after the factor 0.333 the pulse stays within
        // about -1 to 1. Wind main 2 with pulse magnitude 0.5 therefore stays within about 1 to 3.
        const float pulse = std::cos(a) + std::cos(0.375f * a) + std::cos(0.05f * a);
        record.strength = zone->GetWindMain() * (zone->GetWindPulseMagnitude() * pulse * 0.333f + 1.0f);
    }
    runtime.windZones = records;
    runtime.windZoneCount = filled;
}

void ExternalForcesModule::ReleaseWindZones(ParticleSystemRuntime& runtime)
{
    if (runtime.windZones != nullptr)
        VARAV_FREE(kMemParticles, runtime.windZones);
    // Clearing both fields makes a second release do nothing and keeps Update from reading freed
    // records.
    runtime.windZones = nullptr;
    runtime.windZoneCount = 0;
}

void ExternalForcesModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleStore& store,
                                  uint32_t first, uint32_t end, float dt)
{
    const ParticleWindZone* records = Records(runtime);
    if (records == nullptr || runtime.windZoneCount <= 0)
        return;
    // Particles of a local-space system live in the emitter's space; the zones are in the world.
    Matrix4x4f M;
    M.SetIdentity();
    // A world-space system keeps the identity. A local-space one whose matrix has no inverse gets
    // no wind in this step.
    if (settings.moveWithTransform && !InvertMatrix4x4General3D(runtime.localToWorld.GetPtr(), M.GetPtr()))
        return;
    const AABB box((runtime.boundsMin + runtime.boundsMax) * 0.5f, (runtime.boundsMax - runtime.boundsMin) * 0.5f);
    for (int z = 0; z < runtime.windZoneCount; ++z)
    {
        const ParticleWindZone& zone = records[z];
        const float s = zone.strength * multiplier;
        if (zone.mode == 0)
        {
            const Vector3f d = M.MultiplyVector3(zone.direction) * (s * dt);
            for (uint32_t i = first; i < end; ++i)
                store.velocity[i] += d;
        }
        else if (zone.mode == 1)
        {
            const Vector3f c = M.MultiplyPoint3(zone.position);
            // Drops a zone for the whole range at once, which relies on the runtime's bounds
            // covering the particles.
            if (!IntersectAABBSphere(box, Sphere(c, zone.radius)))
                continue;
            for (uint32_t i = first; i < end; ++i)
            {
                const Vector3f p = c - store.position[i];
                const float dist = Magnitude(p);
                // A particle practically at the centre has no usable direction, so it gets zero
                // instead of a division by almost nothing.
                const Vector3f u = dist > 0.00001f ? p / dist : Vector3f(0.0f, 0.0f, 0.0f);
                // The clamp ends the force at the radius: the factor 1 - f * f is 1 at the centre,
                // 0.75 at half the radius and 0 from the radius outwards, never negative.
                const float f = Clamp(dist / zone.radius, 0.0f, 1.0f);
                store.velocity[i] += u * (s * (1.0f - f * f) * dt);
            }
        }
    }
}
