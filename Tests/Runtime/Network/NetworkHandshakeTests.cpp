// The handshake, dispatch, RPC routing, the RPC buffer and network destroy between real managers
// and bare kit peers on 127.0.0.1.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Runtime/Network/NetworkPeersFixture.h"

namespace
{
using NetworkKit::BitStream;

// Two upper-case digits a byte with nothing between them, so {0x83, 0x00} gives "8300". The
// four-byte buffer holds the two digits and the closing null.
std::string PacketHex(const uint8_t* data, size_t length)
{
    std::string text;
    char byte[4];
    for (size_t i = 0; i < length; ++i)
    {
        std::snprintf(byte, sizeof byte, "%02X", data[i]);
        text += byte;
    }
    return text;
}

// Builds a message byte by byte, the message id first, so a test can send layouts that the
// managers themselves would not write.
BitStream Bytes(std::initializer_list<uint8_t> bytes)
{
    std::vector<uint8_t> data(bytes);
    return BitStream(data.data(), data.size());
}

// A received "Probe" call: which peer got it, and its timestamp.
struct Arrival
{
    std::string peer;
    uint64_t timestamp;
};

// Script calls stand in as "Probe" with the mode as their first byte; the server passes them on
// as a received script call is passed on.
void ListenForProbes(NetworkManager* manager, const std::string& peer, std::vector<Arrival>& arrivals)
{
    // The arrivals vector is captured by reference and has to live as long as calls can come in;
    // the peer's name is captured by value.
    manager->GetPeer().RegisterRpc("Probe", [manager, peer, &arrivals](const uint8_t* bits, size_t count, const NetworkKit::Address& sender,
                                                                        uint64_t timestamp) {
        // The arrival is noted before any forwarding, so a call the server refuses to buffer still
        // counts as heard there.
        arrivals.push_back(Arrival{peer, timestamp});
        BitStream parameters;
        parameters.WriteBits(bits, count);
        // The count is in bits. At least 8 are needed before the first byte can be read as the
        // mode.
        if (manager->IsServer() && count >= 8)
            manager->ForwardRPC("Probe", bits[0], NetworkViewID::Unassigned(), 0, timestamp, sender, parameters);
    });
}

// A state message for a transform view in delta mode whose ten values all equal the reference.
BitStream StateMessage(int id, const NetworkViewID& viewID)
{
    // The message id, the view id, then one zero bit for each of the ten values, meaning "same as
    // the reference", so no value follows.
    BitStream message;
    message.WriteUInt8(static_cast<uint8_t>(id));
    viewID.Write(message);
    for (int i = 0; i < 10; ++i)
        message.WriteBit(false);
    return message;
}

// The mode goes in as the first byte because the server's Probe listener reads it from there to
// decide how to pass the call on.
BitStream ProbeParameters(int mode)
{
    BitStream parameters;
    parameters.WriteUInt8(static_cast<uint8_t>(mode));
    return parameters;
}

// Marks the moment scripts hear of a player on the wire, behind whatever went to it before.
NetworkManager* gMarkingServer = nullptr;
void MarkPlayerConnected(const char* message, int argument, bool hasArgument)
{
    // The event reads like "message: OnPlayerConnected 1", or ends after the name when there is no
    // argument. CountMessage and Count look for these texts.
    NetworkTestEvents().push_back(std::string("message: ") + message + (hasArgument ? " " + std::to_string(argument) : ""));
    // Byte 200 is a message id of the test's own. It goes reliable and ordered, so a client gets
    // it after everything the server sent it earlier the same way. gMarkingServer has to be set
    // before this sink can hear a connect.
    if (std::string(message) == "OnPlayerConnected")
        for (const PlayerEntry& player : gMarkingServer->GetPlayers())
            gMarkingServer->GetPeer().Send(Bytes({200}), NetworkKit::kReliableOrdered, player.address);
}

int CountAt(const std::vector<Arrival>& arrivals, const std::string& peer)
{
    int n = 0;
    for (const Arrival& arrival : arrivals)
        n += arrival.peer == peer;
    return n;
}
} // namespace

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class NetworkHandshakeTest : public NetworkPeersTest
{
};

// Batch b covers the ids from 50 * b to 50 * b + 49. The server keeps the range of batch 0, less
// id 0, which leaves 49; batches 1 and 2 give the first client 50 to 149.
TEST_F(NetworkHandshakeTest, TheServerStartsWithIdsOneTo49AndTheFirstClientGetsBatchesOneAndTwo)
{
    NetworkManager* server = StartServer();
    EXPECT_EQ(server->GetViewIDAllocator().CountFree(), 49);
    BarePeer* bare = ConnectBareClient(server);
    const NetworkKit::Packet reply = bare->Received(kMsgInitReply).at(0);
    // The tail of the reply holds the batch size 0x32 = 50, the number of batches 2, and the batch
    // numbers 1 and 2.
    EXPECT_EQ(PacketHex(reply.data(), reply.length()), "81000000010000000000000001000000320000000200000001" "00000002");
    EXPECT_EQ(server->GetViewIDOwner(NetworkViewID::Allocated(50)), 1);
    EXPECT_EQ(server->GetViewIDOwner(NetworkViewID::Allocated(149)), 1);
    // Id 150 would be in batch 3, which nobody has been given yet, so it has no owner.
    EXPECT_EQ(server->GetViewIDOwner(NetworkViewID::Allocated(150)), -1);
    EXPECT_EQ(server->AllocateViewID(), NetworkViewID::Allocated(1));
}

TEST_F(NetworkHandshakeTest, AClientAllocatesFromItsBatchesAndAsksForMoreOnlyWhenShort)
{
    NetworkManager* server = StartServer();
    NetworkManager* first = ConnectClient(server);
    NetworkManager* second = ConnectClient(server);
    EXPECT_EQ(first->GetPlayerIndex(), 1);
    EXPECT_EQ(first->GetViewIDAllocator().CountFree(), 100);

    // The first allocation leaves 99 of the 100 ids and asks for nothing; the second leaves 98 and
    // sends one request.
    EXPECT_EQ(first->AllocateViewID(), NetworkViewID::Allocated(50));
    EXPECT_EQ(first->GetViewIDAllocator().GetBatchesInFlight(), 0);
    EXPECT_EQ(first->AllocateViewID(), NetworkViewID::Allocated(51));
    EXPECT_EQ(first->GetViewIDAllocator().GetBatchesInFlight(), 1);
    ASSERT_TRUE(PumpUntil([&] { return first->GetViewIDAllocator().GetBatchesInFlight() == 0; }));
    // 98 ids left plus the new batch of 50 make 148.
    EXPECT_EQ(first->GetViewIDAllocator().CountFree(), 148);
    // Batches 3 and 4 went to the second client, 5 to the first one's request.
    EXPECT_EQ(server->GetViewIDOwner(NetworkViewID::Allocated(250)), 1);
    EXPECT_EQ(first->GetViewIDOwner(NetworkViewID::Allocated(250)), 1);
    EXPECT_TRUE(first->IsViewIDMine(NetworkViewID::Allocated(250)));
    // Another client's id counts as the server's on a client.
    EXPECT_EQ(first->GetViewIDOwner(NetworkViewID::Allocated(150)), 0);
    EXPECT_EQ(second->GetViewIDOwner(NetworkViewID::Allocated(150)), 2);
    // The newline closes the text, so a player number that merely starts with 1 would not match.
    EXPECT_EQ(Count("Sent batch 5 of size 50 to 1\n"), 1);
}

