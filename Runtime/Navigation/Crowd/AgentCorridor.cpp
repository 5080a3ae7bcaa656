#include "Runtime/Navigation/Crowd/AgentCorridor.h"

#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/Mesh/NavMeshAlloc.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"

#include <algorithm>
#include <cstring>

namespace
{
// The first corridor polygon, scanning from the head or from the tail, that the movement also
// visited, with its place in the visited list; both stay -1 when they share none.
void FindSharedPolygon(const NavPolyRef* path, int count, const NavPolyRef* visited, int visitedCount,
                       bool fromTail, int& pathIndex, int& visitedIndex)
{
    for (int k = 0; k < count; ++k)
    {
        const int i = fromTail ? count - 1 - k : k;
        for (int j = 0; j < visitedCount; ++j)
            if (path[i] == visited[j])
            {
                pathIndex = i;
                visitedIndex = j;
                return;
            }
    }
}
} // namespace

bool AgentCorridor::init(const dtNavMesh* navMesh, int capacity)
{
    release();
    mesh = navMesh;
    path = static_cast<NavPolyRef*>(NavAlloc(sizeof(NavPolyRef) * size_t(std::max(capacity, 1))));
    if (!path)
        return false;
    maxPath = capacity;
    pathCount = 0;
    flags = kValid;
    changeCounter = mesh ? mesh->changeCounter() : 0;
    return true;
}

void AgentCorridor::release()
{
    NavFree(path);
    path = nullptr;
    pathCount = 0;
    maxPath = 0;
}

void AgentCorridor::reset(NavPolyRef ref, const float* point)
{
    navCopy(position, point);
    navCopy(target, point);
    if (path && maxPath > 0)
    {
        path[0] = ref;
        pathCount = 1;
    }
    flags = kValid;
    changeCounter = mesh ? mesh->changeCounter() : 0;
}

void AgentCorridor::collapseToTarget()
{
    navCopy(position, target);
    if (pathCount > 1)
    {
        path[0] = path[pathCount - 1];
        pathCount = 1;
    }
}

void AgentCorridor::setPath(const float* newTarget, const dtNavMeshQuery& query, const NavPolyRef* polys, int count,
                            bool partial)
{
    navCopy(target, newTarget);
    // No caller hands more than the capacity; should one, the tail toward the target is cut.
    count = std::min(count, maxPath);
    if (count > 0 && polys != path)
        std::memmove(path, polys, sizeof(NavPolyRef) * size_t(count));
    pathCount = std::max(count, 0);
    flags = uint8_t((count > 0 ? kValid : 0) | (partial ? kPartial : 0));
    float h = 0;
    if (pathCount > 0 && NavSucceeded(query.getPolygonHeight(path[pathCount - 1], target, &h)))
        target[1] = h;
}

int AgentCorridor::spliceVisitedAtStart(NavPolyRef* path, int count, int capacity, const NavPolyRef* visited,
                                        int visitedCount)
{
    int furthestPath = -1, furthestVisited = -1;
    FindSharedPolygon(path, count, visited, visitedCount, true, furthestPath, furthestVisited);
    if (furthestPath < 0)
        return count;

    // The visited polygons from the one the movement ended in back to the shared one replace the
    // corridor's head up to and including that shared polygon.
    const int prefix = visitedCount - furthestVisited;
    const int keepFrom = std::min(furthestPath + 1, count);
    int kept = count - keepFrom;
    if (prefix + kept > capacity)
        kept = capacity - prefix;
    if (kept > 0)
        std::memmove(path + prefix, path + keepFrom, sizeof(NavPolyRef) * size_t(kept));
    for (int k = 0; k < prefix; ++k)
        path[k] = visited[visitedCount - 1 - k];
    return prefix + std::max(kept, 0);
}

int AgentCorridor::spliceVisitedAtEnd(NavPolyRef* path, int count, int capacity, const NavPolyRef* visited,
                                      int visitedCount)
{
    int furthestPath = -1, furthestVisited = -1;
    FindSharedPolygon(path, count, visited, visitedCount, false, furthestPath, furthestVisited);
    if (furthestPath < 0)
        return count;

    const int start = furthestPath + 1;
    const int appended = std::max(0, std::min(visitedCount - (furthestVisited + 1), capacity - start));
    if (appended > 0)
        std::memcpy(path + start, visited + furthestVisited + 1, sizeof(NavPolyRef) * size_t(appended));
    return std::min(start + appended, capacity);
}

int AgentCorridor::spliceShortcutAtStart(NavPolyRef* path, int count, int capacity, const NavPolyRef* visited,
                                         int visitedCount)
{
    int furthestPath = -1, furthestVisited = -1;
    FindSharedPolygon(path, count, visited, visitedCount, true, furthestPath, furthestVisited);
    if (furthestPath < 0 || furthestVisited == 0)
        return count;

    const int prefix = std::min(furthestVisited, capacity);
    int kept = count - furthestPath;
    if (prefix + kept > capacity)
        kept = capacity - prefix;
    if (kept > 0)
        std::memmove(path + prefix, path + furthestPath, sizeof(NavPolyRef) * size_t(kept));
    std::memcpy(path, visited, sizeof(NavPolyRef) * size_t(prefix));
    return prefix + std::max(kept, 0);
}

