/*
 * Checks how a mesh collider turns a mesh into a physics shape, and how the byte stream that
 * carries cooked meshes behaves. Most tests put a collider on a game object, change its scale,
 * settings or mesh, and then look at three things: the shape it holds, the number of triangle
 * meshes alive in the SDK, and where a downward ray hits. An unscaled collider borrows the mesh's
 * cached cooking while a scaled one owns a private cooking, so the mesh count shows which path was
 * taken. The stream tests work on raw bytes, and one of them feeds damaged cookings to the SDK.
 */
#include "Runtime/Physics/MeshCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Tests/Runtime/Physics/PhysicsMeshHelpers.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Physics/RecordingPhysicsKit.h"

using Varav::GameObject;

namespace
{
// With all 32 bits set, the raycasts filter out no layer.
const uint32_t kAllLayers = 0xFFFFFFFFu;
const char* const kNonReadable = "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible";
const char* const kNonTriangle = "Failed to extract collision data: non-triangle mesh.";

class MeshColliderTest : public testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so the scope is also new each time; the exact
    // mesh counts below rely on starting from zero.
    PhysicsTestScope scope;

    // The transform is finished before the component is added, so the first cooking already sees
    // the final scale. Scale and position are set after the parent because they are meant relative
    // to it: local scale 1 under a parent of scale 2 gives world scale 2. SetSharedMesh builds the
    // shape at once, so callers can check it on return. A null mesh is allowed and leaves the
    // collider without one.
    MeshCollider& AddMeshCollider(Mesh* mesh, const Vector3f& scale = Vector3f(1, 1, 1), Transform* parent = nullptr,
                                  const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject& gameObject = MakePhysicsGameObject("mesh");
        if (parent != nullptr)
            TransformOf(gameObject).SetParent(parent, 0);
        TransformOf(gameObject).SetLocalScale(scale);
        TransformOf(gameObject).SetLocalPosition(position);
        MeshCollider& collider = AddPhysicsComponent<MeshCollider>(gameObject);
        collider.SetSharedMesh(mesh);
        return collider;
    }

    Transform& MakeParent(const Vector3f& scale)
    {
        Transform& parent = TransformOf(MakePhysicsGameObject("parent"));
        parent.SetLocalScale(scale);
        return parent;
    }

    // Counts cached and private cookings together, so a test has to know how many of each it
    // expects.
    static uint32_t TriangleMeshes() { return GetPhysicsSDK()->getNbTriangleMeshes(); }

    // A hit from straight above at (x, z), or NaN.
    float HeightAt(float x, float z)
    {
        // The ray starts at y = 50 and is 100 long, so it covers heights down to -50. NaN makes a
        // miss fail any EXPECT_NEAR on the result; an expected miss has to be tested with
        // std::isnan, as NaN compares equal to nothing.
        RaycastHit hit;
        if (!scope.Manager().Raycast(Ray(Vector3f(x, 50, z), Vector3f(0, -1, 0)), 100, hit, kAllLayers))
            return std::numeric_limits<float>::quiet_NaN();
        return hit.point.y;
    }
};
}

