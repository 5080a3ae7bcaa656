#include "Platform/NetworkKit/NetworkGuard.h"
#include "Platform/NetworkKit/NetworkKit.h"
#include "Tests/Platform/NetworkKit/KitTestSupport.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace NetworkKit;
using namespace KitTestSupport;

namespace
{
std::string Hex(const BitStream& s)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < s.GetNumberOfBytesUsed(); ++i)
    {
        if (!out.empty())
            out += ' ';
        out += digits[s.GetData()[i] >> 4];
        out += digits[s.GetData()[i] & 15];
    }
    return out;
}
} // namespace

TEST(NetworkKitBitStream, RightAlignedWritesTakeTheLowBitsOfTheLastByte)
{
    struct Case
    {
        uint32_t value;
        size_t bits;
        const char* bytes;
    };
    const Case cases[] = {{300, 10, "2C 40"}, {5, 14, "05 00"}, {0xFF, 8, "FF"}, {1, 1, "80"}, {0x12345678, 32, "78 56 34 12"}};
    for (const Case& c : cases)
    {
        uint8_t le[4] = {uint8_t(c.value), uint8_t(c.value >> 8), uint8_t(c.value >> 16), uint8_t(c.value >> 24)};
        BitStream s;
        s.WriteBitsRightAligned(le, c.bits);
        EXPECT_EQ(Hex(s), c.bytes) << c.value << " in " << c.bits;
        uint8_t back[4] = {};
        ASSERT_TRUE(s.ReadBitsRightAligned(back, c.bits));
        uint32_t mask = c.bits == 32 ? ~0u : (1u << c.bits) - 1;
        EXPECT_EQ(uint32_t(back[0] | back[1] << 8 | back[2] << 16 | uint32_t(back[3]) << 24), c.value & mask);
        EXPECT_FALSE(s.ReadBit(*reinterpret_cast<bool*>(back)));
    }
}

TEST(NetworkKitBitStream, IntegersGoInNetworkOrderAfterAnyBit)
{
    BitStream s;
    s.WriteBit(true);
    s.WriteUInt16(0x1234);
    EXPECT_EQ(Hex(s), "89 1A 00");
    bool bit = false;
    uint16_t v = 0;
    ASSERT_TRUE(s.ReadBit(bit));
    ASSERT_TRUE(s.ReadUInt16(v));
    EXPECT_TRUE(bit);
    EXPECT_EQ(v, 0x1234);
    uint32_t more = 0;
    EXPECT_FALSE(s.ReadUInt32(more));
}

// Every kind of write and read, started at every bit offset, against the stream's order spelt out
// one bit at a time: the bytes must be those bits packed most significant first, with nothing set
// past the last bit, and every read must give back what went in.
TEST(NetworkKitBitStream, WritesAndReadsAtEveryOffsetMatchTheBitOrder)
{
    enum Kind { kBits, kRightAligned, kUInt8, kUInt16, kUInt32, kUInt64 };
    struct Case
    {
        Kind kind;
        size_t bits;
    };
    const Case cases[] = {{kBits, 1},         {kBits, 7},         {kBits, 8},         {kBits, 13},    {kBits, 32},
                          {kBits, 45},        {kBits, 72},        {kRightAligned, 3}, {kRightAligned, 8},
                          {kRightAligned, 21}, {kRightAligned, 40}, {kUInt8, 8},        {kUInt16, 16}, {kUInt32, 32},
                          {kUInt64, 64}};
    uint8_t source[9];
    for (size_t i = 0; i < sizeof source; ++i)
        source[i] = uint8_t(0xA5 ^ (i * 0x3B));
    for (const Case& c : cases)
        for (size_t offset = 0; offset < 8; ++offset)
        {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.bits << " bits after " << offset);
            BitStream s;
            std::vector<bool> expected;
            for (size_t i = 0; i < offset; ++i)
            {
                s.WriteBit(i % 2 == 0);
                expected.push_back(i % 2 == 0);
            }
            uint64_t integer = 0;
            for (size_t i = 0; i < 8; ++i)
                integer = (integer << 8) | source[i];
            switch (c.kind)
            {
            case kBits:
                s.WriteBits(source, c.bits);
                for (size_t i = 0; i < c.bits; ++i)
                    expected.push_back((source[i / 8] >> (7 - i % 8)) & 1);
                break;
            case kRightAligned:
                s.WriteBitsRightAligned(source, c.bits);
                for (size_t i = 0; i < c.bits / 8 * 8; ++i)
                    expected.push_back((source[i / 8] >> (7 - i % 8)) & 1);
                for (size_t i = 0; i < c.bits % 8; ++i)
                    expected.push_back((source[c.bits / 8] >> (c.bits % 8 - 1 - i)) & 1);
                break;
            default:
                if (c.kind == kUInt8)
                    s.WriteUInt8(uint8_t(integer));
                else if (c.kind == kUInt16)
                    s.WriteUInt16(uint16_t(integer));
                else if (c.kind == kUInt32)
                    s.WriteUInt32(uint32_t(integer));
                else
                    s.WriteUInt64(integer);
                for (size_t i = c.bits; i-- > 0;)
                    expected.push_back((integer >> i) & 1);
                break;
            }
            ASSERT_EQ(s.GetNumberOfBitsUsed(), expected.size());
            std::vector<uint8_t> packed((expected.size() + 7) / 8, 0);
            for (size_t i = 0; i < expected.size(); ++i)
                if (expected[i])
                    packed[i / 8] |= uint8_t(0x80 >> (i % 8));
            ASSERT_EQ(std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed()), packed);

            for (size_t i = 0; i < offset; ++i)
            {
                bool bit = false;
                ASSERT_TRUE(s.ReadBit(bit));
                EXPECT_EQ(bit, i % 2 == 0);
            }
            uint8_t back[9];
            std::memset(back, 0xEE, sizeof back);
            uint64_t value = 0;
            switch (c.kind)
            {
            case kBits:
            {
                ASSERT_TRUE(s.ReadBits(back, c.bits));
                for (size_t i = 0; i < (c.bits + 7) / 8; ++i)
                {
                    const uint8_t keep = i < c.bits / 8 ? 0xFF : uint8_t(0xFF00 >> (c.bits % 8));
                    EXPECT_EQ(back[i], source[i] & keep) << "byte " << i;
                }
                break;
            }
            case kRightAligned:
                ASSERT_TRUE(s.ReadBitsRightAligned(back, c.bits));
                for (size_t i = 0; i < (c.bits + 7) / 8; ++i)
                {
                    const uint8_t keep = i < c.bits / 8 ? 0xFF : uint8_t((1u << (c.bits % 8)) - 1);
                    EXPECT_EQ(back[i], source[i] & keep) << "byte " << i;
                }
                break;
            case kUInt8:
            {
                uint8_t v = 0;
                ASSERT_TRUE(s.ReadUInt8(v));
                value = v;
                break;
            }
            case kUInt16:
            {
                uint16_t v = 0;
                ASSERT_TRUE(s.ReadUInt16(v));
                value = v;
                break;
            }
            case kUInt32:
            {
                uint32_t v = 0;
                ASSERT_TRUE(s.ReadUInt32(v));
                value = v;
                break;
            }
            case kUInt64:
                ASSERT_TRUE(s.ReadUInt64(value));
                break;
            }
            if (c.kind >= kUInt8)
            {
                EXPECT_EQ(value, c.bits == 64 ? integer : integer & ((uint64_t(1) << c.bits) - 1));
            }
            EXPECT_EQ(s.GetNumberOfUnreadBits(), 0u);
        }
}

// A read longer than what is left fails and leaves the read position where it was.
TEST(NetworkKitBitStream, AShortReadTakesNothing)
{
    BitStream s;
    s.WriteBit(true);
    s.WriteUInt16(0xBEEF);
    uint32_t wide = 0;
    uint64_t wider = 0;
    uint8_t bytes[4] = {};
    EXPECT_FALSE(s.ReadUInt32(wide));
    EXPECT_FALSE(s.ReadUInt64(wider));
    EXPECT_FALSE(s.ReadBits(bytes, 18));
    EXPECT_FALSE(s.ReadBitsRightAligned(bytes, 18));
    EXPECT_EQ(s.GetNumberOfUnreadBits(), 17u);
    bool bit = false;
    uint16_t v = 0;
    ASSERT_TRUE(s.ReadBit(bit));
    ASSERT_TRUE(s.ReadUInt16(v));
    EXPECT_EQ(v, 0xBEEF);
}

TEST(NetworkKitStringCompressor, KeepsUpTo4096Bytes)
{
    std::string longest(kMaxCompressedString, '\0');
    for (size_t i = 0; i < longest.size(); ++i)
        longest[i] = char(i * 7 + 3);
    BitStream s;
    ASSERT_TRUE(EncodeString(longest, s));
    std::string back;
    ASSERT_TRUE(DecodeString(back, s));
    EXPECT_EQ(back, longest);

    BitStream tooLong;
    EXPECT_FALSE(EncodeString(longest + "x", tooLong));
    // A length that claims more than the stream holds is refused, not read past the end.
    BitStream truncated;
    truncated.WriteUInt16(100);
    truncated.WriteUInt8('a');
    EXPECT_FALSE(DecodeString(back, truncated));
}

TEST(NetworkKitPeer, HandshakeRaisesAcceptedAndNewConnectionThenCarriesMessagesAndRpcs)
{
    PinnedClock clock;
    Peer server, client;
    ASSERT_TRUE(server.Startup(4, 0));
    server.SetMaximumIncomingConnections(4);
    ASSERT_TRUE(client.Startup(2, 0));
    ASSERT_TRUE(client.Connect("127.0.0.1", PortOf(server), ""));
    Packet accepted;
    ASSERT_TRUE(WaitForId(client, kIdConnectionRequestAccepted, &accepted));
    EXPECT_EQ(accepted.guid, server.GetGuid(kUnassignedAddress));
    Packet incoming;
    ASSERT_TRUE(WaitForId(server, kIdNewIncomingConnection, &incoming));
    EXPECT_EQ(incoming.guid, client.GetGuid(kUnassignedAddress));
    EXPECT_TRUE(server.IsConnected(incoming.address));

    BitStream message;
    message.WriteUInt8(200);
    message.WriteUInt32(42);
    ASSERT_TRUE(client.Send(message, kReliableOrdered, accepted.address));
    Packet got;
    ASSERT_TRUE(WaitForId(server, 200, &got));
    EXPECT_EQ(got.length(), 5u);

    uint32_t seen = 0;
    uint64_t seenTime = 0;
    server.RegisterRpc("Hello", [&](const uint8_t* bits, size_t count, const Address&, uint64_t timestamp) {
        seen = count == 32 ? uint32_t(bits[0]) << 24 | bits[1] << 16 | bits[2] << 8 | bits[3] : 0;
        seenTime = timestamp;
    });
    BitStream parameters;
    parameters.WriteUInt32(0xCAFE);
    uint64_t stamp = 12345;
    ASSERT_TRUE(client.SendRpc("Hello", parameters, kReliableOrdered, accepted.address, &stamp));
    ASSERT_TRUE(WaitForId(server, kIdTimestamp, &got));
    ASSERT_GE(got.length(), 10u);
    EXPECT_EQ(got.data()[9], kIdRemoteProcedureCall);
    EXPECT_EQ(server.HandleRpcPacket(got.data(), got.length(), got.address), nullptr);
    EXPECT_EQ(seen, 0xCAFEu);
    EXPECT_EQ(seenTime, 12345u);
    ASSERT_TRUE(client.SendRpc("Nobody", parameters, kReliableOrdered, accepted.address, nullptr));
    ASSERT_TRUE(WaitForId(server, kIdRemoteProcedureCall, &got));
    EXPECT_NE(server.HandleRpcPacket(got.data(), got.length(), got.address), nullptr);
    EXPECT_NE(server.HandleRpcPacket(got.data(), 3, got.address), nullptr);

    client.CloseConnection(accepted.address, true);
    EXPECT_TRUE(WaitForId(server, kIdDisconnectionNotification));
}

