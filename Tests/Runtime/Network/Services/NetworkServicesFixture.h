#pragma once
// Network managers and master-server interfaces against our own services on 127.0.0.1: each
// frame puts a pair into slots 13 and 14, as the player loop finds them, and runs their hooks.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Network/MasterServer/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"

struct ifaddrs;

class NetworkServicesTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    NetworkManager* NewManager();
    MasterServerInterface* NewInterface();
    // One frame of the pair; either may be null.
    void Frame(NetworkManager* manager, MasterServerInterface* master = nullptr);
    // Frames of the pairs, a few milliseconds apart, until done says so (at most about 5 s).
    bool PumpUntil(const std::vector<std::pair<NetworkManager*, MasterServerInterface*>>& pairs, const std::function<bool()>& done);
    // Runs the pairs' frames for a while, so that anything that was going to arrive has.
    void Settle(const std::vector<std::pair<NetworkManager*, MasterServerInterface*>>& pairs, int frames = 40);

    int Count(const std::string& text) const;
    int CountMessage(const std::string& name, int argument) const;
    // The interface list the code sees: these addresses, all up.
    void UseInterfaces(const std::vector<std::string>& addresses);

public:
    static std::vector<std::pair<std::string, int>> s_Messages;
    static std::vector<std::string> s_Log;
};
