/*
 * Checks 2D colliders by looking at the Box2D fixtures they build. The tests cover which polygons
 * are accepted, which body a collider attaches to and in whose space its corners lie, when
 * fixtures are rebuilt or removed, how setters limit their values, and which calls the guard
 * refuses. Tests with game objects open a Physics2DTestScope first, since the world, the ground
 * body and the settings are used through it. Adding a component usually builds its fixtures at
 * once, so transforms and parents are set up beforehand unless the change itself is under test.
 */
#include "Runtime/Physics2D/Collider2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Physics2D/Box2DGuard.h"
#include "Runtime/Physics2D/Collider2DShapes.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Tests/Runtime/Physics2D/Physics2DTestScope.h"

namespace
{
// NaN compares false with everything, so it slips through a range check that only looks for values
// that are too small or too large.
const float kNaN2D = std::numeric_limits<float>::quiet_NaN();

std::vector<Vector2f> Regular2D(int corners, float radius)
{
    std::vector<Vector2f> points;
    for (int i = 0; i < corners; ++i)
    {
        const float angle = 6.2831853f * float(i) / float(corners);
        points.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    return points;
}

TEST(IsValidPolygon2D, AcceptsWhatBox2DBuildsWithoutFallingBack)
{
    // Near points are merged before the corners are counted. (0.03, 0.03) is 0.042 from the origin
    // and merges, which leaves a valid square; (0.04, 0) merges too, but leaves its triangle with
    // two points. At 0.051 the points stay apart. Eight corners is the most a Box2D polygon holds.
    const struct
    {
        const char* what;
        std::vector<Vector2f> points;
        bool valid;
    } cases[] = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"eight corners", Regular2D(8, 1), true},
        {"nine corners", Regular2D(9, 1), false},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"three collinear points", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"a triangle of edges near float epsilon", {{0, 0}, {1.2e-7f, 0}, {0, 1.2e-7f}}, false},
        {"a corner doubled within 0.05 welds away", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.03f, 0.03f}}, true},
        {"a triangle that welds down to two points", {{0, 0}, {0.04f, 0}, {0, 1}}, false},
        {"points just outside the weld distance stay", {{0, 0}, {0.051f, 0}, {0, 0.051f}}, true},
        {"a sliver of no area", {{0, 0}, {1, 0}, {2, 1e-9f}}, false},
        {"a non-finite corner", {{0, 0}, {1, 0}, {kNaN2D, 1}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.valid, IsValidPolygon2D(c.points.data(), int(c.points.size()))) << c.what;
    // A null pointer is refused even when the count claims four points.
    EXPECT_FALSE(IsValidPolygon2D(nullptr, 4));
}

// The corners of a polygon fixture, in the body's space.
std::vector<Vector2f> PolygonCorners2D(const Collider2D& collider)
{
    // Without fixtures the list stays empty, so the caller's size comparison fails and nothing is
    // read through a missing fixture.
    std::vector<Vector2f> corners;
    if (collider.GetFixtures().empty())
        return corners;
    // The cast is unchecked and only the first fixture is read, so pass only colliders that build
    // a single polygon, such as a box.
    const b2PolygonShape& shape = *static_cast<const b2PolygonShape*>(collider.GetFixtures().front()->GetShape());
    for (int i = 0; i < shape.m_count; ++i)
        corners.emplace_back(shape.m_vertices[i].x, shape.m_vertices[i].y);
    return corners;
}

// The order is ignored because Box2D reorders corners when it builds the hull. Sizes must match
// and each expected corner needs a partner within 1e-4 on both axes. The size check ends only this
// helper, not the calling test.
void ExpectSameCorners2D(std::vector<Vector2f> expected, std::vector<Vector2f> actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (const Vector2f& e : expected)
    {
        const bool found = std::any_of(actual.begin(), actual.end(), [&](const Vector2f& a) {
            return std::fabs(a.x - e.x) < 1e-4f && std::fabs(a.y - e.y) < 1e-4f;
        });
        EXPECT_TRUE(found) << "corner (" << e.x << ", " << e.y << ")";
    }
}

