#pragma once
// The upright cylinder an agent or an obstacle stands for in the crowd: its size set from the
// game object's bounds, and scaled by the transform's lossy scale.

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/Vector3f.h"

namespace Varav
{
class GameObject;
}

// The smallest radius or height the crowd is given.
constexpr float kNavMeshCylinderMinimumSize = 0.00001f;

// Not above the minimum (NaN included) becomes the minimum.
inline float AtLeastMinimumCylinderSize(float value)
{
    return value > kNavMeshCylinderMinimumSize ? value : kNavMeshCylinderMinimumSize;
}

struct NavMeshCylinderFit
{
    float radius = 0.5f;
    float height = 2.0f;
    // How far the bounds reach above the origin: where the feet sit below it.
    float baseOffset = 0.0f;
};

// The cylinder round the renderer and collider bounds of the object; without any, the default one
// (radius 0.5, height 2, no offset).
NavMeshCylinderFit FitNavMeshCylinder(Varav::GameObject* gameObject);

// The radius grows with the larger horizontal scale, the height with the vertical one.
inline float ScaledCylinderRadius(float radius, const Vector3f& scale)
{
    return radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
}

inline float ScaledCylinderHeight(float height, const Vector3f& scale)
{
    return height * std::fabs(scale.y);
}
