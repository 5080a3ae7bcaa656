/*
 * Drives Rigidbody through its public calls against one of two kits. Tests on the Bullet kit read
 * back poses, masses and motion, while tests on the recording kit compare the text of the calls
 * that the body sends, in order. The recorded calls sit in one shared list, so those tests set up
 * first, clear the list, act, and only then compare; otherwise the calls of the setup would count
 * too. Time passes in two ways: Step runs the scene directly, and the manager's StepFixed is used
 * where interpolation or the end of a scripted kinematic move is under test.
 */
#include "Runtime/Physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/AnimatorRootMotionRecord.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Tests/Runtime/Physics/PhysicsMeshHelpers.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Physics/RecordingPhysicsKit.h"

using RecordingPhysicsKit::Calls;
using RecordingPhysicsKit::CallsStartingWith;
using Varav::GameObject;

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
// CountLog is given these texts, so they have to follow the wording that the module logs; a
// message reworded there must be reworded here too.
const char* const kInertiaRefused = "Inertia tensor must be larger then zero in all coordinates.";
const char* const kTooDeep = "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange";
const char* const kNoActor = "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

// Compares each axis by itself with an absolute tolerance, and a tolerance of 0 asks for equal
// values. A miss is reported but does not end the test, so the checks after it still run.
void RigidbodyExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

Vector3f FromKit(const PhysicsKit::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

GameObject& RigidbodyMakeChild(GameObject& parent, const char* name, const Vector3f& localPosition)
{
    // The parent is set before the position, so localPosition is written last and counts from the
    // parent, whatever SetParent did to the local pose.
    GameObject& child = MakePhysicsGameObject(name);
    TransformOf(child).SetParent(&TransformOf(parent));
    TransformOf(child).SetLocalPosition(localPosition);
    return child;
}

// The calls recorded from the first that starts with the prefix on.
std::vector<std::string> CallsFrom(const std::string& prefix)
{
    // Returns a copy, so the result outlives a later Calls().clear(). Without a match the search
    // ends at calls.end() and the result is empty, which then fails a comparison with expected
    // calls instead of reading past the list.
    const std::vector<std::string>& calls = Calls();
    auto first = std::find_if(calls.begin(), calls.end(),
                              [&](const std::string& call) { return call.compare(0, prefix.size(), prefix) == 0; });
    return std::vector<std::string>(first, calls.end());
}

// Simulates steps times delta seconds on the scene alone: Step(300) is 6 seconds at the default
// 0.02. The results are fetched before the next round starts, so the getters read the state after
// the last step.
void Step(int steps, float delta = 0.02f)
{
    for (int i = 0; i < steps; ++i)
    {
        GetPhysicsScene()->simulate(delta);
        GetPhysicsScene()->flushStream();
        GetPhysicsScene()->fetchResults(1, true);
    }
}

// googletest builds a new fixture object for each test, so each test gets a kit scope of its own.
// The scope is a member and is therefore in place before the test body makes its first object.
class RigidbodyTest : public testing::Test
{
protected:
    explicit RigidbodyTest(TestKit kit = TestKit::Bullet) : scope(kit) {}

    // A body on its own game object with a unit box collider on the same object.
    Rigidbody& BodyWithBox(const Vector3f& position = Vector3f(0, 0, 0), BoxCollider** box = nullptr)
    {
        GameObject& gameObject = MakePhysicsGameObject("body");
        TransformOf(gameObject).SetLocalPosition(position);
        // The collider goes on before the body, so adding the body has to gather a collider that
        // already exists. The returned body therefore has its shape and its mass distribution from
        // the start.
        BoxCollider& collider = AddPhysicsComponent<BoxCollider>(gameObject);
        // Callers that never touch the collider again leave the pointer out.
        if (box != nullptr)
            *box = &collider;
        return AddPhysicsComponent<Rigidbody>(gameObject);
    }

    // Also gives the tests the log counter and the manager, through CountLog and Manager.
    PhysicsTestScope scope;
};

class RigidbodyKitTest : public RigidbodyTest
{
protected:
    RigidbodyKitTest() : RigidbodyTest(TestKit::Recording) {}
    // The root motion tests put a TimeManager of their own into this slot. Emptying it keeps the
    // pointer from reaching the next test; it runs before the fixture's scope is destroyed.
    void TearDown() override { SetManagerAtIndex(kTimeManager, nullptr); }
};
}

// Gathering the colliders.

TEST_F(RigidbodyTest, ANewBodyTakesOverItsChildsColliderAtItsRelativePose)
{
    GameObject& parent = MakePhysicsGameObject("parent");
    TransformOf(parent).SetLocalPosition(Vector3f(1, 0, 0));
    // The quarter turn about Y tells the two frames apart: the child stands at 1,0,-2 in the world
    // but at 2,0,0 in the parent's frame. A shape placed by its world offset would fail the local
    // pose check below.
    TransformOf(parent).SetLocalRotation(EulerToQuaternion(Vector3f(0, 1.5707964f, 0)));
    GameObject& child = RigidbodyMakeChild(parent, "child", Vector3f(2, 0, 0));
    BoxCollider& box = AddPhysicsComponent<BoxCollider>(child);
    // Makes sure there is something to take over: until a body arrives, the collider has a static
    // actor of its own.
    ASSERT_TRUE(box.IsOnOwnStaticActor());

    Rigidbody& body = AddPhysicsComponent<Rigidbody>(parent);
    ASSERT_NE(nullptr, box.GetShape());
    EXPECT_EQ(&body, box.GetAttachedRigidbody());
    EXPECT_EQ(body.GetActor(), &box.GetShape()->getActor());
    RigidbodyExpectNear(Vector3f(2, 0, 0), FromKit(box.GetShape()->getLocalPose().t));
    RigidbodyExpectNear(TransformOf(child).GetPosition(), FromKit(box.GetShape()->getGlobalPose().t));
    EXPECT_FLOAT_EQ(1.0f, body.GetMass()) << "the unchanged mass, spread over the new shape";
    // The one box carries the whole mass, so the centre of mass lies at the box's centre, given in
    // the body's frame.
    RigidbodyExpectNear(Vector3f(2, 0, 0), body.GetCenterOfMass());
}

TEST_F(RigidbodyKitTest, TakingOverAColliderReleasesItsStaticActorAndSpreadsTheSameMass)
{
    GameObject& parent = MakePhysicsGameObject("parent");
    GameObject& child = RigidbodyMakeChild(parent, "child", Vector3f(0, 2, 0));
    AddPhysicsComponent<BoxCollider>(child);
    // Cleared after the collider is added, so its own static actor and shape are not in the list.
    Calls().clear();
    AddPhysicsComponent<Rigidbody>(parent);
    // The order is the point: the static actor goes first, then the shape is made anew on the body
    // at the child's offset, and the mass is spread once at the end, when the shape is there to
    // carry it.
    EXPECT_EQ((std::vector<std::string>{"releaseActor static", "createShape type=2 at=0,2,0 flags=0x0 skeleton=0",
                                        "updateMassFromShapes 0 1"}),
              CallsFrom("releaseActor"));
    ASSERT_FALSE(Calls().empty());
    // The body's actor is the first call of all, ahead of the release, because the collider's new
    // shape needs an actor to join.
    EXPECT_EQ("createActor main body mass=1 inertia=1,1,1 flags=0x900 damping=0,0.05 iterations=6 refused=0", Calls()[0]);
}

