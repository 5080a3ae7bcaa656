/*
 * Exercises a last-in, first-out allocator whose entries carry a header in front of the caller's
 * bytes. Entries come from one fixed block or, when that cannot serve them, from the process heap
 * under kMemTempOverflow. An entry freed below the top is only marked and is popped once those
 * above it are gone. Tests that spill compare the overflow allocator's size before and after, so
 * they need nothing else in the process to allocate there meanwhile.
 */
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
const size_t kStack = 65536;

// The heap entries of a stack are served under TempOverflow by the process's manager.
BaseAllocator* OverflowAllocator()
{
    return GetMemoryManager().GetAllocator(kMemTempOverflow);
}

// Steps back one header from the caller's pointer to read where the entry's raw memory begins. For
// a spilled entry that is the address the overflow allocator knows, as the caller's pointer lies
// behind the header area.
void* EntryStart(void* ptr)
{
    return reinterpret_cast<StackAllocator::Header*>(static_cast<char*>(ptr) - sizeof(StackAllocator::Header))->start;
}
}

TEST(StackAllocatorTest, HeaderAreaFollowsPointerWidthAndAlignment)
{
    // With 8-byte pointers the header takes 24 bytes. The area in front of an entry is that size
    // rounded up to the alignment: 32 for 16 or 32, 64 for 64.
    EXPECT_EQ(3 * sizeof(void*), sizeof(StackAllocator::Header));
    struct Case
    {
        int alignment;
        size_t area;
    } cases[] = {{16, 32}, {32, 32}, {64, 64}, {128, 128}};
    for (const Case& c : cases)
        EXPECT_EQ(c.area, StackAllocator::HeaderArea(c.alignment)) << c.alignment;
}

TEST(StackAllocatorTest, ThePeakIsTheMostTheEntriesHeldAtOnce)
{
    StackAllocator stack(kStack, "stack");
    void* a = stack.Allocate(100, 16);
    void* b = stack.Allocate(200, 16);
    stack.Deallocate(b);
    void* c = stack.Allocate(50, 16);
    // The high point was 100 + 200; with b popped, a and c hold only 150.
    EXPECT_EQ(300u, stack.GetPeakAllocatedMemorySize());
    c = stack.Reallocate(c, 500, 16);
    // The top entry grows in place, so the peak is 100 + 500 = 600. Holding a copy beside the old
    // 50 bytes would have made it 650.
    EXPECT_EQ(600u, stack.GetPeakAllocatedMemorySize());
    c = stack.Reallocate(c, 20, 16);
    stack.Deallocate(c);
    stack.Deallocate(a);
    EXPECT_EQ(0u, stack.GetAllocatedMemorySize());
    EXPECT_EQ(600u, stack.GetPeakAllocatedMemorySize());
}

TEST(StackAllocatorTest, OutOfOrderFreesPopTogether)
{
    StackAllocator stack(kStack, "stack");
    void* a = stack.Allocate(100, 16);
    void* b = stack.Allocate(200, 16);
    void* c = stack.Allocate(300, 16);
    EXPECT_EQ(c, stack.GetTop());
    EXPECT_EQ(600u, stack.GetAllocatedMemorySize());
    // The total adds one header per entry to the 600 payload bytes but leaves out alignment
    // padding.
    EXPECT_EQ(600u + 3 * sizeof(StackAllocator::Header), stack.GetAllocatorSizeTotalUsed());
    stack.Deallocate(b);
    EXPECT_EQ(c, stack.GetTop());
    // b lies below the top, so its 200 bytes still count. Popping c takes b along and leaves only
    // a's 100.
    EXPECT_EQ(600u, stack.GetAllocatedMemorySize());
    stack.Deallocate(c);
    EXPECT_EQ(a, stack.GetTop());
    EXPECT_EQ(100u, stack.GetAllocatedMemorySize());
    void* d = stack.Allocate(16, 16);
    // a's 100 bytes are padded by 12 to reach 112, a multiple of 16, and d's 32-byte header area
    // follows. The address shows that the space of b and c is used again.
    EXPECT_EQ(static_cast<char*>(a) + 100 + 12 + 32, static_cast<char*>(d));
    stack.Deallocate(d);
    stack.Deallocate(a);
    EXPECT_EQ(nullptr, stack.GetTop());
    EXPECT_EQ(kStack, stack.GetReservedMemorySize());
}

