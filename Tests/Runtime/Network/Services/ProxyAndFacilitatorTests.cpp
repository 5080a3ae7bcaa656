/*
 * Runs network managers against a proxy, a facilitator and a connection tester started inside the
 * test process, or feeds hand-built packets straight into their service handler. The live cases
 * start a service, configure its address on a manager, then pump frames until a message, a link or
 * a status shows the result. The packet cases check who may speak for a service: the handler
 * returns true when it has taken a packet, even if only to drop it, and false when it leaves the
 * packet to others. Outcomes are read from the recorded messages and log, so tests with several
 * rounds clear these in between.
 */
#include "Runtime/Network/Services/OutsideServices.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/NetworkKit/NetworkServices.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/Services/ConnectionTester.h"
#include "Tests/Runtime/Network/Services/NetworkServicesFixture.h"
#include "Tools/NetworkServices/NetworkServices.h"

// The proxy runs only while the fixture's engine state exists: it starts after the base SetUp and
// stops before the base TearDown deletes the managers.
class ProxyTest : public NetworkServicesTest
{
protected:
    void SetUp() override
    {
        NetworkServicesTest::SetUp();
        m_Proxy.SetPassword("proxy-secret-5");
        ASSERT_TRUE(m_Proxy.Start());
    }
    void TearDown() override
    {
        m_Proxy.Stop();
        NetworkServicesTest::TearDown();
    }
    // Only configures the manager; the caller still has to initialize the server, and teardown
    // deletes it.
    NetworkManager* ProxiedServer()
    {
        NetworkManager* server = NewManager();
        server->SetUseProxy(true);
        server->SetProxyAddress(m_Proxy.GetAddress());
        server->SetProxyPassword("proxy-secret-5");
        return server;
    }
    NetworkServices::Proxy m_Proxy;
};

TEST_F(ProxyTest, TheProxysRelayPortAnswersTheServerStart)
{
    // Relay port 0 means the proxy has no port to offer and the server hears -1; with 9000 it
    // hears -2, and -2 is then also the index that yields the relayed address and port.
    const struct
    {
        uint16_t port;
        int initialized;
    } cases[] = {{0, -1}, {9000, -2}};
    for (const auto& c : cases)
    {
        // The wait below expects exactly one message, so those of the previous round must be gone.
        s_Messages.clear();
        m_Proxy.SetRelayPort(c.port);
        NetworkManager* server = ProxiedServer();
        ASSERT_EQ(server->InitializeServer(2, 0, false), 0);
        EXPECT_TRUE(PumpUntil({{server, nullptr}}, [&] { return CountMessage("OnServerInitialized", c.initialized) == 1; })) << c.port;
        // A server using a proxy must not also report the plain start, which would carry 0.
        EXPECT_EQ(CountMessage("OnServerInitialized", 0), 0);
        if (c.port != 0)
        {
            EXPECT_EQ(server->GetPlayerPort(-2), 9000);
            EXPECT_EQ(server->GetPlayerAddress(-2), m_Proxy.GetAddress());
        }
        // The manager itself lives until teardown, so its server is closed before the next round
        // starts another.
        server->Disconnect(0, true);
    }
}

