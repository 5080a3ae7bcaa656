// The heightmap: resolutions, edits (immediate and delayed), interpolated heights, normals and
// steepness, patch errors and bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Tests/Runtime/Terrain/TerrainTestScope.h"

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

// The sample at (x, z) as stored.
int Sample(const Heightmap& map, int x, int z)
{
    return map.GetSamples()[size_t(x) * map.GetHeight() + z];
}

void SetOne(Heightmap& map, int x, int z, float value, bool delayed = false)
{
    map.SetHeights(x, z, 1, 1, &value, delayed);
}

// The patches (level, px, pz) whose error is +infinity, level 0 first, px fastest.
std::vector<int> UnknownPatches(const Heightmap& map)
{
    std::vector<int> indices;
    for (int level = 0; level <= map.GetLevels(); ++level)
    {
        const int n = 1 << (map.GetLevels() - level);
        for (int pz = 0; pz < n; ++pz)
            for (int px = 0; px < n; ++px)
                if (map.GetPatchError(px, pz, level) == kInfinity)
                    indices.push_back(map.GetPatchIndex(px, pz, level));
    }
    return indices;
}
} // namespace

TEST(HeightmapTest, AdjustedSizesFollowTheDoublingRule)
{
    const struct
    {
        int requested;
        int adjusted;
    } cases[] = {{0, 33},     {50, 33},     {51, 65},     {65, 65},       {84, 65},     {85, 129},
                 {513, 513},  {560, 513},   {561, 1025},  {4097, 4097},   {4368, 4097}, {4369, 8193},
                 {-5, 33},    {100000, Heightmap::kMaxResolution}, {std::numeric_limits<int>::max(), 8193}};
    for (const auto& c : cases)
        EXPECT_EQ(Heightmap::GetAdjustedSize(c.requested), c.adjusted) << c.requested;
}

TEST(HeightmapTest, Resolution513HasFiveLevelsAnd1365Patches)
{
    TerrainTestScope scope;
    TerrainData& data = MakeTerrainData(33);
    Heightmap& map = data.GetHeightmap();
    map.SetSize(Vector3f(64.0f, 10.0f, 32.0f));
    map.SetResolution(513);
    EXPECT_EQ(map.GetLevels(), 5);
    EXPECT_EQ(map.GetWidth(), 513);
    EXPECT_EQ(map.GetHeight(), 513);
    EXPECT_EQ(map.GetSamples().size(), 263169u);
    for (int16_t s : map.GetSamples())
        ASSERT_EQ(s, 0);
    // 4^5 + 4^4 + ... + 1 patches: levels 5, not 6.
    EXPECT_EQ(map.GetPatchCount(), 1365);
    EXPECT_EQ(map.GetPrecomputedErrors(), std::vector<float>(1365, 0.0f));
    EXPECT_EQ(map.GetMinMaxPatchHeights(), std::vector<float>(2730, 0.0f));
    // The scale is kept: the size follows the resolution.
    EXPECT_EQ(map.GetSize(), Vector3f(2.0f * 512, 10.0f, 1.0f * 512));
    EXPECT_EQ(map.GetPatchIndex(0, 0, 5), 1364);
    EXPECT_EQ(map.GetPatchIndex(1, 0, 1), 1025);
}

TEST(HeightmapTest, EditsStoreRoundedClampedSamples)
{
    TerrainTestScope scope;
    Heightmap& map = MakeTerrainData(33).GetHeightmap();
    const struct
    {
        float value;
        int sample;
    } cases[] = {{1.0f, 32766}, {1.5f, 32766}, {-0.2f, 0}, {0.5f, 16383}, {0.25f, 8192}, {std::nanf(""), 0}};
    for (const auto& c : cases)
    {
        SetOne(map, 3, 4, c.value);
        EXPECT_EQ(Sample(map, 3, 4), c.sample) << c.value;
    }
    SetOne(map, 3, 4, 1.0f);
    float back = 0.0f;
    map.GetHeights(3, 4, 1, 1, &back);
    EXPECT_LE(std::fabs(back - 1.0f), std::nextafter(1.0f, 2.0f) - 1.0f);
}

TEST(HeightmapTest, RectanglesLayOutRowsAlongZ)
{
    TerrainTestScope scope;
    Heightmap& map = MakeTerrainData(33).GetHeightmap();
    // in[j * w + i] is sample (x + i, z + j).
    const float in[6] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    map.SetHeights(5, 7, 3, 2, in, false);
    EXPECT_EQ(Sample(map, 6, 7), int(std::floor(0.1f * 32766 + 0.5f)));
    EXPECT_EQ(Sample(map, 5, 8), int(std::floor(0.3f * 32766 + 0.5f)));
    float out[6] = {};
    map.GetHeights(5, 7, 3, 2, out);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(out[k], in[k], 1.0f / 32766) << k;
}