TEST(NetworkKitPeer, AClientStartedAgainAfterAJumpOfTheClockJoinsEveryTime)
{
    // A host started again in the same second at the same place numbers its first connection as
    // its predecessor did; the server's slot must not lend the new one the old one's hello clock.
    PinnedClock clock;
    Peer server, client;
    ASSERT_TRUE(server.Startup(4, 0));
    server.SetMaximumIncomingConnections(4);
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(client.Startup(2, 0));
        ASSERT_TRUE(client.Connect("127.0.0.1", PortOf(server), ""));
        ASSERT_TRUE(WaitForId(client, kIdConnectionRequestAccepted));
        ASSERT_TRUE(WaitForId(server, kIdNewIncomingConnection));
        client.Shutdown(200);
        // Past the hello's time-out, as a caller's next try after a long wait would be.
        AdvanceTimeMs(server.Settings().helloTimeoutMs + 1000);
    }
    for (const PeerNotice& notice : server.TakeNotices())
        EXPECT_NE(notice.kind, kNoticeNoHello) << notice.text;
}

TEST(NetworkKitPeer, ClosingAConnectionRaisesItsEndOnBothSidesOnce)
{
    PinnedClock clock;
    struct Case
    {
        bool notify;
        // What the far side sees: the notification, or its own time-out running out without one.
        uint8_t farSide;
    };
    for (const Case& c : {Case{true, kIdDisconnectionNotification}, Case{false, kIdConnectionLost}})
    {
        Peer server, client;
        client.Settings().peerTimeoutMs = 300;
        ASSERT_TRUE(server.Startup(4, 0));
        server.SetMaximumIncomingConnections(4);
        ASSERT_TRUE(client.Startup(2, 0));
        ASSERT_TRUE(client.Connect("127.0.0.1", PortOf(server), ""));
        ASSERT_TRUE(WaitForId(client, kIdConnectionRequestAccepted));
        Packet incoming;
        ASSERT_TRUE(WaitForId(server, kIdNewIncomingConnection, &incoming));

        server.CloseConnection(incoming.address, c.notify);
        EXPECT_FALSE(server.IsConnected(incoming.address)) << c.notify;
        Packet closed;
        ASSERT_TRUE(WaitForId(server, kIdDisconnectionNotification, &closed, 500)) << c.notify;
        EXPECT_TRUE(closed.kitEvent);
        EXPECT_EQ(closed.address, incoming.address);
        EXPECT_EQ(closed.guid, incoming.guid);
        // Closing what is already closed raises nothing more.
        server.CloseConnection(incoming.address, c.notify);
        EXPECT_TRUE(WaitForId(client, c.farSide, nullptr, 5000)) << c.notify;
        // Nor does the far side's end reaching this side.
        std::vector<int> later;
        for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300); std::chrono::steady_clock::now() < end;)
            if (Packet* p = server.Receive())
            {
                later.push_back(p->data()[0]);
                server.Deallocate(p);
            }
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_TRUE(later.empty()) << c.notify << ": " << later.size() << " more, the first " << (later.empty() ? 0 : later[0]);
        EXPECT_EQ(server.GetConnectionCount(), 0u) << c.notify;
    }
}

// A message sent just before a shutdown is handed over before the disconnect, even when the far
// side takes in what waits on its socket at once: its caller has just serviced it, so its service
// thread keeps off the socket for a while. ENet drops what a connection has received but not yet
// handed over when its disconnect comes in the same receive.
TEST(NetworkKitPeer, AMessageSentJustBeforeAShutdownArrivesBeforeTheDisconnect)
{
    PinnedClock clock;
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE(round);
        Peer server, client;
        ASSERT_TRUE(server.Startup(2, 0));
        server.SetMaximumIncomingConnections(2);
        ASSERT_TRUE(client.Startup(1, 0));
        ASSERT_TRUE(client.Connect("127.0.0.1", PortOf(server), ""));
        Packet accepted;
        ASSERT_TRUE(WaitForId(client, kIdConnectionRequestAccepted, &accepted));
        ASSERT_TRUE(WaitForId(server, kIdNewIncomingConnection));
        // The client's service thread back on its socket, so its shutdown starts at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

        // The server's caller polls long enough for its service thread to have finished its
        // last wait on the socket and to keep off it.
        for (auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(1500); std::chrono::steady_clock::now() < end;)
            if (Packet* p = server.Receive())
                server.Deallocate(p);
            else
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        uint8_t bytes[16] = {200, 1, 2, 3};
        BitStream message(bytes, sizeof bytes);
        ASSERT_TRUE(client.Send(message, kReliableOrdered, accepted.address));
        client.Shutdown(500);

        std::vector<int> ids;
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
             std::chrono::steady_clock::now() < end && (ids.empty() || ids.back() != kIdDisconnectionNotification);)
            if (Packet* p = server.Receive())
            {
                ids.push_back(p->data()[0]);
                server.Deallocate(p);
            }
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(ids, (std::vector<int>{200, kIdDisconnectionNotification}));
    }
}

TEST(NetworkKitPeer, RefusalsArriveAsTheirIds)
{
    PinnedClock clock;
    struct Case
    {
        const char* name;
        unsigned limit;
        const char* password;
        const char* given;
        uint8_t expected;
    };
    const Case cases[] = {
        {"full host", 0, "", "", kIdNoFreeIncomingConnections},
        {"wrong password", 4, "secret", "guess", kIdInvalidPassword},
        {"missing password", 4, "secret", "", kIdInvalidPassword},
        {"right password", 4, "secret", "secret", kIdConnectionRequestAccepted},
    };
    for (const Case& c : cases)
    {
        Peer server, client;
        ASSERT_TRUE(server.Startup(4, 0));
        server.SetMaximumIncomingConnections(c.limit);
        server.SetIncomingPassword(c.password);
        ASSERT_TRUE(client.Startup(2, 0));
        ASSERT_TRUE(client.Connect("127.0.0.1", PortOf(server), c.given));
        EXPECT_TRUE(WaitForId(client, c.expected)) << c.name;
        if (c.expected != kIdConnectionRequestAccepted)
        {
            EXPECT_FALSE(WaitForId(server, kIdNewIncomingConnection, nullptr, 200)) << c.name;
        }
    }
}

TEST(NetworkKitPeer, APortNobodyListensOnFailsAfterTwelveAttemptsHalfASecondApart)
{
    PinnedClock clock;
    Peer listener;
    ASSERT_TRUE(listener.Startup(1, 0));
    uint16_t port = PortOf(listener);
    listener.Shutdown(0);

    Peer client;
    ASSERT_TRUE(client.Startup(2, 0));
    ASSERT_TRUE(client.Connect("127.0.0.1", port, ""));
    // Eleven more attempts start 500 ms apart; the failure comes only when the twelfth runs out.
    for (int step = 0; step < 11; ++step)
    {
        AdvanceTimeMs(500);
        EXPECT_FALSE(WaitForId(client, kIdConnectionAttemptFailed, nullptr, 30)) << "after " << (step + 1) * 500 << " ms";
    }
    AdvanceTimeMs(499);
    EXPECT_FALSE(WaitForId(client, kIdConnectionAttemptFailed, nullptr, 30));
    AdvanceTimeMs(1);
    EXPECT_TRUE(WaitForId(client, kIdConnectionAttemptFailed));
}

TEST(NetworkKitPeer, AConnectionStaysAliveWhileNobodyTakesPackets)
{
    Peer server, client;
    server.Settings().peerTimeoutMs = 1000;
    client.Settings().peerTimeoutMs = 1000;
    ASSERT_TRUE(server.Startup(4, 0));
    server.SetMaximumIncomingConnections(4);
    ASSERT_TRUE(client.Startup(2, 0));
    ASSERT_TRUE(client.Connect("127.0.0.1", PortOf(server), ""));
    Packet accepted;
    ASSERT_TRUE(WaitForId(client, kIdConnectionRequestAccepted, &accepted));
    Packet incoming;
    ASSERT_TRUE(WaitForId(server, kIdNewIncomingConnection, &incoming));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_TRUE(client.IsConnected(accepted.address));
    EXPECT_TRUE(server.IsConnected(incoming.address));
    EXPECT_FALSE(WaitForId(client, kIdConnectionLost, nullptr, 50));
    EXPECT_GE(client.GetLastPing(accepted.address), 0);
}

