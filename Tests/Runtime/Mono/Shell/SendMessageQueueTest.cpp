// Messages that native code queues for scripts, delivered by the frame's queued-message stage to
// script behaviours of named game objects, with the engine's real lookup and message dispatch.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Classes/EngineInterface.h"
#include "Classes/SendMessageQueue.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
std::thread gWorker;

void Native_Queue(MonoString* objectName, MonoString* method, MonoString* message)
{
    QueueSendMessage(StringFromManagedString(objectName).c_str(), StringFromManagedString(method).c_str(),
                     StringFromManagedString(message).c_str());
}

void Native_StartWorker(int count)
{
    gWorker = std::thread([count] {
        for (int i = 0; i < count; ++i)
            QueueSendMessage("Worker", "Count", std::to_string(i).c_str());
        LogMessage("worker done", 0, "", __LINE__, kLogModeLog);
    });
}

void Native_JoinWorker() { gWorker.join(); }

void RegisterNativeCalls()
{
    mono_add_internal_call("ShellScripts.Native::Queue", reinterpret_cast<const void*>(&Native_Queue));
    mono_add_internal_call("ShellScripts.Native::StartWorker", reinterpret_cast<const void*>(&Native_StartWorker));
    mono_add_internal_call("ShellScripts.Native::JoinWorker", reinterpret_cast<const void*>(&Native_JoinWorker));
    InstallShellFrameStages();
}

const auto* gRuntime = ::testing::AddGlobalTestEnvironment(
    new ScriptingTestRuntime({.name = "shell", .afterStart = &RegisterNativeCalls}));

class SendMessageQueueTest : public ::testing::Test
{
protected:
    SendMessageQueueTest() : m_World("VARAV_SHELL_MANAGED_DIR", "ShellScripts", false) {}

    Varav::GameObject& Add(const char* name, const char* script, bool active = true)
    {
        Varav::GameObject& gameObject = NewGameObjectWithTransform(name);
        AddScriptBehaviour(gameObject, m_World.Script(script));
        if (active)
            gameObject.Activate();
        return gameObject;
    }

    ScriptingTestWorld m_World;
};

TEST_F(SendMessageQueueTest, DeliversInOrderAndReportsWhatHasNoReceiver)
{
    Add("Lamp", "Receiver");
    Add("Sleeping", "Receiver", false);
    ConsoleCapture console;
    QueueSendMessage("Lamp", "Hear", "one");
    QueueSendMessage("Nobody", "Hear", "lost");
    QueueSendMessage("Lamp", "Hear", "two");
    QueueSendMessage("Lamp", "Missing", "x");
    QueueSendMessage("Sleeping", "Hear", "asleep");
    QueueSendMessage("Lamp", "Hear", "");
    QueueSendMessage("Lamp", "Hear", nullptr);
    QueueSendMessage("Lamp", "Ping", "ignored");
    QueueSendMessage(nullptr, "Hear", "unnamed");
    EXPECT_EQ("", m_World.TakeTrace());

    m_World.Frame();
    EXPECT_EQ("Lamp:'one' Lamp:'two' Lamp:'' Lamp:'' Lamp:Ping", m_World.TakeTrace());
    EXPECT_EQ("SendMessage: object Nobody not found!\n"
              "SendMessage: object Lamp does not have receiver for function Missing!\n"
              "SendMessage: object Sleeping not found!\n"
              "SendMessage: object  not found!\n",
              console.Text());

    // Nothing stays for the next frame.
    m_World.Frame();
    EXPECT_EQ("", m_World.TakeTrace());
}

TEST_F(SendMessageQueueTest, AMessageSentDuringDeliveryArrivesInTheSamePass)
{
    Add("Lamp", "Receiver");
    QueueSendMessage("Lamp", "Echo", "first");
    QueueSendMessage("Lamp", "Echo", "second");
    m_World.Frame();
    EXPECT_EQ("echo:first echo:second echo:again", m_World.TakeTrace());
}

TEST_F(SendMessageQueueTest, ArraysNestedBeyondTenLevelsArriveAsNull)
{
    Add("Lamp", "Receiver");
    // Arrays, each holding the next; the innermost holds a text.
    auto nested = [](int arrays) {
        SendMessageValue inner;
        inner.type = kSendMessageText;
        inner.text = CopySendMessageString("core");
        for (int i = 0; i < arrays; ++i)
        {
            SendMessageValue outer;
            AllocateSendMessageArray(outer, 1);
            outer.elements[0] = inner;
            inner = outer;
        }
        return inner;
    };
    for (int arrays : {9, 11})
    {
        SendMessageEntry entry;
        entry.objectName = CopySendMessageString("Lamp");
        entry.methodName = CopySendMessageString("Nest");
        entry.argument = nested(arrays);
        AppendQueuedMessages(GetSendMessageQueue(), 1, &entry);
        FreeSendMessageEntry(entry);
    }
    m_World.Frame();
    // Nine arrays and their text make ten levels; of eleven arrays the eleventh arrives as null.
    EXPECT_EQ("depth 9 core depth 10 null", m_World.TakeTrace());
}

// A receiver that waits for a thread which sends messages and logs: with the queue's lock held
// through the delivery the two would wait for each other for ever.
TEST_F(SendMessageQueueTest, AWorkerSendingWhileAReceiverWaitsForItIsNotBlocked)
{
    Add("Lamp", "Receiver");
    Add("Worker", "Counter");
    Add("Listener", "LogListener");
    m_World.Frame();
    QueueSendMessage("Lamp", "SendFromWorkerAndWait", "1000");
    m_World.Frame();
    m_World.Frame();
    EXPECT_EQ("1000 in order", CallStaticText(m_World.Script("Counter"), "Report"));
    const std::string trace = m_World.TakeTrace();
    EXPECT_NE(std::string::npos, trace.find("joined")) << trace;
    EXPECT_NE(std::string::npos, trace.find("log:worker done")) << trace;
}

TEST(SendMessageQueue, TwoThreadsAskingFirstGetTheSameQueue)
{
    SendMessageQueue* seen[2] = {};
    std::thread a([&] { seen[0] = &GetSendMessageQueue(); });
    std::thread b([&] { seen[1] = &GetSendMessageQueue(); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
}

// Events the shell latches between frames reach scripts in the next frame, each once however often
// it was latched, in one fixed order whatever the order they came in.
TEST_F(SendMessageQueueTest, LatchedEventsArriveOncePerFrameInTheirOrder)
{
    CallStatic(m_World.Script("PlatformEvents"), "Subscribe");
    m_World.Frame();
    m_World.TakeTrace();
    LatchInterstitialWasLoaded();
    LatchBannerWasLoaded();
    LatchBannerWasLoaded();
    LatchBannerWasClicked();
    UpdateDisplayListInEngine();
    EXPECT_EQ("", m_World.TakeTrace());
    m_World.Frame();
    EXPECT_EQ("displays clicked loaded interstitial", m_World.TakeTrace());
    m_World.Frame();
    EXPECT_EQ("", m_World.TakeTrace());
    LatchBannerWasLoaded();
    m_World.Frame();
    EXPECT_EQ("loaded", m_World.TakeTrace());
}
}
