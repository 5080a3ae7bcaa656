/*
 * Builds small 2D scenes and checks what the physics manager's line, ray, overlap, ray
 * intersection and shape cast queries report about them. The scenes use colliders with easily
 * computed edges, mostly unit boxes, so expected points and fractions follow from plain
 * arithmetic. The small helpers create the boxes or wrap a manager call with wide default filters,
 * and the tests call the manager directly where buffers, layers or depths matter. A
 * Physics2DTestScope comes first in every scene, before any object is made or the manager is used.
 */
#include "Runtime/Physics2D/Physics2DManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Physics2D/Collider2DShapes.h"
#include "Tests/Runtime/Physics2D/Physics2DTestScope.h"

namespace
{
// Serves two purposes: as a distance it asks for an unbounded ray or cast, and as the pair -kInf,
// kInf it opens the depth window to every finite z.
const float kInf = std::numeric_limits<float>::infinity();
// -1 has every bit set, so the mask matches all 32 layers.
const int kAllLayers = -1;

// A unit box collider without a body (on the ground body) at the given position.
BoxCollider2D& QueryBox2D(const char* name, const Vector3f& position)
{
    Varav::GameObject& object = MakeGameObject2D(name);
    // The position is set before the collider is added, so no query in these tests depends on a
    // collider following a later move.
    TransformOf2D(object).SetPosition(position);
    return AddComponent2D<BoxCollider2D>(object);
}

std::vector<RaycastHit2D> LineHits2D(const Vector2f& start, const Vector2f& end, float minDepth = -kInf,
                                     float maxDepth = kInf)
{
    // The hits are returned by value and the vector starts empty, so a size checked by a test
    // counts this one query.
    std::vector<RaycastHit2D> hits;
    GetPhysics2DManager()->LinecastAll(start, end, kAllLayers, minDepth, maxDepth, hits);
    return hits;
}

// The layer mask comes after the depth bounds here, while OverlapPointAll takes it before them.
// Keep the swap in mind when passing a mask, because an int converts silently to a float bound.
std::vector<Collider2D*> PointOverlaps2D(const Vector2f& point, float minDepth = -kInf, float maxDepth = kInf,
                                         int layerMask = kAllLayers)
{
    std::vector<Collider2D*> colliders;
    GetPhysics2DManager()->OverlapPointAll(point, layerMask, minDepth, maxDepth, colliders);
    return colliders;
}

// A line that starts inside a collider reports it at fraction 0 with the start as its point. No
// surface is crossed there, so the expected normal is the reversed line direction.
TEST(Physics2DLinecast, AColliderAtTheStartComesFirstAndOnlyOnce)
{
    Physics2DTestScope scope;
    BoxCollider2D& inside = QueryBox2D("Inside", Vector3f(0, 0, 0));
    BoxCollider2D& ahead = QueryBox2D("Ahead", Vector3f(3, 0, 0));

    const std::vector<RaycastHit2D> hits = LineHits2D(Vector2f(0, 0), Vector2f(5, 0));
    ASSERT_EQ(2u, hits.size()) << "the box the line leaves is not reported again";
    EXPECT_EQ(&inside, hits[0].collider);
    EXPECT_EQ(0.0f, hits[0].fraction);
    EXPECT_EQ(0.0f, hits[0].point.x);
    EXPECT_NEAR(-1.0f, hits[0].normal.x, 1e-6f) << "the normal points back to the start";
    EXPECT_NEAR(0.0f, hits[0].normal.y, 1e-6f);

    // The second box spans x = 2.5 to 3.5, so the line of length 5 enters it at 2.5 / 5 = 0.5. A
    // line has no width, which makes the centroid equal to the hit point.
    EXPECT_EQ(&ahead, hits[1].collider);
    EXPECT_NEAR(0.5f, hits[1].fraction, 1e-4f);
    EXPECT_NEAR(2.5f, hits[1].point.x, 1e-4f);
    EXPECT_NEAR(2.5f, hits[1].centroid.x, 1e-4f);
    EXPECT_NEAR(-1.0f, hits[1].normal.x, 1e-5f);

    const std::vector<RaycastHit2D> point = LineHits2D(Vector2f(0.1f, 0), Vector2f(0.1f, 0));
    ASSERT_EQ(1u, point.size()) << "a line of no length finds only what holds its point";
    EXPECT_EQ(&inside, point[0].collider);
    // Without a length there is no direction to reverse, so the normal stays zero instead of
    // becoming NaN.
    EXPECT_EQ(0.0f, point[0].normal.x);
    EXPECT_EQ(0.0f, point[0].normal.y);
}

TEST(Physics2DRaycast, OneHitPerColliderTheNearestAndFractionsAsDistancesWhenInfinite)
{
    Physics2DTestScope scope;
    Varav::GameObject& vObject = MakeGameObject2D("V");
    EdgeCollider2D& v = AddComponent2D<EdgeCollider2D>(vObject);
    // The arms cross y = 0 at x = -0.5 and x = 0.5. Three points make two edge fixtures, so a
    // query that reported fixtures instead of colliders would return the V twice.
    const Vector2f arms[] = {{-1, 1}, {0, -1}, {1, 1}};
    ASSERT_TRUE(v.SetPoints(arms, 3));
    ASSERT_EQ(2u, v.GetFixtures().size());
    BoxCollider2D& box = QueryBox2D("Box", Vector3f(4, 0, 0));

    Physics2DManager& manager = *GetPhysics2DManager();
    std::vector<RaycastHit2D> hits;
    // The direction has length 3, yet the expected fraction is 4.5, the distance from x = -5 to x
    // = -0.5. The direction's length must therefore not scale the result.
    manager.RaycastAll(Vector2f(-5, 0), Vector2f(3, 0), kInf, kAllLayers, -kInf, kInf, hits);
    ASSERT_EQ(2u, hits.size()) << "both arms of the V cross the ray, one hit answers for them";
    EXPECT_EQ(&v, hits[0].collider);
    EXPECT_NEAR(-0.5f, hits[0].point.x, 1e-4f) << "the nearer arm";
    EXPECT_NEAR(4.5f, hits[0].fraction, 1e-2f) << "the distance from the origin";
    EXPECT_EQ(&box, hits[1].collider);
    // The box's near side is at x = 3.5, which is 8.5 from the origin of the ray.
    EXPECT_NEAR(8.5f, hits[1].fraction, 1e-2f);

    hits.clear();
    manager.RaycastAll(Vector2f(-5, 0), Vector2f(1, 0), 20.0f, kAllLayers, -kInf, kInf, hits);
    ASSERT_EQ(2u, hits.size());
    EXPECT_NEAR(4.5f / 20.0f, hits[0].fraction, 1e-4f) << "finite distances keep the plain fraction";

    RaycastHit2D buffer[1];
    EXPECT_EQ(1, manager.Raycast(Vector2f(-5, 0), Vector2f(1, 0), 20.0f, kAllLayers, -kInf, kInf, buffer, 1));
    EXPECT_EQ(&v, buffer[0].collider) << "a short buffer takes the first of the ordered hits";
    // A capacity of 0 returns 0 although the ray crosses two colliders: the return value counts
    // hits written, not hits found.
    EXPECT_EQ(0, manager.Raycast(Vector2f(-5, 0), Vector2f(1, 0), 20.0f, kAllLayers, -kInf, kInf, buffer, 0));
}

TEST(Physics2DQueryFilter, TriggersLayersAndTheDepthWindow)
{
    Physics2DTestScope scope;
    BoxCollider2D& trigger = QueryBox2D("Trigger", Vector3f(0, 0, 0));
    trigger.SetIsTrigger(true);
    // Each of the three boxes differs from the defaults in one filtered property: trigger flag, z,
    // or layer. They stand apart along x, so a point query can address one of them at a time.
    BoxCollider2D& deep = QueryBox2D("Deep", Vector3f(3, 0, 5));
    BoxCollider2D& layered = QueryBox2D("Layered", Vector3f(6, 0, 0));
    layered.GetGameObject().SetLayer(4);
    Physics2DManager& manager = *GetPhysics2DManager();

    // With triggers off, the line from -2 to 8 crosses three boxes but reports two. The line
    // starts outside the trigger box, so this is the ordinary crossing case and not the start
    // overlap.
    scope.Settings().SetRaycastsHitTriggers(false);
    EXPECT_TRUE(PointOverlaps2D(Vector2f(0, 0)).empty()) << "hidden triggers are hidden from overlaps too";
    EXPECT_EQ(2u, LineHits2D(Vector2f(-2, 0), Vector2f(8, 0)).size());
    std::vector<Collider2D*> circle;
    // A radius of 1 reaches the trigger box but not the next one, whose near side is at x = 2.5.
    // An empty result thus means the trigger was filtered.
    manager.OverlapCircleAll(Vector2f(0, 0), 1.0f, kAllLayers, -kInf, kInf, circle);
    EXPECT_TRUE(circle.empty());
    scope.Settings().SetRaycastsHitTriggers(true);
    ASSERT_EQ(1u, PointOverlaps2D(Vector2f(0, 0)).size());
    EXPECT_EQ(3u, LineHits2D(Vector2f(-2, 0), Vector2f(8, 0)).size());

    // The box at x = 3 has z = 5, outside the window from -1 to 1. The next two checks use windows
    // that contain 5, once with the bounds reversed and once with both bounds equal to it.
    EXPECT_TRUE(PointOverlaps2D(Vector2f(3, 0), -1, 1).empty());
    EXPECT_EQ(1u, PointOverlaps2D(Vector2f(3, 0), 10, -10).size()) << "a reversed window is swapped";
    EXPECT_EQ(1u, PointOverlaps2D(Vector2f(3, 0), 5, 5).size()) << "the bounds belong to the window";
    const std::vector<RaycastHit2D> shallow = LineHits2D(Vector2f(-2, 0), Vector2f(8, 0), -1, 1);
    ASSERT_EQ(2u, shallow.size());
    EXPECT_NE(&deep, shallow[0].collider);
    EXPECT_NE(&deep, shallow[1].collider);

    // Clearing bit 4 of the mask hides the box on layer 4, and a mask of that bit alone finds it
    // again.
    EXPECT_TRUE(PointOverlaps2D(Vector2f(6, 0), -kInf, kInf, ~(1 << 4)).empty());
    EXPECT_EQ(1u, PointOverlaps2D(Vector2f(6, 0), -kInf, kInf, 1 << 4).size());
}

TEST(Physics2DOverlaps, AreasInAnyCornerOrderCirclesAndTheOrderByDepth)
{
    Physics2DTestScope scope;
    // The back box spans x = -0.5 to 0.5 and the front one -0.3 to 0.7. The front box is created
    // second, so finding it first shows an order by z and not by creation.
    BoxCollider2D& back = QueryBox2D("Back", Vector3f(0, 0, 2));
    BoxCollider2D& front = QueryBox2D("Front", Vector3f(0.2f, 0, -1));
    QueryBox2D("Away", Vector3f(5, 0, 0));
    Physics2DManager& manager = *GetPhysics2DManager();

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct AreaCase
    {
        Vector2f a, b;
        size_t expected;
    };
    // The first four cases name the same square by each pair of opposite corners. The others
    // expect nothing: NaN or infinite corners are refused, even where the infinite area would
    // cover both boxes, the zero-width area lies at x = 2 away from any box, and the last area
    // fits the gap between 0.7 and 4.5.
    const AreaCase cases[] = {
        {{-1, -1}, {1, 1}, 2}, {{1, 1}, {-1, -1}, 2}, {{-1, 1}, {1, -1}, 2}, {{1, -1}, {-1, 1}, 2},
        {{nan, -1}, {1, 1}, 0}, {{-1, -1}, {1, nan}, 0}, {{-kInf, -1}, {1, 1}, 0}, {{2, 0}, {2, 1}, 0},
        {{1.5f, -1}, {3, 1}, 0},
    };
    for (const AreaCase& c : cases)
    {
        std::vector<Collider2D*> found;
        manager.OverlapAreaAll(c.a, c.b, kAllLayers, -kInf, kInf, found);
        ASSERT_EQ(c.expected, found.size()) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
        if (c.expected == 2)
        {
            EXPECT_EQ(&front, found[0]) << "the smaller z first";
            EXPECT_EQ(&back, found[1]);
        }
    }

    std::vector<Collider2D*> circle;
    // The circle reaches x = -1.2 + 0.75 = -0.45, past the back box's side at -0.5 but short of
    // the front box's at -0.3. With radius 0.65 it ends at -0.55, which separates the exact shape
    // test from the broad phase's bounds.
    manager.OverlapCircleAll(Vector2f(-1.2f, 0), 0.75f, kAllLayers, -kInf, kInf, circle);
    ASSERT_EQ(1u, circle.size()) << "the circle reaches the back box only";
    EXPECT_EQ(&back, circle[0]);
    manager.OverlapCircleAll(Vector2f(-1.2f, 0), 0.65f, kAllLayers, -kInf, kInf, circle);
    EXPECT_TRUE(circle.empty()) << "the broad phase's fattened box is reached, the box itself is not";
    manager.OverlapCircleAll(Vector2f(0.6f, 0), 0.0f, kAllLayers, -kInf, kInf, circle);
    ASSERT_EQ(1u, circle.size()) << "a circle of no radius is a point";
    EXPECT_EQ(&front, circle[0]);

    Collider2D* buffer[1] = {nullptr};
    // The point lies in both boxes, so the single slot shows that ordering by depth happens before
    // the buffer is cut to size.
    EXPECT_EQ(1, manager.OverlapPoint(Vector2f(0.1f, 0), kAllLayers, -kInf, kInf, buffer, 1));
    EXPECT_EQ(&front, buffer[0]);
    EXPECT_EQ(0, manager.OverlapArea(Vector2f(-1, -1), Vector2f(1, 1), kAllLayers, -kInf, kInf, buffer, 0));
}

TEST(Physics2DRayIntersection, TheRayMeetsEachColliderInItsOwnPlane)
{
    Physics2DTestScope scope;
    BoxCollider2D& far = QueryBox2D("Far", Vector3f(0, 0, 3));
    BoxCollider2D& near = QueryBox2D("Near", Vector3f(0, 0, 1));
    // The 2D line crosses this box, but the ray is past it by the time it reaches z = 2.
    QueryBox2D("Missed", Vector3f(1.5f, 0, 2));
    Physics2DManager& manager = *GetPhysics2DManager();

    std::vector<RaycastHit2D> hits;
    // The ray reaches z = 1 after 11 units of z, at x = 11 * 0.02 = 0.22, inside the near box. At
    // z = 2 it is at x = 0.24, while the box there spans 1 to 2, so that one must not be reported.
    manager.GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0.02f, 0, 1), kInf, kAllLayers, hits);
    ASSERT_EQ(2u, hits.size());
    EXPECT_EQ(&near, hits[0].collider) << "towards +z the smallest z first";
    EXPECT_EQ(&far, hits[1].collider);
    EXPECT_NEAR(11.0f, hits[0].fraction, 1e-2f) << "the distance along the ray when it is infinite";
    EXPECT_NEAR(0.22f, hits[0].point.x, 1e-3f);

    // The vector still holds the two earlier hits, and a size of 2 shows that the call replaces
    // its contents. Travelling down from z = 10, the ray meets z = 3 after 7 of its 20 units, a
    // fraction of 0.35.
    manager.GetRayIntersectionAll(Vector3f(0, 0, 10), Vector3f(0.02f, 0, -1), 20.0f, kAllLayers, hits);
    ASSERT_EQ(2u, hits.size());
    EXPECT_EQ(&far, hits[0].collider) << "towards -z the largest z first";
    EXPECT_EQ(&near, hits[1].collider);
    EXPECT_NEAR(7.0f / 20.0f, hits[0].fraction, 1e-3f);

    // With no z component the ray can never arrive at another collider's plane, so there is no
    // distance to compute and the result is empty.
    manager.GetRayIntersectionAll(Vector3f(0, 0, 0), Vector3f(1, 0, 0), kInf, kAllLayers, hits);
    EXPECT_TRUE(hits.empty()) << "a ray parallel to the plane";
    RaycastHit2D buffer[1];
    EXPECT_EQ(1, manager.GetRayIntersection(Vector3f(0, 0, -10), Vector3f(0, 0, 1), kInf, kAllLayers, buffer, 1));
    EXPECT_EQ(&near, buffer[0].collider);
}