// Follows the number of live cookings: 1 for the two unscaled users, 2 with the scaled collider, 3
// while the first collider is scaled too, then back to 2 and 1 as the private ones go. The cached
// mesh stays throughout, as the second collider still uses it.
TEST_F(MeshColliderTest, UnscaledCollidersShareTheCachedMeshAndScaledOnesCookTheirOwn)
{
    Mesh& mesh = MakeSquareMesh();
    Transform& plainParent = MakeParent(Vector3f(1, 1, 1));
    MeshCollider& shared = AddMeshCollider(&mesh, Vector3f(1, 1, 1), &plainParent);
    MeshCollider& second = AddMeshCollider(&mesh);
    ASSERT_NE(nullptr, shared.GetShape());
    EXPECT_TRUE(shared.UsesSharedCookedMesh());
    EXPECT_EQ(mesh.GetPhysicsCache().GetTriangleMeshIfCreated(), shared.GetKitMesh());
    EXPECT_EQ(shared.GetKitMesh(), second.GetKitMesh());
    EXPECT_EQ(1u, TriangleMeshes()) << "one cooking for every unscaled user";

    Transform& bigParent = MakeParent(Vector3f(2, 2, 2));
    // Local height 1 under the parent's scale of 2 puts the plane at world height 2, which the
    // raycast below expects.
    MeshCollider& scaled = AddMeshCollider(&mesh, Vector3f(1, 1, 1), &bigParent, Vector3f(0, 1, 0));
    ASSERT_NE(nullptr, scaled.GetShape());
    EXPECT_FALSE(scaled.UsesSharedCookedMesh());
    EXPECT_NE(shared.GetKitMesh(), scaled.GetKitMesh());
    EXPECT_EQ(2u, TriangleMeshes());
    EXPECT_NEAR(2.0f, HeightAt(1.5f, 1.5f), 1e-4f) << "the square doubled in size, its plane at the scaled height";
    EXPECT_TRUE(std::isnan(HeightAt(2.5f, 0)));

    // A scale change cooks again; back at scale 1 the private mesh goes.
    TransformOf(shared.GetGameObject()).SetLocalScale(Vector3f(3, 1, 3));
    EXPECT_FALSE(shared.UsesSharedCookedMesh());
    EXPECT_EQ(3u, TriangleMeshes());
    // Only the collider just scaled by 3 reaches x = 2.5; the doubled square was shown above to
    // end before it.
    EXPECT_NEAR(0.0f, HeightAt(2.5f, 0), 1e-4f);
    TransformOf(shared.GetGameObject()).SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_TRUE(shared.UsesSharedCookedMesh());
    EXPECT_EQ(2u, TriangleMeshes());

    scaled.SetEnabled(false);
    EXPECT_EQ(1u, TriangleMeshes()) << "a collider without a shape keeps no private mesh";
}

TEST_F(MeshColliderTest, CookingBakesTheScaleTurnsMirroredMeshesAndDoublesALoneTriangle)
{
    RecordingPhysicsKit::InstallCookingRecorder();
    Mesh& square = MakeSquareMesh();
    Mesh& triangle = MakePhysicsMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2});
    // Compared with the plain square, the mirrored one differs only in the lowest flag bit, 3
    // instead of 2. The lone triangle is reported as two triangles over the same three vertices.
    // The unscaled, non-convex square may be listed only once: a second use would take the cached
    // cooking and record no call.
    const struct
    {
        Mesh* mesh;
        Vector3f scale;
        bool convex;
        const char* cooked;
    } cases[] = {
        {&square, Vector3f(1, 1, 1), false, "CookTriangleMesh vertices=4 triangles=2 flags=2"},
        {&square, Vector3f(2, 1, 1), false, "CookTriangleMesh vertices=4 triangles=2 flags=2"},
        {&square, Vector3f(-1, 1, 1), false, "CookTriangleMesh vertices=4 triangles=2 flags=3"},
        {&triangle, Vector3f(1, 1, 1), false, "CookTriangleMesh vertices=3 triangles=2 flags=2"},
        {&square, Vector3f(1, 1, 1), true, "CookConvexMesh vertices=4 flags=4"},
    };
    for (const auto& c : cases)
    {
        RecordingPhysicsKit::Calls().clear();
        GameObject& gameObject = MakePhysicsGameObject("mesh");
        TransformOf(gameObject).SetLocalScale(c.scale);
        MeshCollider& collider = AddPhysicsComponent<MeshCollider>(gameObject);
        // Convex is set while there is no mesh yet, so assigning the mesh is the only step that
        // cooks. In the other order the convex case would record a triangle cooking first and fail
        // the count of one.
        collider.SetConvex(c.convex);
        collider.SetSharedMesh(c.mesh);
        ASSERT_EQ(1u, RecordingPhysicsKit::Calls().size()) << c.cooked;
        EXPECT_EQ(c.cooked, RecordingPhysicsKit::Calls()[0]);
        EXPECT_NE(nullptr, collider.GetShape());
    }
}

