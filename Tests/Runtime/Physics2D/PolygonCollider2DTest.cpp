/*
 * Follows the polygon collider from its stored paths to the Box2D fixtures built from them:
 * primitives, splitting into convex pieces, outlines that give no fixture, and welding of close
 * points. Ray hits, storage and fitting to a sprite or to bounds are covered as well. Helpers put
 * paths on a collider, read them back and measure fixture areas, so the cases can be plain tables
 * of points. Tests with a live collider open a scope, while those on bare polygon functions run
 * without one. The fitting test installs three global functions that answer from file-level
 * variables, set anew for each case.
 */
#include "Runtime/Physics2D/PolygonCollider2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Physics2D/Collider2DShapes.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Tests/Runtime/Physics2D/Physics2DTestScope.h"
#include "Tests/Runtime/Player/ObjectBytes.h"

namespace
{
const float kInfinity2D = std::numeric_limits<float>::infinity();

typedef std::vector<std::vector<Vector2f>> PathList2D;

PolygonCollider2D& PolygonWithPaths2D(const char* name, const PathList2D& paths, const Vector3f& position = Vector3f(0, 0, 0))
{
    Varav::GameObject& object = MakeGameObject2D(name);
    // Placed before the collider is added, so its fixtures are built for the final position from
    // the start.
    TransformOf2D(object).SetPosition(position);
    PolygonCollider2D& collider = AddComponent2D<PolygonCollider2D>(object);
    Polygon2D& polygon = collider.GetPolygon();
    // The path count is set first because SetPath fills existing slots by index. An empty list
    // leaves the polygon with no path at all, which one of the cases needs.
    polygon.SetPathCount(int(paths.size()));
    for (size_t i = 0; i < paths.size(); ++i)
    {
        Polygon2D::TPath path(kMemDynamicArray);
        for (const Vector2f& p : paths[i])
            path.push_back(p);
        polygon.SetPath(int(i), path);
    }
    // The paths were edited directly in the polygon, while the fixtures still come from the
    // default pentagon. Without this call the tests would be looking at that pentagon.
    collider.RefreshShapes();
    return collider;
}

std::vector<Vector2f> PathPoints2D(const Polygon2D& polygon, int index)
{
    const Polygon2D::TPath& path = polygon.GetPath(index);
    return std::vector<Vector2f>(path.begin(), path.end());
}

std::vector<Vector2f> CirclePoints2D(int count, float radius)
{
    std::vector<Vector2f> points;
    for (int i = 0; i < count; ++i)
    {
        // The points run counter-clockwise from (radius, 0), and the first one is not repeated at
        // the end. With 12 points and radius 2 the area is 12 * 0.5 * 2 * 2 * sin(30 degrees) =
        // 12, the value used in the decomposition table.
        const float a = 6.2831853f * float(i) / float(count);
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return points;
}

// Uses the shoelace formula, which is positive for counter-clockwise corners, the winding Box2D
// gives its polygons. For the unit square (0, 0), (1, 0), (1, 1), (0, 1) the four terms are 0,
// 0.5, 0.5 and 0, which add up to 1.
float FixtureArea2D(const b2Fixture& fixture)
{
    const b2PolygonShape& shape = *static_cast<const b2PolygonShape*>(fixture.GetShape());
    float area = 0;
    for (int i = 0; i < shape.m_count; ++i)
    {
        const b2Vec2& a = shape.m_vertices[i];
        // The modulo pairs the last corner with the first, which closes the outline.
        const b2Vec2& b = shape.m_vertices[(i + 1) % shape.m_count];
        area += 0.5f * (a.x * b.y - a.y * b.x);
    }
    return area;
}

TEST(PolygonCollider2DPrimitive, RegularPolygonsStartStraightUpAndRunClockwise)
{
    // Point i lies at offset + scale * (sin a, cos a) with a = 360 * i / sides degrees. With 4
    // sides, scale (2, 1) and offset (1, 1), the first point is (1, 1 + 1) = (1, 2) and the
    // second, at 90 degrees, is (1 + 2, 1) = (3, 1).
    const struct
    {
        int sides;
        Vector2f scale, offset;
        std::vector<Vector2f> expected;
    } cases[] = {
        {3, {1, 1}, {0, 0}, {{0, 1}, {0.8660254f, -0.5f}, {-0.8660254f, -0.5f}}},
        {4, {2, 1}, {1, 1}, {{1, 2}, {3, 1}, {1, 0}, {-1, 1}}},
        {5, {1, 1}, {0, 0}, {{0, 1}, {0.9510565f, 0.309017f}, {0.5877853f, -0.809017f}, {-0.5877853f, -0.809017f},
                             {-0.9510565f, 0.309017f}}},
    };
    for (const auto& c : cases)
    {
        Polygon2D polygon;
        // Starts with three paths to show that making a primitive replaces whatever was there with
        // a single path.
        polygon.SetPathCount(3);
        CreatePrimitivePolygon2D(c.sides, c.scale, c.offset, polygon);
        ASSERT_EQ(1, polygon.GetPathCount()) << c.sides;
        const std::vector<Vector2f> points = PathPoints2D(polygon, 0);
        ASSERT_EQ(c.expected.size(), points.size()) << c.sides;
        for (size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_NEAR(c.expected[i].x, points[i].x, 1e-5f) << c.sides << " sides, point " << i;
            EXPECT_NEAR(c.expected[i].y, points[i].y, 1e-5f) << c.sides << " sides, point " << i;
        }
    }
}

TEST(PolygonCollider2DPrimitive, TheDefaultColliderIsOnePentagonPiece)
{
    Physics2DTestScope scope;
    Varav::GameObject& object = MakeGameObject2D("Pentagon");
    PolygonCollider2D& collider = AddComponent2D<PolygonCollider2D>(object);
    const std::vector<Vector2f> points = PathPoints2D(collider.GetPolygonData(), 0);
    ASSERT_EQ(5u, points.size());
    EXPECT_EQ(Vector2f(0, 1), points[0]);
    EXPECT_GT(points[1].x, 0.0f) << "clockwise: the second corner is to the right";
    EXPECT_EQ(1, collider.GetPathCount());
    EXPECT_EQ(5, collider.GetTotalPointCount());
    // A pentagon is convex and within Box2D's limit of 8 corners, so it needs no splitting and
    // becomes a single fixture.
    ASSERT_EQ(1u, collider.GetFixtures().size());
    const b2PolygonShape& shape = *static_cast<const b2PolygonShape*>(collider.GetFixtures()[0]->GetShape());
    EXPECT_EQ(5, shape.m_count);
    EXPECT_FLOAT_EQ(0.01f, shape.m_radius);

    // Unlike the helper above, this makes no RefreshShapes call: CreatePrimitive rebuilds the
    // fixtures itself.
    collider.CreatePrimitive(3, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(1u, collider.GetFixtures().size()) << "a new primitive rebuilds the collider";
    EXPECT_EQ(3, static_cast<const b2PolygonShape*>(collider.GetFixtures()[0]->GetShape())->m_count);
}

TEST(PolygonCollider2DDecomposition, OutlinesBecomeConvexPiecesOfTheOneCollider)
{
    // The areas follow from the outlines: the L is a 2 by 2 square less a 1 by 1 corner, so 3, and
    // the ring is 16 less a hole of 4, so 12. More than one piece is expected for a concave
    // outline, for a hole, and for the 12 points, which are convex but too many for one Box2D
    // polygon. The clockwise square must still come out with a positive area of 4.
    const struct
    {
        const char* what;
        PathList2D paths;
        float area;
        bool severalPieces;
    } cases[] = {
        {"concave L of 6 points", {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}, 3, true},
        {"12 points on a circle", {CirclePoints2D(12, 2)}, 12.0f, true},
        {"a clockwise square", {{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}}, 4, false},
        {"a ring of two squares", {{{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}}, 12, true},
        {"a 2-point path beside a square is ignored", {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, {{5, 5}, {6, 6}}}, 4, false},
    };
    for (const auto& c : cases)
    {
        Physics2DTestScope scope;
        PolygonCollider2D& collider = PolygonWithPaths2D(c.what, c.paths);
        const std::vector<b2Fixture*>& fixtures = collider.GetFixtures();
        ASSERT_FALSE(fixtures.empty()) << c.what;
        EXPECT_EQ(c.severalPieces, fixtures.size() > 1) << c.what;
        EXPECT_EQ(int(fixtures.size()), collider.GetShapeCount()) << c.what;
        float area = 0;
        for (const b2Fixture* fixture : fixtures)
        {
            // Every piece carries the address of the same collider, so a contact or query that
            // meets any one of them can be traced back to it.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(&collider), const_cast<b2Fixture*>(fixture)->GetUserData().pointer) << c.what;
            ASSERT_EQ(b2Shape::e_polygon, fixture->GetType()) << c.what;
            EXPECT_LE(static_cast<const b2PolygonShape*>(fixture->GetShape())->m_count, 8) << c.what;
            area += FixtureArea2D(*fixture);
        }
        // Pieces that overlap would push the sum above the outline's area, and gaps would pull it
        // below.
        EXPECT_NEAR(c.area, area, 1e-3f) << c.what << ": the pieces cover the outline";
    }
}

TEST(PolygonCollider2DDecomposition, TheRingsHoleIsEmpty)
{
    Physics2DTestScope scope;
    PolygonCollider2D& ring = PolygonWithPaths2D(
        "Ring", {{{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}});
    EXPECT_FALSE(ring.OverlapPoint(Vector2f(0, 0)));
    // This point is only 0.1 inside the hole's edge at x = 1, so a piece reaching into the hole
    // would show here even if the centre stayed free.
    EXPECT_FALSE(ring.OverlapPoint(Vector2f(0.9f, -0.5f)));
    EXPECT_TRUE(ring.OverlapPoint(Vector2f(1.5f, 0)));
    EXPECT_TRUE(ring.OverlapPoint(Vector2f(-1.5f, 1.5f)));
    EXPECT_FALSE(ring.OverlapPoint(Vector2f(2.5f, 0)));
}

TEST(PolygonCollider2DDecomposition, OutlinesThatBuildNothing)
{
    // In the first case the second path could make a shape by itself, yet a first path with too
    // few points stops the whole collider. That differs from the decomposition table, where a
    // 2-point path in second place is merely left out. The collinear points pass the count but
    // enclose no area.
    const struct
    {
        const char* what;
        PathList2D paths;
        Vector3f position;
    } cases[] = {
        {"a first path of 2 points, even with a second of 10", {{{0, 0}, {1, 0}}, CirclePoints2D(10, 1)}, {0, 0, 0}},
        {"no path at all", {}, {0, 0, 0}},
        {"a collider 2e6 from the origin", {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}}, {2e6f, 0, 0}},
        {"a non-finite point drops its path", {{{-1, -1}, {1, -1}, {kInfinity2D, 1}, {-1, 1}}}, {0, 0, 0}},
        {"collinear points make no valid piece", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        Physics2DTestScope scope;
        PolygonCollider2D& collider = PolygonWithPaths2D(c.what, c.paths, c.position);
        EXPECT_TRUE(collider.GetFixtures().empty()) << c.what;
        EXPECT_TRUE(scope.Log().empty()) << c.what << ": nothing is reported";
    }
}

TEST(PolygonCollider2DDecomposition, PathsWeldInBodySpaceAndFarPointsDropThePath)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    Matrix4x4f scaleDown;
    scaleDown.SetScale(Vector3f(0.1f, 0.1f, 1));

    // The count is the number of points left after the transform. The welding distance lies
    // between 0.004 and 0.006 and is measured after the matrix is applied, so 0.04 scaled by 0.1
    // becomes 0.004 and welds. In the fourth case the last point is close to the first but far
    // from the one before it, so all three stay. A single bad point gives 0 for the whole path
    // instead of just being left out.
    const struct
    {
        const char* what;
        std::vector<Vector2f> path;
        const Matrix4x4f* matrix;
        int count;
    } cases[] = {
        {"points 0.004 apart weld", {{0, 0}, {0.004f, 0}, {1, 0}, {1, 1}}, &identity, 3},
        {"points 0.006 apart stay", {{0, 0}, {0.006f, 0}, {1, 0}, {1, 1}}, &identity, 4},
        {"points 0.04 apart weld once scaled by 0.1", {{0, 0}, {0.04f, 0}, {1, 0}, {1, 1}}, &scaleDown, 3},
        {"only consecutive points weld", {{0, 0}, {1, 0}, {0.001f, 0.001f}}, &identity, 3},
        {"a point past 1e6 drops the path", {{0, 0}, {1, 0}, {1e6f, 1e3f}}, &identity, 0},
        {"a NaN drops the path", {{0, 0}, {std::nanf(""), 0}, {1, 1}}, &identity, 0},
    };
    for (const auto& c : cases)
    {
        Polygon2D::TPath path(kMemDynamicArray);
        for (const Vector2f& p : c.path)
            path.push_back(p);
        // TransformPath writes through a bare pointer, so the buffer must already have room for
        // the full path in case nothing welds.
        std::vector<Vector2f> out(c.path.size());
        EXPECT_EQ(c.count, PolygonColliderBase2D::TransformPath(path, *c.matrix, out.data())) << c.what;
    }

    Physics2DTestScope scope;
    // The same rule seen through a real collider: (1, 1) and (1.004, 1) are 0.004 apart and become
    // one, so five stored points give a fixture with four corners.
    PolygonCollider2D& welded = PolygonWithPaths2D("Welded", {{{-1, -1}, {1, -1}, {1, 1}, {1.004f, 1}, {-1, 1}}});
    ASSERT_EQ(1u, welded.GetFixtures().size());
    EXPECT_EQ(4, static_cast<const b2PolygonShape*>(welded.GetFixtures()[0]->GetShape())->m_count);
}

TEST(PolygonCollider2DQueries, ARayThroughAManyPiecePolygonHitsItOnceAtItsNearestPiece)
{
    Physics2DTestScope scope;
    // A comb: a bar with three teeth pointing down; the ray runs along under the bar through the teeth.
    PolygonCollider2D& comb = PolygonWithPaths2D(
        "Comb", {{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 0}, {3, 0}, {3, 1}, {4, 1}, {4, 0}, {5, 0}, {5, 2}, {0, 2}}});
    ASSERT_GT(comb.GetFixtures().size(), 1u);
    std::vector<RaycastHit2D> hits;
    GetPhysics2DManager()->RaycastAll(Vector2f(-1, 0.5f), Vector2f(1, 0), kInfinity2D, -1, -kInfinity2D, kInfinity2D, hits);
    // At y = 0.5 the ray crosses the teeth at x from 0 to 1, 2 to 3 and 4 to 5, which cannot all
    // belong to one convex piece. The result must still hold one hit for the collider, taken from
    // the nearest piece: entry at x = 0 with the normal facing back along the ray.
    ASSERT_EQ(1u, hits.size());
    EXPECT_EQ(&comb, hits[0].collider);
    EXPECT_NEAR(0.0f, hits[0].point.x, 0.02f) << "the first tooth's near face";
    EXPECT_NEAR(-1.0f, hits[0].normal.x, 1e-4f);
}

TEST(PolygonCollider2DStorage, PathsRoundTripAsNestedVectorsOfMarkedPoints)
{
    Physics2DTestScope scope;
    // The two paths differ in length, 4 points and 3, so swapped paths or a wrong inner count
    // would not go unnoticed.
    PolygonCollider2D& collider = PolygonWithPaths2D(
        "Stored", {{{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, {{-1, -1}, {1, -1}, {0.5f, 1}}});
    Bytes bytes = WriteObjectBytes(collider);
    PolygonCollider2D& copy = *NewObject2D<PolygonCollider2D>();
    // Reading must use up exactly the bytes that were written, which shows that both directions
    // agree on the layout.
    ASSERT_EQ(bytes.size(), ReadObjectBytes(copy, bytes));
    ASSERT_EQ(2, copy.GetPathCount());
    EXPECT_EQ(PathPoints2D(collider.GetPolygonData(), 0), PathPoints2D(copy.GetPolygonData(), 0));
    EXPECT_EQ(PathPoints2D(collider.GetPolygonData(), 1), PathPoints2D(copy.GetPolygonData(), 1));

    TypeTree tree;
    TypeTree::CopyFrom(collider, tree, 0);
    const TypeTree* poly = FindChildByDottedPath(tree, "m_Poly");
    ASSERT_NE(nullptr, poly);
    EXPECT_STREQ("Polygon2D", poly->m_Type.c_str());
    // Each vector adds an Array and a data level to the dotted path. The paths are a vector of
    // vectors, so it takes two such pairs to get down to a single point.
    const TypeTree* point = FindChildByDottedPath(tree, "m_Poly.m_Paths.Array.data.Array.data");
    ASSERT_NE(nullptr, point);
    EXPECT_STREQ("Vector2f", point->m_Type.c_str());
    EXPECT_TRUE(point->m_MetaFlag & 0x200000);
    EXPECT_STREQ("vector", FindChildByDottedPath(tree, "m_Poly.m_Paths.Array.data")->m_Type.c_str());
}
} // namespace

namespace
{
// The functions installed by the fitting test are plain pointers with no argument for extra data,
// so what they answer has to be kept in file-level variables.
AABB gCaseBounds2D;
bool gCaseHasBounds2D = false;
bool FitBoundsOfTheCase2D(Varav::GameObject&, AABB& bounds)
{
    bounds = gCaseBounds2D;
    return gCaseHasBounds2D;
}

const Sprite* gCaseSprite2D = nullptr;
const Sprite* SpriteOfTheCase2D(Varav::GameObject&)
{
    return gCaseSprite2D;
}

bool gOutlineGivesAPath2D = false;
void OutlineOfTheCase2D(const Sprite*, float detail, unsigned char alpha, bool holes, Polygon2D& polygon, unsigned)
{
    // These three values are not set anywhere in the test, so the checks pin down what the
    // collider itself passes to the outline generator.
    EXPECT_FLOAT_EQ(0.25f, detail);
    EXPECT_EQ(200, alpha);
    EXPECT_TRUE(holes);
    // Returning without adding a path is how this function says that the sprite has no outline,
    // which sends the collider on to the bounds.
    if (!gOutlineGivesAPath2D)
        return;
    Polygon2D::TPath& path = polygon.AddPath();
    path.push_back(Vector2f(0, 0));
    path.push_back(Vector2f(7, 0));
    path.push_back(Vector2f(7, 7));
}

TEST(PolygonCollider2DFit, TheSpritesOutlineThenAPentagonOfTheBoundsThenTheUnitPentagon)
{
    // Each box is given as centre and extents, and the pentagon's first point is the centre raised
    // by the larger extent. Centre (1, 2) with extents (3, 1) gives (1, 5), and extents (0.5, 2)
    // give (1, 4). When both extents are 0 the size becomes 1, giving (1, 3). The outline case is
    // recognised by its 3 points starting at (0, 0), which no pentagon here matches.
    const struct
    {
        const char* what;
        bool sprite, outlinePath, bounds;
        AABB box;
        Vector2f firstPoint;
        size_t points;
    } cases[] = {
        {"the sprite's outline", true, true, true, AABB(Vector3f(1, 2, 0), Vector3f(3, 1, 0)), {0, 0}, 3},
        {"a sprite without an outline falls to the bounds", true, false, true, AABB(Vector3f(1, 2, 0), Vector3f(3, 1, 0)),
         {1, 5}, 5},
        {"the bounds' larger extent", false, false, true, AABB(Vector3f(1, 2, 0), Vector3f(0.5f, 2, 0)), {1, 4}, 5},
        {"flat bounds take size 1", false, false, true, AABB(Vector3f(1, 2, 0), Vector3f(0, 0, 0)), {1, 3}, 5},
        {"nothing to fit to", false, false, false, AABB(), {0, 1}, 5},
    };
    // The outline function of this test never looks at the sprite it receives, so the address only
    // has to be non-null.
    alignas(16) static char spriteStandIn[16];
    SetCollider2DFitBoundsFunction(&FitBoundsOfTheCase2D);
    SetPolygonCollider2DSpriteFunction(&SpriteOfTheCase2D);
    SetSpriteOutlineGenerator(&OutlineOfTheCase2D);
    for (const auto& c : cases)
    {
        Physics2DTestScope scope;
        // All four variables are set before ResetFromSurroundings, which is where the installed
        // functions read them.
        gCaseSprite2D = c.sprite ? reinterpret_cast<const Sprite*>(spriteStandIn) : nullptr;
        gOutlineGivesAPath2D = c.outlinePath;
        gCaseHasBounds2D = c.bounds;
        gCaseBounds2D = c.box;
        PolygonCollider2D& collider = AddComponent2D<PolygonCollider2D>(MakeGameObject2D(c.what));
        collider.ResetFromSurroundings();
        ASSERT_EQ(1, collider.GetPathCount()) << c.what;
        const std::vector<Vector2f> points = PathPoints2D(collider.GetPolygonData(), 0);
        ASSERT_EQ(c.points, points.size()) << c.what;
        EXPECT_NEAR(c.firstPoint.x, points[0].x, 1e-5f) << c.what;
        EXPECT_NEAR(c.firstPoint.y, points[0].y, 1e-5f) << c.what;
    }
    // The installed functions are global and outlive each scope, so they are set back to null
    // after the last case.
    SetCollider2DFitBoundsFunction(nullptr);
    SetPolygonCollider2DSpriteFunction(nullptr);
    SetSpriteOutlineGenerator(nullptr);
}
} // namespace
