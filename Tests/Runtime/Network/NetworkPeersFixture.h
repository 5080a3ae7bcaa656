#pragma once
// Real network managers and bare kit peers on 127.0.0.1 in one test process. Each manager sits in
// slot 13 while it runs a frame or makes a view, as the player loop finds it; a bare peer is a kit
// peer the test drives byte by byte, posing as a client or a server.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Network/NetworkManager.h"

class DelayedCallManager;
namespace Varav
{
class GameObject;
}
class NetworkView;

class BarePeer
{
public:
    BarePeer();
    ~BarePeer();
    NetworkKit::Peer& Peer() { return m_Peer; }
    NetworkKit::Address Address() const { return m_Peer.GetInternalAddress(); }
    // Takes every waiting packet into the received list.
    void Drain();
    // Packets received so far whose first byte (after any timestamp) is the id.
    std::vector<NetworkKit::Packet> Received(int id) const;
    std::vector<NetworkKit::Packet> received;

private:
    NetworkKit::Peer m_Peer;
};

class NetworkPeersTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The class registry with the scene and network classes; a fixture that needs more classes
    // (physics, animation) brings up its own scope here and registers the network classes in it.
    virtual void StartRegistry();
    virtual void StopRegistry();
    static void RegisterNetworkClasses();

    NetworkManager* NewManager(int debugLevel = 2);
    void Frame(NetworkManager* manager);
    // Frames of every manager and drains of every bare peer until the condition holds.
    bool PumpUntil(const std::function<bool()>& done, int rounds = 400);
    // Waits until every started peer's service thread has had its passes since this call.
    void WaitForServicePasses();
    // A started server and a client manager that completed the handshake with it.
    NetworkManager* StartServer();
    NetworkManager* ConnectClient(NetworkManager* server);
    // A bare peer connected to the server that has sent its client init and got the reply.
    BarePeer* ConnectBareClient(NetworkManager* server);
    BarePeer* NewBarePeer();
    // A view with the id in the manager's lists, on a game object of its own.
    NetworkView* NewView(NetworkManager* manager, const NetworkViewID& id, uint32_t group = 0);
    // A view with the id on a game object of the test's; its awake runs when the object is active.
    NetworkView* AddView(NetworkManager* manager, Varav::GameObject& gameObject, const NetworkViewID& id, uint32_t group = 0);
    // Runs the end-of-frame destruction.
    void RunDelayedCalls();
    bool Alive(int instanceID) const;
    NetworkKit::Address AddressOf(NetworkManager* manager) const;

    int Count(const std::string& text) const;
    int CountMessage(const std::string& name, int argument) const;

    std::vector<NetworkManager*> m_Managers;
    // With VARAV_NETWORK_CAPTURE_DIR set, every packet a manager or a bare peer receives is kept
    // there as an input of the network packet fuzz target.
    std::vector<std::unique_ptr<NetworkKit::Plugin>> m_Captures;
    std::vector<std::unique_ptr<BarePeer>> m_BarePeers;
    DelayedCallManager* m_Calls = nullptr;
    bool m_WasInPlayMode = false;
};

// What the managers logged and told scripts, in one ordered list ("message: name argument").
std::vector<std::string>& NetworkTestEvents();
