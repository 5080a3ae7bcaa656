/*
 * Keeps both ends of each link in step. Adding a link appends the matching entry or entries, and
 * dropping one goes through RemoveAt, which repairs the index held by the partner of whichever
 * entry it moved. RemoveAt changes no state of the removed entry's own partner, so its callers
 * reset or discard that side themselves.
 */
#include "Runtime/Core/Containers/BackReferenceList.h"

#include "Runtime/Core/BaseClasses/MessageIdentifier.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"

void BackReferenceList::Link(BackReferenceList& a, BackReferenceList& b)
{
    // Both sizes are read before either append, as each entry names the slot the other will fill:
    // with 3 entries in a and 5 in b, a's new entry gets back index 5 and b's gets 3.
    const int32_t indexInA = int32_t(a.entries.size());
    const int32_t indexInB = int32_t(b.entries.size());
    a.entries.push_back(BackReferenceEntry{&b, indexInB});
    b.entries.push_back(BackReferenceEntry{&a, indexInA});
}

void BackReferenceList::RemoveAt(BackReferenceList& list, uint32_t index)
{
    // The index must be below the size, so the list can't be empty here. Removing 1 of 4 entries
    // moves entry 3 into slot 1 and tells its partner 1.
    const uint32_t last = list.entries.size() - 1;
    if (index != last)
    {
        const BackReferenceEntry moved = list.entries[last];
        list.entries[index] = moved;
        if (moved.backIndex == -1)
            static_cast<BackReferenceNode*>(moved.partner)->index = int32_t(index);
        else
            static_cast<BackReferenceList*>(moved.partner)->entries[uint32_t(moved.backIndex)].backIndex = int32_t(index);
    }
    list.entries.pop_back();
}

void BackReferenceList::Clear(BackReferenceList& list)
{
    for (uint32_t i = 0; i < list.entries.size(); ++i)
    {
        const BackReferenceEntry& entry = list.entries[i];
        if (entry.backIndex == -1)
        {
            BackReferenceNode* node = static_cast<BackReferenceNode*>(entry.partner);
            node->list = nullptr;
            node->index = -1;
        }
        else
        {
            // The partner's swap-removal may move its entry for another list, never ours.
            RemoveAt(*static_cast<BackReferenceList*>(entry.partner), uint32_t(entry.backIndex));
        }
    }
    list.entries.release();
}

void BackReferenceList::Reserve(BackReferenceList& list, uint32_t count)
{
    list.entries.reserve(count);
}

void BackReferenceList::SendMessage(BackReferenceList& list, const MessageIdentifier& message)
{
    uint32_t i = list.entries.size();
    while (i > 0)
    {
        const BackReferenceEntry& entry = list.entries[i - 1];
        Object* receiver = entry.backIndex == -1 ? static_cast<BackReferenceNode*>(entry.partner)->owner
                                                 : static_cast<BackReferenceList*>(entry.partner)->owner;
        if (receiver != nullptr && IsMessageRegistryCreated() && message.messageID >= 0)
        {
            MessageData data;
            GetMessageRegistry().DispatchToClass(receiver->GetClassID(), receiver, message.messageID, data);
        }
        // The receiver may have shortened the list, so the next position is capped at the current
        // size: after entry 4, a list cut to 2 entries continues with entry 1.
        const uint32_t count = list.entries.size();
        i = count < i - 1 ? count : i - 1;
    }
}

void BackReferenceNode::Attach(BackReferenceList& list, BackReferenceNode& node)
{
    // Detaching comes before the size is read: if the node is already on this list, its removal
    // shifts the index it will get.
    Clear(node);
    node.list = &list;
    node.index = int32_t(list.entries.size());
    list.entries.push_back(BackReferenceEntry{&node, -1});
}

void BackReferenceNode::Clear(BackReferenceNode& node)
{
    if (node.list == nullptr)
        return;
    BackReferenceList::RemoveAt(*node.list, uint32_t(node.index));
    node.list = nullptr;
    node.index = -1;
}
