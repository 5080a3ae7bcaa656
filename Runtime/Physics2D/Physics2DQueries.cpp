// The 2D world's scene queries: the queries' own tree (or, while it does not answer, Box2D's broad
// phase) finds the fixtures, and the engine adds what Box2D does not know of: layer masks, the
// depth window on each collider's z, whether triggers are seen, one result per collider and a
// defined order of results. Both walks hand the same fixtures to the same shape tests, so they
// find the same answers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_time_of_impact.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Box2DGuard.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/QueryTree2D.h"

namespace physics2d_queries
{
// Segments shorter than this are points: no ray is cast and the start hits have no normal.
const float kPointSegmentSquared = 1.4210855e-14f;
// A distance of +infinity is cast this far; fractions are then scaled back into distances.
const float kInfiniteCastDistance = 100000.0f;
// OverlapCircleAll answers any radius below this, zero and negative ones included, with a point
// test instead of a circle.
const float kPointCircleRadius = 1e-5f;

// A closed range of z: FilterFixture rejects only what lies strictly outside it, so a collider
// exactly on a bound is seen.
struct DepthWindow
{
    float minimum;
    float maximum;
};

// Puts the bounds in order, so callers may pass them either way round: (5, -2) becomes -2 to 5.
// Equal bounds stay as they are and select a single depth. Applying it to an already ordered
// window changes nothing, which lets LinecastAll pass its window on to OverlapPointAll.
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

// A collider without a game object or transform counts as z 0. The depth filter and the sorts by
// depth both read z here, so they agree on where a collider lies.
float ColliderDepth(Collider2D& collider)
{
    Varav::GameObject* gameObject = collider.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->GetPosition().z : 0.0f;
}

// Without a settings object triggers are seen. The query classes read this once, in their
// constructors, so one query treats all its fixtures alike.
bool QueriesHitTriggers()
{
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings == nullptr || settings->GetRaycastsHitTriggers();
}

// The collider a fixture answers for, or null when the query does not see it.
Collider2D* FilterFixture(b2Fixture& fixture, int layerMask, const DepthWindow& window, bool hitTriggers)
{
    if (fixture.IsSensor() && !hitTriggers)
        return nullptr;
    // The user data of a fixture holds its collider's address; a fixture that carries none stays
    // invisible to queries.
    Collider2D* collider = reinterpret_cast<Collider2D*>(fixture.GetUserData().pointer);
    if (collider == nullptr)
        return nullptr;
    Varav::GameObject* gameObject = collider->GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    const uint32_t layer = gameObject->GetLayer();
    // The range check comes first because shifting a 32-bit value by 32 or more is undefined. A
    // mask of 5 has bits 0 and 2 set, so it sees layers 0 and 2, while -1 sees all 32 layers.
    if (layer >= 32 || (uint32_t(layerMask) & (1u << layer)) == 0)
        return nullptr;
    const float z = ColliderDepth(*collider);
    if (z < window.minimum || z > window.maximum)
        return nullptr;
    return collider;
}

// The zero vector stays zero instead of dividing by zero, so a cast without a direction ends where
// it starts.
Vector2f NormalizedOrZero(const Vector2f& v)
{
    const float length = std::sqrt(SqrMagnitude(v));
    return length > 0.0f ? Vector2f(v.x / length, v.y / length) : Vector2f(0, 0);
}

// Copies from the front, so the order the array form gave its results decides which ones survive:
// with five results and room for three, the first three are written and 3 is returned. A null
// buffer or a capacity of zero or less gives 0.
template <class T>
int CopyFirstResults(const std::vector<T>& all, T* out, int capacity)
{
    if (out == nullptr || capacity <= 0)
        return 0;
    const int count = std::min(int(all.size()), capacity);
    std::copy(all.begin(), all.begin() + count, out);
    return count;
}

// Keeps the nearest hit of each collider, after the hits already in the list.
class RayQuery2D : public b2RayCastCallback, public QueryLeafVisitor2D
{
public:
    // The list's size is noted here, so the query must be built after the start hits are in the
    // list and before the walk begins. The list is held by reference and has to outlive the query.
    RayQuery2D(int layerMask, const DepthWindow& window, std::vector<RaycastHit2D>& hits, const b2RayCastInput& input)
        : m_LayerMask(layerMask), m_Window(window), m_HitTriggers(QueriesHitTriggers()), m_Hits(hits),
          m_EarlierHits(hits.size()), m_Input(input)
    {
    }