TEST(Collider2DFindBody, WithoutABodyTheShapeSitsOnTheGroundInWorldSpace)
{
    Physics2DTestScope scope;
    Varav::GameObject& object = MakeGameObject2D("Box");
    Transform& transform = TransformOf2D(object);
    transform.SetPosition(Vector3f(5, 1, 0));
    // The angles are in radians, so this is a quarter turn about z.
    transform.SetRotation(EulerToQuaternion(Vector3f(0, 0, 1.5707964f)));
    transform.SetLocalScale(Vector3f(2, 3, 1));
    BoxCollider2D& box = AddComponent2D<BoxCollider2D>(object);
    ASSERT_EQ(1, box.GetShapeCount());
    EXPECT_TRUE(box.IsOnGroundBody());
    EXPECT_EQ(nullptr, box.GetAttachedRigidbody());
    // The ground body stands for "no body". The box corner (1, 1.5) turns to (-1.5, 1) and moves
    // to (3.5, 2), one of the corners below.
    EXPECT_EQ(GetPhysics2DGroundBody(), box.GetFixtures().front()->GetBody());
    // Scaled to 2 x 3, turned a quarter, moved to (5, 1).
    ExpectSameCorners2D({{6.5f, 0}, {6.5f, 2}, {3.5f, 2}, {3.5f, 0}}, PolygonCorners2D(box));
}

// The body carries position and rotation itself, so the fixture holds only the scaled box: half
// sizes 0.5 * 2 = 1 and 0.5 * 4 = 2. The offset of 10 must not appear in the corners, or it would
// be applied twice.
TEST(Collider2DFindBody, OwnBodyTakesTheLossyScaleOnly)
{
    Physics2DTestScope scope;
    Varav::GameObject& object = MakeGameObject2D("Body");
    TransformOf2D(object).SetPosition(Vector3f(10, 0, 0));
    TransformOf2D(object).SetLocalScale(Vector3f(2, 4, 1));
    Rigidbody2D& body = AddComponent2D<Rigidbody2D>(object);
    BoxCollider2D& box = AddComponent2D<BoxCollider2D>(object);
    ASSERT_EQ(1, box.GetShapeCount());
    EXPECT_FALSE(box.IsOnGroundBody());
    EXPECT_EQ(static_cast<Physics2DBody*>(&body), box.GetAttachedRigidbody());
    ExpectSameCorners2D({{-1, -2}, {1, -2}, {1, 2}, {-1, 2}}, PolygonCorners2D(box));
    // With density 1 the 2 x 4 fixture would weigh 8 if Box2D derived the mass from it.
    EXPECT_FLOAT_EQ(1.0f, body.GetBox2DBody()->GetMass()) << "the body's own mass, not the fixtures' area";
}

// Traced through the parent's scale, the centre is at 1 * 3 = 3 and the half sizes are 0.5 * 1 * 3
// = 1.5 and 0.5 * 2 * 3 = 3, so x runs from 1.5 to 4.5 and y from -3 to 3.
TEST(Collider2DFindBody, AnAncestorsBodyIsUsedThroughItsUnscaledInverse)
{
    Physics2DTestScope scope;
    Varav::GameObject& parent = MakeGameObject2D("Parent");
    Transform& parentTransform = TransformOf2D(parent);
    parentTransform.SetPosition(Vector3f(1, 0, 0));
    parentTransform.SetRotation(EulerToQuaternion(Vector3f(0, 0, 1.5707964f)));
    parentTransform.SetLocalScale(Vector3f(3, 3, 1));
    Rigidbody2D& body = AddComponent2D<Rigidbody2D>(parent);
    Varav::GameObject& child = MakeGameObject2D("Child");
    TransformOf2D(child).SetParent(&parentTransform, 0);
    // Set after the parenting, so that both values are relative to the parent.
    TransformOf2D(child).SetLocalPosition(Vector3f(1, 0, 0));
    TransformOf2D(child).SetLocalScale(Vector3f(1, 2, 1));
    BoxCollider2D& box = AddComponent2D<BoxCollider2D>(child);
    ASSERT_EQ(1, box.GetShapeCount());
    EXPECT_EQ(static_cast<Physics2DBody*>(&body), box.GetAttachedRigidbody());
    // In the body's frame the child sits where the transforms put it: offset 1 and sizes 1 x 2
    // through the parent's 3, with the body's turn taken out. Applying the body's lossy scale as an
    // own body does would put it at 9 x 18.
    ExpectSameCorners2D({{1.5f, -3}, {4.5f, -3}, {4.5f, 3}, {1.5f, 3}}, PolygonCorners2D(box));
}

