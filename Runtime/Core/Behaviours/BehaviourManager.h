#pragma once
// The per-frame call lists of behaviours, bucketed by execution order. Behaviours may be added,
// removed, enabled or destroyed from inside a pass: a behaviour added during a pass waits in a
// pending list until the next pass, and one removed before its turn is unlinked from the pass's
// safe list and not called. Nodes live inside the behaviours, so passes allocate nothing.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <map>

class Behaviour;

struct BehaviourListNode
{
    BehaviourListNode* prev;
    BehaviourListNode* next;
    Behaviour* owner;

    bool IsInList() const { return prev != nullptr; }
    void RemoveFromList();
    // Links this node just before the given one; before a list head means at the end.
    void InsertBefore(BehaviourListNode& position);
};

// A list head: an empty list points to itself both ways.
struct BehaviourListHead
{
    BehaviourListNode node;
    BehaviourListHead() { node.prev = node.next = &node; node.owner = nullptr; }
    bool IsEmpty() const { return node.next == &node; }
};

class BaseBehaviourManager
{
public:
    BaseBehaviourManager() {}
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    virtual void RunPass() = 0;

    void AddBehaviour(BehaviourListNode& node, int executionOrder);
    static void RemoveBehaviour(BehaviourListNode& node);
    void MergePendingBehaviours();

    // The number of behaviours in the active and pending lists of all orders.
    size_t CountBehaviours() const;

protected:
    typedef void (Behaviour::*PerFrameOperation)();
    void RunOnAllBehaviours(PerFrameOperation operation);

private:
    struct Lists
    {
        BehaviourListHead* active = nullptr;
        BehaviourListHead* pending = nullptr;
    };
    std::map<int, Lists> m_Lists;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void RunPass() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void RunPass() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void RunPass() override;
};

class UpdateManager : public BaseBehaviourManager
{
public:
    void RunPass() override;
};

BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();
bool AreBehaviourManagersCreated();

void CreateBehaviourManagers();
void DestroyBehaviourManagers();
