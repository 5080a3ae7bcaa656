#include "Runtime/Core/Events/EventManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Tests/Runtime/Core/Scene/SceneTestScope.h"

namespace
{
struct Call
{
    std::string who;
    int code;
    bool findable;
};
std::vector<Call> gEventManagerCalls;

void Listener(void* userData, Object* object, int code)
{
    const bool findable = object != nullptr && Object::FindLoadedObject(object->GetInstanceID()) == object;
    gEventManagerCalls.push_back(Call{static_cast<const char*>(userData), code, findable});
}

char kA[] = "A";
char kB[] = "B";
char kC[] = "C";

class EventManagerTest : public testing::Test
{
protected:
    void SetUp() override { gEventManagerCalls.clear(); }
    SceneTestScope scope;

    std::string Order() const
    {
        std::string order;
        for (const Call& c : gEventManagerCalls)
            order += c.who;
        return order;
    }
};
}

TEST_F(EventManagerTest, TheLastAddedIsCalledFirstAndDuplicatesAreCalledTwice)
{
    EventManager& manager = GetEventManager();
    EventEntry* head = nullptr;
    head = manager.AddEvent(head, &Listener, kA);
    head = manager.AddEvent(head, &Listener, kB);
    head = manager.AddEvent(head, &Listener, kB);
    EventManager::InvokeEvent(head, nullptr, kRendererBecameVisibleEvent);
    EXPECT_EQ("BBA", Order());
    manager.RemoveAllEvents(head);
}

TEST_F(EventManagerTest, RemovingReturnsTheNewHead)
{
    EventManager& manager = GetEventManager();
    const struct
    {
        char* removed;
        const char* expectedHead;
        const char* expectedOrder;
    } cases[] = {
        {kC, "B", "BA"},   // the head: its successor leads
        {kB, "C", "CA"},   // the middle: the head stays
        {kA, "C", "CB"},   // the tail
    };
    for (const auto& c : cases)
    {
        gEventManagerCalls.clear();
        EventEntry* head = nullptr;
        for (char* who : {kA, kB, kC})
            head = manager.AddEvent(head, &Listener, who);
        head = manager.RemoveEvent(head, &Listener, c.removed);
        ASSERT_NE(nullptr, head);
        EXPECT_STREQ(c.expectedHead, static_cast<const char*>(head->userData)) << c.removed;
        EXPECT_FALSE(EventManager::HasEvent(head, &Listener, c.removed));
        EventManager::InvokeEvent(head, nullptr, 1);
        EXPECT_EQ(c.expectedOrder, Order()) << c.removed;
        manager.RemoveAllEvents(head);
    }
}

TEST_F(EventManagerTest, RemovingAnUnknownPairChangesNothing)
{
    EventManager& manager = GetEventManager();
    EventEntry* head = manager.AddEvent(nullptr, &Listener, kA);
    EXPECT_EQ(head, manager.RemoveEvent(head, &Listener, kB));
    EXPECT_TRUE(EventManager::HasEvent(head, &Listener, kA));
    manager.RemoveAllEvents(head);
}

namespace
{
EventEntry** gSelfRemovingHead = nullptr;
EventEntry* gOtherList = nullptr;
void RemovesItself(void* userData, Object* object, int code)
{
    gEventManagerCalls.push_back(Call{static_cast<const char*>(userData), code, false});
    *gSelfRemovingHead = GetEventManager().RemoveEvent(*gSelfRemovingHead, &RemovesItself, userData);
    // The freed block is reused at once, so a walk that read its successor only now would stop.
    gOtherList = GetEventManager().AddEvent(gOtherList, &Listener, kA);
}
}

TEST_F(EventManagerTest, ACallbackThatRemovesItselfDoesNotStopTheWalk)
{
    EventManager& manager = GetEventManager();
    EventEntry* head = nullptr;
    gSelfRemovingHead = &head;
    head = manager.AddEvent(head, &Listener, kA);
    head = manager.AddEvent(head, &RemovesItself, kB);
    head = manager.AddEvent(head, &Listener, kC);
    EventManager::InvokeEvent(head, nullptr, 0);
    EXPECT_EQ("CBA", Order());
    EXPECT_FALSE(EventManager::HasEvent(head, &RemovesItself, kB));
    gEventManagerCalls.clear();
    EventManager::InvokeEvent(head, nullptr, 0);
    EXPECT_EQ("CA", Order());
    manager.RemoveAllEvents(head);
    manager.RemoveAllEvents(gOtherList);
    gOtherList = nullptr;
}

TEST_F(EventManagerTest, DestroyingAnObjectTellsEveryListenerWhileItIsStillFindable)
{
    PlainComponent* component = NewSceneObject<PlainComponent>();
    AddEvent(*component, &Listener, kA);
    AddEvent(*component, &Listener, kB);
    EXPECT_TRUE(HasEvent(*component, &Listener, kA));
    DeleteObject(component);
    ASSERT_EQ(2u, gEventManagerCalls.size());
    for (const Call& c : gEventManagerCalls)
    {
        EXPECT_EQ(kWillDestroyEvent, c.code);
        EXPECT_TRUE(c.findable) << c.who;
    }
    EXPECT_EQ("BA", Order());
}

TEST_F(EventManagerTest, EntriesComeFromOnePoolOfPointerSizedRecords)
{
    BlockPool& pool = GetEventManager().GetPool();
    EXPECT_EQ(int(sizeof(EventEntry)), pool.GetBlockSize());
    EXPECT_EQ(int(3 * sizeof(void*)), pool.GetBlockSize());
    EXPECT_EQ(4096, pool.GetBubbleSize());
    // Released entries are reused before a second bubble is taken.
    EventManager& manager = GetEventManager();
    const int perBubble = pool.GetBlocksPerBubble();
    for (int round = 0; round < 3; ++round)
    {
        EventEntry* head = nullptr;
        for (int i = 0; i < perBubble; ++i)
            head = manager.AddEvent(head, &Listener, kA);
        manager.RemoveAllEvents(head);
    }
    EXPECT_EQ(1, pool.GetBubbleCount());
}
