// Queries near one polygon: the two raycasts, sliding along the surface, the polygons and walls
// around an agent, and the nearest wall from a point.

#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"

#include <cmath>

namespace
{
// Turns a link's bmin and bmax, which count from 0 to 255 along an edge, into fractions of that
// edge.
constexpr float kSurfacePortalScale = 0.003921569f; // 1 / 255
constexpr int kLocalQueueSize = 48;
constexpr int kMaxEdgeNeighbours = 8;
constexpr int kMaxEdgeIntervals = 16;
// A ray through a mesh that is not a proper surface could go round in circles; no walk on a real
// mesh comes near this many polygons.
constexpr int kMaxSurfaceSteps = 1 << 16;

// Gathers the corners into one packed array for the 2D geometry functions. The target needs room
// for kNavMaxPolyVerts corners; the return value is the number written.
int CopyPolygon(const dtMeshTile* tile, const NavPolygon* poly, float* verts)
{
    for (int i = 0; i < poly->vertCount; ++i)
        navCopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    return poly->vertCount;
}

// A first-in-first-out queue of nodes for the local searches; a full queue drops the push.
struct LocalQueue
{
    NavNode* entries[kLocalQueueSize];
    int head = 0;
    int count = 0;
    bool empty() const { return count == 0; }
    void push(NavNode* node)
    {
        if (count >= kLocalQueueSize)
            return;
        // The entries wrap round the array: with head 46 and count 5 the new one goes to slot 51 %
        // 48 = 3.
        entries[(head + count) % kLocalQueueSize] = node;
        ++count;
    }
    // Does not check for an empty queue, so callers must test empty() first.
    NavNode* pop()
    {
        NavNode* node = entries[head];
        head = (head + 1) % kLocalQueueSize;
        --count;
        return node;
    }
};

// A stretch of one polygon edge in the 0 to 255 units of a link, with the polygon behind it. The
// bounds are signed and wider than a byte because collectWallSegments adds end markers at -1 and
// 256.
struct EdgeInterval
{
    NavPolyRef ref;
    int16_t tmin;
    int16_t tmax;
};

// Keeps the list in order along the edge. The new stretch goes in front of the first one that
// starts at or after its end: (-1, 0) lands before a stretch starting at 0, and (255, 256) lands
// after everything that starts below 256.
void InsertInterval(EdgeInterval* list, int& count, int16_t tmin, int16_t tmax, NavPolyRef ref)
{
    if (count >= kMaxEdgeIntervals)
        return;
    int at = 0;
    while (at < count && list[at].tmin < tmax)
        ++at;
    for (int i = count; i > at; --i)
        list[i] = list[i - 1];
    list[at] = {ref, tmin, tmax};
    ++count;
}

// Collects segments as six floats each, the start point and then the end point. When the buffer is
// full, further segments are dropped and the status says so, but the caller can carry on and count
// stays within capacity.
struct SegmentWriter
{
    float* segments;
    NavPolyRef* refs;
    int capacity;
    int count = 0;
    NavStatus status = kNavSuccess;

    void write(const float* a, const float* b, NavPolyRef ref)
    {
        if (count >= capacity)
        {
            status |= kNavBufferTooSmall;
            return;
        }
        navCopy(&segments[count * 6], a);
        navCopy(&segments[count * 6 + 3], b);
        if (refs)
            refs[count] = ref;
        ++count;
    }
};

float DotXZ(const float* a, const float* b)
{
    return a[0] * b[0] + a[2] * b[2];
}
} // namespace

