#pragma once
// Peers in one test process on 127.0.0.1: each has its own manager and one game object with the
// fixture's scripts and a view with the shared scene id 1, so a call or a state sent through one
// peer's view reaches the other peer's object. The frames pump every manager in turn.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

class NetworkManager;
class NetworkView;

class NetworkPeerFixture : public ::testing::Test
{
public:
    // The networking classes and calls, as a host registers them with the engine's start.
    static void RegisterClasses();

protected:
    NetworkPeerFixture();
    ~NetworkPeerFixture() override;

    struct Peer
    {
        NetworkManager* manager;
        NetworkView* view;
    };

    // The object is named after the peer; its view observes the script at observedScript, or the
    // transform when it is -1.
    Peer NewPeer(const char* name, std::vector<const char*> scripts = {"Caller"}, int observedScript = -1);
    Peer Server(std::vector<const char*> scripts = {"Caller"}, int observedScript = -1);
    Peer Client(const Peer& server, const char* name, std::vector<const char*> scripts = {"Caller"}, int observedScript = -1);

    // Frames of every manager until done answers true; false when the rounds ran out.
    bool PumpUntil(const std::function<bool()>& done, int rounds = 500);
    void Settle() { PumpUntil([] { return false; }, 25); }
    // The next trace the scripts leave while the managers run; empty when none came.
    std::string NextTrace();

    // Runs the call with the peer's manager as the loaded one, as a script of that peer sees it.
    void As(const Peer& peer, const std::function<void()>& call);

    ScriptingTestWorld m_World;
    std::vector<NetworkManager*> m_Managers;
};
