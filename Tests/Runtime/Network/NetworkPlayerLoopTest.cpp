// A server manager in slot 13 pumped by the real player loop, with a client manager beside it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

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
std::vector<std::string> gLoopLog;
void RecordLoopLog(const char* message, const char*, LogType) { gLoopLog.emplace_back(message); }
void IgnoreMessage(const char*, int, bool) {}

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
    ManualClock clock;
    PlayerTestScope scope;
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
    SetManagerAtIndex(kNetworkManager, server);
    ASSERT_EQ(server->InitializeServer(4, 0, false), 0);
    const std::string port = std::to_string(server->GetLocalPort());
    ASSERT_EQ(client->Connect("127.0.0.1", server->GetLocalPort(), 0, ""), 0);

    int frames = 0;
    const std::string connected = "Connected to 127.0.0.1:" + port;
    for (; frames < 10 && !(Logged("New connection established (") && Logged(connected)); ++frames)
    {
        // Loopback needs a moment of real time for the kit threads to trade the handshake.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        clock.Advance(1.0 / 60.0);
        PlayerLoop();
        SetManagerAtIndex(kNetworkManager, client);
        client->NetworkFrameUpdate();
        SetManagerAtIndex(kNetworkManager, server);
    }
    EXPECT_LT(frames, 10);
    EXPECT_TRUE(Logged("New connection established (")) << "server";
    EXPECT_TRUE(Logged(connected)) << "client";

    SetLogMessageCallback(nullptr);
    SetNetworkMessageSink(nullptr);
    SetManagerAtIndex(kNetworkManager, nullptr);
    DestroyBehaviourManagers();
}