TEST(Collider2DFindBody, AnInactiveBodyIsPassedOverForTheNextOneUp)
{
    Physics2DTestScope scope;
    Varav::GameObject& top = MakeGameObject2D("Top");
    Rigidbody2D& topBody = AddComponent2D<Rigidbody2D>(top);
    Varav::GameObject& middle = MakeGameObject2D("Middle");
    TransformOf2D(middle).SetParent(&TransformOf2D(top), 0);
    Rigidbody2D& middleBody = AddComponent2D<Rigidbody2D>(middle);
    Varav::GameObject& leaf = MakeGameObject2D("Leaf");
    TransformOf2D(leaf).SetParent(&TransformOf2D(middle), 0);
    CircleCollider2D& circle = AddComponent2D<CircleCollider2D>(leaf);
    // The nearest body up the hierarchy wins, although the one on the top object would do as well.
    EXPECT_EQ(static_cast<Physics2DBody*>(&middleBody), circle.GetAttachedRigidbody());
    Matrix4x4f matrix;
    EXPECT_EQ(topBody.GetBox2DBody(), circle.FindBody(&middleBody, matrix)) << "an excluded body is passed over";
    // The component stays on its object but no longer has a Box2D body, so the renewed search has
    // to go on to the top object.
    middleBody.DestroyBody();
    circle.Recreate(false, nullptr);
    EXPECT_EQ(static_cast<Physics2DBody*>(&topBody), circle.GetAttachedRigidbody()) << "a body without a Box2D body";
}

// Covers the order in which a material is looked up: the collider's own, then the default from the
// settings, then built-in values. Fixtures copy the numbers when they are built, so a later change
// of the material shows only after something rebuilds them.
TEST(Collider2DMaterial, FixturesTakeTheMaterialWhenTheyAreBuilt)
{
    Physics2DTestScope scope;
    Varav::GameObject& object = MakeGameObject2D("Box");
    BoxCollider2D& box = AddComponent2D<BoxCollider2D>(object);
    ASSERT_EQ(1, box.GetShapeCount());
    EXPECT_FLOAT_EQ(0.4f, box.GetFixtures()[0]->GetFriction()) << "no material anywhere";
    EXPECT_EQ(0.0f, box.GetFixtures()[0]->GetRestitution());
    EXPECT_EQ(1.0f, box.GetFixtures()[0]->GetDensity());
    // The fixture carries its collider's address, which lets code that gets a fixture from Box2D
    // find the component.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&box), box.GetFixtures()[0]->GetUserData().pointer);

    PhysicsMaterial2D& fallback = *NewObject2D<PhysicsMaterial2D>();
    fallback.SetFriction(0.9f);
    fallback.SetBounciness(0.3f);
    scope.Settings().SetDefaultMaterial(&fallback);
    scope.Settings().SetVelocityThreshold(2.5f);
    // Turning the collider off and on is used here as a plain way to force a rebuild.
    box.SetEnabled(false);
    box.SetEnabled(true);
    EXPECT_FLOAT_EQ(0.9f, box.GetFixtures()[0]->GetFriction()) << "the settings' default material";
    EXPECT_FLOAT_EQ(0.3f, box.GetFixtures()[0]->GetRestitution());
    EXPECT_FLOAT_EQ(2.5f, box.GetFixtures()[0]->GetRestitutionThreshold());

    PhysicsMaterial2D& own = *NewObject2D<PhysicsMaterial2D>();
    own.SetFriction(0.7f);
    box.SetMaterial(&own);
    EXPECT_FLOAT_EQ(0.9f, box.GetFixtures()[0]->GetFriction()) << "a new material waits for the rebuild";
    box.SetEnabled(false);
    box.SetEnabled(true);
    EXPECT_FLOAT_EQ(0.7f, box.GetFixtures()[0]->GetFriction());
    own.SetFriction(0.1f);
    EXPECT_FLOAT_EQ(0.7f, box.GetFixtures()[0]->GetFriction()) << "a changed friction waits for the rebuild";
    // Changing the trigger flag rebuilds the fixture, so the friction of 0.1 set earlier arrives
    // along with it.
    box.SetIsTrigger(true);
    EXPECT_FLOAT_EQ(0.1f, box.GetFixtures()[0]->GetFriction());
    EXPECT_TRUE(box.GetFixtures()[0]->IsSensor());
}

