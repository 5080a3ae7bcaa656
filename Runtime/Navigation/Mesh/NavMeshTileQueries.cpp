// Box queries over tiles and the closest point on a tile's polygon.

#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"

namespace
{
// Tree units of a tile-local coordinate, held to the 16 bits of the stored nodes (a stored
// quantisation factor or bound may be anything).
uint16_t TreeQuantise(float v)
{
    // Written as a negated comparison so that NaN gives 0 along with zero and negatives;
    // converting such a float to uint16_t directly would be undefined. With the upper check, only
    // values inside the 16-bit range reach the cast, which drops the fraction.
    if (!(v > 0.0f))
        return 0;
    if (v >= 65535.0f)
        return 65535;
    return uint16_t(v);
}

float ClampToRange(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

bool OverlapBoxes(const float* amin, const float* amax, const float* bmin, const float* bmax)
{
    // Boxes that merely touch count as overlapping, since an axis separates them only on a strict
    // comparison.
    return !(amin[0] > bmax[0] || amax[0] < bmin[0] || amin[1] > bmax[1] || amax[1] < bmin[1] || amin[2] > bmax[2] ||
             amax[2] < bmin[2]);
}

// Collects references and hands them on in batches of 32.
struct PolygonBatch
{
    const dtMeshTile* tile;
    dtQueryCallback& callback;
    // Both arrays are overwritten once a batch has been delivered, so a callback that needs the
    // entries later must copy them.
    NavPolyRef refs[dtNavMesh::kBatchSize];
    const NavPolygon* polys[dtNavMesh::kBatchSize];
    int count = 0;

    void add(NavPolyRef ref, const NavPolygon* poly)
    {
        // A full batch goes out only when another polygon arrives, which keeps the writes below
        // inside the arrays. With 33 hits the callback sees 32 from here and the last one from
        // flush().
        if (count == dtNavMesh::kBatchSize)
        {
            callback.onPolygons(tile, refs, polys, count);
            count = 0;
        }
        refs[count] = ref;
        polys[count] = poly;
        ++count;
    }
    void flush()
    {
        // The callback is not called with an empty batch, so a query without hits makes no call at
        // all.
        if (count > 0)
            callback.onPolygons(tile, refs, polys, count);
        count = 0;
    }
};

} // namespace

// Delivers the tile's polygons whose bounds meet the box, before returning. This is a test of
// bounds only: a reported polygon's surface may still miss the box.
void dtNavMesh::collectTilePolygons(const dtMeshTile* tile, const float* centre, const float* halfExtents,
                                    dtQueryCallback& callback) const
{
    const float bmin[3] = {centre[0] - halfExtents[0], centre[1] - halfExtents[1], centre[2] - halfExtents[2]};
    const float bmax[3] = {centre[0] + halfExtents[0], centre[1] + halfExtents[1], centre[2] + halfExtents[2]};
    const NavTileHeader* h = tile->header;
    const NavPolyRef base = tileReference(tile);
    PolygonBatch batch{tile, callback, {}, {}};
    if (tile->bvTree)
    {
        const float* tbmin = h->bmin;
        const float* tbmax = h->bmax;
        // Clamped to the tile, a box wholly outside it would land on its border and deliver the
        // border polygons, which the linear walk never does: such a box finds nothing.
        if (!OverlapBoxes(bmin, bmax, tbmin, tbmax))
            return;
        const float qfac = h->quantFactor;
        uint16_t qmin[3], qmax[3];
        for (int k = 0; k < 3; ++k)
        {
            // Clamping before subtracting tbmin gives a tile-local offset that is never negative
            // for a well-formed tile, as the unsigned tree units require.
            const float lo = ClampToRange(bmin[k], tbmin[k], tbmax[k]) - tbmin[k];
            const float hi = ClampToRange(bmax[k], tbmin[k], tbmax[k]) - tbmin[k];
            // The low end is rounded down to an even unit and the high end up to an odd one, so
            // quantising can only widen the box and not lose a polygon at its edge. Scaled ends of
            // 7.6 and 10.2 become 7, then 6, and 11.2, then 11.
            qmin[k] = uint16_t(TreeQuantise(lo * qfac) & 0xFFFE);
            qmax[k] = uint16_t(TreeQuantise(hi * qfac + 1.0f) | 1);
        }
        int i = 0;
        // The nodes are walked in array order without a stack. A non-negative index is a leaf's
        // polygon; a negative one is the distance past the node's subtree. At i = 2 an inner node
        // with index -5 leads to 3 if it overlaps and to 7 if it doesn't. A leaf always advances
        // by one.
        while (i < h->treeNodeCount)
        {
            const NavTreeNode& node = tile->bvTree[i];
            const bool overlap = qmin[0] <= node.bmax[0] && qmax[0] >= node.bmin[0] && qmin[1] <= node.bmax[1] &&
                                 qmax[1] >= node.bmin[1] && qmin[2] <= node.bmax[2] && qmax[2] >= node.bmin[2];
            const bool leaf = node.index >= 0;
            if (leaf && overlap)
                batch.add(base | NavPolyRef(node.index), &tile->polys[node.index]);
            if (overlap || leaf)
                ++i;
            else
                i += -node.index;
        }
    }
    else
    {
        for (int32_t i = 0; i < h->polyCount; ++i)
        {
            const NavPolygon& poly = tile->polys[i];
            if (poly.type() == kNavPolyTypeOffMesh)
                continue;
            // The bounds are seeded from the first vertex, which an empty polygon doesn't have.
            if (poly.vertCount == 0)
                continue;
            float pmin[3], pmax[3];
            navCopy(pmin, &tile->verts[poly.verts[0] * 3]);
            navCopy(pmax, pmin);
            for (int j = 1; j < poly.vertCount; ++j)
            {
                const float* v = &tile->verts[poly.verts[j] * 3];
                for (int k = 0; k < 3; ++k)
                {
                    pmin[k] = v[k] < pmin[k] ? v[k] : pmin[k];
                    pmax[k] = v[k] > pmax[k] ? v[k] : pmax[k];
                }
            }
            if (OverlapBoxes(bmin, bmax, pmin, pmax))
                batch.add(base | NavPolyRef(i), &poly);
        }
    }
    // Hands over the last, partly filled batch; without it, up to 32 hits would be lost.
    batch.flush();
}

NavStatus dtNavMesh::collectPolygons(const float* centre, const float* halfExtents, dtQueryCallback& callback) const
{
    // Columns are picked from the x and z extents alone. Height is left to the per-tile test, so
    // every tile found in a column is tried.
    const int minx = navTileCoordinate(centre[0] - halfExtents[0], m_origin[0], m_tileWidth);
    const int maxx = navTileCoordinate(centre[0] + halfExtents[0], m_origin[0], m_tileWidth);
    const int miny = navTileCoordinate(centre[2] - halfExtents[2], m_origin[2], m_tileHeight);
    const int maxy = navTileCoordinate(centre[2] + halfExtents[2], m_origin[2], m_tileHeight);
    // A box over more columns and rows than the mesh has slots (a huge box, or tiny tiles from a
    // damaged set) is answered from the slots in use instead of column by column, which could run
    // for billions of empty columns.
    const int64_t cells = (int64_t(maxx) - minx + 1) * (int64_t(maxy) - miny + 1);
    // Both ends count: columns -2 to 1 and rows 0 to 2 make 4 * 3 = 12 cells. The two paths can
    // deliver tiles in a different order.
    if (cells > int64_t(m_maxTiles))
    {
        for (int i = 0; i < m_maxTiles; ++i)
        {
            const dtMeshTile* tile = &m_tiles[i];
            // A null header marks a slot without a tile, so it has to be tested before the
            // coordinates are read.
            if (tile->header && tile->header->x >= minx && tile->header->x <= maxx && tile->header->y >= miny &&
                tile->header->y <= maxy)
                collectTilePolygons(tile, centre, halfExtents, callback);
        }
        return kNavSuccess;
    }
    dtMeshTile* tiles[kNeighbourTiles];
    for (int y = miny; y <= maxy; ++y)
    {
        for (int x = minx; x <= maxx; ++x)
        {
            const int n = findTilesInColumn(x, y, tiles, kNeighbourTiles);
            for (int j = 0; j < n; ++j)
                collectTilePolygons(tiles[j], centre, halfExtents, callback);
        }
    }
    // Success says only that the search ran; a box that met nothing returns it too.
    return kNavSuccess;
}

// The polygon must be an element of this tile's polys array, because its index comes from pointer
// subtraction. On the detail path closest stays unwritten when there is no triangle to measure, so
// callers must fill it beforehand.
void dtNavMesh::closestPointOnTilePoly(const dtMeshTile* tile, const NavPolygon* poly, const float* pos,
                                       float* closest) const
{
    const uint32_t ip = uint32_t(poly - tile->polys);
    if ((tile->header->flags & kNavTileNoDetail) != 0)
    {
        closest[0] = closest[1] = closest[2] = kNavFloatMax;
        float best = kNavFloatMax;
        const float* v0 = &tile->verts[poly->verts[0] * 3];
        // Fans the polygon out from its first vertex: five vertices give triangles 0-1-2, 0-2-3
        // and 0-3-4. With fewer than three the loop doesn't run and closest keeps kNavFloatMax.
        for (int i = 1; i + 1 < poly->vertCount; ++i)
        {
            float pt[3];
            closestPointOnTriangle(pos, v0, &tile->verts[poly->verts[i] * 3], &tile->verts[poly->verts[i + 1] * 3],
                                   pt);
            const float d = navDistanceSquared(pos, pt);
            if (d < best)
            {
                best = d;
                navCopy(closest, pt);
            }
        }
        return;
    }
    // A tile may carry fewer detail meshes than polygons; those polygons have no detail triangle.
    if (ip >= uint32_t(tile->header->detailMeshCount))
        return;
    const NavDetailMesh& detail = tile->detailMeshes[ip];
    float best = kNavFloatMax;
    for (uint32_t t = 0; t < detail.triCount; ++t)
    {
        const NavDetailTriangle& tri = tile->detailTris[detail.triBase + t];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
        {
            // Indices below vertCount name the polygon's own corners, the rest its extra detail
            // vertices. With vertCount 4 and vertBase 10, index 6 is detail vertex 12, whose
            // floats start at 36.
            if (tri.verts[k] < poly->vertCount)
                v[k] = &tile->verts[poly->verts[tri.verts[k]] * 3];
            else
                v[k] = &tile->detailVerts[(detail.vertBase + (tri.verts[k] - poly->vertCount)) * 3];
        }
        float pt[3];
        closestPointOnTriangle(pos, v[0], v[1], v[2], pt);
        const float d = navDistanceSquared(pos, pt);
        if (d < best)
        {
            best = d;
            navCopy(closest, pt);
        }
    }
}

// Returns 0 when no polygon qualifies, and then leaves nearest untouched; nearest may be null. The
// box only selects candidates, so the point returned can lie outside it.
NavPolyRef dtNavMesh::findNearestPolyInTile(const dtMeshTile* tile, const float* centre, const float* halfExtents,
                                            float* nearest) const
{
    class NearestQuery : public dtQueryCallback
    {
    public:
        NearestQuery(const dtNavMesh& mesh, const float* centre) : m_mesh(mesh), m_centre(centre) {}
        void onPolygons(const dtMeshTile* tile, const NavPolyRef* refs, const NavPolygon* const* polys, int count) override
        {
            for (int i = 0; i < count; ++i)
            {
                // Preset because closestPointOnTilePoly may write nothing. The distance to such a
                // point is too large to pass the test below, so a polygon without triangles isn't
                // chosen.
                float closest[3] = {kNavFloatMax, kNavFloatMax, kNavFloatMax};
                m_mesh.closestPointOnTilePoly(tile, polys[i], m_centre, closest);
                const float d = navDistanceSquared(m_centre, closest);
                // Being strict, the comparison keeps the first polygon reported when two are
                // equally near.
                if (d < m_nearestDistance)
                {
                    m_nearestDistance = d;
                    m_nearestRef = refs[i];
                    navCopy(m_nearest, closest);
                }
            }
        }

        const dtNavMesh& m_mesh;
        NavPolyRef m_nearestRef = 0;
        float m_nearestDistance = kNavFloatMax;
        // Borrowed from the caller, which is enough because the query object lives only for this
        // call.
        const float* m_centre;
        float m_nearest[3] = {0, 0, 0};
    };

    NearestQuery query(*this, centre);
    collectTilePolygons(tile, centre, halfExtents, query);
    if (nearest && query.m_nearestRef)
        navCopy(nearest, query.m_nearest);
    return query.m_nearestRef;
}
