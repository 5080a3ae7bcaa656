// The terrain collider over Bullet and over the recording kit: its height-field shape, rays onto
// it, its rebuilds, its tree capsules and its clean-up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Modules/ITerrainManager.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Terrain/TerrainPhysicsScope.h"
#include "Tests/Runtime/Physics/RecordingPhysicsKit.h"

using Varav::GameObject;

namespace
{
// Runs the terrain collider over two kits: Bullet, where rays sent down by RayDown must meet the
// right heights, and a recording kit, where the calls the collider makes are compared as text. The
// helpers build terrain data, slopes, tree prefabs and colliders. The physics scope comes first in
// each test, ahead of the objects made in it. Recording cases clear the call list just before the
// step they measure, so set-up calls do not count. Heightmap edits reach the collider through the
// data it names, with no call on the collider itself.
TerrainData& MakeData(const Vector3f& size, int resolution = 33)
{
    TerrainData& data = *NewPhysicsObject<TerrainData>();
    data.SetName("terrain");
    data.GetHeightmap().SetResolution(resolution);
    data.GetHeightmap().SetSize(size);
    return data;
}

// Heights rising along x from a quarter to three quarters of the full height.
void MakeSlope(TerrainData& data)
{
    Heightmap& map = data.GetHeightmap();
    const int w = map.GetWidth(), h = map.GetHeight();
    std::vector<float> heights(size_t(w) * h);
    // Sample (x, z) sits at z * w + x, row after row. Dividing by w - 1 lets the last column reach
    // exactly 0.75; of 33 columns, column 16 gets 0.25 + 0.5 * 16 / 32 = 0.5, which the cases use
    // as an easy height.
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x)
            heights[size_t(z) * w + x] = 0.25f + 0.5f * float(x) / float(w - 1);
    map.SetHeights(0, 0, w, h, heights.data(), false);
}

// Null data means that SetTerrainData is not called at all, so the collider keeps its default
// reference.
TerrainCollider& AddTerrain(GameObject& gameObject, TerrainData* data)
{
    TerrainCollider& collider = AddPhysicsComponent<TerrainCollider>(gameObject);
    if (data != nullptr)
        collider.SetTerrainData(PPtr<Object>(data));
    return collider;
}

// The capsule's sizes are the unscaled ones, which each tree's width and height scales then act
// on. The prefab's layer comes back as the group of the tree's shape.
GameObject& MakeTreePrefab(float radius, float height, const Vector3f& centre, int layer)
{
    GameObject& prefab = MakePhysicsGameObject("tree prefab", false);
    prefab.SetLayer(layer);
    CapsuleCollider& capsule = AddPhysicsComponent<CapsuleCollider>(prefab);
    capsule.SetRadius(radius);
    capsule.SetHeight(height);
    capsule.SetCenter(centre);
    return prefab;
}

// The position is a fraction of the terrain's size: 0.5 on a width of 100 is 50 units. The
// instance goes straight into the list with no check of the prototype index, which lets a case
// name one that does not exist. The cases add their trees before the collider gets its data, since
// the capsules are made along with the shape.
void AddTree(TerrainData& data, int prototype, const Vector3f& position, float widthScale, float heightScale)
{
    TreeInstance tree;
    tree.position = position;
    tree.widthScale = widthScale;
    tree.heightScale = heightScale;
    tree.index = prototype;
    data.GetTreeDatabase().GetInstances().push_back(tree);
}

// Replaces the whole list; a prefab's place in it is the index that AddTree takes.
void SetPrototypes(TerrainData& data, const std::vector<GameObject*>& prefabs)
{
    std::vector<TreePrototype>& prototypes = data.GetTreeDatabase().GetTreePrototypes();
    prototypes.clear();
    for (GameObject* prefab : prefabs)
    {
        TreePrototype prototype;
        prototype.prefab = prefab;
        prototypes.push_back(prototype);
    }
}

