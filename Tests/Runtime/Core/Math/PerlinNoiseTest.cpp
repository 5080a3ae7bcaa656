#include "Runtime/Core/Math/PerlinNoise.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(PerlinNoiseTest, IsZeroAtIntegerPointsAndMirroredAboutBothAxes)
{
    for (float x : {0.0f, 1.0f, 17.0f, 255.0f, 256.0f, 1000.0f})
        for (float y : {0.0f, 3.0f, 128.0f})
            EXPECT_EQ(0.0f, PerlinNoise(x, y)) << x << ", " << y;
    // What scripts see at an integer point.
    EXPECT_NEAR(0.69f / 1.483f, (PerlinNoise(2.0f, 5.0f) + 0.69f) / 1.483f, 1e-7f);

    for (float x : {0.25f, 1.3f, 7.77f, 300.5f})
        for (float y : {0.0f, 0.5f, 2.7f})
        {
            EXPECT_EQ(PerlinNoise(x, y), PerlinNoise(-x, y));
            EXPECT_EQ(PerlinNoise(x, y), PerlinNoise(x, -y));
        }
}

TEST(PerlinNoiseTest, FollowsTheReferenceNoiseBetweenLatticePoints)
{
    // The published improved-noise algorithm at z = 0, in double precision.
    EXPECT_NEAR(-0.25, PerlinNoise(0.5f, 0.5f), 1e-6);
    EXPECT_NEAR(0.15553656048, PerlinNoise(1.3f, 2.7f), 2e-6);
    EXPECT_NEAR(-0.038818359375, PerlinNoise(3.25f, 9.5f), 1e-6);
    // The lattice repeats every 256 units.
    EXPECT_EQ(PerlinNoise(3.25f, 9.5f), PerlinNoise(3.25f + 256.0f, 9.5f));
    // Far-out and non-finite input saturates instead of reading outside the table.
    for (float v : {3.0e9f, INFINITY, NAN})
        EXPECT_TRUE(std::isfinite(PerlinNoise(v, 0.5f))) << v;
}
