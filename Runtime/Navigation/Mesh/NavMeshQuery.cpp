/*
 * Builds and destroys a mesh query and answers the questions that need no path: the nearest
 * polygon, the closest point on one, and the height there. A reference is first resolved to its
 * tile and polygon, and the work is then done on those pointers. Heights come from the height
 * source if one is set, otherwise from the tile's detail triangles; closest points on a tile
 * without detail can fall back on the polygon's own fan. These lookups leave the node pools alone,
 * but they read the mesh pointer unchecked, so init must have stored one first.
 */
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"

#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMeshAlloc.h"
#include "Runtime/Navigation/Mesh/NavPolygonOutline.h"

#include <cmath>
#include <cstring>
#include <new>


namespace
{
// One hash bucket for about four nodes, rounded up to a power of two: 1000 nodes give 250, which
// becomes 256 buckets.
int QueryBucketCount(int capacity)
{
    return int(navNextPow2(uint32_t(capacity / 4)));
}
} // namespace

// Tries the reference as a polygon first and as a dynamic link second. In both cases an override
// of -1 means "none set", and the area's cost applies instead.
float dtQueryFilter::polygonCost(const dtNavMesh& mesh, NavPolyRef ref) const
{
    const dtMeshTile* tile = nullptr;
    const NavPolygon* poly = nullptr;
    if (!NavFailed(mesh.resolveReference(ref, &tile, &poly)))
    {
        if (poly->type() == kNavPolyTypeOffMesh)
        {
            const NavOffMeshConnection* con = mesh.findOffMeshConnection(ref);
            if (con && con->costOverride != -1.0f)
                return con->costOverride;
        }
        // The mask keeps the index inside the 32 entries of areaCost. An off-mesh polygon without
        // a connection record or an override ends here too.
        return areaCost[poly->area() & 31];
    }
    if (const dtDynamicOffMeshLink* link = mesh.findDynamicOffMeshLink(ref))
    {
        if (link->costOverride != -1.0f)
            return link->costOverride;
        return areaCost[link->area & 31];
    }
    return kNavFloatMax;
}

// The pointers start as null because init frees whatever they hold before it allocates, even on
// its first call.
dtNavMeshQuery::dtNavMeshQuery()
    : m_mesh(nullptr), m_heightSource(nullptr), m_search(), m_smallPool(nullptr), m_nodePool(nullptr),
      m_openList(nullptr), m_heuristics(nullptr), m_heuristicStamps(nullptr), m_nodePlaces(nullptr),
      m_sliceStamp(0)
{
    clearSearch();
}

dtNavMeshQuery::~dtNavMeshQuery()
{
    NavNodePool::destroy(m_smallPool);
    NavNodePool::destroy(m_nodePool);
    NavNodeQueue::destroy(m_openList);
    NavFree(m_heuristics);
    NavFree(m_heuristicStamps);
    NavFree(m_nodePlaces);
}

// The query lives in memory from NavAlloc, so it must be given back through dtDestroyNavMeshQuery
// and not with delete. Null means that either the allocation or init failed; nothing is left
// allocated then.
dtNavMeshQuery* dtCreateNavMeshQuery(const dtNavMesh* mesh, int nodeCapacity)
{
    void* memory = NavAlloc(sizeof(dtNavMeshQuery));
    if (memory == nullptr)
        return nullptr;
    dtNavMeshQuery* query = new (memory) dtNavMeshQuery();
    if (NavFailed(query->init(mesh, nodeCapacity)))
    {
        dtDestroyNavMeshQuery(query);
        return nullptr;
    }
    return query;
}

void dtDestroyNavMeshQuery(dtNavMeshQuery* query)
{
    if (query == nullptr)
        return;
    // Placement new has no matching delete, so the destructor is called by hand, and before the
    // memory under it is freed.
    query->~dtNavMeshQuery();
    NavFree(query);
}

