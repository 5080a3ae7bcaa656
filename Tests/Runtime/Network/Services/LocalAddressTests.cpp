/*
 * Checks how the host's IPv4 addresses are listed, which one is taken as the local address and
 * which count as public. The fixture swaps the interface calls in the socket call table for fakes
 * that build an ifaddrs list from gInterfaces, so a case describes a host by filling that vector
 * before it calls the code under test. After each case the call table and the probe address are
 * reset.
 */
#include "Runtime/Network/Services/LocalAddress.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string>
#include <vector>

#include "Runtime/Network/Services/SocketCalls.h"

namespace
{
// A made-up interface list: each entry a name, an IPv4 address and whether it is up.
struct FakeInterface
{
    const char* name;
    const char* address;
    bool up;
};
std::vector<FakeInterface> gInterfaces;
// The list handed out points into these two vectors, so it stays valid only until the next
// ListFake call rebuilds them.
std::vector<ifaddrs> gEntries;
std::vector<sockaddr_in> gAddresses;

int ListFake(ifaddrs** list)
{
    // Both vectors get their full size before a pointer into them is taken; growing them later
    // could move the elements and leave ifa_next and ifa_addr dangling.
    gEntries.assign(gInterfaces.size(), ifaddrs{});
    gAddresses.assign(gInterfaces.size(), sockaddr_in{});
    for (size_t i = 0; i < gInterfaces.size(); ++i)
    {
        gAddresses[i].sin_family = AF_INET;
        inet_pton(AF_INET, gInterfaces[i].address, &gAddresses[i].sin_addr);
        gEntries[i].ifa_name = const_cast<char*>(gInterfaces[i].name);
        // IFF_LOOPBACK is not set even for "lo", so loopback can be recognised only by its name or
        // address.
        gEntries[i].ifa_flags = gInterfaces[i].up ? IFF_UP : 0;
        gEntries[i].ifa_addr = reinterpret_cast<sockaddr*>(&gAddresses[i]);
        gEntries[i].ifa_next = i + 1 < gEntries.size() ? &gEntries[i + 1] : nullptr;
    }
    *list = gEntries.empty() ? nullptr : gEntries.data();
    return 0;
}
// The vectors own the entries, so there is nothing to free.
void FreeFake(ifaddrs*) {}
int FailList(ifaddrs**)
{
    errno = ENOMEM;
    return -1;
}

} // namespace

class LocalAddressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetNetworkSocketCalls().listInterfaces = &ListFake;
        GetNetworkSocketCalls().freeInterfaces = &FreeFake;
        gInterfaces.clear();
    }
    void TearDown() override
    {
        ResetNetworkSocketCalls();
        SetLocalAddressProbe("");
    }
};


TEST(PublicAddressRule, PrivateRangesExceptTheirEndsAndOnlyTheFirstLoopbackAddressAreNotPublic)
{
    struct Case
    {
        const char* address;
        bool isPublic;
    } cases[] = {
        {"10.0.0.0", true},       {"10.0.0.1", false},       {"10.255.255.254", false}, {"10.255.255.255", true},
        {"169.254.3.4", false},   {"169.254.0.0", true},     {"172.16.0.1", false},     {"172.31.255.254", false},
        {"172.31.255.255", true}, {"192.168.0.1", false},    {"192.168.255.255", true}, {"127.0.0.1", false},
        {"127.0.0.2", true},      {"8.8.8.8", true},         {"192.0.2.2", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPublicAddress(std::string(c.address)), c.isPublic) << c.address;
}

TEST_F(LocalAddressTest, ALoopbackOnlyHostHasNoAddress)
{
    gInterfaces = {{"lo", "127.0.0.1", true}};
    char slots[kInterfaceAddressSlots][kInterfaceAddressSlotSize] = {};
    EXPECT_EQ(ListInterfaceAddresses(slots), 0);
    EXPECT_EQ(GetLocalIP(), "0.0.0.0");
    EXPECT_FALSE(HavePublicAddress());
}

TEST_F(LocalAddressTest, TheListSkipsDownInterfacesAndLoopbackAndHoldsTen)
{
    gInterfaces = {{"lo", "127.0.0.1", true}, {"eth0", "192.168.1.20", true}, {"eth1", "10.1.1.1", false}};
    const char* many[] = {"10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "10.0.0.6",
                          "10.0.0.7", "10.0.0.8", "10.0.0.9", "10.0.0.10", "10.0.0.11"};
    for (const char* address : many)
        gInterfaces.push_back({"tun", address, true});
    char slots[kInterfaceAddressSlots][kInterfaceAddressSlotSize];
    // Filled with a non-zero byte first, so that a zero found later must have been written by the
    // call.
    std::memset(slots, 0x7F, sizeof(slots));
    ASSERT_EQ(ListInterfaceAddresses(slots), 10);
    EXPECT_STREQ(slots[0], "192.168.1.20");
    EXPECT_STREQ(slots[1], "10.0.0.2");
    EXPECT_STREQ(slots[9], "10.0.0.10");
    // Each slot is padded with zero bytes.
    EXPECT_EQ(slots[0][15], 0);
    EXPECT_EQ(GetLocalIP(), "192.168.1.20");
    EXPECT_FALSE(HavePublicAddress());

    gInterfaces.push_back({"wan", "192.0.2.7", true});
    // Removes three tun entries: wan was the twelfth usable address and is now the ninth, which
    // fits the ten slots.
    gInterfaces.erase(gInterfaces.begin() + 3, gInterfaces.begin() + 6);
    EXPECT_TRUE(HavePublicAddress());
}

TEST_F(LocalAddressTest, AnUnreadableListGivesNoAddress)
{
    GetNetworkSocketCalls().listInterfaces = &FailList;
    char slots[kInterfaceAddressSlots][kInterfaceAddressSlotSize] = {};
    EXPECT_EQ(ListInterfaceAddresses(slots), 0);
    EXPECT_EQ(GetLocalIP(), "0.0.0.0");
}

TEST_F(LocalAddressTest, TheProbeAddressNamesTheLocalAddressItsTrafficWouldLeaveFrom)
{
    gInterfaces = {{"eth0", "192.168.1.20", true}};
    // Connecting a UDP socket sends nothing; loopback traffic leaves from the loopback address.
    SetLocalAddressProbe("127.0.0.1");
    // The fake list holds only eth0, so this address can come only from the probe; clearing the
    // probe brings back the first listed one.
    EXPECT_EQ(GetLocalIP(), "127.0.0.1");
    SetLocalAddressProbe("");
    EXPECT_EQ(GetLocalIP(), "192.168.1.20");
}
