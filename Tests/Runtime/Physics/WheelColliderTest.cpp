/*
 * Checks WheelCollider in two ways: against a recording kit, where the text of the kit calls and
 * the values held by the kit's wheel are compared, and on Bullet, where a body on four wheels has
 * to settle, drive and brake. Both go through the same fixture, which holds the physics scope for
 * the length of a test and builds bodies and wheels as components on game objects. A wheel finds
 * its body through the object hierarchy, so the helpers set up parent and transform before they
 * add the component. The recorded calls form one shared list, which a test clears just before the
 * action it wants to see.
 */
#include "Runtime/Physics/WheelCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Physics/RecordingPhysicsKit.h"

using Varav::GameObject;
using RecordingPhysicsKit::Calls;
using RecordingPhysicsKit::CallsStartingWith;

namespace
{
const char* const kNeedsBody = "WheelCollider requires an attached Rigidbody to function.";

class WheelFixture : public testing::Test
{
protected:
    // The derived fixture picks the kit here, so the scope is in place before the test body makes
    // its first object.
    explicit WheelFixture(TestKit kit) : scope(kit) {}

    // A body on its own game object; wheels go on children of it.
    Rigidbody& AddBody(const Vector3f& position, float mass = 1)
    {
        GameObject& gameObject = MakePhysicsGameObject("car");
        // Placed before the component is added, so the body is created with its object already at
        // the start position.
        TransformOf(gameObject).SetLocalPosition(position);
        Rigidbody& body = AddPhysicsComponent<Rigidbody>(gameObject);
        body.SetMass(mass);
        return body;
    }

    // A null body leaves the wheel's object without a parent, which is how a test gets a wheel
    // that finds no Rigidbody.
    WheelCollider& AddWheel(Rigidbody* body, const Vector3f& local = Vector3f(0, 0, 0),
                            const Vector3f& scale = Vector3f(1, 1, 1))
    {
        GameObject& gameObject = MakePhysicsGameObject("wheel");
        if (body != nullptr)
            TransformOf(gameObject).SetParent(&TransformOf(body->GetGameObject()));
        // Position and scale come after the parenting, so both are relative to the body's object.
        // They come before the component, so the wheel is first built with its final transform.
        TransformOf(gameObject).SetLocalPosition(local);
        TransformOf(gameObject).SetLocalScale(scale);
        return AddPhysicsComponent<WheelCollider>(gameObject);
    }

    PhysicsTestScope scope;
};

class WheelKitTest : public WheelFixture
{
protected:
    WheelKitTest() : WheelFixture(TestKit::Recording) {}
};

class WheelBulletTest : public WheelFixture
{
protected:
    WheelBulletTest() : WheelFixture(TestKit::Bullet) {}
    // Steps are 0.02 long, so Run(150) covers 3 seconds and Run(50) covers one. Each step is
    // started, flushed and fetched before the next begins, so keep the three calls together and in
    // this order.
    void Run(int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            GetPhysicsScene()->simulate(0.02f);
            GetPhysicsScene()->flushStream();
            GetPhysicsScene()->fetchResults(1, true);
        }
    }
};

// The values follow the order of the stored curve: extremum slip and value, asymptote slip and
// value, then stiffness. The checks are not fatal, so one run reports all the fields that differ.
void ExpectCurve(const WheelFrictionCurve& c, float a, float b, float d, float e, float f)
{
    EXPECT_FLOAT_EQ(a, c.extremumSlip);
    EXPECT_FLOAT_EQ(b, c.extremumValue);
    EXPECT_FLOAT_EQ(d, c.asymptoteSlip);
    EXPECT_FLOAT_EQ(e, c.asymptoteValue);
    EXPECT_FLOAT_EQ(f, c.stiffnessFactor);
}
}