TEST_F(NetworkHandshakeTest, ABatchRequestThatFailsToLeaveIsNotCountedAsInFlight)
{
    NetworkManager* server = StartServer();
    NetworkManager* client = ConnectClient(server);
    for (int i = 0; i < 2; ++i)
        client->AllocateViewID();
    // The two allocations above set off a request. Its batch has to arrive first, so that the
    // client starts the next part with 148 ids and nothing in flight.
    ASSERT_TRUE(PumpUntil([&] { return client->GetViewIDAllocator().GetBatchesInFlight() == 0; }));
    // The link goes before the client has run a frame to notice.
    const int before = Count("Failed to request view id batch");
    // Shuts down the kit peer beneath the manager, so a request sent from here on fails at the
    // send.
    client->GetPeer().Shutdown(0);
    // From 148 ids, the 50th call leaves 98, the level at which a request went out before; 60
    // calls are enough to reach it.
    for (int i = 0; i < 60; ++i)
        client->AllocateViewID();
    EXPECT_GT(Count("Failed to request view id batch"), before);
    // A request counted in spite of the failed send would stay in flight for good, as no batch
    // could answer it.
    EXPECT_EQ(client->GetViewIDAllocator().GetBatchesInFlight(), 0);
}

TEST_F(NetworkHandshakeTest, TheServerRepliesThenReplaysTheBufferThenTellsScripts)
{
    NetworkManager* server = StartServer();
    server->AddToRPCBuffer("Probe", 0, NetworkViewID::Allocated(3), 0, ProbeParameters(5));
    server->AddToRPCBuffer("Probe", 0, NetworkViewID::Allocated(4), 0, ProbeParameters(6));
    // The clock is moved after the calls were buffered, so a stamp of 7000000 can only come from
    // the time of the replay.
    NetworkKit::SetTimeMs(7000000);
    // The server is set before the sink, because the sink reads it on the first connect.
    gMarkingServer = server;
    SetNetworkMessageSink(&MarkPlayerConnected);
    BarePeer* bare = ConnectBareClient(server);
    ASSERT_TRUE(PumpUntil([&] { return !bare->Received(200).empty(); }));
    std::vector<int> order;
    for (const NetworkKit::Packet& packet : bare->received)
    {
        // A timestamped packet has its marker in byte 0, eight bytes of time in bytes 1 to 8 and
        // the real message id in byte 9; other packets start with the id.
        int id = packet.data()[0] == NetworkKit::kIdTimestamp ? packet.data()[9] : packet.data()[0];
        if (id == kMsgInitReply || id == NetworkKit::kIdRemoteProcedureCall || id == 200)
            order.push_back(id);
        if (id == NetworkKit::kIdRemoteProcedureCall)
        {
            ASSERT_EQ(packet.data()[0], NetworkKit::kIdTimestamp);
            uint64_t stamp = 0;
            // The time is stored highest byte first, so each step shifts what was read up by 8
            // bits and adds the next byte.
            for (int i = 1; i <= 8; ++i)
                stamp = stamp << 8 | packet.data()[i];
            EXPECT_EQ(stamp, 7000000u) << "the replay time";
        }
    }
    // The marker comes last: scripts on the server hear of the player only after the reply and
    // both buffered calls were sent to it.
    EXPECT_EQ(order, (std::vector<int>{kMsgInitReply, NetworkKit::kIdRemoteProcedureCall, NetworkKit::kIdRemoteProcedureCall, 200}));
    EXPECT_EQ(CountMessage("OnPlayerConnected", 1), 1);
    gMarkingServer = nullptr;
}

TEST_F(NetworkHandshakeTest, PlayerIndicesCountUpAndScopeSlotsAreReusedLowestFirst)
{
    NetworkManager* server = StartServer();
    std::vector<BarePeer*> bare;
    for (int i = 0; i < 3; ++i)
        bare.push_back(ConnectBareClient(server));
    ASSERT_EQ(server->GetPlayers().size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        // Player indices start at 1, because 0 stands for the server, while scope slots start at
        // 0.
        EXPECT_EQ(server->GetPlayers()[i].playerIndex, i + 1);
        EXPECT_EQ(server->GetPlayers()[i].scopeSlot, i);
    }
    // The middle client leaves, player 2 in slot 1, so the gap is neither at the start nor at the
    // end.
    bare[1]->Peer().CloseConnection(server->GetOwnAddress(), true);
    bare[1]->Peer().CloseConnection(AddressOf(server), true);
    ASSERT_TRUE(PumpUntil([&] { return server->GetPlayers().size() == 2; }));
    EXPECT_EQ(CountMessage("OnPlayerDisconnected", 2), 1);
    ConnectBareClient(server);
    ASSERT_EQ(server->GetPlayers().size(), 3u);
    // The new player gets index 4, as 2 is not given out again, but it takes slot 1, the lowest
    // free one. Its row goes to the end of the list.
    EXPECT_EQ(server->GetPlayers()[2].playerIndex, 4);
    EXPECT_EQ(server->GetPlayers()[2].scopeSlot, 1);
}

