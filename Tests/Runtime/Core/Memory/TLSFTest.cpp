/*
 * Checks a two-level free-list allocator that keeps its control data inside the pool it manages.
 * The tests place it in a Pool buffer, drive Malloc, Free and Realloc, and inspect the result by
 * counting free blocks with WalkPool and calling Check, where 0 means consistent. Several end on
 * the same invariant: once everything is freed, neighbours have merged back into one free block.
 */
#include "Runtime/Core/Memory/TLSF.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace
{
struct Pool
{
    // aligned_alloc is given a multiple of its alignment, so 100 bytes become 112, while size
    // keeps the number asked for. The handle points into this memory, so the Pool must outlive its
    // use.
    explicit Pool(size_t bytes) : memory(static_cast<char*>(std::aligned_alloc(16, (bytes + 15) & ~size_t(15)))), size(bytes) {}
    ~Pool() { std::free(memory); }
    char* memory;
    size_t size;
};

// Walks the pool and counts the unused blocks. The callback captures nothing, so its running
// totals travel through the user pointer. largest may be null, and receives 0 when no block is
// free.
size_t CountFree(Tlsf::Handle tlsf, size_t* largest)
{
    struct Counter
    {
        size_t count = 0, largest = 0;
    } c;
    Tlsf::WalkPool(
        tlsf,
        [](void*, size_t size, bool used, void* user) {
            Counter* c = static_cast<Counter*>(user);
            if (!used)
            {
                ++c->count;
                c->largest = std::max(c->largest, size);
            }
        },
        &c);
    if (largest)
        *largest = c.largest;
    return c.count;
}
}

TEST(TlsfTest, PlatformDerivedGeometry)
{
    // The expected numbers hold for 8-byte pointers. The control data then takes 32 + 4 + 92 +
    // 5888 = 6016 bytes, the overhead is 6032 and the smallest pool 6056.
    EXPECT_EQ(8, Tlsf::kAlignSize);
    EXPECT_EQ(23, Tlsf::kFirstLevelCount);
    EXPECT_EQ(256, Tlsf::kSmallBlockSize);
    EXPECT_EQ(24u, Tlsf::MinimumBlockSize());
    // Sentinel block, first-level bitmap, 23 second-level bitmaps, 23 x 32 list heads.
    EXPECT_EQ(4 * sizeof(void*) + 4 + 23 * 4 + 23 * 32 * sizeof(void*), Tlsf::ControlSize());
    EXPECT_EQ(Tlsf::ControlSize() + 16, Tlsf::PoolOverhead());
    EXPECT_EQ(Tlsf::PoolOverhead() + 24, Tlsf::MinimumPoolSize());
    EXPECT_EQ(Tlsf::PoolOverhead() + (size_t(1) << 30), Tlsf::MaximumPoolSize());
}

TEST(TlsfTest, PoolBounds)
{
    const size_t minimum = Tlsf::MinimumPoolSize();
    struct Case
    {
        // The sizes sit on both sides of the minimum; minimum + 7 is one that is not a multiple of
        // the 8-byte alignment.
        size_t bytes;
        bool accepted;
    } cases[] = {{minimum - 8, false}, {minimum, true}, {minimum + 7, true}, {1 << 20, true}, {100, false}};
    for (const Case& c : cases)
    {
        Pool pool(c.bytes);
        Tlsf::Handle tlsf = Tlsf::CreateWithPool(pool.memory, c.bytes);
        EXPECT_EQ(c.accepted, tlsf != nullptr) << c.bytes;
        if (tlsf)
        {
            size_t largest = 0;
            EXPECT_EQ(1u, CountFree(tlsf, &largest));
            EXPECT_EQ(Tlsf::InitialFreeBlockSize(c.bytes), largest);
            EXPECT_EQ(0, Tlsf::Check(tlsf));
        }
    }
    // Address 16 is not usable memory, so the size has to be refused before anything is written
    // there.
    EXPECT_EQ(nullptr, Tlsf::CreateWithPool(reinterpret_cast<void*>(16), Tlsf::MaximumPoolSize() + 8));
}

TEST(TlsfTest, FreeMergesBothNeighboursAtOnce)
{
    Pool pool(64 * 1024);
    Tlsf::Handle tlsf = Tlsf::CreateWithPool(pool.memory, pool.size);
    void* a = Tlsf::Malloc(tlsf, 100);
    void* b = Tlsf::Malloc(tlsf, 100);
    void* c = Tlsf::Malloc(tlsf, 100);
    void* d = Tlsf::Malloc(tlsf, 100);
    Tlsf::Free(tlsf, a);
    Tlsf::Free(tlsf, c);
    // a and c are apart, and d separates them from the rest of the pool, which makes three free
    // blocks.
    EXPECT_EQ(3u, CountFree(tlsf, nullptr));
    Tlsf::Free(tlsf, b);
    // Freeing b joins a, b and c into one block; the rest behind d is the second.
    EXPECT_EQ(2u, CountFree(tlsf, nullptr));
    Tlsf::Free(tlsf, d);
    size_t largest = 0;
    EXPECT_EQ(1u, CountFree(tlsf, &largest));
    EXPECT_EQ(Tlsf::InitialFreeBlockSize(pool.size), largest);
    EXPECT_EQ(0, Tlsf::Check(tlsf));
}