// The ray starts at y 1000 and ends at -1000, so a terrain it is to meet from above has to lie
// between them; the tallest one here reaches 600. The full mask lets each layer be hit.
bool RayDown(PhysicsTestScope& scope, float x, float z, RaycastHit& hit)
{
    return scope.Manager().Raycast(Ray(Vector3f(x, 1000, z), Vector3f(0, -1, 0)), 2000.0f, hit, 0xFFFFFFFFu);
}

// Restores play mode however a case ends.
struct EditMode
{
    EditMode() { SetIsInPlayMode(false); }
    ~EditMode() { SetIsInPlayMode(true); }
};
} // namespace

TEST(TerrainColliderBullet, WithoutTerrainDataThereIsNoShapeAndNoHit)
{
    TerrainPhysicsScope terrain(TestKit::Bullet);
    GameObject& gameObject = MakePhysicsGameObject("terrain");
    TerrainCollider& collider = AddTerrain(gameObject, nullptr);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetTerrainData(), nullptr);
    // A collider is listed with a heightmap only while it names terrain data; the list is how it
    // hears of changes.
    EXPECT_FALSE(collider.IsInHeightmapList());
    RaycastHit hit;
    EXPECT_FALSE(RayDown(terrain.Physics(), 0.5f, 0.5f, hit));

    // Data of another class is no terrain data either.
    PhysicMaterial& notTerrain = *NewPhysicsObject<PhysicMaterial>();
    collider.SetTerrainData(PPtr<Object>(&notTerrain));
    EXPECT_EQ(collider.GetTerrainData(), nullptr);
    EXPECT_EQ(collider.GetShape(), nullptr);
}

TEST(TerrainColliderBullet, ARayDownMeetsTheSlopeAtItsInterpolatedHeightWithTheTerrainsTextureCoordinates)
{
    TerrainPhysicsScope terrain(TestKit::Bullet);
    TerrainData& data = MakeData(Vector3f(64, 20, 32));
    MakeSlope(data);
    GameObject& gameObject = MakePhysicsGameObject("terrain");
    // An offset on all three axes makes the test tell world from local coordinates: the rays add
    // 100 and 50, the expected height takes off 3.
    TransformOf(gameObject).SetLocalPosition(Vector3f(100, -3, 50));
    TerrainCollider& collider = AddTerrain(gameObject, &data);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_TRUE(collider.IsInHeightmapList());

    const struct
    {
        float u, v;
    } points[] = {{0.3172f, 0.3344f}, {0.01f, 0.99f}, {0.5f, 0.5f}, {0.97f, 0.02f}};
    for (const auto& p : points)
    {
        RaycastHit hit;
        ASSERT_TRUE(RayDown(terrain.Physics(), 100 + 64 * p.u, 50 + 32 * p.v, hit)) << p.u << "," << p.v;
        // At u = v = 0.5 the slope is at half of 20, so the ray should stop at -3 + 10 = 7.
        const float expected = -3 + data.GetHeightmap().GetInterpolatedHeight(p.u, p.v);
        EXPECT_NEAR(hit.point.y, expected, 2e-3f) << p.u << "," << p.v;
        EXPECT_EQ(hit.collider, &collider);
        // The hit's own u and v are not yet the terrain's; this call turns them into coordinates
        // over the whole terrain, which must match the point aimed at.
        const Vector2f uv = CalculateRaycastTexCoord(hit.collider, Vector2f(hit.u, hit.v), hit.point, hit.faceID, 0);
        EXPECT_NEAR(uv.x, p.u, 1e-4f);
        EXPECT_NEAR(uv.y, p.v, 1e-4f);
    }
    // Beside the terrain nothing is met.
    RaycastHit hit;
    // The terrain covers x from 100 to 164 and z from 50 to 82. This ray passes one unit before
    // its x edge, the next one half a unit beyond its far z edge.
    EXPECT_FALSE(RayDown(terrain.Physics(), 99, 60, hit));
    EXPECT_FALSE(RayDown(terrain.Physics(), 120, 82.5f, hit));
}

