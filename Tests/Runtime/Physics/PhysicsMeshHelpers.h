#pragma once
// Meshes for the physics tests: built from positions, texture coordinates and one submesh of
// indices.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"

inline Mesh& MakePhysicsMesh(const std::vector<Vector3f>& positions, const std::vector<uint32_t>& indices,
                             int topology = kPrimitiveTriangles, const std::vector<Vector2f>& uv0 = {},
                             const std::vector<Vector2f>& uv1 = {})
{
    Mesh* mesh = NewPhysicsObject<Mesh>();
    mesh->SetVertices(positions.data(), int(positions.size()));
    if (!uv0.empty())
        mesh->SetUV(0, uv0.data(), int(uv0.size()));
    if (!uv1.empty())
        mesh->SetUV(1, uv1.data(), int(uv1.size()));
    mesh->SetTriangles(indices.data(), int(indices.size()), 0, topology, 0);
    return *mesh;
}

// A square of side 2 in the plane y = 0, facing up: vertices (-1,0,-1), (1,0,-1), (1,0,1), (-1,0,1).
inline Mesh& MakeSquareMesh(const std::vector<Vector2f>& uv0 = {}, const std::vector<Vector2f>& uv1 = {})
{
    return MakePhysicsMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2}, kPrimitiveTriangles, uv0,
                           uv1);
}
