#pragma once
// The networking kit legacy networking runs on: peers with our own connection handshake over ENet,
// bit streams, named remote procedure calls, unconnected pings and the kit's millisecond clock.
//
// A peer owns one ENet host with two more slots than it was started with (ENet ignores connects to
// a full host, so refusals need a spare slot to be sent from). An ENet connection becomes a kit
// connection only once the handshake (version, GUID, password, limit) is done; then the receiving
// side sees 17 and the connecting side 14, and a refusal comes back as 15, 16, 18 or 23. Those
// notices are the kit's own events, flagged as such: a received packet never becomes one, and one
// that starts with such an id is dropped and counted. Every peer runs a service thread, the only
// one that services its host: it reads the socket, keeps the connections alive within ENet's
// time-outs and queues what came in. A caller takes packets from that queue under the queue's own
// lock, so taking them never waits for a service pass nor pays for one. What a frame calls every
// frame never waits for a pass either: IsConnected reads the links under their own lock, and a
// send or an allowance given while a pass holds the host is left for the service thread, which
// takes it in at the pass's end (woken at once if it sleeps). Every other call on a peer takes the
// host's lock, so a peer may be used from any one thread at a time.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/NetworkKit/NetworkGuard.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;
struct _ENetPacket;

namespace NetworkKit
{
// Message ids the kit itself raises or reads as the first byte of a packet.
enum MessageId : uint8_t
{
    kIdRemoteProcedureCall = 11,
    kIdConnectionRequestAccepted = 14,
    kIdConnectionAttemptFailed = 15,
    kIdAlreadyConnected = 16,
    kIdNewIncomingConnection = 17,
    kIdNoFreeIncomingConnections = 18,
    kIdDisconnectionNotification = 19,
    kIdConnectionLost = 20,
    kIdInvalidPassword = 23,
    kIdModifiedPacket = 26,
    kIdTimestamp = 27,
    kIdPong = 28,
    kIdRelayToAddress = 133,
    kIdRelayFromAddress = 134,
};

// True for the ids of the kit's own events (connection notices, refusals, pongs): ids a peer's
// packet may not start with, with or without a timestamp before them.
bool IsKitEventId(uint8_t id);

// A message's id: its first byte, or the one after a timestamp's eight bytes when it starts with one
// (the timestamp's own id when it is cut short). `length` is at least 1.
inline uint8_t MessageIdOf(const uint8_t* data, size_t length)
{
    return data[0] == kIdTimestamp && length >= 10 ? data[9] : data[0];
}

// Why a host closed a connection it had accepted, told to the far side with the disconnect: a kit
// peer raises kIdConnectionLost with the reason as its second byte.
enum CloseReason : uint8_t
{
    kCloseReasonNone = 0,
    // It sent more unasked than unaskedPacketBurst at once or unaskedPacketsPerSecond (and its
    // allowance) a second. Kept for the wire: this kit polices such a link and never closes it
    // for that, but a peer told it says so.
    kCloseReasonFlood = 1,
};

enum Reliability
{
    kUnreliableSequenced = 1,
    kReliable = 2,
    kReliableOrdered = 3,
};

// The kit's 64-bit millisecond clock. Tests may pin it to a value they move themselves; every
// kit time-out (connect attempts, handshakes) is measured on it.
uint64_t GetTimeMs();
void SetTimeMs(uint64_t ms);
void AdvanceTimeMs(uint64_t ms);
void UseSystemClock();
void SleepMs(unsigned ms);

// What ENet holds for every host of this process (hosts, connections, packets waiting in them), in
// bytes: ENet allocates through the kit, which counts it.
int64_t GetEnetHeldBytes();

// An IPv4 address (network byte order, as it lies in the packet) and a port. All ones is the
// unassigned address.
struct Address
{
    uint32_t ip = 0xFFFFFFFFu;
    uint16_t port = 0xFFFF;

