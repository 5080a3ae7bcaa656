/*
 * Routes labelled requests, and plain new and delete, to one of several allocators built inside
 * the manager's own arena. Until the main thread runs InitializeThread, and again after its
 * CleanupThread, allocations go to the fallback heap; in between, a table indexed by label picks
 * the allocator. A block may be freed or resized under a different label or phase than it was made
 * in, so when the label's allocator does not own it, the owner is found by address. A request that
 * must not fail ends in a report and a stop. Graphics allocations are merely recorded in a
 * separate map.
 */
#include "Runtime/Core/Memory/MemoryManager.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Memory/VaravDefaultAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/ThreadUtility.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace
{
typedef DynamicHeapAllocator<LowLevelAllocator> FallbackAllocator;
typedef VaravDefaultAllocator<LowLevelAllocator> DefaultAllocator;
typedef TLSAllocator<StackAllocator> TempAllocator;

const size_t kMainThreadStackSize = 128 * 1024;
const size_t kWorkerThreadStackSize = 64 * 1024;
const size_t kFallbackPoolSize = 1024 * 1024;
const int kOutOfMemoryLogLine = 909;
const size_t kOutOfMemoryReportSize = 30720;

std::atomic<OutOfMemoryAbortHook> g_OutOfMemoryAbortHook{nullptr};
// Set while this thread builds a report, so that an allocation failing inside the report does not
// start another one. Being per thread, it does not silence failures elsewhere.
thread_local bool t_ReportingOutOfMemory = false;

// Rounds up to a multiple of 16, so 20 becomes 32. Arena blocks placed one after another thus keep
// 16-byte offsets.
constexpr size_t Padded(size_t size) { return (size + 15) & ~size_t(15); }
}

static_assert(sizeof(MemoryManager::Arena) >= Padded(sizeof(FallbackAllocator)) + Padded(sizeof(TempAllocator)) +
                                                   4 * Padded(sizeof(DefaultAllocator)) +
                                                   Padded(sizeof(IphoneNewLabelAllocator)),
              "the arena holds the manager's eight allocators");

const char* GetMemoryLabelName(MemoryLabel label)
{
    // Built from the same list macro as the enum, so the index of a name is its label number.
    static const char* const kNames[] = {
#define VARAV_LABEL_NAME(name) #name,
        VARAV_MEMORY_LABELS(VARAV_LABEL_NAME)
#undef VARAV_LABEL_NAME
    };
    if (label >= 0 && label < kMemLabelCount)
        return kNames[label];
    return "Custom";
}

// The hook replaces std::abort at the end of OutOfMemoryError; null brings std::abort back. If a
// hook returns, the failed request returns null to its caller.
OutOfMemoryAbortHook SetOutOfMemoryAbortHook(OutOfMemoryAbortHook hook)
{
    return g_OutOfMemoryAbortHook.exchange(hook);
}

MemoryManager& MemoryManager::Get()
{
    // Built on first use, in static storage: the first allocation of the process may come before
    // any dynamic initialisation.
    alignas(MemoryManager) static char storage[sizeof(MemoryManager)];
    // The object is reached through a pointer into raw storage, so no destructor runs at exit and
    // deletes made by late static destructors still find a manager. The constructor must not
    // allocate through operator new, which would enter Get again while this static is being
    // initialised.
    static MemoryManager* manager = new (storage) MemoryManager();
    return *manager;
}

MemoryManager* MemoryManager::CreateInstance(void* storage)
{
    return new (storage) MemoryManager();
}