TEST(Collider2DLifecycle, FixturesExistOnlyWhileActiveAndEnabled)
{
    Physics2DTestScope scope;
    Varav::GameObject& object = MakeGameObject2D("Circle");
    TransformOf2D(object).SetPosition(Vector3f(2, 3, 7));
    CircleCollider2D& circle = AddComponent2D<CircleCollider2D>(object);
    EXPECT_EQ(1, circle.GetShapeCount());
    // The default radius is 0.5. (2.2, 3.2) is 0.28 from the centre and inside; (2.6, 3) is 0.6
    // away and outside.
    EXPECT_TRUE(circle.OverlapPoint(Vector2f(2.2f, 3.2f)));
    EXPECT_FALSE(circle.OverlapPoint(Vector2f(2.6f, 3)));
    const AABB bounds = circle.GetBounds();
    // Depth comes from the transform, as Box2D has none: the centre keeps z = 7 and the extent
    // along z is zero.
    EXPECT_EQ(Vector3f(2, 3, 7), bounds.m_Center);
    EXPECT_NEAR(0.5f, bounds.m_Extent.x, 1e-6f);
    EXPECT_EQ(0.0f, bounds.m_Extent.z);

    circle.SetEnabled(false);
    EXPECT_EQ(0, circle.GetShapeCount());
    EXPECT_FALSE(circle.OverlapPoint(Vector2f(2, 3)));
    // Without fixtures the bounds shrink to a point at the transform's position and do not fall
    // back to the origin.
    EXPECT_EQ(Vector3f(2, 3, 7), circle.GetBounds().m_Center);
    EXPECT_EQ(Vector3f(0, 0, 0), circle.GetBounds().m_Extent);
    circle.SetEnabled(true);
    EXPECT_EQ(1, circle.GetShapeCount());

    object.Deactivate(0);
    EXPECT_EQ(0, circle.GetShapeCount());
    // Deactivating must take the fixture off the shared ground body too, not only out of the
    // collider's own list.
    EXPECT_EQ(nullptr, GetPhysics2DGroundBody()->GetFixtureList());
    object.Activate();
    EXPECT_EQ(1, circle.GetShapeCount());
}

TEST(Collider2DLifecycle, MovingTheTransformRebuildsUnlessTheWorldIsWriting)
{
    Physics2DTestScope scope;
    Varav::GameObject& object = MakeGameObject2D("Box");
    BoxCollider2D& box = AddComponent2D<BoxCollider2D>(object);
    // No step runs in this test, so the fixture has to follow as soon as the transform changes.
    TransformOf2D(object).SetPosition(Vector3f(4, 0, 0));
    EXPECT_NEAR(4.0f, box.GetBounds().m_Center.x, 1e-5f) << "the fixture moved with the transform";
    // Muting drops the message instead of delaying it: after messages are turned on again the box
    // is still at 4 while its transform is at -4.
    GetPhysics2DManager()->SetTransformMessagesEnabled(false);
    TransformOf2D(object).SetPosition(Vector3f(-4, 0, 0));
    GetPhysics2DManager()->SetTransformMessagesEnabled(true);
    EXPECT_NEAR(4.0f, box.GetBounds().m_Center.x, 1e-5f) << "muted while the world writes: the fixture stays";
    // Any later message rebuilds from the whole transform, so the scale change also brings in the
    // missed position. The half width becomes 0.5 * 2 = 1.
    TransformOf2D(object).SetLocalScale(Vector3f(2, 2, 1));
    EXPECT_NEAR(-4.0f, box.GetBounds().m_Center.x, 1e-5f);
    EXPECT_NEAR(1.0f, box.GetBounds().m_Extent.x, 1e-5f);
}

