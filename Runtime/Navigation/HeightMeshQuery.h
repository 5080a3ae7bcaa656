#pragma once
// The height source of a navigation mesh built with a height mesh or over terrains: the heights
// of the tile's detail triangles (read here only, for tiles with flag bit 0) and of the listed
// terrains, through the terrain module when it is there. The crowd's job queries call it from
// worker threads: it only reads the tiles, the list and the terrain data.

#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"

// A terrain under the mesh: where it stands and its terrain data.
struct HeightmapData
{
    Vector3f position{0, 0, 0};
    PPtr<Object> terrainData;

    static const char* GetTypeString() { return "HeightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

typedef std::vector<HeightmapData, stl_allocator<HeightmapData, kMemDynamicArray>> HeightmapDataVector;

class HeightMeshQuery : public dtHeightQuery
{
public:
    HeightMeshQuery() = default;
    ~HeightMeshQuery() override {}

    // The list stays the caller's; the range lifts the sample point, so a surface up to that far
    // above the point is preferred over one below it.
    void Initialize(const HeightmapDataVector* heightmaps, float verticalRange);
    // 0x40000000 with the nearest height, or 0x80000000 with the height left at p.y.
    NavStatus GetHeight(const dtMeshTile* tile, const NavPolygon* poly, const float* p, float* height) const;
    NavStatus height(const dtMeshTile* tile, const NavPolygon* poly, const float* pos, float* result) const override
    {
        return GetHeight(tile, poly, pos, result);
    }

    float GetVerticalRange() const { return m_VerticalRange; }

private:
    const HeightmapDataVector* m_Heightmaps = nullptr;
    float m_VerticalRange = 0.0f;
};