// Ends an instance made by CreateInstance; the storage stays with the caller. Allocators go in
// reverse order of creation, with the fallback heap, which was built first, last.
void MemoryManager::DestroyInstance(MemoryManager* manager)
{
    if (manager->m_IsActive || manager->m_AllocatorCount != 0)
    {
        for (int i = manager->m_AllocatorCount - 1; i >= 0; --i)
            manager->m_Allocators[i]->~BaseAllocator();
        manager->m_AllocatorCount = 0;
    }
    if (manager->m_TempAllocator != nullptr)
        manager->m_TempAllocator->~TempAllocator();
    // CleanupThread on the main thread clears m_TempAllocator without destroying the object, so
    // this second pointer still reaches it. Without cleanup both pointers are equal, and the test
    // prevents a second destruction.
    if (manager->m_ArenaTempAllocator != nullptr && manager->m_ArenaTempAllocator != manager->m_TempAllocator)
        manager->m_ArenaTempAllocator->~TempAllocator();
    manager->m_FallbackAllocator->~BaseAllocator();
}

MemoryManager::MemoryManager()
    : m_AllocatorCount(0), m_DefaultsCreated(false), m_IsActive(false), m_TempAllocator(nullptr),
      m_FallbackAllocator(nullptr), m_ArenaUsed(0), m_ArenaTempAllocator(nullptr)
{
    m_FallbackAllocator = NewInArena<FallbackAllocator>(kFallbackPoolSize, 0, true, "ALLOC_FALLBACK");
    for (int i = 0; i < kMaxAllocators; ++i)
        m_Allocators[i] = nullptr;
    // The table is filled from the start, so GetAllocator gives a usable allocator for the named
    // labels before the defaults exist.
    for (int i = 0; i < kMemLabelCount; ++i)
        m_LabelAllocators[i] = m_FallbackAllocator;
}

// Hands out arena space by moving an offset forward; nothing is given back. Running out stops the
// process with a plain fputs, as no allocator may exist yet to report through.
void* MemoryManager::AllocateFromArena(size_t size)
{
    size = Padded(size);
    if (m_ArenaUsed + size > sizeof(m_Arena.bytes))
    {
        std::fputs("The memory manager's static arena is exhausted\n", stderr);
        std::abort();
    }
    void* ptr = m_Arena.bytes + m_ArenaUsed;
    m_ArenaUsed += size;
    return ptr;
}

template <class T, class... Args>
T* MemoryManager::NewInArena(Args&&... args)
{
    return new (AllocateFromArena(sizeof(T))) T(static_cast<Args&&>(args)...);
}

// Runs once, from the main thread's first InitializeThread. The order in which allocators enter
// m_Allocators is also the order in which GetAllocatorContainingPtr asks them; the temporary and
// fallback allocators stay out of that array and are asked separately.
void MemoryManager::InitializeDefaultAllocators()
{
    m_TempAllocator = NewInArena<TempAllocator>("ALLOC_TEMP_THREAD");
    m_ArenaTempAllocator = m_TempAllocator;

    BaseAllocator* defaultAllocator = NewInArena<DefaultAllocator>("ALLOC_DEFAULT");
    m_Allocators[m_AllocatorCount++] = defaultAllocator;
    // Every label gets the default allocator first, so the assignments that follow need to name
    // only the exceptions and must come after this loop.
    for (int i = 0; i < kMemLabelCount; ++i)
        m_LabelAllocators[i] = defaultAllocator;
    m_LabelAllocators[kMemTempAlloc] = m_TempAllocator;
    // Static strings stay on the fallback heap, which the main thread's cleanup does not destroy.
    m_LabelAllocators[kMemStaticString] = m_FallbackAllocator;

    BaseAllocator* newDelete = NewInArena<IphoneNewLabelAllocator>();
    m_Allocators[m_AllocatorCount++] = newDelete;
    m_LabelAllocators[kMemNewDelete] = newDelete;

    BaseAllocator* gameObject = NewInArena<DefaultAllocator>("ALLOC_GAMEOBJECT");
    m_Allocators[m_AllocatorCount++] = gameObject;
    BaseAllocator* gfx = NewInArena<DefaultAllocator>("ALLOC_GFX");
    m_Allocators[m_AllocatorCount++] = gfx;
    BaseAllocator* profiler = NewInArena<DefaultAllocator>("ALLOC_PROFILER");
    m_Allocators[m_AllocatorCount++] = profiler;

    for (MemoryLabel label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry,
                              kMemBatchedGeometry, kMemTexture})
        m_LabelAllocators[label] = gfx;
    m_LabelAllocators[kMemBaseObject] = gameObject;
    for (MemoryLabel label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_LabelAllocators[label] = profiler;

    m_DefaultsCreated = true;
    // Set last: until the table is complete, Allocate keeps to the fallback heap.
    m_IsActive = true;
}

