// A server manager in slot 13 pumped by the real player loop, with a client manager beside it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Behaviours/BehaviourManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Player/ManualClock.h"
#include "Tests/Runtime/Player/PlayerTestScope.h"

namespace
{
// Shared by both tests, because the log callback is a plain function that carries no state of its
// own. The first test empties it before making its managers; the second installs the callback but
// reads nothing back.
std::vector<std::string> gLoopLog;
void RecordLoopLog(const char* message, const char*, LogType) { gLoopLog.emplace_back(message); }
void IgnoreMessage(const char*, int, bool) {}

// A line counts when the text occurs anywhere in it, so a test can look for the known start of a
// line, such as "New connection established (", without knowing the address that follows.
bool Logged(const std::string& text)
{
    for (const std::string& line : gLoopLog)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}
} // namespace

TEST(NetworkPlayerLoop, AServerInTheLoopAndAClientSeeTheirConnectionWithinTenFrames)
{
    // Declared before the scope and so destroyed after it: the clock still exists while the scope
    // is torn down.
    ManualClock clock;
    PlayerTestScope scope;
    // Has to come before the CreateByClassID calls below, which find the class by its id.
    NetworkManager::RegisterClass();
    Object::InitializeClasses();
    CreateBehaviourManagers();
    scope.MakeAllPlayerManagers();
    GetTimeManagerPtr()->ResetTime();
    SetNetworkMessageSink(&IgnoreMessage);
    SetLogMessageCallback(&RecordLoopLog);
    gLoopLog.clear();

    auto* server = static_cast<NetworkManager*>(Object::CreateByClassID(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* client = static_cast<NetworkManager*>(Object::CreateByClassID(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    server->SetDebugLevel(1);
    client->SetDebugLevel(1);
    // The slot holds one manager at a time. The server stays in it so that PlayerLoop runs it; the
    // client gets its updates by hand.
    SetManagerAtIndex(kNetworkManager, server);
    ASSERT_EQ(server->InitializeServer(4, 0, false), 0);
    // The server was started with port 0, so the port it really got is read back and used both for
    // the connect call and in the expected log text.
    const std::string port = std::to_string(server->GetLocalPort());
    ASSERT_EQ(client->Connect("127.0.0.1", server->GetLocalPort(), 0, ""), 0);

    int frames = 0;
    const std::string connected = "Connected to 127.0.0.1:" + port;
    // Ends as soon as both sides have logged their line. If both are there after the third round,
    // frames is 3; a handshake that never completes stops at 10 and fails the check below.
    for (; frames < 10 && !(Logged("New connection established (") && Logged(connected)); ++frames)
    {
        // Loopback needs a moment of real time for the kit threads to trade the handshake.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        clock.Advance(1.0 / 60.0);
        PlayerLoop();
        // The client borrows the slot for its own update. The server must be back in it before the
        // next round, or PlayerLoop would run the client instead.
        SetManagerAtIndex(kNetworkManager, client);
        client->NetworkFrameUpdate();
        SetManagerAtIndex(kNetworkManager, server);
    }
    EXPECT_LT(frames, 10);
    EXPECT_TRUE(Logged("New connection established (")) << "server";
    EXPECT_TRUE(Logged(connected)) << "client";

    // The callbacks and the slot outlive this test, so they are cleared by hand; a later test
    // would otherwise go on logging into this file's list.
    SetLogMessageCallback(nullptr);
    SetNetworkMessageSink(nullptr);
    SetManagerAtIndex(kNetworkManager, nullptr);
    DestroyBehaviourManagers();
}

TEST(NetworkPlayerLoop, AManagerMakesAtMostOneSynchronisationPassAMillisecondWhateverItsSendRate)
{
    // The player's frames run on its own clock, which may go well under a millisecond a frame; a
    // server lets a player's views no more than a state a millisecond.
    ManualClock clock;
    PlayerTestScope scope;
    NetworkManager::RegisterClass();
    Object::InitializeClasses();
    CreateBehaviourManagers();
    scope.MakeAllPlayerManagers();
    GetTimeManagerPtr()->ResetTime();
    SetNetworkMessageSink(&IgnoreMessage);
    SetLogMessageCallback(&RecordLoopLog);
    // From here the kit clock moves only by the calls in this test, as the player's clock does, so
    // the pass counts do not depend on the machine's speed.
    NetworkKit::SetTimeMs(5000000);

    auto* server = static_cast<NetworkManager*>(Object::CreateByClassID(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* client = static_cast<NetworkManager*>(Object::CreateByClassID(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_EQ(server->InitializeServer(4, 0, false), 0);
    ASSERT_EQ(client->Connect("127.0.0.1", server->GetLocalPort(), 0, ""), 0);
    for (int round = 0; round < 500 && !(client->IsClient() && server->GetPlayers().size() == 1); ++round)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        for (NetworkManager* manager : {server, client})
        {
            SetManagerAtIndex(kNetworkManager, manager);
            manager->NetworkFrameUpdate();
        }
    }
    ASSERT_EQ(server->GetPlayers().size(), 1u);
    SetManagerAtIndex(kNetworkManager, server);
    struct Case
    {
        const char* what;
        float sendRate;
        double frameSeconds;
        // How far the kit clock moves a frame, apart from frameSeconds. With 0 it stands still for
        // the whole case, however many frames run.
        uint64_t kitMsAFrame;
        int frames;
        // Rate 5000 asks for a pass each 0.2 ms, yet ten frames inside one kit millisecond give 1.
        // Rate 100 asks for one each 10 ms; with 3 ms frames that is first reached after four
        // frames, 12 ms, so passes fall on frames 0, 4, 8 up to 96: 25.
        int passes;
    } cases[] = {
        {"send rate 5000, frames of a tenth of a millisecond, one millisecond", 5000.0f, 0.0001, 0, 10, 1},
        {"send rate 5000, a frame a millisecond", 5000.0f, 0.001, 1, 10, 10},
        {"send rate 100, a frame each 3 ms", 100.0f, 0.003, 3, 100, 25},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        server->SetSendRate(c.sendRate);
        // Past the last pass on both clocks.
        clock.Advance(1.0);
        NetworkKit::AdvanceTimeMs(1000);
        int passes = 0;
        for (int frame = 0; frame < c.frames; ++frame)
        {
            // A pass shows only as a changed last send time, so the value is taken before the
            // update and compared right after it.
            const float last = server->GetLastSendTime();
            server->NetworkFrameUpdate();
            passes += server->GetLastSendTime() != last;
            clock.Advance(c.frameSeconds);
            NetworkKit::AdvanceTimeMs(c.kitMsAFrame);
        }
        EXPECT_EQ(passes, c.passes);
    }

    client->GetPeer().Shutdown(0);
    server->GetPeer().Shutdown(0);
    // The hand-set time belongs to the whole process; left in place, it would hold the kit clock
    // still for tests that run later.
    NetworkKit::UseSystemClock();
    SetLogMessageCallback(nullptr);
    SetNetworkMessageSink(nullptr);
    SetManagerAtIndex(kNetworkManager, nullptr);
    DestroyBehaviourManagers();
}