    bool IsUnassigned() const { return ip == 0xFFFFFFFFu && port == 0xFFFF; }
    // Dotted text, with ":port" when asked.
    std::string ToString(bool withPort = true) const;
    // A dotted address or a host name, resolved; false when it cannot be.
    bool SetHost(const std::string& host);
    friend bool operator==(const Address& a, const Address& b) { return a.ip == b.ip && a.port == b.port; }
    friend bool operator!=(const Address& a, const Address& b) { return !(a == b); }
    friend bool operator<(const Address& a, const Address& b) { return a.ip != b.ip ? a.ip < b.ip : a.port < b.port; }
};
const Address kUnassignedAddress{};
const uint64_t kUnassignedGuid = ~0ull;

// Bits most significant first within each byte. Values go in whole: a write or read touches the
// eight bytes around it at once, not one bit at a time. The buffer may run past the bytes used;
// everything past the last bit written is zero, so a write only has to OR its bits in.
class BitStream
{
public:
    BitStream() = default;
    BitStream(const uint8_t* data, size_t length) : m_Data(data, data + length), m_WriteBits(length * 8) {}

    void Reset()
    {
        if (!m_Data.empty())
            std::memset(m_Data.data(), 0, std::min(m_Data.size(), GetNumberOfBytesUsed()));
        m_WriteBits = 0;
        m_ReadBits = 0;
    }
    void ResetReadPointer() { m_ReadBits = 0; }
    const uint8_t* GetData() const { return m_Data.data(); }
    size_t GetNumberOfBytesUsed() const { return (m_WriteBits + 7) / 8; }
    size_t GetNumberOfBitsUsed() const { return m_WriteBits; }
    size_t GetNumberOfUnreadBits() const { return m_WriteBits - m_ReadBits; }

    void WriteBit(bool bit)
    {
        if ((m_WriteBits >> 3) >= m_Data.size())
            Grow(1);
        m_Data[m_WriteBits >> 3] |= static_cast<uint8_t>(unsigned(bit) << (7 - (m_WriteBits & 7)));
        ++m_WriteBits;
    }
    // The count (0 to 57) low bits of v, most significant first.
    void WriteValue(uint64_t v, unsigned count)
    {
        if (count == 0)
            return;
        const size_t first = m_WriteBits >> 3;
        if (first + 8 > m_Data.size())
            Grow(8);
        // The value lies at the top of a big-endian 64-bit word that starts at the first byte it
        // touches; the bits around it in that word are zero.
        const uint64_t window = (v << (64 - count)) >> (m_WriteBits & 7);
        uint8_t* at = m_Data.data() + first;
        uint64_t word;
        std::memcpy(&word, at, 8);
        word = __builtin_bswap64(__builtin_bswap64(word) | window);
        std::memcpy(at, &word, 8);
        m_WriteBits += count;
    }
    // count bits of data, whole bytes first, each most significant bit first.
    void WriteBits(const uint8_t* data, size_t count);
    // The right-aligned write: the bytes of the little-endian value from the least significant
    // one, and of the last byte only its count mod 8 low bits.
    void WriteBitsRightAligned(const uint8_t* data, size_t count);
    void WriteBytes(const void* data, size_t length) { WriteBits(static_cast<const uint8_t*>(data), length * 8); }
    void WriteUInt8(uint8_t v) { WriteValue(v, 8); }
    // Multi-byte integers go in network byte order.
    void WriteUInt16(uint16_t v) { WriteValue(v, 16); }
    void WriteUInt32(uint32_t v) { WriteValue(v, 32); }
    void WriteUInt64(uint64_t v)
    {
        WriteValue(v >> 32, 32);
        WriteValue(v & 0xFFFFFFFFu, 32);
    }