    // Box2D's walk.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        Collider2D* collider = FilterFixture(*fixture, m_LayerMask, m_Window, m_HitTriggers);
        // To Box2D, -1 means ignore this fixture and carry on with the ray unchanged.
        if (collider == nullptr)
            return -1.0f;
        // Box2D reports each fixture and chain child separately, with no hint whether a collider
        // was met before, so the whole list is searched.
        Keep(collider, point, normal, fraction, m_Hits.size());
        // Never clip: every fixture along the whole segment is wanted.
        return 1.0f;
    }

    // The queries' tree: the same shape test and hit point as Box2D's walk, the filter first.
    void Visit(const QueryLeaf2D& leaf) override
    {
        Collider2D* collider = FilterFixture(*leaf.fixture, m_LayerMask, m_Window, m_HitTriggers);
        if (collider == nullptr)
            return;
        b2RayCastOutput output;
        if (!leaf.fixture->RayCast(&output, m_Input, leaf.child))
            return;
        const float fraction = output.fraction;
        // The point is interpolated between the ends: from (0, 0) to (10, 0), a fraction of 0.25
        // gives (2.5, 0).
        const b2Vec2 point = (1.0f - fraction) * m_Input.p1 + fraction * m_Input.p2;
        // A collider of one fixture with one child meets this walk once: only the earlier hits can
        // hold it.
        const bool several = leaf.severalChildren || collider->GetFixtures().size() > 1;
        Keep(collider, point, output.normal, fraction, several ? m_Hits.size() : m_EarlierHits);
    }

private:
    // Searches the first "searched" entries for the collider. A nearer hit replaces the old one in
    // place, a farther or equal one is dropped: 0.6 followed by 0.2 leaves 0.2, and so does the
    // reverse. Start hits have fraction 0, which nothing can undercut, so they survive the walk.
    // The caller sorts the list afterwards.
    void Keep(Collider2D* collider, const b2Vec2& point, const b2Vec2& normal, float fraction, size_t searched)
    {
        RaycastHit2D hit{Vector2f(point.x, point.y), Vector2f(point.x, point.y), Vector2f(normal.x, normal.y),
                         fraction, collider};
        for (size_t i = 0; i < searched; ++i)
        {
            RaycastHit2D& existing = m_Hits[i];
            if (existing.collider == collider)
            {
                if (fraction < existing.fraction)
                    existing = hit;
                return;
            }
        }
        m_Hits.push_back(hit);
    }

    int m_LayerMask;
    DepthWindow m_Window;
    bool m_HitTriggers;
    std::vector<RaycastHit2D>& m_Hits;
    size_t m_EarlierHits;
    b2RayCastInput m_Input;
};

enum class OverlapKind2D
{
    kPoint,
    kShape
};

// Collects the colliders that cover a point or overlap a shape. The caller sets either "point" or
// "shape" before the walk; a null shape selects the point test. The walk only finds candidates by
// their boxes, and the exact test happens in ReportFixture.
class OverlapQuery2D : public b2QueryCallback, public QueryLeafVisitor2D
{
public:
    OverlapQuery2D(int layerMask, const DepthWindow& window, std::vector<Collider2D*>& colliders)
        : m_LayerMask(layerMask), m_Window(window), m_HitTriggers(QueriesHitTriggers()), m_Colliders(colliders)
    {
    }

    // The leaf's child index can be ignored, because ReportFixture goes through all children of a
    // chain itself and skips a collider that is already listed.
    void Visit(const QueryLeaf2D& leaf) override { ReportFixture(leaf.fixture); }

    b2Vec2 point{0, 0};
    // Not owned: the shape must live until the walk is over. Its coordinates are world
    // coordinates.
    const b2Shape* shape = nullptr;

    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = FilterFixture(*fixture, m_LayerMask, m_Window, m_HitTriggers);
        if (collider == nullptr)
            return true;
        // Checked before the shape test, so a collider with several fixtures is listed once and
        // not tested again after its first match.
        if (std::find(m_Colliders.begin(), m_Colliders.end(), collider) != m_Colliders.end())
            return true;
        const b2Transform& bodyTransform = fixture->GetBody()->GetTransform();
        const b2Shape& other = *fixture->GetShape();
        bool found = false;
        // Edge and chain shapes enclose no area and Box2D's TestPoint answers false for them, so a
        // point query does not find them.
        if (shape == nullptr)
            found = other.TestPoint(bodyTransform, point);
        else
        {
            // The query shape is already in world space, so it gets the identity pose while the
            // fixture's shape gets that of its body.
            b2Transform identity;
            identity.SetIdentity();
            // Only a chain has more than one child; the other shapes are tested through child 0.
            // The loop stops at the first child that overlaps.
            const int children = other.GetType() == b2Shape::e_chain ? other.GetChildCount() : 1;
            for (int child = 0; child < children && !found; ++child)
                found = b2TestOverlap(shape, 0, &other, child, identity, bodyTransform);
        }
        if (found)
            m_Colliders.push_back(collider);
        // True asks Box2D for the next fixture; false would end the walk early and lose colliders.
        return true;
    }

