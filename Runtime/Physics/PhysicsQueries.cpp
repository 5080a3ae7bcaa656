// The physics manager's scene queries: rays, capsule sweeps, sphere overlaps and checks.

#include <cmath>
#include <limits>

#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/KitVectors.h"

using namespace PhysicsKit;

namespace
{
// A ray takes its distance as a plain number, so the largest finite float can serve for infinity.
const float kLargestRayDistance = 3.4028235e38f;
// A sweep multiplies its direction by the length, where infinity times a zero component would give
// NaN, and a hit's distance is computed back as a fraction of the length. That calls for a far
// smaller limit than the ray's.
const float kLongestSweep = 1000000.0f;
const uint32_t kAllHitData = 0xFFFFFFFFu;
const uint32_t kCapsuleCastAllRoom = 128;

// RaycastAll and CapsuleCastAll return references to these, so a result holds only until the next
// call of the same query; copy it to keep it.
std::vector<::RaycastHit> gRaycastAllResults;
std::vector<::RaycastHit> gCapsuleCastAllResults;

// Null while there is no SDK or no scene; the queries then report no hit or an empty list.
Scene* QueryScene()
{
    return GetPhysicsSDK() != nullptr ? GetPhysicsScene() : nullptr;
}

float RayDistance(float maxDistance)
{
    return std::isinf(maxDistance) && maxDistance > 0 ? kLargestRayDistance : maxDistance;
}

float SweepLength(float maxDistance)
{
    return std::isinf(maxDistance) && maxDistance > 0 ? kLongestSweep : maxDistance;
}

PhysicsKit::Ray ToKitRay(const ::Ray& ray)
{
    PhysicsKit::Ray kitRay;
    kitRay.orig = ToKitVector(ray.origin);
    kitRay.dir = ToKitVector(ray.direction);
    return kitRay;
}

::RaycastHit FromKitRayHit(const PhysicsKit::RaycastHit& kit)
{
    ::RaycastHit hit;
    hit.point = FromKit(kit.worldImpact);
    hit.normal = FromKit(kit.worldNormal);
    hit.faceID = kit.faceID;
    hit.distance = kit.distance;
    hit.u = kit.u;
    hit.v = kit.v;
    // The shape's user data is its Collider. Without a shape the hit still counts but has a null
    // collider, which callers must check.
    hit.collider = kit.shape != nullptr ? static_cast<Collider*>(kit.shape->userData) : nullptr;
    return hit;
}

}

::RaycastHit RaycastHitFromSweepHit(const SweepQueryHit& kit, float length)
{
    ::RaycastHit hit;
    hit.point = FromKit(kit.point);
    hit.normal = FromKit(kit.normal);
    hit.faceID = kit.faceID;
    // The kit gives the hit as a fraction t of the sweep: length 20 with t 0.25 gives distance 5.
    // The length must be the one the sweep vector was built with, and the result is a true
    // distance only for a unit direction.
    hit.distance = length * kit.t;
    hit.u = hit.v = 0;
    hit.collider = kit.hitShape != nullptr ? static_cast<Collider*>(kit.hitShape->userData) : nullptr;
    return hit;
}

namespace
{
Capsule ToKitCapsule(const Vector3f& point1, const Vector3f& point2, float radius)
{
    Capsule capsule;
    // The points are the centres of the two end spheres, so the capsule reaches radius beyond each
    // of them.
    capsule.segment.p0 = ToKitVector(point1);
    capsule.segment.p1 = ToKitVector(point2);
    capsule.radius = radius;
    return capsule;
}

class RaycastCollector final : public UserRaycastReport
{
public:
    explicit RaycastCollector(std::vector<::RaycastHit>& target) : m_Target(target) {}
    bool onHit(const PhysicsKit::RaycastHit& hit) override
    {
        m_Target.push_back(FromKitRayHit(hit));
        return true;
    }

private:
    std::vector<::RaycastHit>& m_Target;
};

// The kit finds shapes by their bounds; each one is kept only when it really touches the sphere.
class CollideShapesReport final : public UserEntityReport
{
public:
    CollideShapesReport(const Sphere& sphere, std::vector<Collider*>& target) : m_Sphere(sphere), m_Target(target) {}
    bool onEvent(uint32_t count, Shape** shapes) override
    {
        // Appends rather than replaces, so the report also works when the kit delivers the shapes
        // in several calls.
        m_Target.reserve(m_Target.size() + count);
        for (uint32_t i = 0; i < count; ++i)
            if (shapes[i]->checkOverlapSphere(m_Sphere))
                m_Target.push_back(static_cast<Collider*>(shapes[i]->userData));
        return true;
    }

private:
    Sphere m_Sphere;
    std::vector<Collider*>& m_Target;
};
}