    bool ReadBit(bool& bit)
    {
        if (m_ReadBits >= m_WriteBits)
            return false;
        bit = (m_Data[m_ReadBits >> 3] >> (7 - (m_ReadBits & 7))) & 1;
        ++m_ReadBits;
        return true;
    }
    // The next count (0 to 57) bits as the low bits of v; false, reading nothing, when fewer are left.
    bool ReadValue(uint64_t& v, unsigned count)
    {
        if (GetNumberOfUnreadBits() < count)
            return false;
        if (count == 0)
        {
            v = 0;
            return true;
        }
        const size_t first = m_ReadBits >> 3;
        uint64_t word = 0;
        if (first + 8 <= m_Data.size())
        {
            std::memcpy(&word, m_Data.data() + first, 8);
            word = __builtin_bswap64(word);
        }
        else
            for (size_t k = 0; first + k < m_Data.size(); ++k)
                word |= uint64_t(m_Data[first + k]) << (56 - 8 * k);
        v = (word << (m_ReadBits & 7)) >> (64 - count);
        m_ReadBits += count;
        return true;
    }
    bool ReadBits(uint8_t* out, size_t count);
    bool ReadBitsRightAligned(uint8_t* out, size_t count);
    bool ReadBytes(void* out, size_t length) { return ReadBits(static_cast<uint8_t*>(out), length * 8); }
    bool ReadUInt8(uint8_t& v) { return ReadInteger(v, 8); }
    bool ReadUInt16(uint16_t& v) { return ReadInteger(v, 16); }
    bool ReadUInt32(uint32_t& v) { return ReadInteger(v, 32); }
    bool ReadUInt64(uint64_t& v)
    {
        if (GetNumberOfUnreadBits() < 64)
            return false;
        uint64_t high = 0, low = 0;
        ReadValue(high, 32);
        ReadValue(low, 32);
        v = (high << 32) | low;
        return true;
    }

    // A run of writes gathered in a word held in a register and stored eight bytes at a time
    // when it fills: room for the run's most bits is made once, and the last word and the
    // position go back to the stream when the writer goes. Writes through the stream itself OR
    // each value into the eight bytes around it, so the next value's load overlaps the last
    // store, which the processor cannot forward, and reload its position after every store.
    // Nothing else may touch the stream while one lives.
    class LocalWriter
    {
    public:
        LocalWriter(BitStream& stream, size_t mostBits) : m_Stream(stream)
        {
            const size_t more = mostBits / 8 + 9;
            if ((stream.m_WriteBits >> 3) + more > stream.m_Data.size())
                stream.Grow(more);
            m_At = stream.m_Data.data() + (stream.m_WriteBits >> 3);
            m_Used = unsigned(stream.m_WriteBits & 7);
            // The bits already in the byte the run starts in; everything past them is zero.
            m_Word = m_Used != 0 ? uint64_t(*m_At) << 56 : 0;
        }
        ~LocalWriter()
        {
            if (m_Used != 0)
                Store();
            m_Stream.m_WriteBits = size_t(m_At - m_Stream.m_Data.data()) * 8 + m_Used;
        }
        LocalWriter(const LocalWriter&) = delete;
        LocalWriter& operator=(const LocalWriter&) = delete;

        // As BitStream::WriteValue (the count low bits of v, count up to 64), within the bits
        // asked for.
        void Write(uint64_t v, unsigned count)
        {
            if (count == 0)
                return;
            const uint64_t top = v << (64 - count);
            m_Word |= top >> m_Used;
            const unsigned used = m_Used + count;
            if (used < 64)
            {
                m_Used = used;
                return;
            }
            Store();
            m_At += 8;
            m_Word = used == 64 ? 0 : top << (64 - m_Used);
            m_Used = used - 64;
        }

    private:
        void Store()
        {
            const uint64_t bytes = __builtin_bswap64(m_Word);
            std::memcpy(m_At, &bytes, 8);
        }

        BitStream& m_Stream;
        uint8_t* m_At;
        uint64_t m_Word;
        unsigned m_Used;
    };