BaseAllocator* MemoryManager::GetAllocator(MemoryLabel label) const
{
    if (label >= 0 && label < kMemLabelCount)
        return m_LabelAllocators[label];
    // No custom allocators are ever registered.
    return nullptr;
}

BaseAllocator* MemoryManager::GetFallbackAllocator() const
{
    return m_FallbackAllocator;
}

BaseAllocator* MemoryManager::GetTempAllocator() const
{
    return m_TempAllocator;
}

// Rounds the alignment, so 0 becomes 16 and 24 becomes 32, then asks the allocator for the label.
// With kAllocateOptionReturnNullIfOutOfMemory a failure is a silent null; otherwise it goes to
// OutOfMemoryError. A label without an allocator counts as a failure.
void* MemoryManager::Allocate(size_t size, int alignment, MemoryLabel label, int options, const char* file, int line)
{
    alignment = RoundAllocationAlignment(alignment);
    for (;;)
    {
        void* ptr;
        if (!m_IsActive)
            ptr = m_FallbackAllocator->Allocate(size, alignment);
        else if (label == kMemTempAlloc)
        {
            ptr = m_TempAllocator->Allocate(size, alignment);
            if (ptr == nullptr)
            {
                // A full temporary allocator is no error: the request is repeated once under
                // kMemDefault. A report after that names Default, not TempAlloc.
                label = kMemDefault;
                continue;
            }
        }
        else
        {
            BaseAllocator* allocator = GetAllocator(label);
            ptr = allocator ? allocator->Allocate(size, alignment) : nullptr;
        }
        if (ptr != nullptr || (options & kAllocateOptionReturnNullIfOutOfMemory))
            return ptr;
        OutOfMemoryError(size, alignment, label, line, file);
        return nullptr;
    }
}

void MemoryManager::Deallocate(void* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    if (!m_IsActive)
    {
        DeallocateFromOwner(ptr);
        return;
    }
    // A temporary block may have overflowed to the default allocator when it was made.
    // TryDeallocate then declines it and the owner is looked up by address.
    if (label == kMemTempAlloc)
    {
        if (!m_TempAllocator->TryDeallocate(ptr))
            DeallocateFromOwner(ptr);
        return;
    }
    BaseAllocator* allocator = GetAllocator(label);
    // The label is a hint that saves the search. Blocks made before the defaults existed, for
    // example, belong to the fallback heap whatever their label.
    if (allocator == nullptr || !allocator->DeallocateIfOwned(ptr))
        DeallocateFromOwner(ptr);
}

void MemoryManager::DeallocateFromOwner(void* ptr)
{
    if (BaseAllocator* owner = GetAllocatorContainingPtr(ptr))
        owner->Deallocate(ptr);
    else if (m_IsActive)
        std::free(ptr);
}