TEST(TerrainColliderBullet, TheFullSampleReachesTheTerrainsHeight)
{
    TerrainPhysicsScope terrain(TestKit::Bullet);
    float x = 0;
    for (const float height : {1.0f, 37.5f, 600.0f})
    {
        // The terrains of earlier rounds stay in the scene. At 32 units wide and 100 apart they do
        // not overlap, so a ray meets its own.
        x += 100;
        TerrainData& data = MakeData(Vector3f(32, height, 32));
        std::vector<float> full(33 * 33, 1.0f);
        data.GetHeightmap().SetHeights(0, 0, 33, 33, full.data(), false);
        // A height of 1 is stored as 32766, so the shape has to scale by height / 32766. Scaling
        // by height / 32767 would fall short by about 3e-5 of the height, three times the
        // tolerance used below.
        ASSERT_EQ(data.GetHeightmap().GetSamples()[5 * 33 + 7], 32766);
        GameObject& gameObject = MakePhysicsGameObject("terrain");
        TransformOf(gameObject).SetLocalPosition(Vector3f(x, 0, 0));
        TerrainCollider& collider = AddTerrain(gameObject, &data);
        ASSERT_NE(collider.GetShape(), nullptr);
        RaycastHit hit;
        ASSERT_TRUE(RayDown(terrain.Physics(), x + 7.25f, 5.5f, hit));
        EXPECT_NEAR(hit.point.y, height, height * 1e-5f);
    }
}