    // A run of reads whose position stays in a local, put back when the reader goes. Nothing else
    // may read from or write to the stream while one lives.
    class LocalReader
    {
    public:
        explicit LocalReader(BitStream& stream)
            : m_Stream(stream), m_Data(stream.m_Data.data()), m_Size(stream.m_Data.size()), m_End(stream.m_WriteBits), m_At(stream.m_ReadBits)
        {
        }
        ~LocalReader() { m_Stream.m_ReadBits = m_At; }
        LocalReader(const LocalReader&) = delete;
        LocalReader& operator=(const LocalReader&) = delete;

        size_t Unread() const { return m_End - m_At; }
        // As BitStream::ReadValue.
        bool Read(uint64_t& v, unsigned count)
        {
            if (Unread() < count)
                return false;
            v = Peek(count);
            m_At += count;
            return true;
        }
        // The next count (0 to 57) bits, read but not taken. Past the last bit written come the
        // buffer's zeros, or zeros past its end: only the unread bits among them mean anything.
        uint64_t Peek(unsigned count) const
        {
            if (count == 0)
                return 0;
            const size_t first = m_At >> 3;
            uint64_t word = 0;
            if (first + 8 <= m_Size)
            {
                std::memcpy(&word, m_Data + first, 8);
                word = __builtin_bswap64(word);
            }
            else
                for (size_t k = 0; first + k < m_Size; ++k)
                    word |= uint64_t(m_Data[first + k]) << (56 - 8 * k);
            return (word << (m_At & 7)) >> (64 - count);
        }
        void Skip(unsigned count) { m_At += count; }

    private:
        BitStream& m_Stream;
        const uint8_t* m_Data;
        size_t m_Size;
        size_t m_End;
        size_t m_At;
    };

private:
    // Makes room for at least `more` bytes from the byte the next write starts in.
    void Grow(size_t more);
    template <class T>
    bool ReadInteger(T& v, unsigned count)
    {
        uint64_t got = 0;
        if (!ReadValue(got, count))
            return false;
        v = static_cast<T>(got);
        return true;
    }

    std::vector<uint8_t> m_Data;
    size_t m_WriteBits = 0;
    size_t m_ReadBits = 0;
};

// Strings of up to kMaxCompressedString bytes into a bit stream and back; longer input is refused.
enum { kMaxCompressedString = 4096 };
bool EncodeString(const std::string& text, BitStream& stream);
bool DecodeString(std::string& text, BitStream& stream);

struct Packet
{
    Address address;
    uint64_t guid = kUnassignedGuid;
    std::vector<uint8_t> bytes;
    // Set only by the kit for its own events; no received byte sets it.
    bool kitEvent = false;

