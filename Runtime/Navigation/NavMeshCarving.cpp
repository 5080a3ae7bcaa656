/*
 * Keeps a record of each carving obstacle and cuts their boxes out of the loaded mesh, tile by
 * tile. Update refreshes the boxes of obstacles that ask for it, then reloads the affected tiles
 * from the asset's stored data and cuts them anew. Areas that a box has left, by moving or by
 * removal, wait in m_DirtyBounds until an Update with a mesh restores them.
 */
#include "Runtime/Navigation/NavMeshCarving.h"

#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshSettings.h"

namespace
{
// Boxes that only touch do not overlap.
bool Overlaps(const Vector3f& aMin, const Vector3f& aMax, const Vector3f& bMin, const Vector3f& bMax)
{
    for (int k = 0; k < 3; ++k)
        if (!(aMin[k] < bMax[k] && bMin[k] < aMax[k]))
            return false;
    return true;
}
} // namespace

// The new record has no bounds, so it cuts nothing until Update has fetched its shape. The
// returned index can change when another obstacle is removed.
int NavMeshCarving::AddObstacle(NavMeshObstacle& obstacle)
{
    Record record = {};
    record.owner = &obstacle;
    m_Records.push_back(record);
    return int(m_Records.size()) - 1;
}

void NavMeshCarving::RemoveObstacle(int& index)
{
    if (index < 0 || index >= int(m_Records.size()))
        return;
    Record& record = m_Records[size_t(index)];
    if (record.hasBounds)
        m_DirtyBounds.push_back({record.box.boundsMin, record.box.boundsMax});
    // The last record fills the gap and its owner is told the new index. The caller's index is
    // cleared last, so it ends at -1 even when the removed record was itself the last.
    record = m_Records.back();
    record.owner->SetCarvingIndex(index);
    m_Records.pop_back();
    index = -1;
}

bool NavMeshCarving::Update()
{
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    NavMesh* asset = settings != nullptr ? settings->GetNavMesh().Deref() : nullptr;
    dtNavMesh* mesh = asset != nullptr ? asset->GetInternalNavMesh() : nullptr;
    // Returning here keeps the dirty bounds for a later call.
    if (mesh == nullptr)
        return false;

    int changed = 0;
    for (Record& record : m_Records)
    {
        if (!record.owner->NeedsCarveUpdate())
            continue;
        // The old bounds are saved before being overwritten, so the tiles the obstacle has left
        // are restored too.
        if (record.hasBounds)
            m_DirtyBounds.push_back({record.box.boundsMin, record.box.boundsMax});
        NavMeshCarveShape shape;
        record.owner->GetCarveShape(shape);
        record.box.localToWorld = shape.localToWorld;
        record.box.extents = shape.extents;
        ComputeCarveBoxBounds(record.box);
        record.hasBounds = true;
        ++changed;
    }
    if (changed == 0 && m_DirtyBounds.empty())
        return false;

    const NavMesh::MeshData& set = asset->GetMeshData();
    std::vector<NavCarveBox, stl_allocator<NavCarveBox, kMemTempAlloc>> boxes;
    bool restored = false;
    // Every slot: a tile may sit behind an empty one.
    for (int slot = 0; slot < mesh->tileCapacity(); ++slot)
    {
        const NavTileHeader* header = mesh->tileAtSlot(slot)->header;
        if (header == nullptr)
            continue;
        // The tile is widened by the walkable radius, so nearby boxes count: with a radius of 0.5,
        // a tile ending at x 10 takes in a box starting at 10.2.
        const float r = header->walkableRadius;
        const Vector3f tileMin(header->bmin[0] - r, header->bmin[1], header->bmin[2] - r);
        const Vector3f tileMax(header->bmax[0] + r, header->bmax[1] + r, header->bmax[2] + r);
        boxes.clear();
        for (const Record& record : m_Records)
            if (record.hasBounds && Overlaps(record.box.boundsMin, record.box.boundsMax, tileMin, tileMax))
                boxes.push_back(record.box);
        if (boxes.empty())
        {
            bool dirty = false;
            for (const DirtyBounds& bounds : m_DirtyBounds)
                dirty = dirty || Overlaps(bounds.min, bounds.max, tileMin, tileMax);
            if (!dirty)
                continue;
        }
        // Reloading first means the cut starts from the uncarved tile and old holes do not pile
        // up.
        mesh->loadTileFromSet(set.data(), int(set.size()), slot);
        restored = true;
        if (!boxes.empty())
            CarveNavMeshTile(*mesh, slot, boxes.data(), int(boxes.size()));
    }
    m_DirtyBounds.clear();
    return restored;
}
