// The straight path an agent walks along a corridor: a funnel over the portals between its
// references, with the start, the bends, the entries of off-mesh links and the end.

#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"

namespace
{
// Signed area of the x-z triangle; its sign says on which side of a-b the point c lies.
float FunnelArea(const float* a, const float* b, const float* c)
{
    return (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
}

// Points closer than 1/16384 are one point.
bool SameCorner(const float* a, const float* b)
{
    return navDistanceSquared(a, b) < (1.0f / 16384.0f) * (1.0f / 16384.0f);
}

struct CornerWriter
{
    float* points;
    uint8_t* flags;
    NavPolyRef* refs;
    int capacity;
    int count = 0;

    void write(const float* p, uint8_t flag, NavPolyRef ref)
    {
        navCopy(&points[count * 3], p);
        if (flags)
            flags[count] = flag;
        if (refs)
            refs[count] = ref;
        ++count;
    }
    // Appends a corner, merging it into the last when they are one point; true when the call ends.
    bool append(const float* p, uint8_t flag, NavPolyRef ref)
    {
        if (count > 0 && SameCorner(p, &points[(count - 1) * 3]))
        {
            if (flags)
                flags[count - 1] = flag;
            if (refs)
                refs[count - 1] = ref;
        }
        else if (count < capacity)
            write(p, flag, ref);
        return flag == dtNavMeshQuery::kCornerEnd || count >= capacity;
    }
    NavStatus status(NavStatus base) const { return count >= capacity ? (base | kNavBufferTooSmall) : base; }
};

uint8_t CornerFlag(NavPolyRef ref, uint8_t type)
{
    if (ref == 0)
        return dtNavMeshQuery::kCornerEnd;
    return type == kNavPolyTypeOffMesh ? dtNavMeshQuery::kCornerOffMesh : 0;
}
} // namespace

NavStatus dtNavMeshQuery::findCorners(const float* startPos, const float* endPos, const NavPolyRef* path,
                                      int pathSize, float* points, uint8_t* flags, NavPolyRef* refs, int* count,
                                      int capacity) const
{
    *count = 0;
    if (pathSize < 1 || path[0] == 0 || capacity < 1)
        return kNavInvalidParam;
    CornerWriter out{points, flags, refs, capacity};
    out.write(startPos, kCornerStart, path[0]);
    float goal[3];
    navCopy(goal, endPos);

    if (pathSize > 1)
    {
        float apex[3], left[3], right[3];
        navCopy(apex, startPos);
        navCopy(left, startPos);
        navCopy(right, startPos);
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        NavPolyRef leftRef = path[0], rightRef = path[0];
        uint8_t leftType = 0, rightType = 0;
        // A restart whose corner merges into the last point writes nothing; on degenerate portals
        // (a funnel side on the apex) such restarts could repeat for ever, so they are bounded.
        int idleRestarts = 0;

        for (int i = 0; i < pathSize; ++i)
        {
            float portalLeft[3], portalRight[3];
            uint8_t toType = 0;
            if (i + 1 < pathSize)
            {
                uint8_t fromType;
                if (NavFailed(findPortal(path[i], path[i + 1], portalLeft, portalRight, &fromType, &toType)))
                {
                    // The corridor breaks here: end at the nearest point of the last good polygon.
                    if (NavFailed(closestPointOnPolygonBoundary(path[i], endPos, goal)))
                        return kNavInvalidParam;
                    out.append(goal, 0, path[i]);
                    *count = out.count;
                    return out.status(kNavSuccess | kNavPartialResult);
                }
                // An agent standing on the first portal gets no corner at its feet.
                if (i == 0)
                {
                    float t;
                    if (distancePointSegmentSquared2D(apex, portalLeft, portalRight, t) < 0.001f * 0.001f)
                        continue;
                }
            }
            else
            {
                navCopy(portalLeft, goal);
                navCopy(portalRight, goal);
                toType = 0;
            }
            const NavPolyRef nextRef = i + 1 < pathSize ? path[i + 1] : 0;

            if (FunnelArea(apex, right, portalRight) <= 0.0f)
            {
                if (SameCorner(apex, right) || FunnelArea(apex, left, portalRight) > 0.0f)
                {
                    navCopy(right, portalRight);
                    rightRef = nextRef;
                    rightType = toType;
                    rightIndex = i;
                }
                else
                {
                    const int before = out.count;
                    if (out.append(left, CornerFlag(leftRef, leftType), leftRef))
                    {
                        *count = out.count;
                        return out.status(kNavSuccess);
                    }
                    if (out.count == before && ++idleRestarts > pathSize)
                        break;
                    navCopy(apex, left);
                    navCopy(right, left);
                    apexIndex = leftIndex;
                    rightIndex = leftIndex;
                    i = apexIndex;
                    continue;
                }
            }
            if (FunnelArea(apex, left, portalLeft) >= 0.0f)
            {
                if (SameCorner(apex, left) || FunnelArea(apex, right, portalLeft) < 0.0f)
                {
                    navCopy(left, portalLeft);
                    leftRef = nextRef;
                    leftType = toType;
                    leftIndex = i;
                }
                else
                {
                    const int before = out.count;
                    if (out.append(right, CornerFlag(rightRef, rightType), rightRef))
                    {
                        *count = out.count;
                        return out.status(kNavSuccess);
                    }
                    if (out.count == before && ++idleRestarts > pathSize)
                        break;
                    navCopy(apex, right);
                    navCopy(left, right);
                    apexIndex = rightIndex;
                    leftIndex = rightIndex;
                    i = apexIndex;
                    continue;
                }
            }
        }
    }

    if (out.count > 0 && SameCorner(&points[(out.count - 1) * 3], goal))
        --out.count;
    if (out.count < capacity)
        out.write(goal, kCornerEnd, 0);
    *count = out.count;
    return out.status(kNavSuccess);
}
