// What a hostile peer on loopback can make a manager do: packets posing as the kit's own events,
// repeated client inits, floods and bursts of refused messages, between real managers and bare kit
// peers.

#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkRefusalLog.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Tests/Runtime/Network/NetworkPeersFixture.h"

namespace
{
using NetworkKit::BitStream;

BitStream Message(std::initializer_list<uint8_t> bytes, bool stamped = false)
{
    BitStream message;
    if (stamped)
    {
        message.WriteUInt8(NetworkKit::kIdTimestamp);
        message.WriteUInt64(1234);
    }
    for (uint8_t byte : bytes)
        message.WriteUInt8(byte);
    return message;
}

BitStream ClientInit()
{
    BitStream init;
    init.WriteUInt8(kMsgClientInit);
    init.WriteUInt32(kNetworkProtocolVersion);
    return init;
}

BitStream StateForView(const NetworkViewID& id)
{
    BitStream message;
    message.WriteUInt8(kMsgStateUpdate);
    id.Write(message);
    message.WriteBit(false);
    return message;
}

int ScriptMessages()
{
    int n = 0;
    for (const std::string& line : NetworkTestEvents())
        n += line.rfind("message: ", 0) == 0;
    return n;
}
} // namespace

class NetworkHostileTrafficTest : public NetworkPeersTest
{
};

TEST_F(NetworkHostileTrafficTest, FirstBytesOfTheKitsEventsChangeNoPlayerRowScriptOrCap)
{
    NetworkManager* server = StartServer();
    server->SetMaximumBatchRequestsPerPlayer(3);
    BarePeer* bare = ConnectBareClient(server);
    ASSERT_EQ(server->GetPlayers().size(), 1u);
    const NetworkKit::Address link = server->GetPlayers()[0].address;
    bare->received.clear();
    NetworkTestEvents().clear();

    struct Case
    {
        uint8_t id;
        bool stamped;
    };
    std::vector<Case> cases;
    const std::vector<uint8_t> ids = {1, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 26, 28};
    for (uint8_t id : ids)
        for (bool stamped : {false, true})
            cases.push_back({id, stamped});
    int marker = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.id) + (c.stamped ? " after a timestamp" : ""));
        // Each id in a minute of its own: one source's lines in a minute are a share of them.
        if (!c.stamped)
            NetworkKit::AdvanceTimeMs(NetworkRefusalLog::kRepeatIntervalMs);
        // Through the kit, then a new client init and a batch request on the same link.
        ASSERT_TRUE(bare->Peer().Send(Message({c.id}, c.stamped), NetworkKit::kReliableOrdered, AddressOf(server)));
        ASSERT_TRUE(bare->Peer().Send(ClientInit(), NetworkKit::kReliableOrdered, AddressOf(server)));
        ASSERT_TRUE(bare->Peer().SendRpc("__RPCRequestViewIDBatch", BitStream(), NetworkKit::kReliableOrdered, AddressOf(server), nullptr));
        const uint8_t end = static_cast<uint8_t>(200 + marker++ % 50);
        ASSERT_TRUE(bare->Peer().Send(Message({end}), NetworkKit::kReliableOrdered, AddressOf(server)));
        ASSERT_TRUE(PumpUntil([&] { return Count("Unhandled message " + std::to_string(end) + " from") == 1; }));
        // And handed to the manager straight, as a received packet would be.
        NetworkKit::Packet posing;
        posing.address = link;
        const BitStream bytes = Message({c.id}, c.stamped);
        posing.bytes.assign(bytes.GetData(), bytes.GetData() + bytes.GetNumberOfBytesUsed());
        SetManagerAtIndex(kNetworkManager, server);
        server->ProcessPacket(posing);
        SetManagerAtIndex(kNetworkManager, nullptr);

        ASSERT_EQ(server->GetPlayers().size(), 1u);
        EXPECT_EQ(server->GetPlayers()[0].playerIndex, 1);
        EXPECT_EQ(server->GetPlayers()[0].address, link);
        EXPECT_EQ(ScriptMessages(), 0);
        EXPECT_TRUE(server->IsServer());
        EXPECT_TRUE(bare->Peer().IsConnected(AddressOf(server)));
        EXPECT_TRUE(bare->Received(kMsgClientInit).empty());
        EXPECT_TRUE(bare->Received(kMsgInitReply).empty());
    }
    // One line per kind a minute, the rest counted; three batches for the link's whole life (the
    // third case's request is the last answered).
    EXPECT_EQ(Count("posing as the kit's own event"), static_cast<int>(ids.size()));
    EXPECT_EQ(Count("Ignored a repeated client init from " + link.ToString()), static_cast<int>(ids.size()));
    EXPECT_EQ(Count("Refused a view id batch to player 1"), static_cast<int>(ids.size()) - 1);
    EXPECT_EQ(bare->Received(NetworkKit::kIdRemoteProcedureCall).size(), 3u);
    // Each id its own kind: the timestamped twin is counted.
    EXPECT_EQ(Count("Dropped a malformed message"), static_cast<int>(ids.size()));
}

