/*
 * Tests how messages get their numbers and how the registry decides which class handles which
 * message. Creating the registry sorts the declared message identifiers by name and writes the
 * resulting number into each one, so a number can change when the registry is created again.
 * Handlers are registered per class, and Initialize then works out one support bit for each class
 * and message from own, inherited and catch-all handlers. Dispatch and capability queries are
 * checked after that step.
 */
#include "Runtime/Core/BaseClasses/MessageRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Core/BaseClasses/TestObjectClasses.h"

namespace
{
class MessageRegistryTest : public testing::Test
{
protected:
    // The scope member is built with the fixture, before SetUp, and destroyed after TearDown, so
    // the registry lives entirely inside the lifetime of the registered classes.
    void SetUp() override { CreateMessageRegistry(); }
    void TearDown() override { DestroyMessageRegistry(); }
    ObjectRegistryScope scope;
};

// The handlers below note here who ran and for which message; the prefix tells the inherited
// handler from the overriding one.
std::vector<std::string> gHandled;

void BoxTriggerHandler(Object*, int index, MessageData&)
{
    gHandled.push_back(std::string("box:") + GetMessageRegistry().GetMessageName(index));
}
void CrateTriggerHandler(Object*, int index, MessageData&)
{
    gHandled.push_back(std::string("crate:") + GetMessageRegistry().GetMessageName(index));
}
void ScriptCatchAll(Object*, int index, MessageData& data)
{
    gHandled.push_back(std::string("script:") + GetMessageRegistry().GetMessageName(index) + ":" +
                       std::to_string(data.data));
}
// Filter for the catch-all: it accepts just the quit message, and only with data of type 0, so a
// capability query has to ask with such data to get a yes.
bool ScriptHandlesOnlyQuit(Object*, int index, MessageData& data)
{
    return data.type == 0 && index == kOnApplicationQuit.messageID;
}
}

TEST_F(MessageRegistryTest, NamesAreNumberedByTheirByteOrder)
{
    // Each number is the position of the name in byte order, so a name sorts before its longer
    // forms: kOnTriggerEnter is 45 and kOnTriggerEnter2D is 46. The numbers run from 0 to 54
    // without a gap, while kOnDestroyedComponent stays unnumbered at -1.
    const struct
    {
        const MessageIdentifier& message;
        int index;
    } cases[] = {
        {kOnTriggerEnter, 45}, {kOnTriggerExit, 47}, {kOnTriggerStay, 49}, {kOnCollisionEnter, 9},
        {kOnCollisionExit, 11}, {kOnCollisionStay, 13}, {kOnCollisionEnter2D, 10}, {kOnCollisionExit2D, 12},
        {kOnCollisionStay2D, 14}, {kOnTriggerEnter2D, 46}, {kOnTriggerExit2D, 48}, {kOnTriggerStay2D, 50},
        {kOnJointBreak, 30}, {kOnTransformChanged, 44}, {kOnParticleCollision, 34}, {kOnDidModifyMeshValidity, 23},
        {kOnDidModifyMeshDelete, 22}, {kOnDidModifyMeshBounds, 21}, {kOnDidModifyMesh, 20}, {kOnLayersChanged, 31},
        {kOnDestroyedComponent, -1}, {kOnDidAddComponent, 17}, {kOnBecameVisible, 8}, {kOnBecameInvisible, 7},
        {kOnWillRenderObject, 51}, {kOnPreCull, 38}, {kOnPostRender, 37}, {kOnPreRender, 39},
        {kOnControllerColliderHit, 16}, {kOnAnimatorMove, 2}, {kOnAnimatorMoveBuiltin, 3}, {kOnAnimatorIK, 1},
        {kForceRecreateCollider, 0}, {kRecreateRigidBodyDependencies2D, 52}, {kOnServerInitialized, 42},
        {kOnPlayerConnected, 35}, {kOnConnectedToServer, 15}, {kOnPlayerDisconnected, 36},
        {kOnDisconnectedFromServer, 27}, {kOnFailedToConnect, 28}, {kOnFailedToConnectToMasterServer, 29},
        {kOnDisconnectedFromMasterServer, 26}, {kOnMasterServerEvent, 33}, {kOnLevelWasLoaded, 32},
        {kOnApplicationPause, 5}, {kOnApplicationFocus, 4}, {kOnApplicationQuit, 6}, {kOnTerrainChanged, 43},
        {kSetLightmapIndex, 53}, {kShiftLightmapIndex, 54}, {kOnDidModifyAnimatorController, 18},
        {kOnDidModifyMotion, 24}, {kOnDidVelocityChange, 25}, {kOnDidModifyAvatar, 19},
        {kOnRectTransformRemoved, 41}, {kOnRectTransformDimensionsChange, 40},
    };
    // A new engine message needs a row in the table, and if it is numbered it raises the number of
    // every message whose name sorts after it.
    static_assert(sizeof(cases) / sizeof(cases[0]) == kEngineMessageCount, "every engine message is listed");
    MessageRegistry& registry = GetMessageRegistry();
    EXPECT_EQ(kNumberedEngineMessageCount, registry.GetMessageCount());
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.index, c.message.messageID) << c.message.messageName;
        if (c.index < 0)
            continue;
        EXPECT_STREQ(c.message.messageName, registry.GetMessageName(c.index));
        EXPECT_EQ(c.message.parameterClassID, registry.GetMessageParameterClassID(c.index));
        EXPECT_EQ(c.index, registry.GetMessageIdentifier(c.index).messageID);
    }
    EXPECT_EQ(-1, registry.GetMessageIndex("OnDestroyedComponent"));
    EXPECT_STREQ("NetworkPlayer", registry.GetMessageIdentifier(kOnPlayerConnected.messageID).scriptParameterName);
}

