#pragma once
// Coroutines of script behaviours. A coroutine is a managed IEnumerator stepped by MoveNext; what
// its Current yields decides when the next step runs. One native record per coroutine lives in its
// behaviour's list, oldest first.
//
// Reference counting: the start call holds one reference, every pending resumption (a delayed call,
// a wait on another coroutine or on an operation) holds one, and every running step holds one. The
// last release ends the coroutine; the record itself is freed then too, unless a managed Coroutine
// handle still points at it, in which case the handle's finaliser frees it. Main thread only,
// except that finaliser, which runs on the runtime's finaliser thread: the final release and the
// finaliser's release take one lock, so neither frees a record the other is still taking apart.

#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingMethodRecord.h"

class AsyncOperation;
class MonoBehaviour;
class Object;

// Links of a behaviour's coroutine list; the head is a bare node inside the behaviour.
struct CoroutineListNode
{
    CoroutineListNode* prev = nullptr;
    CoroutineListNode* next = nullptr;

    bool IsInList() const { return prev != nullptr; }
    void RemoveFromList();
    // Before a head means at the end of that list.
    void InsertBefore(CoroutineListNode& position);
};

struct CoroutineListHead
{
    CoroutineListNode node;
    CoroutineListHead() { node.prev = node.next = &node; }
    bool IsEmpty() const { return node.next == &node; }
    CoroutineListHead(const CoroutineListHead&) = delete;
    CoroutineListHead& operator=(const CoroutineListHead&) = delete;
};

struct CoroutineRecord : CoroutineListNode
{
    MonoObject* enumerator = nullptr;
    uint32_t enumeratorHandle = 0;
    // The script method that made the enumerator; null when started from an enumerator.
    ScriptingMethodRecord* method = nullptr;
    ScriptingMethodRecord* moveNext = nullptr;
    ScriptingMethodRecord* current = nullptr;
    // Null once stopped.
    MonoBehaviour* behaviour = nullptr;
    int32_t refCount = 0;
    bool managedHandle = false;
    bool done = false;
    CoroutineRecord* waiter = nullptr;
    CoroutineRecord* waitingOn = nullptr;
    AsyncOperation* operation = nullptr;

    void Run();
    void Release();
    void Stop();
    bool InvokeMoveNext(MonoObject** exception);
    void ProcessCurrent();
    void HandleYield(MonoObject* yielded);
    // The name of the method that made it, or null.
    const char* GetMethodName() const;
};

// Schedules the step through the delayed-call manager with these mode bits.
void ScheduleCoroutineResumption(CoroutineRecord& record, float delay, int mode);

// The resumption callback of every pending delayed call of a coroutine; the record is the user data.
void ContinueCoroutine(Object* behaviour, void* record);
// The clean-up that releases the reference a pending resumption held.
void ReleaseCoroutineFromCleanup(void* record);

// What a coroutine that yields a web request waits on. The request's native object comes from the
// managed request's first field; the wait holds the coroutine's reference until it continues the
// coroutine or releases it. Installed with the requests' internal calls; without it such a yield
// only waits for the next frame, as any other object does.
typedef void (*CoroutineRequestWait)(void* request, void (*continuation)(Object* behaviour, void* record), Object* behaviour,
                                     void* record, void (*release)(void* record));
void SetCoroutineRequestWait(CoroutineRequestWait wait);

// A managed Coroutine handle for the record (null for null); the record lives until the handle is finalised.
MonoObject* CreateManagedCoroutine(CoroutineRecord* record);
// The record address a managed Coroutine handle holds in its first field.
CoroutineRecord* GetCoroutineRecordOfManagedHandle(MonoObject* handle);
// The finaliser of a managed Coroutine handle.
void ReleaseCoroutineRecordFromManaged(CoroutineRecord* record);

// How many records exist, for tests that look for leaks.
int32_t GetLiveCoroutineRecordCount();