// Follows the segment from polygon to polygon by the edge through which it leaves each one. At a
// wall, t is the fraction travelled and hitNormal is set; hitPoint, visited and visitedCount may
// be null, but t and hitNormal may not. The height of the ray plays no part in choosing the next
// polygon.
NavStatus dtNavMeshQuery::raycast(NavPolyRef startRef, const float* startPos, const float* endPos,
                                  const dtQueryFilter& filter, float* t, float* hitPoint, float* hitNormal,
                                  NavPolyRef* visited, int* visitedCount, int capacity) const
{
    *t = 0.0f;
    if (visitedCount)
        *visitedCount = 0;
    if (startRef == 0 || !m_mesh->isValidReference(startRef))
        return kNavInvalidParam;
    hitNormal[0] = hitNormal[1] = hitNormal[2] = 0.0f;
    NavStatus status = kNavSuccess;
    NavPolyRef current = startRef;
    int n = 0;
    float verts[kNavMaxPolyVerts * 3];
    for (int step = 0; current != 0 && step < kMaxSurfaceSteps; ++step)
    {
        const dtMeshTile* tile = nullptr;
        const NavPolygon* poly = nullptr;
        if (NavFailed(m_mesh->resolveReference(current, &tile, &poly)))
            break;
        const int nv = CopyPolygon(tile, poly, verts);
        float tmin, tmax;
        int entryEdge, exitEdge;
        const bool hit = intersectSegmentPolygon2D(startPos, endPos, verts, nv, tmin, tmax, entryEdge, exitEdge);
        if (!hit && exitEdge != -1)
            break;
        // t only grows, so a polygon that reports an earlier exit than the one before cannot move
        // the hit backwards.
        if (tmax > *t)
            *t = tmax;
        // A full visited list only adds a status bit; the walk goes on, so that t and the normal
        // still describe the whole ray.
        if (n < capacity)
        {
            if (visited)
                visited[n] = current;
            ++n;
        }
        else
            status |= kNavBufferTooSmall;
        // No exit edge means that the segment ends in this polygon. The largest float tells this
        // apart from a hit at the very end of the segment, where t would be 1.
        if (exitEdge == -1)
        {
            *t = kNavFloatMax;
            if (visitedCount)
                *visitedCount = n;
            return status;
        }

        const float* left = &verts[exitEdge * 3];
        const float* right = &verts[((exitEdge + 1) % nv) * 3];
        NavPolyRef next = 0;
        // The first link on the exit edge that can be taken wins. Off-mesh connections are passed
        // over because a ray cannot walk across them, and polygons refused by the filter count as
        // wall.
        for (uint32_t i = poly->firstLink; i != kNavNullLink && next == 0; i = tile->links[i].next)
        {
            const NavLink& link = tile->links[i];
            if (link.edge != exitEdge)
                continue;
            const NavPolygon* target = nullptr;
            if (NavFailed(m_mesh->resolveReference(link.ref, nullptr, &target)) ||
                target->type() == kNavPolyTypeOffMesh || !passesFilter(link.ref, filter))
                continue;
            if (link.side == kNavInsideTile || (link.bmin == 0 && link.bmax == 255))
            {
                next = link.ref;
                continue;
            }
            // A portal over part of the edge: the ray must cross inside that part.
            int axis = -1;
            // Sides 0 and 4 are compared along z and sides 2 and 6 along x, the axis on which the
            // edge's extent is measured. A partial link on another side is not followed.
            if (link.side == 0 || link.side == 4)
                axis = 2;
            else if (link.side == 2 || link.side == 6)
                axis = 0;
            if (axis < 0)
                continue;
            // With an edge from z = 10 to z = 20, bmin 51 and bmax 102 are the fractions 0.2 and
            // 0.4, so the opening runs from 12 to 14: a ray crossing at 13 goes through, and one
            // at 15 tries the next link.
            float lmin = left[axis] + (right[axis] - left[axis]) * (float(link.bmin) * kSurfacePortalScale);
            float lmax = left[axis] + (right[axis] - left[axis]) * (float(link.bmax) * kSurfacePortalScale);
            // The edge may run towards smaller coordinates, which reverses the two bounds.
            if (lmin > lmax)
            {
                const float swap = lmin;
                lmin = lmax;
                lmax = swap;
            }
            const float crossing = startPos[axis] + (endPos[axis] - startPos[axis]) * tmax;
            if (crossing >= lmin && crossing <= lmax)
                next = link.ref;
        }
        if (next != 0)
        {
            current = next;
            continue;
        }

        // A wall: its outward normal, and the hit on it at the edge's own height.
        const float dx = right[0] - left[0];
        const float dz = right[2] - left[2];
        const float len = std::sqrt(dx * dx + dz * dz);
        // An edge from (0, 0, 0) to (0, 0, 2) gives the normal (1, 0, 0). An edge without length
        // keeps the zero normal set at the start.
        if (len > 0.0f)
        {
            hitNormal[0] = dz / len;
            hitNormal[1] = 0.0f;
            hitNormal[2] = -dx / len;
        }
        if (hitPoint)
        {
            navLerp(hitPoint, startPos, endPos, *t);
            float u;
            distancePointSegmentSquared2D(hitPoint, left, right, u);
            hitPoint[1] = left[1] + (right[1] - left[1]) * u;
        }
        if (visitedCount)
            *visitedCount = n;
        return status;
    }
    // Reached when a polygon does not resolve, when the ray misses it, or at the step limit. t
    // then holds the farthest exit found, and the normal stays zero.
    if (visitedCount)
        *visitedCount = n;
    return status;
}

