// 64-byte reliable round trips over loopback: the networking kit's peers (handshake, queue and
// service thread included) against two bare ENet hosts serviced in the same thread.

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <cstdint>
#include <cstring>
#include <thread>

#include "Platform/NetworkKit/NetworkKit.h"

namespace
{
NetworkKit::Packet* WaitPacket(NetworkKit::Peer& peer, uint8_t id)
{
    for (;;)
    {
        if (NetworkKit::Packet* p = peer.Receive())
        {
            if (p->length() > 0 && p->data()[0] == id)
                return p;
            peer.Deallocate(p);
        }
        else
            std::this_thread::yield();
    }
}

void KitRoundTrip(benchmark::State& state)
{
    NetworkKit::Peer server, client;
    // Loopback only, like every host the benchmarks open.
    server.Settings().bindAddress = "127.0.0.1";
    client.Settings().bindAddress = "127.0.0.1";
    server.Startup(1, 0);
    server.SetMaximumIncomingConnections(1);
    client.Startup(1, 0);
    client.Connect("127.0.0.1", server.GetInternalAddress().port, "");
    NetworkKit::Packet* accepted = WaitPacket(client, NetworkKit::kIdConnectionRequestAccepted);
    NetworkKit::Address serverAddress = accepted->address;
    client.Deallocate(accepted);
    NetworkKit::Packet* incoming = WaitPacket(server, NetworkKit::kIdNewIncomingConnection);
    NetworkKit::Address clientAddress = incoming->address;
    server.Deallocate(incoming);

    uint8_t payload[64] = {200};
    NetworkKit::BitStream message(payload, sizeof payload);
    for (auto _ : state)
    {
        client.Send(message, NetworkKit::kReliableOrdered, serverAddress);
        NetworkKit::Packet* there = WaitPacket(server, 200);
        server.Deallocate(there);
        server.Send(message, NetworkKit::kReliableOrdered, clientAddress);
        NetworkKit::Packet* back = WaitPacket(client, 200);
        client.Deallocate(back);
    }
}
BENCHMARK(KitRoundTrip)->UseRealTime();

ENetPacket* ServiceUntilReceive(ENetHost* host)
{
    ENetEvent event;
    for (;;)
        if (enet_host_service(host, &event, 0) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            return event.packet;
}

void BareEnetRoundTrip(benchmark::State& state)
{
    enet_initialize();
    ENetAddress loopback{};
    enet_address_set_host_ip(&loopback, "127.0.0.1");
    loopback.port = 0;
    ENetHost* server = enet_host_create(&loopback, 1, 1, 0, 0);
    ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress target{};
    enet_address_set_host_ip(&target, "127.0.0.1");
    target.port = server->address.port;
    ENetPeer* toServer = enet_host_connect(client, &target, 1, 0);
    ENetPeer* toClient = nullptr;
    ENetEvent event;
    bool clientUp = false;
    while (!clientUp || toClient == nullptr)
    {
        if (enet_host_service(client, &event, 0) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
            clientUp = true;
        if (enet_host_service(server, &event, 0) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
            toClient = event.peer;
    }
    uint8_t payload[64] = {200};
    for (auto _ : state)
    {
        enet_peer_send(toServer, 0, enet_packet_create(payload, sizeof payload, ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(client);
        enet_packet_destroy(ServiceUntilReceive(server));
        enet_peer_send(toClient, 0, enet_packet_create(payload, sizeof payload, ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(server);
        enet_packet_destroy(ServiceUntilReceive(client));
    }
    enet_host_destroy(client);
    enet_host_destroy(server);
}
BENCHMARK(BareEnetRoundTrip)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
