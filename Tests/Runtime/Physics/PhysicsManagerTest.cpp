/*
 * Checks the physics manager from start-up to shutdown: the calls it makes to the kit, the
 * settings it keeps there, the layer matrix, its stored form and the recreation of an empty scene.
 * Tests that care about call order run on a recording kit, whose Calls list holds one line of text
 * per call and is cleared just before the step under test. The others use the scope's default kit
 * and ask the scene or SDK for the resulting state. Manager, SDK and scene are reached through
 * globals that the scope sets up, so it must come first in each test.
 */
#include "Runtime/Physics/PhysicsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Player/ModuleHookTable.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Physics/RecordingPhysicsKit.h"
#include "Tests/Runtime/Player/ObjectBytes.h"

using RecordingPhysicsKit::Calls;
using RecordingPhysicsKit::CallsStartingWith;

namespace
{
const char* const kLayerMessage = "layer numbers must be between 0 and 31";

// Copies the calls up to and including the first two createMaterial calls in a row, which mark the
// end of the part being compared; what the manager sends later is left out. If no such pair turns
// up, the whole list is returned and the comparison shows the difference.
std::vector<std::string> StartUpCalls()
{
    std::vector<std::string> calls;
    for (const std::string& call : Calls())
    {
        calls.push_back(call);
        // The prefix is 14 characters long, so the arguments after the name do not matter. The
        // size test comes first and keeps the look back at the previous call inside the list.
        if (call.compare(0, 14, "createMaterial") == 0 && calls.size() > 3 &&
            calls[calls.size() - 2].compare(0, 14, "createMaterial") == 0)
            break;
    }
    return calls;
}
}

TEST(PhysicsManagerStartUp, CallsTheKitInOrderWithItsWords)
{
    PhysicsTestScope scope(TestKit::Recording, false);
    // The same description is expected twice because start-up creates two scenes; shutdown
    // releases two as well.
    const std::string scene =
        "createScene gravity=0,0,0 maxTimestep=0x3C888889 maxIter=8 method=0 flags=64 subdivision=5 static=4 "
        "dynamic=0 rebuild=100 threads=0,0,0 priorities=2,2,2 tail=0,-0.2,0,32";
    std::vector<std::string> expected = {
        "CreatePhysicsSDK 0x02080300 65536 256 2048 0 0x80000000 128 0xFFFFFFFF allocator=1 stream=1",
        "InitCooking allocator=0 stream=1",
        "setParameter 98 0",
        scene,
        scene,
        "setGravity 0 -9.81 0",
        "setTiming 1 8 1",
    };
    // The flags of a pair are the two groups' own flags combined with OR, which makes the table
    // symmetric: groups 0 and 1 give 0 | 6 = 6, and groups 1 and 2 give 6 | 14 = 14. All nine
    // ordered pairs are sent, row by row.
    const unsigned flags[3] = {0, 6, 14};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            expected.push_back("setActorGroupPairFlags " + std::to_string(i) + " " + std::to_string(j) + " " +
                               std::to_string(flags[i] | flags[j]));
    expected.push_back("setGroupCollisionFlag 3 3 0");
    expected.push_back("createMaterial flags=0 dir=1,0,0");
    expected.push_back("createMaterial flags=16 dir=1,0,0");
    EXPECT_EQ(expected, StartUpCalls());

    ModuleHookTable& hooks = GetModuleHookTable();
    for (ModuleHookSlot slot : {kPhysicsFixedUpdate, kPhysicsInterpolate, kPhysicsSimulateZeroTime, kPhysicsUpdateCloth,
                                kPhysicsBeforeFirstFixedStep})
        EXPECT_NE(nullptr, hooks.slots[slot]) << "slot " << slot;
    // The manager listens for unloaded level objects, and that is how an emptied scene gets
    // recreated without a direct call.
    const CallbackSlots6& unloaded = GetEngineCallbackLists().groups[kLevelObjectsUnloadedCallbacks];
    EXPECT_EQ(&PhysicsManager::RecreateSceneIfEmpty, unloaded.slots[0]);
}