void AgentCorridor::moveStart(const float* point, const dtNavMeshQuery& query, const dtQueryFilter& filter)
{
    if (point[0] == position[0] && point[2] == position[2])
        return;
    if (pathCount == 0)
        return;
    float reached[3];
    NavPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    const NavStatus status =
        query.slideAlongSurface(path[0], position, point, filter, reached, visited, &visitedCount, kMaxVisited);
    if (NavFailed(status))
    {
        setValid(false);
        return;
    }
    pathCount = spliceVisitedAtStart(path, pathCount, maxPath, visited, visitedCount);
    float h = 0;
    reached[1] = NavSucceeded(query.getPolygonHeight(path[0], reached, &h)) ? h : position[1];
    navCopy(position, reached);
}

void AgentCorridor::moveEnd(const float* point, const dtNavMeshQuery& query, const dtQueryFilter& filter)
{
    if (point[0] == target[0] && point[2] == target[2])
        return;
    if (pathCount == 0)
        return;
    float reached[3];
    NavPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    const NavStatus status = query.slideAlongSurface(path[pathCount - 1], target, point, filter, reached, visited,
                                                     &visitedCount, kMaxVisited);
    if (NavFailed(status))
    {
        setValid(false);
        return;
    }
    pathCount = spliceVisitedAtEnd(path, pathCount, maxPath, visited, visitedCount);
    float h = 0;
    reached[1] = NavSucceeded(query.getPolygonHeight(path[pathCount - 1], reached, &h)) ? h : target[1];
    navCopy(target, reached);
}

NavStatus AgentCorridor::computeCorners(float* points, uint8_t* cornerFlags, NavPolyRef* refs, int* count,
                                        int capacity, const dtNavMeshQuery& query) const
{
    int n = 0;
    const NavStatus found =
        query.findCorners(position, target, path, pathCount, points, cornerFlags, refs, &n, capacity);
    if (n <= 0)
    {
        *count = 0;
        return kNavSuccess;
    }

    // Corners the agent already stands on are dropped, but never a link start: the agent must
    // still take the link from there.
    int first = 0;
    while (first < n && !(cornerFlags[first] & dtNavMeshQuery::kCornerOffMesh) &&
           navDistanceSquared2D(points + first * 3, position) <= 0.0001f)
        ++first;
    if (first > 0)
    {
        n -= first;
        std::memmove(points, points + first * 3, sizeof(float) * 3 * size_t(n));
        std::memmove(cornerFlags, cornerFlags + first, size_t(n));
        std::memmove(refs, refs + first, sizeof(NavPolyRef) * size_t(n));
    }
    // A link start ends the list: what lies beyond the link is walked after crossing it.
    for (int i = 0; i < n; ++i)
        if (cornerFlags[i] & dtNavMeshQuery::kCornerOffMesh)
        {
            n = i + 1;
            break;
        }
    *count = n;
    return kNavSuccess | (found & kNavPartialResult);
}

void AgentCorridor::shortcutTo(const float* point, const dtNavMeshQuery& query, const dtQueryFilter& filter)
{
    if (pathCount == 0)
        return;
    float t = 0, hit[3], normal[3];
    NavPolyRef visited[kMaxShortcut];
    int visitedCount = 0;
    query.raycast(path[0], position, point, filter, &t, hit, normal, visited, &visitedCount, kMaxShortcut);
    if (visitedCount >= 2 && t > 0.99f)
        pathCount = spliceShortcutAtStart(path, pathCount, maxPath, visited, visitedCount);
}

bool AgentCorridor::refineStart(dtNavMeshQuery& query, const dtQueryFilter& filter)
{
    if (pathCount < 3)
        return false;
    NavStatus status = query.beginPathSearch(path[0], path[pathCount - 1], position, target, &filter);
    if (!NavFailed(status))
    {
        int done = 0;
        status = query.continuePathSearch(kRefineIterations, &done);
    }
    if (!NavSucceeded(status))
        return false;
    NavPolyRef refined[kMaxRefined];
    int refinedCount = 0;
    status = query.finishPartialPathSearch(path, pathCount, refined, &refinedCount, kMaxRefined);
    if (!NavSucceeded(status) || refinedCount < 1)
        return false;
    pathCount = spliceShortcutAtStart(path, pathCount, maxPath, refined, refinedCount);
    return true;
}

bool AgentCorridor::crossLink(NavPolyRef link, float* linkStart, float* linkEnd, const dtNavMeshQuery& query)
{
    if (pathCount <= 0)
        return false;
    NavPolyRef previous = 0;
    if (path[0] != link)
    {
        int at = -1;
        for (int i = 1; i < pathCount; ++i)
            if (path[i] == link)
            {
                at = i;
                previous = path[i - 1];
                break;
            }
        if (at < 0 || at == pathCount - 1)
            return false;
        const int removed = at + 1;
        std::memmove(path, path + removed, sizeof(NavPolyRef) * size_t(pathCount - removed));
        pathCount -= removed;
    }
    if (!NavSucceeded(query.mesh()->getOffMeshLinkEndPoints(previous, link, linkStart, linkEnd)))
        return false;
    navCopy(position, linkEnd);
    return true;
}

bool AgentCorridor::isStale() const
{
    return changeCounter == 0 || !mesh || changeCounter != mesh->changeCounter();
}

void AgentCorridor::setStale(bool stale)
{
    changeCounter = stale || !mesh ? 0 : mesh->changeCounter();
}