TEST(HeightmapTest, NegativeCoordinatesStayInsideTheArray)
{
    TerrainTestScope scope;
    Heightmap& map = MakeTerrainData(33).GetHeightmap();
    // Before the bound at 0 these read and wrote up to 33 samples before the array.
    const float in[2] = {0.5f, 0.5f};
    map.SetHeights(-1, 0, 1, 2, in, false);
    map.SetHeights(0, -40, 1, 2, in, true);
    float out[2] = {-1.0f, -1.0f};
    map.GetHeights(-1, -3, 1, 2, out);
    EXPECT_EQ(Sample(map, 0, 0), 16383);
    EXPECT_NEAR(out[0], 0.5f, 1e-4f);
    EXPECT_EQ(map.GetSamples().size(), 33u * 33u);
    // An element past the end is limited to the last one.
    map.SetHeights(32, 32, 1, 2, in, false);
    EXPECT_EQ(Sample(map, 32, 32), 16383);
}

TEST(HeightmapTest, InterpolatedHeightSplitsEachQuadOnItsDiagonal)
{
    TerrainTestScope scope;
    Heightmap& map = MakeTerrainData(33).GetHeightmap();
    map.SetSize(Vector3f(32.0f, 32766.0f, 32.0f));
    // One raised corner (1, 0) of quad (0, 0): only the triangle below the diagonal sees it.
    SetOne(map, 1, 0, 1000.0f / 32766.0f);
    const float u = 0.75f / 32.0f;
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(u, 0.25f / 32.0f), 0.75f * 1000.0f - 0.25f * 1000.0f);
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(0.25f / 32.0f, 0.75f / 32.0f), 0.0f);
    // The last sample, and clamped samples beyond the map.
    SetOne(map, 32, 32, 0.5f);
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(1.0f, 1.0f), 16383.0f);
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(1.5f, 1.0f), 16383.0f);
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(1e30f, 1.0f), 16383.0f);
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(-3.0f, 0.0f), 0.0f);
}