TEST_F(WheelKitTest, OnlyTheYScaleSizesTheWheel)
{
    // Radius 0.5 and travel 0.2 are multiplied by the absolute y scale: -0.5 gives 0.25 and 0.1,
    // while 3 on x and z changes nothing. A y scale of 0 would give a wheel without size, so both
    // values stop at 1e-5.
    const struct
    {
        Vector3f scale;
        float radius, travel;
    } cases[] = {
        {{1, 1, 1}, 0.5f, 0.2f},
        {{1, 2, 1}, 1.0f, 0.4f},
        {{3, 1, 3}, 0.5f, 0.2f},
        {{1, -0.5f, 1}, 0.25f, 0.1f},
        {{1, 0, 1}, 1e-5f, 1e-5f},
    };
    Rigidbody& body = AddBody(Vector3f(0, 0, 0));
    for (const auto& c : cases)
    {
        // Each case adds one more wheel to the same body. The scale is there from the start, while
        // radius and travel arrive through the setters on a wheel that already exists.
        WheelCollider& wheel = AddWheel(&body, Vector3f(0, 0, 0), c.scale);
        wheel.SetRadius(0.5f);
        wheel.SetSuspensionDistance(0.2f);
        ASSERT_NE(nullptr, wheel.GetWheelShape());
        EXPECT_FLOAT_EQ(c.radius, wheel.GetWheelShape()->getRadius()) << c.scale.y;
        EXPECT_FLOAT_EQ(c.travel, wheel.GetWheelShape()->getSuspensionTravel()) << c.scale.y;
    }
}

TEST_F(WheelKitTest, TheWheelIsBuiltOnTheBodyWithTheFrictionlessMaterialAndNeverATrigger)
{
    Rigidbody& body = AddBody(Vector3f(0, 0, 0));
    WheelCollider& wheel = AddWheel(&body, Vector3f(1, -0.5f, 2));
    wheel.SetMass(4);
    JointSpring spring;
    spring.spring = 100;
    spring.damper = 10;
    spring.targetPosition = 0.5f;
    wheel.SetSuspensionSpring(spring);
    wheel.SetIsTrigger(true);
    // Cleared after the setters, so that the descriptor lines compared below can only come from
    // Recreate.
    Calls().clear();
    wheel.Recreate();
    // The trigger request made above has no effect, either in the getter or in the trigger=0 of
    // the descriptor.
    EXPECT_FALSE(wheel.GetIsTrigger());
    // Radius 1 and travel 0.1 were not set here and are the values a new wheel starts with. The
    // spring is listed as spring, damper, target, and mass 4 goes in as its inverse, 1 / 4 = 0.25.
    // Whole lines are compared, so a change to the recorder's text format fails here as well.
    EXPECT_EQ((std::vector<std::string>{"wheelDesc radius=1 travel=0.1 spring=100,10,0.5 invMass=0.25 flags=6 motor=0 "
                                        "brake=0 steer=0 material=2 trigger=0",
                                        "wheelDesc long=1,20000,2,10000,1 lat=1,20000,2,10000,1"}),
              CallsStartingWith("wheelDesc"));
    ASSERT_NE(nullptr, wheel.GetShape());
    EXPECT_EQ(body.GetActor(), &wheel.GetShape()->getActor()) << "on the body's actor";
    // The shape points back to its collider, so code that is handed only a shape can find the
    // component.
    EXPECT_EQ(&wheel, wheel.GetShape()->userData);
    // The pose is relative to the body's actor, so it equals the child's offset of (1, -0.5, 2).
    const PhysicsKit::Pose pose = wheel.GetShape()->getLocalPose();
    EXPECT_FLOAT_EQ(1, pose.t.x);
    EXPECT_FLOAT_EQ(-0.5f, pose.t.y);
    EXPECT_FLOAT_EQ(2, pose.t.z);
}