TEST_F(RigidbodyTest, RemovingOnlyTheBodyMakesItsCollidersStaticAgainOrJoinsTheNextBodyUp)
{
    GameObject& top = MakePhysicsGameObject("top");
    GameObject& middle = RigidbodyMakeChild(top, "middle", Vector3f(0, 1, 0));
    GameObject& leaf = RigidbodyMakeChild(middle, "leaf", Vector3f(0, 1, 0));
    BoxCollider& box = AddPhysicsComponent<BoxCollider>(leaf);
    Rigidbody& outer = AddPhysicsComponent<Rigidbody>(top);
    // The inner body arrives second and takes the box away from the outer one, since it is nearer
    // on the way up from the leaf.
    Rigidbody& inner = AddPhysicsComponent<Rigidbody>(middle);
    ASSERT_EQ(&inner, box.GetAttachedRigidbody());

    DestroyObjectImmediateUnderRules(&inner, true);
    EXPECT_EQ(&outer, box.GetAttachedRigidbody()) << "the next body up takes it";
    // The shape's offset is counted anew from the new owner: 1 up to the middle plus 1 up to the
    // leaf gives 0,2,0 against the top.
    RigidbodyExpectNear(Vector3f(0, 2, 0), FromKit(box.GetShape()->getLocalPose().t));

    // With no body left above it the box falls back to its own static actor, and it must stay
    // where it was in the world.
    DestroyObjectImmediateUnderRules(&outer, true);
    ASSERT_NE(nullptr, box.GetShape());
    EXPECT_TRUE(box.IsOnOwnStaticActor());
    RigidbodyExpectNear(Vector3f(0, 2, 0), FromKit(box.GetShape()->getGlobalPose().t));
}

TEST_F(RigidbodyTest, TheSearchForABodySkipsAnInactiveOneAndTheIgnoredOne)
{
    GameObject& top = MakePhysicsGameObject("top");
    GameObject& middle = RigidbodyMakeChild(top, "middle", Vector3f(0, 1, 0));
    GameObject& leaf = RigidbodyMakeChild(middle, "leaf", Vector3f(0, 1, 0));
    BoxCollider& box = AddPhysicsComponent<BoxCollider>(leaf);
    Rigidbody& outer = AddPhysicsComponent<Rigidbody>(top);
    Rigidbody& inner = AddPhysicsComponent<Rigidbody>(middle);
    EXPECT_EQ(&inner, box.FindAttachedRigidbody(nullptr));
    // Ignoring a body gives the answer as if that body were gone: the search goes on upwards past
    // it.
    EXPECT_EQ(&outer, box.FindAttachedRigidbody(&inner));
    middle.Deactivate(0);
    EXPECT_EQ(&outer, box.FindAttachedRigidbody(nullptr));
    // The inner body is inactive and the outer one is ignored, so the search runs out of parents
    // and answers null.
    EXPECT_EQ(nullptr, box.FindAttachedRigidbody(&outer));
}

TEST_F(RigidbodyKitTest, DestroyingTheWholeGameObjectRebuildsNothing)
{
    GameObject& parent = MakePhysicsGameObject("parent");
    AddPhysicsComponent<BoxCollider>(RigidbodyMakeChild(parent, "child", Vector3f(0, 2, 0)));
    AddPhysicsComponent<BoxCollider>(parent);
    AddPhysicsComponent<Rigidbody>(parent);
    Calls().clear();
    DestroyGameObjectHierarchy(parent);
    // The colliders must not be made static again while their objects are going too. The message
    // indexes the list only when the check fails, and then it has at least one entry.
    EXPECT_TRUE(CallsStartingWith("create").empty()) << CallsStartingWith("create")[0];
    EXPECT_EQ(1u, CallsStartingWith("releaseActor body").size());
}

TEST_F(RigidbodyKitTest, DeactivationParksTheActorInTheInactiveSceneWithItsState)
{
    GameObject& parent = MakePhysicsGameObject("parent");
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(parent);
    // A drag that differs from the default of 0 shows in the descriptor text below that the state
    // was carried over and not started afresh.
    body.SetDrag(3);
    ASSERT_TRUE(body.GetWriteBackNode().IsLinked());
    Calls().clear();
    parent.Deactivate(0);
    // The state is saved before the release, since the new actor in the inactive scene is built
    // from it.
    EXPECT_EQ((std::vector<std::string>{"saveBodyToDesc", "releaseActor body",
                                        "createActor inactive body mass=1 inertia=1,1,1 flags=0x900 damping=3,0.05 "
                                        "iterations=6 refused=0"}),
              Calls());
    EXPECT_FALSE(body.IsInMainScene());
    // The write-back node is linked only while the body is in the main scene, so a parked body is
    // not in the manager's lists.
    EXPECT_FALSE(body.GetWriteBackNode().IsLinked());
    parent.Activate();
    EXPECT_TRUE(body.IsInMainScene());
    EXPECT_FLOAT_EQ(3.0f, body.GetDrag());
    EXPECT_TRUE(body.GetWriteBackNode().IsLinked());
}

TEST_F(RigidbodyKitTest, TheStoredLayoutFollowsTheComponentPart)
{
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(MakePhysicsGameObject("body"));
    TypeTree tree;
    TypeTree::CopyFrom(body, tree, 0);
    EXPECT_EQ(2, tree.m_Version);
    std::vector<std::string> fields;
    // Joins name, type and flag into one string per field, in stored order. A field that is added,
    // moved, retyped or flagged differently then fails the single comparison below.
    for (const TypeTree* child : tree.m_Children)
        fields.push_back(std::string(child->m_Name.c_str()) + " " + child->m_Type.c_str() + " " +
                         std::to_string(child->m_MetaFlag));
    const std::vector<std::string> expected = {
        "m_GameObject PPtr<GameObject> 65601", "m_Mass float 2048",   "m_Drag float 2048",
        "m_AngularDrag float 2048",           "m_UseGravity bool 2048", "m_IsKinematic bool 0",
        "m_Interpolate UInt8 16384",          "m_Constraints int 4194305", "m_CollisionDetection int 0"};
    EXPECT_EQ(expected, fields);
}

// Settings.

TEST_F(RigidbodyTest, AZeroMassIsStoredAndTheConsistencyCheckRaisesIt)
{
    Rigidbody& body = BodyWithBox();
    // The setter does not clamp: 0 stays stored as it is until CheckConsistency lifts it to 1e-7.
    // A mass of 4 passes through the check unchanged.
    body.SetMass(0);
    EXPECT_EQ(0.0f, body.GetStoredMass());
    body.CheckConsistency();
    EXPECT_EQ(1e-7f, body.GetStoredMass());
    body.SetMass(4);
    body.CheckConsistency();
    EXPECT_EQ(4.0f, body.GetStoredMass());
}

// The body wakes when a bit set in from is missing in to. From 6 to 2, bit 4 is let go and it
// wakes; from 4 to 6 a bit is only added and it does not, nor when the value stays the same.
TEST_F(RigidbodyKitTest, ReleasingAFreezeWakesTheBody)
{
    const struct
    {
        int from, to;
        bool wakes;
    } cases[] = {{0, 4, false}, {4, 0, true}, {4, 6, false}, {6, 2, true}, {0x7e, 0x7e, false}};
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(MakePhysicsGameObject("body"));
    for (const auto& c : cases)
    {
        body.SetConstraints(c.from);
        // Going from the previous case's value to this from value may itself release a freeze and
        // wake the body, so those calls are dropped before the step that counts.
        Calls().clear();
        body.SetConstraints(c.to);
        EXPECT_EQ(c.wakes, !CallsStartingWith("wakeUp").empty()) << c.from << " -> " << c.to;
        EXPECT_EQ(c.to, body.GetConstraints());
        if (c.wakes)
        {
            EXPECT_EQ("wakeUp 0.39999998", Calls()[0]) << "before the flags change";
        }
    }
    // The value passed is 0x85. Bits 0x01 and 0x80 lie outside the freeze bits 0x7e and are
    // dropped, which leaves 4.
    body.SetConstraints(4 | 0x81);
    EXPECT_EQ(4, body.GetConstraints()) << "only the freeze bits";
    body.SetFreezeRotation(true);
    // Freezing the rotation sets the three bits 0x70 on top of the 4 already there, and taking it
    // back clears just those three, so a position freeze survives both.
    EXPECT_EQ(0x74, body.GetConstraints());
    EXPECT_TRUE(body.GetFreezeRotation());
    body.SetFreezeRotation(false);
    EXPECT_EQ(4, body.GetConstraints());
}