// The sample reads a cell's corners straight when the cell lies inside the map and goes through
// the clamped path otherwise; both must give the same bits wherever the cell lies.
TEST(HeightmapTest, InterpolatedHeightIsTheClampedSampleBitForBit)
{
    TerrainTestScope scope;
    Heightmap& map = MakeTerrainData(33).GetHeightmap();
    map.SetSize(Vector3f(100.0f, 37.0f, 60.0f));
    std::vector<float> hills(33 * 33);
    for (int i = 0; i < 33 * 33; ++i)
        hills[size_t(i)] = 0.5f + 0.4f * std::sin(float(i) * 0.37f);
    map.SetHeights(0, 0, 33, 33, hills.data(), false);
    const float last = 31.0f / 32.0f, justBelowOne = std::nextafter(1.0f, 0.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float points[][2] = {
        {0.0f, 0.0f},          {-0.0f, 0.5f},     {0.5f, 0.5f},        {0.3f, 0.7f},     {last, last},
        {justBelowOne, 0.2f},  {0.2f, justBelowOne}, {1.0f, 0.4f},     {0.4f, 1.0f},     {1.0f, 1.0f},
        {-1e-7f, 0.5f},        {0.5f, -1e-7f},    {-0.04f, 0.9f},      {1.03f, 0.1f},    {5.0f, -5.0f},
        {nan, 0.5f},           {0.5f, nan},       {1e30f, -1e30f},     {0.5f / 32.0f, 0.5f / 32.0f},
    };
    for (const auto& p : points)
        EXPECT_EQ(map.GetInterpolatedHeight(p[0], p[1]), map.GetInterpolatedHeightClamped(p[0], p[1]))
            << p[0] << ", " << p[1];
    for (int i = 0; i <= 200; ++i)
        for (int j = 0; j <= 200; ++j)
        {
            const float u = float(i) / 200.0f, v = float(j) / 197.0f;
            ASSERT_EQ(map.GetInterpolatedHeight(u, v), map.GetInterpolatedHeightClamped(u, v)) << u << ", " << v;
        }
}

TEST(HeightmapTest, NormalsAndSteepness)
{
    TerrainTestScope scope;
    Heightmap& map = MakeTerrainData(33).GetHeightmap();
    map.SetSize(Vector3f(32.0f, 1.0f, 32.0f));
    EXPECT_EQ(map.GetInterpolatedNormal(0.3f, 0.6f), Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(map.GetSteepness(0.3f, 0.6f), 0.0f);

    // A ramp rising one unit per sample along x: dx = 8 per sample spacing, so 45 degrees.
    map.SetSize(Vector3f(32.0f, 64.0f, 32.0f));
    std::vector<float> ramp(33 * 33);
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x)
            ramp[size_t(z) * 33 + x] = float(x) / 64.0f;
    map.SetHeights(0, 0, 33, 33, ramp.data(), false);
    const Vector3f n = map.CalculateNormalSobel(10, 10);
    EXPECT_NEAR(n.x, -std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(n.y, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(n.z, 0.0f, 1e-6f);
    EXPECT_NEAR(map.GetSteepness(10.5f / 32.0f, 0.5f), 45.0f, 0.05f);
}

TEST(HeightmapTest, PatchErrorsAndBoundsFollowTheSamples)
{
    TerrainTestScope scope;
    Heightmap& map = MakeTerrainData(65).GetHeightmap();
    map.SetSize(Vector3f(128.0f, 100.0f, 64.0f));
    // An odd sample of level 1 is skipped by the coarser grid: the error is its full height.
    SetOne(map, 17, 17, 0.5f);
    EXPECT_EQ(map.GetPatchError(1, 1, 0), 0.0f);
    EXPECT_NEAR(map.GetPatchError(0, 0, 1), 50.0f, 0.01f);
    EXPECT_NEAR(map.GetPatchError(0, 0, 2), 50.0f, 0.01f);
    const AABB level0 = map.GetPatchBounds(1, 1, 0);
    EXPECT_EQ(level0.GetMin(), Vector3f(32.0f, 0.0f, 16.0f));
    EXPECT_NEAR(level0.GetMax().y, 50.0f, 0.01f);
    EXPECT_EQ(level0.GetMax().x, 64.0f);
    // The level-1 grid never reads sample 17: its box stays flat.
    EXPECT_EQ(map.GetPatchBounds(0, 0, 1).GetMax().y, 0.0f);
    EXPECT_EQ(map.GetPatchBounds(0, 0, 2).GetMax(), Vector3f(128.0f, 0.0f, 64.0f));
}

TEST(HeightmapTest, DelayedEditsLeaveErrorsForLater)
{
    TerrainTestScope scope;
    TerrainData& data = MakeTerrainData(65);
    Varav::GameObject& user = MakeUser();
    data.AddUser(&user);
    Heightmap& map = data.GetHeightmap();
    map.SetSize(Vector3f(64.0f, 10.0f, 64.0f));
    TerrainTestScope::Deliveries().clear();

    // x = 16 lies on the border of level-0 patches 0 and 1: both are touched.
    SetOne(map, 16, 2, 0.5f, true);
    ASSERT_EQ(TerrainTestScope::Deliveries().size(), 1u);
    EXPECT_EQ(TerrainTestScope::Deliveries()[0].flags, kTerrainHeightsChangedDelayed);
    const std::vector<int> unknown = UnknownPatches(map);
    const std::vector<int> expected = {map.GetPatchIndex(0, 0, 0), map.GetPatchIndex(1, 0, 0),
                                       map.GetPatchIndex(0, 0, 1), map.GetPatchIndex(0, 0, 2)};
    EXPECT_EQ(unknown, expected);
    // Heights ranges are current at once.
    EXPECT_NEAR(map.GetPatchBounds(1, 0, 0).GetMax().y, 5.0f, 1e-3f);

    std::vector<int> applied = {99};
    map.ApplyDelayedPatches(applied);
    EXPECT_EQ(applied, expected);
    EXPECT_TRUE(UnknownPatches(map).empty());
    EXPECT_EQ(map.GetPatchError(1, 0, 0), 0.0f);
    // On the level-1 grid the sample is a vertex and its neighbours read half of it; on the
    // level-2 grid it falls between vertices and is missed whole.
    EXPECT_NEAR(map.GetPatchError(0, 0, 1), 2.5f, 1e-3f);
    EXPECT_NEAR(map.GetPatchError(0, 0, 2), 5.0f, 1e-3f);

    // An immediate edit computes errors at once.
    TerrainTestScope::Deliveries().clear();
    SetOne(map, 40, 40, 0.25f, false);
    EXPECT_TRUE(UnknownPatches(map).empty());
    ASSERT_EQ(TerrainTestScope::Deliveries().size(), 1u);
    EXPECT_EQ(TerrainTestScope::Deliveries()[0].flags, kTerrainHeightsChanged);
    map.ApplyDelayedPatches(applied);
    EXPECT_TRUE(applied.empty());
}

TEST(HeightmapTest, SizeAndResolutionChangesNotifyTheUsers)
{
    TerrainTestScope scope;
    TerrainData& data = MakeTerrainData(33);
    Varav::GameObject& user = MakeUser();
    data.AddUser(&user);
    data.GetHeightmap().SetSize(Vector3f(100.0f, 20.0f, 50.0f));
    EXPECT_EQ(data.GetHeightmap().GetScale(), Vector3f(3.125f, 20.0f, 1.5625f));
    data.GetHeightmap().SetResolution(100);
    ASSERT_EQ(TerrainTestScope::Deliveries().size(), 2u);
    EXPECT_EQ(TerrainTestScope::Deliveries()[0].flags, kTerrainHeightsChanged);
    EXPECT_EQ(TerrainTestScope::Deliveries()[1].flags, kTerrainHeightsChanged);
    EXPECT_EQ(data.GetHeightmap().GetWidth(), 129);
}