    const uint8_t* data() const { return bytes.data(); }
    size_t length() const { return bytes.size(); }
};

class Peer;

// Something attached to a peer that sees every packet before the caller does. A plug-in and the
// peers it is attached to may go in either order: each tells the other as it goes. Attaching,
// detaching and destroying happen on one thread.
class Plugin
{
public:
    Plugin() = default;
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
    virtual ~Plugin();
    // True when the packet was the plug-in's own and must not reach the caller. Called with the
    // peer locked, on its service thread (or a caller's, for a notice of the caller's own call):
    // it must not call back into the peer.
    virtual bool OnReceive(const Packet& packet) { (void)packet; return false; }
    void DetachFromAllPeers();

private:
    friend class Peer;
    std::vector<Peer*> m_AttachedTo;
};

// The longest an established link that stopped answering waits for ENet's time-out.
enum { kLinkTimeoutMaximumMs = 8000 };

struct PeerSettings
{
    // The address the host listens on; empty takes VARAV_NETWORK_BIND_ADDRESS, and without it
    // every interface.
    std::string bindAddress;
    // A connection of ours that has not been accepted in this time fails.
    unsigned handshakeTimeoutMs = 10000;
    // A stranger's connection that has not said hello in this time is dropped. The host has room
    // for maximumPendingPeers of them besides its player slots, so that clients arriving together
    // (many behind one address) and strangers that keep reconnecting all find a slot; only when that
    // room runs out do the oldest waiting go, first from an address with more than
    // maximumPendingPerAddress waiting, and those that had connected are told the server is full.
    unsigned helloTimeoutMs = 2000;
    unsigned maximumPendingPeers = 1024;
    unsigned maximumPendingPerAddress = 4;
    // A link with this many packets, or bytes, waiting to be taken is held: the kit takes no more
    // of its packets from ENet until the caller has taken half of them, so ENet stops
    // acknowledging and the sender's own flow control waits. A burst is drained at the caller's
    // pace, never refused. A link this host opened (to its server, whose bursts it asked for by
    // joining: the RPC buffer, one initial state a view) waits up to maximumQueuedFromServer
    // packets first, so that such bursts never have to be held back by the sender's
    // retransmissions.
    size_t maximumQueuedPackets = 20000;
    size_t maximumQueuedFromServer = 200000;
    size_t maximumQueuedBytes = 32 * 1024 * 1024;
    // What a peer that connected to this host may send unasked: bursts of unaskedPacketBurst
    // packets, refilled at unaskedPacketsPerSecond, and its allowance (SetUnaskedAllowance). Its
    // packets count as its datagrams arrive, held or not. What it sends past that is dropped before
    // ENet keeps it (a reliable packet goes unacknowledged, so its sender sends it again, slowed)
    // and said once; the link stays, as anyone can send from its address and port. The links this
    // host opened (to its server) have no such bound.
    size_t unaskedPacketBurst = 100000;
    size_t unaskedPacketsPerSecond = 10000;
    // Nothing larger is buffered or accepted from a peer.
    size_t maximumPacketSize = 256 * 1024;
    // What a stranger may make ENet keep before its hello is taken (the hello is 12 bytes and the
    // password), its bytes and every command that carries them (ENet keeps a command, a packet and
    // an acknowledgement for each, empty or not): past it, its datagrams are dropped before ENet
    // keeps anything of them, fragments of a larger packet included.
    size_t maximumStrangerBytes = 4096;
    // What ENet may keep for a connection besides the kit's queue, its commands and acknowledgements
    // with the packets' bytes (those bytes alone are bounded at maximumPacketSize): past it, only
    // reliable packets that fill what ENet keeps come in, the rest are dropped unacknowledged.
    size_t maximumHeldBytes = 4 * 1024 * 1024;
    // How long a link has to answer (its ENet acknowledging a ping) when a new connection comes
    // from its address and port: answered, it stays and the new one is refused; otherwise it ends
    // and the new one goes on.
    unsigned predecessorAnswerMs = 1000;
    // ENet's own time-out of an established connection. 0 keeps ENet's, at most
    // kLinkTimeoutMaximumMs: a link that stops answering ends within it however long its round
    // trips had grown (a player that flooded or read slowly and then ended its process).
    unsigned peerTimeoutMs = 0;
    unsigned connectAttempts = 12;
    unsigned connectAttemptIntervalMs = 500;
};

// What the kit refused or dropped from one address since the last time its caller asked: a kind
// (one of the texts below), a line to log naming the address, and how many times it happened.
struct PeerNotice
{
    const char* kind = "";
    Address address;
    std::string text;
    size_t count = 0;
};
extern const char* const kNoticePosingPacket;
extern const char* const kNoticeNoHello;
extern const char* const kNoticeTooManyPending;
extern const char* const kNoticeBadHello;
extern const char* const kNoticeFlood;
extern const char* const kNoticeStrayDatagram;
extern const char* const kNoticeStrangerData;
extern const char* const kNoticeWrongSession;
extern const char* const kNoticeReplaced;
extern const char* const kNoticeUnaskedPong;
extern const char* const kNoticeEndedByDatagram;
extern const char* const kNoticeHeldBytes;
extern const char* const kNoticeServerFull;
extern const char* const kNoticeGuidInUse;
// Notices past the most one call gathers, counted together (the address is unassigned).
extern const char* const kNoticeMore;

// A named RPC handler: the parameter bits, their count, the sender and the timestamp (0 without).
using RpcHandler = std::function<void(const uint8_t* bits, size_t bitCount, const Address& sender, uint64_t timestamp)>;

class Peer
{
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    PeerSettings& Settings() { return m_Settings; }