TEST_F(RigidbodyTest, ASetCentreOfMassStopsTheCollidersFromMovingIt)
{
    BoxCollider* box = nullptr;
    Rigidbody& body = BodyWithBox(Vector3f(0, 0, 0), &box);
    box->SetCenter(Vector3f(1, 0, 0));
    // The centre still follows the collider here, which shows that the later standstill comes from
    // SetCenterOfMass and not from a collider that has no effect.
    RigidbodyExpectNear(Vector3f(1, 0, 0), body.GetCenterOfMass());
    body.SetCenterOfMass(Vector3f(0, 0.5f, 0));
    box->SetCenter(Vector3f(3, 0, 0));
    box->SetSize(Vector3f(2, 2, 2));
    RigidbodyExpectNear(Vector3f(0, 0.5f, 0), body.GetCenterOfMass());
    EXPECT_FALSE(body.HasAutomaticMassDistribution());
    // A new mass is still taken when the distribution is manual: only the amount changes, and the
    // centre stays where it was set.
    body.SetMass(5);
    EXPECT_FLOAT_EQ(5.0f, body.GetMass());
    RigidbodyExpectNear(Vector3f(0, 0.5f, 0), body.GetCenterOfMass());
}

TEST_F(RigidbodyTest, AnInertiaTensorWithAZeroIsRefusedAndStillEndsTheAutomaticDistribution)
{
    BoxCollider* box = nullptr;
    Rigidbody& body = BodyWithBox(Vector3f(0, 0, 0), &box);
    const Vector3f before = body.GetInertiaTensor();
    // One zero coordinate is enough for a refusal. The old tensor stays in the kit and one message
    // is logged, yet the call still switches the body to a manual distribution.
    body.SetInertiaTensor(Vector3f(1, 0, 1));
    EXPECT_EQ(1, scope.CountLog(kInertiaRefused));
    RigidbodyExpectNear(before, body.GetInertiaTensor());
    EXPECT_FALSE(body.HasAutomaticMassDistribution());
    // Under the automatic distribution this would move the centre of mass to 2,0,0.
    box->SetCenter(Vector3f(2, 0, 0));
    // No distribution any more.
    RigidbodyExpectNear(Vector3f(0, 0, 0), body.GetCenterOfMass());
    body.SetInertiaTensor(Vector3f(2, 3, 4));
    RigidbodyExpectNear(Vector3f(2, 3, 4), body.GetInertiaTensor());
    // Still 1: the valid tensor was taken without adding a second message.
    EXPECT_EQ(1, scope.CountLog(kInertiaRefused));
}

TEST_F(RigidbodyTest, ANewDetectionModeRebuildsEveryShapeAndTheSameOneNothing)
{
    const struct
    {
        int mode;
        bool dynamicFlag, skeleton;
    } cases[] = {{2, true, true}, {1, false, true}, {0, false, false}};
    GameObject& gameObject = MakePhysicsGameObject("body");
    BoxCollider& box = AddPhysicsComponent<BoxCollider>(gameObject);
    SphereCollider& sphere = AddPhysicsComponent<SphereCollider>(RigidbodyMakeChild(gameObject, "child", Vector3f(0, 1, 0)));
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(gameObject);
    for (const auto& c : cases)
    {
        body.SetCollisionDetectionMode(c.mode);
        // Both the collider on the body's own object and the one on its child have to be rebuilt,
        // and both must still belong to the body afterwards.
        for (Collider* collider : {static_cast<Collider*>(&box), static_cast<Collider*>(&sphere)})
        {
            ASSERT_NE(nullptr, collider->GetShape());
            EXPECT_EQ(&body, collider->GetAttachedRigidbody());
            EXPECT_EQ(c.dynamicFlag, collider->GetShape()->getFlag(PhysicsKit::kShapeDynamicDynamicCCD)) << c.mode;
            EXPECT_EQ(c.skeleton, collider->GetShape()->getCCDSkeleton() != nullptr) << c.mode;
        }
        const PhysicsKit::Shape* shape = box.GetShape();
        body.SetCollisionDetectionMode(c.mode);
        EXPECT_EQ(shape, box.GetShape()) << "the current mode again leaves the shape";
        EXPECT_EQ(c.mode, body.GetCollisionDetectionMode());
    }
}

TEST_F(RigidbodyTest, ADensityChangesTheKitMassButNotTheStoredOne)
{
    BoxCollider* box = nullptr;
    Rigidbody& body = BodyWithBox(Vector3f(0, 0, 0), &box);
    box->SetSize(Vector3f(1, 2, 1));
    // The box measures 1 x 2 x 1, so density 3 makes 6. The kit holds that mass, while the stored
    // value, which SetMass would write, keeps its 1.
    body.SetDensity(3);
    EXPECT_FLOAT_EQ(6.0f, body.GetMass()) << "density times the box's volume";
    EXPECT_EQ(1.0f, body.GetStoredMass());
}

// A convex mesh weighs by the volume its hull encloses, as a box does: the hull of a 1 x 2 x 1 box
// at density 3 weighs 6.
TEST_F(RigidbodyTest, AConvexMeshWeighsByTheVolumeOfItsHull)
{
    GameObject& gameObject = MakePhysicsGameObject("body");
    // The eight corners of the box and twelve triangles, two for each face. The corners run from
    // -0.5,-1,-0.5 to 0.5,1,0.5.
    Mesh& mesh = MakePhysicsMesh({{-0.5f, -1, -0.5f}, {0.5f, -1, -0.5f}, {0.5f, 1, -0.5f}, {-0.5f, 1, -0.5f},
                                  {-0.5f, -1, 0.5f}, {0.5f, -1, 0.5f}, {0.5f, 1, 0.5f}, {-0.5f, 1, 0.5f}},
                                 {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5});
    MeshCollider& hull = AddPhysicsComponent<MeshCollider>(gameObject);
    hull.SetConvex(true);
    hull.SetSharedMesh(&mesh);
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(gameObject);
    // Asserted before the mass is read: if the hull had not been made there would be no shape to
    // weigh, and the mass below would say nothing about volume.
    ASSERT_NE(nullptr, hull.GetShape());
    body.SetDensity(3);
    EXPECT_NEAR(6.0f, body.GetMass(), 1e-4f) << "density times the hull's volume";
}

TEST_F(RigidbodyTest, MassSpreadsOverSolidShapesByVolumeAndPassesOverTriggers)
{
    GameObject& gameObject = MakePhysicsGameObject("body");
    BoxCollider& small = AddPhysicsComponent<BoxCollider>(gameObject);
    BoxCollider& large = AddPhysicsComponent<BoxCollider>(gameObject);
    small.SetCenter(Vector3f(-1, 0, 0));
    large.SetCenter(Vector3f(2, 0, 0));
    large.SetSize(Vector3f(2, 1, 1));
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(gameObject);
    body.SetMass(3);
    EXPECT_FLOAT_EQ(3.0f, body.GetMass());
    // (1 x -1 + 2 x 2) / 3.
    RigidbodyExpectNear(Vector3f(1, 0, 0), body.GetCenterOfMass());
    large.SetIsTrigger(true);
    // The large box has become a trigger and no longer counts, so the whole mass moves to the
    // small one at -1.
    RigidbodyExpectNear(Vector3f(-1, 0, 0), body.GetCenterOfMass());
    small.SetIsTrigger(true);
    // No solid shape: the mass sits at the origin.
    RigidbodyExpectNear(Vector3f(0, 0, 0), body.GetCenterOfMass());
    // With nothing solid left the tensor falls back to 1,1,1, but the total mass keeps its 3.
    RigidbodyExpectNear(Vector3f(1, 1, 1), body.GetInertiaTensor());
    EXPECT_FLOAT_EQ(3.0f, body.GetMass());
}