TEST_F(ProxyTest, AClientBehindTheProxyJoinsAndItsCallsReachTheServerThroughIt)
{
    NetworkManager* server = ProxiedServer();
    server->SetDebugLevel(2);
    ASSERT_EQ(server->InitializeServer(4, 0, false), 0);
    // The client may only connect once the server has its relay port; before that the proxy has
    // nothing to relay to.
    ASSERT_TRUE(PumpUntil({{server, nullptr}}, [&] { return CountMessage("OnServerInitialized", -2) == 1; }));

    NetworkManager* client = NewManager();
    client->SetUseProxy(true);
    client->SetProxyAddress(m_Proxy.GetAddress());
    client->SetProxyPassword("proxy-secret-5");
    ASSERT_EQ(client->Connect("127.0.0.1", server->GetLocalPort(), 0, "server-secret-6"), 0);
    ASSERT_TRUE(PumpUntil({{server, nullptr}, {client, nullptr}}, [&] { return CountMessage("OnConnectedToServer", 0) == 1 || client->IsClient(); }));
    EXPECT_TRUE(client->IsClient());
    // Asserted rather than expected, because the lines below index the first player.
    ASSERT_EQ(server->GetPlayers().size(), 1u);
    EXPECT_TRUE(server->GetPlayers()[0].relayed);
    // The server must know the player by the client's own address, not by that of the proxy that
    // delivered its messages.
    EXPECT_EQ(server->GetPlayers()[0].address, client->GetOwnAddress());
    EXPECT_EQ(Count("Registering new proxied client"), 1);

    // Taken after the join, so that a rise can only come from traffic that follows it.
    const int relayedBefore = m_Proxy.GetRelayedCount();
    // Allocating views until the client asks the server for more ids.
    for (int i = 0; i < 200 && Count("Sent batch") == 0; ++i)
    {
        client->AllocateViewID();
        Settle({{server, nullptr}, {client, nullptr}}, 1);
    }
    EXPECT_TRUE(PumpUntil({{server, nullptr}, {client, nullptr}}, [&] { return Count("Sent batch") > 0; }));
    EXPECT_GT(m_Proxy.GetRelayedCount(), relayedBefore);
    // The passwords given to both managers contain this word, so a log line that leaked one would
    // be found here.
    for (const std::string& line : s_Log)
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(ProxyTest, AWrongProxyPasswordFailsTheConnection)
{
    NetworkManager* client = NewManager();
    client->SetUseProxy(true);
    client->SetProxyAddress(m_Proxy.GetAddress());
    client->SetProxyPassword("not-the-proxy-secret");
    // Connect succeeds because it only starts the attempt; the refusal arrives in a later frame as
    // a message.
    ASSERT_EQ(client->Connect("127.0.0.1", 25000, 0, ""), 0);
    EXPECT_TRUE(PumpUntil({{client, nullptr}}, [&] { return CountMessage("OnFailedToConnect", NetworkKit::kIdInvalidPassword) == 1; }));
    EXPECT_EQ(Count("The proxy server is using a password and has refused our connection because we did not set it correctly."), 1);
}

TEST_F(ProxyTest, RelayedMessagesAreTakenOnlyFromTheProxyInUse)
{
    NetworkManager* server = NewManager();
    ASSERT_EQ(server->InitializeServer(2, 0, false), 0);
    NetworkKit::Address client;
    client.SetHost("127.0.0.1");
    client.port = 40000;
    // A relayed message is the relay id, the address of the client it came from, and then the
    // client's own message.
    NetworkKit::BitStream init;
    init.WriteUInt8(kMsgProxyRelayed);
    WriteNetworkAddress(init, client);
    init.WriteUInt8(kMsgClientInit);
    init.WriteUInt32(1);
    init.WriteUInt32(1);
    NetworkKit::Packet packet;
    packet.bytes.assign(init.GetData(), init.GetData() + init.GetNumberOfBytesUsed());
    packet.address = m_Proxy.GetAddress();

    // Use proxy off: nobody may relay, not even the configured proxy.
    server->SetProxyAddress(m_Proxy.GetAddress());
    // True only means the packet was taken: a refused relay is dropped here, and the empty player
    // list shows that it had no effect.
    EXPECT_TRUE(server->ProcessServicePacket(kMsgProxyRelayed, packet));
    EXPECT_TRUE(server->GetPlayers().empty());
    // Use proxy on, but another sender.
    server->SetUseProxy(true);
    // Same host with the next port is already another sender, so the full address has to match.
    packet.address.port = static_cast<uint16_t>(packet.address.port + 1);
    EXPECT_TRUE(server->ProcessServicePacket(kMsgProxyRelayed, packet));
    EXPECT_TRUE(server->GetPlayers().empty());
    // One source (the port aside): its line once, the second counted.
    EXPECT_EQ(Count("which is not the proxy in use"), 1);
    // The proxy itself.
    packet.address = m_Proxy.GetAddress();
    // The same bytes now add a player, under the address written inside the message rather than
    // the packet's sender.
    EXPECT_TRUE(server->ProcessServicePacket(kMsgProxyRelayed, packet));
    ASSERT_EQ(server->GetPlayers().size(), 1u);
    EXPECT_EQ(server->GetPlayers()[0].address, client);
    EXPECT_TRUE(server->GetPlayers()[0].relayed);

    // A relayed message behind a timestamp is known by the byte after it.
    NetworkKit::BitStream stamped;
    stamped.WriteUInt8(kMsgProxyRelayed);
    WriteNetworkAddress(stamped, client);
    stamped.WriteUInt8(NetworkKit::kIdTimestamp);
    stamped.WriteUInt64(1234);
    stamped.WriteUInt8(250);
    packet.bytes.assign(stamped.GetData(), stamped.GetData() + stamped.GetNumberOfBytesUsed());
    server->ProcessServicePacket(kMsgProxyRelayed, packet);
    EXPECT_EQ(Count("Unhandled relayed message 250 from " + m_Proxy.GetAddress().ToString()), 1);
}

// The same nesting as for the proxy: the facilitator is started inside the base setup and stopped
// before the base teardown.
class FacilitatorTest : public NetworkServicesTest
{
protected:
    void SetUp() override
    {
        NetworkServicesTest::SetUp();
        ASSERT_TRUE(m_Facilitator.Start());
    }
    void TearDown() override
    {
        m_Facilitator.Stop();
        NetworkServicesTest::TearDown();
    }
    NetworkServices::Facilitator m_Facilitator;
};

TEST_F(FacilitatorTest, AClientConnectsByGuidThroughTheFacilitator)
{
    NetworkManager* server = NewManager();
    server->SetFacilitatorAddress(m_Facilitator.GetAddress());
    server->SetIncomingPassword("server-secret-7");
    ASSERT_EQ(server->InitializeServer(2, 0, true), 0);
    // The facilitator can only introduce a server that is linked to it; a client asking earlier
    // would get the unknown-target failure of the next test.
    ASSERT_TRUE(PumpUntil({{server, nullptr}}, [&] { return server->GetPeer().IsConnected(m_Facilitator.GetAddress()); }));

    NetworkManager* client = NewManager();
    client->SetFacilitatorAddress(m_Facilitator.GetAddress());
    // The client is given only the guid text, so the server's address has to come through the
    // facilitator.
    ASSERT_EQ(client->ConnectToGuid(server->GetLocalGUIDText(), "server-secret-7"), 0);
    EXPECT_TRUE(PumpUntil({{server, nullptr}, {client, nullptr}}, [&] { return CountMessage("OnConnectedToServer", 0) == 1; }));
    EXPECT_TRUE(client->IsClient());
    EXPECT_EQ(server->GetPlayers().size(), 1u);
    EXPECT_EQ(m_Facilitator.GetRequestCount(), 1);
    for (const std::string& line : s_Log)
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(FacilitatorTest, AnUnknownGuidFailsTheConnection)
{
    NetworkManager* client = NewManager();
    client->SetFacilitatorAddress(m_Facilitator.GetAddress());
    // The unknown guid is not detected locally: the call returns 0 and the facilitator's answer
    // fails the connection later.
    ASSERT_EQ(client->ConnectToGuid("12345", ""), 0);
    EXPECT_TRUE(PumpUntil({{client, nullptr}}, [&] { return CountMessage("OnFailedToConnect", NetworkKit::kIdNatTargetNotConnected) == 1; }));
    EXPECT_EQ(Count("NAT target 12345 not connected to NAT facilitator"), 1);
}

TEST_F(FacilitatorTest, PunchThroughAnswersFromAnybodyButTheFacilitatorChangeNothing)
{
    NetworkManager* client = NewManager();
    client->SetFacilitatorAddress(m_Facilitator.GetAddress());
    NetworkKit::Address elsewhere = m_Facilitator.GetAddress();
    elsewhere.port = static_cast<uint16_t>(elsewhere.port + 1);
    NetworkKit::Packet lost;
    // The sender differs from the facilitator by its port alone, which must be enough to refuse
    // it.
    lost.address = elsewhere;
    lost.bytes = {NetworkKit::kIdNatTargetUnresponsive, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_TRUE(client->ProcessServicePacket(lost.bytes[0], lost));
    NetworkKit::Packet punched = NetworkKit::MakeNatPunchResult(true, elsewhere, 99);
    punched.address = elsewhere;
    EXPECT_TRUE(client->ProcessServicePacket(punched.bytes[0], punched));
    // Both packets were taken and dropped: no failure was reported, and the forged punch result
    // did not start a connection.
    EXPECT_TRUE(s_Messages.empty());
    EXPECT_FALSE(client->GetPeer().IsActive());
    // From the facilitator the same failure is the facilitator's answer.
    lost.address = m_Facilitator.GetAddress();
    // False hands the packet on, so that the failure is treated as the real answer to a request.
    EXPECT_FALSE(client->ProcessServicePacket(lost.bytes[0], lost));
}

TEST_F(FacilitatorTest, ChangingTheFacilitatorMovesTheServersLink)
{
    NetworkServices::Facilitator second;
    ASSERT_TRUE(second.Start());
    NetworkManager* server = NewManager();
    server->SetFacilitatorAddress(m_Facilitator.GetAddress());
    ASSERT_EQ(server->InitializeServer(2, 0, true), 0);
    ASSERT_TRUE(PumpUntil({{server, nullptr}}, [&] { return server->GetPeer().IsConnected(m_Facilitator.GetAddress()); }));
    server->ChangeFacilitator(second.GetAddress());
    // The former address is remembered, so that its closing link can be told from a lost link to
    // the current facilitator.
    EXPECT_EQ(server->GetPreviousFacilitatorAddress(), m_Facilitator.GetAddress());
    EXPECT_TRUE(PumpUntil({{server, nullptr}}, [&] { return server->GetPeer().IsConnected(second.GetAddress()); }));
    // The former facilitator's goodbye is no reason to reconnect to it.
    Settle({{server, nullptr}}, 20);
    // A count of zero means something only after the frames above, about 100 ms in which the
    // goodbye could arrive.
    EXPECT_EQ(Count("Connection lost to NAT facilitator, reconnecting."), 0);
    EXPECT_FALSE(server->GetPeer().IsConnected(m_Facilitator.GetAddress()));
    second.Stop();
}

TEST_F(FacilitatorTest, TheTesterReachingAServersPortEndsThePublicTest)
{
    // Replaces the loopback entry from SetUp before the server exists, with an address outside the
    // private and loopback ranges.
    UseInterfaces({"192.0.2.9"});
    NetworkServices::ConnectionTester tester;
    ASSERT_TRUE(tester.Start());
    NetworkManager* server = NewManager();
    server->SetConnectionTesterAddress(tester.GetAddress());
    ASSERT_EQ(server->InitializeServer(2, 0, false), 0);
    // The first call only starts the test and has no result yet; later frames bring it in through
    // the status.
    EXPECT_EQ(server->TestConnection(false, false), kConnectionTestUndetermined);
    EXPECT_TRUE(PumpUntil({{server, nullptr}}, [&] { return server->GetConnectionTestStatus() == kConnectionTestPublicReachable; }));
    // The tester connects to the server's own port, yet it must not be listed as a player.
    EXPECT_TRUE(server->GetPlayers().empty());
    tester.Stop();
}

TEST_F(FacilitatorTest, LostServiceLinksAreTheServicesOwn)
{
    // The senders share one host and differ only in port. With the facilitator on 5000, the proxy
    // is 5001, the tester 5002, the former master server 5003 and the player 5004.
    NetworkKit::Address proxy = m_Facilitator.GetAddress();
    proxy.port = static_cast<uint16_t>(proxy.port + 1);
    NetworkKit::Address tester = m_Facilitator.GetAddress();
    tester.port = static_cast<uint16_t>(tester.port + 2);
    NetworkKit::Address formerMaster = m_Facilitator.GetAddress();
    formerMaster.port = static_cast<uint16_t>(formerMaster.port + 3);
    NetworkKit::Address player = m_Facilitator.GetAddress();
    player.port = static_cast<uint16_t>(player.port + 4);
    const struct
    {
        const char* what;
        bool server;
        NetworkKit::Address sender;
        bool taken;
        // A null text means that the row makes no claim about the log.
        const char* logged;
        int disconnectedMessages;
    } cases[] = {
        {"facilitator, server", true, m_Facilitator.GetAddress(), true, "Connection lost to NAT facilitator, reconnecting.", 0},
        {"proxy, client", false, proxy, true, nullptr, 1},
        {"proxy, server", true, proxy, true, nullptr, 0},
        {"tester", true, tester, true, nullptr, 0},
        {"former master server, server", true, formerMaster, true, nullptr, 0},
        {"a player", true, player, false, nullptr, 0},
    };
    for (const auto& c : cases)
    {
        s_Log.clear();
        s_Messages.clear();
        NetworkManager* manager = NewManager();
        manager->SetFacilitatorAddress(m_Facilitator.GetAddress());
        manager->SetConnectionTesterAddress(tester);
        manager->SetFormerMasterServerAddress(formerMaster);
        manager->SetUseProxy(true);
        manager->SetProxyAddress(proxy);
        if (c.server)
        {
            // No proxy is started in this test, so the server is initialized without one; turning
            // it on again afterwards makes the proxy address count as the one in use.
            manager->SetUseProxy(false);
            ASSERT_EQ(manager->InitializeServer(2, 0, false), 0);
            manager->SetUseProxy(true);
        }
        // Starting the server may have recorded messages; only those caused by the lost link are
        // to be counted.
        s_Messages.clear();
        NetworkKit::Packet lost;
        lost.address = c.sender;
        lost.bytes = {NetworkKit::kIdConnectionLost};
        EXPECT_EQ(manager->ProcessServicePacket(NetworkKit::kIdConnectionLost, lost), c.taken) << c.what;
        if (c.logged != nullptr)
        {
            EXPECT_EQ(Count(c.logged), 1) << c.what;
        }
        // Losing the proxy ends the connection for a client, which gets one message, while a
        // server gets none.
        EXPECT_EQ(CountMessage("OnDisconnectedFromServer", NetworkKit::kIdConnectionLost), c.disconnectedMessages) << c.what;
        // A lost service link must not shut a server down: the server rows stay servers, and the
        // client row, which never connected, stays disconnected.
        EXPECT_EQ(manager->GetPeerType(), c.server ? kNetworkServer : kNetworkDisconnected) << c.what;
        manager->Disconnect(0, true);
    }
}
