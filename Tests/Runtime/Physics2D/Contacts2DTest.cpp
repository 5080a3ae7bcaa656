/*
 * Steps a small 2D scene and checks which collision and trigger messages its components receive. A
 * probe callback, registered for colliders and bodies alike, appends what it is given to one list
 * shared by the whole process, and the tests count and inspect that list. The fixture hands over
 * the registration function before it builds the scope, then empties the list so that a test
 * starts with no deliveries. Stepping through the manager dispatches messages, while stepping the
 * Box2D world directly only lets the listener collect records.
 */
#include "Runtime/Physics2D/CollisionListener2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Physics2D/Collider2DShapes.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Tests/Runtime/Physics2D/Physics2DTestScope.h"

namespace
{
// One delivered message: who got it, which, and the other collider (triggers) or the side the
// record was read from (collisions).
struct Delivery2D
{
    std::string receiver;
    std::string message;
    std::string other;
    bool receiverIsA;
};

std::vector<Delivery2D>& Deliveries2D()
{
    // The callback is a plain function with no context argument, so the list has to be reachable
    // without one. It outlives a single test, which is why SetUp clears it.
    static std::vector<Delivery2D> deliveries;
    return deliveries;
}

// The type tag in the message data decides which cast of the payload is valid. A trigger fills in
// the other collider's name, a collision fills in the side, and the field that does not apply
// keeps its empty or false value.
void Record2D(Object* receiver, int messageIndex, MessageData& data)
{
    Delivery2D delivery;
    delivery.receiver = static_cast<Varav::Component*>(receiver)->GetName();
    // Body and collider of one object report the same name, so the suffix is what tells their
    // deliveries apart, as in "Crate/body" and "Crate/collider".
    delivery.receiver += receiver->IsDerivedFrom(Rigidbody2D::kClassID) ? "/body" : "/collider";
    delivery.message = GetMessageRegistry().GetMessageName(messageIndex);
    delivery.receiverIsA = false;
    if (data.type == Collider2D::kClassID)
        delivery.other = reinterpret_cast<Collider2D*>(data.data)->GetName();
    else if (data.type == kMessageParameterCollision2D)
        delivery.receiverIsA = reinterpret_cast<ContactRecord2D*>(data.data)->receiverIsA != 0;
    Deliveries2D().push_back(delivery);
}

void RegisterProbes2D()
{
    for (const MessageIdentifier* message : {&kOnCollisionEnter2D, &kOnCollisionStay2D, &kOnCollisionExit2D,
                                             &kOnTriggerEnter2D, &kOnTriggerStay2D, &kOnTriggerExit2D})
    {
        RegisterMessageCallback(Collider2D::kClassID, *message, &Record2D, message->parameterClassID);
        RegisterMessageCallback(Rigidbody2D::kClassID, *message, &Record2D, message->parameterClassID);
    }
}

// How many messages of one kind were delivered.
int Count2D(const char* message)
{
    int count = 0;
    for (const Delivery2D& delivery : Deliveries2D())
        count += delivery.message == message;
    return count;
}

class Contacts2D : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the scope is constructed and reset after it is deleted, so the probes cover
        // this fixture's scope and do not leak into other tests that use one.
        Physics2DTestScope::SetExtraMessageRegistration(&RegisterProbes2D);
        m_Scope = new Physics2DTestScope();
        Deliveries2D().clear();
    }
    void TearDown() override
    {
        delete m_Scope;
        Physics2DTestScope::SetExtraMessageRegistration(nullptr);
    }

    // A falling box over a floor box; the crate lands within the first steps and rests.
    BoxCollider2D& Floor()
    {
        Varav::GameObject& floor = MakeGameObject2D("Floor");
        BoxCollider2D& box = AddComponent2D<BoxCollider2D>(floor);
        // No body is added, so the floor is static. With a height of 1 around the origin its top
        // lies at y = 0.5, and it spans x from -5 to 5.
        box.SetSize(Vector2f(10, 1));
        return box;
    }
    Rigidbody2D& Crate(float y)
    {
        Varav::GameObject& crate = MakeGameObject2D("Crate");
        // Placed before the components are added, so body and box start at this height and no move
        // from the origin can disturb the contacts.
        TransformOf2D(crate).SetPosition(Vector3f(0, y, 0));
        Rigidbody2D& body = AddComponent2D<Rigidbody2D>(crate);
        AddComponent2D<BoxCollider2D>(crate);
        return body;
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            GetPhysics2DManager()->StepFixed(0.02f);
    }

    Physics2DTestScope* m_Scope = nullptr;
};

