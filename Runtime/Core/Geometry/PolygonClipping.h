#pragma once
// Clipping of convex polygons against planes, the screen rectangle a light volume covers, and
// the volume that can cast shadows into a view.
//
// A polygon set is the vertices of all polygons one after another, plus one byte per polygon
// with its vertex count.

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Math/Vector3f.h"

#include <cstdint>
#include <vector>

class Matrix4x4f;

// Sutherland-Hodgman clip of one convex polygon, keeping the part in front of the plane (vertices
// on the plane stay). outVertices needs room for vertexCount + 1 points (twice vertexCount if the
// polygon may not be convex), newVertices for the points the cut makes (two for a convex
// polygon); newVertexCount is incremented by their number.
// Returns true when at least one vertex remains.
bool ClipPolygonAgainstPlane(int vertexCount, const Vector3f* vertices, const Plane& plane, uint8_t& outVertexCount,
                             Vector3f* outVertices, uint8_t& newVertexCount, Vector3f* newVertices);
// One boundary of a parametric segment clip; false when the segment is rejected.
bool ClipParameterTest(float& tEnter, float& tExit, float p, float q);
// Grows box (min x, min y, min z, max x, max y, max z) by the projected vertices of the polygons
// clipped against the plane, then clamps x and y to -1..1.
void CalculateClippedPolygonsScreenBounds(const Vector3f* vertices, const uint8_t* vertexCounts, int polygonCount,
                                          const Plane& plane, const Matrix4x4f& m, float box[6]);
// Clips the solid given by the eight corners to the box, and adds after every remaining vertex
// the point where a ray from it against the direction leaves the box.
void ClipFrustumAndExtrudeToBox(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                                std::vector<Vector3f>& out);