private:
    int m_LayerMask;
    DepthWindow m_Window;
    bool m_HitTriggers;
    std::vector<Collider2D*>& m_Colliders;
};

// Lowest z first. std::sort promises no order among colliders at the same z.
void SortByDepth(std::vector<Collider2D*>& colliders)
{
    std::sort(colliders.begin(), colliders.end(),
              [](Collider2D* a, Collider2D* b) { return ColliderDepth(*a) < ColliderDepth(*b); });
}

// Runs the walk for a query whose point or shape is already set; the box must enclose that point
// or shape. The callers clear the list first, so without a world the answer is an empty list and
// 0.
int RunOverlap(OverlapQuery2D& query, const b2AABB& box, QueryTree2D& tree, std::vector<Collider2D*>& colliders)
{
    if (b2World* world = GetPhysics2DWorld())
    {
        // Prepare must come before Query: its answer tells whether the tree can serve this world
        // now. If not, Box2D's own broad phase feeds the same query object.
        if (tree.Prepare(*world))
            tree.Query(box, query);
        else
            world->QueryAABB(&query, box);
    }
    SortByDepth(colliders);
    return int(colliders.size());
}

// Shapes thinner than this are not cast.
const float kSmallestCastExtent = 1e-4f;
const float kDegreesToRadians2D = 0.017453292f;
// The starting value of the search for the smallest impact time. Real impact times lie between 0
// and 1, so the first impact found is always below it.
const float kNoImpactYet = 1000000.0f;

// A fixture near the path of a cast shape. The child stays -1 until an impact is found; then t is
// the fraction of the path covered at the impact, and the two transforms are the poses of the cast
// shape and the body at that moment.
struct CastCandidate2D
{
    b2Fixture* fixture;
    int child;
    float t;
    b2Transform castTransform;
    b2Transform bodyTransform;
};

// Only gathers fixtures that pass the filter and lie near the swept box. The exact impact tests
// follow in RunShapeCast2D once the walk has finished.
class CastCandidateQuery2D : public b2QueryCallback
{
public:
    CastCandidateQuery2D(int layerMask, const DepthWindow& window, std::vector<CastCandidate2D>& candidates)
        : m_LayerMask(layerMask), m_Window(window), m_HitTriggers(QueriesHitTriggers()), m_Candidates(candidates)
    {
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        // Every fixture of a collider is a candidate of its own: the nearest decides its hit.
        if (FilterFixture(*fixture, m_LayerMask, m_Window, m_HitTriggers) != nullptr)
            m_Candidates.push_back(CastCandidate2D{fixture, -1, 0.0f, b2Transform(), b2Transform()});
        return true;
    }

private:
    int m_LayerMask;
    DepthWindow m_Window;
    bool m_HitTriggers;
    std::vector<CastCandidate2D>& m_Candidates;
};

