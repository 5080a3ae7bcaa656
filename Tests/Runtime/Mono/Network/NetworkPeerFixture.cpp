/*
 * Runs several network peers inside one process by swapping which NetworkManager sits in the
 * kNetworkManager slot. NewPeer builds a manager and a view under that slot, Server and Client
 * start or connect the manager, and PumpUntil gives each one its frame in turn. These steps leave
 * the slot empty, so a test that needs a current manager installs it itself or goes through As.
 * Server has to come before Client, which reads the server's port and player count.
 */
#include "Tests/Runtime/Mono/Network/NetworkPeerFixture.h"

#include <chrono>
#include <string>
#include <thread>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/MasterServer/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Scripting/NetworkBindings.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"

void NetworkPeerFixture::RegisterClasses()
{
    NetworkManager::RegisterCallbacks();
    NetworkView::RegisterCallbacks();
    MasterServerInterface::RegisterCallbacks();
    RegisterNetworkBindings();
}

NetworkPeerFixture::NetworkPeerFixture() : m_World("VARAV_NETWORK_MANAGED_DIR", "NetworkScripts", true, &NetworkPeerFixture::RegisterClasses) {}

NetworkPeerFixture::~NetworkPeerFixture()
{
    // The slot is emptied first, so it never points at a manager that is already deleted.
    SetManagerAtIndex(kNetworkManager, nullptr);
    for (NetworkManager* manager : m_Managers)
        DeleteObject(manager);
}

NetworkPeerFixture::Peer NetworkPeerFixture::NewPeer(const char* name, std::vector<const char*> scripts, int observedScript)
{
    // The scripts' classes are walked before the manager starts, so it takes their RPC names.
    Varav::GameObject& gameObject = NewGameObjectWithTransform(name);
    // Kept in the order of the script names, so that observedScript indexes both lists.
    std::vector<MonoBehaviour*> behaviours;
    for (const char* script : scripts)
        behaviours.push_back(AddScriptBehaviour(gameObject, m_World.Script(script)));
    auto* manager = static_cast<NetworkManager*>(Object::CreateByClassID(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Managers.push_back(manager);
    // Installed before the view is created, added and activated, so a lookup of the manager during
    // those steps finds this peer's.
    SetManagerAtIndex(kNetworkManager, manager);
    auto* view = static_cast<NetworkView*>(Object::CreateByClassID(NetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    view->ResetToDefaults();
    gameObject.AddComponentAndAwake(view);
    if (observedScript >= 0)
        view->SetObserved(behaviours[size_t(observedScript)]);
    view->SetViewID(NetworkViewID::Scene(1));
    gameObject.Activate();
    SetManagerAtIndex(kNetworkManager, nullptr);
    return Peer{manager, view};
}

NetworkPeerFixture::Peer NetworkPeerFixture::Server(std::vector<const char*> scripts, int observedScript)
{
    Peer server = NewPeer("server", scripts, observedScript);
    // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns a Peer.
    EXPECT_EQ(server.manager->InitializeServer(4, 0, false), 0);
    return server;
}

NetworkPeerFixture::Peer NetworkPeerFixture::Client(const Peer& server, const char* name, std::vector<const char*> scripts, int observedScript)
{
    Peer client = NewPeer(name, scripts, observedScript);
    // Counted before connecting: with one player already listed, the wait below is for two.
    const size_t players = server.manager->GetPlayers().size();
    EXPECT_EQ(client.manager->Connect("127.0.0.1", server.manager->GetLocalPort(), 0, ""), 0);
    // Both ends are asked, as one may know of the connection a frame before the other.
    EXPECT_TRUE(PumpUntil([&] { return client.manager->IsClient() && server.manager->GetPlayers().size() == players + 1; }));
    return client;
}

bool NetworkPeerFixture::PumpUntil(const std::function<bool()>& done, int rounds)
{
    for (int i = 0; i < rounds; ++i)
    {
        for (NetworkManager* manager : m_Managers)
        {
            SetManagerAtIndex(kNetworkManager, manager);
            manager->NetworkFrameUpdate();
        }
        SetManagerAtIndex(kNetworkManager, nullptr);
        // Asked only after a full round and with the slot empty, so a condition that needs a
        // current manager must install it.
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

std::string NetworkPeerFixture::NextTrace()
{
    std::string trace;
    PumpUntil([&] { return !(trace = m_World.TakeTrace()).empty(); });
    return trace;
}

void NetworkPeerFixture::As(const Peer& peer, const std::function<void()>& call)
{
    // The slot ends up empty, not restored, so calls to As do not nest.
    SetManagerAtIndex(kNetworkManager, peer.manager);
    call();
    SetManagerAtIndex(kNetworkManager, nullptr);
}
