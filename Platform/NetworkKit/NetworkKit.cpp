#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Core/Utilities/EnvironmentSettings.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace NetworkKit
{
namespace
{
std::atomic<int64_t> gPinnedTime{-1};

// The lock taken by a caller, counted as waiting until it has it: between its passes the service
// thread lets waiting callers go first. A caller that took the lock plainly lost it to pass after
// pass under a flood (the frame's notices waited 0.4 to 1.9 s behind 1,400 churning strangers).
std::unique_lock<std::mutex> LockAsCaller(std::mutex& mutex, std::atomic<int>& waiting)
{
    ++waiting;
    std::unique_lock<std::mutex> lock(mutex);
    --waiting;
    return lock;
}

int64_t SystemMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t SteadyUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// ENet's allocations, counted by the sizes the allocator gave (no header of ours, so a block ENet
// took before the kit's first peer is freed as it was made).
std::atomic<int64_t> gEnetBytes{0};

void* CountedMalloc(size_t size)
{
    void* block = std::malloc(size);
    if (block != nullptr)
        gEnetBytes.fetch_add(int64_t(malloc_usable_size(block)), std::memory_order_relaxed);
    return block;
}

void CountedFree(void* block)
{
    if (block == nullptr)
        return;
    gEnetBytes.fetch_sub(int64_t(malloc_usable_size(block)), std::memory_order_relaxed);
    std::free(block);
}

void InitializeEnetOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ENetCallbacks callbacks{};
        callbacks.malloc = &CountedMalloc;
        callbacks.free = &CountedFree;
        enet_initialize_with_callbacks(ENET_VERSION, &callbacks);
    });
}

uint16_t BigEndian16(const uint8_t* at) { return uint16_t((unsigned(at[0]) << 8) | at[1]); }
uint32_t BigEndian32(const uint8_t* at) { return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3]; }

// Channel 0 carries the caller's messages, channel 1 the kit's own handshake.
enum { kUserChannel = 0, kControlChannel = 1, kChannelCount = 2 };
enum : uint8_t { kHello = 'H', kAccept = 'A', kRefuse = 'R' };
const uint8_t kProtocolVersion = 1;
// Unconnected datagrams start with a byte ENet never sends first (its headers begin with a peer id
// whose high bits are flags, never all ones together with this tag).
const uint8_t kRawTag[4] = {0xFF, 'V', 'K', 'P'};
enum : uint8_t { kRawPing = 1, kRawPong = 2 };
enum { kRawLength = 4 + 1 + 8 };
enum { kEventsPerPass = 256 };
// ENet reads at most this many datagrams a service call, and stops at the first connection that
// starts or ends: a pass reads the socket as many times as it may handle events, as it did when
// it read it for every event.
enum { kDatagramsPerRead = 256, kReadsPerPass = kEventsPerPass };
// How long a refused stranger's slot waits for the refusal to be acknowledged.
enum { kRefusedTimeoutMs = 1000 };
// How long after a pass that took in datagrams the service thread keeps polling the socket rather
// than sleeping on it: the next message of an exchange is read as it lands, not after the thread
// has been woken and scheduled.
constexpr int64_t kBusyPollUs = 200;
// How long the service thread lets waiting callers go first before it takes its own pass.
constexpr int64_t kCallersFirstUs = 2000;
// Free slots a service pass walks besides those in use (at least this many, or half as many as
// are in use), so that connects arriving together find one before the next pass makes room.
enum { kSpareActiveSlots = 16 };
// The disconnect data of a connection this host closed, with the reason in its low byte; ENet's own
// disconnects carry 0 and the kit's notification 19.
const uint32_t kCloseDataTag = 0x564B0000u;

thread_local Peer* tServicingPeer = nullptr;

void PutUInt64(uint8_t* out, uint64_t v)
{
    for (int i = 7; i >= 0; --i, v >>= 8)
        out[i] = static_cast<uint8_t>(v);
}
uint64_t GetUInt64(const uint8_t* in)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | in[i];
    return v;
}

Address FromEnet(const ENetAddress& a)
{
    Address out;
    out.ip = a.host;
    out.port = a.port;
    return out;
}
ENetAddress ToEnet(const Address& a)
{
    ENetAddress out;
    out.host = a.ip;
    out.port = a.port;
    return out;
}
// The address a host listens on when its settings name none.
std::string DefaultBindAddress()
{
    return GetEnvironmentSettingText("VARAV_NETWORK_BIND_ADDRESS");
}

bool IsPendingKind(const char* kind)
{
    return kind == kNoticeNoHello || kind == kNoticeTooManyPending || kind == kNoticeStrayDatagram || kind == kNoticeStrangerData ||
           kind == kNoticeUnaskedPong;
}
} // namespace

const char* const kNoticePosingPacket = "posing packet";
const char* const kNoticeNoHello = "no hello";
const char* const kNoticeTooManyPending = "too many pending";
const char* const kNoticeBadHello = "bad hello";
const char* const kNoticeFlood = "flood";
const char* const kNoticeStrayDatagram = "stray datagram";
const char* const kNoticeStrangerData = "stranger data";
const char* const kNoticeWrongSession = "wrong session";
const char* const kNoticeReplaced = "replaced connection";
const char* const kNoticeUnaskedPong = "unasked pong";
const char* const kNoticeEndedByDatagram = "ended by a disconnect";
const char* const kNoticeMore = "more notices";

bool IsKitEventId(uint8_t id)
{
    // 1 is the kit's internal notice, 14 to 26 its connection notices and refusals, 28 its pong.
    return id == 1 || (id >= kIdConnectionRequestAccepted && id <= kIdModifiedPacket) || id == kIdPong;
}

