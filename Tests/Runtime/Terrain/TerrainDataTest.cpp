// TerrainData: its users and their notifications, its stored form through the persistent manager,
// the mending of damaged heightmaps on load, and the module's registration as the player does it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedStateCopy.h"
#include "Runtime/Terrain/Scripting/TerrainBindings.h"
#include "Runtime/Terrain/TerrainModule.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"
#include "Tests/Runtime/Terrain/TerrainTestScope.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Keeps the receivers in delivery order, so a test that compares the result with a list checks
// both who was told and in what sequence. A receiver reached twice appears twice.
std::vector<int> Receivers()
{
    std::vector<int> ids;
    for (const TerrainTestScope::Delivery& d : TerrainTestScope::Deliveries())
        ids.push_back(d.receiver);
    return ids;
}

// The heightmap's last stored fields: width, height, levels, then the scale.
void PatchLayout(std::vector<uint8_t>& bytes, int width, int height, int levels)
{
    // Three 4-byte integers and the three floats of the scale make 24 bytes, so the width starts
    // 24 bytes before the end. This holds only while those fields are the last of the object's
    // stored form. The copies go through memcpy because the offset need not be aligned for an int.
    const size_t at = bytes.size() - 24;
    std::memcpy(&bytes[at], &width, 4);
    std::memcpy(&bytes[at + 4], &height, 4);
    std::memcpy(&bytes[at + 8], &levels, 4);
}

// Turns the path and the local ID into an instance ID and dereferences it, which is what brings
// the object in from the file. The result is null when nothing was loaded or when the object is of
// another type, so callers check it before use.
TerrainData* LoadFromFile(const std::string& path, int32_t pathID)
{
    return dynamic_cast<TerrainData*>(DerefInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID(path, pathID)));
}
} // namespace

// The users are added as c, a, b and a again, so neither insertion order nor a repeated entry can
// pass for the expected result. If the IDs of a, b and c were -2, -3 and -4, ascending order would
// be c, b, a, with a told once despite its two additions.
TEST(TerrainDataTest, UsersAreNotifiedInAscendingOrderAndDeadOnesSkipped)
{
    TerrainTestScope scope;
    TerrainData& data = MakeTerrainData(33);
    Varav::GameObject& a = MakeUser("a");
    Varav::GameObject& b = MakeUser("b");
    Varav::GameObject& c = MakeUser("c");
    data.AddUser(&c);
    data.AddUser(&a);
    data.AddUser(&b);
    data.AddUser(&a);
    EXPECT_TRUE(data.HasUser(&b));
    EXPECT_FALSE(data.HasUser(nullptr));
    data.NotifyUsers(kTerrainDetailsChanged);
    // Objects made at run time count down from -1: the newest user comes first.
    EXPECT_EQ(Receivers(), (std::vector<int>{c.GetInstanceID(), b.GetInstanceID(), a.GetInstanceID()}));
    for (const TerrainTestScope::Delivery& d : TerrainTestScope::Deliveries())
        EXPECT_EQ(d.flags, kTerrainDetailsChanged);

    // The record gathers across notifications, so it is emptied here for the second walk to be
    // judged alone.
    TerrainTestScope::Deliveries().clear();
    // b's instance ID stays in the set; the walk finds nothing behind it.
    DeleteObject(&b);
    // With c removed by hand and b destroyed, a is the one receiver left for the second
    // notification.
    data.RemoveUser(&c);
    data.NotifyUsers(kTerrainTreesChanged);
    EXPECT_EQ(Receivers(), (std::vector<int>{a.GetInstanceID()}));
}

