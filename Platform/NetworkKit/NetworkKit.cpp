#include "Platform/NetworkKit/NetworkKit.h"
#include "Platform/NetworkKit/NetworkKitInternal.h"
#include "Runtime/Core/Utilities/EnvironmentSettings.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <enet/time.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <string>

namespace NetworkKit
{
thread_local Peer* tServicingPeer = nullptr;

namespace
{
std::atomic<int64_t> gPinnedTime{-1};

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

// Once ENet has freed this much since the most it held, what it freed is given back to the system:
// the C library keeps freed blocks for the process, and a hundred strangers' connections (8 MB each
// before their commands were charged to them) left 1.7 GB resident after they had gone.
constexpr int64_t kGiveBackBytes = 8 * 1024 * 1024;
std::atomic<int64_t> gEnetMostBytes{0};

void GiveBackFreedMemory()
{
    const int64_t held = gEnetBytes.load(std::memory_order_relaxed);
    const int64_t most = gEnetMostBytes.load(std::memory_order_relaxed);
    if (held > most)
        gEnetMostBytes.store(held, std::memory_order_relaxed);
    else if (most - held >= kGiveBackBytes)
    {
        gEnetMostBytes.store(held, std::memory_order_relaxed);
        malloc_trim(0);
    }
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
// How long after a pass that took in datagrams the service thread keeps polling the socket rather
// than sleeping on it: the next message of an exchange is read as it lands, not after the thread
// has been woken and scheduled.
constexpr int64_t kBusyPollUs = 200;
// What the host's socket may hold unread.
constexpr int kSocketReceiveBytes = 4 * 1024 * 1024;
// How long the service thread lets waiting callers go first before it takes its own pass.
constexpr int64_t kCallersFirstUs = 2000;
// The disconnect data of a connection this host closed, with the reason in its low byte; ENet's own
// disconnects carry 0 and the kit's notification 19.
const uint32_t kCloseDataTag = 0x564B0000u;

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

ENetAddress ToEnet(const Address& a)
{
    ENetAddress out;
    out.host = a.ip;
    out.port = a.port;
    return out;
}
const char* const kBindAddressVariable = "VARAV_NETWORK_BIND_ADDRESS";

// Said once per process and value: a server that starts again on the same setting says nothing new.
void SayOnce(const std::string& line)
{
    static std::mutex saidLock;
    static std::set<std::string> said;
    std::lock_guard<std::mutex> lock(saidLock);
    if (said.insert(line).second)
        std::fprintf(stderr, "%s\n", line.c_str());
}

// The address a host listens on when its settings name none. The setting's reader takes any IPv4
// address; a multicast or the broadcast address is no place a server can be joined at (the socket
// binds, and no peer's hello ever reaches it), so it is refused here as the reader refuses a word,
// and the setting's fallback is used.
std::string DefaultBindAddress()
{
    const std::string address = GetEnvironmentSettingText(kBindAddressVariable);
    in_addr parsed{};
    if (address.empty() || inet_pton(AF_INET, address.c_str(), &parsed) != 1)
        return address;
    const uint32_t host = ntohl(parsed.s_addr);
    const char* why = (host >> 28) == 0xEu ? "a multicast address" : host == 0xFFFFFFFFu ? "the broadcast address" : nullptr;
    if (why == nullptr)
        return address;
    const EnvironmentSetting* setting = FindEnvironmentSetting(kBindAddressVariable);
    const std::string instead = setting != nullptr ? setting->instead : "";
    SayOnce(std::string(kBindAddressVariable) + "=\"" + address + "\": " + why + ", which no server can be joined at; " +
            (instead.empty() ? std::string("every interface") : instead) + " is used");
    return instead;
}

// Why no socket can listen at the address and port, in the system's words: ENet keeps its reason.
std::string WhyCannotListen(const ENetAddress& address)
{
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return std::strerror(errno);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = address.host;
    at.sin_port = htons(address.port);
    const int bound = bind(probe, reinterpret_cast<const sockaddr*>(&at), sizeof at);
    const int error = errno;
    close(probe);
    return bound == 0 ? std::string("the network library's host could not be made") : std::strerror(error);
}

bool IsPendingKind(const char* kind)
{
    return kind == kNoticeNoHello || kind == kNoticeTooManyPending || kind == kNoticeStrayDatagram || kind == kNoticeStrangerData ||
           kind == kNoticeUnaskedPong || kind == kNoticeServerFull || kind == kNoticeGuidInUse;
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
const char* const kNoticeHeldBytes = "held bytes";
const char* const kNoticeServerFull = "server full";
const char* const kNoticeGuidInUse = "guid in use";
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
    {
        // Said here, where the address and the system's reason are known: the caller can only say
        // that it did not start.
        const std::string at = " on port " + std::to_string(port) + ": " + WhyCannotListen(address);
        if (bind.empty())
            SayOnce("no server can listen on every interface" + at);
        else if (m_Settings.bindAddress.empty())
            SayOnce(std::string(kBindAddressVariable) + "=\"" + bind + "\": no server can listen there" + at);
        else
            SayOnce("the network's bind address " + bind + ": no server can listen there" + at);
        return false;
    }
    // Room on the socket for a burst the service thread has not read yet: ENet asks for 256 KB,
    // which a client sending a hundred views' states at once filled while the thread was in a
    // pass (its unreliable states then lost on the way in). The system caps it at its own most.
    enet_socket_set_option(m_Host->socket, ENET_SOCKOPT_RCVBUF, kSocketReceiveBytes);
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
    m_MaximumSendSize.store(m_Settings.maximumPacketSize, std::memory_order_relaxed);
    {
        Address own = FromEnet(m_Host->address);
        // Bound to every interface: the address this machine reaches itself by.
        if (own.ip == 0)
            own.ip = htonl(0x7F000001u);
        m_OwnAddress.store((uint64_t(own.ip) << 16) | own.port, std::memory_order_release);
    }
    if (m_WakeFd < 0)
        m_WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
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
    FlushOutgoing();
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
    m_OwnAddress.store(kNoOwnAddress, std::memory_order_release);
    // Whatever a caller left since goes with the host.
    FlushOutgoing();
    if (m_WakeFd >= 0)
    {
        close(m_WakeFd);
        m_WakeFd = -1;
    }
    {
        std::lock_guard<std::mutex> linksLock(m_LinksMutex);
        m_Links.clear();
    }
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
        Trust(link.peer, false);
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
    std::lock_guard<std::mutex> linksLock(m_LinksMutex);
    m_Links.push_back(std::move(link));
    return true;
}

bool Peer::IsConnected(const Address& address) const
{
    // The links' own lock: a frame asking of its players every frame never waits for a pass.
    std::lock_guard<std::mutex> lock(m_LinksMutex);
    const Link* link = FindLink(address);
    return link != nullptr && link->state == Link::kConnected;
}

void Peer::CloseConnection(const Address& address, bool notify)
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    // What was sent before goes out before the close, as it did when every send went straight in.
    FlushOutgoing();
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
    // Read without the host's lock: a frame's state sends ask for it every send pass, and a flood's
    // pass held the lock for up to 60 ms.
    const uint64_t own = m_OwnAddress.load(std::memory_order_acquire);
    if (own == kNoOwnAddress)
        return kUnassignedAddress;
    Address address;
    address.ip = uint32_t(own >> 16);
    address.port = uint16_t(own);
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
    const size_t length = stream.GetNumberOfBytesUsed();
    if (length == 0 || length > m_MaximumSendSize.load(std::memory_order_relaxed))
        return false;
    // With the host free the message goes out at once, after whatever was left for the service
    // thread. With the host in a pass (a flood can keep it there for tens of milliseconds) the
    // message is left for the thread to send at the pass's end, so the frame never waits for it;
    // past kMostOutgoing left the caller does wait, so a sender faster than the host is slowed.
    std::unique_lock<std::mutex> lock(m_Mutex, std::try_to_lock);
    if (!lock.owns_lock() && m_OutgoingCount.load(std::memory_order_relaxed) >= kMostOutgoing)
        lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    if (lock.owns_lock())
    {
        FlushOutgoing();
        Link* link = FindLink(target);
        if (m_Host == nullptr || link == nullptr || link->state != Link::kConnected)
            return false;
        if (!SendRaw(link->peer, stream.GetData(), length, reliability))
            return false;
        // Out now rather than at the service thread's next pass.
        enet_host_flush(m_Host);
        return true;
    }
    if (!IsConnected(target))
        return false;
    ENetPacket* packet = enet_packet_create(stream.GetData(), length, reliability == kUnreliableSequenced ? 0 : ENET_PACKET_FLAG_RELIABLE);
    if (packet == nullptr)
        return false;
    {
        std::lock_guard<std::mutex> outgoingLock(m_OutgoingMutex);
        m_Outgoing.push_back({target, packet});
        m_OutgoingCount.store(m_Outgoing.size() + m_OutgoingAllowances.size(), std::memory_order_seq_cst);
    }
    WakeService();
    return true;
}

void Peer::WakeService()
{
    // Only a thread that said it sleeps is woken: a pass under way sends what was left at its end.
    if (m_ServiceSleeping.load(std::memory_order_seq_cst) && m_WakeFd >= 0)
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_WakeFd, &one, sizeof one);
    }
}

