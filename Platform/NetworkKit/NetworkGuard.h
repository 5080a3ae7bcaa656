#pragma once
// The kit's guard: what a source (an address and port, with or without a connection) may make a
// host hold and do, decided where its datagrams enter, before ENet keeps anything of them.
//
// Every command of a datagram is read once, against a table of ENet's command kinds
// (NetworkGuard.cpp): who it is taken from, what ENet keeps and does for it, what it answers and
// what it may change of the link.
//
// What a source may hold and send:
// - A stranger (an ENet connection that has not said its hello): maximumStrangerBytes of what
//   its datagrams carry, a fragmented packet counted whole at its first fragment, within
//   helloTimeoutMs, every command that makes ENet keep anything (a command, its packet and an
//   acknowledgement) and every acknowledgement it is owed paid for besides its bytes; past them it
//   is not read further. This host sends it no more than it sent: its answers are made only within
//   the bytes it brought, it is not pinged, and the verify of its connect is sent again only for a
//   connect sent again (or a datagram from it in the connection's slot, with its session, which
//   only the verify told it: its acknowledgement was lost). At most maximumPendingPeers strangers wait at once, maximumPendingPerAddress
//   of them from one address before that address's oldest go first when room runs out.
// - A player (a connection whose hello was taken): unaskedPacketBurst packets at once, refilled at
//   unaskedPacketsPerSecond, plus its game's allowance (SetUnaskedAllowance); a reliable packet sent
//   again is paid for once, a number repeated within a datagram or far ahead of ENet's window is
//   dropped, and what ENet does walking what it keeps to place its reliable packets is charged
//   to a work budget of its own. What ENet keeps of it besides the kit's queue (packets waiting to be
//   handed over and those ahead of one missing) is bounded at maximumPacketSize bytes of packets and
//   maximumHeldBytes with the commands and acknowledgements ENet keeps for them; what waits
//   in the kit's queue is bounded by maximumQueuedPackets and maximumQueuedBytes.
// - A connection this host opened (to its server) pays for nothing but what ENet keeps of it,
//   bounded as a player's.
// - From anyone: an acknowledgement is taken only when it names a reliable command this host has
//   in flight to the link (given that command's sent time, so that the round trip ENet measures
//   by it is true), and a bandwidth limit or throttle only with the values the kit's own hosts
//   send (others are put back to them): nobody changes how fast this host sends to a link.
// - A live link's address and port: a new connection from there is let on only once the link
//   was asked (a ping) and did not answer within predecessorAnswerMs.
//
// What happens past it:
// - A stranger's datagram past its bytes is dropped whole; past its time or the room, it is
//   dropped (told the server is full when it can be).
// - A player's packets past its unasked bound are dropped before ENet keeps them (reliable ones
//   unacknowledged, so the sender sends them again, slowed), its acknowledgements, pings and
//   disconnect go on: anyone can send from its address and port, so this never closes its link.
//   Past what ENet may keep, only reliable packets that fill what it keeps come in; a link whose
//   queue is full is held (ENet keeps, and stops acknowledging) until the caller has taken half.
//   Past its work, its packets that make ENet walk are dropped (those ENet places at once, the
//   reliable it waits for next among them, go on).
// - A new connection from a link that answered is refused; one from a link that did not ends it.
//
// What is said: one notice per kind and source (strangers by address alone) with a count, taken by
// the caller with Peer::TakeNotices; every text names the source.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace NetworkKit
{
// Notices of the guard's (besides those in NetworkKit.h): a command of a kind not taken from its
// source, a bandwidth limit or throttle of values the kit never sends (put to those it does), a
// player's commands past the work ENet does for it, a stranger's commands past the
// answers its own datagrams pay for, and the unreliable packets of a link held for what waits.
extern const char* const kNoticeCommandRefused;
extern const char* const kNoticeSendingChange;
extern const char* const kNoticeWork;
extern const char* const kNoticeStrangerAnswers;
extern const char* const kNoticeHeldUnreliable;

// What the guard knows of one slot's connection, weighed as its datagrams come in; it belongs to
// the connection of its connect id and starts again for the next one.
struct SlotTraffic
{
    uint32_t connectID = 0;
    // A connection of ours or one that said its hello: its packets count against its unasked
    // bound (when counted) rather than the stranger's bytes.
    bool trusted = false;
    bool counted = false;
    // Its bound dropped reliable packets: later ones wait for them (no gap is left behind).
    bool policedGap = false;
    // It was past its unasked bound, and ENet still keeps what came past the gap it left.
    bool flooding = false;
    // A disconnect with the connection's session came in.
    bool disconnectSeen = false;
    // Its link is held: its unreliable packets are dropped as they come.
    bool held = false;
    size_t strangerBytes = 0;
    // Before its hello: the bytes its datagrams brought (its connect and the connects it sent
    // again included) and those this host sends it back (its verify and acknowledgements).
    size_t received = 0;
    size_t answered = 0;
    // It sent to its slot, with its session, before this host had its connect confirmed.
    bool heardUnconfirmed = false;
    uint16_t lastFragmentStart = 0;
    bool fragmentCounted = false;
    double unasked = 0;
    uint64_t refilledAt = 0;
    size_t allowance = 0;
    // What ENet may still do for a player's commands, in kept commands passed over (refilled
    // each millisecond).
    double work = 0;
    uint64_t workRefilledAt = 0;
    // What ENet keeps of the connection, in bytes: what it really kept when last counted and what
    // was let in since; counted again once it reaches the connection's bound, but not in the pass
    // (recountedPass is its number and one) that last found it over the bound.
    size_t keptEstimate = 0;
    uint64_t recountedPass = 0;
    // By channel, the reliable sequence numbers already paid for within half their range
    // behind the newest: a reliable packet sent again (its acknowledgement lost or late, or
    // refused while its link was held) is counted once. Made at the channel's first one.
    struct ReliableSeen
    {
        uint16_t newest = 0;
        std::vector<uint64_t> counted;
    };
    std::vector<ReliableSeen> reliable;

    // Whether the reliable sequence number is new to the connection; with mark, noted as paid for.
    bool FirstSightOfReliable(unsigned channels, uint8_t channel, uint16_t sequence, bool mark);
};
} // namespace NetworkKit
