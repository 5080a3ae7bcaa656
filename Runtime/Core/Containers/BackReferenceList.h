#pragma once
// Links between assets and their dependants that either side drops in constant time. Every entry
// records where its partner keeps the matching entry, so removing a link swaps the last entry into
// the hole and fixes only the moved entry's partner.
//
// Invariants: a node with a list has exactly one entry in that list, at its index, whose partner is
// the node and whose back index is -1; two linked lists hold one entry each for the other, and each
// entry's back index is the index of the other's entry. Main thread only.

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class Object;
class MessageIdentifier;
struct BackReferenceNode;
struct BackReferenceList;

struct BackReferenceEntry
{
    // A BackReferenceNode when backIndex is -1, otherwise a BackReferenceList.
    void* partner;
    int32_t backIndex;
};

struct BackReferenceList
{
    Object* owner;
    dynamic_array<BackReferenceEntry> entries;

    explicit BackReferenceList(Object* listOwner = nullptr, MemoryLabel label = kMemDynamicArray)
        : owner(listOwner), entries(label) {}
    ~BackReferenceList() { Clear(*this); }
    BackReferenceList(const BackReferenceList&) = delete;
    BackReferenceList& operator=(const BackReferenceList&) = delete;

    uint32_t Count() const { return entries.size(); }

    static void Link(BackReferenceList& a, BackReferenceList& b);
    // Detaches every partner, then frees the entries.
    static void Clear(BackReferenceList& list);
    static void Reserve(BackReferenceList& list, uint32_t count);
    // Last entry to first; entries a receiver removes meanwhile are skipped.
    static void SendMessage(BackReferenceList& list, const MessageIdentifier& message);
    static void RemoveAt(BackReferenceList& list, uint32_t index);
};

struct BackReferenceNode
{
    Object* owner;
    BackReferenceList* list;
    int32_t index;

    explicit BackReferenceNode(Object* nodeOwner = nullptr) : owner(nodeOwner), list(nullptr), index(-1) {}
    ~BackReferenceNode() { Clear(*this); }
    BackReferenceNode(const BackReferenceNode&) = delete;
    BackReferenceNode& operator=(const BackReferenceNode&) = delete;

    bool IsAttached() const { return list != nullptr; }

    // Moves the node to the list, leaving any list it was on.
    static void Attach(BackReferenceList& list, BackReferenceNode& node);
    static void Clear(BackReferenceNode& node);
};
