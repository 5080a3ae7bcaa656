/*
 * Serves liblzma's memory requests from a single reusable buffer or from the engine's heap. A
 * request of exactly the cached size borrows the buffer if it is free; anything else goes to the
 * heap. Freeing tells the two apart by address, and one mutex guards the buffer and its lent flag.
 */
#include "Runtime/Streaming/WebStreamLzmaAllocator.h"

#include <lzma.h>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace
{
struct CachedDictionary
{
    Mutex mutex;
    void* buffer = nullptr;
    bool inUse = false;
};

CachedDictionary& GetCachedDictionary()
{
    // Allocated once and not destroyed, so the mutex stays usable for a decoder that is freed late
    // in process exit.
    static CachedDictionary* cached = new CachedDictionary();
    return *cached;
}

void* LzmaAllocCallback(void*, size_t count, size_t size)
{
    // Tests by division, because count * size could wrap to a small number and yield a block
    // shorter than the decoder expects.
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    return WebStreamLzmaAlloc(count * size);
}

void LzmaFreeCallback(void*, void* memory)
{
    WebStreamLzmaFree(memory);
}

const lzma_allocator gWebStreamLzmaAllocator = {&LzmaAllocCallback, &LzmaFreeCallback, nullptr};
}

void* WebStreamLzmaAlloc(size_t size)
{
    if (size == kWebStreamCachedDictionarySize)
    {
        CachedDictionary& cached = GetCachedDictionary();
        Mutex::AutoLock lock(cached.mutex);
        if (!cached.inUse)
        {
            // Allocated at the first request, and again if it was released since. If it fails, the
            // request still tries the heap below.
            if (cached.buffer == nullptr)
                cached.buffer = VARAV_MALLOC_NULL(kMemFile, kWebStreamCachedDictionarySize);
            if (cached.buffer != nullptr)
            {
                cached.inUse = true;
                return cached.buffer;
            }
        }
    }
    return VARAV_MALLOC_NULL(kMemFile, size == 0 ? 1 : size);
}

void WebStreamLzmaFree(void* memory)
{
    if (memory == nullptr)
        return;
    CachedDictionary& cached = GetCachedDictionary();
    {
        Mutex::AutoLock lock(cached.mutex);
        if (memory == cached.buffer)
        {
            // The buffer goes back to the cache and keeps its memory for the next decoder.
            cached.inUse = false;
            return;
        }
    }
    VARAV_FREE(kMemFile, memory);
}

bool IsWebStreamCachedDictionaryInUse()
{
    CachedDictionary& cached = GetCachedDictionary();
    Mutex::AutoLock lock(cached.mutex);
    return cached.inUse;
}

void ReleaseWebStreamCachedDictionary()
{
    CachedDictionary& cached = GetCachedDictionary();
    Mutex::AutoLock lock(cached.mutex);
    if (cached.buffer != nullptr && !cached.inUse)
    {
        VARAV_FREE(kMemFile, cached.buffer);
        cached.buffer = nullptr;
    }
}

const lzma_allocator* GetWebStreamLzmaAllocator()
{
    return &gWebStreamLzmaAllocator;
}

void RegisterWebStreamLzmaShutdown()
{
    RegisterStartupCallbacks(nullptr, &ReleaseWebStreamCachedDictionary, 0);
}