// Tries the label's own allocator first if it holds the block; otherwise moves the contents to a
// new block and frees the old one through its owner. Null for ptr makes it a plain Allocate. If
// the new block cannot be had, the old one is not touched.
void* MemoryManager::Reallocate(void* ptr, size_t size, int alignment, MemoryLabel label, int options, const char* file,
                                int line)
{
    if (ptr == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    alignment = RoundAllocationAlignment(alignment);
    for (;;)
    {
        if (!m_IsActive)
        {
            void* moved = m_FallbackAllocator->Reallocate(ptr, size, alignment);
            if (moved == nullptr && !(options & kAllocateOptionReturnNullIfOutOfMemory))
                OutOfMemoryError(size, alignment, label, line, file);
            return moved;
        }
        if (label == kMemTempAlloc)
        {
            if (void* moved = m_TempAllocator->Reallocate(ptr, size, alignment))
                return moved;
            // The temporary allocator could not resize it, so the block moves to the default
            // allocator. That one does not contain ptr, which leads to the copying path at the
            // end.
            label = kMemDefault;
            continue;
        }
        break;
    }

    BaseAllocator* allocator = GetAllocator(label);
    if (allocator != nullptr && allocator->Contains(ptr))
    {
        void* moved = allocator->Reallocate(ptr, size, alignment);
        if (moved != nullptr || (options & kAllocateOptionReturnNullIfOutOfMemory))
            return moved;
        OutOfMemoryError(size, alignment, label, line, file);
        return nullptr;
    }

    void* moved = Allocate(size, alignment, label, options, file, line);
    if (moved == nullptr)
        return nullptr;
    if (BaseAllocator* owner = GetAllocatorContainingPtr(ptr))
    {
        // The new_delete allocator keeps no sizes of its own; the system heap knows them.
        size_t oldSize = owner->GetPtrSize(ptr);
        // GetSystemPtrSize exists only on that class, hence the cast. The check on m_IsActive
        // matters because in the other phases the same table entry is the fallback heap, which is
        // of a different type.
        if (owner == m_LabelAllocators[kMemNewDelete] && m_IsActive)
            oldSize = static_cast<IphoneNewLabelAllocator*>(owner)->GetSystemPtrSize(ptr);
        // Copies the smaller of the two sizes: shrinking must not write past the new block,
        // growing must not read past the old one.
        std::memcpy(moved, ptr, std::min(size, oldSize));
        owner->Deallocate(ptr);
    }
    return moved;
}

BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* ptr) const
{
    // Temporary memory is asked first and the fallback heap last. Null means that no allocator
    // available on this thread claims the address.
    if (m_TempAllocator != nullptr && m_TempAllocator->Contains(ptr))
        return m_TempAllocator;
    for (int i = 0; i < m_AllocatorCount; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator->IsAvailableOnThisThread() && allocator->Contains(ptr))
            return allocator;
    }
    if (m_FallbackAllocator->Contains(ptr))
        return m_FallbackAllocator;
    return nullptr;
}

void MemoryManager::ThreadInitialize(size_t stackSize)
{
    Get().InitializeThread(stackSize);
}

void MemoryManager::ThreadCleanup()
{
    Get().CleanupThread();
}

// Gives the calling thread its temporary stack. The main thread's first call also builds the
// default allocators and gets 128 KiB instead of 64 KiB, unless stackSize is nonzero. A worker
// that calls before then returns without a stack, because there is no temporary allocator to
// attach it to.
void MemoryManager::InitializeThread(size_t stackSize)
{
    size_t defaultSize = kWorkerThreadStackSize;
    if (CurrentThread::IsMainThread() && !m_DefaultsCreated)
    {
        InitializeDefaultAllocators();
        defaultSize = kMainThreadStackSize;
    }
    if (m_TempAllocator == nullptr)
        return;
    // Comes after the defaults are built, so the stack object is taken from the allocator for
    // kMemManager, the label CleanupThread frees it with.
    void* memory = Allocate(sizeof(StackAllocator), 16, kMemManager, 0, "", __LINE__);
    StackAllocator* stack = new (memory) StackAllocator(stackSize ? stackSize : defaultSize, "ALLOC_TEMP_THREAD");
    m_TempAllocator->ThreadInitialize(stack);
}

