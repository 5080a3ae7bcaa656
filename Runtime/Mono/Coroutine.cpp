/*
 * Steps script coroutines and decides, from what each step yields, when the next one runs.
 * StartCoroutineFromEnumerator puts a record in the behaviour's list and runs its first step at
 * once. Run calls MoveNext, and ProcessCurrent and HandleYield turn the yielded object into a
 * delayed call, a link to another coroutine, or a callback on an operation or request. Each of
 * those waits carries one reference and leads back to Run, mostly through ContinueCoroutine. When
 * no reference is left, Release takes the record apart. Stopping cancels the delayed calls first
 * and then undoes the other waits.
 */
#include "Runtime/Mono/Coroutine.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/AsyncOperation.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
enum
{
    // These are positions in the manager's class table, except 74 and 76, which are looked up with
    // GetMethod.
    kManagedWaitForSeconds = 36,
    kManagedWaitForFixedUpdate = 37,
    kManagedWaitForEndOfFrame = 38,
    kManagedWWW = 42,
    kManagedCoroutine = 44,
    kManagedIEnumeratorMoveNext = 74,
    kManagedIEnumeratorGetCurrent = 76,
    kManagedAsyncOperation = 90,

    // Timed waits use this mode too; they differ from a plain next-frame wait only in the delay
    // passed with it.
    kResumeNextFrameMode = DelayedCallManager::kWaitForNextFrame | DelayedCallManager::kRunDynamicFrameRate,
    kResumeAfterFixedStepMode = DelayedCallManager::kRunFixedFrameRate,
    kResumeAtEndOfFrameMode = DelayedCallManager::kEndOfFrame
};

// Atomic because a handle's finaliser may delete a record while the main thread is creating
// another, and the increment is made outside RecordLock.
std::atomic<int32_t> gLiveRecords{0};
CoroutineRequestWait gCoroutineRequestWait = nullptr;

// Managed Coroutine handles are finalised on the runtime's finaliser thread. Without this lock a
// finaliser that sees a count of 0 could free a record that the main thread's final release is
// still taking apart.
std::recursive_mutex& RecordLock()
{
    // Recursive because a final Release releases the coroutine waiting on it while still holding
    // the lock, and that inner Release locks again.
    static std::recursive_mutex lock;
    return lock;
}

ManagedClassTable& ClassTable() { return GetMonoManager().GetClassTable(); }

bool IsOfTableClass(MonoClass* klass, int index)
{
    // An empty table slot matches nothing, so such a yield falls through to the later tests.
    MonoClass* tableClass = ClassTable().GetClass(index);
    return tableClass != nullptr && ManagedClassIsSubclassOf(klass, tableClass);
}

// The address of the first instance field in the object's layout: the first field of the
// outermost class that declares one.
uint8_t* FirstFieldAddress(MonoObject* object)
{
    // The walk goes from the object's own class up to its base classes and overwrites the result
    // each time, so the class nearest the root wins.
    MonoClassField* first = nullptr;
    for (MonoClass* klass = mono_object_get_class(object); klass != nullptr; klass = mono_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
        {
            // Static fields are not stored in the object, so their offsets mean nothing here.
            if ((mono_field_get_flags(field) & 0x10) != 0)
                continue;
            first = field;
            break;
        }
    }
    // Mono's field offsets for objects count from the start of the object, header included, so the
    // offset is added to the object pointer itself.
    return first != nullptr ? reinterpret_cast<uint8_t*>(object) + mono_field_get_offset(first) : nullptr;
}

// Gives a zero value when the object has no instance field. Nothing checks T against the field's
// real type: the caller must pick it from the class it has already tested, such as float for a
// timed wait or a record pointer for a Coroutine handle.
template <class T>
T ReadFirstField(MonoObject* object)
{
    T value{};
    if (uint8_t* address = FirstFieldAddress(object))
        std::memcpy(&value, address, sizeof(T));
    return value;
}

int ContextOf(const CoroutineRecord& record)
{
    return record.behaviour != nullptr ? record.behaviour->GetInstanceID() : 0;
}

// Matches pending delayed calls for CancelCalls. A coroutine started straight from an enumerator
// has no method name and never matches.
int SameMethodName(void* recordData, void* name)
{
    const char* recordName = static_cast<CoroutineRecord*>(recordData)->GetMethodName();
    return recordName != nullptr && std::strcmp(recordName, static_cast<const char*>(name)) == 0 ? 1 : 0;
}

