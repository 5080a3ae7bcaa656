// The detail database's grid and layers: resolutions, the rectangle walk over patches, clamped
// counts, slots that live only while they hold objects, the one notification of a change, the
// refused prototype indices, and the seeded generator the patch meshes are placed with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Terrain/TerrainTestScope.h"

namespace
{
// Compared with whole log entries, so these must match the logged text to the letter.
const char* const kDetailZeroResolution = "Terrain has zero detail resolution";
const char* const kDetailIndexOutOfBounds = "Detail index out of bounds in DetailDatabase.SetLayers";

// Prototypes without a source: they place nothing, but layers may name them.
void GivePrototypes(DetailDatabase& details, int count)
{
    details.SetDetailPrototypes(std::vector<DetailPrototype>(size_t(count)));
}

int CountLines(const std::vector<std::string>& log, const std::string& line)
{
    // Entries with other text are ignored, so a test can count one message without fixing what
    // else was logged.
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
    // The patch count is the resolution divided by the side as given, while the side is clamped to
    // 8..1000 only afterwards. So 100 / 4 gives 25 patches, each then 8 wide, and the grid
    // measures 25 * 8 = 200 cells, not 100. Likewise 512 / 2000 gives no patches, though the side
    // is kept as 1000.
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
    // 512 / 2000 rounds down to 0 patches. The prototype is there so that the refusals below are
    // due to the missing patches and not to a bad index.
    details.SetDetailResolution(512, 2000);
    TerrainTestScope::Log().clear();
    TerrainTestScope::Deliveries().clear();
    int cells[4] = {1, 1, 1, 1};
    int found[1] = {-1};
    EXPECT_EQ(details.GetSupportedLayers(0, 0, 2, 2, found), 0);
    details.GetLayer(0, 0, 2, 2, 0, cells);
    details.SetLayers(0, 0, 2, 2, 0, cells);
    // One line for each of the three calls. The -1 in the found list shows that a refused query
    // leaves the caller's array as it was.
    EXPECT_EQ(CountLines(TerrainTestScope::Log(), kDetailZeroResolution), 3);
    EXPECT_EQ(found[0], -1);
    EXPECT_TRUE(TerrainTestScope::Deliveries().empty());
}

TEST(DetailDatabaseTest, CountsAreClampedAndSlotsLiveWhileTheyHoldObjects)
{
    TerrainTestScope scope;
    DetailDatabase& details = MakeTerrainData().GetDetailDatabase();
    GivePrototypes(details, 3);
    // Gives 2 x 2 patches of 8 x 8 cells. The rectangle from (3, 4) to (4, 5) lies wholly in patch
    // (0, 0).
    details.SetDetailResolution(16, 8);
    const std::vector<int> in = {300, -5, 7, 0};
    details.SetLayers(3, 4, 2, 2, 2, in.data());
    std::vector<int> out(4, -1);
    details.GetLayer(3, 4, 2, 2, 2, out.data());
    // Counts are stored as bytes, so 300 is held at 255 and -5 at 0 where a plain conversion would
    // wrap.
    EXPECT_EQ(out, (std::vector<int>{255, 0, 7, 0}));
    EXPECT_EQ(details.GetPatch(0, 0).layerIndices, std::vector<uint8_t>{2});
    EXPECT_EQ(details.GetPatch(0, 0).numberOfObjects.size(), 64u);
    // A slot's block is stored row by row, so cell (3, 4) of the patch is element 4 * 8 + 3 = 35.
    EXPECT_EQ(details.GetPatch(0, 0).numberOfObjects[4 * 8 + 3], 255);

    // A second prototype after it, then the first emptied: the second's block moves down.
    const int one = 9;
    details.SetLayers(1, 1, 1, 1, 0, &one);
    // Slots stand in the order they were first used, not by prototype index. Prototype 2 owns
    // elements 0 to 63 and prototype 0 owns 64 to 127.
    EXPECT_EQ(details.GetPatch(0, 0).layerIndices, (std::vector<uint8_t>{2, 0}));
    const std::vector<int> zeros(4, 0);
    details.SetLayers(3, 4, 2, 2, 2, zeros.data());
    EXPECT_EQ(details.GetPatch(0, 0).layerIndices, std::vector<uint8_t>{0});
    ASSERT_EQ(details.GetPatch(0, 0).numberOfObjects.size(), 64u);
    // The 9 was at element 64 + 9 = 73 while prototype 2's block stood before it. Once that block
    // is removed it must be found at 9, or the slot list and the counts no longer match.
    EXPECT_EQ(details.GetPatch(0, 0).numberOfObjects[1 * 8 + 1], 9);
    int supported[3] = {-1, -1, -1};
    EXPECT_EQ(details.GetSupportedLayers(0, 0, 16, 16, supported), 1);
    EXPECT_EQ(supported[0], 0);

    const int none = 0;
    details.SetLayers(1, 1, 1, 1, 0, &none);
    EXPECT_TRUE(details.IsPatchEmpty(0, 0));
    EXPECT_TRUE(details.GetPatch(0, 0).numberOfObjects.empty());
    // With a null array the call still gives the number of layers, which lets a caller ask for the
    // size first.
    EXPECT_EQ(details.GetSupportedLayers(0, 0, 16, 16, nullptr), 0);
}

TEST(DetailDatabaseTest, TheWalkTouchesOnlyThePatchesOfTheRectangle)
{
    TerrainTestScope scope;
    DetailDatabase& details = MakeTerrainData().GetDetailDatabase();
    GivePrototypes(details, 4);
    // Gives 4 x 4 patches of 8 cells, so cell 30 falls into patch 30 / 8 = 3 and cell 8 is the
    // first of patch 1.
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
    // This rectangle is exactly patch (1, 1), which is still empty; the layers in the corner
    // patches must not show up in it.
    EXPECT_EQ(details.GetSupportedLayers(8, 8, 8, 8, nullptr), 0);

    // A rectangle reaching past the terrain is cut to its last patch; cells outside keep what
    // the caller's array held.
    std::vector<int> in(6 * 6, 2);
    details.SetLayers(28, 28, 6, 6, 2, in.data());
    EXPECT_FALSE(details.IsPatchEmpty(3, 3));
    std::vector<int> out(6 * 6, -1);
    details.GetLayer(28, 28, 6, 6, 2, out.data());
    // Of the columns and rows 28 to 33 only 28 to 31 exist, so a 4 x 4 corner is written and read.
    // The caller's array keeps its row length of 6 even though the rectangle is cut; stepping by
    // the cut width of 4 would shift the second row onward.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(out[size_t(y * 6 + x)], (x < 4 && y < 4) ? 2 : -1) << x << ", " << y;
    for (int py = 0; py < 4; ++py)
        for (int px = 0; px < 4; ++px)
            if (px != 3 || py != 3)
            {
                // Patch (0, 0) holds one slot from the earlier write of prototype 1. The corner
                // patch (3, 3) is left out because it was meant to be written; all others must
                // have no block at all.
                EXPECT_EQ(details.GetPatch(px, py).numberOfObjects.size(), (px == 0 && py == 0) ? 64u : 0u)
                    << px << ", " << py;
            }

    // A rectangle across four patches lands in each at the right element.
    std::vector<int> cross = {1, 2, 3, 4};
    // The cells are (7, 7), (8, 7), (7, 8) and (8, 8), one in each of patches (0, 0), (1, 0), (0,
    // 1) and (1, 1). The 4 is therefore the first cell of its patch, and the 3 is the last cell of
    // the first row of patch (0, 1).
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
    // Setting prototypes and resolution may itself notify the user, so the list is emptied before
    // the change under test.
    TerrainTestScope::Deliveries().clear();
    std::vector<std::vector<bool>> dirtyDuringDelivery;
    // The dirty flags can be seen only from inside the delivery, as they are cleared before
    // SetLayers returns. The hook therefore copies the four of them, in the order (0, 0), (1, 0),
    // (0, 1), (1, 1).
    TerrainTestScope::OnDelivery() = [&](const TerrainTestScope::Delivery&) {
        dirtyDuringDelivery.push_back({details.IsPatchDirty(0, 0), details.IsPatchDirty(1, 0), details.IsPatchDirty(0, 1),
                                       details.IsPatchDirty(1, 1)});
    };
    const std::vector<int> in = {1, 1};
    // The two cells at x = 7 and x = 8 straddle a patch border in row 0, so two patches change yet
    // one notification must cover both.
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
    // Both limits are tried: -1 and 300 lie outside the list of prototypes, while 256 and 299 lie
    // inside it but do not fit a byte; 299 would be stored as 43.
    for (int index : {-1, 256, 299, 300})
    {
        TerrainTestScope::Log().clear();
        details.SetLayers(0, 0, 1, 1, index, &one);
        EXPECT_EQ(CountLines(TerrainTestScope::Log(), kDetailIndexOutOfBounds), 1) << index;
        EXPECT_TRUE(details.IsPatchEmpty(0, 0)) << index;
    }
    TerrainTestScope::Log().clear();
    // The largest index a byte can hold, and below the count of 300, so it is accepted without a
    // line.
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
    // Here the call logs its line and changes nothing; both prototypes are still in the list
    // afterwards.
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
    // A new terrain starts with its prototypes marked dirty, so the cleared flag after the set
    // shows that the refresh ran within that call.
    EXPECT_TRUE(details.ArePrototypesDirty());
    TerrainTestScope::Deliveries().clear();
    GivePrototypes(details, 2);
    EXPECT_FALSE(details.ArePrototypesDirty());
    ASSERT_EQ(TerrainTestScope::Deliveries().size(), 1u);
    // New prototypes are sent with flags 8, whereas a change of layer counts is sent with 16.
    EXPECT_EQ(TerrainTestScope::Deliveries()[0].flags, 8);
    ASSERT_NE(details.GetAtlasTexture(), nullptr);
    EXPECT_EQ(details.GetAtlasTexture()->GetHideFlags(), 13);
    EXPECT_NE(details.GetAtlasTexture()->GetInstanceID(), 0);
    // Marking alone does not refresh; the flag stays until the update is called, which clears it
    // again.
    details.SetDetailPrototypesDirty();
    details.UpdateDetailPrototypesIfDirty();
    EXPECT_FALSE(details.ArePrototypesDirty());
}

// Named: the terrain test program's batches join files that have helpers of these names.
namespace stored_details
{
typedef std::vector<uint8_t> Bytes;

Bytes StoredForm(TerrainData& data)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0, 0);
    transfer.GetCachedWriter().InitWrite(sink);
    data.SerializeWrite(transfer);
    // Ends the cached writer before the buffer is handed back, so that the bytes are complete.
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

TerrainData& ReadStoredForm(const Bytes& bytes)
{
    // Reads into a new terrain and not the one that was written, so whatever the tests find there
    // came from the bytes.
    TerrainData& data = MakeTerrainData();
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    data.SerializeRead(transfer);
    transfer.GetCachedReader().EndRead();
    return data;
}

template <class T>
void Store(Bytes& bytes, size_t at, T value)
{
    std::memcpy(&bytes[at], &value, sizeof value);
}

// Looks for the words as raw bytes at any alignment and takes the first match. A single small
// number would turn up in many places, so callers pass a field together with its neighbours and
// then step to the one they want. A pattern that is not found fails the test but still returns 0.
size_t FindWords(const Bytes& bytes, const std::vector<int32_t>& words)
{
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(words.data());
    const auto found = std::search(bytes.begin(), bytes.end(), begin, begin + words.size() * 4);
    EXPECT_NE(found, bytes.end()) << "pattern not found";
    return found == bytes.end() ? 0 : size_t(found - bytes.begin());
}

// A terrain of `patches` x `patches` detail patches of `side` cells, with one prototype (render mode
// 2, not a mesh) whose layer fills patch 0 with 3s when there are patches, and one tree of the one
// tree prototype.
TerrainData& DetailedTerrain(int patches, int side)
{
    TerrainData& data = MakeTerrainData(33, "Field");
    DetailDatabase& details = data.GetDetailDatabase();
    // The product is divided by the side again, which gives back the wanted count: 4 * 8 = 32
    // cells make 4 patches, and 0 * 1000 makes none. The side must lie in 8..1000 or it would be
    // clamped.
    details.SetDetailResolution(patches * side, side);
    // Set before the layer is written, since SetLayers refuses an index that names no prototype.
    details.SetDetailPrototypes(std::vector<DetailPrototype>(1));
    if (patches > 0)
    {
        const std::vector<int> cells(size_t(side) * size_t(side), 3);
        details.SetLayers(0, 0, side, side, 0, cells.data());
    }
    data.GetTreeDatabase().SetTreePrototypes(std::vector<TreePrototype>(1));
    TreeInstance tree;
    tree.position = Vector3f(0.5f, 0.0f, 0.5f);
    tree.index = 0;
    data.GetTreeDatabase().GetInstances().push_back(tree);
    return data;
}

// The stored prototype's render mode and mesh flag, then the patch count and samples a patch.
size_t GridAt(const Bytes& bytes, int patches, int side)
{
    // Skips the mode and the flag and lands on the patch count. From there the samples a patch are
    // at +4 and the render mode at -8, which is how the cases reach them.
    return FindWords(bytes, {2, 0, patches, side}) + 8;
}

// Patch 0's one layer slot: its index count 1, the index byte and its padding, the counts' length.
size_t FirstSlotAt(const Bytes& bytes, int side)
{
    // Index byte 0 and its three padding bytes read together as one word of 0, so the pattern
    // works only while the layer belongs to prototype 0. The 4 skips the index count and lands on
    // the index byte.
    return FindWords(bytes, {1, 0, side * side}) + 4;
}

// The tree's stored lightmap colour (white), then its prototype index 0.
size_t TreeIndexAt(const Bytes& bytes)
{
    // The 8 skips the two words of -1 and lands on the prototype index.
    return FindWords(bytes, {-1, -1, 0}) + 8;
}
} // namespace stored_details

