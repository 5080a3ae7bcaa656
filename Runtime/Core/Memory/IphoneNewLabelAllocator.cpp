/*
 * Passes requests to the system heap and records each returned address in a bitmap guarded by a
 * mutex. An address is cleared before its block is released and set after a new one is obtained,
 * so a set bit stands for a live block.
 */
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
const size_t kSystemAlignment = 16;

void* SystemAllocate(size_t size, int alignment)
{
    if (size_t(alignment) <= kSystemAlignment)
        return std::malloc(size);
    // posix_memalign accepts only powers of two; another alignment, such as 48, gives null.
    void* ptr = nullptr;
    return posix_memalign(&ptr, size_t(alignment), size) == 0 ? ptr : nullptr;
}
}

IphoneNewLabelAllocator::~IphoneNewLabelAllocator()
{
    m_Bitmap.Release();
}

bool IphoneNewLabelAllocator::Register(const void* ptr)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Bitmap.Set(ptr) >= 0;
}

void* IphoneNewLabelAllocator::Allocate(size_t size, int alignment)
{
    void* ptr = SystemAllocate(size, alignment);
    if (ptr != nullptr && !Register(ptr))
    {
        std::free(ptr);
        return nullptr;
    }
    return ptr;
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (size_t(alignment) > kSystemAlignment)
    {
        void* moved = Allocate(size, alignment);
        if (moved == nullptr)
            return nullptr;
        std::memcpy(moved, ptr, std::min(size, malloc_usable_size(ptr)));
        Deallocate(ptr);
        return moved;
    }
    {
        // Cleared before realloc: once the old address is released, another thread may be given it
        // and register it, and a later Clear would wipe that entry.
        Mutex::AutoLock lock(m_Mutex);
        m_Bitmap.Clear(ptr);
    }
    // A size of 0 becomes 1, since realloc with 0 may free the block and return null, which would
    // look like a failure.
    void* moved = std::realloc(ptr, size != 0 ? size : 1);
    if (moved == nullptr)
    {
        // A failed realloc leaves the old block alive, so it is registered again.
        Register(ptr);
        return nullptr;
    }
    if (!Register(moved))
    {
        std::free(moved);
        return nullptr;
    }
    return moved;
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Bitmap.Clear(ptr);
    }
    std::free(ptr);
}

bool IphoneNewLabelAllocator::Contains(const void* ptr) const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Bitmap.Test(ptr);
}

size_t IphoneNewLabelAllocator::GetSystemPtrSize(const void* ptr) const
{
    // malloc_usable_size is called only for registered blocks; others report 0.
    return Contains(ptr) ? malloc_usable_size(const_cast<void*>(ptr)) : 0;
}