void Peer::FlushOutgoing()
{
    if (m_OutgoingCount.load(std::memory_order_seq_cst) == 0)
        return;
    {
        std::lock_guard<std::mutex> outgoingLock(m_OutgoingMutex);
        m_OutgoingTaken.swap(m_Outgoing);
        m_AllowancesTaken.swap(m_OutgoingAllowances);
        m_OutgoingCount.store(0, std::memory_order_seq_cst);
    }
    // In the order they were given, to links still up; a link gone since drops its messages as
    // ENet drops what a link had not sent when it ends.
    for (const OutgoingMessage& message : m_OutgoingTaken)
    {
        Link* link = m_Host != nullptr ? FindLink(message.target) : nullptr;
        if (link == nullptr || link->state != Link::kConnected || link->peer == nullptr ||
            enet_peer_send(link->peer, kUserChannel, message.packet) != 0)
            enet_packet_destroy(message.packet);
    }
    if (!m_OutgoingTaken.empty() && m_Host != nullptr)
        enet_host_flush(m_Host);
    m_OutgoingTaken.clear();
    for (const auto& allowance : m_AllowancesTaken)
        SetUnaskedAllowanceLocked(allowance.first, allowance.second);
    m_AllowancesTaken.clear();
}

void Peer::RegisterRpc(const std::string& name, RpcHandler handler)
{
    std::lock_guard<std::mutex> lock(m_RpcMutex);
    m_Rpcs[name] = std::move(handler);
}
void Peer::UnregisterRpc(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_RpcMutex);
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
        std::lock_guard<std::mutex> lock(m_RpcMutex);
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