uint64_t GetTimeMs()
{
    int64_t pinned = gPinnedTime.load();
    return static_cast<uint64_t>(pinned >= 0 ? pinned : SystemMs());
}
void SetTimeMs(uint64_t ms) { gPinnedTime.store(static_cast<int64_t>(ms)); }
void AdvanceTimeMs(uint64_t ms)
{
    int64_t current = gPinnedTime.load();
    if (current < 0)
        current = SystemMs();
    gPinnedTime.store(current + static_cast<int64_t>(ms));
}
void UseSystemClock() { gPinnedTime.store(-1); }
int64_t GetEnetHeldBytes() { return gEnetBytes.load(std::memory_order_relaxed); }
void SleepMs(unsigned ms)
{
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string Address::ToString(bool withPort) const
{
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&ip);
    char text[24];
    if (withPort)
        std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", b[0], b[1], b[2], b[3], unsigned(port));
    else
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

bool Address::SetHost(const std::string& host)
{
    if (host.empty())
        return false;
    InitializeEnetOnce();
    ENetAddress a{};
    if (enet_address_set_host_ip(&a, host.c_str()) != 0 && enet_address_set_host(&a, host.c_str()) != 0)
        return false;
    ip = a.host;
    return true;
}

// ---- Bit stream -------------------------------------------------------------------------------

void BitStream::Grow(size_t more)
{
    const size_t needed = (m_WriteBits >> 3) + more;
    if (m_Data.size() < needed)
        m_Data.resize(std::max(needed, std::max<size_t>(m_Data.size() * 2, 64)));
}

void BitStream::WriteBits(const uint8_t* data, size_t count)
{
    if (count == 0)
        return;
    const size_t whole = count / 8;
    if ((m_WriteBits & 7) == 0)
    {
        Grow(whole + 1);
        std::memcpy(m_Data.data() + (m_WriteBits >> 3), data, whole);
        m_WriteBits += whole * 8;
    }
    else
    {
        size_t i = 0;
        for (; i + 4 <= whole; i += 4)
            WriteValue((uint32_t(data[i]) << 24) | (uint32_t(data[i + 1]) << 16) | (uint32_t(data[i + 2]) << 8) | data[i + 3], 32);
        for (; i < whole; ++i)
            WriteValue(data[i], 8);
    }
    const size_t rest = count % 8;
    if (rest != 0)
        WriteValue(data[whole] >> (8 - rest), unsigned(rest));
}

void BitStream::WriteBitsRightAligned(const uint8_t* data, size_t count)
{
    const size_t whole = count / 8;
    WriteBits(data, whole * 8);
    const size_t rest = count % 8;
    if (rest != 0)
        WriteValue(data[whole] & ((1u << rest) - 1), unsigned(rest));
}

bool BitStream::ReadBits(uint8_t* out, size_t count)
{
    if (GetNumberOfUnreadBits() < count)
        return false;
    // An empty read may come with no buffer at all (the bits of a call without parameters).
    if (count == 0)
        return true;
    const size_t whole = count / 8;
    if ((m_ReadBits & 7) == 0)
    {
        std::memcpy(out, m_Data.data() + (m_ReadBits >> 3), whole);
        m_ReadBits += whole * 8;
    }
    else
    {
        size_t i = 0;
        for (; i + 4 <= whole; i += 4)
        {
            uint64_t v = 0;
            ReadValue(v, 32);
            out[i] = static_cast<uint8_t>(v >> 24);
            out[i + 1] = static_cast<uint8_t>(v >> 16);
            out[i + 2] = static_cast<uint8_t>(v >> 8);
            out[i + 3] = static_cast<uint8_t>(v);
        }
        for (; i < whole; ++i)
            ReadInteger(out[i], 8);
    }
    const size_t rest = count % 8;
    if (rest != 0)
    {
        uint8_t last = 0;
        ReadInteger(last, unsigned(rest));
        out[whole] = static_cast<uint8_t>(last << (8 - rest));
    }
    return true;
}

bool BitStream::ReadBitsRightAligned(uint8_t* out, size_t count)
{
    if (GetNumberOfUnreadBits() < count)
        return false;
    const size_t whole = count / 8;
    ReadBits(out, whole * 8);
    const size_t rest = count % 8;
    if (rest != 0)
        ReadInteger(out[whole], unsigned(rest));
    return true;
}

bool EncodeString(const std::string& text, BitStream& stream)
{
    if (text.size() > kMaxCompressedString)
        return false;
    stream.WriteUInt16(static_cast<uint16_t>(text.size()));
    stream.WriteBytes(text.data(), text.size());
    return true;
}

bool DecodeString(std::string& text, BitStream& stream)
{
    uint16_t length = 0;
    if (!stream.ReadUInt16(length) || length > kMaxCompressedString || stream.GetNumberOfUnreadBits() < length * 8u)
        return false;
    text.assign(length, '\0');
    return stream.ReadBytes(text.data(), length);
}

// ---- Peer -------------------------------------------------------------------------------------

struct Peer::Link
{
    enum State { kConnecting, kHandshaking, kConnected, kClosing };
    ENetPeer* peer = nullptr;
    Address address;
    uint64_t guid = kUnassignedGuid;
    State state = kConnecting;
    bool outgoing = false;
    uint64_t since = 0;
    unsigned attempts = 0;
    std::string password;
    // Its packets are left in ENet while too many of them wait in the kit's queue.
    bool held = false;
    // Refused, its slot kept until the refusal is acknowledged.
    bool refused = false;
    // A new connection came from its address and port: it was pinged at askedAt (kit clock), when
    // ENet had last heard from it at askedHeard (ENet's clock), and `successor` waits on its answer.
    bool asked = false;
    uint64_t askedAt = 0;
    uint32_t askedHeard = 0;
    ENetPeer* successor = nullptr;
    // A connection waiting on its predecessor's answer keeps its hello for when it is let on.
    bool waitingOnPredecessor = false;
    std::vector<uint8_t> deferredHello;
};

Peer::Peer()
{
    InitializeEnetOnce();
    std::random_device device;
    std::mt19937_64 random((uint64_t(device()) << 32) ^ device() ^ uint64_t(SystemMs()));
    do
        m_Guid = random();
    while (m_Guid == kUnassignedGuid || m_Guid == 0);
}

Peer::~Peer()
{
    Shutdown(0);
    for (Plugin* plugin : m_Plugins)
        plugin->m_AttachedTo.erase(std::remove(plugin->m_AttachedTo.begin(), plugin->m_AttachedTo.end(), this), plugin->m_AttachedTo.end());
}

Plugin::~Plugin() { DetachFromAllPeers(); }

void Plugin::DetachFromAllPeers()
{
    const std::vector<Peer*> peers = m_AttachedTo;
    for (Peer* peer : peers)
        peer->DetachPlugin(this);
}

bool Peer::Startup(unsigned maxConnections, uint16_t port)
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    if (m_Host != nullptr)
        return true;
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    const std::string bind = m_Settings.bindAddress.empty() ? DefaultBindAddress() : m_Settings.bindAddress;
    if (!bind.empty() && enet_address_set_host_ip(&address, bind.c_str()) != 0)
        return false;
    // Two spare slots to send refusals from, room for strangers waiting to say hello and for a
    // quarter as many refused ones waiting to acknowledge it (ENet numbers its slots in 12 bits).
    const size_t slots = std::min<size_t>(size_t(maxConnections) + 2 + m_Settings.maximumPendingPeers + m_Settings.maximumPendingPeers / 4,
                                          ENET_PROTOCOL_MAXIMUM_PEER_ID);
    m_Host = enet_host_create(&address, slots, kChannelCount, 0, 0);
    if (m_Host == nullptr)
        return false;
    m_AllSlots = m_Host->peerCount;
    m_PendingSince.assign(m_AllSlots, {0, 0});
    m_Traffic.assign(m_AllSlots, SlotTraffic{});
    // ENet walks its host's slots on every service call; it is shown only those in use and a few
    // more (the rest are all free), so that a client or a quiet server does not pay for the room
    // kept for strangers.
    m_Host->peerCount = std::min<size_t>(m_AllSlots, size_t(maxConnections) + 2 + kSpareActiveSlots);
    m_Host->maximumPacketSize = m_Settings.maximumPacketSize;
    // The kit bounds a connection's waiting data at maximumPacketSize itself (WeighDatagram); ENet's
    // own bound only backs it, past the most one datagram can add (the room for a whole
    // fragmented packet at its first fragment).
    m_Host->maximumWaitingData = 3 * m_Settings.maximumPacketSize;
    m_Host->intercept = &Peer::Intercept;
    m_Stop = false;
    m_Active.store(true, std::memory_order_release);
    m_Service = std::thread([this] { ServiceLoop(); });
    return true;
}

void Peer::Shutdown(unsigned blockMs)
{
    if (m_Service.joinable())
    {
        m_Stop = true;
        m_Service.join();
    }
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    if (m_Host == nullptr)
        return;
    // Given time, a connection's disconnect waits until the far side has acknowledged every
    // reliable message sent on it. ENet drops what a connection has received but not yet handed
    // over when its disconnect is taken in, so a message sent just before (a host's removal from
    // the master server's list) and a disconnect that came in the same receive would both be
    // gone; acknowledged, the message has been handed over.
    bool waiting = false;
    for (auto& link : m_Links)
        if (link->peer != nullptr && link->state == Link::kConnected)
        {
            if (blockMs > 0)
                enet_peer_disconnect_later(link->peer, kIdDisconnectionNotification);
            else
                enet_peer_disconnect(link->peer, kIdDisconnectionNotification);
            waiting = true;
        }
    enet_host_flush(m_Host);
    int64_t end = SystemMs() + blockMs;
    ENetEvent event;
    while (waiting && SystemMs() < end)
    {
        tServicingPeer = this;
        int got = enet_host_service(m_Host, &event, 5);
        tServicingPeer = nullptr;
        if (got <= 0)
            continue;
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
        waiting = false;
        for (size_t i = 0; i < m_Host->peerCount; ++i)
            if (m_Host->peers[i].state != ENET_PEER_STATE_DISCONNECTED)
                waiting = true;
    }
    // Out of time with messages still unacknowledged: the far side is told all the same.
    bool told = false;
    for (size_t i = 0; i < m_Host->peerCount; ++i)
        if (m_Host->peers[i].state == ENET_PEER_STATE_DISCONNECT_LATER)
        {
            enet_peer_disconnect(&m_Host->peers[i], kIdDisconnectionNotification);
            told = true;
        }
    if (told)
        enet_host_flush(m_Host);
    m_Host->peerCount = m_AllSlots;
    enet_host_destroy(m_Host);
    m_Host = nullptr;
    m_Active.store(false, std::memory_order_release);
    m_Links.clear();
    {
        std::lock_guard<std::mutex> queueLock(m_QueueMutex);
        for (Packet* p : m_Queue)
            delete p;
        m_Queue.clear();
        m_Queued.store(0, std::memory_order_release);
        m_QueuedFrom.clear();
    }
    m_PendingSince.clear();
    m_Traffic.clear();
    m_AllSlots = 0;
    m_PingsOut.clear();
    std::lock_guard<std::mutex> noticeLock(m_NoticeMutex);
    m_Notices.clear();
    m_NoticeIndex.clear();
    m_NoticesLost = 0;
}

bool Peer::IsActive() const { return m_Active.load(std::memory_order_acquire); }

void Peer::SetMaximumIncomingConnections(unsigned count)
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    m_MaxIncoming = count;
}
unsigned Peer::GetMaximumIncomingConnections() const
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    return m_MaxIncoming;
}
void Peer::SetIncomingPassword(const std::string& password)
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    m_Password = password;
}
std::string Peer::GetIncomingPassword() const
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    return m_Password;
}

Peer::Link* Peer::FindLink(const Address& address)
{
    for (auto& link : m_Links)
        if (link->address == address && link->state != Link::kClosing)
            return link.get();
    return nullptr;
}
const Peer::Link* Peer::FindLink(const Address& address) const { return const_cast<Peer*>(this)->FindLink(address); }

unsigned Peer::CountIncoming() const
{
    unsigned n = 0;
    for (auto& link : m_Links)
        if (!link->outgoing && link->state == Link::kConnected)
            ++n;
    return n;
}

void Peer::StartAttempt(Link& link)
{
    if (link.peer != nullptr)
        enet_peer_reset(link.peer);
    ENetAddress address = ToEnet(link.address);
    link.peer = enet_host_connect(m_Host, &address, kChannelCount, kProtocolVersion);
    link.state = Link::kConnecting;
    ++link.attempts;
    if (link.peer != nullptr)
    {
        SlotTraffic& traffic = m_Traffic[size_t(link.peer - m_Host->peers)];
        traffic = SlotTraffic{};
        traffic.connectID = link.peer->connectID;
        traffic.trusted = true;
    }
}