// The contact manifold of the cast shape at its impact pose against one child of a fixture's
// shape, in the order Box2D's own contacts take the pair; castIsFirst says whether the cast shape
// is that pair's first shape.
bool CollideCastShape2D(const b2Shape& cast, const b2Transform& castTransform, const b2Shape& other, int child,
                        const b2Transform& otherTransform, b2Manifold& manifold, bool& castIsFirst,
                        float& firstRadius, float& secondRadius)
{
    manifold.pointCount = 0;
    // The cast shape must be a circle or a polygon, the two kinds CircleCastAll and BoxCastAll
    // build: whatever is not a circle is cast to a polygon without a check.
    const bool castIsCircle = cast.GetType() == b2Shape::e_circle;
    const b2CircleShape* castCircle = castIsCircle ? static_cast<const b2CircleShape*>(&cast) : nullptr;
    const b2PolygonShape* castPolygon = castIsCircle ? nullptr : static_cast<const b2PolygonShape*>(&cast);
    // Declared outside the switch because "edge" may point to it until the collide calls at the
    // end.
    b2EdgeShape childEdge;
    const b2EdgeShape* edge = nullptr;
    switch (other.GetType())
    {
    case b2Shape::e_circle:
        castIsFirst = true;
        if (castIsCircle)
            b2CollideCircles(&manifold, castCircle, castTransform, static_cast<const b2CircleShape*>(&other),
                             otherTransform);
        else
            b2CollidePolygonAndCircle(&manifold, castPolygon, castTransform,
                                      static_cast<const b2CircleShape*>(&other), otherTransform);
        firstRadius = cast.m_radius;
        secondRadius = other.m_radius;
        return true;
    case b2Shape::e_polygon:
        // Box2D's mixed function takes the polygon first, so a cast circle becomes the second
        // shape here. The radii below follow the same order, because the world manifold offsets
        // each surface by its own shape's radius.
        castIsFirst = !castIsCircle;
        if (castIsCircle)
            b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(&other), otherTransform,
                                      castCircle, castTransform);
        else
            b2CollidePolygons(&manifold, castPolygon, castTransform, static_cast<const b2PolygonShape*>(&other),
                              otherTransform);
        firstRadius = castIsFirst ? cast.m_radius : other.m_radius;
        secondRadius = castIsFirst ? other.m_radius : cast.m_radius;
        return true;
    case b2Shape::e_edge:
        edge = static_cast<const b2EdgeShape*>(&other);
        break;
    case b2Shape::e_chain:
        // Chains have no collide function of their own, so the child that was hit is copied out as
        // an edge and treated like one.
        static_cast<const b2ChainShape&>(other).GetChildEdge(&childEdge, child);
        edge = &childEdge;
        break;
    default:
        return false;
    }
    // Box2D's edge functions take the edge first, which makes the cast shape second whatever its
    // kind.
    castIsFirst = false;
    if (castIsCircle)
        b2CollideEdgeAndCircle(&manifold, edge, otherTransform, castCircle, castTransform);
    else
        b2CollideEdgeAndPolygon(&manifold, edge, otherTransform, castPolygon, castTransform);
    firstRadius = edge->m_radius;
    secondRadius = cast.m_radius;
    return true;
}

// Turns an impact into a hit by colliding the two shapes at their impact poses. Returns false and
// leaves "hit" untouched if the shape kind is not handled or the manifold has no contact point.
bool ComputeCastHit2D(const b2Shape& cast, const CastCandidate2D& candidate, const Vector2f& centroid,
                      Collider2D* collider, RaycastHit2D& hit)
{
    b2Manifold manifold;
    bool castIsFirst = true;
    float firstRadius = 0.0f;
    float secondRadius = 0.0f;
    const b2Shape& other = *candidate.fixture->GetShape();
    if (!CollideCastShape2D(cast, candidate.castTransform, other, candidate.child, candidate.bodyTransform, manifold,
                            castIsFirst, firstRadius, secondRadius) ||
        manifold.pointCount < 1)
        return false;
    b2WorldManifold world;
    // Poses and radii must be handed over in the order in which the pair was collided, or the
    // points and the normal would be worked out for the wrong shapes.
    if (castIsFirst)
        world.Initialize(&manifold, candidate.castTransform, firstRadius, candidate.bodyTransform, secondRadius);
    else
        world.Initialize(&manifold, candidate.bodyTransform, firstRadius, candidate.castTransform, secondRadius);
    // Box2D's normal points from the pair's first shape to its second; the hit's points out of
    // the collider that was hit.
    b2Vec2 normal = world.normal;
    // For a circle moving right into another circle, the cast shape is first and Box2D's normal is
    // (1, 0); the hit reports (-1, 0), which faces the cast shape.
    if (castIsFirst)
        normal = -normal;
    hit.centroid = centroid;
    // A manifold can hold two points, for instance when a box lands flat on an edge; the first one
    // is reported.
    hit.point = Vector2f(world.points[0].x, world.points[0].y);
    hit.normal = Vector2f(normal.x, normal.y);
    hit.fraction = candidate.t;
    hit.collider = collider;
    return true;
}

