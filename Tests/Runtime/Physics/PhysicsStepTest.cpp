/*
 * Checks what a physics step does around the simulation: the order of the scene calls, the writing
 * of body poses into transforms, the blending between steps, and two components, the constant
 * force and the raycast collider. The step and force tests use the recording kit, where a test
 * places an actor as if the simulation had moved it and reads the list of kit calls. That list
 * also holds calls from the setup, so tests that compare it clear it just before the part they
 * check. The raycast collider tests need real shapes and contacts and run on Bullet.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Physics/RecordingPhysicsKit.h"

using RecordingPhysicsKit::CallsStartingWith;
using Varav::GameObject;
using Strings = std::vector<std::string>;

namespace
{
GameObject& PhysicsStepMakeChild(GameObject& parent, const char* name, const Vector3f& localPosition = Vector3f(0, 0, 0))
{
    GameObject& child = MakePhysicsGameObject(name);
    TransformOf(child).SetParent(&TransformOf(parent));
    TransformOf(child).SetLocalPosition(localPosition);
    return child;
}

void PhysicsStepExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Where the simulation left the body.
void MoveActor(Rigidbody& body, const Vector3f& position)
{
    // Goes straight to the actor and past the Rigidbody, so the transform learns of the move only
    // when a step or an interpolation writes it.
    body.GetActor()->setGlobalPosition(PhysicsKit::Vec3(position.x, position.y, position.z));
}

// The scene calls of a step, in order.
Strings StepCalls()
{
    Strings step;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Other recorded calls are dropped and the rest keep their order.
    for (const std::string& call : RecordingPhysicsKit::Calls())
        if (call.rfind("flush", 0) == 0 || call.rfind("simulate", 0) == 0 || call.rfind("fetchResults", 0) == 0)
            step.push_back(call);
    return step;
}

class PhysicsStepTest : public testing::Test
{
protected:
    PhysicsStepTest() : scope(TestKit::Recording) {}
    PhysicsTestScope scope;
};

TEST_F(PhysicsStepTest, TheFixedStepSimulatesThenWritesParentsBeforeTheirChildren)
{
    GameObject& parent = MakePhysicsGameObject("Parent");
    GameObject& child = PhysicsStepMakeChild(parent, "Child");
    // The child's body comes first: order of depth, not of creation.
    Rigidbody& childBody = AddPhysicsComponent<Rigidbody>(child);
    Rigidbody& parentBody = AddPhysicsComponent<Rigidbody>(parent);
    // The poses are in world space. Written child first, the child would get (1, 2, 3) and then be
    // carried along to (11, 2, 3) by the parent's move of 10. Only the parent first leaves both
    // where the simulation put them.
    MoveActor(parentBody, Vector3f(10, 0, 0));
    MoveActor(childBody, Vector3f(1, 2, 3));
    RecordingPhysicsKit::Calls().clear();

    scope.Manager().StepFixed(0.02f);
    EXPECT_EQ((Strings{"flushCaches inactive", "simulate 0.02", "flushStream", "fetchResults 1 1"}), StepCalls());
    PhysicsStepExpectNear(Vector3f(10, 0, 0), TransformOf(parent).GetPosition());
    PhysicsStepExpectNear(Vector3f(1, 2, 3), TransformOf(child).GetPosition());
    // The step mutes the colliders' transform messages while it writes and has to switch them on
    // again before it returns.
    EXPECT_TRUE(scope.Manager().GetColliderTransformMessagesEnabled());
}

TEST_F(PhysicsStepTest, TransformMessagesAreMutedForCollidersOnlyWhileTheStepWrites)
{
    const MessageRegistry& registry = GetMessageRegistry();
    const int message = kOnTransformChanged.messageID;
    // Muting takes the callback away from the collider classes only. The body's stays registered
    // throughout.
    scope.Manager().SetColliderTransformMessagesEnabled(false);
    EXPECT_FALSE(registry.HasMessageCallback(BoxCollider::kClassID, message));
    EXPECT_FALSE(registry.HasMessageCallback(RaycastCollider::kClassID, message));
    EXPECT_TRUE(registry.HasMessageCallback(Rigidbody::kClassID, message));
    scope.Manager().SetColliderTransformMessagesEnabled(true);
    // Both functions write transforms, so after both of them every callback must be back in place.
    scope.Manager().StepFixed(0.02f);
    scope.Manager().InterpolateAt(1.0, 1.0, 0.02f);
    for (int classID : {int(BoxCollider::kClassID), int(RaycastCollider::kClassID), int(Rigidbody::kClassID)})
        EXPECT_TRUE(registry.HasMessageCallback(classID, message)) << classID;
}

TEST_F(PhysicsStepTest, SleepingAndKinematicallyMovedBodiesAreLeftWhereTheyAre)
{
    GameObject& sleeper = MakePhysicsGameObject("Sleeper");
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(sleeper);
    RecordingPhysicsKit::SetSleeping(*body.GetActor(), true);
    // The actor is moved away from its transform on purpose: if the step wrote sleeping bodies,
    // the object would jump to (5, 5, 5).
    MoveActor(body, Vector3f(5, 5, 5));
    GameObject& mover = MakePhysicsGameObject("Mover");
    Rigidbody& kinematic = AddPhysicsComponent<Rigidbody>(mover);
    kinematic.SetIsKinematic(true);
    TransformOf(mover).SetPosition(Vector3f(0, 1, 0));
    // The case depends on this state. Without it, the step would be free to write the actor's pose
    // and the check at the end would prove nothing.
    ASSERT_TRUE(kinematic.IsMovedByKinematicTarget());
    MoveActor(kinematic, Vector3f(7, 7, 7));

    scope.Manager().StepFixed(0.02f);
    PhysicsStepExpectNear(Vector3f(0, 0, 0), TransformOf(sleeper).GetPosition());
    PhysicsStepExpectNear(Vector3f(0, 1, 0), TransformOf(mover).GetPosition());
}

TEST_F(PhysicsStepTest, InterpolationBlendsFromThePreviousStepUnlessTheBodyWasTeleported)
{
    struct Case
    {
        const char* name;
        bool teleport;
        Vector3f expected;
    };
    const Case cases[] = {
        {"blended halfway", false, Vector3f(2, 0, 0)},
        {"teleported: left alone", true, Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& gameObject = MakePhysicsGameObject("Body");
        Rigidbody& body = AddPhysicsComponent<Rigidbody>(gameObject);
        body.SetInterpolation(Rigidbody::kInterpolate);
        // This step gives the body its previous pose, the origin, from which the blend starts.
        scope.Manager().StepFixed(0.02f);
        MoveActor(body, Vector3f(4, 0, 0));
        // The teleport goes to the place where the actor already is, so the two cases differ only
        // in the call itself. The transform then stays at 0 instead of being blended towards 4.
        if (c.teleport)
            body.SetPosition(Vector3f(4, 0, 0));
        // 0.01 s after a step of 0.02 s is a fraction of 0.5, and halfway from 0 to 4 is 2.
        scope.Manager().InterpolateAt(10.01, 10.0, 0.02f);
        PhysicsStepExpectNear(c.expected, TransformOf(gameObject).GetPosition());
    }
}

TEST_F(PhysicsStepTest, TheInterpolationFractionIsTakenFromTheClocksInDouble)
{
    GameObject& gameObject = MakePhysicsGameObject("Body");
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(gameObject);
    body.SetInterpolation(Rigidbody::kInterpolate);
    scope.Manager().StepFixed(0.02f);
    // With a travel of 4, the fraction 0.75 gives x = 3, while 0.78125 would give 3.125 and fail
    // the comparison.
    MoveActor(body, Vector3f(4, 0, 0));
    // t = 0.015 / 0.02 = 0.75; the two clocks subtracted as floats would give 0.78125.
    scope.Manager().InterpolateAt(100000.015, 100000.0, 0.02f);
    EXPECT_FLOAT_EQ(3.0f, TransformOf(gameObject).GetPosition().x);
}

TEST_F(PhysicsStepTest, AnExtrapolatedBodyIsDrawnAheadByItsVelocities)
{
    GameObject& gameObject = MakePhysicsGameObject("Spinner");
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(gameObject);
    body.SetInterpolation(Rigidbody::kExtrapolate);
    scope.Manager().StepFixed(0.02f);
    // At 0.05 s, two and a half steps, the velocity of 1 moves the body by 0.05 and the spin of 2
    // turns it by 0.1.
    body.SetVelocity(Vector3f(1, 0, 0));
    body.SetAngularVelocity(Vector3f(0, 0, 2));
    // Elapsed time beyond one step still extrapolates the whole of it.
    scope.Manager().InterpolateAt(10.05, 10.0, 0.02f);
    PhysicsStepExpectNear(Vector3f(0.05f, 0, 0), TransformOf(gameObject).GetPosition());
    const Quaternionf q = TransformOf(gameObject).GetRotation();
    // A turn by angle a about z has z = sin(a/2) and w = cos(a/2), so twice the arc tangent gives
    // the angle back.
    EXPECT_NEAR(0.1f, 2 * std::atan2(q.z, q.w), 1e-5f) << "turned by |w| x elapsed about z";
    EXPECT_NEAR(0, q.x, 1e-6f);
    EXPECT_NEAR(0, q.y, 1e-6f);

    // A zero spin has no axis to normalise. The rotation is reset first, and w must then come out
    // as 1 and not as the result of a division by zero.
    body.SetAngularVelocity(Vector3f(0, 0, 0));
    TransformOf(gameObject).SetRotation(Quaternionf::identity());
    scope.Manager().InterpolateAt(10.05, 10.0, 0.02f);
    EXPECT_FLOAT_EQ(1, TransformOf(gameObject).GetRotation().w);
}

TEST_F(PhysicsStepTest, ThePausedStepSimulatesNoTime)
{
    RecordingPhysicsKit::Calls().clear();
    PhysicsManager::SimulatePaused();
    // Simulating comes first here and the caches are flushed after it, whereas the fixed step
    // flushes them for inactive actors before it simulates.
    EXPECT_EQ((Strings{"simulate 0", "flushCaches", "flushStream", "fetchResults 1 1"}), StepCalls());
}

class ConstantForceTest : public PhysicsStepTest
{
protected:
    // The base fixture's scope exists before the managers are created, and it is still there when
    // the destructor removes them.
    ConstantForceTest() { CreateBehaviourManagers(); }
    ~ConstantForceTest() override { DestroyBehaviourManagers(); }
    // Runs the pass over the fixed behaviours and no physics step, so the call list shows what the
    // components do by themselves.
    void FixedSteps(int count)
    {
        for (int i = 0; i < count; ++i)
            GetFixedBehaviourManager().RunPass();
    }
};

TEST_F(ConstantForceTest, EveryFixedStepPushesTheBodyInTheFourWaysInOrder)
{
    GameObject& gameObject = MakePhysicsGameObject("Pushed");
    AddPhysicsComponent<Rigidbody>(gameObject);
    ConstantForce& force = AddPhysicsComponent<ConstantForce>(gameObject);
    RecordingPhysicsKit::Calls().clear();
    FixedSteps(1);
    // Zero vectors are not skipped: all four calls are made, and each asks to wake the body.
    const Strings zero = {"addForce 0,0,0 mode=0 wake=1", "addLocalForce 0,0,0 mode=0 wake=1",
                          "addTorque 0,0,0 mode=0 wake=1", "addLocalTorque 0,0,0 mode=0 wake=1"};
    EXPECT_EQ(zero, CallsStartingWith("add"));

    // Stored as given, and each vector goes to its own call.
    force.m_Force = Vector3f(1, 0, 0);
    force.m_RelativeForce = Vector3f(0, -2, 0);
    // A huge value shows that nothing is clamped on the way to the kit.
    force.m_Torque = Vector3f(0, 0, 1e30f);
    force.m_RelativeTorque = Vector3f(4, 0, 0);
    RecordingPhysicsKit::Calls().clear();
    // Two passes must give the same four calls twice, so the force is applied anew each time and
    // the order doesn't change.
    FixedSteps(2);
    const Strings pushed = {"addForce 1,0,0 mode=0 wake=1", "addLocalForce 0,-2,0 mode=0 wake=1",
                            "addTorque 0,0,1e+30 mode=0 wake=1", "addLocalTorque 4,0,0 mode=0 wake=1"};
    Strings twice = pushed;
    twice.insert(twice.end(), pushed.begin(), pushed.end());
    EXPECT_EQ(twice, CallsStartingWith("add"));
}

TEST_F(ConstantForceTest, WithoutABodyEveryStepComplainsAndWhenDisabledNothingHappens)
{
    const std::string missing = "ConstantForce requires a Rigidbody component, but non is present.";
    GameObject& lonely = MakePhysicsGameObject("Lonely");
    AddPhysicsComponent<ConstantForce>(lonely);
    GameObject& off = MakePhysicsGameObject("Off");
    AddPhysicsComponent<Rigidbody>(off);
    AddPhysicsComponent<ConstantForce>(off).SetEnabled(false);
    RecordingPhysicsKit::Calls().clear();
    // The object without a body logs once per pass, three times in all. The disabled one has a
    // body but is not run, so no force call comes from either.
    FixedSteps(3);
    EXPECT_EQ(3, scope.CountLog(missing));
    EXPECT_TRUE(CallsStartingWith("add").empty());
}

class RaycastColliderTest : public testing::Test
{
protected:
    PhysicsTestScope scope{TestKit::Bullet};
};

TEST_F(RaycastColliderTest, TheProbeIsAThinCapsuleHangingFromItsCentre)
{
    struct Case
    {
        const char* name;
        float length;
        float scaleY;
        bool trigger;
        float height;
        float radius;
    };
    // The height is the size of length times the y scale without its sign: 1 times -2 gives 2, and
    // -3 gives 3. A length of 0 is raised to 0.00001, so the capsule never has zero height. Only a
    // trigger gets the wider radius of 0.05.
    const Case cases[] = {
        {"length 2", 2, 1, false, 2, 0.00001f},
        {"length 0", 0, 1, false, 0.00001f, 0.00001f},
        {"negative length", -3, 1, false, 3, 0.00001f},
        {"mirrored scale", 1, -2, false, 2, 0.00001f},
        {"trigger", 2, 1, true, 2, 0.05f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& gameObject = MakePhysicsGameObject("Probe");
        TransformOf(gameObject).SetLocalScale(Vector3f(1, c.scaleY, 1));
        RaycastCollider& probe = AddPhysicsComponent<RaycastCollider>(gameObject);
        probe.SetCenter(Vector3f(0, 1, 0));
        probe.SetLength(c.length);
        probe.SetIsTrigger(c.trigger);
        ASSERT_NE(nullptr, probe.GetShape());
        PhysicsKit::CapsuleShape* capsule = probe.GetShape()->isCapsule();
        ASSERT_NE(nullptr, capsule);
        EXPECT_FLOAT_EQ(c.height, capsule->getHeight());
        EXPECT_FLOAT_EQ(c.radius, capsule->getRadius());
    }

    // Centre (0, 1, 0), length 2, at the origin: centred on the origin, from y -1 to 1.
    GameObject& gameObject = MakePhysicsGameObject("Probe");
    RaycastCollider& probe = AddPhysicsComponent<RaycastCollider>(gameObject);
    probe.SetCenter(Vector3f(0, 1, 0));
    probe.SetLength(2);
    // The given centre is the upper end of the probe. The capsule's own middle lies half a length
    // lower, 1 - 2 / 2 = 0.
    const PhysicsKit::Vec3 centre = probe.GetShape()->getActor().getGlobalPosition();
    EXPECT_NEAR(0, centre.x, 1e-6f);
    EXPECT_NEAR(0, centre.y, 1e-6f);
    EXPECT_NEAR(0, centre.z, 1e-6f);
    PhysicsKit::Bounds3 bounds;
    probe.GetShape()->getWorldBounds(bounds);
    EXPECT_NEAR(-1, bounds.min.y, 1e-3f);
    EXPECT_NEAR(1, bounds.max.y, 1e-3f);
}

TEST_F(RaycastColliderTest, ABoxOnFourProbesComesToRestOnTheProbesLowerEnds)
{
    GameObject& ground = MakePhysicsGameObject("Ground");
    AddPhysicsComponent<BoxCollider>(ground).SetSize(Vector3f(20, 1, 20));
    TransformOf(ground).SetPosition(Vector3f(0, -0.5f, 0));
    GameObject& cart = MakePhysicsGameObject("Cart");
    TransformOf(cart).SetPosition(Vector3f(0, 1.5f, 0));
    AddPhysicsComponent<BoxCollider>(cart).SetSize(Vector3f(1, 0.2f, 1));
    // Each probe hangs 0.5 down from the cart's middle. The box reaches only 0.1 down, so a cart
    // whose probes failed to carry it would end near 0.1 instead of 0.5.
    for (float x : {-0.4f, 0.4f})
        for (float z : {-0.4f, 0.4f})
            AddPhysicsComponent<RaycastCollider>(PhysicsStepMakeChild(cart, "Wheel", Vector3f(x, 0, z))).SetLength(0.5f);
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(cart);
    // Falling 1 m takes about 0.45 s. The 3 s simulated here leave the rest for settling.
    for (int i = 0; i < 150; ++i)
        scope.Manager().StepFixed(0.02f);
    EXPECT_NEAR(0.5f, TransformOf(cart).GetPosition().y, 0.03f);
    EXPECT_NEAR(0, body.GetVelocity().y, 0.05f);
    // A quaternion and its negative are the same rotation, so the sign of w is dropped.
    EXPECT_NEAR(1, std::fabs(TransformOf(cart).GetRotation().w), 1e-3f) << "level on all four";
}
}
