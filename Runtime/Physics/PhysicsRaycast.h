#pragma once
// The engine's ray-cast interface over the physics scene, for modules that may not depend on the
// physics module (particle collision), and the texture coordinate at a ray hit.

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Core/Threads/Semaphore.h"

class Collider;

class PhysicsRaycast final : public IRaycast
{
public:
    // Candidates come from one bounds query over all segments (at most kMaxCandidates); each
    // segment is cast against the candidates its own box touches, found through a grid of cells
    // over the candidates. Only the per-shape casts and their bookkeeping run under the lock.
    int RaycastBatch(const dynamic_array<RaycastSegment>& segments, dynamic_array<RaycastBatchResult>& results,
                     uint32_t layerMask, bool staticOnly) override;
    bool Raycast(const ::Ray& ray, float maxDistance, uint32_t layerMask, RaycastInterfaceHit& hit) override;

    enum { kMaxCandidates = 256 };

private:
    SemaphoreLock m_Lock;
};

// Made by InitializePhysics and destroyed by CleanupPhysics.
void InstallPhysicsRaycast();
void UninstallPhysicsRaycast();

// uvSet 0 the texture coordinate, 1 the lightmap one (the first channel when the mesh has no
// second). Mesh colliders interpolate the hit triangle's coordinates with the barycentric (u, v)
// (weights 1 - u - v, u, v); terrain colliders map the hit point over the terrain; others (0, 0).
Vector2f CalculateRaycastTexCoord(Collider* collider, const Vector2f& barycentric, const Vector3f& point,
                                  uint32_t triangle, int uvSet);
