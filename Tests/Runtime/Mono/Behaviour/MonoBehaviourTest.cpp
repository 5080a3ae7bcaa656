/*
 * Drives script behaviours through their life and checks what the scripts report back. A test
 * spawns a behaviour in its BehaviourWorld, advances it with Frame or calls it directly, then
 * compares the trace written by the script and the captured logs. Taking the trace also empties
 * it, so each check covers only what happened since the last one, and a bare TakeTrace call
 * discards the steps that a test does not care about. The cases run from awake, start and
 * destruction through binding a script to calls by name and engine messages.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/Mono/Behaviour/BehaviourTestSupport.h"

namespace
{
// Sent to scripts; its number is handed out when the registry is initialised.
MessageIdentifier kOnCustomMessage("OnCustomMessage", MessageIdentifier::kSendToScripts, 100000);
// The bypass flag makes a disabled behaviour miss this message, while the custom message above
// still arrives.
MessageIdentifier kOnRenderingMessage("OnRenderingMessage",
                                      MessageIdentifier::kSendToScripts | MessageIdentifier::kBypassWhenDisabled);

class MonoBehaviourTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(BehaviourRuntimeStarted()); }
    BehaviourWorld world;
};

TEST_F(MonoBehaviourTest, AwakeEnableAndStartRunOnceBeforeTheFirstFixedUpdateAndUpdate)
{
    MonoBehaviour* behaviour = world.Spawn("Lifecycle");
    ASSERT_NE(behaviour->GetInstance(), nullptr);
    // Both calls happen inside Spawn, before any frame has run.
    EXPECT_EQ(world.TakeTrace(), "Awake OnEnable");
    world.Frame();
    const std::string first = world.TakeTrace();
    // Searching backwards from position 0 can match only at the beginning, so this is a
    // starts-with check. The trace is not compared whole, which leaves open how many fixed updates
    // one frame runs.
    EXPECT_EQ(first.rfind("Start FixedUpdate", 0), 0u) << first;
    EXPECT_NE(first.find("Update LateUpdate"), std::string::npos) << first;
    world.Frame();
    const std::string second = world.TakeTrace();
    // The first trace has already been taken, so a Start found here would be a second one.
    EXPECT_EQ(second.find("Start"), std::string::npos);
    EXPECT_EQ(second.find("Awake"), std::string::npos);
    EXPECT_NE(second.find("Update LateUpdate"), std::string::npos) << second;
    EXPECT_TRUE(world.logs().empty());
}

TEST_F(MonoBehaviourTest, ADisabledBehaviourIsAwokenOnlyAndStartsWhenEnabled)
{
    // The second argument spawns the behaviour disabled. Awake does not depend on the flag, but
    // OnEnable, Start and the updates do.
    MonoBehaviour* behaviour = world.Spawn("Lifecycle", false);
    EXPECT_EQ(world.TakeTrace(), "Awake");
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "");

    behaviour->SetEnabled(true);
    EXPECT_EQ(world.TakeTrace(), "OnEnable");
    // Enabling calls OnEnable at once, while Start waits for the next frame.
    world.Frame();
    EXPECT_EQ(world.TakeTrace().rfind("Start", 0), 0u);

    // Switching off and on again repeats the enable pair but must not bring Start back.
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_EQ(world.TakeTrace(), "OnDisable OnEnable");
    world.Frame();
    EXPECT_EQ(world.TakeTrace().find("Start"), std::string::npos);
}

TEST_F(MonoBehaviourTest, AThrowingAwakeLeavesTheBehaviourDisabledWithOnDisableOnly)
{
    MonoBehaviour* behaviour = world.Spawn("ThrowingAwake");
    // OnEnable is missing although the behaviour was spawned enabled: the exception turns it off
    // before that step, and OnDisable is still called.
    EXPECT_EQ(world.TakeTrace(), "Awake OnDisable");
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_TRUE(world.LoggedContaining("awake failed"));
    // Two frames, to show that neither Start nor an update follows later.
    world.Frame();
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "");
}

TEST_F(MonoBehaviourTest, OnDestroyOnlyAfterAwake)
{
    MonoBehaviour* awake = world.Spawn("Lifecycle");
    world.TakeTrace();
    world.DestroyBehaviour(awake);
    EXPECT_EQ(world.TakeTrace(), "OnDisable OnDestroy");

    // The behaviour is enabled but was not awoken, so its destruction calls neither OnDisable nor
    // OnDestroy.
    MonoBehaviour* neverAwake = world.Spawn("Lifecycle", true, false);
    world.DestroyBehaviour(neverAwake);
    EXPECT_EQ(world.TakeTrace(), "");
}

TEST_F(MonoBehaviourTest, DestroyNotificationTwiceIsRefused)
{
    MonoBehaviour* behaviour = world.Spawn("Lifecycle");
    behaviour->WillDestroyComponent();
    // Drops what the first notification traced, so the empty trace below speaks for the second
    // call alone.
    world.TakeTrace();
    behaviour->WillDestroyComponent();
    EXPECT_EQ(world.TakeTrace(), "");
    EXPECT_TRUE(world.Logged(
        "DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour"));
}

TEST_F(MonoBehaviourTest, AScriptableObjectAwakesEnablesAndIsDisabledWhenDestroyed)
{
    // Created by hand, since a scriptable object has no game object to activate. The test
    // therefore has to bind the script and call AwakeAfterLoad itself, in that order.
    MonoBehaviour* settings = static_cast<MonoBehaviour*>(
        Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    settings->SetScript(world.ScriptAsset("Settings")->GetInstanceID());
    ASSERT_TRUE(settings->IsScriptableObject());
    settings->SetName("Project settings");
    EXPECT_STREQ(settings->GetName(), "Project settings");
    settings->AwakeAfterLoad(0);
    EXPECT_EQ(world.TakeTrace(), "Awake OnEnable");
    // Awake and its OnEnable come once.
    settings->AwakeAfterLoad(0);
    EXPECT_EQ(world.TakeTrace(), "");
    world.DestroyBehaviour(settings);
    EXPECT_EQ(world.TakeTrace(), "OnDisable OnDestroy");
}

TEST_F(MonoBehaviourTest, StartWithoutUpdatesRunsThroughTheScheduledCall)
{
    MonoBehaviour* behaviour = world.Spawn("StartOnly");
    EXPECT_FALSE(behaviour->IsStartCalled());
    world.Frame();
    // The frame leaves Start alone in the trace, so Start does not rely on the script having an
    // update method to run ahead of.
    EXPECT_EQ(world.TakeTrace(), "Start");
    EXPECT_TRUE(behaviour->IsStartCalled());
}

TEST_F(MonoBehaviourTest, StartReturningAnEnumeratorRunsAsACoroutine)
{
    MonoBehaviour* behaviour = world.Spawn("CoroutineStart");
    world.Frame();
    // Start runs up to its first yield before Update, and the coroutine stays registered. In the
    // second frame it resumes after Update, which gives Update Start1, then ends and drops out of
    // the count.
    EXPECT_EQ(world.TakeTrace(), "Start0 Update");
    EXPECT_EQ(behaviour->CountCoroutines(), 1);
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "Update Start1");
    EXPECT_EQ(behaviour->CountCoroutines(), 0);
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "Update");
}

TEST_F(MonoBehaviourTest, ACoroutineUpdateIsRefusedByTheClassCache)
{
    MonoBehaviour* behaviour = world.Spawn("CoroutineUpdate");
    // The lookup yields null for the refused method, so the frame below has nothing to call and
    // the trace stays empty.
    EXPECT_EQ(behaviour->GetMethod(kUpdate), nullptr);
    EXPECT_TRUE(world.Logged("Script error (CoroutineUpdate): Update() can not be a coroutine."));
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "");
}

TEST_F(MonoBehaviourTest, AMissingScriptKeepsNoInstanceAndWarns)
{
    Varav::GameObject* gameObject = world.NewGameObject();
    MonoBehaviour* behaviour = world.AddBehaviour(*gameObject, "NoSuchScript");
    // Instance ID 0 stands for no script. It is set while the game object is still inactive, so
    // the later activation meets a behaviour without an instance.
    behaviour->SetScript(0);
    EXPECT_TRUE(world.Logged("The referenced script on this Behaviour is missing! (the behaviour of game object 'Object')"));
    gameObject->Activate();
    world.Frame();
    EXPECT_EQ(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(world.TakeTrace(), "");
}

TEST_F(MonoBehaviourTest, TheScriptInstanceIsTheBehavioursWrapper)
{
    MonoBehaviour* behaviour = world.Spawn("Lifecycle");
    MonoObject* instance = behaviour->GetInstance();
    ASSERT_NE(instance, nullptr);
    // Checks the link from the managed side: the instance leads back to its behaviour by pointer
    // and by ID.
    EXPECT_EQ(GetNativePointerOfManagedObject(instance), behaviour);
    EXPECT_EQ(GetInstanceIDOfManagedObject(instance), behaviour->GetInstanceID());
    EXPECT_EQ(mono_object_get_class(instance), world.Script("Lifecycle"));
    // Asking for a wrapper returns the cached object, so a scripted behaviour does not get a
    // second managed object.
    EXPECT_EQ(GetOrCreateManagedWrapper(behaviour), behaviour->GetCachedScriptingObject());
    EXPECT_EQ(behaviour->GetScriptClassName(), "Lifecycle");
    EXPECT_EQ(behaviour->GetFullScriptClassName(), "BehaviourScripts.Lifecycle");

    behaviour->DropManagedInstance();
    // The managed object may outlive the link, so dropping has to clear both its native pointer
    // and its ID; script code that still holds it then finds no behaviour behind it.
    EXPECT_EQ(GetNativePointerOfManagedObject(instance), nullptr);
    EXPECT_EQ(GetInstanceIDOfManagedObject(instance), 0);
    EXPECT_EQ(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(behaviour->GetMethodTable(), nullptr);
}

TEST_F(MonoBehaviourTest, RebuildingForAClassWithAScriptBindsThatScript)
{
    MonoScript* script = world.ScriptAsset("StartOnly");
    Varav::GameObject* gameObject = world.NewGameObject();
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Attached first, so that the warning expected below can name the game object.
    gameObject->AddComponentInternal(behaviour);
    // Only the class is passed in; the behaviour finds the script asset that belongs to it and
    // stores that reference itself.
    behaviour->RebuildManagedInstance(world.Script("StartOnly"));
    EXPECT_EQ(behaviour->GetScriptInstanceID(), script->GetInstanceID());
    EXPECT_EQ(behaviour->GetClass(), world.Script("StartOnly"));

    // A null class ends in the same warning as a script reference of 0.
    behaviour->RebuildManagedInstance(nullptr);
    EXPECT_TRUE(world.Logged("The referenced script on this Behaviour is missing! (the behaviour of game object 'Object')"));
}

// One call by name with its expected outcome. An empty trace means the method must not run, and a
// null error means nothing may be logged.
struct ByNameCase
{
    const char* method;
    enum
    {
        kNone,
        kInt,
        kFloat,
        kString
    } argument;
    // Read only for the kInt and kFloat cases, which cast it to the boxed type; otherwise it is
    // ignored.
    double value;
    const char* trace;
    const char* error;
};

TEST_F(MonoBehaviourTest, CallsByNameMatchTheArgumentToTheParameter)
{
    // A float given to an int parameter is cut towards zero: 2.7 gives 2 and -2.7 gives -2, not
    // -3. An argument for a method without parameters is dropped, while too few arguments are an
    // error and the method does not run.
    const ByNameCase cases[] = {
        {"TakeInt", ByNameCase::kFloat, 2.7, "Int:2", nullptr},
        {"TakeInt", ByNameCase::kFloat, -2.7, "Int:-2", nullptr},
        {"TakeFloat", ByNameCase::kInt, 3, "Float:3", nullptr},
        {"TakeDouble", ByNameCase::kFloat, 0.5, "Double:0.5", nullptr},
        {"TakeInt", ByNameCase::kInt, 7, "Int:7", nullptr},
        {"TakeObject", ByNameCase::kInt, 4, "Object:4", nullptr},
        {"TakeString", ByNameCase::kString, 0, "String:text", nullptr},
        {"TakeNothing", ByNameCase::kInt, 1, "Nothing", nullptr},
        {"TakeInt", ByNameCase::kNone, 0, "",
         "Failed to call function TakeInt of class Routines\nCalling function TakeInt with no parameters but the "
         "function requires 1."},
        {"TakeTwo", ByNameCase::kInt, 1, "",
         "Failed to call function TakeTwo of class Routines\nCalling function TakeTwo with 1 parameter but the "
         "function requires 2."},
        {"TakeTwo", ByNameCase::kNone, 0, "",
         "Failed to call function TakeTwo of class Routines\nCalling function TakeTwo with no parameters but the "
         "function requires 2."},
    };
    MonoBehaviour* behaviour = world.Spawn("Routines");
    for (const ByNameCase& c : cases)
    {
        world.TakeTrace();
        world.ClearLogs();
        // Stays null for kNone, which the call treats as passing no parameters.
        MonoObject* argument = nullptr;
        if (c.argument == ByNameCase::kInt)
            argument = world.BoxInt(static_cast<int>(c.value));
        else if (c.argument == ByNameCase::kFloat)
            argument = world.BoxFloat(static_cast<float>(c.value));
        else if (c.argument == ByNameCase::kString)
            argument = world.String("text");
        // Null is expected from successful calls too, as none of these methods starts a coroutine.
        // Success shows only in the trace and the logs.
        EXPECT_EQ(behaviour->StartCoroutineByName(c.method, argument), nullptr) << c.method;
        EXPECT_EQ(world.TakeTrace(), c.trace) << c.method << " " << c.value;
        if (c.error != nullptr)
            EXPECT_TRUE(world.Logged(c.error)) << c.method;
        else
            EXPECT_TRUE(world.logs().empty()) << c.method << " " << (world.logs().empty() ? "" : world.logs()[0].message);
    }
}

TEST_F(MonoBehaviourTest, AnArgumentThatDoesNotFitGoesThroughTheManagedInvokeMember)
{
    MonoBehaviour* behaviour = world.Spawn("Routines");
    world.TakeTrace();
    // A byte is no number the native match converts; reflection widens it.
    uint8_t seven = 7;
    // The boxed byte 7 arrives as the double 7, without a log entry.
    behaviour->StartCoroutineByName("TakeDouble", mono_value_box(mono_domain_get(), mono_get_byte_class(), &seven));
    EXPECT_EQ(world.TakeTrace(), "Double:7");
    EXPECT_TRUE(world.logs().empty());
    // What reflection cannot convert either throws there, and the exception is logged.
    behaviour->StartCoroutineByName("TakeDouble", world.String("x"));
    EXPECT_EQ(world.TakeTrace(), "");
    EXPECT_TRUE(world.LoggedContaining("MissingMethodException"));
}

TEST_F(MonoBehaviourTest, CallByNameOnScriptFindsOnlyParameterlessMethods)
{
    MonoBehaviour* behaviour = world.Spawn("Routines");
    world.TakeTrace();
    // The result tells whether a method was run. TakeInt exists but needs an argument, so it
    // counts as not found and logs nothing, unlike the same mismatch in StartCoroutineByName.
    EXPECT_TRUE(behaviour->CallMethodByNameOnScript("TakeNothing"));
    EXPECT_FALSE(behaviour->CallMethodByNameOnScript("TakeInt"));
    EXPECT_FALSE(behaviour->CallMethodByNameOnScript("Missing"));
    EXPECT_EQ(world.TakeTrace(), "Nothing");
    EXPECT_TRUE(world.logs().empty());
}

TEST_F(MonoBehaviourTest, EngineMessagesReachTheScriptWithTheirArgument)
{
    ASSERT_GE(kOnCustomMessage.messageID, 0);
    MonoBehaviour* behaviour = world.Spawn("Routines");
    world.TakeTrace();
    Varav::GameObject& gameObject = *behaviour->GetGameObjectPtr();
    MessageData data(kMessageParameterInt, 42);
    // The game object answers for its components, so this is true only because the script has a
    // method for the message.
    EXPECT_TRUE(gameObject.WillHandleMessage(kOnCustomMessage));
    gameObject.SendMessageAny(kOnCustomMessage, data);
    EXPECT_EQ(world.TakeTrace(), "Message:42");
    MessageData none;
    gameObject.SendMessageAny(kOnRenderingMessage, none);
    EXPECT_EQ(world.TakeTrace(), "Rendering");
    // Disabled behaviours still take messages, except those bypassed when disabled.
    behaviour->SetEnabled(false);
    gameObject.SendMessageAny(kOnCustomMessage, data);
    gameObject.SendMessageAny(kOnRenderingMessage, none);
    EXPECT_EQ(world.TakeTrace(), "Message:42");

    MonoBehaviour* other = world.Spawn("Lifecycle");
    // Lifecycle has no method of that name, so its game object does not take the message.
    EXPECT_FALSE(other->GetGameObjectPtr()->WillHandleMessage(kOnCustomMessage));
}

TEST_F(MonoBehaviourTest, SupportedMessagesFollowTheScriptsMethods)
{
    const int collision = GetMessageRegistry().GetMessageIndex("OnCollisionEnter");
    const int willRender = GetMessageRegistry().GetMessageIndex("OnWillRenderObject");
    ASSERT_GE(collision, 0);
    ASSERT_GE(willRender, 0);
    MonoBehaviour* behaviour = world.Spawn("Messages");
    const uint32_t expected = Varav::kSupportsCollisionEnterExit | Varav::kSupportsOnWillRenderObject;
    EXPECT_EQ(behaviour->GetSupportedMessages(), expected);
    // Masked with the expected bits, because other components of the game object may add bits of
    // their own.
    EXPECT_EQ(behaviour->GetGameObjectPtr()->GetSupportedMessages() & expected, expected);
    EXPECT_EQ(world.Spawn("Lifecycle")->GetSupportedMessages(), 0u);
    world.TakeTrace();

    // Rendering messages skip a disabled behaviour; collisions still reach it.
    behaviour->SetEnabled(false);
    // Only the parameter type matters here; the collision payload is left at zero.
    MessageData hit(kMessageParameterCollision, 0);
    MessageData none;
    // Calls the handler directly, so the skipping seen below is decided there and not by the game
    // object's dispatch.
    MonoBehaviour::HandleEngineMessage(behaviour, collision, hit);
    MonoBehaviour::HandleEngineMessage(behaviour, willRender, none);
    EXPECT_EQ(world.TakeTrace(), "Collision");
    behaviour->SetEnabled(true);
    MonoBehaviour::HandleEngineMessage(behaviour, willRender, none);
    EXPECT_EQ(world.TakeTrace(), "WillRender");
}
} // namespace