TEST(NetworkKitPeer, AHalfOpenPeerIsDroppedAfterTheHandshakeTimeOut)
{
    PinnedClock clock;
    Peer server;
    EXPECT_EQ(server.Settings().helloTimeoutMs, 2000u);
    ASSERT_TRUE(server.Startup(4, 0));
    server.SetMaximumIncomingConnections(4);

    // A bare ENet host connects and never says hello.
    ENetHost* bare = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(bare, nullptr);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = PortOf(server);
    ASSERT_NE(enet_host_connect(bare, &address, 2, 1), nullptr);
    ENetEvent event;
    bool connected = false, dropped = false;
    for (int i = 0; i < 500 && !connected; ++i)
        if (enet_host_service(bare, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
            connected = true;
    ASSERT_TRUE(connected);
    for (int i = 0; i < 50 && server.GetConnectionCount() == 0; ++i)
        enet_host_service(bare, &event, 10);
    EXPECT_EQ(server.GetConnectionCount(), 1u);
    AdvanceTimeMs(1999);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(enet_host_service(bare, &event, 10), 0);
    EXPECT_EQ(server.GetConnectionCount(), 1u);
    AdvanceTimeMs(1);
    for (int i = 0; i < 500 && !dropped; ++i)
        if (enet_host_service(bare, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT)
            dropped = true;
    EXPECT_TRUE(dropped);
    EXPECT_EQ(server.GetConnectionCount(), 0u);
    EXPECT_FALSE(WaitForId(server, kIdNewIncomingConnection, nullptr, 50));
    const std::vector<PeerNotice> notices = server.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, kNoticeNoHello);
    EXPECT_EQ(notices[0].text, "Dropped connections from 127.0.0.1 that said no hello within 2000 ms");
    enet_host_destroy(bare);
}

TEST(NetworkKitPeer, AnUnconnectedPingIsAnsweredWithAPong)
{
    PinnedClock clock;
    Peer a, b;
    ASSERT_TRUE(a.Startup(2, 0));
    ASSERT_TRUE(b.Startup(2, 0));
    ASSERT_TRUE(a.Ping("127.0.0.1", PortOf(b)));
    Packet pong;
    ASSERT_TRUE(WaitForId(a, kIdPong, &pong));
    EXPECT_EQ(pong.address.port, PortOf(b));
    EXPECT_EQ(pong.length(), 9u);
    EXPECT_TRUE(a.TakeNotices().empty());
}

TEST(NetworkKitPeer, PongsThatAnswerNoPingAreDroppedAndToldOnce)
{
    // A pong for every ping, the rest dropped: a caller logs each pong it takes.
    PinnedClock clock;
    Peer a;
    ASSERT_TRUE(a.Startup(2, 0));
    ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ASSERT_NE(socket, ENET_SOCKET_NULL);
    ENetAddress target{};
    enet_address_set_host_ip(&target, "127.0.0.1");
    target.port = PortOf(a);
    uint8_t pong[13] = {0xFF, 'V', 'K', 'P', 2};
    ENetBuffer buffer{pong, sizeof pong};
    const int sent = 100;
    for (int i = 0; i < sent; ++i)
        ASSERT_GT(enet_socket_send(socket, &target, &buffer, 1), 0);
    EXPECT_FALSE(WaitForId(a, kIdPong, nullptr, 300));
    size_t dropped = 0;
    for (const PeerNotice& notice : a.TakeNotices())
    {
        EXPECT_EQ(notice.kind, kNoticeUnaskedPong);
        EXPECT_EQ(notice.text, "Dropped pongs from 127.0.0.1 that answer no ping of this host");
        dropped += notice.count;
    }
    EXPECT_EQ(dropped, size_t(sent));
    enet_socket_destroy(socket);
}

TEST(NetworkKitPeer, StartingOnATakenPortFails)
{
    Peer a, b;
    ASSERT_TRUE(a.Startup(2, 0));
    EXPECT_FALSE(b.Startup(2, PortOf(a)));
    EXPECT_FALSE(b.IsActive());
    EXPECT_FALSE(b.InitializeSecurity());
}

TEST(NetworkKitPeer, APacketOverTheMaximumSizeIsNeverBuffered)
{
    PinnedClock clock;
    Peer server, client;
    EXPECT_EQ(server.Settings().maximumPacketSize, 256u * 1024u);
    client.Settings().maximumPacketSize = 1024 * 1024;
    ASSERT_TRUE(server.Startup(2, 0));
    server.SetMaximumIncomingConnections(2);
    ASSERT_TRUE(client.Startup(2, 0));
    ASSERT_TRUE(client.Connect("127.0.0.1", PortOf(server), ""));
    Packet accepted;
    ASSERT_TRUE(WaitForId(client, kIdConnectionRequestAccepted, &accepted));
    ASSERT_TRUE(WaitForId(server, kIdNewIncomingConnection));

    std::vector<uint8_t> large(300 * 1024, 0x5A);
    large[0] = 201;
    ASSERT_TRUE(client.Send(BitStream(large.data(), large.size()), kReliableOrdered, accepted.address));
    EXPECT_FALSE(WaitForId(server, 201, nullptr, 500));

    Peer other;
    ASSERT_TRUE(other.Startup(2, 0));
    ASSERT_TRUE(other.Connect("127.0.0.1", PortOf(server), ""));
    Packet second;
    ASSERT_TRUE(WaitForId(other, kIdConnectionRequestAccepted, &second));
    std::vector<uint8_t> fits(200 * 1024, 0x5A);
    fits[0] = 202;
    ASSERT_TRUE(other.Send(BitStream(fits.data(), fits.size()), kReliableOrdered, second.address));
    Packet got;
    ASSERT_TRUE(WaitForId(server, 202, &got));
    EXPECT_EQ(got.length(), fits.size());
}

namespace
{
// A kit server and a kit client connected to it, the client's link to the server in serverAddress.
struct ConnectedPair
{
    Peer server, client;
    Address serverAddress;

    explicit ConnectedPair(size_t queueBound = 20000)
    {
        server.Settings().maximumQueuedPackets = queueBound;
        EXPECT_TRUE(server.Startup(4, 0));
        server.SetMaximumIncomingConnections(4);
        EXPECT_TRUE(client.Startup(2, 0));
        EXPECT_TRUE(client.Connect("127.0.0.1", PortOf(server), ""));
        Packet accepted;
        EXPECT_TRUE(WaitForId(client, kIdConnectionRequestAccepted, &accepted));
        EXPECT_TRUE(accepted.kitEvent);
        Packet incoming;
        EXPECT_TRUE(WaitForId(server, kIdNewIncomingConnection, &incoming));
        EXPECT_TRUE(incoming.kitEvent);
        serverAddress = accepted.address;
    }
};

BitStream OneByte(uint8_t id, bool stamped)
{
    BitStream message;
    if (stamped)
    {
        message.WriteUInt8(kIdTimestamp);
        message.WriteUInt64(77);
    }
    message.WriteUInt8(id);
    return message;
}
} // namespace

TEST(NetworkKitPeer, APacketStartingWithAKitEventIdIsDroppedCountedAndLeavesTheLinkUp)
{
    PinnedClock clock;
    ConnectedPair pair;
    const uint8_t kitIds[] = {1, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 26, 28};
    for (uint8_t id : kitIds)
        for (bool stamped : {false, true})
            ASSERT_TRUE(pair.client.Send(OneByte(id, stamped), kReliableOrdered, pair.serverAddress));
    // Ids that are not the kit's pass, marked as a peer's.
    ASSERT_TRUE(pair.client.Send(OneByte(kIdRemoteProcedureCall, true), kReliableOrdered, pair.serverAddress));
    ASSERT_TRUE(pair.client.Send(OneByte(200, false), kReliableOrdered, pair.serverAddress));

    std::vector<Packet> got;
    for (int i = 0; i < 2500 && (got.empty() || got.back().data()[0] != 200); ++i)
    {
        while (Packet* p = pair.server.Receive())
        {
            got.push_back(*p);
            pair.server.Deallocate(p);
        }
        SleepMs(2);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].data()[0], kIdTimestamp);
    EXPECT_FALSE(got[0].kitEvent);
    EXPECT_EQ(got[1].data()[0], 200);
    EXPECT_FALSE(got[1].kitEvent);
    EXPECT_TRUE(pair.server.IsConnected(got[1].address));
    EXPECT_TRUE(pair.client.IsConnected(pair.serverAddress));

    const std::vector<PeerNotice> notices = pair.server.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, kNoticePosingPacket);
    EXPECT_EQ(notices[0].count, 2 * std::size(kitIds));
    EXPECT_EQ(notices[0].address, got[1].address);
    EXPECT_EQ(notices[0].text, "Dropped a packet from " + got[1].address.ToString() + " posing as the kit's own event 1");
    EXPECT_TRUE(pair.server.TakeNotices().empty());
}

namespace
{
BitStream Numbered(uint32_t n)
{
    BitStream message;
    message.WriteUInt8(200);
    message.WriteUInt32(n);
    return message;
}
} // namespace

namespace
{
// Keeps its peer's service thread inside a pass, the host locked, from the first packet starting
// with `id` until let go (or, so that a caller stuck on the host's lock fails the case rather than
// hanging it, until a few seconds have passed).
struct PassHolder : Plugin
{
    explicit PassHolder(uint8_t id) : id(id) {}
    bool OnReceive(const Packet& packet) override
    {
        if (packet.kitEvent || packet.length() == 0 || packet.data()[0] != id || holding.exchange(true))
            return false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!letGo.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ranOut = !letGo.load();
        return true;
    }
    const uint8_t id;
    std::atomic<bool> holding{false}, letGo{false}, ranOut{false};
};
} // namespace

// A frame asks whether its link is up and sends every frame; a service pass under a flood holds
// the host for tens of milliseconds. Neither call waits for the pass, and what was sent meanwhile
// leaves in order, before what is sent after and before the close that follows.
TEST(NetworkKitPeer, ACallersSendsAndLinkStateDoNotWaitForAPassAndLeaveInOrderBeforeAClose)
{
    PinnedClock clock;
    for (const bool closeAfter : {false, true})
    {
        SCOPED_TRACE(closeAfter);
        ConnectedPair pair;
        Packet incoming;
        PassHolder holder(201);
        pair.client.AttachPlugin(&holder);
        // The server's link to the client, then a packet that keeps the client's pass.
        ASSERT_TRUE(pair.client.Send(OneByte(202, false), kReliableOrdered, pair.serverAddress));
        ASSERT_TRUE(WaitForId(pair.server, 202, &incoming));
        ASSERT_TRUE(pair.server.Send(OneByte(201, false), kReliableOrdered, incoming.address));
        for (int i = 0; i < 2500 && !holder.holding.load(); ++i)
            SleepMs(2);
        ASSERT_TRUE(holder.holding.load());

        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(pair.client.IsConnected(pair.serverAddress));
        EXPECT_FALSE(pair.client.IsConnected(Address{pair.serverAddress.ip, uint16_t(pair.serverAddress.port + 1)}));
        const uint32_t during = 50, after = 50;
        for (uint32_t n = 0; n < during; ++n)
            EXPECT_TRUE(pair.client.Send(Numbered(n), kReliableOrdered, pair.serverAddress)) << n;
        const double waitedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        EXPECT_FALSE(holder.ranOut.load()) << "a call waited for the pass";
        EXPECT_LT(waitedMs, 1000.0);
        holder.letGo = true;
        for (uint32_t n = during; n < during + after; ++n)
            EXPECT_TRUE(pair.client.Send(Numbered(n), kReliableOrdered, pair.serverAddress)) << n;
        if (closeAfter)
            pair.client.CloseConnection(pair.serverAddress, true);

        std::vector<uint32_t> got;
        bool closed = false;
        for (int i = 0; i < 2500 && !(got.size() == during + after && (closed || !closeAfter)); ++i)
        {
            while (Packet* p = pair.server.Receive())
            {
                if (p->kitEvent && p->data()[0] == kIdDisconnectionNotification)
                {
                    EXPECT_EQ(got.size(), during + after) << "the close came before what was sent";
                    closed = true;
                }
                else if (!p->kitEvent && p->length() == 5 && p->data()[0] == 200)
                {
                    BitStream in(p->data(), p->length());
                    uint8_t id = 0;
                    uint32_t n = 0;
                    in.ReadUInt8(id);
                    in.ReadUInt32(n);
                    got.push_back(n);
                }
                pair.server.Deallocate(p);
            }
            SleepMs(2);
        }
        std::vector<uint32_t> expected(during + after);
        for (uint32_t n = 0; n < expected.size(); ++n)
            expected[n] = n;
        EXPECT_EQ(got, expected);
        EXPECT_EQ(closed, closeAfter);
        pair.client.DetachPlugin(&holder);
    }
}