TEST_F(WheelKitTest, WithoutABodyThereIsNoWheelAndTheSettingsAreOnlyKept)
{
    WheelCollider& wheel = AddWheel(nullptr);
    // Adding the wheel logs the message exactly once; the setters that follow are called only
    // after this count.
    EXPECT_EQ(1, scope.CountLog(kNeedsBody));
    EXPECT_EQ(nullptr, wheel.GetShape());
    wheel.SetRadius(0.3f);
    wheel.SetMass(0);
    wheel.SetMotorTorque(50);
    wheel.SetSteerAngle(30);
    EXPECT_FLOAT_EQ(0.3f, wheel.GetRadius());
    EXPECT_FLOAT_EQ(1e-5f, wheel.GetMass()) << "the mass never reaches zero";
    // Unlike radius and mass, torque and steering are not stored by the collider when there is no
    // wheel to take them, so both read as zero.
    EXPECT_EQ(0.0f, wheel.GetMotorTorque());
    EXPECT_EQ(0.0f, wheel.GetSteerAngle());
    EXPECT_EQ(0.0f, wheel.GetRpm());
    EXPECT_FALSE(wheel.IsGrounded());

    // The torque set before there was a wheel is gone once there is one.
    GameObject& gameObject = wheel.GetGameObject();
    // The body goes on the wheel's own object this time, not on a parent. The rebuild is then
    // asked for explicitly, and the wheel takes the radius kept from before.
    AddPhysicsComponent<Rigidbody>(gameObject);
    wheel.ForceRecreate();
    ASSERT_NE(nullptr, wheel.GetWheelShape());
    EXPECT_EQ(0.0f, wheel.GetMotorTorque());
    EXPECT_FLOAT_EQ(0.3f, wheel.GetWheelShape()->getRadius());
    // The smallest mass of 1e-5 keeps the inverse finite: 1 / 1e-5 = 100000.
    EXPECT_FLOAT_EQ(100000.0f, wheel.GetWheelShape()->getInverseWheelMass());
}

TEST_F(WheelKitTest, EverySettingReachesTheWheelAndWakesTheBody)
{
    Rigidbody& body = AddBody(Vector3f(0, 0, 0));
    WheelCollider& wheel = AddWheel(&body);
    WheelFrictionCurve curve;
    // Only this field is changed, so the calls below show the curve's construction values for the
    // rest: 0.02, 2, 0.01 and a stiffness of 1e+06.
    curve.extremumSlip = 0.5f;
    JointSpring spring;
    spring.spring = 3;
    // Each row pairs the expected first kit call with the setter that causes it. All rows act on
    // one wheel in turn, so a new row needs a value that differs from the current one. Mass 2 is
    // sent as 1 / 2 = 0.5, and a steering angle of 90 degrees as 1.5707964 radians.
    const struct
    {
        const char* call;
        // A plain function pointer is enough because the lambdas capture nothing. They all take
        // the curve and the spring, used or not, so that the rows share one type.
        void (*apply)(WheelCollider&, const WheelFrictionCurve&, const JointSpring&);
    } cases[] = {
        {"wheel setRadius 2", [](WheelCollider& w, const WheelFrictionCurve&, const JointSpring&) { w.SetRadius(2); }},
        {"wheel setSuspensionTravel 0.5",
         [](WheelCollider& w, const WheelFrictionCurve&, const JointSpring&) { w.SetSuspensionDistance(0.5f); }},
        {"wheel setSuspension 3,0,0",
         [](WheelCollider& w, const WheelFrictionCurve&, const JointSpring& s) { w.SetSuspensionSpring(s); }},
        {"wheel setLongitudalTireForceFunction 0.5,0.02,2,0.01,1e+06",
         [](WheelCollider& w, const WheelFrictionCurve& c, const JointSpring&) { w.SetForwardFriction(c); }},
        {"wheel setLateralTireForceFunction 0.5,0.02,2,0.01,1e+06",
         [](WheelCollider& w, const WheelFrictionCurve& c, const JointSpring&) { w.SetSidewaysFriction(c); }},
        {"wheel setInverseWheelMass 0.5", [](WheelCollider& w, const WheelFrictionCurve&, const JointSpring&) { w.SetMass(2); }},
        {"wheel setMotorTorque 7", [](WheelCollider& w, const WheelFrictionCurve&, const JointSpring&) { w.SetMotorTorque(7); }},
        {"wheel setBrakeTorque 8", [](WheelCollider& w, const WheelFrictionCurve&, const JointSpring&) { w.SetBrakeTorque(8); }},
        {"wheel setSteerAngle 1.5707964",
         [](WheelCollider& w, const WheelFrictionCurve&, const JointSpring&) { w.SetSteerAngle(90); }},
        {"wheel setLocalPose 0,1,0",
         [](WheelCollider& w, const WheelFrictionCurve&, const JointSpring&) { w.SetCenter(Vector3f(0, 1, 0)); }},
    };
    for (const auto& c : cases)
    {
        Calls().clear();
        c.apply(wheel, curve, spring);
        const std::vector<std::string> calls = Calls();
        ASSERT_FALSE(calls.empty()) << c.call;
        EXPECT_EQ(c.call, calls.front());
        // Waking the body has to be the last call, after the setting itself has reached the wheel.
        EXPECT_EQ("wakeUp 0.39999998", calls.back()) << c.call;
        // The same value again changes nothing that is kept.
        Calls().clear();
        c.apply(wheel, curve, spring);
        // The two torques and the steering angle are left out: whether they call the kit again for
        // an equal value is not fixed by this test.
        if (std::string(c.call).find("Torque") == std::string::npos &&
            std::string(c.call).find("Steer") == std::string::npos)
        {
            EXPECT_TRUE(Calls().empty()) << c.call;
        }
    }
    // The values survive the later rows, and the angle is read back in degrees although the kit
    // holds radians.
    EXPECT_FLOAT_EQ(7, wheel.GetMotorTorque());
    EXPECT_FLOAT_EQ(8, wheel.GetBrakeTorque());
    EXPECT_FLOAT_EQ(90, wheel.GetSteerAngle());
}

