/*
 * Keeps scheduled calls in a multimap ordered by due time and runs those that are due when Update
 * is given a matching mask. ScheduleCall fills a record, Update walks from the earliest one to the
 * first still in the future, and the cancel methods take records out early. Callbacks may change
 * the queue during that walk, so m_Next holds the position to go on from and Remove moves it off
 * an erased record.
 */
#include "Runtime/Core/Misc/DelayedCallManager.h"

#include "Runtime/Core/Containers/BlockPool.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

#include <new>

IMPLEMENT_OBJECT_CLASS(DelayedCallManager)
IMPLEMENT_OBJECT_SERIALIZE(DelayedCallManager)

namespace
{
enum
{
    kNodeBubbleSize = 32768
};
BlockPool* gNodePool = nullptr;
}

BlockPool& GetDelayedCallNodePool(int blockSize)
{
    // Kept for the life of the process: managers destroyed late still return their nodes here.
    if (gNodePool == nullptr)
        gNodePool = new BlockPool(true, "mempoolalloc", blockSize, kNodeBubbleSize, kMemPoolAlloc);
    return *gNodePool;
}

template <class T>
T* DelayedCallNodeAllocator<T>::allocate(size_t n)
{
    // The pool hands out single nodes only; deallocate tests the same n, so each block returns to
    // where it came from.
    if (n != 1)
        return static_cast<T*>(::operator new(n * sizeof(T)));
    void* block = GetDelayedCallNodePool(int(sizeof(T))).Allocate(int(sizeof(T)));
    if (block == nullptr)
        throw std::bad_alloc();
    return static_cast<T*>(block);
}

template <class T>
void DelayedCallNodeAllocator<T>::deallocate(T* p, size_t n)
{
    if (n != 1)
        ::operator delete(p);
    else
        GetDelayedCallNodePool(int(sizeof(T))).Deallocate(p);
}

DelayedCallManager::DelayedCallManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Queue(), m_Next(m_Queue.end()), m_PassCounter(0)
{
}

DelayedCallManager::~DelayedCallManager()
{
    ClearAll();
}

DelayedCallManager::Callback* DelayedCallManager::ScheduleCall(DelayedCall* call, Object* target, float delay,
                                                               void* userData, float repeatRate,
                                                               CleanupUserData* cleanup, int mode)
{
    const double now = GetCurrentEngineTime();
    Callback record;
    // Added as double and then narrowed to float, the key type. At time 10 a delay of 2.5 gives
    // 12.5, and a delay of 0 gives 9.
    record.time = float((delay == 0.0f ? -1.0 : double(delay)) + now);
    record.frame = (mode & kWaitForNextFrame) ? GetEngineFrameCount() + 1 : -1;
    record.repeatRate = repeatRate;
    record.repeat = repeatRate != 0.0f;
    record.userData = userData;
    record.call = call;
    record.cleanup = cleanup;
    record.target = target != nullptr ? target->GetInstanceID() : 0;
    record.mode = mode;
    // Update raises the counter before its walk, so a record made between passes is free to run in
    // the next one, while one made by a callback carries the running pass's stamp and waits.
    record.stamp = m_PassCounter;
    // A multimap inserts after every equal key, so equal times keep their scheduling order.
    Container::iterator it = m_Queue.insert(std::make_pair(record.time, record));
    // Points into the queue node: valid until the record is removed, and a repeating call gets a
    // new node at each run.
    return &it->second;
}

void DelayedCallManager::Remove(Container::iterator it)
{
    // Called from a callback during Update, this may erase the very record Update would visit
    // next; stepping m_Next first keeps it valid.
    if (it == m_Next)
        ++m_Next;
    m_Queue.erase(it);
}

