// The scene queries of the NavMesh asset (NavMesh.h).
#include "Runtime/Navigation/NavMesh.h"

#include <cmath>
#include <limits>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Runtime/Navigation/NavMeshLayers.h"

namespace
{
// Budget for the single continuePathSearch call of a path; the search is not resumed after it.
constexpr int kPathSearchIterations = 65535;

float Distance(const Vector3f& a, const Vector3f& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

// Infinity rather than zero, since zero is a valid position and a valid distance; a caller keeping
// the smallest distance then passes over a record without a hit.
void NavMeshHit::Reset()
{
    const float infinity = std::numeric_limits<float>::infinity();
    position = Vector3f(infinity, infinity, infinity);
    normal = Vector3f(0, 0, 0);
    distance = infinity;
    mask = 0;
    hit = 0;
}

// Returns 0 both when the query fails and when it succeeds without a polygon, because ref starts
// at 0. The point in nearest means something only for a nonzero result. m_Query is used untested
// here, so callers check it first.
NavPolyRef NavMesh::NearestPolygon(const Vector3f& point, const float* extents, const dtQueryFilter& filter,
                                   Vector3f& nearest) const
{
    NavPolyRef ref = 0;
    if (NavFailed(m_Query->findNearestPoly(&point.x, extents, filter, &ref, &nearest.x)))
        return 0;
    return ref;
}

// Snaps both ends to polygons, searches between them and returns the polygon count, or 0 for no
// path. A 0 from the checks before the search leaves path as the caller passed it; a 0 after the
// search comes with kPathInvalid.
int NavMesh::CalculatePolygonPath(NavMeshPath& path, const Vector3f& start, const Vector3f& end,
                                  const dtQueryFilter& filter)
{
    if (m_Query == nullptr)
        return 0;
    Vector3f e, s;
    const NavPolyRef endRef = NearestPolygon(end, &m_Extents.x, filter, e);
    if (endRef == 0)
        return 0;
    const NavPolyRef startRef = NearestPolygon(start, &m_Extents.x, filter, s);
    if (startRef == 0)
        return 0;

    // Per-agent costs never reach the scene's search: the table's do.
    dtQueryFilter search = filter;
    if (const NavMeshLayers* layers = GetNavMeshLayersPtr())
        layers->GetLayerCosts(search.areaCost);
    int count = 0;
    // Each step runs only if the one before did not fail, so a failure anywhere leaves count at 0.
    // The filter goes in by address, which is why the local copy has to live until the search is
    // finished.
    NavStatus status = m_Query->beginPathSearch(startRef, endRef, &s.x, &e.x, &search);
    if (!NavFailed(status))
        status = m_Query->continuePathSearch(kPathSearchIterations, nullptr);
    if (!NavFailed(status))
        status = m_Query->finishPathSearch(path.polygons, &count, NavMeshPath::kMaxPolygons);
    // Stamps the path with the mesh's change counter, which ties its polygon references to the
    // mesh state they were found in.
    path.changeCounter = m_NavMesh->changeCounter();
    path.polygonCount = count;
    path.start = s;
    path.end = e;
    if (!NavFailed(status) && count > 0)
    {
        if ((status & kNavPartialResult) == 0)
        {
            path.status = kPathComplete;
            return count;
        }
        // A partial path stops short of the target's polygon, so its end moves to the point of the
        // last polygon reached that is closest to the target. With count 5 that is polygons[4]. If
        // this lookup fails, the path becomes invalid.
        Vector3f onLast;
        if (!NavFailed(m_Query->closestPointOnPolygon(path.polygons[count - 1], &e.x, &onLast.x)))
        {
            path.end = onLast;
            path.status = kPathPartial;
            return count;
        }
    }
    path.status = kPathInvalid;
    return 0;
}

// Turns the polygons into corner points between the path's stored ends. The address of corners[0]
// is taken, so capacity must be at least 1. Only a status equal to kNavSuccess counts, so one
// carrying additional bits gives 0.
int NavMesh::CalculatePathCorners(Vector3f* corners, int capacity, const NavMeshPath& path)
{
    if (m_Query == nullptr)
        return 0;
    int count = 0;
    const NavStatus status = m_Query->findCorners(&path.start.x, &path.end.x, path.polygons, path.polygonCount,
                                                  &corners[0].x, nullptr, nullptr, &count, capacity);
    return status == kNavSuccess ? count : 0;
}

// True means the ray was blocked. False covers both a clear ray and a query that could not run;
// the record tells them apart, as the latter leaves an infinite distance.
bool NavMesh::Raycast(NavMeshHit& hit, const Vector3f& start, const Vector3f& end, const dtQueryFilter& filter)
{
    Vector3f s;
    const NavPolyRef startRef = m_Query != nullptr ? NearestPolygon(start, &m_Extents.x, filter, s) : 0;
    if (startRef == 0)
    {
        hit.Reset();
        return false;
    }
    float t = 0, height = 0, cost = 0;
    uint32_t mask = 0;
    Vector3f normal(0, 0, 0);
    if (NavFailed(m_Query->surfaceRaycast(startRef, &s.x, &end.x, filter, &t, &normal.x, &mask, &cost, &height)))
    {
        hit.Reset();
        return false;
    }
    hit.mask = mask;
    // t is the fraction of the way from the snapped start to the end, and below 1 the ray stopped
    // early. With s.x = 2, end.x = 10 and t = 0.25 the hit lies at x = 4. Height comes from the
    // query in both cases, not from the straight line.
    const bool blocked = t < 1.0f;
    hit.hit = blocked ? 1 : 0;
    if (blocked)
        hit.position = Vector3f(s.x + t * (end.x - s.x), height, s.z + t * (end.z - s.z));
    else
        hit.position = Vector3f(end.x, height, end.z);
    hit.normal = normal;
    // Measured from the caller's start, not the snapped one, so it includes the offset between the
    // two.
    hit.distance = Distance(start, hit.position);
    return blocked;
}

bool NavMesh::SamplePosition(NavMeshHit& hit, const Vector3f& point, const dtQueryFilter& filter, float maxDistance)
{
    if (m_Query != nullptr)
    {
        // The search volume is a box, so the distance test below trims it to a sphere. With
        // maxDistance 2, a nearest point offset by (1.5, 1.5, 0) is within the box but about 2.12
        // away, and is rejected.
        const float extents[3] = {maxDistance, maxDistance, maxDistance};
        Vector3f nearest;
        const NavPolyRef ref = NearestPolygon(point, extents, filter, nearest);
        const float d = Distance(point, nearest);
        if (ref != 0 && d <= maxDistance)
        {
            hit.position = nearest;
            hit.normal = Vector3f(0, 0, 0);
            hit.distance = d;
            hit.mask = m_Query->getPolyFlags(ref);
            hit.hit = 1;
            return true;
        }
    }
    hit.Reset();
    return false;
}

bool NavMesh::FindClosestEdge(NavMeshHit& hit, const Vector3f& point, const dtQueryFilter& filter)
{
    Vector3f s;
    const NavPolyRef startRef = m_Query != nullptr ? NearestPolygon(point, &m_Extents.x, filter, s) : 0;
    // The query writes straight into the caller's record; on failure the Reset below wipes
    // whatever it may have left there.
    if (startRef != 0 &&
        !NavFailed(m_Query->findClosestEdge(startRef, &s.x, filter, &hit.mask, &hit.normal.x, &hit.position.x)))
    {
        hit.distance = Distance(point, hit.position);
        hit.hit = 1;
        return true;
    }
    hit.Reset();
    return false;
}

// Outputs three indices and one layer entry per triangle. Vertices are shared within a polygon but
// not between polygons, so neighbours repeat their common corners. The lists are cleared before
// the query is tested, so without a mesh they come back empty.
void NavMesh::Triangulate(std::vector<Vector3f>& vertices, std::vector<int>& indices, std::vector<int>& layers)
{
    vertices.clear();
    indices.clear();
    layers.clear();
    if (m_Query == nullptr)
        return;
    // Every slot below the capacity: a removed tile leaves an empty slot before tiles in use.
    for (int slot = 0; slot < m_NavMesh->tileCapacity(); ++slot)
    {
        const dtMeshTile* tile = m_NavMesh->tileAtSlot(slot);
        if (tile->header == nullptr)
            continue;
        // The tile's reference has polygon index 0, so OR-ing in p gives the reference of polygon
        // p.
        const NavPolyRef base = m_NavMesh->tileReference(tile);
        for (int p = 0; p < tile->header->polyCount; ++p)
        {
            const NavPolygon& poly = tile->polys[p];
            const int n = poly.vertCount;
            // Fewer than three corners span no triangle, as with an off-mesh connection's two end
            // points.
            if (n < 3)
                continue;
            int output[kNavMaxPolyVerts];
            for (int j = 0; j < n; ++j)
            {
                // A corner repeated inside the polygon reuses its first output index: for verts 7,
                // 9, 7, 4 the third corner gets the index of the first and no new vertex is added.
                int earlier = -1;
                for (int k = 0; k < j && earlier < 0; ++k)
                    if (poly.verts[k] == poly.verts[j])
                        earlier = k;
                if (earlier >= 0)
                {
                    output[j] = output[earlier];
                    continue;
                }
                const float* v = &tile->verts[poly.verts[j] * 3];
                Vector3f vertex(v[0], v[1], v[2]);
                // If the height lookup fails, the vertex keeps the y stored in the tile.
                float height = 0;
                if (!NavFailed(m_Query->getPolygonHeight(base | NavPolyRef(p), v, &height)))
                    vertex.y = height;
                output[j] = int(vertices.size());
                vertices.push_back(vertex);
            }
            // Fans out from corner 0: five corners give (0,1,2), (0,2,3) and (0,3,4), that is n -
            // 2 triangles.
            for (int j = 2; j < n; ++j)
            {
                indices.push_back(output[0]);
                indices.push_back(output[j - 1]);
                indices.push_back(output[j]);
                layers.push_back(poly.area());
            }
        }
    }
}
