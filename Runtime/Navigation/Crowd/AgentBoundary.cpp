#include "Runtime/Navigation/Crowd/AgentBoundary.h"

#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"

void AgentBoundary::clear()
{
    count = 0;
    centre[0] = centre[1] = centre[2] = kNavFloatMax;
}

void AgentBoundary::insertSegment(float distance, const float* segment)
{
    int at;
    if (count == 0)
        at = 0;
    else if (distance >= segments[count - 1].d)
    {
        if (count >= kMaxSegments)
            return;
        at = count;
    }
    else
    {
        // Before the first segment not nearer than this one: an equal distance puts the new one first.
        at = 0;
        while (at < count && segments[at].d < distance)
            ++at;
        const int last = count < kMaxSegments ? count : kMaxSegments - 1;
        for (int i = last; i > at; --i)
            segments[i] = segments[i - 1];
    }
    for (int k = 0; k < 6; ++k)
        segments[at].s[k] = segment[k];
    segments[at].d = distance;
    if (count < kMaxSegments)
        ++count;
}

void AgentBoundary::rebuild(NavPolyRef ref, const float* pos, float range, const dtNavMeshQuery& query,
                            const dtQueryFilter& filter)
{
    if (ref == 0)
    {
        clear();
        return;
    }
    navCopy(centre, pos);
    NavPolyRef polys[kMaxPolygons];
    int polyCount = 0;
    query.collectLocalPolygons(ref, pos, range, filter, polys, nullptr, &polyCount, kMaxPolygons);
    count = 0;
    const float rangeSquared = range * range;
    float walls[kMaxPolygonSegments * 6];
    NavPolyRef beyond[kMaxPolygonSegments];
    for (int i = 0; i < polyCount; ++i)
    {
        int n = 0;
        query.collectWallSegments(polys[i], filter, walls, beyond, &n, kMaxPolygonSegments);
        for (int k = 0; k < n; ++k)
        {
            // A segment with a passable polygon beyond it is no wall.
            if (beyond[k] != 0 && (query.getPolyFlags(beyond[k]) & filter.areaMask) != 0)
                continue;
            const float* s = &walls[k * 6];
            float t;
            const float distance = distancePointSegmentSquared2D(centre, s, s + 3, t);
            if (distance > rangeSquared)
                continue;
            insertSegment(distance, s);
        }
    }
}