// Sweeps the shape from the origin to the end of the path without turning it; the angle is in
// radians. The broad phase gathers fixtures around the path, Box2D's time of impact finds where
// each one is first touched, and the impacts become hits, nearest first, one per collider. The
// list is cleared first, so it holds this cast's hits only.
int RunShapeCast2D(const b2Shape& cast, const Vector2f& origin, float angle, const Vector2f& direction,
                   float distance, int layerMask, float minDepth, float maxDepth, std::vector<RaycastHit2D>& hits)
{
    hits.clear();
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return 0;
    // Replaced before the multiplication below, since infinity times a zero component of the
    // direction would give NaN.
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    if (infinite)
        distance = kInfiniteCastDistance;
    const Vector2f end = origin + NormalizedOrZero(direction) * distance;
    const DepthWindow window = MakeDepthWindow(minDepth, maxDepth);
    // Positions and angles that are not finite end the cast here, before they reach Box2D's sweep
    // and tree code.
    if (!Box2DGuard::IsFinite(b2Vec2(origin.x, origin.y)) || !Box2DGuard::IsFinite(b2Vec2(end.x, end.y)) ||
        !std::isfinite(angle))
        return 0;

    const b2Transform startTransform(b2Vec2(origin.x, origin.y), b2Rot(angle));
    const b2Transform endTransform(b2Vec2(end.x, end.y), b2Rot(angle));
    b2AABB startBox;
    b2AABB endBox;
    cast.ComputeAABB(&startBox, startTransform, 0);
    cast.ComputeAABB(&endBox, endTransform, 0);
    // The angle is constant and the path straight, so the box around the start and end boxes
    // encloses every pose in between.
    b2AABB swept;
    swept.Combine(startBox, endBox);

    // Proxy A is the cast shape. Its local centre is zero, so the sweep moves the shape's own
    // origin from start to end, and an impact time t is directly the fraction of the path.
    b2TOIInput input;
    input.proxyA.Set(&cast, 0);
    input.sweepA.localCenter.SetZero();
    input.sweepA.c0 = startTransform.p;
    input.sweepA.c = endTransform.p;
    input.sweepA.a0 = angle;
    input.sweepA.a = angle;
    input.sweepA.alpha0 = 0.0f;
    input.tMax = 1.0f;

    std::vector<CastCandidate2D> candidates;
    CastCandidateQuery2D query(layerMask, window, candidates);
    world->QueryAABB(&query, swept);

    // Candidates with an impact are moved to the front of the same vector. "kept" never runs ahead
    // of the element being read, so nothing unread is overwritten.
    size_t kept = 0;
    for (CastCandidate2D& candidate : candidates)
    {
        b2Body& body = *candidate.fixture->GetBody();
        // The target stands still during the cast: start and end of its sweep are the same. A
        // Box2D sweep describes the centre of mass, hence the world centre together with the local
        // centre.
        input.sweepB.localCenter = body.GetLocalCenter();
        input.sweepB.c0 = body.GetWorldCenter();
        input.sweepB.c = input.sweepB.c0;
        input.sweepB.a0 = body.GetAngle();
        input.sweepB.a = input.sweepB.a0;
        input.sweepB.alpha0 = 0.0f;
        const b2Shape& shape = *candidate.fixture->GetShape();
        // The earliest impact over all children wins: with children touched at 0.7 and 0.4, best
        // ends at 0.4 and the child index names the second one.
        float best = kNoImpactYet;
        for (int child = 0; child < shape.GetChildCount(); ++child)
        {
            input.proxyB.Set(&shape, child);
            b2TOIOutput output;
            b2TimeOfImpact(&output, &input);
            // Overlapping at the start, never meeting and giving up all say no impact.
            if (output.state == b2TOIOutput::e_touching && output.t < best)
            {
                best = output.t;
                candidate.child = child;
            }
        }
        if (candidate.child < 0)
            continue;
        candidate.t = best;
        // The shape's position at the impact, which later becomes the hit's centroid: from (0, 0)
        // to (10, 0) with best 0.4 it is (4, 0).
        const Vector2f at = origin * (1.0f - best) + end * best;
        candidate.castTransform.Set(b2Vec2(at.x, at.y), angle);
        candidate.bodyTransform = body.GetTransform();
        candidates[kept++] = candidate;
    }
    candidates.resize(kept);
    // With the nearest impact first, the first hit stored for a collider is its nearest, and the
    // result list comes out ordered by fraction.
    std::sort(candidates.begin(), candidates.end(),
              [](const CastCandidate2D& a, const CastCandidate2D& b) { return a.t < b.t; });

    for (const CastCandidate2D& candidate : candidates)
    {
        Collider2D* collider = reinterpret_cast<Collider2D*>(candidate.fixture->GetUserData().pointer);
        const Vector2f centroid(candidate.castTransform.p.x, candidate.castTransform.p.y);
        RaycastHit2D* existing = nullptr;
        // A collider can turn up repeatedly, through several fixtures or because Box2D reports a
        // chain once for each child near the path.
        for (RaycastHit2D& hit : hits)
            if (hit.collider == collider)
                existing = &hit;
        if (existing != nullptr)
        {
            if (existing->fraction > candidate.t)
                ComputeCastHit2D(cast, candidate, centroid, collider, *existing);
            continue;
        }
        RaycastHit2D hit;
        // If no hit can be built the collider stays unlisted, so a later candidate of the same
        // collider can still supply one.
        if (ComputeCastHit2D(cast, candidate, centroid, collider, hit))
            hits.push_back(hit);
    }
    // For an infinite cast the fraction becomes a distance: 0.25 turns into 25000. Scaling by a
    // positive factor keeps the order.
    if (infinite)
        for (RaycastHit2D& hit : hits)
            hit.fraction *= kInfiniteCastDistance;
    return int(hits.size());
}
} // namespace physics2d_queries