// Walks like raycast but applies the filter on entering a polygon instead of when choosing a link,
// so that it can report what stopped it. The mask holds the flags of the polygon reached or of the
// one that refused entry, and 0 at an edge without a link. A t of 1 means that the end was
// reached.
NavStatus dtNavMeshQuery::surfaceRaycast(NavPolyRef startRef, const float* startPos, const float* endPos,
                                         const dtQueryFilter& filter, float* t, float* hitNormal, uint32_t* areaMask,
                                         float* cost, float* height) const
{
    if (startRef == 0 || !m_mesh->isValidReference(startRef))
        return kNavInvalidParam;
    // Flattened to the ground plane, so lengths, costs and t ignore any climb.
    const float d[3] = {endPos[0] - startPos[0], 0.0f, endPos[2] - startPos[2]};
    const float lengthSquared = d[0] * d[0] + d[2] * d[2];
    const float length = std::sqrt(lengthSquared);
    float travelled = 0.0f;
    float totalCost = 0.0f;
    uint32_t mask = 0;
    float edge[3] = {0, 0, 0};
    NavPolyRef current = startRef;
    NavPolyRef previous = 0;
    NavPolyRef last = startRef;
    float verts[kNavMaxPolyVerts * 3];
    for (int step = 0; step < kMaxSurfaceSteps; ++step)
    {
        const dtMeshTile* tile = nullptr;
        const NavPolygon* poly = nullptr;
        if (NavFailed(m_mesh->resolveReference(current, &tile, &poly)))
        {
            mask = 0;
            last = previous;
            break;
        }
        // The start polygon is tested here too. The blocking polygon's flags go into the mask,
        // while last stays on the polygon before it, so the height is taken on ground that could
        // be entered. If the start itself is refused, last is 0 and no height is written.
        if (!passesFilter(current, filter))
        {
            totalCost = kNavFloatMax;
            mask = poly->flags;
            last = previous;
            break;
        }
        const int nv = CopyPolygon(tile, poly, verts);
        // Side values of the vertices relative to the ray through the start.
        float side[kNavMaxPolyVerts];
        float along[kNavMaxPolyVerts];
        for (int i = 0; i < nv; ++i)
        {
            const float v[3] = {verts[i * 3] - startPos[0], 0.0f, verts[i * 3 + 2] - startPos[2]};
            // The sign tells on which side of the ray's line a vertex lies, and 0 means on it; the
            // dot product below measures how far along the ray it is.
            side[i] = d[0] * v[2] - d[2] * v[0];
            along[i] = DotXZ(d, v);
        }
        float best = 1.0f;
        NavPolyRef next = 0;
        for (int j = 0; j < nv; ++j)
        {
            const int k = (j + 1) % nv;
            // Only a change from positive to negative counts, which picks the edges by which the
            // ray leaves and not those by which it enters. The small tolerance keeps an edge that
            // lies on the ray from counting. When start and end share x and z, each side value is
            // 0, so no edge is crossed and the division below is not reached.
            const bool crossed = (side[j] > 0.0001f && side[k] <= 0.0f) || (side[j] >= 0.0f && side[k] < -0.0001f);
            if (!crossed)
                continue;
            // Finds where the side value becomes zero along the edge, as a fraction of the ray.
            // For a ray of (10, 0, 0) from the origin and an edge from (4, 0, 2) to (4, 0, -2),
            // the sides are 20 and -20 and both dot products are 40: 1600 / 40 / 100 = 0.4.
            const float param = ((side[j] * along[k] - side[k] * along[j]) / (side[j] - side[k])) / lengthSquared;
            // When the ray leaves through a corner, two edges can give the same fraction; the
            // second replaces the first if the first had no link, so that the walk can continue.
            if (param < best || (param == best && next == 0))
            {
                best = param;
                next = 0;
                for (uint32_t i = poly->firstLink; i != kNavNullLink; i = tile->links[i].next)
                    if (tile->links[i].edge == j)
                    {
                        next = tile->links[i].ref;
                        break;
                    }
                // Kept beyond the loop, since the normal is worked out from the last edge crossed.
                edge[0] = verts[k * 3] - verts[j * 3];
                edge[2] = verts[k * 3 + 2] - verts[j * 3 + 2];
            }
        }
        // Charges the stretch inside this polygon: over a length of 10, going from 0.1 to 0.4 in
        // an area of cost 2 adds 10 * 0.3 * 2 = 6.
        totalCost += length * (best - travelled) * filter.areaCost[poly->area() & 31];
        // Close enough to the end counts as arrival. Setting travelled to exactly 1 is what lets
        // the comparison below leave the normal at zero.
        if (best > 0.9999f)
        {
            travelled = 1.0f;
            mask = poly->flags;
            last = current;
            break;
        }
        // A start lying slightly outside the polygon can give a negative fraction; t must not fall
        // below 0.
        travelled = best > 0.0f ? best : 0.0f;
        if (next == 0)
        {
            mask = 0;
            last = current;
            break;
        }
        previous = current;
        current = next;
    }

    *t = travelled;
    if (hitNormal)
    {
        hitNormal[0] = hitNormal[1] = hitNormal[2] = 0.0f;
        const float len = std::sqrt(edge[0] * edge[0] + edge[2] * edge[2]);
        if (travelled != 1.0f && len > 0.0f)
        {
            hitNormal[0] = edge[2] / len;
            hitNormal[2] = -edge[0] / len;
        }
    }
    if (areaMask)
        *areaMask = mask;
    if (cost)
        *cost = totalCost;
    if (height && last != 0)
    {
        float p[3];
        navLerp(p, startPos, endPos, travelled);
        float h;
        // On failure the caller's value is left alone, so it should be set before the call.
        if (!NavFailed(getPolygonHeight(last, p, &h)))
            *height = h;
    }
    return kNavSuccess;
}