TEST_F(NetworkHandshakeTest, AConnectionTheServerClosesTakesThePlayersRowAndTellsBothSides)
{
    struct Case
    {
        bool notify;
        // The notification, or the client's own time-out running out without one.
        int clientHears;
    };
    // With a notice the client learns of the close at once; without one it has to find out through
    // its own time-out.
    for (const Case& c : {Case{true, NetworkKit::kIdDisconnectionNotification}, Case{false, NetworkKit::kIdConnectionLost}})
    {
        NetworkManager* server = StartServer();
        NetworkManager* closed = NewManager();
        // A time-out of 300 ms lets the silent case end well within the 2000 ms waited below. It
        // is set before connecting.
        closed->GetPeer().Settings().peerTimeoutMs = 300;
        ASSERT_EQ(closed->Connect("127.0.0.1", server->GetLocalPort(), 0, ""), 0);
        ASSERT_TRUE(PumpUntil([&] { return closed->IsClient() && server->GetPlayers().size() == 1; }));
        NetworkManager* other = ConnectClient(server);
        ASSERT_EQ(server->GetPlayers().size(), 2u);
        // The address is copied out now, since the row it comes from is gone after the close.
        const NetworkKit::Address link = server->GetPlayers()[0].address;
        // Clears the events of joining, and of the case before, so that the counts below cover
        // this close alone.
        NetworkTestEvents().clear();

        // Takes a player index, not a position in the list: player 1 is the row at position 0.
        server->CloseConnection(1, c.notify);
        ASSERT_TRUE(PumpUntil([&] { return server->GetPlayers().size() == 1; })) << c.notify;
        EXPECT_EQ(server->GetPlayers()[0].playerIndex, 2) << c.notify;
        EXPECT_EQ(CountMessage("OnPlayerDisconnected", 1), 1) << c.notify;
        EXPECT_EQ(Count("A client has disconnected from this server. Player ID 1, IP " + link.ToString()), 1) << c.notify;
        // The link itself has to be gone as well, not just the player's row.
        EXPECT_FALSE(server->GetPeer().IsConnected(link)) << c.notify;

        ASSERT_TRUE(PumpUntil([&] { return !closed->IsClient(); }, 2000)) << c.notify;
        EXPECT_EQ(CountMessage("OnDisconnectedFromServer", c.clientHears), 1) << c.notify;
        EXPECT_TRUE(closed->GetPlayers().empty()) << c.notify;
        // The server hears of the player once, and the other player stays.
        EXPECT_EQ(Count("message: OnPlayerDisconnected"), 1) << c.notify;
        EXPECT_EQ(Count("not in the connected player list"), 0) << c.notify;
        EXPECT_TRUE(other->IsClient()) << c.notify;
        EXPECT_EQ(Count("message: OnDisconnectedFromServer"), 1) << c.notify;
        // Player 1 no longer has a row, so a second close finds nobody and only logs that.
        server->CloseConnection(1, c.notify);
        EXPECT_EQ(Count("Couldn't close connection because the player is not connected."), 1) << c.notify;

        // All three managers leave before the next case starts its own server.
        other->Disconnect(0, true);
        closed->Disconnect(0, true);
        server->Disconnect(0, true);
    }
}

