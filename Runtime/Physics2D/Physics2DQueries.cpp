// The 2D world's scene queries: Box2D's broad phase finds the fixtures, and the engine adds what
// Box2D does not know of: layer masks, the depth window on each collider's z, whether triggers are
// seen, one result per collider and a defined order of results.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Box2DGuard.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace physics2d_queries
{
// Segments shorter than this are points: no ray is cast and the start hits have no normal.
const float kPointSegmentSquared = 1.4210855e-14f;
// A distance of +infinity is cast this far; fractions are then scaled back into distances.
const float kInfiniteCastDistance = 100000.0f;
const float kPointCircleRadius = 1e-5f;

struct DepthWindow
{
    float minimum;
    float maximum;
};

DepthWindow MakeDepthWindow(float minDepth, float maxDepth)
{
    const float kLargest = std::numeric_limits<float>::max();
    const float kInfinity = std::numeric_limits<float>::infinity();
    if (minDepth == -kInfinity)
        minDepth = -kLargest;
    if (maxDepth == kInfinity)
        maxDepth = kLargest;
    if (!(minDepth < maxDepth))
        std::swap(minDepth, maxDepth);
    return DepthWindow{minDepth, maxDepth};
}

float ColliderDepth(Collider2D& collider)
{
    Varav::GameObject* gameObject = collider.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->GetPosition().z : 0.0f;
}

// The collider a fixture answers for, or null when the query does not see it.
Collider2D* FilterFixture(b2Fixture& fixture, int layerMask, const DepthWindow& window)
{
    if (fixture.IsSensor())
    {
        Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        if (settings != nullptr && !settings->GetRaycastsHitTriggers())
            return nullptr;
    }
    Collider2D* collider = reinterpret_cast<Collider2D*>(fixture.GetUserData().pointer);
    if (collider == nullptr)
        return nullptr;
    Varav::GameObject* gameObject = collider->GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    const uint32_t layer = gameObject->GetLayer();
    if (layer >= 32 || (uint32_t(layerMask) & (1u << layer)) == 0)
        return nullptr;
    const float z = ColliderDepth(*collider);
    if (z < window.minimum || z > window.maximum)
        return nullptr;
    return collider;
}

Vector2f NormalizedOrZero(const Vector2f& v)
{
    const float length = std::sqrt(SqrMagnitude(v));
    return length > 0.0f ? Vector2f(v.x / length, v.y / length) : Vector2f(0, 0);
}

template <class T>
int CopyFirstResults(const std::vector<T>& all, T* out, int capacity)
{
    if (out == nullptr || capacity <= 0)
        return 0;
    const int count = std::min(int(all.size()), capacity);
    std::copy(all.begin(), all.begin() + count, out);
    return count;
}

class RayQuery2D : public b2RayCastCallback
{
public:
    RayQuery2D(int layerMask, const DepthWindow& window, std::vector<RaycastHit2D>& hits)
        : m_LayerMask(layerMask), m_Window(window), m_Hits(hits)
    {
    }

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        Collider2D* collider = FilterFixture(*fixture, m_LayerMask, m_Window);
        if (collider == nullptr)
            return -1.0f;
        RaycastHit2D hit{Vector2f(point.x, point.y), Vector2f(point.x, point.y), Vector2f(normal.x, normal.y),
                         fraction, collider};
        for (RaycastHit2D& existing : m_Hits)
        {
            if (existing.collider == collider)
            {
                if (fraction < existing.fraction)
                    existing = hit;
                return 1.0f;
            }
        }
        m_Hits.push_back(hit);
        // Never clip: every fixture along the whole segment is wanted.
        return 1.0f;
    }

private:
    int m_LayerMask;
    DepthWindow m_Window;
    std::vector<RaycastHit2D>& m_Hits;
};

enum class OverlapKind2D
{
    kPoint,
    kShape
};

class OverlapQuery2D : public b2QueryCallback
{
public:
    OverlapQuery2D(int layerMask, const DepthWindow& window, std::vector<Collider2D*>& colliders)
        : m_LayerMask(layerMask), m_Window(window), m_Colliders(colliders)
    {
    }

    b2Vec2 point{0, 0};
    const b2Shape* shape = nullptr;

    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = FilterFixture(*fixture, m_LayerMask, m_Window);
        if (collider == nullptr)
            return true;
        if (std::find(m_Colliders.begin(), m_Colliders.end(), collider) != m_Colliders.end())
            return true;
        const b2Transform& bodyTransform = fixture->GetBody()->GetTransform();
        const b2Shape& other = *fixture->GetShape();
        bool found = false;
        if (shape == nullptr)
            found = other.TestPoint(bodyTransform, point);
        else
        {
            b2Transform identity;
            identity.SetIdentity();
            const int children = other.GetType() == b2Shape::e_chain ? other.GetChildCount() : 1;
            for (int child = 0; child < children && !found; ++child)
                found = b2TestOverlap(shape, 0, &other, child, identity, bodyTransform);
        }
        if (found)
            m_Colliders.push_back(collider);
        return true;
    }