TEST(StackAllocatorTest, EntriesAreAlignedAndSized)
{
    StackAllocator stack(kStack, "stack");
    std::vector<void*> entries;
    struct Case
    {
        // The table includes a size of 0, which must still give an aligned entry inside the block
        // with a recorded size of 0.
        size_t size;
        int alignment;
    } cases[] = {{1, 16}, {3, 64}, {17, 32}, {0, 16}, {1000, 128}};
    for (const Case& c : cases)
    {
        void* p = stack.Allocate(c.size, c.alignment);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % c.alignment);
        EXPECT_TRUE(stack.IsInBlock(p));
        EXPECT_EQ(c.size, stack.GetPtrSize(p));
        EXPECT_TRUE(stack.Contains(p));
        entries.push_back(p);
    }
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        stack.Deallocate(*it);
    EXPECT_EQ(nullptr, stack.GetTop());
}

TEST(StackAllocatorTest, WhatDoesNotFitSpillsToTempOverflow)
{
    StackAllocator stack(kStack, "stack");
    const size_t overflowBefore = OverflowAllocator()->GetAllocatedMemorySize();

    void* big = stack.Allocate(70000, 16);
    ASSERT_NE(nullptr, big);
    EXPECT_FALSE(stack.IsInBlock(big));
    EXPECT_TRUE(stack.Contains(big));
    EXPECT_TRUE(OverflowAllocator()->Contains(EntryStart(big)));
    std::memset(big, 3, 70000);

    // Freed while not the top: it stays until the entry above goes, then is given back.
    void* above = stack.Allocate(10, 16);
    // With a heap entry on top, even 10 bytes go to the heap, although the block itself is empty.
    EXPECT_FALSE(stack.IsInBlock(above));
    stack.Deallocate(big);
    EXPECT_GT(OverflowAllocator()->GetAllocatedMemorySize(), overflowBefore);
    stack.Deallocate(above);
    EXPECT_EQ(overflowBefore, OverflowAllocator()->GetAllocatedMemorySize());
    EXPECT_EQ(nullptr, stack.GetTop());
}

// A request stays in the block only while its total is below the block size. 65504 + 32 is exactly
// 65536 and spills; 65488 + 32 = 65520 stays; 65496 + 32 = 65528 rounds up to 65536 and spills.
TEST(StackAllocatorTest, ExactFitGoesToTheHeap)
{
    struct Case
    {
        size_t size;
        bool inBlock;
    } cases[] = {
        // total = size + 32 rounded to 16; the block holds 65536 bytes.
        {kStack - 32, false},
        {kStack - 48, true},
        {kStack - 40, false},
    };
    for (const Case& c : cases)
    {
        StackAllocator stack(kStack, "stack");
        void* p = stack.Allocate(c.size, 16);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.inBlock, stack.IsInBlock(p)) << c.size;
        stack.Deallocate(p);
    }
}

TEST(StackAllocatorTest, ReallocateTopInPlaceAndLowerEntriesMove)
{
    StackAllocator stack(kStack, "stack");
    unsigned char* a = static_cast<unsigned char*>(stack.Allocate(64, 16));
    for (int i = 0; i < 64; ++i)
        a[i] = (unsigned char)i;
    // a is the top entry, so both growing to 1000 and shrinking to 10 keep its address.
    EXPECT_EQ(a, stack.Reallocate(a, 1000, 16));
    EXPECT_EQ(1000u, stack.GetPtrSize(a));
    EXPECT_EQ(a, stack.Reallocate(a, 10, 16));

    void* b = stack.Allocate(64, 16);
    // With b above it, a cannot grow in place, so its bytes are copied to a new top entry. Only
    // the first 10 are compared, because a was last shrunk to 10.
    unsigned char* moved = static_cast<unsigned char*>(stack.Reallocate(a, 500, 16));
    EXPECT_NE(a, moved);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(i, moved[i]);
    EXPECT_EQ(moved, stack.GetTop());
    // The old entry is marked freed: popping the new one and b unwinds everything.
    stack.Deallocate(moved);
    EXPECT_EQ(b, stack.GetTop());
    stack.Deallocate(b);
    EXPECT_EQ(nullptr, stack.GetTop());

    // Shrinking an entry below the top stays in place.
    void* c = stack.Allocate(300, 16);
    void* d = stack.Allocate(10, 16);
    EXPECT_EQ(c, stack.Reallocate(c, 200, 16));
    EXPECT_EQ(200u, stack.GetPtrSize(c));
    stack.Deallocate(d);
    stack.Deallocate(c);
}

