/*
 * Looks up the surface height nearest to a raised sample point, from two sources: the detail
 * triangles of one polygon and the listed terrains. Initialize stores the list and the lift; until
 * it runs, only detail triangles can answer and the sample point is not raised. GetHeight keeps
 * the best candidate of each source apart and compares the two at the end. The Transfer code
 * serializes one terrain entry.
 */
#include "Runtime/Navigation/HeightMeshQuery.h"

#include <cmath>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Modules/ITerrainManager.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"

namespace
{
// Sends the three floats under the type name Vector3f. It holds a pointer, so a reading transfer
// writes straight into the entry's own position.
struct StoredPosition
{
    Vector3f* v;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(v->x, "x");
        transfer.Transfer(v->y, "y");
        transfer.Transfer(v->z, "z");
    }
};
} // namespace

template <class TransferFunction>
void HeightmapData::Transfer(TransferFunction& transfer)
{
    StoredPosition stored{&position};
    transfer.Transfer(stored, "position");
    transfer.Transfer(terrainData, "terrainData");
}

// The template body is visible in this source file alone, so a transfer type used elsewhere needs
// its instantiation here to link.
template void HeightmapData::Transfer(BinaryReadTransfer&);
template void HeightmapData::Transfer(BinaryWriteTransfer&);
template void HeightmapData::Transfer(ReferenceRemapTransfer&);
template void HeightmapData::Transfer(TypeTreeTransfer&);

void HeightMeshQuery::Initialize(const HeightmapDataVector* heightmaps, float verticalRange)
{
    m_Heightmaps = heightmaps;
    m_VerticalRange = verticalRange;
}

NavStatus HeightMeshQuery::GetHeight(const dtMeshTile* tile, const NavPolygon* poly, const float* p,
                                     float* height) const
{
    // Distances are measured from the raised point. With p.y 10 and a range of 2, s.y is 12: a
    // surface at 11.5 (0.5 away) beats one at 9.5 (2.5 away).
    const float s[3] = {p[0], p[1] + m_VerticalRange, p[2]};

    bool meshFound = false;
    float meshHeight = 0.0f;
    // The index is a pointer difference, so poly must lie in this tile's own array. Polygons past
    // the detail mesh count skip to the terrains.
    const uint32_t ip = uint32_t(poly - tile->polys);
    if (tile->detailMeshes != nullptr && ip < uint32_t(tile->header->detailMeshCount))
    {
        const NavDetailMesh& detail = tile->detailMeshes[ip];
        for (uint32_t t = 0; t < detail.triCount; ++t)
        {
            const NavDetailTriangle& tri = tile->detailTris[detail.triBase + t];
            const float* v[3];
            // Indices below vertCount name the polygon's own corners, the rest count on into the
            // detail vertices: with 5 corners, index 7 is entry vertBase + 2.
            for (int k = 0; k < 3; ++k)
                v[k] = tri.verts[k] < poly->vertCount
                           ? &tile->verts[poly->verts[tri.verts[k]] * 3]
                           : &tile->detailVerts[(detail.vertBase + (tri.verts[k] - poly->vertCount)) * 3];
            float h;
            if (heightOnTriangle(s, v[0], v[1], v[2], h) &&
                (!meshFound || std::fabs(h - s[1]) < std::fabs(meshHeight - s[1])))
            {
                meshHeight = h;
                meshFound = true;
            }
        }
    }

    bool terrainFound = false;
    float terrainHeight = 0.0f;
    ITerrainManager* terrains = GetITerrainManager();
    if (m_Heightmaps != nullptr && terrains != nullptr)
    {
        const Vector3f point(s[0], s[1], s[2]);
        for (const HeightmapData& heightmap : *m_Heightmaps)
        {
            Object* data = LoadObjectOnAnyThread(heightmap.terrainData.GetInstanceID());
            float h;
            if (data != nullptr && terrains->SampleHeight(data, heightmap.position, point, h) &&
                (!terrainFound || std::fabs(h - s[1]) < std::fabs(terrainHeight - s[1])))
            {
                terrainHeight = h;
                terrainFound = true;
            }
        }
    }

    // The comparison is strict, so at equal distance the terrain wins.
    if (meshFound && (!terrainFound || std::fabs(meshHeight - s[1]) < std::fabs(terrainHeight - s[1])))
        *height = meshHeight;
    else if (terrainFound)
        *height = terrainHeight;
    else
    {
        *height = p[1];
        return kNavFailure;
    }
    return kNavSuccess;
}
