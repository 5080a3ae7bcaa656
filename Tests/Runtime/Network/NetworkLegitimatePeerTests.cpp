// What a legitimate client sends at its own rate reaches a server that keeps the default receive
// budget and frames of its own pace: every state the client's views send is taken in, or the drop
// is said in a line.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Tests/Runtime/Network/NetworkPeersFixture.h"

namespace
{
// The states the server's kit took in: what got past its guard and its hold.
struct StateCount : NetworkKit::Plugin
{
    bool OnReceive(const NetworkKit::Packet& packet) override
    {
        const uint8_t id = packet.kitEvent ? 0 : NetworkKit::MessageIdOf(packet.data(), packet.length());
        if (id == kMsgStateUpdate || id == kMsgStateInitial)
            taken.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    std::atomic<size_t> taken{0};
};
} // namespace

class NetworkLegitimatePeerTest : public NetworkPeersTest
{
};

TEST_F(NetworkLegitimatePeerTest, AClientsViewsAtItsSendRateHaveEveryStateTakenByAServerAtItsOwnBudgetOrTheDropSaid)
{
    // One server frame for each of the client's, the server's receive budget its default: the
    // frame, not a test's extra frames, has to take in what came.
    struct Case
    {
        const char* what;
        size_t views;
        float sendRate;
        uint64_t frameMs;
        int seconds;
    } cases[] = {
        {"1,000 views at send rate 60", 1000, 60.0f, 17, 12},
        {"500 views at send rate 200", 500, 200.0f, 5, 12},
        {"100 views at the largest send rate, a frame a millisecond", 100, NetworkManager::kLargestSendRate, 1, 12},
    };
    uint64_t start = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        start += 100000;
        NetworkKit::SetTimeMs(start);
        NetworkManager* server = NewManager(0);
        ASSERT_EQ(server->InitializeServer(8, 0, false), 0);
        StateCount states;
        server->GetPeer().AttachPlugin(&states);
        NetworkManager* client = NewManager(0);
        ASSERT_EQ(client->Connect("127.0.0.1", server->GetLocalPort(), 0, ""), 0);
        ASSERT_TRUE(PumpUntil([&] { return client->IsClient() && server->GetPlayers().size() == 1; }));
        client->SetSendRate(c.sendRate);
        std::vector<NetworkViewID> ids;
        for (int round = 0; round < 400 && ids.size() < c.views; ++round)
        {
            SetManagerAtIndex(kNetworkManager, client);
            while (ids.size() < c.views && client->GetViewIDAllocator().CountFree() > 0)
                ids.push_back(client->AllocateViewID());
            SetManagerAtIndex(kNetworkManager, nullptr);
            PumpUntil([] { return false; }, 2);
        }
        ASSERT_EQ(ids.size(), c.views);
        for (const NetworkViewID& id : ids)
            for (NetworkManager* manager : {client, server})
                NewView(manager, id)->SetStateSynchronization(NetworkView::kSyncUnreliable);
        NetworkTestEvents().clear();
        states.taken = 0;
        size_t sent = 0, lostOnTheWay = 0;
        uint64_t kitMsSinceWait = 0;
        for (uint64_t tick = 0; tick < uint64_t(c.seconds) * 1000 / c.frameMs && client->IsClient(); ++tick)
        {
            NetworkKit::AdvanceTimeMs(c.frameMs);
            const float last = client->GetLastSendTime();
            Frame(client);
            if (client->GetLastSendTime() != last)
                sent += c.views;
            Frame(server);
            // The client is held, each tenth of a second of the kit's clock, to what the server's
            // kit has read from its socket (not to what its frames took), as the seconds the
            // ticks stand for would hold it on a starved processor; the server's frames are not
            // run more often for it. What stops coming for a quarter of a second (a starved
            // service thread is off the processor for less) is lost on the way.
            kitMsSinceWait += c.frameMs;
            if (kitMsSinceWait >= 100)
            {
                kitMsSinceWait = 0;
                size_t seen = states.taken.load();
                auto grew = std::chrono::steady_clock::now();
                while (seen + lostOnTheWay < sent)
                {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    const auto now = std::chrono::steady_clock::now();
                    if (states.taken.load() != seen)
                    {
                        seen = states.taken.load();
                        grew = now;
                    }
                    else if (now - grew > std::chrono::milliseconds(250))
                    {
                        lostOnTheWay = sent - seen;
                        break;
                    }
                }
            }
        }
        PumpUntil([] { return false; }, 20);
        EXPECT_TRUE(client->IsClient());
        EXPECT_EQ(server->GetPlayers().size(), 1u);
        EXPECT_EQ(Count("Dropped packets from 127.0.0.1:"), 0);
        // A server whose frames do not keep up holds the link and drops most of what comes (a
        // quarter of 1,000 views' states at 60 taken at a fixed 2 ms); what the sender's own ENet
        // thins on a loaded processor (its unreliable packets past its throttle) is a few in a
        // hundred.
        const size_t taken = states.taken.load();
#if defined(__SANITIZE_THREAD__)
        // Under the thread checker the server's frames do not keep up with such a sender: what its
        // held link loses must then be said.
        if (taken < sent * 90 / 100)
            EXPECT_GE(Count("while its link is held"), 1) << taken << " of " << sent;
        else
#endif
            EXPECT_GE(taken, sent * 90 / 100) << taken << " of " << sent << ", the budget at " << server->GetCurrentReceiveBudgetMs() << " ms";
        server->GetPeer().DetachPlugin(&states);
        client->GetPeer().Shutdown(0);
        server->GetPeer().Shutdown(0);
    }
}