TEST(NetworkKitPeer, ABurstPastTheQueueBoundIsHeldUntilTakenAndOnePastItsUnaskedBoundIsPolicedNeverClosed)
{
    // The receiver takes at most `pace` packets a round, as a frame's budget does; the kit's clock
    // stands still, so what a connecting peer may send unasked is its burst alone, until the clock
    // moves on and the rest, sent again, comes in.
    struct Case
    {
        const char* what;
        bool fromServer;
        uint32_t count;
        size_t queueBound;
        size_t burst;
        bool policed;
    } cases[] = {
        {"a server's burst of 25000 past a client's bound of 20000", true, 25000, 20000, 100000, false},
        {"a server's burst of 3000 past a client's queue bound and its unasked bound", true, 3000, 200, 1000, false},
        {"a client's burst of 3000 past the server's queue bound", false, 3000, 200, 100000, false},
        {"a client's burst of 3000 past its unasked bound", false, 3000, 200, 1000, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PinnedClock clock;
        Peer server, client;
        for (Peer* peer : {&server, &client})
        {
            peer->Settings().maximumQueuedPackets = c.queueBound;
            peer->Settings().maximumQueuedFromServer = c.queueBound;
            peer->Settings().unaskedPacketBurst = c.burst;
        }
        ASSERT_TRUE(server.Startup(2, 0));
        server.SetMaximumIncomingConnections(2);
        ASSERT_TRUE(client.Startup(1, 0));
        ASSERT_TRUE(client.Connect("127.0.0.1", PortOf(server), ""));
        Packet accepted, incoming;
        ASSERT_TRUE(WaitForId(client, kIdConnectionRequestAccepted, &accepted));
        ASSERT_TRUE(WaitForId(server, kIdNewIncomingConnection, &incoming));
        Peer& sender = c.fromServer ? server : client;
        Peer& receiver = c.fromServer ? client : server;
        const Address target = c.fromServer ? incoming.address : accepted.address;
        for (uint32_t n = 0; n < c.count; ++n)
            ASSERT_TRUE(sender.Send(Numbered(n), kReliableOrdered, target));

        std::vector<uint32_t> got;
        bool lost = false;
        const size_t pace = 500;
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::seconds(60);
        size_t beforeTheClockMoved = 0;
        while (!lost && got.size() < c.count && std::chrono::steady_clock::now() < end)
        {
            // Half a second on the still clock, then 20 ms of the kit's a round: 200 more packets.
            if (c.policed && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(500))
                AdvanceTimeMs(20);
            else
                beforeTheClockMoved = got.size();
            std::deque<Packet*> taken;
            receiver.Receive(taken, pace);
            for (Packet* p : taken)
            {
                if (p->kitEvent && p->data()[0] == kIdConnectionLost)
                    lost = true;
                else if (p->length() == 5 && p->data()[0] == 200)
                    got.push_back(uint32_t(p->data()[1]) << 24 | uint32_t(p->data()[2]) << 16 | uint32_t(p->data()[3]) << 8 | p->data()[4]);
                receiver.Deallocate(p);
            }
            SleepMs(1);
        }
        EXPECT_FALSE(lost);
        ASSERT_EQ(got.size(), c.count);
        for (uint32_t n = 0; n < c.count; ++n)
            ASSERT_EQ(got[n], n);
        const std::vector<PeerNotice> notices = receiver.TakeNotices();
        if (c.policed)
        {
            EXPECT_LE(beforeTheClockMoved, c.burst);
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].kind, kNoticeFlood);
            EXPECT_EQ(notices[0].text, "Dropped packets from " + incoming.address.ToString() +
                                           " past what it may send unasked: more than 1000 at once or more than 10000 a second");
        }
        else
            EXPECT_TRUE(notices.empty());
        EXPECT_TRUE(server.IsConnected(incoming.address));
        EXPECT_TRUE(client.IsConnected(accepted.address));
    }
}

TEST(NetworkKitPeer, TheStatesAHeldLinkLosesAreSaidAndItsReliablePacketsAllCome)
{
    // The game takes nothing for a while: past its queue's bound the link is held, and what comes
    // unreliably meanwhile is lost, which a notice of its source says (the caller's log tells it
    // once with a count); what comes reliably waits for it.
    Peer server, client;
    server.Settings().maximumQueuedPackets = 200;
    server.Settings().unaskedPacketBurst = 100000;
    ASSERT_TRUE(server.Startup(2, 0));
    server.SetMaximumIncomingConnections(2);
    ASSERT_TRUE(client.Startup(1, 0));
    ASSERT_TRUE(client.Connect("127.0.0.1", PortOf(server), ""));
    Packet accepted, incoming;
    ASSERT_TRUE(WaitForId(client, kIdConnectionRequestAccepted, &accepted));
    ASSERT_TRUE(WaitForId(server, kIdNewIncomingConnection, &incoming));
    const uint32_t reliableCount = 400;
    for (uint32_t n = 0; n < reliableCount; ++n)
        ASSERT_TRUE(client.Send(Numbered(n), kReliableOrdered, accepted.address));
    // The server's queue passes its bound only once the service thread has taken the reliable
    // ones in: the unreliable ones go on until the line of their loss comes.
    std::vector<PeerNotice> notices;
    const auto saidOfHeld = [&] {
        return std::count_if(notices.begin(), notices.end(), [](const PeerNotice& n) { return n.kind == kNoticeHeldUnreliable; });
    };
    size_t unreliableSent = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (saidOfHeld() == 0 && std::chrono::steady_clock::now() < until)
    {
        ASSERT_TRUE(client.Send(Numbered(1000000 + uint32_t(unreliableSent++)), kUnreliableSequenced, accepted.address));
        SleepMs(1);
        for (PeerNotice& notice : server.TakeNotices())
            notices.push_back(notice);
    }
    ASSERT_GE(saidOfHeld(), 1);
    for (int n = 0; n < 200; ++n, ++unreliableSent)
        ASSERT_TRUE(client.Send(Numbered(1000000 + uint32_t(unreliableSent)), kUnreliableSequenced, accepted.address));
    SleepMs(200);

    size_t reliableGot = 0, unreliableGot = 0;
    while (reliableGot < reliableCount && std::chrono::steady_clock::now() < until)
    {
        std::deque<Packet*> taken;
        server.Receive(taken, 500);
        for (Packet* p : taken)
        {
            if (!p->kitEvent && p->length() == 5 && p->data()[0] == 200)
                (p->data()[1] == 0 && p->data()[2] < 0x0F ? reliableGot : unreliableGot) += 1;
            server.Deallocate(p);
        }
        SleepMs(1);
    }
    EXPECT_EQ(reliableGot, reliableCount);
    EXPECT_LT(unreliableGot, unreliableSent);
    for (PeerNotice& notice : server.TakeNotices())
        notices.push_back(notice);
    EXPECT_GE(saidOfHeld(), 1);
    for (const PeerNotice& notice : notices)
    {
        EXPECT_NE(notice.kind, kNoticeFlood) << notice.text;
        if (notice.kind == kNoticeHeldUnreliable)
        {
            EXPECT_NE(notice.text.find(incoming.address.ToString()), std::string::npos) << notice.text;
        }
    }
    EXPECT_TRUE(server.IsConnected(incoming.address));
}

TEST(NetworkKitPeer, AClientGetsInWithinASecondWhileFiftyStrangersSitOnSlotsWithoutAHello)
{
    // With the default room for strangers nobody has to go; with room for 8 the bounds on waiting
    // strangers make it, not the hello's deadline (the system clock).
    for (unsigned room : {1024u, 8u})
    {
        SCOPED_TRACE(room);
        Peer server, client;
        server.Settings().maximumPendingPeers = room;
        ASSERT_TRUE(server.Startup(1, 0));
        server.SetMaximumIncomingConnections(1);
        ASSERT_TRUE(client.Startup(1, 0));
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = PortOf(server);
        std::vector<ENetHost*> strangers;
        auto addStranger = [&] {
            ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
            ASSERT_NE(host, nullptr);
            ASSERT_NE(enet_host_connect(host, &address, 2, 1), nullptr);
            strangers.push_back(host);
        };
        auto serviceStrangers = [&] {
            ENetEvent event;
            for (ENetHost* host : strangers)
                while (enet_host_service(host, &event, 0) > 0)
                    if (event.type == ENET_EVENT_TYPE_RECEIVE)
                        enet_packet_destroy(event.packet);
        };
        // More strangers than the host has slots sit there before the client asks.
        for (int i = 0; i < 25; ++i)
        {
            addStranger();
            serviceStrangers();
            SleepMs(1);
        }
        const auto start = std::chrono::steady_clock::now();
        const uint64_t passes = server.GetServicePasses();
        ASSERT_TRUE(client.Connect("127.0.0.1", PortOf(server), ""));
        bool accepted = false;
        // A second, and at least the service passes an idle second gives (one a millisecond at
        // the least), so that a loaded machine stretches the second rather than the verdict.
        while (!accepted && (std::chrono::steady_clock::now() - start < std::chrono::seconds(1) || server.GetServicePasses() < passes + 1000))
        {
            if (strangers.size() < 50)
                addStranger();
            serviceStrangers();
            while (Packet* p = client.Receive())
            {
                accepted = accepted || p->data()[0] == kIdConnectionRequestAccepted;
                client.Deallocate(p);
            }
            SleepMs(1);
        }
        EXPECT_TRUE(accepted);
        EXPECT_TRUE(WaitForId(server, kIdNewIncomingConnection));
        bool bounded = false;
        for (const PeerNotice& notice : server.TakeNotices())
            bounded = bounded || notice.kind == kNoticeTooManyPending;
        EXPECT_EQ(bounded, room < 50);
        for (ENetHost* host : strangers)
            enet_host_destroy(host);
    }
}

// The kit's own setting, then VARAV_NETWORK_BIND_ADDRESS: an address no server can be joined at
// (multicast, broadcast) is refused by the setting's reader, which falls back to this machine; one
// that is well formed but not this machine's is one line naming the setting, the address and the
// system's reason, and the server does not start (addresses of the documentation ranges, which no machine should hold).
TEST(NetworkKitPeer, ListensOnTheBindAddressOfItsSettings)
{
    // A process says each refused value once: a repeat of the test takes values of its own.
    static int repeat = 0;
    const std::string n = std::to_string(++repeat % 250 + 1);
    const std::string far = "198.51.100." + n, farOfTheKit = "203.0.113." + n, multicast = "239.255.255." + n;
    const std::string below = "223.255.255." + n, above = "240.0.0." + n;
    const std::string cannot = ": no server can listen there on port 0: Cannot assign requested address\n";
    const std::string fallback = ", which no server can be joined at; 127.0.0.1 is used\n";
    struct Case
    {
        std::string bind;
        const char* variable;
        bool starts;
        const char* address;
        std::string line;
    } cases[] = {
        {"127.0.0.1", nullptr, true, "127.0.0.1", ""},
        {"127.0.0.2", nullptr, true, "127.0.0.2", ""},
        {"not an address", nullptr, false, nullptr, ""},
        {"", "127.0.0.3", true, "127.0.0.3", ""},
        {"", far.c_str(), false, nullptr, "VARAV_NETWORK_BIND_ADDRESS=\"" + far + "\"" + cannot},
        {farOfTheKit, nullptr, false, nullptr, "the network's bind address " + farOfTheKit + cannot},
        {"", multicast.c_str(), true, "127.0.0.1", "VARAV_NETWORK_BIND_ADDRESS=\"" + multicast + "\": a multicast address" + fallback},
        {"", "255.255.255.255", true, "127.0.0.1",
         repeat == 1 ? "VARAV_NETWORK_BIND_ADDRESS=\"255.255.255.255\": the broadcast address" + fallback : std::string()},
        // Just below multicast and just above it: ordinary addresses, taken as they are.
        {"", below.c_str(), false, nullptr, "VARAV_NETWORK_BIND_ADDRESS=\"" + below + "\"" + cannot},
        {"", above.c_str(), false, nullptr, "VARAV_NETWORK_BIND_ADDRESS=\"" + above + "\"" + cannot},
    };
    const char* before = std::getenv("VARAV_NETWORK_BIND_ADDRESS");
    const std::string kept = before != nullptr ? before : "";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bind + " " + (c.variable != nullptr ? c.variable : "-"));
        if (c.variable != nullptr)
            setenv("VARAV_NETWORK_BIND_ADDRESS", c.variable, 1);
        else
            unsetenv("VARAV_NETWORK_BIND_ADDRESS");
        Peer peer;
        peer.Settings().bindAddress = c.bind;
        testing::internal::CaptureStderr();
        const bool started = peer.Startup(1, 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.line);
        ASSERT_EQ(started, c.starts);
        if (c.starts)
        {
            EXPECT_EQ(peer.GetInternalAddress().ToString(false), c.address);
        }
        // Started again, the same server says nothing new.
        peer.Shutdown(0);
        testing::internal::CaptureStderr();
        EXPECT_EQ(peer.Startup(1, 0), c.starts);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    if (before != nullptr)
        setenv("VARAV_NETWORK_BIND_ADDRESS", kept.c_str(), 1);
    else
        unsetenv("VARAV_NETWORK_BIND_ADDRESS");
}

