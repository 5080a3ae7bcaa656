#pragma once
// Cutting boxes out of one tile of a navigation mesh: each box becomes a convex hull grown by the
// agent's own box, the tile's ground polygons lose what lies inside the hulls, and the rest is
// rebuilt as a new tile data block put back under the tile's reference. All coordinates of the
// work are relative to the tile's centre and snapped to a 0.01 grid, so that pieces cut from
// neighbouring polygons meet at identical points. Like the rest of the library it never logs and
// allocates only through its hooks; the mesh must not be queried while a tile is carved.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Navigation/Mesh/NavMeshTypes.h"

class dtNavMesh;

// A box to cut: the object's local-to-world matrix, the box's half extents round its origin, and the
// axis-aligned world box round its eight corners.
struct NavCarveBox
{
    Matrix4x4f localToWorld;
    Vector3f extents;
    Vector3f boundsMin;
    Vector3f boundsMax;
};

// Inside a hull, n . p + d <= 0 for every plane.
struct NavCarvePlane
{
    Vector3f normal;
    float d;
};

constexpr int kNavMaxCarvePlanes = 12;
constexpr float kNavCarveGrid = 0.01f;

// The world box round the box's eight corners.
void ComputeCarveBoxBounds(NavCarveBox& box);

// The hull of a box for agents of the radius whose bodies reach the height above their feet, with
// coordinates relative to `origin`: two face planes per box axis and bevels along the world axes no
// box axis is within 10 degrees of. 0 when an axis has no length (the box carves nothing).
int BuildCarveHull(const NavCarveBox& box, float agentRadius, float agentHeight, const Vector3f& origin,
                   NavCarvePlane planes[kNavMaxCarvePlanes]);

// The nearest multiple of the grid, ties upward.
float SnapToCarveGrid(float v);

// Carves the tile in the slot with the boxes. True when polygons were cut and the rebuilt tile went
// back into the mesh; false when no hull cut anything (the tile is left as it was) or the rebuilt
// tile could not be added (it is then missing until the tile is restored again).
bool CarveNavMeshTile(dtNavMesh& mesh, int slot, const NavCarveBox* boxes, int count);
