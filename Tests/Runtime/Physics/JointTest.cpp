/*
 * Checks how joint components become kit joints and how these behave. The JointKitTest cases run
 * on a recording kit and compare descriptors and call lists, so they see what was sent without
 * simulating. The JointBulletTest cases step the manager on Bullet and look at where bodies end
 * up. The KitContactTest cases go below the components and drive the kit scene directly. The
 * recorded call list is shared and keeps growing, so a test that compares it exactly clears it
 * right before the setters in question.
 */
#include "Runtime/Physics/Joint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterJoint.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/FixedJoint.h"
#include "Runtime/Physics/HingeJoint.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SpringJoint.h"
#include "Tests/Runtime/Physics/PhysicsReportTestSupport.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Physics/RecordingPhysicsKit.h"

using RecordingPhysicsKit::Calls;
using RecordingPhysicsKit::CallsStartingWith;
using RecordingPhysicsKit::JointFramesText;
using Varav::GameObject;

// Named, not anonymous: the test programs are built in unity batches.
namespace joint_test
{
typedef std::vector<std::string> Strings;
const float kInfinity = std::numeric_limits<float>::infinity();
const float kPi = 3.1415927f;
const char* const kHingeOutOfBounds =
    "Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.";

// The position is set before the Rigidbody is added, so that its actor starts there. Joints added
// later take their anchors from that pose.
GameObject& MakeBody(const char* name, const Vector3f& position = Vector3f(0, 0, 0))
{
    GameObject& gameObject = MakePhysicsGameObject(name);
    TransformOf(gameObject).SetPosition(position);
    AddPhysicsComponent<Rigidbody>(gameObject);
    return gameObject;
}

// The object must already have a Rigidbody: the lookup result is dereferenced without a check.
Rigidbody& BodyOf(GameObject& gameObject)
{
    return *static_cast<Rigidbody*>(gameObject.FindComponentDerived(Rigidbody::kClassID));
}

// Desc has to match the kind of kit joint behind the component: revolute for hinges, distance for
// springs, D6 for fixed, character and configurable joints.
template <class Desc>
Desc KitDesc(const ::Joint& joint)
{
    Desc desc;
    // EXPECT and not ASSERT, because a function that returns a value cannot use gtest's fatal
    // checks. Without a kit joint the test is marked as failed and a default descriptor is
    // returned, so the caller does not dereference null.
    EXPECT_NE(nullptr, joint.GetKitJoint());
    if (joint.GetKitJoint() != nullptr)
        SaveKitJointDesc(*joint.GetKitJoint(), desc);
    return desc;
}

// The actor of own is passed along so that the text can say which side is own, other or world. Own
// therefore needs its Rigidbody.
template <class Desc>
std::string FramesOf(const ::Joint& joint, GameObject& own)
{
    return JointFramesText(KitDesc<Desc>(joint), BodyOf(own).GetActor());
}

void ExpectVector(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

Vector3f V(const PhysicsKit::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// A quaternion stores half the angle: 90 degrees gives sin 45 and cos 45, so z and w are both
// about 0.7071. This is the number that the recorded calls show.
Quaternionf QuarterTurnAboutZ()
{
    return Quaternionf(0, 0, std::sin(kPi / 4), std::cos(kPi / 4));
}

// What the kit receives: the recording kit keeps every descriptor as it came.
class JointKitTest : public testing::Test
{
protected:
    JointKitTest() : scope(TestKit::Recording) {}
    PhysicsTestScope scope;
};

TEST_F(JointKitTest, FramesComeFromTheAnchorTheAxisAndBothTransforms)
{
    struct Case
    {
        const char* name;
        Vector3f position;
        Vector3f scale;
        bool turned;
        bool connected;
        std::string frames;
        Vector3f connectedAnchor;
    };
    // The anchor is (0,1,0) throughout. At (1,2,3) its world point is (1,3,3); seen from the other
    // body at (5,0,0) that is (-4,3,3). Scale 2 makes it (0,2,0) on both sides, because the kit's
    // actor frame carries no scale and the scaled offset has to be written out.
    const Case cases[] = {
        {"to the world: actor 1's anchor is the anchor's world position", Vector3f(1, 2, 3), Vector3f(1, 1, 1), false,
         false,
         "actors=own,world anchors=(0,1,0)(1,3,3) axes=(1,0,0)(1,0,0) normals=(0,0,1)(0,0,1) force=3.40282347e+38 "
         "torque=3.40282347e+38 flags=0",
         Vector3f(1, 3, 3)},
        {"a connected body gets the anchor in its local space", Vector3f(1, 2, 3), Vector3f(1, 1, 1), false, true,
         "actors=own,other anchors=(0,1,0)(-4,3,3) axes=(1,0,0)(1,0,0) normals=(0,0,1)(0,0,1) force=3.40282347e+38 "
         "torque=3.40282347e+38 flags=0",
         Vector3f(-4, 3, 3)},
        {"scale moves the world anchor, the actor frame stays unscaled", Vector3f(0, 0, 0), Vector3f(2, 2, 2), false,
         false,
         "actors=own,world anchors=(0,2,0)(0,2,0) axes=(1,0,0)(1,0,0) normals=(0,0,1)(0,0,1) force=3.40282347e+38 "
         "torque=3.40282347e+38 flags=0",
         Vector3f(0, 2, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& own = MakePhysicsGameObject("Own");
        TransformOf(own).SetPosition(c.position);
        TransformOf(own).SetLocalScale(c.scale);
        if (c.turned)
            TransformOf(own).SetRotation(QuarterTurnAboutZ());
        AddPhysicsComponent<Rigidbody>(own);
        HingeJoint& hinge = AddPhysicsComponent<HingeJoint>(own);
        GameObject* other = nullptr;
        if (c.connected)
        {
            // Connected before the anchor and the axis are set, so those two setters must keep the
            // frame of the connected side up to date as well.
            other = &MakeBody("Other", Vector3f(5, 0, 0));
            hinge.SetConnectedBody(&BodyOf(*other));
        }
        hinge.SetAnchor(Vector3f(0, 1, 0));
        hinge.SetAxis(Vector3f(1, 0, 0));
        EXPECT_EQ(c.frames, FramesOf<PhysicsKit::RevoluteJointDesc>(hinge, own));
        ExpectVector(c.connectedAnchor, hinge.GetConnectedAnchor());
        // Destroyed in each round so that no joint or body of one case is left in the scene for
        // the next.
        DestroyObjectImmediateChecked(&own, false);
        if (other != nullptr)
            DestroyObjectImmediateChecked(other, false);
    }
}

TEST_F(JointKitTest, AMovedConnectedBodyTakesTheAnchorIntoItsNewLocalSpace)
{
    GameObject& own = MakeBody("Own");
    GameObject& other = MakeBody("Other", Vector3f(0, 5, 0));
    HingeJoint& hinge = AddPhysicsComponent<HingeJoint>(own);
    hinge.SetConnectedBody(&BodyOf(other));
    // The own anchor sits at the world origin, which is (0,-5,0) as seen from the other body at
    // (0,5,0).
    ExpectVector(Vector3f(0, -5, 0), hinge.GetConnectedAnchor());
    TransformOf(other).SetPosition(Vector3f(2, 5, 0));
    // Moving the other body does not by itself rewrite the frames; setting the anchor does, even
    // to the value it has. The origin seen from (2,5,0) is (-2,-5,0).
    hinge.SetAnchor(Vector3f(0, 0, 0));
    ExpectVector(Vector3f(-2, -5, 0), hinge.GetConnectedAnchor());
    ExpectVector(Vector3f(-2, -5, 0), V(KitDesc<PhysicsKit::RevoluteJointDesc>(hinge).localAnchor[1]));

    // A connected body on an inactive game object leaves the joint to the world, at the world
    // position of the connected anchor.
    other.SetActive(false);
    hinge.ApplySettings();
    // With no second actor the frame at index 1 is in world space: (2,5,0) + (-2,-5,0) gives the
    // origin, so the joint stays where it was.
    const PhysicsKit::RevoluteJointDesc toWorld = KitDesc<PhysicsKit::RevoluteJointDesc>(hinge);
    EXPECT_EQ(nullptr, toWorld.actor[1]);
    ExpectVector(Vector3f(0, 0, 0), V(toWorld.localAnchor[1]));
    other.SetActive(true);
    hinge.ApplySettings();
    EXPECT_EQ(BodyOf(other).GetActor(), KitDesc<PhysicsKit::RevoluteJointDesc>(hinge).actor[1]);

    // Without auto-configuration the stored connected anchor is the connected body's own.
    hinge.SetAutoConfigureConnectedAnchor(false);
    hinge.SetConnectedAnchor(Vector3f(1, 1, 1));
    ExpectVector(Vector3f(1, 1, 1), hinge.GetConnectedAnchor());
    ExpectVector(Vector3f(1, 1, 1), V(KitDesc<PhysicsKit::RevoluteJointDesc>(hinge).localAnchor[1]));
}

TEST_F(JointKitTest, EachJointStoresItsHeadItsOwnFieldsAndTheTail)
{
    struct Case
    {
        const char* name;
        Object* joint;
        Strings fields;
    };
    // The five kinds share one object and one body; only their stored fields matter here, not how
    // they would act together.
    GameObject& own = MakeBody("Own");
    // Stored order is compared along with names and types. Inserting, renaming or moving a field
    // changes the layout, so such a change has to show up here. Fixed and spring joints do not use
    // the whole head, which is why they spell out their own first fields.
    const Strings head = {"m_GameObject PPtr<GameObject>", "m_ConnectedBody PPtr<Rigidbody>", "m_Anchor Vector3f",
                          "m_Axis Vector3f", "m_AutoConfigureConnectedAnchor bool", "m_ConnectedAnchor Vector3f"};
    const Strings tail = {"m_BreakForce float", "m_BreakTorque float", "m_EnableCollision bool"};
    auto join = [](std::initializer_list<Strings> parts) {
        Strings all;
        for (const Strings& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const Case cases[] = {
        {"hinge", &AddPhysicsComponent<HingeJoint>(own),
         join({head,
               {"m_UseSpring bool", "m_Spring JointSpring", "m_UseMotor bool", "m_Motor JointMotor", "m_UseLimits bool",
                "m_Limits JointLimits"},
               tail})},
        {"fixed", &AddPhysicsComponent<FixedJoint>(own),
         join({{"m_GameObject PPtr<GameObject>", "m_ConnectedBody PPtr<Rigidbody>"}, tail})},
        {"spring: no axis", &AddPhysicsComponent<SpringJoint>(own),
         join({{"m_GameObject PPtr<GameObject>", "m_ConnectedBody PPtr<Rigidbody>", "m_Anchor Vector3f",
                "m_AutoConfigureConnectedAnchor bool", "m_ConnectedAnchor Vector3f", "m_Spring float", "m_Damper float",
                "m_MinDistance float", "m_MaxDistance float"},
               tail})},
        {"character", &AddPhysicsComponent<CharacterJoint>(own),
         join({head,
               {"m_SwingAxis Vector3f", "m_LowTwistLimit SoftJointLimit", "m_HighTwistLimit SoftJointLimit",
                "m_Swing1Limit SoftJointLimit", "m_Swing2Limit SoftJointLimit"},
               tail})},
        {"configurable", &AddPhysicsComponent<ConfigurableJoint>(own),
         join({head,
               {"m_SecondaryAxis Vector3f", "m_XMotion int", "m_YMotion int", "m_ZMotion int", "m_AngularXMotion int",
                "m_AngularYMotion int", "m_AngularZMotion int", "m_LinearLimit SoftJointLimit",
                "m_LowAngularXLimit SoftJointLimit", "m_HighAngularXLimit SoftJointLimit",
                "m_AngularYLimit SoftJointLimit", "m_AngularZLimit SoftJointLimit", "m_TargetPosition Vector3f",
                "m_TargetVelocity Vector3f", "m_XDrive JointDrive", "m_YDrive JointDrive", "m_ZDrive JointDrive",
                "m_TargetRotation Quaternionf", "m_TargetAngularVelocity Vector3f", "m_RotationDriveMode int",
                "m_AngularXDrive JointDrive", "m_AngularYZDrive JointDrive", "m_SlerpDrive JointDrive",
                "m_ProjectionMode int", "m_ProjectionDistance float", "m_ProjectionAngle float",
                "m_ConfiguredInWorldSpace bool", "m_SwapBodies bool"},
               tail})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TypeTree tree;
        // The tree is built from the joint's own transfer, so its children appear in the order in
        // which the fields are transferred.
        TypeTree::CopyFrom(*c.joint, tree, 0);
        Strings fields;
        for (const TypeTree* child : tree.m_Children)
            fields.push_back(std::string(child->m_Name.c_str()) + " " + child->m_Type.c_str());
        EXPECT_EQ(c.fields, fields);
    }
    // The limits store their four values only, in their own order; the drive carries version 2.
    TypeTree hinge;
    // The indices 0 and 4 refer to the hinge and configurable rows of the table above, so
    // reordering that table breaks these two lookups.
    TypeTree::CopyFrom(*cases[0].joint, hinge, 0);
    Strings limits;
    // Child 11 is m_Limits: the head takes 0 to 5, then come the spring pair at 6 and 7, the motor
    // pair at 8 and 9 and m_UseLimits at 10.
    for (const TypeTree* child : hinge.m_Children[11]->m_Children)
        limits.push_back(child->m_Name.c_str());
    EXPECT_EQ((Strings{"min", "max", "minBounce", "maxBounce"}), limits);
    TypeTree configurable;
    TypeTree::CopyFrom(*cases[4].joint, configurable, 0);
    // Child 20 is m_XDrive: after the head come the secondary axis at 6, six motions from 7 to 12,
    // five limits from 13 to 17 and the two targets at 18 and 19.
    EXPECT_EQ(2, configurable.m_Children[20]->m_Version);
}

TEST_F(JointKitTest, AZeroAxisActsAsXWithAUnitNormalOrthogonalToIt)
{
    struct Case
    {
        const char* name;
        Vector3f axis;
        Vector3f anchor;
    };
    // The third axis is short but not zero: its squared length is 0.000002, below the 0.00001 that
    // the loop treats as zero. In the last row the anchor lies on the axis, so a normal taken from
    // the anchor's direction alone would be parallel to the axis.
    const Case cases[] = {
        {"zero axis, anchor at the origin", Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
        {"zero axis, anchor along x", Vector3f(0, 0, 0), Vector3f(3, 0, 0)},
        {"tiny axis, anchor up", Vector3f(0.001f, 0, 0.001f), Vector3f(0, 2, 0)},
        {"anchor along the axis", Vector3f(0, 0, 2), Vector3f(0, 0, 5)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& own = MakeBody("Own");
        HingeJoint& hinge = AddPhysicsComponent<HingeJoint>(own);
        hinge.SetAnchor(c.anchor);
        hinge.SetAxis(c.axis);
        const PhysicsKit::RevoluteJointDesc desc = KitDesc<PhysicsKit::RevoluteJointDesc>(hinge);
        const Vector3f axis = V(desc.localAxis[0]), normal = V(desc.localNormal[0]);
        if (SqrMagnitude(c.axis) < 1e-5f)
            ExpectVector(Vector3f(1, 0, 0), axis);
        // Unit length and a right angle are checked instead of a fixed normal, because several
        // normals are equally valid for one axis.
        EXPECT_NEAR(1, Magnitude(axis), 1e-5f);
        EXPECT_NEAR(1, Magnitude(normal), 1e-5f);
        EXPECT_NEAR(0, Dot(axis, normal), 1e-5f);
        DestroyObjectImmediateChecked(&own, false);
    }
}

TEST_F(JointKitTest, ConnectingTheOwnBodyIsClearedByTheConsistencyCheck)
{
    GameObject& own = MakeBody("Own");
    GameObject& other = MakeBody("Other");
    HingeJoint& hinge = AddPhysicsComponent<HingeJoint>(own);
    hinge.SetConnectedBody(&BodyOf(other));
    // The check runs once with a different body first, to show that it leaves a proper connection
    // alone. Connected to its own body, the joint ends with a null reference, which reads as
    // instance ID 0.
    hinge.CheckConsistency();
    EXPECT_EQ(BodyOf(other).GetInstanceID(), hinge.GetConnectedBody().GetInstanceID());
    hinge.SetConnectedBody(&BodyOf(own));
    hinge.CheckConsistency();
    EXPECT_EQ(0, hinge.GetConnectedBody().GetInstanceID());
}

TEST_F(JointKitTest, ResetPutsTheAnchorOnTopOfTheFitBounds)
{
    // Centre y 0.5 plus extent 1.5 puts the top at 2. The centre's x and z are 1, yet the anchor
    // comes out as (0,2,0), so only the height is taken from the bounds.
    SetColliderFitBoundsFunction([](GameObject&, AABB& bounds) {
        bounds.m_Center = Vector3f(1, 0.5f, 1);
        bounds.m_Extent = Vector3f(2, 1.5f, 2);
        return true;
    });
    GameObject& own = MakeBody("Own");
    HingeJoint& hinge = AddPhysicsComponent<HingeJoint>(own);
    // Each of these values is moved off its default first, otherwise the checks after the reset
    // would pass without it. The break force is the exception that a reset must keep, hence the 7.
    hinge.SetConnectedAnchor(Vector3f(4, 4, 4));
    hinge.SetAutoConfigureConnectedAnchor(false);
    hinge.SetBreakForce(7);
    hinge.ResetToDefaults();
    ExpectVector(Vector3f(0, 2, 0), hinge.GetAnchor());
    ExpectVector(Vector3f(0, 0, 0), hinge.GetConnectedAnchor());
    ExpectVector(Vector3f(1, 0, 0), hinge.GetAxis());
    EXPECT_TRUE(hinge.GetAutoConfigureConnectedAnchor());
    EXPECT_EQ(7, hinge.GetBreakForce());
    // A function that returns false means that there are no bounds to fit, and the anchor falls
    // back to the origin.
    SetColliderFitBoundsFunction([](GameObject&, AABB&) { return false; });
    hinge.ResetToDefaults();
    ExpectVector(Vector3f(0, 0, 0), hinge.GetAnchor());
    // The bounds function is set globally and not per joint, so it is cleared here to keep it from
    // acting on later tests.
    SetColliderFitBoundsFunction(nullptr);
}

TEST_F(JointKitTest, InfiniteBreakLimitsReachTheKitAsTheLargestFloat)
{
    GameObject& own = MakeBody("Own");
    FixedJoint& joint = AddPhysicsComponent<FixedJoint>(own);
    // A fixed joint is a D6 joint with all six motions locked, as the loop at the end checks.
    const PhysicsKit::D6JointDesc desc = KitDesc<PhysicsKit::D6JointDesc>(joint);
    EXPECT_EQ(3.4028235e38f, desc.maxForce);
    EXPECT_EQ(3.4028235e38f, desc.maxTorque);
    // Only the kit sees the largest float. The component still answers infinity, so the conversion
    // must not be written back into the stored value.
    EXPECT_EQ(kInfinity, joint.GetBreakForce());
    Calls().clear();
    // Force and torque travel in one call, so each setter sends both. Setting the force to
    // infinity therefore repeats the same text with the torque still at 5, and only the last call
    // raises the torque.
    joint.SetBreakTorque(5);
    EXPECT_EQ((Strings{"setBreakable 3.40282347e+38 5"}), Calls());
    joint.SetBreakForce(kInfinity);
    joint.SetBreakTorque(kInfinity);
    EXPECT_EQ((Strings{"setBreakable 3.40282347e+38 5", "setBreakable 3.40282347e+38 5",
                       "setBreakable 3.40282347e+38 3.40282347e+38"}),
              Calls());
    for (int motion : {desc.xMotion, desc.yMotion, desc.zMotion, desc.twistMotion, desc.swing1Motion, desc.swing2Motion})
        EXPECT_EQ(PhysicsKit::kD6MotionLocked, motion);
}

TEST_F(JointKitTest, JointsWithoutABodyOfTheirOwnGetNoKitJointAndSayNothing)
{
    // The object has no Rigidbody. Adding the joints, changing an axis and swapping the bodies
    // must each cope with that, without a kit joint and without a log entry.
    GameObject& bare = MakePhysicsGameObject("Bare");
    HingeJoint& hinge = AddPhysicsComponent<HingeJoint>(bare);
    SpringJoint& spring = AddPhysicsComponent<SpringJoint>(bare);
    ConfigurableJoint& configurable = AddPhysicsComponent<ConfigurableJoint>(bare);
    configurable.SetSwapBodies(true);
    hinge.SetAxis(Vector3f(0, 1, 0));
    EXPECT_EQ(nullptr, hinge.GetKitJoint());
    EXPECT_EQ(nullptr, spring.GetKitJoint());
    EXPECT_EQ(nullptr, configurable.GetKitJoint());
    EXPECT_TRUE(CallsStartingWith("createJoint").empty());
    // The message is streamed only when the check fails, so front() is not called on an empty log.
    EXPECT_TRUE(scope.Log().empty()) << scope.Log().front();
}

TEST_F(JointKitTest, EnablingCollisionSetsTheKitFlagInPlace)
{
    GameObject& own = MakeBody("Own");
    HingeJoint& hinge = AddPhysicsComponent<HingeJoint>(own);
    SpringJoint& spring = AddPhysicsComponent<SpringJoint>(own);
    CharacterJoint& character = AddPhysicsComponent<CharacterJoint>(own);
    ConfigurableJoint& configurable = AddPhysicsComponent<ConfigurableJoint>(own);
    Calls().clear();
    // Goes through the base class to cover the four kinds with one setter. No joint may be created
    // on the way: the flag has to change on the existing kit joint, where it shows as bit 1 of
    // jointFlags.
    for (::Joint* joint : std::vector<::Joint*>{&hinge, &spring, &character, &configurable})
        joint->SetEnableCollision(true);
    EXPECT_TRUE(CallsStartingWith("createJoint").empty());
    EXPECT_EQ(1u, KitDesc<PhysicsKit::RevoluteJointDesc>(hinge).jointFlags);
    EXPECT_EQ(1u, KitDesc<PhysicsKit::DistanceJointDesc>(spring).jointFlags);
    EXPECT_EQ(1u, KitDesc<PhysicsKit::D6JointDesc>(character).jointFlags);
    EXPECT_EQ(1u, KitDesc<PhysicsKit::D6JointDesc>(configurable).jointFlags);
    hinge.SetEnableCollision(false);
    EXPECT_EQ(0u, KitDesc<PhysicsKit::RevoluteJointDesc>(hinge).jointFlags);
    EXPECT_FALSE(hinge.GetEnableCollision());
}

TEST_F(JointKitTest, DeactivatingReleasesTheKitJointAndReactivatingBuildsANewOne)
{
    GameObject& own = MakeBody("Own");
    HingeJoint& hinge = AddPhysicsComponent<HingeJoint>(own);
    EXPECT_EQ(1u, GetPhysicsScene()->getNbJoints());
    Calls().clear();
    // Deactivating the object releases the kit joint at once. Code that holds the result of
    // GetKitJoint across this call is left with a dead pointer.
    own.SetActive(false);
    EXPECT_EQ(nullptr, hinge.GetKitJoint());
    EXPECT_EQ(0u, GetPhysicsScene()->getNbJoints());
    // Without a kit joint there is nothing to measure, and the angle reads as 0.
    EXPECT_EQ(0, hinge.GetAngle());
    EXPECT_EQ((Strings{"releaseJoint revolute"}), CallsStartingWith("releaseJoint"));
    // Activation alone brings the joint back; neither ApplySettings nor a setter is needed.
    own.SetActive(true);
    EXPECT_NE(nullptr, hinge.GetKitJoint());
    EXPECT_EQ((Strings{"createJoint revolute"}), CallsStartingWith("createJoint"));
}

TEST_F(JointKitTest, HingeLimitsAreClampedConvertedAndOrderedForTheKitOnly)
{
    struct Case
    {
        const char* name;
        float min, minBounce, max, maxBounce;
        float low, lowBounce, high, highBounce;
        int errors;
    };
    // Degrees go in and radians come out: -45 becomes -pi/4 and 30 becomes pi/6. In the second row
    // 90 and -90 are exchanged together with their bounces, so the low end carries 0.2. Values
    // past 360 are cut to a full turn, with one message for each, so -500 and 400 give two.
    const Case cases[] = {
        {"in order", -45, 0.1f, 30, 0.2f, -kPi / 4, 0.1f, kPi / 6, 0.2f, 0},
        {"min above max: the triples change places", 90, 0.1f, -90, 0.2f, -kPi / 2, 0.2f, kPi / 2, 0.1f, 0},
        {"beyond a full turn", -30, 0, 400, 0, -kPi / 6, 0, 2 * kPi, 0, 1},
        {"both beyond", -500, 0, 400, 0, -2 * kPi, 0, 2 * kPi, 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        scope.ClearLog();
        GameObject& own = MakeBody("Own");
        HingeJoint& hinge = AddPhysicsComponent<HingeJoint>(own);
        JointLimits limits;
        limits.min = c.min;
        limits.minBounce = c.minBounce;
        limits.max = c.max;
        limits.maxBounce = c.maxBounce;
        hinge.SetLimits(limits);
        // Switching the limits on adds no message of its own, as the count of exactly two per bad
        // value shows.
        hinge.SetUseLimits(true);
        hinge.ApplySettings();
        const PhysicsKit::RevoluteJointDesc desc = KitDesc<PhysicsKit::RevoluteJointDesc>(hinge);
        EXPECT_NEAR(c.low, desc.limit.low.value, 1e-5f);
        EXPECT_NEAR(c.lowBounce, desc.limit.low.restitution, 1e-6f);
        EXPECT_NEAR(c.high, desc.limit.high.value, 1e-5f);
        EXPECT_NEAR(c.highBounce, desc.limit.high.restitution, 1e-6f);
        // The component keeps what it was given, in degrees, unclamped and in the given order.
        // Only the descriptor is corrected.
        EXPECT_EQ(c.min, hinge.GetLimits().min);
        EXPECT_EQ(c.max, hinge.GetLimits().max);
        // Once for SetLimits, once for ApplySettings.
        EXPECT_EQ(2 * c.errors, scope.CountLog(kHingeOutOfBounds));
        DestroyObjectImmediateChecked(&own, false);
    }
}

TEST_F(JointKitTest, HingeMotorSpringAndFlagsReachTheKitInRadians)
{
    GameObject& own = MakeBody("Own");
    HingeJoint& hinge = AddPhysicsComponent<HingeJoint>(own);
    Calls().clear();
    JointMotor motor;
    motor.targetVelocity = 90;
    motor.force = 10;
    motor.freeSpin = 1;
    // The motor and the spring are sent as soon as they are set, although neither is in use yet;
    // the flags that follow decide what acts. 90 degrees a second becomes 1.5708 and a target of
    // 180 degrees becomes 3.14159.
    hinge.SetMotor(motor);
    JointSpring spring;
    spring.spring = 3;
    spring.damper = 0.5f;
    spring.targetPosition = 180;
    hinge.SetSpring(spring);
    // Limits are flag 1, the motor 2 and the spring 4. The words therefore run 1, 1 + 4 = 5, 5 + 2
    // = 7 and back to 5 when the motor is switched off.
    hinge.SetUseLimits(true);
    hinge.SetUseSpring(true);
    hinge.SetUseMotor(true);
    hinge.SetUseMotor(false);
    EXPECT_EQ((Strings{"setMotor 1.5708 10 1", "setSpring 3 0.5 3.14159", "setFlags 1", "setFlags 5", "setFlags 7",
                       "setFlags 5"}),
              Calls());
    Calls().clear();
    // New limits send the motor again right after them, so the expected list has two entries for
    // one setter.
    hinge.SetLimits(JointLimits());
    EXPECT_EQ((Strings{"setLimits 0/0/0 0/0/0", "setMotor 1.5708 10 1"}), Calls());

    // A whole application writes the same, the flags as one word.
    own.SetActive(false);
    own.SetActive(true);
    const PhysicsKit::RevoluteJointDesc desc = KitDesc<PhysicsKit::RevoluteJointDesc>(hinge);
    // The joint was rebuilt by the reactivation, so the 5 comes from the stored settings, limits
    // plus spring, and not from the earlier setFlags calls.
    EXPECT_EQ(5u, desc.flags);
    EXPECT_NEAR(kPi / 2, desc.motor.velTarget, 1e-6f);
    EXPECT_TRUE(desc.motor.freeSpin);
    EXPECT_NEAR(kPi, desc.spring.targetValue, 1e-6f);
    // The recording kit answers a quarter turn at half a turn a second.
    EXPECT_NEAR(90, hinge.GetAngle(), 1e-4f);
    EXPECT_NEAR(180, hinge.GetVelocity(), 1e-4f);
}

TEST_F(JointKitTest, SpringJointsOrderTheirDistancesAndKeepEveryFlag)
{
    GameObject& own = MakeBody("Own");
    SpringJoint& spring = AddPhysicsComponent<SpringJoint>(own);
    PhysicsKit::DistanceJointDesc desc = KitDesc<PhysicsKit::DistanceJointDesc>(spring);
    // These are the defaults of a new spring joint: distances 0 to 0.5, spring 2 and damper 0.2.
    // The flag word 7 is set from the start, with no setter called.
    EXPECT_EQ(0, desc.minDistance);
    EXPECT_EQ(0.5f, desc.maxDistance);
    EXPECT_EQ(2, desc.spring.spring);
    EXPECT_EQ(0.2f, desc.spring.damper);
    EXPECT_EQ(7u, desc.flags);
    Calls().clear();
    // The minimum is put above the maximum on purpose. The kit gets them in order, 1 and 3, while
    // the getters still answer 3 and 1. Each setter reloads the whole descriptor into the existing
    // joint and does not create a new one.
    spring.SetMinDistance(3);
    spring.SetMaxDistance(1);
    spring.SetSpring(9);
    EXPECT_EQ((Strings{"loadFromDesc DistanceJoint", "loadFromDesc DistanceJoint", "loadFromDesc DistanceJoint"}), Calls());
    desc = KitDesc<PhysicsKit::DistanceJointDesc>(spring);
    EXPECT_EQ(1, desc.minDistance);
    EXPECT_EQ(3, desc.maxDistance);
    EXPECT_EQ(9, desc.spring.spring);
    EXPECT_EQ(3, spring.GetMinDistance());
    EXPECT_EQ(1, spring.GetMaxDistance());
}

TEST_F(JointKitTest, CharacterJointsReachTheKitAsALimitedD6Joint)
{
    GameObject& own = MakeBody("Own");
    CharacterJoint& joint = AddPhysicsComponent<CharacterJoint>(own);
    PhysicsKit::D6JointDesc desc = KitDesc<PhysicsKit::D6JointDesc>(joint);
    EXPECT_EQ(PhysicsKit::kD6MotionLocked, desc.xMotion);
    EXPECT_EQ(PhysicsKit::kD6MotionLocked, desc.zMotion);
    EXPECT_EQ(PhysicsKit::kD6MotionLimited, desc.twistMotion);
    EXPECT_EQ(PhysicsKit::kD6MotionLimited, desc.swing2Motion);
    // The default limits are given in degrees and must arrive in radians: twist from -20 to 70,
    // first swing 40, second swing 0.
    EXPECT_NEAR(JointRadians(-20), desc.twistLimit.low.value, 1e-6f);
    EXPECT_NEAR(JointRadians(70), desc.twistLimit.high.value, 1e-6f);
    EXPECT_NEAR(JointRadians(40), desc.swing1Limit.value, 1e-6f);
    EXPECT_EQ(0, desc.swing2Limit.value);
    EXPECT_EQ(uint32_t(PhysicsKit::kD6SlerpDrive), desc.flags);
    for (const PhysicsKit::JointDriveDesc& drive : {desc.swingDrive, desc.twistDrive, desc.slerpDrive})
    {
        // The drive type is 0 for all three drives, although spring, damping and force limit are
        // filled in.
        EXPECT_EQ(0u, drive.driveType);
        EXPECT_EQ(50, drive.spring);
        EXPECT_EQ(5, drive.damping);
        EXPECT_EQ(20, drive.forceLimit);
    }

    // Low is 30 and high is -10, so they are crossed. The kit's low end must take over the high
    // limit as a whole, with -10 degrees, bounce 0.3, spring 3 and damping 4; exchanging only the
    // angles would pair them with the wrong values.
    SoftJointLimit low, high;
    low.limit = 30;
    low.bounciness = 0.1f;
    low.spring = 1;
    low.damper = 2;
    high.limit = -10;
    high.bounciness = 0.3f;
    high.spring = 3;
    high.damper = 4;
    joint.SetLowTwistLimit(low);
    joint.SetHighTwistLimit(high);
    desc = KitDesc<PhysicsKit::D6JointDesc>(joint);
    EXPECT_NEAR(JointRadians(-10), desc.twistLimit.low.value, 1e-6f);
    EXPECT_EQ(0.3f, desc.twistLimit.low.restitution);
    EXPECT_EQ(3, desc.twistLimit.low.spring);
    EXPECT_EQ(4, desc.twistLimit.low.damping);
    EXPECT_NEAR(JointRadians(30), desc.twistLimit.high.value, 1e-6f);
    EXPECT_EQ(0.1f, desc.twistLimit.high.restitution);
    EXPECT_EQ(1, desc.twistLimit.high.spring);
    EXPECT_EQ(2, desc.twistLimit.high.damping);
    // The exchange is made for the kit alone; the stored low limit is still 30.
    EXPECT_EQ(30, joint.GetLowTwistLimit().limit);
}

TEST_F(JointKitTest, CharacterJointLimitsAreClampedByTheConsistencyCheck)
{
    struct Case
    {
        const char* name;
        float twist, swing;
        float checkedTwist, checkedSwing;
    };
    // Twist is held between -180 and 180 and swing between 0 and 180, so -5 becomes 0 for a swing
    // while -90 is kept for a twist.
    const Case cases[] = {
        {"inside", -90, 45, -90, 45},
        {"negative swing", 10, -5, 10, 0},
        {"beyond half a turn", 200, 200, 180, 180},
        {"below half a turn back", -200, 0, -180, 0},
    };
    GameObject& own = MakeBody("Own");
    CharacterJoint& joint = AddPhysicsComponent<CharacterJoint>(own);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SoftJointLimit twist, swing;
        twist.limit = c.twist;
        swing.limit = c.swing;
        joint.SetLowTwistLimit(twist);
        joint.SetHighTwistLimit(twist);
        joint.SetSwing1Limit(swing);
        joint.SetSwing2Limit(swing);
        // The values are compared after this call, which corrects the stored limits themselves,
        // unlike the hinge limits that are changed only on their way to the kit.
        joint.CheckConsistency();
        EXPECT_EQ(c.checkedTwist, joint.GetLowTwistLimit().limit);
        EXPECT_EQ(c.checkedTwist, joint.GetHighTwistLimit().limit);
        EXPECT_EQ(c.checkedSwing, joint.GetSwing1Limit().limit);
        EXPECT_EQ(c.checkedSwing, joint.GetSwing2Limit().limit);
    }
}

TEST_F(JointKitTest, CharacterJointTargetRotationGoesThroughTheJointFrame)
{
    GameObject& own = MakeBody("Own");
    CharacterJoint& joint = AddPhysicsComponent<CharacterJoint>(own);
    // The frame of axis x and swing axis y is the identity: the target goes to the kit inverted.
    Calls().clear();
    const Quaternionf turn = QuarterTurnAboutZ();
    // The factor 2 makes the quaternion non-unit; the recorded call shows unit length, so it is
    // normalized first. The kit gets the inverse, with z at -0.707107, while the getter answers
    // the rotation as asked for, normalized.
    joint.SetTargetRotation(turn * 2.0f);
    EXPECT_EQ((Strings{"setDriveOrientation 0,0,-0.707107,0.707107"}), Calls());
    EXPECT_NEAR(turn.z, joint.GetTargetRotation().z, 1e-6f);
    // A zero quaternion has no direction to normalize and becomes the identity, with w = 1.
    joint.SetTargetRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(1, joint.GetTargetRotation().w);
    EXPECT_EQ(0, joint.GetTargetRotation().z);

    // Every application resets the target to the body's present rotation.
    TransformOf(own).SetRotation(turn);
    // This target is a half turn about x and differs from the body's rotation, so the check after
    // ApplySettings can tell that the target was replaced.
    joint.SetTargetRotation(Quaternionf(1, 0, 0, 0));
    joint.ApplySettings();
    EXPECT_NEAR(turn.z, joint.GetTargetRotation().z, 1e-6f);

    // Without a kit joint nothing changes.
    own.SetActive(false);
    // The setter returns without storing anything while the joint is released, so a target set on
    // an inactive object is lost.
    joint.SetTargetRotation(Quaternionf(1, 0, 0, 0));
    EXPECT_NEAR(turn.z, joint.GetTargetRotation().z, 1e-6f);
}

TEST_F(JointKitTest, ConfigurableJointsResetFreeAndSendTheirSettingsInPlace)
{
    GameObject& own = MakeBody("Own");
    ConfigurableJoint& joint = AddPhysicsComponent<ConfigurableJoint>(own);
    PhysicsKit::D6JointDesc desc = KitDesc<PhysicsKit::D6JointDesc>(joint);
    for (int motion : {desc.xMotion, desc.yMotion, desc.zMotion, desc.twistMotion, desc.swing1Motion, desc.swing2Motion})
        EXPECT_EQ(PhysicsKit::kD6MotionFree, motion);
    // Free motions with limits of 0 are the defaults of a new configurable joint. Its drives have
    // type 0 and the largest force limit.
    EXPECT_EQ(0, desc.linearLimit.value);
    EXPECT_EQ(0, desc.twistLimit.high.value);
    for (const PhysicsKit::JointDriveDesc& drive :
         {desc.xDrive, desc.yDrive, desc.zDrive, desc.swingDrive, desc.twistDrive, desc.slerpDrive})
    {
        EXPECT_EQ(0u, drive.driveType);
        EXPECT_EQ(3.4028235e38f, drive.forceLimit);
    }
    EXPECT_EQ(0.1f, desc.projectionDistance);
    EXPECT_NEAR(JointRadians(5), desc.projectionAngle, 1e-7f);
    ExpectVector(Vector3f(0, 1, 0), joint.GetSecondaryAxis());

    SoftJointLimit low, high;
    // Crossed on purpose, 45 for low and -45 for high. The kit must get -45 as low and 45 as high,
    // as for the character joint.
    low.limit = 45;
    high.limit = -45;
    Calls().clear();
    joint.SetLowAngularXLimit(low);
    joint.SetHighAngularXLimit(high);
    joint.SetRotationDriveMode(1);
    joint.SetXMotion(1);
    // Four settings have changed, and each must have gone to the existing kit joint, not to a new
    // one.
    EXPECT_TRUE(CallsStartingWith("createJoint").empty());
    desc = KitDesc<PhysicsKit::D6JointDesc>(joint);
    EXPECT_NEAR(JointRadians(-45), desc.twistLimit.low.value, 1e-6f);
    EXPECT_NEAR(JointRadians(45), desc.twistLimit.high.value, 1e-6f);
    EXPECT_EQ(1u, desc.flags);
    EXPECT_EQ(1, desc.xMotion);

    // Targets go straight to the kit, the rotation unchanged.
    Calls().clear();
    joint.SetTargetRotation(QuarterTurnAboutZ());
    joint.SetTargetPosition(Vector3f(1, 2, 3));
    // Unlike the character joint above, z keeps its sign here: the target is passed on without
    // being inverted.
    EXPECT_EQ((Strings{"setDriveOrientation 0,0,0.707107,0.707107", "setDrivePosition 1,2,3"}), Calls());

    // A broken kit joint is not updated; the next application replaces it.
    RecordingPhysicsKit::SetJointState(*joint.GetKitJoint(), PhysicsKit::kJointBroken);
    // Cleared after the joint is marked as broken, so that the empty list can only mean that
    // SetYMotion sent nothing.
    Calls().clear();
    joint.SetYMotion(0);
    EXPECT_TRUE(Calls().empty());
    // Its descriptor cannot be read back, so the actors read as changed and the joint is rebuilt.
    joint.ApplySettings();
    EXPECT_EQ((Strings{"releaseJoint D6"}), CallsStartingWith("releaseJoint"));
    EXPECT_EQ((Strings{"createJoint D6"}), CallsStartingWith("createJoint"));
    // The motion that was set while the joint was broken is still stored in the component and
    // reaches the new joint.
    EXPECT_EQ(0, KitDesc<PhysicsKit::D6JointDesc>(joint).yMotion);
}

TEST_F(JointKitTest, ASwappedConfigurableJointKeepsTheOwnFrameAtIndexOne)
{
    GameObject& own = MakeBody("Own", Vector3f(0, 2, 0));
    GameObject& other = MakeBody("Other", Vector3f(3, 0, 0));
    ConfigurableJoint& joint = AddPhysicsComponent<ConfigurableJoint>(own);
    // The anchor's world point is (0,2,0) + (0,1,0) = (0,3,0), which is (-3,3,0) from the other
    // body at (3,0,0). Swapped, that frame has to stand at index 0 and the own one, (0,1,0), at
    // index 1.
    joint.SetAnchor(Vector3f(0, 1, 0));
    joint.SetConnectedBody(&BodyOf(other));
    Calls().clear();
    // The actors of a kit joint are exchanged by rebuilding it, so one release and one creation
    // are expected.
    joint.SetSwapBodies(true);
    EXPECT_EQ((Strings{"releaseJoint D6"}), CallsStartingWith("releaseJoint"));
    EXPECT_EQ((Strings{"createJoint D6"}), CallsStartingWith("createJoint"));
    const std::string swapped = "actors=other,own anchors=(-3,3,0)(0,1,0) axes=(1,0,0)(1,0,0) normals=(0,1,0)(0,1,0)";
    // Repeated because an application that swaps what it has just read back would be right only
    // every second time. A find result of 0 compares the start of the text and leaves out the
    // force, torque and flags behind it.
    for (int application = 0; application < 3; ++application)
    {
        SCOPED_TRACE(application);
        EXPECT_EQ(0u, FramesOf<PhysicsKit::D6JointDesc>(joint, own).find(swapped))
            << FramesOf<PhysicsKit::D6JointDesc>(joint, own);
        joint.ApplySettings();
    }
    // An axis change writes the frames where they belong too.
    joint.SetAnchor(Vector3f(0, 0, 0));
    // With the anchor at the body's origin the world point is (0,2,0), which is (-3,2,0) from the
    // other body.
    EXPECT_EQ(0u, FramesOf<PhysicsKit::D6JointDesc>(joint, own).find(
                      "actors=other,own anchors=(-3,2,0)(0,0,0) axes=(1,0,0)(1,0,0) normals=(0,1,0)(0,1,0)"))
        << FramesOf<PhysicsKit::D6JointDesc>(joint, own);
}

TEST_F(JointKitTest, AWorldSpaceFrameIgnoresTheBodysRotation)
{
    // Built by hand and not through MakeBody, because the rotation has to be set before the
    // Rigidbody and the joint are added.
    GameObject& own = MakePhysicsGameObject("Own");
    TransformOf(own).SetRotation(QuarterTurnAboutZ());
    AddPhysicsComponent<Rigidbody>(own);
    ConfigurableJoint& joint = AddPhysicsComponent<ConfigurableJoint>(own);
    joint.SetConfiguredInWorldSpace(true);
    const PhysicsKit::D6JointDesc desc = KitDesc<PhysicsKit::D6JointDesc>(joint);
    // Index 1 is the world here, as nothing is connected. The axis stays world x, and in a body
    // turned a quarter about z that direction is (0,-1,0).
    ExpectVector(Vector3f(1, 0, 0), V(desc.localAxis[1]));
    ExpectVector(Vector3f(0, -1, 0), V(desc.localAxis[0]));

    // Configured in the body's space, the same turn turns the axis the world sees.
    joint.SetConfiguredInWorldSpace(false);
    const PhysicsKit::D6JointDesc local = KitDesc<PhysicsKit::D6JointDesc>(joint);
    // Now the axis is x in the body's own space, and the turn carries it to world y.
    ExpectVector(Vector3f(1, 0, 0), V(local.localAxis[0]));
    ExpectVector(Vector3f(0, 1, 0), V(local.localAxis[1]));
}

// Behaviour on the Bullet kit.
class JointBulletTest : public testing::Test
{
protected:
    // Members are initialized in the order of their declaration. The comma expression for rules
    // therefore runs UseReportTestComponents before the scope is built, and the component rules
    // follow once the scope exists.
    JointBulletTest() : rules((UseReportTestComponents(), true)), scope(TestKit::Bullet) { InitializeComponentRules(); }
    // The body of the destructor runs before the members are destroyed, so the rules are cleaned
    // up while the scope is still alive. The extra registration is static and has to be cleared by
    // hand, or it would carry over into later scopes.
    ~JointBulletTest() override
    {
        CleanupComponentRules();
        PhysicsTestScope::SetExtraRegistration(nullptr, nullptr);
    }
    // Each step is 0.02 seconds, so 50 steps are one simulated second.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            scope.Manager().StepFixed(0.02f);
    }
    // Holds no information; it exists to run its initializer early. It must stay declared above
    // scope.
    bool rules;
    PhysicsTestScope scope;
};

TEST_F(JointBulletTest, AHeavyBodyBreaksItsWeakJointOnce)
{
    GameObject& own = MakeBody("Joint", Vector3f(0, 5, 0));
    AddPhysicsComponent<BoxCollider>(own);
    // A mass of 5 weighs about 49, well above the break force of 10, so holding the body is
    // already too much for the joint.
    BodyOf(own).SetMass(5);
    ReportListener& listener = AddPhysicsComponent<ReportListener>(own);
    (void)listener;
    HingeJoint& hinge = AddPhysicsComponent<HingeJoint>(own);
    // Taken before the steps because the break destroys the component and leaves the hinge
    // reference dangling. The ID can still be looked up afterwards.
    const int32_t jointID = hinge.GetInstanceID();
    hinge.SetBreakForce(10);
    ReceivedMessages().clear();
    Steps(5);
    // ASSERT, because the next line reads the first message. The second round of steps shows that
    // the break is not reported again.
    ASSERT_EQ(1u, ReceivedMessages().size());
    EXPECT_EQ(0u, ReceivedMessages()[0].find("Joint OnJointBreak ")) << ReceivedMessages()[0];
    EXPECT_EQ(nullptr, Object::FindLoadedObject(jointID));
    EXPECT_EQ(0u, GetPhysicsScene()->getNbJoints());
    Steps(5);
    EXPECT_EQ(1u, ReceivedMessages().size());
    // Free of the joint, the body falls.
    EXPECT_LT(TransformOf(own).GetPosition().y, 4.9f);
}

TEST_F(JointBulletTest, AStrongJointHoldsItsBodyAndOnlyDeactivationLetsGo)
{
    GameObject& own = MakeBody("Joint", Vector3f(0, 5, 0));
    AddPhysicsComponent<BoxCollider>(own);
    BodyOf(own).SetMass(5);
    FixedJoint& joint = AddPhysicsComponent<FixedJoint>(own);
    // 1000 is far above the weight of about 49. In the 25 steps, half a second, a free body would
    // drop more than a metre, so the tolerance of 0.05 clearly tells held from falling.
    joint.SetBreakForce(1000);
    Steps(25);
    EXPECT_NEAR(5, TransformOf(own).GetPosition().y, 0.05f);
    EXPECT_EQ(1u, GetPhysicsScene()->getNbJoints());
    own.SetActive(false);
    EXPECT_EQ(0u, GetPhysicsScene()->getNbJoints());
    own.SetActive(true);
    EXPECT_EQ(1u, GetPhysicsScene()->getNbJoints());
    EXPECT_NE(nullptr, joint.GetKitJoint());
}

TEST_F(JointBulletTest, AHingeMotorTurnsItsBodyAtItsSpeed)
{
    GameObject& own = MakeBody("Wheel");
    AddPhysicsComponent<BoxCollider>(own);
    // Without gravity only the motor acts on the body, and the axis along z turns it in the x-y
    // plane.
    BodyOf(own).SetUseGravity(false);
    HingeJoint& hinge = AddPhysicsComponent<HingeJoint>(own);
    hinge.SetAxis(Vector3f(0, 0, 1));
    JointMotor motor;
    motor.targetVelocity = 90;
    motor.force = 100;
    hinge.SetMotor(motor);
    hinge.SetUseMotor(true);
    // One second at 90 degrees a second gives the expected 90 degrees.
    Steps(50);
    EXPECT_NEAR(90, hinge.GetAngle(), 5);
    EXPECT_NEAR(90, hinge.GetVelocity(), 2);
    const Quaternionf rotation = TransformOf(own).GetRotation();
    // For a turn about z the angle is twice atan2(z, w). This reads the transform, so it also
    // checks that the hinge's own angle agrees in sign and size with what the body did.
    EXPECT_NEAR(kPi / 2, 2 * std::atan2(rotation.z, rotation.w), JointRadians(5));
    // The anchor holds the body where it was.
    ExpectVector(Vector3f(0, 0, 0), TransformOf(own).GetPosition(), 0.01f);
}

TEST_F(JointBulletTest, ASpringJointHangsItsBodyNearItsMaximumDistance)
{
    GameObject& own = MakeBody("Weight", Vector3f(0, 0, 0));
    AddPhysicsComponent<BoxCollider>(own);
    SpringJoint& spring = AddPhysicsComponent<SpringJoint>(own);
    spring.SetSpring(500);
    spring.SetDamper(20);
    spring.SetMaxDistance(1);
    // Three seconds give the damper time to settle the swing. At a mass of 1 the stretch is 9.81 /
    // 500, about 0.02, below the maximum distance of 1.
    Steps(150);
    // The spring stretches by the weight over its stiffness beyond the maximum.
    EXPECT_NEAR(-1 - 9.81f / 500, TransformOf(own).GetPosition().y, 0.03f);
}

// The kit's contact rules on Bullet, where the friction of a pair and the group filter are ours.
class KitContactTest : public testing::Test
{
protected:
    KitContactTest() : scope(TestKit::Bullet) {}
    PhysicsKit::Scene& Scene() { return *GetPhysicsScene(); }
    // half holds half extents, and a null body pointer makes the actor static. The descriptors are
    // locals referred to by address, so the actor is created before they go out of scope.
    PhysicsKit::Actor* Box(const PhysicsKit::Pose& pose, const PhysicsKit::Vec3& half, uint16_t material, uint16_t group,
                           bool dynamic)
    {
        PhysicsKit::BoxShapeDesc shape;
        shape.dimensions = half;
        shape.materialIndex = material;
        shape.group = group;
        PhysicsKit::BodyDesc body;
        body.mass = 1;
        body.massSpaceInertia = PhysicsKit::Vec3(1, 1, 1);
        PhysicsKit::ActorDesc actor;
        actor.shapes.push_back(&shape);
        actor.globalPose = pose;
        actor.body = dynamic ? &body : nullptr;
        return Scene().createActor(actor);
    }
    // Steps the scene without the manager, so no component code takes part. Each step is started,
    // flushed and then fetched before the next simulate; the true passed to fetchResults makes it
    // wait for the results.
    void Run(int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            Scene().simulate(0.02f);
            Scene().flushStream();
            Scene().fetchResults(1, true);
        }
    }
    PhysicsTestScope scope;
};

// Writes the rotation into the upper two rows and columns only. The remaining entries stay as a
// default Pose sets them.
PhysicsKit::Pose TurnedAboutZ(float radians, const PhysicsKit::Vec3& at)
{
    PhysicsKit::Pose pose;
    const float c = std::cos(radians), s = std::sin(radians);
    pose.m[0][0] = c;
    pose.m[0][1] = -s;
    pose.m[1][0] = s;
    pose.m[1][1] = c;
    pose.t = at;
    return pose;
}

TEST_F(KitContactTest, TheLargerCombineModeDecidesWhetherABoxSlidesDownASlope)
{
    struct Case
    {
        const char* name;
        int mode;
        bool slides;
    };
    // tan 20 degrees is 0.364: friction 0.2 on 0.8 holds at 0.5 and 0.8, not at 0.2 or 0.16.
    const Case cases[] = {
        {"average", PhysicsKit::kCombineAverage, false},
        {"min", PhysicsKit::kCombineMin, true},
        {"multiply", PhysicsKit::kCombineMultiply, true},
        {"max", PhysicsKit::kCombineMax, false},
    };
    const float slope = JointRadians(20);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsKit::MaterialDesc slippery, rough;
        slippery.dynamicFriction = slippery.staticFriction = 0.2f;
        rough.dynamicFriction = rough.staticFriction = 0.8f;
        // The box's material asks for average; the slope's mode is the larger and wins.
        rough.frictionCombineMode = c.mode;
        PhysicsKit::Material* boxMaterial = Scene().createMaterial(slippery);
        PhysicsKit::Material* slopeMaterial = Scene().createMaterial(rough);
        PhysicsKit::Actor* ground =
            Box(TurnedAboutZ(slope, PhysicsKit::Vec3(0, 0, 0)), PhysicsKit::Vec3(10, 0.5f, 2),
                slopeMaterial->getMaterialIndex(), 0, false);
        // The half heights of the slope and the box add up to 0.75. The box is moved by that much
        // along the slope's normal, (-sin, cos), so it starts just touching, with neither a drop
        // nor an overlap.
        const float up = 0.5f + 0.25f;
        PhysicsKit::Actor* box = Box(TurnedAboutZ(slope, PhysicsKit::Vec3(-std::sin(slope) * up, std::cos(slope) * up, 0)),
                                     PhysicsKit::Vec3(0.25f, 0.25f, 0.25f), boxMaterial->getMaterialIndex(), 0, true);
        const float startX = box->getGlobalPosition().x;
        Run(50);
        // The two bounds lie far apart, 0.3 for sliding and 0.05 for holding, so small settling at
        // the start does not decide the result.
        const float travelled = std::fabs(box->getGlobalPosition().x - startX);
        if (c.slides)
            EXPECT_GT(travelled, 0.3f);
        else
            EXPECT_LT(travelled, 0.05f);
        // The actors go before the materials that their shapes refer to, and everything is
        // released so that the next mode starts with an empty slope.
        Scene().releaseActor(*box);
        Scene().releaseActor(*ground);
        Scene().releaseMaterial(*boxMaterial);
        Scene().releaseMaterial(*slopeMaterial);
    }
}

TEST_F(KitContactTest, BoxesInAGroupThatDoesNotCollideWithItselfPassThroughEachOther)
{
    struct Case
    {
        const char* name;
        uint16_t group;
        bool collide;
    };
    const Case cases[] = {{"group 0 collides", 0, true}, {"group 3 is filtered", 3, false}};
    Scene().setGroupCollisionFlag(3, 3, false);
    // Without gravity the boxes keep to the x axis, so contact alone can stop them from crossing.
    Scene().setGravity(PhysicsKit::Vec3(0, 0, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsKit::Pose left, right;
        left.t = PhysicsKit::Vec3(-1, 0, 0);
        right.t = PhysicsKit::Vec3(1, 0, 0);
        PhysicsKit::Actor* a = Box(left, PhysicsKit::Vec3(0.5f, 0.5f, 0.5f), 0, c.group, true);
        PhysicsKit::Actor* b = Box(right, PhysicsKit::Vec3(0.5f, 0.5f, 0.5f), 0, c.group, true);
        // The faces are 1 apart and close at 4 a second, so they meet after 0.25 seconds.
        // Unhindered, the boxes change places within the one second that is run, a at 1 and b at
        // -1, which is why the order of their x positions tells whether they collided.
        a->setLinearVelocity(PhysicsKit::Vec3(2, 0, 0));
        b->setLinearVelocity(PhysicsKit::Vec3(-2, 0, 0));
        Run(50);
        if (c.collide)
            EXPECT_LT(a->getGlobalPosition().x, b->getGlobalPosition().x);
        else
            EXPECT_GT(a->getGlobalPosition().x, b->getGlobalPosition().x);
        Scene().releaseActor(*a);
        Scene().releaseActor(*b);
    }
}
}
