// Scripts observed by network views pack their state in "OnSerializeNetworkView", in the embedded
// runtime.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Scripting/BitStreamBindings.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// Handed to the test world as a function pointer. The bit stream bindings are needed because the
// scripts use the stream's members inside OnSerializeNetworkView.
void NetworkScriptingRegisterClasses()
{
    NetworkManager::RegisterCallbacks();
    NetworkView::RegisterCallbacks();
    RegisterBitStreamBindings();
}

// The variable exists so that the environment is added during static initialisation, before the
// tests run. GoogleTest takes ownership and deletes it, so the new has no matching delete here.
const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptingTestRuntime({.name = "network"}));

// No peers are started here: the tests call PackState and ReceiveState on a view directly and read
// what the script traced.
class NetworkScriptStateTest : public ::testing::Test
{
protected:
    NetworkScriptStateTest() : m_World("VARAV_NETWORK_MANAGED_DIR", "NetworkScripts", true, &NetworkScriptingRegisterClasses) {}

    // An active game object with the script and a view that observes it.
    NetworkView& ViewOnScript(const char* script, bool active = true)
    {
        Varav::GameObject& gameObject = NewGameObjectWithTransform(script);
        MonoBehaviour* behaviour = AddScriptBehaviour(gameObject, m_World.Script(script));
        NetworkView* view = static_cast<NetworkView*>(Object::CreateByClassID(NetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        view->ResetToDefaults();
        gameObject.AddComponentAndAwake(view);
        view->SetObserved(behaviour);
        // The traces print this id as 0/50/0.
        view->SetViewID(NetworkViewID::Allocated(50));
        // Activation comes last, when the view already has its observed script and its id. Passing
        // false leaves the object inactive for the test that needs a silent script.
        if (active)
            gameObject.Activate();
        return *view;
    }

    ScriptingTestWorld m_World;
};

TEST_F(NetworkScriptStateTest, BothSignaturesRunWhenWritingWithTheWritersInfo)
{
    struct Case
    {
        const char* script;
        // The fields after "two" are timestamp, sender and view id, as the reading test shows with
        // 12.5 and 3. A writer has received no message, so the first two are -1.
        const char* trace;
    } cases[] = {
        {"TwoParameterState", "two -1 -1 0/50/0 packer"},
        {"OneParameterState", "one packer"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        NetworkView& view = ViewOnScript(c.script);
        NetworkKit::BitStream stream;
        std::vector<uint8_t> state;
        EXPECT_FALSE(view.PackState(stream, &state, nullptr, 0, kMsgStateInitial)) << "the script wrote nothing";
        EXPECT_EQ(m_World.TakeTrace(), c.trace);
        // The header is read back further down as one, eight and one bytes, which makes 10 and
        // leaves 2 for this view id. It is there even though PackState answered false.
        EXPECT_EQ(stream.GetNumberOfBytesUsed(), 12u) << "the header and the view id";
    }
}

TEST_F(NetworkScriptStateTest, ReadingHandsTheScriptTheSendersTimeAndIndexAndAKeptStreamLosesItsPacker)
{
    NetworkView& view = ViewOnScript("TwoParameterState");
    NetworkMessageInfo info;
    // Time and sender differ from the -1 that a writer reports, so the trace proves that they came
    // from this info.
    info.timestamp = 12.5;
    info.sender = 3;
    info.viewID = view.GetViewID();
    NetworkKit::BitStream stream;
    // An empty stream is enough, because this script packs no values.
    view.ReceiveState(stream, info, kMsgStateInitial);
    EXPECT_EQ(m_World.TakeTrace(), "two 12.5 3 0/50/0 packer");
    // The trace above shows a packer during the call. The managed stream must lose it afterwards,
    // since the native stream it pointed to is a local of the caller.
    EXPECT_EQ(CallStaticText(m_World.Script("Inspect"), "KeptHasPacker"), "no");
}

TEST_F(NetworkScriptStateTest, AnExceptionIsLoggedAndTheMessageStillGoesOut)
{
    NetworkView& view = ViewOnScript("ThrowingState");
    NetworkKit::BitStream stream;
    view.PackState(stream, nullptr, nullptr, 0, kMsgStateUpdate);
    EXPECT_TRUE(ScriptingLogCapture::CallbackContaining("state refused"));
    // Header and view id are complete and the script added nothing, so the exception did not cut
    // the message short.
    EXPECT_EQ(stream.GetNumberOfBytesUsed(), 12u);
}

TEST_F(NetworkScriptStateTest, AStateShorterThanWhatTheScriptReadsIsDroppedWithALine)
{
    NetworkView& view = ViewOnScript("Packing");
    view.SetStateSynchronization(NetworkView::kSyncUnreliable);
    NetworkKit::BitStream empty;
    // With no bytes in the stream, the first value the script reads is already missing.
    view.ReceiveState(empty, NetworkMessageInfo(), kMsgStateInitial);
    m_World.TakeTrace();
    // Packing reads several values, yet the failed state must give one line, not one for each
    // read.
    EXPECT_EQ(ScriptingLogCapture::CountLogged("Dropped a script state that is too short for what 'Packing.OnSerializeNetworkView' read"), 1);
}

TEST_F(NetworkScriptStateTest, AnInactiveScriptIsNotCalled)
{
    NetworkView& view = ViewOnScript("OneParameterState", false);
    NetworkKit::BitStream stream;
    view.PackState(stream, nullptr, nullptr, 0, kMsgStateUpdate);
    EXPECT_EQ(m_World.TakeTrace(), "");
}

TEST_F(NetworkScriptStateTest, AThreadOutsideTheRuntimeDoesNotRunTheScript)
{
    NetworkView& view = ViewOnScript("OneParameterState");
    // A std::thread is unknown to Mono until it is attached, so the view has to refuse the managed
    // call here instead of running it.
    std::thread outside([&] {
        NetworkKit::BitStream stream;
        view.PackState(stream, nullptr, nullptr, 0, kMsgStateUpdate);
    });
    // The join must come before the trace is read, or the empty trace could just mean that the
    // thread had not got there yet.
    outside.join();
    EXPECT_EQ(m_World.TakeTrace(), "");
    EXPECT_TRUE(ScriptingLogCapture::EntryContaining("Thread is not attached to scripting runtime"));
}
TEST_F(NetworkScriptStateTest, AScriptsValuesTravelThroughTheStreamsCallsAndAKeptStreamRaises)
{
    NetworkView& view = ViewOnScript("Packing");
    view.SetStateSynchronization(NetworkView::kSyncUnreliable);
    MonoClass* packing = m_World.Script("Packing");
    bool filled = true;
    // The array points at filled, so the later change to false reaches the second Set through the
    // same args.
    void* args[] = {&filled};
    CallStatic(packing, "Set", args, 1);
    NetworkKit::BitStream stream;
    EXPECT_TRUE(view.PackState(stream, nullptr, nullptr, 0, kMsgStateInitial));
    // Any non-zero flag goes out as true and comes back as 1.
    EXPECT_EQ(m_World.TakeTrace(), "wrote 1 42 2.5 lamp");

    // Set runs again with false before the read, so the values in the read trace must come from
    // the stream and not from the first Set.
    filled = false;
    CallStatic(packing, "Set", args, 1);
    NetworkKit::BitStream reader(stream.GetData(), stream.GetNumberOfBytesUsed());
    uint8_t id = 0;
    uint64_t time = 0;
    NetworkViewID viewID;
    // ReceiveState expects the stream to stand at the script's own values, so the header is
    // consumed first in the order it was written: id, time, second id, view id. The && keeps that
    // order and stops at the first failed read.
    ASSERT_TRUE(reader.ReadUInt8(id) && reader.ReadUInt64(time) && reader.ReadUInt8(id) && viewID.Read(reader));
    view.ReceiveState(reader, NetworkMessageInfo(), kMsgStateInitial);
    EXPECT_EQ(m_World.TakeTrace(), "read 1 42 2.5 lamp");
    EXPECT_EQ(CallStaticText(packing, "UseKept"), "NullReferenceException CHECK_PTR");
}
} // namespace
