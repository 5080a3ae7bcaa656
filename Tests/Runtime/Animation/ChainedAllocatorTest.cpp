/*
 * Exercises a block-chaining allocator from outside: the tests make requests, then read the bytes
 * and allocation count that the kMemAnimation allocator reports. Subtracting a reading taken
 * beforehand turns those totals into the capacity and number of blocks the chain holds, with
 * kBlockOverhead added per block. Returned memory is also checked for alignment and, in some
 * tests, written over its full size. The totals cover the whole label, so other allocations under
 * it between two readings would upset the differences.
 */
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Rezizuv/ValueConstant.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
using rezizuv::memory::ChainedAllocator;

size_t AnimationBytes() { return MemoryManager::Get().GetAllocator(kMemAnimation)->GetAllocatedMemorySize(); }
int AnimationAllocations() { return MemoryManager::Get().GetAllocator(kMemAnimation)->GetNumberOfAllocations(); }

// Header plus alignment slack of every block, on top of its capacity.
const size_t kBlockOverhead = sizeof(ChainedAllocator::Block) + 15;

bool Aligned(const void* pointer, uint32_t alignment) { return reinterpret_cast<uintptr_t>(pointer) % alignment == 0; }

struct Request
{
    uint32_t size;
    uint32_t alignment;
};

// The reserve is applied before the requests. Block capacities are compared as a sum and a count,
// so their order in the list is not checked.
struct BlockCase
{
    const char* name;
    uint32_t reserve;
    std::vector<Request> requests;
    // Capacities of the blocks the allocator holds afterwards.
    std::vector<size_t> blocks;
};

TEST(ChainedAllocatorTest, RequestsFillBlocksAndOpenNewOnesWhenTheyDoNotFit)
{
    // {10000, 4} expects {4096, 10000} because the first block is made at the block size even when
    // the request cannot fit it. The {8, 4} after it opens a third block: the chain does not go
    // back to the unused first one.
    const BlockCase cases[] = {
        {"nothing asked, nothing made", 0, {}, {}},
        {"a size 0 request still makes the first block", 0, {{0, 16}}, {4096}},
        {"small requests share the first block", 0, {{100, 4}, {200, 8}, {1000, 16}}, {4096}},
        {"a request above the block size gets a block of its own size", 0, {{10000, 4}}, {4096, 10000}},
        {"later small requests start another block of the block size", 0, {{10000, 4}, {8, 4}}, {4096, 10000, 4096}},
        // 4090 bytes fit 4096 with the cursor aligned, but not with the worst slack of 16 - 1.
        {"the worst alignment slack is always reserved", 0, {{4090, 16}}, {4096, 4096}},
        {"an exact fit with alignment 1 stays", 0, {{4096, 1}}, {4096}},
        {"a reserve on an empty chain is a block of exactly that size", 10000, {{4000, 4}, {5000, 4}, {996, 1}}, {10000}},
        {"a reserve of 0 adds nothing", 0, {{1, 1}}, {4096}},
    };
    for (const BlockCase& c : cases)
    {
        const size_t before = AnimationBytes();
        const int allocationsBefore = AnimationAllocations();
        {
            // The inner scope ends the allocator's life before the last two checks, so they show
            // that destruction gives the blocks back.
            ChainedAllocator allocator(4096);
            allocator.Reserve(c.reserve);
            for (const Request& r : c.requests)
            {
                void* memory = allocator.Allocate(r.size, r.alignment);
                ASSERT_NE(memory, nullptr) << c.name;
                EXPECT_TRUE(Aligned(memory, r.alignment)) << c.name;
                std::memset(memory, 0xAB, r.size);
            }
            size_t expected = 0;
            for (size_t capacity : c.blocks)
                expected += capacity + kBlockOverhead;
            EXPECT_EQ(AnimationBytes() - before, expected) << c.name;
            EXPECT_EQ(AnimationAllocations() - allocationsBefore, int(c.blocks.size())) << c.name;
            // IsEmpty speaks of blocks, not of bytes handed out: the size 0 request leaves the
            // chain non-empty.
            EXPECT_EQ(allocator.IsEmpty(), c.blocks.empty()) << c.name;
        }
        EXPECT_EQ(AnimationBytes(), before) << c.name;
        EXPECT_EQ(AnimationAllocations(), allocationsBefore) << c.name;
    }
}

TEST(ChainedAllocatorTest, ReservedDataLandsInOneBlockBackToBack)
{
    ChainedAllocator allocator(4096);
    allocator.Reserve(10000);
    const size_t reserved = AnimationBytes();
    uint8_t* first = static_cast<uint8_t*>(allocator.Allocate(4000, 4));
    // 4000 + 5996 is 9996, and the worst slack of 3 for alignment 4 makes 9999, still inside the
    // 10000 reserved.
    uint8_t* second = static_cast<uint8_t*>(allocator.Allocate(5996, 4));
    EXPECT_EQ(second, first + 4000);
    EXPECT_EQ(AnimationBytes(), reserved);
    // A reserve on a chain that has blocks is at least the block size.
    allocator.Reserve(16);
    EXPECT_EQ(AnimationBytes(), reserved + 4096 + kBlockOverhead);
}

TEST(ChainedAllocatorTest, ResetFreesEveryBlockAndTheAllocatorServesAgain)
{
    const size_t before = AnimationBytes();
    ChainedAllocator allocator(4096);
    allocator.Reset();
    EXPECT_EQ(AnimationBytes(), before);
    // Two requests of 3000 cannot share 4096 bytes, so the five need five blocks and Reset has a
    // real chain to free.
    for (int i = 0; i < 5; ++i)
        allocator.Allocate(3000, 16);
    EXPECT_GT(AnimationBytes(), before + 5 * 3000);
    allocator.Reset();
    EXPECT_TRUE(allocator.IsEmpty());
    EXPECT_EQ(AnimationBytes(), before);
    EXPECT_EQ(allocator.GetBlockSize(), 4096u);
    EXPECT_NE(allocator.Allocate(8, 8), nullptr);
    EXPECT_EQ(AnimationBytes(), before + 4096 + kBlockOverhead);
    allocator.Deallocate(nullptr);
}

TEST(ChainedAllocatorTest, AStrictAlignmentBeyondTheBlockAlignmentStaysInsideItsBlock)
{
    // The block size equals the request size, which leaves no room for padding: alignment 32 can
    // need up to 64 + 31 = 95 bytes.
    ChainedAllocator allocator(64);
    for (uint32_t alignment : {32u, 64u, 128u})
    {
        void* memory = allocator.Allocate(64, alignment);
        ASSERT_NE(memory, nullptr);
        EXPECT_TRUE(Aligned(memory, alignment));
        // Under the address sanitizer a write past the block would stop the test.
        std::memset(memory, 1, 64);
    }
}

TEST(ChainedAllocatorTest, ValueRecordsAreConstructedWithTheirDefaults)
{
    ChainedAllocator allocator(4096);
    // Unlike Allocate with size 0, a count of 0 makes no block.
    EXPECT_EQ(allocator.ConstructArray16(0), nullptr);
    EXPECT_TRUE(allocator.IsEmpty());
    rezizuv::ValueConstant* values = allocator.ConstructArray16(3);
    ASSERT_NE(values, nullptr);
    EXPECT_TRUE(Aligned(values, 16));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(values[i].m_ID, 0u);
        EXPECT_EQ(values[i].m_TypeID, 0u);
        // This default is not 0, so memory that was merely zeroed would not pass.
        EXPECT_EQ(values[i].m_Type, 10u);
        EXPECT_EQ(values[i].m_Index, 0u);
    }
}
} // namespace
