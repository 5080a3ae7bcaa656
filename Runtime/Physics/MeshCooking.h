#pragma once
// Collision geometry from meshes: the positions and triangles the kit can use, cooked into the
// kit's format (with a transform's scale baked in when asked) and read back as kit meshes. The
// meshes' physics caches reach these through IPhysics (PhysicsModule.cpp). Main thread only,
// but for CookMeshToStream, which a loading thread may call.

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3f.h"

class Mesh;
class MemoryStream;

// The mesh's positions and the triangles of all its submeshes (strips become lists), with
// vertices of equal positions welded; remap[i] is the new index of mesh vertex i. False, logging
// why, for an unreadable mesh, broken index data or a submesh that holds no triangles; false
// silently for a mesh without vertices.
bool ExtractCollisionMeshData(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices,
                              dynamic_array<uint16_t>& remap);

// transformType is the one Transform::CalculateScaleMatrix answers with the scale: 0 leaves the
// points as they are, the mirroring bit turns the triangles over.
bool CookCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int transformType, PhysicsKit::Stream& out);
// A PhysicsKit::ConvexMesh when convex, else a PhysicsKit::TriangleMesh; null on failure.
void* CreateCookedMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int transformType);
// Unscaled; the caller owns the stream, which is returned even when cooking failed.
MemoryStream* CookMeshToStream(Mesh& mesh, bool convex);
