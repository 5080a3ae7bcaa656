/*
 * Checks a NetworkManager alone and in loopback pairs, judging it by return codes, by its state
 * and by what it tells scripts and the log. SetUp routes script messages into gMessages and log
 * lines into gLog, and Count and CountMessage search those two lists. The managers of a test share
 * one process and one manager slot, so each gets its turn through its own Frame call. Two clocks
 * are at work: timeouts move when a test advances the kit clock, while the loops that wait for
 * sockets sleep in real time.
 */
#include "Runtime/Network/NetworkManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"
#include "Tests/Runtime/Mesh/TransferBytes.h"

namespace
{
std::vector<std::pair<std::string, int>> gMessages;
std::vector<std::string> gLog;

// A message sent without an argument is stored with 0, so CountMessage(name, 0) matches it as well
// as one sent with a real 0.
void RecordMessage(const char* message, int argument, bool hasArgument) { gMessages.emplace_back(message, hasArgument ? argument : 0); }
// Only the text is kept. The log type is dropped, so these tests cannot tell a warning from an
// error.
void RecordLog(const char* message, const char*, LogType) { gLog.emplace_back(message); }
} // namespace

class NetworkManagerTest : public ::testing::Test
{
protected:
    // Classes are registered before InitializeClasses runs, and the two recorders are emptied
    // after they are installed, so a test starts with no events of its setup. The kit clock is set
    // to a fixed 5,000,000 ms; from there the tests move it by hand.
    void SetUp() override
    {
        Object::StaticInitialize();
        NetworkManager::RegisterClass();
        InputManager::RegisterClass();
        Object::InitializeClasses();
        InstallManagerTableAccessors();
        SetNetworkMessageSink(&RecordMessage);
        SetLogMessageCallback(&RecordLog);
        gMessages.clear();
        gLog.clear();
        NetworkKit::SetTimeMs(5000000);
    }
    // The recorders come off and the manager slots are emptied before the objects are deleted, so
    // the table does not point at a deleted manager and the deletion adds nothing to the lists.
    void TearDown() override
    {
        NetworkKit::UseSystemClock();
        SetLogMessageCallback(nullptr);
        SetNetworkMessageSink(nullptr);
        SetManagerAtIndex(kNetworkManager, nullptr);
        SetManagerAtIndex(kInputManager, nullptr);
        DeleteAllObjectsByInstanceID();
        Object::StaticDestroy();
    }