TEST_F(NetworkHandshakeTest, AStrangersLinkToAClientEndsWithoutEndingItsGame)
{
    // The client closes the stranger's link, or the stranger leaves before the client has run a
    // frame; either way the link ends on the client.
    for (bool strangerLeaves : {false, true})
    {
        // Each round starts a new server and client, which disconnect at its end, so one case
        // leaves no link behind for the other.
        NetworkManager* server = StartServer();
        NetworkManager* client = ConnectClient(server);
        // Room for incoming connections, as a client's scripts may leave it.
        client->SetMaxConnections(2);
        NetworkTestEvents().clear();
        BarePeer* stranger = NewBarePeer();
        ASSERT_TRUE(stranger->Peer().Connect("127.0.0.1", static_cast<uint16_t>(client->GetLocalPort()), ""));
        if (strangerLeaves)
        {
            // Only the stranger is drained here. PumpUntil would also run the client's frames, and
            // the client has to stay idle until the stranger has connected and left. The wait ends
            // after 2500 rounds of 2 ms, about 5 seconds.
            for (int i = 0; i < 2500 && stranger->Received(NetworkKit::kIdConnectionRequestAccepted).empty(); ++i)
            {
                stranger->Drain();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            ASSERT_FALSE(stranger->Received(NetworkKit::kIdConnectionRequestAccepted).empty());
            stranger->Peer().CloseConnection(AddressOf(client), true);
            // Now the client runs its frames and finds the new link and its end together.
            ASSERT_TRUE(PumpUntil([&] { return Count("New incoming connection but not a server.") == 1; }));
        }
        else
            ASSERT_TRUE(PumpUntil([&] {
                // Here the client is the one to close: the stranger must hear the notice, and the
                // client must have logged why.
                return !stranger->Received(NetworkKit::kIdDisconnectionNotification).empty() &&
                       Count("New incoming connection but not a server.") == 1;
            }));
        // The frames in which the client would take the link's end for its server's.
        PumpUntil([] { return false; }, 20);
        EXPECT_TRUE(client->IsClient()) << strangerLeaves;
        // The one row on the client is its server, and it has to survive the end of the stranger's
        // link.
        EXPECT_EQ(client->GetPlayers().size(), 1u) << strangerLeaves;
        EXPECT_EQ(Count("message: OnDisconnectedFromServer"), 0) << strangerLeaves;
        EXPECT_EQ(server->GetPlayers().size(), 1u) << strangerLeaves;
        client->Disconnect(0, true);
        server->Disconnect(0, true);
    }
}

TEST_F(NetworkHandshakeTest, AnInitReplyWhoseBatchCountPassesItsBytesIsDropped)
{
    BarePeer* bareServer = NewBarePeer();
    NetworkManager* client = NewManager();
    ASSERT_EQ(client->Connect("127.0.0.1", bareServer->Address().port, 0, ""), 0);
    ASSERT_TRUE(PumpUntil([&] { return !bareServer->Received(kMsgClientInit).empty(); }));
    const NetworkKit::Packet init = bareServer->Received(kMsgClientInit).at(0);
    // Id 131 (0x83), then the version 1 as four bytes.
    EXPECT_EQ(PacketHex(init.data(), init.length()), "8300000001");
    // n says 1000 but two batches follow.
    BitStream reply = Bytes({129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0, 3, 232, 0, 0, 0, 1, 0, 0, 0, 2});
    // The count bytes 0, 0, 3, 232 mean 3 * 256 + 232 = 1000 batches. At four bytes each they
    // would take 4000 bytes, but 8 are left, so the whole reply is refused.
    ASSERT_TRUE(bareServer->Peer().Send(reply, NetworkKit::kReliableOrdered, init.address));
    ASSERT_TRUE(PumpUntil([&] { return Count("Dropped a malformed message 129 from 127.0.0.1:") == 1; }));
    // Nothing from the refused reply may stick: the client has not joined, and it has neither an
    // index nor a row for the server.
    EXPECT_FALSE(client->IsClient());
    EXPECT_EQ(client->GetPlayerIndex(), -1);
    EXPECT_TRUE(client->GetPlayers().empty());
}

TEST_F(NetworkHandshakeTest, ShortAndUnknownMessagesAreDroppedWithOneLineAndChangeNothing)
{
    NetworkManager* server = StartServer();
    server->SetDebugLevel(0);
    BarePeer* bare = ConnectBareClient(server);
    // One buffered call and one player stand as the state that must not change; the remove message
    // below would otherwise have a call to take away.
    server->AddToRPCBuffer("Probe", 1, NetworkViewID::Allocated(60), 0, ProbeParameters(5));
    NetworkView* view = NewView(server, NetworkViewID::Allocated(60));
    struct Case
    {
        const char* what;
        BitStream message;
        const char* line;
    } cases[] = {
        {"a state update cut inside its view id", Bytes({127, 0x41}), "Dropped a malformed message 127 from "},
        {"a remove whose mask is missing", Bytes({130, 0xFF, 0xFF, 0xFF, 0xFF, 0x41, 0x40}), "Dropped a malformed message 130 from "},
        {"a client init without its version", Bytes({131, 0, 0}), "Dropped a malformed message 131 from "},
        {"a timestamped packet of 9 bytes", Bytes({27, 0, 0, 0, 0, 0, 0, 0, 127}), "Unhandled message 27 from "},
        {"an id nobody handles", Bytes({140, 1, 2}), "Unhandled message 140 from "},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The number of events is taken before sending, so that a second line for the same message
        // would show.
        const size_t before = NetworkTestEvents().size();
        ASSERT_TRUE(bare->Peer().Send(c.message, NetworkKit::kReliableOrdered, AddressOf(server)));
        ASSERT_TRUE(PumpUntil([&] { return Count(c.line) > 0; }));
        EXPECT_EQ(NetworkTestEvents().size(), before + 1) << NetworkTestEvents().back();
        EXPECT_EQ(server->GetRPCBuffer().size(), 1u);
        EXPECT_EQ(server->GetPlayers().size(), 1u);
        NetworkTestEvents().clear();
    }
    (void)view;
}

TEST_F(NetworkHandshakeTest, TheServerTakesStateUpdatesOnlyFromTheViewsOwner)
{
    // The ids follow from the batches: 1 is in the server's own range, and 50 is the first id of
    // the batch the first client gets when it joins.
    NetworkManager* server = StartServer();
    BarePeer* bare = ConnectBareClient(server);
    NewView(server, NetworkViewID::Allocated(1));
    NewView(server, NetworkViewID::Allocated(50));
    // Allocated 1 is the server's, 50 the bare client's.
    ASSERT_TRUE(bare->Peer().Send(StateMessage(128, NetworkViewID::Allocated(1)), NetworkKit::kReliableOrdered, AddressOf(server)));
    ASSERT_TRUE(bare->Peer().Send(StateMessage(128, NetworkViewID::Allocated(50)), NetworkKit::kReliableOrdered, AddressOf(server)));
    // Both messages go the same ordered way, so once the one for 50 is logged, the one for 1 has
    // been dealt with.
    ASSERT_TRUE(PumpUntil([&] { return Count("Received state update for view ID AllocatedID: 50") == 1; }));
    EXPECT_EQ(Count("State update for view 'AllocatedID: 1' from player 1, who does not own it, was ignored."), 1);
    // The newline after the 1 keeps the text from matching a longer id that starts with 1.
    EXPECT_EQ(Count("Received state update for view ID AllocatedID: 1\n"), 0);
}

TEST_F(NetworkHandshakeTest, AStateUpdateForAMissingViewOrADisabledGroupIsNotTakenIn)
{
    NetworkManager* server = StartServer();
    BarePeer* bare = ConnectBareClient(server);
    NewView(server, NetworkViewID::Allocated(50), 3);
    // Turns off group 3 from player 1, the group the view with id 50 was made in. Id 51 belongs to
    // the same player but has no view here, so the two messages fail for different reasons.
    server->SetReceivingEnabled(1, 3, false);
    ASSERT_TRUE(bare->Peer().Send(StateMessage(128, NetworkViewID::Allocated(50)), NetworkKit::kReliableOrdered, AddressOf(server)));
    ASSERT_TRUE(bare->Peer().Send(StateMessage(128, NetworkViewID::Allocated(51)), NetworkKit::kReliableOrdered, AddressOf(server)));
    ASSERT_TRUE(PumpUntil([&] {
        return Count("Received state update for view id 'AllocatedID: 51' but the NetworkView doesn't exist (from " +
                     bare->Address().ToString() + ")") == 1;
    }));
    EXPECT_EQ(Count("Received state update for view 'AllocatedID: 50' and ignored it because the channel 3 is disabled.\n"), 1);
    // The one line names the sender; no second line for the lookup.
    EXPECT_EQ(Count("not found during lookup"), 0);
    EXPECT_EQ(Count("Received state update for view ID"), 0);
}

TEST_F(NetworkHandshakeTest, AClientTakesStateOnlyFromTheServerAndNeverForItsOwnViews)
{
    NetworkManager* server = StartServer();
    NetworkManager* client = ConnectClient(server);
    // Puts the client into the global manager slot before its views are made.
    SetManagerAtIndex(kNetworkManager, client);
    NewView(client, NetworkViewID::Allocated(50));
    NewView(client, NetworkViewID::Allocated(1));
    BitStream own = StateMessage(128, NetworkViewID::Allocated(50));
    BitStream servers = StateMessage(128, NetworkViewID::Allocated(1));
    // The update for the client's own view goes first. When the update for the server's view is
    // logged, the refusal has already happened.
    ASSERT_TRUE(server->GetPeer().Send(own, NetworkKit::kReliableOrdered, server->GetPlayers()[0].address));
    ASSERT_TRUE(server->GetPeer().Send(servers, NetworkKit::kReliableOrdered, server->GetPlayers()[0].address));
    ASSERT_TRUE(PumpUntil([&] { return Count("Received state update for view ID AllocatedID: 1\n") == 1; }));
    EXPECT_EQ(Count("State update for an object this players owns has been received. Packet was ignored."), 1);
}

TEST_F(NetworkHandshakeTest, RoutingByModeFromAClientAndFromTheServer)
{
    NetworkManager* server = StartServer();
    NetworkManager* first = ConnectClient(server);
    NetworkManager* second = ConnectClient(server);
    std::vector<Arrival> arrivals;
    ListenForProbes(server, "server", arrivals);
    ListenForProbes(first, "first", arrivals);
    ListenForProbes(second, "second", arrivals);
    struct Case
    {
        NetworkManager* from;
        int mode;
        int server, first, second;
        size_t buffered;
    } cases[] = {
        {first, 0, 1, 0, 0, 0}, {first, 1, 1, 0, 1, 0}, {first, 2, 1, 0, 1, 0}, {first, 5, 1, 0, 1, 1},
        {first, 6, 1, 0, 1, 1}, {server, 0, 0, 1, 1, 0}, {server, 1, 0, 1, 1, 0}, {server, 6, 0, 1, 1, 1},
    };
    // A row reads: sender, mode, then how often the server, the first and the second client hear
    // the call, then how much the buffer grows. The sender's own listener hears nothing in any
    // row; the modes 5 and 6 are the ones that buffer.
    for (const Case& c : cases)
    {
        SCOPED_TRACE((c.from == server ? "server mode " : "client mode ") + std::to_string(c.mode));
        arrivals.clear();
        // The buffer is not cleared between cases, so its growth is measured from here.
        const size_t bufferedBefore = server->GetRPCBuffer().size();
        c.from->SendRPC("Probe", c.mode, ProbeParameters(c.mode), NetworkViewID::Unassigned(), 0);
        const size_t expected = size_t(c.server + c.first + c.second);
        // The result is not asserted, because the counts below say more about what went wrong than
        // a time-out would.
        PumpUntil([&] { return arrivals.size() >= expected && server->GetRPCBuffer().size() == bufferedBefore + c.buffered; });
        // A little longer, for anything that should not come.
        PumpUntil([] { return false; }, 15);
        EXPECT_EQ(CountAt(arrivals, "server"), c.server);
        EXPECT_EQ(CountAt(arrivals, "first"), c.first);
        EXPECT_EQ(CountAt(arrivals, "second"), c.second);
        EXPECT_EQ(server->GetRPCBuffer().size(), bufferedBefore + c.buffered);
    }
    // The buffer holds the calls in the order sent: the client's modes 5 and 6 at 0 and 1, then
    // the server's mode 6 at 2.
    EXPECT_EQ(server->GetRPCBuffer()[0].sender, 1);
    EXPECT_EQ(server->GetRPCBuffer()[2].sender, 0);
}

TEST_F(NetworkHandshakeTest, DisconnectedAndGroupDisabledPlayersGetNoRoutedCallsButTheReplay)
{
    NetworkManager* server = StartServer();
    NetworkManager* first = ConnectClient(server);
    NetworkManager* second = ConnectClient(server);
    std::vector<Arrival> arrivals;
    ListenForProbes(first, "first", arrivals);
    ListenForProbes(second, "second", arrivals);
    // Stops group 4 towards player 1, the first client. The second is flagged as disconnected in
    // its row while its link stays up, so only the flag can hold calls back.
    server->SetSendingEnabled(1, 4, false);
    const_cast<PlayerEntry&>(server->GetPlayers()[1]).disconnected = true;
    // Reaches nobody: the first client has group 4 turned off and the second is flagged.
    server->SendRPC("Probe", 2, ProbeParameters(2), NetworkViewID::Unassigned(), 4);
    server->SendRPCToPlayer("Probe", server->GetPlayers()[0], ProbeParameters(3), 4);
    server->SendRPCToPlayer("Probe", server->GetPlayers()[0], ProbeParameters(3), 5);
    // The buffered call is in group 4 too, yet the replay does not look at the sending groups, so
    // it arrives.
    server->AddToRPCBuffer("Probe", 0, NetworkViewID::Unassigned(), 4, ProbeParameters(6));
    server->SendRPCBuffer(server->GetPlayers()[0]);
    PumpUntil([&] { return arrivals.size() >= 2; });
    PumpUntil([] { return false; }, 15);
    // Group 5 targeted and the replay reach the first; the second, flagged, gets nothing.
    EXPECT_EQ(CountAt(arrivals, "first"), 2);
    EXPECT_EQ(CountAt(arrivals, "second"), 0);
}

TEST_F(NetworkHandshakeTest, RemovingBufferedCallsByPlayerViewAndGroup)
{
    NetworkManager* server = StartServer();
    struct Case
    {
        const char* what;
        int player;
        NetworkViewID view;
        uint32_t mask;
        size_t left;
    } cases[] = {
        {"everything", -1, NetworkViewID::Unassigned(), ~0u, 1},
        {"one player", 1, NetworkViewID::Unassigned(), ~0u, 3},
        {"one view", -1, NetworkViewID::Allocated(60), ~0u, 4},
        {"one group", -1, NetworkViewID::Unassigned(), 1u << 2, 4},
        {"no group", -1, NetworkViewID::Unassigned(), 0u, 5},
    };
    // A player of -1 and an unassigned view match any call; the mask has one bit for each group
    // from 0 to 31. Player 1 has A and B, so 3 of 5 stay; view 60 is only A's and bit 2 only C's,
    // so 4 stay; an empty mask removes nothing.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        server->RemoveRPCs(-1, NetworkViewID::Unassigned(), ~0u);
        server->RemoveRPCs(-1, NetworkViewID::Unassigned(), ~0u);
        // The call in group 40 outlives any RemoveRPCs, so the vector is cleared directly to start
        // each case with an empty buffer.
        const_cast<std::vector<BufferedRPC>&>(server->GetRPCBuffer()).clear();
        server->AddToRPCBuffer("A", 1, NetworkViewID::Allocated(60), 0, ProbeParameters(5));
        server->AddToRPCBuffer("B", 1, NetworkViewID::Allocated(61), 1, ProbeParameters(5));
        server->AddToRPCBuffer("C", 2, NetworkViewID::Allocated(110), 2, ProbeParameters(5));
        server->AddToRPCBuffer("D", 0, NetworkViewID::Allocated(1), 31, ProbeParameters(5));
        // A group past 31 has no bit, so no mask matches it.
        server->AddToRPCBuffer("E", 0, NetworkViewID::Allocated(2), 40, ProbeParameters(5));
        server->RemoveRPCs(c.player, c.view, c.mask);
        EXPECT_EQ(server->GetRPCBuffer().size(), c.left);
    }
}

