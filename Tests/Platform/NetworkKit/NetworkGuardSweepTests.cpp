// Every kind of ENet command with its fields at their edges, from every kind of source, against a
// kit server with a legitimate player on it: the server keeps reading for everyone, keeps what it
// holds within its bound, never sends a stranger more than it sent, and the player's link is
// left as it was.

#include "Platform/NetworkKit/NetworkGuard.h"
#include "Platform/NetworkKit/NetworkKit.h"
#include "Tests/Platform/NetworkKit/KitTestSupport.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace NetworkKit;
using namespace KitTestSupport;

namespace
{
uint8_t Acknowledged(uint8_t kind) { return uint8_t(kind | ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE); }

std::vector<uint8_t> Header(uint8_t kind, uint8_t channel, uint16_t sequence)
{
    std::vector<uint8_t> out = {kind, channel};
    Put16(out, sequence);
    return out;
}

// `count` copies of one command, as many as fit a datagram of ENet's largest size.
std::vector<uint8_t> Repeated(const std::vector<uint8_t>& command, size_t count)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < count && out.size() + command.size() <= 4000; ++i)
        out.insert(out.end(), command.begin(), command.end());
    return out;
}

struct Edge
{
    std::string name;
    // The datagram's commands; `step` makes the datagram of each step (a sweep of numbers).
    std::function<std::vector<uint8_t>(unsigned step)> commands;
};

// Reliable numbers far ahead of anything the legitimate player sends in the sweep, inside
// ENet's window.
enum { kFar = 16384 };

std::vector<Edge> Edges()
{
    std::vector<Edge> edges;
    auto fixed = [&](std::string name, std::vector<uint8_t> commands) {
        edges.push_back({std::move(name), [commands](unsigned) { return commands; }});
    };
    for (uint16_t sequence : {uint16_t(0), uint16_t(0xFFFF)})
        for (uint16_t time : {uint16_t(0), uint16_t(0xFFFF)})
        {
            std::vector<uint8_t> ack = Header(ENET_PROTOCOL_COMMAND_ACKNOWLEDGE, 0xFF, 0);
            Put16(ack, sequence);
            Put16(ack, time);
            fixed("acknowledge of " + std::to_string(sequence) + " at " + std::to_string(time), Repeated(ack, 500));
        }
    for (uint8_t fill : {uint8_t(0), uint8_t(0xFF)})
    {
        std::vector<uint8_t> connect = Header(Acknowledged(ENET_PROTOCOL_COMMAND_CONNECT), 0xFF, 1);
        connect.resize(sizeof(ENetProtocolConnect), fill);
        fixed("connect in a slot, fields " + std::to_string(fill), Repeated(connect, 80));
        std::vector<uint8_t> verify = Header(Acknowledged(ENET_PROTOCOL_COMMAND_VERIFY_CONNECT), 0xFF, 1);
        verify.resize(sizeof(ENetProtocolVerifyConnect), fill);
        fixed("verify connect, fields " + std::to_string(fill), Repeated(verify, 80));
    }
    fixed("pings", Repeated(Header(Acknowledged(ENET_PROTOCOL_COMMAND_PING), 0xFF, 7), 1000));
    // Reliables: far out of order (each step further back), one number repeated, outside the window, lying lengths.
    edges.push_back({"empty reliables far out of order", [](unsigned step) {
                         return EmptyReliables(0, kFar + 11000 - 660 * (step + 1), kFar + 11000 - 660 * step - 1);
                     }});
    edges.push_back({"one empty reliable repeated", [](unsigned step) { return Repeated(EmptyReliables(0, kFar + step % 4, kFar + step % 4), 680); }});
    fixed("reliables outside the window", EmptyReliables(0, 0x7000, 0x7000 + 600));
    for (uint8_t channel : {uint8_t(1), uint8_t(0xFE)})
    {
        std::vector<uint8_t> lying = Header(Acknowledged(ENET_PROTOCOL_COMMAND_SEND_RELIABLE), channel, kFar);
        Put16(lying, 0xFFFF);
        lying.resize(lying.size() + 10, 0xAB);
        fixed("reliable of a lying length on channel " + std::to_string(channel), lying);
    }
    for (uint16_t length : {uint16_t(0), uint16_t(1)})
    {
        std::vector<uint8_t> unreliable = Header(ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE, 0, kFar);
        Put16(unreliable, 0xFFFF);
        Put16(unreliable, length);
        unreliable.resize(unreliable.size() + length, 0xAB);
        fixed("unreliables waiting on a far reliable, " + std::to_string(length) + " bytes", Repeated(unreliable, 440));
        std::vector<uint8_t> unsequenced = Header(uint8_t(unsigned(ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED) | unsigned(ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED)), 0, 0);
        Put16(unsequenced, 0xFFFF);
        Put16(unsequenced, length);
        unsequenced.resize(unsequenced.size() + length, 0xAB);
        fixed("unsequenced of group 65535, " + std::to_string(length) + " bytes", Repeated(unsequenced, 440));
    }
    for (uint32_t total : {uint32_t(0), uint32_t(200000), uint32_t(0xFFFFFFFF)})
        for (uint8_t kind : {uint8_t(Acknowledged(ENET_PROTOCOL_COMMAND_SEND_FRAGMENT)), uint8_t(ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT)})
        {
            std::vector<uint8_t> fragment = Header(kind, 0, kFar);
            Put16(fragment, kFar);
            Put16(fragment, 1);
            Put32(fragment, total / 1000 + 1);
            Put32(fragment, 0);
            Put32(fragment, total);
            Put32(fragment, 0);
            fragment.push_back(0xAB);
            fixed(std::string(kind == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT ? "unreliable " : "") + "fragment of a packet of " +
                      std::to_string(total),
                  Repeated(fragment, 160));
        }
    for (uint32_t value : {uint32_t(0), uint32_t(1), uint32_t(0xFFFFFFFF)})
    {
        std::vector<uint8_t> limit = Header(Acknowledged(ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT), 0xFF, 0);
        Put32(limit, value);
        Put32(limit, value);
        fixed("bandwidth limit of " + std::to_string(value), limit);
        std::vector<uint8_t> throttle = Header(Acknowledged(ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE), 0xFF, 0);
        Put32(throttle, value);
        Put32(throttle, value);
        Put32(throttle, 32);
        fixed("throttle configure of " + std::to_string(value), throttle);
    }
    return edges;
}