void Peer::ForgetPendingSince(ENetPeer* peer)
{
    // A slot's hello clock belongs to the connection that started it. A pass that finds no
    // stranger waiting leaves it as it was, and a host started again (a connection tester's, a
    // client's) numbers its first connection as its predecessor did when it lands on the same
    // address in the same second: a connection ending and the next beginning in the same slot
    // within one pass would otherwise inherit the old start and be dropped as late for its hello.
    const size_t slot = size_t(peer - m_Host->peers);
    if (slot < m_PendingSince.size())
        m_PendingSince[slot] = {0, 0};
}

std::string Peer::SilenceOf(const Link& link) const
{
    // Quiet for longer than ENet's pings leave a live link: it has stopped answering and goes when
    // its time-out runs out.
    if (link.peer == nullptr || m_Host == nullptr)
        return std::string();
    const enet_uint32 silentMs = ENET_TIME_DIFFERENCE(m_Host->serviceTime, link.peer->lastReceiveTime);
    if (silentMs < 2 * ENET_PEER_PING_INTERVAL)
        return std::string();
    const unsigned timeoutMs = m_Settings.peerTimeoutMs != 0 ? m_Settings.peerTimeoutMs : unsigned(kLinkTimeoutMaximumMs);
    return ", which has not answered for " + std::to_string(silentMs) + " ms and is given up once silent for " +
           std::to_string(timeoutMs) + " ms at most";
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
            {
                const Address holder = other->address;
                const std::string silence = SilenceOf(*other);
                Notice(kNoticeGuidInUse, link.address, [&] {
                    return "Refused the connection from " + link.address.ToString() + ": its GUID is connected already from " +
                           holder.ToString() + silence;
                });
                return refuse(kIdAlreadyConnected);
            }
        if (CountIncoming() >= m_MaxIncoming)
        {
            // The slot a new client waits for may be held by a link whose peer is gone: said, with
            // how long the quietest has been silent, so the wait is not a mystery.
            const Link* quietest = nullptr;
            for (auto& other : m_Links)
                if (!other->outgoing && other->state == Link::kConnected && other->peer != nullptr &&
                    (quietest == nullptr || ENET_TIME_LESS(other->peer->lastReceiveTime, quietest->peer->lastReceiveTime)))
                    quietest = other.get();
            const std::string silence = quietest != nullptr ? SilenceOf(*quietest) : std::string();
            const Address holder = quietest != nullptr ? quietest->address : Address{};
            Notice(kNoticeServerFull, link.address, [&] {
                return "Refused the connection from " + link.address.ToString() + ": all " + std::to_string(m_MaxIncoming) +
                       " player slots are taken" + (silence.empty() ? std::string() : " (" + holder.ToString() + silence + ")");
            });
            return refuse(kIdNoFreeIncomingConnections);
        }
        if (std::string(reinterpret_cast<const char*>(data + 12), passwordLength) != m_Password)
            return refuse(kIdInvalidPassword);
        uint8_t reply[9] = {kAccept};
        PutUInt64(reply + 1, m_Guid);
        enet_peer_send(link.peer, kControlChannel, enet_packet_create(reply, 9, ENET_PACKET_FLAG_RELIABLE));
        link.guid = guid;
        link.state = Link::kConnected;
        ForgetPendingSince(link.peer);
        Trust(link.peer, true);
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
            const bool waiting = AskPredecessors(event.peer);
            auto incoming = std::make_unique<Link>();
            incoming->peer = event.peer;
            incoming->address = FromEnet(event.peer->address);
            incoming->waitingOnPredecessor = waiting;
            link = incoming.get();
            std::lock_guard<std::mutex> linksLock(m_LinksMutex);
            m_Links.push_back(std::move(incoming));
        }
        link->state = Link::kHandshaking;
        link->since = GetTimeMs();
        if (m_Settings.peerTimeoutMs != 0)
            enet_peer_timeout(event.peer, 0, m_Settings.peerTimeoutMs, m_Settings.peerTimeoutMs);
        else
            enet_peer_timeout(event.peer, 0, 0, kLinkTimeoutMaximumMs);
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
        ForgetPendingSince(event.peer);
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
        {
            // Out of the links before its end is queued: a caller that takes the end and asks
            // (IsConnected reads the links without the host's lock) finds it gone.
            const Link::State state = link->state;
            const bool outgoing = link->outgoing;
            const Address address = link->address;
            const uint64_t guid = link->guid;
            {
                std::lock_guard<std::mutex> linksLock(m_LinksMutex);
                m_Links.erase(std::remove_if(m_Links.begin(), m_Links.end(), [&](auto& l) { return l.get() == link; }), m_Links.end());
            }
            if (state == Link::kConnected && event.data == kIdDisconnectionNotification)
                Raise(kIdDisconnectionNotification, address, guid);
            else if (state == Link::kConnected)
            {
                const bool told = (event.data & 0xFFFFFF00u) == kCloseDataTag && (event.data & 0xFFu) == kCloseReasonFlood;
                Raise(kIdConnectionLost, address, guid, told ? kCloseReasonFlood : kCloseReasonNone);
            }
            else if (outgoing && state == Link::kHandshaking)
                Raise(kIdConnectionAttemptFailed, address, kUnassignedGuid);
        }
        break;
    default:
        break;
    }
}