// Kinematic bodies.

TEST_F(RigidbodyKitTest, AKinematicBodyMovedByItsTransformGetsATargetAndAScriptMoveClearsTheFlag)
{
    GameObject& gameObject = MakePhysicsGameObject("body");
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(gameObject);
    body.SetIsKinematic(true);
    EXPECT_FALSE(body.IsMovedByKinematicTarget());
    Calls().clear();
    TransformOf(gameObject).SetLocalPosition(Vector3f(1, 2, 3));
    // A transform write places the kinematic actor at once and also makes the same spot its
    // target. It also raises the flag that IsMovedByKinematicTarget reads.
    EXPECT_EQ((std::vector<std::string>{"setGlobalPosition 1,2,3", "moveGlobalPosition 1,2,3"}), Calls());
    EXPECT_TRUE(body.IsMovedByKinematicTarget());

    // Bit 0x10 marks the change as an animation's. The body then gets a target only and is not
    // placed directly.
    const int animatedMove = kPositionChanged | 0x10;
    Calls().clear();
    body.TransformChanged(animatedMove);
    EXPECT_EQ((std::vector<std::string>{"moveGlobalPosition 1,2,3"}), Calls()) << "an animation moves by target only";
    EXPECT_TRUE(body.IsMovedByKinematicTarget());

    Calls().clear();
    body.MovePosition(Vector3f(4, 5, 6));
    EXPECT_EQ((std::vector<std::string>{"moveGlobalPosition 4,5,6"}), Calls());
    // A script's move takes over from the transform, so the flag drops although a target was set.
    EXPECT_FALSE(body.IsMovedByKinematicTarget());
    Calls().clear();
    TransformOf(gameObject).SetLocalPosition(Vector3f(1, 2, 3));
    // The script's target is sent once more after the two calls of the transform write. The last
    // target is the one that holds, so 4,5,6 wins over 1,2,3.
    EXPECT_EQ((std::vector<std::string>{"setGlobalPosition 1,2,3", "moveGlobalPosition 1,2,3", "moveGlobalPosition 4,5,6"}), Calls())
        << "until the next step a transform write does not undo the script's move";
    EXPECT_FALSE(body.IsMovedByKinematicTarget());
    // The manager's step ends the hold of the script's move. After it a transform change sets its
    // own target again, with no 4,5,6 behind it.
    scope.Manager().StepFixed(0.02f);
    Calls().clear();
    body.TransformChanged(animatedMove);
    EXPECT_EQ((std::vector<std::string>{"moveGlobalPosition 1,2,3"}), Calls()) << "the step carried the move out";
    body.SetIsKinematic(false);
    EXPECT_FALSE(body.IsMovedByKinematicTarget());
}

TEST_F(RigidbodyKitTest, ForcesOnAKinematicBodyDoNothing)
{
    GameObject& gameObject = MakePhysicsGameObject("body");
    AddPhysicsComponent<BoxCollider>(gameObject);
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(gameObject);
    body.SetIsKinematic(true);
    Calls().clear();
    body.AddForce(Vector3f(1, 0, 0), 0);
    body.AddRelativeForce(Vector3f(1, 0, 0), 1);
    body.AddTorque(Vector3f(1, 0, 0), 2);
    body.AddRelativeTorque(Vector3f(1, 0, 0), 5);
    body.AddForceAtPosition(Vector3f(1, 0, 0), Vector3f(0, 1, 0), 0);
    body.AddExplosionForce(10, Vector3f(0, -1, 0), 5, 0, 0);
    EXPECT_TRUE(CallsStartingWith("add").empty());
    // The counter-check: the same torque call on a body that is no longer kinematic is recorded,
    // so the empty list above comes from the kinematic state and not from the recorder.
    body.SetIsKinematic(false);
    Calls().clear();
    body.AddRelativeTorque(Vector3f(1, 0, 0), 5);
    EXPECT_EQ((std::vector<std::string>{"addLocalTorque 1,0,0 mode=5 wake=1"}), Calls());
}

TEST_F(RigidbodyKitTest, ARefusedActorLeavesEveryGetterAtItsDefault)
{
    // Has to be set before the body is added, because the actor is asked for at that moment.
    RecordingPhysicsKit::RefuseBodies(true);
    GameObject& gameObject = MakePhysicsGameObject("body");
    BoxCollider& box = AddPhysicsComponent<BoxCollider>(gameObject);
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(gameObject);
    ASSERT_EQ(nullptr, body.GetActor());
    EXPECT_EQ(nullptr, box.GetShape());
    EXPECT_EQ(1, scope.CountLog(kNoActor)) << "the collider could not join the body";

    // From here to the reset, the setters and actions run without an actor and have to get through
    // without touching one.
    body.SetMass(3);
    body.SetDrag(2);
    body.SetIsKinematic(true);
    body.SetIsKinematic(false);
    body.SetConstraints(4);
    body.SetFreezeRotation(true);
    body.SetUseGravity(false);
    body.SetCollisionDetectionMode(2);
    body.SetInterpolation(1);
    body.SetDetectCollisions(false);
    body.SetCenterOfMass(Vector3f(1, 1, 1));
    body.SetInertiaTensor(Vector3f(1, 1, 1));
    body.SetInertiaTensorRotation(Quaternionf::identity());
    body.SetDensity(2);
    body.SetVelocity(Vector3f(1, 0, 0));
    body.SetAngularVelocity(Vector3f(1, 0, 0));
    body.SetMaxAngularVelocity(3);
    body.SetSolverIterationCount(9);
    body.SetSleepVelocity(1);
    body.SetSleepAngularVelocity(1);
    body.Sleep();
    body.WakeUp();
    body.SetPosition(Vector3f(1, 0, 0));
    body.SetRotation(Quaternionf::identity());
    body.MovePosition(Vector3f(1, 0, 0));
    body.MoveRotation(Quaternionf::identity());
    body.AddForce(Vector3f(1, 0, 0), 0);
    body.AddExplosionForce(1, Vector3f(0, 0, 0), 1, 0, 0);
    TransformOf(gameObject).SetLocalPosition(Vector3f(0, 3, 0));
    body.ResetToDefaults();
    // ResetToDefaults has just put the stored values back, so the mass is set again to show that a
    // setter still stores without an actor.
    body.SetMass(3);

    EXPECT_EQ(3.0f, body.GetStoredMass()) << "setters still store";
    EXPECT_EQ(0.0f, body.GetMass());
    EXPECT_EQ(0.0f, body.GetDrag());
    EXPECT_EQ(0.0f, body.GetAngularDrag());
    EXPECT_EQ(0.0f, body.GetMaxAngularVelocity());
    EXPECT_EQ(0, body.GetSolverIterationCount());
    EXPECT_EQ(0.0f, body.GetSleepVelocity());
    EXPECT_EQ(0.0f, body.GetSleepAngularVelocity());
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_FALSE(body.IsKinematic());
    // Gravity is on by default, yet the answer is false: this getter asks the actor and not the
    // stored value, and without an actor it gives a fixed answer.
    EXPECT_FALSE(body.GetUseGravity());
    EXPECT_FALSE(body.GetFreezeRotation());
    EXPECT_EQ(0, body.GetConstraints());
    // This getter and the next one are the two that answer true without an actor.
    EXPECT_TRUE(body.GetDetectCollisions());
    EXPECT_TRUE(body.GetUseConeFriction());
    for (const Vector3f& v : {body.GetVelocity(), body.GetAngularVelocity(), body.GetCenterOfMass(),
                              body.GetWorldCenterOfMass(), body.GetInertiaTensor(), body.GetPosition(),
                              body.GetPointVelocity(Vector3f(1, 1, 1)), body.GetRelativePointVelocity(Vector3f(1, 1, 1))})
        RigidbodyExpectNear(Vector3f(0, 0, 0), v, 0);
    // The rotations answer identity and not an all-zero quaternion, so callers can go on
    // calculating with them.
    EXPECT_TRUE(CompareApproximately(Quaternionf::identity(), body.GetRotation()));
    EXPECT_TRUE(CompareApproximately(Quaternionf::identity(), body.GetInertiaTensorRotation()));
    RaycastHit hit;
    EXPECT_FALSE(body.SweepTest(Vector3f(0, 0, 1), 10, hit));
    body.SweepTestAll(Vector3f(0, 0, 1), 10);
    // The fields are the movement, the rotation, the gravity weight and the handled mark, which a
    // body sets once it has moved.
    AnimatorRootMotionRecord record = {Vector3f(1, 0, 0), Quaternionf::identity(), 1, 0};
    body.ApplyAnimatorMove(record);
    EXPECT_EQ(0, record.handled) << "nothing moved the body";
    EXPECT_EQ(nullptr, body.GetInterpolationEntry());
    EXPECT_FALSE(body.GetWriteBackNode().IsLinked());
}