TEST(NetworkKitPeer, ARefusalCodeThatIsNoRefusalArrivesAsAFailedAttempt)
{
    PinnedClock clock;
    // A server of the test's own answers the hello with a refusal carrying the given code.
    ENetAddress any{};
    enet_address_set_host_ip(&any, "127.0.0.1");
    any.port = 0;
    const uint8_t codes[][2] = {{kIdInvalidPassword, kIdInvalidPassword},
                                {kIdConnectionRequestAccepted, kIdConnectionAttemptFailed},
                                {kIdDisconnectionNotification, kIdConnectionAttemptFailed},
                                {131, kIdConnectionAttemptFailed}};
    for (const auto& code : codes)
    {
        SCOPED_TRACE(int(code[0]));
        ENetHost* server = enet_host_create(&any, 2, 2, 0, 0);
        ASSERT_NE(server, nullptr);
        Peer client;
        ASSERT_TRUE(client.Startup(1, 0));
        ASSERT_TRUE(client.Connect("127.0.0.1", server->address.port, ""));
        ENetEvent event;
        bool refused = false;
        for (int i = 0; i < 500 && !refused; ++i)
            if (enet_host_service(server, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                const uint8_t reply[2] = {'R', code[0]};
                enet_peer_send(event.peer, 1, enet_packet_create(reply, 2, ENET_PACKET_FLAG_RELIABLE));
                enet_host_flush(server);
                enet_packet_destroy(event.packet);
                refused = true;
            }
        ASSERT_TRUE(refused);
        Packet got;
        bool arrived = false;
        for (int i = 0; i < 500 && !arrived; ++i)
        {
            enet_host_service(server, &event, 2);
            if (Packet* p = client.Receive())
            {
                got = *p;
                client.Deallocate(p);
                arrived = true;
            }
        }
        ASSERT_TRUE(arrived);
        EXPECT_EQ(got.data()[0], code[1]);
        EXPECT_TRUE(got.kitEvent);
        client.Shutdown(0);
        enet_host_destroy(server);
    }
}

TEST(NetworkKitPeer, StrayDatagramsAreCountedOnceByAddressAndLeaveClientsBe)
{
    PinnedClock clock;
    ConnectedPair pair;
    ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ASSERT_NE(socket, ENET_SOCKET_NULL);
    ENetAddress target{};
    enet_address_set_host_ip(&target, "127.0.0.1");
    target.port = PortOf(pair.server);
    // Cut headers, slots the host does not have, a connectionless datagram that is no connect.
    const std::vector<std::vector<uint8_t>> strays = {{0x00}, {0x0F, 0xFE, 0x00, 0x00}, {0x0F, 0xFF, 0x07, 0x00}, {0x8F, 0xFF, 0x00, 0x00}};
    const int rounds = 50;
    for (int i = 0; i < rounds; ++i)
        for (const std::vector<uint8_t>& stray : strays)
        {
            ENetBuffer buffer{const_cast<uint8_t*>(stray.data()), stray.size()};
            ASSERT_GT(enet_socket_send(socket, &target, &buffer, 1), 0);
        }
    ASSERT_TRUE(pair.client.Send(OneByte(200, false), kReliableOrdered, pair.serverAddress));
    ASSERT_TRUE(WaitForId(pair.server, 200));
    size_t counted = 0;
    for (int i = 0; i < 500 && counted < strays.size() * rounds; ++i)
    {
        for (const PeerNotice& notice : pair.server.TakeNotices())
        {
            EXPECT_EQ(notice.kind, kNoticeStrayDatagram);
            EXPECT_EQ(notice.text, "Dropped datagrams from 127.0.0.1 that no connection of this host takes");
            counted += notice.count;
        }
        SleepMs(2);
    }
    EXPECT_EQ(counted, strays.size() * rounds);
    EXPECT_TRUE(pair.client.IsConnected(pair.serverAddress));
    enet_socket_destroy(socket);
}

namespace
{
} // namespace

TEST(NetworkKitPeer, TwentyClientsBehindOneAddressAllJoinAServerWithRoomWhateverTheirHellosTakeWithinTheDeadline)
{
    for (unsigned delayMs : {0u, 100u, 1900u})
    {
        SCOPED_TRACE(delayMs);
        PinnedClock clock;
        Peer server;
        ASSERT_TRUE(server.Startup(32, 0));
        server.SetMaximumIncomingConnections(32);
        std::vector<std::unique_ptr<BareClient>> clients;
        for (int i = 0; i < 20; ++i)
            clients.push_back(std::make_unique<BareClient>(PortOf(server)));
        auto pump = [&](const std::function<bool()>& done) {
            for (int round = 0; round < 5000 && !done(); ++round)
            {
                for (auto& client : clients)
                    client->Service();
                Drop(server);
                SleepMs(1);
            }
            return done();
        };
        ASSERT_TRUE(pump([&] {
            for (auto& client : clients)
                if (!client->connected)
                    return false;
            return true;
        }));
        AdvanceTimeMs(delayMs);
        Drop(server);
        for (size_t i = 0; i < clients.size(); ++i)
            clients[i]->Hello(1000 + i);
        ASSERT_TRUE(pump([&] {
            for (auto& client : clients)
                if (client->answer == 0 && !client->ended)
                    return false;
            return true;
        }));
        for (auto& client : clients)
            EXPECT_EQ(client->answer, 'A');
        EXPECT_EQ(server.GetConnectionCount(), 20u);
    }
}

TEST(NetworkKitPeer, AClientRefusedForLoadHearsTheServerIsFull)
{
    PinnedClock clock;
    Peer server;
    // No room for anyone waiting to say hello: the load bound, not the player slots, refuses a
    // client that has connected but not yet said its hello.
    server.Settings().maximumPendingPeers = 0;
    ASSERT_TRUE(server.Startup(4, 0));
    server.SetMaximumIncomingConnections(4);
    BareClient client(PortOf(server));
    for (int i = 0; i < 2500 && client.answer == 0; ++i)
    {
        client.Service();
        Drop(server);
        SleepMs(2);
    }
    EXPECT_EQ(client.answer, 'R');
    EXPECT_EQ(client.code, kIdNoFreeIncomingConnections);
    bool counted = false;
    for (const PeerNotice& notice : server.TakeNotices())
        counted = counted || (notice.kind == kNoticeTooManyPending &&
                              notice.text == "Refused connections from 127.0.0.1 while too many waited to say hello");
    EXPECT_TRUE(counted);
}

TEST(NetworkKitPeer, AClientGetsInOnItsFirstTryTwentyTimesWhileEightHundredStrangersChurn)
{
    PinnedClock clock;
    Peer server;
    ASSERT_TRUE(server.Startup(4, 0));
    server.SetMaximumIncomingConnections(4);
    // Strangers on the client's own address that connect, never say hello and connect again as
    // soon as they are dropped.
    std::vector<std::unique_ptr<BareClient>> strangers;
    for (int i = 0; i < 800; ++i)
    {
        strangers.push_back(std::make_unique<BareClient>(PortOf(server)));
        ASSERT_NE(strangers.back()->peer, nullptr);
    }
    size_t reconnects = 0;
    auto churn = [&] {
        for (auto& stranger : strangers)
        {
            stranger->Service();
            if (stranger->ended)
            {
                stranger = std::make_unique<BareClient>(PortOf(server));
                ++reconnects;
            }
        }
    };
    for (int round = 0; round < 50; ++round)
    {
        churn();
        Drop(server);
        SleepMs(1);
    }
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        SCOPED_TRACE(attempt);
        // Those that have waited past the hello's deadline go and come back while the client asks.
        AdvanceTimeMs(700);
        Peer client;
        ASSERT_TRUE(client.Startup(1, 0));
        ASSERT_TRUE(client.Connect("127.0.0.1", PortOf(server), ""));
        int answer = 0;
        Address serverAddress;
        for (int round = 0; round < 5000 && answer == 0; ++round)
        {
            churn();
            Drop(server);
            if (Packet* p = client.Receive())
            {
                answer = p->data()[0];
                serverAddress = p->address;
                client.Deallocate(p);
            }
            SleepMs(1);
        }
        ASSERT_EQ(answer, kIdConnectionRequestAccepted);
        client.CloseConnection(serverAddress, true);
        client.Shutdown(100);
    }
    // The strangers did churn, and nobody had to be refused for room.
    EXPECT_GT(reconnects, 800u);
    for (const PeerNotice& notice : server.TakeNotices())
        EXPECT_NE(notice.kind, kNoticeTooManyPending);
}

