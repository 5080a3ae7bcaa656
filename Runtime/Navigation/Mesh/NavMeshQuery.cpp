#include "Runtime/Navigation/Mesh/NavMeshQuery.h"

#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMeshAlloc.h"

#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
int QueryBucketCount(int capacity)
{
    return int(navNextPow2(uint32_t(capacity / 4)));
}
} // namespace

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

dtNavMeshQuery::dtNavMeshQuery()
    : m_mesh(nullptr), m_heightSource(nullptr), m_search(), m_smallPool(nullptr), m_nodePool(nullptr),
      m_openList(nullptr), m_heuristics(nullptr), m_heuristicStamps(nullptr), m_sliceStamp(0)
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
}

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
    query->~dtNavMeshQuery();
    NavFree(query);
}

NavStatus dtNavMeshQuery::init(const dtNavMesh* mesh, int nodeCapacity)
{
    if (nodeCapacity < 0 || nodeCapacity > NavNodePool::kMaxNodes)
        return kNavInvalidParam;
    m_mesh = mesh;
    NavNodePool::destroy(m_smallPool);
    NavNodePool::destroy(m_nodePool);
    NavNodeQueue::destroy(m_openList);
    NavFree(m_heuristics);
    NavFree(m_heuristicStamps);
    m_nodePool = nullptr;
    m_openList = nullptr;
    m_heuristics = nullptr;
    m_heuristicStamps = nullptr;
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
    if (m_heuristics == nullptr || m_heuristicStamps == nullptr)
        return kNavOutOfMemory;
    for (int i = 0; i < nodeCapacity; ++i)
        m_heuristicStamps[i] = 0;
    return kNavSuccess;
}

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
                if ((m_filter.areaMask & polys[i]->flags) == 0)
                    continue;
                float closest[3];
                m_query.closestPointOnGroundPolygon(tile, polys[i], refs[i], m_centre, closest);
                const float d = navDistanceSquared(m_centre, closest);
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
    navCopy(closest, navDistanceSquared(pos, v0) < navDistanceSquared(pos, v1) ? v0 : v1);
    return kNavSuccess;
}

namespace
{
// The point of a polygon's outline nearest to pos in x-z, or pos itself when inside; true when the
// point is on the outline.
#if defined(__SSE2__)
// Four edges at a time: the same operations in the same order as distancePointPolygonEdges2D's
// (crossing test, clamped segment parameter, squared distance), lane by lane, so the same floats;
// the edge is then picked in the same order.
bool ClosestOnOutline(const dtMeshTile* tile, const NavPolygon* poly, const float* pos, float* closest)
{
    const int nv = poly->vertCount;
    if (nv == 0)
    {
        navCopy(closest, pos);
        return false;
    }
    // x and z of the vertices, then the first again so that edge k runs from k to k + 1; lanes
    // past the last edge repeat vertex 0 and are not read.
    float vx[kNavMaxPolyVerts + 3], vz[kNavMaxPolyVerts + 3];
    for (int i = 0; i < nv; ++i)
    {
        const float* v = &tile->verts[poly->verts[i] * 3];
        vx[i] = v[0];
        vz[i] = v[2];
    }
    for (int i = nv; i < kNavMaxPolyVerts + 3; ++i)
    {
        vx[i] = vx[0];
        vz[i] = vz[0];
    }
    alignas(16) float edgeDistance[8], edgeParam[8];
    const __m128 ptx = _mm_set1_ps(pos[0]), ptz = _mm_set1_ps(pos[2]);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    int crossings = 0;
    for (int k = 0; k < nv; k += 4)
    {
        // Gathered lane by lane: a vector load of floats just stored one by one would wait for
        // the stores to reach the cache.
        const __m128 px = _mm_setr_ps(vx[k], vx[k + 1], vx[k + 2], vx[k + 3]);
        const __m128 pz = _mm_setr_ps(vz[k], vz[k + 1], vz[k + 2], vz[k + 3]);
        const __m128 qx = _mm_setr_ps(vx[k + 1], vx[k + 2], vx[k + 3], vx[k + 4]);
        const __m128 qz = _mm_setr_ps(vz[k + 1], vz[k + 2], vz[k + 3], vz[k + 4]);
        // Crossing of the edge by the ray from pos towards +x.
        const __m128 straddles = _mm_xor_ps(_mm_cmplt_ps(ptz, pz), _mm_cmplt_ps(ptz, qz));
        const __m128 crossX =
            _mm_add_ps(qx, _mm_div_ps(_mm_mul_ps(_mm_sub_ps(ptz, qz), _mm_sub_ps(px, qx)), _mm_sub_ps(pz, qz)));
        const int lanes = nv - k >= 4 ? 0xF : (1 << (nv - k)) - 1;
        const int crossing = _mm_movemask_ps(_mm_and_ps(straddles, _mm_cmplt_ps(ptx, crossX))) & lanes;
        crossings += __builtin_popcount(unsigned(crossing));
        // Nearest point of the edge.
        const __m128 dx = _mm_sub_ps(qx, px), dz = _mm_sub_ps(qz, pz);
        const __m128 d = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz));
        __m128 t = _mm_div_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(ptx, px), dx), _mm_mul_ps(_mm_sub_ps(ptz, pz), dz)), d);
        t = _mm_andnot_ps(_mm_cmplt_ps(t, zero), t);
        const __m128 above = _mm_cmpgt_ps(t, one);
        t = _mm_or_ps(_mm_and_ps(above, one), _mm_andnot_ps(above, t));
        t = _mm_andnot_ps(_mm_cmpeq_ps(d, zero), t);
        const __m128 ex = _mm_sub_ps(_mm_add_ps(px, _mm_mul_ps(t, dx)), ptx);
        const __m128 ez = _mm_sub_ps(_mm_add_ps(pz, _mm_mul_ps(t, dz)), ptz);
        _mm_store_ps(&edgeDistance[k], _mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ez, ez)));
        _mm_store_ps(&edgeParam[k], t);
    }
    if ((crossings & 1) != 0)
    {
        navCopy(closest, pos);
        return false;
    }
    int best = 0;
    for (int i = 1; i < nv; ++i)
        if (edgeDistance[i] < edgeDistance[best])
            best = i;
    navLerp(closest, &tile->verts[poly->verts[best] * 3], &tile->verts[poly->verts[best + 1 < nv ? best + 1 : 0] * 3],
            edgeParam[best]);
    return true;
}
#else
bool ClosestOnOutline(const dtMeshTile* tile, const NavPolygon* poly, const float* pos, float* closest)
{
    float verts[kNavMaxPolyVerts * 3];
    float edgeDistance[kNavMaxPolyVerts];
    float edgeParam[kNavMaxPolyVerts];
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        navCopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    if (nv == 0)
    {
        navCopy(closest, pos);
        return false;
    }
    if (distancePointPolygonEdges2D(pos, verts, nv, edgeDistance, edgeParam))
    {
        navCopy(closest, pos);
        return false;
    }
    int best = 0;
    for (int i = 1; i < nv; ++i)
        if (edgeDistance[i] < edgeDistance[best])
            best = i;
    navLerp(closest, &verts[best * 3], &verts[((best + 1) % nv) * 3], edgeParam[best]);
    return true;
}
#endif

