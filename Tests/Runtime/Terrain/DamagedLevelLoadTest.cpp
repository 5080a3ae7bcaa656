// A small level of a terrain with its collider and a box collider, written to a file, one stored
// value damaged at a time and loaded as the player loads a level: each damage gives its one line
// naming the asset or object and the file, the level wakes whole and its physics steps on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Terrain/TerrainPhysicsScope.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

using Varav::GameObject;

namespace
{
// The collider comes first in the file, so it may wake before the data it reads.
enum : int32_t
{
    // The numbers run from 1 to 7 and serve twice: WriteLevel stores the objects under them, and
    // Find looks the stored bytes up by them.
    kGroundPath = 1,
    kGroundTransformPath,
    kTerrainColliderPath,
    kCratePath,
    kCrateTransformPath,
    kBoxColliderPath,
    kTerrainDataPath
};

// Where one stored object's bytes lie in the built file.
struct StoredObject
{
    // Counted from the start of the file, since Find has already added the layout's data offset.
    uint32_t offset;
    uint32_t size;
};

StoredObject Find(const std::vector<uint8_t>& file, const SerializedFileLayout& layout, int32_t pathID)
{
    // An entry holds the path ID at byte 0, the object's offset at byte 4 and its size at byte 8.
    // The offset is relative to the data section. The fields are copied out with memcpy because an
    // entry may lie at any alignment within the byte vector.
    for (uint32_t entry : layout.entryOffsets)
    {
        int32_t id;
        uint32_t offset, size;
        std::memcpy(&id, &file[entry], 4);
        std::memcpy(&offset, &file[entry + 4], 4);
        std::memcpy(&size, &file[entry + 8], 4);
        if (id == pathID)
            return StoredObject{layout.dataOffset + offset, size};
    }
    ADD_FAILURE() << "no object " << pathID;
    return StoredObject{0, 0};
}

template <class T>
void Put(std::vector<uint8_t>& file, size_t at, T value)
{
    // The number of bytes overwritten is the size of T, so callers name the type when a literal's
    // own type is wider than the field: Put<int16_t> with -5 changes one sample, where a plain int
    // would run into the next. The file never grows or shrinks, so offsets found in the intact
    // bytes hold for the damaged copy too.
    std::memcpy(&file[at], &value, sizeof value);
}

// The heightmap's stored form ends with width, height, levels and the scale; the box's with its
// size and centre.
size_t HeightmapTail(const StoredObject& data)
{
    // Six 4-byte fields make the 24 bytes: width at +0, height at +4, levels at +8, then scale x,
    // y and z at +12, +16 and +20. This holds as long as the heightmap is the last thing the
    // terrain data stores.
    return data.offset + data.size - 24;
}

// The first sample, just after the sample count.
size_t FirstSample(const std::vector<uint8_t>& file, const StoredObject& data)
{
    // Must agree with the resolution of 33 set in WriteLevel: 33 * 33 = 1089 is the value searched
    // for. The search moves one byte at a time, so it assumes no alignment, and the first match
    // wins.
    const int32_t count = 33 * 33;
    for (size_t at = data.offset; at + 4 <= data.offset + data.size; ++at)
        if (std::memcmp(&file[at], &count, 4) == 0)
            return at + 4;
    ADD_FAILURE() << "no sample count";
    return data.offset;
}

// The splat database's base map resolution: the second of the two stored 512s.
size_t BaseMapResolution(const std::vector<uint8_t>& file, const StoredObject& data)
{
    const int32_t pair[2] = {512, 512};
    for (size_t at = data.offset; at + 8 <= data.offset + data.size; ++at)
        if (std::memcmp(&file[at], pair, 8) == 0)
            return at + 4;
    ADD_FAILURE() << "no resolutions";
    return data.offset;
}

// Members are built before the constructor's body and destroyed after the destructor's, so the
// persistent manager is created and destroyed while the physics scope and the folder exist. The
// base directory is set before the manager is created, which lets the bare name "level0" stand for
// the file that Load writes into the folder.
class DamagedLevelLoad : public ::testing::Test
{
protected:
    DamagedLevelLoad() : terrain(TestKit::Bullet)
    {
        SetBaseDirectory(folder.Path());
        CreatePathNamePersistentManager();
    }
    ~DamagedLevelLoad() override
    {
        DestroyPersistentManager();
        ClearBaseDirectory();
    }