    // Opens the host on 127.0.0.1-or-any port (0 picks one); false when the port is taken.
    bool Startup(unsigned maxConnections, uint16_t port);
    // Closes every connection (notifying, waiting up to blockMs for the notices to leave) and the
    // host.
    void Shutdown(unsigned blockMs);
    bool IsActive() const;
    void SetMaximumIncomingConnections(unsigned count);
    unsigned GetMaximumIncomingConnections() const;
    void SetIncomingPassword(const std::string& password);
    std::string GetIncomingPassword() const;
    // There is no key material: security is never available.
    bool InitializeSecurity() { return false; }
    void DisableSecurity() {}

    // Starts a connection attempt; false for a bad host or an address already connected or being
    // connected.
    bool Connect(const std::string& host, uint16_t port, const std::string& password);
    bool IsConnected(const Address& address) const;
    // Ends a connection at once; the far side is sent a disconnection notification (19) when
    // notify is set. An accepted connection (14 or 17) raises 19 here as well.
    void CloseConnection(const Address& address, bool notify);
    // An unconnected ping; every started host answers with a pong (28).
    bool Ping(const std::string& host, uint16_t port);
    int GetLastPing(const Address& address) const;

    Address GetInternalAddress() const;
    Address GetExternalAddress() const { return GetInternalAddress(); }
    // The GUID of a connected address; the unassigned address gives this peer's own.
    uint64_t GetGuid(const Address& address) const;
    size_t GetConnectionCount() const;
    // The ENet host's slots: two more than the peer was started with, room for the pending peers
    // and a quarter as many refused ones; 0 while not started.
    size_t GetSlotCount() const;
    // The slots a service pass walks: the lowest ones, as many as are in use and a few free ones
    // for the next connects, growing as strangers and players come and shrinking once they go.
    size_t GetActiveSlotCount() const;
    // Packets a second that a connected peer may send unasked besides unaskedPacketsPerSecond
    // (its burst grows by as many seconds' worth as unaskedPacketBurst holds): what its game
    // allows it, such as the states of the views it owns at their send rate.
    void SetUnaskedAllowance(const Address& address, size_t packetsPerSecond);
    // What ENet keeps of what the source (an address and port) sent this host, in bytes: its
    // commands and packets waiting or kept out of order, fragments and acknowledgements not yet
    // sent; 0 for a source without a connection. The guard charges the source with it.
    size_t GetHeldBytes(const Address& source) const;
    // Passes the service thread has ended since the peer was made: a test waits on the kit's own
    // progress with it rather than on the wall's.
    uint64_t GetServicePasses() const { return m_ServicePasses.load(std::memory_order_acquire); }
    // Takes the notices gathered since the last call.
    std::vector<PeerNotice> TakeNotices();

    // The next packet, null when none; RPC packets (11) are handed over like any other. Never
    // services the host.
    Packet* Receive();
    // Up to max packets at once, appended to out in order: one lock for many.
    size_t Receive(std::deque<Packet*>& out, size_t max);
    void Deallocate(Packet* packet) { delete packet; }
    bool Send(const BitStream& stream, Reliability reliability, const Address& target);

    void RegisterRpc(const std::string& name, RpcHandler handler);
    void UnregisterRpc(const std::string& name);
    // A named call, with a timestamp when it is not null.
    bool SendRpc(const std::string& name, const BitStream& parameters, Reliability reliability, const Address& target,
                 const uint64_t* timestamp);
    // The same call carried through a relay: the relay gets relayId and passes it to finalTarget;
    // the address goes with it only for kIdRelayFromAddress, where the relay has many to choose
    // from.
    bool SendRelayedRpc(uint8_t relayId, const Address& finalTarget, const std::string& name, const BitStream& parameters,
                        Reliability reliability, const Address& relay, const uint64_t* timestamp);
    // Runs the handler of an RPC packet: null, or the reason it could not be run.
    const char* HandleRpcPacket(const uint8_t* data, size_t length, const Address& sender);

