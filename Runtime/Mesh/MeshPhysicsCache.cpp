/*
 * Holds up to two physics meshes for a mesh, one triangle and one convex, each made by one of two
 * routes. On demand, GetOrCook builds a missing one directly. Ahead of demand, PrecookThreaded
 * leaves cooked streams, which OnMeshAwake turns into physics meshes and then drops.
 */
#include "Runtime/Mesh/MeshPhysicsCache.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Mesh/Mesh.h"

void* MeshPhysicsCache::GetOrCook(Mesh& mesh, int cookType)
{
    // A reference to the member itself, so the assignment below fills the cache. While it stays
    // null, as without a physics module, the next call tries again.
    void*& slot = Slot(cookType);
    if (slot == nullptr)
        if (IPhysics* physics = GetIPhysics())
            slot = physics->CreateCookedMesh(mesh, cookType == kCookConvexMesh, Matrix4x4f::identity, 0);
    return slot;
}

void* MeshPhysicsCache::GetCookedTriangleMesh(Mesh& mesh)
{
    return GetOrCook(mesh, kCookTriangleMesh);
}

void* MeshPhysicsCache::GetCookedConvexMesh(Mesh& mesh)
{
    return GetOrCook(mesh, kCookConvexMesh);
}

void MeshPhysicsCache::MarkDirty()
{
    // With neither physics mesh made, nothing can be out of date.
    if (m_TriangleMesh || m_ConvexMesh)
        m_Dirty = true;
}

void MeshPhysicsCache::DropCooked(int cookType)
{
    if (m_Cooked[cookType] == nullptr)
        return;
    if (IPhysics* physics = GetIPhysics())
        physics->DeleteMemoryStream(m_Cooked[cookType]);
    m_Cooked[cookType] = nullptr;
}

void MeshPhysicsCache::Release()
{
    IPhysics* physics = GetIPhysics();
    if (m_TriangleMesh && physics)
        physics->ReleaseKitTriangleMesh(m_TriangleMesh);
    if (m_ConvexMesh && physics)
        physics->ReleaseKitConvexMesh(m_ConvexMesh);
    m_TriangleMesh = nullptr;
    m_ConvexMesh = nullptr;
    DropCooked(kCookTriangleMesh);
    DropCooked(kCookConvexMesh);
}

void MeshPhysicsCache::PrecookThreaded(Mesh& mesh)
{
    IPhysics* physics = GetIPhysics();
    if (!physics)
        return;
    const int flags = mesh.GetMeshUsageFlags();
    for (int cookType = 0; cookType < 2; ++cookType)
        if (flags & (cookType == kCookTriangleMesh ? kPrecookTriangleMesh : kPrecookConvexMesh))
        {
            // A stream left from an earlier precook has to go first, or its pointer would be
            // overwritten.
            DropCooked(cookType);
            m_Cooked[cookType] = physics->CookMeshToStream(mesh, cookType == kCookConvexMesh);
        }
}

void MeshPhysicsCache::OnMeshAwake(int awakeMode)
{
    if ((m_TriangleMesh || m_ConvexMesh) && !(awakeMode & 0x1))
        m_Dirty = true;
    if (!(awakeMode & 0x2))
        return;
    IPhysics* physics = GetIPhysics();
    for (int cookType = 0; cookType < 2; ++cookType)
    {
        if (m_Cooked[cookType] == nullptr)
            continue;
        void*& slot = Slot(cookType);
        if (physics && slot == nullptr)
            slot = physics->CreateKitMeshFromStream(cookType, *m_Cooked[cookType]);
        // Dropped whether it was used or not: a physics mesh that already exists wins over the
        // stream.
        DropCooked(cookType);
    }
}