// Explosions and sweeps.

TEST_F(RigidbodyKitTest, ExplosionsPushFromTheClosestPointWithTheirFalloff)
{
    // The push runs from the explosion to the closest point, here 0,0,0, with strength 5 times 1 -
    // distance / radius. From 3,4,0 the distance is 5, so radius 10 halves the push to -1.5,-2,0
    // and radius 4 clamps it to zero, printed as -0. In the last case the source is lowered from 4
    // to 3 for the direction only; the falloff still uses distance 4: 5 x (1 - 4/8) = 2.5.
    const struct
    {
        Vector3f position;
        float radius, upwards;
        const char* expected;
    } cases[] = {
        {{0, 0, 0}, 10, 0, "addForceAtPos 0,5,0 at 0,0,0 mode=1 wake=1"},   // inside the bounds: straight up
        {{3, 4, 0}, 0, 0, "addForceAtPos -3,-4,0 at 0,0,0 mode=1 wake=1"},  // no radius: no falloff
        {{3, 4, 0}, 10, 0, "addForceAtPos -1.5,-2,0 at 0,0,0 mode=1 wake=1"},
        {{3, 4, 0}, 4, 0, "addForceAtPos -0,-0,0 at 0,0,0 mode=1 wake=1"},  // beyond the radius
        {{0, 4, 0}, 8, 1, "addForceAtPos 0,-2.5,0 at 0,0,0 mode=1 wake=1"}, // from below the centre
    };
    Rigidbody& body = BodyWithBox();
    for (const auto& c : cases)
    {
        Calls().clear();
        body.AddExplosionForce(5, c.position, c.radius, c.upwards, 1);
        EXPECT_EQ((std::vector<std::string>{c.expected}), Calls());
    }
}

TEST_F(RigidbodyKitTest, TheClosestPointOfTheBoundsKeepsTheEarlierShapeOnATie)
{
    GameObject& gameObject = MakePhysicsGameObject("body");
    // The order of the two matters: the right shape is added first and therefore comes first in
    // the search.
    AddPhysicsComponent<BoxCollider>(RigidbodyMakeChild(gameObject, "right", Vector3f(1, 0, 0)));
    AddPhysicsComponent<BoxCollider>(RigidbodyMakeChild(gameObject, "left", Vector3f(-1, 0, 0)));
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(gameObject);
    Vector3f closest;
    float sqrDistance = 0;
    body.ClosestPointOnBounds(Vector3f(0, 0, 0), closest, sqrDistance);
    // Both shapes are at squared distance 1 from the origin, and a later shape must be strictly
    // nearer to replace an earlier one. From -0.5 the left one wins with 0.25 against 2.25.
    RigidbodyExpectNear(Vector3f(1, 0, 0), closest);
    EXPECT_FLOAT_EQ(1.0f, sqrDistance);
    body.ClosestPointOnBounds(Vector3f(-0.5f, 0, 0), closest, sqrDistance);
    RigidbodyExpectNear(Vector3f(-1, 0, 0), closest);

    Rigidbody& bare = AddPhysicsComponent<Rigidbody>(MakePhysicsGameObject("bare"));
    TransformOf(bare.GetGameObject()).SetLocalPosition(Vector3f(0, 2, 0));
    bare.ClosestPointOnBounds(Vector3f(0, 5, 0), closest, sqrDistance);
    // Without shapes: the centre of mass.
    RigidbodyExpectNear(Vector3f(0, 2, 0), closest);
    // The distance comes back squared: from 0,2,0 to 0,5,0 is 3, which gives 9.
    EXPECT_FLOAT_EQ(9.0f, sqrDistance);
}

TEST_F(RigidbodyKitTest, SweepsReachAMillionForInfinityAndReportAtMost128Hits)
{
    BoxCollider* box = nullptr;
    Rigidbody& body = BodyWithBox(Vector3f(0, 0, 0), &box);
    // Two more than the 128 there is room for, so the limit itself is tested.
    RecordingPhysicsKit::SetSweepHits(130);
    Calls().clear();
    RaycastHit hit;
    ASSERT_TRUE(body.SweepTest(Vector3f(0, 0, 1), kInfinity, hit));
    // The hit lies halfway along the sweep: half of the million that stands in for infinity, and
    // below half of 20.
    EXPECT_FLOAT_EQ(500000.0f, hit.distance);
    const std::vector<RaycastHit>& all = body.SweepTestAll(Vector3f(0, 0, 1), 20);
    EXPECT_EQ((std::vector<std::string>{"linearSweep 0,0,1e+06 flags=3 user=0 room=1",
                                        "linearSweep 0,0,20 flags=11 user=0 room=128"}),
              Calls());
    ASSERT_EQ(128u, all.size());
    EXPECT_EQ(box, all[127].collider);
    EXPECT_FLOAT_EQ(10.0f, all[127].distance) << "t times the swept length";
    EXPECT_EQ(127u, all[127].faceID);
    RigidbodyExpectNear(Vector3f(127, 0, 0), all[127].point);
    EXPECT_EQ(0.0f, all[0].u);
    RecordingPhysicsKit::SetSweepHits(2);
    // The returned reference points to an array that the next call refills, so the earlier result
    // now also shows 2 hits. A caller who needs both results must copy the first.
    EXPECT_EQ(&all, &body.SweepTestAll(Vector3f(0, 0, 1), kInfinity)) << "one shared array";
    EXPECT_EQ(2u, all.size());
}

TEST_F(RigidbodyTest, ASweepOfTheBodysShapesFindsWhatLiesAhead)
{
    GameObject& floor = MakePhysicsGameObject("floor");
    BoxCollider& floorBox = AddPhysicsComponent<BoxCollider>(floor);
    floorBox.SetSize(Vector3f(4, 1, 4));
    BoxCollider* own = nullptr;
    Rigidbody& body = BodyWithBox(Vector3f(0, 5, 0), &own);
    RaycastHit hit;
    ASSERT_TRUE(body.SweepTest(Vector3f(0, -1, 0), 10, hit));
    EXPECT_EQ(&floorBox, hit.collider);
    // The floor's top is at 0.5 and the underside of the body's box at 5 - 0.5 = 4.5, so 4 lie
    // between them and a sweep of 3.5 falls short.
    EXPECT_NEAR(4.0f, hit.distance, 0.01f);
    EXPECT_FALSE(body.SweepTest(Vector3f(0, -1, 0), 3.5f, hit));
    EXPECT_FALSE(body.SweepTest(Vector3f(0, 1, 0), kInfinity, hit)) << "its own shape is never hit";
    // Exactly one hit: the floor, without the body's own box.
    EXPECT_EQ(1u, body.SweepTestAll(Vector3f(0, -1, 0), 10).size());
}