// Spreads breadth-first from the start polygon and stops at once if a polygon contains the target.
// Otherwise the result is the point nearest to the target on the edges visited, which is what
// makes a blocked move slide along a wall. No height query is made, so a caller that needs the
// surface height must ask for it afterwards.
NavStatus dtNavMeshQuery::slideAlongSurface(NavPolyRef startRef, const float* startPos, const float* targetPos,
                                            const dtQueryFilter& filter, float* resultPos, NavPolyRef* visited,
                                            int* visitedCount, int capacity) const
{
    *visitedCount = 0;
    if (startRef == 0 || !m_mesh->isValidReference(startRef))
        return kNavInvalidParam;
    if (!passesFilter(startRef, filter))
        return kNavFailure;

    // The small pool is shared by the local searches, and clearing it ends the life of the nodes
    // of the previous one, even though this method is const.
    NavNodePool& pool = *m_smallPool;
    pool.clear();
    LocalQueue queue;
    NavNode* start = pool.getNode(startRef);
    start->setParent(0);
    start->cost = 0.0f;
    start->total = 0.0f;
    start->state = NavNode::kClosed;
    queue.push(start);

    float bestPos[3];
    navCopy(bestPos, startPos);
    float bestDistance = kNavFloatMax;
    NavNode* bestNode = nullptr;
    float centre[3];
    // The search stays within a circle around the middle of the move that just takes in both ends.
    // A move of 4 units gives a radius of 2.001; the small extra keeps edges touching the circle
    // from being lost to rounding.
    navLerp(centre, startPos, targetPos, 0.5f);
    const float reach = navDistance(startPos, targetPos) * 0.5f + 0.001f;
    const float radiusSquared = reach * reach;

    float verts[kNavMaxPolyVerts * 3];
    while (!queue.empty())
    {
        NavNode* current = queue.pop();
        const dtMeshTile* tile = nullptr;
        const NavPolygon* poly = nullptr;
        m_mesh->resolveReferenceUnchecked(current->ref, &tile, &poly);
        const int nv = CopyPolygon(tile, poly, verts);
        if (pointInConvexPolygon2D(targetPos, verts, nv))
        {
            bestNode = current;
            navCopy(bestPos, targetPos);
            break;
        }
        const NavPolyRef base = m_mesh->tileReference(tile);
        // Edge j runs from vertex j to vertex i, so the loop begins with the closing edge, from
        // the last vertex to the first.
        for (int i = 0, j = nv - 1; i < nv; j = i++)
        {
            NavPolyRef neighbours[kMaxEdgeNeighbours];
            int count = 0;
            // An edge on the tile's border can lead to several polygons, which are found through
            // the links. An inner edge has at most one, stored in neis as its index plus one, so
            // that 0 can mean a wall.
            if ((poly->neis[j] & kNavExternalEdge) != 0)
            {
                for (uint32_t k = poly->firstLink; k != kNavNullLink; k = tile->links[k].next)
                {
                    const NavLink& link = tile->links[k];
                    if (link.edge != j || link.ref == 0 || !passesFilter(link.ref, filter))
                        continue;
                    if (count < kMaxEdgeNeighbours)
                        neighbours[count++] = link.ref;
                }
            }
            else if (poly->neis[j] != 0)
            {
                const NavPolyRef ref = base | NavPolyRef(poly->neis[j] - 1);
                if (passesFilter(ref, filter))
                    neighbours[count++] = ref;
            }

            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            float tseg;
            const float distance = distancePointSegmentSquared2D(targetPos, vj, vi, tseg);
            // Passable edges are measured as well as walls. On a tie the earlier polygon is kept,
            // so an edge shared by two polygons does not lengthen the chain.
            if (distance < bestDistance)
            {
                navLerp(bestPos, vj, vi, tseg);
                bestDistance = distance;
                bestNode = current;
            }
            for (int k = 0; k < count; ++k)
            {
                NavNode* node = pool.getNode(neighbours[k]);
                if (node == nullptr || node->isClosed())
                    continue;
                float tc;
                // Tested before the node is closed, so a polygon refused through this edge can
                // still be entered through a nearer one.
                if (distancePointSegmentSquared2D(centre, vj, vi, tc) > radiusSquared)
                    continue;
                node->setParent(pool.nodeIndex(current));
                node->state |= NavNode::kClosed;
                queue.push(node);
            }
        }
    }

    NavStatus status = kNavSuccess;
    int n = 0;
    // The parent links lead from the best polygon back to the start, whose parent is 0; the chain
    // becomes the visited list.
    if (bestNode)
        n = writeChain(pool, bestNode, visited, capacity, status);
    navCopy(resultPos, bestPos);
    *visitedCount = n;
    return status;
}

