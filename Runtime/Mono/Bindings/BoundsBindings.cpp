#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"

#include <limits>

namespace
{
struct ManagedBounds
{
    Vector3f center;
    Vector3f extents;
};

struct ManagedRay
{
    Vector3f origin;
    Vector3f direction;
};

// Closed box; a NaN coordinate fails neither comparison and so passes its axis.
mono_bool Bounds_INTERNAL_CALL_Internal_Contains(const ManagedBounds* b, const Vector3f* p)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const float c = b->center[axis];
        const float e = b->extents[axis];
        if ((*p)[axis] < c - e)
            return 0;
        if ((*p)[axis] > c + e)
            return 0;
    }
    return 1;
}

float Bounds_INTERNAL_CALL_Internal_SqrDistance(const ManagedBounds* b, const Vector3f* p)
{
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float d = (*p)[axis] - b->center[axis];
        const float e = b->extents[axis];
        if (d < -e)
            sum += (d + e) * (d + e);
        else if (d > e)
            sum += (d - e) * (d - e);
    }
    return sum;
}

// min and max that keep the current value against a NaN candidate.
inline float KeepMin(float current, float candidate) { return candidate < current ? candidate : current; }
inline float KeepMax(float current, float candidate) { return candidate > current ? candidate : current; }

mono_bool Bounds_INTERNAL_CALL_Internal_IntersectRay(const ManagedRay* ray, const ManagedBounds* b, float* distance)
{
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis)
    {
        const float p = b->center[axis] - ray->origin[axis];
        const float e = b->extents[axis];
        const float inv = 1.0f / ray->direction[axis];
        const float t1 = inv * (p - e);
        const float t2 = inv * (p + e);
        if (t2 < t1)
        {
            tFar = KeepMin(tFar, t1);
            tNear = KeepMax(tNear, t2);
        }
        else
        {
            tFar = KeepMin(tFar, t2);
            tNear = KeepMax(tNear, t1);
        }
        if (tNear > tFar || tFar < 0.0f)
            return 0;
    }
    *distance = tNear;
    return 1;
}
} // namespace

void RegisterBoundsBindings()
{
    BindingHelpers::Register("VaravEngine.Bounds::INTERNAL_CALL_Internal_Contains", reinterpret_cast<const void*>(&Bounds_INTERNAL_CALL_Internal_Contains));
    BindingHelpers::Register("VaravEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance",
             reinterpret_cast<const void*>(&Bounds_INTERNAL_CALL_Internal_SqrDistance));
    BindingHelpers::Register("VaravEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay",
             reinterpret_cast<const void*>(&Bounds_INTERNAL_CALL_Internal_IntersectRay));
}