    std::vector<uint8_t> WriteLevel(SerializedFileLayout& layout)
    {
        TerrainData& data = *NewPhysicsObject<TerrainData>();
        data.SetName("Ground Data");
        // With 33 samples a side there are 32 intervals, so the size of 20 gives a spacing of 20 /
        // 32 = 0.625. That is the stored scale (0.625, 2, 0.625) which the expected lines and the
        // final scale check rely on.
        data.GetHeightmap().SetResolution(33);
        data.GetHeightmap().SetSize(Vector3f(20, 2, 20));
        GameObject& ground = MakePhysicsGameObject("Ground");
        TerrainCollider& terrainCollider = AddPhysicsComponent<TerrainCollider>(ground);
        terrainCollider.SetTerrainData(PPtr<Object>(&data));
        GameObject& crate = MakePhysicsGameObject("Crate");
        TransformOf(crate).SetPosition(Vector3f(5, 3, 5));
        BoxCollider& box = AddPhysicsComponent<BoxCollider>(crate);
        SerializedFileWriter writer("level0");
        writer.AddObject(kGroundPath, ground);
        writer.AddObject(kGroundTransformPath, TransformOf(ground));
        writer.AddObject(kTerrainColliderPath, terrainCollider);
        writer.AddObject(kCratePath, crate);
        writer.AddObject(kCrateTransformPath, TransformOf(crate));
        writer.AddObject(kBoxColliderPath, box);
        writer.AddObject(kTerrainDataPath, data);
        // Built before the objects are deleted, as the writer was handed references to them. The
        // layout filled in here is what Find needs later.
        std::vector<uint8_t> bytes = writer.Build(&layout);
        // The originals go before anything is loaded; a ground left behind could answer the test's
        // ray in place of the loaded one. The terrain data is an object of its own, not a
        // component, so it gets its own delete.
        DeleteObject(&ground);
        DeleteObject(&crate);
        DeleteObject(&data);
        return bytes;
    }

    // As the player loads a level: the whole file on the loading thread, its objects integrated,
    // the file closed so they become scene objects, then awoken in their buckets.
    void Load(const std::vector<uint8_t>& bytes)
    {
        // A failed ASSERT leaves this helper but not the test that called it. The list of loaded
        // ids is then still empty, so the test stops at its own null checks.
        ASSERT_TRUE(WriteBytesToFile(bytes.data(), int64_t(bytes.size()), folder / "level0"));
        PersistentManager& manager = GetPersistentManager();
        ASSERT_FALSE(manager.LoadFileCompletelyThreaded("level0", nullptr, nullptr, -1, true, nullptr));
        LoadedObjectAwakeQueue queue(kMemTempAlloc);
        manager.ExtractObjectsToIntegrate(queue);
        queue.RegisterAll();
        loaded.clear();
        // The ids are gathered while the queue still holds its items. Ids are kept and not
        // pointers, so an object that has since been destroyed is simply not found.
        for (int bucket = 0; bucket < LoadedObjectAwakeQueue::kBucketCount; ++bucket)
            for (size_t i = 0; i < queue.GetBucketSize(bucket); ++i)
                loaded.push_back(queue.GetItem(bucket, i).instanceID);
        manager.UnloadFile("level0");
        queue.AwakeForLoad();
    }

    template <class T>
    T* Loaded()
    {
        // Gives the first match in bucket order. That is unambiguous for the types the test asks
        // for, since the level holds one terrain data, one terrain collider and one box collider.
        // An id whose object is gone fails the cast and is passed over.
        for (int32_t id : loaded)
            if (T* object = dynamic_cast<T*>(Object::FindLoadedObject(id)))
                return object;
        return nullptr;
    }

    void DeleteLoaded()
    {
        // Game objects go first and may take their components with them. The second pass looks
        // each id up afresh, so it deletes what is left, such as the terrain data, and nothing
        // twice.
        for (int32_t id : loaded)
            if (GameObject* gameObject = dynamic_cast<GameObject*>(Object::FindLoadedObject(id)))
                DeleteObject(gameObject);
        for (int32_t id : loaded)
            if (Object* object = Object::FindLoadedObject(id))
                DeleteObject(object);
        loaded.clear();
    }

    // Declared first and so destroyed last: the folder outlasts the physics scope.
    TemporaryFolder folder;
    TerrainPhysicsScope terrain;
    std::vector<int32_t> loaded;
};
} // namespace

