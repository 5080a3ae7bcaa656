#pragma once
// Short callback lists that other parts of the engine hang on an object to hear about its events
// (destruction, visibility changes, an animator dropping its bindings). All entries of all lists
// come from one fixed-block pool; an object holds only the head of its own list. Main thread only:
// the pool takes no lock.

#include "Runtime/Core/Containers/BlockPool.h"

class Object;

typedef void (*ObjectEventCallback)(void* userData, Object* object, int eventCode);

enum ObjectEventCode
{
    kRendererBecameVisibleEvent = 0,
    kRendererBecameInvisibleEvent = 1,
    kWillDestroyEvent = 2,
    kAnimatorClearEvent = 3
};

struct EventEntry
{
    void* userData;
    EventEntry* next;
    ObjectEventCallback callback;
};

class EventManager
{
public:
    enum { kBubbleSize = 4096 };

    EventManager();

    // The new entry becomes the head, so the last one added is called first. Equal pairs are not
    // merged: a pair added twice is called twice.
    EventEntry* AddEvent(EventEntry* head, ObjectEventCallback callback, void* userData);
    // Unlinks the first matching entry from the head; an unmatched pair leaves the list as it was.
    EventEntry* RemoveEvent(EventEntry* head, ObjectEventCallback callback, void* userData);
    static bool HasEvent(const EventEntry* head, ObjectEventCallback callback, const void* userData);
    // Each entry's successor is read before its callback runs, so a callback may remove its own
    // entry (and only its own) without stopping the walk.
    static void InvokeEvent(EventEntry* head, Object* object, int eventCode);
    void RemoveAllEvents(EventEntry* head);

    BlockPool& GetPool() { return m_Pool; }

private:
    BlockPool m_Pool;
};

// Null before CreateEventManager and after DestroyEventManager.
EventManager* GetEventManagerPtr();
inline EventManager& GetEventManager() { return *GetEventManagerPtr(); }
// The start-up callback: creates the pool and hands the object layer the destroy handler, which
// invokes an object's list with kWillDestroyEvent while the object is still registered and then
// returns the whole list to the pool.
void CreateEventManager();
// The matching shutdown callback: frees every bubble and clears the global pointer.
void DestroyEventManager();

// The object-level forms; the list head lives in the object header.
void AddEvent(Object& object, ObjectEventCallback callback, void* userData);
void RemoveEvent(Object& object, ObjectEventCallback callback, void* userData);
bool HasEvent(Object& object, ObjectEventCallback callback, void* userData);
void InvokeEvent(Object& object, int eventCode);

// The event manager is made and destroyed with the engine's start-up callbacks.
void RegisterEventManagerStartup();
