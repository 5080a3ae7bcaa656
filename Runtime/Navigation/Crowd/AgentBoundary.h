#pragma once
// The wall segments of the navigation mesh round an agent: up to 8, nearest first, gathered from
// the polygons within a range of the point where the boundary was last rebuilt.

#include "Runtime/Navigation/Mesh/NavMeshTypes.h"

class dtNavMeshQuery;
struct dtQueryFilter;

struct AgentBoundary
{
    static constexpr int kMaxSegments = 8;
    static constexpr int kMaxPolygons = 16;
    static constexpr int kMaxPolygonSegments = 18;

    struct Segment
    {
        float s[6];
        float d; // squared planar distance from the centre
    };

    // The largest float in all three components when empty: the next update then rebuilds.
    float centre[3] = {kNavFloatMax, kNavFloatMax, kNavFloatMax};
    Segment segments[kMaxSegments];
    int32_t count = 0;

    void clear();
    void rebuild(NavPolyRef ref, const float* pos, float range, const dtNavMeshQuery& query,
                 const dtQueryFilter& filter);
    void insertSegment(float distance, const float* segment);
};