    void AttachPlugin(Plugin* plugin);
    void DetachPlugin(Plugin* plugin);

private:
    struct Link;
    void ServiceLoop();
    // One pass over the host: true when datagrams came in.
    bool ServiceLocked();
    // With m_QueueMutex held.
    Packet* PopLocked();
    // With m_Mutex held: hands ENet what callers left while a pass had the host, in order.
    void FlushOutgoing();
    // Wakes the service thread when it sleeps, for what a caller left it.
    void WakeService();
    void SetUnaskedAllowanceLocked(const Address& address, size_t packetsPerSecond);
    void HandleEvent(_ENetEvent& event);
    // Clears the hello clock of a slot whose connection has ended or said its hello.
    void ForgetPendingSince(_ENetPeer* peer);
    void HandleHandshake(Link& link, const uint8_t* data, size_t length);
    // ", which has not answered for N ms; ..." for a link silent past its pings; empty otherwise.
    std::string SilenceOf(const Link& link) const;
    void Raise(uint8_t id, const Address& address, uint64_t guid, uint8_t reason = kCloseReasonNone);
    // Counted packets are a link's, weighed against its hold.
    bool Queue(Packet* packet, bool counted = false);
    // Counts what the kit refused from an address; the text is made only the first time.
    template <class MakeText>
    void Notice(const char* kind, const Address& address, MakeText&& makeText)
    {
        if (!CountNotice(kind, address))
            AddNotice(kind, address, makeText());
    }
    bool CountNotice(const char* kind, const Address& address);
    void AddNotice(const char* kind, const Address& address, std::string text);
    // The guard (NetworkGuard.cpp, its contract in NetworkGuard.h), on the service thread.
    // A datagram ENet will drop without a word: one that is not of its protocol, or for a slot
    // the host does not have.
    static bool IsStray(_ENetHost* host);
    // Drops the strangers past their hello time or the room kept for them.
    void DropPendingPeers();
    // Asks the links from the new connection's address and port whether they are still there:
    // true when one must answer before the new connection's hello is taken.
    bool AskPredecessors(_ENetPeer* successor);
    // A connection of ours (not counted) or one whose hello was taken (counted against its
    // unasked bound from now on).
    void Trust(_ENetPeer* peer, bool counted);
    // Ends the links that did not answer when a new connection came from their address and port
    // and refuses the new ones of those that did.
    void AnswerPredecessors();
    // Takes the link's packets out of, or back into, ENet's dispatch.
    void Hold(Link& link);
    void Release(Link& link);
    // Whether the link has as many packets waiting as it may, or (releasing) more than half that.
    bool IsOverQueued(const Link& link, bool releasing) const;
    // Spends count of the slot's unasked packets; false when it has too few left.
    bool SpendUnasked(size_t slot, size_t count);
    size_t BurstOfAllowance(size_t allowance) const;
    // Weighs a datagram for a slot before ENet takes it in: false when it must be dropped.
    bool WeighDatagram(_ENetHost* host);
    // Makes the lowest slots a service pass walks as many as are in use and a few more.
    void FitActiveSlots();
    bool SendRaw(_ENetPeer* peer, const uint8_t* data, size_t length, Reliability reliability);
    static int Intercept(_ENetHost* host, _ENetEvent* event);
    Link* FindLink(const Address& address);
    const Link* FindLink(const Address& address) const;
    unsigned CountIncoming() const;
    void StartAttempt(Link& link);

