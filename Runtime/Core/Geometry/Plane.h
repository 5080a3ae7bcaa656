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
