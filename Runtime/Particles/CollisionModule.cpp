/*
 * Detects and resolves particle collisions in two passes that share one record per particle.
 * Update first lets DetectPlanes or DetectWorld fill the records, then ApplyCollisions walks them,
 * and Respond bounces each particle that really meets its surface. PreparePlanes must have run
 * before a step in plane mode, since detection reads only the packed list in the runtime. The
 * ray-cast budget and start index in the runtime, together with m_Cache, carry over between steps,
 * so that at the cached qualities successive steps query different particles.
 */
#include "Runtime/Particles/CollisionModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Particles/SubModule.h"

using namespace ParticleModuleDetail;

namespace
{
bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The ids value matters later: Respond raises no event for collider ID 0. Plane mode keeps the 0
// given by Update, while world mode starts at -1 and takes the IDs of the hit.
ParticleCollisionRecord EmptyRecord(bool crossed, int32_t ids)
{
    ParticleCollisionRecord record;
    record.normal = Vector3f(0.0f, 0.0f, 0.0f);
    record.distance = CollisionModule::kNoCollision;
    record.crossed = crossed;
    record.scriptColliderID = ids;
    record.hitComponentID = ids;
    return record;
}

// r - 2 (r . n) n, less the fraction dampen, with the part along n scaled by bounce.
Vector3f Reflect(const Vector3f& r, const Vector3f& n, float keep, float lostAlongNormal)
{
    // Needs a unit n. With r (1, -2, 0), n (0, 1, 0) and keep 0.5, the mirrored vector (1, 2, 0)
    // shrinks to (0.5, 1, 0).
    Vector3f m = (r - n * (2.0f * Dot(r, n))) * keep;
    // With lostAlongNormal 0.5 that example ends as (0.5, 0.5, 0). A bounce above 1 makes the loss
    // negative, so the particle leaves faster along the normal.
    return m - n * (lostAlongNormal * Dot(n, m));
}
}  // namespace

CollisionModule::CollisionModule()
    : ParticleSystemModule(false), type(0), dampen(0.0f), bounce(1.0f), energyLossOnCollision(0.0f), minKillSpeed(0.0f),
      particleRadius(0.01f), quality(0), voxelSize(0.5f), collisionMessages(false)
{
}

void CollisionModule::CheckConsistency()
{
    dampen = Clamp(dampen, 0.0f, 1.0f);
    bounce = Clamp(bounce, 0.0f, 2.0f);
    energyLossOnCollision = Clamp(energyLossOnCollision, 0.0f, 1.0f);
    particleRadius = AtLeast(particleRadius, 0.01f);
}

void CollisionModule::PreparePlanes(const ParticleSystemSettings& settings, ParticleSystemRuntime& runtime) const
{
    // The previous list is freed first, so repeated calls do not leak, and a system left without
    // live planes ends with a null list that DetectPlanes skips.
    ReleasePlanes(runtime);
    Transform* live[kMaxPlanes];
    int count = 0;
    // Empty slots are left out, so an index in the packed list need not match the slot number.
    for (const PPtr<Transform>& slot : planes)
        if (Transform* transform = slot.Deref())
            live[count++] = transform;
    if (count == 0)
        return;
    // The runtime owns this block until ReleasePlanes frees it. Each plane takes four floats: the
    // normal, then the distance.
    float* list = static_cast<float*>(VARAV_MALLOC_ALIGNED(kMemParticles, sizeof(float) * 4 * size_t(count), 16));
    for (int i = 0; i < count; ++i)
    {
        Vector3f p = live[i]->GetPosition();
        // The plane faces along the transform's own up axis.
        Vector3f n = RotateVectorByQuat(live[i]->GetRotation(), Vector3f(0.0f, 1.0f, 0.0f));
        if (settings.moveWithTransform)
        {
            p = runtime.worldToLocal.MultiplyPoint3(p);
            n = runtime.worldToLocal.MultiplyVector3(n);
        }
        // The distance puts p on the plane: p (0, 3, 0) with n (0, 1, 0) gives -3. Normalising is
        // needed because worldToLocal may scale n, and the later distance tests assume unit
        // length.
        const Plane plane = NormalizePlaneRobust(Plane(n, -Dot(n, p)));
        list[4 * i + 0] = plane.normal.x;
        list[4 * i + 1] = plane.normal.y;
        list[4 * i + 2] = plane.normal.z;
        list[4 * i + 3] = plane.distance;
    }
    runtime.planes = list;
    runtime.planeCount = count;
}

void CollisionModule::ReleasePlanes(ParticleSystemRuntime& runtime)
{
    if (runtime.planes != nullptr)
        VARAV_FREE(kMemParticles, runtime.planes);
    // Clearing the pointer and count makes a second call do nothing and keeps detection away from
    // freed memory.
    runtime.planes = nullptr;
    runtime.planeCount = 0;
}