void DelayedCallManager::Update(int mask)
{
    const float now = float(GetCurrentEngineTime());
    const int32_t frame = GetEngineFrameCount();
    ++m_PassCounter;

    Container::iterator it = m_Queue.begin();
    while (it != m_Queue.end())
    {
        if (it->first > now)
            break;
        m_Next = std::next(it);
        Callback& record = it->second;
        if ((record.mode & mask) == 0 || record.stamp == m_PassCounter || record.frame > frame)
        {
            it = m_Next;
            continue;
        }

        Object* target = Object::FindLoadedObject(record.target);
        // Remove frees the node, and record with it, so the rest works on a copy.
        const Callback copy = record;
        if (target == nullptr)
        {
            Remove(it);
            if (copy.cleanup != nullptr && copy.userData != nullptr)
                copy.cleanup(copy.userData);
        }
        else if (!copy.repeat)
        {
            // Taken out before the call, so a callback that cancels its own calls does not find
            // this record and the cleanup below runs once.
            Remove(it);
            copy.call(target, copy.userData);
            if (copy.cleanup != nullptr && copy.userData != nullptr)
                copy.cleanup(copy.userData);
        }
        else
        {
            Callback again = copy;
            // Counts from the due time, not from now, so lateness does not add up: due at 5 with
            // rate 2 and run at 5.3, the next is due at 7.
            again.time += again.repeatRate;
            if (again.mode & kWaitForNextFrame)
                again.frame = frame + 1;
            // Queued before the call, so the callback can cancel its own repetition.
            m_Queue.insert(std::make_pair(again.time, again));
            Remove(it);
            copy.call(target, copy.userData);
        }
        it = m_Next;
    }
    m_Next = m_Queue.end();
}

void DelayedCallManager::CancelCalls(Object* target, DelayedCall* call, ShouldCancelCall* match, void* userData)
{
    const int32_t id = target != nullptr ? target->GetInstanceID() : 0;
    for (Container::iterator it = m_Queue.begin(); it != m_Queue.end();)
    {
        Container::iterator current = it++;
        const Callback& record = current->second;
        if (record.target != id || record.call != call)
            continue;
        if (match != nullptr && match(record.userData, userData) != 1)
            continue;
        const Callback copy = record;
        Remove(current);
        if (copy.cleanup != nullptr && copy.userData != nullptr)
            copy.cleanup(copy.userData);
    }
}

void DelayedCallManager::CancelCallsOfEither(Object* target, DelayedCall* callA, DelayedCall* callB)
{
    // One walk covers both callbacks; user data plays no part in the choice.
    const int32_t id = target != nullptr ? target->GetInstanceID() : 0;
    for (Container::iterator it = m_Queue.begin(); it != m_Queue.end();)
    {
        Container::iterator current = it++;
        const Callback& record = current->second;
        if (record.target != id || (record.call != callA && record.call != callB))
            continue;
        const Callback copy = record;
        Remove(current);
        if (copy.cleanup != nullptr && copy.userData != nullptr)
            copy.cleanup(copy.userData);
    }
}

bool DelayedCallManager::HasScheduledCall(Object* target, DelayedCall* call, ShouldCancelCall* match, void* userData)
{
    const int32_t id = target != nullptr ? target->GetInstanceID() : 0;
    for (const auto& entry : m_Queue)
    {
        const Callback& record = entry.second;
        if (record.target == id && record.call == call && (match == nullptr || match(record.userData, userData) != 0))
            return true;
    }
    return false;
}

void DelayedCallManager::ClearAll()
{
    for (const auto& entry : m_Queue)
        if (entry.second.cleanup != nullptr && entry.second.userData != nullptr)
            entry.second.cleanup(entry.second.userData);
    m_Queue.clear();
    // When a callback of a running Update clears the queue, this makes that loop stop at end().
    m_Next = m_Queue.end();
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    Object* manager = GetManagerAtIndex(kDelayedCallManagerSlot);
    if (manager == nullptr || manager->GetClassID() != DelayedCallManager::GetClassIDStatic())
        return nullptr;
    return static_cast<DelayedCallManager*>(manager);
}

DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}

namespace
{
void DestroyDelayedObject(Object* target, void*)
{
    DestroyObjectImmediateChecked(target, false);
}
}

void ScheduleDelayedDestroy(Object* object, float delay)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
        return;
    // Mode 3 is 1 | 2: whichever of the fixed-step or dynamic updates comes first once the call is
    // due. Without kWaitForNextFrame it may still run in the current frame.
    manager->ScheduleCall(&DestroyDelayedObject, object, delay, nullptr, 0.0f, nullptr, 3);
}