bool Peer::Connect(const std::string& host, uint16_t port, const std::string& password)
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    Address address;
    if (m_Host == nullptr || !address.SetHost(host))
        return false;
    address.port = port;
    if (FindLink(address) != nullptr)
        return false;
    auto link = std::make_unique<Link>();
    link->address = address;
    link->outgoing = true;
    link->password = password;
    link->since = GetTimeMs();
    StartAttempt(*link);
    if (link->peer == nullptr)
        return false;
    m_Links.push_back(std::move(link));
    return true;
}

bool Peer::IsConnected(const Address& address) const
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    const Link* link = FindLink(address);
    return link != nullptr && link->state == Link::kConnected;
}

void Peer::CloseConnection(const Address& address, bool notify)
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    Link* link = FindLink(address);
    if (link == nullptr || link->peer == nullptr)
        return;
    // A connection the caller was told of ends with a notice on this side too, whoever ends it:
    // a server closing a player's link must see the player go like any other. The far side hears
    // of it from the notification, or without one when its own time-out runs out.
    const bool announced = link->state == Link::kConnected;
    if (notify)
        enet_peer_disconnect_later(link->peer, kIdDisconnectionNotification);
    else
    {
        enet_peer_reset(link->peer);
        link->peer = nullptr;
    }
    link->state = Link::kClosing;
    if (announced)
        Raise(kIdDisconnectionNotification, link->address, link->guid);
}

bool Peer::Ping(const std::string& host, uint16_t port)
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    Address address;
    if (m_Host == nullptr || !address.SetHost(host))
        return false;
    address.port = port;
    uint8_t datagram[kRawLength];
    std::memcpy(datagram, kRawTag, 4);
    datagram[4] = kRawPing;
    PutUInt64(datagram + 5, GetTimeMs());
    ENetAddress target = ToEnet(address);
    ENetBuffer buffer{datagram, sizeof datagram};
    if (enet_socket_send(m_Host->socket, &target, &buffer, 1) <= 0)
        return false;
    // One pong is taken for each ping, from the address pinged (its port aside).
    if (m_PingsOut.size() < kMostPingedAddresses || m_PingsOut.count(address.ip) != 0)
        ++m_PingsOut[address.ip];
    return true;
}

int Peer::GetLastPing(const Address& address) const
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    const Link* link = FindLink(address);
    if (link == nullptr || link->state != Link::kConnected || link->peer == nullptr)
        return -1;
    return static_cast<int>(link->peer->roundTripTime);
}

Address Peer::GetInternalAddress() const
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    if (m_Host == nullptr)
        return kUnassignedAddress;
    Address address = FromEnet(m_Host->address);
    // Bound to every interface: the address this machine reaches itself by.
    if (address.ip == 0)
        address.ip = htonl(0x7F000001u);
    return address;
}

uint64_t Peer::GetGuid(const Address& address) const
{
    if (address.IsUnassigned())
        return m_Guid;
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    const Link* link = FindLink(address);
    return link != nullptr && link->state == Link::kConnected ? link->guid : kUnassignedGuid;
}

size_t Peer::GetConnectionCount() const
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    size_t n = 0;
    for (auto& link : m_Links)
        if (link->peer != nullptr && link->state != Link::kConnecting)
            ++n;
    return n;
}

size_t Peer::GetSlotCount() const
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    return m_Host != nullptr ? m_AllSlots : 0;
}

size_t Peer::GetActiveSlotCount() const
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    return m_Host != nullptr ? m_Host->peerCount : 0;
}

void Peer::SetUnaskedAllowance(const Address& address, size_t packetsPerSecond)
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    Link* link = FindLink(address);
    if (m_Host == nullptr || link == nullptr || link->outgoing || link->peer == nullptr)
        return;
    SlotTraffic& traffic = m_Traffic[size_t(link->peer - m_Host->peers)];
    // A larger allowance grants its larger burst at once, as the first burst was at the hello.
    if (packetsPerSecond > traffic.allowance)
        traffic.unasked += double(BurstOfAllowance(packetsPerSecond) - BurstOfAllowance(traffic.allowance));
    traffic.allowance = packetsPerSecond;
}

Packet* Peer::Receive()
{
    if (m_Queued.load(std::memory_order_acquire) == 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    return PopLocked();
}

size_t Peer::Receive(std::deque<Packet*>& out, size_t max)
{
    // Nothing queued costs no lock; what is queued costs the queue's own lock, never the host's:
    // a frame taking packets does not wait for a service pass under a flood, and does not service
    // the host itself (a frame that did paid for every stranger's datagrams, up to 0.3 s).
    if (m_Queued.load(std::memory_order_acquire) == 0)
        return 0;
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    size_t taken = 0;
    for (; taken < max; ++taken)
    {
        Packet* packet = PopLocked();
        if (packet == nullptr)
            break;
        out.push_back(packet);
    }
    return taken;
}

Packet* Peer::PopLocked()
{
    if (m_Queue.empty())
        return nullptr;
    Packet* packet = m_Queue.front();
    m_Queue.pop_front();
    m_Queued.store(m_Queue.size(), std::memory_order_release);
    if (!packet->kitEvent)
    {
        auto it = m_QueuedFrom.find(packet->address);
        if (it != m_QueuedFrom.end())
        {
            it->second.bytes -= std::min(it->second.bytes, packet->length());
            if (--it->second.packets == 0)
                m_QueuedFrom.erase(it);
        }
    }
    return packet;
}

std::vector<PeerNotice> Peer::TakeNotices()
{
    // The notices' own lock: a frame asking for them every frame never waits for a service pass.
    std::lock_guard<std::mutex> lock(m_NoticeMutex);
    std::vector<PeerNotice> notices;
    notices.swap(m_Notices);
    m_NoticeIndex.clear();
    if (m_NoticesLost > 0)
    {
        // Made in place: GCC 12 sees a moved notice's text as read past its object when optimising.
        PeerNotice& more = notices.emplace_back();
        more.kind = kNoticeMore;
        more.text = "Dropped more packets and connections than could be told apart";
        more.count = m_NoticesLost;
        m_NoticesLost = 0;
    }
    return notices;
}

namespace
{
// Strangers waiting for their hello come from many ports: they are counted by address alone.
Address NoticeKey(const char* kind, const Address& address)
{
    Address key = address;
    if (IsPendingKind(kind))
        key.port = 0;
    return key;
}
// Taken every frame; a caller that stops asking loses the count by kind and address, never its memory.
enum { kMostNotices = 65536 };
} // namespace

bool Peer::CountNotice(const char* kind, const Address& address)
{
    std::lock_guard<std::mutex> lock(m_NoticeMutex);
    auto it = m_NoticeIndex.find(std::make_pair(kind, NoticeKey(kind, address)));
    if (it == m_NoticeIndex.end())
    {
        if (m_Notices.size() < kMostNotices)
            return false;
        ++m_NoticesLost;
        return true;
    }
    ++m_Notices[it->second].count;
    return true;
}

void Peer::AddNotice(const char* kind, const Address& address, std::string text)
{
    std::lock_guard<std::mutex> lock(m_NoticeMutex);
    PeerNotice notice;
    notice.kind = kind;
    notice.address = NoticeKey(kind, address);
    notice.text = std::move(text);
    notice.count = 1;
    m_NoticeIndex[std::make_pair(kind, notice.address)] = m_Notices.size();
    m_Notices.push_back(std::move(notice));
}

bool Peer::SendRaw(ENetPeer* peer, const uint8_t* data, size_t length, Reliability reliability)
{
    enet_uint32 flags = reliability == kUnreliableSequenced ? 0 : ENET_PACKET_FLAG_RELIABLE;
    ENetPacket* packet = enet_packet_create(data, length, flags);
    if (packet == nullptr)
        return false;
    if (enet_peer_send(peer, kUserChannel, packet) != 0)
    {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

bool Peer::Send(const BitStream& stream, Reliability reliability, const Address& target)
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    Link* link = FindLink(target);
    if (m_Host == nullptr || link == nullptr || link->state != Link::kConnected || stream.GetNumberOfBytesUsed() == 0)
        return false;
    if (!SendRaw(link->peer, stream.GetData(), stream.GetNumberOfBytesUsed(), reliability))
        return false;
    // Out now rather than at the service thread's next pass.
    enet_host_flush(m_Host);
    return true;
}

void Peer::RegisterRpc(const std::string& name, RpcHandler handler)
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    m_Rpcs[name] = std::move(handler);
}
void Peer::UnregisterRpc(const std::string& name)
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    m_Rpcs.erase(name);
}

namespace
{
// [27, timestamp] 11, name length, name, bit count (32), the bits.
void WriteRpc(BitStream& out, const std::string& name, const BitStream& parameters, const uint64_t* timestamp)
{
    if (timestamp != nullptr)
    {
        out.WriteUInt8(kIdTimestamp);
        out.WriteUInt64(*timestamp);
    }
    out.WriteUInt8(kIdRemoteProcedureCall);
    out.WriteUInt8(static_cast<uint8_t>(name.size()));
    out.WriteBytes(name.data(), name.size());
    out.WriteUInt32(static_cast<uint32_t>(parameters.GetNumberOfBitsUsed()));
    out.WriteBytes(parameters.GetData(), parameters.GetNumberOfBytesUsed());
}
} // namespace

