/*
 * Sets up an object registry in which several managers and bare kit peers talk over loopback
 * inside one process. PumpUntil drives them: in each round it gives every manager a frame, drains
 * the bare peers, tests a condition and then waits for the service threads. Script messages and
 * log lines go into one shared list, which Count searches. The fixture owns the managers and peers
 * it makes, and TearDown stops and deletes them. If an environment variable names a folder,
 * received packets are also written there as fuzzing inputs.
 */
#include "Tests/Runtime/Network/NetworkPeersFixture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Behaviours/BehaviourManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

namespace
{
// The prefix sets script messages apart from log lines in the shared list. Argument 19 gives
// "message: Name 19"; without an argument the text ends at the name.
void RecordPeerMessage(const char* message, int argument, bool hasArgument)
{
    NetworkTestEvents().push_back(std::string("message: ") + message + (hasArgument ? " " + std::to_string(argument) : ""));
}
void RecordPeerLog(const char* message, const char*, LogType) { NetworkTestEvents().emplace_back(message); }

// Writes each packet's bytes behind the fuzz target's reader bytes (the dispatch of a server, 0,
// or of a client, 1, and the sender 0), named by their hash so that repeats are kept once.
class PacketCapture : public NetworkKit::Plugin
{
public:
    PacketCapture(std::string folder, std::vector<uint8_t> readers) : m_Folder(std::move(folder)), m_Readers(std::move(readers)) {}
    bool OnReceive(const NetworkKit::Packet& packet) override
    {
        if (packet.kitEvent || packet.length() == 0)
            return false;
        for (uint8_t reader : m_Readers)
        {
            // One file per reader: a packet of bytes 05 06 with readers 0 and 1 gives 00 00 05 06
            // and 01 00 05 06.
            std::string bytes{char(reader), char(0)};
            bytes.append(reinterpret_cast<const char*>(packet.data()), packet.length());
            char name[32];
            std::snprintf(name, sizeof name, "%016zx", std::hash<std::string>()(bytes));
            // A file that cannot be opened is passed over, so a missing folder does not fail the
            // test.
            if (FILE* file = std::fopen((m_Folder + "/" + name).c_str(), "wb"))
            {
                std::fwrite(bytes.data(), 1, bytes.size(), file);
                std::fclose(file);
            }
        }
        return false;
    }

private:
    std::string m_Folder;
    std::vector<uint8_t> m_Readers;
};

// Does nothing unless the variable is set and not empty, so ordinary runs attach no plugin.
void Capture(std::vector<std::unique_ptr<NetworkKit::Plugin>>& captures, NetworkKit::Peer& peer, std::vector<uint8_t> readers)
{
    const char* folder = std::getenv("VARAV_NETWORK_CAPTURE_DIR");
    if (folder == nullptr || *folder == '\0')
        return;
    captures.push_back(std::make_unique<PacketCapture>(folder, std::move(readers)));
    peer.AttachPlugin(captures.back().get());
}
} // namespace

// The list is created on first use and returned by reference, so a test can clear it in the middle
// of a case, for example once its peers are connected.
std::vector<std::string>& NetworkTestEvents()
{
    static std::vector<std::string> events;
    return events;
}

// Port 0 takes any free port. EXPECT is used because ASSERT returns from the function, which a
// constructor does not allow.
BarePeer::BarePeer() { EXPECT_TRUE(m_Peer.Startup(4, 0)); m_Peer.SetMaximumIncomingConnections(4); }
BarePeer::~BarePeer() { m_Peer.Shutdown(0); }

// Copies each packet before handing it back to the peer. The copies pile up in received, so
// Received searches everything since the peer was made, not just the last round.
void BarePeer::Drain()
{
    while (NetworkKit::Packet* packet = m_Peer.Receive())
    {
        received.push_back(*packet);
        m_Peer.Deallocate(packet);
    }
}

std::vector<NetworkKit::Packet> BarePeer::Received(int id) const
{
    std::vector<NetworkKit::Packet> found;
    for (const NetworkKit::Packet& packet : received)
    {
        // A timestamped packet starts with its marker byte and 8 bytes of time, so the real
        // message id is at index 9 and at least 10 bytes are needed. A shorter one is judged by
        // its marker.
        int first = packet.data()[0];
        if (first == NetworkKit::kIdTimestamp && packet.length() >= 10)
            first = packet.data()[9];
        if (first == id)
            found.push_back(packet);
    }
    return found;
}

void NetworkPeersTest::RegisterNetworkClasses()
{
    NetworkManager::RegisterClass();
    NetworkView::RegisterClass();
    InputManager::RegisterClass();
    DelayedCallManager::RegisterClass();
}

