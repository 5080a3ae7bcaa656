// The sliced A* search over polygons, off-mesh connections and dynamic off-mesh links, and the
// portals between consecutive references of a corridor.

#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Runtime/Navigation/Mesh/NavPolygonOutline.h"

#include <cmath>

namespace
{
constexpr float kPortalByteScale = 0.003921569f; // 1 / 255

// The point of segment a-b nearest to p in three dimensions, kept off the segment's ends.
[[gnu::always_inline]] inline void ClampedPortalPoint(const float* p, const float* a, const float* b,
                                                      float* out)
{
    const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float len = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    float t = len > 0.0f ? ((p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1] + (p[2] - a[2]) * d[2]) / len : 0.0f;
    if (!(t > 0.05f))
        t = 0.05f;
    else if (t > 0.95f)
        t = 0.95f;
    navLerp(out, a, b, t);
}
// The portal of a link between two ground polygons: the from polygon's edge the link names, or
// the part of it the link covers.
[[gnu::always_inline]] inline void LinkEdgePortal(const dtMeshTile* fromTile, const NavPolygon* fromPoly,
                                                  const NavLink& link, float* left, float* right)
{
    const int nv = fromPoly->vertCount;
    const float* v0 = &fromTile->verts[fromPoly->verts[link.edge] * 3];
    // The edge's end without a division, and without a branch on whether the edge is the last.
    const int edge = link.edge < nv ? link.edge : link.edge % nv;
    const int next = edge + 1 == nv ? 0 : edge + 1;
    const float* v1 = &fromTile->verts[fromPoly->verts[next] * 3];
    if (link.side == kNavInsideTile || (link.bmin == 0 && link.bmax == 255))
    {
        navCopy(left, v0);
        navCopy(right, v1);
    }
    else
    {
        float tmin = float(link.bmin) * kPortalByteScale;
        float tmax = float(link.bmax) * kPortalByteScale;
        tmin = tmin > 0.0f ? tmin : 0.0f;
        tmax = tmax < 1.0f ? tmax : 1.0f;
        navLerp(left, v0, v1, tmin);
        navLerp(right, v0, v1, tmax);
    }
}
} // namespace

bool dtNavMeshQuery::edgePortal(const dtMeshTile* fromTile, const NavPolygon* fromPoly, NavPolyRef to, float* left,
                                float* right) const
{
    // The first link to the neighbour, as findPortal takes it.
    for (uint32_t i = fromPoly->firstLink; i != kNavNullLink; i = fromTile->links[i].next)
        if (fromTile->links[i].ref == to)
        {
            LinkEdgePortal(fromTile, fromPoly, fromTile->links[i], left, right);
            return true;
        }
    return false;
}

void dtNavMeshQuery::clearSearch()
{
    m_search.status = 0;
    m_search.lastBestNode = nullptr;
    m_search.lastBestNodeCost = 0.0f;
    m_search.startRef = 0;
    m_search.endRef = 0;
    for (int k = 0; k < 3; ++k)
        m_search.startPos[k] = m_search.endPos[k] = 0.0f;
    m_search.filter = nullptr;
}

NavStatus dtNavMeshQuery::beginPathSearch(NavPolyRef startRef, NavPolyRef endRef, const float* startPos,
                                          const float* endPos, const dtQueryFilter* filter)
{
    clearSearch();
    m_search.status = kNavFailure;
    m_search.startRef = startRef;
    m_search.endRef = endRef;
    navCopy(m_search.startPos, startPos);
    navCopy(m_search.endPos, endPos);
    m_search.filter = filter;

    if (startRef == 0 || endRef == 0 || !m_mesh->isValidReference(startRef) || !m_mesh->isValidReference(endRef) ||
        filter == nullptr)
        return kNavInvalidParam;
    if ((getPolyFlags(startRef) & filter->areaMask) == 0)
        return kNavFailure;
    if (startRef == endRef)
    {
        m_search.status = kNavSuccess;
        return m_search.status;
    }
    // A query made without a main pool cannot search paths.
    if (m_nodePool == nullptr || m_openList == nullptr)
        return kNavFailure;

    m_nodePool->clear();
    m_openList->clear();
    NavNode* start = m_nodePool->getNode(startRef);
    navCopy(start->pos, startPos);
    float closest[3];
    closestPointOnPolygon(startRef, endPos, closest);
    start->cost = 0.0f;
    start->total = navDistance(endPos, closest) * kPathHeuristicScale;
    start->state = NavNode::kOpen;
    start->ref = startRef;
    m_openList->push(start);

    m_search.lastBestNode = start;
    m_search.lastBestNodeCost = start->total;
    m_search.status = kNavInProgress;
    return m_search.status;
}