TEST(TerrainColliderBullet, EditsReachTheShapeAndARotatedTerrainStaysAxisAligned)
{
    TerrainPhysicsScope terrain(TestKit::Bullet);
    TerrainData& data = MakeData(Vector3f(32, 10, 32));
    GameObject& gameObject = MakePhysicsGameObject("terrain");
    TerrainCollider& collider = AddTerrain(gameObject, &data);
    RaycastHit hit;
    ASSERT_TRUE(RayDown(terrain.Physics(), 4.5f, 4.5f, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);

    // A raised block of samples, edited in place in the kit's field.
    std::vector<float> half(9, 0.5f);
    // Samples 3 to 5 on both axes, at 0.5 * 10 = 5 units. With 32 intervals over 32 units a sample
    // is one unit wide, so (4, 4) is the middle of the block.
    data.GetHeightmap().SetHeights(3, 3, 3, 3, half.data(), false);
    ASSERT_TRUE(RayDown(terrain.Physics(), 4.0f, 4.0f, hit));
    EXPECT_NEAR(hit.point.y, 5.0f, 1e-3f);

    // A new size rebuilds the shape over the new scale.
    data.GetHeightmap().SetSize(Vector3f(64, 20, 64));
    ASSERT_NE(collider.GetShape(), nullptr);
    ASSERT_TRUE(RayDown(terrain.Physics(), 8.0f, 8.0f, hit));
    EXPECT_NEAR(hit.point.y, 10.0f, 2e-3f);

    TransformOf(gameObject).SetLocalPosition(Vector3f(10, 2, 0));
    // 45 degrees about y. A shape that followed it would have cos 45 = 0.707 in m[0][0]; the 1 and
    // 0 expected below show that just the position is taken over.
    TransformOf(gameObject).SetLocalRotation(Quaternionf(0, 0.3826834f, 0, 0.9238795f));
    const PhysicsKit::Pose pose = collider.GetShape()->getGlobalPose();
    EXPECT_FLOAT_EQ(pose.t.x, 10);
    EXPECT_FLOAT_EQ(pose.t.y, 2);
    EXPECT_FLOAT_EQ(pose.m[0][0], 1);
    EXPECT_FLOAT_EQ(pose.m[0][2], 0);
    // The block's middle again, moved by the object's position: 8 + 10 in x and 10 + 2 in height.
    ASSERT_TRUE(RayDown(terrain.Physics(), 18.0f, 8.0f, hit));
    EXPECT_NEAR(hit.point.y, 12.0f, 2e-3f);

    // A new resolution loads the kit's field anew at its new size, under the shapes made over it.
    data.GetHeightmap().SetResolution(65);
    const PhysicsKit::HeightField& field = *static_cast<PhysicsKit::HeightField*>(data.GetHeightmap().GetHeightField());
    EXPECT_EQ(field.getNbRows(), 65u);
    EXPECT_EQ(field.getNbColumns(), 65u);
    ASSERT_NE(collider.GetShape(), nullptr);
    // Local (120, 120), well outside the former 64 units. The sample spacing of 2 is kept, so 64
    // intervals now span 128. The height of 2 is the object's own y over a flat sample.
    ASSERT_TRUE(RayDown(terrain.Physics(), 130.0f, 120.0f, hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
}

TEST(TerrainColliderBullet, DestroyingTheDataCleansTheColliderUp)
{
    TerrainPhysicsScope terrain(TestKit::Bullet);
    TerrainData& data = MakeData(Vector3f(32, 10, 32));
    GameObject& gameObject = MakePhysicsGameObject("terrain");
    TerrainCollider& collider = AddTerrain(gameObject, &data);
    // Makes the game object a user of the data, so that it is told when the data goes; the next
    // case leaves this out.
    data.AddUser(&gameObject);
    ASSERT_NE(collider.GetShape(), nullptr);

    // Only the data's destruction, exactly, takes the shape away.
    for (const int flags : {1, 8, 256 | 1})
    {
        collider.TerrainChanged(flags);
        EXPECT_NE(collider.GetShape(), nullptr) << flags;
    }
    DeleteObject(&data);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_FALSE(collider.IsInHeightmapList());
    RaycastHit hit;
    EXPECT_FALSE(RayDown(terrain.Physics(), 4.5f, 4.5f, hit));
}

// Data that goes without telling the collider's object takes the shape with it all the same; a
// field released under a shape stays whole until the shape goes.
TEST(TerrainColliderBullet, DataGoingUntoldTakesTheShapeAndTheFieldOutlivesItsShapes)
{
    TerrainPhysicsScope terrain(TestKit::Bullet);
    TerrainData& data = MakeData(Vector3f(32, 10, 32));
    MakeSlope(data);
    GameObject& gameObject = MakePhysicsGameObject("terrain");
    TerrainCollider& collider = AddTerrain(gameObject, &data);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(GetPhysicsSDK()->getNbHeightFields(), 1u);
    DeleteObject(&data);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_EQ(GetPhysicsSDK()->getNbHeightFields(), 0u);
    RaycastHit hit;
    EXPECT_FALSE(RayDown(terrain.Physics(), 16, 16, hit));

    TerrainData& other = MakeData(Vector3f(32, 10, 32));
    MakeSlope(other);
    collider.SetTerrainData(PPtr<Object>(&other));
    ASSERT_NE(collider.GetShape(), nullptr);
    PhysicsKit::HeightField& field = *static_cast<PhysicsKit::HeightField*>(other.GetHeightmap().GetHeightField());
    // The one reference is the shape's. It keeps the field's samples alive after the release
    // below, although the SDK no longer counts the field.
    EXPECT_EQ(field.getReferenceCount(), 1u);
    GetPhysicsSDK()->releaseHeightField(field);
    EXPECT_EQ(GetPhysicsSDK()->getNbHeightFields(), 0u);
    ASSERT_TRUE(RayDown(terrain.Physics(), 16, 16, hit));
    // x = 16 of 32 is column 16, the slope's middle: 0.5 * 10 = 5.
    EXPECT_NEAR(hit.point.y, 5.0f, 1e-2f);
    // Its last shape frees it.
    collider.Cleanup();
    EXPECT_FALSE(RayDown(terrain.Physics(), 16, 16, hit));
}

TEST(TerrainColliderRecording, TheShapeCarriesTheScalesFlagsAndMaterialHighBits)
{
    TerrainPhysicsScope terrain(TestKit::Recording);
    // Materials until the kit hands out index 200.
    PhysicMaterial* material = nullptr;
    // An index over 127 is wanted, because it no longer fits in the seven bits a sample has for
    // it. The bound of 300 ends the loop if the kit never gets that far, and the assertion then
    // reports it.
    for (int i = 0; i < 300 && (material == nullptr || material->GetMaterialIndex() < 200); ++i)
    {
        material = NewPhysicsObject<PhysicMaterial>();
        material->AwakeAfterLoad(0);
    }
    ASSERT_EQ(material->GetMaterialIndex(), 200);
    // The size gives round scales: 16383 / 32766 = 0.5 for the height, 64 / 32 = 2 along x and 32
    // / 32 = 1 along z.
    TerrainData& data = MakeData(Vector3f(64, 16383, 32));
    data.GetHeightmap().SetDefaultPhysicMaterial(PPtr<Object>(material));
    GameObject& gameObject = MakePhysicsGameObject("terrain");
    gameObject.SetLayer(4);
    TransformOf(gameObject).SetLocalPosition(Vector3f(1, 2, 3));
    RecordingPhysicsKit::Calls().clear();
    TerrainCollider& collider = AddTerrain(gameObject, &data);
    ASSERT_NE(collider.GetShape(), nullptr);

    EXPECT_EQ(RecordingPhysicsKit::CallsStartingWith("createHeightField"),
              std::vector<std::string>{"createHeightField rows=33 columns=33 stride=4"});
    // highBits=1 is the part of index 200 that the samples cannot hold: 1 * 128 + 72 = 200. The
    // group is the object's layer, and material is 0 because the collider has no material of its
    // own yet.
    EXPECT_EQ(RecordingPhysicsKit::CallsStartingWith("heightFieldShape"),
              std::vector<std::string>{"heightFieldShape scales=0.5,2,1 highBits=1 hole=1 meshFlags=1 flags=1179656 "
                                       "group=4 material=0"});
    EXPECT_FLOAT_EQ(collider.GetShape()->getGlobalPose().t.z, 3);
    // 200 & 127 = 72 travels in every sample word.
    const PhysicsKit::HeightField& field = *static_cast<PhysicsKit::HeightField*>(data.GetHeightmap().GetHeightField());
    // The multiplication puts 72 into both upper bytes, and 0x00800000 sets the top bit of the
    // lower of the two. The low 16 bits are the height, 0 on flat data.
    EXPECT_EQ(field.getSample(0, 0), 72u * 0x01010000u | 0x00800000u);
    EXPECT_EQ(field.getSample(32, 17), 72u * 0x01010000u | 0x00800000u);
    // The collider's own material goes to the shape.
    collider.SetMaterial(material);
    EXPECT_EQ(collider.GetShape()->getMaterial(), 200);
}

TEST(TerrainColliderRecording, TheSameDataTwiceDoesNotRebuild)
{
    TerrainPhysicsScope terrain(TestKit::Recording);
    TerrainData& data = MakeData(Vector3f(32, 10, 32));
    TerrainData& other = MakeData(Vector3f(32, 10, 32));
    GameObject& gameObject = MakePhysicsGameObject("terrain");
    TerrainCollider& collider = AddTerrain(gameObject, &data);
    PhysicsKit::Shape* shape = collider.GetShape();
    ASSERT_NE(shape, nullptr);
    RecordingPhysicsKit::Calls().clear();
    // Naming the data already in use must not reach the kit at all. The unchanged pointer shows
    // that the shape was not replaced by an equal one.
    collider.SetTerrainData(PPtr<Object>(&data));
    EXPECT_TRUE(RecordingPhysicsKit::Calls().empty());
    EXPECT_EQ(collider.GetShape(), shape);

    collider.SetTerrainData(PPtr<Object>(&other));
    // A change of data costs one actor released and one shape made, with no rebuild in between.
    EXPECT_EQ(RecordingPhysicsKit::CallsStartingWith("releaseActor").size(), 1u);
    EXPECT_EQ(RecordingPhysicsKit::CallsStartingWith("heightFieldShape").size(), 1u);
    ASSERT_NE(collider.GetShape(), nullptr);
    // Only the new data's heightmap rebuilds the collider now.
    RecordingPhysicsKit::Calls().clear();
    data.GetHeightmap().SetSize(Vector3f(16, 1, 16));
    EXPECT_TRUE(RecordingPhysicsKit::CallsStartingWith("heightFieldShape").empty());
    other.GetHeightmap().SetSize(Vector3f(16, 1, 16));
    EXPECT_EQ(RecordingPhysicsKit::CallsStartingWith("heightFieldShape").size(), 1u);

    // An empty reference takes the shape away and also takes the collider off the heightmap's
    // list.
    collider.SetTerrainData(PPtr<Object>());
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_FALSE(collider.IsInHeightmapList());
}

TEST(TerrainColliderRecording, TreeCapsulesFollowTheirScalesAndPlaces)
{
    TerrainPhysicsScope terrain(TestKit::Recording);
    TerrainData& data = MakeData(Vector3f(100, 50, 200));
    GameObject& thin = MakeTreePrefab(0.5f, 2.0f, Vector3f(0, 0, 0), 0);
    GameObject& tall = MakeTreePrefab(0.5f, 4.0f, Vector3f(1, 0.5f, 2), 7);
    GameObject& bare = MakePhysicsGameObject("no capsule", false);
    // The order fixes the indices used below: 0 is thin, 1 is tall, 2 has no capsule, and 9 names
    // nothing.
    SetPrototypes(data, {&thin, &tall, &bare});
    AddTree(data, 0, Vector3f(0.5f, 0.1f, 0.25f), 2, 1);   // radius 1, 2 - 2 = 0 raised to the minimum
    AddTree(data, 1, Vector3f(0, 0, 0), -1, 1);            // a negative width keeps its sign in the centre
    AddTree(data, 1, Vector3f(0.1f, 0.2f, 0.3f), 1, -3);   // |-3 x 4| - 1 = 11, the centre's y flipped
    AddTree(data, 2, Vector3f(0.5f, 0.5f, 0.5f), 1, 1);    // no capsule: no collider
    AddTree(data, 9, Vector3f(0.5f, 0.5f, 0.5f), 1, 1);    // no such prototype
    GameObject& gameObject = MakePhysicsGameObject("terrain");
    // Shifts the trees along with the terrain. A capsule stands at this position plus the tree's
    // fraction of the size plus the scaled centre; for the first tree that is (10 + 50, 20 + 5, 30
    // + 50).
    TransformOf(gameObject).SetLocalPosition(Vector3f(10, 20, 30));
    RecordingPhysicsKit::Calls().clear();
    TerrainCollider& collider = AddTerrain(gameObject, &data);
    ASSERT_NE(collider.GetShape(), nullptr);

    // Height is the scaled capsule height less two radii, so the second tree has 4 - 1 = 3. Its
    // centre (1, 0.5, 2) becomes (-1, 0.5, -2) under the width of -1, which gives (9, 20.5, 28).
    // The third starts from (20, 30, 90) and adds (1, -1.5, 2).
    EXPECT_EQ(RecordingPhysicsKit::CallsStartingWith("capsuleShape"),
              (std::vector<std::string>{"capsuleShape radius=1 height=1e-05 flags=1179656 group=0 material=0 at=60,25,80 actorGroup=0",
                                        "capsuleShape radius=0.5 height=3 flags=1179656 group=7 material=0 at=9,20.5,28 actorGroup=0",
                                        "capsuleShape radius=0.5 height=11 flags=1179656 group=7 material=0 at=21,28.5,92 actorGroup=0"}));
    EXPECT_EQ(collider.GetTreeShapes().size(), 3u);
    // The two trees without a capsule to copy are passed over without a word in the log.
    EXPECT_TRUE(terrain.Physics().Log().empty());

    // The trees go with the shape.
    RecordingPhysicsKit::Calls().clear();
    collider.Cleanup();
    // The height field's actor and those of the three trees.
    EXPECT_EQ(RecordingPhysicsKit::CallsStartingWith("releaseActor").size(), 4u);
    EXPECT_TRUE(collider.GetTreeShapes().empty());

    // Without the wish for tree colliders there are none.
    collider.SetCreateTreeColliders(false);
    RecordingPhysicsKit::Calls().clear();
    // Cleanup left no shape behind, so it is built again by hand, this time with the wish turned
    // off.
    collider.CreateShape(nullptr);
    EXPECT_NE(collider.GetShape(), nullptr);
    EXPECT_TRUE(RecordingPhysicsKit::CallsStartingWith("capsuleShape").empty());
}

TEST(TerrainColliderRecording, NoTreeCollidersInEditMode)
{
    TerrainPhysicsScope terrain(TestKit::Recording);
    // Has to stand before the collider gets its data, since that is when the shape and the trees
    // would be made. It is destroyed before the physics scope, so play mode is back when the scope
    // closes.
    EditMode editing;
    TerrainData& data = MakeData(Vector3f(100, 50, 200));
    SetPrototypes(data, {&MakeTreePrefab(0.5f, 2.0f, Vector3f(0, 0, 0), 0)});
    AddTree(data, 0, Vector3f(0.5f, 0.1f, 0.25f), 1, 1);
    GameObject& gameObject = MakePhysicsGameObject("terrain");
    RecordingPhysicsKit::Calls().clear();
    TerrainCollider& collider = AddTerrain(gameObject, &data);
    // The collider still asks for trees; it is edit mode alone that holds them back.
    EXPECT_TRUE(collider.GetCreateTreeColliders());
    EXPECT_NE(collider.GetShape(), nullptr);
    EXPECT_TRUE(RecordingPhysicsKit::CallsStartingWith("capsuleShape").empty());
    EXPECT_TRUE(collider.GetTreeShapes().empty());
}

TEST(TerrainColliderRecording, ARefusedTreeActorReleasesTheTreesAndKeepsTheHeightField)
{
    TerrainPhysicsScope terrain(TestKit::Recording);
    TerrainData& data = MakeData(Vector3f(100, 50, 200));
    SetPrototypes(data, {&MakeTreePrefab(0.5f, 2.0f, Vector3f(0, 0, 0), 0)});
    for (int i = 0; i < 5; ++i)
        AddTree(data, 0, Vector3f(0.1f * float(i), 0, 0), 1, 1);
    GameObject& gameObject = MakePhysicsGameObject("terrain");
    RecordingPhysicsKit::Calls().clear();
    // The field's actor, two trees, then the third tree is refused.
    RecordingPhysicsKit::RefuseStaticActor(4);
    TerrainCollider& collider = AddTerrain(gameObject, &data);

    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_TRUE(collider.GetTreeShapes().empty());
    // The refused tree's shape was already described to the kit, so it counts here: two made and
    // one refused.
    EXPECT_EQ(RecordingPhysicsKit::CallsStartingWith("capsuleShape").size(), 3u) << "no tree is tried after the refusal";
    // The two trees already made are released again; the height field's actor is not among them.
    EXPECT_EQ(RecordingPhysicsKit::CallsStartingWith("releaseActor").size(), 2u);
    // One line for the whole set and not one per tree. The text is compared literally, so its
    // wording has to stay as it is.
    EXPECT_EQ(terrain.Physics().CountLog("Could not create tree colliders. Maybe there are more Trees then PhysX can handle?"), 1);
}
