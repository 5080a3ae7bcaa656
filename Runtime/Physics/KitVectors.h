#pragma once
// Kit vectors back to engine vectors; one definition for every physics source that reads
// positions, normals or velocities out of the kit.

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/Vector3f.h"

inline Vector3f FromKit(const PhysicsKit::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
