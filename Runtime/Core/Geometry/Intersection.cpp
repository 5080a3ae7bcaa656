/*
 * Answers yes-or-no overlap questions between simple shapes, some with the distance or point of
 * contact. The box-against-planes functions share one test that rejects a box lying entirely
 * behind a single plane. They are therefore conservative: a box outside the volume but not wholly
 * behind any one plane still counts as intersecting.
 */
#include "Runtime/Core/Geometry/Intersection.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outEnter, float* outExit)
{
    Vector3f d = box.m_Center - ray.origin;
    float tExit = std::numeric_limits<float>::infinity();
    float tEnter = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i)
    {
        // Along an axis where the direction is 0 the inverse is infinite. An origin strictly
        // between the two faces then gives minus and plus infinity, which leaves the interval
        // unchanged.
        float inv = 1.0f / ray.direction[i];
        float t1 = (d[i] - box.m_Extent[i]) * inv;
        float t2 = (d[i] + box.m_Extent[i]) * inv;
        tEnter = std::max(tEnter, std::min(t1, t2));
        tExit = std::min(tExit, std::max(t1, t2));
        // The interval is empty, or the box lies entirely behind the origin. The outputs stay
        // unwritten on this path.
        if (tEnter > tExit || tExit < 0.0f)
            return false;
    }
    *outEnter = tEnter;
    *outExit = tExit;
    return true;
}

bool IntersectRayAABBDistance(const Ray& ray, const AABB& box, float* tEnter)
{
    float tExit;
    return IntersectRayAABB(ray, box, tEnter, &tExit);
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    // Comparing squares avoids a root; a sphere that just touches the box does not count.
    return CalculateSqrDistance(sphere.center, box) < sphere.radius * sphere.radius;
}

static inline bool BoxWhollyBehind(const AABB& box, const Plane& p)
{
    float distance = Dot(p.normal, box.m_Center) + p.distance;
    // The box's reach along the normal, so distance + radius belongs to its foremost corner. With
    // normal (1, 0, 0) and distance 0, a box at x = -3 with extent 1 gives -2 and is behind; at x
    // = -1 it gives 0 and is not.
    float radius = std::fabs(p.normal.x) * box.m_Extent.x + std::fabs(p.normal.y) * box.m_Extent.y +
                   std::fabs(p.normal.z) * box.m_Extent.z;
    return distance + radius < 0.0f;
}

bool IntersectAABBPlaneMask(const AABB& box, const Plane* planes, uint32_t planeMask)
{
    // Bit 31 is never used, so the visit stops at plane 30.
    for (uint32_t k = 0, bit = 1; k < 31 && bit <= planeMask; ++k, bit <<= 1)
        if ((planeMask & bit) && BoxWhollyBehind(box, planes[k]))
            return false;
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane* planes, int count)
{
    for (int k = 0; k < count; ++k)
        if (BoxWhollyBehind(box, planes[k]))
            return false;
    return true;
}

bool IntersectAABBFrustumFull(const AABB& box, const Plane planes[6])
{
    return IntersectAABBFrustum(box, planes, 6);
}

bool IntersectAABBPlanes(const Plane* planes, int count, const AABB& box)
{
    if (count < 1)
        return true;
    // A mask holds at most 31 planes; longer lists (from scripts) are tested one by one.
    if (count > 31)
        return IntersectAABBFrustum(box, planes, count);
    // A count of 6 gives mask 63, bits 0 to 5. The checks above keep the shift between 1 and 31.
    return IntersectAABBPlaneMask(box, planes, (uint32_t(1) << count) - 1);
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t)
{
    float denominator = Dot(ray.direction, plane.normal);
    if (std::fabs(denominator) < 0.000001f)
        return false;
    *t = (-Dot(ray.origin, plane.normal) - plane.distance) / denominator;
    // An origin exactly on the plane gives 0 and is not a hit.
    return *t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* result)
{
    Vector3f d = b - a;
    float denominator = Dot(d, plane.normal);
    if (std::fabs(denominator) < 0.000001f)
        return false;
    // Fraction along the segment: end points at signed distances 3 and -1 give -3 / -4 = 0.75.
    float t = (-Dot(a, plane.normal) - plane.distance) / denominator;
    if (t < 0.0f || t > 1.0f)
        return false;
    *result = a + d * t;
    return true;
}

float CalculateDistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count)
{
    float nearestBehind = -std::numeric_limits<float>::infinity();
    bool behindAny = false;
    for (int i = 0; i < count; ++i)
    {
        float d = planes[i].GetDistanceToPoint(point);
        if (d < 0.0f)
        {
            behindAny = true;
            // Negative distances closest to 0 win: -3 and -0.5 give a result of 0.5.
            nearestBehind = std::max(nearestBehind, d);
        }
    }
    return behindAny ? -nearestBehind : 0.0f;
}
