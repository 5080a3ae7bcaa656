// The detail database's grid and layers: resolutions, the rectangle walk over patches, clamped
// counts, slots that live only while they hold objects, the one notification of a change, the
// refused prototype indices, and the seeded generator the patch meshes are placed with.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Terrain/TerrainTestScope.h"

namespace
{
const char* const kDetailZeroResolution = "Terrain has zero detail resolution";
const char* const kDetailIndexOutOfBounds = "Detail index out of bounds in DetailDatabase.SetLayers";

// Prototypes without a source: they place nothing, but layers may name them.
void GivePrototypes(DetailDatabase& details, int count)
{
    details.SetDetailPrototypes(std::vector<DetailPrototype>(size_t(count)));
}

int CountLines(const std::vector<std::string>& log, const std::string& line)
{
    int n = 0;
    for (const std::string& entry : log)
        n += entry == line ? 1 : 0;
    return n;
}
} // namespace

TEST(DetailDatabaseTest, ResolutionGivesPatchCountAndSide)
{
    TerrainTestScope scope;
    const struct
    {
        int resolution;
        int perPatch;
        int patchCount;
        int patchSide;
    } cases[] = {
        {1024, 16, 64, 16},
        {100, 4, 25, 8},
        {512, 2000, 0, 1000},
        // A side of 0 is not divided by: the clamped side of 8 stands in.
        {64, 0, 8, 8},
        {64, -3, 8, 8},
    };
    for (const auto& c : cases)
    {
        DetailDatabase& details = MakeTerrainData().GetDetailDatabase();
        details.SetDetailResolution(c.resolution, c.perPatch);
        EXPECT_EQ(details.GetPatchCount(), c.patchCount) << c.resolution << " / " << c.perPatch;
        EXPECT_EQ(details.GetResolutionPerPatch(), c.patchSide) << c.resolution << " / " << c.perPatch;
        EXPECT_EQ(details.GetWidth(), c.patchCount * c.patchSide);
        EXPECT_EQ(details.GetHeight(), c.patchCount * c.patchSide);
        EXPECT_EQ(details.GetPatches().size(), size_t(c.patchCount) * size_t(c.patchCount));
    }
}

TEST(DetailDatabaseTest, EveryLayerOperationOfATerrainWithoutPatchesIsRefused)
{
    TerrainTestScope scope;
    DetailDatabase& details = MakeTerrainData().GetDetailDatabase();
    GivePrototypes(details, 1);
    details.SetDetailResolution(512, 2000);
    TerrainTestScope::Log().clear();
    TerrainTestScope::Deliveries().clear();
    int cells[4] = {1, 1, 1, 1};
    int found[1] = {-1};
    EXPECT_EQ(details.GetSupportedLayers(0, 0, 2, 2, found), 0);
    details.GetLayer(0, 0, 2, 2, 0, cells);
    details.SetLayers(0, 0, 2, 2, 0, cells);
    EXPECT_EQ(CountLines(TerrainTestScope::Log(), kDetailZeroResolution), 3);
    EXPECT_EQ(found[0], -1);
    EXPECT_TRUE(TerrainTestScope::Deliveries().empty());
}

TEST(DetailDatabaseTest, CountsAreClampedAndSlotsLiveWhileTheyHoldObjects)
{
    TerrainTestScope scope;
    DetailDatabase& details = MakeTerrainData().GetDetailDatabase();
    GivePrototypes(details, 3);
    details.SetDetailResolution(16, 8);
    const std::vector<int> in = {300, -5, 7, 0};
    details.SetLayers(3, 4, 2, 2, 2, in.data());
    std::vector<int> out(4, -1);
    details.GetLayer(3, 4, 2, 2, 2, out.data());
    EXPECT_EQ(out, (std::vector<int>{255, 0, 7, 0}));
    EXPECT_EQ(details.GetPatch(0, 0).layerIndices, std::vector<uint8_t>{2});
    EXPECT_EQ(details.GetPatch(0, 0).numberOfObjects.size(), 64u);
    EXPECT_EQ(details.GetPatch(0, 0).numberOfObjects[4 * 8 + 3], 255);

    // A second prototype after it, then the first emptied: the second's block moves down.
    const int one = 9;
    details.SetLayers(1, 1, 1, 1, 0, &one);
    EXPECT_EQ(details.GetPatch(0, 0).layerIndices, (std::vector<uint8_t>{2, 0}));
    const std::vector<int> zeros(4, 0);
    details.SetLayers(3, 4, 2, 2, 2, zeros.data());
    EXPECT_EQ(details.GetPatch(0, 0).layerIndices, std::vector<uint8_t>{0});
    ASSERT_EQ(details.GetPatch(0, 0).numberOfObjects.size(), 64u);
    EXPECT_EQ(details.GetPatch(0, 0).numberOfObjects[1 * 8 + 1], 9);
    int supported[3] = {-1, -1, -1};
    EXPECT_EQ(details.GetSupportedLayers(0, 0, 16, 16, supported), 1);
    EXPECT_EQ(supported[0], 0);

    const int none = 0;
    details.SetLayers(1, 1, 1, 1, 0, &none);
    EXPECT_TRUE(details.IsPatchEmpty(0, 0));
    EXPECT_TRUE(details.GetPatch(0, 0).numberOfObjects.empty());
    EXPECT_EQ(details.GetSupportedLayers(0, 0, 16, 16, nullptr), 0);
}