TEST_F(WheelKitTest, RpmAndTheGroundHitComeFromTheKitWheel)
{
    Rigidbody& body = AddBody(Vector3f(0, 0, 0));
    WheelCollider& wheel = AddWheel(&body);
    // An axle speed of 2 pi radians per second is one turn per second, which makes 60 turns per
    // minute.
    wheel.GetWheelShape()->setAxleSpeed(float(2 * 3.14159265358979));
    EXPECT_FLOAT_EQ(60.0f, wheel.GetRpm());

    WheelHit hit{};
    hit.force = 123;
    // Only a marker that is never followed; together with the force of 123 it makes the hit
    // visibly filled before the failing call.
    hit.collider = reinterpret_cast<Collider*>(&wheel);
    EXPECT_FALSE(wheel.GetGroundHit(hit)) << "in the air";
    EXPECT_EQ(123, hit.force) << "the hit is left as it was";
    EXPECT_FALSE(wheel.IsGrounded());

    GameObject& floor = MakePhysicsGameObject("floor");
    BoxCollider& ground = AddPhysicsComponent<BoxCollider>(floor);
    // The contact is planted in the recording wheel without a simulation step. Forward and
    // sideways fields get different values, so a mix-up of longitudal and lateral would show.
    PhysicsKit::WheelContactData contact;
    contact.contactPoint = PhysicsKit::Vec3(1, 2, 3);
    contact.contactNormal = PhysicsKit::Vec3(0, 1, 0);
    contact.longitudalDirection = PhysicsKit::Vec3(0, 0, 1);
    contact.lateralDirection = PhysicsKit::Vec3(1, 0, 0);
    contact.contactForce = 9;
    contact.longitudalSlip = 0.25f;
    contact.lateralSlip = -0.5f;
    RecordingPhysicsKit::SetWheelContact(*wheel.GetWheelShape(), ground.GetShape(), contact);
    ASSERT_TRUE(wheel.GetGroundHit(hit));
    EXPECT_TRUE(wheel.IsGrounded());
    // The kit's contact names a shape, while the hit has to name the collider that owns it.
    EXPECT_EQ(&ground, hit.collider);
    EXPECT_EQ(Vector3f(1, 2, 3), hit.point);
    EXPECT_EQ(Vector3f(0, 1, 0), hit.normal);
    EXPECT_EQ(Vector3f(0, 0, 1), hit.forwardDir);
    EXPECT_EQ(Vector3f(1, 0, 0), hit.sidewaysDir);
    EXPECT_EQ(9, hit.force);
    EXPECT_EQ(0.25f, hit.forwardSlip);
    EXPECT_EQ(-0.5f, hit.sidewaysSlip);
}