enum class From { kStranger, kPlayer, kForged };
const char* Name(From from) { return from == From::kStranger ? "a stranger" : from == From::kPlayer ? "a player" : "forged from a player's address"; }

// Raw pings from a socket of the probe's own, each sent as the sweep goes: the work the server
// did before it answered each, as the processor time this process spent meanwhile, in
// milliseconds. The median is what a read waits for; a server that stops reading to walk what a
// source left it spends it on all of them. Time on the wall would also count what other
// programs on the same processor ran meanwhile, which says nothing of the server.
class Probe
{
public:
    explicit Probe(uint16_t port) : m_Socket(enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM))
    {
        enet_address_set_host_ip(&m_Target, "127.0.0.1");
        m_Target.port = port;
    }
    ~Probe() { enet_socket_destroy(m_Socket); }
    void Send()
    {
        uint8_t ping[13] = {0xFF, 'V', 'K', 'P', 1, uint8_t(m_Sent.size()), 0, 0, 0, 0, 0, 0, 0};
        ENetBuffer buffer{ping, sizeof ping};
        m_Sent.push_back(std::clock());
        enet_socket_send(m_Socket, &m_Target, &buffer, 1);
    }
    // Waits for every answer (an unanswered ping counts as waiting for ever).
    double MedianMs()
    {
        std::vector<double> waited(m_Sent.size(), 1e9);
        for (size_t got = 0; got < m_Sent.size();)
        {
            enet_uint32 wait = ENET_SOCKET_WAIT_RECEIVE;
            if (enet_socket_wait(m_Socket, &wait, 5000) != 0 || wait == 0)
                break;
            uint8_t pong[64];
            ENetBuffer in{pong, sizeof pong};
            ENetAddress from{};
            if (enet_socket_receive(m_Socket, &from, &in, 1) == 13 && pong[4] == 2 && pong[5] < m_Sent.size())
            {
                waited[pong[5]] = double(std::clock() - m_Sent[pong[5]]) * 1000.0 / CLOCKS_PER_SEC;
                ++got;
            }
        }
        m_Sent.clear();
        std::sort(waited.begin(), waited.end());
        return waited.empty() ? 0 : waited[waited.size() / 2];
    }

private:
    ENetSocket m_Socket;
    ENetAddress m_Target{};
    std::vector<std::clock_t> m_Sent;
};