bool Peer::SendRpc(const std::string& name, const BitStream& parameters, Reliability reliability, const Address& target,
                   const uint64_t* timestamp)
{
    if (name.empty() || name.size() > 255)
        return false;
    BitStream out;
    WriteRpc(out, name, parameters, timestamp);
    return Send(out, reliability, target);
}

bool Peer::SendRelayedRpc(uint8_t relayId, const Address& finalTarget, const std::string& name, const BitStream& parameters,
                          Reliability reliability, const Address& relay, const uint64_t* timestamp)
{
    if (name.empty() || name.size() > 255)
        return false;
    BitStream out;
    out.WriteUInt8(relayId);
    // Towards one of the relay's clients the relay is told which, in the engine's relay form (the
    // bitwise complement of the IPv4 bytes, then the port), as every message it passes on to a
    // client is; towards the server the relay knows where the call goes, and only the call
    // follows.
    if (relayId == kIdRelayFromAddress)
    {
        uint32_t complemented = ~finalTarget.ip;
        out.WriteBytes(&complemented, 4);
        out.WriteUInt16(finalTarget.port);
    }
    WriteRpc(out, name, parameters, timestamp);
    return Send(out, reliability, relay);
}

const char* Peer::HandleRpcPacket(const uint8_t* data, size_t length, const Address& sender)
{
    BitStream in(data, length);
    uint8_t id = 0;
    uint64_t timestamp = 0;
    if (!in.ReadUInt8(id))
        return "Empty RPC packet";
    if (id == kIdTimestamp && (!in.ReadUInt64(timestamp) || !in.ReadUInt8(id)))
        return "Truncated RPC timestamp";
    if (id != kIdRemoteProcedureCall)
        return "Not an RPC packet";
    uint8_t nameLength = 0;
    std::string name;
    uint32_t bitCount = 0;
    if (!in.ReadUInt8(nameLength))
        return "Truncated RPC name";
    name.resize(nameLength);
    if (!in.ReadBytes(name.data(), nameLength) || !in.ReadUInt32(bitCount))
        return "Truncated RPC name";
    if (in.GetNumberOfUnreadBits() < (size_t(bitCount) + 7) / 8 * 8)
        return "Truncated RPC parameters";
    std::vector<uint8_t> bits((bitCount + 7) / 8);
    in.ReadBytes(bits.data(), bits.size());
    RpcHandler handler;
    {
        std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
        auto it = m_Rpcs.find(name);
        if (it == m_Rpcs.end())
            return "Unregistered RPC name";
        handler = it->second;
    }
    handler(bits.data(), bitCount, sender, timestamp);
    return nullptr;
}

void Peer::AttachPlugin(Plugin* plugin)
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    if (std::find(m_Plugins.begin(), m_Plugins.end(), plugin) != m_Plugins.end())
        return;
    m_Plugins.push_back(plugin);
    plugin->m_AttachedTo.push_back(this);
}
void Peer::DetachPlugin(Plugin* plugin)
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    m_Plugins.erase(std::remove(m_Plugins.begin(), m_Plugins.end(), plugin), m_Plugins.end());
    plugin->m_AttachedTo.erase(std::remove(plugin->m_AttachedTo.begin(), plugin->m_AttachedTo.end(), this), plugin->m_AttachedTo.end());
}

bool Peer::Queue(Packet* packet, bool counted)
{
    for (Plugin* plugin : m_Plugins)
        if (plugin->OnReceive(*packet))
        {
            delete packet;
            return false;
        }
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    if (counted)
    {
        Waiting& waiting = m_QueuedFrom[packet->address];
        ++waiting.packets;
        waiting.bytes += packet->length();
    }
    m_Queue.push_back(packet);
    m_Queued.store(m_Queue.size(), std::memory_order_release);
    return true;
}

void Peer::Raise(uint8_t id, const Address& address, uint64_t guid, uint8_t reason)
{
    Packet* packet = new Packet;
    packet->address = address;
    packet->guid = guid;
    packet->bytes.push_back(id);
    if (reason != kCloseReasonNone)
        packet->bytes.push_back(reason);
    packet->kitEvent = true;
    Queue(packet);
}

size_t Peer::BurstOfAllowance(size_t allowance) const
{
    // As many seconds of the allowance as the burst holds of the plain rate.
    const size_t rate = std::max<size_t>(m_Settings.unaskedPacketsPerSecond, 1);
    return size_t(double(allowance) * double(m_Settings.unaskedPacketBurst) / double(rate));
}

bool Peer::SpendUnasked(size_t slot, size_t count)
{
    SlotTraffic& traffic = m_Traffic[slot];
    const uint64_t now = GetTimeMs();
    if (now > traffic.refilledAt)
    {
        const double burst = double(m_Settings.unaskedPacketBurst + BurstOfAllowance(traffic.allowance));
        const double rate = double(m_Settings.unaskedPacketsPerSecond + traffic.allowance);
        traffic.unasked = std::min(burst, traffic.unasked + double(now - traffic.refilledAt) * rate / 1000.0);
        traffic.refilledAt = now;
    }
    if (traffic.unasked < double(count))
    {
        traffic.unasked = 0;
        return false;
    }
    traffic.unasked -= double(count);
    return true;
}

// Only for a connection that said its hello: a stranger's datagram past its bytes is dropped
// before ENet sees it, so what it sends again is new to ENet and pays again.
bool Peer::FirstSightOfReliable(SlotTraffic& traffic, unsigned channels, uint8_t channel, uint16_t sequence, bool mark)
{
    // ENet drops a command for a channel the connection lacks; it is paid for every time.
    if (channel >= channels)
        return true;
    if (!mark)
    {
        // Asked only: a number ahead of the newest has had its mark cleared as it fell behind.
        if (traffic.reliable.size() <= channel || traffic.reliable[channel].counted.empty())
            return true;
        return (traffic.reliable[channel].counted[sequence >> 6] & (uint64_t(1) << (sequence & 63))) == 0;
    }
    if (traffic.reliable.size() <= channel)
        traffic.reliable.resize(size_t(channel) + 1);
    SlotTraffic::ReliableSeen& seen = traffic.reliable[channel];
    if (seen.counted.empty())
        seen.counted.assign(65536 / 64, 0);
    const uint16_t ahead = uint16_t(sequence - seen.newest);
    if (ahead != 0 && ahead < 0x8000)
    {
        // The numbers falling more than half the range behind the newest are forgotten, ready
        // for their next turn; ENet's window never reaches that far back.
        unsigned from = uint16_t(seen.newest + 0x8001), left = ahead;
        while (left > 0)
        {
            const unsigned bit = from & 63, run = std::min(left, 64 - bit);
            seen.counted[from >> 6] &= run == 64 ? 0 : ~(((uint64_t(1) << run) - 1) << bit);
            from = (from + run) & 0xFFFF;
            left -= run;
        }
        seen.newest = sequence;
    }
    uint64_t& word = seen.counted[sequence >> 6];
    const uint64_t bit = uint64_t(1) << (sequence & 63);
    if ((word & bit) != 0)
        return false;
    word |= bit;
    return true;
}

bool Peer::IsOverQueued(const Link& link, bool releasing) const
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    auto it = m_QueuedFrom.find(link.address);
    if (it == m_QueuedFrom.end())
        return false;
    // Released only once half has been taken, so that ENet has room again for everything the
    // sender is retransmitting, not for one packet at a time.
    const size_t most = link.outgoing ? m_Settings.maximumQueuedFromServer : m_Settings.maximumQueuedPackets;
    const size_t packets = releasing ? most / 2 : most;
    const size_t bytes = releasing ? m_Settings.maximumQueuedBytes / 2 : m_Settings.maximumQueuedBytes;
    return releasing ? it->second.packets > packets || it->second.bytes > bytes : it->second.packets >= packets || it->second.bytes >= bytes;
}

// ENet hands a connection's packets over through its host's dispatch queue; a connection out of it
// keeps what it received, and ENet refuses (leaves unacknowledged) what comes past its waiting
// data, so the sender retransmits later instead of the kit queueing without end. ENet puts the
// connection back whenever something new is ready for it: the kit takes that packet and holds
// the connection again.
void Peer::Hold(Link& link)
{
    link.held = true;
    ENetPeer* peer = link.peer;
    if (peer != nullptr)
        m_Traffic[size_t(peer - m_Host->peers)].held = true;
    if (peer == nullptr || peer->state != ENET_PEER_STATE_CONNECTED || (peer->flags & ENET_PEER_FLAG_NEEDS_DISPATCH) == 0)
        return;
    enet_list_remove(&peer->dispatchList);
    peer->flags &= ~ENET_PEER_FLAG_NEEDS_DISPATCH;
}

void Peer::Release(Link& link)
{
    link.held = false;
    ENetPeer* peer = link.peer;
    if (peer != nullptr)
        m_Traffic[size_t(peer - m_Host->peers)].held = false;
    if (peer == nullptr || (peer->flags & ENET_PEER_FLAG_NEEDS_DISPATCH) != 0 || enet_list_empty(&peer->dispatchedCommands))
        return;
    enet_list_insert(enet_list_end(&m_Host->dispatchQueue), &peer->dispatchList);
    peer->flags |= ENET_PEER_FLAG_NEEDS_DISPATCH;
}

