// Scripts drive Network, MasterServer and Ping through their internal calls: managers in one
// process on 127.0.0.1, our own master server and proxy on loopback ports beside them.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Network/MasterServer/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Scripting/NetworkBindings.h"
#include "Runtime/Network/Services/Ping.h"
#include "Runtime/Network/Services/SocketCalls.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"
#include "Tests/Runtime/Network/Services/IcmpSockets.h"
#include "Tools/NetworkServices/NetworkServices.h"

namespace
{
void NetworkBindingsRegisterClasses()
{
    NetworkManager::RegisterCallbacks();
    NetworkView::RegisterCallbacks();
    MasterServerInterface::RegisterCallbacks();
    RegisterNetworkBindings();
}

std::vector<std::pair<std::string, int>> gMessages;
void RecordMessage(const char* message, int argument, bool hasArgument) { gMessages.emplace_back(message, hasArgument ? argument : 0); }

// The host's own address, as the master server lists it, is a loopback address other than
// 127.0.0.1 here, so that connecting to a listed host stays on this machine.
sockaddr_in gListedAddress;
ifaddrs gListedInterface;
char gListedName[] = "listed0";
int ListOneLoopbackInterface(ifaddrs** list)
{
    gListedAddress = sockaddr_in{};
    gListedAddress.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.2", &gListedAddress.sin_addr);
    gListedInterface = ifaddrs{};
    gListedInterface.ifa_name = gListedName;
    gListedInterface.ifa_flags = IFF_UP;
    gListedInterface.ifa_addr = reinterpret_cast<sockaddr*>(&gListedAddress);
    *list = &gListedInterface;
    return 0;
}
void FreeNoInterfaces(ifaddrs*) {}

// A receive that holds the ping worker until the case lets it go, then receives for real.
std::atomic<bool> gHoldReply{false};
std::atomic<int> gReceivesHeld{0};
ssize_t ReceiveWhenLetGo(int fd, void* data, size_t length, int flags)
{
    ++gReceivesHeld;
    while (gHoldReply.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ::recv(fd, data, length, flags);
}

class NetworkBindingsTest : public ::testing::Test
{
protected:
    NetworkBindingsTest() : m_World("VARAV_NETWORK_MANAGED_DIR", "NetworkScripts", true, &NetworkBindingsRegisterClasses)
    {
        gMessages.clear();
        SetNetworkMessageSink(&RecordMessage);
        GetNetworkSocketCalls().listInterfaces = &ListOneLoopbackInterface;
        GetNetworkSocketCalls().freeInterfaces = &FreeNoInterfaces;
    }
    ~NetworkBindingsTest() override
    {
        gHoldReply = false;
        SetManagerAtIndex(kNetworkManager, nullptr);
        SetManagerAtIndex(kMasterServerInterface, nullptr);
        for (Peer& peer : m_Peers)
        {
            DeleteObject(peer.master);
            DeleteObject(peer.manager);
        }
        ResetNetworkSocketCalls();
        SetNetworkMessageSink(nullptr);
    }

    // One player's pair of managers, as the player loop finds them in their slots.
    struct Peer
    {
        NetworkManager* manager;
        MasterServerInterface* master;
    };

    Peer NewPeer()
    {
        auto* manager = static_cast<NetworkManager*>(Object::CreateByClassID(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        auto* master = static_cast<MasterServerInterface*>(
            Object::CreateByClassID(MasterServerInterface::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Peers.push_back(Peer{manager, master});
        return m_Peers.back();
    }

    void Select(const Peer& peer)
    {
        SetManagerAtIndex(kNetworkManager, peer.manager);
        SetManagerAtIndex(kMasterServerInterface, peer.master);
    }

    // A case of the script class run as the peer; its text, or empty for a case without one.
    std::string Run(const Peer& peer, const char* method, std::vector<void*> args = {})
    {
        Select(peer);
        MonoObject* result = CallStatic(m_World.Script("NetworkCases"), method, args.data(), static_cast<int>(args.size()));
        return result != nullptr ? ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(result)) : std::string();
    }
    MonoString* Text(const char* text) { return mono_string_new(mono_domain_get(), text); }

    bool PumpUntil(const std::function<bool()>& done, int rounds = 1000)
    {
        for (int i = 0; i < rounds; ++i)
        {
            for (const Peer& peer : m_Peers)
            {
                Select(peer);
                peer.manager->NetworkFrameUpdate();
                peer.master->NetworkFrameUpdate();
            }
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return false;
    }

    int CountMessages(const std::string& name, int argument) const
    {
        int count = 0;
        for (const auto& message : gMessages)
            count += message.first == name && message.second == argument ? 1 : 0;
        return count;
    }

    // Whether the text reached the log in any entry or log callback.
    static bool Logged(const std::string& text)
    {
        return ScriptingLogCapture::EntryContaining(text) || ScriptingLogCapture::CallbackContaining(text);
    }

    Peer StartedServer(const char* password = "")
    {
        Peer server = NewPeer();
        EXPECT_EQ(Run(server, "StartServer", {Text(password)}), "NoError");
        return server;
    }

    ScriptingTestWorld m_World;
    std::vector<Peer> m_Peers;
};

TEST_F(NetworkBindingsTest, EveryCallOfNetworkMasterServerAndPingRegistersWithTheModule)
{
    const std::set<std::string> expected = {
        "VaravEngine.Ping::.ctor",
        "VaravEngine.Ping::DestroyPing",
        "VaravEngine.Ping::get_isDone",
        "VaravEngine.Ping::get_time",
        "VaravEngine.Ping::get_ip",
        "VaravEngine.Network::InitializeServer",
        "VaravEngine.Network::Internal_InitializeServerDeprecated",
        "VaravEngine.Network::get_incomingPassword",
        "VaravEngine.Network::set_incomingPassword",
        "VaravEngine.Network::get_logLevel",
        "VaravEngine.Network::set_logLevel",
        "VaravEngine.Network::InitializeSecurity",
        "VaravEngine.Network::Internal_ConnectToSingleIP",
        "VaravEngine.Network::Internal_ConnectToGuid",
        "VaravEngine.Network::Internal_ConnectToIPs",
        "VaravEngine.Network::Disconnect",
        "VaravEngine.Network::CloseConnection",
        "VaravEngine.Network::get_connections",
        "VaravEngine.Network::Internal_GetPlayer",
        "VaravEngine.Network::Internal_AllocateViewID",
        "VaravEngine.Network::INTERNAL_CALL_Instantiate",
        "VaravEngine.Network::INTERNAL_CALL_Destroy",
        "VaravEngine.Network::DestroyPlayerObjects",
        "VaravEngine.Network::INTERNAL_CALL_Internal_RemoveRPCs",
        "VaravEngine.Network::get_isClient",
        "VaravEngine.Network::get_isServer",
        "VaravEngine.Network::get_peerType",
        "VaravEngine.Network::SetLevelPrefix",
        "VaravEngine.Network::GetLastPing",
        "VaravEngine.Network::GetAveragePing",
        "VaravEngine.Network::get_sendRate",
        "VaravEngine.Network::set_sendRate",
        "VaravEngine.Network::get_isMessageQueueRunning",
        "VaravEngine.Network::set_isMessageQueueRunning",
        "VaravEngine.Network::SetReceivingEnabled",
        "VaravEngine.Network::Internal_SetSendingGlobal",
        "VaravEngine.Network::Internal_SetSendingSpecific",
        "VaravEngine.Network::Internal_GetTime",
        "VaravEngine.Network::get_minimumAllocatableViewIDs",
        "VaravEngine.Network::set_minimumAllocatableViewIDs",
        "VaravEngine.Network::get_useNat",
        "VaravEngine.Network::set_useNat",
        "VaravEngine.Network::get_natFacilitatorIP",
        "VaravEngine.Network::set_natFacilitatorIP",
        "VaravEngine.Network::get_natFacilitatorPort",
        "VaravEngine.Network::set_natFacilitatorPort",
        "VaravEngine.Network::TestConnection",
        "VaravEngine.Network::TestConnectionNAT",
        "VaravEngine.Network::get_connectionTesterIP",
        "VaravEngine.Network::set_connectionTesterIP",
        "VaravEngine.Network::get_connectionTesterPort",
        "VaravEngine.Network::set_connectionTesterPort",
        "VaravEngine.Network::HavePublicAddress",
        "VaravEngine.Network::get_maxConnections",
        "VaravEngine.Network::set_maxConnections",
        "VaravEngine.Network::get_proxyIP",
        "VaravEngine.Network::set_proxyIP",
        "VaravEngine.Network::get_proxyPort",
        "VaravEngine.Network::set_proxyPort",
        "VaravEngine.Network::get_useProxy",
        "VaravEngine.Network::set_useProxy",
        "VaravEngine.Network::get_proxyPassword",
        "VaravEngine.Network::set_proxyPassword",
        "VaravEngine.MasterServer::get_ipAddress",
        "VaravEngine.MasterServer::set_ipAddress",
        "VaravEngine.MasterServer::get_port",
        "VaravEngine.MasterServer::set_port",
        "VaravEngine.MasterServer::RequestHostList",
        "VaravEngine.MasterServer::PollHostList",
        "VaravEngine.MasterServer::RegisterHost",
        "VaravEngine.MasterServer::UnregisterHost",
        "VaravEngine.MasterServer::ClearHostList",
        "VaravEngine.MasterServer::get_updateRate",
        "VaravEngine.MasterServer::set_updateRate",
        "VaravEngine.MasterServer::get_dedicatedServer",
        "VaravEngine.MasterServer::set_dedicatedServer",
    };
    const std::vector<std::string> recorded = RecordRegisteredNames(&RegisterNetworkBindings);
    const std::set<std::string> registered(recorded.begin(), recorded.end());
    EXPECT_EQ(registered.size(), recorded.size()) << "a name registered twice";
    for (const std::string& name : expected)
        EXPECT_EQ(registered.count(name), 1u) << name;

    // The managed classes declare exactly these calls: none is left to fail at its first use.
    MonoClass* network = BindingHelpers::FindLoadedEngineClass("Network");
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(DeclaredInternalCalls(mono_class_get_image(network), {"Network", "MasterServer", "Ping"}), expected);
}

TEST_F(NetworkBindingsTest, InstantiatingANullPrefabRaisesNullReferenceException)
{
    Peer server = StartedServer();
    EXPECT_EQ(Run(server, "InstantiateNull"), "NullReferenceException");
}

TEST_F(NetworkBindingsTest, AClientConnectsWithThePasswordAndNeitherPasswordReachesTheLog)
{
    Peer server = StartedServer("sesame-4711");
    EXPECT_EQ(Run(server, "IncomingPassword"), "sesame-4711");
    EXPECT_EQ(Run(server, "Role"), "Server True False 0 []");
    int port = server.manager->GetLocalPort();

    // A wrong guess is refused first, then the right password gets in.
    Peer guesser = NewPeer();
    EXPECT_EQ(Run(guesser, "Connect", {&port, Text("open-sesame")}), "NoError");
    ASSERT_TRUE(PumpUntil([&] { return CountMessages("OnFailedToConnect", 23) == 1; }));
    Peer client = NewPeer();
    EXPECT_EQ(Run(client, "Connect", {&port, Text("sesame-4711")}), "NoError");
    ASSERT_TRUE(PumpUntil([&] { return client.manager->IsClient() && server.manager->GetPlayers().size() == 1; }));
    EXPECT_EQ(Run(client, "Role"), "Client False True 1 [0]");
    EXPECT_EQ(Run(server, "Role"), "Server True False 0 [1]");

    EXPECT_TRUE(Logged("The remote system is using a password")) << "the refusal was logged";
    EXPECT_TRUE(Logged("Running as client")) << "the full log level was on";
    for (const char* secret : {"sesame-4711", "open-sesame"})
        EXPECT_FALSE(Logged(secret)) << secret;
}

TEST_F(NetworkBindingsTest, TheServerClosesAPlayersConnectionByThePlayerGiven)
{
    Peer server = StartedServer();
    int port = server.manager->GetLocalPort();
    Peer client = NewPeer();
    EXPECT_EQ(Run(client, "Connect", {&port, Text("")}), "NoError");
    ASSERT_TRUE(PumpUntil([&] { return client.manager->IsClient() && server.manager->GetPlayers().size() == 1; }));
    int player = 1;
    Run(server, "CloseConnection", {&player});
    // The player's own connection ends, with the notification it was asked to get.
    EXPECT_TRUE(PumpUntil([&] { return !client.manager->IsClient() && CountMessages("OnDisconnectedFromServer", 19) == 1; }));
    // And the server's own scripts hear the player leave, its row gone.
    EXPECT_TRUE(PumpUntil([&] { return server.manager->GetPlayers().empty() && CountMessages("OnPlayerDisconnected", 1) == 1; }));
    EXPECT_EQ(Run(server, "Role"), "Server True False 0 []");
}

TEST_F(NetworkBindingsTest, AServerStartsThroughTheProxyAndThePasswordStaysOutOfTheLog)
{
    NetworkServices::Proxy proxy;
    ASSERT_TRUE(proxy.Start());
    proxy.SetPassword("relay-secret-93");
    Peer server = NewPeer();
    int port = proxy.GetPort();
    EXPECT_EQ(Run(server, "StartThroughProxy", {&port, Text("relay-secret-93")}),
              "NoError 127.0.0.1:" + std::to_string(port) + " True True");
    EXPECT_TRUE(PumpUntil([&] { return server.manager->GetRelayPort() != 0; }));
    EXPECT_TRUE(Logged("Sending init req. to proxy server")) << "the full log level was on";
    EXPECT_FALSE(Logged("relay-secret-93"));
    proxy.Stop();
}

TEST_F(NetworkBindingsTest, APingReadsNotDoneWithoutATimeUntilTheReplyAndReleasesItsRecordOnce)
{
    if (!IcmpSocketsAvailable())
        GTEST_SKIP() << "neither datagram nor raw ICMP sockets are open to this user";
    const int liveBefore = PingTime::GetLiveCount();
    Peer peer = NewPeer();
    gHoldReply = true;
    gReceivesHeld = 0;
    GetNetworkSocketCalls().receiveBytes = &ReceiveWhenLetGo;
    EXPECT_EQ(Run(peer, "StartPing", {Text("127.0.0.1")}), "False -1 127.0.0.1");
    // The echo is out and its reply waits behind the held receive.
    ASSERT_TRUE(PumpUntil([] { return gReceivesHeld.load() >= 1; }));
    EXPECT_EQ(Run(peer, "ReadPing"), "False -1 127.0.0.1");
    gHoldReply = false;
    std::string read;
    ASSERT_TRUE(PumpUntil([&] { return (read = Run(peer, "ReadPing")).rfind("True", 0) == 0; }));
    const size_t space = read.find(' ', 5);
    ASSERT_NE(space, std::string::npos) << read;
    EXPECT_GE(std::stoi(read.substr(5, space - 5)), 0) << read;
    EXPECT_EQ(read.substr(space), " 127.0.0.1");
    peer.manager->GetPingQueue().WaitForWorker();
    EXPECT_EQ(Run(peer, "ReleasePing"), "False -1 ");
    EXPECT_EQ(PingTime::GetLiveCount(), liveBefore);
}

TEST_F(NetworkBindingsTest, AScriptFindsTheServerOnOurMasterServerAndConnectsByTheListedHost)
{
    NetworkServices::MasterServer masterServer;
    ASSERT_TRUE(masterServer.Start());
    int masterPort = masterServer.GetPort();

    Peer server = StartedServer();
    Run(server, "UseMasterServer", {&masterPort});
    EXPECT_EQ(Run(server, "MasterServerSettings"), "127.0.0.1:" + std::to_string(masterPort));
    Run(server, "RegisterHost");
    ASSERT_TRUE(PumpUntil([&] { return server.master->GetHostIdentifier() != -1; }));

    Peer client = NewPeer();
    Run(client, "UseMasterServer", {&masterPort});
    Run(client, "RequestHosts");
    ASSERT_TRUE(PumpUntil([&] { return !client.master->GetHostList().empty(); }));
    // The entry's fields in their order, the registration's comment left empty.
    EXPECT_EQ(Run(client, "Hosts"), "False varav-test Kitchen 1/5 [127.0.0.2]:" + std::to_string(server.manager->GetLocalPort()) +
                                        " False '' " + server.manager->GetLocalGUIDText());
    EXPECT_EQ(Run(client, "PollsAreSnapshots"), "True Kitchen");

    // A host without NAT is reached by its addresses and its port. The server answers from
    // 127.0.0.1 whichever loopback address it was sent to, so the listed one is put back to that.
    EXPECT_EQ(Run(client, "ConnectToFirstHostOnLoopback"), "NoError");
    EXPECT_TRUE(PumpUntil([&] { return client.manager->IsClient() && server.manager->GetPlayers().size() == 1; }));

    EXPECT_EQ(Run(client, "ClearHosts"), "0");
    masterServer.Stop();
}
TEST_F(NetworkBindingsTest, DestroyingAGameObjectGoesThroughItsViewAndANullOneIsPassedOverSilently)
{
    Peer server = StartedServer();
    ScriptingLogCapture::Clear();
    Run(server, "DestroyNothing");
    EXPECT_TRUE(ScriptingLogCapture::Silent());

    Run(server, "DestroyWithoutView");
    ASSERT_EQ(ScriptingLogCapture::Entries().size(), 1u);
    EXPECT_EQ(ScriptingLogCapture::Entries()[0].message, "Couldn't destroy the game object across the network because it has no network view.");

    Run(server, "DestroyThroughView");
    m_World.Frame();
    EXPECT_EQ(Run(server, "Destroyed"), "destroyed");
}
// A dotted address is kept as it is; a host name is looked up when its address is read. The
// facilitator's text carries its port.
TEST_F(NetworkBindingsTest, AScriptSetsEachServicesAddressAndPortAndReadsThemBack)
{
    Peer peer = NewPeer();
    for (const char* host : {"127.0.0.9", "localhost"})
    {
        SCOPED_TRACE(host);
        const std::string address = std::string(host) == "localhost" ? "127.0.0.1" : host;
        EXPECT_EQ(Run(peer, "ServiceSettings", {Text(host)}),
                  address + ":50100 50100 | " + address + ":50101 | " + address + ":50102");
    }
}

// The script's test reads undetermined until our tester has answered, then the answer.
TEST_F(NetworkBindingsTest, AConnectionTestAgainstOurTesterAnswersThroughTheScriptsCall)
{
    NetworkServices::ConnectionTester tester;
    ASSERT_TRUE(tester.Start());
    tester.SetNatType(3);
    int testerPort = tester.GetPort();
    const struct
    {
        bool nat;
        const char* answer;
    } cases[] = {{true, "NatPortRestrictedCone"}, {false, "PublicAddressReachable"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answer);
        Peer server = StartedServer();
        Run(server, "UseConnectionTester", {&testerPort});
        MonoBoolean nat = c.nat ? 1 : 0;
        EXPECT_EQ(Run(server, "TestConnection", {&nat}), "Undetermined");
        std::string answer;
        EXPECT_TRUE(PumpUntil([&] { return (answer = Run(server, "TestConnection", {&nat})) != "Undetermined"; }));
        EXPECT_EQ(answer, c.answer);
    }
    tester.Stop();
}
} // namespace
