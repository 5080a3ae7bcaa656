#pragma once
// The physics meshes cooked from a mesh for its colliders, made on first demand through IPhysics
// and kept until the mesh is released. Usage flag 0x4 precooks the triangle mesh and 0x2 the
// convex mesh while the mesh loads; the data becomes physics meshes when the mesh is awoken.
// The cooked data waits in the physics module's memory streams, which only the module reads and
// deletes.

#include <cstdint>

class Mesh;
class MemoryStream;

class MeshPhysicsCache
{
public:
    enum { kCookTriangleMesh = 0, kCookConvexMesh = 1 };
    enum { kPrecookTriangleMesh = 0x4, kPrecookConvexMesh = 0x2 };

    MeshPhysicsCache() : m_ConvexMesh(nullptr), m_TriangleMesh(nullptr), m_Dirty(false), m_Cooked{nullptr, nullptr} {}
    ~MeshPhysicsCache() { Release(); }
    MeshPhysicsCache(const MeshPhysicsCache&) = delete;
    MeshPhysicsCache& operator=(const MeshPhysicsCache&) = delete;

    void* GetCookedTriangleMesh(Mesh& mesh);
    void* GetCookedConvexMesh(Mesh& mesh);
    void MarkDirty();
    bool IsDirty() const { return m_Dirty; }
    void Release();
    void PrecookThreaded(Mesh& mesh);
    void OnMeshAwake(int awakeMode);

    bool HasCookedData(int cookType) const { return m_Cooked[cookType] != nullptr; }
    void* GetTriangleMeshIfCreated() const { return m_TriangleMesh; }
    void* GetConvexMeshIfCreated() const { return m_ConvexMesh; }

private:
    void*& Slot(int cookType) { return cookType == kCookTriangleMesh ? m_TriangleMesh : m_ConvexMesh; }
    void* GetOrCook(Mesh& mesh, int cookType);
    void DropCooked(int cookType);

    void* m_ConvexMesh;
    void* m_TriangleMesh;
    bool m_Dirty;
    // Data cooked on the loading thread, waiting for the awake.
    MemoryStream* m_Cooked[2];
};