// The hook runs inside DeleteObject and notes how many samples the heightmap holds at each
// delivery. Both users must still find 65 x 65 = 4225 of them, which fails if the heights are
// released before or between the two messages.
TEST(TerrainDataTest, DestructionReachesEveryUserBeforeTheHeightsAreFreed)
{
    TerrainTestScope scope;
    TerrainData& data = MakeTerrainData(65);
    Varav::GameObject& a = MakeUser("a");
    Varav::GameObject& b = MakeUser("b");
    data.AddUser(&b);
    data.AddUser(&a);
    std::vector<size_t> samplesSeen;
    // The hook reads through this pointer while the deletion is still under way. Once DeleteObject
    // has returned, neither the pointer nor the reference may be used, so the checks below work on
    // recorded values.
    TerrainData* watched = &data;
    TerrainTestScope::OnDelivery() = [&](const TerrainTestScope::Delivery&) {
        samplesSeen.push_back(watched->GetHeightmap().GetSamples().size());
    };
    DeleteObject(&data);
    // An assertion rather than an expectation, since the next lines index the first two
    // deliveries.
    ASSERT_EQ(TerrainTestScope::Deliveries().size(), 2u);
    EXPECT_EQ(TerrainTestScope::Deliveries()[0].flags, kTerrainDataDestroyed);
    EXPECT_EQ(TerrainTestScope::Deliveries()[1].flags, kTerrainDataDestroyed);
    EXPECT_EQ(Receivers(), (std::vector<int>{b.GetInstanceID(), a.GetInstanceID()}));
    EXPECT_EQ(samplesSeen, (std::vector<size_t>{65u * 65u, 65u * 65u}));
}