TEST_F(MeshColliderTest, AMirroredMeshStillFacesOutAndIsHitFromAbove)
{
    // Mirrored in x, the square is cooked with its winding reversed; it is the same surface.
    Mesh& mesh = MakeSquareMesh();
    MeshCollider& collider = AddMeshCollider(&mesh, Vector3f(-2, 1, 1));
    ASSERT_NE(nullptr, collider.GetShape());
    RaycastHit hit;
    // With x scaled by -2, world x = -1.5 is local x = 0.75, inside the square. An upward normal
    // shows that the reversed winding made up for the mirroring.
    ASSERT_TRUE(scope.Manager().Raycast(Ray(Vector3f(-1.5f, 5, 0), Vector3f(0, -1, 0)), 10, hit, kAllLayers));
    EXPECT_NEAR(1.0f, hit.normal.y, 1e-4f);
}

TEST_F(MeshColliderTest, MeshesThatCannotBeExtractedLogWhyAndLeaveNoShape)
{
    Mesh& hidden = MakeSquareMesh();
    hidden.SetIsReadable(false);
    Mesh& lines = MakePhysicsMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 3}, kPrimitiveLines);
    Mesh& empty = MakePhysicsMesh({{0, 0, 0}}, {});
    // The unreadable mesh is tried at scale 2 and at scale 1, so both the private and the shared
    // cooking path must report it. A null message means that the log must stay empty: a mesh
    // without indices is skipped silently.
    const struct
    {
        Mesh* mesh;
        Vector3f scale;
        const char* message;
    } cases[] = {
        {&hidden, Vector3f(2, 2, 2), kNonReadable},
        {&hidden, Vector3f(1, 1, 1), kNonReadable},
        {&lines, Vector3f(1, 1, 1), kNonTriangle},
        {&empty, Vector3f(1, 1, 1), nullptr},
    };
    // Keeps the first collider, the unreadable mesh at scale 2, for the retry after the loop.
    MeshCollider* retry = nullptr;
    for (const auto& c : cases)
    {
        scope.ClearLog();
        MeshCollider& collider = AddMeshCollider(c.mesh, c.scale);
        if (retry == nullptr)
            retry = &collider;
        EXPECT_EQ(nullptr, collider.GetShape());
        EXPECT_EQ(0u, TriangleMeshes()) << "no private mesh is kept";
        if (c.message != nullptr)
            EXPECT_EQ(1, scope.CountLog(c.message));
        else
            EXPECT_TRUE(scope.Log().empty());
    }
    // Made readable, the collider tries again on its next transform change.
    hidden.SetIsReadable(true);
    // Changing readability alone does not notify the collider, so it still has no shape here.
    EXPECT_EQ(nullptr, retry->GetShape());
    TransformOf(retry->GetGameObject()).SetLocalPosition(Vector3f(0, 1, 0));
    EXPECT_NE(nullptr, retry->GetShape());
}

TEST_F(MeshColliderTest, SettingsRebuildTheShapeAndTheMeshsDeletionRemovesIt)
{
    Mesh& mesh = MakeSquareMesh();
    // Reaches 3 units from the centre, so a hit at x = 2.5 can only come from this mesh and not
    // from the smaller unscaled square. The index order makes the triangles face up: for 0, 2, 1
    // the cross product (6,0,6) x (6,0,0) is (0,36,0).
    Mesh& other = MakePhysicsMesh({{-3, 0, -3}, {3, 0, -3}, {3, 0, 3}, {-3, 0, 3}}, {0, 2, 1, 0, 3, 2});
    MeshCollider& collider = AddMeshCollider(&mesh);
    ASSERT_NE(nullptr, collider.GetShape());
    // A mark on the live shape that a rebuilt shape does not carry.
    auto mark = [&] { collider.GetShape()->setGroup(5); };
    // A new shape starts in group 0, so group 5 still being there means the old shape was kept.
    // Call mark() again before each check, or a shape rebuilt earlier would pass as a new one.
    auto rebuilt = [&] { return collider.GetShape() != nullptr && collider.GetShape()->getGroup() == 0; };

    mark();
    collider.SetSharedMesh(&mesh);
    EXPECT_FALSE(rebuilt()) << "the same mesh again does nothing";
    collider.SetConvex(false);
    EXPECT_TRUE(rebuilt()) << "the current value still rebuilds";
    mark();
    collider.SetSmoothSphereCollisions(true);
    ASSERT_TRUE(rebuilt());
    EXPECT_EQ(1u, collider.GetShape()->isTriangleMesh()->getMeshFlags());
    collider.SetConvex(true);
    ASSERT_NE(nullptr, collider.GetShape());
    EXPECT_TRUE(collider.GetShape()->is(PhysicsKit::kShapeConvex));
    EXPECT_EQ(mesh.GetPhysicsCache().GetConvexMeshIfCreated(), collider.GetKitMesh());
    collider.SetConvex(false);

    collider.SetSharedMesh(&other);
    EXPECT_NEAR(0.0f, HeightAt(2.5f, 0), 1e-4f) << "another mesh rebuilds at once";

    DeleteObject(&other);
    EXPECT_EQ(nullptr, collider.GetShape());
    EXPECT_TRUE(std::isnan(HeightAt(0, 0)));
    TransformOf(collider.GetGameObject()).SetLocalPosition(Vector3f(0, 1, 0));
    EXPECT_EQ(nullptr, collider.GetShape()) << "a retry without a mesh makes nothing";
}