TEST_F(NetworkHandshakeTest, AClientsRemoveCommandRemovesOnlyItsOwnCalls)
{
    NetworkManager* server = StartServer();
    // The bare client is player 1, and that is whose call goes, whatever player number its message
    // carries.
    BarePeer* bare = ConnectBareClient(server);
    server->AddToRPCBuffer("Server", 0, NetworkViewID::Allocated(1), 0, ProbeParameters(6));
    server->AddToRPCBuffer("Client", 1, NetworkViewID::Allocated(50), 0, ProbeParameters(6));
    // Names player 0, the server, with any view and every group.
    ASSERT_TRUE(bare->Peer().Send(Bytes({130, 0, 0, 0, 0, 0x40, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}), NetworkKit::kReliableOrdered,
                                  AddressOf(server)));
    ASSERT_TRUE(PumpUntil([&] { return server->GetRPCBuffer().size() == 1; }));
    // The server's call stays although the message named player 0: the sender's own index decides.
    EXPECT_EQ(server->GetRPCBuffer()[0].name, "Server");
}

TEST_F(NetworkHandshakeTest, AClientsRemoveCommandTravelsInItsLayout)
{
    BarePeer* bareServer = NewBarePeer();
    NetworkManager* client = NewManager();
    ASSERT_EQ(client->Connect("127.0.0.1", bareServer->Address().port, 0, ""), 0);
    ASSERT_TRUE(PumpUntil([&] { return !bareServer->Received(kMsgClientInit).empty(); }));
    const NetworkKit::Address to = bareServer->Received(kMsgClientInit).at(0).address;
    // A reply with a single batch is enough for the client to join: size 50, a count of 1, then
    // batch 1.
    ASSERT_TRUE(bareServer->Peer().Send(Bytes({129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0, 0, 1, 0, 0, 0, 1}),
                                        NetworkKit::kReliableOrdered, to));
    ASSERT_TRUE(PumpUntil([&] { return client->IsClient(); }));
    // The message comes without an argument. CountMessage looks for one with the argument 0 and
    // finds none; the plain text is there once.
    EXPECT_EQ(CountMessage("OnConnectedToServer", 0), 0);
    EXPECT_EQ(Count("message: OnConnectedToServer"), 1);
    client->RemoveRPCs(-1, NetworkViewID::Allocated(5), 0x12345678u);
    ASSERT_TRUE(PumpUntil([&] { return !bareServer->Received(kMsgRemoveRPCs).empty(); }));
    const NetworkKit::Packet remove = bareServer->Received(kMsgRemoveRPCs).at(0);
    // Id 0x82, the player -1 as FFFFFFFF, the view id in two bytes as 4140, then the mask, highest
    // byte first.
    EXPECT_EQ(PacketHex(remove.data(), remove.length()), "82FFFFFFFF414012345678");
}