TEST(NetworkKitPeer, AForgedBurstWithAPlayersSourceAddressLeavesItsLinkUp)
{
    // 13,600 datagrams in four seconds from the player's own address and port, aimed at its slot
    // with every session value, each with six unsequenced packets: about 20,000 of them get in,
    // as many as once closed the link through the queue's bound.
    PinnedClock clock;
    Peer server;
    ASSERT_TRUE(server.Startup(32, 0));
    server.SetMaximumIncomingConnections(32);
    BareClient client(PortOf(server));
    for (int i = 0; i < 2500 && !client.connected; ++i)
    {
        client.Service();
        Drop(server);
        SleepMs(1);
    }
    ASSERT_TRUE(client.connected);
    client.Hello(42);
    for (int i = 0; i < 2500 && client.answer == 0; ++i)
    {
        client.Service();
        Drop(server);
        SleepMs(1);
    }
    ASSERT_EQ(client.answer, 'A');

    ENetAddress target{};
    enet_address_set_host_ip(&target, "127.0.0.1");
    target.port = PortOf(server);
    size_t taken = 0;
    auto take = [&] {
        while (Packet* p = server.Receive())
        {
            taken += p->length() == 1 && p->data()[0] == 200;
            server.Deallocate(p);
        }
    };
    uint16_t group = 1;
    const int datagrams = 13600;
    for (int d = 0; d < datagrams; ++d)
    {
        uint8_t datagram[2 + 6 * 9];
        const uint16_t word = uint16_t(client.peer->outgoingPeerID | ((d % 4) << ENET_PROTOCOL_HEADER_SESSION_SHIFT));
        datagram[0] = uint8_t(word >> 8);
        datagram[1] = uint8_t(word);
        uint8_t* at = datagram + 2;
        for (int c = 0; c < 6; ++c, at += 9)
        {
            at[0] = uint8_t(unsigned(ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED) | unsigned(ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED));
            at[1] = 0;
            at[2] = at[3] = 0;
            at[4] = uint8_t(group >> 8);
            at[5] = uint8_t(group);
            ++group;
            at[6] = 0;
            at[7] = 1;
            at[8] = 200;
        }
        ENetBuffer buffer{datagram, sizeof datagram};
        enet_socket_send(client.host->socket, &target, &buffer, 1);
        if (d % 100 == 99)
        {
            client.Service();
            take();
            SleepMs(1);
        }
        if (d % (datagrams / 4) == datagrams / 4 - 1)
            AdvanceTimeMs(1000);
    }
    for (int i = 0; i < 200; ++i)
    {
        client.Service();
        take();
        SleepMs(1);
    }
    // The forged packets did get in (the kit cannot tell them from the player's), and the link
    // is up: the player's own packet still arrives.
    EXPECT_GT(taken, 5000u);
    EXPECT_FALSE(client.ended);
    const uint8_t own[1] = {201};
    enet_peer_send(client.peer, 0, enet_packet_create(own, 1, ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(client.host);
    EXPECT_TRUE(WaitForId(server, 201));
    EXPECT_EQ(server.GetConnectionCount(), 1u);
    for (const PeerNotice& notice : server.TakeNotices())
        EXPECT_NE(notice.kind, kNoticeFlood);
    std::printf("forged packets taken: %zu\n", taken);
}

namespace
{
// The first fragment of a reliable packet of totalLength bytes on the channel, with 1,000 bytes of it.
std::vector<uint8_t> FirstFragment(uint8_t channel, uint16_t sequence, uint32_t totalLength)
{
    std::vector<uint8_t> command = {uint8_t(unsigned(ENET_PROTOCOL_COMMAND_SEND_FRAGMENT) | unsigned(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE)), channel};
    Put16(command, sequence);
    Put16(command, sequence);
    const uint32_t length = 1000;
    Put16(command, length);
    Put32(command, (totalLength + length - 1) / length);
    Put32(command, 0);
    Put32(command, totalLength);
    Put32(command, 0);
    command.resize(command.size() + length, 0xAB);
    return command;
}

// Takes what the server has: its numbered packets counted in got, a lost connection in lost.
void TakeNumbered(Peer& server, size_t& got, bool& lost)
{
    while (Packet* p = server.Receive())
    {
        got += p->length() == 5 && p->data()[0] == 200;
        lost = lost || (p->kitEvent && p->data()[0] == kIdConnectionLost);
        server.Deallocate(p);
    }
}
} // namespace

TEST(NetworkKitPeer, StrangersHoldAFewKilobytesAtMostBeforeTheirHelloAndGiveThemBackWhenDropped)
{
    // Each stranger starts two large packets (the first fragment of each), sends the second again
    // as ENet would if it heard no acknowledgement, and never says hello; ENet would make room for
    // every whole packet at once.
    PinnedClock clock;
    Peer server;
    ASSERT_TRUE(server.Startup(4, 0));
    server.SetMaximumIncomingConnections(4);
    const int strangers = 40;
    std::vector<std::unique_ptr<BareClient>> clients;
    for (int i = 0; i < strangers; ++i)
        clients.push_back(std::make_unique<BareClient>(PortOf(server)));
    for (auto& client : clients)
        ASSERT_TRUE(ServiceUntil(*client, server, [&] { return client->connected; }));
    Drop(server);
    SleepMs(20);
    Drop(server);
    const int64_t connected = GetEnetHeldBytes();
    for (auto& client : clients)
        for (uint16_t sequence : {uint16_t(1), uint16_t(100), uint16_t(100)})
            SendRaw(*client, PortOf(server), client->peer->outgoingSessionID, FirstFragment(1, sequence, 200000));
    for (int i = 0; i < 50; ++i)
    {
        Drop(server);
        SleepMs(2);
    }
    const int64_t perStranger = (GetEnetHeldBytes() - connected) / strangers;
    EXPECT_LT(perStranger, 4096) << "bytes ENet holds for each stranger's fragments";
    size_t dropped = 0;
    for (const PeerNotice& notice : server.TakeNotices())
        if (notice.kind == kNoticeStrangerData)
        {
            EXPECT_EQ(notice.text, "Dropped datagrams from 127.0.0.1 carrying more than 4096 bytes before a hello");
            dropped += notice.count;
        }
    EXPECT_EQ(dropped, size_t(3 * strangers));

    // Past their hello time-out they go, and what ENet held for them with them.
    AdvanceTimeMs(server.Settings().helloTimeoutMs);
    for (int i = 0; i < 100 && server.GetConnectionCount() > 0; ++i)
    {
        Drop(server);
        SleepMs(2);
    }
    for (int i = 0; i < 50; ++i)
    {
        Drop(server);
        SleepMs(2);
    }
    clients.clear();
    for (int i = 0; i < 20; ++i)
    {
        Drop(server);
        SleepMs(2);
    }
    const int64_t left = GetEnetHeldBytes();
    EXPECT_LT(left, connected) << "the strangers' connections are given back";

    // A hello that needs fragments of its own (a long password) is still taken.
    const std::string password(3000, 'p');
    server.SetIncomingPassword(password);
    Peer client;
    ASSERT_TRUE(client.Startup(1, 0));
    ASSERT_TRUE(client.Connect("127.0.0.1", PortOf(server), password));
    EXPECT_TRUE(WaitForId(client, kIdConnectionRequestAccepted));
}

namespace
{
// This process's resident memory, in bytes.
int64_t ResidentBytes()
{
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(statm);
    return int64_t(resident) * 4096;
}

} // namespace

TEST(NetworkKitPeer, StrangersSendingEmptyReliablesFarOutOfOrderAreChargedForWhatENetKeepsAndGiveItBackWhenTheyGo)
{
    // A hundred strangers that never say hello send reliable packets of no data byte on both
    // channels, every sequence number ENet's window takes but the first, so ENet would keep each
    // one, waiting for the first.
    PinnedClock clock;
    Peer server;
    ASSERT_TRUE(server.Startup(4, 0));
    server.SetMaximumIncomingConnections(4);
    const int strangers = 100;
    std::vector<std::unique_ptr<BareClient>> clients;
    for (int i = 0; i < strangers; ++i)
        clients.push_back(std::make_unique<BareClient>(PortOf(server)));
    for (auto& client : clients)
        ASSERT_TRUE(ServiceUntil(*client, server, [&] { return client->connected; }));
    Drop(server);
    WaitForTwoPasses(server);
    Drop(server);
    const int64_t connected = GetEnetHeldBytes();
    const int64_t residentBefore = ResidentBytes();
    const unsigned perDatagram = 200;
    for (auto& client : clients)
        for (uint8_t channel : {uint8_t(0), uint8_t(1)})
            for (unsigned first = 2; first <= 28671; first += perDatagram)
            {
                SendRaw(*client, PortOf(server), client->peer->outgoingSessionID, EmptyReliables(channel, first, std::min(first + perDatagram - 1, 28671u)), true);
                // Paced so that the server's socket never overflows: each datagram is weighed. The
                // strangers answer the server's pings meanwhile, so that ENet keeps their connections.
                if ((first / perDatagram) % 16 == 0)
                {
                    for (auto& each : clients)
                        each->Service();
                    WaitForTwoPasses(server);
                }
            }
    for (auto& each : clients)
        each->Service();
    WaitForTwoPasses(server);
    Drop(server);

    size_t mostHeld = 0;
    for (auto& client : clients)
    {
        ENetAddress own{};
        enet_socket_get_address(client->host->socket, &own);
        Address source;
        source.SetHost("127.0.0.1");
        source.port = own.port;
        mostHeld = std::max(mostHeld, server.GetHeldBytes(source));
    }
    EXPECT_LT(mostHeld, 8192u) << "the most ENet keeps for one stranger, by the kit's accounting";
    EXPECT_LT((GetEnetHeldBytes() - connected) / strangers, 8192) << "what ENet holds for each stranger";
    size_t dropped = 0, lines = 0;
    for (const PeerNotice& notice : server.TakeNotices())
        if (notice.kind == kNoticeStrangerData)
        {
            EXPECT_EQ(notice.text, "Dropped datagrams from 127.0.0.1 carrying more than 4096 bytes before a hello");
            dropped += notice.count;
            ++lines;
        }
    EXPECT_EQ(lines, 1u) << "one line for the strangers' address";
    EXPECT_GT(dropped, size_t(strangers));

    // Past their hello time-out they go, and what ENet held for them with them, to the system too.
    AdvanceTimeMs(server.Settings().helloTimeoutMs);
    for (int i = 0; i < 1000 && server.GetConnectionCount() > 0; ++i)
    {
        Drop(server);
        SleepMs(2);
    }
    clients.clear();
    WaitForTwoPasses(server);
    Drop(server);
    EXPECT_EQ(server.GetConnectionCount(), 0u);
    EXPECT_LT(GetEnetHeldBytes(), connected) << "the strangers' connections are given back";
    EXPECT_LT(ResidentBytes() - residentBefore, 32 * 1024 * 1024) << "the process's resident memory after the strangers went";

    // A client's hello with the longest password a client sends is still taken.
    const std::string password(2048, 'p');
    server.SetIncomingPassword(password);
    Peer client;
    ASSERT_TRUE(client.Startup(1, 0));
    ASSERT_TRUE(client.Connect("127.0.0.1", PortOf(server), password));
    EXPECT_TRUE(WaitForId(client, kIdConnectionRequestAccepted));
}

TEST(NetworkKitPeer, APlayersEmptyReliablesFarOutOfOrderAreBoundedAtItsShareWithOneLineAndTheLinkKept)
{
    // A player sends empty reliable packets far out of order on both channels (the first one of each
    // never comes). ENet keeps what the bound lets in, no more, and the link stays: anyone can send
    // from its address and port. Then the missing ones come and everything kept is handed over.
    PinnedClock clock;
    Peer server;
    ASSERT_TRUE(server.Startup(1, 0));
    server.SetMaximumIncomingConnections(1);
    BareClient client(PortOf(server));
    ASSERT_TRUE(ServiceUntil(client, server, [&] { return client.connected; }));
    client.Hello(42);
    ASSERT_TRUE(ServiceUntil(client, server, [&] { return client.answer != 0; }));
    ASSERT_EQ(client.answer, 'A');
    server.TakeNotices();
    ENetAddress own{};
    enet_socket_get_address(client.host->socket, &own);
    Address source;
    source.SetHost("127.0.0.1");
    source.port = own.port;
    const unsigned perDatagram = 200;
    // The hello took the control channel's first sequence number.
    const struct
    {
        uint8_t channel;
        unsigned first;
    } channels[] = {{0, 2}, {1, 3}};
    for (const auto& c : channels)
        for (unsigned first = c.first; first <= 28671; first += perDatagram)
        {
            SendRaw(client, PortOf(server), client.peer->outgoingSessionID, EmptyReliables(c.channel, first, std::min(first + perDatagram - 1, 28671u)), true);
            if ((first / perDatagram) % 16 == 0)
            {
                client.Service();
                WaitForTwoPasses(server);
            }
        }
    client.Service();
    WaitForTwoPasses(server);
    const size_t bound = server.Settings().maximumHeldBytes;
    const size_t held = server.GetHeldBytes(source);
    EXPECT_GT(held, bound / 2) << "a player keeps its share";
    EXPECT_LT(held, bound + bound / 4) << "and not more than that";
    size_t lines = 0;
    for (const PeerNotice& notice : server.TakeNotices())
        if (notice.kind == kNoticeHeldBytes)
        {
            EXPECT_EQ(notice.text, "Dropped packets from " + source.ToString() + " past what this host keeps for one connection: more than 4194304 bytes");
            ++lines;
        }
        else
            ADD_FAILURE() << notice.text;
    EXPECT_EQ(lines, 1u);
    EXPECT_EQ(server.GetConnectionCount(), 1u);

    // The missing ones come: what ENet kept is handed over, and the player's next packet comes in.
    SendRaw(client, PortOf(server), client.peer->outgoingSessionID, EmptyReliables(0, 1, 1), true);
    SendRaw(client, PortOf(server), client.peer->outgoingSessionID, EmptyReliables(1, 2, 2), true);
    for (int i = 0; i < 100 && server.GetHeldBytes(source) > bound / 4; ++i)
    {
        client.Service();
        WaitForTwoPasses(server);
    }
    EXPECT_LT(server.GetHeldBytes(source), bound / 4);
    EXPECT_EQ(server.GetConnectionCount(), 1u);
}

TEST(NetworkKitPeer, AHeldLinksPacketsCountAgainstItsBoundAndPastItAreDroppedWithTheLinkKept)
{
    // The server takes nothing, so the link is held with its packets left in ENet; they still
    // count, and past the bound they are dropped and said, the link kept.
    PinnedClock clock;
    Peer server, flooder;
    server.Settings().maximumQueuedPackets = 100;
    server.Settings().unaskedPacketBurst = 1000;
    ASSERT_TRUE(server.Startup(1, 0));
    server.SetMaximumIncomingConnections(1);
    ASSERT_TRUE(flooder.Startup(1, 0));
    ASSERT_TRUE(flooder.Connect("127.0.0.1", PortOf(server), ""));
    Packet accepted;
    ASSERT_TRUE(WaitForId(flooder, kIdConnectionRequestAccepted, &accepted));
    for (int i = 0; i < 200 && server.GetConnectionCount() == 0; ++i)
        SleepMs(2);
    for (uint32_t n = 0; n < 3000; ++n)
        if (!flooder.Send(Numbered(n), kReliableOrdered, accepted.address))
            break;
    bool flood = false;
    for (int i = 0; i < 500 && !flood; ++i)
    {
        for (const PeerNotice& notice : server.TakeNotices())
            flood = flood || notice.kind == kNoticeFlood;
        SleepMs(2);
    }
    EXPECT_TRUE(flood);
    EXPECT_FALSE(WaitForId(flooder, kIdConnectionLost, nullptr, 300));
    EXPECT_EQ(server.GetConnectionCount(), 1u);
    EXPECT_TRUE(flooder.IsConnected(accepted.address));
}

TEST(NetworkKitPeer, AnAllowanceRaisesALinksBoundByItsRateAndBurst)
{
    // 3,000 packets at once against a burst of 1,000 on a still clock: policed to its burst
    // without an allowance, to 1,100 with one of 1,000 a second (its burst grows by as many
    // seconds as the burst holds of the rate, here 0.1 s), taken whole with a large enough one.
    struct Case
    {
        size_t allowance;
        size_t most;
    } cases[] = {{0, 1000}, {1000, 1100}, {30000, 3000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.allowance);
        PinnedClock clock;
        Peer server, client;
        server.Settings().unaskedPacketBurst = 1000;
        ASSERT_TRUE(server.Startup(1, 0));
        server.SetMaximumIncomingConnections(1);
        ASSERT_TRUE(client.Startup(1, 0));
        ASSERT_TRUE(client.Connect("127.0.0.1", PortOf(server), ""));
        Packet accepted, incoming;
        ASSERT_TRUE(WaitForId(client, kIdConnectionRequestAccepted, &accepted));
        ASSERT_TRUE(WaitForId(server, kIdNewIncomingConnection, &incoming));
        server.SetUnaskedAllowance(incoming.address, c.allowance);
        for (uint32_t n = 0; n < 3000; ++n)
            if (!client.Send(Numbered(n), kReliableOrdered, accepted.address))
                break;
        size_t got = 0;
        bool lost = false;
        bool flood = false;
        for (int i = 0; i < 1000 && got < 3000 && !lost; ++i)
        {
            TakeNumbered(server, got, lost);
            for (const PeerNotice& notice : server.TakeNotices())
                flood = flood || notice.kind == kNoticeFlood;
            SleepMs(1);
        }
        EXPECT_FALSE(lost);
        EXPECT_EQ(flood, c.most < 3000);
        if (c.most < 3000)
            EXPECT_LE(got, c.most);
        else
            EXPECT_EQ(got, 3000u);
        EXPECT_TRUE(client.IsConnected(accepted.address));
    }
}

TEST(NetworkKitPeer, AReliablePacketSentAgainIsPaidForOnce)
{
    // The client hears none of the server's acknowledgements for a while, so ENet sends each of
    // its packets again, several times: 600 against a burst of 1,000 stay however often they come.
    // A client whose acknowledgements come late (a loaded host, a lost datagram) does the same.
    PinnedClock clock;
    Peer server;
    server.Settings().unaskedPacketBurst = 1000;
    ASSERT_TRUE(server.Startup(1, 0));
    server.SetMaximumIncomingConnections(1);
    BareClient client(PortOf(server));
    ASSERT_TRUE(ServiceUntil(client, server, [&] { return client.connected; }));
    client.Hello(42);
    ASSERT_TRUE(ServiceUntil(client, server, [&] { return client.answer != 0; }));
    ASSERT_EQ(client.answer, 'A');
    server.TakeNotices();
    const size_t sent = 600;
    client.host->intercept = [](ENetHost*, ENetEvent*) { return 1; };
    for (size_t n = 0; n < sent; ++n)
    {
        const uint8_t data[5] = {200, 0, 0, uint8_t(n >> 8), uint8_t(n)};
        ASSERT_EQ(enet_peer_send(client.peer, 0, enet_packet_create(data, sizeof data, ENET_PACKET_FLAG_RELIABLE)), 0);
    }
    size_t got = 0;
    bool lost = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (client.peer->packetsLost < 2 * sent && std::chrono::steady_clock::now() < end)
    {
        client.Service();
        TakeNumbered(server, got, lost);
        SleepMs(1);
    }
    ASSERT_GE(client.peer->packetsLost, 2 * sent) << "packets the client sent again";
    client.host->intercept = nullptr;
    ASSERT_TRUE(ServiceUntil(client, server, [&] {
        TakeNumbered(server, got, lost);
        return got == sent || lost;
    }));
    EXPECT_FALSE(lost);
    EXPECT_EQ(got, sent);
    for (const PeerNotice& notice : server.TakeNotices())
        EXPECT_NE(notice.kind, kNoticeFlood) << notice.text;
}

TEST(NetworkKitPeer, PacketsPastTheSequenceNumbersWrapAreEachPaidFor)
{
    // 70,000 reliable packets take a channel's sequence numbers (65,536) round and on: each is new,
    // so a bound between the two stops them there, the link kept.
    struct Case
    {
        size_t burst;
        bool policed;
    } cases[] = {{72000, false}, {68000, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.burst);
        PinnedClock clock;
        Peer server, client;
        server.Settings().unaskedPacketBurst = c.burst;
        ASSERT_TRUE(server.Startup(1, 0));
        server.SetMaximumIncomingConnections(1);
        ASSERT_TRUE(client.Startup(1, 0));
        ASSERT_TRUE(client.Connect("127.0.0.1", PortOf(server), ""));
        Packet accepted;
        ASSERT_TRUE(WaitForId(client, kIdConnectionRequestAccepted, &accepted));
        ASSERT_TRUE(WaitForId(server, kIdNewIncomingConnection));
        const size_t sent = 70000;
        size_t got = 0, n = 0;
        bool lost = false;
        // Sent no more than 5,000 ahead of the server, which its queue bound would hold back.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        auto grew = std::chrono::steady_clock::now();
        // Policed, it stops growing: a second without a packet ends the wait.
        while (got < sent && !lost && std::chrono::steady_clock::now() < end && std::chrono::steady_clock::now() - grew < std::chrono::seconds(1))
        {
            while (n < sent && n < got + 5000 && client.Send(Numbered(uint32_t(n)), kReliableOrdered, accepted.address))
                ++n;
            const size_t before = got;
            TakeNumbered(server, got, lost);
            if (got != before)
                grew = std::chrono::steady_clock::now();
            SleepMs(1);
        }
        EXPECT_FALSE(lost);
        if (c.policed)
            EXPECT_LE(got, c.burst);
        else
            EXPECT_EQ(got, sent);
    }
}

TEST(NetworkKitPeer, DatagramsWithAConnectionsAddressButAnotherSessionAreToldOnceNamingTheAddress)
{
    // Forged disconnects from a player's own address and port, aimed at its slot with every
    // session value: ENet takes the one with the right session and drops the rest without a word.
    PinnedClock clock;
    Peer server;
    ASSERT_TRUE(server.Startup(8, 0));
    server.SetMaximumIncomingConnections(8);
    BareClient client(PortOf(server));
    ASSERT_TRUE(ServiceUntil(client, server, [&] { return client.connected; }));
    client.Hello(42);
    ASSERT_TRUE(ServiceUntil(client, server, [&] { return client.answer != 0; }));
    ASSERT_EQ(client.answer, 'A');
    server.TakeNotices();
    const unsigned own = client.peer->outgoingSessionID;
    for (int round = 0; round < 64; ++round)
        for (unsigned session = 0; session < 4; ++session)
            if (session != own)
            {
                std::vector<uint8_t> disconnect = {uint8_t(ENET_PROTOCOL_COMMAND_DISCONNECT), 0xFF, 0, 0};
                Put32(disconnect, 0);
                SendRaw(client, PortOf(server), session, disconnect);
            }
    ENetAddress ownAddress{};
    ASSERT_EQ(enet_socket_get_address(client.host->socket, &ownAddress), 0);
    // The service thread may take them in over several passes: each call's notices hold one of
    // this kind, and their counts add up to every datagram.
    std::vector<PeerNotice> wrong;
    size_t count = 0;
    for (int i = 0; i < 400 && count < 3u * 64u; ++i)
    {
        Drop(server);
        size_t kinds = 0;
        for (const PeerNotice& notice : server.TakeNotices())
            if (notice.kind == kNoticeWrongSession)
            {
                wrong.push_back(notice);
                count += notice.count;
                ++kinds;
            }
        EXPECT_LE(kinds, 1u);
        SleepMs(2);
    }
    ASSERT_FALSE(wrong.empty());
    for (const PeerNotice& notice : wrong)
        EXPECT_EQ(notice.text, "Dropped datagrams from 127.0.0.1:" + std::to_string(ownAddress.port) +
                                   " carrying the address of one of this host's connections but not its session (forged, or late from a "
                                   "connection it replaced)");
    EXPECT_EQ(count, 3u * 64u);
    // Forged datagrams with the wrong session leave the link up.
    EXPECT_EQ(server.GetConnectionCount(), 1u);
    EXPECT_FALSE(client.ended);
}

TEST(NetworkKitPeer, ALinkEndedByADisconnectFromItsAddressIsToldOnceNamingItWhateverOrderTheSessionsCome)
{
    // A disconnect with the right session ends the link in ENet, forged or not; before it, as
    // many with the wrong sessions as a forger guessing would send, or none.
    for (bool wrongFirst : {false, true})
    {
        SCOPED_TRACE(wrongFirst ? "wrong sessions first" : "right session first");
        PinnedClock clock;
        Peer server;
        ASSERT_TRUE(server.Startup(8, 0));
        server.SetMaximumIncomingConnections(8);
        BareClient client(PortOf(server));
        ASSERT_TRUE(ServiceUntil(client, server, [&] { return client.connected; }));
        client.Hello(42);
        ASSERT_TRUE(ServiceUntil(client, server, [&] { return client.answer != 0; }));
        ASSERT_EQ(client.answer, 'A');
        server.TakeNotices();
        const unsigned own = client.peer->outgoingSessionID;
        std::vector<uint8_t> disconnect = {uint8_t(ENET_PROTOCOL_COMMAND_DISCONNECT), 0xFF, 0, 0};
        Put32(disconnect, 0);
        for (unsigned session = 0; session < 4 && wrongFirst; ++session)
            if (session != own)
                SendRaw(client, PortOf(server), session, disconnect);
        SendRaw(client, PortOf(server), own, disconnect);
        ENetAddress ownAddress{};
        ASSERT_EQ(enet_socket_get_address(client.host->socket, &ownAddress), 0);
        std::vector<PeerNotice> ended;
        for (int i = 0; i < 1000 && server.GetConnectionCount() != 0; ++i)
            SleepMs(2);
        ASSERT_EQ(server.GetConnectionCount(), 0u);
        for (int i = 0; i < 20; ++i)
        {
            Drop(server);
            for (const PeerNotice& notice : server.TakeNotices())
                if (notice.kind == kNoticeEndedByDatagram)
                    ended.push_back(notice);
            SleepMs(2);
        }
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].count, 1u);
        EXPECT_EQ(ended[0].text, "The connection of 127.0.0.1:" + std::to_string(ownAddress.port) +
                                     " ended at a disconnect from its address and port");
    }
}