private:
    int m_LayerMask;
    DepthWindow m_Window;
    std::vector<Collider2D*>& m_Colliders;
};

void SortByDepth(std::vector<Collider2D*>& colliders)
{
    std::sort(colliders.begin(), colliders.end(),
              [](Collider2D* a, Collider2D* b) { return ColliderDepth(*a) < ColliderDepth(*b); });
}

int RunOverlap(OverlapQuery2D& query, const b2AABB& box, std::vector<Collider2D*>& colliders)
{
    if (b2World* world = GetPhysics2DWorld())
        world->QueryAABB(&query, box);
    SortByDepth(colliders);
    return int(colliders.size());
}
} // namespace physics2d_queries

using namespace physics2d_queries;

int Physics2DManager::LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth,
                                  float maxDepth, std::vector<RaycastHit2D>& hits)
{
    const DepthWindow window = MakeDepthWindow(minDepth, maxDepth);
    const Vector2f segment = end - start;
    const bool isPoint = SqrMagnitude(segment) <= kPointSegmentSquared;
    const Vector2f backToStart = isPoint ? Vector2f(0, 0) : NormalizedOrZero(start - end);

    std::vector<Collider2D*> atStart;
    OverlapPointAll(start, layerMask, window.minimum, window.maximum, atStart);
    for (Collider2D* collider : atStart)
        hits.push_back(RaycastHit2D{start, start, backToStart, 0.0f, collider});
    if (isPoint)
        return int(hits.size());

    RayQuery2D query(layerMask, window, hits);
    if (b2World* world = GetPhysics2DWorld())
        world->RayCast(&query, b2Vec2(start.x, start.y), b2Vec2(end.x, end.y));
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
    return int(hits.size());
}

int Physics2DManager::Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth,
                               float maxDepth, RaycastHit2D* hits, int capacity)
{
    if (capacity <= 0)
        return 0;
    std::vector<RaycastHit2D> all;
    LinecastAll(start, end, layerMask, minDepth, maxDepth, all);
    return CopyFirstResults(all, hits, capacity);
}

int Physics2DManager::RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask,
                                 float minDepth, float maxDepth, std::vector<RaycastHit2D>& hits)
{
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    if (infinite)
        distance = kInfiniteCastDistance;
    const Vector2f end = origin + NormalizedOrZero(direction) * distance;
    const size_t first = hits.size();
    LinecastAll(origin, end, layerMask, minDepth, maxDepth, hits);
    if (infinite)
        for (size_t i = first; i < hits.size(); ++i)
            hits[i].fraction *= kInfiniteCastDistance;
    return int(hits.size());
}

int Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask,
                              float minDepth, float maxDepth, RaycastHit2D* hits, int capacity)
{
    if (capacity <= 0)
        return 0;
    std::vector<RaycastHit2D> all;
    RaycastAll(origin, direction, distance, layerMask, minDepth, maxDepth, all);
    return CopyFirstResults(all, hits, capacity);
}

int Physics2DManager::GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance,
                                            int layerMask, std::vector<RaycastHit2D>& hits)
{
    hits.clear();
    const float length = Magnitude(direction);
    const Vector3f unit = length > 0.0f ? direction / length : Vector3f(0, 0, 0);
    float invDistance = 1.0f / distance;
    if (distance == std::numeric_limits<float>::infinity())
    {
        invDistance = 1.0f;
        distance = kInfiniteCastDistance;
    }
    const float endZ = origin.z + distance * unit.z;
    if (std::fabs(origin.z - endZ) < 1e-6f)
        return 0;

    const Vector2f start(origin.x, origin.y);
    const Vector2f end = start + Vector2f(unit.x, unit.y) * distance;
    std::vector<RaycastHit2D> lineHits;
    LinecastAll(start, end, layerMask, origin.z, endZ, lineHits);
    const bool towardsLargerZ = endZ > origin.z;
    std::sort(lineHits.begin(), lineHits.end(), [towardsLargerZ](const RaycastHit2D& a, const RaycastHit2D& b) {
        const float za = ColliderDepth(*a.collider);
        const float zb = ColliderDepth(*b.collider);
        return towardsLargerZ ? za < zb : za > zb;
    });
    for (const RaycastHit2D& lineHit : lineHits)
    {
        // The ray against the plane of the collider's depth; parallel rays and planes behind the
        // origin give nothing.
        if (std::fabs(unit.z) < 1e-6f)
            continue;
        const float t = (ColliderDepth(*lineHit.collider) - origin.z) / unit.z;
        if (!(t > 0.0f))
            continue;
        const Vector2f candidate(origin.x + unit.x * t, origin.y + unit.y * t);
        if (!lineHit.collider->OverlapPoint(candidate))
            continue;
        RaycastHit2D hit = lineHit;
        hit.point = candidate;
        hit.fraction = t * invDistance;
        hits.push_back(hit);
    }
    return int(hits.size());
}