// Can be called again to change the mesh or the capacity: the old buffers are released first.
// After an out-of-memory result the query holds only part of its buffers, which the destructor or
// the next init releases.
NavStatus dtNavMeshQuery::init(const dtNavMesh* mesh, int nodeCapacity)
{
    // Checked before anything is touched, so a refused capacity leaves the query as it was.
    if (nodeCapacity < 0 || nodeCapacity > NavNodePool::kMaxNodes)
        return kNavInvalidParam;
    m_mesh = mesh;
    NavNodePool::destroy(m_smallPool);
    NavNodePool::destroy(m_nodePool);
    NavNodeQueue::destroy(m_openList);
    NavFree(m_heuristics);
    NavFree(m_heuristicStamps);
    NavFree(m_nodePlaces);
    // Cleared at once, because the returns below can leave before these are allocated again, and
    // the destructor would otherwise free the old buffers a second time.
    m_nodePool = nullptr;
    m_openList = nullptr;
    m_heuristics = nullptr;
    m_heuristicStamps = nullptr;
    m_nodePlaces = nullptr;
    m_sliceStamp = 0;
    m_smallPool = NavNodePool::create(kSmallPoolNodes, kSmallPoolBuckets);
    if (m_smallPool == nullptr)
        return kNavOutOfMemory;
    // A query of no nodes serves only the local queries of the small pool.
    if (nodeCapacity == 0)
        return kNavSuccess;
    m_nodePool = NavNodePool::create(nodeCapacity, QueryBucketCount(nodeCapacity));
    if (m_nodePool == nullptr)
        return kNavOutOfMemory;
    m_openList = NavNodeQueue::create(nodeCapacity);
    if (m_openList == nullptr)
        return kNavOutOfMemory;
    m_heuristics = static_cast<float*>(NavAlloc(sizeof(float) * size_t(nodeCapacity)));
    m_heuristicStamps = static_cast<uint32_t*>(NavAlloc(sizeof(uint32_t) * size_t(nodeCapacity)));
    m_nodePlaces = static_cast<NodePlace*>(NavAlloc(sizeof(NodePlace) * size_t(nodeCapacity)));
    if (m_heuristics == nullptr || m_heuristicStamps == nullptr || m_nodePlaces == nullptr)
        return kNavOutOfMemory;
    // Only the stamps need a starting value: a node's heuristic and place are read only once its
    // stamp shows that they were filled in.
    for (int i = 0; i < nodeCapacity; ++i)
        m_heuristicStamps[i] = 0;
    return kNavSuccess;
}

// One shared bit between the mask and the flags is enough. A polygon whose flags are 0 therefore
// passes no filter, not even the default one with all bits set. A dynamic link must also have
// ownLinks other than -1, and a reference that names neither is refused.
bool dtNavMeshQuery::passesFilter(NavPolyRef ref, const dtQueryFilter& filter) const
{
    // A polygon first: the references past a tile's polygons are the only dynamic links.
    const NavPolygon* poly = nullptr;
    if (!NavFailed(m_mesh->resolveReference(ref, nullptr, &poly)))
        return (filter.areaMask & poly->flags) != 0;
    if (const dtDynamicOffMeshLink* link = m_mesh->findDynamicOffMeshLink(ref))
        return (filter.areaMask & link->areaMask) != 0 && link->ownLinks != -1;
    return false;
}

// A reference that resolves to no polygon, a dynamic link included, yields 0xFFFF rather than an
// error, so the result alone does not show that the reference was good.
uint32_t dtNavMeshQuery::getPolyFlags(NavPolyRef ref) const
{
    const NavPolygon* poly = nullptr;
    if (NavFailed(m_mesh->resolveReference(ref, nullptr, &poly)))
        return 0xFFFF;
    return poly->flags;
}