TEST(TlsfTest, RequestsOutsideRangeFail)
{
    Pool pool(64 * 1024);
    Tlsf::Handle tlsf = Tlsf::CreateWithPool(pool.memory, pool.size);
    EXPECT_EQ(nullptr, Tlsf::Malloc(tlsf, 0));
    EXPECT_EQ(nullptr, Tlsf::Malloc(tlsf, size_t(1) << 30));
    // As large as the whole pool, so the control data alone leaves too little room.
    EXPECT_EQ(nullptr, Tlsf::Malloc(tlsf, 64 * 1024));
    EXPECT_NE(nullptr, Tlsf::Malloc(tlsf, 1));
}

TEST(TlsfTest, ReallocGrowsIntoFreeSuccessorAndGivesBackTail)
{
    Pool pool(64 * 1024);
    Tlsf::Handle tlsf = Tlsf::CreateWithPool(pool.memory, pool.size);
    char* a = static_cast<char*>(Tlsf::Malloc(tlsf, 64));
    std::memset(a, 'x', 64);
    char* grown = static_cast<char*>(Tlsf::Realloc(tlsf, a, 4000));
    // The free rest of the pool follows a, so the block can grow without moving.
    EXPECT_EQ(a, grown);
    EXPECT_GE(Tlsf::BlockSize(grown), 4000u);
    char* shrunk = static_cast<char*>(Tlsf::Realloc(tlsf, grown, 100));
    EXPECT_EQ(a, shrunk);
    EXPECT_LT(Tlsf::BlockSize(shrunk), 200u);
    // Takes the space behind the shrunken block, so growing to 8000 has to move it.
    void* blocker = Tlsf::Malloc(tlsf, 32);
    char* moved = static_cast<char*>(Tlsf::Realloc(tlsf, shrunk, 8000));
    EXPECT_NE(a, moved);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ('x', moved[i]);
    Tlsf::Free(tlsf, moved);
    Tlsf::Free(tlsf, blocker);
    EXPECT_EQ(1u, CountFree(tlsf, nullptr));
    EXPECT_EQ(0, Tlsf::Check(tlsf));
}

TEST(TlsfTest, GoodFitServesAnyBlockOfTheFoundList)
{
    Pool pool(1 << 20);
    Tlsf::Handle tlsf = Tlsf::CreateWithPool(pool.memory, pool.size);
    // A fixed seed repeats the same steps on a given build.
    std::mt19937 random(7);
    std::vector<std::pair<char*, size_t>> live;
    for (int step = 0; step < 20000; ++step)
    {
        if (live.empty() || random() % 3 != 0)
        {
            size_t size = 1 + random() % (random() % 4 == 0 ? 30000 : 500);
            char* p = static_cast<char*>(Tlsf::Malloc(tlsf, size));
            // About two steps in three allocate, so the pool can fill up; a null result is
            // expected here and the step is skipped.
            if (p == nullptr)
                continue;
            ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(p) % Tlsf::kAlignSize);
            ASSERT_GE(Tlsf::BlockSize(p), size);
            // The fill value is the low byte of the size, for example 44 for 300. It is compared
            // before the block is freed, so a write from an overlapping block shows up.
            std::memset(p, int(size & 0xFF), size);
            live.emplace_back(p, size);
        }
        else
        {
            size_t i = random() % live.size();
            for (size_t k = 0; k < live[i].second; ++k)
                ASSERT_EQ(char(live[i].second & 0xFF), live[i].first[k]);
            Tlsf::Free(tlsf, live[i].first);
            // The last element fills the gap, as the order of live blocks does not matter.
            live[i] = live.back();
            live.pop_back();
        }
        if (step % 1000 == 0)
        {
            ASSERT_EQ(0, Tlsf::Check(tlsf)) << step;
        }
    }
    for (auto& l : live)
        Tlsf::Free(tlsf, l.first);
    EXPECT_EQ(1u, CountFree(tlsf, nullptr));
    EXPECT_EQ(0, Tlsf::Check(tlsf));
}

TEST(TlsfTest, CheckFlagsACorruptedBlockHeader)
{
    Pool pool(64 * 1024);
    Tlsf::Handle tlsf = Tlsf::CreateWithPool(pool.memory, pool.size);
    char* a = static_cast<char*>(Tlsf::Malloc(tlsf, 64));
    // b keeps a from merging with the rest of the pool when a is freed, so a stays a free block of
    // its own.
    void* b = Tlsf::Malloc(tlsf, 64);
    Tlsf::Free(tlsf, a);
    EXPECT_EQ(0, Tlsf::Check(tlsf));
    // The size word just before the caller's bytes: clearing its free bit leaves a listed block
    // that claims to be in use.
    size_t* sizeWord = reinterpret_cast<size_t*>(a) - 1;
    const size_t saved = *sizeWord;
    *sizeWord &= ~size_t(1);
    EXPECT_GT(Tlsf::Check(tlsf), 0);
    *sizeWord = saved;
    // The word is restored before b is freed, because merging b with its free neighbour depends on
    // a's header.
    EXPECT_EQ(0, Tlsf::Check(tlsf));
    Tlsf::Free(tlsf, b);
}
