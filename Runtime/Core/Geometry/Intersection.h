#pragma once
// Overlap tests between rays, segments, planes, spheres and boxes.

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Geometry/Sphere.h"

#include <cstdint>

// Slab test. tEnter is negative when the origin is inside; touching (tEnter == tExit) is a hit.
bool IntersectRayAABB(const ::Ray& ray, const AABB& box, float* tEnter, float* tExit);
bool IntersectRayAABBDistance(const ::Ray& ray, const AABB& box, float* tEnter);
// Strict: boxes that only touch do not intersect.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
bool IntersectAABBSphere(const AABB& box, const ::Sphere& sphere);
// False when the box lies wholly behind one of the planes whose bit is set (planes 0 to 30).
bool IntersectAABBPlaneMask(const AABB& box, const Plane* planes, uint32_t planeMask);
// The same over the first count planes; true for a count below 1.
bool IntersectAABBFrustum(const AABB& box, const Plane* planes, int count);
bool IntersectAABBFrustumFull(const AABB& box, const Plane planes[6]);
bool IntersectAABBPlanes(const Plane* planes, int count, const AABB& box);
// t is written whenever the ray is not parallel to the plane, also for a plane behind the origin.
bool IntersectRayPlane(const ::Ray& ray, const Plane& plane, float* t);
// The end points belong to the segment.
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* result);
// 0 in front of or on every plane, otherwise how far behind the nearest plane it is behind.
float CalculateDistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count);