namespace q2d = physics2d_queries;

// Works in two passes: colliders that cover the start point enter with fraction 0, then the ray
// adds those met further along. The first pass is needed because Box2D's ray does not hit a circle
// or polygon from the inside. The list is appended to, not cleared, and the return value is its
// whole size.
int Physics2DManager::LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth,
                                  float maxDepth, std::vector<RaycastHit2D>& hits)
{
    const q2d::DepthWindow window = q2d::MakeDepthWindow(minDepth, maxDepth);
    const Vector2f segment = end - start;
    const bool isPoint = SqrMagnitude(segment) <= q2d::kPointSegmentSquared;
    // Start hits have no surface point, so their normal points back against the ray: for a line
    // from (0, 0) to (10, 0) it is (-1, 0).
    const Vector2f backToStart = isPoint ? Vector2f(0, 0) : q2d::NormalizedOrZero(start - end);

    std::vector<Collider2D*> atStart;
    OverlapPointAll(start, layerMask, window.minimum, window.maximum, atStart);
    for (Collider2D* collider : atStart)
        hits.push_back(RaycastHit2D{start, start, backToStart, 0.0f, collider});
    // Box2D asserts on a ray whose length is not a positive number.
    const Vector2f finiteCheck = start + segment;
    // The squared length overflows to infinity for extremely long segments, around 1e20 units for
    // instance, and such a line returns with its start hits only.
    if (isPoint || !std::isfinite(SqrMagnitude(segment)) || !std::isfinite(finiteCheck.x) ||
        !std::isfinite(finiteCheck.y))
        return int(hits.size());

    b2RayCastInput input;
    input.p1.Set(start.x, start.y);
    input.p2.Set(end.x, end.y);
    input.maxFraction = 1.0f;
    // Built only now, after the start hits were added, because the constructor records how many
    // hits came earlier.
    q2d::RayQuery2D query(layerMask, window, hits, input);
    if (b2World* world = GetPhysics2DWorld())
    {
        if (m_QueryTree->Prepare(*world))
            m_QueryTree->RayCast(input, query);
        else
            world->RayCast(&query, input.p1, input.p2);
    }
    // Tree and broad phase visit fixtures in no useful order, so the order by fraction is made
    // here.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
    return int(hits.size());
}

int Physics2DManager::Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth,
                               float maxDepth, RaycastHit2D* hits, int capacity)
{
    // Without room for a result the query is not run at all. The other buffer forms begin the same
    // way.
    if (capacity <= 0)
        return 0;
    std::vector<RaycastHit2D> all;
    LinecastAll(start, end, layerMask, minDepth, maxDepth, all);
    return q2d::CopyFirstResults(all, hits, capacity);
}

int Physics2DManager::RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask,
                                 float minDepth, float maxDepth, std::vector<RaycastHit2D>& hits)
{
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    if (infinite)
        distance = q2d::kInfiniteCastDistance;
    // The direction is normalised, so only the distance sets the reach: (3, 4) with distance 10
    // ends at the origin plus (6, 8). A zero direction makes the segment a point, and only
    // colliders covering the origin are found.
    const Vector2f end = origin + q2d::NormalizedOrZero(direction) * distance;
    const size_t first = hits.size();
    LinecastAll(origin, end, layerMask, minDepth, maxDepth, hits);
    // With a finite distance the fractions stay between 0 and 1; with an infinite one they become
    // distances in world units.
    if (infinite)
        for (size_t i = first; i < hits.size(); ++i)
            hits[i].fraction *= q2d::kInfiniteCastDistance;
    return int(hits.size());
}

int Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask,
                              float minDepth, float maxDepth, RaycastHit2D* hits, int capacity)
{
    if (capacity <= 0)
        return 0;
    std::vector<RaycastHit2D> all;
    RaycastAll(origin, direction, distance, layerMask, minDepth, maxDepth, all);
    return q2d::CopyFirstResults(all, hits, capacity);
}