TEST(NetworkKitPeer, AForgedConnectFromALiveLinksAddressAndPortLeavesTheLinkWhichAnswers)
{
    // A third party sends one connect from a player's address and port (its own connection id,
    // no session to match), then acknowledges the server's answer to each of the lowest slots;
    // the player, asked, answers and stays, and the forged connection goes. One line.
    PinnedClock clock;
    Peer server;
    ASSERT_TRUE(server.Startup(8, 0));
    server.SetMaximumIncomingConnections(8);
    BareClient client(PortOf(server));
    ASSERT_TRUE(ServiceUntil(client, server, [&] { return client.connected; }));
    client.Hello(42);
    ASSERT_TRUE(ServiceUntil(client, server, [&] { return client.answer != 0; }));
    ASSERT_EQ(client.answer, 'A');
    server.TakeNotices();
    ENetAddress target{};
    enet_address_set_host_ip(&target, "127.0.0.1");
    target.port = PortOf(server);
    auto send = [&](uint16_t peerID, const std::vector<uint8_t>& command) {
        std::vector<uint8_t> datagram = {uint8_t(peerID >> 8), uint8_t(peerID)};
        datagram.insert(datagram.end(), command.begin(), command.end());
        ENetBuffer buffer{datagram.data(), datagram.size()};
        enet_socket_send(client.host->socket, &target, &buffer, 1);
    };
    std::vector<uint8_t> connect = {uint8_t(unsigned(ENET_PROTOCOL_COMMAND_CONNECT) | unsigned(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE)), 0xFF, 0, 1};
    Put16(connect, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    connect.push_back(0xFF);
    connect.push_back(0xFF);
    for (uint32_t v : {1400u, 65536u, 2u, 0u, 0u, 5000u, 2u, 2u, 0x5EED1234u, 1u})
        Put32(connect, v);
    send(ENET_PROTOCOL_MAXIMUM_PEER_ID, connect);
    SleepMs(20);
    for (uint16_t slot = 1; slot < 4; ++slot)
    {
        std::vector<uint8_t> acknowledge = {uint8_t(ENET_PROTOCOL_COMMAND_ACKNOWLEDGE), 0xFF, 0, 0};
        Put16(acknowledge, 1);
        Put16(acknowledge, 0);
        send(slot, acknowledge);
    }
    std::vector<PeerNotice> replaced;
    for (int i = 0; i < 400 && replaced.empty(); ++i)
    {
        client.Service();
        AdvanceTimeMs(10);
        SleepMs(2);
        for (const PeerNotice& notice : server.TakeNotices())
            if (notice.kind == kNoticeReplaced)
                replaced.push_back(notice);
    }
    ENetAddress own{};
    ASSERT_EQ(enet_socket_get_address(client.host->socket, &own), 0);
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0].text, "Refused a new connection from 127.0.0.1:" + std::to_string(own.port) +
                                    ": the connection from there answered, so it was not its peer's");
    for (int i = 0; i < 50; ++i)
    {
        client.Service();
        SleepMs(2);
    }
    EXPECT_FALSE(client.ended);
    EXPECT_EQ(server.GetConnectionCount(), 1u);
    Packet lost;
    EXPECT_FALSE(WaitForId(server, kIdConnectionLost, &lost, 100));
}