enum class CastShape2D
{
    kCircle,
    kBox
};

std::vector<RaycastHit2D> CastHits2D(CastShape2D shape, const Vector2f& origin, const Vector2f& direction,
                                     float distance, float angle = 0.0f, float extent = 0.5f)
{
    std::vector<RaycastHit2D> hits;
    Physics2DManager& manager = *GetPhysics2DManager();
    // The extent is a full width: the circle gets half of it as radius and the box takes it as its
    // side. Both shapes thus reach 0.25 ahead by default, and the tests can share expected values.
    // The angle, in degrees, applies to the box alone.
    if (shape == CastShape2D::kCircle)
        manager.CircleCastAll(origin, extent * 0.5f, direction, distance, kAllLayers, -kInf, kInf, hits);
    else
        manager.BoxCastAll(origin, Vector2f(extent, extent), angle, direction, distance, kAllLayers, -kInf, kInf,
                           hits);
    return hits;
}

// Box2D orders the two shapes of a contact by type, so the cast shape may be either the first or
// the second: a polygon comes before a circle, for instance. The normal must be turned to match,
// and the table covers both cast shapes against three target types to catch a missed flip.
TEST(Physics2DShapeCast, TheHitPointsOutOfTheColliderWhicheverSideOfBox2DsPairTheCastShapeIs)
{
    enum class Target
    {
        kBox,
        kCircle,
        kEdge
    };
    struct CastCase
    {
        CastShape2D shape;
        Target target;
        const char* what;
    };
    const CastCase cases[] = {
        {CastShape2D::kCircle, Target::kBox, "circle at a box"},
        {CastShape2D::kCircle, Target::kCircle, "circle at a circle"},
        {CastShape2D::kCircle, Target::kEdge, "circle at an edge"},
        {CastShape2D::kBox, Target::kBox, "box at a box"},
        {CastShape2D::kBox, Target::kCircle, "box at a circle"},
        {CastShape2D::kBox, Target::kEdge, "box at an edge"},
    };
    for (const CastCase& c : cases)
    {
        // The scope lives inside the loop, so every case starts without the previous target and
        // exactly one hit can be demanded.
        Physics2DTestScope scope;
        // Every target's near side is at x = 2.5.
        Collider2D* target = nullptr;
        if (c.target == Target::kBox)
            target = &QueryBox2D("Target", Vector3f(3, 0, 0));
        else if (c.target == Target::kCircle)
        {
            Varav::GameObject& object = MakeGameObject2D("Target");
            TransformOf2D(object).SetPosition(Vector3f(3, 0, 0));
            CircleCollider2D& circle = AddComponent2D<CircleCollider2D>(object);
            circle.SetRadius(0.5f);
            target = &circle;
        }
        else
        {
            Varav::GameObject& object = MakeGameObject2D("Target");
            EdgeCollider2D& edge = AddComponent2D<EdgeCollider2D>(object);
            const Vector2f line[] = {{2.5f, -1}, {2.5f, 1}};
            ASSERT_TRUE(edge.SetPoints(line, 2));
            target = &edge;
        }
        const std::vector<RaycastHit2D> hits = CastHits2D(c.shape, Vector2f(0, 0), Vector2f(1, 0), 10.0f);
        ASSERT_EQ(1u, hits.size()) << c.what;
        EXPECT_EQ(target, hits[0].collider) << c.what;
        EXPECT_NEAR(-1.0f, hits[0].normal.x, 1e-3f) << c.what;
        EXPECT_NEAR(0.0f, hits[0].normal.y, 1e-3f) << c.what;
        EXPECT_NEAR(2.5f, hits[0].point.x, 0.02f) << c.what;
        // A box meets a flat side along its face: the point is then one end of the contact.
        EXPECT_NEAR(0.0f, hits[0].point.y, c.shape == CastShape2D::kBox ? 0.3f : 1e-3f) << c.what;
        // The shape stops when its side (0.25 from its centre) meets the target.
        EXPECT_NEAR(0.225f, hits[0].fraction, 2e-3f) << c.what;
        // The centroid is where the shape's centre stops, 2.5 - 0.25 = 2.25, and over the distance
        // of 10 that gives the fraction 0.225. It differs from the contact point by the shape's
        // reach.
        EXPECT_NEAR(2.25f, hits[0].centroid.x, 0.02f) << c.what;
        EXPECT_EQ(0.0f, hits[0].centroid.y) << c.what;
    }
}

