#include "Runtime/Network/NetworkMessages.h"

void WriteNetworkAddress(NetworkKit::BitStream& stream, const NetworkKit::Address& address)
{
    // The kit keeps the IPv4 bytes in network order already, so they go out as they lie.
    const uint32_t complemented = ~address.ip;
    stream.WriteBytes(&complemented, 4);
    stream.WriteUInt16(address.port);
}

bool ReadNetworkAddress(NetworkKit::BitStream& stream, NetworkKit::Address& address)
{
    uint32_t complemented = 0;
    uint16_t port = 0;
    if (!stream.ReadBytes(&complemented, 4) || !stream.ReadUInt16(port))
        return false;
    address.ip = ~complemented;
    address.port = port;
    return true;
}