TEST_F(MessageRegistryTest, DuplicateDeclarationsShareOneNumberAndConflictsKeepTheFirst)
{
    // Each row declares a name again and lists what must survive from the first declaration. An
    // equal declaration is silent. A different parameter class or script parameter name logs the
    // parameter conflict, and different options log their own text: OnLayersChanged is repeated
    // with 1 where the first has 0.
    const struct
    {
        const char* name;
        int options;
        int parameter;
        const char* scriptParameter;
        int firstOptions;
        int firstParameter;
        const char* firstScriptParameter;
        std::vector<std::string> logged;
    } cases[] = {
        {"OnJointBreak", 1, 100002, nullptr, 1, 100002, nullptr, {}},
        {"OnJointBreak", 1, 100000, nullptr, 1, 100002, nullptr,
         {"There are conflicting definitions of the message: OnJointBreak. The parameter of one message has to be "
          "the same across all definitions of that message."}},
        {"OnPlayerConnected", 1, 100000, "SomethingElse", 1, 100000, "NetworkPlayer",
         {"There are conflicting definitions of the message: OnPlayerConnected. The parameter of one message has to "
          "be the same across all definitions of that message."}},
        {"OnLayersChanged", 1, 0, nullptr, 0, 0, nullptr, {"There are conflicting options of the message: OnLayersChanged"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Constructing the identifier adds it to the declared messages, and the registry has to be
        // created again to number it. It leaves the list at the end of the round, so the rounds do
        // not affect each other.
        MessageIdentifier duplicate(c.name, c.options, c.parameter, c.scriptParameter);
        TestLogCapture log;
        CreateMessageRegistry();
        EXPECT_EQ(c.logged, log.messages());
        MessageRegistry& registry = GetMessageRegistry();
        EXPECT_EQ(kNumberedEngineMessageCount, registry.GetMessageCount());
        const int index = registry.GetMessageIndex(c.name);
        // The later declaration receives the same number, so code holding either identifier refers
        // to the same message.
        EXPECT_EQ(index, duplicate.messageID);
        // The engine's own declaration was constructed first and stays.
        const MessageIdentifier first = registry.GetMessageIdentifier(index);
        EXPECT_EQ(c.firstOptions, first.options);
        EXPECT_EQ(c.firstParameter, first.parameterClassID);
        EXPECT_EQ(c.firstScriptParameter == nullptr, first.scriptParameterName == nullptr);
    }
    // A new name joins the numbering; its departure leaves the list clean again.
    {
        MessageIdentifier extra("AAAFirstOfAll", 1, 0, nullptr);
        CreateMessageRegistry();
        // The name sorts before every engine name, so it takes 0 and pushes the others up by one.
        EXPECT_EQ(0, extra.messageID);
        EXPECT_EQ(1, kForceRecreateCollider.messageID);
        EXPECT_EQ(kNumberedEngineMessageCount + 1, GetMessageRegistry().GetMessageCount());
    }
    // The extra identifier is destroyed by now, and creating the registry again moves the engine
    // messages back down.
    CreateMessageRegistry();
    EXPECT_EQ(0, kForceRecreateCollider.messageID);
}

TEST_F(MessageRegistryTest, SupportBitsComeFromOwnInheritedAndCatchAllHandlers)
{
    RegisterMessageCallback(TestBox::kClassID, kOnTriggerEnter, &BoxTriggerHandler, 56);
    RegisterMessageCallback(TestBox::kClassID, kOnTriggerExit, &BoxTriggerHandler, 0);
    RegisterMessageCallback(TestCrate::kClassID, kOnTriggerExit, &CrateTriggerHandler, 56);
    RegisterAllMessagesCallback(TestLamp::kClassID, &ScriptCatchAll, &ScriptHandlesOnlyQuit);
    // Unnumbered messages take no handler.
    RegisterMessageCallback(TestLamp::kClassID, kOnDestroyedComponent, &BoxTriggerHandler, 0);
    // Initialize has to follow the registrations, because it works out the support bits from the
    // handlers known at that point.
    GetMessageRegistry().Initialize();
    MessageRegistry& registry = GetMessageRegistry();
    // The table reaches up to the highest registered class, 223, which makes 224 rows. Class 1011,
    // asked for below, lies outside and answers false.
    EXPECT_EQ(TestCrate::kClassID + 1, registry.GetClassCount());

    // Support passes down the tree, not up: TestCrate takes kOnTriggerEnter through TestBox, while
    // TestShape, the base of TestBox, does not. TestLamp takes script messages through its
    // catch-all, but not kOnLayersChanged, which is declared with options 0.
    const struct
    {
        int classID;
        const MessageIdentifier& message;
        bool takes;
    } cases[] = {
        {TestBox::kClassID, kOnTriggerEnter, true},
        {TestBox::kClassID, kOnTriggerStay, false},
        {TestCrate::kClassID, kOnTriggerEnter, true},
        {TestCrate::kClassID, kOnTriggerExit, true},
        {TestShape::kClassID, kOnTriggerEnter, false},
        {TestLamp::kClassID, kOnApplicationQuit, true},
        {TestLamp::kClassID, kOnLayersChanged, false},
        {TestLamp::kClassID, kOnWillRenderObject, true},
        {0, kOnApplicationQuit, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.takes, registry.HasMessageCallback(c.classID, c.message.messageID))
            << c.classID << " " << c.message.messageName;
    EXPECT_FALSE(registry.HasMessageCallback(TestLamp::kClassID, -1));
    EXPECT_FALSE(registry.HasMessageCallback(1011, kOnTriggerEnter.messageID));

    // The nearest handler wins; script components get every script message through the catch-all.
    gHandled.clear();
    MessageData none;
    MessageData word(kMessageParameterInt, 5);
    EXPECT_TRUE(registry.DispatchToClass(TestCrate::kClassID, nullptr, kOnTriggerEnter.messageID, none));
    EXPECT_TRUE(registry.DispatchToClass(TestCrate::kClassID, nullptr, kOnTriggerExit.messageID, none));
    // Dispatch does not ask the filter: ScriptHandlesOnlyQuit would refuse this message, yet the
    // catch-all receives it together with the value 5.
    EXPECT_TRUE(registry.DispatchToClass(TestLamp::kClassID, nullptr, kOnLevelWasLoaded.messageID, word));
    EXPECT_FALSE(registry.DispatchToClass(TestLamp::kClassID, nullptr, kOnLayersChanged.messageID, none));
    EXPECT_EQ(std::vector<std::string>({"box:OnTriggerEnter", "crate:OnTriggerExit", "script:OnLevelWasLoaded:5"}),
              gHandled);

    EXPECT_TRUE(registry.CanHandleMessage(nullptr, TestCrate::kClassID, kOnTriggerEnter.messageID));
    // CanHandleMessage does ask the filter, so for the same catch-all quit is accepted and pause
    // is refused.
    EXPECT_TRUE(registry.CanHandleMessage(nullptr, TestLamp::kClassID, kOnApplicationQuit.messageID));
    EXPECT_FALSE(registry.CanHandleMessage(nullptr, TestLamp::kClassID, kOnApplicationPause.messageID));
    EXPECT_FALSE(registry.CanHandleMessage(nullptr, TestLamp::kClassID, kOnLayersChanged.messageID));
    EXPECT_FALSE(registry.CanHandleMessage(nullptr, TestBox::kClassID, kOnTriggerStay.messageID));
}

TEST_F(MessageRegistryTest, ParameterMismatchLogsAndLeavesTheBitClear)
{
    RegisterMessageCallback(TestBox::kClassID, kOnDidAddComponent, &BoxTriggerHandler, 4);
    // The message expects parameter type 2, so the 4 registered for TestBox is a mismatch while
    // the 2 given here fits. The log prints the handler's type first and the message's second: 4
    // != 2.
    RegisterMessageCallback(TestLamp::kClassID, kOnDidAddComponent, &BoxTriggerHandler, 2);
    TestLogCapture log;
    GetMessageRegistry().Initialize();
    // The derived class inherits the mismatching handler and is reported as well.
    const std::vector<std::string> expected = {
        "The message: OnDidAddComponent in the class with classID: 221 uses a parameter type that is different from "
        "the message's parameter type: 4 != 2.",
        "The message: OnDidAddComponent in the class with classID: 223 uses a parameter type that is different from "
        "the message's parameter type: 4 != 2.",
    };
    EXPECT_EQ(expected, log.messages());
    MessageRegistry& registry = GetMessageRegistry();
    EXPECT_FALSE(registry.HasMessageCallback(TestBox::kClassID, kOnDidAddComponent.messageID));
    EXPECT_FALSE(registry.HasMessageCallback(TestCrate::kClassID, kOnDidAddComponent.messageID));
    EXPECT_TRUE(registry.HasMessageCallback(TestLamp::kClassID, kOnDidAddComponent.messageID));
}