void Peer::DropPendingPeers()
{
    // Strangers: incoming ENet connections that have not said hello yet, whether ENet has told us
    // of them or not.
    struct Pending
    {
        ENetPeer* peer;
        uint64_t since;
        Link* link;
    };
    // A free slot forgets what it saw: a new connection may come with the same connect id (ENet
    // seeds its ids from the time in seconds). Nothing more to weigh without a stranger or a
    // refused connection (a client, a server between joins): the pass is left at that.
    bool strangers = false;
    for (const auto& l : m_Links)
        strangers = strangers || (l->peer != nullptr && (l->refused || (!l->outgoing && l->state == Link::kHandshaking)));
    for (size_t i = 0; i < m_Host->peerCount; ++i)
    {
        const ENetPeerState state = m_Host->peers[i].state;
        if (state == ENET_PEER_STATE_DISCONNECTED)
        {
            m_PendingSince[i] = {0, 0};
            m_Traffic[i] = SlotTraffic{};
        }
        strangers = strangers || state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || state == ENET_PEER_STATE_CONNECTION_PENDING;
    }
    if (!strangers)
        return;
    std::vector<Pending> pending;
    const uint64_t now = GetTimeMs();
    std::vector<Link*> links(m_Host->peerCount, nullptr);
    for (auto& l : m_Links)
        if (l->peer != nullptr)
            links[size_t(l->peer - m_Host->peers)] = l.get();
    size_t free = 0;
    for (size_t i = 0; i < m_Host->peerCount; ++i)
    {
        ENetPeer* peer = &m_Host->peers[i];
        std::pair<uint32_t, uint64_t>& seen = m_PendingSince[i];
        if (peer->state == ENET_PEER_STATE_DISCONNECTED)
        {
            ++free;
            continue;
        }
        Link* link = links[i];
        const bool unannounced = link == nullptr && (peer->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
                                                     peer->state == ENET_PEER_STATE_CONNECTION_PENDING);
        if (!unannounced)
        {
            if (link == nullptr || link->outgoing || link->state != Link::kHandshaking)
            {
                seen = {0, 0};
                continue;
            }
        }
        if (seen.second == 0 || seen.first != peer->connectID)
            seen = {peer->connectID, now};
        pending.push_back({peer, seen.second, link});
    }
    // The slots past those a pass walks are free, and shown to ENet at the next pass.
    free += m_AllSlots - m_Host->peerCount;
    // Refused connections still waiting for their refusal to be acknowledged hold slots too.
    std::vector<Link*> refused;
    for (auto& l : m_Links)
        if (l->refused && l->peer != nullptr)
            refused.push_back(l.get());
    if (pending.empty() && refused.empty())
        return;

    // A stranger dropped to free a slot at once goes without a word; one dropped for the room
    // is told why and keeps its slot until it acknowledges.
    auto drop = [&](const Pending& p, bool late, bool tell) {
        const Address address = FromEnet(p.peer->address);
        m_PendingSince[size_t(p.peer - m_Host->peers)] = {0, 0};
        if (late)
            Notice(kNoticeNoHello, address, [&] {
                return "Dropped connections from " + address.ToString(false) + " that said no hello within " +
                       std::to_string(m_Settings.helloTimeoutMs) + " ms";
            });
        else
        {
            Notice(kNoticeTooManyPending, address, [&] {
                return "Refused connections from " + address.ToString(false) + " while too many waited to say hello";
            });
            // One that has connected hears that the server is full, not that it could not be
            // reached: its connection ends once the refusal is acknowledged (ENet drops what a
            // connection has not handed over when a disconnect comes with it), or soon after.
            if (tell && p.link != nullptr && p.peer->state == ENET_PEER_STATE_CONNECTED)
            {
                const uint8_t reply[2] = {kRefuse, kIdNoFreeIncomingConnections};
                enet_peer_send(p.peer, kControlChannel, enet_packet_create(reply, 2, ENET_PACKET_FLAG_RELIABLE));
                enet_host_flush(m_Host);
                enet_peer_timeout(p.peer, 0, kRefusedTimeoutMs, kRefusedTimeoutMs);
                enet_peer_disconnect_later(p.peer, 0);
                p.link->state = Link::kClosing;
                p.link->refused = true;
                return;
            }
        }
        enet_peer_disconnect_now(p.peer, 0);
        if (p.link != nullptr)
        {
            p.link->peer = nullptr;
            p.link->state = Link::kClosing;
        }
        ++free;
    };

    std::vector<Pending> waiting;
    for (const Pending& p : pending)
        if (now - p.since >= m_Settings.helloTimeoutMs)
            drop(p, true, false);
        else
            waiting.push_back(p);
    // Room: at most maximumPendingPeers wait, and a slot stays free for the next connect (with no
    // free slot ENet does not even see one).
    // With no slot free the next connect is not even seen: a refused connection still waiting
    // for its refusal to be acknowledged (the oldest first) gives its slot up before anyone waiting.
    for (size_t i = 0; i < refused.size() && free == 0; ++i)
    {
        enet_peer_disconnect_now(refused[i]->peer, 0);
        refused[i]->peer = nullptr;
        ++free;
    }
    size_t excess = waiting.size() > m_Settings.maximumPendingPeers ? waiting.size() - m_Settings.maximumPendingPeers : 0;
    if (free == 0 && excess == 0)
        excess = 1;
    if (excess == 0)
        return;
    std::stable_sort(waiting.begin(), waiting.end(), [](const Pending& a, const Pending& b) { return a.since < b.since; });
    std::map<uint32_t, size_t> perAddress;
    for (const Pending& p : waiting)
        ++perAddress[p.peer->address.host];
    std::vector<bool> gone(waiting.size(), false);
    std::map<uint32_t, size_t> fromAddress;
    size_t fromAny = 0;
    for (; excess > 0; --excess)
    {
        // The oldest from the address with the most waiting past its share, or else the oldest.
        uint32_t crowded = 0;
        size_t most = m_Settings.maximumPendingPerAddress;
        bool found = false;
        for (const auto& [ip, count] : perAddress)
            if (count > most)
            {
                most = count;
                crowded = ip;
                found = true;
            }
        // For the room, only those that have connected, as they can be told why (the others,
        // ENet still confirming their connect, are asked again at the next pass); for a free
        // slot, the oldest of all.
        const bool connectedOnly = free > 0;
        size_t victim = waiting.size();
        for (int pass = 0; pass < 2 && victim == waiting.size(); ++pass)
        {
            // Each search starts where the last one of its kind stopped: everything before failed
            // it (gone, another address, or not yet connected), so hundreds of strangers over the
            // room cost one walk, not one each.
            const bool byAddress = pass == 0 && found;
            size_t& from = byAddress ? fromAddress[crowded] : fromAny;
            for (size_t i = from; i < waiting.size() && victim == waiting.size(); ++i)
                if (!gone[i] && (!byAddress || waiting[i].peer->address.host == crowded) && (!connectedOnly || waiting[i].link != nullptr))
                    victim = i;
            from = std::min(victim, waiting.size());
        }
        if (victim == waiting.size())
            break;
        gone[victim] = true;
        --perAddress[waiting[victim].peer->address.host];
        drop(waiting[victim], false, free > 0);
    }
}

