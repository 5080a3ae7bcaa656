#include "Runtime/Core/Containers/IndexFreeList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Each step frees an index (positive) or allocates (0) and, for allocations, names the index.
struct Step
{
    int freeIndex;
    int expected;
};

void RunSteps(IndexFreeList& list, const std::vector<Step>& steps)
{
    for (size_t i = 0; i < steps.size(); ++i)
    {
        if (steps[i].freeIndex != 0)
            list.Free(steps[i].freeIndex);
        else
            EXPECT_EQ(steps[i].expected, list.Allocate()) << "step " << i;
    }
}

TEST(IndexFreeListTest, HandsOutIndicesAndReusesTheLastFreedFirst)
{
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"fresh", {{0, 1}, {0, 2}, {0, 3}}},
        {"free middle", {{0, 1}, {0, 2}, {0, 3}, {2, 0}, {0, 2}, {0, 4}}},
        {"lifo", {{0, 1}, {0, 2}, {0, 3}, {1, 0}, {3, 0}, {0, 3}, {0, 1}, {0, 4}}},
        {"free all", {{0, 1}, {0, 2}, {2, 0}, {1, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {"ignored strays", {{0, 1}, {-1, 0}, {7, 0}, {0, 2}, {0, 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        IndexFreeList list;
        RunSteps(list, c.steps);
    }
}

TEST(IndexFreeListTest, InitForgetsEverythingHandedOut)
{
    IndexFreeList list;
    for (int i = 1; i <= 100; ++i)
        ASSERT_EQ(i, list.Allocate());
    list.Free(50);
    list.Init();
    EXPECT_EQ(1, list.Allocate());
    EXPECT_EQ(2, list.Allocate());
}
}