TEST(DetailDatabaseTest, TheWalkTouchesOnlyThePatchesOfTheRectangle)
{
    TerrainTestScope scope;
    DetailDatabase& details = MakeTerrainData().GetDetailDatabase();
    GivePrototypes(details, 4);
    details.SetDetailResolution(32, 8);

    // Width 0 touches nothing, even on a patch border.
    const int one = 1;
    details.SetLayers(8, 8, 0, 1, 0, &one);
    for (const DetailPatch& patch : details.GetPatches())
        EXPECT_TRUE(patch.layerIndices.empty());

    // Prototypes 3 and 1 in two corner patches; the supported list comes out ascending.
    details.SetLayers(30, 30, 1, 1, 3, &one);
    details.SetLayers(0, 0, 1, 1, 1, &one);
    int supported[4] = {-1, -1, -1, -1};
    EXPECT_EQ(details.GetSupportedLayers(0, 0, 32, 32, supported), 2);
    EXPECT_EQ(supported[0], 1);
    EXPECT_EQ(supported[1], 3);
    EXPECT_EQ(details.GetSupportedLayers(8, 8, 8, 8, nullptr), 0);

    // A rectangle reaching past the terrain is cut to its last patch; cells outside keep what
    // the caller's array held.
    std::vector<int> in(6 * 6, 2);
    details.SetLayers(28, 28, 6, 6, 2, in.data());
    EXPECT_FALSE(details.IsPatchEmpty(3, 3));
    std::vector<int> out(6 * 6, -1);
    details.GetLayer(28, 28, 6, 6, 2, out.data());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(out[size_t(y * 6 + x)], (x < 4 && y < 4) ? 2 : -1) << x << ", " << y;
    for (int py = 0; py < 4; ++py)
        for (int px = 0; px < 4; ++px)
            if (px != 3 || py != 3)
            {
                EXPECT_EQ(details.GetPatch(px, py).numberOfObjects.size(), (px == 0 && py == 0) ? 64u : 0u)
                    << px << ", " << py;
            }

    // A rectangle across four patches lands in each at the right element.
    std::vector<int> cross = {1, 2, 3, 4};
    details.SetLayers(7, 7, 2, 2, 0, cross.data());
    std::vector<int> back(4, 0);
    details.GetLayer(7, 7, 2, 2, 0, back.data());
    EXPECT_EQ(back, cross);
    EXPECT_EQ(details.GetPatch(1, 1).numberOfObjects[0], 4);
    EXPECT_EQ(details.GetPatch(0, 1).numberOfObjects[0 * 8 + 7], 3);
}

TEST(DetailDatabaseTest, AChangeIsSentOnceWithThePatchesDirtyAndLeavesNoneDirty)
{
    TerrainTestScope scope;
    TerrainData& data = MakeTerrainData();
    Varav::GameObject& user = MakeUser();
    data.AddUser(&user);
    DetailDatabase& details = data.GetDetailDatabase();
    GivePrototypes(details, 1);
    details.SetDetailResolution(16, 8);
    TerrainTestScope::Deliveries().clear();
    std::vector<std::vector<bool>> dirtyDuringDelivery;
    TerrainTestScope::OnDelivery() = [&](const TerrainTestScope::Delivery&) {
        dirtyDuringDelivery.push_back({details.IsPatchDirty(0, 0), details.IsPatchDirty(1, 0), details.IsPatchDirty(0, 1),
                                       details.IsPatchDirty(1, 1)});
    };
    const std::vector<int> in = {1, 1};
    details.SetLayers(7, 0, 2, 1, 0, in.data());
    ASSERT_EQ(TerrainTestScope::Deliveries().size(), 1u);
    EXPECT_EQ(TerrainTestScope::Deliveries()[0].flags, 16);
    EXPECT_EQ(dirtyDuringDelivery[0], (std::vector<bool>{true, true, false, false}));
    for (const DetailPatch& patch : details.GetPatches())
        EXPECT_FALSE(patch.dirty);

    // The same values again change no cell: still one notification, no patch dirty in it.
    details.SetLayers(7, 0, 2, 1, 0, in.data());
    ASSERT_EQ(dirtyDuringDelivery.size(), 2u);
    EXPECT_EQ(dirtyDuringDelivery[1], (std::vector<bool>(4, false)));
}