NavStatus dtNavMeshQuery::continuePathSearch(int maxIterations, int* iterationsDone)
{
    if (!NavInProgress(m_search.status))
        return m_search.status;
    if (!m_mesh->isValidReference(m_search.startRef) || !m_mesh->isValidReference(m_search.endRef))
    {
        m_search.status = kNavFailure;
        return m_search.status;
    }
    // Heuristics worked out in an earlier call are not trusted: the mesh may have changed since.
    if (++m_sliceStamp == 0)
    {
        for (int i = 0; i < m_nodePool->capacity(); ++i)
            m_heuristicStamps[i] = 0;
        m_sliceStamp = 1;
    }
    int iterations = 0;
    while (iterations < maxIterations && !m_openList->empty())
    {
        NavNode* best = m_openList->pop();
        best->state = (best->state & ~NavNode::kOpen) | NavNode::kClosed;
        ++iterations;

        const NavPolyRef bestRef = best->ref;
        if (bestRef == m_search.endRef)
        {
            m_search.lastBestNode = best;
            m_search.status = (m_search.status & kNavDetailMask) | kNavSuccess;
            if (iterationsDone)
                *iterationsDone = iterations;
            return m_search.status;
        }

        const dtMeshTile* tile = nullptr;
        const NavPolygon* poly = nullptr;
        const uint32_t bestIndex = m_nodePool->nodeIndex(best) - 1;
        if (m_heuristicStamps[bestIndex] == m_sliceStamp && m_nodePlaces[bestIndex].poly != nullptr)
        {
            tile = m_nodePlaces[bestIndex].tile;
            poly = m_nodePlaces[bestIndex].poly;
        }
        else if (NavFailed(m_mesh->resolveReference(bestRef, &tile, &poly)))
        {
            // Not a polygon: a dynamic off-mesh link, which has only its tile.
            poly = nullptr;
            tile = m_mesh->tileFromReference(bestRef);
            if (tile == nullptr)
            {
                m_search.status = kNavFailure;
                if (iterationsDone)
                    *iterationsDone = iterations;
                return m_search.status;
            }
        }

        NavPolyRef parentRef = 0;
        if (const NavNode* parent = m_nodePool->nodeAtIndex(best->parent()))
        {
            parentRef = parent->ref;
            // A parent met in this call was resolved then, and the mesh does not change within a call.
            const bool metInThisCall = m_heuristicStamps[best->parent() - 1] == m_sliceStamp;
            if (!metInThisCall && !m_mesh->isValidReference(parentRef) &&
                m_mesh->findDynamicOffMeshLink(parentRef) == nullptr)
            {
                m_search.status = kNavFailure;
                if (iterationsDone)
                    *iterationsDone = iterations;
                return m_search.status;
            }
        }

        // A ground polygon's cost is its area's; off-mesh connections and dynamic links may override it.
        const float cost = poly && poly->type() != kNavPolyTypeOffMesh ? m_search.filter->areaCost[poly->area() & 31]
                                                                       : m_search.filter->polygonCost(*m_mesh, bestRef);
        const SearchPlace current = {bestRef, tile, poly, cost, best};
        for (const NavLink* l = m_mesh->firstExtraLink(tile, bestRef); l; l = m_mesh->nextExtraLink(tile, l))
            expandNeighbour(*l, false, parentRef, current);
        if (poly)
            for (uint32_t i = poly->firstLink; i != kNavNullLink; i = tile->links[i].next)
                expandNeighbour(tile->links[i], true, parentRef, current);
    }
    if (m_openList->empty())
        m_search.status = (m_search.status & kNavDetailMask) | kNavSuccess;
    if (iterationsDone)
        *iterationsDone = iterations;
    return m_search.status;
}

