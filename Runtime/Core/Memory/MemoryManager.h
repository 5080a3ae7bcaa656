#pragma once
// Labelled native allocation. Every request names a label, a file text and a line; the manager
// routes the label to its allocator, keeps each thread's temporary stack, finds the owner of any
// block it handed out, and reports exhausted memory.

#include "Runtime/Core/Memory/MemoryLabels.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

class BaseAllocator;
template <class Stack> class TLSAllocator;
class StackAllocator;

void* LabelledAlloc(size_t size, int alignment, MemoryLabel label, int options, const char* file, int line);
void* LabelledNew(size_t size, MemoryLabel label, MemoryLabel ignored, int alignment, const char* file, int line);
void LabelledFree(void* ptr, MemoryLabel label);
void* LabelledRealloc(void* ptr, size_t size, int alignment, MemoryLabel label, int options, const char* file, int line);

class MemoryManager
{
public:
    static MemoryManager& Get();

    void* Allocate(size_t size, int alignment, MemoryLabel label, int options = 0, const char* file = "", int line = 0);
    void Deallocate(void* ptr, MemoryLabel label);
    void* Reallocate(void* ptr, size_t size, int alignment, MemoryLabel label, int options = 0, const char* file = "",
                     int line = 0);
    void DeallocateFromOwner(void* ptr);

    BaseAllocator* GetAllocator(MemoryLabel label) const;
    BaseAllocator* GetAllocatorContainingPtr(const void* ptr) const;
    BaseAllocator* GetFallbackAllocator() const;
    BaseAllocator* GetTempAllocator() const;
    int GetAllocatorCount() const { return m_AllocatorCount; }
    BaseAllocator* GetAllocatorAt(int index) const { return m_Allocators[index]; }
    bool IsActive() const { return m_IsActive; }

    // Per-thread set-up and tear-down of the temporary stack; the first call on the main thread
    // also builds the default allocators. A size of 0 picks the default for the thread.
    static void ThreadInitialize(size_t stackSize = 0);
    static void ThreadCleanup();
    // The same on this manager rather than the process's.
    void InitializeThread(size_t stackSize);
    void CleanupThread();
    void InitializeDefaultAllocators();

    void FrameMaintenance(bool cleanup);

    // Prints and logs the report, then stops the process (see SetOutOfMemoryAbortHook).
    void OutOfMemoryError(size_t size, int alignment, MemoryLabel label, int line, const char* file);
    void AppendMemoryOverview(std::string& text) const;

    size_t GetTotalAllocatedMemory() const;
    size_t GetTotalReservedMemory() const;
    size_t GetTotalUnusedReservedMemory() const;

    // Called around the sweep of unused assets; nothing to do here.
    void StartLoggingAllocations() {}
    void StopLoggingAllocations() {}

    // A manager of its own in caller-provided storage of sizeof(MemoryManager) bytes, beside the
    // process's one; for exercising the bring-up and tear-down, which happen once per process.
    static MemoryManager* CreateInstance(void* storage);
    static void DestroyInstance(MemoryManager* manager);

    // The manager and its allocators live here, never on the heap.
    struct Arena
    {
        alignas(16) char bytes[4096];
    };

private:
    MemoryManager();
    ~MemoryManager() = delete;

    void* AllocateFromArena(size_t size);
    template <class T, class... Args> T* NewInArena(Args&&... args);

    enum { kMaxAllocators = 16 };

    int m_AllocatorCount;
    bool m_DefaultsCreated;
    bool m_IsActive;
    TLSAllocator<StackAllocator>* m_TempAllocator;
    BaseAllocator* m_FallbackAllocator;
    BaseAllocator* m_Allocators[kMaxAllocators];
    BaseAllocator* m_LabelAllocators[kMemLabelCount];
    Arena m_Arena;
    size_t m_ArenaUsed;
    TLSAllocator<StackAllocator>* m_ArenaTempAllocator;
};

inline MemoryManager& GetMemoryManager()
{
    return MemoryManager::Get();
}

void InitializeMemory();
void CleanupMemory();

// A request that may not fail and finds no memory is fatal: after the report the process stops.
// Tests replace the stop with a hook that may return, in which case the request gives null.
typedef void (*OutOfMemoryAbortHook)();
OutOfMemoryAbortHook SetOutOfMemoryAbortHook(OutOfMemoryAbortHook hook);

// Memory of graphics objects made outside the allocators (buffers, textures), keyed by the
// device's own identifiers.
void TrackGfxAllocation(uintptr_t key, int size, const void* owner, const char* file, int line);
void UntrackGfxAllocation(uintptr_t key);
bool GetTrackedGfxAllocation(uintptr_t key, int* size, const void** owner);

template <class T>
inline void VaravDeleteInternal(T* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    ptr->~T();
    LabelledFree(ptr, label);
}

#define VARAV_MALLOC(label, size) LabelledAlloc((size), 16, (label), 0, "", __LINE__)
#define VARAV_MALLOC_NULL(label, size) LabelledAlloc((size), 16, (label), kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__)
#define VARAV_MALLOC_ALIGNED(label, size, align) LabelledAlloc((size), (align), (label), 0, "", __LINE__)
#define VARAV_MALLOC_ALIGNED_NULL(label, size, align) \
    LabelledAlloc((size), (align), (label), kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__)
#define VARAV_REALLOC(label, ptr, size) LabelledRealloc((ptr), (size), 16, (label), 0, "", __LINE__)
#define VARAV_REALLOC_ALIGNED(label, ptr, size, align) LabelledRealloc((ptr), (size), (align), (label), 0, "", __LINE__)
#define VARAV_FREE(label, ptr) LabelledFree((ptr), (label))
// VARAV_NEW(Type, label)(constructor arguments)
#define VARAV_NEW(type, label) new (LabelledNew(sizeof(type), (label), (label), int(alignof(type)), "", __LINE__)) type
#define VARAV_NEW_ALIGNED(type, label, align) new (LabelledNew(sizeof(type), (label), (label), (align), "", __LINE__)) type
#define VARAV_DELETE(ptr, label)              \
    do                                        \
    {                                         \
        VaravDeleteInternal((ptr), (label));  \
        (ptr) = nullptr;                      \
    } while (0)