TEST(DetailDatabaseTest, IndicesThatNameNoPrototypeAreRefused)
{
    TerrainTestScope scope;
    DetailDatabase& details = MakeTerrainData().GetDetailDatabase();
    // 300 prototypes: 256 is below the count, yet a slot stores a byte and would name 0.
    GivePrototypes(details, 300);
    details.SetDetailResolution(16, 8);
    const int one = 1;
    for (int index : {-1, 256, 299, 300})
    {
        TerrainTestScope::Log().clear();
        details.SetLayers(0, 0, 1, 1, index, &one);
        EXPECT_EQ(CountLines(TerrainTestScope::Log(), kDetailIndexOutOfBounds), 1) << index;
        EXPECT_TRUE(details.IsPatchEmpty(0, 0)) << index;
    }
    TerrainTestScope::Log().clear();
    details.SetLayers(0, 0, 1, 1, 255, &one);
    EXPECT_TRUE(TerrainTestScope::Log().empty());
    EXPECT_EQ(details.GetPatch(0, 0).layerIndices, std::vector<uint8_t>{255});
}

TEST(DetailDatabaseTest, RemovingAPrototypeIsOnlyReported)
{
    TerrainTestScope scope;
    DetailDatabase& details = MakeTerrainData().GetDetailDatabase();
    GivePrototypes(details, 2);
    TerrainTestScope::Log().clear();
    details.RemoveDetailPrototype(0);
    EXPECT_EQ(CountLines(TerrainTestScope::Log(), "only implemented in editor"), 1);
    EXPECT_EQ(details.GetDetailPrototypes().size(), 2u);
}

TEST(DetailDatabaseTest, NewPrototypesRefreshAtOnceAndRebuildTheUsers)
{
    TerrainTestScope scope;
    TerrainData& data = MakeTerrainData();
    Varav::GameObject& user = MakeUser();
    data.AddUser(&user);
    DetailDatabase& details = data.GetDetailDatabase();
    EXPECT_TRUE(details.ArePrototypesDirty());
    TerrainTestScope::Deliveries().clear();
    GivePrototypes(details, 2);
    EXPECT_FALSE(details.ArePrototypesDirty());
    ASSERT_EQ(TerrainTestScope::Deliveries().size(), 1u);
    EXPECT_EQ(TerrainTestScope::Deliveries()[0].flags, 8);
    ASSERT_NE(details.GetAtlasTexture(), nullptr);
    EXPECT_EQ(details.GetAtlasTexture()->GetHideFlags(), 13);
    EXPECT_NE(details.GetAtlasTexture()->GetInstanceID(), 0);
    details.SetDetailPrototypesDirty();
    details.UpdateDetailPrototypesIfDirty();
    EXPECT_FALSE(details.ArePrototypesDirty());
}

TEST(DetailGeneratorTest, SeedingAndDrawsFollowTheXorshiftRecurrence)
{
    Rand seeded(0);
    EXPECT_EQ(seeded.x, 0u);
    EXPECT_EQ(seeded.y, 1u);
    EXPECT_EQ(seeded.z, 0x6C078966u);
    EXPECT_EQ(seeded.w, 0x714ACB3Fu);

    // The recurrence written out once more, in 64-bit arithmetic cut to 32 bits.
    uint64_t s[4];
    s[0] = 1;
    for (int i = 1; i < 4; ++i)
        s[i] = (s[i - 1] * 1812433253ull + 1ull) & 0xFFFFFFFFull;
    const double scale = 1.1920930376163597e-07;
    Rand one(1);
    for (int draw = 0; draw < 3; ++draw)
    {
        const uint64_t t = (s[0] ^ (s[0] << 11)) & 0xFFFFFFFFull;
        s[0] = s[1];
        s[1] = s[2];
        s[2] = s[3];
        s[3] = (s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8)) & 0xFFFFFFFFull;
        const float expected = float(double(s[3] & 0x7FFFFFull) * scale);
        EXPECT_EQ(one.GetFloat(), expected) << draw;
    }
}