// All classes, the network ones included, must be registered before InitializeClasses; the game
// object's own setup follows it.
void NetworkPeersTest::StartRegistry()
{
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    RegisterNetworkClasses();
    Object::InitializeClasses();
    Varav::GameObject::InitializeClass();
}

void NetworkPeersTest::StopRegistry()
{
    DeleteAllObjectsByInstanceID();
    Varav::GameObject::CleanupClass();
    Object::StaticDestroy();
}

// The registry comes first because the lines after it create objects. The delayed call manager is
// made by hand, given an instance ID and put in its slot, where it stays for the whole test,
// unlike the network managers, which are there just for their turn.
void NetworkPeersTest::SetUp()
{
    StartRegistry();
    CreateBehaviourManagers();
    InstallManagerTableAccessors();
    m_Calls = ProduceObject<DelayedCallManager>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(m_Calls);
    SetManagerAtIndex(kDelayedCallManagerSlot, m_Calls);
    SetNetworkMessageSink(&RecordPeerMessage);
    SetLogMessageCallback(&RecordPeerLog);
    NetworkTestEvents().clear();
    NetworkKit::SetTimeMs(5000000);
    // Views made at run time keep the ids they are given.
    m_WasInPlayMode = IsInPlayMode();
    SetIsInPlayMode(true);
}

void NetworkPeersTest::TearDown()
{
    SetIsInPlayMode(m_WasInPlayMode);
    m_Captures.clear();
    m_BarePeers.clear();
    // All peers are shut down before any manager is deleted, so no manager is still connected to
    // one that is gone.
    for (NetworkManager* manager : m_Managers)
        manager->GetPeer().Shutdown(0);
    NetworkKit::UseSystemClock();
    SetLogMessageCallback(nullptr);
    SetNetworkMessageSink(nullptr);
    SetManagerAtIndex(kNetworkManager, nullptr);
    SetManagerAtIndex(kDelayedCallManagerSlot, nullptr);
    // The managers' peers go before the registry, with the objects.
    for (NetworkManager* manager : m_Managers)
        DeleteObject(manager);
    m_Managers.clear();
    DeleteObject(m_Calls);
    m_Calls = nullptr;
    StopRegistry();
    DestroyBehaviourManagers();
}

