// Each block carries, in the 16 bytes before it, the allocator it came from and the address that
// allocator returned, so a block made for one SDK goes back to it even when freed while another
// SDK is at work, and a block made without any SDK goes back to the C library.

#include "Platform/PhysicsKit/PhysicsKitMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace PhysicsKit
{
namespace KitMemoryDetail
{
struct BlockHeader
{
    Allocator* owner;
    void* base;
};
static_assert(sizeof(BlockHeader) <= 16, "the header must fit the 16 bytes before a block");

const size_t kKitBlockHeaderBytes = 16;
const int kMaxLiveSDKs = 16;

thread_local Allocator* tScopeAllocator = nullptr;

std::mutex gLiveMutex;
Allocator* gLive[kMaxLiveSDKs] = {};
int gLiveCount = 0;
std::atomic<Allocator*> gNewestLive{nullptr};

void* BulletAlignedAlloc(size_t size, int alignment)
{
    return AllocateKitMemory(size, alignment > 16 ? size_t(alignment) : 16);
}

void* BulletAlloc(size_t size)
{
    return AllocateKitMemory(size);
}

void BulletFree(void* memory)
{
    FreeKitMemory(memory);
}

Allocator* CurrentAllocator()
{
    if (tScopeAllocator != nullptr)
        return tScopeAllocator;
    return gNewestLive.load(std::memory_order_acquire);
}

// Before any SDK exists: the first kit call of the process, or the kit library's start-up,
// whichever comes first.
struct HookInstaller
{
    HookInstaller() { InstallKitMemoryHooks(); }
} gHookInstaller;
}

void* AllocateKitMemory(size_t size, size_t alignment)
{
    using namespace KitMemoryDetail;
    alignment = std::max<size_t>(alignment, 16);
    // Room for the header and, past 16, for moving the block up to its alignment.
    const size_t extra = kKitBlockHeaderBytes + (alignment > 16 ? alignment : 0);
    if (size > SIZE_MAX - extra)
        return nullptr;
    Allocator* owner = CurrentAllocator();
    void* base = owner != nullptr ? owner->malloc(size + extra) : std::malloc(size + extra);
    if (base == nullptr)
        return nullptr;
    uintptr_t user = reinterpret_cast<uintptr_t>(base) + kKitBlockHeaderBytes;
    user = (user + alignment - 1) & ~(uintptr_t(alignment) - 1);
    BlockHeader* header = reinterpret_cast<BlockHeader*>(user - kKitBlockHeaderBytes);
    header->owner = owner;
    header->base = base;
    return reinterpret_cast<void*>(user);
}

void FreeKitMemory(void* memory)
{
    using namespace KitMemoryDetail;
    if (memory == nullptr)
        return;
    const BlockHeader* header = reinterpret_cast<const BlockHeader*>(static_cast<uint8_t*>(memory) - kKitBlockHeaderBytes);
    Allocator* owner = header->owner;
    void* base = header->base;
    if (owner != nullptr)
        owner->free(base);
    else
        std::free(base);
}

void InstallKitMemoryHooks()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        btAlignedAllocSetCustomAligned(&KitMemoryDetail::BulletAlignedAlloc, &KitMemoryDetail::BulletFree);
        btAlignedAllocSetCustom(&KitMemoryDetail::BulletAlloc, &KitMemoryDetail::BulletFree);
    });
}

void AddSDKAllocator(Allocator& allocator)
{
    using namespace KitMemoryDetail;
    std::lock_guard<std::mutex> lock(gLiveMutex);
    if (gLiveCount < kMaxLiveSDKs)
        gLive[gLiveCount++] = &allocator;
    gNewestLive.store(&allocator, std::memory_order_release);
}

void RemoveSDKAllocator(Allocator& allocator)
{
    using namespace KitMemoryDetail;
    std::lock_guard<std::mutex> lock(gLiveMutex);
    // The newest entry naming it goes: SDKs sharing one allocator each hold an entry.
    for (int i = gLiveCount - 1; i >= 0; --i)
        if (gLive[i] == &allocator)
        {
            std::copy(gLive + i + 1, gLive + gLiveCount, gLive + i);
            --gLiveCount;
            break;
        }
    gNewestLive.store(gLiveCount > 0 ? gLive[gLiveCount - 1] : nullptr, std::memory_order_release);
}

KitMemoryScope::KitMemoryScope(Allocator* allocator) : m_Previous(KitMemoryDetail::tScopeAllocator)
{
    if (allocator != nullptr)
        KitMemoryDetail::tScopeAllocator = allocator;
}

KitMemoryScope::~KitMemoryScope()
{
    KitMemoryDetail::tScopeAllocator = m_Previous;
}
}