NavStatus dtNavMeshQuery::findNearestPoly(const float* centre, const float* halfExtents, const dtQueryFilter& filter,
                                          NavPolyRef* nearestRef, float* nearestPoint) const
{
    // Receives the polygons of the search box in batches and keeps the best one so far across
    // them.
    class NearestQuery : public dtQueryCallback
    {
    public:
        NearestQuery(const dtNavMeshQuery& query, const dtQueryFilter& filter, const float* centre)
            : m_query(query), m_filter(filter), m_centre(centre)
        {
        }
        void onPolygons(const dtMeshTile* tile, const NavPolyRef* refs, const NavPolygon* const* polys,
                        int count) override
        {
            for (int i = 0; i < count; ++i)
            {
                // The polygon is already at hand, so its flags are tested directly instead of
                // resolving the reference again through passesFilter.
                if ((m_filter.areaMask & polys[i]->flags) == 0)
                    continue;
                float closest[3];
                m_query.closestPointOnGroundPolygon(tile, polys[i], refs[i], m_centre, closest);
                const float d = navDistanceSquared(m_centre, closest);
                // Strictly nearer, so of two polygons at the same distance the one delivered first
                // is kept.
                if (d < m_nearestDistance)
                {
                    m_nearestDistance = d;
                    m_nearestRef = refs[i];
                    navCopy(m_nearest, closest);
                }
            }
        }

        const dtNavMeshQuery& m_query;
        const dtQueryFilter& m_filter;
        NavPolyRef m_nearestRef = 0;
        float m_nearestDistance = kNavFloatMax;
        const float* m_centre;
        float m_nearest[3] = {0, 0, 0};
    };

    NearestQuery query(*this, filter, centre);
    const NavStatus status = m_mesh->collectPolygons(centre, halfExtents, query);
    // When no polygon passed, the reference is 0 and the point is the origin, whatever the status
    // says; callers must test the reference.
    if (nearestRef)
        *nearestRef = query.m_nearestRef;
    if (nearestPoint)
        navCopy(nearestPoint, query.m_nearest);
    return status;
}

NavStatus dtNavMeshQuery::closestPointOnPolygon(NavPolyRef ref, const float* pos, float* closest) const
{
    const dtMeshTile* tile = nullptr;
    const NavPolygon* poly = nullptr;
    if (NavFailed(m_mesh->resolveReference(ref, &tile, &poly)))
        return kNavInvalidParam;
    if (poly->type() != kNavPolyTypeOffMesh)
    {
        closestPointOnGroundPolygon(tile, poly, ref, pos, closest);
        return kNavSuccess;
    }
    const float* v0 = &tile->verts[poly->verts[0] * 3];
    const float* v1 = &tile->verts[poly->verts[1] * 3];
    // An off-mesh connection has no surface, so the answer is one of its two ends; at equal
    // distances it is the second.
    navCopy(closest, navDistanceSquared(pos, v0) < navDistanceSquared(pos, v1) ? v0 : v1);
    return kNavSuccess;
}

void dtNavMeshQuery::closestPointOnGroundPolygon(const dtMeshTile* tile, const NavPolygon* poly, NavPolyRef,
                                                 const float* pos, float* closest) const
{
    // The order matters: the height is looked up at the point already moved onto the polygon, not
    // at the caller's position.
    navClosestOnOutline(tile, poly, pos, closest);
    groundHeight(tile, poly, closest);
}

// Replaces only the y of the point. If no source knows a height, the point keeps the y it came
// with.
void dtNavMeshQuery::groundHeight(const dtMeshTile* tile, const NavPolygon* poly, float* point) const
{
    float h;
    if (!NavFailed(polygonHeightInTile(tile, poly, point, &h)))
        point[1] = h;
    else if ((tile->header->flags & kNavTileNoDetail) != 0 && !NavFailed(heightFromPolygonFan(tile, poly, point, &h)))
        point[1] = h;
}

// Unlike closestPointOnPolygon, this makes no height lookup: the y is whatever the outline gives.
NavStatus dtNavMeshQuery::closestPointOnPolygonBoundary(NavPolyRef ref, const float* pos, float* closest) const
{
    const dtMeshTile* tile = nullptr;
    const NavPolygon* poly = nullptr;
    if (NavFailed(m_mesh->resolveReference(ref, &tile, &poly)))
        return kNavInvalidParam;
    navClosestOnOutline(tile, poly, pos, closest);
    return kNavSuccess;
}