void MemoryManager::CleanupThread()
{
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (m_TempAllocator != nullptr)
    {
        // The stack is detached before it is destroyed, so the temporary allocator no longer
        // refers to it, and its object is freed while the allocators still exist.
        if (StackAllocator* stack = m_TempAllocator->DetachCurrentThread())
        {
            stack->~StackAllocator();
            Deallocate(stack, kMemManager);
        }
    }

    // Workers stop here. The rest takes the shared allocators down, so other threads must be done
    // with them before the main thread arrives.
    if (!CurrentThread::IsMainThread())
        return;
    m_TempAllocator = nullptr;
    // Switched off before the allocators are destroyed, so an allocation made meanwhile goes to
    // the fallback heap. m_DefaultsCreated stays true, so a later InitializeThread does not build
    // them again.
    m_IsActive = false;
    for (int i = m_AllocatorCount - 1; i >= 0; --i)
    {
        m_Allocators[i]->~BaseAllocator();
        m_Allocators[i] = nullptr;
    }
    m_AllocatorCount = 0;
    // Points the labels away from the destroyed allocators.
    for (int i = 0; i < kMemLabelCount; ++i)
        m_LabelAllocators[i] = m_FallbackAllocator;
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    if (m_TempAllocator != nullptr)
        m_TempAllocator->FrameMaintenance(cleanup);
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

namespace
{
// Formats into a fixed buffer of the caller and needs no heap. Text that does not fit is cut off,
// and the result stays terminated.
struct ReportBuffer
{
    char* text;
    size_t capacity;
    size_t length;

    void Append(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (length + 1 >= capacity)
            return;
        va_list args;
        va_start(args, format);
        int written = std::vsnprintf(text + length, capacity - length, format, args);
        va_end(args);
        // vsnprintf returns the length the full text would have had, so it is capped. With
        // capacity 4096 and length 4090, a 20-character line stores 5 characters and sets length
        // to 4095; later calls then return at once.
        if (written > 0)
            length = std::min(capacity - 1, length + size_t(written));
    }
};

void AppendOverview(const MemoryManager& manager, ReportBuffer& out)
{
    out.Append("Memory overview\n\n");
    for (int i = 0; i < manager.GetAllocatorCount(); ++i)
    {
        BaseAllocator* a = manager.GetAllocatorAt(i);
        if (a == nullptr)
            continue;
        out.Append("\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", a->GetName(), a->GetAllocatedMemorySize(),
                   a->GetPeakAllocatedMemorySize(), a->GetReservedMemorySize());
    }
}
}

void MemoryManager::AppendMemoryOverview(std::string& text) const
{
    char buffer[4096];
    ReportBuffer out{buffer, sizeof(buffer), 0};
    AppendOverview(*this, out);
    // The figures are already collected here, so an allocation made by the growing string does not
    // show up in them.
    text.append(buffer, out.length);
}

void MemoryManager::OutOfMemoryError(size_t size, int alignment, MemoryLabel label, int line, const char* file)
{
    // The report is built without the heap, which has just failed; a failure while reporting
    // goes straight to the stop.
    if (!t_ReportingOutOfMemory)
    {
        t_ReportingOutOfMemory = true;
        static Mutex reportLock;
        // The report buffer is static to spare the stack of a failing thread, so threads take
        // turns. A nested failure on the same thread skips this block and does not wait for a lock
        // it already holds.
        Mutex::AutoLock lock(reportLock);
        static char report[kOutOfMemoryReportSize];
        ReportBuffer out{report, sizeof(report), 0};
        out.Append("Could not allocate memory: System out of memory!\n");
        out.Append("Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, alignment, GetMemoryLabelName(label));
        out.Append("Allocation happend at: Line:%d in %s\n", line, file ? file : "");
        AppendOverview(*this, out);
        ConsolePrintf("%s", report);
        LogMessage(report, 0, "", kOutOfMemoryLogLine, kLogModeFatalError);
        t_ReportingOutOfMemory = false;
    }
    if (OutOfMemoryAbortHook hook = g_OutOfMemoryAbortHook.load())
        hook();
    else
        std::abort();
}

// Adds up the temporary allocator and those in m_Allocators; the fallback heap is not included.
// After the main thread's cleanup the sum is 0.
size_t MemoryManager::GetTotalAllocatedMemory() const
{
    size_t total = m_TempAllocator ? m_TempAllocator->GetAllocatedMemorySize() : 0;
    for (int i = 0; i < m_AllocatorCount; ++i)
        total += m_Allocators[i]->GetAllocatedMemorySize();
    return total;
}

size_t MemoryManager::GetTotalReservedMemory() const
{
    size_t total = m_TempAllocator ? m_TempAllocator->GetReservedMemorySize() : 0;
    for (int i = 0; i < m_AllocatorCount; ++i)
        total += m_Allocators[i]->GetReservedMemorySize();
    return total;
}

size_t MemoryManager::GetTotalUnusedReservedMemory() const
{
    return GetTotalReservedMemory() - GetTotalAllocatedMemory();
}

void* LabelledAlloc(size_t size, int alignment, MemoryLabel label, int options, const char* file, int line)
{
    return MemoryManager::Get().Allocate(size, alignment, label, options, file, line);
}

// The second label is ignored. Options are 0, so a failure is reported and does not quietly return
// null.
void* LabelledNew(size_t size, MemoryLabel label, MemoryLabel, int alignment, const char* file, int line)
{
    return MemoryManager::Get().Allocate(size, alignment, label, 0, file, line);
}

void LabelledFree(void* ptr, MemoryLabel label)
{
    MemoryManager::Get().Deallocate(ptr, label);
}

void* LabelledRealloc(void* ptr, size_t size, int alignment, MemoryLabel label, int options, const char* file, int line)
{
    return MemoryManager::Get().Reallocate(ptr, size, alignment, label, options, file, line);
}

// Has to run on the main thread to build the default allocators; the 0 selects the default stack
// size.
void InitializeMemory()
{
    MemoryManager::ThreadInitialize(0);
}

void CleanupMemory()
{
    MemoryManager::ThreadCleanup();
}

// Graphics allocations made outside the allocators.
namespace
{
// The file pointer is stored as passed, so the string must outlive the record. String literals
// such as __FILE__ do.
struct GfxAllocationRecord
{
    int size;
    const void* owner;
    const char* file;
    int line;
};
// The map's nodes are allocated under kMemMemoryProfiler, apart from the memory being tracked.
typedef std::map<uintptr_t, GfxAllocationRecord, std::less<uintptr_t>,
                 stl_allocator<std::pair<const uintptr_t, GfxAllocationRecord>, kMemMemoryProfiler>>
    GfxAllocationMap;

// A local static is built on first use, so tracking works even during static initialisation.
Mutex& GfxTrackingMutex()
{
    static Mutex mutex;
    return mutex;
}
GfxAllocationMap* g_GfxAllocations = nullptr;
}

// Records an allocation under its key and takes no ownership. A key already present is reported as
// an error and keeps its first record. Without an owner, the key itself is stored as the owner.
void TrackGfxAllocation(uintptr_t key, int size, const void* owner, const char* file, int line)
{
    Mutex::AutoLock lock(GfxTrackingMutex());
    if (g_GfxAllocations == nullptr)
        g_GfxAllocations = new GfxAllocationMap();
    auto found = g_GfxAllocations->find(key);
    if (found != g_GfxAllocations->end())
    {
        const GfxAllocationRecord& r = found->second;
        char text[1024];
        std::snprintf(text, sizeof(text), "allocation 0x%p already registered @ %s:l%d size %d; now calling from %s:l%d size %d?",
                      reinterpret_cast<void*>(key), r.file ? r.file : "", r.line, r.size, file ? file : "", line, size);
        ErrorString(text);
        return;
    }
    g_GfxAllocations->emplace(key, GfxAllocationRecord{size, owner ? owner : reinterpret_cast<const void*>(key), file, line});
}

// Key 0 is ignored, and erasing a key that was not recorded does nothing.
void UntrackGfxAllocation(uintptr_t key)
{
    if (key == 0)
        return;
    Mutex::AutoLock lock(GfxTrackingMutex());
    if (g_GfxAllocations == nullptr)
        g_GfxAllocations = new GfxAllocationMap();
    g_GfxAllocations->erase(key);
}

// Both output pointers may be null, and neither target is written when the result is false.
bool GetTrackedGfxAllocation(uintptr_t key, int* size, const void** owner)
{
    Mutex::AutoLock lock(GfxTrackingMutex());
    if (g_GfxAllocations == nullptr)
        return false;
    auto found = g_GfxAllocations->find(key);
    if (found == g_GfxAllocations->end())
        return false;
    if (size)
        *size = found->second.size;
    if (owner)
        *owner = found->second.owner;
    return true;
}

// Plain language allocations go through the manager too, under NewDelete. A failed request that
// may not fail stops the process after the report, so these never throw std::bad_alloc.
namespace
{
inline void* NewDeleteAllocate(size_t size, size_t alignment, int options, const char* file)
{
    // new must give a distinct non-null address even for 0 bytes, so the size is raised to 4.
    if (size == 0)
        size = 4;
    return MemoryManager::Get().Allocate(size, int(alignment), kMemNewDelete, options, file, 0);
}

inline void NewDeleteFree(void* ptr)
{
    MemoryManager::Get().Deallocate(ptr, kMemNewDelete);
}
}

// The plain forms ask for 16-byte alignment. The nothrow forms pass the option that turns a
// failure into null; the others go to the report and the stop.
void* operator new(size_t size) { return NewDeleteAllocate(size, 16, 0, "Overloaded New"); }
void* operator new[](size_t size) { return NewDeleteAllocate(size, 16, 0, "Overloaded New[]"); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NewDeleteAllocate(size, 16, kAllocateOptionReturnNullIfOutOfMemory, "Overloaded New");
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NewDeleteAllocate(size, 16, kAllocateOptionReturnNullIfOutOfMemory, "Overloaded New[]");
}
void* operator new(size_t size, std::align_val_t alignment) { return NewDeleteAllocate(size, size_t(alignment), 0, "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t alignment) { return NewDeleteAllocate(size, size_t(alignment), 0, "Overloaded New[]"); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewDeleteAllocate(size, size_t(alignment), kAllocateOptionReturnNullIfOutOfMemory, "Overloaded New");
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewDeleteAllocate(size, size_t(alignment), kAllocateOptionReturnNullIfOutOfMemory, "Overloaded New[]");
}

// The size and alignment arguments are dropped in these forms: Deallocate finds the owner from the
// address alone, so one path serves them all.
void operator delete(void* ptr) noexcept { NewDeleteFree(ptr); }
void operator delete[](void* ptr) noexcept { NewDeleteFree(ptr); }
void operator delete(void* ptr, size_t) noexcept { NewDeleteFree(ptr); }
void operator delete[](void* ptr, size_t) noexcept { NewDeleteFree(ptr); }
void operator delete(void* ptr, const std::nothrow_t&) noexcept { NewDeleteFree(ptr); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { NewDeleteFree(ptr); }
void operator delete(void* ptr, std::align_val_t) noexcept { NewDeleteFree(ptr); }
void operator delete[](void* ptr, std::align_val_t) noexcept { NewDeleteFree(ptr); }
void operator delete(void* ptr, size_t, std::align_val_t) noexcept { NewDeleteFree(ptr); }
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept { NewDeleteFree(ptr); }
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { NewDeleteFree(ptr); }
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { NewDeleteFree(ptr); }
