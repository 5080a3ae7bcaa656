#include "Runtime/Mesh/MeshPhysicsCache.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Modules/IPhysics.h"
#include "Tests/Runtime/Mesh/MeshFixture.h"

namespace
{
// Counts every call; physics meshes are small integers cast to handles.
class CountingPhysics : public IPhysics
{
public:
    void* CookAndCreateMesh(Mesh&, int cookType, const Matrix4x4f&, int) override
    {
        ++cooks[cookType];
        return failCooks ? nullptr : reinterpret_cast<void*>(uintptr_t(++made));
    }
    bool CookMeshToData(Mesh&, int cookType, std::vector<uint8_t>& cooked) override
    {
        ++precooks[cookType];
        cooked.assign(8, uint8_t(cookType + 1));
        return true;
    }
    void* CreateMeshFromCookedData(int cookType, const uint8_t* data, size_t size) override
    {
        ++fromData[cookType];
        return size == 8 && data[0] == cookType + 1 ? reinterpret_cast<void*>(uintptr_t(++made)) : nullptr;
    }
    void ReleaseTriangleMesh(void*) override { ++releasedTriangle; }
    void ReleaseConvexMesh(void*) override { ++releasedConvex; }

    int cooks[2] = {}, precooks[2] = {}, fromData[2] = {};
    int made = 0, releasedTriangle = 0, releasedConvex = 0;
    bool failCooks = false;
};

class PhysicsCacheTest : public MeshFixture
{
protected:
    void SetUp() override
    {
        MeshFixture::SetUp();
        SetIPhysics(&physics);
    }
    void TearDown() override
    {
        MeshFixture::TearDown();
        SetIPhysics(nullptr);
    }
    CountingPhysics physics;
};
} // namespace

TEST_F(PhysicsCacheTest, UsageFlagsPrecookOnLoadAndAwakeMakesThePhysicsMeshes)
{
    struct Case
    {
        int flags;
        int triangles, convex;
    };
    // 0x4 the triangle mesh, 0x2 the convex mesh.
    const Case cases[] = {{0x6, 1, 1}, {0x4, 1, 0}, {0x2, 0, 1}, {0, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        physics = CountingPhysics();
        Mesh* mesh = NewMeshWithVertices(3, {0, 1, 2});
        mesh->SetMeshUsageFlags(c.flags);
        mesh->AwakeAfterLoadThreaded();
        MeshPhysicsCache& cache = mesh->GetPhysicsCache();
        EXPECT_EQ(c.triangles, physics.precooks[0]);
        EXPECT_EQ(c.convex, physics.precooks[1]);
        EXPECT_EQ(c.triangles == 1, cache.HasCookedData(MeshPhysicsCache::kCookTriangleMesh));
        EXPECT_EQ(c.convex == 1, cache.HasCookedData(MeshPhysicsCache::kCookConvexMesh));
        mesh->AwakeAfterLoad(0x2);
        EXPECT_EQ(c.triangles + c.convex, physics.made);
        EXPECT_FALSE(cache.HasCookedData(MeshPhysicsCache::kCookTriangleMesh));
        EXPECT_EQ(c.triangles == 1, cache.GetTriangleMeshIfCreated() != nullptr);
        EXPECT_EQ(c.convex == 1, cache.GetConvexMeshIfCreated() != nullptr);
        EXPECT_NE(0, mesh->GetInternalMeshID());
        mesh->ReleaseMainThreadResources();
        EXPECT_EQ(c.triangles, physics.releasedTriangle);
        EXPECT_EQ(c.convex, physics.releasedConvex);
        EXPECT_EQ(0, mesh->GetInternalMeshID());
    }
}

TEST_F(PhysicsCacheTest, CooksOnDemandOnceAndMarksDirtyOnlyWhenCooked)
{
    Mesh* mesh = NewMeshWithVertices(3, {0, 1, 2});
    MeshPhysicsCache& cache = mesh->GetPhysicsCache();
    cache.MarkDirty();
    EXPECT_FALSE(cache.IsDirty());

    physics.failCooks = true;
    EXPECT_EQ(nullptr, mesh->GetCookedTriangleMesh());
    physics.failCooks = false;
    void* cooked = mesh->GetCookedTriangleMesh();
    EXPECT_NE(nullptr, cooked);
    EXPECT_EQ(cooked, mesh->GetCookedTriangleMesh());
    EXPECT_EQ(2, physics.cooks[0]);

    const Vector3f moved[3] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    mesh->SetVertices(moved, 3);
    EXPECT_TRUE(cache.IsDirty());
}