Address SourceOf(BareClient& client)
{
    ENetAddress own{};
    enet_socket_get_address(client.host->socket, &own);
    Address source;
    source.SetHost("127.0.0.1");
    source.port = own.port;
    return source;
}

std::unique_ptr<BareClient> Join(Peer& server, bool hello, uint64_t guid)
{
    auto client = std::make_unique<BareClient>(PortOf(server));
    EXPECT_TRUE(ServiceUntil(*client, server, [&] { return client->connected; }));
    if (hello)
    {
        client->Hello(guid);
        EXPECT_TRUE(ServiceUntil(*client, server, [&] { return client->answer != 0; }));
        EXPECT_EQ(client->answer, 'A');
    }
    return client;
}
} // namespace

// The work a source may make the probe's reads wait for. The thread checker runs the host's every step
// some five times slower, its own waits with it; a guard that lets a source stall the host (the
// waits it stopped were of 165-815 ms) is still well past it.
#if defined(__SANITIZE_THREAD__)
constexpr double kProbeWaitMs = 50.0;
#else
constexpr double kProbeWaitMs = 10.0;
#endif

TEST(NetworkGuardSweep, EveryCommandKindAtItsEdgesFromEverySourceLeavesReadsQuickHeldBytesBoundedStrangersUnamplifiedAndAPlayersLinkAsItWas)
{
    PinnedClock clock;
    Peer server;
    ASSERT_TRUE(server.Startup(8, 0));
    server.SetMaximumIncomingConnections(8);
    std::unique_ptr<BareClient> legitimate = Join(server, true, 1);
    const Address legitimateAddress = SourceOf(*legitimate);
    uint8_t number = 0;
    uint64_t guid = 100;
    const size_t bound = server.Settings().maximumHeldBytes;
    // SWEEP_ONLY runs the edges whose name holds it.
    const char* only = std::getenv("SWEEP_ONLY");
    for (const Edge& edge : Edges())
        for (From from : {From::kStranger, From::kPlayer, From::kForged})
        {
            if (only != nullptr && edge.name.find(only) == std::string::npos)
                continue;
            SCOPED_TRACE(edge.name + " from " + Name(from));
            std::unique_ptr<BareClient> own;
            if (from != From::kForged)
                own = Join(server, from == From::kPlayer, ++guid);
            BareClient& sender = from == From::kForged ? *legitimate : *own;
            const size_t sentBefore = sender.host->totalSentData, receivedBefore = sender.host->totalReceivedData;
            size_t raw = 0;
            Probe probe(PortOf(server));
            // What the reads wait for without the source.
            for (int i = 0; i < 16; ++i)
                probe.Send();
            const double idle = probe.MedianMs();
            for (unsigned step = 0; step < 16; ++step)
            {
                const std::vector<uint8_t> commands = edge.commands(step);
                SendRaw(sender, PortOf(server), sender.peer->outgoingSessionID, commands, true);
                raw += 4 + commands.size();
                probe.Send();
            }
            EXPECT_LE(probe.MedianMs(), kProbeWaitMs + idle) << "the processor time the probe's reads waited for, in ms, beyond " << idle << " ms without the source";
            WaitForTwoPasses(server);
            for (int i = 0; i < 20; ++i)
            {
                sender.Service();
                legitimate->Service();
                Drop(server);
                SleepMs(1);
            }
            EXPECT_LE(server.GetHeldBytes(SourceOf(sender)), bound + bound / 8) << "what ENet holds for the source";
            if (from == From::kStranger)
            {
                const size_t sent = sender.host->totalSentData - sentBefore + raw;
                const size_t received = sender.host->totalReceivedData - receivedBefore;
                EXPECT_LE(received, sent) << "bytes the server sent the stranger against what it sent";
            }

            // The legitimate player's own packets all come in, and the server's unreliable
            // states all reach it: its sending is as it was.
            const size_t before = legitimate->received;
            const uint8_t own_[2] = {200, ++number};
            enet_peer_send(legitimate->peer, 0, enet_packet_create(own_, 2, ENET_PACKET_FLAG_RELIABLE));
            enet_host_flush(legitimate->host);
            bool arrived = false;
            for (int i = 0; i < 2500 && !arrived; ++i)
            {
                legitimate->Service();
                while (Packet* p = server.Receive())
                {
                    arrived = arrived || (p->length() == 2 && p->data()[0] == 200 && p->data()[1] == number && p->address == legitimateAddress);
                    server.Deallocate(p);
                }
                SleepMs(1);
            }
            EXPECT_TRUE(arrived) << "the player's reliable packet";
            // ENet's own throttle drops some of them while the player's acknowledgements come late, as
            // they do on a processor shared with a busy program. So states go until 20 have come, out
            // of at most 100: a link whose sending a source slowed to a few in 32 gets a dozen at most.
            int states = 0;
            const auto come = [&] { return legitimate->received >= before + 20; };
            for (; states < 100 && !come(); ++states)
            {
                BitStream message;
                message.WriteUInt8(201);
                message.WriteUInt8(uint8_t(states));
                server.Send(message, kUnreliableSequenced, legitimateAddress);
                legitimate->Service();
                Drop(server);
                SleepMs(1);
            }
            EXPECT_TRUE(ServiceUntil(*legitimate, server, come))
                << "the server's states to the player: " << legitimate->received - before << " of " << states;
            EXPECT_FALSE(legitimate->ended);
            EXPECT_TRUE(server.IsConnected(legitimateAddress));
            if (own != nullptr)
            {
                enet_peer_disconnect_now(own->peer, 0);
                WaitForTwoPasses(server);
                Drop(server);
            }
            // Each source's budget for the next case.
            AdvanceTimeMs(1000);
        }
    for (const PeerNotice& notice : server.TakeNotices())
        std::printf("%s (%zu)\n", notice.text.c_str(), notice.count);
}