TEST_F(NetworkHandshakeTest, AClientsDestroyGoesToTheServerWhichPassesItOn)
{
    NetworkManager* server = StartServer();
    NetworkManager* first = ConnectClient(server);
    NetworkManager* second = ConnectClient(server);
    SetManagerAtIndex(kNetworkManager, first);
    const NetworkViewID id = first->AllocateViewID();
    // Instance ids are kept rather than pointers, as the objects are to be destroyed and Alive is
    // asked about them afterwards.
    const int objects[] = {NewView(first, id)->GetGameObject().GetInstanceID(), NewView(server, id)->GetGameObject().GetInstanceID(),
                           NewView(second, id)->GetGameObject().GetInstanceID()};
    NetworkTestEvents().clear();
    // The first client destroys its own object and sends the call on. The two log lines come from
    // the server and the second client as the call reaches them.
    first->NetworkDestroy(id);
    // The second client takes a destroy only from the server, so its arrival there shows the path.
    ASSERT_TRUE(PumpUntil([&] { return Count("Network destroying view ID 'AllocatedID: 50'") == 2; }));
    PumpUntil([] { return false; }, 15);
    EXPECT_EQ(Count("Network destroying view ID 'AllocatedID: 50'"), 2);
    EXPECT_EQ(Count("Refused"), 0);
    // The objects go in the delayed calls, not at the moment the destroy is taken in, so these
    // have to run before Alive is asked.
    RunDelayedCalls();
    for (int object : objects)
        EXPECT_FALSE(Alive(object));
}

TEST_F(NetworkHandshakeTest, ADestroyOfAViewTheServerDoesNotHaveIsRefusedThereAndNotPassedOn)
{
    NetworkManager* server = StartServer();
    NetworkManager* first = ConnectClient(server);
    NetworkManager* second = ConnectClient(server);
    SetManagerAtIndex(kNetworkManager, first);
    // One id has views on the two clients but not on the server; the other has a view on all three
    // and serves as a marker.
    const NetworkViewID missing = first->AllocateViewID();
    const NetworkViewID everywhere = first->AllocateViewID();
    NewView(first, missing);
    const int keptOnSecond = NewView(second, missing)->GetGameObject().GetInstanceID();
    for (NetworkManager* manager : {first, server, second})
        NewView(manager, everywhere);
    NetworkTestEvents().clear();
    SetManagerAtIndex(kNetworkManager, first);
    first->NetworkDestroy(missing);
    first->NetworkDestroy(everywhere);
    // The second destroy goes the same ordered way: once the second client has it, the first
    // would have come before it.
    const std::string destroying = "Network destroying view ID '" + everywhere.ToString() + "'";
    ASSERT_TRUE(PumpUntil([&] { return Count(destroying) == 2; }));
    PumpUntil([] { return false; }, 15);
    EXPECT_EQ(Count("Couldn't perform remote Network.Destroy because the network view '" + missing.ToString() + "' could not be located."), 1);
    // The line is logged when a manager takes the call in, so a single one means that it reached
    // the server and went no further.
    EXPECT_EQ(Count("Network destroying view ID '" + missing.ToString() + "'"), 1);
    RunDelayedCalls();
    // The second client has a view with this id, so a call passed on to it would have taken this
    // object.
    EXPECT_TRUE(Alive(keptOnSecond));
}