TEST(BoxCollider2D, SizesAreClampedAndDegenerateBoxesBuildNothing)
{
    Physics2DTestScope scope;
    Varav::GameObject& object = MakeGameObject2D("Box");
    BoxCollider2D& box = AddComponent2D<BoxCollider2D>(object);
    box.SetSize(Vector2f(0, -3));
    // Both axes are raised to the smallest size, yet a box that small welds together into no valid
    // polygon, so the setting is kept and nothing is built.
    EXPECT_EQ(Vector2f(0.0001f, 0.0001f), box.GetSize());
    EXPECT_EQ(0, box.GetShapeCount());
    box.SetSize(Vector2f(2, 1));
    box.SetCenter(Vector2f(1, 0));
    ASSERT_EQ(1, box.GetShapeCount());
    const AABB bounds = box.GetBounds();
    EXPECT_NEAR(1.0f, bounds.m_Center.x, 1e-5f);
    // Box2D puts a thin skin around polygons. The bounds leave it out, so a width of 2 gives
    // exactly half of it, 1.
    EXPECT_NEAR(1.0f, bounds.m_Extent.x, 1e-5f) << "without the polygon skin";
    EXPECT_NEAR(0.5f, bounds.m_Extent.y, 1e-5f);

    // A size with one non-finite axis falls back to (1, 1) as a whole, so the good 2 in the first
    // row is lost too. A negative axis is only raised to 0.0001 and the other is kept. A
    // non-finite centre becomes (0, 0).
    const struct
    {
        Vector2f size, center, keptSize, keptCenter;
    } stored[] = {{{kNaN2D, 2}, {1, 1}, {1, 1}, {1, 1}},
                  {{-1, 3}, {kNaN2D, 0}, {0.0001f, 3}, {0, 0}},
                  {{2, std::numeric_limits<float>::infinity()}, {0, 2}, {1, 1}, {0, 2}}};
    for (const auto& s : stored)
    {
        // Disabled first, so that no fixture is built from the bad values before CheckConsistency
        // has seen them.
        box.SetEnabled(false);
        box.SetSize(s.size);
        box.SetCenter(s.center);
        box.CheckConsistency();
        EXPECT_EQ(s.keptSize, box.GetSize());
        EXPECT_EQ(s.keptCenter, box.GetCenter());
    }
}

TEST(CircleCollider2D, TheRadiusFollowsTheLargerScale)
{
    Physics2DTestScope scope;
    // A circle cannot be stretched, so the larger of the absolute x and y scales counts: -3 on x
    // gives 3 * 0.75 = 2.25. The z scale of 5 plays no part.
    const struct
    {
        Vector3f scale;
        float radius;
    } cases[] = {{{2, 0.5f, 1}, 2 * 0.75f}, {{-3, 1, 1}, 3 * 0.75f}, {{1, 1, 5}, 0.75f}};
    for (const auto& c : cases)
    {
        Varav::GameObject& object = MakeGameObject2D("Circle");
        TransformOf2D(object).SetLocalScale(c.scale);
        CircleCollider2D& circle = AddComponent2D<CircleCollider2D>(object);
        circle.SetRadius(0.75f);
        ASSERT_EQ(1, circle.GetShapeCount());
        EXPECT_FLOAT_EQ(c.radius, circle.GetFixtures()[0]->GetShape()->m_radius);
    }
}

