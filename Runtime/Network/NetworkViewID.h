#pragma once
// The name of a network view on every peer: a scene id (with the level prefix of the level it was
// loaded from) or an id allocated from a view-id batch. All three words 0 is the unassigned id.

#include <cstdint>
#include <string>

#include "Platform/NetworkKit/NetworkKit.h"

struct NetworkViewID
{
    enum Type : uint32_t
    {
        kAllocated = 0,
        kScene = 1,
    };

    // The largest allocated id the wire forms carry.
    static constexpr uint32_t kMaximumAllocatedID = (1u << 29) - 1;

    uint32_t levelPrefix = 0;
    uint32_t id = 0;
    uint32_t type = kAllocated;

    static NetworkViewID Unassigned() { return NetworkViewID{}; }
    static NetworkViewID Allocated(uint32_t number) { return NetworkViewID{0, number, kAllocated}; }
    static NetworkViewID Scene(uint32_t number, uint32_t prefix = 0) { return NetworkViewID{prefix, number, kScene}; }

    bool IsUnassigned() const { return levelPrefix == 0 && id == 0 && type == kAllocated; }
    bool IsScene() const { return type == kScene; }

    // "SceneID: %u Level Prefix: %u" or "AllocatedID: %u".
    std::string ToString() const;

    // The compact form: 16 bits for small ids, 32 for the rest. An id outside every form's range
    // writes nothing.
    void Write(NetworkKit::BitStream& stream) const;
    // False (and the unassigned id) when the stream holds too few bits for the form it announces.
    bool Read(NetworkKit::BitStream& stream);

    static const char* GetTypeString() { return "NetworkViewID"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "m_ID");
        transfer.Transfer(type, "m_Type");
    }

    friend bool operator==(const NetworkViewID& a, const NetworkViewID& b)
    {
        return a.levelPrefix == b.levelPrefix && a.id == b.id && a.type == b.type;
    }
    friend bool operator!=(const NetworkViewID& a, const NetworkViewID& b) { return !(a == b); }
};
