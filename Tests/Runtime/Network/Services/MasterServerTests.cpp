/*
 * Exercises host registration, host list queries and redirects between MasterServerInterface
 * objects and a NetworkServices::MasterServer started by the fixture. A server and its interface
 * form one pair and a querying client another; frames are run for the pairs until the expected
 * row, event or log line appears. The current manager and interface are slots in the manager
 * context, so a case that has run frames sets them again before it calls a server or an interface
 * directly. Malformed host lists are built by hand as bytes and sent to the query peer, and time
 * limits are crossed by advancing the kit's clock.
 */
#include "Runtime/Network/MasterServer/MasterServerInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Network/NetworkManager.h"
#include "Tests/Runtime/Network/Services/NetworkServicesFixture.h"
#include "Tools/NetworkServices/NetworkServices.h"

using NetworkKit::BitStream;
using NetworkKit::DatabaseTable;

class MasterServerTest : public NetworkServicesTest
{
protected:
    void SetUp() override
    {
        NetworkServicesTest::SetUp();
        ASSERT_TRUE(m_Master.Start());
    }
    void TearDown() override
    {
        m_Master.Stop();
        NetworkServicesTest::TearDown();
    }
    MasterServerInterface* InterfaceOnOurMaster()
    {
        MasterServerInterface* master = NewInterface();
        master->SetAddressText("127.0.0.1");
        // The port is read from the master server, so the master server must have been started
        // before this is called.
        master->SetPort(m_Master.GetPort());
        return master;
    }
    // A running server registered with our master server, its identifier received.
    void Register(NetworkManager*& server, MasterServerInterface*& master, int connections = 4)
    {
        // Results go out through the reference parameters because ASSERT macros return without a
        // value and so need a void function.
        server = NewManager();
        // The server must run before RegisterHost, which otherwise refuses the host with
        // kMasterServerNotRunning.
        ASSERT_EQ(server->InitializeServer(connections, 0, false), 0);
        master = InterfaceOnOurMaster();
        Frame(server, master);
        master->RegisterHost("varav-test", "Living room", "first floor");
        // The identifier is -1 until the master server has answered, so this waits for the whole
        // round trip and not just for the row to be sent.
        ASSERT_TRUE(PumpUntil({{server, master}}, [&] { return master->GetHostIdentifier() != -1; }));
    }
    // Sends bytes from our master server to the interface's query peer, and waits for the host list.
    void ReplyToQuery(NetworkManager* client, MasterServerInterface* master, const std::vector<uint8_t>& bytes)
    {
        // A real query has to go first: it opens the peer that the bytes are sent to. No host of
        // this type is registered, so the master server's own answer is an unknown game type, and
        // waiting for it keeps it from arriving after the bytes made by hand.
        master->QueryHostList("varav-test");
        ASSERT_TRUE(PumpUntil({{client, master}}, [&] { return m_Master.GetQueryCount() > 0 && Count("Unkown game type") > 0; }));
        NetworkKit::Address queryPeer = master->GetQueryPeer().GetInternalAddress();
        // Events counted so far are remembered, so that only a list received after the send ends
        // the wait.
        const int before = CountMessage("OnMasterServerEvent", kMasterServerHostListReceived);
        ASSERT_TRUE(m_Master.Send(queryPeer, bytes));
        ASSERT_TRUE(PumpUntil({{client, master}}, [&] { return CountMessage("OnMasterServerEvent", kMasterServerHostListReceived) > before; }));
    }
    NetworkServices::MasterServer m_Master;
};