TEST_F(MeshColliderTest, ANewColliderTakesTheMeshFiltersMesh)
{
    // Static so that the lambda can read it without a capture. It is assigned on each run, since a
    // pointer left from an earlier run would be stale.
    static Mesh* filterMesh = nullptr;
    filterMesh = &MakeSquareMesh();
    SetMeshFilterMeshFunction([](GameObject&) { return PPtr<Mesh>(filterMesh); });
    GameObject& gameObject = MakePhysicsGameObject("filtered");
    MeshCollider* collider = NewPhysicsObject<MeshCollider>();
    gameObject.AddComponentAndAwake(collider);
    // The collider is awake without a mesh at this point; the reset is what asks the mesh filter
    // function for one.
    collider->ResetToDefaults();
    // Removes the hook so that colliders in later tests do not pick up this test's mesh.
    SetMeshFilterMeshFunction(nullptr);
    EXPECT_EQ(filterMesh, static_cast<Mesh*>(collider->GetSharedMesh()));
    EXPECT_NE(nullptr, collider->GetShape());
    EXPECT_FALSE(collider->GetConvex());
}

TEST(MemoryStreamTest, ReadsPastTheEndGiveZeroAndKeepThePosition)
{
    uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    MemoryStream stream(bytes, sizeof bytes);
    // Words are little-endian: bytes 1, 2, 3, 4 read as 0x04030201. Two bytes then remain, so the
    // 4- and 8-byte reads fail without moving, and the 2-byte read still finds 5 and 6 as 0x0605.
    EXPECT_EQ(0x04030201u, stream.readDword());
    EXPECT_EQ(4u, stream.GetPosition());
    EXPECT_EQ(0u, stream.readDword()) << "4 more bytes are not there";
    EXPECT_EQ(0.0, stream.readDouble());
    EXPECT_EQ(4u, stream.GetPosition());
    EXPECT_EQ(0x0605, stream.readWord());
    EXPECT_EQ(0, stream.readByte());
    stream.storeDword(7);
    EXPECT_EQ(1, bytes[0]) << "caller memory is never written";

    MemoryStream own(nullptr, 0);
    own.storeWord(0xBEEF);
    EXPECT_EQ(2u, own.remainingBytes()) << "only what was written can be read";
    EXPECT_EQ(0u, own.readDword());
    EXPECT_EQ(0xBEEF, own.readWord());
}

TEST(MemoryStreamTest, TheBufferGrowsBy4096OrByTwiceTheStore)
{
    // The buffer grows once size plus store reaches the capacity. 8 + 8 reaches 16 and adds 4096,
    // while 8 + 7 = 15 stays in place. A store of 5000 adds 10000, but one of exactly 4096 adds
    // only 4096, giving 4104, so the step is not simply the larger of 4096 and twice the store.
    const struct
    {
        uint32_t initial, first, second, capacity;
    } cases[] = {
        {16, 8, 8, 16 + 4096},   // size + n equals the capacity: already grows
        {16, 8, 7, 16},          // below it: in place
        {0, 1, 0, 4096},
        {100, 5000, 0, 100 + 10000},
        {8, 4096, 0, 8 + 4096},
    };
    for (const auto& c : cases)
    {
        MemoryStream stream(nullptr, c.initial);
        std::vector<uint8_t> first(c.first, 0xAB), second(c.second, 0xCD);
        stream.storeBuffer(first.data(), c.first);
        stream.storeBuffer(second.data(), c.second);
        EXPECT_EQ(c.capacity, stream.GetCapacity()) << c.initial << " " << c.first << " " << c.second;
        EXPECT_EQ(c.first + c.second, stream.GetSize());
        // The first bytes must survive when the second store moves the data to a bigger buffer.
        ASSERT_EQ(0, std::memcmp(first.data(), stream.GetData(), c.first));
    }
}

