#include "Runtime/Mesh/MeshPhysicsCache.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Mesh/Mesh.h"

void* MeshPhysicsCache::GetOrCook(Mesh& mesh, int cookType)
{
    void*& slot = Slot(cookType);
    if (slot == nullptr)
        if (IPhysics* physics = GetIPhysics())
            slot = physics->CookAndCreateMesh(mesh, cookType, Matrix4x4f::identity, 0);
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
    if (m_TriangleMesh || m_ConvexMesh)
        m_Dirty = true;
}

void MeshPhysicsCache::Release()
{
    IPhysics* physics = GetIPhysics();
    if (m_TriangleMesh && physics)
        physics->ReleaseTriangleMesh(m_TriangleMesh);
    if (m_ConvexMesh && physics)
        physics->ReleaseConvexMesh(m_ConvexMesh);
    m_TriangleMesh = nullptr;
    m_ConvexMesh = nullptr;
    m_Cooked[0].clear();
    m_Cooked[1].clear();
}

void MeshPhysicsCache::PrecookThreaded(Mesh& mesh)
{
    IPhysics* physics = GetIPhysics();
    if (!physics)
        return;
    const int flags = mesh.GetMeshUsageFlags();
    if (flags & kPrecookTriangleMesh)
        physics->CookMeshToData(mesh, kCookTriangleMesh, m_Cooked[kCookTriangleMesh]);
    if (flags & kPrecookConvexMesh)
        physics->CookMeshToData(mesh, kCookConvexMesh, m_Cooked[kCookConvexMesh]);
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
        std::vector<uint8_t>& cooked = m_Cooked[cookType];
        if (cooked.empty())
            continue;
        void*& slot = Slot(cookType);
        if (physics && slot == nullptr)
            slot = physics->CreateMeshFromCookedData(cookType, cooked.data(), cooked.size());
        std::vector<uint8_t>().swap(cooked);
    }
}