bool PhysicsManager::Raycast(const ::Ray& ray, float maxDistance, ::RaycastHit& hit, uint32_t layerMask)
{
    Scene* scene = QueryScene();
    if (scene == nullptr)
        return false;
    PhysicsKit::RaycastHit kitHit;
    // hit is written only when a shape was found; on a miss the caller's value stays.
    if (scene->raycastClosestShape(ToKitRay(ray), kAllShapes, kitHit, layerMask, RayDistance(maxDistance), kAllHitData) ==
        nullptr)
        return false;
    hit = FromKitRayHit(kitHit);
    return true;
}

bool PhysicsManager::RaycastTest(const ::Ray& ray, float maxDistance, uint32_t layerMask)
{
    Scene* scene = QueryScene();
    return scene != nullptr && scene->raycastAnyShape(ToKitRay(ray), kAllShapes, layerMask, RayDistance(maxDistance));
}

const std::vector<::RaycastHit>& PhysicsManager::RaycastAll(const ::Ray& ray, float maxDistance, uint32_t layerMask)
{
    gRaycastAllResults.clear();
    if (Scene* scene = QueryScene())
    {
        RaycastCollector collector(gRaycastAllResults);
        // Hits stay in the order the kit reports them; nothing here sorts them by distance.
        scene->raycastAllShapes(ToKitRay(ray), collector, kAllShapes, layerMask, RayDistance(maxDistance), kAllHitData);
    }
    return gRaycastAllResults;
}

bool PhysicsManager::CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction,
                                 float maxDistance, ::RaycastHit& hit, uint32_t layerMask)
{
    Scene* scene = QueryScene();
    if (scene == nullptr)
        return false;
    const float length = SweepLength(maxDistance);
    SweepQueryHit kitHit;
    // There is room for one hit and no kSweepAllHits flag, and a count of 0 means a miss.
    if (scene->linearCapsuleSweep(ToKitCapsule(point1, point2, radius), ToKitVector(direction * length),
                                  kSweepStatics | kSweepDynamics, nullptr, 1, &kitHit, layerMask) == 0)
        return false;
    hit = RaycastHitFromSweepHit(kitHit, length);
    return true;
}

const std::vector<::RaycastHit>& PhysicsManager::CapsuleCastAll(const Vector3f& point1, const Vector3f& point2,
                                                                float radius, const Vector3f& direction,
                                                                float maxDistance, uint32_t layerMask)
{
    gCapsuleCastAllResults.clear();
    Scene* scene = QueryScene();
    if (scene == nullptr)
        return gCapsuleCastAllResults;
    const float length = SweepLength(maxDistance);
    SweepQueryHit hits[kCapsuleCastAllRoom];
    const uint32_t count =
        scene->linearCapsuleSweep(ToKitCapsule(point1, point2, radius), ToKitVector(direction * length),
                                  kSweepStatics | kSweepDynamics | kSweepAllHits, nullptr, kCapsuleCastAllRoom, hits, layerMask);
    // The second bound keeps the loop inside the array should the count exceed the room; hits past
    // 128 are not returned.
    for (uint32_t i = 0; i < count && i < kCapsuleCastAllRoom; ++i)
        gCapsuleCastAllResults.push_back(RaycastHitFromSweepHit(hits[i], length));
    return gCapsuleCastAllResults;
}

const std::vector<Collider*>& PhysicsManager::OverlapSphere(const Vector3f& center, float radius, uint32_t layerMask)
{
    // Cleared before the scene is looked up, so without a scene the caller gets an empty list and
    // not the last one.
    m_OverlapResults.clear();
    if (Scene* scene = QueryScene())
    {
        Sphere sphere;
        sphere.center = ToKitVector(center);
        sphere.radius = radius;
        CollideShapesReport report(sphere, m_OverlapResults);
        // No buffer is passed, only the report, so the list has no fixed limit like the one in
        // CapsuleCastAll.
        scene->overlapSphereShapes(sphere, kAllShapes, 0, nullptr, &report, layerMask, false);
    }
    return m_OverlapResults;
}

bool PhysicsManager::CheckSphere(const Vector3f& center, float radius, uint32_t layerMask)
{
    Scene* scene = QueryScene();
    if (scene == nullptr)
        return false;
    Sphere sphere;
    sphere.center = ToKitVector(center);
    sphere.radius = radius;
    return scene->checkOverlapSphere(sphere, kAllShapes, layerMask);
}

bool PhysicsManager::CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, uint32_t layerMask)
{
    Scene* scene = QueryScene();
    return scene != nullptr && scene->checkOverlapCapsule(ToKitCapsule(start, end, radius), kAllShapes, layerMask);
}
