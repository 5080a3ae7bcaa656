/*
 * Runs the allocator template on top of a counting heap that can be told to refuse requests, and
 * checks alignment, recorded sizes, ownership queries, byte accounting, reallocation and failed
 * requests. The last two tests drive OwnershipBitmap directly with made-up addresses; there Set
 * and Clear return the change in bookkeeping bytes, positive for memory taken and negative for
 * memory given back. The heap's limit is static and so shared by every test, which is why it is
 * lowered through a Scope object that restores it.
 */
#include "Runtime/Core/Memory/VaravDefaultAllocator.h"
#include "Tests/Runtime/Core/Memory/TestLowLevelAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
typedef VaravDefaultAllocator<TestLowLevelAllocator> TestDefaultAllocator;
}

TEST(VaravDefaultAllocatorTest, AlignsAndRecordsExactSize)
{
    TestDefaultAllocator allocator("test");
    struct Case
    {
        size_t size;
        // The last row asks for zero bytes and is held to the same rules: a non-null aligned
        // pointer, recorded size 0, owned until it is freed.
        int alignment;
    } cases[] = {{1, 16}, {16, 16}, {17, 16}, {100, 32}, {5, 64}, {4096, 128}, {0, 16}};
    for (const Case& c : cases)
    {
        void* p = allocator.Allocate(c.size, c.alignment);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % c.alignment) << c.size << "/" << c.alignment;
        EXPECT_EQ(c.size, allocator.GetPtrSize(p));
        EXPECT_TRUE(allocator.Contains(p));
        EXPECT_TRUE(allocator.OwnsObjectMemory(p));
        std::memset(p, 0xAB, c.size);
        allocator.Deallocate(p);
        // The pointer dangles here, so the query concerns the bare address and must be answered
        // without reading the freed block.
        EXPECT_FALSE(allocator.Contains(p));
    }
    EXPECT_FALSE(allocator.OwnsObjectMemory(nullptr));
}

TEST(VaravDefaultAllocatorTest, ContainsOnlyItsOwnBlockStarts)
{
    TestDefaultAllocator a("a"), b("b");
    char* p = static_cast<char*>(a.Allocate(256, 16));
    char* q = static_cast<char*>(b.Allocate(256, 16));
    EXPECT_TRUE(a.Contains(p));
    // Both offsets lie inside the 256-byte block and are 16-aligned like a real block start, so
    // neither range nor alignment can reject them; only the recorded start counts.
    EXPECT_FALSE(a.Contains(p + 16));
    EXPECT_FALSE(a.Contains(p + 128));
    EXPECT_FALSE(a.Contains(q));
    EXPECT_FALSE(b.Contains(p));
    // A stack address that no allocator handed out must give a plain false.
    int local;
    EXPECT_FALSE(a.Contains(&local));
    a.Deallocate(p);
    b.Deallocate(q);
}

TEST(VaravDefaultAllocatorTest, AccountingReturnsAndPeakStays)
{
    TestDefaultAllocator allocator("test");
    std::vector<void*> blocks;
    size_t total = 0;
    // Sizes 8, 16, ... 512 make 64 blocks and a total of 8 * (64 * 65 / 2) = 16640 bytes.
    for (size_t size = 8; size <= 8 * 64; size += 8)
    {
        blocks.push_back(allocator.Allocate(size, 16));
        total += size;
    }
    EXPECT_EQ(total, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(int(blocks.size()), allocator.GetNumberOfAllocations());
    // Reserved memory is the payload plus a fixed cost per block: with 23 bytes each, 16640 + 64 *
    // 23 = 18112.
    EXPECT_EQ(total + blocks.size() * AllocationHeader::kBookkeepingPerBlock, allocator.GetReservedMemorySize());
    // Bookkeeping also counts bitmap leaves, as the leaf test below shows, so this sum is larger
    // than the reserved figure.
    EXPECT_EQ(total + allocator.GetBookKeepingMemorySize(), allocator.GetAllocatorSizeTotalUsed());
    for (void* p : blocks)
        allocator.Deallocate(p);
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, allocator.GetReservedMemorySize());
    // The peak is the highest total ever reached, so freeing everything leaves it at 16640.
    EXPECT_EQ(total, allocator.GetPeakAllocatedMemorySize());
}