TEST(PhysicsManagerStartUp, TheConstructorSetsItsParametersAndTheDefaultMaterial)
{
    PhysicsTestScope scope(TestKit::Recording);
    EXPECT_EQ((std::vector<std::string>{"setParameter 98 0", "setParameter 1 0.01", "setParameter 8 1",
                                        "setParameter 73 0.01"}),
              CallsStartingWith("setParameter"));
    EXPECT_FLOAT_EQ(0.01f, scope.Manager().GetMinPenetrationForPenalty());
    PhysicsKit::MaterialDesc zero;
    GetPhysicsScene()->getMaterialFromIndex(0)->saveToDesc(zero);
    EXPECT_FLOAT_EQ(0.6f, zero.dynamicFriction);
    EXPECT_FLOAT_EQ(0.6f, zero.staticFriction);
    EXPECT_FLOAT_EQ(0.0f, zero.restitution);
}

TEST(PhysicsManagerStartUp, WithoutAnSDKItSaysSoOnceAndDoesNothing)
{
    PhysicsTestScope scope(TestKit::RecordingWithoutSDK);
    EXPECT_EQ(1, scope.CountLog("Couldn't load physics"));
    EXPECT_EQ(nullptr, GetPhysicsSDK());
    EXPECT_EQ(nullptr, GetPhysicsScene());
    PhysicsManager& manager = scope.Manager();
    // With neither SDK nor scene, each of these calls must return without touching the kit. The
    // getters then answer with fixed values: the solver count reads 6 although 50 was just set,
    // and the penetration reads 1.
    manager.SetBounceThreshold(3);
    manager.SetGravity(Vector3f(0, -1, 0));
    manager.SetSolverIterationCount(50);
    manager.IgnoreLayerCollision(1, 2, true);
    PhysicsManager::RecreateSceneIfEmpty();
    BoxCollider& box = AddPhysicsComponent<BoxCollider>(MakePhysicsGameObject("box"));
    EXPECT_EQ(nullptr, box.GetShape());
    EXPECT_EQ(6, manager.GetSolverIterationCount());
    EXPECT_FLOAT_EQ(1.0f, manager.GetMinPenetrationForPenalty());
    ASSERT_EQ(2u, Calls().size()) << "only the SDK creation and cooking reached the kit: " << Calls().back();
    EXPECT_EQ("InitCooking allocator=0 stream=1", Calls()[1]);
    EXPECT_EQ(1, scope.CountLog("Couldn't load physics"));
}

TEST(PhysicsManagerStartUp, AFailedCookingStartIsReportedAndStartUpGoesOn)
{
    PhysicsTestScope scope(TestKit::RecordingWithoutCooking, false);
    // The two messages differ by a trailing space: with it the cooking failed, without it the SDK
    // is missing. The zero count below shows that CountLog compares whole messages, so the space
    // matters.
    EXPECT_EQ(1, scope.CountLog("Couldn't load physics "));
    EXPECT_EQ(0, scope.CountLog("Couldn't load physics"));
    EXPECT_NE(nullptr, GetPhysicsScene());
}

TEST(PhysicsManagerShutDown, ReleasesTheScenesThenTheSDKThenTheKitGlobals)
{
    {
        PhysicsTestScope scope(TestKit::Recording);
        // Drops the start-up calls, so the list compared below holds the shutdown alone.
        Calls().clear();
        CleanupPhysics();
        // Scenes belong to the SDK and have to be released before it, and the kit's global
        // resources go last.
        EXPECT_EQ((std::vector<std::string>{"releaseScene", "releaseScene", "release", "releaseResources"}), Calls());
        EXPECT_EQ(nullptr, GetPhysicsSDK());
        // The callback must be taken out too, or a later level unload would still call into
        // physics that has been shut down.
        EXPECT_EQ(nullptr, GetEngineCallbackLists().groups[kLevelObjectsUnloadedCallbacks].slots[0]);
    }
}

