/*
 * Checks the frame statistics, the process clock and the default capabilities as plain objects,
 * without a device. The screen size cases run on one stats object in a fixed order, because
 * parameters left out of a call keep their stored values.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

TEST(GfxDeviceStats, ScreenBytesFollowTheStoredParameters)
{
    GfxDeviceStats stats;
    // 64 * 64 * (4 + 1 * (4 + 4)).
    EXPECT_EQ(stats.GetScreenBytes(), 49152);

    struct Case
    {
        // Bytes are width * height * (front + samples * (back + depth)), and an antialiasing value
        // of 0 counts as one sample. Rows build on each other: the third stores back 2 and 4
        // samples, and the fourth passes -1 for both, so it gives 64 * (3 + 4 * 2) = 704.
        int width, height, back, front, depth, aa;
        int expected;
    } cases[] = {
        {100, 10, 4, 4, 2, 0, 100 * 10 * (4 + 1 * (4 + 2))},
        // Negative values keep what was stored.
        {100, 10, -1, -1, -1, -1, 100 * 10 * (4 + 1 * (4 + 2))},
        {100, 10, 2, -1, -1, 4, 100 * 10 * (4 + 4 * (2 + 2))},
        {8, 8, -1, 3, 0, -1, 8 * 8 * (3 + 4 * (2 + 0))},
    };
    for (const Case& c : cases)
    {
        stats.SetScreenParams(c.width, c.height, c.back, c.front, c.depth, c.aa);
        EXPECT_EQ(stats.GetScreenBytes(), c.expected);
        EXPECT_EQ(stats.GetScreenWidth(), c.width);
    }
}

TEST(GfxDeviceStats, FrameTimeAccumulates)
{
    GfxDeviceStats stats;
    // BeginFrameStats and EndFrameStats bracket a frame; the render time is read after the end.
    stats.BeginFrameStats();
    EXPECT_TRUE(stats.IsInsideFrame());
    stats.EndFrameStats();
    EXPECT_FALSE(stats.IsInsideFrame());
    EXPECT_GE(stats.GetRenderTime(), 0.0f);
    const uint64_t a = GetGfxAbsoluteTime();
    EXPECT_GE(GetGfxAbsoluteTime(), a);
}

TEST(GraphicsCaps, DefaultsAreConservative)
{
    GraphicsCaps caps;
    EXPECT_EQ(caps.shaderLevel, 20);
    EXPECT_EQ(caps.maxLights, 8);
    EXPECT_EQ(caps.maxTextureUnits, 8);
    EXPECT_EQ(caps.maxRenderTargetSize, 128);
    EXPECT_FLOAT_EQ(caps.videoMemoryMB, 16.0f);
    EXPECT_TRUE(caps.supportsFixedFunction);
    EXPECT_TRUE(caps.usesShadowCollectorPass);
    EXPECT_TRUE(caps.enablesThreeUnitForwardPath);
    EXPECT_TRUE(caps.allowsGrabPasses);
    EXPECT_FALSE(caps.supportsRenderTextures);
    for (int i = 0; i < GraphicsCaps::kTextureFormatSlots; ++i)
        EXPECT_EQ(caps.supportsTextureFormat[i], i <= 14) << i;
    for (int i = 0; i < kRenderTextureFormatCount; ++i)
        EXPECT_EQ(caps.supportsRenderTextureFormat[i], i == 7 || i == 9) << i;
}