TEST(VaravDefaultAllocatorTest, BitmapTableSizesFollowThePointerWidth)
{
    EXPECT_EQ(68u, sizeof(OwnershipBitmap::Leaf));
    // With 8-byte pointers this is 4104 bytes, and 65544 for each of the two tables above it.
    // Together 8192 * 8192 * 512 leaves of 8192 bytes each span 2^48 bytes of address space.
    EXPECT_EQ(512 * sizeof(void*) + 8, size_t(OwnershipBitmap::kThirdLevelTableSize));
    EXPECT_EQ(8192 * sizeof(void*) + 8, size_t(OwnershipBitmap::kSecondLevelTableSize));
    EXPECT_EQ(8192 * sizeof(void*) + 8, size_t(OwnershipBitmap::kRootTableSize));
    EXPECT_EQ(8192, OwnershipBitmap::kLeafSpan);
    EXPECT_EQ(23u, size_t(AllocationHeader::kBookkeepingPerBlock));
}

TEST(VaravDefaultAllocatorTest, FreeingLastBlockOfALeafGivesTheLeafBack)
{
    TestDefaultAllocator allocator("test");
    void* p = allocator.Allocate(32, 16);
    void* q = allocator.Allocate(32, 16);
    // The heap decides where the blocks land, so the test works out whether they share an
    // 8192-byte span: 0x1000 and 0x1040 would, 0x1FF0 and 0x2010 would not.
    const bool sameLeaf = reinterpret_cast<uintptr_t>(p) / 8192 == reinterpret_cast<uintptr_t>(q) / 8192;
    const size_t perBlock = AllocationHeader::kBookkeepingPerBlock;

    size_t before = allocator.GetBookKeepingMemorySize();
    allocator.Deallocate(p);
    // If q still has a bit in the same leaf, freeing p returns only the per-block cost; otherwise
    // p's leaf was its own and goes too.
    EXPECT_EQ(before - allocator.GetBookKeepingMemorySize(), perBlock + (sameLeaf ? 0 : size_t(OwnershipBitmap::kLeafSize)));
    before = allocator.GetBookKeepingMemorySize();
    allocator.Deallocate(q);
    // q is the last block, so its leaf goes in either case. The difference is exactly one leaf,
    // which means the upper tables stay allocated and counted.
    EXPECT_EQ(before - allocator.GetBookKeepingMemorySize(), perBlock + size_t(OwnershipBitmap::kLeafSize));
}

TEST(VaravDefaultAllocatorTest, ReallocateKeepsContentBothWays)
{
    TestDefaultAllocator allocator("test");
    struct Case
    {
        size_t from, to;
        int alignment;
    } cases[] = {{100, 40, 16}, {40, 5000, 16}, {64, 64, 16}, {300, 900, 64}, {900, 17, 32}};
    for (const Case& c : cases)
    {
        unsigned char* p = static_cast<unsigned char*>(allocator.Allocate(c.from, c.alignment));
        // Since 7 is odd, the pattern repeats only every 256 bytes, so content copied from a
        // slightly wrong offset shows up.
        for (size_t i = 0; i < c.from; ++i)
            p[i] = (unsigned char)(i * 7);
        unsigned char* q = static_cast<unsigned char*>(allocator.Reallocate(p, c.to, c.alignment));
        ASSERT_NE(nullptr, q);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(q) % c.alignment);
        EXPECT_EQ(c.to, allocator.GetPtrSize(q));
        // Only the common prefix is defined after a resize: going from 100 to 40 compares 40
        // bytes, going from 40 to 5000 also compares 40.
        for (size_t i = 0; i < std::min(c.from, c.to); ++i)
            ASSERT_EQ((unsigned char)(i * 7), q[i]) << i;
        EXPECT_TRUE(allocator.Contains(q));
        // The new size replaces the old one in the accounting: after 40 to 5000 the total is 5000,
        // not 5040.
        EXPECT_EQ(c.to, allocator.GetAllocatedMemorySize());
        allocator.Deallocate(q);
    }
}

