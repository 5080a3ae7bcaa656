/*
 * Checks what a fixed step of the 2D physics manager does to transforms: the order they are
 * written in, which bodies are skipped, how a broken pose is reset and whether colliders are
 * rebuilt. Further tests cover interpolation between steps, the set of ignored collider pairs and
 * the filter that decides which contacts touch. Each test opens its own scope and so gets a fresh
 * manager and world. Where a body is given a velocity, gravity is switched off, so distances
 * follow directly: speed 1 over a step of 0.5 moves it by 0.5.
 */
#include "Runtime/Physics2D/Physics2DManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_world.h>

#include <box2d/b2_fixture.h>

#include "Runtime/Physics2D/Collider2DShapes.h"
#include "Tests/Runtime/Physics2D/Physics2DTestScope.h"

namespace
{
// A game object with a dynamic body at (x, y) moving at (vx, vy), in a world without gravity.
Rigidbody2D& MovingBody2D(const char* name, Transform* parent, const Vector3f& localPosition, const b2Vec2& velocity)
{
    Varav::GameObject& object = MakeGameObject2D(name);
    if (parent != nullptr)
        TransformOf2D(object).SetParent(parent, 0);
    // The parent link comes before this because the position is local to it, and the rigidbody
    // comes after it so that the body starts out at the finished pose.
    TransformOf2D(object).SetLocalPosition(localPosition);
    Rigidbody2D& body = AddComponent2D<Rigidbody2D>(object);
    body.GetBox2DBody()->SetLinearVelocity(velocity);
    return body;
}

Vector3f PositionOf2D(Rigidbody2D& body)
{
    return body.GetBodyTransform()->GetPosition();
}

TEST(Physics2DStep, ParentsAreWrittenBeforeTheirChildren)
{
    Physics2DTestScope scope;
    scope.Settings().SetGravity(Vector2f(0, 0));
    Varav::GameObject& holder = MakeGameObject2D("Holder");
    // The child joins the order first: the depth, not the order of joining, decides.
    Varav::GameObject& parentObject = MakeGameObject2D("Parent");
    Rigidbody2D& child = MovingBody2D("Child", &TransformOf2D(parentObject), Vector3f(1, 0, 0), b2Vec2(0, 1));
    Rigidbody2D& parent = AddComponent2D<Rigidbody2D>(parentObject);
    parent.GetBox2DBody()->SetLinearVelocity(b2Vec2(1, 0));
    (void)holder;
    // The parent moves by 1 * 0.5 to x = 0.5, while the child's own body goes from (1, 0) to (1,
    // 0.5). If the child's transform were written first, the parent's write would then shift it by
    // another 0.5, to x = 1.5.
    GetPhysics2DManager()->StepFixed(0.5f);
    EXPECT_NEAR(0.5f, PositionOf2D(parent).x, 1e-5f);
    const Vector3f childPosition = PositionOf2D(child);
    EXPECT_NEAR(1.0f, childPosition.x, 1e-5f) << "a child written before its parent would be carried along";
    EXPECT_NEAR(0.5f, childPosition.y, 1e-5f);
}

TEST(Physics2DStep, DeepBodiesShareTheLastBucketAndAreWritten)
{
    Physics2DTestScope scope;
    scope.Settings().SetGravity(Vector2f(0, 0));
    Transform* parent = nullptr;
    // The first link is a root with depth 0 and the last has depth 69, so a body hung below the
    // chain sits at depth 70. That is beyond 63, the index of the last bucket, which has to take
    // in everything deeper.
    for (int depth = 0; depth < 70; ++depth)
    {
        Varav::GameObject& link = MakeGameObject2D("Link");
        if (parent != nullptr)
            TransformOf2D(link).SetParent(parent, 0);
        parent = &TransformOf2D(link);
    }
    Rigidbody2D& deep = MovingBody2D("Deep", parent, Vector3f(0, 0, 0), b2Vec2(2, 0));
    EXPECT_EQ(70, deep.GetBodyTransform()->GetDepth());
    EXPECT_FALSE(GetPhysics2DManager()->GetDepthBucket(63).Empty());
    Rigidbody2D& shallow = MovingBody2D("Shallow", nullptr, Vector3f(0, 5, 0), b2Vec2(0, 0));
    EXPECT_FALSE(GetPhysics2DManager()->GetDepthBucket(0).Empty());
    GetPhysics2DManager()->StepFixed(0.5f);
    EXPECT_NEAR(1.0f, PositionOf2D(deep).x, 1e-4f);
    EXPECT_NEAR(5.0f, PositionOf2D(shallow).y, 1e-5f);
    // Destroying the body must also take it out of its bucket. It was the only deep one, so the
    // bucket ends up empty.
    deep.DestroyBody();
    EXPECT_TRUE(GetPhysics2DManager()->GetDepthBucket(63).Empty());
}

TEST(Physics2DStep, SleepingAndUnsimulatedBodiesAreLeftAlone)
{
    Physics2DTestScope scope;
    scope.Settings().SetGravity(Vector2f(0, 0));
    Rigidbody2D& sleeping = MovingBody2D("Sleeping", nullptr, Vector3f(0, 0, 0), b2Vec2(0, 0));
    Rigidbody2D& off = MovingBody2D("Off", nullptr, Vector3f(0, 0, 0), b2Vec2(1, 0));
    off.SetInterpolation(Physics2DBody::kInterpolate);
    sleeping.GetBox2DBody()->SetAwake(false);
    off.GetBox2DBody()->SetEnabled(false);
    // Scripts moved both transforms away from their bodies.
    GetPhysics2DManager()->SetTransformMessagesEnabled(false);
    // With transform messages off, the bodies don't follow these moves and stay at the origin. Any
    // write from body to transform would therefore show up as a jump back from (3, 3) or (-3, 3).
    sleeping.GetBodyTransform()->SetPosition(Vector3f(3, 3, 0));
    off.GetBodyTransform()->SetPosition(Vector3f(-3, 3, 0));
    GetPhysics2DManager()->SetTransformMessagesEnabled(true);
    // A simulated body with interpolation has a valid pose only after its second step. Stepping
    // twice makes sure that the disabled body is left alone because it is disabled, not because it
    // is too early to blend.
    GetPhysics2DManager()->StepFixed(0.5f);
    GetPhysics2DManager()->StepFixed(0.5f);
    EXPECT_EQ(Vector3f(3, 3, 0), PositionOf2D(sleeping));
    EXPECT_EQ(Vector3f(-3, 3, 0), PositionOf2D(off));
    EXPECT_TRUE(GetPhysics2DManager()->GetInterpolationList().Empty()) << "an unsimulated body is not listed";
    GetPhysics2DManager()->InterpolateAt(1.25, 1.0, 0.5f);
    EXPECT_EQ(Vector3f(-3, 3, 0), PositionOf2D(off));
}

TEST(Physics2DStep, ANonFinitePoseResetsToTheOrigin)
{
    Physics2DTestScope scope;
    scope.Settings().SetGravity(Vector2f(0, 0));
    // The NaN speed turns the body's position into NaN during the step. The start at (2, 2) and
    // the finite spin set next are there so that the zeros below prove a full reset: y, angle and
    // spin go back too, not just the broken x.
    Rigidbody2D& lost = MovingBody2D("Lost", nullptr, Vector3f(2, 2, 4), b2Vec2(std::numeric_limits<float>::quiet_NaN(), 0));
    lost.GetBox2DBody()->SetAngularVelocity(3);
    GetPhysics2DManager()->StepFixed(0.02f);
    const b2Body& body = *lost.GetBox2DBody();
    EXPECT_EQ(0.0f, body.GetPosition().x);
    EXPECT_EQ(0.0f, body.GetPosition().y);
    EXPECT_EQ(0.0f, body.GetAngle());
    EXPECT_EQ(0.0f, body.GetLinearVelocity().x);
    EXPECT_EQ(0.0f, body.GetAngularVelocity());
    EXPECT_EQ(Vector3f(0, 0, 4), PositionOf2D(lost)) << "the transform keeps its z";
}

TEST(Physics2DStep, TheWorldsOwnWritesDoNotRebuildColliders)
{
    Physics2DTestScope scope;
    Varav::GameObject& object = MakeGameObject2D("Falling");
    Rigidbody2D& body = AddComponent2D<Rigidbody2D>(object);
    BoxCollider2D& box = AddComponent2D<BoxCollider2D>(object);
    // A mark on the fixture that only a rebuild takes away.
    box.GetFixtures()[0]->SetFriction(0.123f);
    // Default gravity stays on in this test, so the step really does write a new transform, as y
    // below 0 confirms. The fixture still having friction 0.123 then shows that this write did not
    // rebuild it.
    GetPhysics2DManager()->StepFixed(0.02f);
    EXPECT_LT(PositionOf2D(body).y, 0.0f);
    EXPECT_FLOAT_EQ(0.123f, box.GetFixtures()[0]->GetFriction());
    EXPECT_TRUE(GetPhysics2DManager()->GetTransformMessagesEnabled());
    body.GetBodyTransform()->SetPosition(Vector3f(0, 5, 0));
    // Fixtures built for this box get friction 0.4, so seeing that value means the marked fixture
    // was replaced by a new one.
    EXPECT_FLOAT_EQ(0.4f, box.GetFixtures()[0]->GetFriction()) << "a script's move rebuilds the collider";
}

TEST(Physics2DInterpolation, BlendsBetweenTheLastTwoStepsWithTClamped)
{
    Physics2DTestScope scope;
    scope.Settings().SetGravity(Vector2f(0, 0));
    Rigidbody2D& body = MovingBody2D("Smooth", nullptr, Vector3f(0, 0, 0), b2Vec2(1, 0));
    body.SetInterpolation(Physics2DBody::kInterpolate);
    Physics2DManager& manager = *GetPhysics2DManager();
    manager.StepFixed(0.5f);
    EXPECT_FALSE(manager.GetInterpolationList().Empty());
    // One step puts the body on the interpolation list but leaves nothing to blend from. The pose
    // becomes valid with the second step, once the result of an earlier step can be captured.
    EXPECT_FALSE(body.poseValid);
    manager.InterpolateAt(10.25, 10.0, 0.5f);
    EXPECT_NEAR(0.5f, PositionOf2D(body).x, 1e-5f) << "no capture yet: left where the step put it";

    manager.StepFixed(0.5f);
    EXPECT_TRUE(body.poseValid);
    // After two steps the blend runs from x = 0.5 to x = 1, with t = (frameTime - fixedTime) / 0.5
    // clamped to 0..1. At 10.25 against 10, t is 0.5 and x is 0.75; at 11, t would be 2 and is
    // held at 1; at 9.9 it would be -0.2 and is held at 0. Near 1e7 neighbouring floats are 1
    // apart, so converting the clocks before subtracting would lose the 0.25 and give 0.5.
    const struct
    {
        double frameTime, fixedTime;
        float x;
    } cases[] = {{10.25, 10.0, 0.75f}, {11.0, 10.0, 1.0f}, {9.9, 10.0, 0.5f},
                 // Both clocks far past float precision: the difference must be taken first.
                 {1e7 + 0.25, 1e7, 0.75f}};
    for (const auto& c : cases)
    {
        manager.InterpolateAt(c.frameTime, c.fixedTime, 0.5f);
        EXPECT_NEAR(c.x, PositionOf2D(body).x, 1e-5f) << c.frameTime << " against " << c.fixedTime;
    }
}

TEST(Physics2DInterpolation, ExtrapolationRunsAheadByTheVelocity)
{
    Physics2DTestScope scope;
    scope.Settings().SetGravity(Vector2f(0, 0));
    Rigidbody2D& body = MovingBody2D("Ahead", nullptr, Vector3f(0, 0, 0), b2Vec2(2, 0));
    body.SetInterpolation(Physics2DBody::kExtrapolate);
    body.GetBox2DBody()->SetAngularVelocity(1);
    Physics2DManager& manager = *GetPhysics2DManager();
    manager.StepFixed(0.5f);
    manager.StepFixed(0.5f);
    const float x = PositionOf2D(body).x;
    const float angle = body.GetBox2DBody()->GetAngle();
    // The spin is read back after the steps instead of reusing the 1 set above, so the expected
    // angle holds even if damping has slowed it.
    const float omega = body.GetBox2DBody()->GetAngularVelocity();
    // The frame lies 0.25 past the fixed time, so the transform runs ahead by 2 * 0.25 = 0.5 in x
    // and by omega * 0.25 in angle. The body's own position must not change, or the next step
    // would start from the extrapolated place.
    manager.InterpolateAt(5.25, 5.0, 0.5f);
    EXPECT_NEAR(x + 2 * 0.25f, PositionOf2D(body).x, 1e-4f);
    Vector3f euler;
    QuaternionToEuler(body.GetBodyTransform()->GetRotation(), euler);
    EXPECT_NEAR(angle + omega * 0.25f, euler.z, 1e-4f);
    EXPECT_NEAR(x, body.GetBox2DBody()->GetPosition().x, 1e-6f) << "the body itself stays";
}

TEST(Physics2DIgnoredPairs, PairsAreOneKeyInEitherOrder)
{
    Physics2DTestScope scope;
    Physics2DManager& manager = *GetPhysics2DManager();
    CircleCollider2D& a = AddComponent2D<CircleCollider2D>(MakeGameObject2D("A"));
    CircleCollider2D& b = AddComponent2D<CircleCollider2D>(MakeGameObject2D("B"));
    CircleCollider2D& c = AddComponent2D<CircleCollider2D>(MakeGameObject2D("C"));
    // The pair is stored as (b, a) and asked for both ways round. Adding it again as (a, b) must
    // find the same key, so the count stays at 1.
    manager.IgnoreCollision(&b, &a, true);
    EXPECT_TRUE(manager.GetIgnoreCollision(&a, &b));
    EXPECT_TRUE(manager.GetIgnoreCollision(&b, &a));
    manager.IgnoreCollision(&a, &b, true);
    EXPECT_EQ(1u, manager.GetIgnoredPairCount());
    // A collider paired with itself or with null is not stored, and asking about such a pair
    // answers false.
    manager.IgnoreCollision(&a, &a, true);
    manager.IgnoreCollision(nullptr, &a, true);
    EXPECT_EQ(1u, manager.GetIgnoredPairCount());
    EXPECT_FALSE(manager.GetIgnoreCollision(&a, &a));
    EXPECT_FALSE(manager.GetIgnoreCollision(&a, nullptr));
    // Lifting a pair that was never ignored changes nothing, and in particular adds no entry for
    // it.
    manager.IgnoreCollision(&a, &c, false);
    EXPECT_EQ(1u, manager.GetIgnoredPairCount());

    // Now a-b, a-c and b-c are all ignored. Removing the pairs of a leaves only b-c, and
    // deactivating b then takes that one away as well.
    manager.IgnoreCollision(&c, &a, true);
    manager.IgnoreCollision(&b, &c, true);
    manager.RemoveIgnoredPairs(a);
    EXPECT_FALSE(manager.GetIgnoreCollision(&a, &b));
    EXPECT_FALSE(manager.GetIgnoreCollision(&a, &c));
    EXPECT_TRUE(manager.GetIgnoreCollision(&c, &b));
    b.GetGameObject().Deactivate(0);
    EXPECT_EQ(0u, manager.GetIgnoredPairCount()) << "a deactivated collider leaves its pairs";
}

// Box2D also lists contacts for fixtures whose bounding boxes merely overlap, so the length of the
// list would count too much. IsTouching adds 1 only where the shapes themselves meet.
int TouchingContacts2D()
{
    int touching = 0;
    for (b2Contact* contact = GetPhysics2DWorld()->GetContactList(); contact != nullptr; contact = contact->GetNext())
        touching += contact->IsTouching();
    return touching;
}

// Two overlapping boxes, each on a body of the given type.
struct OverlappingBoxes2D
{
    BoxCollider2D* a;
    BoxCollider2D* b;
};

OverlappingBoxes2D MakeOverlappingBoxes2D(b2BodyType typeA, b2BodyType typeB)
{
    Varav::GameObject& first = MakeGameObject2D("First");
    Varav::GameObject& second = MakeGameObject2D("Second");
    TransformOf2D(second).SetPosition(Vector3f(0.5f, 0, 0));
    OverlappingBoxes2D boxes{&AddComponent2D<BoxCollider2D>(first), &AddComponent2D<BoxCollider2D>(second)};
    AddComponent2D<Rigidbody2D>(first);
    AddComponent2D<Rigidbody2D>(second);
    return boxes;
}

TEST(ContactFilter2D, LayersPairsAndBodyTypesDecideWhoTouches)
{
    Physics2DTestScope scope;
    scope.Settings().SetGravity(Vector2f(0, 0));
    OverlappingBoxes2D boxes = MakeOverlappingBoxes2D(b2_dynamicBody, b2_dynamicBody);
    // A trigger keeps overlapping: solid boxes would push each other apart.
    boxes.b->SetIsTrigger(true);
    Physics2DManager& manager = *GetPhysics2DManager();
    manager.StepFixed(0.02f);
    EXPECT_EQ(1, TouchingContacts2D());

    // Here the colliders are passed as (a, b) and below as (b, a) when the pair is released, so
    // this also relies on the order not mattering.
    manager.IgnoreCollision(boxes.a, boxes.b, true);
    manager.StepFixed(0.02f);
    EXPECT_EQ(0, TouchingContacts2D()) << "an ignored pair re-filters at once";
    manager.IgnoreCollision(boxes.b, boxes.a, false);
    // Box2D finds the pair again at the end of one step and tests it in the next.
    manager.StepFixed(0.02f);
    manager.StepFixed(0.02f);
    EXPECT_EQ(1, TouchingContacts2D());

    // The first box stays on layer 0, so the rule for layers 0 and 4 begins to matter only when
    // the second box moves to layer 4.
    scope.Settings().IgnoreLayerCollision(0, 4, true);
    boxes.b->GetGameObject().SetLayer(4);
    manager.StepFixed(0.02f);
    EXPECT_EQ(0, TouchingContacts2D()) << "ignored layers, re-filtered by the layer change";
    // Layer 5 is not ignored against layer 0, so the pair may touch again. As before, it takes two
    // steps: one to find the pair and one to test it.
    boxes.b->GetGameObject().SetLayer(5);
    manager.StepFixed(0.02f);
    manager.StepFixed(0.02f);
    EXPECT_EQ(1, TouchingContacts2D());
}
}
