#include "Runtime/Network/Services/LocalAddress.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Network/Services/SocketCalls.h"

namespace
{
std::string gProbe;


uint32_t Dotted(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | d;
}

bool InRange(uint32_t address, uint32_t first, uint32_t last) { return address >= first && address <= last; }
} // namespace

void SetLocalAddressProbe(const std::string& ipv4) { gProbe = ipv4; }
const std::string& GetLocalAddressProbe() { return gProbe; }

std::string GetLocalIP()
{
    NetworkSocketCalls& calls = GetNetworkSocketCalls();
    in_addr probe{};
    if (!gProbe.empty() && inet_pton(AF_INET, gProbe.c_str(), &probe) == 1)
    {
        int fd = calls.openSocket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 1)
        {
            LogSocketError("GetLocalIP: Error setting socket");
            if (fd == 0)
                calls.closeSocket(fd);
            return "0.0.0.0";
        }
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(80);
        target.sin_addr = probe;
        sockaddr_in local{};
        socklen_t length = sizeof(local);
        if (calls.connectSocket(fd, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
            LogSocketError("GetLocalIP: Error during connect");
        else if (calls.localName(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
            LogSocketError("GetLocalIP: Error using getsockname");
        else
        {
            calls.closeSocket(fd);
            char text[INET_ADDRSTRLEN] = {0};
            if (inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text)) != nullptr)
                return text;
            return "0.0.0.0";
        }
        calls.closeSocket(fd);
    }
    char slots[kInterfaceAddressSlots][kInterfaceAddressSlotSize] = {};
    return ListInterfaceAddresses(slots) > 0 ? std::string(slots[0]) : std::string("0.0.0.0");
}

int ListInterfaceAddresses(char slots[kInterfaceAddressSlots][kInterfaceAddressSlotSize])
{
    NetworkSocketCalls& calls = GetNetworkSocketCalls();
    ifaddrs* list = nullptr;
    if (calls.listInterfaces(&list) != 0)
    {
        LogSocketError("Error getting interface addresses");
        return 0;
    }
    int count = 0;
    for (ifaddrs* entry = list; entry != nullptr && count < kInterfaceAddressSlots; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char* slot = slots[count];
        std::memset(slot, 0, kInterfaceAddressSlotSize);
        const in_addr& address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        if (inet_ntop(AF_INET, &address, slot, kInterfaceAddressSlotSize) == nullptr)
        {
            ConsolePrintf("%s: inet_ntop failed!\n", entry->ifa_name != nullptr ? entry->ifa_name : "");
            continue;
        }
        if (std::strcmp(slot, "127.0.0.1") == 0)
        {
            std::memset(slot, 0, kInterfaceAddressSlotSize);
            continue;
        }
        ++count;
    }
    if (list != nullptr)
        calls.freeInterfaces(list);
    return count;
}

bool HaveLoopbackInterface()
{
    NetworkSocketCalls& calls = GetNetworkSocketCalls();
    ifaddrs* list = nullptr;
    if (calls.listInterfaces(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next)
        if (entry->ifa_addr != nullptr && (entry->ifa_flags & IFF_UP) != 0 && entry->ifa_addr->sa_family == AF_INET)
            found = (ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr) >> 24) == 127;
    if (list != nullptr)
        calls.freeInterfaces(list);
    return found;
}

bool IsPublicAddress(uint32_t address)
{
    return !(InRange(address, Dotted(10, 0, 0, 1), Dotted(10, 255, 255, 254)) ||
             InRange(address, Dotted(169, 254, 0, 1), Dotted(169, 254, 255, 254)) ||
             InRange(address, Dotted(172, 16, 0, 1), Dotted(172, 31, 255, 254)) ||
             InRange(address, Dotted(192, 168, 0, 1), Dotted(192, 168, 255, 254)) || address == Dotted(127, 0, 0, 1));
}

bool IsPublicAddress(const std::string& dotted)
{
    in_addr address{};
    if (inet_pton(AF_INET, dotted.c_str(), &address) != 1)
        return false;
    return IsPublicAddress(ntohl(address.s_addr));
}

bool HavePublicAddress()
{
    char slots[kInterfaceAddressSlots][kInterfaceAddressSlotSize] = {};
    const int count = ListInterfaceAddresses(slots);
    for (int i = 0; i < count; ++i)
        if (IsPublicAddress(std::string(slots[i])))
            return true;
    return false;
}