TEST(CircleCollider2D, ARadiusSetWhileDisabledBuildsOnEnabling)
{
    Physics2DTestScope scope;
    Varav::GameObject& object = MakeGameObject2D("Circle");
    CircleCollider2D& circle = AddComponent2D<CircleCollider2D>(object);
    circle.SetEnabled(false);
    circle.SetRadius(-2);
    // Limits apply even while the collider is disabled: -2 is raised to 0.0001 and 3e6 is cut to
    // 1e6. Only the last radius set, 1.5, is used when enabling builds the fixture.
    EXPECT_FLOAT_EQ(0.0001f, circle.GetRadius());
    EXPECT_EQ(0, circle.GetShapeCount());
    circle.SetRadius(3e6f);
    EXPECT_FLOAT_EQ(1e6f, circle.GetRadius());
    circle.SetRadius(1.5f);
    circle.SetEnabled(true);
    ASSERT_EQ(1, circle.GetShapeCount());
    EXPECT_FLOAT_EQ(1.5f, circle.GetFixtures()[0]->GetShape()->m_radius);
}

TEST(EdgeCollider2D, PointsWeldAndTheLineIsOneShapeOfTwoSidedEdges)
{
    Physics2DTestScope scope;
    Varav::GameObject& object = MakeGameObject2D("Edge");
    EdgeCollider2D& edge = AddComponent2D<EdgeCollider2D>(object);
    EXPECT_EQ(2, edge.GetPointCount());
    EXPECT_EQ(1, edge.GetEdgeCount());
    EXPECT_EQ(1, edge.GetShapeCount());

    // The first two points are about 0.0064 apart, close enough to merge when fixtures are built.
    // The stored list keeps all three, so the edge count and the number of fixtures differ on
    // purpose.
    const Vector2f close[] = {{0, 0}, {0.005f, 0.004f}, {1, 0}};
    ASSERT_TRUE(edge.SetPoints(close, 3));
    EXPECT_EQ(2, edge.GetEdgeCount()) << "the stored points are kept";
    ASSERT_EQ(1u, edge.GetFixtures().size()) << "the middle point welds away";
    const b2EdgeShape& shape = *static_cast<const b2EdgeShape*>(edge.GetFixtures()[0]->GetShape());
    // A one-sided Box2D edge collides from one side only, so this flag has to stay off for the
    // collisions from below that are tested further down.
    EXPECT_FALSE(shape.m_oneSided);
    EXPECT_EQ(1.0f, shape.m_vertex2.x);

    const Vector2f line[] = {{-2, 0}, {0, 1}, {2, 0}, {4, 1}};
    ASSERT_TRUE(edge.SetPoints(line, 4));
    // Four points need three fixtures, one per edge, but the collider still reports a single
    // shape.
    EXPECT_EQ(3u, edge.GetFixtures().size());
    EXPECT_EQ(1, edge.GetShapeCount());

    const Vector2f one[] = {{5, 5}};
    // A line needs two points. A refused call leaves both the stored points and the existing
    // fixtures as they were.
    EXPECT_FALSE(edge.SetPoints(one, 1));
    EXPECT_EQ(4, edge.GetPointCount());
    EXPECT_EQ(3u, edge.GetFixtures().size());

    // All three points merge into one, so no edge remains. The call still succeeds, because it
    // judges the number of points given and not what is left after merging.
    const Vector2f collapsing[] = {{0, 0}, {0.001f, 0}, {0.002f, 0.001f}};
    ASSERT_TRUE(edge.SetPoints(collapsing, 3));
    EXPECT_EQ(0, edge.GetShapeCount());
    edge.ResetToDefaults();
    EXPECT_EQ(2, edge.GetPointCount());
    // The reset changes the stored points alone; the empty set of fixtures stays until something
    // rebuilds it.
    EXPECT_EQ(0, edge.GetShapeCount()) << "a reset alone does not rebuild";
}

