/*
 * Checks the table that gives shader keywords their indices and the 64-bit set that holds one bit
 * per index. The table and the global keyword set are shared by the whole process, so both cases
 * clear the table before and after use.
 */
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

namespace
{
TEST(ShaderKeywords, BuiltinsHaveFixedIndicesAndTheTableStopsAt64)
{
    CleanupShaderKeywords();
    // The position in this array is the expected index, 0 to 18. Moving an entry changes which bit
    // its keyword stands for.
    const char* const builtins[] = {"SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "SHADOWS_OFF",
                                    "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES",
                                    "SHADOWS_NATIVE", "LIGHTMAP_OFF", "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_ON",
                                    "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON"};
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(GetShaderKeywordIndex(builtins[i]), i) << builtins[i];
    // New names get the next free index, and asking again returns the same one.
    EXPECT_EQ(GetShaderKeywordIndex("MY_FIRST"), 19);
    EXPECT_EQ(GetShaderKeywordIndex("MY_SECOND"), 20);
    EXPECT_EQ(GetShaderKeywordIndex("MY_FIRST"), 19);
    for (int i = 21; i < 64; ++i)
        EXPECT_EQ(GetShaderKeywordIndex(FormatString("FILL_%d", i)), i);
    // Indices 0 to 63 are taken, so a further name gets 64, which means no room. It is not stored:
    // asking again gives 64 and its name reads as empty.
    EXPECT_EQ(GetShaderKeywordIndex("ONE_TOO_MANY"), 64);
    EXPECT_EQ(GetShaderKeywordIndex("ONE_TOO_MANY"), 64);
    EXPECT_EQ(GetShaderKeywordName(64), "");
    EXPECT_EQ(GetShaderKeywordName(63), "FILL_63");

    ShaderKeywordSet set(0x5);
    // Index 64 has no bit in the mask and must be ignored; shifting a 64-bit value by 64 is
    // undefined in C++.
    set.Enable(GetShaderKeywordIndex("ONE_TOO_MANY"));
    set.Disable(GetShaderKeywordIndex("ONE_TOO_MANY"));
    EXPECT_EQ(set.GetMask(), 0x5u);
    set.Enable(63);
    EXPECT_TRUE(set.IsEnabled(63));
    EXPECT_FALSE(set.IsEnabled(64));
    set.Disable(0);
    // 0x5 is bits 0 and 2. Enabling 63 and disabling 0 leaves bits 63 and 2.
    EXPECT_EQ(set.GetMask(), 0x8000000000000004ull);
    CleanupShaderKeywords();
    EXPECT_EQ(GetShaderKeywordIndex("MY_SECOND"), 19);
    CleanupShaderKeywords();
}

TEST(ShaderKeywords, MaterialKeywordsJoinTheGlobalSetOnlyForAPass)
{
    CleanupShaderKeywords();
    const int x = GetShaderKeywordIndex("GLOBAL_X");
    const int y = GetShaderKeywordIndex("MATERIAL_Y");
    GlobalShaderKeywords.Reset();
    GlobalShaderKeywords.Enable(x);
    ShaderKeywordSet material;
    material.Enable(y);

    // The copy restores the set exactly. Disabling the material's bits instead would also clear a
    // keyword that was enabled globally beforehand.
    const ShaderKeywordSet saved = GlobalShaderKeywords;
    GlobalShaderKeywords |= material;
    EXPECT_TRUE(GlobalShaderKeywords.IsEnabled(x));
    EXPECT_TRUE(GlobalShaderKeywords.IsEnabled(y));
    GlobalShaderKeywords = saved;
    EXPECT_EQ(GlobalShaderKeywords.GetMask(), 1ull << x);
    // Reset along with the table, since cleared indices are handed out again and an old bit would
    // then stand for another keyword.
    GlobalShaderKeywords.Reset();
    CleanupShaderKeywords();
}
}