// The manager joins m_Managers, so PumpUntil gives it frames and TearDown deletes it; a test must
// not delete it itself.
NetworkManager* NetworkPeersTest::NewManager(int debugLevel)
{
    auto* manager = static_cast<NetworkManager*>(Object::CreateByClassID(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->SetDebugLevel(debugLevel);
    m_Managers.push_back(manager);
    // A manager may become a server or a client, so its packets are kept for both readers. Bare
    // peers keep theirs for the client reader alone.
    Capture(m_Captures, manager->GetPeer(), {0, 1});
    return manager;
}

// The slot is empty again afterwards, so a test that calls something needing the current manager
// has to set the slot itself.
void NetworkPeersTest::Frame(NetworkManager* manager)
{
    SetManagerAtIndex(kNetworkManager, manager);
    manager->NetworkFrameUpdate();
    SetManagerAtIndex(kNetworkManager, nullptr);
}

// The condition is tested after the frames and before the wait. One that is never true runs
// exactly the given number of rounds, which tests use to let traffic settle. The kit clock is not
// advanced here.
bool NetworkPeersTest::PumpUntil(const std::function<bool()>& done, int rounds)
{
    for (int i = 0; i < rounds; ++i)
    {
        for (NetworkManager* manager : m_Managers)
            Frame(manager);
        for (auto& bare : m_BarePeers)
            bare->Drain();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        WaitForServicePasses();
    }
    return false;
}

void NetworkPeersTest::WaitForServicePasses()
{
    // A round counts only once every started peer's service thread has had two passes since the
    // frames (one may have been under way as they sent): on a loaded machine the rounds wait for
    // the kit, so a case's verdict does not hang on how often its threads were scheduled.
    std::vector<std::pair<const NetworkKit::Peer*, uint64_t>> peers;
    // Peers that are not started are left out: their counts would not be expected to move, and
    // waiting for one would use up the time limit.
    for (NetworkManager* manager : m_Managers)
        if (manager->GetPeer().IsActive())
            peers.emplace_back(&manager->GetPeer(), manager->GetPeer().GetServicePasses());
    for (auto& bare : m_BarePeers)
        if (bare->Peer().IsActive())
            peers.emplace_back(&bare->Peer(), bare->Peer().GetServicePasses());
    // One limit of ten seconds covers all peers together. When it runs out the wait ends without a
    // failure, and the caller's own condition decides.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (const auto& [peer, before] : peers)
        while (peer->GetServicePasses() < before + 2 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
}

NetworkManager* NetworkPeersTest::StartServer()
{
    NetworkManager* server = NewManager();
    EXPECT_EQ(server->InitializeServer(8, 0, false), 0);
    return server;
}

// The player count is taken first, so this also works with clients already connected: with two
// players it waits for three. Both sides must see the link before the client is returned. A failed
// check is recorded, but the client is returned all the same.
NetworkManager* NetworkPeersTest::ConnectClient(NetworkManager* server)
{
    NetworkManager* client = NewManager();
    const size_t players = server->GetPlayers().size();
    EXPECT_EQ(client->Connect("127.0.0.1", server->GetLocalPort(), 0, ""), 0);
    EXPECT_TRUE(PumpUntil([&] { return client->IsClient() && server->GetPlayers().size() == players + 1; }));
    return client;
}

BarePeer* NetworkPeersTest::NewBarePeer()
{
    // Held by unique_ptr, so the pointer returned to the test stays valid when the vector grows.
    m_BarePeers.push_back(std::make_unique<BarePeer>());
    Capture(m_Captures, m_BarePeers.back()->Peer(), {1});
    return m_BarePeers.back().get();
}

// Does by hand what a client manager would do: it waits for the kit to accept the connection,
// sends the init message, and waits for the reply. The init goes out only after the acceptance,
// since there is no link to send it on before.
BarePeer* NetworkPeersTest::ConnectBareClient(NetworkManager* server)
{
    BarePeer* bare = NewBarePeer();
    EXPECT_TRUE(bare->Peer().Connect("127.0.0.1", static_cast<uint16_t>(server->GetLocalPort()), ""));
    EXPECT_TRUE(PumpUntil([&] { return !bare->Received(NetworkKit::kIdConnectionRequestAccepted).empty(); }));
    NetworkKit::BitStream init;
    init.WriteUInt8(kMsgClientInit);
    init.WriteUInt32(1);
    EXPECT_TRUE(bare->Peer().Send(init, NetworkKit::kReliableOrdered, AddressOf(server)));
    EXPECT_TRUE(PumpUntil([&] { return !bare->Received(kMsgInitReply).empty(); }));
    return bare;
}

NetworkKit::Address NetworkPeersTest::AddressOf(NetworkManager* manager) const
{
    NetworkKit::Address address;
    address.SetHost("127.0.0.1");
    address.port = static_cast<uint16_t>(manager->GetLocalPort());
    return address;
}

// Each call makes a game object of its own, so a client and a server in one process can each hold
// a view with the same id.
NetworkView* NetworkPeersTest::NewView(NetworkManager* manager, const NetworkViewID& id, uint32_t group)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    NetworkView* view = AddView(manager, *gameObject, id, group);
    // AddView has emptied the slot, so it is filled again for the activation, which wakes the view
    // under its manager.
    SetManagerAtIndex(kNetworkManager, manager);
    gameObject->Activate();
    SetManagerAtIndex(kNetworkManager, nullptr);
    return view;
}

NetworkView* NetworkPeersTest::AddView(NetworkManager* manager, Varav::GameObject& gameObject, const NetworkViewID& id, uint32_t group)
{
    SetManagerAtIndex(kNetworkManager, manager);
    NetworkView* view = ProduceObject<NetworkView>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(view);
    gameObject.AddComponentInternal(view);
    // The reset comes before the id and group are set, so it cannot overwrite them, and both are
    // in place before the view wakes.
    view->ResetToDefaults();
    view->SetViewID(id);
    view->SetGroup(group);
    // On an active object the view is woken here. On an inactive one that is left to the later
    // activation, as in NewView.
    if (gameObject.IsActive())
        view->AwakeAfterLoad(0);
    SetManagerAtIndex(kNetworkManager, nullptr);
    return view;
}

// PumpUntil does not update m_Calls itself, so a test that expects a delayed call to have happened
// asks for it here.
void NetworkPeersTest::RunDelayedCalls() { m_Calls->Update(3); }

// Takes an id rather than a pointer, so it can be asked about an object that has already been
// deleted.
bool NetworkPeersTest::Alive(int instanceID) const { return Object::FindLoadedObject(instanceID) != nullptr; }

int NetworkPeersTest::Count(const std::string& text) const
{
    int n = 0;
    for (const std::string& line : NetworkTestEvents())
        n += line.find(text) != std::string::npos;
    return n;
}

// Builds the same text as RecordPeerMessage, so the two formats have to change together.
int NetworkPeersTest::CountMessage(const std::string& name, int argument) const
{
    return Count("message: " + name + " " + std::to_string(argument));
}
