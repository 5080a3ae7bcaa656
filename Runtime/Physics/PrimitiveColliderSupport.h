#pragma once
// What the box, sphere and capsule colliders share: the minimum kit size, the skeleton builder
// and the transform-change steps after the base's.

#include <cstdint>
#include <vector>

#include "Runtime/Physics/Collider.h"

const float kMinimumColliderSize = 0.00001f;

// A continuous-collision skeleton in the shape's local frame from points and index triples.
PhysicsKit::CCDSkeleton* CreatePrimitiveSkeleton(const std::vector<Vector3f>& vertices,
                                                 const std::vector<uint32_t>& triangles);