TEST(StackAllocatorTest, ReallocatingHeapEntryBelowTopKeepsChain)
{
    const size_t overflowBefore = OverflowAllocator()->GetAllocatedMemorySize();
    // Indices into entries: 0 is the block entry, 1 the grown heap entry, 2 the last one
    // allocated. The orders cover freeing bottom up, top down and from the middle, and all must
    // end with an empty stack.
    const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}};
    for (const auto& order : orders)
    {
        StackAllocator stack(kStack, "stack");
        void* inBlock = stack.Allocate(60000, 16);
        void* heapLow = stack.Allocate(20000, 16);
        // 60000 bytes plus the header area leave 5504 in the block, so the 20000 spill. This entry
        // then keeps heapLow from being the top when it is grown.
        void* heapTop = stack.Allocate(100, 16);
        ASSERT_FALSE(stack.IsInBlock(heapLow));
        std::memset(heapLow, 9, 20000);
        ConsoleCapture console;
        void* grown = stack.Reallocate(heapLow, 90000, 16);
        // The text must match the allocator's message letter for letter, since this check passes
        // whenever the text is absent.
        EXPECT_FALSE(console.Contains("Allocation no found in temp allocation list"));
        ASSERT_NE(nullptr, grown);
        for (int i = 0; i < 20000; ++i)
            ASSERT_EQ(9, static_cast<unsigned char*>(grown)[i]);
        EXPECT_TRUE(stack.Contains(grown));
        void* entries[3] = {inBlock, grown, heapTop};
        for (int i : order)
            stack.Deallocate(entries[i]);
        EXPECT_EQ(nullptr, stack.GetTop());
        EXPECT_EQ(overflowBefore, OverflowAllocator()->GetAllocatedMemorySize());
    }
}

TEST(StackAllocatorTest, DestructionGivesBackLiveHeapEntries)
{
    const size_t overflowBefore = OverflowAllocator()->GetAllocatedMemorySize();
    {
        StackAllocator stack(kStack, "stack");
        stack.Allocate(100, 16);
        stack.Allocate(70000, 16);
        stack.Allocate(80000, 16);
        // Only the 70000 and 80000 byte entries come from the heap. Headers and padding may add to
        // their sum, so this is a lower bound.
        EXPECT_GE(OverflowAllocator()->GetAllocatedMemorySize(), overflowBefore + 150000);
    }
    // Nothing was deallocated, so the destructor alone has to return both heap entries.
    EXPECT_EQ(overflowBefore, OverflowAllocator()->GetAllocatedMemorySize());
}

TEST(StackAllocatorTest, ContainsWalksOnlyHeapEntriesAboveTheBlock)
{
    StackAllocator stack(kStack, "stack");
    int local;
    EXPECT_FALSE(stack.Contains(&local));
    void* a = stack.Allocate(10, 16);
    void* h = stack.Allocate(70000, 16);
    // b lands on the heap because h is the top, which puts h one step down the chain when it is
    // looked up.
    void* b = stack.Allocate(10, 16);
    EXPECT_TRUE(stack.Contains(a));
    EXPECT_TRUE(stack.Contains(h));
    EXPECT_TRUE(stack.Contains(b));
    EXPECT_FALSE(stack.Contains(&local));
    // A heap entry is recognised only by the exact pointer handed out, not by an address inside
    // it.
    EXPECT_FALSE(stack.Contains(static_cast<char*>(h) + 16));
    stack.Deallocate(b);
    stack.Deallocate(h);
    stack.Deallocate(a);
}
