#pragma once
// Inside the kit: which allocator the kit's blocks come from. Every live SDK is on a list; its
// calls name it for their thread while they run, so work done for one SDK is never charged to
// another, even with several alive or with a worker thread stepping one of its scenes.

#include "Platform/PhysicsKit/PhysicsKit.h"

#include <functional>
#include <map>
#include <set>
#include <utility>

namespace PhysicsKit
{
// Routes Bullet's own allocations through the kit's blocks. Idempotent; done before the first
// Bullet allocation of the process that the kit can see.
void InstallKitMemoryHooks();

void AddSDKAllocator(Allocator& allocator);
void RemoveSDKAllocator(Allocator& allocator);

// For the lifetime of the scope the calling thread's kit blocks come from `allocator` (null
// leaves the choice as it was).
class KitMemoryScope
{
public:
    explicit KitMemoryScope(Allocator* allocator);
    ~KitMemoryScope();
    KitMemoryScope(const KitMemoryScope&) = delete;
    KitMemoryScope& operator=(const KitMemoryScope&) = delete;

private:
    Allocator* m_Previous;
};

// The kit's own objects come from the kit's blocks too, like Bullet's.
struct KitAllocated
{
    static void* operator new(size_t size) { return AllocateKitMemory(size); }
    static void operator delete(void* memory) { FreeKitMemory(memory); }
};

template <class Key, class Value>
using KitMap = std::map<Key, Value, std::less<Key>, KitStlAllocator<std::pair<const Key, Value>>>;
template <class Key>
using KitSet = std::set<Key, std::less<Key>, KitStlAllocator<Key>>;
}
