// Legitimate senders keep their links on real time: a client sending more than its server takes in
// a frame, with the server's default receive turn and hold.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Tests/Runtime/Network/NetworkPeersFixture.h"

class NetworkLinkKeepingTest : public NetworkPeersTest
{
};

TEST_F(NetworkLinkKeepingTest, AClientOwningAThousandViewsAtSendRateSixtyStaysConnectedForTwentySeconds)
{
    // One unreliable state a view each send: up to 60,000 packets a second, more than the
    // server's 2 ms receive turn takes in a frame. What the server cannot read in time waits or
    // goes; the link stays, on both sides.
    NetworkKit::UseSystemClock();
    NetworkManager* server = NewManager(0);
    ASSERT_EQ(server->InitializeServer(8, 0, false), 0);
    NetworkManager* client = NewManager(0);
    ASSERT_EQ(client->Connect("127.0.0.1", server->GetLocalPort(), 0, ""), 0);
    ASSERT_TRUE(PumpUntil([&] { return client->IsClient() && server->GetPlayers().size() == 1; }, 4000));
    client->SetSendRate(60.0f);
    const size_t viewCount = 1000;
    std::vector<NetworkViewID> ids;
    for (int round = 0; round < 2000 && ids.size() < viewCount; ++round)
    {
        SetManagerAtIndex(kNetworkManager, client);
        while (ids.size() < viewCount && client->GetViewIDAllocator().CountFree() > 0)
            ids.push_back(client->AllocateViewID());
        SetManagerAtIndex(kNetworkManager, nullptr);
        PumpUntil([] { return false; }, 1);
    }
    ASSERT_EQ(ids.size(), viewCount);
    for (const NetworkViewID& id : ids)
        for (NetworkManager* manager : {client, server})
            NewView(manager, id)->SetStateSynchronization(NetworkView::kSyncUnreliable);
    NetworkTestEvents().clear();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    size_t passes = 0;
    // Twenty seconds, and at least 600 sends (30 a second): a loaded machine stretches the run
    // rather than the test sending less than the server can take.
    const auto due = [&] { return Clock::now() - start >= std::chrono::seconds(20) && passes >= 20u * 30u; };
    while (!due() && Clock::now() - start < std::chrono::seconds(60) && client->IsClient() && server->GetPlayers().size() == 1)
    {
        const Clock::time_point tick = Clock::now();
        const float sent = client->GetLastSendTime();
        Frame(client);
        passes += client->GetLastSendTime() != sent;
        Frame(server);
        std::this_thread::sleep_until(tick + std::chrono::milliseconds(16));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GE(seconds, 20.0);
    EXPECT_TRUE(client->IsClient()) << "lost after " << seconds << " s";
    EXPECT_EQ(server->GetPlayers().size(), 1u) << "lost after " << seconds << " s";
    // It did send at its rate, not a trickle the server had no trouble with.
    EXPECT_GE(passes, 20u * 30u);
    EXPECT_EQ(Count("Most likely the server has shut down"), 0);
    EXPECT_EQ(Count("flood limit"), 0);
    EXPECT_EQ(Count("Disconnected 127.0.0.1:"), 0);
    EXPECT_EQ(CountMessage("OnDisconnectedFromServer", NetworkKit::kIdConnectionLost), 0);
}