TEST(PhysicsManagerSettings, KitHeldSettingsMapOntoTheirParameters)
{
    PhysicsTestScope scope(TestKit::Recording);
    PhysicsManager& manager = scope.Manager();
    PhysicsKit::PhysicsSDK& sdk = *GetPhysicsSDK();
    // The kit stores the bounce threshold negated, so 2 is held as -2 and the getter turns the
    // sign back.
    manager.SetBounceThreshold(2);
    EXPECT_EQ(-2.0f, sdk.getParameter(4));
    EXPECT_EQ(2.0f, manager.GetBounceThreshold());
    // Sleep velocities are held squared: 0.15 becomes 0.0225, and the getter takes the root. The
    // angular one works the same way, 0.5 becoming 0.25, whereas the maximum angular velocity and
    // the penetration are passed as they are.
    manager.SetSleepVelocity(0.15f);
    EXPECT_FLOAT_EQ(0.0225f, sdk.getParameter(2));
    EXPECT_FLOAT_EQ(0.15f, manager.GetSleepVelocity());
    manager.SetSleepAngularVelocity(0.5f);
    EXPECT_FLOAT_EQ(0.25f, sdk.getParameter(3));
    manager.SetMaxAngularVelocity(9);
    EXPECT_EQ(9.0f, sdk.getParameter(7));
    manager.SetMinPenetrationForPenalty(0.05f);
    EXPECT_EQ(0.05f, sdk.getParameter(1));

    const struct
    {
        // Solver iterations are clamped to 1 through 100 without rejecting the call: -4 is stored
        // as 1 and 250 as 100.
        int given, stored;
    } counts[] = {{0, 1}, {-4, 1}, {1, 1}, {37, 37}, {100, 100}, {250, 100}};
    for (const auto& c : counts)
    {
        manager.SetSolverIterationCount(c.given);
        EXPECT_EQ(c.stored, manager.GetSolverIterationCount()) << c.given;
    }
}

TEST(PhysicsManagerSettings, TheSameGravityTwiceWakesTheBodiesOnce)
{
    PhysicsTestScope scope(TestKit::Recording);
    PhysicsKit::BodyDesc body;
    PhysicsKit::ActorDesc dynamic;
    // A body description is what makes an actor dynamic. The second actor has none and is
    // therefore static, so it must not appear among the woken ones.
    dynamic.body = &body;
    GetPhysicsScene()->createActor(dynamic);
    GetPhysicsScene()->createActor(PhysicsKit::ActorDesc());
    Calls().clear();
    scope.Manager().SetGravity(Vector3f(0, -3, 0));
    scope.Manager().SetGravity(Vector3f(0, -3, 0));
    EXPECT_EQ((std::vector<std::string>{"setGravity 0 -3 0", "wakeUp 0.39999998"}), Calls())
        << "only the dynamic actor wakes, and only the first time";
}

TEST(PhysicsManagerLayers, IgnoringAPairClearsBothBitsAndTheKitFlagAnswers)
{
    PhysicsTestScope scope;
    PhysicsManager& manager = scope.Manager();
    for (uint32_t row : manager.GetLayerCollisionMatrix())
        ASSERT_EQ(0xFFFFFFFFu, row) << "a fresh manager lets every pair collide";
    manager.IgnoreLayerCollision(3, 5, true);
    // Each row is a bit mask of the layers it collides with, and a pair is kept in both rows: row
    // 3 loses bit 5 and becomes 0xFFFFFFDF, row 5 loses bit 3 and becomes 0xFFFFFFF7.
    EXPECT_EQ(0xFFFFFFFFu & ~(1u << 5), manager.GetLayerCollisionMatrix()[3]);
    EXPECT_EQ(0xFFFFFFFFu & ~(1u << 3), manager.GetLayerCollisionMatrix()[5]);
    EXPECT_TRUE(manager.GetIgnoreLayerCollision(5, 3));
    EXPECT_FALSE(GetPhysicsScene()->getGroupCollisionFlag(3, 5));
    // Undoing the pair with its layers swapped must restore both bits, since the order of the
    // arguments carries no meaning.
    manager.IgnoreLayerCollision(5, 3, false);
    EXPECT_FALSE(manager.GetIgnoreLayerCollision(3, 5));
    EXPECT_EQ(0xFFFFFFFFu, manager.GetLayerCollisionMatrix()[3]);

    // The highest layer paired with itself is valid: both rows are the same one, and a single bit
    // is cleared.
    manager.IgnoreLayerCollision(31, 31, true);
    EXPECT_TRUE(manager.GetIgnoreLayerCollision(31, 31));
    EXPECT_EQ(0, scope.CountLog(kLayerMessage));

    const std::vector<uint32_t> before = manager.GetLayerCollisionMatrix();
    // One step outside the range on either side, in either argument. Each pair is reported once
    // and leaves the matrix as it was, which the comparison after the loop confirms.
    const int bad[][2] = {{32, 0}, {-1, 0}, {0, 32}};
    for (const auto& pair : bad)
    {
        scope.ClearLog();
        manager.IgnoreLayerCollision(pair[0], pair[1], true);
        EXPECT_EQ(1, scope.CountLog(kLayerMessage)) << pair[0] << "," << pair[1];
        EXPECT_FALSE(manager.GetIgnoreLayerCollision(pair[0], pair[1]));
    }
    EXPECT_EQ(before, manager.GetLayerCollisionMatrix());
}