// Root motion.

TEST_F(RigidbodyKitTest, RootMotionSplitsTheVerticalSpeedByTheGravityWeight)
{
    TimeManager* time = NewPhysicsObject<TimeManager>();
    SetManagerAtIndex(kTimeManager, time);
    // The velocities below are the movement times this rate, so the test stops here if the rate is
    // another one.
    ASSERT_FLOAT_EQ(50.0f, time->GetInvDeltaTime());
    // The movement 1,2,0 times 50 gives a speed of 50,100,0. The vertical part is blended with the
    // body's own -3 by the weight: at 0.5, half of 100 and half of -3 make 48.5. The rest of the
    // weight is held up against gravity: 0.5 x 9.81 = 4.905. At weight 1 there is nothing to hold
    // and no force is sent.
    const struct
    {
        float weight;
        const char* velocity;
        const char* force;
    } cases[] = {{1, "setLinearVelocity 50,-3,0", nullptr},
                 {0, "setLinearVelocity 50,100,0", "addForce -0,9.81,-0 mode=0 wake=1"},
                 {0.5f, "setLinearVelocity 50,48.5,0", "addForce -0,4.905,-0 mode=0 wake=1"}};
    Rigidbody& body = BodyWithBox();
    for (const auto& c : cases)
    {
        body.SetVelocity(Vector3f(0, -3, 0));
        Calls().clear();
        AnimatorRootMotionRecord record = {Vector3f(1, 2, 0), Quaternionf::identity(), c.weight, 0};
        body.ApplyAnimatorMove(record);
        EXPECT_EQ(1, record.handled);
        EXPECT_EQ((std::vector<std::string>{c.velocity}), CallsStartingWith("setLinearVelocity")) << c.weight;
        const std::vector<std::string> forces = CallsStartingWith("addForce");
        EXPECT_EQ(c.force != nullptr ? std::vector<std::string>{c.force} : std::vector<std::string>(), forces) << c.weight;
        EXPECT_EQ("setGlobalOrientation", Calls().back()) << "then the rotation";
    }
    // At weight 0 the full counterforce would be due, but a body without gravity would be driven
    // upwards by it.
    body.SetUseGravity(false);
    Calls().clear();
    AnimatorRootMotionRecord record = {Vector3f(1, 2, 0), Quaternionf::identity(), 0, 0};
    body.ApplyAnimatorMove(record);
    EXPECT_TRUE(CallsStartingWith("addForce").empty()) << "no gravity to hold off";
}

TEST_F(RigidbodyKitTest, RootMotionWorksInTheBodysFrame)
{
    TimeManager* time = NewPhysicsObject<TimeManager>();
    SetManagerAtIndex(kTimeManager, time);
    GameObject& gameObject = MakePhysicsGameObject("body");
    // Lying on its side: the body's Y is the world's -X.
    TransformOf(gameObject).SetLocalRotation(EulerToQuaternion(Vector3f(0, 0, 1.5707964f)));
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(gameObject);
    PhysicsKit::Actor& actor = *body.GetActor();
    const Quaternionf r = TransformOf(gameObject).GetRotation();
    // Gives the actor the transform's rotation explicitly, so that both describe the same frame
    // before the motion is applied.
    actor.setGlobalOrientationQuat(PhysicsKit::Quat(r.x, r.y, r.z, r.w));
    body.SetVelocity(Vector3f(-2, 0, 0));
    Calls().clear();
    AnimatorRootMotionRecord record = {Vector3f(0, 0.1f, 0), r, 1, 0};
    body.ApplyAnimatorMove(record);
    const Vector3f velocity = body.GetVelocity();
    // The velocity -2,0,0 runs along the body's own Y, and weight 1 keeps it. The movement of 0.1
    // along the world's Y is sideways for the body and becomes 0.1 x 50 = 5. Split along the
    // world's axes instead, both parts would come out as 0.
    RigidbodyExpectNear(Vector3f(-2, 5, 0), velocity, 1e-4f);
}

TEST_F(RigidbodyKitTest, TheFirstRootMotionHandlerMarksTheRecordAndTheNextChangesNothing)
{
    TimeManager* time = NewPhysicsObject<TimeManager>();
    SetManagerAtIndex(kTimeManager, time);
    GameObject& gameObject = MakePhysicsGameObject("body");
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(gameObject);
    body.SetIsKinematic(true);
    TransformOf(gameObject).SetLocalPosition(Vector3f(1, 0, 0));
    Calls().clear();
    AnimatorRootMotionRecord record = {Vector3f(0, 0, 2), Quaternionf::identity(), 1, 0};
    // The message carries the address of the record, so the handled mark the body sets arrives in
    // this local variable.
    MessageData data(kMessageParameterAnimatorRootMotion, reinterpret_cast<intptr_t>(&record));
    gameObject.SendMessageAny(kOnAnimatorMoveBuiltin, data);
    EXPECT_EQ(1, record.handled);
    // A kinematic body gets no velocity. The movement is added to its place, 1,0,0 + 0,0,2, and
    // position and rotation are each set directly and then as a target.
    EXPECT_EQ((std::vector<std::string>{"setGlobalPosition 1,0,2", "moveGlobalPosition 1,0,2",
                                        "setGlobalOrientationQuat 0,0,0,1", "moveGlobalOrientationQuat 0,0,0,1"}),
              Calls());
    EXPECT_FALSE(body.IsMovedByKinematicTarget());
    Calls().clear();
    // The record is already marked as handled, so applying it again must not move the body a
    // second time.
    body.ApplyAnimatorMove(record);
    EXPECT_TRUE(Calls().empty());
}

// The manager's lists.

TEST_F(RigidbodyKitTest, BodiesAreOrderedByDepthAndTheDeepestShareTheLastList)
{
    GameObject* parent = &MakePhysicsGameObject("level 0");
    GameObject* levelTwo = nullptr;
    // Seventy levels go past the last list, number 63. The body at depth 2 is in list 2 without a
    // message; the one at depth 70 goes into list 63 and logs one.
    for (int depth = 1; depth <= 70; ++depth)
    {
        parent = &RigidbodyMakeChild(*parent, "level", Vector3f(0, 0, 0));
        if (depth == 2)
            levelTwo = parent;
    }
    Rigidbody& shallow = AddPhysicsComponent<Rigidbody>(*levelTwo);
    EXPECT_EQ(0, scope.CountLog(kTooDeep));
    EXPECT_EQ(&shallow.GetWriteBackNode(), scope.Manager().GetRigidbodyOrderList(2).next);
    Rigidbody& deep = AddPhysicsComponent<Rigidbody>(*parent);
    EXPECT_EQ(1, scope.CountLog(kTooDeep));
    EXPECT_EQ(&deep.GetWriteBackNode(), scope.Manager().GetRigidbodyOrderList(63).next);
    EXPECT_EQ(&deep, scope.Manager().GetRigidbodyOrderList(63).next->owner);
}

