/*
 * Tests CharacterController at two levels: against a recording physics kit, for the values and
 * calls that reach the kit, and against Bullet, for real walking, stepping, falling and hit
 * reports. ControllerFixture registers a listener class and its message handler, opens the physics
 * scope and installs a TimeManager. Hits sent during Move arrive in OnControllerHit, which stores
 * them in a shared list and then runs the optional gOnHit hook. Both the list and the hook are
 * global, so the fixture resets them for each test.
 */
#include "Runtime/Physics/CharacterController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/AnimatorRootMotionRecord.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Physics/PhysicsReportTestSupport.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Physics/RecordingPhysicsKit.h"

using Varav::GameObject;

namespace
{
// One delivered hit, with the record copied by value so that it can still be read after the
// message's own data is gone.
struct ReceivedHit
{
    std::string receiver;
    CharacterController* controller;
    Collider* collider;
    ControllerHitRecord record;
};

// The list lives as long as the process and is shared by the tests, so it must be cleared before
// hits are counted.
std::vector<ReceivedHit>& ReceivedHits()
{
    static std::vector<ReceivedHit> hits;
    return hits;
}

// Run inside each "OnControllerColliderHit".
void (*gOnHit)(CharacterController&) = nullptr;

// Unpacks the message, whose data field carries the record's address as an integer. The casts rely
// on the handler being registered for ReportListener's class ID with this one message.
void OnControllerHit(Object* receiver, int, MessageData& data)
{
    ReportListener& listener = *static_cast<ReportListener*>(receiver);
    const ControllerHitRecord& record = *reinterpret_cast<const ControllerHitRecord*>(data.data);
    CharacterController* controller = static_cast<CharacterController*>(listener.GetGameObject().FindComponentExact(CharacterController::kClassID));
    // The hit is stored before the hook runs, so hits from a move made inside the hook come after
    // it in the list.
    ReceivedHits().push_back({listener.GetGameObject().GetName(), controller, record.collider, record});
    if (gOnHit != nullptr && controller != nullptr)
        gOnHit(*controller);
}

void RegisterListenerClass()
{
    ReportListener::RegisterClass();
}

// Ties the hit message to ReportListener, so a controller's hits are recorded only where its game
// object carries that component.
void RegisterHitHandler()
{
    RegisterMessageCallback(ReportListener::kClassID, kOnControllerColliderHit, &OnControllerHit,
                            kMessageParameterScriptObject);
}

// Turns a missing collider, or one without a game object, into the text "null", so a failed
// comparison prints a name and does not crash.
std::string ColliderName(Collider* collider)
{
    return collider != nullptr && collider->GetGameObjectPtr() != nullptr ? collider->GetGameObjectPtr()->GetName()
                                                                          : std::string("null");
}

// Compares axis by axis with an inclusive tolerance, so a tolerance of 0 asks for equal
// components.
void ExpectVectorWithin(const Vector3f& expected, const Vector3f& actual, float tolerance, const char* what = "")
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// Sets up the world shared by both kits. The extra registration must be in place before the scope
// is constructed, and the destructor withdraws it together with the time manager.
class ControllerFixture : public testing::Test
{
protected:
    // The comma expression calls SetExtraRegistration for its effect and then yields the 0 stored
    // in the member.
    explicit ControllerFixture(TestKit kit)
        : registration((PhysicsTestScope::SetExtraRegistration(&RegisterListenerClass, &RegisterHitHandler), 0)),
          scope(kit)
    {
        ReceivedHits().clear();
        gOnHit = nullptr;
        time = NewPhysicsObject<TimeManager>();
        SetManagerAtIndex(kTimeManager, time);
    }
    ~ControllerFixture() override
    {
        // The destructor body runs before the members are destroyed, so the manager slot is
        // emptied while the scope still exists.
        SetManagerAtIndex(kTimeManager, nullptr);
        PhysicsTestScope::SetExtraRegistration(nullptr, nullptr);
        gOnHit = nullptr;
    }