int SameEnumerator(void* recordData, void* enumerator)
{
    return static_cast<CoroutineRecord*>(recordData)->enumerator == enumerator ? 1 : 0;
}

// The operation finished: its wait is over, so the record gives back its reference to the
// operation before the next step, which may yield another one.
void ContinueCoroutineFromOperation(Object* behaviour, void* record)
{
    CoroutineRecord* coroutine = static_cast<CoroutineRecord*>(record);
    if (AsyncOperation* finished = coroutine->operation)
    {
        // Cleared before the step runs, so that a final release during it doesn't try to forget an
        // operation that was already given back, and so that the step can store a new one.
        coroutine->operation = nullptr;
        finished->Release();
    }
    ContinueCoroutine(behaviour, coroutine);
}

// The record must have an operation; both callers test for it first.
void ForgetOperation(CoroutineRecord& record)
{
    AsyncOperation* pending = record.operation;
    record.operation = nullptr;
    // Clears the registration without running its cleanup: the caller releases the wait itself.
    pending->SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
    pending->Release();
}

// Callers hold RecordLock, and nothing may touch the record afterwards.
void DeleteRecord(CoroutineRecord* record)
{
    delete record;
    --gLiveRecords;
}

} // namespace

void CoroutineListNode::RemoveFromList()
{
    // Makes a second removal harmless: Stop unlinks a record, and its final Release does so again.
    if (prev == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = nullptr;
    next = nullptr;
}

void CoroutineListNode::InsertBefore(CoroutineListNode& position)
{
    prev = position.prev;
    next = &position;
    // The old neighbour has to be linked before position.prev is overwritten, as it is reached
    // through that pointer. With an empty list the neighbour is the head itself, which then points
    // at this node both ways.
    position.prev->next = this;
    position.prev = this;
}

const char* CoroutineRecord::GetMethodName() const
{
    return method != nullptr ? GetManagedMethodName(method) : nullptr;
}

bool CoroutineRecord::InvokeMoveNext(MonoObject** exception)
{
    ScriptingInvocation invocation(moveNext);
    invocation.object = enumerator;
    invocation.objectInstanceIDContextForException = ContextOf(*this);
    return invocation.ExecuteReturningBool(exception);
}

// Runs one step. The extra reference keeps the record alive if the script stops this very
// coroutine inside MoveNext.
void CoroutineRecord::Run()
{
    ++refCount;
    MonoObject* exception = nullptr;
    const bool more = InvokeMoveNext(&exception);
    // Read before Release, which may delete the record. A count of 1 means that only this step
    // still held it.
    const int32_t count = refCount;
    Release();
    // This step held the last reference: the record may be gone.
    if (count == 1 || exception != nullptr)
        return;
    if (more)
    {
        // The behaviour is null if the step stopped its own coroutine; then Current is not read
        // and nothing is scheduled.
        if (behaviour != nullptr)
            ProcessCurrent();
        return;
    }
    if (CoroutineRecord* resumed = waiter)
    {
        // The links are cut before the waiter runs, since its next step may wait on another
        // coroutine. The Release below gives back the reference HandleYield took for this wait.
        resumed->waitingOn = nullptr;
        waiter = nullptr;
        if (resumed->behaviour != nullptr)
            resumed->Run();
        resumed->Release();
    }
}

void CoroutineRecord::ProcessCurrent()
{
    ScriptingInvocation invocation(current);
    invocation.object = enumerator;
    invocation.objectInstanceIDContextForException = ContextOf(*this);
    MonoObject* exception = nullptr;
    MonoObject* yielded = invocation.Execute(&exception);
    // Nothing is scheduled after an exception, so the coroutine ends once the remaining references
    // are dropped.
    if (exception != nullptr)
        return;
    if (yielded == nullptr)
    {
        // This reference belongs to the scheduled call and comes back through
        // ReleaseCoroutineFromCleanup.
        ++refCount;
        ScheduleCoroutineResumption(*this, 0.0f, kResumeNextFrameMode);
        return;
    }
    HandleYield(yielded);
}

void SetCoroutineRequestWait(CoroutineRequestWait wait)
{
    gCoroutineRequestWait = wait;
}

void CoroutineRecord::HandleYield(MonoObject* yielded)
{
    MonoClass* klass = mono_object_get_class(yielded);
    if (IsOfTableClass(klass, kManagedWaitForSeconds))
    {
        ++refCount;
        // The object's first field is the delay: 1.5 there schedules the next step with a delay of
        // 1.5.
        ScheduleCoroutineResumption(*this, ReadFirstField<float>(yielded), kResumeNextFrameMode);
        return;
    }
    if (IsOfTableClass(klass, kManagedWaitForFixedUpdate))
    {
        ++refCount;
        ScheduleCoroutineResumption(*this, 0.0f, kResumeAfterFixedStepMode);
        return;
    }
    if (IsOfTableClass(klass, kManagedWaitForEndOfFrame))
    {
        ++refCount;
        ScheduleCoroutineResumption(*this, 0.0f, kResumeAtEndOfFrameMode);
        return;
    }
    if (IsOfTableClass(klass, kManagedCoroutine))
    {
        // A handle without a record falls through to the next-frame wait at the end.
        CoroutineRecord* other = ReadFirstField<CoroutineRecord*>(yielded);
        if (other != nullptr)
        {
            if (other->done)
            {
                // The other coroutine has already ended and only its handle keeps the record, so
                // the next step runs at once, inside this call.
                ContinueCoroutine(behaviour, this);
                return;
            }
            if (other->waiter != nullptr)
            {
                LogMessage("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can "
                           "wait for another coroutine!",
                           0, "", __LINE__, kLogModeLog, ContextOf(*this));
                // No reference is taken here, so nothing will resume this coroutine and it ends
                // when its caller's reference goes.
                return;
            }
            ++refCount;
            other->waiter = this;
            waitingOn = other;
            return;
        }
    }
    if (IsOfTableClass(klass, kManagedWWW) && gCoroutineRequestWait != nullptr)
    {
        if (void* request = ReadFirstField<void*>(yielded))
        {
            ++refCount;
            gCoroutineRequestWait(request, &ContinueCoroutine, behaviour, this, &ReleaseCoroutineFromCleanup);
            return;
        }
    }
    if (IsOfTableClass(klass, kManagedAsyncOperation))
    {
        if (AsyncOperation* pending = ReadFirstField<AsyncOperation*>(yielded))
        {
            // One reference covers all three outcomes below: the operation is done, it is taken by
            // another callback, or this coroutine registers on it.
            ++refCount;
            if (pending->IsDone())
            {
                ScheduleCoroutineResumption(*this, 0.0f, kResumeNextFrameMode);
                return;
            }
            if (pending->HasCompletionCallback())
            {
                ErrorStringObject("This asynchronous operation is already being yielded from another coroutine. An "
                                  "asynchronous operation can only be yielded once.",
                                  ContextOf(*this));
                ScheduleCoroutineResumption(*this, 0.0f, kResumeNextFrameMode);
                return;
            }
            pending->SetCompletionCallback(&ContinueCoroutineFromOperation, behaviour, this, &ReleaseCoroutineFromCleanup);
            operation = pending;
            // Keeps the operation itself alive while the record points at it;
            // ContinueCoroutineFromOperation or ForgetOperation gives this back.
            pending->Retain();
            return;
        }
    }
    ++refCount;
    ScheduleCoroutineResumption(*this, 0.0f, kResumeNextFrameMode);
}

void CoroutineRecord::Release()
{
    std::lock_guard<std::recursive_mutex> guard(RecordLock());
    if (--refCount > 0)
        return;
    // Read by a coroutine that yields this one's handle later: it goes on at once instead of
    // waiting for an end that has passed.
    done = true;
    // A waiter still linked here was not resumed by Run, for instance because this coroutine
    // threw. It loses the wait's reference without another step, so it normally ends too.
    if (CoroutineRecord* pendingWaiter = waiter)
    {
        waiter = nullptr;
        pendingWaiter->waitingOn = nullptr;
        pendingWaiter->Release();
    }
    if (waitingOn != nullptr)
    {
        waitingOn->waiter = nullptr;
        waitingOn = nullptr;
    }
    RemoveFromList();
    if (operation != nullptr)
        ForgetOperation(*this);
    FreeGCHandle(enumeratorHandle);
    enumeratorHandle = 0;
    enumerator = nullptr;
    // With a managed handle the emptied record stays, at a count of 0, until the finaliser deletes
    // it.
    if (!managedHandle)
        DeleteRecord(this);
}

// Undoes waits on a coroutine or an operation only; callers cancel delayed calls beforehand. The
// record may be gone when this returns.
void CoroutineRecord::Stop()
{
    RemoveFromList();
    behaviour = nullptr;
    if (waitingOn != nullptr)
    {
        waitingOn->waiter = nullptr;
        waitingOn = nullptr;
        Release();
    }
    else if (operation != nullptr)
    {
        // The operation's registration holds the reference dropped here, so it must not run.
        ForgetOperation(*this);
        Release();
    }
}

void ScheduleCoroutineResumption(CoroutineRecord& record, float delay, int mode)
{
    GetDelayedCallManager().ScheduleCall(&ContinueCoroutine, record.behaviour, delay, &record, 0.0f,
                                         &ReleaseCoroutineFromCleanup, mode);
}

void ContinueCoroutine(Object* behaviour, void* record)
{
    CoroutineRecord* coroutine = static_cast<CoroutineRecord*>(record);
    // A stopped record has no behaviour, so a resumption that still arrives is reported and not
    // run. The reference is left to the clean-up.
    if (coroutine->behaviour == nullptr || coroutine->behaviour != behaviour)
    {
        ErrorString("Coroutine continue failure");
        return;
    }
    coroutine->Run();
}

void ReleaseCoroutineFromCleanup(void* record) { static_cast<CoroutineRecord*>(record)->Release(); }

MonoObject* CreateManagedCoroutine(CoroutineRecord* record)
{
    // Null also when the coroutine already ended in its first step, so the script then gets no
    // handle.
    if (record == nullptr)
        return nullptr;
    MonoClass* klass = ClassTable().GetClass(kManagedCoroutine);
    MonoObject* handle = klass != nullptr ? NewManagedObject(klass) : nullptr;
    if (handle == nullptr)
        return nullptr;
    // Set only once a handle exists that will finalise it, or the record would never be freed.
    std::lock_guard<std::recursive_mutex> guard(RecordLock());
    record->managedHandle = true;
    if (uint8_t* address = FirstFieldAddress(handle))
        std::memcpy(address, &record, sizeof(record));
    return handle;
}

CoroutineRecord* GetCoroutineRecordOfManagedHandle(MonoObject* handle)
{
    return handle != nullptr ? ReadFirstField<CoroutineRecord*>(handle) : nullptr;
}

void ReleaseCoroutineRecordFromManaged(CoroutineRecord* record)
{
    std::lock_guard<std::recursive_mutex> guard(RecordLock());
    if (record == nullptr || !record->managedHandle)
        return;
    // The coroutine still runs: clearing the flag leaves the deletion to its final Release. At a
    // count of 0 that release has already happened, and the record is deleted here.
    if (record->refCount != 0)
    {
        record->managedHandle = false;
        return;
    }
    if (record->IsInList())
    {
        ErrorString("coroutine->IsInList()");
        record->RemoveFromList();
    }
    DeleteRecord(record);
}

int32_t GetLiveCoroutineRecordCount() { return gLiveRecords; }

// ---- The behaviour's side ----

CoroutineRecord* MonoBehaviour::StartCoroutineFromEnumerator(MonoObject* enumerator, ScriptingMethodRecord* method)
{
    ScriptingMethodCache& cache = GetMonoManager().GetMethodCache();
    ScriptingMethodRecord* moveNext = nullptr;
    ScriptingMethodRecord* current = nullptr;
    // Both interface methods are resolved once for the enumerator's own class and kept in the
    // record for every step. A null enumerator leaves them null and ends in the message below.
    if (enumerator != nullptr)
    {
        if (ScriptingMethodRecord* base = ClassTable().GetMethod(kManagedIEnumeratorMoveNext))
            moveNext = ResolveVirtualScriptingMethod(enumerator, base, cache);
        if (ScriptingMethodRecord* base = ClassTable().GetMethod(kManagedIEnumeratorGetCurrent))
            current = ResolveVirtualScriptingMethod(enumerator, base, cache);
    }
    if (moveNext == nullptr || current == nullptr)
    {
        const std::string text = method != nullptr
                                     ? std::string("Coroutine '") + GetManagedMethodName(method) + "' couldn't be started!"
                                     : std::string("Coroutine couldn't be started!");
        LogMessage(text, 0, "", __LINE__, kLogModeLog, GetInstanceID());
        return nullptr;
    }
    CoroutineRecord* record = new CoroutineRecord();
    ++gLiveRecords;
    record->enumerator = enumerator;
    // The record keeps a raw pointer to the enumerator, so the handle must hold the object until
    // the final Release.
    record->enumeratorHandle = NewPinnedGCHandle(enumerator);
    record->method = method;
    record->moveNext = moveNext;
    record->current = current;
    record->behaviour = this;
    record->refCount = 1;
    // Linked before the first step, so that a stop called from inside that step finds the record.
    record->InsertBefore(m_Coroutines.node);

    record->Run();
    // The start call holds one reference and a pending wait another. If the first step yields
    // null, the count is 2 here and 1 after Release, and the record is returned. If MoveNext
    // returns false, the count is 1, Release frees the record, and the caller gets null.
    const int32_t count = record->refCount;
    record->Release();
    return count < 2 ? nullptr : record;
}

MonoObject* MonoBehaviour::StartCoroutineManaged(MonoObject* enumerator)
{
    if (!IsGameObjectActive())
    {
        ErrorStringObject(std::string("Coroutine couldn't be started because the the game object '") + GetName() +
                              "' is inactive!",
                          GetInstanceID());
        return nullptr;
    }
    return CreateManagedCoroutine(StartCoroutineFromEnumerator(enumerator, nullptr));
}

CoroutineRecord* MonoBehaviour::StartCoroutineByName(const char* methodName, MonoObject* argument)
{
    if (!IsGameObjectActive())
    {
        ErrorStringObject(std::string("Coroutine '") + methodName + "' couldn't be started because the the game object '" +
                              GetName() + "' is inactive!",
                          GetInstanceID());
        return nullptr;
    }
    ScriptingMethodRecord* method = FindMethod(methodName);
    if (method == nullptr)
    {
        ErrorStringObject(std::string("Coroutine '") + methodName + "' couldn't be started!", GetInstanceID());
        return nullptr;
    }
    return CallMethodAndStartCoroutine(method, argument);
}

MonoObject* MonoBehaviour::StartCoroutineByNameManaged(const char* methodName, MonoObject* argument)
{
    return CreateManagedCoroutine(StartCoroutineByName(methodName, argument));
}

void MonoBehaviour::StopCoroutineByName(const char* methodName)
{
    // Cancelled before the walk because Stop doesn't know about delayed calls. The walk then finds
    // a coroutine waiting on something else or in the middle of a step.
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCalls(this, &ContinueCoroutine, &SameMethodName, const_cast<char*>(methodName));
    for (CoroutineListNode* node = m_Coroutines.node.next; node != &m_Coroutines.node; node = node->next)
    {
        CoroutineRecord* record = static_cast<CoroutineRecord*>(node);
        const char* name = record->GetMethodName();
        if (name != nullptr && std::strcmp(name, methodName) == 0)
        {
            record->Stop();
            // Stop has unlinked the node and may have freed it, so the walk can't go on from it.
            return;
        }
    }
}

void MonoBehaviour::StopCoroutineByEnumerator(MonoObject* enumerator)
{
    if (enumerator == nullptr)
        return;
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCalls(this, &ContinueCoroutine, &SameEnumerator, enumerator);
    for (CoroutineListNode* node = m_Coroutines.node.next; node != &m_Coroutines.node; node = node->next)
    {
        CoroutineRecord* record = static_cast<CoroutineRecord*>(node);
        if (record->enumerator == enumerator)
        {
            record->Stop();
            return;
        }
    }
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_Coroutines.IsEmpty())
        return;
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCallsOfEither(this, &ContinueCoroutine, &ContinueCoroutine);
    // Stop unlinks its record first, so taking the head's next node each time reaches the end
    // without keeping a pointer to a freed one.
    while (!m_Coroutines.IsEmpty())
        static_cast<CoroutineRecord*>(m_Coroutines.node.next)->Stop();
}

int MonoBehaviour::CountCoroutines() const
{
    // A coroutine counts until it is stopped or its last reference goes, so one in its final step
    // is still included.
    int count = 0;
    for (const CoroutineListNode* node = m_Coroutines.node.next; node != &m_Coroutines.node; node = node->next)
        ++count;
    return count;
}