TEST_F(Contacts2D, OneEnterAStayPerStepAndOneExit)
{
    Floor();
    Rigidbody2D& crate = Crate(0.99f);
    // A sleeping pair sends no stays, so sleep is ruled out to keep the count below exact.
    crate.SetSleepMode(Rigidbody2D::kNeverSleep);
    Steps(1);
    // The crate's body and collider once each (the body's send reaches its whole object, the
    // collider is not sent to again), the floor once.
    ASSERT_EQ(3, Count2D("OnCollisionEnter2D"));
    std::vector<std::string> receivers;
    for (const Delivery2D& delivery : Deliveries2D())
        receivers.push_back(delivery.receiver);
    // The order of delivery is not part of what is checked, so the names are sorted before
    // comparing.
    std::sort(receivers.begin(), receivers.end());
    EXPECT_EQ((std::vector<std::string>{"Crate/body", "Crate/collider", "Floor/collider"}), receivers);
    Steps(5);
    EXPECT_EQ(3, Count2D("OnCollisionEnter2D"));
    // Five steps times three receivers. The step that sent the enters added no stays.
    EXPECT_EQ(15, Count2D("OnCollisionStay2D"));
    crate.SetPosition(Vector2f(0, 5));
    Steps(1);
    EXPECT_EQ(3, Count2D("OnCollisionExit2D"));
    Deliveries2D().clear();
    Steps(3);
    EXPECT_TRUE(Deliveries2D().empty());
}

TEST_F(Contacts2D, BothSidesReadTheRecordFromTheirOwnSide)
{
    Floor();
    Crate(0.99f);
    Steps(1);
    ASSERT_EQ(3u, Deliveries2D().size());
    bool floorSide = false, crateSide = false;
    int crateDeliveries = 0;
    for (const Delivery2D& delivery : Deliveries2D())
        if (delivery.receiver == "Floor/collider")
            floorSide = delivery.receiverIsA;
        else
        {
            crateSide = delivery.receiverIsA;
            ++crateDeliveries;
        }
    EXPECT_EQ(2, crateDeliveries);
    // Which collider becomes A is left open; what matters is that the flag differs between the
    // two.
    EXPECT_NE(floorSide, crateSide) << "each side reads the record from its own side";
}

TEST_F(Contacts2D, TouchingAndSeparatingWithinAStepSaysNothing)
{
    BoxCollider2D& floor = Floor();
    Rigidbody2D& crate = Crate(0.99f);
    // Inside the step the pair begins; before any dispatch it ends again.
    GetPhysics2DWorld()->Step(0.02f, 8, 3);
    // Moving the crate away makes the second world step end the pair. Its record is dropped along
    // with the unsent enter, so the manager's step afterwards has nothing to deliver.
    crate.SetPosition(Vector2f(0, 5));
    GetPhysics2DWorld()->Step(0.02f, 8, 3);
    EXPECT_EQ(0u, GetCollisionListener2D()->GetRecordCount());
    GetPhysics2DManager()->StepFixed(0.02f);
    EXPECT_TRUE(Deliveries2D().empty());
    (void)floor;
}

