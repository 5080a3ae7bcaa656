#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(ShaderTags, NamesShareIdsIgnoringCaseAndKeepTheirFirstSpelling)
{
    // Empty the registry, as a fresh process has it.
    CleanupShaderTags();
    EXPECT_EQ(ShaderTagIDFromName("RenderType"), 0);
    EXPECT_EQ(ShaderTagIDFromName("Queue"), 1);
    EXPECT_EQ(ShaderTagIDFromName("RenderType"), 0);
    EXPECT_EQ(ShaderTagIDFromName("rendertype"), 0);
    EXPECT_EQ(ShaderTagIDFromName("QUEUE"), 1);
    EXPECT_STREQ(ShaderTagNameFromID(0), "RenderType");
    EXPECT_STREQ(ShaderTagNameFromID(1), "Queue");
    EXPECT_STREQ(ShaderTagNameFromID(2), "<unknown tag>");
    EXPECT_STREQ(ShaderTagNameFromID(-1), "<unknown tag>");
    // Only ASCII letters fold: "[" and "{" sit between the cases and must not match.
    EXPECT_EQ(ShaderTagIDFromName("a[b"), 2);
    EXPECT_EQ(ShaderTagIDFromName("a{b"), 3);
    EXPECT_EQ(ShaderTagIDFromName("A[B"), 2);
    CleanupShaderTags();
    EXPECT_STREQ(ShaderTagNameFromID(0), "<unknown tag>");
    EXPECT_EQ(ShaderTagIDFromName("Queue"), 0);
}
}
