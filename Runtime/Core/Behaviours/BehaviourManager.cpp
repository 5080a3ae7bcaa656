/*
 * Runs per-frame calls over intrusive linked lists, one active and one pending list per execution
 * order, visited in ascending order. AddBehaviour links into pending, and a pass first merges
 * pending into active, then calls each node's owner. The four managers are file-level singletons
 * that must be created before their getters are used.
 */
#include "Runtime/Core/Behaviours/BehaviourManager.h"

#include "Runtime/Core/Behaviours/Behaviour.h"

namespace
{
BehaviourManager* gBehaviourManager = nullptr;
FixedBehaviourManager* gFixedBehaviourManager = nullptr;
LateBehaviourManager* gLateBehaviourManager = nullptr;
UpdateManager* gUpdateManager = nullptr;

// Moves every node of the source list to the end of the destination list, keeping their order.
void SpliceAtEnd(BehaviourListHead& destination, BehaviourListHead& source)
{
    // With an empty source, first and last would be the source head itself, and the splice would
    // link that head into the destination.
    if (source.IsEmpty())
        return;
    BehaviourListNode* first = source.node.next;
    BehaviourListNode* last = source.node.prev;
    source.node.next = source.node.prev = &source.node;
    first->prev = destination.node.prev;
    destination.node.prev->next = first;
    last->next = &destination.node;
    destination.node.prev = last;
}

void UnlinkAll(BehaviourListHead& head)
{
    while (!head.IsEmpty())
        head.node.next->RemoveFromList();
}
}

void BehaviourListNode::RemoveFromList()
{
    // A null prev marks an unlinked node, so removing twice is harmless.
    if (prev == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = nullptr;
    next = nullptr;
}

// Overwrites this node's links without detaching it, so the node must not be in a list already.
void BehaviourListNode::InsertBefore(BehaviourListNode& position)
{
    prev = position.prev;
    next = &position;
    position.prev->next = this;
    position.prev = this;
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& entry : m_Lists)
    {
        // The nodes belong to behaviours that may outlive the manager; unlinking them first leaves
        // no pointers into the deleted heads.
        UnlinkAll(*entry.second.active);
        UnlinkAll(*entry.second.pending);
        delete entry.second.active;
        delete entry.second.pending;
    }
    m_Lists.clear();
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int executionOrder)
{
    Lists& lists = m_Lists[executionOrder];
    if (lists.active == nullptr)
    {
        lists.active = new BehaviourListHead();
        lists.pending = new BehaviourListHead();
    }
    // Adding a node that is already linked moves it, even from another order's list.
    node.RemoveFromList();
    node.InsertBefore(lists.pending->node);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    node.RemoveFromList();
}

void BaseBehaviourManager::MergePendingBehaviours()
{
    for (auto& entry : m_Lists)
        SpliceAtEnd(*entry.second.active, *entry.second.pending);
}

size_t BaseBehaviourManager::CountBehaviours() const
{
    size_t count = 0;
    for (const auto& entry : m_Lists)
        for (const BehaviourListHead* head : {entry.second.active, entry.second.pending})
            for (const BehaviourListNode* n = head->node.next; n != &head->node; n = n->next)
                ++count;
    return count;
}

void BaseBehaviourManager::RunOnAllBehaviours(PerFrameOperation operation)
{
    MergePendingBehaviours();
    // Heads are never freed during a pass and map entries are only ever added, so the iterator
    // stays valid while behaviours add themselves under new execution orders.
    for (auto& entry : m_Lists)
    {
        // With A, B, C active, all three move to safe. A returns to active and is called; if it
        // removes B, safe holds just C, which runs next, and active ends as A, C. An order first
        // added mid-pass may still be visited, but its active list is empty.
        BehaviourListHead& active = *entry.second.active;
        BehaviourListHead safe;
        SpliceAtEnd(safe, active);
        while (!safe.IsEmpty())
        {
            BehaviourListNode* node = safe.node.next;
            // The node is relinked before its call and not touched afterwards, so the behaviour
            // may unlink or destroy itself there.
            node->RemoveFromList();
            node->InsertBefore(active.node);
            (node->owner->*operation)();
        }
        UnlinkAll(safe);
    }
}

void BehaviourManager::RunPass()
{
    RunOnAllBehaviours(&Behaviour::Update);
}

void FixedBehaviourManager::RunPass()
{
    RunOnAllBehaviours(&Behaviour::FixedUpdate);
}

void LateBehaviourManager::RunPass()
{
    RunOnAllBehaviours(&Behaviour::LateUpdate);
}

void UpdateManager::RunPass()
{
    // Makes the same Update call as BehaviourManager, but over its own lists.
    RunOnAllBehaviours(&Behaviour::Update);
}

BehaviourManager& GetBehaviourManager()
{
    return *gBehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *gFixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *gLateBehaviourManager;
}

UpdateManager& GetUpdateManager()
{
    return *gUpdateManager;
}

bool AreBehaviourManagersCreated()
{
    return gBehaviourManager != nullptr;
}

void CreateBehaviourManagers()
{
    if (gBehaviourManager == nullptr)
        gBehaviourManager = new BehaviourManager();
    if (gFixedBehaviourManager == nullptr)
        gFixedBehaviourManager = new FixedBehaviourManager();
    if (gLateBehaviourManager == nullptr)
        gLateBehaviourManager = new LateBehaviourManager();
    if (gUpdateManager == nullptr)
        gUpdateManager = new UpdateManager();
}

void DestroyBehaviourManagers()
{
    delete gBehaviourManager;
    delete gFixedBehaviourManager;
    delete gLateBehaviourManager;
    delete gUpdateManager;
    // Nulling the pointers lets CreateBehaviourManagers build new managers later.
    gBehaviourManager = nullptr;
    gFixedBehaviourManager = nullptr;
    gLateBehaviourManager = nullptr;
    gUpdateManager = nullptr;
}