TEST(NetworkKitPeer, ANewConnectionFromALinksAddressAndPortEndsTheOldOneThatDoesNotAnswer)
{
    // A client whose own ENet gave its link up starts again from the same port with the same
    // GUID: the server, room for one player, asks the old link, which cannot answer, and takes the
    // new one a second later on its clock rather than after its own time-out.
    PinnedClock clock;
    Peer server;
    ASSERT_TRUE(server.Startup(1, 0));
    server.SetMaximumIncomingConnections(1);
    auto first = std::make_unique<BareClient>(PortOf(server));
    ASSERT_TRUE(ServiceUntil(*first, server, [&] { return first->connected; }));
    first->Hello(42);
    ASSERT_TRUE(ServiceUntil(*first, server, [&] { return first->answer != 0; }));
    ASSERT_EQ(first->answer, 'A');
    ENetAddress own{};
    ASSERT_EQ(enet_socket_get_address(first->host->socket, &own), 0);
    server.TakeNotices();
    // Gone without a word. ENet seeds a host's connect ids from its address in memory and the time
    // in seconds, and takes a connect with the id of a connection it has as that one's repeat: the
    // new host starts in the next second, as a program starting again would.
    first.reset();
    const std::time_t gone = std::time(nullptr);
    while (std::time(nullptr) == gone)
        SleepMs(10);
    BareClient again(PortOf(server), own.port);
    ASSERT_NE(again.peer, nullptr);
    ASSERT_TRUE(ServiceUntil(again, server, [&] { return again.connected; }));
    again.Hello(42);
    ASSERT_TRUE(ServiceUntil(again, server, [&] {
        AdvanceTimeMs(10);
        return again.answer != 0;
    }));
    EXPECT_EQ(again.answer, 'A') << "refused with " << again.code;
    EXPECT_EQ(server.GetConnectionCount(), 1u);
    size_t replaced = 0;
    for (const PeerNotice& notice : server.TakeNotices())
        if (notice.kind == kNoticeReplaced)
        {
            EXPECT_EQ(notice.text, "Ended the connection of 127.0.0.1:" + std::to_string(own.port) +
                                       ": a new connection came from its address and port and it did not answer");
            replaced += notice.count;
        }
    EXPECT_EQ(replaced, 1u);
}

TEST(NetworkKitPeer, AClientGoneWithoutAWordFreesItsSlotWithinTheLinkTimeOutAndTheRefusalsMeanwhileSayWhy)
{
    // The server's one slot is held by a client that ended without a word; it comes back from a
    // new port, with its own GUID or another, and is refused until the old link times out.
    struct Case
    {
        const char* what;
        uint64_t guid;
        int code;
        const char* kind;
        const char* reason;
    } cases[] = {
        {"the same GUID", 42, kIdAlreadyConnected, kNoticeGuidInUse, ": its GUID is connected already from 127.0.0.1:"},
        {"another GUID", 43, kIdNoFreeIncomingConnections, kNoticeServerFull, ": all 1 player slots are taken (127.0.0.1:"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Peer server;
        ASSERT_TRUE(server.Startup(1, 0));
        server.SetMaximumIncomingConnections(1);
        auto first = std::make_unique<BareClient>(PortOf(server));
        ASSERT_TRUE(ServiceUntil(*first, server, [&] { return first->connected; }));
        first->Hello(42);
        ASSERT_TRUE(ServiceUntil(*first, server, [&] { return first->answer == 'A'; }));
        server.TakeNotices();
        first.reset();
        const auto gone = std::chrono::steady_clock::now();
        // Past two of ENet's pings, so that the silence shows.
        while (std::chrono::steady_clock::now() - gone < std::chrono::milliseconds(2 * ENET_PEER_PING_INTERVAL + 100))
        {
            Drop(server);
            SleepMs(10);
        }
        int refusals = 0;
        bool joined = false;
        while (!joined && std::chrono::steady_clock::now() - gone < std::chrono::milliseconds(kLinkTimeoutMaximumMs + 4000))
        {
            BareClient again(PortOf(server));
            ASSERT_TRUE(ServiceUntil(again, server, [&] { return again.connected; }));
            again.Hello(c.guid);
            ASSERT_TRUE(ServiceUntil(again, server, [&] { return again.answer != 0; }));
            joined = again.answer == 'A';
            if (!joined)
            {
                EXPECT_EQ(again.code, c.code);
                ++refusals;
                ServiceUntil(again, server, [&] { return again.ended; });
                SleepMs(200);
            }
        }
        EXPECT_TRUE(joined) << refusals << " refusals";
        EXPECT_GT(refusals, 0);
        // One notice for the refusals from there, whatever port each came from, saying why.
        size_t told = 0;
        for (const PeerNotice& notice : server.TakeNotices())
            if (notice.kind == c.kind)
            {
                EXPECT_NE(notice.text.find(c.reason), std::string::npos) << notice.text;
                EXPECT_NE(notice.text.find(", which has not answered for "), std::string::npos) << notice.text;
                told += notice.count;
                EXPECT_EQ(notice.count, size_t(refusals));
            }
        EXPECT_EQ(told, size_t(refusals));
    }
}
