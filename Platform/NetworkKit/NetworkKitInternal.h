#pragma once
// What the kit's own work and its guard (NetworkGuard.cpp) share inside the kit: a peer's link to
// one far side, the channels and handshake bytes, and how ENet's addresses and numbers are read.
// Not for use outside Platform/NetworkKit.

#include "Platform/NetworkKit/NetworkKit.h"

#include <enet/enet.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace NetworkKit
{
// The peer whose host the calling thread is servicing: ENet's intercept finds its peer by it.
extern thread_local Peer* tServicingPeer;

// The lock taken by a caller, counted as waiting until it has it: between its passes the service
// thread lets waiting callers go first. A caller that took the lock plainly lost it to pass after
// pass under a flood (the frame's notices waited 0.4 to 1.9 s behind 1,400 churning strangers).
inline std::unique_lock<std::mutex> LockAsCaller(std::mutex& mutex, std::atomic<int>& waiting)
{
    ++waiting;
    std::unique_lock<std::mutex> lock(mutex);
    --waiting;
    return lock;
}

inline uint16_t BigEndian16(const uint8_t* at) { return uint16_t((unsigned(at[0]) << 8) | at[1]); }
inline uint32_t BigEndian32(const uint8_t* at) { return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3]; }

// Channel 0 carries the caller's messages, channel 1 the kit's own handshake.
enum { kUserChannel = 0, kControlChannel = 1, kChannelCount = 2 };
enum : uint8_t { kHello = 'H', kAccept = 'A', kRefuse = 'R' };

// How long a refused stranger's slot waits for the refusal to be acknowledged.
enum { kRefusedTimeoutMs = 1000 };
// Free slots a service pass walks besides those in use (at least this many, or half as many as
// are in use), so that connects arriving together find one before the next pass makes room.
enum { kSpareActiveSlots = 16 };

inline Address FromEnet(const ENetAddress& a)
{
    Address out;
    out.ip = a.host;
    out.port = a.port;
    return out;
}

struct Peer::Link
{
    enum State { kConnecting, kHandshaking, kConnected, kClosing };
    ENetPeer* peer = nullptr;
    Address address;
    uint64_t guid = kUnassignedGuid;
    // Written with the host's lock, read by IsConnected with only the links' lock.
    std::atomic<State> state{kConnecting};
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
} // namespace NetworkKit
