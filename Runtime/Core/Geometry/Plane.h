#pragma once
// A plane as normal and distance: a point's signed distance is normal . p + distance, and points
// with a negative distance lie behind it.

#include "Runtime/Core/Math/Vector3f.h"

class Plane
{
public:
    Vector3f normal;
    float distance;

    Plane() : normal(), distance(0.0f) {}
    Plane(const Vector3f& n, float d) : normal(n), distance(d) {}
    Plane(float a, float b, float c, float d) : normal(a, b, c), distance(d) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
    // The plane through the point with the given normal.
    void SetNormalAndPosition(const Vector3f& n, const Vector3f& point)
    {
        normal = n;
        distance = -Dot(n, point);
    }
    const float* GetPtr() const { return &normal.x; }
};

// The same plane with a unit normal: normal components within 0.00001 of 0 count as 0, the length
// is taken relative to the largest component so that tiny or huge normals keep their precision,
// and the distance is divided by the old length. A zero normal gives (0, 1, 0) and distance 0.
inline Plane NormalizePlaneRobust(const Plane& plane)
{
    float invLength;
    const Vector3f n = NormalizeRobust(plane.normal, invLength);
    return Plane(n, plane.distance * invLength);
}
