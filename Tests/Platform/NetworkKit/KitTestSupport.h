#pragma once
// What the kit's tests share to drive a host: a pinned clock, a client of their own over bare ENet
// and the raw datagrams it sends from its socket as ENet lays them out.

#include "Platform/NetworkKit/NetworkKit.h"

#include <enet/enet.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace KitTestSupport
{
using namespace NetworkKit;

// The kit's clock stands still unless a case moves it, so no kit time-out fires on its own.
struct PinnedClock
{
    PinnedClock() { SetTimeMs(1000000); }
    ~PinnedClock() { UseSystemClock(); }
};

// Takes packets until one with the id arrives (true) or a generous real-time bound passes.
inline bool WaitForId(Peer& peer, uint8_t id, Packet* out = nullptr, int realMs = 5000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    while (std::chrono::steady_clock::now() < end)
    {
        if (Packet* p = peer.Receive())
        {
            bool match = p->length() > 0 && p->data()[0] == id;
            if (match && out != nullptr)
                *out = *p;
            peer.Deallocate(p);
            if (match)
                return true;
        }
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

inline uint16_t PortOf(Peer& peer) { return peer.GetInternalAddress().port; }

// A client of the test's own over bare ENet: it says its hello when told to and reads the
// server's answer ('A' or 'R' and a code) from the kit's control channel.
struct BareClient
{
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    bool ended = false;
    int answer = 0;
    int code = 0;
    // Packets taken on the caller's channel.
    size_t received = 0;

    // From the loopback port given, or one the system picks.
    explicit BareClient(uint16_t port, uint16_t from = 0)
    {
        ENetAddress own{};
        enet_address_set_host_ip(&own, "127.0.0.1");
        own.port = from;
        host = enet_host_create(from != 0 ? &own : nullptr, 1, 2, 0, 0);
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        if (host != nullptr)
            peer = enet_host_connect(host, &address, 2, 1);
    }
    ~BareClient()
    {
        if (host != nullptr)
            enet_host_destroy(host);
    }
    void Service()
    {
        ENetEvent event;
        while (host != nullptr && enet_host_service(host, &event, 0) > 0)
        {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                connected = true;
            else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                ended = true;
            else if (event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                received += event.channelID == 0;
                if (event.channelID == 1 && event.packet->dataLength >= 1 && answer == 0)
                {
                    answer = event.packet->data[0];
                    code = event.packet->dataLength >= 2 ? event.packet->data[1] : 0;
                }
                enet_packet_destroy(event.packet);
            }
        }
    }
    void Hello(uint64_t guid)
    {
        uint8_t hello[12] = {'H', 1};
        for (int i = 0; i < 8; ++i)
            hello[2 + i] = uint8_t(guid >> (56 - 8 * i));
        enet_peer_send(peer, 1, enet_packet_create(hello, sizeof hello, ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host);
    }
};

// Takes and drops what the server has for its caller, as a frame would.
inline void Drop(Peer& peer)
{
    while (Packet* p = peer.Receive())
        peer.Deallocate(p);
}
// One datagram from the bare client's own socket, in its connection's slot with the session given:
// the commands as ENet lays them out.
// With sentTime the header carries a sent time, without which ENet reads no command to acknowledge.
inline void SendRaw(BareClient& client, uint16_t port, unsigned session, const std::vector<uint8_t>& commands, bool sentTime = false)
{
    std::vector<uint8_t> datagram(2);
    const uint16_t word = uint16_t(client.peer->outgoingPeerID | (session << ENET_PROTOCOL_HEADER_SESSION_SHIFT) |
                                   (sentTime ? unsigned(ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) : 0u));
    datagram[0] = uint8_t(word >> 8);
    datagram[1] = uint8_t(word);
    if (sentTime)
        datagram.insert(datagram.end(), {0x12, 0x34});
    datagram.insert(datagram.end(), commands.begin(), commands.end());
    ENetAddress target{};
    enet_address_set_host_ip(&target, "127.0.0.1");
    target.port = port;
    ENetBuffer buffer{datagram.data(), datagram.size()};
    enet_socket_send(client.host->socket, &target, &buffer, 1);
}

inline void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}

inline bool ServiceUntil(BareClient& client, Peer& server, const std::function<bool()>& done)
{
    for (int i = 0; i < 2500 && !done(); ++i)
    {
        client.Service();
        Drop(server);
        SleepMs(1);
    }
    return done();
}
// Empty reliable packets (no data byte) on the channel, of the sequence numbers from first to last.
inline std::vector<uint8_t> EmptyReliables(uint8_t channel, unsigned first, unsigned last)
{
    std::vector<uint8_t> commands;
    for (unsigned sequence = first; sequence <= last; ++sequence)
    {
        commands.push_back(uint8_t(unsigned(ENET_PROTOCOL_COMMAND_SEND_RELIABLE) | unsigned(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE)));
        commands.push_back(channel);
        Put16(commands, sequence);
        Put16(commands, 0);
    }
    return commands;
}

// Waits until the peer's service thread has ended two more passes, so that what was sent to it
// has been read.
inline void WaitForTwoPasses(const Peer& peer)
{
    const uint64_t from = peer.GetServicePasses();
    for (int i = 0; i < 5000 && peer.GetServicePasses() < from + 2; ++i)
        SleepMs(1);
}
} // namespace KitTestSupport