TEST(NetworkGuardSweep, BandwidthLimitsAndThrottlesForgedFromAPlayersAddressLeaveHowTheServerSendsToItWithOneLine)
{
    // Eight datagrams from the player's own address and port, each a bandwidth limit of 1 B/s and
    // a throttle that falls at once and never climbs: ENet would send the player next to nothing
    // of what is not reliable for the rest of its link. What ENet itself sends at every connect
    // (no limit) is taken without a word.
    PinnedClock clock;
    Peer server;
    ASSERT_TRUE(server.Startup(2, 0));
    server.SetMaximumIncomingConnections(2);
    std::unique_ptr<BareClient> player = Join(server, true, 1);
    const Address address = SourceOf(*player);
    server.TakeNotices();
    for (int i = 0; i < 8; ++i)
    {
        std::vector<uint8_t> commands = Header(Acknowledged(ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT), 0xFF, 0);
        Put32(commands, 1);
        Put32(commands, 1);
        std::vector<uint8_t> throttle = Header(Acknowledged(ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE), 0xFF, 0);
        Put32(throttle, 1);
        Put32(throttle, 0);
        Put32(throttle, 32);
        commands.insert(commands.end(), throttle.begin(), throttle.end());
        SendRaw(*player, PortOf(server), player->peer->outgoingSessionID, commands, true);
    }
    std::vector<uint8_t> none = Header(Acknowledged(ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT), 0xFF, 0);
    Put32(none, 0);
    Put32(none, 0);
    SendRaw(*player, PortOf(server), player->peer->outgoingSessionID, none, true);
    WaitForTwoPasses(server);
    // Past ENet's bandwidth throttle interval (a second of its own clock), the states still all
    // go: those sent in the second after it are counted.
    const auto start = std::chrono::steady_clock::now();
    size_t sent = 0, sentBefore = 0, receivedBefore = 0;
    bool counting = false;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2500))
    {
        if (!counting && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(1500))
        {
            player->Service();
            counting = true;
            sentBefore = sent;
            receivedBefore = player->received;
        }
        BitStream message;
        message.WriteUInt8(201);
        message.WriteUInt16(uint16_t(sent++));
        server.Send(message, kUnreliableSequenced, address);
        player->Service();
        Drop(server);
        SleepMs(4);
    }
    const size_t counted = sent - sentBefore;
    EXPECT_TRUE(ServiceUntil(*player, server, [&] { return player->received - receivedBefore >= counted * 9 / 10; }))
        << player->received - receivedBefore << " of " << counted;
    EXPECT_FALSE(player->ended);
    size_t lines = 0;
    for (const PeerNotice& notice : server.TakeNotices())
        if (notice.kind == kNoticeSendingChange)
        {
            ++lines;
            EXPECT_EQ(notice.count, 8u);
            EXPECT_EQ(notice.text, "Refused what commands from " + address.ToString() +
                                       " asked of how this host sends to it (a bandwidth limit or throttle of values the kit's own hosts never send): the link's sending kept");
        }
        else
            ADD_FAILURE() << notice.text;
    EXPECT_EQ(lines, 1u);
}

