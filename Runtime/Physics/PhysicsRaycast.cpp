#include "Runtime/Physics/PhysicsRaycast.h"

#include <cmath>
#include <limits>
#include <new>

#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Physics/KitVectors.h"

using namespace PhysicsKit;

namespace
{
const float kBoundsPadding = 0.00001f;
const float kShortestSegment = 0.000001f;
const uint32_t kImpactAndNormal = 6;

PhysicsRaycast* gRaycast = nullptr;

// A body is a component like the collider: the actor's user data is the Rigidbody object.
int BodyInstanceID(Collider& collider)
{
    Shape* shape = collider.GetShape();
    void* body = shape != nullptr ? shape->getActor().userData : nullptr;
    return body != nullptr ? static_cast<Object*>(body)->GetInstanceID() : collider.GetInstanceID();
}

template <class T>
T* TempArray(int count)
{
    return static_cast<T*>(VARAV_MALLOC_ALIGNED(kMemTempAlloc, sizeof(T) * size_t(count), alignof(T) > 16 ? alignof(T) : 16));
}
}

int PhysicsRaycast::RaycastBatch(const dynamic_array<RaycastSegment>& segments, dynamic_array<RaycastBatchResult>& results,
                                 uint32_t layerMask, bool staticOnly)
{
    Scene* scene = GetPhysicsSDK() != nullptr ? GetPhysicsScene() : nullptr;
    if (scene == nullptr || segments.size() == 0)
        return 0;
    MinMaxAABB all = SegmentsBounds(segments);
    const Vector3f pad(kBoundsPadding, kBoundsPadding, kBoundsPadding);
    Bounds3 bounds;
    bounds.min = ToKitVector(all.m_Min - pad);
    bounds.max = ToKitVector(all.m_Max + pad);

    Shape** candidates = TempArray<Shape*>(kMaxCandidates);
    AABB* boxes = TempArray<AABB>(kMaxCandidates);
    const int count = int(scene->overlapAABBShapes(bounds, staticOnly ? kStaticShapes : kAllShapes, kMaxCandidates,
                                                   candidates, nullptr, layerMask, false));
    for (int c = 0; c < count; ++c)
    {
        Bounds3 world;
        candidates[c]->getWorldBounds(world);
        const Vector3f min = FromKit(world.min), max = FromKit(world.max);
        new (&boxes[c]) AABB((min + max) * 0.5f, (max - min) * 0.5f + pad);
    }

    int found = 0;
    for (uint32_t i = 0; i < segments.size(); ++i)
    {
        const RaycastSegment& segment = segments.data()[i];
        if (!SegmentOverlapsAnyBox(segment, boxes, count))
            continue;
        const Vector3f delta = segment.end - segment.start;
        const float length = Magnitude(delta);
        if (!(length > kShortestSegment))
            continue;
        PhysicsKit::Ray ray;
        ray.orig = ToKitVector(segment.start);
        const Vector3f direction = delta / length;
        ray.dir = ToKitVector(direction);
        const Vector3f half = direction * (length * 0.5f);
        const AABB rayBox(segment.start + half, Vector3f(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)) + pad);

        float best = std::numeric_limits<float>::infinity();
        RaycastInterfaceHit bestHit;
        for (int c = 0; c < count; ++c)
        {
            if (!IntersectAABBAABBInclusive(rayBox, boxes[c]))
                continue;
            SemaphoreLock::AutoLock lock(m_Lock);
            PhysicsKit::RaycastHit hit;
            if (!candidates[c]->raycast(ray, length, kImpactAndNormal, hit, false))
                continue;
            const Vector3f point = FromKit(hit.worldImpact);
            const float distance2 = SqrMagnitude(point - segment.start);
            Collider* collider = static_cast<Collider*>(candidates[c]->userData);
            // A trigger or a shape of no collider never hides what lies behind it.
            if (distance2 < best && collider != nullptr && !collider->GetIsTrigger())
            {
                best = distance2;
                bestHit.point = point;
                bestHit.normal = FromKit(hit.worldNormal);
                bestHit.colliderInstanceID = collider->GetInstanceID();
                bestHit.bodyInstanceID = BodyInstanceID(*collider);
            }
        }
        if (best < std::numeric_limits<float>::infinity())
        {
            RaycastBatchResult& result = results.push_back_uninitialized();
            result.segmentIndex = int(i);
            result.hit = bestHit;
            ++found;
        }
    }
    VARAV_FREE(kMemTempAlloc, boxes);
    VARAV_FREE(kMemTempAlloc, candidates);
    return found;
}

bool PhysicsRaycast::Raycast(const ::Ray& ray, float maxDistance, uint32_t layerMask, RaycastInterfaceHit& out)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    ::RaycastHit hit;
    if (manager == nullptr || !manager->Raycast(ray, maxDistance, hit, layerMask) || hit.collider == nullptr)
        return false;
    out.point = hit.point;
    out.normal = hit.normal;
    out.colliderInstanceID = hit.collider->GetInstanceID();
    out.bodyInstanceID = BodyInstanceID(*hit.collider);
    return true;
}

void InstallPhysicsRaycast()
{
    if (gRaycast == nullptr)
        gRaycast = new PhysicsRaycast();
    SetIRaycast(gRaycast);
}

void UninstallPhysicsRaycast()
{
    delete gRaycast;
    gRaycast = nullptr;
    SetIRaycast(nullptr);
}

Vector2f CalculateRaycastTexCoord(Collider* collider, const Vector2f& barycentric, const Vector3f& point,
                                  uint32_t triangle, int uvSet)
{
    if (collider == nullptr)
        return Vector2f(0, 0);
    if (collider->IsDerivedFrom(MeshCollider::kClassID))
    {
        Mesh* mesh = static_cast<MeshCollider*>(collider)->GetSharedMesh();
        uint32_t i0, i1, i2;
        if (mesh == nullptr || triangle > 0x7FFFFFFFu || !mesh->GetTriangle(int(triangle), i0, i1, i2))
            return Vector2f(0, 0);
        const VertexData& vertices = mesh->GetVertexData();
        StrideIterator<Vector2f> uv;
        if (uvSet == 1)
            uv = vertices.MakeBegin<Vector2f>(kShaderChannelTexCoord1, kChannelFormatFloat, 2);
        if (uv.GetPointer() == nullptr)
            uv = vertices.MakeBegin<Vector2f>(kShaderChannelTexCoord0, kChannelFormatFloat, 2);
        const uint32_t vertexCount = mesh->GetVertexCount();
        if (uv.GetPointer() == nullptr || i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
            return Vector2f(0, 0);
        const float u = barycentric.x, v = barycentric.y;
        const Vector2f a = uv[i0], b = uv[i1], c = uv[i2];
        const float w = 1.0f - u - v;
        return Vector2f(w * a.x + u * b.x + v * c.x, w * a.y + u * b.y + v * c.y);
    }
    if (collider->IsDerivedFrom(TerrainCollider::kClassID))
    {
        const TerrainCollider& terrain = *static_cast<TerrainCollider*>(collider);
        const Vector3f origin = collider->GetGameObject().GetTransformPtr()->GetPosition();
        const Vector3f& r = terrain.GetReciprocalSize();
        return Vector2f((point.x - origin.x) * r.x, (point.z - origin.z) * r.z);
    }
    return Vector2f(0, 0);
}
