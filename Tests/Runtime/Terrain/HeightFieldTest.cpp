// The physics height field of a heightmap: its description and words, updates by region, the
// colliders' rebuilds and the module's absence.
#include <gtest/gtest.h>

#include <vector>

#include "Tests/Runtime/Terrain/TerrainTestScope.h"

namespace
{
// Puts a recording physics module in place of the real one and checks what a heightmap sends to it
// and when linked colliders are told to rebuild. The first GetHeightField makes the field; later
// edits update it through the same handle, and linked colliders count their callbacks. The module
// therefore has to be set before the field is requested, and the field has to exist before an edit
// can send an update.
struct RecordingCollider
{
    HeightmapColliderNode node;
    int rebuilds = 0;

    RecordingCollider()
    {
        node.owner = this;
        // The lambda captures nothing and finds its collider through the owner pointer set just
        // above.
        node.rebuild = [](void* owner) { ++static_cast<RecordingCollider*>(owner)->rebuilds; };
    }
};
} // namespace

TEST(HeightFieldTest, TheFieldCarriesTheMaterialIndexInEveryWord)
{
    TerrainTestScope scope;
    RecordingPhysics physics;
    // 200 does not fit in 7 bits, so the test sees the mask at work.
    physics.materialIndex = 200;
    SetIPhysics(&physics);
    TerrainData& data = MakeTerrainData(33);
    Heightmap& map = data.GetHeightmap();
    const float half = 0.5f;
    map.SetHeights(2, 3, 1, 1, &half, false);
    TerrainData& material = MakeTerrainData(33, "stand-in for a physic material");
    map.SetDefaultPhysicMaterial(PPtr<Object>(&material));
    // The edit and the material change came before the first request, and neither sent anything to
    // the module.
    EXPECT_TRUE(physics.calls.empty()) << "no field is made before it is asked for";

    ASSERT_EQ(map.GetHeightField(), &physics.handleStorage);
    ASSERT_EQ(physics.calls.size(), 1u);
    const RecordingPhysics::Call& made = physics.calls[0];
    // A null target asks for a new field. Updates pass the existing handle here instead.
    EXPECT_EQ(made.desc.target, nullptr);
    EXPECT_EQ(made.desc.rowCount, 33u);
    EXPECT_EQ(made.desc.columnCount, 33u);
    EXPECT_EQ(made.desc.sampleFormat, 1u);
    EXPECT_EQ(made.desc.sampleStride, 4u);
    EXPECT_EQ(made.desc.rowStride, 4u * 33u);
    EXPECT_EQ(made.desc.convexEdgeThreshold, 4.0f);
    EXPECT_EQ(made.desc.verticalExtent, 0.0f);
    EXPECT_EQ(made.desc.thickness, 0.0f);
    EXPECT_EQ(made.desc.flags, 0u);
    ASSERT_EQ(made.words.size(), 33u * 33u);
    // 200 & 0x7F = 72 in bits 16-22 and 24-30, the tessellation bit 23.
    EXPECT_EQ(made.words[0], 72u * 0x01010000u | 0x00800000u);
    // Rows follow x, so sample (2, 3) is word 2 * 33 + 3 = 69. Its low bits hold 0.5 * 32766 =
    // 16383.
    EXPECT_EQ(made.words[2 * 33 + 3], (72u * 0x01010000u + 16383u) | 0x00800000u);
    EXPECT_EQ(map.GetHeightField(), &physics.handleStorage);
    EXPECT_EQ(physics.calls.size(), 1u) << "an existing field is handed out as it is";

    DeleteObject(&data);
    // Deleting the terrain data gives the handle back exactly once.
    EXPECT_EQ(physics.released, std::vector<void*>{&physics.handleStorage});
}