// Treats each collider as flat at its transform's z. The ray's projection onto the xy plane,
// limited to the depths the ray passes, selects the colliders; then each is tested at the point
// where the ray crosses its plane. The results are ordered along the ray's z direction.
int Physics2DManager::GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance,
                                            int layerMask, std::vector<RaycastHit2D>& hits)
{
    hits.clear();
    const float length = Magnitude(direction);
    const Vector3f unit = length > 0.0f ? direction / length : Vector3f(0, 0, 0);
    // Turns a distance along the ray into a fraction. For an infinite ray it is 1, so the reported
    // fraction is the distance itself. A distance of zero makes it infinite, but the depth check
    // below returns before it is used.
    float invDistance = 1.0f / distance;
    if (distance == std::numeric_limits<float>::infinity())
    {
        invDistance = 1.0f;
        distance = q2d::kInfiniteCastDistance;
    }
    const float endZ = origin.z + distance * unit.z;
    // A ray that stays at one depth, as with a zero direction, crosses no collider plane and finds
    // nothing.
    if (std::fabs(origin.z - endZ) < 1e-6f)
        return 0;

    const Vector2f start(origin.x, origin.y);
    const Vector2f end = start + Vector2f(unit.x, unit.y) * distance;
    std::vector<RaycastHit2D> lineHits;
    // The ray's depth range serves as the window, and a ray towards smaller z is fine because the
    // bounds get swapped. A ray straight along z projects to a point, which leaves the colliders
    // covering that point.
    LinecastAll(start, end, layerMask, origin.z, endZ, lineHits);
    const bool towardsLargerZ = endZ > origin.z;
    std::sort(lineHits.begin(), lineHits.end(), [towardsLargerZ](const RaycastHit2D& a, const RaycastHit2D& b) {
        const float za = q2d::ColliderDepth(*a.collider);
        const float zb = q2d::ColliderDepth(*b.collider);
        return towardsLargerZ ? za < zb : za > zb;
    });
    for (const RaycastHit2D& lineHit : lineHits)
    {
        // The ray against the plane of the collider's depth; parallel rays and planes behind the
        // origin give nothing.
        if (std::fabs(unit.z) < 1e-6f)
            continue;
        // Distance along the unit ray to the collider's plane. From z -10 straight towards larger
        // z, a collider at z 5 gives t 15, and with a distance of 20 the fraction is 0.75.
        const float t = (q2d::ColliderDepth(*lineHit.collider) - origin.z) / unit.z;
        if (!(t > 0.0f))
            continue;
        const Vector2f candidate(origin.x + unit.x * t, origin.y + unit.y * t);
        // The projected line may cross the collider somewhere else than where the ray meets its
        // plane, so the crossing point itself must lie inside.
        if (!lineHit.collider->OverlapPoint(candidate))
            continue;
        // Centroid and normal remain those of the projected line's hit; only point and fraction
        // are replaced.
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
    return q2d::CopyFirstResults(all, hits, capacity);
}

int Physics2DManager::OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                                      std::vector<Collider2D*>& colliders)
{
    colliders.clear();
    q2d::OverlapQuery2D query(layerMask, q2d::MakeDepthWindow(minDepth, maxDepth), colliders);
    // The query's shape stays null, which selects the point test, and the search box shrinks to
    // the point itself.
    query.point = b2Vec2(point.x, point.y);
    b2AABB box;
    box.lowerBound = query.point;
    box.upperBound = query.point;
    return q2d::RunOverlap(query, box, *m_QueryTree, colliders);
}

int Physics2DManager::OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                                   Collider2D** colliders, int capacity)
{
    if (capacity <= 0)
        return 0;
    std::vector<Collider2D*> all;
    OverlapPointAll(point, layerMask, minDepth, maxDepth, all);
    return q2d::CopyFirstResults(all, colliders, capacity);
}

int Physics2DManager::OverlapCircleAll(const Vector2f& centre, float radius, int layerMask, float minDepth,
                                       float maxDepth, std::vector<Collider2D*>& colliders)
{
    if (radius < q2d::kPointCircleRadius)
        return OverlapPointAll(centre, layerMask, minDepth, maxDepth, colliders);
    colliders.clear();
    b2CircleShape circle;
    // The centre goes into the shape in world coordinates, matching the identity pose that the
    // overlap test gives the query shape.
    circle.m_p.Set(centre.x, centre.y);
    circle.m_radius = radius;
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    circle.ComputeAABB(&box, identity, 0);
    q2d::OverlapQuery2D query(layerMask, q2d::MakeDepthWindow(minDepth, maxDepth), colliders);
    query.shape = &circle;
    return q2d::RunOverlap(query, box, *m_QueryTree, colliders);
}

