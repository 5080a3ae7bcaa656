#pragma once
// A node of an intrusive circular list that knows the object it stands for. A list's head is a node
// without an owner; unlinked nodes have null links, and a node leaves its list when destroyed.

template <class TOwner>
struct OwnedListNode
{
    OwnedListNode* prev = nullptr;
    OwnedListNode* next = nullptr;
    TOwner* owner = nullptr;

    OwnedListNode() = default;
    explicit OwnedListNode(TOwner* nodeOwner) : owner(nodeOwner) {}
    ~OwnedListNode() { Unlink(); }
    OwnedListNode(const OwnedListNode&) = delete;
    OwnedListNode& operator=(const OwnedListNode&) = delete;

    bool IsLinked() const { return next != nullptr; }

    // Links the node before the position (before a head: at the list's end), leaving its list first.
    void InsertBefore(OwnedListNode& position)
    {
        if (&position == this)
            return;
        Unlink();
        prev = position.prev;
        next = &position;
        position.prev->next = this;
        position.prev = this;
    }

    void Unlink()
    {
        if (next == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
};
