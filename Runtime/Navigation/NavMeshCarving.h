#pragma once
// The carving registry: one record per carving obstacle, owned by the navigation manager from the
// first mesh load on. Once a frame it takes the shapes of the obstacles that moved past their
// thresholds, restores every tile an old or new shape (or a removed one) touches from the level
// asset's stored tile set, and cuts every restored tile again with all the shapes over it. Only
// tiles touched by a change are rebuilt. Main thread only, before the crowd update.

#include <vector>

#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Navigation/Mesh/NavTileCarving.h"

class NavMeshObstacle;

class NavMeshCarving
{
public:
    struct Record
    {
        NavCarveBox box;
        // A record not carved yet has no box: nothing to restore when it first moves or goes.
        bool hasBounds;
        NavMeshObstacle* owner;
    };
    struct DirtyBounds
    {
        Vector3f min, max;
    };

    // The record's index; its shape is taken at the next update.
    int AddObstacle(NavMeshObstacle& obstacle);
    // Its box is restored at the next update; the last record moves into the freed place and its
    // owner learns the new index. The index becomes -1.
    void RemoveObstacle(int& index);
    // True when a tile was restored (and perhaps carved) this time.
    bool Update();

    int GetRecordCount() const { return int(m_Records.size()); }
    const Record& GetRecord(int index) const { return m_Records[size_t(index)]; }
    int GetDirtyBoundsCount() const { return int(m_DirtyBounds.size()); }

private:
    std::vector<Record, stl_allocator<Record, kMemDynamicArray>> m_Records;
    std::vector<DirtyBounds, stl_allocator<DirtyBounds, kMemDynamicArray>> m_DirtyBounds;
};