TEST_F(NetworkHandshakeTest, TheServerRefusesADestroyFromAPlayerThatDoesNotOwnTheView)
{
    NetworkManager* server = StartServer();
    BarePeer* bare = ConnectBareClient(server);
    const int serverObject = NewView(server, NetworkViewID::Allocated(1))->GetGameObject().GetInstanceID();
    const int sceneObject = NewView(server, NetworkViewID::Scene(3))->GetGameObject().GetInstanceID();
    const int ownObject = NewView(server, NetworkViewID::Allocated(50))->GetGameObject().GetInstanceID();
    // The owned view comes last. The two refusals before it must not stop the server from taking
    // the third call.
    for (NetworkViewID id : {NetworkViewID::Allocated(1), NetworkViewID::Scene(3), NetworkViewID::Allocated(50)})
    {
        BitStream parameters;
        id.Write(parameters);
        ASSERT_TRUE(bare->Peer().SendRpc("__RPCNetworkDestroy", parameters, NetworkKit::kReliableOrdered, AddressOf(server), nullptr));
    }
    // The line is logged before ownership is checked, so all three calls show it, the refused ones
    // too.
    ASSERT_TRUE(PumpUntil([&] { return Count("Network destroying view ID") == 3; }));
    // Both refusals are of one kind from one peer: the first is logged, the second counted.
    EXPECT_EQ(Count("Refused to destroy view 'AllocatedID: 1' for player 1, who does not own it"), 1);
    EXPECT_EQ(Count("Refused to destroy view"), 1);
    RunDelayedCalls();
    EXPECT_TRUE(Alive(serverObject));
    // A scene view belongs to no client's batch, so the player may not destroy it either.
    EXPECT_TRUE(Alive(sceneObject));
    EXPECT_FALSE(Alive(ownObject));
}

TEST_F(NetworkHandshakeTest, ABatchRequestPastTheCapIsRefusedAndNothingIsSent)
{
    NetworkManager* server = StartServer();
    server->SetMaximumBatchRequestsPerPlayer(4);
    BarePeer* bare = ConnectBareClient(server);
    // Five requests against a cap of 4. The two batches that came with the init reply do not count
    // towards it.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(bare->Peer().SendRpc("__RPCRequestViewIDBatch", BitStream(), NetworkKit::kReliableOrdered, AddressOf(server), nullptr));
    ASSERT_TRUE(PumpUntil([&] { return Count("Refused a view id batch to player 1, who has asked for 4 already") == 1; }));
    PumpUntil([] { return false; }, 15);
    // Each batch granted goes out as one remote call, so four calls mean that the fifth request
    // got no answer.
    EXPECT_EQ(bare->Received(NetworkKit::kIdRemoteProcedureCall).size(), 4u);
    EXPECT_EQ(Count("Sent batch"), 4);
}

TEST_F(NetworkHandshakeTest, BufferedCallsPastThePerPlayerCapAreForwardedButNotKept)
{
    NetworkManager* server = StartServer();
    // The cap is lowered before the client joins, so that it holds from its first call on.
    server->SetMaximumBufferedRPCsPerPlayer(2);
    NetworkManager* client = ConnectClient(server);
    std::vector<Arrival> arrivals;
    ListenForProbes(server, "server", arrivals);
    // The server's listener passes each call to ForwardRPC, and there the buffering is decided:
    // the first two are kept, the third is refused a place.
    for (int i = 0; i < 3; ++i)
        client->SendRPC("Probe", 5, ProbeParameters(5), NetworkViewID::Unassigned(), 0);
    // All three are heard; the cap limits the buffer and not the delivery.
    ASSERT_TRUE(PumpUntil([&] { return arrivals.size() == 3; }));
    EXPECT_EQ(server->GetRPCBuffer().size(), 2u);
    EXPECT_EQ(Count("Refused to buffer RPC 'Probe' from player 1, who has 2 buffered calls already"), 1);
}

TEST_F(NetworkHandshakeTest, ARelayedCallObeysTheTargetsSendingAndTheSendersReceivingGroups)
{
    NetworkManager* server = StartServer();
    NetworkManager* first = ConnectClient(server);
    NetworkManager* second = ConnectClient(server);
    std::vector<Arrival> arrivals;
    ListenForProbes(second, "second", arrivals);
    const NetworkKit::Address from = server->GetPlayers()[0].address;
    // Group 1 is closed on the way out to player 2, and group 2 on the way in from player 1; group
    // 3 is open on both sides.
    server->SetSendingEnabled(2, 1, false);
    server->SetReceivingEnabled(1, 2, false);
    // Of the four calls, the first fails at the target's group, the second at the sender's, the
    // third gets through, and the fourth names a player 7 who is not there.
    server->RelayRPCToPlayer("Probe", ProbeParameters(3), 2, from, 1);
    server->RelayRPCToPlayer("Probe", ProbeParameters(3), 2, from, 2);
    server->RelayRPCToPlayer("Probe", ProbeParameters(3), 2, from, 3);
    server->RelayRPCToPlayer("Probe", ProbeParameters(3), 7, from, 3);
    ASSERT_TRUE(PumpUntil([&] { return arrivals.size() >= 1; }));
    PumpUntil([] { return false; }, 15);
    EXPECT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(Count("Couldn't relay RPC call 'Probe' because the player 7 is not connected"), 1);
    (void)first;
}

TEST_F(NetworkHandshakeTest, DestroyingAPlayersObjectsTakesEveryViewItOwns)
{
    NetworkManager* server = StartServer();
    ConnectBareClient(server);
    // The ids 50 and 99 are the first and last of the player's first batch, so both ends of the
    // range are tried; id 2 is the server's own.
    const int mine[] = {NewView(server, NetworkViewID::Allocated(50))->GetGameObject().GetInstanceID(),
                        NewView(server, NetworkViewID::Allocated(99))->GetGameObject().GetInstanceID()};
    const int other = NewView(server, NetworkViewID::Allocated(2))->GetGameObject().GetInstanceID();
    server->DestroyPlayerObjects(1);
    // Nobody has the index 3, so this only logs that nothing was deleted.
    server->DestroyPlayerObjects(3);
    EXPECT_EQ(Count("No objects for the given player ID were deleted 3"), 1);
    RunDelayedCalls();
    EXPECT_FALSE(Alive(mine[0]));
    EXPECT_FALSE(Alive(mine[1]));
    EXPECT_TRUE(Alive(other));
}

