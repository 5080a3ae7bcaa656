/*
 * Runs stray writes against the pool and default allocators and expects AddressSanitizer to end
 * the process, then checks that reallocation leaves live bytes writable. The death cases sit in a
 * table of captureless lambdas, so each builds its own allocator and shares no state with the
 * next. It is compiled only under __SANITIZE_ADDRESS__, as the expected reports come from the
 * sanitizer.
 */
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/VaravDefaultAllocator.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer sees inside the pools and behind blocks only through the poisoning; these checks
// fail if a pool's free space or a block's slack is left open.
namespace
{
// The volatile access keeps the compiler from dropping a store that is never read back.
void Touch(volatile char* p)
{
    *p = 1;
}
}

TEST(MemoryPoisoningDeathTest, WritesOutsideLiveBlocksAreCaught)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char* what;
        void (*run)();
    } cases[] = {
        {"past the end of a pool block",
         [] {
             DynamicHeapAllocator<LowLevelAllocator> heap(1 << 20, 0, true, "heap");
             char* p = static_cast<char*>(heap.Allocate(40, 16));
             // Offset 39 is the last requested byte and 40 the first beyond it; since 40 is a
             // multiple of 8, a sanitizer granule ends exactly between them.
             Touch(p + 39);
             Touch(p + 40);
         }},
        {"into a freed pool block",
         [] {
             DynamicHeapAllocator<LowLevelAllocator> heap(1 << 20, 0, true, "heap");
             // A second live block keeps the heap from becoming empty when p is freed.
             char* keep = static_cast<char*>(heap.Allocate(16, 16));
             char* p = static_cast<char*>(heap.Allocate(200, 16));
             heap.Deallocate(p);
             Touch(p + 100);
             heap.Deallocate(keep);
         }},
        {"into a pool's untouched space",
         [] {
             DynamicHeapAllocator<LowLevelAllocator> heap(1 << 20, 0, true, "heap");
             char* p = static_cast<char*>(heap.Allocate(16, 16));
             Touch(p + 4096);
         }},
        {"past the end of a default block",
         [] {
             VaravDefaultAllocator<LowLevelAllocator> allocator("default");
             char* p = static_cast<char*>(allocator.Allocate(33, 16));
             // Offset 32 is the only requested byte in the granule 32 to 39, so offset 34 lands in
             // a partly open one.
             Touch(p + 32);
             Touch(p + 34);
         }},
    };
    for (const Case& c : cases)
        // A write into a partly open granule is reported as an overflow.
        EXPECT_DEATH(c.run(), "AddressSanitizer: (use-after-poison|heap-buffer-overflow)") << c.what;
}

TEST(MemoryPoisoningTest, LiveBytesStayOpenThroughReallocation)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(1 << 20, 0, true, "heap");
    char* p = static_cast<char*>(heap.Allocate(40, 16));
    for (int i = 0; i < 40; ++i)
        p[i] = char(i);
    char* grown = static_cast<char*>(heap.Reallocate(p, 3000, 16));
    for (int i = 0; i < 3000; ++i)
        grown[i] = char(i);
    // Raising the alignment to 64 while shrinking may force a move; the first 10 values must
    // survive either way.
    char* shrunk = static_cast<char*>(heap.Reallocate(grown, 10, 64));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(char(i), shrunk[i]);
    heap.Deallocate(shrunk);
    EXPECT_EQ(0u, heap.GetReservedMemorySize());
}

#endif