    // Scale and position are set before the controller is added, so setting them can't count as a
    // later transform change. The listener is added only on request; without it no hit reaches
    // ReceivedHits.
    CharacterController& AddController(const Vector3f& position, const Vector3f& scale = Vector3f(1, 1, 1),
                                       bool listen = false, const char* name = "walker")
    {
        GameObject& gameObject = MakePhysicsGameObject(name);
        TransformOf(gameObject).SetLocalScale(scale);
        TransformOf(gameObject).SetLocalPosition(position);
        if (listen)
            AddPhysicsComponent<ReportListener>(gameObject);
        return AddPhysicsComponent<CharacterController>(gameObject);
    }

    // The box is centred on its game object, so its faces lie half a size away: centre x 2.5 with
    // size 1 puts the near face at x = 2.
    BoxCollider& AddBox(const char* name, const Vector3f& center, const Vector3f& size)
    {
        GameObject& gameObject = MakePhysicsGameObject(name);
        TransformOf(gameObject).SetLocalPosition(center);
        BoxCollider& box = AddPhysicsComponent<BoxCollider>(gameObject);
        box.SetSize(size);
        return box;
    }

    // The ground: a large box whose top is at y = 0.
    BoxCollider& AddGround() { return AddBox("ground", Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40)); }

    static Vector3f PositionOf(CharacterController& controller)
    {
        return TransformOf(controller.GetGameObject()).GetPosition();
    }

    // Gives the centre of the capsule, which differs from the transform's position by the
    // controller's centre offset: transform (1, 2, 3) with centre (0, 1, 0) gives (1, 3, 3).
    static Vector3f KitPosition(CharacterController& controller)
    {
        const PhysicsKit::ExtendedVec3& p = controller.GetKitController()->getPosition();
        return Vector3f(float(p.x), float(p.y), float(p.z));
    }

    // Must stay declared above scope. Members are initialised in declaration order, and this one's
    // initialiser installs the callbacks the scope is to find.
    int registration;
    PhysicsTestScope scope;
    TimeManager* time = nullptr;
};

// Uses the recording kit, whose logged calls and plain getters show what the controller passed on.
class ControllerKitTest : public ControllerFixture
{
protected:
    ControllerKitTest() : ControllerFixture(TestKit::Recording) {}
};

// Uses Bullet, so contacts, sliding and grounding come from real collision tests.
class ControllerBulletTest : public ControllerFixture
{
protected:
    ControllerBulletTest() : ControllerFixture(TestKit::Bullet) {}
};
}

// The kit radius is the radius times the larger of the absolute x and z scales. The kit height is
// the scaled height less two scaled radii, so scale (2, 1, 3) with height 4 and radius 0.5 gives
// radius 1.5 and height 4 - 3 = 1. Both have a floor of 1e-5. With radius 0 the height stays 2, so
// the floor on the radius is not subtracted from it. The slope limit is passed as a cosine: 60
// degrees gives 0.5, and 120 degrees gives 0, not -0.5.
TEST_F(ControllerKitTest, TheCapsuleReachesTheKitScaledAndWithoutItsCaps)
{
    const struct
    {
        Vector3f scale;
        float height, radius, slope;
        float kitRadius, kitHeight, kitSlope;
    } cases[] = {
        {{1, 1, 1}, 2, 0.5f, 45, 0.5f, 1, 0.70710677f},
        {{1, 1, 1}, 0.5f, 0.5f, 45, 0.5f, 1e-5f, 0.70710677f},
        {{2, 1, 3}, 4, 0.5f, 60, 1.5f, 1, 0.5f},
        {{-1, -2, 1}, 2, 0.25f, 120, 0.25f, 3.5f, 0},
        {{1, 1, 1}, 2, 0, 0, 1e-5f, 2, 1},
    };
    for (const auto& c : cases)
    {
        CharacterController& controller = AddController(Vector3f(0, 0, 0), c.scale);
        controller.SetHeight(c.height);
        controller.SetRadius(c.radius);
        controller.SetSlopeLimit(c.slope);
        // The pointer is fetched after the setters because a changed setting may rebuild the kit
        // controller.
        PhysicsKit::CapsuleController* kit = controller.GetKitController();
        ASSERT_NE(nullptr, kit);
        EXPECT_FLOAT_EQ(c.kitRadius, kit->getRadius()) << c.height << " " << c.radius;
        EXPECT_FLOAT_EQ(c.kitHeight, kit->getHeight()) << c.height << " " << c.radius;
        EXPECT_NEAR(c.kitSlope, kit->getSlopeLimit(), 1e-6f) << c.slope;
        ASSERT_NE(nullptr, controller.GetShape());
        EXPECT_EQ(&controller, controller.GetShape()->userData);
        EXPECT_EQ(controller.GetShape(), kit->getActor()->getShapes()[0]) << "the capsule is the collider's shape";
    }
}

