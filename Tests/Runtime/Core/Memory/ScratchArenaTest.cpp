// The bump allocator in blocks: alignment within a block, when a new block opens, and what a reset
// keeps.
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Core/Memory/ScratchArena.h"

TEST(ScratchArenaTest, AllocationsAreAlignedAndOpenBlocksOnlyWhenFull)
{
    ScratchArena arena(1024);
    struct Step
    {
        size_t size, alignment;
        size_t blocks;
    } steps[] = {
        {1, 1, 1},
        // Raised to the next multiple of 16 first.
        {12, 16, 1},
        {4, 4, 1},
        // 1024 bytes do not fit behind what the first block holds.
        {1024, 8, 2},
        // A request beyond the block size opens a block of its own size.
        {5000, 64, 3},
        // The rest of that block still takes a small one.
        {8, 8, 3},
        {100, 8, 4},
    };
    for (const Step& step : steps)
    {
        void* p = arena.Allocate(step.size, step.alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % step.alignment, 0u) << step.size;
        EXPECT_EQ(arena.GetBlockCount(), step.blocks) << step.size;
    }
    // Blocks below the minimum are not made.
    EXPECT_EQ(ScratchArena(10).GetBlockSize(), ScratchArena::kMinimumBlockSize);
}

TEST(ScratchArenaTest, AResetKeepsTheFirstBlockEmpty)
{
    ScratchArena arena(8192);
    void* first = arena.Allocate(100, 8);
    for (int i = 0; i < 100; ++i)
        arena.Allocate(200, 8);
    EXPECT_GT(arena.GetBlockCount(), 1u);
    arena.Reset();
    EXPECT_EQ(arena.GetBlockCount(), 1u);
    EXPECT_EQ(arena.GetUsedBytes(), 0u);
    EXPECT_EQ(arena.Allocate(100, 8), first) << "the first block is used again from its start";
    arena.Release();
    EXPECT_EQ(arena.GetBlockCount(), 0u);
}