TEST(PhysicsManagerLayers, AwakeAppliesTheMatrixFromTheLowerLayersRow)
{
    PhysicsTestScope scope;
    PhysicsManager& manager = scope.Manager();
    manager.IgnoreLayerCollision(2, 9, true);
    // Sets the kit's flag against the matrix on purpose, so that the awake has something to
    // correct.
    GetPhysicsScene()->setGroupCollisionFlag(2, 9, true);
    GetPhysicsScene()->setGroupCollisionFlag(3, 3, true);
    manager.AwakeAfterLoad(0);
    EXPECT_FALSE(GetPhysicsScene()->getGroupCollisionFlag(9, 2));
    EXPECT_TRUE(GetPhysicsScene()->getGroupCollisionFlag(3, 3)) << "the start-up flag gives way to the matrix";
}

TEST(PhysicsManagerTransfer, SettingsRoundTripThroughTheKit)
{
    PhysicsTestScope scope;
    PhysicsManager& manager = scope.Manager();
    manager.SetBounceThreshold(1.5f);
    manager.SetSleepVelocity(0.3f);
    manager.SetSleepAngularVelocity(0.2f);
    manager.SetMaxAngularVelocity(12);
    manager.SetMinPenetrationForPenalty(0.02f);
    manager.SetSolverIterationCount(9);
    manager.SetGravity(Vector3f(1, 2, 3));
    manager.IgnoreLayerCollision(4, 7, true);
    const Bytes bytes = WriteObjectBytes(manager);

    PhysicsManager& copy = *NewPhysicsObject<PhysicsManager>();
    // These two settings live in the SDK, which both managers share. Without clearing them the
    // copy would find the first manager's values there even if reading had restored nothing.
    GetPhysicsSDK()->setParameter(4, 0);
    GetPhysicsSDK()->setParameter(2, 0);
    // The number of bytes read must equal the number written; otherwise reading and writing
    // disagree about the layout.
    ASSERT_EQ(bytes.size(), ReadObjectBytes(copy, bytes));
    EXPECT_FLOAT_EQ(1.5f, copy.GetBounceThreshold());
    EXPECT_FLOAT_EQ(0.3f, copy.GetSleepVelocity());
    EXPECT_FLOAT_EQ(0.2f, copy.GetSleepAngularVelocity());
    EXPECT_FLOAT_EQ(12.0f, copy.GetMaxAngularVelocity());
    EXPECT_FLOAT_EQ(0.02f, copy.GetMinPenetrationForPenalty());
    EXPECT_EQ(9, copy.GetSolverIterationCount());
    EXPECT_EQ(manager.GetLayerCollisionMatrix(), copy.GetLayerCollisionMatrix());
    EXPECT_EQ(3.0f, copy.GetGravity().z);
}