TEST_F(RigidbodyKitTest, TheInterpolationEntryLivesWhileInterpolatingInTheMainSceneAndTeleportsSkipIt)
{
    GameObject& gameObject = MakePhysicsGameObject("body");
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(gameObject);
    EXPECT_EQ(nullptr, body.GetInterpolationEntry());
    body.SetInterpolation(Rigidbody::kInterpolate);
    InterpolationEntry* entry = body.GetInterpolationEntry();
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(&entry->node, scope.Manager().GetInterpolationList().next);
    // A new entry starts with skip set, since there is no earlier pose to blend from yet.
    EXPECT_EQ(1, entry->skip);
    // Cleared by hand before each move, so a 1 afterwards can only come from that move. A
    // transform write and SetPosition are teleports and set it; MovePosition is a motion to be
    // blended and does not.
    entry->skip = 0;
    TransformOf(gameObject).SetLocalPosition(Vector3f(0, 1, 0));
    EXPECT_EQ(1, entry->skip) << "a teleported body is not blended";
    entry->skip = 0;
    body.MovePosition(Vector3f(0, 2, 0));
    EXPECT_EQ(0, entry->skip);
    body.SetPosition(Vector3f(0, 3, 0));
    EXPECT_EQ(1, entry->skip);

    gameObject.Deactivate(0);
    // The entry is dropped with the main scene and made again on activation, so a pointer to it
    // must not be kept across the two.
    EXPECT_EQ(nullptr, body.GetInterpolationEntry());
    EXPECT_FALSE(scope.Manager().GetInterpolationList().IsLinked());
    gameObject.Activate();
    EXPECT_NE(nullptr, body.GetInterpolationEntry());
    body.SetInterpolation(Rigidbody::kNoInterpolation);
    EXPECT_EQ(nullptr, body.GetInterpolationEntry());
}

// Coarse physics on Bullet.

TEST_F(RigidbodyTest, ADroppedSphereComesToRestOnABox)
{
    GameObject& floor = MakePhysicsGameObject("floor");
    AddPhysicsComponent<BoxCollider>(floor).SetSize(Vector3f(4, 1, 4));
    GameObject& ball = MakePhysicsGameObject("ball");
    TransformOf(ball).SetLocalPosition(Vector3f(0, 3, 0));
    AddPhysicsComponent<SphereCollider>(ball).SetRadius(0.5f);
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(ball);
    Step(5);
    EXPECT_LT(body.GetPosition().y, 3.0f) << "it falls";
    // Six seconds, far more than the roughly 0.64 that a fall of 2 units takes, so the ball has
    // time to settle with its centre at 0.5 + 0.5 = 1.
    Step(300);
    EXPECT_NEAR(1.0f, body.GetPosition().y, 0.05f) << "resting on the top face at 0.5";
    EXPECT_NEAR(0.0f, Magnitude(body.GetVelocity()), 0.05f);
}

TEST_F(RigidbodyTest, FreezesHoldTheBodyAgainstForcesAndGravity)
{
    const struct
    {
        int constraints;
        // 0x7e freezes position and rotation. 0x70 freezes the rotation alone, so that body still
        // falls and is pushed sideways.
        bool moves;
    } cases[] = {{0x7e, false}, {0x70, true}, {0, true}};
    for (const auto& c : cases)
    {
        Rigidbody& body = BodyWithBox(Vector3f(0, 10, 0));
        body.SetConstraints(c.constraints);
        body.AddForce(Vector3f(100, 0, 0), 0);
        body.AddTorque(Vector3f(0, 100, 0), 0);
        Step(10);
        EXPECT_EQ(c.moves, Magnitude(body.GetPosition() - Vector3f(0, 10, 0)) > 0.01f) << c.constraints;
        // Removed before the next case, which puts a new body at the same place.
        DestroyGameObjectHierarchy(body.GetGameObject());
    }
}

TEST_F(RigidbodyTest, AKinematicBodyReachesItsTargetInOneStep)
{
    Rigidbody& body = BodyWithBox(Vector3f(0, 0, 0));
    body.SetIsKinematic(true);
    body.MovePosition(Vector3f(0, 0, 1));
    // MovePosition only sets a target: the pose stays until the scene steps.
    RigidbodyExpectNear(Vector3f(0, 0, 0), body.GetPosition());
    Step(1);
    RigidbodyExpectNear(Vector3f(0, 0, 1), body.GetPosition());
    body.AddForce(Vector3f(0, 1000, 0), 0);
    Step(5);
    // Neither gravity nor forces move it.
    RigidbodyExpectNear(Vector3f(0, 0, 1), body.GetPosition());
}

// Scripts that read an interpolated body's transform and write it back (a tween's hand-off) see
// the blend, not the body's pose; putting the blend back does not drag the body there.
TEST_F(RigidbodyTest, PuttingBackTheBlendOfAnInterpolatedBodyLeavesTheBodyWhereItIs)
{
    Rigidbody& body = BodyWithBox(Vector3f(0, 0, 0));
    body.SetIsKinematic(true);
    body.SetInterpolation(Rigidbody::kInterpolate);
    // One step before the move gives the body a first pose, 0,0,0, for the blend to start from.
    scope.Manager().StepFixed(0.02f);
    body.MovePosition(Vector3f(1, 0, 0));
    scope.Manager().StepFixed(0.02f);
    // Time 0.01 with the last step at 0.0 and a step length of 0.02 is halfway, so the transform
    // shows 0.5 between 0 and 1 while the body is already at 1.
    scope.Manager().InterpolateAt(0.01, 0.0, 0.02f);
    Transform& transform = TransformOf(body.GetGameObject());
    const Vector3f shown = transform.GetPosition();
    RigidbodyExpectNear(Vector3f(0.5f, 0, 0), shown);

    transform.SetPosition(Vector3f(3, 0, 0));
    // Writing exactly the shown blend is recognised and returns the body to its own pose, 1,0,0,
    // even after the write of 3,0,0 in between. Taken as an ordinary write it would pull the body
    // back to 0.5.
    transform.SetPosition(shown);
    {
        SCOPED_TRACE("at its own pose, not the blend");
        RigidbodyExpectNear(Vector3f(1, 0, 0), body.GetPosition());
    }
    body.MovePosition(Vector3f(2, 0, 0));
    scope.Manager().StepFixed(0.02f);
    RigidbodyExpectNear(Vector3f(2, 0, 0), body.GetPosition());
    scope.Manager().InterpolateAt(0.01, 0.0, 0.02f);
    {
        SCOPED_TRACE("blended from where it was");
        // Halfway from 1 to 2. The blend goes on from the body's real pose, and the two writes
        // have not left a skip behind.
        RigidbodyExpectNear(Vector3f(1.5f, 0, 0), transform.GetPosition());
    }

    transform.SetPosition(Vector3f(5, 0, 0));
    {
        SCOPED_TRACE("any other pose still teleports");
        RigidbodyExpectNear(Vector3f(5, 0, 0), body.GetPosition());
    }
}

TEST_F(RigidbodyTest, ForceModesScaleByMassAndTime)
{
    const struct
    {
        int mode;
        // A value of 2 on a mass of 2 for one step of 0.02: a force gives 2 / 2 x 0.02 = 0.02, an
        // impulse 2 / 2 = 1, a velocity change 2, and an acceleration 2 x 0.02 = 0.04. The smooth
        // modes match their plain counterparts.
        float velocity;
    } cases[] = {{PhysicsKit::kForceModeForce, 0.02f},         {PhysicsKit::kForceModeImpulse, 1.0f},
                 {PhysicsKit::kForceModeVelocityChange, 2.0f}, {PhysicsKit::kForceModeAcceleration, 0.04f},
                 {PhysicsKit::kForceModeSmoothImpulse, 1.0f},  {PhysicsKit::kForceModeSmoothVelocityChange, 2.0f}};
    for (const auto& c : cases)
    {
        Rigidbody& body = BodyWithBox();
        body.SetUseGravity(false);
        body.SetMass(2);
        body.AddForce(Vector3f(2, 0, 0), c.mode);
        Step(1);
        EXPECT_NEAR(c.velocity, body.GetVelocity().x, 1e-4f) << c.mode;
        DestroyGameObjectHierarchy(body.GetGameObject());
    }
}

