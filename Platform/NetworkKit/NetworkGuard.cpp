// The kit's guard: what a source may make this host hold and send, and what is said past it (the
// contract is in NetworkGuard.h). Everything here runs on the service thread with the host locked.

#include "Platform/NetworkKit/NetworkGuard.h"
#include "Platform/NetworkKit/NetworkKit.h"
#include "Platform/NetworkKit/NetworkKitInternal.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace NetworkKit
{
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
// What one command ENet keeps costs it besides its data: the command, its packet and the
// acknowledgement it owes.
constexpr size_t kKeptCommandBytes = sizeof(ENetIncomingCommand) + sizeof(ENetPacket) + sizeof(ENetAcknowledgement);

// What a datagram's commands may make ENet keep: each command that carries a packet, and its data.
size_t KeptCost(const uint8_t* data, size_t length)
{
    const unsigned word = (unsigned(data[0]) << 8) | data[1];
    size_t at = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? 4 : 2, cost = 0;
    while (at + sizeof(ENetProtocolCommandHeader) <= length)
    {
        const uint8_t command = data[at] & ENET_PROTOCOL_COMMAND_MASK;
        const size_t size = enet_protocol_command_size(command);
        if (size == 0 || at + size > length)
            break;
        size_t carried = 0;
        switch (command)
        {
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            carried = BigEndian16(data + at + 4);
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
            carried = BigEndian16(data + at + 6);
            break;
        default:
            at += size;
            continue;
        }
        cost += kKeptCommandBytes + carried;
        at += size + carried;
    }
    return cost;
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
    const bool full = peer->totalWaitingData >= m_Settings.maximumPacketSize || traffic.keptEstimate >= m_Settings.maximumHeldBytes;
    // Once its bound has dropped some of a link's reliable packets, the later ones wait for them
    // until ENet keeps nothing out of order.
    if (traffic.policedGap && !KeepsOutOfOrder(*peer))
        traffic.policedGap = false;
    if (traffic.held || full || traffic.policedGap)
    {
        const size_t before = length;
        length = host->receivedDataLength = DropWaitingCommands(host->receivedData, length, *peer, traffic.held, full, traffic.policedGap);
        if (length != before && traffic.keptEstimate >= m_Settings.maximumHeldBytes)
        {
            const Address from = FromEnet(host->receivedAddress);
            Notice(kNoticeHeldBytes, from, [&] {
                return "Dropped packets from " + from.ToString() + " past what this host keeps for one connection: more than " +
                       std::to_string(m_Settings.maximumHeldBytes) + " bytes";
            });
        }
    }
    if (traffic.trusted && !traffic.counted)
    {
        traffic.keptEstimate += KeptCost(data, length);
        return true;
    }
    // The packets (a fragmented one once) and the bytes it carries, as ENet will read them. The
    // fragmented packet it starts is remembered only if ENet gets to see the datagram.
    size_t packets = 0, bytes = 0, kept = 0;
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
        traffic.keptEstimate += kept;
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
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
            // Each command ENet keeps costs it a command, a packet and an acknowledgement, whatever
            // it carries: a stranger pays for them as for its bytes.
            kept += kKeptCommandBytes;
            if (!traffic.trusted)
                bytes += kKeptCommandBytes;
            break;
        default:
            break;
        }
        switch (command)
        {
        case ENET_PROTOCOL_COMMAND_DISCONNECT:
            // With the connection's session ENet ends it: its end is told, forged or not.
            disconnect = true;
            break;
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            carried = BigEndian16(data + at + 4);
            if (!traffic.trusted || traffic.FirstSightOfReliable(unsigned(peer->channelCount), data[at + 1], BigEndian16(data + at + 2), false))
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
                if (!traffic.FirstSightOfReliable(unsigned(peer->channelCount), data[at + 1], BigEndian16(data + at + 2), false))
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
        kept += carried;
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
        traffic.FirstSightOfReliable(unsigned(peer->channelCount), data[freshAt[i] + 1], BigEndian16(data + freshAt[i] + 2), true);
    return taken();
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
    }
}
} // namespace NetworkKit