TEST(VaravDefaultAllocatorTest, FailedAllocationsLeaveStateUntouched)
{
    TestDefaultAllocator allocator("test");
    unsigned char* p = static_cast<unsigned char*>(allocator.Allocate(64, 16));
    std::memset(p, 0x5A, 64);
    {
        // Requests of 1 MiB and up fail inside this block, so both 2 MiB requests below are
        // refused. The closing brace lifts the limit again.
        TestLowLevelAllocator::Scope refuse(1 << 20);
        EXPECT_EQ(nullptr, allocator.Allocate(2 << 20, 16));
        // A failed reallocation does not consume its input: p still belongs to the caller, keeps
        // its bytes and must be freed as usual.
        EXPECT_EQ(nullptr, allocator.Reallocate(p, 2 << 20, 16));
    }
    EXPECT_TRUE(allocator.Contains(p));
    EXPECT_EQ(64u, allocator.GetPtrSize(p));
    EXPECT_EQ(64u, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(1, allocator.GetNumberOfAllocations());
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(0x5A, p[i]);
    allocator.Deallocate(p);
}

// The bitmap keeps the leaf it touched last; a leaf freed while remembered must not be written
// or read again, and a block in its span must get a fresh leaf. Addresses only: the bitmap never
// touches the blocks themselves.
TEST(VaravDefaultAllocatorTest, OwnershipBitmapForgetsALeafItFrees)
{
    const long leaf = long(OwnershipBitmap::kLeafSize);
    // a and a2 are 64 bytes apart in one 8192-byte span and share a leaf; b is 0x6000 bytes
    // further, three spans on, and needs its own.
    const void* a = reinterpret_cast<const void*>(uintptr_t(0x7f0000100000));
    const void* a2 = reinterpret_cast<const void*>(uintptr_t(0x7f0000100040));
    const void* b = reinterpret_cast<const void*>(uintptr_t(0x7f0000106000));
    OwnershipBitmap bitmap;
    // The first Set also has to create the tables above the leaf, hence more than one leaf's worth
    // of bytes.
    EXPECT_GT(bitmap.Set(a), leaf);
    EXPECT_EQ(0, bitmap.Set(a2));
    EXPECT_EQ(leaf, bitmap.Set(b));
    EXPECT_EQ(-leaf, bitmap.Clear(b));
    EXPECT_FALSE(bitmap.Test(b));
    // Clearing an address whose leaf is already gone changes nothing and must not count the leaf a
    // second time.
    EXPECT_EQ(0, bitmap.Clear(b));
    EXPECT_EQ(leaf, bitmap.Set(b));
    EXPECT_TRUE(bitmap.Test(b));

    // a2 still has its bit in this leaf, so the leaf stays until that bit is cleared as well.
    EXPECT_EQ(0, bitmap.Clear(a));
    EXPECT_FALSE(bitmap.Test(a));
    EXPECT_TRUE(bitmap.Test(a2));
    EXPECT_EQ(-leaf, bitmap.Clear(a2));
    EXPECT_FALSE(bitmap.Test(a2));
    EXPECT_EQ(leaf, bitmap.Set(a));
    EXPECT_TRUE(bitmap.Test(a));
    EXPECT_TRUE(bitmap.Test(b));
    bitmap.Release();
    // After Release there are no tables left, and a lookup must answer false instead of following
    // the old ones.
    EXPECT_FALSE(bitmap.Test(a));
}

// An emptied leaf is kept for the next span that needs one; it must come back empty, whatever
// bits it held, and count as a new leaf in the bookkeeping again.
TEST(VaravDefaultAllocatorTest, AReusedLeafStartsEmpty)
{
    const long leaf = long(OwnershipBitmap::kLeafSize);
    const auto at = [](uintptr_t a) { return reinterpret_cast<const void*>(a); };
    OwnershipBitmap bitmap;
    EXPECT_GT(bitmap.Set(at(0x7f0000200040)), leaf);
    EXPECT_EQ(-leaf, bitmap.Clear(at(0x7f0000200040)));
    // Another span, the same offsets in it: the old bit must not show there.
    EXPECT_EQ(leaf, bitmap.Set(at(0x7f0000202100)));
    // Offset 0x40 is the one the leaf held for the span at 0x200000, so a bit left over from there
    // would make this true.
    EXPECT_FALSE(bitmap.Test(at(0x7f0000202040)));
    EXPECT_TRUE(bitmap.Test(at(0x7f0000202100)));
    // The first span must no longer lead to the leaf that now serves the second one.
    EXPECT_FALSE(bitmap.Test(at(0x7f0000200040)));
    EXPECT_EQ(-leaf, bitmap.Clear(at(0x7f0000202100)));
    bitmap.Release();
}