// Steps the world with a circle body launched at a horizontal edge collider at the origin.
float CircleHeightAfterLaunch2D(Physics2DTestScope& scope, float startY, float velocityY, const Vector2f& gravity)
{
    scope.Settings().SetGravity(gravity);
    Varav::GameObject& ground = MakeGameObject2D("Ground");
    EdgeCollider2D& edge = AddComponent2D<EdgeCollider2D>(ground);
    const Vector2f line[] = {{-5, 0}, {5, 0}};
    edge.SetPoints(line, 2);
    Varav::GameObject& ball = MakeGameObject2D("Ball");
    TransformOf2D(ball).SetPosition(Vector3f(0, startY, 0));
    // The body is added before the circle, so the circle attaches to it and not to the static
    // ground.
    Rigidbody2D& body = AddComponent2D<Rigidbody2D>(ball);
    AddComponent2D<CircleCollider2D>(ball);
    // The speed is given straight to the Box2D body, so it must come after the component has
    // created that body.
    body.GetBox2DBody()->SetLinearVelocity(b2Vec2(0, velocityY));
    // A hundred steps of 0.02 make two seconds. The result is read from the transform, so it also
    // depends on the step writing positions back.
    for (int i = 0; i < 100; ++i)
        GetPhysics2DManager()->StepFixed(0.02f);
    return TransformOf2D(ball).GetPosition().y;
}

TEST(EdgeCollider2D, CirclesCollideFromEitherSide)
{
    {
        // Each direction has its own scope, so the second launch does not meet the ground and ball
        // of the first.
        Physics2DTestScope scope;
        const float y = CircleHeightAfterLaunch2D(scope, 2, 0, Vector2f(0, -9.81f));
        EXPECT_NEAR(0.5f, y, 0.05f) << "dropped from above, it rests on the edge";
    }
    {
        Physics2DTestScope scope;
        const float y = CircleHeightAfterLaunch2D(scope, -2, 6, Vector2f(0, 0));
        // Unhindered, the ball would fly to -2 + 6 * 2 = 10. With radius 0.5 it touches the edge
        // when its centre is at -0.5, and -0.45 allows a little overlap.
        EXPECT_LT(y, -0.45f) << "thrown from below, it does not pass through";
    }
}

// A listener that tries, from inside the step, everything Box2D refuses while the world is locked.
struct LockedWorldProbe2D : b2ContactListener
{
    BoxCollider2D* collider = nullptr;
    b2Body* body = nullptr;
    // Shows that the callback ran at all; without it, zero accepted calls would prove nothing.
    int calls = 0;
    // Counts the calls that got through: each success adds one, so a fully refused round leaves
    // zero.
    int accepted = 0;

    // Box2D calls this in the middle of a step, while the world is locked. The later calls use the
    // same body again, so they count on DestroyBody having been refused.
    void BeginContact(b2Contact*) override
    {
        ++calls;
        b2CircleShape circle;
        circle.m_radius = 1;
        b2FixtureDef definition;
        definition.shape = &circle;
        accepted += Box2DGuard::CreateFixture(*body, definition) != nullptr;
        accepted += Box2DGuard::DestroyFixture(*body, body->GetFixtureList());
        accepted += Box2DGuard::SetTransform(*body, b2Vec2(3, 3), 0);
        accepted += Box2DGuard::SetType(*body, b2_staticBody);
        accepted += Box2DGuard::SetEnabled(*body, false);
        b2MassData mass{2, b2Vec2(0, 0), 1};
        accepted += Box2DGuard::SetMassData(*body, mass);
        accepted += Box2DGuard::DestroyBody(*body->GetWorld(), body);
        b2BodyDef another;
        accepted += Box2DGuard::CreateBody(*body->GetWorld(), another) != nullptr;
        // A collider rebuilt from inside the step ends without fixtures, never with a dangling one.
        collider->SetSize(Vector2f(3, 3));
    }
};