// Spreads breadth-first over the polygons whose portals come within the radius. refs and parents
// run in parallel, with parents[n] the polygon from which refs[n] was reached and 0 for the start.
// The start is listed without asking the filter.
NavStatus dtNavMeshQuery::collectLocalPolygons(NavPolyRef startRef, const float* centre, float radius,
                                               const dtQueryFilter& filter, NavPolyRef* refs, NavPolyRef* parents,
                                               int* count, int capacity) const
{
    *count = 0;
    if (startRef == 0 || !m_mesh->isValidReference(startRef))
        return kNavInvalidParam;
    NavNodePool& pool = *m_smallPool;
    pool.clear();
    LocalQueue queue;
    NavNode* start = pool.getNode(startRef);
    start->setParent(0);
    start->state = NavNode::kClosed;
    queue.push(start);

    NavStatus status = kNavSuccess;
    int n = 0;
    if (capacity >= 1)
    {
        refs[n] = startRef;
        if (parents)
            parents[n] = 0;
        ++n;
    }
    else
        status |= kNavBufferTooSmall;
    const float radiusSquared = radius * radius;

    float verts[kNavMaxPolyVerts * 3];
    float other[kNavMaxPolyVerts * 3];
    while (!queue.empty())
    {
        NavNode* current = queue.pop();
        const dtMeshTile* tile = nullptr;
        const NavPolygon* poly = nullptr;
        m_mesh->resolveReferenceUnchecked(current->ref, &tile, &poly);
        for (uint32_t i = poly->firstLink; i != kNavNullLink; i = tile->links[i].next)
        {
            const NavPolyRef neighbourRef = tile->links[i].ref;
            if (neighbourRef == 0)
                continue;
            NavNode* node = pool.getNode(neighbourRef);
            // A null node means that the small pool has no room left, which also bounds how far
            // this search can spread.
            if (node == nullptr || node->isClosed())
                continue;
            const dtMeshTile* neighbourTile = nullptr;
            const NavPolygon* neighbourPoly = nullptr;
            if (NavFailed(m_mesh->resolveReference(neighbourRef, &neighbourTile, &neighbourPoly)) ||
                neighbourPoly->type() == kNavPolyTypeOffMesh || !passesFilter(neighbourRef, filter))
                continue;
            float va[3], vb[3];
            uint8_t fromType, toType;
            if (NavFailed(findPortal(current->ref, neighbourRef, va, vb, &fromType, &toType)))
                continue;
            float tseg;
            // The distance is taken to the portal and not to the polygon behind it. A neighbour
            // that is too far through this portal stays open to being reached through another.
            if (distancePointSegmentSquared2D(centre, va, vb, tseg) > radiusSquared)
                continue;
            node->setParent(pool.nodeIndex(current));
            // Closed before the overlap test, so a polygon left out for overlapping is not tried
            // again from another neighbour.
            node->state |= NavNode::kClosed;

            // A polygon over one already found (another storey, say) is left out, unless the
            // current polygon links to that one.
            const int nv = CopyPolygon(neighbourTile, neighbourPoly, verts);
            bool overlap = false;
            for (int k = 0; k < n && !overlap; ++k)
            {
                bool linked = false;
                for (uint32_t l = poly->firstLink; l != kNavNullLink && !linked; l = tile->links[l].next)
                    linked = tile->links[l].ref == refs[k];
                if (linked)
                    continue;
                const dtMeshTile* pastTile = nullptr;
                const NavPolygon* pastPoly = nullptr;
                m_mesh->resolveReferenceUnchecked(refs[k], &pastTile, &pastPoly);
                const int pv = CopyPolygon(pastTile, pastPoly, other);
                overlap = overlapConvexPolygons2D(verts, nv, other, pv);
            }
            if (overlap)
                continue;
            // A full list only sets the status bit; the node is still queued and the search goes
            // on.
            if (n < capacity)
            {
                refs[n] = neighbourRef;
                if (parents)
                    parents[n] = current->ref;
                ++n;
            }
            else
                status |= kNavBufferTooSmall;
            queue.push(node);
        }
    }
    *count = n;
    return status;
}

