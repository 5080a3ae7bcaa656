#pragma once
// Frustum corners, cascade slices and their bounding spheres, and spot-light pyramids, as the
// lighting and shadow code needs them.
//
// Eight-corner order: corners 0 to 3 go around the near (z = -1) face as (-x, -y), (+x, -y),
// (+x, +y), (-x, +y); corners 4 to 7 go around the far face in the same order.

#include "Runtime/Core/Math/Vector3f.h"

class Matrix4x4f;

// The clip-cube corners (+-1, +-1, +-1) through the matrix, divided by w; a w within
// 0.0000001 of zero gives (0, 0, 0).
void ExtractFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f corners[8]);
// The part of the frustum between fractions t1 and t2 of its near-to-far edges.
void InterpolateFrustumCorners(const Vector3f corners[8], float t1, float t2, Vector3f out[8]);
void CalculateBoundingSphereFromFrustumPoints(const Vector3f corners[8], Vector3f& outCenter, float& outRadius);
// The sphere through four points; coplanar points give no meaningful sphere.
void CalculateSphereFrom4Points(const Vector3f points[4], Vector3f& outCenter, float& outRadius);
// Apex at the matrix's translation, base at distance d along its z column with half size d / k.
void CalculatePyramidPoints(float distance, float divisor, const Matrix4x4f& m, Vector3f points[5]);
