#include "Runtime/Core/Containers/BackReferenceList.h"

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Tests/Runtime/Core/Misc/ServicesTestScope.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Every invariant of both sides of every link the list holds.
void ExpectConsistent(const BackReferenceList& list)
{
    for (uint32_t i = 0; i < list.entries.size(); ++i)
    {
        const BackReferenceEntry& entry = list.entries[i];
        if (entry.backIndex == -1)
        {
            const BackReferenceNode* node = static_cast<const BackReferenceNode*>(entry.partner);
            EXPECT_EQ(node->list, &list);
            EXPECT_EQ(node->index, int32_t(i));
        }
        else
        {
            const BackReferenceList* other = static_cast<const BackReferenceList*>(entry.partner);
            ASSERT_LT(uint32_t(entry.backIndex), other->entries.size());
            const BackReferenceEntry& mirror = other->entries[uint32_t(entry.backIndex)];
            EXPECT_EQ(mirror.partner, &list);
            EXPECT_EQ(mirror.backIndex, int32_t(i));
        }
    }
}

TEST(BackReferenceListTest, ClearingANodeSwapsTheLastEntryIntoItsPlace)
{
    BackReferenceList list;
    BackReferenceNode a, b, c;
    for (BackReferenceNode* node : {&a, &b, &c})
        BackReferenceNode::Attach(list, *node);
    BackReferenceNode::Clear(a);
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.entries[0].partner, &c);
    EXPECT_EQ(c.index, 0);
    EXPECT_EQ(b.index, 1);
    EXPECT_FALSE(a.IsAttached());
    EXPECT_EQ(a.index, -1);
    ExpectConsistent(list);
}

TEST(BackReferenceListTest, AttachingElsewhereMovesTheNode)
{
    BackReferenceList first, second;
    BackReferenceNode a, b;
    BackReferenceNode::Attach(first, a);
    BackReferenceNode::Attach(first, b);
    BackReferenceNode::Attach(second, a);
    EXPECT_EQ(first.Count(), 1u);
    EXPECT_EQ(b.index, 0);
    EXPECT_EQ(a.list, &second);
    ExpectConsistent(first);
    ExpectConsistent(second);
}

TEST(BackReferenceListTest, LinkedListsDropBothSidesOnClear)
{
    BackReferenceList a, b, c;
    BackReferenceNode node;
    BackReferenceNode::Attach(b, node);
    BackReferenceList::Link(a, b);
    BackReferenceList::Link(c, b);
    BackReferenceList::Link(a, b);
    EXPECT_EQ(a.Count(), 2u);
    EXPECT_EQ(b.Count(), 4u);
    for (BackReferenceList* list : {&a, &b, &c})
        ExpectConsistent(*list);

    BackReferenceList::Clear(a);
    EXPECT_EQ(a.Count(), 0u);
    EXPECT_EQ(b.Count(), 2u) << "the node and the link to c stay";
    ExpectConsistent(b);
    ExpectConsistent(c);
    EXPECT_EQ(node.list, &b);

    BackReferenceList::Clear(b);
    EXPECT_EQ(c.Count(), 0u);
    EXPECT_FALSE(node.IsAttached());
}

TEST(BackReferenceListTest, DestroyingEitherSideLeavesTheOtherClean)
{
    BackReferenceList list;
    {
        BackReferenceNode shortLived;
        BackReferenceNode::Attach(list, shortLived);
    }
    EXPECT_EQ(list.Count(), 0u);
    BackReferenceNode node;
    {
        BackReferenceList shortList;
        BackReferenceNode::Attach(shortList, node);
    }
    EXPECT_FALSE(node.IsAttached());
}
}

namespace
{
std::vector<Object*> gReceivers;
BackReferenceNode* gLastNode;
Object* gOwners[3];

// The receiver of the last entry, visited first, leaves the list while the message is sent.
void ClearOwnNode(Object& receiver)
{
    gReceivers.push_back(&receiver);
    if (&receiver == gOwners[2])
        BackReferenceNode::Clear(*gLastNode);
}

TEST(BackReferenceListTest, MessagesReachEveryPartnerFromLastToFirstWhileReceiversLeave)
{
    ServicesTestScope scope;
    ServicesTestScope::onMotionModified = &ClearOwnNode;
    gReceivers.clear();
    BackReferenceList list;
    BackReferenceNode nodes[3];
    for (int i = 0; i < 3; ++i)
    {
        gOwners[i] = NewServicesObject<ServicesTarget>();
        nodes[i].owner = gOwners[i];
        BackReferenceNode::Attach(list, nodes[i]);
    }
    gLastNode = &nodes[2];
    BackReferenceList::SendMessage(list, kOnDidModifyMotion);
    EXPECT_EQ(gReceivers, (std::vector<Object*>{gOwners[2], gOwners[1], gOwners[0]}));
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_FALSE(nodes[2].IsAttached());
}
}