TEST(NetworkGuardSweep, AConnectForgedFromAThirdPartysAddressMakesTheServerSendItLessThanTheForgerSent)
{
    // A connect from an address that never answers it (a third party's, forged), then blind
    // acknowledgements of the server's verify and pings at every slot and session it may have
    // taken. The third party receives what the server sends it; a client whose verify is lost
    // sends its connect again and is answered again.
    PinnedClock clock;
    Peer server;
    ASSERT_TRUE(server.Startup(4, 0));
    server.SetMaximumIncomingConnections(4);
    ENetSocket third = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ENetAddress own{};
    enet_address_set_host_ip(&own, "127.0.0.1");
    ASSERT_EQ(enet_socket_bind(third, &own), 0);
    ENetAddress target{};
    enet_address_set_host_ip(&target, "127.0.0.1");
    target.port = PortOf(server);
    size_t forged = 0;
    auto send = [&](unsigned peerID, unsigned session, const std::vector<uint8_t>& commands) {
        std::vector<uint8_t> datagram;
        Put16(datagram, peerID | (session << ENET_PROTOCOL_HEADER_SESSION_SHIFT) | ENET_PROTOCOL_HEADER_FLAG_SENT_TIME);
        Put16(datagram, 0x1234);
        datagram.insert(datagram.end(), commands.begin(), commands.end());
        ENetBuffer buffer{datagram.data(), datagram.size()};
        enet_socket_send(third, &target, &buffer, 1);
        forged += datagram.size();
    };
    auto connect = [&] {
        std::vector<uint8_t> command = Header(Acknowledged(ENET_PROTOCOL_COMMAND_CONNECT), 0xFF, 1);
        Put16(command, 0);
        command.push_back(0xFF);
        command.push_back(0xFF);
        for (uint32_t field : {1392u, 32768u, 2u, 0u, 0u, 5000u, 2u, 2u, 0x5EEDu, 1u})
            Put32(command, field);
        send(ENET_PROTOCOL_MAXIMUM_PEER_ID, 0, command);
    };
    size_t received = 0;
    auto take = [&] {
        for (;;)
        {
            enet_uint32 wait = ENET_SOCKET_WAIT_RECEIVE;
            if (enet_socket_wait(third, &wait, 0) != 0 || wait == 0)
                return;
            uint8_t in[4096];
            ENetBuffer buffer{in, sizeof in};
            ENetAddress from{};
            const int got = enet_socket_receive(third, &from, &buffer, 1);
            if (got <= 0)
                return;
            received += size_t(got);
        }
    };
    // Unanswered, the connect has its verify once, whatever ENet's own time-outs (its round-trip
    // time-out is half a second, doubling, of its own clock; the kit's clock stands still, so the
    // stranger stays until it is moved).
    connect();
    auto waitReal = [&](int ms) {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ms))
        {
            take();
            Drop(server);
            SleepMs(5);
        }
        take();
    };
    waitReal(1800);
    EXPECT_EQ(received, size_t(4 + sizeof(ENetProtocolVerifyConnect))) << "one verify";
    // Sent again (as a client whose verify was lost would), it is answered again.
    connect();
    waitReal(300);
    EXPECT_EQ(received, size_t(2 * (4 + sizeof(ENetProtocolVerifyConnect)))) << "a verify for each connect";
    // Blind acknowledgements of the verify (its number is always the same) and pings, at every
    // slot and session: ENet answers each ping it takes.
    for (unsigned slot = 0; slot < 6; ++slot)
        for (unsigned session = 0; session < 4; ++session)
        {
            std::vector<uint8_t> commands = Header(ENET_PROTOCOL_COMMAND_ACKNOWLEDGE, 0xFF, 0);
            Put16(commands, 1);
            Put16(commands, 0);
            const std::vector<uint8_t> pings = Repeated(Header(Acknowledged(ENET_PROTOCOL_COMMAND_PING), 0xFF, 2), 100);
            commands.insert(commands.end(), pings.begin(), pings.end());
            send(slot, session, commands);
        }
    waitReal(1500);
    EXPECT_LE(received, forged) << "bytes the server sent the third party against what the forger sent";
    AdvanceTimeMs(server.Settings().helloTimeoutMs);
    for (int i = 0; i < 100 && server.GetConnectionCount() > 0; ++i)
    {
        WaitForTwoPasses(server);
        Drop(server);
    }
    take();
    EXPECT_LE(received, forged);
    enet_socket_destroy(third);
}