// With the search, so that it and the closest point's steps are inlined into it.
[[gnu::always_inline]] inline float dtNavMeshQuery::neighbourHeuristic(NavPolyRef ref, const dtMeshTile* tile,
                                                                      const NavPolygon* poly, const NavNode* node)
{
    const uint32_t index = m_nodePool->nodeIndex(node) - 1;
    if (m_heuristicStamps[index] == m_sliceStamp)
        return m_heuristics[index];
    float heuristic = 0.0f;
    float closest[3];
    if (poly && poly->type() != kNavPolyTypeOffMesh)
    {
        // The same point as closestPointOnGroundPolygon's.
        if (!navClosestOnOutline(tile, poly, m_search.endPos, closest) || m_heightSource != nullptr ||
            !navLevelPolygon(tile, poly, closest[1]))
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
    m_nodePlaces[index] = {tile, poly};
    return heuristic;
}

void dtNavMeshQuery::expandNeighbour(const NavLink& link, bool polygonLink, NavPolyRef parentRef,
                                     const SearchPlace& current)
{
    const NavPolyRef neighbourRef = link.ref;
    if (neighbourRef == 0 || neighbourRef == parentRef)
        return;
    NavNode* const from = current.node;
    // A neighbour whose heuristic this call has worked out passed the filter then (neither the
    // filter nor the mesh changes within a call) and has its position: nothing of its tile is read.
    const uint32_t bucket = m_nodePool->bucketOf(neighbourRef);
    NavNode* node = m_nodePool->findNode(neighbourRef, bucket);
    if (node && m_heuristicStamps[m_nodePool->nodeIndex(node) - 1] == m_sliceStamp)
    {
        const float heuristic = m_heuristics[m_nodePool->nodeIndex(node) - 1];
        const float step = navDistanceSquared(from->pos, node->pos);
        // Most neighbours met again are not improved. The step adds a finite amount not below 0 to
        // a cost not below 0, and rounding keeps order, so when the total without the step already
        // fails the test the one with it fails too, and its square root is left out. (The node is
        // open or closed since its heuristic was worked out, and that heuristic cannot be below the
        // last best one, which has only fallen since.)
        if (step <= kNavFloatMax && current.cost >= 0.0f && current.cost <= kNavFloatMax && from->cost >= 0.0f &&
            (node->state & (NavNode::kOpen | NavNode::kClosed)) != 0 && from->cost + heuristic >= node->total)
            return;
        const float cost = from->cost + std::sqrt(step) * current.cost;
        improveNeighbour(neighbourRef, node, from, cost, heuristic);
        return;
    }
    // The neighbour is resolved once for the filter, the portal and the heuristic; a reference
    // that is not a polygon (a dynamic link) takes the general paths.
    const dtMeshTile* neighbourTile = nullptr;
    const NavPolygon* neighbourPoly = nullptr;
    if (!NavFailed(m_mesh->resolveReference(neighbourRef, &neighbourTile, &neighbourPoly)))
    {
        if ((m_search.filter->areaMask & neighbourPoly->flags) == 0)
            return;
    }
    else
    {
        neighbourPoly = nullptr;
        if (!passesFilter(neighbourRef, *m_search.filter))
            return;
    }
    if (node == nullptr)
        node = m_nodePool->addNode(neighbourRef, bucket);
    if (node == nullptr)
    {
        m_search.status |= kNavOutOfNodes;
        return;
    }
    if ((node->state & (NavNode::kOpen | NavNode::kClosed)) == 0)
    {
        float left[3], right[3];
        if (current.poly && neighbourPoly && current.poly->type() != kNavPolyTypeOffMesh &&
            neighbourPoly->type() != kNavPolyTypeOffMesh)
        {
            // A link of the polygon's own list that gets here is its first to the neighbour (an
            // earlier one would have opened the node), the one the portal is taken from.
            if (polygonLink)
                LinkEdgePortal(current.tile, current.poly, link, left, right);
            else if (!edgePortal(current.tile, current.poly, neighbourRef, left, right))
                return;
        }
        else
        {
            uint8_t fromType, toType;
            if (NavFailed(findPortal(current.ref, neighbourRef, left, right, &fromType, &toType)))
                return;
        }
        if (navDistanceSquared(left, right) > 0.0001f)
            ClampedPortalPoint(from->pos, left, right, node->pos);
        else
            navCopy(node->pos, left);
    }

    float cost = from->cost + navDistance(from->pos, node->pos) * current.cost;
    float heuristic = 0.0f;
    if (neighbourRef == m_search.endRef)
        cost += navDistance(node->pos, m_search.endPos) * m_search.filter->polygonCost(*m_mesh, neighbourRef);
    else
        heuristic = neighbourHeuristic(neighbourRef, neighbourTile, neighbourPoly, node);
    improveNeighbour(neighbourRef, node, from, cost, heuristic);
}

[[gnu::always_inline]] inline void dtNavMeshQuery::improveNeighbour(NavPolyRef neighbourRef, NavNode* node,
                                                                    NavNode* from, float cost,
                                      float heuristic)
{
    // Before the improvement test: a node that is not improved can still become the last best.
    if (heuristic < m_search.lastBestNodeCost)
    {
        m_search.lastBestNodeCost = heuristic;
        m_search.lastBestNode = node;
    }
    const float total = cost + heuristic;
    if ((node->isOpen() || node->isClosed()) && total >= node->total)
        return;

    const bool wasOpen = node->isOpen();
    node->setParent(m_nodePool->nodeIndex(from));
    node->ref = neighbourRef;
    node->cost = cost;
    node->total = total;
    node->state &= ~NavNode::kClosed;
    if (wasOpen)
        m_openList->modify(node);
    else
    {
        node->state |= NavNode::kOpen;
        m_openList->push(node);
    }
}

int dtNavMeshQuery::writeChain(NavNodePool& pool, NavNode* last, NavPolyRef* path, int capacity, NavStatus& status)
{
    // Reverse the parent chain so that it runs from the start.
    NavNode* previous = nullptr;
    NavNode* node = last;
    do
    {
        NavNode* next = pool.nodeAtIndex(node->parent());
        node->setParent(pool.nodeIndex(previous));
        previous = node;
        node = next;
    } while (node);

    int n = 0;
    node = previous;
    while (node)
    {
        if (n >= capacity)
        {
            status |= kNavBufferTooSmall;
            break;
        }
        path[n++] = node->ref;
        if (n >= capacity)
        {
            status |= kNavBufferTooSmall;
            break;
        }
        node = pool.nodeAtIndex(node->parent());
    }
    return n;
}

NavStatus dtNavMeshQuery::finishPathSearch(NavPolyRef* path, int* pathCount, int capacity)
{
    *pathCount = 0;
    if (NavFailed(m_search.status))
    {
        clearSearch();
        return kNavFailure;
    }
    int n = 0;
    if (m_search.startRef == m_search.endRef)
    {
        if (capacity > 0)
            path[n++] = m_search.startRef;
    }
    else if (m_search.lastBestNode)
    {
        if (m_search.lastBestNode->ref != m_search.endRef)
            m_search.status |= kNavPartialResult;
        n = writeChain(*m_nodePool, m_search.lastBestNode, path, capacity, m_search.status);
    }
    const NavStatus detail = m_search.status & kNavDetailMask;
    clearSearch();
    *pathCount = n;
    return kNavSuccess | detail;
}

NavStatus dtNavMeshQuery::finishPartialPathSearch(const NavPolyRef* existing, int existingSize, NavPolyRef* path,
                                                  int* pathCount, int capacity)
{
    *pathCount = 0;
    if (existingSize == 0)
        return kNavFailure;
    if (NavFailed(m_search.status))
    {
        clearSearch();
        return kNavFailure;
    }
    int n = 0;
    if (m_search.startRef == m_search.endRef)
    {
        if (capacity > 0)
            path[n++] = m_search.startRef;
    }
    else
    {
        NavNode* node = nullptr;
        for (int i = existingSize - 1; i >= 0 && node == nullptr; --i)
            node = m_nodePool->findNode(existing[i]);
        if (node == nullptr)
            return kNavFailure;
        n = writeChain(*m_nodePool, node, path, capacity, m_search.status);
    }
    const NavStatus detail = m_search.status & kNavDetailMask;
    clearSearch();
    *pathCount = n;
    return kNavSuccess | detail;
}

NavStatus dtNavMeshQuery::findPortal(NavPolyRef from, NavPolyRef to, float* left, float* right, uint8_t* fromType,
                                     uint8_t* toType) const
{
    const dtMeshTile* fromTile = nullptr;
    const NavPolygon* fromPoly = nullptr;
    const dtMeshTile* toTile = nullptr;
    const NavPolygon* toPoly = nullptr;
    uint8_t ft = kNavPolyTypeOffMesh, tt = kNavPolyTypeOffMesh;
    if (NavFailed(m_mesh->resolveReference(from, &fromTile, &fromPoly)))
    {
        fromPoly = nullptr;
        fromTile = m_mesh->tileFromReference(from);
        if (fromTile == nullptr)
            return kNavInvalidParam;
    }
    else
        ft = fromPoly->type();
    if (NavFailed(m_mesh->resolveReference(to, &toTile, &toPoly)))
    {
        toPoly = nullptr;
        toTile = m_mesh->tileFromReference(to);
        if (toTile == nullptr)
            return kNavInvalidParam;
    }
    else
        tt = toPoly->type();
    if (fromType)
        *fromType = ft;
    if (toType)
        *toType = tt;

    if (fromPoly && toPoly)
    {
        const NavLink* link = nullptr;
        for (uint32_t i = fromPoly->firstLink; i != kNavNullLink; i = fromTile->links[i].next)
            if (fromTile->links[i].ref == to)
            {
                link = &fromTile->links[i];
                break;
            }
        if (link == nullptr)
            return kNavInvalidParam;
        if (fromPoly->type() == kNavPolyTypeOffMesh)
        {
            const float* v = &fromTile->verts[fromPoly->verts[link->edge == 0 ? 0 : 1] * 3];
            navCopy(left, v);
            navCopy(right, v);
            return kNavSuccess;
        }
        if (toPoly->type() != kNavPolyTypeOffMesh)
        {
            LinkEdgePortal(fromTile, fromPoly, *link, left, right);
            return kNavSuccess;
        }
        for (uint32_t i = toPoly->firstLink; i != kNavNullLink; i = toTile->links[i].next)
        {
            if (toTile->links[i].ref != from)
                continue;
            const float* v = &toTile->verts[toPoly->verts[toTile->links[i].edge == 0 ? 0 : 1] * 3];
            navCopy(left, v);
            navCopy(right, v);
            return kNavSuccess;
        }
        return kNavInvalidParam;
    }

    // One end is a dynamic off-mesh link: the portal is the link's own end point.
    const NavLink* link = nullptr;
    for (const NavLink* l = m_mesh->firstExtraLink(fromTile, from); l; l = m_mesh->nextExtraLink(fromTile, l))
        if (l->ref == to)
        {
            link = l;
            break;
        }
    if (link == nullptr)
        return kNavFailure;
    const dtDynamicOffMeshLink* dynamic = m_mesh->findDynamicOffMeshLink(from);
    if (dynamic == nullptr && fromPoly)
        dynamic = m_mesh->findDynamicOffMeshLink(to);
    if (dynamic == nullptr)
        return kNavFailure;
    const float* p = link->edge == 0 ? dynamic->start : dynamic->end;
    navCopy(left, p);
    navCopy(right, p);
    return kNavSuccess;
}