TEST(HeightFieldTest, AnEditUpdatesOnlyItsRegionAndRebuildsTheColliders)
{
    TerrainTestScope scope;
    RecordingPhysics physics;
    SetIPhysics(&physics);
    Heightmap& map = MakeTerrainData(33).GetHeightmap();
    RecordingCollider first;
    RecordingCollider second;
    map.LinkCollider(first.node);
    map.LinkCollider(second.node);
    // Makes the field first, then drops the record of its creation, so that the calls counted
    // below come from edits.
    map.GetHeightField();
    physics.calls.clear();

    // The input runs along x first, the words along z first. The 0.25 is in[3], sample (4, 11),
    // and so lands in word 1, as 8191.5 rounded up to 8192.
    const float in[6] = {1.0f, 0.5f, 0.0f, 0.25f, 0.75f, 1.0f};
    map.SetHeights(4, 10, 3, 2, in, false);
    ASSERT_EQ(physics.calls.size(), 1u);
    const RecordingPhysics::Call& update = physics.calls[0];
    EXPECT_EQ(update.desc.target, &physics.handleStorage);
    EXPECT_EQ(update.desc.firstRow, 4u);
    EXPECT_EQ(update.desc.firstColumn, 10u);
    EXPECT_EQ(update.desc.rowCount, 3u);
    EXPECT_EQ(update.desc.columnCount, 2u);
    // Two columns of 4 bytes: the stride belongs to the region, not to the full map.
    EXPECT_EQ(update.desc.rowStride, 8u);
    // Word i * h + j is sample (x + i, z + j).
    EXPECT_EQ(update.words,
              (std::vector<uint32_t>{0x00800000u | 32766u, 0x00800000u | 8192u, 0x00800000u | 16383u,
                                     0x00800000u | 24575u, 0x00800000u, 0x00800000u | 32766u}));
    EXPECT_EQ(first.rebuilds, 1);
    EXPECT_EQ(second.rebuilds, 1);

    // Resolution, size and material refresh the whole field.
    map.SetResolution(65);
    ASSERT_EQ(physics.calls.size(), 2u);
    // A new resolution refills the same field instead of making another, so the handle stays
    // valid.
    EXPECT_EQ(physics.calls[1].desc.target, &physics.handleStorage);
    EXPECT_EQ(physics.calls[1].desc.rowCount, 65u);
    map.SetSize(Vector3f(10.0f, 10.0f, 10.0f));
    map.SetDefaultPhysicMaterial(PPtr<Object>());
    EXPECT_EQ(physics.calls.size(), 4u);
    // One rebuild from the edit and one from each of the three changes.
    EXPECT_EQ(first.rebuilds, 4);

    // An unlinked collider is left alone.
    map.UnlinkCollider(first.node);
    map.SetHeights(0, 0, 1, 1, in, true);
    EXPECT_EQ(first.rebuilds, 4);
    // The delayed edit reaches the collider that is still linked, just as an immediate one does.
    EXPECT_EQ(second.rebuilds, 5);
}

TEST(HeightFieldTest, WithoutAPhysicsModuleThereIsNoFieldAndNoMessage)
{
    TerrainTestScope scope;
    SetIPhysics(nullptr);
    Heightmap& map = MakeTerrainData(33).GetHeightmap();
    RecordingCollider collider;
    map.LinkCollider(collider.node);
    EXPECT_EQ(map.GetHeightField(), nullptr);
    const float one = 1.0f;
    map.SetHeights(1, 1, 1, 1, &one, false);
    map.AwakeAfterLoad();
    EXPECT_EQ(map.GetMaterialIndex(), 0);
    // One rebuild from SetHeights and one from AwakeAfterLoad; asking for the field causes none.
    EXPECT_EQ(collider.rebuilds, 2) << "colliders still hear of the change and make no shape themselves";

    // A module that makes no field answers null in the same way.
    RecordingPhysics refusing;
    refusing.nextHandle = nullptr;
    SetIPhysics(&refusing);
    EXPECT_EQ(map.GetHeightField(), nullptr);
    // Covers both halves: neither a missing module nor one that returns null writes to the log.
    EXPECT_TRUE(TerrainTestScope::Log().empty());
}
