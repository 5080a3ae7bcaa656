#pragma once
// Runs callbacks on engine objects later, optionally repeating, and only in chosen phases of the
// frame: delayed destruction, Invoke and InvokeRepeating, the first Start of script behaviours and
// the continuation of coroutines. The player loop runs an update several times per frame, each
// with a mask of the phases that may run now:
//   4  once per frame, before the fixed-step loop
//   1  after each fixed step
//   2  after the Update pass and again after the LateUpdate pass
//   32 at the end of the frame
// A call's mode selects the masks that may run it (bits 0, 1, 2 and 5); mode bit 3 holds it back
// until the next frame. A call whose target object has gone is dropped and only its cleanup runs;
// a callback never sees a missing target. Main thread only, no locks.

#include "Runtime/Core/GameCode/GameManager.h"

#include <cstdint>
#include <functional>
#include <map>

class BlockPool;

// Queue nodes come from one fixed-block pool that lives as long as the process.
template <class T>
class DelayedCallNodeAllocator
{
public:
    typedef T value_type;
    DelayedCallNodeAllocator() = default;
    template <class U>
    DelayedCallNodeAllocator(const DelayedCallNodeAllocator<U>&) {}
    T* allocate(size_t n);
    void deallocate(T* p, size_t n);
    template <class U>
    bool operator==(const DelayedCallNodeAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const DelayedCallNodeAllocator<U>&) const { return false; }
};

// The pool of the queue nodes ("mempoolalloc", label PoolAlloc), made on first use.
BlockPool& GetDelayedCallNodePool(int blockSize);

class DelayedCallManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(DelayedCallManager, GlobalGameManager, 98)
public:
    typedef void DelayedCall(Object* target, void* userData);
    typedef void CleanupUserData(void* userData);
    // Exactly 1 means "this record"; any other answer keeps it.
    typedef int ShouldCancelCall(void* recordUserData, void* userData);

    enum
    {
        kRunFixedFrameRate = 1,
        kRunDynamicFrameRate = 2,
        kRunStartupFrame = 4,
        kWaitForNextFrame = 8,
        kEndOfFrame = 32
    };

    struct Callback
    {
        float time;
        int32_t frame;
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCall* call;
        CleanupUserData* cleanup;
        int32_t target;
        int32_t mode;
        int32_t stamp;
    };

    typedef std::multimap<float, Callback, std::less<float>, DelayedCallNodeAllocator<std::pair<const float, Callback>>>
        Container;

    DelayedCallManager(MemoryLabel label, ObjectCreationMode mode);
    ~DelayedCallManager() override;

    // A delay of exactly 0 is due one second in the past, ahead of everything due now.
    Callback* ScheduleCall(DelayedCall* call, Object* target, float delay, void* userData, float repeatRate,
                           CleanupUserData* cleanup, int mode);
    virtual void Update(int mask);
    void CancelCalls(Object* target, DelayedCall* call, ShouldCancelCall* match, void* userData);
    void CancelCallsOfEither(Object* target, DelayedCall* callA, DelayedCall* callB);
    bool HasScheduledCall(Object* target, DelayedCall* call, ShouldCancelCall* match, void* userData);
    void ClearAll();

    const Container& GetQueue() const { return m_Queue; }
    int32_t GetPassCounter() const { return m_PassCounter; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    void Remove(Container::iterator it);

    Container m_Queue;
    Container::iterator m_Next;
    int32_t m_PassCounter;
};

enum { kDelayedCallManagerSlot = 8 };

// The manager in its table slot, or null.
DelayedCallManager* GetDelayedCallManagerPtr();
// Only once the global managers exist; callers that may run before use the pointer form.
DelayedCallManager& GetDelayedCallManager();

// Destroys the object at the next update whose mask meets mode 3 after the delay (0 for null).
void ScheduleDelayedDestroy(Object* object, float delay);