void CollisionModule::Update(const ParticleSystemSettings& settings, ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t first,
                             float dt, bool mayQueryWorld)
{
    const uint32_t count = store.GetParticleCount();
    if (first >= count)
        return;
    store.SetUsesCollisionEvents(collisionMessages);
    const bool useCache = quality > kCollisionQualityHigh;
    // A cell of size 0 (or NaN) would make every position a division by zero.
    const float voxel = AtLeast(voxelSize, kMinVoxelSize);
    const int budget = runtime.raycastBudget;
    uint32_t start = first;
    // A saved index that is negative or past the last particle restarts the round at first.
    if (runtime.raycastStartIndex >= 0 && uint32_t(runtime.raycastStartIndex) < count)
        start = std::max(uint32_t(runtime.raycastStartIndex), first);

    dynamic_array<ParticleCollisionRecord> records(kMemTempAlloc);
    records.resize_uninitialized(count);
    // Entries below first stay uninitialised; the later passes read only from first on.
    for (uint32_t i = first; i < count; ++i)
        records[i] = EmptyRecord(false, 0);
    Counts counts;
    if (type == kCollisionWorld)
        DetectWorld(settings, runtime, store, first, start, budget, dt, voxel, useCache, mayQueryWorld, records.data(), counts);
    else
        DetectPlanes(runtime, store, first, records.data(), counts);

    // Advances by the whole budget even if fewer particles were left. With 100 particles, start 80
    // and budget 30, the saved index is 110, so the next step begins again at first.
    runtime.raycastStartIndex = int32_t(int64_t(start) + std::max(0, budget));
    // High quality ignores the budget when it asks, so queried can exceed it; the result then
    // stops at 0.
    runtime.raycastBudget = std::max(0, budget - counts.queried);
    if (counts.queried != 0 || counts.cached != 0 || counts.planeHits != 0)
    {
        ApplyCollisions(settings, runtime, store, first, dt, records.data());
        if (store.UsesCollisionEvents())
            store.collisionEvents.SortByHit();
    }
}

void CollisionModule::DetectPlanes(const ParticleSystemRuntime& runtime, const ParticleStore& store, uint32_t first,
                                   ParticleCollisionRecord* records, Counts& counts) const
{
    if (runtime.planes == nullptr)
        return;
    const uint32_t count = store.GetParticleCount();
    for (uint32_t i = first; i < count; ++i)
    {
        for (int p = 0; p < runtime.planeCount; ++p)
        {
            const float* plane = runtime.planes + 4 * p;
            const Vector3f n(plane[0], plane[1], plane[2]);
            // This is a signed distance, so a particle any depth behind the plane counts as
            // touching it too.
            if (Dot(n, store.position[i]) + plane[3] <= particleRadius)
            {
                records[i].normal = n;
                records[i].distance = plane[3];
                ++counts.planeHits;
                // The first matching plane in list order wins, not the nearest one, and a particle
                // gets at most one collision per step.
                break;
            }
        }
    }
}

