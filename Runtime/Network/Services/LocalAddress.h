#pragma once
// The device's own IPv4 addresses: the one outgoing traffic would leave from, the interface list,
// and whether any of them is public (reachable without a NAT router in between).

#include <cstdint>
#include <string>

enum
{
    kInterfaceAddressSlots = 10,
    kInterfaceAddressSlotSize = 16,
};

// The outside IPv4 address a UDP socket is connected to (nothing is sent) to learn which local
// address would be used. Empty by default: then the interface list answers, and nothing outside
// is named.
void SetLocalAddressProbe(const std::string& ipv4);
const std::string& GetLocalAddressProbe();

// Dotted text of the device's IPv4 address, "0.0.0.0" when it has none.
std::string GetLocalIP();
// Up to 10 dotted addresses of interfaces that are up, IPv4 and not 127.0.0.1, each in a slot of 16
// bytes ending in zero bytes; the number written.
int ListInterfaceAddresses(char slots[kInterfaceAddressSlots][kInterfaceAddressSlotSize]);
// Whether an interface that is up holds an IPv4 loopback address (127.x.x.x).
bool HaveLoopbackInterface();
// address holds a.b.c.d as (a << 24) | (b << 16) | (c << 8) | d. Private ranges and 127.0.0.1 are
// not public; the first and last address of each private range and every other loopback address
// are.
bool IsPublicAddress(uint32_t address);
bool IsPublicAddress(const std::string& dotted);
bool HavePublicAddress();