TEST_F(Contacts2D, RebuildingATouchingColliderKeepsThePairStaying)
{
    BoxCollider2D& floor = Floor();
    Rigidbody2D& crate = Crate(0.99f);
    crate.SetSleepMode(Rigidbody2D::kNeverSleep);
    Steps(2);
    Deliveries2D().clear();
    // Resizing while touching must look like one unbroken contact: two steps times three receivers
    // give six stays, with no exit and enter in between.
    floor.SetSize(Vector2f(12, 1));
    Steps(2);
    EXPECT_EQ(0, Count2D("OnCollisionExit2D"));
    EXPECT_EQ(0, Count2D("OnCollisionEnter2D"));
    EXPECT_EQ(6, Count2D("OnCollisionStay2D"));

    Deliveries2D().clear();
    floor.SetEnabled(false);
    Steps(2);
    EXPECT_TRUE(Deliveries2D().empty()) << "a disabled collider leaves without an exit";
}

TEST_F(Contacts2D, TriggersNameTheOtherCollider)
{
    BoxCollider2D& floor = Floor();
    floor.SetIsTrigger(true);
    Crate(0.5f);
    Steps(1);
    ASSERT_EQ(3, Count2D("OnTriggerEnter2D"));
    for (const Delivery2D& delivery : Deliveries2D())
    {
        if (delivery.receiver == "Floor/collider")
            EXPECT_EQ("Crate", delivery.other);
        else
            EXPECT_EQ("Floor", delivery.other);
    }
}

TEST_F(Contacts2D, StaysAreNotSentWhileBothBodiesSleep)
{
    Varav::GameObject& left = MakeGameObject2D("Left");
    Rigidbody2D& a = AddComponent2D<Rigidbody2D>(left);
    AddComponent2D<BoxCollider2D>(left).SetIsTrigger(true);
    Varav::GameObject& right = MakeGameObject2D("Right");
    TransformOf2D(right).SetPosition(Vector3f(0.5f, 0, 0));
    Rigidbody2D& b = AddComponent2D<Rigidbody2D>(right);
    AddComponent2D<BoxCollider2D>(right);
    a.SetGravityScale(0);
    b.SetGravityScale(0);
    Steps(1);
    EXPECT_EQ(4, Count2D("OnTriggerEnter2D"));
    // Both bodies are put to sleep, since one that is awake would be enough to keep the stays
    // coming.
    a.SetAwake(false);
    b.SetAwake(false);
    Deliveries2D().clear();
    Steps(2);
    EXPECT_EQ(0, Count2D("OnTriggerStay2D"));
    // Silence is not separation: the pair stays on record while it sleeps.
    EXPECT_EQ(1u, GetCollisionListener2D()->GetRecordCount());
}

TEST_F(Contacts2D, AKinematicBodyMeetsAStaticColliderOnlyAsATrigger)
{
    BoxCollider2D& floor = Floor();
    Varav::GameObject& mover = MakeGameObject2D("Mover");
    TransformOf2D(mover).SetPosition(Vector3f(3, 6, 0));
    Rigidbody2D& body = AddComponent2D<Rigidbody2D>(mover);
    body.SetIsKinematic(true);
    BoxCollider2D& box = AddComponent2D<BoxCollider2D>(mover);
    // Box2D pairs two bodies only if at least one is dynamic, so a solid kinematic box deep in the
    // static floor reports nothing. The trigger below is the exception.
    body.SetPosition(Vector2f(3, 0.5f));
    Steps(2);
    EXPECT_TRUE(Deliveries2D().empty()) << "solid kinematic over static: no contact";

    box.SetIsTrigger(true);
    Steps(1);
    EXPECT_EQ(3, Count2D("OnTriggerEnter2D")) << "the mover's body and collider, and the floor";
    Steps(1);
    EXPECT_EQ(3, Count2D("OnTriggerStay2D"));
    body.SetPosition(Vector2f(3, 6));
    Steps(1);
    EXPECT_EQ(3, Count2D("OnTriggerExit2D"));

    body.SetPosition(Vector2f(3, 0.5f));
    Steps(1);
    // Drops the enters of the renewed overlap, so that whatever is left in the list comes from
    // disabling the floor.
    Deliveries2D().clear();
    floor.SetEnabled(false);
    Steps(2);
    EXPECT_TRUE(Deliveries2D().empty()) << "a disabled floor leaves without an exit";
    EXPECT_EQ(0u, GetCollisionListener2D()->GetRecordCount());
}
}