void CollisionModule::DetectWorld(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, const ParticleStore& store,
                                  uint32_t first, uint32_t start, int budget, float dt, float voxel, bool useCache, bool mayQuery,
                                  ParticleCollisionRecord* records, Counts& counts)
{
    IRaycast* raycaster = GetIRaycast();
    if (raycaster == nullptr)
        return;
    const uint32_t count = store.GetParticleCount();
    const bool local = settings.moveWithTransform;
    uint32_t rangeBegin = first, rangeEnd = count;
    // An empty range sends every particle to the cache lookup below, or to no answer at all at
    // high quality.
    if (!mayQuery)
        rangeBegin = rangeEnd = first;
    else if (useCache)
    {
        rangeBegin = start;
        // Computed in 64 bits so that start plus a large budget cannot wrap before it is cut to
        // the particle count.
        rangeEnd = uint32_t(std::min<int64_t>(count, int64_t(start) + std::max(0, budget)));
    }
    counts.queried = int(rangeEnd - rangeBegin);
    counts.cached = int(count - first) - counts.queried;

    dynamic_array<RaycastSegment> segments(kMemTempAlloc);
    segments.reserve(rangeEnd - rangeBegin);
    for (uint32_t i = rangeBegin; i < rangeEnd; ++i)
    {
        const Vector3f v = store.velocity[i] + store.animatedVelocity[i];
        // The particles have already moved, so stepping back by v * dt recovers where this step
        // began.
        Vector3f from = store.position[i] - v * dt;
        Vector3f to = store.position[i];
        if (useCache)
        {
            const Vector3f d = to - from;
            const float length = Magnitude(d);
            const Vector3f dir = length > 0.0f ? d / length : Vector3f(0.0f, 0.0f, 0.0f);
            // For the cache the ray looks ahead a fixed four cells instead of covering just this
            // step: 2 units for a voxel of 0.5. The stored surface can then serve later steps.
            to = from + dir * std::max(voxel, 4.0f * voxel);
        }
        // Such a longer ray may hit something the particle has not reached yet, so crossed is set
        // only without the cache. Resetting before the finite check also leaves skipped particles
        // without a collision.
        records[i] = EmptyRecord(!useCache, -1);
        if (local)
        {
            from = runtime.localToWorld.MultiplyPoint3(from);
            to = runtime.localToWorld.MultiplyPoint3(to);
        }
        // A particle with a non-finite position has no segment to ask about.
        if (!IsFinite(from) || !IsFinite(to))
            continue;
        RaycastSegment& segment = segments.push_back_uninitialized();
        // Skipped particles make segment numbers drift from particle numbers, so each segment
        // carries its particle's index.
        segment.user = i;
        segment.start = from;
        segment.end = to;
    }
    dynamic_array<RaycastBatchResult> hits(kMemTempAlloc);
    if (segments.size() != 0)
        raycaster->RaycastBatch(segments, hits, collidesWith.m_Bits, useCache);
    for (uint32_t h = 0; h < hits.size(); ++h)
    {
        const RaycastBatchResult& hit = hits[h];
        if (hit.segmentIndex < 0 || uint32_t(hit.segmentIndex) >= segments.size())
            continue;
        const RaycastSegment& segment = segments[hit.segmentIndex];
        Vector3f point = hit.hit.point;
        Vector3f normal = hit.hit.normal;
        // Rays are cast in world space, but the records must be in the simulation's space, where
        // positions and velocities are stored.
        if (local)
        {
            point = runtime.worldToLocal.MultiplyPoint3(point);
            normal = runtime.worldToLocal.MultiplyVector3(normal);
        }
        ParticleCollisionRecord& record = records[segment.user];
        record.normal = normal;
        // Makes the plane pass through the hit point: normal (0, 1, 0) at point (2, 3, 0) gives
        // -3.
        record.distance = -Dot(point, normal);
        record.scriptColliderID = hit.hit.colliderInstanceID;
        record.hitComponentID = hit.hit.bodyInstanceID;
        if (useCache)
        {
            const float plane[4] = {normal.x, normal.y, normal.z, record.distance};
            m_Cache.Store(segment.start, segment.end - segment.start, plane, record.scriptColliderID, record.hitComponentID, voxel);
        }
    }
    if (!useCache)
    {
        // Nothing asked: the high quality keeps no cache to answer from.
        if (counts.queried == 0)
            counts.cached = 0;
        return;
    }
    // Particles inside the queried range keep their fresh answer, even if it was a miss.
    for (uint32_t i = first; i < count; ++i)
        if (i < rangeBegin || i >= rangeEnd)
            LookupCache(settings, runtime, store, i, dt, voxel, records[i]);
}

void CollisionModule::LookupCache(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, const ParticleStore& store,
                                  uint32_t particle, float dt, float voxel, ParticleCollisionRecord& record) const
{
    // A miss or a non-finite segment leaves this empty record in place. Since crossed is false,
    // ApplyCollisions must still confirm that a cached plane is met within the step.
    record = EmptyRecord(false, -1);
    const Vector3f v = store.velocity[particle] + store.animatedVelocity[particle];
    Vector3f from = store.position[particle] - v * dt;
    Vector3f to = store.position[particle];
    if (settings.moveWithTransform)
    {
        from = runtime.localToWorld.MultiplyPoint3(from);
        to = runtime.localToWorld.MultiplyPoint3(to);
    }
    if (!IsFinite(from) || !IsFinite(to))
        return;
    float plane[4];
    int32_t collider = -1, component = -1;
    if (!m_Cache.Find(from, to - from, plane, &collider, &component, voxel))
        return;
    record.normal = Vector3f(plane[0], plane[1], plane[2]);
    record.distance = plane[3];
    record.scriptColliderID = collider;
    record.hitComponentID = component;
}