TEST(TerrainDataTest, TheStoredFormKeepsHeightsErrorsAndSubDatabases)
{
    TerrainTestScope scope;
    TerrainData& source = MakeTerrainData(65, "hills");
    // The three extents differ, so a scale stored or read with its axes exchanged would not
    // compare equal below.
    source.GetHeightmap().SetSize(Vector3f(640.0f, 80.0f, 320.0f));
    const float in[3] = {0.25f, 0.5f, 1.0f};
    source.GetHeightmap().SetHeights(10, 20, 3, 1, in, false);
    // A tree of the third prototype: a read drops trees of prototypes the data does not have.
    source.GetTreeDatabase().SetTreePrototypes(std::vector<TreePrototype>(3));
    TreeInstance tree;
    tree.position = Vector3f(0.5f, 0.0f, 0.25f);
    tree.color = ColorRGBA32(1, 2, 3, 4);
    tree.index = 2;
    source.GetTreeDatabase().GetInstances().push_back(tree);

    // The target starts with another name and with 33 samples a side instead of 65, so values left
    // over from before the copy cannot satisfy the checks on name, width, levels and samples.
    TerrainData& copy = MakeTerrainData(33, "other");
    CopySerializedState(source, copy);
    const Heightmap& map = copy.GetHeightmap();
    EXPECT_STREQ(copy.GetName(), "hills");
    EXPECT_EQ(map.GetWidth(), 65);
    // A map of 33 samples a side has one level and each doubling of its 32 intervals adds one, so
    // 65 samples give 2.
    EXPECT_EQ(map.GetLevels(), 2);
    EXPECT_EQ(map.GetScale(), source.GetHeightmap().GetScale());
    EXPECT_EQ(map.GetSamples(), source.GetHeightmap().GetSamples());
    EXPECT_EQ(map.GetPrecomputedErrors(), source.GetHeightmap().GetPrecomputedErrors());
    EXPECT_EQ(map.GetMinMaxPatchHeights(), source.GetHeightmap().GetMinMaxPatchHeights());
    ASSERT_EQ(copy.GetTreeDatabase().GetInstances().size(), 1u);
    EXPECT_EQ(copy.GetTreeDatabase().GetInstances()[0].color, ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(copy.GetTreeDatabase().GetInstances()[0].index, 2);
    EXPECT_EQ(copy.GetSplatDatabase().GetAlphamapResolution(), 512);
    EXPECT_EQ(copy.GetDetailDatabase().GetPatchSamples(), 8);
}

// One valid object is written to memory and copied once per bad layout, with only width, height
// and levels altered. Each load must still yield an object, but with its heightmap replaced by a
// flat 33 x 33 one and a single logged line that names the data.
TEST(TerrainDataTest, ADamagedHeightmapLoadsAsAnEmptyMapWithAnError)
{
    TerrainTestScope scope;
    TemporaryFolder folder;
    // The file is written by its full path but loaded as plain "level0", so the base directory has
    // to point at the temporary folder before the first load.
    SetBaseDirectory(folder.Path());
    CreatePathNamePersistentManager();
    {
        TerrainData& good = MakeTerrainData(33, "damaged");
        std::vector<uint8_t> valid;
        WriteObjectToMemory(good, valid, 0);
        // The stored samples stay 33 x 33 = 1089 throughout. The first entry is a sound layout in
        // itself but would need 65 x 65 = 4225 samples; the others have a level count that does
        // not fit 33, a side of 34, unequal sides, or negative values.
        const struct
        {
            int width;
            int height;
            int levels;
        } layouts[] = {{65, 65, 2}, {33, 33, 0}, {34, 34, 1}, {33, 65, 1}, {33, 33, 31}, {-1, -1, -1}};
        SerializedFileWriter writer("level0");
        // The six damaged objects take the IDs 1 to 6 and the intact one 7, which leaves the
        // counter at 8. That is why the loop below stops before pathID - 1 and the intact object
        // is loaded from pathID - 1.
        int32_t pathID = 1;
        for (const auto& layout : layouts)
        {
            std::vector<uint8_t> bytes = valid;
            PatchLayout(bytes, layout.width, layout.height, layout.levels);
            writer.AddObjectData(pathID++, TerrainData::kClassID, bytes);
        }
        writer.AddObject(pathID++, good);
        ASSERT_TRUE(writer.WriteToFile(folder / "level0"));

        for (int32_t id = 1; id < pathID - 1; ++id)
        {
            // Emptied before each load so that the count of one line further down belongs to this
            // object alone.
            TerrainTestScope::Log().clear();
            TerrainData* loaded = LoadFromFile("level0", id);
            ASSERT_NE(loaded, nullptr) << id;
            const Heightmap& map = loaded->GetHeightmap();
            EXPECT_EQ(map.GetWidth(), 33) << id;
            EXPECT_EQ(map.GetLevels(), 1) << id;
            EXPECT_EQ(map.GetSamples(), std::vector<int16_t>(33 * 33, 0)) << id;
            // A 33 x 33 map has 2 x 2 patches on its finest level and one above them, 5 in all.
            // Each patch has one error and two height bounds, hence 5 and 10 zeros.
            EXPECT_EQ(map.GetPrecomputedErrors(), std::vector<float>(5, 0.0f)) << id;
            EXPECT_EQ(map.GetMinMaxPatchHeights(), std::vector<float>(10, 0.0f)) << id;
            ASSERT_EQ(TerrainTestScope::Log().size(), 1u) << id;
            EXPECT_NE(TerrainTestScope::Log()[0].find("'damaged'"), std::string::npos) << TerrainTestScope::Log()[0];
        }
        // The counterpart to the loop: the unaltered object from the same file must load without a
        // word in the log, which shows that the lines above came from the damage and not from
        // loading as such.
        TerrainTestScope::Log().clear();
        TerrainData* intact = LoadFromFile("level0", pathID - 1);
        ASSERT_NE(intact, nullptr);
        EXPECT_TRUE(TerrainTestScope::Log().empty());
    }
    DestroyPersistentManager();
    ClearBaseDirectory();
}

// Here the samples themselves are sound and only what is derived from them has the wrong length,
// so the heights must survive and the derived arrays must come out equal to those of the undamaged
// source. A third object, cut short, covers the read that fails altogether.
TEST(TerrainDataTest, DerivedArraysOfTheWrongLengthAreComputedAgainAndARefusedReadHasNoLineOfItsOwn)
{
    TerrainTestScope scope;
    TemporaryFolder folder;
    SetBaseDirectory(folder.Path());
    CreatePathNamePersistentManager();
    {
        TerrainData& good = MakeTerrainData(33, "hills");
        good.GetHeightmap().SetSize(Vector3f(32.0f, 8.0f, 32.0f));
        // A raised 2 x 2 block keeps the map from being flat; on a flat one, arrays computed again
        // could not be told from arrays merely filled with zeros.
        const float rise[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        good.GetHeightmap().SetHeights(3, 4, 2, 2, rise, false);
        std::vector<uint8_t> valid;
        WriteObjectToMemory(good, valid, 0);
        // The samples' count, the samples and their padding come first, then the 5 errors.
        const int32_t samples = 33 * 33;
        size_t at = 0;
        // Finds the samples by their stored count, 1089, as the first four bytes that match. The
        // offsets below depend on no earlier field holding the same bytes.
        while (std::memcmp(&valid[at], &samples, 4) != 0)
            ++at;
        // Past the 4-byte count lie 1089 samples of 2 bytes, 2178 in all, and 2 bytes of padding
        // that bring the 2182 up to a multiple of four. The errors' own count therefore stands
        // 2184 bytes after the samples' count.
        const size_t errors = at + 4 + 2 * 33 * 33 + 2;
        SerializedFileWriter writer("level0");
        {
            // 4 errors where 5 belong.
            std::vector<uint8_t> bytes = valid;
            const int32_t shorter = 4;
            std::memcpy(&bytes[errors], &shorter, 4);
            // Count and content shrink together: one 4-byte error is taken out right after the
            // count, so the fields behind it are still read from their proper places and only the
            // array's length is wrong.
            bytes.erase(bytes.begin() + long(errors) + 4, bytes.begin() + long(errors) + 8);
            writer.AddObjectData(1, TerrainData::kClassID, bytes);
        }
        {
            // 6 height bounds where 10 belong.
            std::vector<uint8_t> bytes = valid;
            // Skips the errors' count and the 5 floats after it, 24 bytes, to reach the count of
            // the height bounds.
            const size_t bounds = errors + 4 + 5 * 4;
            const int32_t fewer = 6;
            std::memcpy(&bytes[bounds], &fewer, 4);
            // Keeps the first 6 floats and removes the last 4, 16 bytes, in step with the count
            // written above.
            bytes.erase(bytes.begin() + long(bounds) + 4 + 6 * 4, bytes.begin() + long(bounds) + 4 + 10 * 4);
            writer.AddObjectData(2, TerrainData::kClassID, bytes);
        }
        // Cut inside its scale: the read runs past the object's bytes.
        writer.AddObjectData(3, TerrainData::kClassID, std::vector<uint8_t>(valid.begin(), valid.end() - 6));
        ASSERT_TRUE(writer.WriteToFile(folder / "level0"));

        const std::string rebuilt = "; they are computed again from the samples.";
        const std::string lines[] = {
            "Terrain data 'hills' in 'level0' has 4 patch errors and 10 patch height bounds stored, where its 33 x 33 "
            "samples have 5 and 10" + rebuilt,
            "Terrain data 'hills' in 'level0' has 5 patch errors and 6 patch height bounds stored, where its 33 x 33 "
            "samples have 5 and 10" + rebuilt};
        for (int32_t id = 1; id <= 2; ++id)
        {
            TerrainTestScope::Log().clear();
            TerrainData* loaded = LoadFromFile("level0", id);
            ASSERT_NE(loaded, nullptr) << id;
            const Heightmap& map = loaded->GetHeightmap();
            EXPECT_EQ(map.GetSamples(), good.GetHeightmap().GetSamples()) << id;
            EXPECT_EQ(map.GetScale(), good.GetHeightmap().GetScale()) << id;
            EXPECT_EQ(map.GetPrecomputedErrors(), good.GetHeightmap().GetPrecomputedErrors()) << id;
            EXPECT_EQ(map.GetMinMaxPatchHeights(), good.GetHeightmap().GetMinMaxPatchHeights()) << id;
            // The whole log is compared, so a further line fails the test as much as a different
            // wording does.
            EXPECT_EQ(TerrainTestScope::Log(), std::vector<std::string>{lines[id - 1]}) << id;
        }
        TerrainTestScope::Log().clear();
        TerrainData* cut = LoadFromFile("level0", 3);
        ASSERT_NE(cut, nullptr);
        // The file's reader tells of the cut object; the mended map tells nothing more.
        for (const std::string& line : TerrainTestScope::Log())
            EXPECT_EQ(line.find("Terrain data"), std::string::npos) << line;
        EXPECT_EQ(cut->GetHeightmap().GetWidth(), 33);
        const Vector3f scale = cut->GetHeightmap().GetScale();
        // The scale could not be read completely, so the test asks only that x and z are usable
        // spacings, finite and above zero, and expects no particular numbers.
        EXPECT_TRUE(std::isfinite(scale.x) && scale.x > 0.0f && std::isfinite(scale.z) && scale.z > 0.0f);
    }
    DestroyPersistentManager();
    ClearBaseDirectory();
}

namespace
{
// Checks made in the child process cannot report to the parent's test directly. They set this
// flag, which becomes the exit code, and carry on after a failure so that one run prints each
// check that failed.
bool gFailed = false;
void Check(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "failed: %s\n", what);
        gFailed = true;
    }
}

// Class registration fills process-wide tables, so this runs in a child process of its own.
void CheckLoadThroughThePlayersRegistration(const std::string& folder)
{
    // The base map made at load needs a device and the texture class, as the player has them.
    ScopedRecordingGfxDevice device;
    Object::StaticInitialize();
    InstallTexture2DRecord();
    // As the player: the module announces itself, then the engine's class step walks the table.
    RegisterTerrainModule();
    // Comes after the module has announced itself, because this step walks the table the module
    // writes to; a module added later would be missed. The class and message tables are set up
    // only after this.
    RegisterEngineClasses();
    Object::InitializeClasses();
    CreateMessageRegistry();
    GetMessageRegistry().Initialize();
    // The class is looked up by its literal number, so a changed class ID fails here even if the
    // code around it agrees with the new one. The null checks come first in each condition and
    // guard the reads behind them.
    const ClassInfo* info = Object::FindClassInfo(156);
    Check(info != nullptr && info->className == "TerrainData", "TerrainData is registered");
    Check(info != nullptr && info->base != nullptr && info->base->classID == 130, "its base is NamedObject");
    const ClassInfo* tree = Object::FindClassInfo(193);
    Check(tree != nullptr && tree->className == "Tree" && tree->base != nullptr && tree->base->classID == 2,
          "Tree is registered on Component");
    Check(GetBuiltinEngineModule(kTerrainEngineModule).registerInternalCalls == &RegisterTerrainBindings,
          "the module's internal calls are the terrain bindings");

    SetBaseDirectory(folder);
    CreatePathNamePersistentManager();
    {
        TerrainData* source = ProduceObject<TerrainData>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(source);
        source->GetHeightmap().SetResolution(33);
        source->GetHeightmap().SetSize(Vector3f(32.0f, 50.0f, 32.0f));
        const float middle = 0.75f;
        source->GetHeightmap().SetHeights(16, 16, 1, 1, &middle, false);
        SerializedFileWriter writer("level0");
        writer.AddObject(1, *source);
        Check(writer.WriteToFile(folder + "/level0"), "the file is written");
        TerrainData* loaded = LoadFromFile("level0", 1);
        // The source object is still in memory, so the pointer must differ from it to show that a
        // second object was made from the file.
        Check(loaded != nullptr && loaded != source, "the asset loads");
        if (loaded != nullptr)
        {
            // The height goes through its stored integer: 0.75 * 32766 is 24574.5, adding 0.5 and
            // truncating gives 24575, and scaled by 50 / 32766 that is about 37.5008 rather than
            // 37.5. Sample (16, 16) of 33 lies at the fraction 0.5 on both axes, so both reads
            // below must give exactly this value.
            const float expected = 50.0f / 32766.0f * float(int(0.75f * 32766.0f + 0.5f));
            Check(loaded->GetHeightmap().GetInterpolatedHeight(0.5f, 0.5f) == expected, "the middle sample");
            Check(loaded->GetHeightmap().GetHeight(16, 16) == expected, "the stored sample");
            Texture2D* basemap = loaded->GetSplatDatabase().GetBasemap();
            Check(basemap != nullptr && basemap->GetInstanceID() != 0 && basemap->GetHideFlags() == 13,
                  "the base map is made and registered");
        }
    }
}

void LoadThroughThePlayersRegistration()
{
    {
        // std::exit does not run the destructors of local objects. The inner block ends the
        // folder's life before the exit, so its cleanup still takes place.
        TemporaryFolder folder;
        CheckLoadThroughThePlayersRegistration(folder.Path());
    }
    std::exit(gFailed ? 1 : 0);
}
} // namespace

TEST(TerrainModuleTest, AnAssetLoadsThroughThePlayersRegistration)
{
    // Earlier tests leave device and loader threads behind; a forked child could inherit a held lock.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The outcome travels in the exit code alone: 0 if no check failed, 1 otherwise. A crash in
    // the child fails the test too, as it is not an exit with code 0.
    EXPECT_EXIT(LoadThroughThePlayersRegistration(), testing::ExitedWithCode(0), "");
}
