#pragma once
// The engine's own messages between peers (ids 127 to 136, 253 and 254) and the address as it
// travels inside them: the bitwise complement of the four IPv4 bytes in dotted order, then the
// port in network byte order.

#include <cstdint>

#include "Platform/NetworkKit/NetworkKit.h"

enum NetworkMessageId : uint8_t
{
    kMsgStateUpdate = 127,
    kMsgStateInitial = 128,
    kMsgInitReply = 129,
    kMsgRemoveRPCs = 130,
    kMsgClientInit = 131,
    kMsgProxyClientInit = 132,
    kMsgProxyToServer = 133,
    kMsgProxyToClient = 134,
    kMsgProxyRelayed = 135,
    kMsgProxyServerInit = 136,
    kMsgTesterPortTest = 253,
    kMsgTesterPortBlocked = 254,
};

enum
{
    kNetworkProtocolVersion = 1,
    // Bytes of an address on the wire.
    kNetworkAddressBytes = 6,
};

void WriteNetworkAddress(NetworkKit::BitStream& stream, const NetworkKit::Address& address);
bool ReadNetworkAddress(NetworkKit::BitStream& stream, NetworkKit::Address& address);