TEST_F(NetworkHostileTrafficTest, AServerPosingAsTheKitLeavesItsClientConnected)
{
    NetworkManager* server = StartServer();
    NetworkManager* client = ConnectClient(server);
    NetworkTestEvents().clear();
    const NetworkKit::Address toClient = server->GetPlayers()[0].address;
    for (uint8_t id : {14, 15, 16, 18, 19, 20, 22, 23})
        ASSERT_TRUE(server->GetPeer().Send(Message({id}), NetworkKit::kReliableOrdered, toClient));
    ASSERT_TRUE(server->GetPeer().Send(Message({200}), NetworkKit::kReliableOrdered, toClient));
    ASSERT_TRUE(PumpUntil([&] { return Count("Unhandled message 200 from") == 1; }));
    EXPECT_TRUE(client->IsClient());
    EXPECT_EQ(client->GetPlayers().size(), 1u);
    EXPECT_EQ(ScriptMessages(), 0);
    EXPECT_EQ(Count("posing as the kit's own event 14"), 1);
}

TEST_F(NetworkHostileTrafficTest, TheQueueIsHandledOverSeveralFramesInOrder)
{
    NetworkManager* server = StartServer();
    BarePeer* bare = ConnectBareClient(server);
    // No time at all: one packet a frame.
    server->SetReceiveBudgetMs(0);
    NetworkTestEvents().clear();
    const int count = 20;
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(bare->Peer().Send(Message({static_cast<uint8_t>(200 + i)}), NetworkKit::kReliableOrdered, AddressOf(server)));
    std::vector<std::string> lines;
    int frames = 0;
    for (; frames < 2000 && lines.size() < static_cast<size_t>(count); ++frames)
    {
        const size_t before = lines.size();
        NetworkTestEvents().clear();
        Frame(server);
        for (const std::string& line : NetworkTestEvents())
            if (line.rfind("Unhandled message", 0) == 0)
                lines.push_back(line);
        ASSERT_LE(lines.size(), before + 1);
        if (lines.size() == before)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(lines.size(), static_cast<size_t>(count));
    EXPECT_GE(frames, count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(lines[i].rfind("Unhandled message " + std::to_string(200 + i) + " from", 0), 0u) << lines[i];
}

TEST_F(NetworkHostileTrafficTest, APeerPastWhatItMaySendUnaskedIsPolicedWithOneLineNamingItAndStays)
{
    NetworkManager* server = StartServer();
    server->GetPeer().Settings().unaskedPacketBurst = 100;
    BarePeer* bare = ConnectBareClient(server);
    const NetworkKit::Address link = server->GetPlayers()[0].address;
    NetworkTestEvents().clear();
    for (int i = 0; i < 300 && bare->Peer().Send(Message({200}), NetworkKit::kReliableOrdered, AddressOf(server)); ++i)
    {
    }
    // What comes past the burst is dropped (anyone can send from the player's address and port),
    // the link kept; the kit's clock stands still, so nothing more is let in.
    const std::string line = "Dropped packets from " + link.ToString() + " past what it may send unasked: more than 100 at once or more than 10000 a second";
    ASSERT_TRUE(PumpUntil([&] { return Count(line) == 1; }));
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(Count(line), 1);
    EXPECT_TRUE(bare->Received(NetworkKit::kIdConnectionLost).empty());
    EXPECT_EQ(server->GetPlayers().size(), 1u);
    EXPECT_EQ(CountMessage("OnPlayerDisconnected", 1), 0);
}

TEST_F(NetworkHostileTrafficTest, RefusalsAreLoggedOncePerKindAndAddressThenOnceAMinuteWithTheCountOfAll)
{
    NetworkManager* server = StartServer();
    NetworkManager* client = ConnectClient(server);
    BarePeer* bare = ConnectBareClient(server);
    const NetworkKit::Address fromBare = server->GetPlayers()[1].address;
    const NetworkKit::Address fromServer = client->GetPlayers()[0].address;
    NetworkTestEvents().clear();
    const int burst = 300;
    for (int i = 0; i < burst; ++i)
    {
        ASSERT_TRUE(bare->Peer().Send(Message({230}), NetworkKit::kReliableOrdered, AddressOf(server)));
        ASSERT_TRUE(bare->Peer().Send(StateForView(NetworkViewID::Allocated(999)), NetworkKit::kReliableOrdered, AddressOf(server)));
        ASSERT_TRUE(server->GetPeer().Send(StateForView(NetworkViewID::Allocated(998)), NetworkKit::kReliableOrdered, server->GetPlayers()[0].address));
    }
    ASSERT_TRUE(bare->Peer().Send(Message({231}), NetworkKit::kReliableOrdered, AddressOf(server)));
    ASSERT_TRUE(server->GetPeer().Send(Message({231}), NetworkKit::kReliableOrdered, server->GetPlayers()[0].address));
    ASSERT_TRUE(PumpUntil([&] { return Count("Unhandled message 231 from") == 2; }, 4000));

    const std::string unhandled = "Unhandled message 230 from " + fromBare.ToString();
    const std::string serverUnknown =
        "Received state update for view id 'AllocatedID: 999' but the NetworkView doesn't exist (from " + fromBare.ToString() + ")";
    const std::string clientUnknown =
        "Received state update for view id 'AllocatedID: 998' but the NetworkView doesn't exist (from " + fromServer.ToString() + ")";
    EXPECT_EQ(Count(unhandled), 1);
    EXPECT_EQ(Count(serverUnknown), 1);
    EXPECT_EQ(Count(clientUnknown), 1);
    EXPECT_EQ(Count("not found during lookup"), 0);

    // A minute on, one line each for everything since, then nothing while nothing comes.
    NetworkKit::AdvanceTimeMs(NetworkRefusalLog::kRepeatIntervalMs);
    for (NetworkManager* manager : {server, client})
        Frame(manager);
    EXPECT_EQ(Count("... and " + std::to_string(2 * (burst - 1)) + " more refusals from 1 address in the last minute"), 1);
    EXPECT_EQ(Count("... and " + std::to_string(burst - 1) + " more refusals from 1 address in the last minute"), 1);
    NetworkKit::AdvanceTimeMs(NetworkRefusalLog::kRepeatIntervalMs);
    for (NetworkManager* manager : {server, client})
        Frame(manager);
    EXPECT_EQ(Count(" more refusals from "), 2);
}

namespace
{
// Lines the managers logged (not what they told scripts).
size_t LogLines()
{
    size_t n = 0;
    for (const std::string& line : NetworkTestEvents())
        n += line.rfind("message: ", 0) != 0;
    return n;
}

// One stray datagram from each of count addresses 127.1.x.y (all of them this machine's).
void StraysFromAddresses(uint16_t port, int count)
{
    ENetAddress target{};
    enet_address_set_host_ip(&target, "127.0.0.1");
    target.port = port;
    for (int i = 0; i < count; ++i)
    {
        ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        ENetAddress source{};
        source.host = htonl(0x7F010000u + uint32_t(i) + 1);
        source.port = 0;
        if (socket != ENET_SOCKET_NULL && enet_socket_bind(socket, &source) == 0)
        {
            uint8_t stray[1] = {0};
            ENetBuffer buffer{stray, 1};
            enet_socket_send(socket, &target, &buffer, 1);
        }
        if (socket != ENET_SOCKET_NULL)
            enet_socket_destroy(socket);
    }
}
} // namespace

TEST_F(NetworkHostileTrafficTest, UnderAMixOfRefusalsTheLogGrowsByAFewLinesAMinute)
{
    NetworkManager* server = NewManager(0);
    ASSERT_EQ(server->InitializeServer(8, 0, false), 0);
    NetworkManager* client = ConnectClient(server);
    BarePeer* bare = ConnectBareClient(server);
    const NetworkKit::Address toClient = server->GetPlayers()[0].address;
    const NetworkKit::Address fromBare = server->GetPlayers()[1].address;
    std::vector<size_t> perMinute;
    for (int minute = 0; minute < 4; ++minute)
    {
        NetworkTestEvents().clear();
        for (int round = 0; round < 3; ++round)
        {
            // Relayed calls for a player that does not exist, unknown messages, proxy messages to a
            // client from its server, which is no proxy.
            BitStream parameters;
            parameters.WriteUInt8(1);
            for (int i = 0; i < 1000; ++i)
                server->RelayRPCToPlayer("WalkerArrived", parameters, 77, fromBare, 0);
            for (int i = 0; i < 300; ++i)
            {
                ASSERT_TRUE(bare->Peer().Send(Message({230}), NetworkKit::kReliableOrdered, AddressOf(server)));
                ASSERT_TRUE(server->GetPeer().Send(Message({uint8_t(135 + i % 2)}), NetworkKit::kReliableOrdered, toClient));
            }
            // Connections from new ports that each send one bad message.
            for (int i = 0; i < 10; ++i)
            {
                BarePeer* stranger = ConnectBareClient(server);
                ASSERT_TRUE(stranger->Peer().Send(Message({231}), NetworkKit::kReliableOrdered, AddressOf(server)));
                stranger->Peer().Shutdown(100);
            }
            StraysFromAddresses(static_cast<uint16_t>(server->GetLocalPort()), minute == 0 && round == 0 ? 20000 : 2000);
            PumpUntil([] { return false; }, 30);
        }
        NetworkKit::AdvanceTimeMs(NetworkRefusalLog::kRepeatIntervalMs);
        for (NetworkManager* manager : {server, client})
            Frame(manager);
        perMinute.push_back(LogLines());
        EXPECT_GE(Count(" more refusals from "), 1) << minute;
    }
    // Each kind's first line from each source at most 20 a minute, then one count line each.
    for (size_t minute = 0; minute < perMinute.size(); ++minute)
    {
        std::printf("minute %zu: %zu lines\n", minute + 1, perMinute[minute]);
        EXPECT_LE(perMinute[minute], 2u * (NetworkRefusalLog::kFirstLinesPerMinute + 1) + 10) << minute;
    }
    EXPECT_TRUE(client->IsClient());
}

TEST_F(NetworkHostileTrafficTest, APlayerThatAsksForBatchesAndLeavesAtOnceCostsNoBatchAndNoLine)
{
    NetworkManager* server = StartServer();
    for (int connection = 0; connection < 3; ++connection)
    {
        SCOPED_TRACE(connection);
        BarePeer* bare = ConnectBareClient(server);
        const NetworkKit::Address link = server->GetPlayers().back().address;
        NetworkTestEvents().clear();
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE(bare->Peer().SendRpc("__RPCRequestViewIDBatch", BitStream(), NetworkKit::kReliableOrdered, AddressOf(server), nullptr));
        // Gone before the server's next frame: its requests wait in the kit's queue.
        bare->Peer().Shutdown(100);
        for (int i = 0; i < 2500 && server->GetPeer().IsConnected(link); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_FALSE(server->GetPeer().IsConnected(link));
        ASSERT_TRUE(PumpUntil([&] { return server->GetPlayers().empty(); }));
        EXPECT_EQ(Count("Sent batch"), 0);
        EXPECT_EQ(Count("Failed to send RPC batch"), 0);
        EXPECT_EQ(CountMessage("OnPlayerDisconnected", connection + 1), 1);
    }
    // No batch was made for the requests: the next is among the first few (the players' init
    // replies' and the server's own), not past thousands.
    EXPECT_LT(server->GetViewIDAllocator().NewBatch(99), 20u);
}

TEST_F(NetworkHostileTrafficTest, TheMinutesFirstLinesAreSharedBySources)
{
    // One source may take half of the minute's lines; the other half goes a few a source.
    struct Case
    {
        const char* what;
        int sources;
        int kindsEach;
        int linesOfTheFirst;
        int linesOfTheRest;
        const char* countLine;
    } cases[] = {
        {"one source with 48 kinds, then ten with one", 11, 0, 24, 10, "... and 24 more refusals from 1 address in the last minute"},
        {"twelve sources with four kinds each", 12, 4, 4, 44, nullptr},
        {"twenty sources with four kinds each", 20, 4, 4, 44, "... and 32 more refusals from 8 addresses in the last minute"},
    };
    NetworkManager* server = NewManager(0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NetworkTestEvents().clear();
        for (int source = 0; source < c.sources; ++source)
        {
            NetworkKit::Address from;
            from.ip = htonl(0x0A000001u + uint32_t(source));
            from.port = 4000;
            const int kinds = c.kindsEach > 0 ? c.kindsEach : (source == 0 ? 48 : 1);
            for (int kind = 0; kind < kinds; ++kind)
                server->Refuse("unhandled " + std::to_string(200 + kind), from,
                               "Unhandled message " + std::to_string(200 + kind) + " from " + from.ToString());
        }
        int first = 0, rest = 0;
        for (const std::string& line : NetworkTestEvents())
            (line.find(" from 10.0.0.1:") != std::string::npos ? first : rest) += line.rfind("Unhandled message ", 0) == 0;
        EXPECT_EQ(first, c.linesOfTheFirst);
        EXPECT_EQ(rest, c.linesOfTheRest);
        NetworkKit::AdvanceTimeMs(NetworkRefusalLog::kRepeatIntervalMs);
        Frame(server);
        EXPECT_EQ(Count(" more refusals from "), c.countLine != nullptr ? 1 : 0);
        EXPECT_EQ(Count(c.countLine != nullptr ? c.countLine : " more refusals from "), c.countLine != nullptr ? 1 : 0);
        NetworkKit::AdvanceTimeMs(NetworkRefusalLog::kRepeatIntervalMs);
        Frame(server);
    }
}

TEST_F(NetworkHostileTrafficTest, AClientSendingItsViewsStatesAtItsSendRateStaysAndOnePastItsAllowanceIsToldWhy)
{
    // A client's views send one unreliable state each a pass at the client's own send rate, which
    // the server does not know: tens of thousands of packets a second, more than the kit takes
    // unasked from a peer without an allowance. The kit's clock runs the seconds; the packets are
    // real.
    struct Case
    {
        const char* what;
        size_t views;
        float sendRate;
        uint64_t frameMs;
        // The passes a second its send rate makes at that frame (a pass once more than a send's
        // time has passed).
        int passesASecond;
        int seconds;
        // States a view sends by hand each frame besides its passes, as no send rate makes them.
        int extraStates;
        // The server's largest states a second a view (0: its default), and the kit's plain
        // unasked rate (0: its default; its burst stays ten seconds of it).
        float largest;
        size_t plainRate;
        bool policed;
        // The server takes no states of the views' group from the client (and drops them itself).
        bool groupNotTaken = false;
    } cases[] = {
        {"400 views at send rate 60", 400, 60.0f, 17, 58, 60, 0, 0.0f, 0, false},
        {"100 views at send rate 300, far past the server's own", 100, 300.0f, 2, 250, 60, 0, 0.0f, 0, false},
        {"10 views at send rate 5000 and a frame a millisecond: the most passes there are", 10, 5000.0f, 1, 1000, 20, 0, 0.0f, 1000, false},
        {"the same of a group the server does not take from it", 10, 5000.0f, 1, 1000, 20, 0, 0.0f, 1000, false, true},
        {"10 views sending five states a millisecond", 10, 5000.0f, 1, 1000, 10, 4, 0.0f, 1000, true},
        {"400 views at send rate 60 to a server letting a view one state a second", 400, 60.0f, 17, 58, 60, 0, 1.0f, 0, true},
    };
    // The states the server's kit took in: what got past its bound.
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
    uint64_t start = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Early on the clock, where its seconds as a float keep a frame's milliseconds whole.
        start += 100000;
        NetworkKit::SetTimeMs(start);
        NetworkManager* server = NewManager(0);
        if (c.plainRate != 0)
        {
            server->GetPeer().Settings().unaskedPacketsPerSecond = c.plainRate;
            server->GetPeer().Settings().unaskedPacketBurst = 10 * c.plainRate;
        }
        ASSERT_EQ(server->InitializeServer(8, 0, false), 0);
        if (c.largest != 0.0f)
            server->SetLargestViewStatesPerSecond(c.largest);
        StateCount states;
        server->GetPeer().AttachPlugin(&states);
        // Each frame takes all that came, however slow this build handles it: the kit's clock,
        // not the host's speed, runs the seconds.
        server->SetReceiveBudgetMs(1000.0);
        NetworkManager* client = NewManager(0);
        ASSERT_EQ(client->Connect("127.0.0.1", server->GetLocalPort(), 0, ""), 0);
        ASSERT_TRUE(PumpUntil([&] { return client->IsClient() && server->GetPlayers().size() == 1; }));
        client->SetSendRate(c.sendRate);
        if (c.groupNotTaken)
            server->SetReceivingEnabled(server->GetPlayers()[0].playerIndex, 0, false);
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
        std::vector<NetworkView*> own;
        for (const NetworkViewID& id : ids)
            for (NetworkManager* manager : {client, server})
            {
                NetworkView* view = NewView(manager, id);
                view->SetStateSynchronization(NetworkView::kSyncUnreliable);
                if (manager == client)
                    own.push_back(view);
            }
        NetworkTestEvents().clear();
        states.taken = 0;
        size_t passes = 0, sent = 0, lostOnTheWay = 0;
        uint64_t kitMsSinceWait = 0;
        const NetworkKit::Address toServer = AddressOf(server);
        for (uint64_t tick = 0; tick < uint64_t(c.seconds) * 1000 / c.frameMs && client->IsClient(); ++tick)
        {
            NetworkKit::AdvanceTimeMs(c.frameMs);
            const float last = client->GetLastSendTime();
            Frame(client);
            if (client->GetLastSendTime() != last)
            {
                ++passes;
                sent += c.views;
            }
            SetManagerAtIndex(kNetworkManager, client);
            for (int extra = 0; extra < c.extraStates; ++extra)
                for (NetworkView* view : own)
                    view->SendState(toServer, false);
            SetManagerAtIndex(kNetworkManager, nullptr);
            sent += size_t(c.extraStates) * c.views;
            Frame(server);
            // The loop sends as fast as the processor lets it, and the kit's clock runs on
            // however long the server's service thread is kept off the processor: a sender the
            // server lets through is held, each tenth of a second of the kit's clock, to what the
            // server has taken in, as the seconds the ticks stand for would hold it, so that a
            // starved server's socket does not drop what the guard let in. What stops coming for
            // a while is taken as lost on the way; one the guard polices is never waited for.
            kitMsSinceWait += c.frameMs;
            if (!c.policed && kitMsSinceWait >= 100)
            {
                kitMsSinceWait = 0;
                size_t seen = states.taken.load();
                auto grew = std::chrono::steady_clock::now();
                while (seen + lostOnTheWay < sent)
                {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    Frame(server);
                    const auto now = std::chrono::steady_clock::now();
                    if (states.taken.load() != seen)
                    {
                        seen = states.taken.load();
                        grew = now;
                    }
                    else if (now - grew > std::chrono::milliseconds(20))
                    {
                        lostOnTheWay = sent - seen;
                        break;
                    }
                }
            }
        }
        PumpUntil([] { return false; }, 20);
        // Past its allowance its states are dropped and said once; the link stays either way.
        EXPECT_TRUE(client->IsClient());
        EXPECT_EQ(CountMessage("OnDisconnectedFromServer", NetworkKit::kIdConnectionLost), 0);
        EXPECT_EQ(Count("The server closed the connection: this client sent more packets than the server's flood limit lets a player send"), 0);
        EXPECT_EQ(Count("Most likely the server has shut down"), 0);
        EXPECT_EQ(Count("Dropped packets from 127.0.0.1:"), c.policed ? 1 : 0);
        EXPECT_EQ(server->GetPlayers().size(), 1u);
        // It did send at its rate.
        EXPECT_GE(passes, size_t(c.passesASecond) * size_t(c.seconds) - 2);
        // A sender within what it may send has its states taken in (unreliable ones, which the
        // sender's own link may thin when it is slow); past it, no more than the most its views
        // may send, with the burst of ten seconds of it.
        const size_t taken = states.taken.load();
        const float largest = c.largest != 0.0f ? c.largest : NetworkManager::kLargestSendRate;
        const size_t most = (size_t(float(c.views) * largest) + server->GetPeer().Settings().unaskedPacketsPerSecond) * size_t(c.seconds + 10);
        if (c.policed)
            EXPECT_LE(taken, most) << taken << " of " << sent;
        else
            // The guard's own dropping is the line above; what a sender's link thins on a starved
            // processor stays well above the 93 % the server's own rate once let through.
            EXPECT_GE(taken, sent * 95 / 100) << taken << " of " << sent;
        server->GetPeer().DetachPlugin(&states);
        client->GetPeer().Shutdown(0);
        server->GetPeer().Shutdown(0);
    }
}

TEST_F(NetworkHostileTrafficTest, ABatchTheClientHoldsAlreadyIsRefusedAndANewOneTaken)
{
    NetworkManager* server = StartServer();
    NetworkManager* client = ConnectClient(server);
    const NetworkKit::Address toClient = server->GetPlayers()[0].address;
    const std::string refused = "Refused view id batch ";
    struct Case
    {
        const char* what;
        uint32_t batch;
        bool taken;
    } cases[] = {
        {"one of the init reply's", 1, false},
        {"a new one", 40, true},
        {"the new one again", 40, false},
        {"one past the ids' wire form", (NetworkViewID::kMaximumAllocatedID + 1) / 50, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NetworkTestEvents().clear();
        NetworkKit::AdvanceTimeMs(NetworkRefusalLog::kRepeatIntervalMs);
        const int free = client->GetViewIDAllocator().CountFree();
        BitStream parameters;
        parameters.WriteUInt32(c.batch);
        ASSERT_TRUE(server->GetPeer().SendRpc("__RPCReceiveViewIDBatch", parameters, NetworkKit::kReliableOrdered, toClient, nullptr));
        ASSERT_TRUE(server->GetPeer().Send(Message({231}), NetworkKit::kReliableOrdered, toClient));
        ASSERT_TRUE(PumpUntil([&] { return Count("Unhandled message 231 from") == 1; }));
        EXPECT_EQ(client->GetViewIDAllocator().CountFree(), free + (c.taken ? 50 : 0));
        EXPECT_EQ(Count(refused + std::to_string(c.batch) + " from " + client->GetPlayers()[0].address.ToString() +
                        ": this client holds it already or its ids have no wire form"),
                  c.taken ? 0 : 1);
    }
}

TEST_F(NetworkHostileTrafficTest, AServerPasswordNoClientCanSendIsRefusedAsItIsSet)
{
    NetworkManager* server = StartServer();
    const size_t most = server->GetMaximumPasswordBytes();
    std::string threeByteCharacters;
    for (int i = 0; i < 683; ++i)
        threeByteCharacters += "\xE2\x82\xAC";
    struct Case
    {
        const char* what;
        std::string password;
        bool taken;
    } cases[] = {
        {"empty", "", true},
        {"at the limit", std::string(most, 'p'), true},
        {"one byte longer", std::string(most + 1, 'q'), false},
        {"683 three-byte characters", threeByteCharacters, false},
    };
    const std::string before = "kept-from-before";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(server->SetIncomingPassword(before));
        NetworkTestEvents().clear();
        EXPECT_EQ(server->SetIncomingPassword(c.password), c.taken);
        EXPECT_EQ(server->GetIncomingPassword(), c.taken ? c.password : before);
        EXPECT_EQ(Count("The incoming password is " + std::to_string(c.password.size()) + " bytes long; a client sends at most " +
                        std::to_string(most) + " bytes of password, so no client could join: the password was not changed."),
                  c.taken ? 0 : 1);
        EXPECT_EQ(NetworkTestEvents().size(), c.taken ? 0u : 1u);
    }
}

TEST_F(NetworkHostileTrafficTest, APasswordLongerThanAServerTakesBeforeAHelloIsRefusedByTheClientInWords)
{
    // The longest password is well inside what a server takes from a stranger, hello and all.
    NetworkManager* server = StartServer();
    const size_t most = server->GetMaximumPasswordBytes();
    EXPECT_EQ(most, 2048u);
    EXPECT_LE(12 + most, server->GetPeer().Settings().maximumStrangerBytes);
    struct Case
    {
        const char* what;
        size_t length;
        bool joins;
    } cases[] = {
        {"a password at the limit", most, true},
        {"one byte longer", most + 1, false},
        {"5,000 bytes", 5000, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string password(c.length, 'p');
        server->SetIncomingPassword(password);
        NetworkTestEvents().clear();
        NetworkManager* client = NewManager(0);
        const int result = client->Connect("127.0.0.1", server->GetLocalPort(), 0, password);
        EXPECT_EQ(result, c.joins ? kNetworkNoError : kNetworkConnectRefused);
        const std::string line = "The server password is " + std::to_string(c.length) + " bytes long; a host takes at most " +
                                 std::to_string(most) + " bytes of password from a peer that has not joined yet, so the connection was not started.";
        EXPECT_EQ(Count(line), c.joins ? 0 : 1);
        if (c.joins)
        {
            EXPECT_TRUE(PumpUntil([&] { return client->IsClient() && server->GetPlayers().size() == 1; }));
            client->Disconnect(100, true);
            EXPECT_TRUE(PumpUntil([&] { return server->GetPlayers().empty(); }));
        }
        else
        {
            EXPECT_FALSE(client->GetPeer().IsActive());
            PumpUntil([] { return false; }, 20);
            EXPECT_FALSE(client->IsClient());
            EXPECT_EQ(CountMessage("OnFailedToConnect", NetworkKit::kIdConnectionAttemptFailed), 0);
        }
        EXPECT_EQ(Count("bytes before a hello"), 0);
    }
}