TEST(PhysicsManagerTransfer, AStoredMatrixOfOtherThan32RowsLoadsAs32)
{
    PhysicsTestScope scope;
    // Builds a stored manager by hand, field by field in transfer order, so that the row count can
    // differ from 32. Gravity comes first, the solver count sits just before the flag, and the
    // matrix is last as a row count followed by its rows.
    const auto stored = [](int rows, int solverIterations) {
        ByteBuilder b;
        b.Float(0).Float(-9.81f).Float(0).Int(0).Int(0);
        b.Float(2).Float(0.15f).Float(0.14f).Float(7).Float(0.01f).Int(solverIterations).Bool(true).Align();
        b.Int(rows);
        for (int i = 0; i < rows; ++i)
            b.Int(int32_t(0x0000FFFFu));
        return b.Get();
    };
    PhysicsManager& short20 = *NewPhysicsObject<PhysicsManager>();
    ReadObjectBytes(short20, stored(20, 0));
    ASSERT_EQ(32u, short20.GetLayerCollisionMatrix().size());
    // Row 19 is the last of the 20 stored rows and keeps its value; rows 20 to 31 have to be
    // filled in.
    EXPECT_EQ(0x0000FFFFu, short20.GetLayerCollisionMatrix()[19]);
    EXPECT_EQ(0xFFFFFFFFu, short20.GetLayerCollisionMatrix()[20]) << "missing rows collide with all";
    EXPECT_EQ(1, short20.GetSolverIterationCount()) << "a stored count is clamped";
    short20.AwakeAfterLoad(0);

    PhysicsManager& long40 = *NewPhysicsObject<PhysicsManager>();
    ReadObjectBytes(long40, stored(40, 500));
    // The eight rows beyond the 32nd are dropped, and the count of 500 is clamped to 100.
    EXPECT_EQ(32u, long40.GetLayerCollisionMatrix().size());
    EXPECT_EQ(100, long40.GetSolverIterationCount());
}

TEST(PhysicsManagerScenes, AnEmptiedSceneIsRecreatedWithItsMaterialsAndSettings)
{
    PhysicsTestScope scope;
    PhysicsManager& manager = scope.Manager();
    PhysicMaterial& ice = *NewPhysicsObject<PhysicMaterial>();
    ice.SetName("Ice");
    ice.AwakeAfterLoad(0);
    ice.SetBounciness(0.7f);
    // A second material shows that each one is matched to its own index in the recreated scene,
    // not merely that one of them survives.
    PhysicMaterial& rubber = *NewPhysicsObject<PhysicMaterial>();
    rubber.AwakeAfterLoad(0);
    manager.IgnoreLayerCollision(1, 4, true);
    manager.SetGravity(Vector3f(0, -2, 0));
    Varav::GameObject& holder = MakePhysicsGameObject("box");
    AddPhysicsComponent<BoxCollider>(holder);

    PhysicsKit::Scene* old = GetPhysicsScene();
    PhysicsManager::RecreateSceneIfEmpty();
    EXPECT_EQ(old, GetPhysicsScene()) << "a scene that still holds a static shape stays";

    // Removes the box and with it the last shape, then goes through the callback list as a level
    // unload would.
    DeleteObject(&holder);
    GetEngineCallbackLists().groups[kLevelObjectsUnloadedCallbacks].InvokeAll();
    PhysicsKit::Scene* fresh = GetPhysicsScene();
    ASSERT_NE(nullptr, fresh);
    for (PhysicMaterial* material : {&ice, &rubber})
    {
        // Kit materials belong to a scene, so each object must now point at the one the current
        // scene holds under its index. A pointer kept from the released scene would dangle.
        ASSERT_NE(nullptr, material->GetKitMaterial());
        EXPECT_EQ(material->GetKitMaterial(), fresh->getMaterialFromIndex(uint16_t(material->GetMaterialIndex())));
    }
    PhysicsKit::MaterialDesc desc;
    ice.GetKitMaterial()->saveToDesc(desc);
    EXPECT_FLOAT_EQ(0.7f, desc.restitution);
    // Asked with the layers swapped; the ignored pair, the gravity and the bounciness all have to
    // be sent again to the new scene.
    EXPECT_FALSE(fresh->getGroupCollisionFlag(4, 1));
    EXPECT_FLOAT_EQ(-2.0f, fresh->getGravity().y);
    EXPECT_TRUE(GetPhysicsManager().GetIgnoreLayerCollision(1, 4));
}