TEST_F(MeshColliderTest, ABrokenCookedStreamGivesNoMesh)
{
    Mesh& mesh = MakeSquareMesh();
    std::unique_ptr<MemoryStream> cooked(CookMeshToStream(mesh, false));
    const std::vector<uint8_t> good(cooked->GetData(), cooked->GetData() + cooked->GetSize());
    // The layout that the offsets below rely on: a 20-byte header of five 4-byte fields (magic,
    // version, kind, vertex count, triangle count), 4 points of 12 bytes, then 2 triangles of
    // three 2-byte indices, 80 bytes in total.
    ASSERT_EQ(20u + 4 * 12 + 2 * 6, good.size());
    // Takes the bytes by value, so each case works on its own copy, and releases any mesh that was
    // made.
    auto create = [](std::vector<uint8_t> bytes) {
        MemoryStream stream(bytes.data(), uint32_t(bytes.size()));
        PhysicsKit::TriangleMesh* made = GetPhysicsSDK()->createTriangleMesh(stream);
        if (made != nullptr)
            GetPhysicsSDK()->releaseTriangleMesh(*made);
        return made != nullptr;
    };
    auto with = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t nanBits;
    std::memcpy(&nanBits, &nan, 4);
    EXPECT_TRUE(create(good));
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"magic", with(0, 0x12345678)},
        {"version", with(4, 2)},
        {"convex kind", with(8, 2)},
        {"no vertices", with(12, 0)},
        {"vertices past the end", with(12, 0xFFFFFFFFu)},
        {"more vertices than indices reach", with(12, 70000)},
        {"triangles past the end", with(16, 0x40000000u)},
        {"no triangles", with(16, 0)},
        {"a point that is not a number", with(20, nanBits)},
        {"an index past the vertices", with(20 + 48, 0x00000004u)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(create(c.bytes)) << c.what;
    MemoryStream convexStream(const_cast<uint8_t*>(good.data()), uint32_t(good.size()));
    EXPECT_EQ(nullptr, GetPhysicsSDK()->createConvexMesh(convexStream)) << "a triangle mesh is not a hull";
}

TEST_F(MeshColliderTest, StoppingThePhysicsLetsGoOfTheMeshesCookedMeshes)
{
    Mesh& mesh = MakeSquareMesh();
    ASSERT_NE(nullptr, mesh.GetCookedTriangleMesh());
    // Releases the SDK while the mesh lives on, so a cached pointer would dangle. The cache must
    // be empty here, and the mesh is cooked again once a new SDK exists.
    CleanupPhysics();
    EXPECT_EQ(nullptr, mesh.GetPhysicsCache().GetTriangleMeshIfCreated()) << "no handle into the released kit";
    InitializePhysics();
    EXPECT_NE(nullptr, mesh.GetCookedTriangleMesh());
}

TEST_F(MeshColliderTest, TheStoredLayoutFollowsTheColliderPart)
{
    MeshCollider& collider = AddMeshCollider(nullptr);
    TypeTree tree;
    TypeTree::CopyFrom(collider, tree, 0);
    std::vector<std::string> names;
    for (const TypeTree* child : tree.m_Children)
        names.push_back(child->m_Name.c_str());
    const std::vector<std::string> tail = {"m_Material", "m_IsTrigger", "m_Enabled", "m_SmoothSphereCollisions", "m_Convex",
                                           "m_Mesh"};
    // Guards the iterator arithmetic below. Only the last six names are compared, so fields stored
    // ahead of them can change without failing this test, but reordering these six fails it.
    ASSERT_GE(names.size(), tail.size());
    EXPECT_EQ(tail, std::vector<std::string>(names.end() - tail.size(), names.end()));
    EXPECT_EQ(2, tree.m_Version);
    EXPECT_EQ("PPtr<Mesh>", std::string(tree.m_Children.back()->m_Type.c_str()));
}
