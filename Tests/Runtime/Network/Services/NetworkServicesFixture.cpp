/*
 * Builds the engine state the network service tests run in, and drives managers one frame at a
 * time. Network messages and log lines arrive through plain function callbacks, which append to
 * two static lists that the counting helpers search afterwards. The interface list is faked by
 * swapping two entries of the socket call table, backed by vectors that stay alive between calls.
 * Managers created here are left to teardown, which deletes all objects before the object system
 * is shut down.
 */
#include "Tests/Runtime/Network/Services/NetworkServicesFixture.h"

#include <arpa/inet.h>
#include <chrono>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <thread>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Network/Services/SocketCalls.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

std::vector<std::pair<std::string, int>> NetworkServicesTest::s_Messages;
std::vector<std::string> NetworkServicesTest::s_Log;

namespace
{
void RecordServiceMessage(const char* message, int argument, bool hasArgument)
{
    // A message without an argument is stored with 0, so counting a name with 0 also finds
    // messages that carried a real 0.
    NetworkServicesTest::s_Messages.emplace_back(message, hasArgument ? argument : 0);
}
void RecordServiceLog(const char* message, const char*, LogType) { NetworkServicesTest::s_Log.emplace_back(message); }

// The list handed out points into the entry and socket vectors, so they must not change while a
// caller is still walking it.
std::vector<std::string> gFakeAddresses;
std::vector<ifaddrs> gFakeEntries;
std::vector<sockaddr_in> gFakeSockets;
char gFakeName[] = "fake0";

int ListFakeInterfaces(ifaddrs** list)
{
    // Both vectors get their full size before the loop takes addresses into them; growing them
    // inside it could leave ifa_addr and ifa_next dangling.
    gFakeEntries.assign(gFakeAddresses.size(), ifaddrs{});
    gFakeSockets.assign(gFakeAddresses.size(), sockaddr_in{});
    for (size_t i = 0; i < gFakeAddresses.size(); ++i)
    {
        gFakeSockets[i].sin_family = AF_INET;
        inet_pton(AF_INET, gFakeAddresses[i].c_str(), &gFakeSockets[i].sin_addr);
        gFakeEntries[i].ifa_name = gFakeName;
        gFakeEntries[i].ifa_flags = IFF_UP;
        gFakeEntries[i].ifa_addr = reinterpret_cast<sockaddr*>(&gFakeSockets[i]);
        // With two addresses, entry 0 points to entry 1 and entry 1 ends the list with null.
        gFakeEntries[i].ifa_next = i + 1 < gFakeEntries.size() ? &gFakeEntries[i + 1] : nullptr;
    }
    *list = gFakeEntries.empty() ? nullptr : gFakeEntries.data();
    return 0;
}
// The vectors own the entries and the next listing overwrites them, so there is nothing to free.
void FreeFakeInterfaces(ifaddrs*) {}
} // namespace

void NetworkServicesTest::SetUp()
{
    Object::StaticInitialize();
    NetworkManager::RegisterClass();
    MasterServerInterface::RegisterClass();
    Object::InitializeClasses();
    InstallManagerTableAccessors();
    SetNetworkMessageSink(&RecordServiceMessage);
    SetLogMessageCallback(&RecordServiceLog);
    // The lists are static and outlive each test, so they start empty here.
    s_Messages.clear();
    s_Log.clear();
    NetworkKit::SetTimeMs(5000000);
    // A loopback address other than 127.0.0.1 stands for the host's own: it is listed and reached.
    UseInterfaces({"127.0.0.2"});
}

void NetworkServicesTest::TearDown()
{
    ResetNetworkSocketCalls();
    NetworkKit::UseSystemClock();
    SetLogMessageCallback(nullptr);
    SetNetworkMessageSink(nullptr);
    // The slots still hold the last pair a frame put there, so they are emptied before the objects
    // are deleted.
    SetManagerAtIndex(kNetworkManager, nullptr);
    SetManagerAtIndex(kMasterServerInterface, nullptr);
    DeleteAllObjectsByInstanceID();
    Object::StaticDestroy();
}

void NetworkServicesTest::UseInterfaces(const std::vector<std::string>& addresses)
{
    gFakeAddresses = addresses;
    GetNetworkSocketCalls().listInterfaces = &ListFakeInterfaces;
    GetNetworkSocketCalls().freeInterfaces = &FreeFakeInterfaces;
}

NetworkManager* NetworkServicesTest::NewManager()
{
    return static_cast<NetworkManager*>(Object::CreateByClassID(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

MasterServerInterface* NetworkServicesTest::NewInterface()
{
    return static_cast<MasterServerInterface*>(
        Object::CreateByClassID(MasterServerInterface::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

void NetworkServicesTest::Frame(NetworkManager* manager, MasterServerInterface* master)
{
    SetManagerAtIndex(kNetworkManager, manager);
    SetManagerAtIndex(kMasterServerInterface, master);
    if (manager != nullptr)
        manager->NetworkFrameUpdate();
    if (master != nullptr)
        master->NetworkFrameUpdate();
}

// Each pair gets a frame before done is first asked; 1000 rounds of 5 ms make the 5 s, to which
// the frames add their own time.
bool NetworkServicesTest::PumpUntil(const std::vector<std::pair<NetworkManager*, MasterServerInterface*>>& pairs,
                                    const std::function<bool()>& done)
{
    for (int i = 0; i < 1000; ++i)
    {
        for (const auto& pair : pairs)
            Frame(pair.first, pair.second);
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void NetworkServicesTest::Settle(const std::vector<std::pair<NetworkManager*, MasterServerInterface*>>& pairs, int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        for (const auto& pair : pairs)
            Frame(pair.first, pair.second);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Counts lines, not occurrences: a line holding the text twice adds 1.
int NetworkServicesTest::Count(const std::string& text) const
{
    int n = 0;
    for (const std::string& line : s_Log)
        n += line.find(text) != std::string::npos;
    return n;
}

int NetworkServicesTest::CountMessage(const std::string& name, int argument) const
{
    int n = 0;
    for (const auto& m : s_Messages)
        n += m.first == name && m.second == argument;
    return n;
}