NavStatus dtNavMeshQuery::getPolygonHeight(NavPolyRef ref, const float* pos, float* height) const
{
    const dtMeshTile* tile = nullptr;
    const NavPolygon* poly = nullptr;
    if (NavFailed(m_mesh->resolveReference(ref, &tile, &poly)))
        return kNavInvalidParam;
    return polygonHeightInTile(tile, poly, pos, height);
}

// Ground polygons ask the height source alone when one is set; its failure does not lead on to the
// detail mesh. Off-mesh connections interpolate between their ends by the distances to them: with
// end heights 2 and 6 and distances 1 and 3, the height is 2 + 4 * 1 / 4 = 3.
NavStatus dtNavMeshQuery::polygonHeightInTile(const dtMeshTile* tile, const NavPolygon* poly, const float* pos,
                                              float* height) const
{
    if (poly->type() != kNavPolyTypeOffMesh)
    {
        if (m_heightSource)
            return m_heightSource->height(tile, poly, pos, height);
        return heightFromDetailMesh(tile, poly, pos, height);
    }
    if (height == nullptr)
        return kNavSuccess;
    const float* v0 = &tile->verts[poly->verts[0] * 3];
    const float* v1 = &tile->verts[poly->verts[1] * 3];
    const float d0 = navDistance(pos, v0);
    const float d1 = navDistance(pos, v1);
    // A point on both ends of a zero-length connection takes the start's height.
    *height = (d0 + d1) > 0.0f ? v0[1] + (v1[1] - v0[1]) * d0 / (d0 + d1) : v0[1];
    return kNavSuccess;
}

NavStatus heightFromDetailMesh(const dtMeshTile* tile, const NavPolygon* poly, const float* pos, float* height)
{
    if ((tile->header->flags & kNavTileNoDetail) != 0)
        return kNavFailure;
    // The index comes from the polygon's position in the tile's array, so poly must point into
    // that array and not to a copy.
    const uint32_t ip = uint32_t(poly - tile->polys);
    if (ip >= uint32_t(tile->header->detailMeshCount))
        return kNavInvalidParam;
    const NavDetailMesh& detail = tile->detailMeshes[ip];
    for (uint32_t t = 0; t < detail.triCount; ++t)
    {
        const NavDetailTriangle& tri = tile->detailTris[detail.triBase + t];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
        {
            // Indices below vertCount name the polygon's own corners, and the rest count on into
            // its detail vertices: with 4 corners, index 6 is detail vertex vertBase + 2.
            if (tri.verts[k] < poly->vertCount)
                v[k] = &tile->verts[poly->verts[tri.verts[k]] * 3];
            else
                v[k] = &tile->detailVerts[(detail.vertBase + (tri.verts[k] - poly->vertCount)) * 3];
        }
        float h;
        if (heightOnTriangle(pos, v[0], v[1], v[2], h))
        {
            if (height)
                *height = h;
            return kNavSuccess;
        }
    }
    return kNavInvalidParam;
}

// Splits the polygon into triangles around its first vertex, so a quad gives (0, 1, 2) and (0, 2,
// 3), and takes the first that holds the point. A null height is an error here, while the detail
// version accepts it.
NavStatus heightFromPolygonFan(const dtMeshTile* tile, const NavPolygon* poly, const float* pos, float* height)
{
    if (height == nullptr)
        return kNavInvalidParam;
    const float* v0 = &tile->verts[poly->verts[0] * 3];
    for (int i = 2; i < poly->vertCount; ++i)
    {
        float h;
        if (heightOnTriangle(pos, v0, &tile->verts[poly->verts[i - 1] * 3], &tile->verts[poly->verts[i] * 3], h))
        {
            *height = h;
            return kNavSuccess;
        }
    }
    return kNavFailure;
}