int Physics2DManager::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance,
                                         int layerMask, RaycastHit2D* hits, int capacity)
{
    if (capacity <= 0)
        return 0;
    std::vector<RaycastHit2D> all;
    GetRayIntersectionAll(origin, direction, distance, layerMask, all);
    return CopyFirstResults(all, hits, capacity);
}

int Physics2DManager::OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                                      std::vector<Collider2D*>& colliders)
{
    colliders.clear();
    OverlapQuery2D query(layerMask, MakeDepthWindow(minDepth, maxDepth), colliders);
    query.point = b2Vec2(point.x, point.y);
    b2AABB box;
    box.lowerBound = query.point;
    box.upperBound = query.point;
    return RunOverlap(query, box, colliders);
}

int Physics2DManager::OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                                   Collider2D** colliders, int capacity)
{
    if (capacity <= 0)
        return 0;
    std::vector<Collider2D*> all;
    OverlapPointAll(point, layerMask, minDepth, maxDepth, all);
    return CopyFirstResults(all, colliders, capacity);
}

int Physics2DManager::OverlapCircleAll(const Vector2f& centre, float radius, int layerMask, float minDepth,
                                       float maxDepth, std::vector<Collider2D*>& colliders)
{
    if (radius < kPointCircleRadius)
        return OverlapPointAll(centre, layerMask, minDepth, maxDepth, colliders);
    colliders.clear();
    b2CircleShape circle;
    circle.m_p.Set(centre.x, centre.y);
    circle.m_radius = radius;
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    circle.ComputeAABB(&box, identity, 0);
    OverlapQuery2D query(layerMask, MakeDepthWindow(minDepth, maxDepth), colliders);
    query.shape = &circle;
    return RunOverlap(query, box, colliders);
}

int Physics2DManager::OverlapCircle(const Vector2f& centre, float radius, int layerMask, float minDepth,
                                    float maxDepth, Collider2D** colliders, int capacity)
{
    if (capacity <= 0)
        return 0;
    std::vector<Collider2D*> all;
    OverlapCircleAll(centre, radius, layerMask, minDepth, maxDepth, all);
    return CopyFirstResults(all, colliders, capacity);
}

int Physics2DManager::OverlapAreaAll(const Vector2f& cornerA, const Vector2f& cornerB, int layerMask, float minDepth,
                                     float maxDepth, std::vector<Collider2D*>& colliders)
{
    colliders.clear();
    b2AABB box;
    box.lowerBound.Set(std::min(cornerA.x, cornerB.x), std::min(cornerA.y, cornerB.y));
    box.upperBound.Set(std::max(cornerA.x, cornerB.x), std::max(cornerA.y, cornerB.y));
    // std::min and std::max let a NaN through on one side, so the corners themselves are checked.
    if (!std::isfinite(cornerA.x) || !std::isfinite(cornerA.y) || !std::isfinite(cornerB.x) ||
        !std::isfinite(cornerB.y) || !box.IsValid())
        return 0;
    // A box too thin for Box2D's hull builder, which asserts on it, covers no area and finds
    // nothing.
    const Vector2f corners[4] = {Vector2f(box.lowerBound.x, box.lowerBound.y),
                                 Vector2f(box.upperBound.x, box.lowerBound.y),
                                 Vector2f(box.upperBound.x, box.upperBound.y),
                                 Vector2f(box.lowerBound.x, box.upperBound.y)};
    b2PolygonShape area;
    if (!Box2DGuard::SetPolygon(area, corners, 4))
        return 0;
    area.m_radius = 0.01f;
    OverlapQuery2D query(layerMask, MakeDepthWindow(minDepth, maxDepth), colliders);
    query.shape = &area;
    return RunOverlap(query, box, colliders);
}

int Physics2DManager::OverlapArea(const Vector2f& cornerA, const Vector2f& cornerB, int layerMask, float minDepth,
                                  float maxDepth, Collider2D** colliders, int capacity)
{
    if (capacity <= 0)
        return 0;
    std::vector<Collider2D*> all;
    OverlapAreaAll(cornerA, cornerB, layerMask, minDepth, maxDepth, all);
    return CopyFirstResults(all, colliders, capacity);
}