TEST_F(ControllerKitTest, AResetControllerKeepsItsDefaultsAndFitsNothingWithoutAMesh)
{
    CharacterController& controller = AddController(Vector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(0.3f, controller.GetRadius());
    EXPECT_FLOAT_EQ(2.0f, controller.GetHeight());
    EXPECT_FLOAT_EQ(45.0f, controller.GetSlopeLimit());
    EXPECT_FLOAT_EQ(0.3f, controller.GetStepOffset());
    EXPECT_FLOAT_EQ(0.08f, controller.GetSkinWidth());
    EXPECT_FLOAT_EQ(0.0f, controller.GetMinMoveDistance());
    // With no mesh to measure, the radius goes from 0.3 to 0.5 and the height stays 2; the kit's
    // capsule must follow.
    controller.ResetFromSurroundings();
    EXPECT_FLOAT_EQ(0.5f, controller.GetRadius());
    EXPECT_FLOAT_EQ(2.0f, controller.GetHeight());
    EXPECT_FLOAT_EQ(0.5f, controller.GetKitController()->getRadius());
}

TEST_F(ControllerKitTest, MovesSweepOnlyTheLayersTheControllersLayerMeets)
{
    scope.Manager().IgnoreLayerCollision(3, 5, true);
    CharacterController& controller = AddController(Vector3f(0, 0, 0));
    controller.GetGameObject().SetLayer(3);
    EXPECT_EQ(3, controller.GetShape()->getGroup());
    // Clearing the record here leaves just the sweeps of the move below.
    RecordingPhysicsKit::Calls().clear();
    controller.Move(Vector3f(1, 0, 0));
    const std::vector<std::string> sweeps = RecordingPhysicsKit::CallsStartingWith("linearCapsuleSweep");
    // An empty list would let the loop below pass without checking a sweep.
    ASSERT_FALSE(sweeps.empty());
    for (const std::string& sweep : sweeps)
        EXPECT_NE(std::string::npos, sweep.find("groups=0xFFFFFFDF")) << sweep;
}

TEST_F(ControllerKitTest, MovingPutsTheCentreWhereTheKitWentAndGivesAVelocity)
{
    CharacterController& controller = AddController(Vector3f(1, 2, 3));
    controller.SetCenter(Vector3f(0, 1, 0));
    ExpectVectorWithin(Vector3f(1, 3, 3), KitPosition(controller), 1e-6f, "the centre reaches the kit");
    // No flag is raised because nothing is in the way. The velocity is the distance over the frame
    // time: 0.5 / 0.02 = 25 and -1 / 0.02 = -50.
    EXPECT_EQ(0u, controller.Move(Vector3f(0.5f, 0, -1)));
    ExpectVectorWithin(Vector3f(1.5f, 3, 2), KitPosition(controller), 1e-5f);
    ExpectVectorWithin(Vector3f(1.5f, 2, 2), PositionOf(controller), 1e-5f, "the transform carries the centre there");
    ExpectVectorWithin(Vector3f(25, 0, -50), controller.GetVelocity(), 1e-3f, "over a frame of 0.02 s");

    // A frame of no time gives no speed at all.
    time->SetTime(0.5);
    // Setting the same time twice makes the frame's delta time 0, which a velocity must not be
    // divided by.
    time->SetTime(0.5);
    ASSERT_EQ(0.0f, time->GetDeltaTime());
    controller.Move(Vector3f(1, 0, 0));
    ExpectVectorWithin(Vector3f(0, 0, 0), controller.GetVelocity(), 0, "frame time 0");
    EXPECT_TRUE(std::isfinite(controller.GetVelocity().x));
}

TEST_F(ControllerKitTest, TheControllersOwnMoveIsNoTeleportButMovingTheTransformIs)
{
    CharacterController& controller = AddController(Vector3f(0, 5, 0));
    // Falling through empty space: each move adds gravity's share to the vertical speed.
    controller.SimpleMove(Vector3f(0, 0, 0));
    controller.SimpleMove(Vector3f(0, 0, 0));
    // Each call adds -9.81 * 0.02 = -0.1962, so two give -0.3924. If the controller took its own
    // transform change for a teleport, the first share would be lost.
    EXPECT_NEAR(-2 * 9.81f * 0.02f, controller.GetVerticalSpeed(), 1e-5f)
        << "moving the transform from Move must not reset the vertical speed";
    EXPECT_FALSE(controller.IsGrounded());

    // A position set from outside is a teleport: it ends the fall and carries the kit's capsule
    // along.
    TransformOf(controller.GetGameObject()).SetPosition(Vector3f(4, 1, -2));
    EXPECT_EQ(0.0f, controller.GetVerticalSpeed());
    ExpectVectorWithin(Vector3f(4, 1, -2), KitPosition(controller), 1e-6f);

    TransformOf(controller.GetGameObject()).SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_FLOAT_EQ(0.6f, controller.GetKitController()->getRadius()) << "scaling resizes the capsule";
    // The height doubles to 4 and loses two scaled radii of 0.6, leaving 2.8.
    EXPECT_FLOAT_EQ(4 - 1.2f, controller.GetKitController()->getHeight());
}

TEST_F(ControllerKitTest, AControllerIsNeverATrigger)
{
    CharacterController& controller = AddController(Vector3f(0, 0, 0));
    scope.ClearLog();
    controller.SetIsTrigger(true);
    EXPECT_FALSE(controller.GetIsTrigger());
    EXPECT_EQ(1, scope.CountLog("A Character Controller cannot be a trigger."));
    controller.SetIsTrigger(false);
    // The count is still 1 from the first call, so passing false logged nothing.
    EXPECT_EQ(1, scope.CountLog("A Character Controller cannot be a trigger.")) << "only asking for true is an error";
}

TEST_F(ControllerKitTest, WithoutAKitControllerMovesAnswerNothingButGravityStillAdds)
{
    CharacterController& controller = AddController(Vector3f(0, 0, 0));
    // Disabling removes both the kit controller and the shape, so the calls below work from the
    // component's own fields.
    controller.SetEnabled(false);
    EXPECT_EQ(nullptr, controller.GetKitController());
    EXPECT_EQ(nullptr, controller.GetShape());
    EXPECT_EQ(0u, controller.Move(Vector3f(1, 0, 0)));
    EXPECT_FALSE(controller.SimpleMove(Vector3f(1, 0, 0)));
    EXPECT_NEAR(-9.81f * 0.02f, controller.GetVerticalSpeed(), 1e-6f);
    // With no kit controller to receive it, the value is just stored, and enabling must build the
    // new one from it.
    controller.SetStepOffset(0.7f);
    EXPECT_FLOAT_EQ(0.7f, controller.GetStepOffset());
    controller.SetEnabled(true);
    ASSERT_NE(nullptr, controller.GetKitController());
    EXPECT_FLOAT_EQ(0.7f, controller.GetKitController()->getStepOffset()) << "the stored setting builds the new one";
}

TEST_F(ControllerKitTest, RootMotionMovesByTheAnimationAndGravityByItsWeight)
{
    CharacterController& controller = AddController(Vector3f(0, 10, 0));
    // A quarter turn about y. The position check expects the full +1 along world x, so the motion
    // itself is not turned.
    const Quaternionf turned(0, 0.70710677f, 0, 0.70710677f);
    AnimatorRootMotionRecord record = {Vector3f(1, 2, 0), turned, 0.5f, 0};
    controller.OnAnimatorMove(record);
    EXPECT_EQ(1, record.handled);
    const float vertical = -9.81f * 0.02f;
    // At gravity weight 0.5 half of the animation's rise of 2 counts, and half of gravity's step:
    // 10 + 1 - 0.001962 = 10.998.
    ExpectVectorWithin(Vector3f(1, 10 + 0.02f * vertical * 0.5f + 2 * 0.5f, 0), PositionOf(controller), 1e-5f);
    const Quaternionf rotation = TransformOf(controller.GetGameObject()).GetRotation();
    EXPECT_NEAR(turned.y, rotation.y, 1e-6f);
    EXPECT_NEAR(turned.w, rotation.w, 1e-6f);

    controller.SetEnabled(false);
    AnimatorRootMotionRecord ignored = {Vector3f(1, 0, 0), turned, 1, 0};
    // The handled field starts at 0 and must stay so, since it tells the sender whether the motion
    // was taken.
    controller.OnAnimatorMove(ignored);
    EXPECT_EQ(0, ignored.handled) << "a disabled controller leaves root motion to the animator";
}

TEST_F(ControllerKitTest, TheStoredFormHoldsOnlyTheControllersFields)
{
    CharacterController& controller = AddController(Vector3f(0, 0, 0));
    TypeTree tree;
    TypeTree::CopyFrom(controller, tree, 0);
    std::vector<std::string> names;
    for (const TypeTree* child : tree.m_Children)
        names.push_back(child->m_Name.c_str());
    // The whole list is compared in order, so adding, renaming or moving a stored field fails
    // here. There is no trigger field, though a controller is a collider.
    EXPECT_EQ((std::vector<std::string>{"m_GameObject", "m_Height", "m_Radius", "m_SlopeLimit", "m_StepOffset",
                                        "m_SkinWidth", "m_MinMoveDistance", "m_Center"}),
              names);
    EXPECT_EQ(2, tree.m_Version);
}

// On Bullet.

TEST_F(ControllerBulletTest, WalkingIntoAWallSlidesAlongIt)
{
    AddGround();
    AddBox("wall", Vector3f(2.5f, 1, 0), Vector3f(1, 2, 20));
    CharacterController& controller = AddController(Vector3f(0, 1.1f, 0));
    controller.SetRadius(0.5f);
    // Settles the capsule on the ground first. Its half height is 1 and the skin 0.08, so its
    // centre comes to rest at y = 1.08.
    controller.Move(Vector3f(0, -0.2f, 0));
    ASSERT_TRUE(controller.IsGrounded());
    // The slight downward part keeps the capsule pressed to the ground, so the down flag is
    // expected next to the sides flag.
    const uint32_t flags = controller.Move(Vector3f(3, -0.01f, 1));
    EXPECT_EQ(PhysicsKit::kCollisionSides | PhysicsKit::kCollisionDown, flags);
    EXPECT_EQ(flags, controller.GetCollisionFlags());
    const Vector3f p = PositionOf(controller);
    // The wall's face is at x = 2, so the centre stops at 2 - 0.5 - 0.08 = 1.42 of the 3 asked
    // for.
    EXPECT_NEAR(2 - 0.5f - 0.08f, p.x, 0.01f) << "stopped a skin short of the wall";
    EXPECT_NEAR(1.0f, p.z, 0.01f) << "the motion along the wall goes on";
    EXPECT_NEAR(1.0f + 0.08f, p.y, 0.01f) << "and the capsule stays on the ground";
}

TEST_F(ControllerBulletTest, StepsUpToTheStepOffsetAreClimbed)
{
    const struct
    {
        float height;
        bool climbed;
    } cases[] = {{0.2f, true}, {0.5f, false}};
    AddGround();
    float z = 0;
    for (const auto& c : cases)
    {
        // The step covers x from 2 to 4 and its top is at the case's height. With an offset of
        // 0.3, a height of 0.2 is climbed and 0.5 blocks.
        AddBox("step", Vector3f(3, c.height * 0.5f, z), Vector3f(2, c.height, 4));
        CharacterController& controller = AddController(Vector3f(0, 1.1f, z));
        controller.SetRadius(0.5f);
        ASSERT_FLOAT_EQ(0.3f, controller.GetStepOffset());
        // Forty moves of 0.1 ask for 4 units in all, enough to reach the step and walk on past x =
        // 2.5 once it is climbed.
        for (int frame = 0; frame < 40; ++frame)
            controller.Move(Vector3f(0.1f, -0.05f, 0));
        const Vector3f p = PositionOf(controller);
        if (c.climbed)
        {
            EXPECT_GT(p.x, 2.5f) << c.height;
            EXPECT_NEAR(c.height + 1 + 0.08f, p.y, 0.02f) << "standing on the step";
            EXPECT_TRUE(controller.IsGrounded());
        }
        else
        {
            EXPECT_LT(p.x, 2 - 0.5f) << c.height << ": blocked at the step";
            EXPECT_NEAR(1 + 0.08f, p.y, 0.02f) << c.height;
            EXPECT_NE(0u, controller.GetCollisionFlags() & PhysicsKit::kCollisionSides);
        }
        // The next case runs 10 units further along z, clear of the first step, which is 4 deep,
        // and still on the ground box.
        z += 10;
    }
}

TEST_F(ControllerBulletTest, ALandingGroundsTheControllerAndEndsTheFall)
{
    AddGround();
    CharacterController& controller = AddController(Vector3f(0, 3, 0));
    int frames = 0;
    // SimpleMove returns true once grounded, which ends the loop. The cap of 200 keeps a
    // controller that never lands from looping forever; a fall of 1.92 units takes about 30
    // frames.
    while (!controller.SimpleMove(Vector3f(0, 0, 0)) && frames < 200)
    {
        ++frames;
        EXPECT_LE(controller.GetVerticalSpeed(), 0.0f);
    }
    ASSERT_LT(frames, 200);
    EXPECT_GT(frames, 10) << "it fell for a while";
    EXPECT_EQ(PhysicsKit::kCollisionDown, controller.GetCollisionFlags());
    // Landing resets the vertical speed, so the next fall starts from rest.
    EXPECT_EQ(0.0f, controller.GetVerticalSpeed());
    EXPECT_NEAR(1 + 0.08f, PositionOf(controller).y, 0.01f);
}

TEST_F(ControllerBulletTest, InTheAirTheLastGroundedSpeedCarriesOn)
{
    AddGround();
    CharacterController& controller = AddController(Vector3f(0, 1.1f, 0));
    for (int frame = 0; frame < 5; ++frame)
        controller.SimpleMove(Vector3f(2, 0, 1));
    ASSERT_TRUE(controller.IsGrounded());
    // Off the ground: the first move still starts grounded and takes its new speed.
    TransformOf(controller.GetGameObject()).SetPosition(Vector3f(0, 20, 0));
    EXPECT_FALSE(controller.SimpleMove(Vector3f(-5, 0, 0)));
    Vector3f before = PositionOf(controller);
    // This is the first move to start in the air. It keeps the -5 from the call before, so x
    // changes by -5 * 0.02 = -0.1 and not by +0.18.
    controller.SimpleMove(Vector3f(9, 0, 9));
    Vector3f after = PositionOf(controller);
    EXPECT_NEAR(-5 * 0.02f, after.x - before.x, 1e-4f) << "the speed given in the air is ignored";
    EXPECT_NEAR(0.0f, after.z - before.z, 1e-4f);
    EXPECT_LT(after.y, before.y);
}

TEST_F(ControllerBulletTest, EveryTouchedShapeIsReportedOnceWithItsContact)
{
    AddGround();
    AddBox("wall", Vector3f(2.5f, 1, 0), Vector3f(1, 2, 20));
    CharacterController& controller = AddController(Vector3f(0, 1.1f, 0), Vector3f(1, 1, 1), true);
    controller.SetRadius(0.5f);
    controller.Move(Vector3f(0, -0.2f, 0));
    // Drops the ground hit of the settling move, so the count covers only the move under test.
    ReceivedHits().clear();
    // The move has no downward part, yet the ground the capsule rests on is still reported after
    // the wall.
    controller.Move(Vector3f(3, 0, 0));
    ASSERT_EQ(2u, ReceivedHits().size());
    std::vector<std::string> colliders;
    for (const ReceivedHit& hit : ReceivedHits())
    {
        colliders.push_back(ColliderName(hit.collider));
        EXPECT_EQ(&controller, hit.controller);
        EXPECT_EQ("walker", hit.receiver);
    }
    ASSERT_EQ((std::vector<std::string>{"wall", "ground"}), colliders) << "the side pass meets the wall first";
    const ControllerHitRecord& wall = ReceivedHits()[0].record;
    ExpectVectorWithin(Vector3f(-1, 0, 0), wall.normal, 1e-3f, "the wall's normal faces the controller");
    EXPECT_NEAR(2.0f, wall.point.x, 1e-3f) << "on the wall's face";
    ExpectVectorWithin(Vector3f(1, 0, 0), wall.motionDirection, 1e-5f);
    // The record carries the length asked for, 3, not the shorter way travelled before the wall.
    EXPECT_NEAR(3.0f, wall.motionLength, 1e-5f);
    const ControllerHitRecord& ground = ReceivedHits()[1].record;
    ExpectVectorWithin(Vector3f(0, 1, 0), ground.normal, 1e-3f);
    EXPECT_NEAR(0.0f, ground.point.y, 1e-3f);
}

TEST_F(ControllerBulletTest, AHandlerThatDisablesTheControllerEndsTheDispatch)
{
    AddGround();
    AddBox("wall", Vector3f(2.5f, 1, 0), Vector3f(1, 2, 20));
    CharacterController& controller = AddController(Vector3f(0, 1.1f, 0), Vector3f(1, 1, 1), true);
    controller.SetRadius(0.5f);
    controller.Move(Vector3f(0, -0.2f, 0));
    // Flags and position are saved after settling, to show below that an aborted move leaves both
    // as they were.
    const uint32_t groundedFlags = controller.GetCollisionFlags();
    const Vector3f before = PositionOf(controller);
    ReceivedHits().clear();
    // The hook runs on the wall's hit, the first of two. Disabling the controller there must stop
    // the ground's hit from being sent and keep the move from writing back its flags and position.
    gOnHit = [](CharacterController& hit) {
        EXPECT_TRUE(IsDestroyImmediateForbidden()) << "no immediate destruction while hits are sent";
        hit.SetEnabled(false);
    };
    const uint32_t flags = controller.Move(Vector3f(3, 0, 0));
    EXPECT_EQ(PhysicsKit::kCollisionSides | PhysicsKit::kCollisionDown, flags) << "the move's own flags";
    EXPECT_EQ(1u, ReceivedHits().size()) << "the ground's hit is not sent";
    // The ban on immediate destruction must be lifted again even though the dispatch ended early.
    EXPECT_FALSE(IsDestroyImmediateForbidden());
    EXPECT_EQ(groundedFlags, controller.GetCollisionFlags()) << "nothing after the dispatch happened";
    ExpectVectorWithin(before, PositionOf(controller), 1e-6f, "nor did the transform move");
}

TEST_F(ControllerBulletTest, AHandlerMovingTheControllerAgainDoesNotDisturbTheHitsInHand)
{
    AddGround();
    AddBox("wall", Vector3f(2.5f, 1, 0), Vector3f(1, 2, 20));
    CharacterController& controller = AddController(Vector3f(0, 1.1f, 0), Vector3f(1, 1, 1), true);
    controller.SetRadius(0.5f);
    controller.Move(Vector3f(0, -0.2f, 0));
    ReceivedHits().clear();
    gOnHit = [](CharacterController& hit) {
        // The hook clears itself before moving; otherwise each hit of the nested move would start
        // another move.
        gOnHit = nullptr;
        hit.Move(Vector3f(0, 0, 0.5f));
    };
    controller.Move(Vector3f(3, 0, 0));
    std::vector<std::string> colliders;
    for (const ReceivedHit& hit : ReceivedHits())
        colliders.push_back(ColliderName(hit.collider));
    // The nested move touches the ground (and the wall, beside it) and reports on its own list.
    ASSERT_GE(colliders.size(), 3u);
    EXPECT_EQ("wall", colliders.front());
    EXPECT_EQ("ground", colliders.back()) << "the outer move's second hit comes after the nested ones";
}

TEST_F(ControllerBulletTest, OtherShapesMeetTheControllersCapsule)
{
    CharacterController& controller = AddController(Vector3f(0, 1, 0));
    ::RaycastHit hit;
    ASSERT_TRUE(controller.Raycast(::Ray(Vector3f(-5, 1, 0), Vector3f(1, 0, 0)), 100, hit));
    // The ray starts 5 units from the axis and meets the surface at the default radius of 0.3, so
    // the distance is 4.7.
    EXPECT_NEAR(5 - 0.3f, hit.distance, 1e-3f);
    EXPECT_EQ(&controller, hit.collider);
    const AABB bounds = controller.GetBounds();
    ExpectVectorWithin(Vector3f(0, 1, 0), bounds.m_Center, 1e-6f);
    // The extents are the bare radius and half the height of 2; the skin width is not part of the
    // bounds.
    ExpectVectorWithin(Vector3f(0.3f, 1, 0.3f), bounds.m_Extent, 1e-6f);
}


TEST_F(ControllerBulletTest, WithoutCollisionDetectionTheControllerWalksThroughWalls)
{
    AddGround();
    AddBox("wall", Vector3f(2.5f, 1, 0), Vector3f(1, 2, 20));
    CharacterController& controller = AddController(Vector3f(0, 1.1f, 0), Vector3f(1, 1, 1), true);
    controller.SetRadius(0.5f);
    controller.SetDetectCollisions(false);
    EXPECT_FALSE(controller.GetKitController()->getCollision());
    ReceivedHits().clear();
    // The full motion is carried out: x reaches 5 and y drops from 1.1 to 0.6, below the resting
    // height of 1.08, with no flags and no hits although a listener is present.
    EXPECT_EQ(0u, controller.Move(Vector3f(5, -0.5f, 0)));
    ExpectVectorWithin(Vector3f(5, 0.6f, 0), PositionOf(controller), 1e-5f, "straight through the wall and the ground");
    EXPECT_TRUE(ReceivedHits().empty());
    controller.SetDetectCollisions(true);
    // Changing the slope limit makes the controller rebuild its kit object, so the check below
    // reads the collision setting from a new one.
    controller.SetSlopeLimit(30);
    EXPECT_TRUE(controller.GetKitController()->getCollision()) << "a rebuilt controller keeps the setting";
}
