#pragma once
// A level's baked walkable surface: the stored tile set and the terrains under it. Its awake
// builds the runtime mesh, a query of its own (2048 search nodes) and, when the tiles carry a
// height mesh or terrains are listed, the height source. Destroying the asset, or building it
// again, first unloads the navigation manager when it runs on this asset's mesh.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/NamedObject/NamedObject.h"
#include "Runtime/Navigation/HeightMeshQuery.h"
#include "Runtime/Navigation/NavMeshQueryRecords.h"
#include "Runtime/Serialize/StoredFileNote.h"

class dtNavMesh;
class dtNavMeshQuery;
struct dtQueryFilter;

class NavMesh : public NamedObject
{
    DECLARE_OBJECT_CLASS(NavMesh, NamedObject, 194)
public:
    static constexpr int kQueryNodes = 2048;
    // The height source's range over the tiles' agent climb.
    static constexpr float kHeightRangeOverClimb = 1.05f;

    typedef std::vector<uint8_t, stl_allocator<uint8_t, kMemDynamicArray>> MeshData;

    NavMesh(MemoryLabel label, ObjectCreationMode mode);
    ~NavMesh() override;

    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // A damaged set logs "Creating NavMesh failed" with the asset, its file and what is wrong, once
    // for the same bytes, and leaves no runtime mesh; an empty one, or one without tiles, leaves
    // none silently.
    void Create();
    void Cleanup();

    void SetMeshData(const uint8_t* data, size_t size)
    {
        m_MeshData.assign(data, data + size);
        m_RefusalReported = false;
    }
    const MeshData& GetMeshData() const { return m_MeshData; }
    HeightmapDataVector& GetHeightmaps() { return m_Heightmaps; }

    dtNavMesh* GetInternalNavMesh() const { return m_NavMesh; }
    dtNavMeshQuery* GetQuery() const { return m_Query; }
    const HeightMeshQuery* GetHeightMeshQuery() const { return m_HeightMeshQuery; }
    // Half extents of the box nearest-polygon searches use: (agent radius, vertical search
    // extent, agent radius) of the first tile, (1, 1, 1) without one.
    const Vector3f& GetExtents() const { return m_Extents; }

    // The scene queries, on the asset's own query: each answers its failure value (0, false, a
    // reset hit, empty arrays) without a mesh, and none logs.
    // The path between the points snapped onto the mesh, with the layer table's costs and the
    // filter's mask; a start or end off the mesh leaves the record untouched.
    int CalculatePolygonPath(NavMeshPath& path, const Vector3f& start, const Vector3f& end, const dtQueryFilter& filter);
    // The corners, only for a whole result: a truncated or partial one gives 0.
    int CalculatePathCorners(Vector3f* corners, int capacity, const NavMeshPath& path);
    bool Raycast(NavMeshHit& hit, const Vector3f& start, const Vector3f& end, const dtQueryFilter& filter);
    bool SamplePosition(NavMeshHit& hit, const Vector3f& point, const dtQueryFilter& filter, float maxDistance);
    bool FindClosestEdge(NavMeshHit& hit, const Vector3f& point, const dtQueryFilter& filter);
    // Every ground polygon of every tile as a fan, with its vertices at the polygon's heights and
    // its layer once per triangle.
    void Triangulate(std::vector<Vector3f>& vertices, std::vector<int>& indices, std::vector<int>& layers);

private:
    void Build();
    NavPolyRef NearestPolygon(const Vector3f& point, const float* extents, const dtQueryFilter& filter,
                              Vector3f& nearest) const;

    Vector3f m_Extents{0, 0, 0};
    MeshData m_MeshData;
    HeightmapDataVector m_Heightmaps;
    dtNavMesh* m_NavMesh = nullptr;
    dtNavMeshQuery* m_Query = nullptr;
    HeightMeshQuery* m_HeightMeshQuery = nullptr;
    // The stored tiles were refused and said so.
    bool m_RefusalReported = false;
    StoredFileNote m_StoredFile;
};
