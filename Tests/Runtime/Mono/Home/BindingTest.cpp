// The parameter binding: its own state and frame chain, and its sends and the answers to them on
// a session with the simulator in-process; the session paused and resumed through its component.
#include <algorithm>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Player/GameObjectMessages.h"
#include "Tests/Runtime/Mono/Home/HomeWorld.h"
#include "Tools/HomeServer/HomeServer.h"

namespace home_tests
{
namespace
{
using namespace varav::homeserver;

class Binding : public HomeWorld
{
};

TEST_F(Binding, StartsPendingAndKeepsItsOwnHandlerFirst)
{
    EXPECT_EQ("True '' False 0 | own.OnFrame", Call("BindingCases", "Fresh"));
    EXPECT_EQ("own.OnFrame own.OnFrame", Call("BindingCases", "SetNoneHandler"));
    // Answers and flagged commands end the wait; queries and commands do not.
    EXPECT_EQ("True True False False", Call("BindingCases", "Kinds", "0 1 2 3"));
    // Without a session controller nothing is sent and Pending keeps its value.
    EXPECT_EQ("False", Call("BindingCases", "SendWithoutSession"));
}

class OnTheSimulator : public HomeWorld
{
protected:
    void Connect(HomeServerOptions options = {})
    {
        options.port = 0;
        options.maxSeconds = 60;
        server = std::make_unique<HomeServer>(options);
        ASSERT_TRUE(server->Start());
        Call("SessionCases", "Create");
        Call("SessionCases", "Connect", std::to_string(server->Port()));
        ASSERT_TRUE(FramesUntil([&] { return Call("SessionCases", "Connected") == "True"; }));
    }
    // The client's frames of the id, as the simulator received them.
    std::vector<Frame> Received(uint32_t id) const
    {
        std::vector<Frame> frames;
        for (const FrameRecord& r : server->Records())
            if (r.incoming && r.frame.id == id)
                frames.push_back(r.frame);
        return frames;
    }
    void TearDown() override
    {
        HomeWorld::TearDown();
        server.reset();
    }
    std::unique_ptr<HomeServer> server;
};

TEST_F(OnTheSimulator, ASentByteIsOneCommandFrameAndItsEchoEndsTheWait)
{
    Connect();
    Call("BindingCases", "Route");
    EXPECT_EQ("True", Call("BindingCases", "Send", "4660 byte"));
    ASSERT_TRUE(FramesUntil([&] { return Call("BindingCases", "Pending") == "False"; }));
    const std::vector<Frame> sent = Received(4660);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ((std::vector<uint8_t>{0x31, 0x40, 0x23, 0x01, 0x01, 0x00, 0x00, 0x00, 0x52}), EncodeFrame(sent[0]));
    // The other value types, each one command frame of its type.
    const std::pair<const char*, uint8_t> kinds[] = {{"float", kFloat}, {"string", kString}, {"bytes", kBytes}, {"uint", kUInt32}};
    uint32_t id = 4661;
    for (const auto& [kind, type] : kinds)
    {
        EXPECT_EQ("True", Call("BindingCases", "Send", std::to_string(id) + " " + kind));
        ASSERT_TRUE(FramesUntil([&] { return !Received(id).empty(); })) << kind;
        const std::vector<Frame> frames = Received(id);
        ASSERT_EQ(1u, frames.size()) << kind;
        EXPECT_EQ(kCommand, frames[0].kind) << kind;
        EXPECT_EQ(type, frames[0].type) << kind;
        ++id;
    }
}

TEST_F(OnTheSimulator, AnUnwrittenParameterIsAnsweredInItsTablesType)
{
    HomeServerOptions options;
    options.parameters = {MakeInline(kAnswer, 600, kFloat, 0x41AC0000)};
    Connect(options);
    Call("BindingCases", "Query", "600");
    ASSERT_TRUE(FramesUntil([&] { return !Call("BindingCases", "LastFrame").empty(); }));
    EXPECT_EQ("kind 2 type 10 value 21.5", Call("BindingCases", "LastFrame"));
    EXPECT_EQ("False", Call("BindingCases", "Pending"));
}

// A value that cannot reach the server, or whose answer can no longer come, puts the widget back
// to the server's last value; a binding that never had one goes on waiting.
TEST_F(OnTheSimulator, AValueTheSessionCannotTakeGivesWayToTheServersLastOne)
{
    Connect();
    Call("BindingCases", "Watch", "4670");
    // Nothing came yet: there is nothing to go back to.
    EXPECT_EQ("False True | ", Call("BindingCases", "Unanswered"));
    EXPECT_EQ("True | ", Call("BindingCases", "SendAndWatch", "1"));
    ASSERT_TRUE(FramesUntil([&] { return Call("BindingCases", "Pending") == "False"; }));
    EXPECT_EQ("1", Call("BindingCases", "Handed"));
    // Sent to a server that no longer answers, then the session is lost.
    server->SetMute(true);
    EXPECT_EQ("True | ", Call("BindingCases", "SendAndWatch", "0"));
    ASSERT_TRUE(FramesUntil([&] { return Received(4670).size() == 2; }));
    EXPECT_EQ("True False | 1", Call("BindingCases", "Unanswered"));
    EXPECT_EQ("False False | ", Call("BindingCases", "Unanswered")) << "nothing waits any more";
    // The server gone: a send is not made, the resident is told, and the widget shows the last value again.
    server.reset();
    ASSERT_TRUE(FramesUntil([&] { return Call("SessionCases", "Connected") == "False"; }));
    Call("HomeRig", "TakeLogs");
    EXPECT_EQ("False | 1", Call("BindingCases", "SendAndWatch", "0"));
    EXPECT_NE(std::string::npos, Call("HomeRig", "TakeLogs").find("not sent: not connected"));
}

// The engine's notification of the application going to the background and coming back.
void SendPause(bool paused)
{
    MessageData data(kMessageParameterBool, paused ? 1 : 0);
    SendMessageToAllGameObjects(kOnApplicationPause, data);
}

size_t KeepAlives(const std::vector<Frame>& frames)
{
    return size_t(std::count_if(frames.begin(), frames.end(), [](const Frame& f) { return f.kind == kQuery; }));
}

TEST_F(OnTheSimulator, APausedSessionSendsNoKeepAliveAndOneAtOnceOnResume)
{
    Connect();
    SendPause(true);
    const size_t before = KeepAlives(Received(kKeepAlive));
    // Longer than the keep-alive interval of an idle session.
    FramesUntil([] { return false; }, 4.5);
    EXPECT_EQ(before, KeepAlives(Received(kKeepAlive)));
    SendPause(false);
    ASSERT_TRUE(FramesUntil([&] { return KeepAlives(Received(kKeepAlive)) > before; }, 2.0));
    EXPECT_EQ(before + 1, KeepAlives(Received(kKeepAlive)));
}
} // namespace
} // namespace home_tests