bool Peer::ServiceLocked()
{
    ENetEvent event;
    FlushOutgoing();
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
            std::lock_guard<std::mutex> linksLock(m_LinksMutex);
            it = m_Links.erase(it);
        }
        else
            ++it;
    }
    // What callers sent during the pass leaves now rather than at the next.
    FlushOutgoing();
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
        GiveBackFreedMemory();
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
        bool ready = m_OutgoingCount.load(std::memory_order_relaxed) > 0;
        while (!ready && !m_Stop && SteadyUs() < pollUntil)
        {
            condition = ENET_SOCKET_WAIT_RECEIVE;
            ready = (enet_socket_wait(m_Host->socket, &condition, 0) == 0 && (condition & ENET_SOCKET_WAIT_RECEIVE) != 0) ||
                    m_OutgoingCount.load(std::memory_order_relaxed) > 0;
            if (!ready)
                std::this_thread::yield();
        }
        if (ready)
            continue;
        // Asleep on the socket and on the callers' wake-up: a message left while a pass was under
        // way is sent at once, not after the wait runs out.
        m_ServiceSleeping.store(true, std::memory_order_seq_cst);
        if (m_OutgoingCount.load(std::memory_order_seq_cst) == 0)
        {
            pollfd waits[2] = {{m_Host->socket, POLLIN, 0}, {m_WakeFd, POLLIN, 0}};
            if (poll(waits, m_WakeFd >= 0 ? 2 : 1, 1) > 0 && m_WakeFd >= 0 && (waits[1].revents & POLLIN) != 0)
            {
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = read(m_WakeFd, &count, sizeof count);
            }
        }
        m_ServiceSleeping.store(false, std::memory_order_relaxed);
    }
}
} // namespace NetworkKit
