/*
 * Exercises three allocators of the animation code and the ConstructArray helper on top of them.
 * Results are judged by the returned addresses and by the memory manager's count of allocations
 * under kMemAnimation. That count is shared, so tests that use it note its value first and compare
 * differences, and they give everything back before the last comparison. Requests that cannot be
 * met are expected to return null and to leave the allocator usable.
 */
#include "Runtime/Animation/Rezizuv/Allocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/InPlaceAllocator.h"
#include "Runtime/Animation/Rezizuv/Maths.h"
#include "Runtime/Animation/Rezizuv/RezizuvAllocator.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

// Named, so that the helpers of the test files merged into one unit stay apart.
namespace rezizuv_allocator_test
{
using namespace rezizuv;
using namespace rezizuv::memory;

int AnimationAllocations() { return MemoryManager::Get().GetAllocator(kMemAnimation)->GetNumberOfAllocations(); }

TEST(RezizuvAllocatorTest, ChainedBlocksAreSingleLabelledAllocationsThatResetReturns)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> sizes;
        int blocks;
    };
    // Requests of 30 bytes at alignment 16 start 32 bytes apart, so 100 of them span about 3200
    // bytes and share one 4096-byte block. Two requests of 3000 do not fit one block together,
    // hence three blocks for three. A size 0 request still takes a block and returns a non-null
    // pointer.
    const Case cases[] = {
        {"empty", {}, 0},
        {"a size 0 request", {0}, 1},
        {"one oversize request, then a small one", {5000, 8}, 3},
        {"many small requests", std::vector<uint32_t>(100, 30), 1},
        {"requests that each fill most of a block", {3000, 3000, 3000}, 3},
    };
    for (const Case& c : cases)
    {
        const int before = AnimationAllocations();
        ChainedAllocator allocator(4096);
        for (uint32_t size : c.sizes)
            ASSERT_NE(allocator.Allocate(size, 16), nullptr) << c.name;
        EXPECT_EQ(AnimationAllocations() - before, c.blocks) << c.name;
        allocator.Reset();
        EXPECT_EQ(AnimationAllocations(), before) << c.name;
        // The second Reset runs on an allocator that has nothing left and must not return a block
        // twice.
        allocator.Reset();
        EXPECT_EQ(AnimationAllocations(), before) << c.name;
    }
}

TEST(RezizuvAllocatorTest, InPlaceAllocatorRefusesTheFirstMisfitAndServesWhatStillFits)
{
    alignas(16) uint8_t buffer[64];
    InPlaceAllocator allocator(buffer, sizeof(buffer));
    struct Step
    {
        uint32_t size;
        uint32_t alignment;
        // Offset in the buffer, or -1 for a refusal.
        int offset;
    };
    // The steps share one allocator, so their order matters. The refused 48 must leave the
    // position at 24, or the 40 after it would not end exactly at 64.
    const Step steps[] = {
        {5, 1, 0},
        {8, 16, 16},   // aligned up past the first piece
        {48, 4, -1},   // 24 + 48 > 64
        {40, 4, 24},   // still fits exactly
        {1, 1, -1},    // full
        {0, 1, 64},    // an empty piece at the end is no overrun
    };
    for (const Step& s : steps)
    {
        void* piece = allocator.Allocate(s.size, s.alignment);
        if (s.offset < 0)
            EXPECT_EQ(piece, nullptr) << s.size;
        else
            EXPECT_EQ(piece, buffer + s.offset) << s.size;
    }
    EXPECT_EQ(allocator.GetUsedSize(), 64u);

    // A huge request must not wrap around the address space into a "fit".
    InPlaceAllocator other(buffer, sizeof(buffer));
    EXPECT_EQ(other.Allocate(UINT32_MAX, 16), nullptr);
    EXPECT_EQ(other.Allocate(64, 16), buffer);
}

TEST(RezizuvAllocatorTest, LabelledAllocatorFreesEachPieceOnItsOwn)
{
    RezizuvAllocator allocator(kMemAnimation);
    const int before = AnimationAllocations();
    void* a = allocator.Allocate(100, 16);
    void* b = allocator.Allocate(24, 64);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 64, 0u);
    std::memset(a, 1, 100);
    EXPECT_EQ(AnimationAllocations() - before, 2);
    allocator.Deallocate(a);
    EXPECT_EQ(AnimationAllocations() - before, 1);
    allocator.Deallocate(b);
    allocator.Deallocate(nullptr);
    EXPECT_EQ(AnimationAllocations(), before);
}

TEST(RezizuvAllocatorTest, ConstructArrayBuildsDefaultElementsOrAnswersNull)
{
    ChainedAllocator chained(4096);
    xform* transforms = ConstructArray<xform>(chained, 3, 16);
    ASSERT_NE(transforms, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(transforms) % 16, 0u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(transforms[i].q.w(), 1.0f);
        EXPECT_EQ(transforms[i].s.y(), 1.0f);
        EXPECT_EQ(transforms[i].t.x(), 0.0f);
    }
    // Null is also the answer for zero elements. In the next request 0x08000000 × 48 is
    // 0x180000000, which cut to 32 bits would be 0x80000000.
    EXPECT_EQ(ConstructArray<xform>(chained, 0, 16), nullptr);
    // count × 48 does not fit a 32-bit request: refused instead of a short array.
    EXPECT_EQ(ConstructArray<xform>(chained, 0x08000000u, 16), nullptr);

    alignas(16) uint8_t buffer[100];
    InPlaceAllocator small(buffer, sizeof(buffer));
    // Three elements need 144 bytes and the buffer has 100. Two need 96 and start at its first
    // byte, since the refusal took nothing.
    EXPECT_EQ(ConstructArray<xform>(small, 3, 16), nullptr);
    EXPECT_EQ(ConstructArray<xform>(small, 2, 16), reinterpret_cast<xform*>(buffer));
}
} // namespace rezizuv_allocator_test
