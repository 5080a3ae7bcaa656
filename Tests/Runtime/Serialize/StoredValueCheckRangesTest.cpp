// The stored value check's open ranges and whole-number ranges: both sides of each bound, values
// that are no number, and the words of what it notes.

#include "Runtime/Serialize/StoredValueCheck.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>

// Between and Whole take the value by reference and write the replacement into it, so a case
// compares both the value left behind and the words noted. The not-a-number case expects 1, the
// replacement passed in, so plain equality works there too.
TEST(StoredValueCheckRanges, OpenRangesRefuseTheirBoundsAndWholeRangesKeepThem)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct
    {
        // With FLT_MAX as the upper bound the words change to "not finite and above 0". 3e38 still
        // passes because FLT_MAX is about 3.4e38, while infinity does not.
        float value, low, high;
        float expected;
        const char* fault;
    } open[] = {
        {60.0f, 0.0f, 180.0f, 60.0f, ""},
        {1e-6f, 0.0f, 180.0f, 1e-6f, ""},
        {179.9f, 0.0f, 180.0f, 179.9f, ""},
        {0.0f, 0.0f, 180.0f, 1.0f, "its value 0, not above 0 and below 180, becomes 1"},
        {180.0f, 0.0f, 180.0f, 1.0f, "its value 180, not above 0 and below 180, becomes 1"},
        {nan, 0.0f, 180.0f, 1.0f, "its value nan, not above 0 and below 180, becomes 1"},
        {3e38f, 0.0f, FLT_MAX, 3e38f, ""},
        {inf, 0.0f, FLT_MAX, 1.0f, "its value inf, not finite and above 0, becomes 1"},
        {-0.5f, 0.0f, FLT_MAX, 1.0f, "its value -0.5, not finite and above 0, becomes 1"},
    };
    for (const auto& c : open)
    {
        SCOPED_TRACE(c.value);
        // A check gathers its faults in one string, so a fresh one per case keeps earlier words
        // out of the comparison.
        StoredValueCheck check;
        float value = c.value;
        check.Between(value, "value", c.low, c.high, 1.0f);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(check.Faults(), c.fault);
    }
    const struct
    {
        // Here both bounds belong to the range: -1 and 3 stay, while -2 and 4 become -1.
        int value;
        int expected;
        const char* fault;
    } whole[] = {
        {-1, -1, ""},
        {3, 3, ""},
        {-2, -1, "its resolution -2, not from -1 to 3, becomes -1"},
        {4, -1, "its resolution 4, not from -1 to 3, becomes -1"},
    };
    for (const auto& c : whole)
    {
        SCOPED_TRACE(c.value);
        StoredValueCheck check;
        int value = c.value;
        check.Whole(value, "resolution", -1, 3, -1);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(check.Faults(), c.fault);
    }
    // Faults the caller mends itself join the others in one list.
    StoredValueCheck check;
    float fov = 0.0f;
    check.Between(fov, "field of view", 0.0f, 180.0f, 60.0f);
    // Note receives words and no variable, so it mends nothing itself; its entry follows the first
    // one after a semicolon.
    check.Note("clip planes", "5 to 5", "with the near one before the far one", "0.3 to 1000");
    EXPECT_EQ(check.Faults(), "its field of view 0, not above 0 and below 180, becomes 60; its clip planes 5 to 5, not with the near one "
                              "before the far one, becomes 0.3 to 1000");
}