TEST(Box2DGuard, InputsBox2DWouldAbortOnRunToCompletion)
{
    Physics2DTestScope scope;
    b2World& world = *GetPhysics2DWorld();

    // Box2D asserts that a new body's position is finite, so the guard has to turn this one down
    // before passing it on.
    b2BodyDef nanBody;
    nanBody.type = b2_dynamicBody;
    nanBody.position.Set(kNaN2D, 0);
    EXPECT_EQ(nullptr, Box2DGuard::CreateBody(world, nanBody));
    b2BodyDef plain;
    plain.type = b2_dynamicBody;
    b2Body& free = *Box2DGuard::CreateBody(world, plain);
    EXPECT_FALSE(Box2DGuard::SetTransform(free, b2Vec2(kNaN2D, 1), 0));
    EXPECT_FALSE(Box2DGuard::SetTransform(free, b2Vec2(1, 1), std::numeric_limits<float>::infinity()));
    // A refused transform must leave the body where it was and not apply the finite part.
    EXPECT_EQ(0.0f, free.GetPosition().x);
    // Box2D moves the inertia to the centre of mass by subtracting mass * distance squared. Here
    // that is 1 - 1 * 4 = -3, and it asserts that the result is positive.
    const b2MassData offCentre{1, b2Vec2(2, 0), 1};
    EXPECT_FALSE(Box2DGuard::SetMassData(free, offCentre)) << "inertia below the centre's share";

    // In turn: points on one line, one point four times, a square of side 0.01 that welds to a
    // single point, and a corner that is not finite.
    const Vector2f degenerate[][4] = {{{0, 0}, {1, 0}, {2, 0}, {3, 0}},
                                      {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
                                      {{0, 0}, {0.01f, 0}, {0.01f, 0.01f}, {0, 0.01f}},
                                      {{kNaN2D, 0}, {1, 0}, {1, 1}, {0, 1}}};
    for (const auto& points : degenerate)
    {
        b2PolygonShape polygon;
        EXPECT_FALSE(Box2DGuard::SetPolygon(polygon, points, 4));
    }

    // Colliders whose transforms are not finite.
    Varav::GameObject& lost = MakeGameObject2D("Lost");
    TransformOf2D(lost).SetPosition(Vector3f(kNaN2D, 0, 0));
    // All three collider kinds go through the same bad position, since each builds its shape from
    // the transform in its own way.
    EXPECT_EQ(0, AddComponent2D<BoxCollider2D>(lost).GetShapeCount());
    EXPECT_EQ(0, AddComponent2D<CircleCollider2D>(lost).GetShapeCount());
    EXPECT_EQ(0, AddComponent2D<EdgeCollider2D>(lost).GetShapeCount());
    Varav::GameObject& huge = MakeGameObject2D("Huge");
    TransformOf2D(huge).SetLocalScale(Vector3f(std::numeric_limits<float>::infinity(), 1, 1));
    EXPECT_EQ(0, AddComponent2D<BoxCollider2D>(huge).GetShapeCount());
    EXPECT_EQ(0, AddComponent2D<CircleCollider2D>(huge).GetShapeCount());

    // Two boxes that touch in the first step.
    Varav::GameObject& floor = MakeGameObject2D("Floor");
    BoxCollider2D& floorBox = AddComponent2D<BoxCollider2D>(floor);
    floorBox.SetSize(Vector2f(10, 1));
    Varav::GameObject& crate = MakeGameObject2D("Crate");
    // The floor's top is at 0.5 and the crate's bottom at 0.9 - 0.5 = 0.4. They overlap from the
    // start, so the contact begins in the single step below.
    TransformOf2D(crate).SetPosition(Vector3f(0, 0.9f, 0));
    Rigidbody2D& crateBody = AddComponent2D<Rigidbody2D>(crate);
    AddComponent2D<BoxCollider2D>(crate);
    LockedWorldProbe2D probe;
    probe.collider = &floorBox;
    probe.body = crateBody.GetBox2DBody();
    world.SetContactListener(&probe);
    GetPhysics2DManager()->StepFixed(0.02f);
    // The usual listener goes back before the probe, a local variable, goes out of scope; the
    // world keeps only a pointer to it.
    world.SetContactListener(GetCollisionListener2D());
    EXPECT_GT(probe.calls, 0);
    EXPECT_EQ(0, probe.accepted);
    // The floor had its fixture before the step and lost it to the size change made inside the
    // callback.
    EXPECT_EQ(0, floorBox.GetShapeCount());
    EXPECT_EQ(b2_dynamicBody, crateBody.GetBox2DBody()->GetType());
    // Outside the step the same collider builds again.
    floorBox.SetSize(Vector2f(10, 1));
    EXPECT_EQ(1, floorBox.GetShapeCount());
    // One more step shows that the refused calls left the world in a state that can still be
    // simulated.
    GetPhysics2DManager()->StepFixed(0.02f);
}
}