TEST(DetailDatabaseStoredFormTest, EachStoredCountIsCheckedAgainstWhatIsStoredAndItsRange)
{
    using namespace stored_details;
    TerrainTestScope scope;
    const std::string damaged = "Terrain data 'Field' has a damaged detail database (";
    const std::string reset = "); its details are reset to empty.";
    const struct
    {
        const char* what;
        // The grid that is built and stored; a case's damage passes the same numbers to GridAt or
        // FirstSlotAt to find its place in the bytes.
        int patches, side;
        std::function<void(Bytes&)> damage;
        std::string line;
        // What the read leaves: the patch grid and the prototypes.
        int patchCount, patchSide;
        // Drops to 0 with each damage to the details, even when the prototype itself was sound,
        // and stays 1 when just the tree was damaged.
        size_t prototypes;
    } cases[] = {
        {"the tour's 4 x 4 patches of 8", 4, 8, [](Bytes&) {}, "", 4, 8, 1},
        {"2 x 2 patches of 16", 2, 16, [](Bytes&) {}, "", 2, 16, 1},
        {"no patches of 1000", 0, 1000, [](Bytes&) {}, "", 0, 1000, 1},
        {"samples a patch 1e9", 4, 8, [](Bytes& b) { Store<int32_t>(b, GridAt(b, 4, 8) + 4, 1000000000); },
         damaged + "1000000000 samples a patch, where a patch has 8 to 1000" + reset, 0, 8, 0},
        {"samples a patch 7", 4, 8, [](Bytes& b) { Store<int32_t>(b, GridAt(b, 4, 8) + 4, 7); },
         damaged + "7 samples a patch, where a patch has 8 to 1000" + reset, 0, 8, 0},
        {"samples a patch 1001", 0, 1000, [](Bytes& b) { Store<int32_t>(b, GridAt(b, 0, 1000) + 4, 1001); },
         damaged + "1001 samples a patch, where a patch has 8 to 1000" + reset, 0, 8, 0},
        {"samples a patch 9", 4, 8, [](Bytes& b) { Store<int32_t>(b, GridAt(b, 4, 8) + 4, 9); },
         damaged + "patch 0 has 1 layers and 64 counts stored, where a layer has 9 x 9" + reset, 4, 9, 0},
        {"samples a patch 16", 4, 8, [](Bytes& b) { Store<int32_t>(b, GridAt(b, 4, 8) + 4, 16); },
         damaged + "patch 0 has 1 layers and 64 counts stored, where a layer has 16 x 16" + reset, 4, 16, 0},
        {"patch count 5", 4, 8, [](Bytes& b) { Store<int32_t>(b, GridAt(b, 4, 8), 5); },
         damaged + "a patch count of 5 with 16 patches stored, where 5 x 5 are" + reset, 0, 8, 0},
        {"patch count 3", 4, 8, [](Bytes& b) { Store<int32_t>(b, GridAt(b, 4, 8), 3); },
         damaged + "a patch count of 3 with 16 patches stored, where 3 x 3 are" + reset, 0, 8, 0},
        {"patch count 0", 4, 8, [](Bytes& b) { Store<int32_t>(b, GridAt(b, 4, 8), 0); },
         damaged + "a patch count of 0 with 16 patches stored, where 0 x 0 are" + reset, 0, 8, 0},
        {"patch count -1", 4, 8, [](Bytes& b) { Store<int32_t>(b, GridAt(b, 4, 8), -1); },
         damaged + "a patch count of -1, where it is 0 to 10000" + reset, 0, 8, 0},
        {"patch count 10001", 0, 1000, [](Bytes& b) { Store<int32_t>(b, GridAt(b, 0, 1000), 10001); },
         damaged + "a patch count of 10001, where it is 0 to 10000" + reset, 0, 8, 0},
        {"layer of prototype 1 with one prototype", 4, 8, [](Bytes& b) { b[FirstSlotAt(b, 8)] = 1; },
         damaged + "patch 0 has a layer of prototype 1, where there are 1 prototypes" + reset, 4, 8, 0},
        {"layer of prototype 200", 4, 8, [](Bytes& b) { b[FirstSlotAt(b, 8)] = 200; },
         damaged + "patch 0 has a layer of prototype 200, where there are 1 prototypes" + reset, 4, 8, 0},
        {"render mode 0", 4, 8, [](Bytes& b) { Store<int32_t>(b, GridAt(b, 4, 8) - 8, 0); }, "", 4, 8, 1},
        {"render mode 3", 4, 8, [](Bytes& b) { Store<int32_t>(b, GridAt(b, 4, 8) - 8, 3); },
         damaged + "prototype 0 has render mode 3, where it is 0 to 2" + reset, 4, 8, 0},
        {"render mode 99", 4, 8, [](Bytes& b) { Store<int32_t>(b, GridAt(b, 4, 8) - 8, 99); },
         damaged + "prototype 0 has render mode 99, where it is 0 to 2" + reset, 4, 8, 0},
        {"render mode -1", 4, 8, [](Bytes& b) { Store<int32_t>(b, GridAt(b, 4, 8) - 8, -1); },
         damaged + "prototype 0 has render mode -1, where it is 0 to 2" + reset, 4, 8, 0},
        {"tree of prototype 1", 4, 8, [](Bytes& b) { Store<int32_t>(b, TreeIndexAt(b), 1); },
         "Terrain data 'Field' has 1 tree instance(s) of prototypes it does not have (the first of prototype 1, where "
         "there are 1 prototypes); they are dropped.",
         4, 8, 1},
        {"tree of prototype -1", 4, 8, [](Bytes& b) { Store<int32_t>(b, TreeIndexAt(b), -1); },
         "Terrain data 'Field' has 1 tree instance(s) of prototypes it does not have (the first of prototype -1, where "
         "there are 1 prototypes); they are dropped.",
         4, 8, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bytes = StoredForm(DetailedTerrain(c.patches, c.side));
        c.damage(bytes);
        // Emptied after the terrain was built and stored, so the log holds what the read reports
        // and nothing else.
        TerrainTestScope::Log().clear();
        TerrainData& data = ReadStoredForm(bytes);
        if (c.line.empty())
        {
            EXPECT_TRUE(TerrainTestScope::Log().empty()) << TerrainTestScope::Log().front();
        }
        else
        {
            EXPECT_EQ(TerrainTestScope::Log(), std::vector<std::string>{c.line});
        }
        DetailDatabase& details = data.GetDetailDatabase();
        EXPECT_EQ(details.GetPatchCount(), c.patchCount);
        EXPECT_EQ(details.GetPatchSamples(), c.patchSide);
        EXPECT_EQ(details.GetPatches().size(), size_t(c.patchCount) * size_t(c.patchCount));
        EXPECT_EQ(details.GetDetailPrototypes().size(), c.prototypes);
        // Trees are checked apart from the details: a reset of the details keeps the tree, and a
        // dropped tree keeps the details.
        const bool treeKept = c.line.find("tree instance") == std::string::npos;
        EXPECT_EQ(data.GetTreeDatabase().GetInstances().size(), treeKept ? 1u : 0u);

        // A script's reads answer from what the read left: the stored 3s of an intact patch 0,
        // zeros for a mended one, and every mesh of every patch and mode builds.
        const int side = details.GetPatchSamples();
        std::vector<int> cells(size_t(side) * size_t(side), 0);
        TerrainTestScope::Log().clear();
        details.GetLayer(0, 0, side, side, 0, cells.data());
        // Both parts are needed, because the case without patches keeps its prototype but has no
        // layer. Its buffer is expected to hold the zeros it was filled with.
        const bool layerKept = c.prototypes == 1 && c.patchCount > 0;
        EXPECT_EQ(cells, std::vector<int>(cells.size(), layerKept ? 3 : 0));
        EXPECT_EQ(details.GetSupportedLayers(0, 0, side, side, nullptr), layerKept ? 1 : 0);
        // Without patches the loops do nothing. Each mesh built belongs to the caller, so it is
        // deleted at once.
        for (int py = 0; py < details.GetPatchCount(); ++py)
            for (int px = 0; px < details.GetPatchCount(); ++px)
                for (int mode = 0; mode < kDetailRenderModeCount; ++mode)
                    DeleteObject(details.BuildMesh(px, py, Vector3f(32, 4, 32), mode, 1.0f));
    }
}

TEST(DetailGeneratorTest, SeedingAndDrawsFollowTheXorshiftRecurrence)
{
    // Each word is the one before times 1812433253 plus 1, cut to 32 bits: 0 gives 1, and 1 gives
    // 1812433254, which is 0x6C078966. The added 1 keeps seed 0 from giving an all-zero state,
    // from which an xorshift generator never leaves.
    Rand seeded(0);
    EXPECT_EQ(seeded.x, 0u);
    EXPECT_EQ(seeded.y, 1u);
    EXPECT_EQ(seeded.z, 0x6C078966u);
    EXPECT_EQ(seeded.w, 0x714ACB3Fu);

    // The recurrence written out once more, in 64-bit arithmetic cut to 32 bits.
    uint64_t s[4];
    s[0] = 1;
    // The state is below 2^32 and the factor below 2^31, so the product fits 64 bits and the mask
    // does the cutting.
    for (int i = 1; i < 4; ++i)
        s[i] = (s[i - 1] * 1812433253ull + 1ull) & 0xFFFFFFFFull;
    // This is 1 / 8388607, and 8388607 is the largest value of the 23 bits kept below, so a draw
    // lies in 0..1 with both ends possible.
    const double scale = 1.1920930376163597e-07;
    Rand one(1);
    for (int draw = 0; draw < 3; ++draw)
    {
        // The mask drops the bits that the left shift pushes past 32. On the first draw s[0] is 1,
        // so t is 1 ^ 2048 = 2049, and t ^ (t >> 8) is 2049 ^ 8 = 2057.
        const uint64_t t = (s[0] ^ (s[0] << 11)) & 0xFFFFFFFFull;
        // The words move down after s[0] has gone into t and before s[3] is replaced, since the
        // new s[3] is made from the old one.
        s[0] = s[1];
        s[1] = s[2];
        s[2] = s[3];
        s[3] = (s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8)) & 0xFFFFFFFFull;
        const float expected = float(double(s[3] & 0x7FFFFFull) * scale);
        // Compared for exact equality: the expected value is worked out in double and rounded to
        // float once, and the generator has to arrive at the same float.
        EXPECT_EQ(one.GetFloat(), expected) << draw;
    }
}