TEST_F(NetworkHandshakeTest, ThreeManagersEndToEnd)
{
    NetworkManager* server = StartServer();
    NetworkManager* first = ConnectClient(server);
    NetworkManager* second = ConnectClient(server);
    ASSERT_EQ(server->GetPlayers().size(), 2u);
    EXPECT_EQ(first->GetPlayerIndex(), 1);
    EXPECT_EQ(second->GetPlayerIndex(), 2);
    EXPECT_EQ(server->GetPlayers()[0].scopeSlot, 0);
    EXPECT_EQ(server->GetPlayers()[1].scopeSlot, 1);
    std::vector<Arrival> arrivals;
    ListenForProbes(server, "server", arrivals);
    ListenForProbes(second, "second", arrivals);
    // A mode 5 call is heard by the others and stays in the server's buffer, where the third
    // client will get it from.
    first->SendRPC("Probe", 5, ProbeParameters(5), NetworkViewID::Unassigned(), 0);
    ASSERT_TRUE(PumpUntil([&] { return CountAt(arrivals, "second") == 1; }));
    EXPECT_EQ(server->GetRPCBuffer().size(), 1u);

    // The clock moves on by 60000 ms after the call was buffered, which sets the time of the
    // replay apart from the time of the call.
    NetworkKit::AdvanceTimeMs(60000);
    NetworkManager* third = NewManager();
    // The listener is registered before connecting, so the replayed call finds it in place.
    ListenForProbes(third, "third", arrivals);
    // The replay must have reached the third before scripts on the server hear of it.
    std::vector<std::string> beforeConnected;
    ASSERT_EQ(third->Connect("127.0.0.1", server->GetLocalPort(), 0, ""), 0);
    ASSERT_TRUE(PumpUntil([&] { return CountAt(arrivals, "third") == 1 && third->IsClient(); }));
    EXPECT_EQ(CountMessage("OnPlayerConnected", 3), 1);
    for (const Arrival& arrival : arrivals)
        if (arrival.peer == "third")
        {
            // The test clock stood at 5000000 before the 60000 were added. The time of the
            // original call would have shown here as 5000000.
            EXPECT_EQ(arrival.timestamp, 5060000u) << "the replay time";
        }
}

TEST_F(NetworkHandshakeTest, APlayerBehindTheProxyGetsTheRelayedFormsThroughIt)
{
    NetworkManager* server = StartServer();
    // A bare peer stands in for the proxy: it is connected, and a client's init comes through it.
    BarePeer* proxy = NewBarePeer();
    ASSERT_TRUE(proxy->Peer().Connect("127.0.0.1", static_cast<uint16_t>(server->GetLocalPort()), ""));
    ASSERT_TRUE(PumpUntil([&] { return !proxy->Received(NetworkKit::kIdConnectionRequestAccepted).empty(); }));
    // The server has to see the link as well before messages can go back through it.
    ASSERT_TRUE(PumpUntil([&] { return server->GetPeer().GetConnectionCount() == 1; }));
    NetworkKit::Address proxyAddress;
    proxyAddress.SetHost("127.0.0.1");
    proxyAddress.port = proxy->Address().port;
    server->SetProxyAddress(proxyAddress);
    NetworkKit::Address hidden;
    hidden.SetHost("10.1.2.3");
    hidden.port = 4000;
    NetworkKit::Packet init;
    // The packet comes from the proxy's address, while the client's own address is handed over
    // separately as the last argument below.
    init.address = proxyAddress;
    init.guid = 77;
    BitStream version;
    version.WriteUInt32(1);
    // Called directly in place of a received message; the stream holds only what follows the
    // message id, the version 1.
    server->ClientConnected(init, version, &hidden);
    ASSERT_EQ(server->GetPlayers().size(), 1u);
    EXPECT_TRUE(server->GetPlayers()[0].relayed);
    // The row keeps the client's own address and not the proxy's, so that several clients behind
    // one proxy can be told apart.
    EXPECT_EQ(server->GetPlayers()[0].address, hidden);
    server->SendRPC("Probe", 1, ProbeParameters(1), NetworkViewID::Unassigned(), 0);
    ASSERT_TRUE(PumpUntil([&] { return proxy->Received(kMsgProxyToClient).size() == 2; }));
    // Both start with 134 and the hidden client's address: the init reply, then the call.
    for (const NetworkKit::Packet& packet : proxy->Received(kMsgProxyToClient))
        EXPECT_EQ(PacketHex(packet.data(), 7), "86F5FEFDFC0FA0");
    const NetworkKit::Packet reply = proxy->Received(kMsgProxyToClient)[0];
    // One byte of id, four of address and two of port take up bytes 0 to 6, so the wrapped message
    // starts at byte 7.
    EXPECT_EQ(reply.data()[7], kMsgInitReply);
}

TEST_F(NetworkHandshakeTest, AJoiningClientTakesFiftyThousandBufferedCallsWholeAndInOrderOverItsFrames)
{
    NetworkManager* server = StartServer();
    const uint32_t calls = 50000;
    // Each call carries its own number, so a lost, doubled or misplaced one shows up in the
    // comparison at the end.
    for (uint32_t n = 0; n < calls; ++n)
    {
        BitStream parameters;
        parameters.WriteUInt32(n);
        server->AddToRPCBuffer("Count", 0, NetworkViewID::Allocated(3), 0, parameters);
    }
    NetworkManager* client = NewManager();
    // Run in the client's frames, on this thread.
    std::vector<uint32_t> got;
    // Registered before connecting, as the replay starts when the client joins.
    client->GetPeer().RegisterRpc("Count", [&got](const uint8_t* bits, size_t count, const NetworkKit::Address&, uint64_t) {
        // The count is in bits and is rounded up to whole bytes: 32 bits give 4.
        BitStream parameters(bits, (count + 7) / 8);
        uint32_t n = 0;
        // Only a call of exactly 32 bits is taken. A damaged one is left out, and the total then
        // falls short.
        if (count == 32 && parameters.ReadUInt32(n))
            got.push_back(n);
    });
    ASSERT_EQ(client->Connect("127.0.0.1", server->GetLocalPort(), 0, ""), 0);
    int frames = 0;
    bool joined = false;
    ASSERT_TRUE(PumpUntil(
        [&] {
            ++frames;
            // Keeps in mind that the client was in once, to tell "not joined yet" from "joined and
            // lost again".
            joined = joined || client->IsClient();
            // Losing the link also ends the wait, so a failure is reported at once by the checks
            // below and not after the full 20 seconds.
            return got.size() >= calls || (joined && !client->IsClient());
        },
        20000))
        << got.size() << " calls after " << frames << " frames";
    EXPECT_TRUE(client->IsClient()) << got.size() << " calls after " << frames << " frames";
    ASSERT_EQ(got.size(), calls);
    // ASSERT stops at the first wrong number, which avoids thousands of further failures after a
    // single shift.
    for (uint32_t n = 0; n < calls; ++n)
        ASSERT_EQ(got[n], n);
    // More than one frame's budget: the burst waited, and the link stayed up.
    EXPECT_GT(frames, 2);
    EXPECT_TRUE(client->IsClient());
    EXPECT_EQ(server->GetPlayers().size(), 1u);
    // The replay must not have cost the client its link at any time, even if it were back by now.
    EXPECT_EQ(Count("Disconnected"), 0);
    EXPECT_EQ(Count("Most likely the server has shut down"), 0);
    EXPECT_EQ(CountMessage("OnDisconnectedFromServer", 0), 0);
}