void CollisionModule::ApplyCollisions(const ParticleSystemSettings& settings, ParticleSystemRuntime& runtime, ParticleStore& store,
                                      uint32_t first, float dt, ParticleCollisionRecord* records) const
{
    const bool world = type == kCollisionWorld;
    const float minKillSpeed2 = minKillSpeed * minKillSpeed;
    uint32_t count = store.GetParticleCount();
    // The index moves on only when the particle survives; after a kill the same place holds
    // another particle that still needs its turn.
    for (uint32_t i = first; i < count;)
    {
        const ParticleCollisionRecord& record = records[i];
        // The exact comparison works because the marker is assigned and never computed.
        if (record.distance == kNoCollision)
        {
            ++i;
            continue;
        }
        const Vector3f v = store.velocity[i] + store.animatedVelocity[i];
        const Vector3f& n = record.normal;
        Vector3f contact;
        if (world)
        {
            const Vector3f step = v * dt;
            // Negative s means moving against the normal. Positive s is accepted only for a
            // crossed record, where the ray itself found the surface.
            const float s = Dot(n, step);
            // A step along the surface never crosses it, crossed record or not: there is no
            // crossing point to put the particle back on.
            if (!(s < 0.0f) && (!record.crossed || s == 0.0f || !std::isfinite(s)))
            {
                ++i;
                continue;
            }
            const Vector3f prev = store.position[i] - step;
            // The fraction of the step at which the plane is met. For the plane y = 0, a start at
            // y = 1 and a step of -4, t is 0.25.
            const float t = -(record.distance + Dot(n, prev)) / s;
            if (!record.crossed && !(t >= 0.0f && t <= 1.0f))
            {
                ++i;
                continue;
            }
            // The small push along n keeps the contact point just off the surface.
            contact = prev + step * t + n * 0.00001f;
        }
        else
        {
            const float dist = Dot(n, store.position[i]) + record.distance;
            const float a = Dot(n, v);
            // Motion parallel to the plane has no crossing time, and a of 0 would divide by zero
            // below.
            if (!(dist <= particleRadius) || a == 0.0f)
            {
                ++i;
                continue;
            }
            // Moves to where the centre is exactly one radius from the plane. With dist -0.2,
            // radius 0.1 and a -3, that is 0.1 seconds back along v.
            contact = store.position[i] + v * ((particleRadius - dist) / a);
        }
        Respond(settings, runtime, store, i, contact, n, v, record);
        // The kill test needs the speed and lifetime that Respond has just changed, so it must
        // come after it.
        const Vector3f after = store.velocity[i] + store.animatedVelocity[i];
        if (store.lifetime[i] < 0.0f || SqrMagnitude(after) < minKillSpeed2)
        {
            // The last particle moves into this place: so does its record.
            records[i] = records[count - 1];
            KillParticle(runtime, store, i, count);
            continue;
        }
        ++i;
    }
    // Kills shrink only the local count during the loop; the store learns the final number here.
    store.SetParticleCount(count);
}

void CollisionModule::Respond(const ParticleSystemSettings& settings, ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t i,
                              const Vector3f& contact, const Vector3f& n, const Vector3f& v, const ParticleCollisionRecord& record) const
{
    const float keep = 1.0f - dampen;
    const float lostAlongNormal = 1.0f - bounce;
    // The part of the move that went past the contact is reflected like the velocity, so a fast
    // particle ends up on the outgoing path rather than stuck at the surface.
    store.position[i] = contact + Reflect(store.position[i] - contact, n, keep, lostAlongNormal);
    // v includes the animated part, which is taken off again because the store keeps it
    // separately.
    store.velocity[i] = Reflect(v, n, keep, lostAlongNormal) - store.animatedVelocity[i];
    // Sub-emitters fire after the bounce but before the lifetime loss, so at that moment the store
    // holds the new position and velocity with the old lifetime.
    for (int32_t e = 0; e < runtime.collisionEmitterCount && runtime.collisionEmitters != nullptr; ++e)
    {
        EmissionState state;
        SubModule::TriggerSubEmitter(runtime, state, runtime.collisionEmitters[e], SubModule::kCollision, e, store, i, 0.0f, 0.0001f, 1.0f);
    }
    // The loss is a share of the starting lifetime, not of what remains: 0.25 of a 5 second life
    // costs 1.25 seconds at every hit.
    store.lifetime[i] -= energyLossOnCollision * store.startLifetime[i];
    if (store.UsesCollisionEvents() && record.scriptColliderID != 0)
    {
        ParticleCollisionEvent event;
        event.intersection = contact;
        event.normal = n;
        // This is the velocity before the bounce, since v was copied by the caller before the
        // store changed.
        event.velocity = v;
        // Events are reported in world space, so a system simulated in local space converts all
        // three vectors.
        if (settings.moveWithTransform)
        {
            event.intersection = runtime.localToWorld.MultiplyPoint3(contact);
            event.normal = runtime.localToWorld.MultiplyVector3(n);
            event.velocity = runtime.localToWorld.MultiplyVector3(v);
        }
        event.scriptColliderID = record.scriptColliderID;
        event.hitComponentID = record.hitComponentID;
        store.collisionEvents.Add(event);
    }
}
