/*
 * Checks how Rigidbody2D holds its own settings and state and carries them over to the Box2D body
 * under it: mass and clamped values, pending moves, sleep, loss of the body and root motion. Each
 * test opens a Physics2DTestScope before it makes any object, and the tests compare what the
 * component reports with what GetBox2DBody holds. Where the outcome depends on simulation, the
 * manager is stepped by 0.02 s, the same step the expected velocities are worked out with. The
 * root motion tests also need a TimeManager for the frame rate.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "Runtime/Core/BaseClasses/AnimatorRootMotionRecord.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Physics2D/Collider2DShapes.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Physics2D/Physics2DTestScope.h"

namespace
{
Rigidbody2D& BodyOn2D(const char* name, const Vector3f& position = Vector3f(0, 0, 0))
{
    Varav::GameObject& object = MakeGameObject2D(name);
    TransformOf2D(object).SetPosition(position);
    return AddComponent2D<Rigidbody2D>(object);
}

TEST(Rigidbody2DMass, DefaultMassDataAndClampedSettings)
{
    Physics2DTestScope scope;
    Rigidbody2D& body = BodyOn2D("Body");
    body.SetMass(2);
    EXPECT_FLOAT_EQ(2.1f, body.GetInertia()) << "mass + 0.1 about a centre at the origin";
    EXPECT_FLOAT_EQ(2.0f, body.GetBox2DBody()->GetMass());

    // Each row gives a setter, its getter, a value out of range and the limit it must be held to:
    // a mass of 0 becomes 0.0001, a drag of -1 becomes 0.
    const struct
    {
        void (Rigidbody2D::*set)(float);
        float (Rigidbody2D::*get)() const;
        float value, kept;
    } clamps[] = {{&Rigidbody2D::SetMass, &Rigidbody2D::GetMass, 0, 0.0001f},
                  {&Rigidbody2D::SetMass, &Rigidbody2D::GetMass, 5e6f, 1e6f},
                  {&Rigidbody2D::SetGravityScale, &Rigidbody2D::GetGravityScale, -2e6f, -1e6f},
                  {&Rigidbody2D::SetDrag, &Rigidbody2D::GetDrag, -1, 0},
                  {&Rigidbody2D::SetAngularDrag, &Rigidbody2D::GetAngularDrag, 3e6f, 1e6f}};
    for (const auto& c : clamps)
    {
        (body.*c.set)(c.value);
        EXPECT_EQ(c.kept, (body.*c.get)()) << c.value;
    }
    // The last row left the angular drag at its limit; the Box2D body must have received the
    // clamped value, not 3e6.
    EXPECT_FLOAT_EQ(1e6f, body.GetBox2DBody()->GetAngularDamping());
}

TEST(Rigidbody2DMass, ACustomCentreOutlivesTheBody)
{
    Physics2DTestScope scope;
    Rigidbody2D& body = BodyOn2D("Body");
    body.SetMass(2);
    body.SetCenterOfMass(Vector2f(1, 0));
    EXPECT_EQ(Vector2f(1, 0), body.GetCenterOfMass());
    // Deactivating destroys the Box2D body, so the centre can only survive in the component, which
    // hands it to the body made next.
    body.GetGameObject().Deactivate(0);
    EXPECT_EQ(nullptr, body.GetBox2DBody());
    body.GetGameObject().Activate();
    body.CreateBody();
    ASSERT_NE(nullptr, body.GetBox2DBody());
    EXPECT_EQ(Vector2f(1, 0), body.GetCenterOfMass());
    // Box2D works out mass and centre afresh when a fixture with density is added, so the custom
    // centre has to be applied again after that.
    AddComponent2D<CircleCollider2D>(body.GetGameObject());
    EXPECT_EQ(Vector2f(1, 0), body.GetCenterOfMass()) << "a new fixture keeps the custom centre";
}

TEST(Rigidbody2DMass, WithoutABodyTheDefaultsAnswer)
{
    Physics2DTestScope scope;
    // Never put on a game object, so it has no Box2D body: the mass set below is kept in the
    // component, while the velocity and inertia read as 0.
    Rigidbody2D& body = *NewObject2D<Rigidbody2D>();
    body.Reset();
    EXPECT_TRUE(body.IsAwakeBody());
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_FALSE(body.IsSimulatedBody());
    EXPECT_EQ(0.0f, body.GetInertia());
    body.SetCenterOfMass(Vector2f(3, 3));
    body.SetMass(4);
    EXPECT_EQ(4.0f, body.GetMass());
    EXPECT_EQ(Vector2f(0, 0), body.GetVelocity2D());
    DeleteObject(&body);
}

TEST(Rigidbody2DMoves, MoveRotationTakesTheShortWay)
{
    Physics2DTestScope scope;
    scope.Settings().SetGravity(Vector2f(0, 0));
    Rigidbody2D& body = BodyOn2D("Turning");
    body.SetAngularDrag(0);
    body.SetRotation(170);
    // From 170 to -170 is -340 degrees, which wraps to +20. Over one step of 0.02 s that is about
    // 17.45 rad/s, and the body ends at 190, as its angle is not wrapped back.
    body.MoveRotation(-170);
    EXPECT_NEAR(20 * 0.01745329f / 0.02f, body.GetBox2DBody()->GetAngularVelocity(), 1e-3f);
    GetPhysics2DManager()->StepFixed(0.02f);
    EXPECT_NEAR(190.0f, body.GetRotation(), 0.01f);
    EXPECT_EQ(0.0f, body.GetBox2DBody()->GetAngularVelocity()) << "the velocity from before the move is back";
}

TEST(Rigidbody2DMoves, VelocitiesSetDuringAMoveComeBackAfterTheStep)
{
    Physics2DTestScope scope;
    scope.Settings().SetGravity(Vector2f(0, 0));
    Rigidbody2D& body = BodyOn2D("Moving");
    body.SetAngularDrag(0);
    body.SetVelocity(Vector2f(1, 0));
    body.MovePosition(Vector2f(2, 0));
    EXPECT_EQ(Vector2f(1, 0), body.GetVelocity2D()) << "the velocity from before the move";
    body.MoveRotation(45);
    // Set while the turn is pending, this must replace the saved velocity and not the one that
    // makes the turn: the body still ends at 45 degrees, and only then spins at 90 degrees, or
    // 1.5707964 radians, a second.
    body.SetAngularVelocity(90);
    EXPECT_FLOAT_EQ(90.0f, body.GetAngularVelocityDegrees());
    GetPhysics2DManager()->StepFixed(0.02f);
    EXPECT_NEAR(2.0f, body.GetPosition().x, 1e-4f);
    EXPECT_NEAR(45.0f, body.GetRotation(), 1e-3f);
    EXPECT_FALSE(body.IsMovePositionPending());
    EXPECT_EQ(1.0f, body.GetBox2DBody()->GetLinearVelocity().x);
    EXPECT_NEAR(1.5707964f, body.GetBox2DBody()->GetAngularVelocity(), 1e-5f);
    EXPECT_FLOAT_EQ(1.0f, body.GetBox2DBody()->GetGravityScale());
}

TEST(Rigidbody2DMoves, TurningKinematicStopsTheBodyAndForcesStopActing)
{
    Physics2DTestScope scope;
    Rigidbody2D& body = BodyOn2D("Body");
    body.SetVelocity(Vector2f(3, 1));
    body.SetAngularVelocity(30);
    body.SetIsKinematic(true);
    EXPECT_EQ(b2_kinematicBody, body.GetBox2DBody()->GetType());
    EXPECT_EQ(0.0f, body.GetBox2DBody()->GetLinearVelocity().x);
    EXPECT_EQ(0.0f, body.GetBox2DBody()->GetAngularVelocity());
    body.AddForce(Vector2f(0, 100), Rigidbody2D::kImpulse);
    EXPECT_EQ(0.0f, body.GetBox2DBody()->GetLinearVelocity().y) << "forces act on dynamic bodies only";

    body.SetIsKinematic(false);
    // Box2D clears the velocities of a body put to sleep, so the impulse below starts from 0. No
    // step runs, so gravity adds nothing to the result.
    body.SetAwake(false);
    ASSERT_TRUE(body.IsSleeping());
    body.AddForce(Vector2f(0, 2), Rigidbody2D::kImpulse);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_FLOAT_EQ(2.0f, body.GetBox2DBody()->GetLinearVelocity().y) << "an impulse of 2 on a mass of 1";
}

TEST(Rigidbody2DLifecycle, AwakeModesDecideWhatIsAppliedAgain)
{
    Physics2DTestScope scope;
    Rigidbody2D& loaded = BodyOn2D("Loaded");
    // Written past the component, whose own drag is 0, so the damping shows whether AwakeAfterLoad
    // applied the stored settings again: mode 3 leaves the 7, mode 0 puts back 0.
    loaded.GetBox2DBody()->SetLinearDamping(7);
    loaded.AwakeAfterLoad(3);
    EXPECT_EQ(7.0f, loaded.GetBox2DBody()->GetLinearDamping()) << "a loaded object keeps what the body has";
    loaded.AwakeAfterLoad(0);
    EXPECT_EQ(0.0f, loaded.GetBox2DBody()->GetLinearDamping());

    Rigidbody2D& cloned = BodyOn2D("Cloned");
    BoxCollider2D& box = AddComponent2D<BoxCollider2D>(cloned.GetGameObject());
    box.GetFixtures()[0]->SetFriction(0.123f);
    cloned.AwakeAfterLoad(4);
    // The fixture is fetched anew because the rebuild destroys the old one; a pointer kept from
    // before would dangle.
    EXPECT_FLOAT_EQ(0.4f, box.GetFixtures()[0]->GetFriction()) << "a clone rebuilds its colliders";
}

TEST(Rigidbody2DLifecycle, CollidersMoveToTheGroundWhenTheBodyGoes)
{
    Physics2DTestScope scope;
    Rigidbody2D& body = BodyOn2D("Body", Vector3f(3, 0, 0));
    BoxCollider2D& box = AddComponent2D<BoxCollider2D>(body.GetGameObject());
    EXPECT_FALSE(box.IsOnGroundBody());
    // The collider outlives the body: its shape is made again on the ground body, with the offset
    // of 3 now part of the shape.
    body.DestroyBody();
    ASSERT_EQ(1, box.GetShapeCount());
    EXPECT_TRUE(box.IsOnGroundBody());
    EXPECT_NEAR(3.0f, box.GetBounds().m_Center.x, 1e-5f) << "now in world space on the ground body";
}

TEST(Rigidbody2DLifecycle, ScriptMovesTeleportTheBody)
{
    Physics2DTestScope scope;
    Rigidbody2D& body = BodyOn2D("Body");
    body.GetBodyTransform()->SetPosition(Vector3f(4, 5, 0));
    EXPECT_EQ(Vector2f(4, 5), body.GetPosition());
    body.SetPosition(Vector2f(2e6f, -1));
    EXPECT_EQ(Vector2f(1e6f, -1), body.GetPosition());
    // EulerToQuaternion takes radians and GetRotation answers in degrees, so 0.5 reads back as
    // about 28.65.
    body.GetBodyTransform()->SetRotation(EulerToQuaternion(Vector3f(0, 0, 0.5f)));
    EXPECT_NEAR(0.5f * 57.29578f, body.GetRotation(), 1e-3f);
}

// A time manager on ten frames a second, so that a frame's root motion delta becomes ten times
// the velocity; gone from the manager table before the scope deletes what is left.
struct TenFramesASecond2D
{
    // Declare it after the Physics2DTestScope: locals are destroyed in reverse order, so this one
    // then goes first.
    TenFramesASecond2D()
    {
        time = NewObject2D<TimeManager>();
        time->ResetToDefaults();
        time->SetCaptureFramerate(10);
        time->Update();
        SetManagerAtIndex(kTimeManager, time);
    }
    ~TenFramesASecond2D()
    {
        SetManagerAtIndex(kTimeManager, nullptr);
        DeleteObject(time);
    }
    TimeManager* time;
};

AnimatorRootMotionRecord RootMotion2D(const Vector3f& delta, float targetRadians, float gravityWeight)
{
    AnimatorRootMotionRecord record;
    record.deltaPosition = delta;
    record.targetRotation = EulerToQuaternion(Vector3f(0, 0, targetRadians));
    record.gravityWeight = gravityWeight;
    // 0 marks the record as not yet applied; ApplyRootMotion sets it to 1 and passes over such a
    // record afterwards.
    record.handled = 0;
    return record;
}

TEST(Rigidbody2DRootMotion, AKinematicBodyIsPlacedAndAHandledRecordIsLeftAlone)
{
    Physics2DTestScope scope;
    TenFramesASecond2D time;
    Rigidbody2D& body = BodyOn2D("Body", Vector3f(1, 2, 0));
    body.SetIsKinematic(true);
    AnimatorRootMotionRecord record = RootMotion2D(Vector3f(0.5f, -1, 0), 1.5707964f, 1);
    // A kinematic body takes the frame's delta directly, with no step: (1, 2) plus (0.5, -1) is
    // (1.5, 1), and the angle becomes the target's. Applied a second time, x would be 2.
    body.ApplyRootMotion(record);
    EXPECT_EQ(1, record.handled);
    EXPECT_NEAR(1.5f, body.GetBox2DBody()->GetPosition().x, 1e-6f);
    EXPECT_NEAR(1.0f, body.GetBox2DBody()->GetPosition().y, 1e-6f);
    EXPECT_NEAR(1.5707964f, body.GetBox2DBody()->GetAngle(), 1e-5f);

    body.ApplyRootMotion(record);
    EXPECT_NEAR(1.5f, body.GetBox2DBody()->GetPosition().x, 1e-6f) << "a record is applied once";
}

// The body faces a quarter turn, so the delta and the velocity are mixed in the body's own frame:
// forward from the animation, up partly kept from the body's own fall.
TEST(Rigidbody2DRootMotion, ADynamicBodyMixesTheDeltaWithItsFallInItsOwnFrame)
{
    Physics2DTestScope scope;
    TenFramesASecond2D time;
    ASSERT_FLOAT_EQ(10.0f, time.time->GetInvDeltaTime());
    Varav::GameObject& object = MakeGameObject2D("Body");
    TransformOf2D(object).SetRotation(EulerToQuaternion(Vector3f(0, 0, 1.5707964f)));
    Rigidbody2D& body = AddComponent2D<Rigidbody2D>(object);
    body.SetMass(1);
    body.SetVelocity(Vector2f(3, 4));

    // Delta (0.1, 0.2) a frame is (1, 2) a second, (2, -1) in the body's frame; the velocity is
    // (4, -3) there. Half the gravity weight gives (2, -2), back in the world (2, 2).
    AnimatorRootMotionRecord record = RootMotion2D(Vector3f(0.1f, 0.2f, 0), 1.5707964f + 0.15707964f, 0.5f);
    // The delta becomes a velocity through the frame rate of 10, but the turn through the fixed
    // step: 0.15707964 / 0.02 is about 7.85 rad/s.
    body.ApplyRootMotion(record);
    EXPECT_NEAR(2.0f, body.GetBox2DBody()->GetLinearVelocity().x, 1e-5f);
    EXPECT_NEAR(2.0f, body.GetBox2DBody()->GetLinearVelocity().y, 1e-5f);
    EXPECT_NEAR(0.15707964f / 0.02f, body.GetBox2DBody()->GetAngularVelocity(), 1e-3f) << "turned in one fixed step";

    // Half of gravity is taken away by a force for the coming step.
    GetPhysics2DManager()->StepFixed(0.02f);
    EXPECT_NEAR(2.0f, body.GetBox2DBody()->GetLinearVelocity().x, 1e-5f);
    // With half of 9.81 cancelled, one step takes 0.0981 off the 2, leaving 1.9019.
    EXPECT_NEAR(2.0f - 0.5f * 9.81f * 0.02f, body.GetBox2DBody()->GetLinearVelocity().y, 1e-4f);
}
}