    NetworkManager* NewManager()
    {
        return static_cast<NetworkManager*>(Object::CreateByClassID(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
    // One frame of a manager, in slot 13 as the player loop finds it.
    void Frame(NetworkManager* manager)
    {
        // The slot holds the manager just for its own update. With a server and a client in one
        // process, one left in the slot would be found by code that runs for the other.
        SetManagerAtIndex(kNetworkManager, manager);
        manager->NetworkFrameUpdate();
        SetManagerAtIndex(kNetworkManager, nullptr);
    }
    // Counts lines, not occurrences: a line that holds the text twice adds 1.
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : gLog)
            n += line.find(text) != std::string::npos;
        return n;
    }
    // Name and argument must both match exactly, unlike the substring search of Count.
    int CountMessage(const std::string& name, int argument) const
    {
        int n = 0;
        for (auto& m : gMessages)
            n += m.first == name && m.second == argument;
        return n;
    }
};

TEST_F(NetworkManagerTest, StartsAsServerWithSpareSlotsForRefusalsAndStrangers)
{
    NetworkManager* server = NewManager();
    EXPECT_EQ(server->InitializeServer(4, 0, false), 0);
    EXPECT_EQ(server->GetPeerType(), kNetworkServer);
    EXPECT_EQ(server->GetPlayerIndex(), 0);
    EXPECT_EQ(CountMessage("OnServerInitialized", 0), 1);
    const unsigned pending = server->GetPeer().Settings().maximumPendingPeers;
    // Room for the 4 players, 2 more, the pending peers and a quarter of those, rounded down. With
    // 10 pending peers allowed it would be 4 + 2 + 10 + 2 = 18.
    EXPECT_EQ(server->GetPeer().GetSlotCount(), 4u + 2u + pending + pending / 4);
    // The server was started on port 0, which lets the system pick a free port; the port it got is
    // read back here and used to reach it.
    EXPECT_NE(server->GetLocalPort(), 0);
    EXPECT_TRUE(server->IsSendingGroupEnabled(31));

    NetworkManager* second = NewManager();
    // The first server still holds this port, so the second start has to fail, and it must leave
    // its manager disconnected rather than half started.
    EXPECT_EQ(second->InitializeServer(4, server->GetLocalPort(), false), -2);
    EXPECT_EQ(Count("Failed to initialize network interface. Is the listen port already in use?"), 1);
    EXPECT_EQ(second->GetPeerType(), kNetworkDisconnected);
}

TEST_F(NetworkManagerTest, AnEmptyHostListIsRefused)
{
    NetworkManager* client = NewManager();
    EXPECT_EQ(client->ConnectToIPs({}, 25000, 0, ""), -4);
    // Asserted, not expected, because the next line reads gLog[0].
    ASSERT_EQ(gLog.size(), 1u);
    EXPECT_EQ(gLog[0], "Empty host IP list given in Connect\n");
}

TEST_F(NetworkManagerTest, SilentPingsFailAfterSixSecondsOnTheKitClock)
{
    // Starting a peer on any free port and shutting it down again gives a port number on which
    // nothing answers.
    NetworkKit::Peer closed;
    ASSERT_TRUE(closed.Startup(1, 0));
    uint16_t port = closed.GetInternalAddress().port;
    closed.Shutdown(0);

    NetworkManager* client = NewManager();
    // An empty host between two usable ones does not make the call fail: it still returns 0.
    EXPECT_EQ(client->ConnectToIPs({"127.0.0.1", "", "127.0.0.1"}, port, 0, ""), 0);
    // The limit is tested at its edge: at 5,999 ms nothing may be reported, and the one
    // millisecond added below makes 6,000 and the failure.
    NetworkKit::AdvanceTimeMs(5999);
    Frame(client);
    EXPECT_EQ(CountMessage("OnFailedToConnect", -5), 0);
    NetworkKit::AdvanceTimeMs(1);
    Frame(client);
    EXPECT_EQ(Count("Unable to connect internally to NAT target(s), no response."), 1);
    EXPECT_EQ(CountMessage("OnFailedToConnect", -5), 1);
    // Ten more seconds must not report the failure again, so the count stays 1.
    NetworkKit::AdvanceTimeMs(10000);
    Frame(client);
    EXPECT_EQ(CountMessage("OnFailedToConnect", -5), 1);
}

TEST_F(NetworkManagerTest, TheFirstPongStartsTheConnection)
{
    NetworkManager* server = NewManager();
    ASSERT_EQ(server->InitializeServer(4, 0, false), 0);
    NetworkManager* client = NewManager();
    // The same host is listed twice, so more than one ping can be answered; the connection still
    // has to come up.
    ASSERT_EQ(client->ConnectToIPs({"127.0.0.1", "127.0.0.1"}, server->GetLocalPort(), 0, ""), 0);
    NetworkKit::Address serverAddress;
    serverAddress.SetHost("127.0.0.1");
    serverAddress.port = static_cast<uint16_t>(server->GetLocalPort());
    // Both sides need frames, the server to answer and the client to act on the answer. The bound
    // of 500 rounds of 5 ms gives up after about 2.5 seconds instead of hanging.
    for (int i = 0; i < 500 && !client->GetPeer().IsConnected(serverAddress); ++i)
    {
        Frame(server);
        Frame(client);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(client->GetPeer().IsConnected(serverAddress));
    // Seven seconds is past the six-second ping limit: if the wait for pongs were still running
    // after the connection, the failure would show here.
    NetworkKit::AdvanceTimeMs(7000);
    Frame(client);
    EXPECT_EQ(CountMessage("OnFailedToConnect", -5), 0);
}

TEST_F(NetworkManagerTest, TwoManagersSeeTheirConnection)
{
    NetworkManager* server = NewManager();
    ASSERT_EQ(server->InitializeServer(4, 0, false), 0);
    NetworkManager* client = NewManager();
    client->SetDebugLevel(1);
    ASSERT_EQ(client->Connect("127.0.0.1", server->GetLocalPort(), 0, ""), 0);
    // A result of 0 from Connect means the attempt has begun. The peer type changes later, in a
    // frame that handles the answer.
    EXPECT_EQ(client->GetPeerType(), kNetworkDisconnected);
    for (int i = 0; i < 500 && server->GetPeer().GetConnectionCount() == 0; ++i)
    {
        Frame(server);
        Frame(client);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(server->GetPeer().GetConnectionCount(), 1u);
    const std::string connected = "Connected to 127.0.0.1:" + std::to_string(server->GetLocalPort());
    // The server can count the connection before the client has handled its acceptance, so the
    // client alone gets further frames until it logs the line.
    for (int i = 0; i < 100 && Count(connected) == 0; ++i)
    {
        Frame(client);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(Count(connected), 1);
}

TEST_F(NetworkManagerTest, ADisconnectTellsScriptsOnlyWhenThereWasAConnection)
{
    NetworkManager* manager = NewManager();
    // Nothing was started yet, so scripts must not hear of a disconnect.
    manager->Disconnect(0, true);
    EXPECT_TRUE(gMessages.empty());
    ASSERT_EQ(manager->InitializeServer(2, 0, false), 0);
    // The prefix and the queue are moved off their defaults so that the reset by Disconnect can be
    // seen below.
    manager->SetLevelPrefix(3);
    manager->SetMessageQueueRunning(false);
    manager->Disconnect(0, true);
    EXPECT_EQ(CountMessage("OnDisconnectedFromServer", 19), 1);
    EXPECT_EQ(manager->GetPeerType(), kNetworkDisconnected);
    EXPECT_EQ(manager->GetPlayerIndex(), -1);
    EXPECT_EQ(manager->GetLevelPrefix(), 0);
    EXPECT_TRUE(manager->GetMessageQueueRunning());
    EXPECT_FALSE(manager->IsSendingGroupEnabled(0));
    EXPECT_FALSE(manager->GetPeer().IsActive());
}

TEST_F(NetworkManagerTest, NoSynchronisationPassWhileNobodyIsConnected)
{
    NetworkManager* server = NewManager();
    ASSERT_EQ(server->InitializeServer(2, 0, false), 0);
    // Three frames a second apart, with no client: the last send time must keep its starting value
    // of -1.
    for (int i = 0; i < 3; ++i)
    {
        NetworkKit::AdvanceTimeMs(1000);
        Frame(server);
    }
    EXPECT_EQ(server->GetLastSendTime(), -1.0f);
}

TEST_F(NetworkManagerTest, GroupsAbove31AreNeverSet)
{
    NetworkManager* manager = NewManager();
    // A 32-bit mask has bits 0 to 31. Shifting by 32 or more is undefined in C++ and on some
    // processors wraps round, so 32 could set group 0; the check after the loop looks for that.
    for (int group : {32, 33, 255})
    {
        manager->SetSendingGlobal(group, true);
        EXPECT_FALSE(manager->IsSendingGroupEnabled(group)) << group;
    }
    EXPECT_FALSE(manager->IsSendingGroupEnabled(0));
    // Taken modulo 256: 256 is group 0.
    manager->SetSendingGlobal(256, true);
    EXPECT_TRUE(manager->IsSendingGroupEnabled(0));
    manager->SetSendingEnabled(7, 1, true);
    EXPECT_EQ(Count("SetSendingEnabled failed because the player is not connected."), 1);
}

TEST_F(NetworkManagerTest, TheQuitHookActsOnlyOnARequestedQuit)
{
    InputManager* input = static_cast<InputManager*>(Object::CreateByClassID(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerAtIndex(kInputManager, input);
    NetworkManager* manager = NewManager();
    // Each setting gets a value other than its default, and ports 1, 2 and 3 tell the addresses
    // apart, so a reset of any one of them is visible.
    manager->SetFacilitatorAddress(NetworkKit::Address{0x0100007F, 1});
    manager->SetConnectionTesterAddress(NetworkKit::Address{0x0100007F, 2});
    manager->SetProxyAddress(NetworkKit::Address{0x0100007F, 3});
    manager->SetUseProxy(true);
    manager->SetMinimumAllocatableViewIDs(7);
    // A proxy that can be asked: the start answers 0 and the scripts hear of it when it answers.
    ASSERT_EQ(manager->InitializeServer(2, 0, false), 0);
    EXPECT_EQ(CountMessage("OnServerInitialized", 0), 0);

    // A quit that was asked for and then cancelled must leave the settings alone when the hook
    // runs.
    input->QuitApplication();
    input->CancelQuitApplication();
    manager->NetworkShutdownOnQuit();
    EXPECT_EQ(manager->GetFacilitatorAddress().port, 1);
    EXPECT_EQ(manager->GetMinimumAllocatableViewIDs(), 7);

    // This time the request stands, so the hook puts back the defaults and stops the peer.
    input->QuitApplication();
    manager->NetworkShutdownOnQuit();
    EXPECT_EQ(manager->GetFacilitatorAddress(), (NetworkKit::Address{0, 50005}));
    EXPECT_EQ(manager->GetConnectionTesterAddress(), (NetworkKit::Address{0, 10737}));
    EXPECT_EQ(manager->GetProxyAddress(), (NetworkKit::Address{0, 10746}));
    EXPECT_FALSE(manager->GetUseProxy());
    EXPECT_EQ(manager->GetMinimumAllocatableViewIDs(), 100);
    EXPECT_EQ(manager->GetMaxConnections(), 0);
    EXPECT_FALSE(manager->GetPeer().IsActive());
}

TEST_F(NetworkManagerTest, AServerStartWhoseProxyCannotBeAskedFails)
{
    NetworkManager* manager = NewManager();
    manager->SetUseProxy(true);
    manager->SetProxyPassword("proxy-secret-1");
    // IPv4 0 and no host name to resolve it from.
    EXPECT_EQ(manager->InitializeServer(2, 0, false), -2);
    EXPECT_EQ(Count("Cannot resolve proxy address"), 1);
    EXPECT_EQ(Count("Failed to connect to proxy server at 0.0.0.0:10746."), 1);
    EXPECT_EQ(CountMessage("OnServerInitialized", 0), 0);
}

TEST_F(NetworkManagerTest, PasswordsNeverReachTheLog)
{
    NetworkManager* server = NewManager();
    // Level 2 makes the managers log in more detail, and every password here contains the word
    // "secret", so one search covers them all.
    server->SetDebugLevel(2);
    server->SetIncomingPassword("incoming-secret-2");
    ASSERT_EQ(server->InitializeServer(2, 0, false), 0);
    NetworkManager* client = NewManager();
    client->SetDebugLevel(2);
    client->SetUseProxy(true);
    client->SetProxyPassword("proxy-secret-3");
    client->SetProxyAddress(NetworkKit::Address{0x0100007F, static_cast<uint16_t>(server->GetLocalPort())});
    // Connect is called twice, first by way of the proxy and then directly, so that the log lines
    // of both paths are searched.
    EXPECT_EQ(client->Connect("127.0.0.1", server->GetLocalPort(), 0, "server-secret-4"), 0);
    client->SetUseProxy(false);
    EXPECT_EQ(client->Connect("127.0.0.1", server->GetLocalPort(), 0, "server-secret-4"), 0);
    for (int i = 0; i < 20; ++i)
    {
        Frame(server);
        Frame(client);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(server->GetIncomingPassword(), "incoming-secret-2");
    // Without this check an empty log would let the loop below pass without looking at anything.
    EXPECT_FALSE(gLog.empty());
    for (const std::string& line : gLog)
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(NetworkManagerTest, SecurityIsReportedUnavailable)
{
    NetworkManager* manager = NewManager();
    manager->InitializeSecurity();
    // An idle manager gets the unavailable notice; once a server is running, the same call is
    // answered with a different line.
    EXPECT_EQ(Count("Network security is not available"), 1);
    ASSERT_EQ(manager->InitializeServer(2, 0, false), 0);
    manager->InitializeSecurity();
    EXPECT_EQ(Count("You may not be connected when initializing security layer."), 1);
}

TEST_F(NetworkManagerTest, PrefabsRoundTripInUnsignedGuidOrderAndTheFirstGuidWins)
{
    NetworkManager* manager = NewManager();
    NetworkAssetGUID high, low, again;
    // Read as signed, 0x80000000 would be negative and sort before 1. Compared unsigned it comes
    // after, which the byte checks below depend on.
    high.data[0] = 0x80000000u;
    low.data[0] = 1;
    again.data[0] = 0x90000000u;
    manager->GetAssetToPrefab()[high] = PPtr<Varav::GameObject>(40);
    manager->GetAssetToPrefab()[low] = PPtr<Varav::GameObject>(20);
    manager->SetDebugLevel(2);
    manager->SetSendRate(30);
    std::vector<uint8_t> bytes = WriteBytes(*manager);
    // Debug level, send rate, the count, then the lower GUID first (unsigned order).
    ASSERT_EQ(bytes.size(), 4u + 4u + 4u + 2 * 24u);
    // Offset 8 is the low byte of the count. The entries start at 12 and take 24 bytes each, so
    // the second starts at 36, and byte 39 is the top byte of its first little-endian word: 0x80.
    EXPECT_EQ(bytes[8], 2);
    EXPECT_EQ(bytes[12], 1);
    EXPECT_EQ(bytes[12 + 24 + 3], 0x80);

    NetworkManager* loaded = NewManager();
    ReadBytes(*loaded, bytes);
    loaded->AwakeAfterLoad(0);
    EXPECT_EQ(loaded->GetDebugLevel(), 2);
    EXPECT_EQ(loaded->GetSendRate(), 30.0f);
    ASSERT_EQ(loaded->GetAssetToPrefab().size(), 2u);
    EXPECT_EQ(loaded->GetAssetToPrefab().begin()->first, low);
    // Looks up the other way, from prefab to GUID, after AwakeAfterLoad has run on the loaded map.
    // The assert keeps the next line from dereferencing null.
    ASSERT_NE(loaded->FindAssetOfPrefab(40), nullptr);
    EXPECT_EQ(*loaded->FindAssetOfPrefab(40), high);

    // The same prefab under a later GUID keeps the earlier one.
    loaded->GetAssetToPrefab()[again] = PPtr<Varav::GameObject>(40);
    // 0x90000000 sorts after 0x80000000, so the new entry is met second and must not replace the
    // answer for prefab 40.
    loaded->AwakeAfterLoad(0);
    EXPECT_EQ(*loaded->FindAssetOfPrefab(40), high);
}