bool Peer::IsStray(ENetHost* host)
{
    const uint8_t* data = host->receivedData;
    const size_t length = host->receivedDataLength;
    if (length < 2)
        return true;
    const unsigned word = (unsigned(data[0]) << 8) | data[1];
    if ((word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0)
        return false;
    const unsigned peerID = word & ENET_PROTOCOL_MAXIMUM_PEER_ID;
    if (peerID == ENET_PROTOCOL_MAXIMUM_PEER_ID)
    {
        // Without a connection only a connect is taken.
        const size_t header = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? 4 : 2;
        return length <= header || (data[header] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT;
    }
    // A slot that is free now is not counted: a closed connection's last datagrams come late.
    const Peer* self = tServicingPeer;
    return peerID >= (self != nullptr ? self->m_AllSlots : host->peerCount);
}

void Peer::FitActiveSlots()
{
    size_t inUse = 0, end = 0;
    for (size_t i = 0; i < m_Host->peerCount; ++i)
        if (m_Host->peers[i].state != ENET_PEER_STATE_DISCONNECTED)
        {
            ++inUse;
            end = i + 1;
        }
    const size_t spare = std::max<size_t>(kSpareActiveSlots, inUse / 2);
    const size_t wanted = std::min(m_AllSlots, end + spare);
    // Grown at once; shrunk only by a whole spare's worth, so a pass does not see the count move
    // with every connect. Every slot past the end is free, so nothing ENet holds is hidden.
    if (wanted > m_Host->peerCount || wanted + spare <= m_Host->peerCount)
        m_Host->peerCount = wanted;
}

namespace
{
// What a connection may make ENet keep for it besides the kit's queue, in bytes: packets waiting
// to be handed over and those that came ahead of one still missing. ENet refuses a packet past
// its own bound on that, and with it the rest of the datagram: once as much as the bound had come
// ahead of a lost packet, that packet sent again was refused too, for good, and the link was lost
// to ENet's time-out (a client taking 50,000 buffered calls on two loaded processors, its socket
// overflowing while its service thread waited). The kit keeps the bound itself, where it can let
// the missing packets in: ENet's own bound is set above it, by more than they can bring.
// Whether a reliable packet lies no further ahead than the furthest ENet keeps for its channel:
// one it was missing, or one it has already (acknowledged again at no cost), never one that would
// stretch what it keeps.
// How far ahead of the packet a channel waits for ENet keeps packets: one past the furthest kept,
// 0 with none kept.
uint16_t KeptExtent(const ENetPeer& peer, uint8_t channel)
{
    const ENetChannel& kept = peer.channels[channel];
    if (kept.incomingReliableCommands.sentinel.previous == &kept.incomingReliableCommands.sentinel)
        return 0;
    const uint16_t next = uint16_t(kept.incomingReliableSequenceNumber + 1);
    const auto* last = reinterpret_cast<const ENetIncomingCommand*>(kept.incomingReliableCommands.sentinel.previous);
    const uint16_t furthest = uint16_t(last->reliableSequenceNumber - next);
    return furthest >= 0x8000 ? 0 : uint16_t(furthest + 1);
}

bool KeepsOutOfOrder(const ENetPeer& peer)
{
    for (size_t c = 0; c < peer.channelCount; ++c)
        if (KeptExtent(peer, uint8_t(c)) != 0)
            return true;
    return false;
}

// Whether a reliable packet may come in: with `full`, only within what ENet keeps for its channel
// (one it was missing, or one it has, acknowledged again at no cost), never stretching it; with
// `contiguous`, also the one just past it, so that what comes in never leaves a gap behind it
// (ENet walks what it keeps to place a packet that fills one: a link kept full of gaps by its
// bound cost the server 20 to 240 ms a read). `extent` runs along the datagram, by channel.
bool MayKeepReliable(const ENetPeer& peer, uint8_t channel, uint16_t sequence, bool full, uint16_t* extent)
{
    if (channel >= peer.channelCount || channel >= 2)
        return true;
    const uint16_t ahead = uint16_t(sequence - uint16_t(peer.channels[channel].incomingReliableSequenceNumber + 1));
    if (ahead >= 0x8000)
        return true;
    if (ahead < extent[channel])
        return true;
    if (full && !(ahead == 0 && extent[channel] == 0))
        return false;
    if (ahead != extent[channel])
        return false;
    extent[channel] = uint16_t(ahead + 1);
    return true;
}

size_t DropWaitingCommands(uint8_t* data, size_t length, const ENetPeer& peer, bool held, bool full, bool contiguous)
{
    uint16_t extent[2] = {0, 0};
    for (size_t c = 0; c < 2 && c < peer.channelCount; ++c)
        extent[c] = KeptExtent(peer, uint8_t(c));
    const unsigned word = (unsigned(data[0]) << 8) | data[1];
    size_t at = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? 4 : 2, kept = at;
    while (at + sizeof(ENetProtocolCommandHeader) <= length)
    {
        const uint8_t command = data[at] & ENET_PROTOCOL_COMMAND_MASK;
        size_t size = enet_protocol_command_size(command);
        if (size == 0 || at + size > length)
            break;
        bool drop = false;
        switch (command)
        {
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            drop = (full && held) || ((full || contiguous) && !MayKeepReliable(peer, data[at + 1], BigEndian16(data + at + 2), full, extent));
            size += BigEndian16(data + at + 4);
            break;
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            // ENet keeps a fragmented packet by its first fragment's number.
            drop = (full && held) || ((full || contiguous) && !MayKeepReliable(peer, data[at + 1], BigEndian16(data + at + 4), full, extent));
            size += BigEndian16(data + at + 6);
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
            drop = held || full;
            size += BigEndian16(data + at + 6);
            break;
        default:
            break;
        }
        if (at + size > length)
            break;
        if (!drop)
        {
            if (kept != at)
                std::memmove(data + kept, data + at, size);
            kept += size;
        }
        at += size;
    }
    // Whatever could not be read as a command goes on as it came, for ENet to refuse.
    if (kept != at)
        std::memmove(data + kept, data + at, length - at);
    return kept + (length - at);
}
} // namespace

bool Peer::WeighDatagram(ENetHost* host)
{
    const uint8_t* data = host->receivedData;
    size_t length = host->receivedDataLength;
    const unsigned word = (unsigned(data[0]) << 8) | data[1];
    const unsigned peerID = word & ENET_PROTOCOL_MAXIMUM_PEER_ID;
    if (peerID == ENET_PROTOCOL_MAXIMUM_PEER_ID && (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) == 0)
    {
        // A connect finds a free slot among those shown to ENet, which ignores it without one:
        // they grow here, before ENet looks, when every one is taken (the rest are all free).
        bool free = false;
        for (size_t i = 0; i < host->peerCount && !free; ++i)
            free = host->peers[i].state == ENET_PEER_STATE_DISCONNECTED;
        if (!free && host->peerCount < m_AllSlots)
            host->peerCount = std::min(m_AllSlots, host->peerCount + std::max<size_t>(kSpareActiveSlots, host->peerCount / 2));
        return true;
    }
    // A compressed datagram (this host has no compressor) and one for a slot not shown to ENet are
    // dropped by ENet without keeping anything of a connection's.
    if (peerID == ENET_PROTOCOL_MAXIMUM_PEER_ID || (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0 || peerID >= host->peerCount)
        return true;
    ENetPeer* peer = &host->peers[peerID];
    if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->state == ENET_PEER_STATE_ZOMBIE ||
        peer->address.host != host->receivedAddress.host || peer->address.port != host->receivedAddress.port)
        return true;
    const unsigned session = (word & ENET_PROTOCOL_HEADER_SESSION_MASK) >> ENET_PROTOCOL_HEADER_SESSION_SHIFT;
    if (peer->outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID && session != peer->incomingSessionID)
    {
        // ENet drops it; from the connection's own address and port it is forged (a guess at the
        // session, with which a disconnect would end the link) or a replaced connection's late one.
        const Address from = FromEnet(host->receivedAddress);
        Notice(kNoticeWrongSession, from, [&] {
            return "Dropped datagrams from " + from.ToString() +
                   " carrying the address of one of this host's connections but not its session (forged, or late from a connection it replaced)";
        });
        return true;
    }
    SlotTraffic& traffic = m_Traffic[peerID];
    if (traffic.connectID != peer->connectID)
    {
        traffic = SlotTraffic{};
        traffic.connectID = peer->connectID;
    }
    const bool full = peer->totalWaitingData >= m_Settings.maximumPacketSize;
    // Once its bound has dropped some of a link's reliable packets, the later ones wait for them
    // until ENet keeps nothing out of order.
    if (traffic.policedGap && !KeepsOutOfOrder(*peer))
        traffic.policedGap = false;
    if (traffic.held || full || traffic.policedGap)
        length = host->receivedDataLength = DropWaitingCommands(host->receivedData, length, *peer, traffic.held, full, traffic.policedGap);
    if (traffic.trusted && !traffic.counted)
        return true;
    // The packets (a fragmented one once) and the bytes it carries, as ENet will read them. The
    // fragmented packet it starts is remembered only if ENet gets to see the datagram.
    size_t packets = 0, bytes = 0;
    uint16_t fragmentStart = traffic.lastFragmentStart;
    bool fragmentSeen = traffic.fragmentCounted;
    bool disconnect = false;
    // Where the reliable commands seen for the first time lie: marked as paid for only once the
    // datagram is, so that one dropped for its sender's bound pays when it comes again. A
    // datagram of the largest size holds fewer commands than this.
    enum { kMostFresh = 256 };
    size_t freshAt[kMostFresh];
    size_t fresh = 0;
    auto taken = [&] {
        traffic.lastFragmentStart = fragmentStart;
        traffic.fragmentCounted = fragmentSeen;
        traffic.disconnectSeen = traffic.disconnectSeen || disconnect;
        return true;
    };
    size_t at = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? 4 : 2;
    while (at + sizeof(ENetProtocolCommandHeader) <= length)
    {
        const uint8_t command = data[at] & ENET_PROTOCOL_COMMAND_MASK;
        const size_t size = enet_protocol_command_size(command);
        if (size == 0 || at + size > length)
            break;
        size_t carried = 0;
        switch (command)
        {
        case ENET_PROTOCOL_COMMAND_DISCONNECT:
            // With the connection's session ENet ends it: its end is told, forged or not.
            disconnect = true;
            break;
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            carried = BigEndian16(data + at + 4);
            if (!traffic.trusted || FirstSightOfReliable(traffic, unsigned(peer->channelCount), data[at + 1], BigEndian16(data + at + 2), false))
            {
                ++packets;
                bytes += carried;
                if (traffic.trusted && fresh < kMostFresh)
                    freshAt[fresh++] = at;
            }
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
            carried = BigEndian16(data + at + 6);
            ++packets;
            bytes += carried;
            break;
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
        {
            // ENet makes room for the whole packet at the first fragment it sees of it.
            const uint16_t start = BigEndian16(data + at + 4);
            carried = BigEndian16(data + at + 6);
            if (command == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT && traffic.trusted)
            {
                if (!FirstSightOfReliable(traffic, unsigned(peer->channelCount), data[at + 1], BigEndian16(data + at + 2), false))
                    break;
                if (fresh < kMostFresh)
                    freshAt[fresh++] = at;
            }
            packets += BigEndian32(data + at + 12) == 0;
            if (!fragmentSeen || fragmentStart != start)
            {
                bytes += BigEndian32(data + at + 16);
                fragmentStart = start;
                fragmentSeen = true;
            }
            break;
        }
        default:
            break;
        }
        at += size + carried;
    }
    if (!traffic.trusted)
    {
        if (traffic.strangerBytes + bytes <= m_Settings.maximumStrangerBytes)
        {
            traffic.strangerBytes += bytes;
            return taken();
        }
        const Address from = FromEnet(host->receivedAddress);
        Notice(kNoticeStrangerData, from, [&] {
            return "Dropped datagrams from " + from.ToString(false) + " carrying more than " +
                   std::to_string(m_Settings.maximumStrangerBytes) + " bytes before a hello";
        });
        return false;
    }
    // Counted as they arrive, held or not: a link whose packets wait in ENet still pays for them.
    // Past its bound a datagram's packets are dropped and its acknowledgements and pings go on:
    // a forger can send from a player's address and port, so what comes from there is policed,
    // never a reason to close the link. A reliable packet dropped is not acknowledged, and its
    // sender sends it again, slowed to what it may send.
    if (packets > 0 && !SpendUnasked(peerID, packets))
    {
        const Address from = FromEnet(host->receivedAddress);
        Notice(kNoticeFlood, from, [&] {
            return "Dropped packets from " + from.ToString() + " past what it may send unasked: more than " +
                   std::to_string(m_Settings.unaskedPacketBurst + BurstOfAllowance(traffic.allowance)) + " at once or more than " +
                   std::to_string(m_Settings.unaskedPacketsPerSecond + traffic.allowance) + " a second";
        });
        host->receivedDataLength = DropWaitingCommands(host->receivedData, length, *peer, true, true, false);
        traffic.policedGap = true;
        traffic.disconnectSeen = traffic.disconnectSeen || disconnect;
        return true;
    }
    for (size_t i = 0; i < fresh; ++i)
        FirstSightOfReliable(traffic, unsigned(peer->channelCount), data[freshAt[i] + 1], BigEndian16(data + freshAt[i] + 2), true);
    return taken();
}

int Peer::Intercept(ENetHost* host, ENetEvent* event)
{
    (void)event;
    Peer* self = tServicingPeer;
    if (self == nullptr)
        return 0;
    if (host->receivedDataLength != kRawLength || std::memcmp(host->receivedData, kRawTag, 4) != 0)
    {
        if (IsStray(host))
        {
            const Address from = FromEnet(host->receivedAddress);
            self->Notice(kNoticeStrayDatagram, from,
                         [&] { return "Dropped datagrams from " + from.ToString(false) + " that no connection of this host takes"; });
            return 0;
        }
        return self->WeighDatagram(host) ? 0 : 1;
    }
    const uint8_t* data = host->receivedData;
    if (data[4] == kRawPing)
    {
        uint8_t reply[kRawLength];
        std::memcpy(reply, data, kRawLength);
        reply[4] = kRawPong;
        ENetBuffer buffer{reply, sizeof reply};
        enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    }
    else if (data[4] == kRawPong)
    {
        // A pong that answers no ping of this host is a peer's to send as often as it likes: each
        // would be a line of its caller's.
        const Address from = FromEnet(host->receivedAddress);
        auto out = self->m_PingsOut.find(from.ip);
        if (out == self->m_PingsOut.end())
        {
            self->Notice(kNoticeUnaskedPong, from,
                         [&] { return "Dropped pongs from " + from.ToString(false) + " that answer no ping of this host"; });
            return 1;
        }
        if (--out->second == 0)
            self->m_PingsOut.erase(out);
        Packet* packet = new Packet;
        packet->address = FromEnet(host->receivedAddress);
        packet->kitEvent = true;
        // The pong's id, then its eight bytes: the raw pong with its marker byte replaced.
        packet->bytes.assign(data + 4, data + 13);
        packet->bytes[0] = kIdPong;
        self->Queue(packet);
    }
    return 1;
}

void Peer::HandleHandshake(Link& link, const uint8_t* data, size_t length)
{
    if (length < 1)
        return;
    if (!link.outgoing && link.state == Link::kHandshaking && data[0] == kHello && link.waitingOnPredecessor)
    {
        // Taken once the link from the same address and port has answered or not; a stranger's
        // hello is within its bytes.
        link.deferredHello.assign(data, data + length);
        return;
    }
    if (!link.outgoing && link.state == Link::kHandshaking && data[0] == kHello)
    {
        // Hello: version, GUID, password length (16 bits), password.
        auto refuse = [&](uint8_t code) {
            uint8_t reply[2] = {kRefuse, code};
            ENetPacket* p = enet_packet_create(reply, 2, ENET_PACKET_FLAG_RELIABLE);
            enet_peer_send(link.peer, kControlChannel, p);
            enet_peer_disconnect_later(link.peer, 0);
            link.state = Link::kClosing;
            link.refused = true;
        };
        auto malformed = [&] {
            Notice(kNoticeBadHello, link.address,
                   [&] { return "Refused the connection from " + link.address.ToString() + ": its hello was malformed"; });
            refuse(kIdConnectionAttemptFailed);
        };
        if (length < 12 || data[1] != kProtocolVersion)
            return malformed();
        uint64_t guid = GetUInt64(data + 2);
        size_t passwordLength = (size_t(data[10]) << 8) | data[11];
        if (length != 12 + passwordLength)
            return malformed();
        for (auto& other : m_Links)
            if (other.get() != &link && other->state == Link::kConnected && other->guid == guid)
                return refuse(kIdAlreadyConnected);
        if (CountIncoming() >= m_MaxIncoming)
            return refuse(kIdNoFreeIncomingConnections);
        if (std::string(reinterpret_cast<const char*>(data + 12), passwordLength) != m_Password)
            return refuse(kIdInvalidPassword);
        uint8_t reply[9] = {kAccept};
        PutUInt64(reply + 1, m_Guid);
        enet_peer_send(link.peer, kControlChannel, enet_packet_create(reply, 9, ENET_PACKET_FLAG_RELIABLE));
        link.guid = guid;
        link.state = Link::kConnected;
        SlotTraffic& traffic = m_Traffic[size_t(link.peer - m_Host->peers)];
        traffic.connectID = link.peer->connectID;
        traffic.trusted = true;
        traffic.counted = true;
        traffic.unasked = double(m_Settings.unaskedPacketBurst);
        traffic.refilledAt = GetTimeMs();
        Raise(kIdNewIncomingConnection, link.address, guid);
    }
    else if (link.outgoing && link.state == Link::kHandshaking)
    {
        if (data[0] == kAccept && length == 9)
        {
            link.guid = GetUInt64(data + 1);
            link.state = Link::kConnected;
            Raise(kIdConnectionRequestAccepted, link.address, link.guid);
        }
        else if (data[0] == kRefuse && length == 2)
        {
            link.state = Link::kClosing;
            // Only a refusal's own ids: any other byte would raise an event the server chose.
            const uint8_t code = data[1];
            const bool refusal = code == kIdAlreadyConnected || code == kIdNoFreeIncomingConnections || code == kIdInvalidPassword;
            Raise(refusal ? code : uint8_t(kIdConnectionAttemptFailed), link.address, kUnassignedGuid);
        }
    }
}

void Peer::HandleEvent(ENetEvent& event)
{
    Link* link = nullptr;
    for (auto& l : m_Links)
        if (l->peer == event.peer)
            link = l.get();
    switch (event.type)
    {
    case ENET_EVENT_TYPE_CONNECT:
        if (link == nullptr)
        {
            // One port is one socket: a new connection from a link's own address and port means
            // its peer has given that link up (its ENet timed out, or it started again), or that a
            // third party forged it. The old link is asked first (a ping it must answer): it ends
            // only if it does not answer in time, rather than at this host's time-out, which would
            // keep its player slot and refuse the peer's GUID as already connected until then.
            const Address address = FromEnet(event.peer->address);
            bool waiting = false;
            for (auto& old : m_Links)
                if (!old->outgoing && old->peer != nullptr && old->address == address && old->state != Link::kClosing)
                {
                    if (old->state != Link::kConnected)
                    {
                        enet_peer_reset(old->peer);
                        old->peer = nullptr;
                        old->state = Link::kClosing;
                        continue;
                    }
                    if (old->asked && old->successor != nullptr)
                    {
                        // One successor at a time: a later one replaces it.
                        for (auto& l : m_Links)
                            if (l->peer == old->successor)
                            {
                                enet_peer_reset(l->peer);
                                l->peer = nullptr;
                                l->state = Link::kClosing;
                            }
                    }
                    old->asked = true;
                    old->askedAt = GetTimeMs();
                    old->askedHeard = old->peer->lastReceiveTime;
                    old->successor = event.peer;
                    enet_peer_ping(old->peer);
                    waiting = true;
                }
            auto incoming = std::make_unique<Link>();
            incoming->peer = event.peer;
            incoming->address = FromEnet(event.peer->address);
            incoming->waitingOnPredecessor = waiting;
            link = incoming.get();
            m_Links.push_back(std::move(incoming));
        }
        link->state = Link::kHandshaking;
        link->since = GetTimeMs();
        if (m_Settings.peerTimeoutMs != 0)
            enet_peer_timeout(event.peer, 0, m_Settings.peerTimeoutMs, m_Settings.peerTimeoutMs);
        if (link->outgoing)
        {
            std::vector<uint8_t> hello(12 + link->password.size());
            hello[0] = kHello;
            hello[1] = kProtocolVersion;
            PutUInt64(hello.data() + 2, m_Guid);
            hello[10] = static_cast<uint8_t>(link->password.size() >> 8);
            hello[11] = static_cast<uint8_t>(link->password.size());
            std::memcpy(hello.data() + 12, link->password.data(), link->password.size());
            enet_peer_send(event.peer, kControlChannel, enet_packet_create(hello.data(), hello.size(), ENET_PACKET_FLAG_RELIABLE));
        }
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        if (link != nullptr)
        {
            if (event.channelID == kControlChannel)
                HandleHandshake(*link, event.packet->data, event.packet->dataLength);
            else if (link->state == Link::kConnected && event.packet->dataLength > 0)
            {
                const uint8_t* data = event.packet->data;
                const size_t length = event.packet->dataLength;
                const uint8_t id = MessageIdOf(data, length);
                if (IsKitEventId(id))
                    Notice(kNoticePosingPacket, link->address, [&] {
                        return "Dropped a packet from " + link->address.ToString() + " posing as the kit's own event " + std::to_string(id);
                    });
                else
                {
                    Packet* packet = new Packet;
                    packet->address = link->address;
                    packet->guid = link->guid;
                    packet->bytes.assign(data, data + length);
                    if (Queue(packet, true) && IsOverQueued(*link, false))
                        Hold(*link);
                }
            }
        }
        enet_packet_destroy(event.packet);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        if (link == nullptr)
            break;
        if (link->outgoing && link->state == Link::kConnecting)
        {
            // ENet gave up on this attempt; the attempt timer starts the next one.
            link->peer = nullptr;
            break;
        }
        if (!link->outgoing && link->state == Link::kConnected && m_Traffic[size_t(event.peer - m_Host->peers)].disconnectSeen)
        {
            // A disconnect from a player's address and port may be its own or a third party's: its
            // end is said, whichever sessions came first.
            const Address address = link->address;
            Notice(kNoticeEndedByDatagram, address, [&] {
                return "The connection of " + address.ToString() + " ended at a disconnect from its address and port";
            });
        }
        if (link->state == Link::kConnected && event.data == kIdDisconnectionNotification)
            Raise(kIdDisconnectionNotification, link->address, link->guid);
        else if (link->state == Link::kConnected)
        {
            const bool told = (event.data & 0xFFFFFF00u) == kCloseDataTag && (event.data & 0xFFu) == kCloseReasonFlood;
            Raise(kIdConnectionLost, link->address, link->guid, told ? kCloseReasonFlood : kCloseReasonNone);
        }
        else if (link->outgoing && link->state == Link::kHandshaking)
            Raise(kIdConnectionAttemptFailed, link->address, kUnassignedGuid);
        m_Links.erase(std::remove_if(m_Links.begin(), m_Links.end(), [&](auto& l) { return l.get() == link; }), m_Links.end());
        break;
    default:
        break;
    }
}

void Peer::AnswerPredecessors()
{
    const uint64_t now = GetTimeMs();
    std::vector<Link*> released;
    for (size_t i = 0; i < m_Links.size(); ++i)
    {
        Link& old = *m_Links[i];
        if (!old.asked)
            continue;
        Link* successor = nullptr;
        for (auto& l : m_Links)
            if (l->peer != nullptr && l->peer == old.successor && l.get() != &old)
                successor = l.get();
        const Address address = old.address;
        const bool live = old.peer != nullptr && old.state == Link::kConnected;
        const bool answered = live && old.peer->lastReceiveTime != old.askedHeard;
        if (live && successor != nullptr && !answered && now - old.askedAt < m_Settings.predecessorAnswerMs)
            continue;
        old.asked = false;
        old.successor = nullptr;
        if (successor == nullptr)
            continue;
        if (answered)
        {
            Notice(kNoticeReplaced, address, [&] {
                return "Refused a new connection from " + address.ToString() + ": the connection from there answered, so it was not its peer's";
            });
            enet_peer_reset(successor->peer);
            successor->peer = nullptr;
            successor->state = Link::kClosing;
            continue;
        }
        if (live)
        {
            Notice(kNoticeReplaced, address, [&] {
                return "Ended the connection of " + address.ToString() + ": a new connection came from its address and port and it did not answer";
            });
            enet_peer_reset(old.peer);
            old.peer = nullptr;
            old.state = Link::kClosing;
            Raise(kIdConnectionLost, address, old.guid);
        }
        released.push_back(successor);
    }
    for (Link* link : released)
    {
        link->waitingOnPredecessor = false;
        if (!link->deferredHello.empty() && link->peer != nullptr)
        {
            const std::vector<uint8_t> hello = std::move(link->deferredHello);
            link->deferredHello.clear();
            HandleHandshake(*link, hello.data(), hello.size());
        }
    }
}

bool Peer::ServiceLocked()
{
    ENetEvent event;
    tServicingPeer = this;
    // A pass ends after a bounded number of events even while a flood keeps them coming, so that
    // callers waiting for the lock get it between passes. The events a read of the socket left
    // queued are taken without reading it again, which would find it empty at the cost of a
    // system call a message; it is read again only when the last read may have left datagrams
    // on it: ENet stopped at its most a read, or at a connection's start or end (strangers
    // churning), so that a client's connect is not lost behind theirs.
    int handled = 0;
    const enet_uint32 receivedBefore = m_Host != nullptr ? m_Host->totalReceivedPackets : 0;
    for (int reads = 0; reads < kReadsPerPass && handled < kEventsPerPass && m_Host != nullptr; ++reads)
    {
        const enet_uint32 before = m_Host->totalReceivedPackets;
        int got = enet_host_service(m_Host, &event, 0);
        bool again = got > 0 && event.type != ENET_EVENT_TYPE_RECEIVE;
        // The next event is taken only when it will be handled: one taken is out of ENet's queue.
        while (got > 0)
        {
            HandleEvent(event);
            if (m_Host == nullptr || ++handled >= kEventsPerPass)
                break;
            got = enet_host_check_events(m_Host, &event);
        }
        if (m_Host == nullptr || !(again || m_Host->totalReceivedPackets - before >= kDatagramsPerRead))
            break;
        // A caller waiting for the lock (the frame) waits no longer than the read under way: what
        // the socket still holds is read on the next pass.
        if (m_CallersWaiting.load(std::memory_order_relaxed) > 0)
            break;
    }
    tServicingPeer = nullptr;
    const bool received = m_Host != nullptr && m_Host->totalReceivedPackets != receivedBefore;
    if (m_Host != nullptr)
    {
        FitActiveSlots();
        DropPendingPeers();
    }
    AnswerPredecessors();
    for (auto& link : m_Links)
    {
        if (link->held && !IsOverQueued(*link, true))
            Release(*link);
    }
    uint64_t now = GetTimeMs();
    for (auto it = m_Links.begin(); it != m_Links.end();)
    {
        Link& link = **it;
        bool drop = false;
        if (link.outgoing && link.state == Link::kConnecting && now - link.since >= m_Settings.connectAttemptIntervalMs)
        {
            // Attempts keep their 500 ms grid even when a service pass comes late.
            link.since += m_Settings.connectAttemptIntervalMs;
            if (link.attempts < m_Settings.connectAttempts)
                StartAttempt(link);
            else
            {
                Raise(kIdConnectionAttemptFailed, link.address, kUnassignedGuid);
                drop = true;
            }
        }
        else if (link.outgoing && link.state == Link::kHandshaking && now - link.since >= m_Settings.handshakeTimeoutMs)
        {
            Raise(kIdConnectionAttemptFailed, link.address, kUnassignedGuid);
            drop = true;
        }
        else if (link.state == Link::kClosing && link.peer == nullptr)
            drop = true;
        if (drop)
        {
            if (link.peer != nullptr)
                enet_peer_disconnect_now(link.peer, 0);
            it = m_Links.erase(it);
        }
        else
            ++it;
    }
    return received;
}

void Peer::ServiceLoop()
{
    int64_t pollUntil = 0;
    while (!m_Stop)
    {
        bool received = false;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            received = ServiceLocked();
        }
        m_ServicePasses.fetch_add(1, std::memory_order_release);
        // Under a flood the next pass would take the lock straight back: callers go first, but for
        // so long only, so that this thread's host is serviced well within ENet's time-outs
        // whatever its callers do.
        const int64_t yieldFrom = SteadyUs();
        while (m_CallersWaiting.load() > 0 && !m_Stop && SteadyUs() - yieldFrom < kCallersFirstUs)
            std::this_thread::yield();
        // Waits for a datagram without the lock, so callers are never held up by an idle host;
        // the host itself changes only while this thread is stopped. This thread alone services
        // the host: a caller only takes what it queued.
        const int64_t now = SteadyUs();
        if (received)
            pollUntil = now + kBusyPollUs;
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
        bool ready = false;
        while (!ready && !m_Stop && SteadyUs() < pollUntil)
        {
            condition = ENET_SOCKET_WAIT_RECEIVE;
            ready = enet_socket_wait(m_Host->socket, &condition, 0) == 0 && (condition & ENET_SOCKET_WAIT_RECEIVE) != 0;
            if (!ready)
                std::this_thread::yield();
        }
        if (ready)
            continue;
        condition = ENET_SOCKET_WAIT_RECEIVE;
        enet_socket_wait(m_Host->socket, &condition, 1);
    }
}
} // namespace NetworkKit