    PeerSettings m_Settings;
    mutable std::mutex m_Mutex;
    _ENetHost* m_Host = nullptr;
    std::thread m_Service;
    std::atomic<bool> m_Stop{false};
    // The host is open; readable without the lock.
    std::atomic<bool> m_Active{false};
    // Callers waiting for the lock, whichever call they are in: the service thread lets them go first.
    mutable std::atomic<int> m_CallersWaiting{0};
    // Service passes the service thread has ended.
    std::atomic<uint64_t> m_ServicePasses{0};
    unsigned m_MaxIncoming = 0;
    std::string m_Password;
    uint64_t m_Guid = 0;
    // Changed with both m_Mutex and m_LinksMutex held, read with either: IsConnected reads it
    // without the host's lock (a link's address never changes once it is in, its state is atomic).
    std::vector<std::unique_ptr<Link>> m_Links;
    mutable std::mutex m_LinksMutex;
    // What callers sent and allowed while a pass had the host, sent in order by the service thread
    // at the pass's end or by the next caller that gets the host. Guarded by m_OutgoingMutex,
    // taken within m_Mutex, never the other way round; m_OutgoingCount is their number, readable
    // without it. Past kMostOutgoing a sender waits for the host.
    struct OutgoingMessage
    {
        Address target;
        _ENetPacket* packet;
    };
    enum { kMostOutgoing = 4096 };
    std::mutex m_OutgoingMutex;
    std::vector<OutgoingMessage> m_Outgoing;
    std::vector<std::pair<Address, size_t>> m_OutgoingAllowances;
    std::atomic<size_t> m_OutgoingCount{0};
    // Taken out of the two above by FlushOutgoing, kept for their room.
    std::vector<OutgoingMessage> m_OutgoingTaken;
    std::vector<std::pair<Address, size_t>> m_AllowancesTaken;
    // The service thread sleeps on its socket and on this event, which a caller leaving it
    // something signals while it says it sleeps.
    int m_WakeFd = -1;
    std::atomic<bool> m_ServiceSleeping{false};
    // The host's own address (its IPv4 address above its port), kNoOwnAddress while closed.
    static constexpr uint64_t kNoOwnAddress = ~0ull;
    std::atomic<uint64_t> m_OwnAddress{kNoOwnAddress};
    // The largest message a send takes, the host's bound.
    std::atomic<size_t> m_MaximumSendSize{256 * 1024};
    // Guards m_Rpcs: a received call finds its handler without the host's lock.
    mutable std::mutex m_RpcMutex;
    // Guards m_Queue and m_QueuedFrom; taken within m_Mutex, never the other way round.
    mutable std::mutex m_QueueMutex;
    std::deque<Packet*> m_Queue;
    // The queue's length, readable without the lock.
    std::atomic<size_t> m_Queued{0};
    // Received packets waiting in the queue, and their bytes, by sender.
    struct Waiting
    {
        size_t packets = 0;
        size_t bytes = 0;
    };
    std::map<Address, Waiting> m_QueuedFrom;
    // When each stranger's ENet connection was first seen, by slot: its connect id and the time.
    std::vector<std::pair<uint32_t, uint64_t>> m_PendingSince;
    // What each slot's connection sent, weighed as its datagrams come in (by its connect id).
    std::vector<SlotTraffic> m_Traffic;
    // Every slot ENet was given; m_Host->peerCount is the part a pass walks.
    size_t m_AllSlots = 0;
    // Pings sent and not yet answered, by address (its port aside), for at most this many addresses.
    enum { kMostPingedAddresses = 1024 };
    std::map<uint32_t, unsigned> m_PingsOut;
    // Guards the notices; taken within m_Mutex, never the other way round.
    mutable std::mutex m_NoticeMutex;
    std::vector<PeerNotice> m_Notices;
    // Where each notice of m_Notices is, by kind and address.
    std::map<std::pair<const char*, Address>, size_t> m_NoticeIndex;
    // Counts notices that found no room; reported as one notice of their own.
    size_t m_NoticesLost = 0;
    std::map<std::string, RpcHandler> m_Rpcs;
    std::vector<Plugin*> m_Plugins;
};
} // namespace NetworkKit