namespace
{
// Text, Number and IPBytes each mark the value as present and fill just the field of their kind. A
// value left as constructed stands for a missing cell.
DatabaseTable::Value Text(const std::string& text)
{
    DatabaseTable::Value value;
    value.present = true;
    value.text = text;
    return value;
}
DatabaseTable::Value Number(double number)
{
    DatabaseTable::Value value;
    value.present = true;
    value.numeric = number;
    return value;
}
DatabaseTable::Value IPBytes(size_t size)
{
    DatabaseTable::Value value;
    value.present = true;
    value.bytes.assign(size, 0);
    const char address[] = "127.0.0.2";
    for (size_t i = 0; i < sizeof(address) - 1 && i < size; ++i)
        value.bytes[i] = static_cast<uint8_t>(address[i]);
    return value;
}
// A reply row as our master server makes it: columns 4 to 11 the host's cells, 12 its GUID.
DatabaseTable::Row HostRow(const std::string& name, size_t ipSize, bool withGuid)
{
    DatabaseTable::Row row;
    // Columns 0 to 3 stay missing in every row, and the reader accepts that. Host cell n sits in
    // column n + 4: the connected players, cell 2, are in column 6 and the port, cell 6, in column
    // 10.
    row.values.resize(13);
    row.values[4] = Number(0);
    row.values[5] = Text(name);
    row.values[6] = Number(1);
    row.values[7] = Number(5);
    row.values[8] = Number(0);
    row.values[9] = IPBytes(ipSize);
    row.values[10] = Number(25000);
    row.values[11] = Text("comment");
    // Without the GUID the row lacks a column the reader requires, which is how a case makes a row
    // that must be skipped.
    if (withGuid)
        row.values[12] = Text("1234");
    return row;
}
std::vector<uint8_t> Reply(const std::vector<DatabaseTable::Row>& rows)
{
    DatabaseTable table;
    table.columns = NetworkServices::MasterServer::ReplyColumns();
    table.rows = rows;
    BitStream stream;
    // The message identifier takes one byte in front of the table; code that patches the reply by
    // position has to count it.
    stream.WriteUInt8(NetworkKit::kIdDatabaseQueryReply);
    NetworkKit::WriteDatabaseTable(stream, table);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace

TEST_F(MasterServerTest, AServerIsFoundThroughTheMasterServerAndReachedByItsEntry)
{
    NetworkManager* server = nullptr;
    MasterServerInterface* master = nullptr;
    Register(server, master);
    EXPECT_EQ(CountMessage("OnMasterServerEvent", kMasterServerRegistrationSucceeded), 1);
    ASSERT_EQ(m_Master.GetRows("varav-test").size(), 1u);

    NetworkManager* client = NewManager();
    MasterServerInterface* query = InterfaceOnOurMaster();
    query->QueryHostList("varav-test");
    ASSERT_TRUE(PumpUntil({{server, master}, {client, query}}, [&] { return !query->GetHostList().empty(); }));
    // A copy, so the values stay usable whatever later frames do to the interface's list.
    const HostData host = query->GetHostList()[0];
    EXPECT_EQ(host.gameType, "varav-test");
    EXPECT_EQ(host.gameName, "Living room");
    EXPECT_EQ(host.comment, "first floor");
    EXPECT_EQ(host.port, server->GetLocalPort());
    EXPECT_EQ(host.guid, server->GetLocalGUIDText());
    // The server was opened for 4 connections and counts itself as a player: 1 connected, with a
    // limit of 4 + 1 = 5.
    EXPECT_EQ(host.connectedPlayers, 1);
    EXPECT_EQ(host.playerLimit, 5);
    EXPECT_EQ(host.ip, (std::vector<std::string>{"127.0.0.2"}));
    EXPECT_EQ(CountMessage("OnMasterServerEvent", kMasterServerHostListReceived), 1);

    // 127.0.0.2 stands for the host's own address here, and the server answers loopback traffic
    // from 127.0.0.1: the entry's port is reached there.
    ASSERT_EQ(client->Connect("127.0.0.1", host.port, 0, ""), 0);
    NetworkKit::Address serverAddress;
    serverAddress.SetHost("127.0.0.1");
    serverAddress.port = static_cast<uint16_t>(host.port);
    // A zero from Connect only means that the attempt has begun; the connection itself is there
    // once this message arrives.
    EXPECT_TRUE(PumpUntil({{server, master}, {client, query}}, [&] { return CountMessage("OnConnectedToServer", 0) == 1; }));
    EXPECT_TRUE(client->IsClient());
    EXPECT_TRUE(client->GetPeer().IsConnected(serverAddress));
    // The client's own start leaves the list it was given.
    EXPECT_EQ(query->GetHostList().size(), 1u);

    // The server's disconnect takes its row off the list.
    SetManagerAtIndex(kNetworkManager, server);
    SetManagerAtIndex(kMasterServerInterface, master);
    server->Disconnect(200, true);
    EXPECT_TRUE(PumpUntil({{server, master}}, [&] { return m_Master.GetRows("varav-test").empty(); }));
    // Back at -1, the value for a host that is not registered.
    EXPECT_EQ(master->GetHostIdentifier(), -1);
}

TEST_F(MasterServerTest, ARegistrationWithinTwoSecondsOfTheLastIsIgnored)
{
    NetworkManager* server = nullptr;
    MasterServerInterface* master = nullptr;
    Register(server, master);
    // The log size is kept to show that the early registration is dropped silently, with neither a
    // message nor an update.
    const size_t logged = s_Log.size();
    SetManagerAtIndex(kNetworkManager, server);
    NetworkKit::AdvanceTimeMs(1999);
    // The name differs from the registered one, so a missing update cannot be explained by an
    // unchanged row.
    master->RegisterHost("varav-test", "Other name", "");
    Settle({{server, master}});
    EXPECT_EQ(m_Master.GetUpdateCount(), 1);
    EXPECT_EQ(s_Log.size(), logged);
    // Completes 1999 + 1 = 2000 ms since the first registration, the point from which a new one is
    // accepted.
    NetworkKit::AdvanceTimeMs(1);
    SetManagerAtIndex(kNetworkManager, server);
    master->RegisterHost("varav-test", "Other name", "");
    EXPECT_TRUE(PumpUntil({{server, master}}, [&] { return m_Master.GetUpdateCount() == 2; }));
}

TEST_F(MasterServerTest, ARegistrationThatCannotBeMadeSaysWhy)
{
    // Each row breaks a single condition and meets the other two, so the event and the message can
    // be traced to that condition.
    struct Case
    {
        const char* type;
        const char* name;
        bool running;
        int event;
        const char* message;
    } cases[] = {
        {"", "Hall", true, kMasterServerEmptyGameType, "Empty game type given during host registration, aborting"},
        {"varav-test", "", true, kMasterServerEmptyGameName, "Empty game name given during host registration, aborting"},
        {"varav-test", "Hall", false, kMasterServerNotRunning, "It's not possible to register a host until it is running."},
    };
    for (const Case& c : cases)
    {
        s_Log.clear();
        s_Messages.clear();
        NetworkManager* server = NewManager();
        if (c.running)
        {
            ASSERT_EQ(server->InitializeServer(2, 0, false), 0);
        }
        // Cleared again after the server's start, so that the count below covers only what the
        // registration attempt itself sends.
        s_Messages.clear();
        MasterServerInterface* master = InterfaceOnOurMaster();
        Frame(server, master);
        master->RegisterHost(c.type, c.name, "");
        EXPECT_EQ(CountMessage("OnMasterServerEvent", c.event), 1) << c.message;
        EXPECT_EQ(Count(c.message), 1) << c.message;
        EXPECT_FALSE(master->IsRegistered());
    }
}

TEST_F(MasterServerTest, ADedicatedServerIsNotCountedAsAPlayer)
{
    for (bool dedicated : {false, true})
    {
        NetworkManager* server = NewManager();
        ASSERT_EQ(server->InitializeServer(4, 0, false), 0);
        server->SetIncomingPassword("hall-pass");
        MasterServerInterface* master = InterfaceOnOurMaster();
        master->SetDedicatedServer(dedicated);
        Frame(server, master);
        master->RegisterHost("varav-test", "Hall", "");
        ASSERT_TRUE(PumpUntil({{server, master}}, [&] { return master->IsRegistered(); }));
        const std::vector<NetworkKit::DatabaseCell>& cells = master->GetCells();
        ASSERT_EQ(cells.size(), 8u);
        EXPECT_EQ(cells[2].column, "Connected players");
        // With 4 connections a dedicated server shows 0 of 4 players, and one that also plays
        // shows 1 of 5.
        EXPECT_EQ(cells[2].numeric, dedicated ? 0 : 1);
        EXPECT_EQ(cells[3].numeric, dedicated ? 4 : 5);
        // The password cell is only a flag: 1 says that one is set. The loop at the end checks
        // that the password itself never reaches the log.
        EXPECT_EQ(cells[4].numeric, 1);
        EXPECT_EQ(cells[6].numeric, server->GetLocalPort());
        server->Disconnect(0, true);
    }
    for (const std::string& line : s_Log)
        EXPECT_EQ(line.find("hall-pass"), std::string::npos) << line;
}

TEST_F(MasterServerTest, AnUnchangedHostSendsNoUpdateAndAChangedOneDoes)
{
    NetworkManager* server = nullptr;
    MasterServerInterface* master = nullptr;
    Register(server, master);
    server->SetDebugLevel(1);
    for (int interval = 0; interval < 3; ++interval)
    {
        // Steps just past ten seconds, the time between two looks at the row. Three such steps
        // leave the update count at 1, because the row still equals the one last sent.
        NetworkKit::AdvanceTimeMs(10001);
        Settle({{server, master}}, 10);
    }
    EXPECT_EQ(m_Master.GetUpdateCount(), 1);
    // Changes the player limit cell, which becomes 8 + 1 = 9 and makes the row differ from the one
    // sent.
    server->SetMaxConnections(8);
    EXPECT_TRUE(PumpUntil({{server, master}}, [&] { return m_Master.GetUpdateCount() == 2; }));
    EXPECT_EQ(Count("Sent host update to master server with identifier " + std::to_string(master->GetHostIdentifier())), 1);
    // Still one row: the update carries the host's identifier and replaces the old row instead of
    // adding another.
    ASSERT_EQ(m_Master.GetRows("varav-test").size(), 1u);
    EXPECT_EQ(m_Master.GetRows("varav-test")[0].cells[3].numeric, 9);
}

TEST_F(MasterServerTest, AHostWithoutAnAddressSendsItsRowEveryInterval)
{
    // Must come before Register, since the row is built from the interface list at registration.
    UseInterfaces({});
    NetworkManager* server = nullptr;
    MasterServerInterface* master = nullptr;
    Register(server, master);
    EXPECT_EQ(Count("Could not retrieve internal IP address. Host registration failed."), 1);
    for (int interval = 1; interval <= 3; ++interval)
    {
        NetworkKit::AdvanceTimeMs(10001);
        // The row is unchanged, yet without an address it goes out again after each step: the
        // count runs 2, 3, 4.
        EXPECT_TRUE(PumpUntil({{server, master}}, [&] { return m_Master.GetUpdateCount() == 1 + interval; })) << interval;
    }
    // Inside an interval nothing more goes out.
    Settle({{server, master}}, 10);
    EXPECT_EQ(m_Master.GetUpdateCount(), 4);
}

TEST_F(MasterServerTest, AHostWhoseOnlyNetworkIsLoopbackRegistersLoopbackWithAMasterServerThere)
{
    struct Case
    {
        std::vector<std::string> interfaces;
        std::vector<std::string> registered;
    };
    const Case cases[] = {
        {{"127.0.0.1"}, {"127.0.0.1"}},
        // Any other address is still what the host registers, loopback left out.
        {{"127.0.0.1", "127.0.0.2"}, {"127.0.0.2"}},
    };
    for (const Case& c : cases)
    {
        const std::string name = c.interfaces[0] + (c.interfaces.size() > 1 ? " and more" : "");
        s_Log.clear();
        UseInterfaces(c.interfaces);
        NetworkManager* server = nullptr;
        MasterServerInterface* master = nullptr;
        Register(server, master);
        // The lone loopback address counts as an address here, so the registration must not log
        // the failure that an empty interface list gives.
        EXPECT_EQ(Count("Could not retrieve internal IP address. Host registration failed."), 0) << name;
        NetworkManager* client = NewManager();
        MasterServerInterface* query = InterfaceOnOurMaster();
        query->QueryHostList("varav-test");
        ASSERT_TRUE(PumpUntil({{server, master}, {client, query}}, [&] { return !query->GetHostList().empty(); })) << name;
        EXPECT_EQ(query->GetHostList()[0].ip, c.registered) << name;
        SetManagerAtIndex(kNetworkManager, server);
        SetManagerAtIndex(kMasterServerInterface, master);
        // Both rounds share one master server. The row has to be gone before the next round, or
        // its query could find the former host first in the list.
        server->Disconnect(200, true);
        ASSERT_TRUE(PumpUntil({{server, master}}, [&] { return m_Master.GetRows("varav-test").empty(); })) << name;
    }
}

TEST_F(MasterServerTest, RowsWithMissingColumnsAreSkippedOneByOne)
{
    NetworkManager* client = NewManager();
    MasterServerInterface* master = InterfaceOnOurMaster();
    // The middle row lacks its GUID. It alone is dropped, with one log line, and the row after it
    // is still read.
    ReplyToQuery(client, master, Reply({HostRow("One", 16, true), HostRow("Two", 16, false), HostRow("Three", 32, true)}));
    ASSERT_EQ(master->GetHostList().size(), 2u);
    EXPECT_EQ(master->GetHostList()[0].gameName, "One");
    EXPECT_EQ(master->GetHostList()[1].gameName, "Three");
    // The cell has 32 bytes, room for two addresses, but the second part is all zeros and adds no
    // entry.
    EXPECT_EQ(master->GetHostList()[1].ip, (std::vector<std::string>{"127.0.0.2"}));
    EXPECT_EQ(master->GetHostList()[0].guid, "1234");
    EXPECT_EQ(Count("Received malformed data in the host list from the master server\n"), 1);
}

TEST_F(MasterServerTest, AnAddressCellOfTwentyBytesLeavesTheListEmpty)
{
    NetworkManager* client = NewManager();
    MasterServerInterface* master = InterfaceOnOurMaster();
    ReplyToQuery(client, master, Reply({HostRow("One", 20, true)}));
    ASSERT_EQ(master->GetHostList().size(), 1u);
    // It is the entry's address list that stays empty; the host itself is kept. Sizes 16 and 32
    // are read in the case above, while 20 does not divide into 16-byte parts.
    EXPECT_TRUE(master->GetHostList()[0].ip.empty());
    EXPECT_EQ(Count("Malformed data inside IP information packet. Size was 20.000000"), 1);
}

TEST_F(MasterServerTest, ARowCountBeyondThePacketGivesNoHosts)
{
    NetworkManager* client = NewManager();
    MasterServerInterface* master = InterfaceOnOurMaster();
    std::vector<uint8_t> reply = Reply({HostRow("One", 16, true)});
    // The row count follows the column list; make it claim four billion rows.
    BitStream columns;
    // A table with the same columns and no rows ends with its four-byte row count, so its length
    // tells where that count lies in the real reply.
    NetworkKit::WriteDatabaseTable(columns, DatabaseTable{NetworkServices::MasterServer::ReplyColumns(), {}});
    // One byte for the message identifier is added and the four bytes of the count are taken off.
    // If the empty table took 100 bytes, the count would start at index 97 of the reply.
    const size_t countAt = 1 + columns.GetNumberOfBytesUsed() - 4;
    for (size_t i = 0; i < 4; ++i)
        reply[countAt + i] = 0xFF;
    ReplyToQuery(client, master, reply);
    // The claimed count is far more than the remaining bytes can hold, so the whole reply is
    // refused, including the one row that is really there.
    EXPECT_TRUE(master->GetHostList().empty());
    EXPECT_EQ(Count("Received malformed data in the host list from the master server\n"), 1);
}

TEST_F(MasterServerTest, TheQueryPeerClosesTwentySecondsAfterTheLastQuery)
{
    NetworkManager* client = NewManager();
    MasterServerInterface* master = InterfaceOnOurMaster();
    master->QueryHostList("varav-test");
    ASSERT_TRUE(PumpUntil({{client, master}}, [&] { return Count("Unkown game type") > 0; }));
    EXPECT_TRUE(master->GetQueryPeer().IsActive());
    // At exactly 20000 ms the peer is still open; one millisecond more closes it on the next
    // frame.
    NetworkKit::AdvanceTimeMs(20000);
    Frame(client, master);
    EXPECT_TRUE(master->GetQueryPeer().IsActive());
    NetworkKit::AdvanceTimeMs(1);
    Frame(client, master);
    EXPECT_FALSE(master->GetQueryPeer().IsActive());
}

TEST_F(MasterServerTest, OnlyTheMasterServersOwnLinkMayRedirectOrSpeak)
{
    NetworkManager* client = NewManager();
    MasterServerInterface* master = InterfaceOnOurMaster();
    Frame(client, master);
    const NetworkKit::Address ours = master->GetAddress();
    NetworkKit::Address elsewhere = ours;
    elsewhere.port = static_cast<uint16_t>(ours.port + 1);

    BitStream redirect;
    redirect.WriteUInt8(MasterServerInterface::kRedirectMessage);
    // A redirect carries two addresses, first the new master server and then the new facilitator.
    // Both are the same here because only the sender matters to this case.
    NetworkKit::WriteAddress(redirect, elsewhere);
    NetworkKit::WriteAddress(redirect, elsewhere);
    NetworkKit::Packet packet;
    packet.bytes.assign(redirect.GetData(), redirect.GetData() + redirect.GetNumberOfBytesUsed());
    // The sender is not the current master server, so the packet must change nothing.
    packet.address = elsewhere;
    master->HandlePacket(packet);
    EXPECT_EQ(master->GetAddress(), ours);
    // No host and port 50005: the facilitator address the manager had before any redirect.
    EXPECT_EQ(client->GetFacilitatorAddress(), (NetworkKit::Address{0, 50005}));

    // The same bytes from the current master server are obeyed: both addresses move, and the
    // manager remembers the former one.
    packet.address = ours;
    master->HandlePacket(packet);
    EXPECT_EQ(master->GetAddress(), elsewhere);
    EXPECT_EQ(client->GetFacilitatorAddress(), elsewhere);
    EXPECT_EQ(client->GetFormerMasterServerAddress(), ours);

    // A message's length is bounded by the packet.
    NetworkKit::Packet text;
    // After the redirect this address is the master server's, so a text from it is accepted.
    text.address = elsewhere;
    // The four bytes after the identifier claim a length of 0x000F4240, or 1000000, but only three
    // characters follow; the log gets just those three.
    text.bytes = {MasterServerInterface::kTextMessage, 0x00, 0x0F, 0x42, 0x40, 'h', 'i', '!'};
    master->HandlePacket(text);
    EXPECT_EQ(Count("Message from master server: hi!"), 1);
}

TEST_F(MasterServerTest, ARedirectedServerRegistersAnewOnTheNewMasterServer)
{
    NetworkManager* server = nullptr;
    MasterServerInterface* master = nullptr;
    Register(server, master);
    NetworkServices::MasterServer second;
    ASSERT_TRUE(second.Start());
    NetworkServices::Facilitator facilitator;
    ASSERT_TRUE(facilitator.Start());

    BitStream redirect;
    redirect.WriteUInt8(MasterServerInterface::kRedirectMessage);
    NetworkKit::WriteAddress(redirect, second.GetAddress());
    NetworkKit::WriteAddress(redirect, facilitator.GetAddress());
    // The row's owner is the address the registration came from, so the redirect travels back over
    // the link the server already has and passes as the master server's own word.
    const NetworkKit::Address owner = m_Master.GetRows("varav-test")[0].owner;
    ASSERT_TRUE(m_Master.Send(owner, std::vector<uint8_t>(redirect.GetData(), redirect.GetData() + redirect.GetNumberOfBytesUsed())));
    // Nothing in the row changed, yet the new master server gets it, as a new host.
    EXPECT_TRUE(PumpUntil({{server, master}}, [&] { return second.GetRows("varav-test").size() == 1 && master->GetHostIdentifier() != -1; }));
    EXPECT_EQ(master->GetAddress(), second.GetAddress());
    EXPECT_EQ(server->GetFacilitatorAddress(), facilitator.GetAddress());
    EXPECT_EQ(server->GetFormerMasterServerAddress(), m_Master.GetAddress());
    // The link to the former master server is given up only as a consequence of the redirect, so
    // its end has to be waited for separately.
    EXPECT_TRUE(PumpUntil({{server, master}}, [&] { return !server->GetPeer().IsConnected(m_Master.GetAddress()); }));
    // The former master server's goodbye is not the new one's.
    Settle({{server, master}}, 10);
    // Closing the old link must not look like losing the master server, so no disconnect message
    // may have been sent.
    EXPECT_EQ(CountMessage("OnDisconnectedFromMasterServer", 19), 0);
    // TearDown stops only m_Master; servers started inside a case are stopped by the case.
    facilitator.Stop();
    second.Stop();
}

TEST_F(MasterServerTest, AnUnreachableMasterServerFailsTheRegistrationAndTheQuery)
{
    // Saved before Stop; the log lines below are compared with it.
    const NetworkKit::Address closed = m_Master.GetAddress();
    m_Master.Stop();
    NetworkManager* server = NewManager();
    ASSERT_EQ(server->InitializeServer(2, 0, false), 0);
    server->SetDebugLevel(1);
    MasterServerInterface* master = InterfaceOnOurMaster();
    Frame(server, master);
    master->RegisterHost("varav-test", "Hall", "");
    // Checked without running a frame: the attempt is made and logged inside RegisterHost itself.
    EXPECT_EQ(Count("Attempting to connect to master server at " + closed.ToString(false) + ":" + std::to_string(closed.port)), 1);
    // The query uses a peer of its own, so it fails separately from the registration and every
    // failure below is counted twice.
    master->QueryHostList("varav-test");
    // The kit gives up after its twelve attempts, half a second apart, on both peers.
    for (int i = 0; i < 14; ++i)
    {
        // 14 steps of 500 ms give 7 seconds, one more than twelve attempts half a second apart
        // take.
        NetworkKit::AdvanceTimeMs(500);
        Settle({{server, master}}, 2);
    }
    EXPECT_TRUE(PumpUntil({{server, master}}, [&] { return CountMessage("OnFailedToConnectToMasterServer", 15) == 2; }));
    EXPECT_EQ(Count("Failed to connect to master server at " + closed.ToString()), 2);
    EXPECT_FALSE(master->IsRegistered());
    // Nothing is left pending: a new registration is tried at once.
    master->RegisterHost("varav-test", "Hall", "");
    // The shorter text matches both attempts, so 2 means that the second call tried again. More
    // than two seconds have passed since the first registration, so the repeat limit does not hold
    // it back.
    EXPECT_EQ(Count("Attempting to connect to master server at"), 2);
}