// Walks the polygon's edges in order. An inner edge is one segment, while an edge on the tile's
// border is cut into the stretches covered by links and the gaps between them, since the gaps are
// walls.
NavStatus dtNavMeshQuery::collectWallSegments(NavPolyRef ref, const dtQueryFilter& filter, float* segments,
                                              NavPolyRef* segmentRefs, int* count, int capacity) const
{
    *count = 0;
    const dtMeshTile* tile = nullptr;
    const NavPolygon* poly = nullptr;
    if (NavFailed(m_mesh->resolveReference(ref, &tile, &poly)))
        return kNavInvalidParam;
    SegmentWriter out{segments, segmentRefs, capacity};
    const NavPolyRef base = m_mesh->tileReference(tile);
    const int nv = poly->vertCount;
    for (int j = 0; j < nv; ++j)
    {
        const float* vj = &tile->verts[poly->verts[j] * 3];
        const float* vi = &tile->verts[poly->verts[(j + 1) % nv] * 3];
        if ((poly->neis[j] & kNavExternalEdge) != 0)
        {
            EdgeInterval intervals[kMaxEdgeIntervals];
            int n = 0;
            for (uint32_t k = poly->firstLink; k != kNavNullLink; k = tile->links[k].next)
            {
                const NavLink& link = tile->links[k];
                if (link.edge != j || link.ref == 0 || !passesFilter(link.ref, filter))
                    continue;
                InsertInterval(intervals, n, int16_t(link.bmin), int16_t(link.bmax), link.ref);
            }
            // These markers stand just outside both ends, so that the loop also finds gaps there.
            // One link over 51 to 102 leaves gaps from 0 to 51 and from 102 to 255, and an edge
            // without links becomes a single gap from 0 to 255. Their reference of 0 keeps them
            // from being written as portals.
            InsertInterval(intervals, n, -1, 0, 0);
            InsertInterval(intervals, n, 255, 256, 0);
            for (int k = 1; k < n; ++k)
            {
                if (segmentRefs && intervals[k].ref)
                {
                    float a[3], b[3];
                    navLerp(a, vj, vi, float(intervals[k].tmin) * kSurfacePortalScale);
                    navLerp(b, vj, vi, float(intervals[k].tmax) * kSurfacePortalScale);
                    out.write(a, b, intervals[k].ref);
                }
                const int16_t imin = intervals[k - 1].tmax;
                const int16_t imax = intervals[k].tmin;
                // Stretches that meet exactly leave no wall between them.
                if (imin != imax)
                {
                    float a[3], b[3];
                    navLerp(a, vj, vi, float(imin) * kSurfacePortalScale);
                    navLerp(b, vj, vi, float(imax) * kSurfacePortalScale);
                    out.write(a, b, 0);
                }
            }
            continue;
        }
        const NavPolyRef neighbour = poly->neis[j] != 0 ? (base | NavPolyRef(poly->neis[j] - 1)) : 0;
        // Without segmentRefs the caller wants walls only, so an inner edge that can be crossed is
        // left out.
        if (segmentRefs == nullptr && neighbour != 0 && passesFilter(neighbour, filter))
            continue;
        out.write(vj, vi, neighbour);
    }
    *count = out.count;
    return out.status;
}