// Unlike a line query, a shape cast leaves out the collider it starts in. The box at the origin is
// there to prove that, since it surrounds both cast shapes.
TEST(Physics2DShapeCast, StartsInsideThinShapesAndOneHitPerColliderInOrder)
{
    Physics2DTestScope scope;
    QueryBox2D("Start", Vector3f(0, 0, 0));
    BoxCollider2D& ahead = QueryBox2D("Ahead", Vector3f(3, 0, 0));
    Varav::GameObject& vObject = MakeGameObject2D("V");
    EdgeCollider2D& v = AddComponent2D<EdgeCollider2D>(vObject);
    const Vector2f arms[] = {{5, 1}, {6, -1}, {7, 1}};
    ASSERT_TRUE(v.SetPoints(arms, 3));

    for (CastShape2D shape : {CastShape2D::kCircle, CastShape2D::kBox})
    {
        const std::vector<RaycastHit2D> hits = CastHits2D(shape, Vector2f(0, 0), Vector2f(1, 0), 10.0f);
        ASSERT_EQ(2u, hits.size()) << "the box the shape starts in is not a hit, both arms of the V make one";
        EXPECT_EQ(&ahead, hits[0].collider);
        EXPECT_EQ(&v, hits[1].collider);
        EXPECT_LT(hits[0].fraction, hits[1].fraction);
        EXPECT_LT(hits[1].point.x, 6.0f) << "the nearer arm";

        // The direction has length 2, but the fraction is still the travelled 2.25 and not 1.125,
        // so the direction is normalised before the distance is applied.
        const std::vector<RaycastHit2D> far = CastHits2D(shape, Vector2f(0, 0), Vector2f(2, 0), kInf);
        ASSERT_EQ(2u, far.size());
        EXPECT_NEAR(2.25f, far[0].fraction, 0.02f) << "an infinite cast's fraction is the distance";
    }

    Physics2DManager& manager = *GetPhysics2DManager();
    std::vector<RaycastHit2D> hits;
    // Degenerate shapes and non-finite input give no hits, although a valid cast from here would
    // hit the box ahead. A radius of 1e-4 already counts as too small.
    EXPECT_EQ(0, manager.BoxCastAll(Vector2f(0, 0), Vector2f(0, 1), 0.0f, Vector2f(1, 0), 10.0f, kAllLayers, -kInf,
                                    kInf, hits));
    EXPECT_EQ(0, manager.CircleCastAll(Vector2f(0, 0), 1e-4f, Vector2f(1, 0), 10.0f, kAllLayers, -kInf, kInf, hits));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(0, manager.CircleCastAll(Vector2f(nan, 0), 0.25f, Vector2f(1, 0), 10.0f, kAllLayers, -kInf, kInf, hits));
    EXPECT_EQ(0, manager.BoxCastAll(Vector2f(0, 0), Vector2f(kInf, 1), 0.0f, Vector2f(1, 0), 10.0f, kAllLayers, -kInf,
                                    kInf, hits));
    EXPECT_TRUE(LineHits2D(Vector2f(-5, 0), Vector2f(nan, 0)).empty()) << "Box2D would abort on this ray";

    // Turned by 45 degrees the box reaches 0.25 * sqrt(2) ahead of its centre.
    const std::vector<RaycastHit2D> turned =
        CastHits2D(CastShape2D::kBox, Vector2f(0, 0), Vector2f(1, 0), 10.0f, 45.0f);
    ASSERT_EQ(2u, turned.size());
    // The corner reaches 0.3536 ahead, so the centre stops at 2.5 - 0.3536 = 2.1464, and over the
    // distance of 10 the fraction is 0.2146, less than the 0.225 of the unturned box.
    EXPECT_NEAR(0.2146f, turned[0].fraction, 2e-3f);

    RaycastHit2D buffer[1];
    // Two colliders lie on the path but the buffer holds one, so it must receive the nearer.
    // Radius 0.25 and side 0.5 repeat the shapes that CastHits2D makes by default.
    EXPECT_EQ(1, manager.CircleCast(Vector2f(0, 0), 0.25f, Vector2f(1, 0), 10.0f, kAllLayers, -kInf, kInf, buffer, 1));
    EXPECT_EQ(&ahead, buffer[0].collider);
    EXPECT_EQ(1, manager.BoxCast(Vector2f(0, 0), Vector2f(0.5f, 0.5f), 0.0f, Vector2f(1, 0), 10.0f, kAllLayers, -kInf,
                                 kInf, buffer, 1));
    EXPECT_EQ(&ahead, buffer[0].collider);
}
}
