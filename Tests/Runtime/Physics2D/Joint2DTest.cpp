/*
 * Builds 2D joints in small scenes and compares the settings a joint component stores with the
 * Box2D joint made from them. Helpers create a body on a new object, configure a joint before it
 * awakes, and fetch its Box2D joint as a concrete type. Some setters change the live Box2D joint
 * and others replace it, so a pointer fetched earlier has to be fetched again after a rebuild.
 * Tests that need objects or a world open a scope first and work inside it.
 */
#include "Runtime/Physics2D/Joint2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_wheel_joint.h>
#include <box2d/b2_world.h>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Tests/Runtime/Physics2D/Physics2DTestScope.h"
#include "Tests/Runtime/Player/ObjectBytes.h"

namespace
{
// Components keep angles in degrees while Box2D works in radians, so expected Box2D values are
// multiplied by this.
const float kDeg2D = 0.017453292f;

// The position is set before the body component is added, so the Box2D body is created there and a
// joint added later measures from the right pose.
Rigidbody2D& JointBody2D(const char* name, const Vector3f& position = Vector3f(0, 0, 0), bool active = true)
{
    Varav::GameObject& object = MakeGameObject2D(name, active);
    TransformOf2D(object).SetPosition(position);
    Rigidbody2D* body = NewObject2D<Rigidbody2D>();
    body->ResetToDefaults();
    object.AddComponentAndAwake(body);
    return *body;
}

// A joint added to the body's object, with its settings applied before it is awoken.
template <class J, class Setup>
J& JointOn2D(Rigidbody2D& body, Setup setup)
{
    // The order matters: the defaults come first, or they would overwrite the setup, and the awake
    // comes last, so that the first Box2D joint is already built from these settings.
    J* joint = NewObject2D<J>();
    joint->ResetToDefaults();
    setup(*joint);
    body.GetGameObject().AddComponentAndAwake(joint);
    return *joint;
}
template <class J>
J& JointOn2D(Rigidbody2D& body)
{
    return JointOn2D<J>(body, [](J&) {});
}

// The cast is unchecked, so T must be the Box2D type this component builds. A missing joint comes
// back as null, and the pointer is good only until the component drops or rebuilds its joint.
template <class T>
T* Box2DOf2D(const Joint2D& joint)
{
    return static_cast<T*>(joint.GetBox2DJoint());
}

void StepWorld2D(int steps)
{
    for (int i = 0; i < steps; ++i)
        GetPhysics2DManager()->StepFixed(0.02f);
}

// Measures between the body origins, which equals the length of the link as long as both anchors
// are at zero.
float BodyDistance2D(const Rigidbody2D& a, const Rigidbody2D& b)
{
    return (a.GetBox2DBody()->GetPosition() - b.GetBox2DBody()->GetPosition()).Length();
}

TEST(Joint2DBase, ConnectingTheOwnBodyWarnsWithTheObjectsNameAndBuildsNothing)
{
    Physics2DTestScope scope;
    Rigidbody2D& body = JointBody2D("Lonely");
    HingeJoint2D& hinge = JointOn2D<HingeJoint2D>(body);
    ASSERT_NE(nullptr, hinge.GetBox2DJoint()) << "to the world without a connected body";
    scope.ClearLog();
    hinge.SetConnectedBody(PPtr<Rigidbody2D>(&body));
    EXPECT_EQ(nullptr, hinge.GetBox2DJoint());
    ASSERT_EQ(1u, scope.Log().size());
    // The joint's class added to the words (and its file, for a stored one).
    EXPECT_EQ("Cannot create 2D joint on 'Lonely' as it connects to itself. (its HingeJoint2D)\n", scope.Log()[0]);
    // The earlier joint to the world is gone too; refusing the new connection does not bring it
    // back.
    EXPECT_EQ(0, GetPhysics2DWorld()->GetJointCount());
}

// A stored connected body that reads as none (its object is not there, or is no 2D body) is told
// once as the joint wakes, and the joint holds to the world as one without a body does.
TEST(Joint2DBase, AConnectedBodyThatIsNotThereIsToldAndTheJointHoldsToTheWorld)
{
    Physics2DTestScope scope;
    Rigidbody2D& other = JointBody2D("Other", Vector3f(3, 0, 0));
    // Two ways for a stored reference to read as none: the ID of an object of the wrong type, and
    // an ID that no object has. The text in brackets tells them apart.
    const struct
    {
        const char* what;
        int32_t named;
        const char* line;
    } cases[] = {
        {"a transform", TransformOf2D(other.GetGameObject()).GetInstanceID(),
         "The HingeJoint2D of game object 'Hinged' connects to a body that is not there (a Transform); it is connected to the world."},
        {"no object", 987654321,
         "The HingeJoint2D of game object 'Hinged' connects to a body that is not there (no object of the loaded files); it is connected "
         "to the world."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rigidbody2D& body = JointBody2D("Hinged");
        scope.ClearLog();
        HingeJoint2D& hinge = JointOn2D<HingeJoint2D>(body, [&](HingeJoint2D& j) { j.SetConnectedBody(PPtr<Rigidbody2D>(c.named)); });
        ASSERT_EQ(1u, scope.Log().size());
        EXPECT_EQ(c.line, scope.Log()[0]);
        // The unusable reference reads as no body afterwards, and the joint is attached to the
        // ground body instead.
        EXPECT_EQ(0, hinge.GetConnectedBody().GetInstanceID());
        ASSERT_NE(nullptr, hinge.GetBox2DJoint());
        EXPECT_EQ(GetPhysics2DGroundBody(), hinge.GetBox2DJoint()->GetBodyB());
    }
    // A body that is there says nothing.
    Rigidbody2D& body = JointBody2D("Hinged");
    // Cleared after the body is made and before the joint awakes, so the log covers just the
    // joint.
    scope.ClearLog();
    HingeJoint2D& hinge = JointOn2D<HingeJoint2D>(body, [&](HingeJoint2D& j) { j.SetConnectedBody(PPtr<Rigidbody2D>(&other)); });
    EXPECT_TRUE(scope.Log().empty()) << scope.Log()[0];
    EXPECT_EQ(other.GetInstanceID(), hinge.GetConnectedBody().GetInstanceID());
}

TEST(Joint2DBase, AnchorsTakeTheLossyScalesAndTheWorldAnchorStaysUnscaled)
{
    Physics2DTestScope scope;
    Rigidbody2D& own = JointBody2D("Own");
    TransformOf2D(own.GetGameObject()).SetLocalScale(Vector3f(2, 3, 1));
    Rigidbody2D& other = JointBody2D("Other", Vector3f(4, 0, 0));
    TransformOf2D(other.GetGameObject()).SetLocalScale(Vector3f(0.5f, 4, 1));

    // The own anchor (1, 1) is multiplied by the scale (2, 3) and reaches Box2D as (2, 3). The
    // connected anchor has no body to scale it and stays (5, 6).
    HingeJoint2D& toWorld = JointOn2D<HingeJoint2D>(own, [](HingeJoint2D& j) {
        j.SetAnchor(Vector2f(1, 1));
        j.SetConnectedAnchor(Vector2f(5, 6));
    });
    ASSERT_NE(nullptr, toWorld.GetBox2DJoint());
    EXPECT_EQ(b2Vec2(2, 3), Box2DOf2D<b2RevoluteJoint>(toWorld)->GetLocalAnchorA());
    EXPECT_EQ(b2Vec2(5, 6), Box2DOf2D<b2RevoluteJoint>(toWorld)->GetLocalAnchorB()) << "a world position";

    toWorld.SetConnectedBody(PPtr<Rigidbody2D>(&other));
    ASSERT_NE(nullptr, toWorld.GetBox2DJoint());
    // Now the other body's scale applies to the same stored anchor: 5 * 0.5 = 2.5 and 6 * 4 = 24.
    EXPECT_EQ(b2Vec2(2.5f, 24), Box2DOf2D<b2RevoluteJoint>(toWorld)->GetLocalAnchorB());
    EXPECT_EQ(Vector2f(1, 1), toWorld.GetAnchor()) << "the stored anchors stay unscaled";
}

TEST(Joint2DBase, TheJointExistsOnlyWhileEnabledActiveAndBothBodiesAreThere)
{
    Physics2DTestScope scope;
    Rigidbody2D& own = JointBody2D("Own");
    // Despite the variable's name this is not Box2D sleep: the object is inactive, so there is no
    // Box2D body to attach to.
    Rigidbody2D& asleep = JointBody2D("Inactive", Vector3f(1, 0, 0), false);
    DistanceJoint2D& joint = JointOn2D<DistanceJoint2D>(own);
    ASSERT_NE(nullptr, joint.GetBox2DJoint());

    joint.SetEnabled(false);
    EXPECT_EQ(nullptr, joint.GetBox2DJoint());
    EXPECT_EQ(0, GetPhysics2DWorld()->GetJointCount());
    joint.SetAnchor(Vector2f(0.5f, 0));
    EXPECT_EQ(nullptr, joint.GetBox2DJoint()) << "an anchor set without a joint is only stored";
    joint.SetEnabled(true);
    ASSERT_NE(nullptr, joint.GetBox2DJoint());
    EXPECT_EQ(b2Vec2(0.5f, 0), Box2DOf2D<b2DistanceJoint>(joint)->GetLocalAnchorA()) << "the next build uses it";

    scope.ClearLog();
    joint.SetConnectedBody(PPtr<Rigidbody2D>(&asleep));
    EXPECT_EQ(nullptr, joint.GetBox2DJoint()) << "a connected body on an inactive object";
    // Unlike a joint connected to its own body, this case builds nothing without a warning, as the
    // object may become active later.
    EXPECT_TRUE(scope.Log().empty());

    // An empty reference means the world, so the joint can exist again.
    joint.SetConnectedBody(PPtr<Rigidbody2D>());
    ASSERT_NE(nullptr, joint.GetBox2DJoint());
    own.GetGameObject().Deactivate(0);
    EXPECT_EQ(nullptr, joint.GetBox2DJoint());
    own.GetGameObject().Activate();
    EXPECT_NE(nullptr, joint.GetBox2DJoint());
}

// Adding a component from a script resets it once more after its first awake, then awakes it again.
TEST(Joint2DBase, AJointAddedTheWayScriptsAddComponentsEndsUpWithItsJoint)
{
    Physics2DTestScope scope;
    Rigidbody2D& body = JointBody2D("Scripted");
    HingeJoint2D& hinge = JointOn2D<HingeJoint2D>(body);
    ASSERT_NE(nullptr, hinge.GetBox2DJoint());
    hinge.ResetToDefaults();
    EXPECT_EQ(nullptr, hinge.GetBox2DJoint()) << "a reset takes the joint down";
    hinge.ResetFromSurroundings();
    hinge.AwakeAfterLoad(4);
    EXPECT_NE(nullptr, hinge.GetBox2DJoint());
    // Exactly one joint: the second awake builds a new one without leaving the first in the world.
    EXPECT_EQ(1, GetPhysics2DWorld()->GetJointCount());
}

TEST(Joint2DBase, ABodyDestroyingItsBox2DBodyTakesTheJointAndAMovedBodyRebuildsIt)
{
    Physics2DTestScope scope;
    Rigidbody2D& own = JointBody2D("Own");
    Rigidbody2D& other = JointBody2D("Other", Vector3f(2, 0, 0));
    HingeJoint2D& hinge = JointOn2D<HingeJoint2D>(own, [&](HingeJoint2D& j) { j.SetConnectedBody(PPtr<Rigidbody2D>(&other)); });
    ASSERT_NE(nullptr, hinge.GetBox2DJoint());
    EXPECT_EQ(0.0f, hinge.GetReferenceAngle());

    // The joint is rebuilt from the new pose: its reference angle follows the turned body.
    TransformOf2D(own.GetGameObject()).SetRotation(EulerToQuaternion(Vector3f(0, 0, 30 * kDeg2D)));
    ASSERT_NE(nullptr, hinge.GetBox2DJoint());
    // Box2D's reference angle is body B's angle minus body A's. The own body is A and was turned
    // to 30 degrees, so 0 - 30 = -30.
    EXPECT_NEAR(-30.0f, hinge.GetReferenceAngle(), 1e-3f);

    // Box2D destroys the joints attached to a body together with it. The component must forget its
    // pointer at that moment, or it would refer to freed memory.
    other.GetGameObject().Deactivate(0);
    EXPECT_EQ(nullptr, hinge.GetBox2DJoint()) << "the connected body's Box2D body went, and the joint with it";
    EXPECT_EQ(0, GetPhysics2DWorld()->GetJointCount());
    other.GetGameObject().Activate();
    // The hinge sits on the other object, so the test asks it for a new joint explicitly once the
    // connected body is back.
    hinge.ReCreateJoint();
    ASSERT_NE(nullptr, hinge.GetBox2DJoint());
    own.DestroyBody();
    EXPECT_EQ(nullptr, hinge.GetBox2DJoint());
}

TEST(Joint2DBase, DeletingTheWorldLeavesNoJointBehindInTheComponent)
{
    Physics2DTestScope scope;
    Rigidbody2D& own = JointBody2D("Own");
    SpringJoint2D& spring = JointOn2D<SpringJoint2D>(own);
    ASSERT_NE(nullptr, spring.GetBox2DJoint());
    // The joint goes down with the world while the component lives on. Its pointer has to be null
    // by then, since deleting the component afterwards must not touch a joint of the deleted
    // world.
    CleanupPhysics2D();
    EXPECT_EQ(nullptr, spring.GetBox2DJoint());
    DeleteObject(&spring);
    // Brings a world back before the scope ends.
    InitializePhysics2D();
}

TEST(Joint2DSettings, SettersAndTheConsistencyCheckClampIntoTheirRanges)
{
    Physics2DTestScope scope;
    Rigidbody2D& body = JointBody2D("Body");
    DistanceJoint2D& distance = JointOn2D<DistanceJoint2D>(body);
    SpringJoint2D& spring = JointOn2D<SpringJoint2D>(body);
    // Lambdas without captures convert to plain function pointers, which lets one table drive
    // setters of two joint classes. Expected ranges are 0.005 to 1000000 for distances, at most 1
    // for damping and at least 0 for frequency.
    const struct
    {
        const char* what;
        void (*set)(DistanceJoint2D&, SpringJoint2D&, float);
        float (*get)(DistanceJoint2D&, SpringJoint2D&);
        float value, stored;
    } cases[] = {
        {"distance 0", [](DistanceJoint2D& d, SpringJoint2D&, float v) { d.SetDistance(v); },
         [](DistanceJoint2D& d, SpringJoint2D&) { return d.GetDistance(); }, 0, 0.005f},
        {"distance 2e6", [](DistanceJoint2D& d, SpringJoint2D&, float v) { d.SetDistance(v); },
         [](DistanceJoint2D& d, SpringJoint2D&) { return d.GetDistance(); }, 2000000, 1000000},
        {"spring distance -1", [](DistanceJoint2D&, SpringJoint2D& s, float v) { s.SetDistance(v); },
         [](DistanceJoint2D&, SpringJoint2D& s) { return s.GetDistance(); }, -1, 0.005f},
        {"damping 1.5", [](DistanceJoint2D&, SpringJoint2D& s, float v) { s.SetDampingRatio(v); },
         [](DistanceJoint2D&, SpringJoint2D& s) { return s.GetDampingRatio(); }, 1.5f, 1},
        {"frequency -1", [](DistanceJoint2D&, SpringJoint2D& s, float v) { s.SetFrequency(v); },
         [](DistanceJoint2D&, SpringJoint2D& s) { return s.GetFrequency(); }, -1, 0},
        {"frequency 3", [](DistanceJoint2D&, SpringJoint2D& s, float v) { s.SetFrequency(v); },
         [](DistanceJoint2D&, SpringJoint2D& s) { return s.GetFrequency(); }, 3, 3},
    };
    for (const auto& c : cases)
    {
        c.set(distance, spring, c.value);
        EXPECT_FLOAT_EQ(c.stored, c.get(distance, spring)) << c.what;
    }

    // Motors, limits and suspensions are checked in the consistency check.
    WheelJoint2D& wheel = *NewObject2D<WheelJoint2D>();
    // This wheel is not added to an object, so only its stored fields are exercised and no Box2D
    // joint is involved.
    wheel.ResetToDefaults();
    JointMotor2D fast;
    fast.m_MotorSpeed = 2000000;
    fast.m_MaximumMotorForce = -5;
    wheel.SetMotor(fast);
    EXPECT_EQ(2000000.0f, wheel.GetMotor().m_MotorSpeed) << "the wheel stores its motor as given";
    JointSuspension2D soft;
    soft.m_DampingRatio = 3;
    // Comparisons with NaN are false, so neither bound of a clamp replaces it.
    soft.m_Angle = std::numeric_limits<float>::quiet_NaN();
    wheel.SetSuspension(soft);
    wheel.SetAnchor(Vector2f(std::numeric_limits<float>::infinity(), 1));
    wheel.CheckConsistency();
    EXPECT_EQ(1000000.0f, wheel.GetMotor().m_MotorSpeed);
    EXPECT_EQ(0.0f, wheel.GetMotor().m_MaximumMotorForce);
    EXPECT_EQ(1.0f, wheel.GetSuspension().m_DampingRatio);
    EXPECT_TRUE(std::isnan(wheel.GetSuspension().m_Angle)) << "a NaN passes the clamp";
    // One infinite coordinate resets the whole anchor; the finite y of 1 is not kept.
    EXPECT_EQ(Vector2f(0, 0), wheel.GetAnchor()) << "a non-finite anchor is reset";
}

TEST(Joint2DDistance, RigidAndMaximumOnlyLinksOnBox2D)
{
    Physics2DTestScope scope;
    Rigidbody2D& pin = JointBody2D("Pin");
    // A kinematic body is not moved by gravity or by the joint, so the pin is a fixed point and
    // the bob swings around it.
    pin.SetIsKinematic(true);
    Rigidbody2D& bob = JointBody2D("Bob", Vector3f(1, 0, 0));
    DistanceJoint2D& link = JointOn2D<DistanceJoint2D>(pin, [&](DistanceJoint2D& j) { j.SetConnectedBody(PPtr<Rigidbody2D>(&bob)); });
    b2DistanceJoint* rigid = Box2DOf2D<b2DistanceJoint>(link);
    ASSERT_NE(nullptr, rigid);
    EXPECT_EQ(e_distanceJoint, rigid->GetType());
    // Equal minimum and maximum length with zero stiffness is how Box2D expresses a rigid rod.
    EXPECT_EQ(1.0f, rigid->GetMinLength());
    EXPECT_EQ(1.0f, rigid->GetMaxLength());
    EXPECT_EQ(0.0f, rigid->GetStiffness());
    // 200 steps of 0.02 are four seconds of swinging, and the length is checked after each step
    // rather than just at the end.
    for (int i = 0; i < 200; ++i)
    {
        StepWorld2D(1);
        ASSERT_NEAR(1.0f, BodyDistance2D(pin, bob), 0.01f) << "step " << i;
    }

    link.SetDistance(1.5f);
    EXPECT_EQ(1.5f, Box2DOf2D<b2DistanceJoint>(link)->GetMinLength()) << "a rigid link moves both bounds";
    EXPECT_EQ(1.5f, Box2DOf2D<b2DistanceJoint>(link)->GetMaxLength());

    link.SetMaxDistanceOnly(true);
    // Fetched again, because switching the mode may replace the Box2D joint.
    b2DistanceJoint* rope = Box2DOf2D<b2DistanceJoint>(link);
    ASSERT_NE(nullptr, rope);
    EXPECT_EQ(e_distanceJoint, rope->GetType());
    EXPECT_LE(rope->GetMinLength(), 0.005f) << "from Box2D's smallest length";
    EXPECT_EQ(1.5f, rope->GetMaxLength());
    // The stiffness is written straight into the Box2D joint as a marker. A rebuild would lose it,
    // so finding 7 afterwards proves that the joint was left alone.
    rope->SetStiffness(7);
    link.SetMaxDistanceOnly(true);
    EXPECT_EQ(7.0f, Box2DOf2D<b2DistanceJoint>(link)->GetStiffness()) << "the same value again rebuilds nothing";

    // Dropped from closer than the distance, the bob falls to it and never past it.
    bob.SetPosition(Vector2f(0, -0.5f));
    bob.SetVelocity(Vector2f(0, 0));
    float farthest = 0;
    for (int i = 0; i < 200; ++i)
    {
        StepWorld2D(1);
        farthest = std::max(farthest, BodyDistance2D(pin, bob));
    }
    // The lower bound shows that the bob really fell out to the limit of 1.5, the upper one that
    // the link stopped it there with a centimetre to spare.
    EXPECT_GT(farthest, 1.4f);
    EXPECT_LE(farthest, 1.51f);
}

TEST(Joint2DSpring, TheSpringComesFromFrequencyAndDampingAndFrequencyZeroIsRigid)
{
    Physics2DTestScope scope;
    Rigidbody2D& own = JointBody2D("Own");
    Rigidbody2D& other = JointBody2D("Other", Vector3f(1, 0, 0));
    // Unequal masses make the check sharper, as Box2D derives the stiffness from the masses of
    // both bodies.
    other.SetMass(2);
    SpringJoint2D& spring = JointOn2D<SpringJoint2D>(own, [&](SpringJoint2D& j) {
        j.SetConnectedBody(PPtr<Rigidbody2D>(&other));
        j.SetDampingRatio(0.5f);
    });
    b2DistanceJoint* joint = Box2DOf2D<b2DistanceJoint>(spring);
    ASSERT_NE(nullptr, joint);
    float stiffness = 0, damping = 0;
    // Frequency 1 is the joint's default, since the setup changed just the damping ratio.
    b2LinearStiffness(stiffness, damping, 1, 0.5f, own.GetBox2DBody(), other.GetBox2DBody());
    EXPECT_FLOAT_EQ(stiffness, joint->GetStiffness());
    EXPECT_FLOAT_EQ(damping, joint->GetDamping());
    // The length bounds are left wide open, so it is the spring alone that pulls towards the
    // distance.
    EXPECT_LE(joint->GetMinLength(), 0.005f);
    EXPECT_GT(joint->GetMaxLength(), 1e6f);

    spring.SetFrequency(2);
    // Stiffness grows with the square of the frequency, so going from 1 to 2 makes it four times
    // as large.
    b2LinearStiffness(stiffness, damping, 2, 0.5f, own.GetBox2DBody(), other.GetBox2DBody());
    EXPECT_FLOAT_EQ(stiffness, Box2DOf2D<b2DistanceJoint>(spring)->GetStiffness()) << "recomputed by the setter";

    // A spring of zero stiffness would hold nothing, so frequency 0 turns into a rigid link with
    // both bounds at the distance of 1.
    spring.SetFrequency(0);
    joint = Box2DOf2D<b2DistanceJoint>(spring);
    EXPECT_EQ(0.0f, joint->GetStiffness());
    EXPECT_EQ(1.0f, joint->GetMinLength());
    EXPECT_EQ(1.0f, joint->GetMaxLength());
}

TEST(Joint2DHinge, LimitsReachBox2DOrderedWhileStoredAsGiven)
{
    Physics2DTestScope scope;
    Rigidbody2D& body = JointBody2D("Door");
    // The limits are given upside down on purpose. Box2D requires lower <= upper, so the component
    // swaps them on the way there and keeps its own copy as given.
    HingeJoint2D& hinge = JointOn2D<HingeJoint2D>(body, [](HingeJoint2D& j) {
        JointAngleLimits2D limits;
        limits.m_LowerAngle = 30;
        limits.m_UpperAngle = -30;
        j.SetLimits(limits);
    });
    b2RevoluteJoint* joint = Box2DOf2D<b2RevoluteJoint>(hinge);
    ASSERT_NE(nullptr, joint);
    EXPECT_TRUE(joint->IsLimitEnabled());
    EXPECT_FLOAT_EQ(-30 * kDeg2D, joint->GetLowerLimit());
    EXPECT_FLOAT_EQ(30 * kDeg2D, joint->GetUpperLimit());
    EXPECT_EQ(0.0f, hinge.GetJointAngle()) << "bodies that have not moved";
    EXPECT_EQ(0, hinge.GetLimitState());

    JointAngleLimits2D reversed;
    reversed.m_LowerAngle = 40;
    reversed.m_UpperAngle = -20;
    hinge.SetLimits(reversed);
    EXPECT_EQ(40.0f, hinge.GetLimits().m_LowerAngle);
    EXPECT_EQ(-20.0f, hinge.GetLimits().m_UpperAngle);
    // The pointer from before is still used: new limits are applied to the live joint without a
    // rebuild.
    EXPECT_FLOAT_EQ(-20 * kDeg2D, joint->GetLowerLimit());
    EXPECT_FLOAT_EQ(40 * kDeg2D, joint->GetUpperLimit());

    JointAngleLimits2D equal;
    equal.m_LowerAngle = equal.m_UpperAngle = 10;
    hinge.SetLimits(equal);
    // State 3 stands for limits that coincide, whatever the current angle is.
    EXPECT_EQ(3, hinge.GetLimitState());
}

TEST(Joint2DHinge, TheMotorSwitchesOnAndReadBacksNeedAJointAndATimeStep)
{
    Physics2DTestScope scope;
    Rigidbody2D& body = JointBody2D("Wheel");
    HingeJoint2D& hinge = JointOn2D<HingeJoint2D>(body);
    ASSERT_FALSE(hinge.GetUseMotor());
    JointMotor2D motor;
    motor.m_MotorSpeed = 90;
    motor.m_MaximumMotorForce = 50;
    hinge.SetMotor(motor);
    // Setting a motor also turns it on, although the hinge started with it off.
    EXPECT_TRUE(hinge.GetUseMotor());
    b2RevoluteJoint* joint = Box2DOf2D<b2RevoluteJoint>(hinge);
    EXPECT_TRUE(joint->IsMotorEnabled());
    EXPECT_FLOAT_EQ(90 * kDeg2D, joint->GetMotorSpeed());
    // The speed is converted to radians but the torque limit is passed on unchanged.
    EXPECT_EQ(50.0f, joint->GetMaxMotorTorque());
    StepWorld2D(10);
    EXPECT_NEAR(90.0f, hinge.GetJointSpeed(), 0.5f);

    // Box2D derives forces from impulses divided by the time step. For a step this small, or zero,
    // the component answers zero instead of a huge or infinite number.
    EXPECT_EQ(Vector2f(0, 0), hinge.GetReactionForce(0.00005f));
    EXPECT_EQ(0.0f, hinge.GetReactionTorque(0.00005f));
    EXPECT_EQ(0.0f, hinge.GetMotorTorque(0));
    EXPECT_NE(Vector2f(0, 0), hinge.GetReactionForce(0.02f)) << "the pin holds the body up against gravity";
    // Without a Box2D joint the read-backs answer zero rather than reaching through a null
    // pointer.
    hinge.SetEnabled(false);
    EXPECT_EQ(Vector2f(0, 0), hinge.GetReactionForce(0.02f));
    EXPECT_EQ(0.0f, hinge.GetJointAngle());
}

TEST(Joint2DLimitState, DerivedFromTheValueAndTheLimits)
{
    // At or below the lower limit gives 1, at or above the upper gives 2, in between or switched
    // off gives 0. Limits that nearly coincide win over both: a gap of 0.009 gives 3 and one of
    // 0.011 gives 2, which fits twice the tolerance of 0.005.
    const struct
    {
        bool on;
        float value, lower, upper;
        int state;
    } cases[] = {
        {false, -5, 0, 1, 0}, {true, 0.5f, 0, 1, 0}, {true, 0, 0, 1, 1}, {true, -1, 0, 1, 1},
        {true, 1, 0, 1, 2},   {true, 3, 0, 1, 2},    {true, 7, 1, 1.009f, 3}, {true, 7, 1, 1.011f, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.state, JointLimitState2D(c.on, c.value, c.lower, c.upper, 0.005f))
            << c.on << " " << c.value << " in [" << c.lower << ", " << c.upper << "]";
}

TEST(Joint2DSlider, TheAxisFollowsTheAngleAndLimitsAreOrderedForBox2DOnly)
{
    Physics2DTestScope scope;
    Rigidbody2D& body = JointBody2D("Drawer");
    SliderJoint2D& slider = JointOn2D<SliderJoint2D>(body, [](SliderJoint2D& j) {
        JointTranslationLimits2D limits;
        limits.m_LowerTranslation = 2;
        limits.m_UpperTranslation = -2;
        j.SetLimits(limits);
    });
    b2PrismaticJoint* joint = Box2DOf2D<b2PrismaticJoint>(slider);
    ASSERT_NE(nullptr, joint);
    EXPECT_EQ(b2Vec2(1, 0), joint->GetLocalAxisA());
    EXPECT_EQ(2.0f, slider.GetLimits().m_LowerTranslation);
    EXPECT_EQ(-2.0f, slider.GetLimits().m_UpperTranslation);
    EXPECT_EQ(-2.0f, joint->GetLowerLimit());
    EXPECT_EQ(2.0f, joint->GetUpperLimit());

    slider.SetAngle(90);
    joint = Box2DOf2D<b2PrismaticJoint>(slider);
    // The pointer is fetched again because Box2D fixes the axis when a prismatic joint is created.
    ASSERT_NE(nullptr, joint) << "rebuilt for the new axis";
    const float halfTurn = 90 * kDeg2D;
    // The vectors are compared exactly, and the cosine of this float is not quite 0, so the
    // expected axis is computed rather than written as (0, 1).
    EXPECT_EQ(b2Vec2(std::cos(halfTurn), std::sin(halfTurn)), joint->GetLocalAxisA());
    // The limits are carried over to the rebuilt joint, still in Box2D's order.
    EXPECT_EQ(-2.0f, joint->GetLowerLimit());

    JointMotor2D motor;
    motor.m_MotorSpeed = 180;
    slider.SetMotor(motor);
    EXPECT_TRUE(slider.GetUseMotor());
    EXPECT_FLOAT_EQ(3.1415927f, joint->GetMotorSpeed()) << "the linear speed takes the angular conversion";
    // 60 steps are 1.2 seconds, and at about 3.14 units a second the slider would travel about
    // 3.8, so it is the limit of 2 that stops it.
    StepWorld2D(60);
    EXPECT_NEAR(2.0f, slider.GetJointTranslation(), 0.02f) << "driven up to the upper limit";
    EXPECT_EQ(2, slider.GetLimitState());
}

TEST(Joint2DWheel, ItNeedsAConnectedBodyAndItsSuspensionRebuildsIt)
{
    Physics2DTestScope scope;
    Rigidbody2D& car = JointBody2D("Car");
    Rigidbody2D& tyre = JointBody2D("Tyre", Vector3f(1, -1, 0));
    WheelJoint2D& wheel = JointOn2D<WheelJoint2D>(car);
    EXPECT_EQ(nullptr, wheel.GetBox2DJoint()) << "never to the world";
    wheel.SetConnectedBody(PPtr<Rigidbody2D>(&tyre));
    b2WheelJoint* joint = Box2DOf2D<b2WheelJoint>(wheel);
    ASSERT_NE(nullptr, joint);
    // A quarter turn, the default suspension angle of 90 degrees. The steps of the calculation are
    // spelled out because the comparison is exact and another order could round differently.
    const float up = ((90.0f / 360.0f) * 2.0f) * 3.1415927f;
    EXPECT_EQ(b2Vec2(std::cos(up), std::sin(up)), joint->GetLocalAxisA());
    float stiffness = 0, damping = 0;
    // Frequency 2 and damping ratio 0.7 are the suspension's defaults.
    b2LinearStiffness(stiffness, damping, 2, 0.7f, car.GetBox2DBody(), tyre.GetBox2DBody());
    EXPECT_FLOAT_EQ(stiffness, joint->GetStiffness());

    JointSuspension2D flat;
    flat.m_Angle = 0;
    flat.m_Frequency = 4;
    wheel.SetSuspension(flat);
    // The angle sets the axis, so the suspension change replaced the Box2D joint and the old
    // pointer must not be used.
    joint = Box2DOf2D<b2WheelJoint>(wheel);
    ASSERT_NE(nullptr, joint);
    EXPECT_EQ(b2Vec2(1, 0), joint->GetLocalAxisA());
    // The damping ratio is still 0.7, since a fresh suspension record starts from that default and
    // the test changed only angle and frequency.
    b2LinearStiffness(stiffness, damping, 4, 0.7f, car.GetBox2DBody(), tyre.GetBox2DBody());
    EXPECT_FLOAT_EQ(stiffness, joint->GetStiffness());

    JointMotor2D fast;
    fast.m_MotorSpeed = 2000000;
    wheel.SetMotor(fast);
    EXPECT_TRUE(joint->IsMotorEnabled());
    // The motor goes to the live joint as given, beyond the stored range; the consistency check
    // below then clamps the component's own value.
    EXPECT_FLOAT_EQ(2000000 * kDeg2D, joint->GetMotorSpeed());
    wheel.CheckConsistency();
    EXPECT_EQ(1000000.0f, wheel.GetMotor().m_MotorSpeed);
    EXPECT_EQ(0.0f, wheel.GetMotorTorque(0.00005f));
}

TEST(Joint2DStorage, FieldsRoundTripAndTheTreeNamesTheAngleLimitRecord)
{
    Physics2DTestScope scope;
    Rigidbody2D& body = JointBody2D("Stored");
    HingeJoint2D& hinge = JointOn2D<HingeJoint2D>(body, [](HingeJoint2D& j) {
        j.SetCollideConnected(true);
        j.SetAnchor(Vector2f(1, 2));
        JointAngleLimits2D limits;
        limits.m_LowerAngle = -10;
        limits.m_UpperAngle = 20;
        j.SetLimits(limits);
    });
    Bytes bytes = WriteObjectBytes(hinge);
    HingeJoint2D& copy = *NewObject2D<HingeJoint2D>();
    // Reading must consume exactly as many bytes as were written. A mismatch would mean that the
    // two directions disagree about the layout.
    ASSERT_EQ(bytes.size(), ReadObjectBytes(copy, bytes));
    EXPECT_TRUE(copy.GetCollideConnected());
    EXPECT_EQ(Vector2f(1, 2), copy.GetAnchor());
    // Not set by hand: SetLimits switched the limits on, and that flag is stored with them.
    EXPECT_TRUE(copy.GetUseLimits());
    EXPECT_EQ(-10.0f, copy.GetLimits().m_LowerAngle);
    EXPECT_EQ(20.0f, copy.GetLimits().m_UpperAngle);

    TypeTree tree;
    TypeTree::CopyFrom(hinge, tree, 0);
    const TypeTree* limits = FindChildByDottedPath(tree, "m_AngleLimits");
    ASSERT_NE(nullptr, limits);
    // The stored type name is singular while the C++ type is JointAngleLimits2D. The name in the
    // tree belongs to the file format, so renaming the C++ type must not change it.
    EXPECT_STREQ("JointAngleLimit2D", limits->m_Type.c_str());
    SliderJoint2D& slider = *NewObject2D<SliderJoint2D>();
    TypeTree sliderTree;
    TypeTree::CopyFrom(slider, sliderTree, 0);
    // Version numbers are part of the stored layout too: 2 for the slider as a whole, and 2 for
    // the wheel's suspension record on its own.
    EXPECT_EQ(2, sliderTree.m_Version);
    WheelJoint2D& wheel = *NewObject2D<WheelJoint2D>();
    TypeTree wheelTree;
    TypeTree::CopyFrom(wheel, wheelTree, 0);
    EXPECT_EQ(2, FindChildByDottedPath(wheelTree, "m_Suspension")->m_Version);
}
} // namespace