// Returns 1 on success and 0 otherwise, not a NavStatus; on 0 the two points are left untouched.
// The last edge wraps round to the first vertex.
int dtNavMeshQuery::getPolygonEdge(NavPolyRef ref, int edge, float* a, float* b) const
{
    const dtMeshTile* tile = nullptr;
    const NavPolygon* poly = nullptr;
    if (NavFailed(m_mesh->resolveReference(ref, &tile, &poly)) || edge < 0 || edge >= poly->vertCount)
        return 0;
    navCopy(a, &tile->verts[poly->verts[edge] * 3]);
    navCopy(b, &tile->verts[poly->verts[(edge + 1) % poly->vertCount] * 3]);
    return 1;
}

// A best-first search ordered by the distance from pos to the edge through which each polygon was
// reached. The first node taken out that is a border or is refused by the filter gives the nearest
// wall. It uses the main pool and the open list, so it discards the nodes of an earlier path
// search, and it fails on a query set up with a capacity of 0.
NavStatus dtNavMeshQuery::findClosestEdge(NavPolyRef startRef, const float* pos, const dtQueryFilter& filter,
                                          uint32_t* areaMask, float* normal, float* position)
{
    if (!m_mesh->isValidReference(startRef) || m_nodePool == nullptr || m_openList == nullptr)
        return kNavFailure;
    m_nodePool->clear();
    m_openList->clear();
    NavNode* start = m_nodePool->getNode(startRef);
    start->setParent(0);
    start->cost = 0.0f;
    start->total = 0.0f;
    // The node's position x carries the index of the parent's edge it was reached through.
    start->pos[0] = -1.0f;
    start->state = NavNode::kOpen;
    m_openList->push(start);

    float verts[kNavMaxPolyVerts * 3];
    while (!m_openList->empty())
    {
        NavNode* best = m_openList->pop();
        best->state = (best->state & ~NavNode::kOpen) | NavNode::kClosed;
        const NavPolyRef bestRef = best->ref;
        if (bestRef == 0 || !passesFilter(bestRef, filter))
        {
            const uint32_t mask = bestRef == 0 ? 0u : getPolyFlags(bestRef);
            const NavNode* parent = m_nodePool->nodeAtIndex(best->parent());
            // Only the start has no parent, so no edge was crossed to get here.
            if (parent == nullptr)
            {
                // The start itself is the wall: the answer is where the caller stands.
                if (areaMask)
                    *areaMask = mask;
                normal[0] = normal[1] = normal[2] = 0.0f;
                navCopy(position, pos);
                return kNavSuccess;
            }
            float a[3], b[3];
            // The wall is an edge of the parent, not of the node taken out, which may be the
            // border node that has no polygon at all.
            if (!getPolygonEdge(parent->ref, int(best->pos[0]), a, b))
                return kNavFailure;
            float t;
            distancePointSegmentSquared2D(pos, a, b, t);
            navLerp(position, a, b, t);
            const float dx = b[0] - a[0], dz = b[2] - a[2];
            const float len = std::sqrt(dx * dx + dz * dz);
            normal[0] = len > 0.0f ? dz / len : 0.0f;
            normal[1] = 0.0f;
            normal[2] = len > 0.0f ? -dx / len : 0.0f;
            if (areaMask)
                *areaMask = mask;
            return kNavSuccess;
        }

        const dtMeshTile* tile = nullptr;
        const NavPolygon* poly = nullptr;
        m_mesh->resolveReferenceUnchecked(bestRef, &tile, &poly);
        const int nv = CopyPolygon(tile, poly, verts);
        for (int j = 0; j < nv; ++j)
        {
            // Stays 0 for an edge without links, which marks it as a border. If several links
            // share the edge, the last in the list is used.
            NavPolyRef neighbour = 0;
            for (uint32_t k = poly->firstLink; k != kNavNullLink; k = tile->links[k].next)
                if (tile->links[k].edge == j)
                    neighbour = tile->links[k].ref;
            // Every border edge of the search shares the node of reference 0.
            NavNode* node = m_nodePool->getNode(neighbour);
            if (node == nullptr || node->isClosed())
                continue;
            const float* a = &verts[j * 3];
            const float* b = &verts[((j + 1) % nv) * 3];
            float t;
            distancePointSegmentSquared2D(pos, a, b, t);
            float nearest[3];
            navLerp(nearest, a, b, t);
            const float distance = navDistance(pos, nearest);
            if (node->isOpen())
            {
                // This is how the shared border node comes to stand for the nearest border: if it
                // was queued at distance 5 and an edge at 3 turns up, its distance, parent and
                // edge index all change together. The distance must be set before modify, which
                // restores the queue's order by it.
                if (distance >= node->total)
                    continue;
                node->total = distance;
                node->setParent(m_nodePool->nodeIndex(best));
                node->pos[0] = float(j);
                m_openList->modify(node);
            }
            else
            {
                // The total is the distance to this edge alone and not a sum along the way,
                // because the search looks for the nearest wall in a straight line and not the
                // shortest walk to it.
                node->total = distance;
                node->cost = 0.0f;
                node->setParent(m_nodePool->nodeIndex(best));
                node->pos[0] = float(j);
                node->state |= NavNode::kOpen;
                m_openList->push(node);
            }
        }
    }
    return kNavSuccess;
}