TEST_F(RigidbodyTest, APointMovesWithTheSpinAboutTheCentreOfMass)
{
    BoxCollider* box = nullptr;
    Rigidbody& body = BodyWithBox(Vector3f(5, 0, 0), &box);
    box->SetCenter(Vector3f(1, 0, 0));
    body.SetVelocity(Vector3f(0, 0, 3));
    body.SetAngularVelocity(Vector3f(0, 0, 1));
    RigidbodyExpectNear(Vector3f(6, 0, 0), body.GetWorldCenterOfMass());
    // The centre of mass is at 6, so the point at 7 has an arm of 1,0,0. A spin of 1 about Z adds
    // 0,1,0 to the body's velocity 0,0,3.
    RigidbodyExpectNear(Vector3f(0, 1, 3), body.GetPointVelocity(Vector3f(7, 0, 0)));
    // In the body's frame 1,0,0 is the centre of mass itself, so the spin adds nothing. The next
    // point lies 1 above it in Y and gains -1 in X.
    RigidbodyExpectNear(Vector3f(0, 0, 3), body.GetRelativePointVelocity(Vector3f(1, 0, 0)));
    RigidbodyExpectNear(Vector3f(-1, 0, 3), body.GetRelativePointVelocity(Vector3f(1, 1, 0)));
}

TEST_F(RigidbodyTest, KitHeldSettingsReadBackAndSurviveAMoveBetweenScenes)
{
    Rigidbody& body = BodyWithBox();
    body.SetDrag(0.5f);
    body.SetAngularDrag(0.25f);
    body.SetMaxAngularVelocity(2);
    body.SetSolverIterationCount(9);
    body.SetSleepVelocity(0.3f);
    body.SetSleepAngularVelocity(0.4f);
    body.SetUseGravity(false);
    body.SetConstraints(0x12);
    body.SetDetectCollisions(false);
    body.SetUseConeFriction(false);
    body.SetIsKinematic(true);
    // The actor is rebuilt twice here, for the inactive scene and back again. A setting that is
    // not carried in the saved state would come back as its default, which is why the values above
    // differ from the defaults.
    body.GetGameObject().Deactivate(0);
    body.GetGameObject().Activate();
    EXPECT_FLOAT_EQ(0.5f, body.GetDrag());
    EXPECT_FLOAT_EQ(0.25f, body.GetAngularDrag());
    EXPECT_FLOAT_EQ(2.0f, body.GetMaxAngularVelocity());
    EXPECT_EQ(9, body.GetSolverIterationCount());
    EXPECT_FLOAT_EQ(0.3f, body.GetSleepVelocity());
    EXPECT_FLOAT_EQ(0.4f, body.GetSleepAngularVelocity());
    EXPECT_FALSE(body.GetUseGravity());
    EXPECT_EQ(0x12, body.GetConstraints());
    EXPECT_TRUE(body.IsKinematic());
    EXPECT_FALSE(body.GetDetectCollisions()) << "the actor flags move with the body";
    EXPECT_FALSE(body.GetUseConeFriction());
}

TEST_F(RigidbodyTest, TheSpinStaysBelowTheMaximumAndASleepingBodyWakesOnRequest)
{
    Rigidbody& body = BodyWithBox(Vector3f(0, 5, 0));
    body.SetUseGravity(false);
    body.SetMaxAngularVelocity(2);
    body.SetAngularVelocity(Vector3f(0, 10, 0));
    Step(1);
    // The spin asked for is 10; one step is enough to cut it down to the maximum.
    EXPECT_NEAR(2.0f, Magnitude(body.GetAngularVelocity()), 1e-3f);
    body.Sleep();
    EXPECT_TRUE(body.IsSleeping());
    // Sleeping stops the body as well, so the spin is gone and does not resume on waking.
    RigidbodyExpectNear(Vector3f(0, 0, 0), body.GetAngularVelocity());
    body.WakeUp();
    EXPECT_FALSE(body.IsSleeping());
}

TEST_F(RigidbodyTest, ABodyThatDetectsNoCollisionsFallsThroughTheFloor)
{
    GameObject& floor = MakePhysicsGameObject("floor");
    AddPhysicsComponent<BoxCollider>(floor).SetSize(Vector3f(4, 1, 4));
    Rigidbody& body = BodyWithBox(Vector3f(0, 2, 0));
    body.SetDetectCollisions(false);
    Step(100);
    // Two seconds of free fall end far below -2. A body held by the floor would rest at 1.
    EXPECT_LT(body.GetPosition().y, -2.0f);
}

TEST_F(RigidbodyTest, ResettingABodyWithAnActorPutsTheKitBackToo)
{
    BoxCollider* box = nullptr;
    Rigidbody& body = BodyWithBox(Vector3f(0, 0, 0), &box);
    // Each value differs from the one expected after the reset, so a setting the reset left out
    // would show.
    body.SetMass(4);
    body.SetDrag(2);
    body.SetAngularDrag(3);
    body.SetConstraints(0x7e);
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    body.SetCollisionDetectionMode(Rigidbody::kContinuousDynamic);
    body.SetInterpolation(Rigidbody::kExtrapolate);
    body.ResetToDefaults();
    EXPECT_FLOAT_EQ(1.0f, body.GetMass());
    EXPECT_FLOAT_EQ(0.0f, body.GetDrag());
    EXPECT_FLOAT_EQ(0.05f, body.GetAngularDrag());
    EXPECT_EQ(0, body.GetConstraints());
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_TRUE(body.GetUseGravity());
    EXPECT_EQ(Rigidbody::kDiscrete, body.GetCollisionDetectionMode());
    EXPECT_EQ(nullptr, box->GetShape()->getCCDSkeleton()) << "the shapes were rebuilt without skeletons";
    EXPECT_EQ(Rigidbody::kNoInterpolation, body.GetInterpolation());
    EXPECT_EQ(nullptr, body.GetInterpolationEntry());
}

TEST_F(RigidbodyTest, ContinuousDetectionStopsAFastBodyAtAThinWall)
{
    const struct
    {
        int mode;
        bool wallIsABody, passes;
    } cases[] = {{Rigidbody::kDiscrete, false, true},          {Rigidbody::kContinuous, false, false},
                 {Rigidbody::kContinuousDynamic, false, false}, {Rigidbody::kContinuous, true, true},
                 {Rigidbody::kContinuousDynamic, true, false}};
    for (const auto& c : cases)
    {
        GameObject& wall = MakePhysicsGameObject("wall");
        TransformOf(wall).SetLocalPosition(Vector3f(0, 0, 5));
        AddPhysicsComponent<BoxCollider>(wall).SetSize(Vector3f(4, 4, 0.2f));
        // Kinematic, so the wall counts as a body but does not fall or give way to the ball.
        if (c.wallIsABody)
            AddPhysicsComponent<Rigidbody>(wall).SetIsKinematic(true);
        GameObject& ball = MakePhysicsGameObject("ball");
        AddPhysicsComponent<SphereCollider>(ball).SetRadius(0.1f);
        Rigidbody& body = AddPhysicsComponent<Rigidbody>(ball);
        body.SetUseGravity(false);
        body.SetCollisionDetectionMode(c.mode);
        body.SetVelocity(Vector3f(0, 0, 100));
        Step(1);
        // After one step the wall is still ahead, so the ball must have covered its full 2 units
        // in each mode.
        EXPECT_NEAR(2.0f, body.GetPosition().z, 0.01f) << "free flight, mode " << c.mode;
        Step(3);
        EXPECT_EQ(c.passes, body.GetPosition().z > 5)
            << "mode " << c.mode << (c.wallIsABody ? " against a body" : "") << " at " << body.GetPosition().z;
        // Both go before the next case, so no earlier wall or ball is left in the path.
        DestroyGameObjectHierarchy(ball);
        DestroyGameObjectHierarchy(wall);
    }
}
