/*
 * Keeps per-object callback lists as singly linked chains whose nodes come from one shared block
 * pool. The member functions take a head and return the head to store, while the free functions
 * load and store that head in the object itself. CreateEventManager makes the global manager and
 * installs HandleObjectDestroy; from then on a destroyed object's list is invoked and then given
 * back to the pool. AddEvent and RemoveEvent need the manager to exist, whereas HasEvent and
 * InvokeEvent just walk the list.
 */
#include "Runtime/Core/Events/EventManager.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"

namespace
{
EventManager* gEventManager = nullptr;

void HandleObjectDestroy(Object& object)
{
    EventEntry*& head = object.GetEventIndex();
    // The head is a reference into the object, so a callback that removes its own entry through
    // RemoveEvent updates it, and the clean-up below starts from what is left.
    EventManager::InvokeEvent(head, &object, kWillDestroyEvent);
    if (gEventManager != nullptr)
        gEventManager->RemoveAllEvents(head);
    head = nullptr;
}
}

EventManager::EventManager()
    : m_Pool(false, "EventManager", int(sizeof(EventEntry)), kBubbleSize, kMemPoolAlloc)
{
}

EventEntry* EventManager::AddEvent(EventEntry* head, ObjectEventCallback callback, void* userData)
{
    EventEntry* entry = static_cast<EventEntry*>(m_Pool.AllocateBlock());
    // With no block to be had the old head goes back, so the list stays whole but the pair is not
    // added.
    if (entry == nullptr)
        return head;
    entry->userData = userData;
    entry->next = head;
    entry->callback = callback;
    return entry;
}

EventEntry* EventManager::RemoveEvent(EventEntry* head, ObjectEventCallback callback, void* userData)
{
    EventEntry* previous = nullptr;
    for (EventEntry* entry = head; entry != nullptr; previous = entry, entry = entry->next)
    {
        if (entry->callback != callback || entry->userData != userData)
            continue;
        EventEntry* next = entry->next;
        m_Pool.Deallocate(entry);
        // In a list A, B, C, removing B links A to C and returns A; removing A returns B as the
        // new head.
        if (previous == nullptr)
            return next;
        previous->next = next;
        return head;
    }
    return head;
}

bool EventManager::HasEvent(const EventEntry* head, ObjectEventCallback callback, const void* userData)
{
    for (const EventEntry* entry = head; entry != nullptr; entry = entry->next)
        if (entry->callback == callback && entry->userData == userData)
            return true;
    return false;
}

void EventManager::InvokeEvent(EventEntry* head, Object* object, int eventCode)
{
    EventEntry* entry = head;
    while (entry != nullptr)
    {
        EventEntry* next = entry->next;
        entry->callback(entry->userData, object, eventCode);
        entry = next;
    }
}

void EventManager::RemoveAllEvents(EventEntry* head)
{
    while (head != nullptr)
    {
        EventEntry* next = head->next;
        m_Pool.Deallocate(head);
        head = next;
    }
}

EventManager* GetEventManagerPtr()
{
    return gEventManager;
}

void CreateEventManager()
{
    if (gEventManager == nullptr)
        gEventManager = VARAV_NEW(EventManager, kMemManager)();
    SetObjectDestroyEventHandler(&HandleObjectDestroy);
}

void DestroyEventManager()
{
    // The handler goes first, so that an object destroyed later does not reach a pool already
    // emptied.
    SetObjectDestroyEventHandler(nullptr);
    if (gEventManager == nullptr)
        return;
    gEventManager->GetPool().DeallocateAll();
    VARAV_DELETE(gEventManager, kMemManager);
    gEventManager = nullptr;
}

void AddEvent(Object& object, ObjectEventCallback callback, void* userData)
{
    EventEntry*& head = object.GetEventIndex();
    head = GetEventManager().AddEvent(head, callback, userData);
}

void RemoveEvent(Object& object, ObjectEventCallback callback, void* userData)
{
    EventEntry*& head = object.GetEventIndex();
    head = GetEventManager().RemoveEvent(head, callback, userData);
}

bool HasEvent(Object& object, ObjectEventCallback callback, void* userData)
{
    return EventManager::HasEvent(object.GetEventIndex(), callback, userData);
}

void InvokeEvent(Object& object, int eventCode)
{
    EventManager::InvokeEvent(object.GetEventIndex(), &object, eventCode);
}

void RegisterEventManagerStartup()
{
    // After the object registry (order 0), which the destroy handler reports into.
    RegisterStartupCallbacks(&CreateEventManager, &DestroyEventManager, 1);
}