TEST_F(WheelKitTest, AResetWheelHasItsDefaultsAndTheStoredFormItsOrder)
{
    Rigidbody& body = AddBody(Vector3f(0, 0, 0));
    WheelCollider& wheel = AddWheel(&body);
    wheel.SetRadius(3);
    // The reset has to reach the kit's wheel too, which is why the shape's radius is compared at
    // the end of this block and not only the stored one.
    wheel.ResetFromSurroundings();
    EXPECT_FLOAT_EQ(1, wheel.GetRadius());
    EXPECT_FLOAT_EQ(0.1f, wheel.GetSuspensionDistance());
    EXPECT_FLOAT_EQ(1, wheel.GetMass());
    EXPECT_FLOAT_EQ(1, wheel.GetSuspensionSpring().spring);
    EXPECT_FLOAT_EQ(0, wheel.GetSuspensionSpring().damper);
    EXPECT_FLOAT_EQ(0, wheel.GetSuspensionSpring().targetPosition);
    ExpectCurve(wheel.GetForwardFriction(), 1, 20000, 2, 10000, 1);
    ExpectCurve(wheel.GetSidewaysFriction(), 1, 20000, 2, 10000, 1);
    EXPECT_FLOAT_EQ(1, wheel.GetWheelShape()->getRadius());

    // An object that was only constructed has a different curve from a reset one. The products
    // agree, though: 0.02 * 1000000 = 20000 * 1 and 0.01 * 1000000 = 10000 * 1.
    WheelCollider* fresh = NewPhysicsObject<WheelCollider>();
    ExpectCurve(fresh->GetForwardFriction(), 1, 0.02f, 2, 0.01f, 1000000);

    TypeTree tree;
    TypeTree::CopyFrom(wheel, tree, 0);
    std::vector<std::string> fields;
    for (const TypeTree* child : tree.m_Children)
        fields.push_back(std::string(child->m_Name.c_str()) + " " + child->m_Type.c_str());
    // Names, types and order are compared as one list, so adding, renaming or moving a stored
    // field fails here.
    EXPECT_EQ((std::vector<std::string>{"m_GameObject PPtr<GameObject>", "m_Center Vector3f", "m_Radius float",
                                        "m_SuspensionDistance float", "m_SuspensionSpring JointSpring", "m_Mass float",
                                        "m_ForwardFriction WheelFrictionCurve", "m_SidewaysFriction WheelFrictionCurve",
                                        "m_Enabled bool"}),
              fields);
    std::vector<std::string> curve;
    // Index 6 is m_ForwardFriction in the list above; it shifts if a field is put in before it.
    for (const TypeTree* child : tree.m_Children[6]->m_Children)
        curve.push_back(child->m_Name.c_str());
    EXPECT_EQ((std::vector<std::string>{"extremumSlip", "extremumValue", "asymptoteSlip", "asymptoteValue",
                                        "stiffnessFactor"}),
              curve);
}

TEST(TireFunction, RisesToTheExtremumFallsToTheAsymptoteAndStaysThere)
{
    PhysicsKit::TireFunctionDesc curve;
    curve.extremumSlip = 1;
    curve.extremumValue = 20000;
    curve.asymptoteSlip = 2;
    curve.asymptoteValue = 10000;
    curve.stiffnessFactor = 0.5f;
    // Stiffness 0.5 halves the forces: the peak at slip 1 is 10000, the tail from slip 2 on is
    // 5000, and slip 1.5 lies halfway at 7500. Negative slip gives the same force with its sign
    // turned.
    const struct
    {
        float slip, force;
    } cases[] = {{0, 0}, {0.5f, 5000}, {1, 10000}, {1.5f, 7500}, {2, 5000}, {10, 5000}, {-0.5f, -5000}, {-10, -5000}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.force, PhysicsKit::EvaluateTireFunction(curve, c.slip)) << c.slip;
}

// On Bullet.

