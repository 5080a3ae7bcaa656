/*
 * Checks which game objects hear about triggers, collisions and broken joints, in which order, and
 * what the step does with the reports afterwards. One group of tests injects reports into the
 * recording kit and lets SimulatePaused deliver them, which makes the exact message list
 * predictable. The other group runs the Bullet kit over whole steps and mostly counts messages,
 * since side numbers and the number of stays depend on the simulation. Both read the shared lists
 * behind ReceivedMessages and ReceivedCollisions, which the fixtures empty while they are
 * constructed; a test that runs several cases clears the messages itself.
 */
#include "Runtime/Physics/PhysicsReports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Runtime/Physics/PhysicsReportTestSupport.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Physics/RecordingPhysicsKit.h"

using Varav::GameObject;
using Strings = std::vector<std::string>;

namespace
{
const char* const kDestroyForbidden = "Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                                      "animation event callbacks or OnValidate. You must use Destroy instead.";

// The parent is set before the local position, so the offset holds relative to the parent whatever
// the reparenting did to the child's position.
GameObject& MakeChild(GameObject& parent, const char* name, const Vector3f& localPosition = Vector3f(0, 0, 0))
{
    GameObject& child = MakePhysicsGameObject(name);
    TransformOf(child).SetParent(&TransformOf(parent));
    TransformOf(child).SetLocalPosition(localPosition);
    return child;
}

// The mask is still 0 while the component is being added, so the game object has to gather its
// supported messages again once the real value is stored.
ReportListener& Listen(GameObject& gameObject, uint32_t supported = 0)
{
    ReportListener& listener = AddPhysicsComponent<ReportListener>(gameObject);
    listener.supported = supported;
    gameObject.UpdateSupportedMessages();
    return listener;
}

BoxCollider& AddBox(GameObject& gameObject, bool trigger = false)
{
    BoxCollider& box = AddPhysicsComponent<BoxCollider>(gameObject);
    if (trigger)
        box.SetIsTrigger(true);
    return box;
}

// Reports reach the scripts through the recording kit's injected reports.
class InjectedReportTest : public testing::Test
{
protected:
    // The comma expression runs UseReportTestComponents while the first member is initialised, so
    // the extra registration is in place when the scope is constructed. The component rules follow
    // in the body, when the scope already exists.
    InjectedReportTest() : rules((UseReportTestComponents(), true)), scope(TestKit::Recording) { InitializeComponentRules(); }
    ~InjectedReportTest() override
    {
        // The destructor body runs before the members are destroyed, so the rules go while the
        // scope is still alive. Clearing the registration keeps the listener classes out of scopes
        // that other tests create later.
        CleanupComponentRules();
        PhysicsTestScope::SetExtraRegistration(nullptr, nullptr);
    }
    // Holds nothing of interest: it exists for its initialiser. It must stay declared above the
    // scope, because members are initialised in the order of declaration.
    bool rules;
    PhysicsTestScope scope;
};

TEST_F(InjectedReportTest, TriggerMessagesReachTheTriggerTheOtherBodyAndTheCollidersInOrder)
{
    struct Case
    {
        const char* name;
        bool otherIsTrigger;
        bool otherOnChildOfBody;
        bool triggerOnChildOfBody;
        Strings expected;
    };
    // The trigger hears first, then the other side, then the trigger's body. The other side is its
    // body if it has one, else the collider itself. A solid collider under a body hears nothing
    // itself, which is why the first case has two lines, while a trigger collider under a body is
    // told as well, after the body.
    const Case cases[] = {
        {"solid collider under its body", false, true, false,
         {"Trigger OnTriggerEnter Other", "OtherBody OnTriggerEnter Trigger"}},
        {"trigger collider under its body", true, true, false,
         {"Trigger OnTriggerEnter Other", "OtherBody OnTriggerEnter Trigger", "Other OnTriggerEnter Trigger"}},
        {"trigger under a body, static collider", false, false, true,
         {"Trigger OnTriggerEnter Other", "Other OnTriggerEnter Trigger", "TriggerBody OnTriggerEnter Other"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReceivedMessages().clear();
        GameObject& otherBody = MakePhysicsGameObject("OtherBody");
        GameObject& other = c.otherOnChildOfBody ? MakeChild(otherBody, "Other") : MakePhysicsGameObject("Other");
        GameObject& triggerBody = MakePhysicsGameObject("TriggerBody");
        GameObject& trigger = c.triggerOnChildOfBody ? MakeChild(triggerBody, "Trigger") : MakePhysicsGameObject("Trigger");
        // All four objects listen in every case, also the one that stays unconnected, so a message
        // sent to the wrong object would show up as an extra line.
        for (GameObject* g : {&otherBody, &other, &triggerBody, &trigger})
            Listen(*g);
        // Only an object that serves as a parent gets a body. In the third case Other therefore
        // has no body to stand in for it and is addressed directly.
        if (c.otherOnChildOfBody)
            AddPhysicsComponent<Rigidbody>(otherBody);
        if (c.triggerOnChildOfBody)
            AddPhysicsComponent<Rigidbody>(triggerBody);
        BoxCollider& t = AddBox(trigger, true);
        BoxCollider& o = AddBox(other, c.otherIsTrigger);
        // The shapes are dereferenced for the injection below, so a missing one has to end the
        // test here.
        ASSERT_NE(nullptr, t.GetShape());
        ASSERT_NE(nullptr, o.GetShape());

        RecordingPhysicsKit::InjectTrigger(*t.GetShape(), *o.GetShape(), PhysicsKit::kTriggerOnEnter);
        PhysicsManager::SimulatePaused();
        EXPECT_EQ(c.expected, ReceivedMessages());
        // Children come before their parents, so each pointer is still good when its turn comes,
        // even if a parent takes its children along.
        for (GameObject* g : {&trigger, &triggerBody, &other, &otherBody})
            DestroyObjectImmediateChecked(g, false);
    }
}

TEST_F(InjectedReportTest, TriggerStatusesNameTheirMessages)
{
    GameObject& trigger = MakePhysicsGameObject("Trigger");
    GameObject& other = MakePhysicsGameObject("Other");
    Listen(trigger);
    BoxCollider& t = AddBox(trigger, true);
    BoxCollider& o = AddBox(other);
    // Two reports go into the same step and must come out in the order they were injected. Only
    // the trigger has a listener, so the other side adds no lines.
    RecordingPhysicsKit::InjectTrigger(*t.GetShape(), *o.GetShape(), PhysicsKit::kTriggerOnStay);
    RecordingPhysicsKit::InjectTrigger(*t.GetShape(), *o.GetShape(), PhysicsKit::kTriggerOnLeave);
    PhysicsManager::SimulatePaused();
    EXPECT_EQ((Strings{"Trigger OnTriggerStay Other", "Trigger OnTriggerExit Other"}), ReceivedMessages());
}

// A ball body with its sphere on a child hits a wall that has no body.
class CollisionDispatchTest : public InjectedReportTest
{
protected:
    // The child is made from the ball, so the ball has to be declared, and thus initialised,
    // first. The base fixture is complete by then, so the scope these objects need exists.
    CollisionDispatchTest()
        : ball(MakePhysicsGameObject("Ball")), ballShape(MakeChild(ball, "BallShape")), wall(MakePhysicsGameObject("Wall"))
    {
        // The shape's object listens too, although no test expects a line from it: a collision on
        // the ball's side belongs to the object with the body.
        for (GameObject* g : {&ball, &ballShape, &wall})
            Listen(*g, Varav::kSupportsCollisionEnterExit);
        body = &AddPhysicsComponent<Rigidbody>(ball);
        sphere = &AddPhysicsComponent<SphereCollider>(ballShape);
        box = &AddBox(wall);
        // The wall has no body and adds no velocity, so this value must turn up unchanged as the
        // relative velocity in the record.
        body->SetVelocity(Vector3f(0, -3, 0));
    }

    // Builds one contact with two shape pairs over flat lists of patches and points. The first
    // pair owns two patches with 2 and 1 points, the second owns one patch with 1 point. Read in
    // order, points x = 1 and 2 have normal +y, x = 3 has +x and x = 4 has +z. The counts must add
    // up to the four points pushed at the end.
    RecordingPhysicsKit::InjectedContact Contact(uint32_t events)
    {
        RecordingPhysicsKit::InjectedContact contact;
        contact.actors[0] = body->GetActor();
        // Without a body on the wall, its actor can only be reached through the collider's shape.
        contact.actors[1] = &box->GetShape()->getActor();
        contact.events = events;
        PhysicsKit::ContactStreamShapePair pair;
        pair.shapes[0] = sphere->GetShape();
        pair.shapes[1] = box->GetShape();
        pair.patchCount = 2;
        contact.shapePairs.push_back(pair);
        // The wall's shape went during the step: its collider is not named.
        pair.deletedShapes = 2;
        // The pair was copied into the list above, so changing it here leaves the first entry as
        // it was. The same reuse keeps a point count of 1 for the third patch.
        pair.patchCount = 1;
        contact.shapePairs.push_back(pair);
        PhysicsKit::ContactStreamPatch patch;
        patch.normal = PhysicsKit::Vec3(0, 1, 0);
        patch.pointCount = 2;
        contact.patches.push_back(patch);
        patch.normal = PhysicsKit::Vec3(1, 0, 0);
        patch.pointCount = 1;
        contact.patches.push_back(patch);
        patch.normal = PhysicsKit::Vec3(0, 0, 1);
        contact.patches.push_back(patch);
        for (float x : {1.0f, 2.0f, 3.0f, 4.0f})
        {
            PhysicsKit::ContactStreamPoint point;
            point.point = PhysicsKit::Vec3(x, 0, 0);
            contact.points.push_back(point);
        }
        return contact;
    }

    GameObject& ball;
    GameObject& ballShape;
    GameObject& wall;
    Rigidbody* body = nullptr;
    SphereCollider* sphere = nullptr;
    BoxCollider* box = nullptr;
};

// The ball is reached through its body although the sphere sits on the child, and the wall through
// its collider because it has no body. Side 0 is told before side 1.
TEST_F(CollisionDispatchTest, EachSideIsReachedThroughItsBodyOrItsCollider)
{
    RecordingPhysicsKit::InjectContact(Contact(PhysicsKit::kNotifyOnStartTouch));
    PhysicsManager::SimulatePaused();
    EXPECT_EQ((Strings{"Ball OnCollisionEnter side=0", "Wall OnCollisionEnter side=1"}), ReceivedMessages());
}

// One report with three event flags gives six messages. Each kind goes to both sides before the
// next kind starts, in the fixed order enter, exit, stay.
TEST_F(CollisionDispatchTest, APairThatStartsAndEndsInOneStepEntersBeforeItExits)
{
    RecordingPhysicsKit::InjectContact(
        Contact(PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnEndTouch | PhysicsKit::kNotifyOnTouch));
    PhysicsManager::SimulatePaused();
    EXPECT_EQ((Strings{"Ball OnCollisionEnter side=0", "Wall OnCollisionEnter side=1", "Ball OnCollisionExit side=0",
                       "Wall OnCollisionExit side=1", "Ball OnCollisionStay side=0", "Wall OnCollisionStay side=1"}),
              ReceivedMessages());
}

TEST_F(CollisionDispatchTest, TheRecordHoldsBothSidesTheVelocityAndTheStreamInOrder)
{
    RecordingPhysicsKit::InjectedContact contact = Contact(PhysicsKit::kNotifyOnStartTouch);
    contact.normalForce = PhysicsKit::Vec3(0, 50, 0);
    contact.frictionForce = PhysicsKit::Vec3(1, 0, 0);
    RecordingPhysicsKit::InjectContact(contact);
    PhysicsManager::SimulatePaused();
    // One contact gives two entries, because each of the two receivers stores its own copy of the
    // record.
    ASSERT_EQ(2u, ReceivedCollisions().size());
    const CollisionRecord& record = ReceivedCollisions()[0];
    EXPECT_EQ(body, record.bodyA);
    EXPECT_EQ(nullptr, record.bodyB);
    EXPECT_EQ(sphere, record.colliderA);
    EXPECT_EQ(box, record.colliderB);
    // Ball velocity -3 minus nothing for the bodiless wall.
    EXPECT_FLOAT_EQ(-3, record.relativeVelocity.y);
    EXPECT_FLOAT_EQ(50, record.normalForce.y);
    EXPECT_FLOAT_EQ(1, record.frictionForce.x);
    ASSERT_EQ(4u, record.contacts.size());
    // The expected normals per point: the first two come from the +y patch and so are 0 in both
    // tables, the third is +x and the fourth +z.
    const float normalsX[4] = {0, 0, 1, 0};
    const float normalsZ[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(float(i + 1), record.contacts[i].point.x);
        EXPECT_FLOAT_EQ(normalsX[i], record.contacts[i].normal.x);
        EXPECT_FLOAT_EQ(normalsZ[i], record.contacts[i].normal.z);
        EXPECT_EQ(sphere, record.contacts[i].thisCollider);
        // Point 3 is the only one of the second pair, whose wall shape is marked as deleted. Its
        // other collider must be null rather than a pointer to something that has gone, while the
        // ball's side is still named.
        EXPECT_EQ(i < 3 ? static_cast<Collider*>(box) : nullptr, record.contacts[i].otherCollider);
    }
    EXPECT_EQ(1, ReceivedCollisions()[1].side);
    // Sending has to leave the collision queue empty for the next step.
    EXPECT_EQ(0u, scope.Manager().GetReportQueues().collisionCount);
}

TEST_F(InjectedReportTest, DestroyingImmediatelyIsRefusedWhileReportsAreSent)
{
    GameObject& trigger = MakePhysicsGameObject("Trigger");
    GameObject& other = MakePhysicsGameObject("Other");
    Listen(trigger);
    BoxCollider& t = AddBox(trigger, true);
    BoxCollider& o = AddBox(other);
    // A handler that tries: the listener's trigger handler cannot, so the joint path below shows it.
    GameObject& jointObject = MakePhysicsGameObject("Joint");
    ReportListener& listener = Listen(jointObject);
    // The handler calls the immediate destroy from inside the message. It has to come back with an
    // error in the log and the object still alive.
    listener.onJointBreak = [](ReportListener& self) { DestroyObjectImmediateChecked(&self.GetGameObject(), false); };
    StandInJoint& joint = AddPhysicsComponent<StandInJoint>(jointObject);
    PhysicsKit::Joint* kitJoint = RecordingPhysicsKit::NewLooseJoint();
    // The joint class has two bases at different addresses. The cast picks the JointBreakTarget
    // part before the type is lost in the user data, because reading it back through the other
    // base's address would call into the wrong object.
    kitJoint->userData = static_cast<JointBreakTarget*>(&joint);
    RecordingPhysicsKit::InjectTrigger(*t.GetShape(), *o.GetShape(), PhysicsKit::kTriggerOnEnter);
    RecordingPhysicsKit::InjectJointBreak(2.5f, kitJoint);
    // The IDs are taken before the step, because the joint component no longer exists after it and
    // must not be touched through its reference.
    const int32_t jointID = joint.GetInstanceID();
    const int32_t objectID = jointObject.GetInstanceID();
    PhysicsManager::SimulatePaused();
    // The trigger message comes before the joint break, and the attempt to destroy does not stop
    // the break from being recorded.
    EXPECT_EQ((Strings{"Trigger OnTriggerEnter Other", "Joint OnJointBreak 2.5"}), ReceivedMessages());
    EXPECT_EQ(1, scope.CountLog(kDestroyForbidden));
    // The game object stays, the broken joint goes, and destruction is allowed again afterwards.
    EXPECT_NE(nullptr, Object::FindLoadedObject(objectID));
    EXPECT_EQ(nullptr, Object::FindLoadedObject(jointID));
    EXPECT_FALSE(IsDestroyImmediateForbidden());
}

TEST_F(InjectedReportTest, BrokenJointsAreSentTheirImpulseAndDestroyed)
{
    struct Case
    {
        const char* name;
        bool active;
        bool destroyGameObjectInHandler;
        Strings expected;
    };
    const Case cases[] = {
        {"active", true, false, {"Joint OnJointBreak 12.5"}},
        {"inactive: no message, destroyed all the same", false, false, {}},
        {"the script destroys the game object", true, true, {"Joint OnJointBreak 12.5"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReceivedMessages().clear();
        scope.ClearLog();
        GameObject& bystander = MakePhysicsGameObject("Bystander");
        GameObject& jointObject = MakePhysicsGameObject("Joint");
        ReportListener& listener = Listen(jointObject);
        // A lambda without captures is needed for the plain function pointer, so it can only hand
        // the ID out through a static. That one outlives each case and has to be reset to 0, which
        // stands for no request.
        static int32_t destroyLater;
        destroyLater = 0;
        if (c.destroyGameObjectInHandler)
            // Scripts destroy with a delay while reports are sent: the destroy runs after them.
            listener.onJointBreak = [](ReportListener& self) { destroyLater = self.GetGameObject().GetInstanceID(); };
        StandInJoint& joint = AddPhysicsComponent<StandInJoint>(jointObject);
        PhysicsKit::Joint* kitJoint = RecordingPhysicsKit::NewLooseJoint();
        kitJoint->userData = static_cast<JointBreakTarget*>(&joint);
        joint.kitJoint = kitJoint;
        // The object is switched off only after the listener, the joint and the kit joint are set
        // up, so the case differs from the first in nothing but activity.
        if (!c.active)
            jointObject.SetActive(false);
        const int32_t jointID = joint.GetInstanceID();
        const int32_t objectID = jointObject.GetInstanceID();

        RecordingPhysicsKit::InjectJointBreak(12.5f, kitJoint);
        PhysicsManager::SimulatePaused();
        EXPECT_EQ(c.expected, ReceivedMessages());
        // Plays the delayed destroy once the reports have been sent. The object is looked up by
        // ID, since the step has already removed the joint from it.
        if (destroyLater != 0)
            DestroyObjectImmediateChecked(Object::FindLoadedObject(destroyLater), false);
        // The streamed text is evaluated only when the check fails, so the front of an empty log
        // is never read.
        EXPECT_TRUE(scope.Log().empty()) << scope.Log().front();
        EXPECT_EQ(nullptr, Object::FindLoadedObject(jointID));
        // The joint goes in every case, but its game object may go only in the case where the
        // handler asked for it.
        EXPECT_EQ(c.destroyGameObjectInHandler, Object::FindLoadedObject(objectID) == nullptr);
        // An object that has nothing to do with the joint shows that nothing else is destroyed by
        // mistake.
        EXPECT_NE(nullptr, Object::FindLoadedObject(bystander.GetInstanceID()));
        // In the third case the object is already gone and its reference must not be used, so the
        // lookup by ID decides whether there is anything left to destroy.
        if (Object::FindLoadedObject(objectID) != nullptr)
            DestroyObjectImmediateChecked(&jointObject, false);
        DestroyObjectImmediateChecked(&bystander, false);
    }
}

TEST_F(InjectedReportTest, ABreakOfAJointWithoutComponentIsQueuedWithIdZeroAndSkipped)
{
    // Nothing sets the user data of this joint, so there is no target to send to. The break must
    // then pass without a message and without an error.
    RecordingPhysicsKit::InjectJointBreak(1.0f, RecordingPhysicsKit::NewLooseJoint());
    PhysicsManager::SimulatePaused();
    EXPECT_TRUE(ReceivedMessages().empty());
    EXPECT_TRUE(scope.Log().empty());
}

TEST_F(InjectedReportTest, TheReportObjectsLeaveWithTheManager)
{
    PhysicsKit::Scene& scene = *GetPhysicsScene();
    EXPECT_NE(nullptr, scene.getUserTriggerReport());
    EXPECT_NE(nullptr, scene.getUserContactReport());
    EXPECT_NE(nullptr, scene.getUserNotify());
    // A second manager takes the reports over; when it goes, it takes them with it.
    PhysicsManager* second = NewPhysicsObject<PhysicsManager>();
    // Kept from before the deletion, to prove that the null found afterwards comes from the second
    // manager leaving and not from reports that were never there.
    PhysicsKit::UserContactReport* taken = scene.getUserContactReport();
    EXPECT_TRUE(second->OwnsSceneReports());
    EXPECT_FALSE(scope.Manager().OwnsSceneReports());
    DeleteObject(second);
    EXPECT_NE(nullptr, taken);
    EXPECT_EQ(nullptr, scene.getUserContactReport());
    // The first manager does not get its reports back by itself when the second one goes. They are
    // installed again, so the fixture ends with its own manager as the owner.
    scope.Manager().InstallSceneReports();
    EXPECT_TRUE(scope.Manager().OwnsSceneReports());
}

// The Bullet kit's own reports, over whole steps.
class BulletReportTest : public testing::Test
{
protected:
    // The comma expression puts the registration ahead of the scope's construction, as in the
    // fixture for injected reports.
    BulletReportTest() : scope((UseReportTestComponents(), TestKit::Bullet)) {}
    ~BulletReportTest() override { PhysicsTestScope::SetExtraRegistration(nullptr, nullptr); }

    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            scope.Manager().StepFixed(0.02f);
    }
    // Compares whole lines, so the side number belongs to the match. Callers that don't care about
    // the side add the counts for both.
    int Count(const std::string& message) const
    {
        int n = 0;
        for (const std::string& m : ReceivedMessages())
            n += m == message;
        return n;
    }
    PhysicsTestScope scope;
};

TEST_F(BulletReportTest, ABallLandingOnTheGroundEntersStaysWhileAwakeAndExitsWhenLifted)
{
    GameObject& ground = MakePhysicsGameObject("Ground");
    Listen(ground, Varav::kSupportsCollisionEnterExit);
    AddBox(ground).SetSize(Vector3f(10, 1, 10));
    // A box of height 1 centred at -0.5 puts the surface at y = 0. The ball's centre starts at 1
    // and comes to rest at its radius, 0.5. That fall of 0.5 takes about 0.32 s, or 16 of the 40
    // steps, which leaves time to settle.
    TransformOf(ground).SetPosition(Vector3f(0, -0.5f, 0));
    GameObject& ball = MakePhysicsGameObject("Ball");
    Listen(ball, Varav::kSupportsCollisionEnterExit | Varav::kSupportsCollisionStay);
    TransformOf(ball).SetPosition(Vector3f(0, 1, 0));
    AddPhysicsComponent<SphereCollider>(ball);
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(ball);

    Steps(40);
    // Which of the two becomes side 0 is up to the kit, so the sum over both sides has to be
    // exactly one.
    EXPECT_EQ(1, Count("Ball OnCollisionEnter side=0") + Count("Ball OnCollisionEnter side=1"));
    EXPECT_EQ(1, Count("Ground OnCollisionEnter side=0") + Count("Ground OnCollisionEnter side=1"));
    ASSERT_FALSE(ReceivedCollisions().empty());
    const CollisionRecord& last = ReceivedCollisions().back();
    EXPECT_EQ(8u, last.events) << "the ball's group asks for the touch that goes on";
    ASSERT_FALSE(last.contacts.empty());
    // The force in the record is the one on side 0. If the ball is the other side its sign has to
    // be turned before it is compared with the ball's weight.
    const bool ballFirst = last.bodyA == &body;
    // The ball rests on the ground: the ground pushes it up with its weight.
    const float up = ballFirst ? last.normalForce.y : -last.normalForce.y;
    EXPECT_NEAR(body.GetMass() * 9.81f, up, 2.0f);
    EXPECT_NEAR(0, last.contacts[0].point.y, 0.05f);

    // Emptied so that the counts below cover only the step after the lift.
    ReceivedMessages().clear();
    // Moving the ball to y = 5 ends the touch without any bounce. The single step must report the
    // exit to both and may not add a stay for the pair.
    body.SetPosition(Vector3f(0, 5, 0));
    Steps(1);
    EXPECT_EQ(1, Count("Ball OnCollisionExit side=0") + Count("Ball OnCollisionExit side=1"));
    EXPECT_EQ(1, Count("Ground OnCollisionExit side=0") + Count("Ground OnCollisionExit side=1"));
    EXPECT_EQ(0, Count("Ball OnCollisionStay side=0") + Count("Ball OnCollisionStay side=1"));
}

TEST_F(BulletReportTest, PairsWhoseGroupsAskForNothingReportNothing)
{
    GameObject& ground = MakePhysicsGameObject("Ground");
    Listen(ground);
    AddBox(ground).SetSize(Vector3f(10, 1, 10));
    TransformOf(ground).SetPosition(Vector3f(0, -0.5f, 0));
    GameObject& ball = MakePhysicsGameObject("Ball");
    Listen(ball);
    // The ball starts just 0.1 above its resting height and lands within about 8 of the 20 steps.
    // The silence therefore comes from the empty masks and not from a missing contact.
    TransformOf(ball).SetPosition(Vector3f(0, 0.6f, 0));
    AddPhysicsComponent<SphereCollider>(ball);
    AddPhysicsComponent<Rigidbody>(ball);
    Steps(20);
    EXPECT_TRUE(ReceivedMessages().empty());
}

TEST_F(BulletReportTest, ABodyFallingThroughATriggerEntersStaysAndLeavesOnce)
{
    GameObject& trigger = MakePhysicsGameObject("Trigger");
    // Neither listener asks for anything in its mask. Trigger messages arrive all the same, unlike
    // collision messages.
    Listen(trigger);
    AddBox(trigger, true).SetSize(Vector3f(4, 1, 4));
    GameObject& ball = MakePhysicsGameObject("Ball");
    Listen(ball);
    TransformOf(ball).SetPosition(Vector3f(0, 2, 0));
    AddPhysicsComponent<SphereCollider>(ball).SetRadius(0.1f);
    AddPhysicsComponent<Rigidbody>(ball);
    // The trigger spans y from -0.5 to 0.5 and the ball has radius 0.1. Falling from 2, it touches
    // at 0.6 after about 0.53 s and is clear at -0.6 after about 0.73 s, well within the 1.2 s of
    // 60 steps.
    Steps(60);
    ASSERT_FALSE(ReceivedMessages().empty());
    EXPECT_EQ("Trigger OnTriggerEnter Ball", ReceivedMessages().front());
    EXPECT_EQ(1, Count("Trigger OnTriggerEnter Ball"));
    EXPECT_EQ(1, Count("Ball OnTriggerEnter Trigger"));
    EXPECT_GT(Count("Trigger OnTriggerStay Ball"), 0);
    EXPECT_EQ(1, Count("Trigger OnTriggerExit Ball"));
    // The trigger is told first and the ball second, so the ball's exit must be the last line. A
    // later stay would take its place.
    EXPECT_EQ("Ball OnTriggerExit Trigger", ReceivedMessages().back());
}

// The step looks for trigger contacts only while the scene holds a trigger: switching one off
// and on again, and a second trigger going away, leave the first one found.
TEST_F(BulletReportTest, ATriggerSwitchedOffAndOnAgainStillMeetsABodyWhenAnotherTriggerGoes)
{
    GameObject& trigger = MakePhysicsGameObject("Trigger");
    Listen(trigger);
    BoxCollider& box = AddBox(trigger, true);
    box.SetSize(Vector3f(4, 1, 4));
    GameObject& other = MakePhysicsGameObject("Other");
    // Far enough to the side that the falling ball never meets this trigger.
    TransformOf(other).SetPosition(Vector3f(20, 0, 0));
    AddBox(other, true);
    GameObject& ball = MakePhysicsGameObject("Ball");
    TransformOf(ball).SetPosition(Vector3f(0, 2, 0));
    AddPhysicsComponent<SphereCollider>(ball).SetRadius(0.1f);
    AddPhysicsComponent<Rigidbody>(ball);
    // The scene goes from two triggers to one for a single step, back to two, and to one when the
    // other object is destroyed. If the bookkeeping ended at none, the long run below would skip
    // the search and bring neither message. After one step the ball is still near y = 2, so it
    // never touches the box while that is solid.
    box.SetIsTrigger(false);
    Steps(1);
    box.SetIsTrigger(true);
    DestroyObjectImmediateChecked(&other, false);
    Steps(60);
    EXPECT_EQ(1, Count("Trigger OnTriggerEnter Ball"));
    EXPECT_EQ(1, Count("Trigger OnTriggerExit Ball"));
}

TEST_F(BulletReportTest, ThePausedStepReportsOncePerCallAndMovesNothing)
{
    GameObject& trigger = MakePhysicsGameObject("Trigger");
    Listen(trigger);
    AddBox(trigger, true).SetSize(Vector3f(4, 4, 4));
    GameObject& ball = MakePhysicsGameObject("Ball");
    AddPhysicsComponent<SphereCollider>(ball).SetRadius(0.1f);
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(ball);
    // The ball already sits inside the trigger, so the first call enters and the later two stay.
    // No time passes, so gravity must leave the height at exactly 0.
    for (int frame = 0; frame < 3; ++frame)
        PhysicsManager::SimulatePaused();
    EXPECT_EQ((Strings{"Trigger OnTriggerEnter Ball", "Trigger OnTriggerStay Ball", "Trigger OnTriggerStay Ball"}),
              ReceivedMessages());
    EXPECT_FLOAT_EQ(0, body.GetPosition().y);
}
}

TEST_F(BulletReportTest, MoreTouchingPairsThanTheScenesContactPoolsHoldAllRestOnTheGround)
{
    // The scene's pools hold 256 manifolds and pair algorithms; 400 balls on one ground need 400
    // of each, so the rest come from the kit allocator one by one and must work the same way.
    GameObject& ground = MakePhysicsGameObject("Ground");
    AddBox(ground).SetSize(Vector3f(40, 1, 40));
    TransformOf(ground).SetPosition(Vector3f(0, -0.5f, 0));
    std::vector<GameObject*> balls;
    for (int i = 0; i < 400; ++i)
    {
        GameObject& ball = MakePhysicsGameObject("Ball");
        // A grid of 20 by 20 with spacing 1.5, from -15 to 13.5, lies within the ground's half
        // size of 20. The balls are 1 wide and never touch each other, so each adds just one pair,
        // the one with the ground.
        TransformOf(ball).SetPosition(Vector3f(float(i % 20) * 1.5f - 15, 0.6f, float(i / 20) * 1.5f - 15));
        AddPhysicsComponent<SphereCollider>(ball);
        AddPhysicsComponent<Rigidbody>(ball);
        balls.push_back(&ball);
    }
    Steps(40);
    // Adds up the balls within 0.05 of the resting height, so a failure shows in one number how
    // many fell through or were pushed away.
    int resting = 0;
    for (GameObject* ball : balls)
        resting += std::fabs(TransformOf(*ball).GetPosition().y - 0.5f) < 0.05f;
    EXPECT_EQ(400, resting);
}