// True when every vertex a height lookup on the ground polygon can read lies at height y: its own
// and those its detail triangles name. On such a polygon a point of the outline at y keeps y
// whichever way the height is looked up (a detail triangle, the fan, or none found), so the
// lookup can be left out; the walkable floors of most levels are such polygons.
bool LevelPolygon(const dtMeshTile* tile, const NavPolygon* poly, float y)
{
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        if (!(tile->verts[poly->verts[i] * 3 + 1] == y))
            return false;
    if ((tile->header->flags & kNavTileNoDetail) != 0)
        return true;
    const uint32_t ip = uint32_t(poly - tile->polys);
    if (ip >= uint32_t(tile->header->detailMeshCount))
        return true;
    const NavDetailMesh& detail = tile->detailMeshes[ip];
    for (uint32_t t = 0; t < detail.triCount; ++t)
    {
        const NavDetailTriangle& tri = tile->detailTris[detail.triBase + t];
        for (int k = 0; k < 3; ++k)
            if (tri.verts[k] >= nv &&
                !(tile->detailVerts[(detail.vertBase + (tri.verts[k] - nv)) * 3 + 1] == y))
                return false;
    }
    return true;
}
} // namespace

void dtNavMeshQuery::closestPointOnGroundPolygon(const dtMeshTile* tile, const NavPolygon* poly, NavPolyRef,
                                                 const float* pos, float* closest) const
{
    ClosestOnOutline(tile, poly, pos, closest);
    groundHeight(tile, poly, closest);
}

void dtNavMeshQuery::groundHeight(const dtMeshTile* tile, const NavPolygon* poly, float* point) const
{
    float h;
    if (!NavFailed(polygonHeightInTile(tile, poly, point, &h)))
        point[1] = h;
    else if ((tile->header->flags & kNavTileNoDetail) != 0 && !NavFailed(heightFromPolygonFan(tile, poly, point, &h)))
        point[1] = h;
}

// Here rather than with the search, so that the closest point's steps can be inlined into it.
float dtNavMeshQuery::neighbourHeuristic(NavPolyRef ref, const dtMeshTile* tile, const NavPolygon* poly,
                                         const NavNode* node)
{
    const uint32_t index = m_nodePool->nodeIndex(node) - 1;
    if (m_heuristicStamps[index] == m_sliceStamp)
        return m_heuristics[index];
    float heuristic = 0.0f;
    float closest[3];
    if (poly && poly->type() != kNavPolyTypeOffMesh)
    {
        // The same point as closestPointOnGroundPolygon's.
        if (!ClosestOnOutline(tile, poly, m_search.endPos, closest) || m_heightSource != nullptr ||
            !LevelPolygon(tile, poly, closest[1]))
            groundHeight(tile, poly, closest);
        heuristic = navDistance(m_search.endPos, closest) * kPathHeuristicScale;
    }
    else if (!NavFailed(closestPointOnPolygon(ref, m_search.endPos, closest)))
        heuristic = navDistance(m_search.endPos, closest) * kPathHeuristicScale;
    else if (const dtDynamicOffMeshLink* dynamic = m_mesh->findDynamicOffMeshLink(ref))
    {
        const float toStart = navDistance(m_search.endPos, dynamic->start);
        const float toEnd = navDistance(m_search.endPos, dynamic->end);
        heuristic = toStart < toEnd ? toStart : toEnd;
    }
    m_heuristics[index] = heuristic;
    m_heuristicStamps[index] = m_sliceStamp;
    return heuristic;
}

NavStatus dtNavMeshQuery::closestPointOnPolygonBoundary(NavPolyRef ref, const float* pos, float* closest) const
{
    const dtMeshTile* tile = nullptr;
    const NavPolygon* poly = nullptr;
    if (NavFailed(m_mesh->resolveReference(ref, &tile, &poly)))
        return kNavInvalidParam;
    ClosestOnOutline(tile, poly, pos, closest);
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