int Physics2DManager::OverlapCircle(const Vector2f& centre, float radius, int layerMask, float minDepth,
                                    float maxDepth, Collider2D** colliders, int capacity)
{
    if (capacity <= 0)
        return 0;
    std::vector<Collider2D*> all;
    OverlapCircleAll(centre, radius, layerMask, minDepth, maxDepth, all);
    return q2d::CopyFirstResults(all, colliders, capacity);
}

int Physics2DManager::OverlapAreaAll(const Vector2f& cornerA, const Vector2f& cornerB, int layerMask, float minDepth,
                                     float maxDepth, std::vector<Collider2D*>& colliders)
{
    colliders.clear();
    b2AABB box;
    // Any two opposite corners will do: (3, 1) and (0, 4) give a box from (0, 1) to (3, 4).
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
    // The skin around the polygon counts in Box2D's overlap test, so a collider just outside the
    // edge can still be found.
    area.m_radius = 0.01f;
    q2d::OverlapQuery2D query(layerMask, q2d::MakeDepthWindow(minDepth, maxDepth), colliders);
    query.shape = &area;
    return q2d::RunOverlap(query, box, *m_QueryTree, colliders);
}

int Physics2DManager::OverlapArea(const Vector2f& cornerA, const Vector2f& cornerB, int layerMask, float minDepth,
                                  float maxDepth, Collider2D** colliders, int capacity)
{
    if (capacity <= 0)
        return 0;
    std::vector<Collider2D*> all;
    OverlapAreaAll(cornerA, cornerB, layerMask, minDepth, maxDepth, all);
    return q2d::CopyFirstResults(all, colliders, capacity);
}

int Physics2DManager::CircleCastAll(const Vector2f& origin, float radius, const Vector2f& direction, float distance,
                                    int layerMask, float minDepth, float maxDepth, std::vector<RaycastHit2D>& hits)
{
    // Written as a negated comparison so that NaN is refused too. The list is cleared here because
    // RunShapeCast2D, which otherwise does it, is not reached.
    if (!(radius > q2d::kSmallestCastExtent) || !std::isfinite(radius))
    {
        hits.clear();
        return 0;
    }
    b2CircleShape circle;
    // The circle sits at the shape's own origin, so the position of the cast pose is the circle's
    // centre and can be reported as the centroid.
    circle.m_p.SetZero();
    circle.m_radius = radius;
    return q2d::RunShapeCast2D(circle, origin, 0.0f, direction, distance, layerMask, minDepth, maxDepth, hits);
}

int Physics2DManager::CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance,
                                 int layerMask, float minDepth, float maxDepth, RaycastHit2D* hits, int capacity)
{
    if (capacity <= 0)
        return 0;
    std::vector<RaycastHit2D> all;
    CircleCastAll(origin, radius, direction, distance, layerMask, minDepth, maxDepth, all);
    return q2d::CopyFirstResults(all, hits, capacity);
}

int Physics2DManager::BoxCastAll(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction,
                                 float distance, int layerMask, float minDepth, float maxDepth,
                                 std::vector<RaycastHit2D>& hits)
{
    // Each side must exceed the limit on its own, so a long but very thin box finds nothing; NaN
    // and infinite sizes are refused as well.
    if (!(size.x > q2d::kSmallestCastExtent) || !(size.y > q2d::kSmallestCastExtent) || !std::isfinite(size.x) ||
        !std::isfinite(size.y))
    {
        hits.clear();
        return 0;
    }
    b2PolygonShape box;
    // SetAsBox takes half extents: a size of (2, 4) becomes 1 and 2, centred on the origin.
    box.SetAsBox(size.x * 0.5f, size.y * 0.5f);
    box.m_radius = 0.01f;
    return q2d::RunShapeCast2D(box, origin, angle * q2d::kDegreesToRadians2D, direction, distance, layerMask, minDepth,
                          maxDepth, hits);
}

int Physics2DManager::BoxCast(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction,
                              float distance, int layerMask, float minDepth, float maxDepth, RaycastHit2D* hits,
                              int capacity)
{
    if (capacity <= 0)
        return 0;
    std::vector<RaycastHit2D> all;
    BoxCastAll(origin, size, angle, direction, distance, layerMask, minDepth, maxDepth, all);
    return q2d::CopyFirstResults(all, hits, capacity);
}