TEST_F(WheelBulletTest, ABoxOnFourWheelsRestsOnAllFourAndTheMotorsDriveItForward)
{
    // The floor box is 1 high and centred at -0.5, so its top lies at y = 0, where the contact
    // points are expected.
    GameObject& floor = MakePhysicsGameObject("floor");
    TransformOf(floor).SetLocalPosition(Vector3f(0, -0.5f, 0));
    BoxCollider& ground = AddPhysicsComponent<BoxCollider>(floor);
    ground.SetSize(Vector3f(200, 1, 200));

    Rigidbody& body = AddBody(Vector3f(0, 1, 0), 100);
    BoxCollider& chassis = AddPhysicsComponent<BoxCollider>(body.GetGameObject());
    chassis.SetSize(Vector3f(2, 0.5f, 4));
    std::vector<WheelCollider*> wheels;
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.5f, 1.5f})
        {
            // The wheel objects start at 1 - 0.25 = 0.75. With travel 0.3 and radius 0.4 the
            // wheels reach down to 0.05, so the car drops a short way before it settles.
            WheelCollider& wheel = AddWheel(&body, Vector3f(x, -0.25f, z));
            wheel.SetRadius(0.4f);
            wheel.SetSuspensionDistance(0.3f);
            JointSpring spring;
            // At rest each wheel carries 100 * 9.81 / 4 = 245.25, which presses this spring in by
            // 245.25 / 20000 = 0.0123. That is the give taken off the expected rest height.
            spring.spring = 20000;
            spring.damper = 2000;
            wheel.SetSuspensionSpring(spring);
            wheels.push_back(&wheel);
        }
    ASSERT_NEAR(100.0f, body.GetActor()->getMass(), 1e-3f) << "the wheels add no mass";
    Run(150);
    for (WheelCollider* wheel : wheels)
    {
        EXPECT_TRUE(wheel->IsGrounded());
        WheelHit hit{};
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_EQ(&ground, hit.collider);
        EXPECT_NEAR(0.0f, hit.point.y, 1e-3f);
        EXPECT_NEAR(1.0f, hit.normal.y, 1e-4f);
        EXPECT_NEAR(100 * 9.81f / 4, hit.force, 100 * 9.81f / 4 * 0.1f) << "each wheel carries a quarter";
    }
    // Kept as the start of the drive, because the distance below is measured from here.
    const PhysicsKit::Vec3 rest = body.GetActor()->getGlobalPosition();
    EXPECT_NEAR(0.0f, rest.x, 0.01f);
    // Wheel centres 0.4 up, the travel 0.3 over them less the spring's give, the chassis 0.25 higher.
    EXPECT_NEAR(0.4f + 0.3f - 0.0123f + 0.25f, rest.y, 0.02f);
    EXPECT_NEAR(0.0f, body.GetActor()->getLinearVelocity().y, 0.01f);
    EXPECT_NEAR(0.0f, rest.z, 0.01f) << "at rest it does not creep";

    for (WheelCollider* wheel : wheels)
        wheel->SetMotorTorque(100);
    // One second of driving. Torque 100 at radius 0.4 is a force of 250 per wheel, so without slip
    // a mass of 100 would gain about 10 per second; the limits below leave wide room.
    Run(50);
    const PhysicsKit::Vec3 driven = body.GetActor()->getGlobalPosition();
    EXPECT_GT(driven.z - rest.z, 0.5f) << "the motors drive it along the wheels' forward axis";
    EXPECT_GT(body.GetActor()->getLinearVelocity().z, 1.0f);
    EXPECT_NEAR(0.0f, driven.x, 0.05f);
    EXPECT_GT(wheels[0]->GetRpm(), 0.0f);

    // The brakes bring it to a stop.
    for (WheelCollider* wheel : wheels)
    {
        // The motor torque is a lasting setting, so it is taken off before braking or it would go
        // on working against the brake.
        wheel->SetMotorTorque(0);
        wheel->SetBrakeTorque(2000);
    }
    Run(150);
    EXPECT_NEAR(0.0f, body.GetActor()->getLinearVelocity().z, 0.05f);
    // Compared exactly, because a braked wheel has to stand still and not merely turn slowly.
    EXPECT_EQ(0.0f, wheels[0]->GetRpm()) << "held by the brake";

    // The ground goes: no wheel keeps a contact with the shape that is no more.
    ground.SetEnabled(false);
    // No step runs after the ground is disabled, so the contact must already be gone and cannot
    // wait for the next simulation to clear it.
    for (WheelCollider* wheel : wheels)
    {
        WheelHit hit{};
        EXPECT_FALSE(wheel->IsGrounded());
        EXPECT_FALSE(wheel->GetGroundHit(hit));
    }
}
