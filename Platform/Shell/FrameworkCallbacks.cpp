/*
 * Keeps posted callbacks in a mutex-guarded list that a delivery takes out whole and runs in
 * posting order.
 */
#include "Platform/Shell/FrameworkCallbacks.h"

#include <mutex>
#include <vector>

#include "Runtime/Core/Memory/STLAllocator.h"

namespace
{
typedef std::vector<FrameworkCallback, stl_allocator<FrameworkCallback, kMemInput>> Callbacks;

std::mutex gMutex;
Callbacks gWaiting;
}

void PostFrameworkCallback(FrameworkCallback callback)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gWaiting.push_back(std::move(callback));
}

void DeliverFrameworkCallbacks()
{
    Callbacks due;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        due.swap(gWaiting);
    }
    // Run without the lock: a callback may post the platform's next answer.
    for (FrameworkCallback& callback : due)
        callback();
}

void DiscardFrameworkCallbacks()
{
    // Declared before the lock, so it is destroyed after the mutex is released: a captured
    // object's destructor may then post without deadlocking.
    Callbacks dropped;
    std::lock_guard<std::mutex> lock(gMutex);
    dropped.swap(gWaiting);
}
