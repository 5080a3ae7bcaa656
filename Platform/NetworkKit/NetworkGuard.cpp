// The kit's guard: what a source may make this host hold and send, and what is said past it (the
// contract is in NetworkGuard.h). Everything here runs on the service thread with the host locked.

#include "Platform/NetworkKit/NetworkGuard.h"
#include "Platform/NetworkKit/NetworkKit.h"
#include "Platform/NetworkKit/NetworkKitInternal.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace NetworkKit
{
const char* const kNoticeCommandRefused = "refused command";
const char* const kNoticeSendingChange = "sending change";
const char* const kNoticeWork = "work";
const char* const kNoticeStrangerAnswers = "stranger answers";
const char* const kNoticeHeldUnreliable = "held unreliable";

namespace
{
size_t KeptBytes(const ENetIncomingCommand& command)
{
    size_t bytes = sizeof(ENetIncomingCommand);
    if (command.packet != nullptr)
        bytes += sizeof(ENetPacket) + command.packet->dataLength;
    if (command.fragments != nullptr)
        bytes += (size_t(command.fragmentCount) + 31) / 32 * 4;
    return bytes;
}

size_t KeptBytes(const ENetList& list, size_t& commands)
{
    size_t bytes = 0;
    for (const ENetListNode* node = list.sentinel.next; node != &list.sentinel; node = node->next)
    {
        bytes += KeptBytes(*reinterpret_cast<const ENetIncomingCommand*>(node));
        ++commands;
    }
    return bytes;
}

// What ENet keeps of what a connection sent: its commands waiting to be handed over or kept out of
// order (with their packets and fragments) and the acknowledgements it is owed.
size_t HeldBytes(const ENetPeer& peer, size_t& commands)
{
    size_t bytes = KeptBytes(peer.dispatchedCommands, commands);
    for (size_t c = 0; c < peer.channelCount; ++c)
        bytes += KeptBytes(peer.channels[c].incomingReliableCommands, commands) + KeptBytes(peer.channels[c].incomingUnreliableCommands, commands);
    for (const ENetListNode* node = peer.acknowledgements.sentinel.next; node != &peer.acknowledgements.sentinel; node = node->next)
    {
        bytes += sizeof(ENetAcknowledgement);
        ++commands;
    }
    return bytes;
}
// The slot's traffic, started again for a new connection.
SlotTraffic& TrafficOf(std::vector<SlotTraffic>& all, const ENetHost& host, const ENetPeer& peer)
{
    SlotTraffic& traffic = all[size_t(&peer - host.peers)];
    if (traffic.connectID != peer.connectID)
    {
        traffic = SlotTraffic{};
        traffic.connectID = peer.connectID;
        // A connection's first datagram is its connect, answered by this host's verify.
        traffic.received = sizeof(ENetProtocolHeader) + sizeof(enet_uint16) + sizeof(ENetProtocolConnect);
        traffic.answered = sizeof(ENetProtocolHeader) + sizeof(enet_uint16) + sizeof(ENetProtocolVerifyConnect);
    }
    return traffic;
}
} // namespace

size_t Peer::GetHeldBytes(const Address& source) const
{
    std::unique_lock<std::mutex> lock = LockAsCaller(m_Mutex, m_CallersWaiting);
    if (m_Host == nullptr)
        return 0;
    for (size_t i = 0; i < m_Host->peerCount; ++i)
    {
        const ENetPeer& peer = m_Host->peers[i];
        if (peer.state != ENET_PEER_STATE_DISCONNECTED && FromEnet(peer.address) == source)
        {
            size_t commands = 0;
            return HeldBytes(peer, commands);
        }
    }
    return 0;
}
void Peer::SetUnaskedAllowance(const Address& address, size_t packetsPerSecond)
{
    // Set every few frames: with the host in a pass it is left for the service thread, as a send
    // is, so the frame never waits for a flood's pass.
    std::unique_lock<std::mutex> lock(m_Mutex, std::try_to_lock);
    if (lock.owns_lock())
    {
        FlushOutgoing();
        SetUnaskedAllowanceLocked(address, packetsPerSecond);
        return;
    }
    {
        std::lock_guard<std::mutex> outgoingLock(m_OutgoingMutex);
        auto same = std::find_if(m_OutgoingAllowances.begin(), m_OutgoingAllowances.end(), [&](const auto& a) { return a.first == address; });
        if (same != m_OutgoingAllowances.end())
            same->second = packetsPerSecond;
        else
            m_OutgoingAllowances.emplace_back(address, packetsPerSecond);
        m_OutgoingCount.store(m_Outgoing.size() + m_OutgoingAllowances.size(), std::memory_order_seq_cst);
    }
    WakeService();
}

void Peer::SetUnaskedAllowanceLocked(const Address& address, size_t packetsPerSecond)
{
    Link* link = FindLink(address);
    if (m_Host == nullptr || link == nullptr || link->outgoing || link->peer == nullptr)
        return;
    SlotTraffic& traffic = m_Traffic[size_t(link->peer - m_Host->peers)];
    // A larger allowance grants its larger burst at once, as the first burst was at the hello.
    if (packetsPerSecond > traffic.allowance)
        traffic.unasked += double(BurstOfAllowance(packetsPerSecond) - BurstOfAllowance(traffic.allowance));
    traffic.allowance = packetsPerSecond;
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
bool SlotTraffic::FirstSightOfReliable(unsigned channels, uint8_t channel, uint16_t sequence, bool mark)
{
    // ENet drops a command for a channel the connection lacks; it is paid for every time.
    if (channel >= channels)
        return true;
    if (!mark)
    {
        // Asked only: a number ahead of the newest has had its mark cleared as it fell behind.
        if (reliable.size() <= channel || reliable[channel].counted.empty())
            return true;
        return (reliable[channel].counted[sequence >> 6] & (uint64_t(1) << (sequence & 63))) == 0;
    }
    if (reliable.size() <= channel)
        reliable.resize(size_t(channel) + 1);
    SlotTraffic::ReliableSeen& seen = reliable[channel];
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
        // Before its hello a source is sent no more than it sent: this host does not ping it (a
        // stranger that falls silent goes at its hello time), and its verify is sent again only
        // as often as its connect came, so that a connect forged from a third party's address
        // makes this host send that address less than the forger sent. A client whose verify was
        // lost sends its connect again.
        enet_peer_ping_interval(peer, ~enet_uint32(0) / 2);
        if (peer->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT &&
            peer->sentReliableCommands.sentinel.next != &peer->sentReliableCommands.sentinel)
        {
            auto* verify = reinterpret_cast<ENetOutgoingCommand*>(peer->sentReliableCommands.sentinel.next);
            const size_t each = sizeof(ENetProtocolHeader) + sizeof(enet_uint16) + sizeof(ENetProtocolVerifyConnect);
            SlotTraffic& paid = TrafficOf(m_Traffic, *m_Host, *peer);
            if (paid.answered + each > paid.received && !paid.heardUnconfirmed)
                verify->roundTripTimeout = ~enet_uint32(0) / 2;
            else if (verify->roundTripTimeout == ~enet_uint32(0) / 2)
            {
                // Paid for by a connect sent again, or owed to a client that lost its
                // acknowledgement: sent again at the next pass.
                verify->roundTripTimeout = 0;
                paid.answered += each;
                paid.heardUnconfirmed = false;
            }
        }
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
        // One that never confirmed its connect goes without a word: its address may be a third
        // party's.
        if (p.peer->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT)
            enet_peer_reset(p.peer);
        else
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

namespace
{
// Whether a reliable packet may come in when what ENet keeps for its connection is bounded: with
// `full`, only within what ENet keeps for its channel (one it was missing, or one it has,
// acknowledged again at no cost), never stretching it; with `contiguous`, also the one just past
// it, so that what comes in never leaves a gap behind it (ENet walks what it keeps to place a
// packet that fills one: a link kept full of gaps by its bound cost the server 20 to 240 ms a
// read). ENet's own bound on a connection's waiting data refuses a packet past it, and with it
// the rest of the datagram (a lost packet sent again was refused for good once as much had come
// ahead of it, and the link lost to ENet's time-out), so the kit keeps the bound itself, where it
// can let the missing packets in: ENet's own bound is set above it.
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

// `extent` runs along the datagram, by channel.
bool MayKeepReliable(const ENetPeer& peer, uint8_t channel, uint16_t sequence, bool full, uint16_t* extent)
{
    if (channel >= peer.channelCount || channel >= kChannelCount)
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

// Where a reliable number lies against ENet's window for its channel, as ENet reads it: behind
// (had already, or too far back: dropped and acknowledged again), within (kept until handed over)
// or far ahead (dropped unacknowledged).
enum class WindowPlace { kBehind, kWithin, kFarAhead };
WindowPlace PlaceInWindow(const ENetChannel& channel, uint16_t sequence)
{
    const unsigned current = channel.incomingReliableSequenceNumber / ENET_PEER_RELIABLE_WINDOW_SIZE;
    unsigned window = sequence / ENET_PEER_RELIABLE_WINDOW_SIZE;
    if (sequence < channel.incomingReliableSequenceNumber)
        window += ENET_PEER_RELIABLE_WINDOWS;
    if (sequence == channel.incomingReliableSequenceNumber)
        return WindowPlace::kBehind;
    if (window >= current && window < current + ENET_PEER_FREE_RELIABLE_WINDOWS - 1)
        return WindowPlace::kWithin;
    if (window <= current + ENET_PEER_FREE_RELIABLE_WINDOWS)
        return WindowPlace::kFarAhead;
    return WindowPlace::kBehind;
}

// The reliable numbers marked as paid for after `from` up to `to` (the newest): what ENet keeps
// on the channel past a number it places, as it walks them from the newest back. Counted no
// further than past `most`.
size_t MarkedAfter(const std::vector<uint64_t>& counted, uint16_t from, uint16_t to, size_t most)
{
    size_t marked = 0;
    unsigned at = uint16_t(from + 1), left = uint16_t(to - from);
    while (left > 0 && marked <= most)
    {
        const unsigned bit = at & 63, run = std::min(left, 64 - bit);
        const uint64_t mask = run == 64 ? ~uint64_t(0) : ((uint64_t(1) << run) - 1) << bit;
        marked += size_t(__builtin_popcountll(counted[at >> 6] & mask));
        at = (at + run) & 0xFFFF;
        left -= run;
    }
    return marked;
}

// The reliable command this host sent the connection and has not had acknowledged that an
// acknowledgement names, or none. ENet takes a round-trip time from any acknowledgement by the
// sent time it carries back, before it looks for the command, and throttles its sending to the
// link by it and counts the link as heard from: one that names nothing ENet sent is dropped, and
// one that names a command with another sent time is given the command's (one forged blind, or
// late for a command sent again). The commands looked at are counted in steps.
const ENetOutgoingCommand* CommandInFlight(const ENetPeer& peer, uint8_t channel, uint16_t sequence, size_t& steps)
{
    for (const ENetListNode* node = peer.sentReliableCommands.sentinel.next; node != &peer.sentReliableCommands.sentinel; node = node->next)
    {
        ++steps;
        const auto* sent = reinterpret_cast<const ENetOutgoingCommand*>(node);
        if (sent->reliableSequenceNumber == sequence && sent->command.header.channelID == channel)
            return sent;
    }
    // One ENet gave up waiting for is sent again from its outgoing commands, ahead of those never sent.
    for (const ENetListNode* node = peer.outgoingCommands.sentinel.next; node != &peer.outgoingCommands.sentinel; node = node->next)
    {
        ++steps;
        const auto* sent = reinterpret_cast<const ENetOutgoingCommand*>(node);
        if ((sent->command.header.command & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE) == 0)
            continue;
        if (sent->sendAttempts < 1)
            return nullptr;
        if (sent->reliableSequenceNumber == sequence && sent->command.header.channelID == channel)
            return sent;
    }
    return nullptr;
}

// Whether ENet refuses a packet's command (and with it the rest of the datagram): one for a
// channel the connection lacks, larger than the host takes, or a fragment whose fields disagree.
bool RefusedByEnet(const ENetHost& host, const ENetPeer& peer, uint8_t kind, const uint8_t* command, size_t carried)
{
    if (command[1] >= peer.channelCount || carried > host.maximumPacketSize)
        return true;
    if (kind != ENET_PROTOCOL_COMMAND_SEND_FRAGMENT && kind != ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT)
        return false;
    const uint32_t count = BigEndian32(command + 8), number = BigEndian32(command + 12), total = BigEndian32(command + 16),
                   offset = BigEndian32(command + 20);
    return carried == 0 || count > ENET_PROTOCOL_MAXIMUM_FRAGMENT_COUNT || number >= count || total > host.maximumPacketSize ||
           total < count || offset >= total || carried > total - offset;
}

// Who a command comes from: a connection that has not said its hello, one whose hello was taken,
// or one this host opened (to its server).
enum : uint8_t { kFromStranger = 1, kFromPlayer = 2, kFromOurs = 4, kFromAnyone = 7 };
// What ENet does with a command's kind, read where a datagram enters.
enum class Work : uint8_t
{
    kNone,
    // It looks for the command it acknowledges among those it sent.
    kFindsSent,
    // It places the command among the reliable ones it keeps, walking them from the newest back.
    kPlacesReliable,
    // It keeps the command until it is handed over (unreliable ones wait for the reliable before them).
    kKeeps,
};
// What a command of the kind may change of this host's link with its source.
enum class Changes : uint8_t
{
    kNothing,
    // The link's round-trip time and throttle, and whether it is heard from.
    kRoundTrip,
    // It ends the link.
    kEndsLink,
    // How fast this host sends to the link.
    kSending,
};
struct CommandRow
{
    const char* name;
    // Who it is taken from; from anyone else it is dropped and said.
    uint8_t takenFrom;
    // Where in the command its data length lies (the data follows it), 0 for none.
    uint8_t dataLengthAt;
    Work work;
    Changes changes;
    // ENet stops reading the datagram at it (from anyone it is not taken from): what follows goes too.
    bool endsDatagram;
};
// Every command kind of ENet's, by its number. What any command costs besides its row: with the
// acknowledge flag (and the datagram's sent time) ENet keeps an acknowledgement for it and sends
// it back, 8 bytes, whatever its kind; a command ENet keeps costs a command, a packet and an
// acknowledgement besides its data, empty or not. Past what its source may have: a stranger's
// datagram is dropped whole, a player's packets are dropped unacknowledged (its sender sends them
// again, slowed). A command that changes how fast this host sends to a link is taken only as the
// kit's own hosts send it: their bandwidth limit is none (0 both ways, sent by ENet at every
// connect) and they never configure a far side's throttle; other values are replaced by those
// before ENet reads them, so that the command is still acknowledged (a reliable one left
// unacknowledged ends the link) and changes nothing. Eight forged bandwidth limits of 1 B/s once
// held a player's states at a sixth for the rest of its link.
const CommandRow kCommandRows[ENET_PROTOCOL_COMMAND_COUNT] = {
    /* none */ {"none", 0, 0, Work::kNone, Changes::kNothing, true},
    /* acknowledge */ {"acknowledge", kFromAnyone, 0, Work::kFindsSent, Changes::kRoundTrip, false},
    // Taken only without a slot (where IsStray lets nothing else through); in a slot ENet stops there.
    /* connect */ {"connect", 0, 0, Work::kNone, Changes::kNothing, true},
    // Read only by a connection this host opened, while it connects.
    /* verify connect */ {"verify connect", kFromOurs, 0, Work::kNone, Changes::kSending, false},
    /* disconnect */ {"disconnect", kFromAnyone, 0, Work::kNone, Changes::kEndsLink, false},
    /* ping */ {"ping", kFromAnyone, 0, Work::kNone, Changes::kNothing, false},
    /* send reliable */ {"reliable send", kFromAnyone, 4, Work::kPlacesReliable, Changes::kNothing, false},
    /* send unreliable */ {"unreliable send", kFromAnyone, 6, Work::kKeeps, Changes::kNothing, false},
    /* send fragment */ {"fragment", kFromAnyone, 6, Work::kPlacesReliable, Changes::kNothing, false},
    /* send unsequenced */ {"unsequenced send", kFromAnyone, 6, Work::kKeeps, Changes::kNothing, false},
    /* bandwidth limit */ {"bandwidth limit", kFromAnyone, 0, Work::kNone, Changes::kSending, false},
    /* throttle configure */ {"throttle configure", kFromAnyone, 0, Work::kNone, Changes::kSending, false},
    /* send unreliable fragment */ {"unreliable fragment", kFromAnyone, 6, Work::kKeeps, Changes::kNothing, false},
};
// What a command ENet keeps costs it besides its data: the command, its packet and the
// acknowledgement it owes.
constexpr size_t kKeptCommandBytes = sizeof(ENetIncomingCommand) + sizeof(ENetPacket) + sizeof(ENetAcknowledgement);
// What an answered command costs a stranger: the acknowledgement ENet keeps until it is sent.
constexpr size_t kAnswerKeptBytes = sizeof(ENetAcknowledgement);
constexpr size_t kAnswerBytes = sizeof(ENetProtocolAcknowledge);
enum { kHeaderWithTimeBytes = 4 };
// What ENet may do for one player's commands, in kept commands passed over while placing or finding
// one (a command itself is one): a burst of a few milliseconds of ENet's time, refilled at twice
// that a second. A game's traffic costs one a command (its packets come in order, and the one
// that fills a gap after a loss is the one ENet waits for, taken whatever it costs); a reliable
// sent again whose acknowledgement was lost walks what ENet keeps past it. One player's
// far-out-of-order reliables, repeating their numbers, once made every read wait 17 s.
constexpr double kWorkBurst = 250000;
constexpr double kWorkPerSecond = 1000000;

// The reliable numbers (with their channel) of one datagram's commands, to find one repeated.
class DatagramNumbers
{
public:
    // False when the number was in the datagram already.
    bool Add(uint8_t channel, uint16_t sequence)
    {
        const uint32_t key = (uint32_t(channel) << 16 | sequence) + 1;
        if (m_Count < kLinear)
        {
            for (size_t i = 0; i < m_Count; ++i)
                if (m_Keys[i] == key)
                    return false;
            m_Keys[m_Count++] = key;
            if (m_Count == kLinear)
            {
                std::memset(m_Table, 0, sizeof m_Table);
                for (size_t i = 0; i < kLinear; ++i)
                    Insert(m_Keys[i]);
            }
            return true;
        }
        return Insert(key);
    }

private:
    bool Insert(uint32_t key)
    {
        for (size_t slot = (key * 2654435761u) & (kTable - 1);; slot = (slot + 1) & (kTable - 1))
        {
            if (m_Table[slot] == key)
                return false;
            if (m_Table[slot] == 0)
            {
                m_Table[slot] = key;
                return true;
            }
        }
    }
    // A datagram of ENet's largest size holds fewer commands than half the table.
    enum { kLinear = 16, kTable = 4096 };
    uint32_t m_Keys[kLinear];
    uint32_t m_Table[kTable];
    size_t m_Count = 0;
};
static_assert(ENET_PROTOCOL_MAXIMUM_MTU / sizeof(ENetProtocolCommandHeader) < 4096 / 2, "the table holds every command of a datagram");
} // namespace


bool Peer::WeighDatagram(ENetHost* host)
{
    uint8_t* data = host->receivedData;
    size_t length = host->receivedDataLength;
    const unsigned word = (unsigned(data[0]) << 8) | data[1];
    const unsigned peerID = word & ENET_PROTOCOL_MAXIMUM_PEER_ID;
    const bool sentTime = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0;
    if (peerID == ENET_PROTOCOL_MAXIMUM_PEER_ID && (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) == 0)
    {
        // A connect finds a free slot among those shown to ENet, which ignores it without one:
        // they grow here, before ENet looks, when every one is taken (the rest are all free).
        // A connect sent again by a connection still waiting to confirm it pays for this host's
        // verify to be sent again (ENet ignores the connect itself).
        const size_t header = sentTime ? 4 : 2;
        const size_t connectIdAt = header + offsetof(ENetProtocolConnect, connectID);
        // ENet keeps a connect id as it came, unconverted.
        uint32_t connectID = 0;
        if (length >= connectIdAt + sizeof connectID)
            std::memcpy(&connectID, data + connectIdAt, sizeof connectID);
        bool free = false;
        for (size_t i = 0; i < host->peerCount; ++i)
        {
            ENetPeer& peer = host->peers[i];
            free = free || peer.state == ENET_PEER_STATE_DISCONNECTED;
            if (peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT && peer.connectID == connectID &&
                peer.address.host == host->receivedAddress.host && peer.address.port == host->receivedAddress.port)
                TrafficOf(m_Traffic, *host, peer).received += length;
        }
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
    const Address from = FromEnet(host->receivedAddress);
    if (peer->outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID && session != peer->incomingSessionID)
    {
        // ENet drops it; from the connection's own address and port it is forged (a guess at the
        // session, with which a disconnect would end the link) or a replaced connection's late one.
        Notice(kNoticeWrongSession, from, [&] {
            return "Dropped datagrams from " + from.ToString() +
                   " carrying the address of one of this host's connections but not its session (forged, or late from a connection it replaced)";
        });
        return true;
    }
    SlotTraffic& traffic = TrafficOf(m_Traffic, *host, *peer);
    const uint8_t source = !traffic.trusted ? kFromStranger : traffic.counted ? kFromPlayer : kFromOurs;
    // Strangers are told by their address alone.
    Address fromAddress = from;
    fromAddress.port = 0;
    auto overStrangerBytes = [&] {
        Notice(kNoticeStrangerData, fromAddress, [&] {
            return "Dropped datagrams from " + from.ToString(false) + " carrying more than " +
                   std::to_string(m_Settings.maximumStrangerBytes) + " bytes before a hello";
        });
        return false;
    };
    // A stranger that has had what it may is not read any further.
    if (source == kFromStranger && traffic.strangerBytes >= m_Settings.maximumStrangerBytes)
        return overStrangerBytes();
    // What ENet keeps of the connection, its commands and acknowledgements besides the packets'
    // bytes: the guard adds up what it lets in (ENet hands most of it over and frees it soon) and
    // counts what ENet really keeps (a walk of its lists) only once that passes the bound. Found
    // over it, it is not counted again in the same pass: a link kept full costs one walk a pass.
    const uint64_t pass = m_ServicePasses.load(std::memory_order_relaxed);
    if (traffic.keptEstimate >= m_Settings.maximumHeldBytes && traffic.recountedPass != pass + 1)
    {
        size_t commands = 0;
        traffic.keptEstimate = HeldBytes(*peer, commands);
        if (traffic.keptEstimate >= m_Settings.maximumHeldBytes)
            traffic.recountedPass = pass + 1;
    }
    const bool overHeld = traffic.keptEstimate >= m_Settings.maximumHeldBytes;
    const bool full = peer->totalWaitingData >= m_Settings.maximumPacketSize || overHeld;
    // Once its bound has dropped some of a link's reliable packets, the later ones wait for them
    // until ENet keeps nothing out of order.
    if (traffic.policedGap && !KeepsOutOfOrder(*peer))
        traffic.policedGap = traffic.flooding = false;
    const bool bounded = traffic.held || full || traffic.policedGap;
    uint16_t extent[kChannelCount] = {0, 0};
    if (bounded)
        for (size_t c = 0; c < kChannelCount && c < peer->channelCount; ++c)
            extent[c] = KeptExtent(*peer, uint8_t(c));
    // A player's unasked packets and ENet's work for it, refilled once a datagram.
    if (source == kFromPlayer)
    {
        const uint64_t now = GetTimeMs();
        if (now > traffic.refilledAt)
        {
            const double burst = double(m_Settings.unaskedPacketBurst + BurstOfAllowance(traffic.allowance));
            const double rate = double(m_Settings.unaskedPacketsPerSecond + traffic.allowance);
            traffic.unasked = std::min(burst, traffic.unasked + double(now - traffic.refilledAt) * rate / 1000.0);
            traffic.refilledAt = now;
        }
        if (now > traffic.workRefilledAt)
        {
            traffic.work = std::min(kWorkBurst, traffic.work + double(now - traffic.workRefilledAt) * kWorkPerSecond / 1000.0);
            traffic.workRefilledAt = now;
        }
    }
    // Stranger's answers: what this host sends it back for what it sent. One that sends to its
    // slot with its session while its connect is unconfirmed had the verify (it knows both from
    // it) and lost its acknowledgement: the verify may go again.
    if (source == kFromStranger)
    {
        traffic.received += length;
        traffic.heardUnconfirmed = traffic.heardUnconfirmed || peer->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT;
    }

    // The datagram's commands, each read once against its row: what is taken is kept in place,
    // what is dropped is taken out before ENet reads it.
    size_t bytes = 0, kept = 0, answers = 0;
    uint16_t fragmentStart = traffic.lastFragmentStart;
    bool fragmentSeen = traffic.fragmentCounted;
    bool disconnect = false, refusedKind = false, overUnasked = false, overWork = false, overAnswers = false, overBound = false, heldUnreliable = false;
    const char* refusedName = nullptr;
    bool sendingChange = false;
    DatagramNumbers numbers;
    // By channel, the reliable number ENet will wait for next once it has read what comes before.
    uint16_t nextExpected[kChannelCount] = {0, 0};
    for (size_t c = 0; c < kChannelCount && c < peer->channelCount; ++c)
        nextExpected[c] = uint16_t(peer->channels[c].incomingReliableSequenceNumber + 1);
    size_t at = sentTime ? 4 : 2, keptAt = at;
    while (at + sizeof(ENetProtocolCommandHeader) <= length)
    {
        const uint8_t kind = data[at] & ENET_PROTOCOL_COMMAND_MASK;
        const size_t commandSize = enet_protocol_command_size(kind);
        if (kind >= ENET_PROTOCOL_COMMAND_COUNT || commandSize == 0 || at + commandSize > length)
            break;
        const CommandRow& row = kCommandRows[kind];
        const size_t carried = row.dataLengthAt != 0 ? BigEndian16(data + at + row.dataLengthAt) : 0;
        const size_t size = commandSize + carried;
        if (at + size > length)
            break;
        const uint8_t channel = data[at + 1];
        const uint16_t sequence = BigEndian16(data + at + 2);
        const bool answered = sentTime && (data[at] & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE) != 0;
        const bool known = channel < peer->channelCount;
        // ENet stops reading a datagram at a packet it refuses: what follows is left for it to
        // refuse, and nothing of it is counted as taken.
        if (row.dataLengthAt != 0 && RefusedByEnet(*host, *peer, kind, data + at, carried))
            break;
        bool drop = false;
        size_t work = 1;
        if ((row.takenFrom & source) == 0)
        {
            if (row.endsDatagram)
            {
                // ENet would stop here: what follows is left for it to refuse.
                break;
            }
            drop = refusedKind = true;
            refusedName = row.name;
        }
        else if (row.changes == Changes::kSending && kind != ENET_PROTOCOL_COMMAND_VERIFY_CONNECT)
        {
            // Its values put to what the kit's own hosts send: no bandwidth limit, the link's own throttle.
            const uint32_t bandwidth[2] = {0, 0};
            const uint32_t throttle[3] = {peer->packetThrottleInterval, peer->packetThrottleAcceleration, peer->packetThrottleDeceleration};
            const uint32_t* values = kind == ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT ? bandwidth : throttle;
            const size_t count = kind == ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT ? 2 : 3;
            for (size_t v = 0; v < count; ++v)
            {
                uint8_t* field = data + at + sizeof(ENetProtocolCommandHeader) + 4 * v;
                if (BigEndian32(field) == values[v])
                    continue;
                sendingChange = true;
                for (int b = 0; b < 4; ++b)
                    field[b] = uint8_t(values[v] >> (24 - 8 * b));
            }
        }
        else if (row.work == Work::kFindsSent)
        {
            const size_t receivedAt = at + offsetof(ENetProtocolAcknowledge, receivedReliableSequenceNumber);
            const size_t timeAt = at + offsetof(ENetProtocolAcknowledge, receivedSentTime);
            const ENetOutgoingCommand* sent = CommandInFlight(*peer, channel, BigEndian16(data + receivedAt), work);
            drop = sent == nullptr;
                if (sent != nullptr && BigEndian16(data + timeAt) != uint16_t(sent->sentTime))
            {
                data[timeAt] = uint8_t(sent->sentTime >> 8);
                data[timeAt + 1] = uint8_t(sent->sentTime);
            }
        }
        else if (row.dataLengthAt != 0)
        {
            const bool reliable = kind == ENET_PROTOCOL_COMMAND_SEND_RELIABLE || kind == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT;
            // ENet keeps a fragmented packet by its first fragment's number.
            const uint16_t placed = kind == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT ? BigEndian16(data + at + 4) : sequence;
            if (reliable)
                drop = (full && traffic.held) || (bounded && (full || traffic.policedGap) && !MayKeepReliable(*peer, channel, placed, full, extent));
            else
            {
                drop = traffic.held || full;
                // What a held link loses is said: its states are gone, not late.
                heldUnreliable = heldUnreliable || (drop && traffic.held);
            }
            overBound = overBound || (drop && overHeld);
            // A reliable number once a datagram is enough: ENet acknowledges and drops the others,
            // having walked what it keeps to find each.
            if (!drop && reliable && known && !numbers.Add(channel, sequence))
                drop = true;
            // One far ahead of ENet's window ENet drops unacknowledged.
            if (!drop && kind == ENET_PROTOCOL_COMMAND_SEND_RELIABLE && known && PlaceInWindow(peer->channels[channel], sequence) == WindowPlace::kFarAhead)
                drop = true;
            bool fresh = true;
            if (!drop && source == kFromPlayer && reliable && known)
            {
                fresh = traffic.FirstSightOfReliable(unsigned(peer->channelCount), channel, sequence, false);
                // One that ENet keeps already (it was let in, and ENet keeps it or one past it) is
                // acknowledged here as ENet would once it had walked what it keeps to find it: a
                // sender whose acknowledgements were lost sends its whole run again.
                const uint16_t ahead = uint16_t(placed - uint16_t(peer->channels[channel].incomingReliableSequenceNumber + 1));
                if (!fresh && answered && ahead < 0x8000 && ahead < KeptExtent(*peer, channel))
                {
                    ENetProtocol acknowledged{};
                    acknowledged.header.command = kind;
                    acknowledged.header.channelID = channel;
                    acknowledged.header.reliableSequenceNumber = sequence;
                    enet_peer_queue_acknowledgement(peer, &acknowledged, BigEndian16(data + 2));
                    drop = true;
                }
                // ENet walks what it keeps on the channel from the newest back to place it.
                if (PlaceInWindow(peer->channels[channel], sequence) == WindowPlace::kWithin && channel < traffic.reliable.size() &&
                    !traffic.reliable[channel].counted.empty())
                {
                    const SlotTraffic::ReliableSeen& seen = traffic.reliable[channel];
                    if (uint16_t(seen.newest - sequence) < 0x8000)
                        work += MarkedAfter(seen.counted, sequence, seen.newest, size_t(traffic.work));
                }
            }
            if (!drop && source == kFromPlayer)
            {
                // Past its work what makes ENet walk is dropped: reliables out of order. What ENet
                // places at once goes on (charged): a packet that adds to the end of what it
                // keeps, and the reliable packet it waits for next (ENet hands over the run it kept
                // behind it), so that a forger with the player's address cannot hold the player's
                // own packets back by spending its work.
                const bool next = kind == ENET_PROTOCOL_COMMAND_SEND_RELIABLE && channel < kChannelCount && sequence == nextExpected[channel];
                if (traffic.work >= double(work))
                    traffic.work -= double(work);
                else if (work > 1 && !next)
                    drop = overWork = true;
                else
                    traffic.work = 0;
            }
            if (!drop && source == kFromPlayer && fresh)
            {
                // A reliable packet sent again is paid for once; a fragmented one at its first fragment.
                const bool packet = kind == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT || kind == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT
                                        ? BigEndian32(data + at + 12) == 0
                                        : true;
                if (packet && (overUnasked || traffic.unasked < 1))
                    drop = overUnasked = true;
                else if (packet)
                    traffic.unasked -= 1;
            }
            if (!drop)
            {
                if (source == kFromPlayer && reliable && fresh && known)
                {
                    traffic.FirstSightOfReliable(unsigned(peer->channelCount), channel, sequence, true);
                    // ENet hands it over with the run it kept behind it, and waits for the one after.
                    if (kind == ENET_PROTOCOL_COMMAND_SEND_RELIABLE && channel < kChannelCount && sequence == nextExpected[channel])
                    {
                        uint16_t after = uint16_t(sequence + 1);
                        while (after != sequence && !traffic.FirstSightOfReliable(unsigned(peer->channelCount), channel, after, false))
                            after = uint16_t(after + 1);
                        nextExpected[channel] = after;
                    }
                }
                kept += kKeptCommandBytes + carried;
                if (source == kFromStranger)
                {
                    bytes += kKeptCommandBytes;
                    if (kind == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT || kind == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT)
                    {
                        // ENet makes room for the whole packet at the first fragment it sees of it.
                        const uint16_t start = BigEndian16(data + at + 4);
                        if (!fragmentSeen || fragmentStart != start)
                        {
                            bytes += BigEndian32(data + at + 16);
                            fragmentStart = start;
                            fragmentSeen = true;
                        }
                    }
                    else
                        bytes += carried;
                }
            }
        }
        if (!drop && source == kFromPlayer && row.dataLengthAt == 0)
        {
            // Acknowledgements (whose work is bounded by what this host sent), pings and a
            // disconnect go on past the player's work, charged.
            traffic.work = std::max(0.0, traffic.work - double(work));
        }
        if (!drop && answered && source == kFromStranger)
        {
            // Before its hello a source is never sent more than it sent: an answer past that is
            // not made (a stranger's own datagrams pay for its answers; a forged one's do not).
            const size_t answer = kAnswerBytes + (answers == 0 ? kHeaderWithTimeBytes : 0);
            if (traffic.answered + answer > traffic.received)
                drop = overAnswers = true;
            else
            {
                traffic.answered += answer;
                bytes += kAnswerKeptBytes;
                ++answers;
            }
        }
        if (!drop && kind == ENET_PROTOCOL_COMMAND_DISCONNECT)
        {
            // With the connection's session ENet ends it: its end is told, forged or not.
            disconnect = true;
        }
        if (!drop)
        {
            if (keptAt != at)
                std::memmove(data + keptAt, data + at, size);
            keptAt += size;
        }
        at += size;
    }
    // Whatever could not be read as a command goes on as it came, for ENet to refuse.
    if (keptAt != at)
        std::memmove(data + keptAt, data + at, length - at);
    host->receivedDataLength = keptAt + (length - at);

    if (sendingChange)
        Notice(kNoticeSendingChange, from, [&] {
            return "Refused what commands from " + from.ToString() +
                   " asked of how this host sends to it (a bandwidth limit or throttle of values the kit's own hosts never send): the link's sending kept";
        });
    if (refusedKind)
        Notice(kNoticeCommandRefused, from, [&] {
            return "Dropped commands from " + from.ToString() + " that this host takes from no " +
                   (source == kFromStranger ? "stranger" : source == kFromPlayer ? "player" : "server") + " (" + refusedName + ")";
        });
    if (source == kFromStranger)
    {
        if (overAnswers)
            Notice(kNoticeStrangerAnswers, fromAddress, [&] {
                return "Dropped commands from " + from.ToString(false) + " whose answers would send it more than it sent before a hello";
            });
        if (traffic.strangerBytes + bytes > m_Settings.maximumStrangerBytes)
        {
            // Its answers were not made: they are given back.
            traffic.answered -= answers * kAnswerBytes + (answers > 0 ? kHeaderWithTimeBytes : 0);
            traffic.strangerBytes = m_Settings.maximumStrangerBytes;
            return overStrangerBytes();
        }
        traffic.strangerBytes += bytes;
    }
    if (heldUnreliable)
        Notice(kNoticeHeldUnreliable, from, [&] {
            return "Dropped unreliable packets from " + from.ToString() +
                   " while its link is held: more of it waits than the kit's queue holds, until the game has taken half";
        });
    if (overBound)
        Notice(kNoticeHeldBytes, from, [&] {
            return "Dropped packets from " + from.ToString() + " past what this host keeps for one connection: more than " +
                   std::to_string(m_Settings.maximumHeldBytes) + " bytes";
        });
    if (overUnasked)
    {
        // Past its bound a datagram's packets are dropped and its acknowledgements and pings go
        // on: a forger can send from a player's address and port, so what comes from there is
        // policed, never a reason to close the link. A reliable packet dropped is not
        // acknowledged, and its sender sends it again, slowed to what it may send.
        traffic.unasked = 0;
        traffic.policedGap = true;
        traffic.flooding = true;
        Notice(kNoticeFlood, from, [&] {
            return "Dropped packets from " + from.ToString() + " past what it may send unasked: more than " +
                   std::to_string(m_Settings.unaskedPacketBurst + BurstOfAllowance(traffic.allowance)) + " at once or more than " +
                   std::to_string(m_Settings.unaskedPacketsPerSecond + traffic.allowance) + " a second";
        });
    }
    if (overWork && traffic.flooding)
    {
        // A link policed for what it sends unasked sends the packets its bound dropped again,
        // each walking what ENet kept past it: counted with its flood.
        Notice(kNoticeFlood, from, [&] { return std::string(); });
    }
    else if (overWork)
    {
        traffic.policedGap = true;
        Notice(kNoticeWork, from, [&] {
            return "Dropped commands from " + from.ToString() + " past the work this host does for one connection: more than " +
                   std::to_string(size_t(kWorkPerSecond)) + " kept commands passed over a second";
        });
    }
    traffic.lastFragmentStart = fragmentStart;
    traffic.fragmentCounted = fragmentSeen;
    traffic.disconnectSeen = traffic.disconnectSeen || disconnect;
    traffic.keptEstimate += kept;
    return true;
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

bool Peer::AskPredecessors(ENetPeer* successor)
{
    // One port is one socket: a new connection from a link's own address and port means
    // its peer has given that link up (its ENet timed out, or it started again), or that a
    // third party forged it. The old link is asked first (a ping it must answer): it ends
    // only if it does not answer in time, rather than at this host's time-out, which would
    // keep its player slot and refuse the peer's GUID as already connected until then.
    const Address address = FromEnet(successor->address);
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
            old->successor = successor;
            enet_peer_ping(old->peer);
            waiting = true;
        }
    return waiting;
}

void Peer::Trust(ENetPeer* peer, bool counted)
{
    SlotTraffic& traffic = m_Traffic[size_t(peer - m_Host->peers)];
    if (!counted)
        traffic = SlotTraffic{};
    traffic.connectID = peer->connectID;
    traffic.trusted = true;
    if (counted)
    {
        traffic.counted = true;
        traffic.unasked = double(m_Settings.unaskedPacketBurst);
        traffic.refilledAt = GetTimeMs();
        traffic.work = kWorkBurst;
        traffic.workRefilledAt = traffic.refilledAt;
        // Pinged as any link from now on (as a stranger it was not: see DropPendingPeers).
        enet_peer_ping_interval(peer, ENET_PEER_PING_INTERVAL);
    }
}
} // namespace NetworkKit