TEST_F(DamagedLevelLoad, EachDamageGivesItsLineAndTheLevelRunsOn)
{
    SerializedFileLayout layout;
    const std::vector<uint8_t> intact = WriteLevel(layout);
    const StoredObject data = Find(intact, layout, kTerrainDataPath);
    const StoredObject box = Find(intact, layout, kBoxColliderPath);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::string reset = "Terrain data 'Ground Data' in 'level0' has a damaged heightmap (";
    const struct
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        // Empty when the load must log nothing; otherwise the exact and sole line expected.
        std::string line;
        // The terrain's map after the load: the stored one or the reset one of 33 x 33 zeros.
        bool mapReset;
    } cases[] = {
        {"intact", [](std::vector<uint8_t>&) {}, "", false},
        {"width 100000", [&](std::vector<uint8_t>& f) { Put<int32_t>(f, HeightmapTail(data), 100000); },
         reset + "100000 x 33 samples, 1 levels, 1089 samples stored); it is reset to 33 x 33 zeros.", true},
        {"width -1", [&](std::vector<uint8_t>& f) { Put<int32_t>(f, HeightmapTail(data), -1); },
         reset + "-1 x 33 samples, 1 levels, 1089 samples stored); it is reset to 33 x 33 zeros.", true},
        {"scale y NaN", [&](std::vector<uint8_t>& f) { Put(f, HeightmapTail(data) + 16, nan); },
         reset + "scale (0.625, nan, 0.625), where the spacing must be finite and above 0 and the height range finite "
                 "and not negative); it is reset to 33 x 33 zeros.",
         true},
        {"scale x infinite", [&](std::vector<uint8_t>& f) { Put(f, HeightmapTail(data) + 12, inf); },
         reset + "scale (inf, 2, 0.625), where the spacing must be finite and above 0 and the height range finite "
                 "and not negative); it is reset to 33 x 33 zeros.",
         true},
        {"scale z 0", [&](std::vector<uint8_t>& f) { Put(f, HeightmapTail(data) + 20, 0.0f); },
         reset + "scale (0.625, 2, 0), where the spacing must be finite and above 0 and the height range finite "
                 "and not negative); it is reset to 33 x 33 zeros.",
         true},
        {"samples below 0 and above 32766",
         [&](std::vector<uint8_t>& f) {
             // Three neighbouring samples, two bytes apart: -5 and -32768 lie below the range and
             // 32767 is one above the top of 32766, hence the count of 3 in the line.
             Put<int16_t>(f, FirstSample(f, data), -5);
             Put<int16_t>(f, FirstSample(f, data) + 2, 32767);
             Put<int16_t>(f, FirstSample(f, data) + 4, -32768);
         },
         "Terrain data 'Ground Data' in 'level0' has 3 height samples outside 0..32766; they are clamped into that "
         "range.",
         false},
        {"base map resolution 100000",
         [&](std::vector<uint8_t>& f) { Put<int32_t>(f, BaseMapResolution(f, data), 100000); },
         "Terrain data 'Ground Data' in 'level0' has an alphamap resolution of 512 and a base map resolution of 100000; "
         "they are clamped to 16..2048.",
         false},
        {"box size NaN", [&](std::vector<uint8_t>& f) { Put(f, box.offset + box.size - 24, nan); },
         "The BoxCollider of game object 'Crate' in 'level0' has illegal parameters (its size (nan, 1, 1) is not "
         "finite and at least 0); it has no shape and nothing collides with it.",
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = intact;
        c.damage(bytes);
        // Cleared right before the load, so the comparison below sees the lines of this case
        // alone. Comparing the whole log also fails on a second, unexpected line.
        terrain.Physics().ClearLog();
        Load(bytes);
        if (c.line.empty())
        {
            // The streamed part is evaluated only when the check fails, so front() is not called
            // on an empty log.
            EXPECT_TRUE(terrain.Physics().Log().empty()) << terrain.Physics().Log().front();
        }
        else
        {
            EXPECT_EQ(terrain.Physics().Log(), std::vector<std::string>{c.line});
        }

        TerrainData* loadedData = Loaded<TerrainData>();
        TerrainCollider* collider = Loaded<TerrainCollider>();
        BoxCollider* crate = Loaded<BoxCollider>();
        ASSERT_NE(loadedData, nullptr);
        ASSERT_NE(collider, nullptr);
        ASSERT_NE(crate, nullptr);
        const Heightmap& map = loadedData->GetHeightmap();
        EXPECT_EQ(map.GetWidth(), 33);
        EXPECT_EQ(map.GetSamples().size(), 33u * 33u);
        for (int16_t sample : map.GetSamples())
        {
            ASSERT_TRUE(sample >= 0 && sample <= Heightmap::kMaxSample) << sample;
        }
        // 0.625 is 5/8 and exact in binary, so comparing with equality is sound. A reset map is
        // told apart by its scale of 1, as its 33 x 33 size equals the stored one.
        EXPECT_EQ(map.GetScale(), c.mapReset ? Vector3f(1, 1, 1) : Vector3f(0.625f, 2, 0.625f));
        const int basemap = loadedData->GetSplatDatabase().GetBaseMapResolution();
        EXPECT_TRUE(basemap >= 16 && basemap <= 2048) << basemap;
        // Whatever the data held, the collider has a shape of a checked map.
        EXPECT_NE(collider->GetShape(), nullptr);
        // The box loses its shape only in the case whose line speaks of the BoxCollider; damage to
        // the terrain data must leave the crate's shape alone.
        EXPECT_EQ(crate->GetShape() != nullptr, c.line.find("BoxCollider") == std::string::npos);
        for (int step = 0; step < 5; ++step)
            terrain.Physics().Manager().StepFixed(0.02f);
        RaycastHit hit;
        // The ray runs from height 100 down to -100 at x = z = 0.5. That is inside the first cell
        // for a spacing of 0.625 as well as 1, and far from the crate at x = z = 5, so the hit has
        // to come from the ground.
        EXPECT_TRUE(terrain.Physics().Manager().Raycast(Ray(Vector3f(0.5f, 100, 0.5f), Vector3f(0, -1, 0)), 200.0f, hit,
                                                         0xFFFFFFFFu));
        DeleteLoaded();
        // The next case writes and loads a file of the same name, so the manager must first let go
        // of this one's objects.
        GetPersistentManager().ForgetFileObjects("level0");
    }
}
