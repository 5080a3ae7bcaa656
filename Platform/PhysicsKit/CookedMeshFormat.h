#pragma once
// The kit's own cooked-mesh format, shared by the cooker and the SDK's mesh readers. All words in
// the machine's byte order:
//   dword magic "VCKM", dword version, dword kind (1 triangle mesh, 2 convex mesh),
//   dword vertex count, dword triangle count (0 for a convex mesh),
//   vertex count x three floats, triangle count x three 16-bit indices.

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace PhysicsKit
{
enum CookedMeshKind
{
    kCookedTriangleMesh = 1,
    kCookedConvexMesh = 2
};

const uint32_t kCookedMeshMagic = 0x4D4B4356u;
const uint32_t kCookedMeshVersion = 1;
// 16-bit indices address no more.
const uint32_t kCookedMeshMaxVertices = 65536;

struct CookedMeshData
{
    KitArray<Vec3> vertices;
    KitArray<uint16_t> triangles;
};

// False, with data left empty, for anything but a whole, sound mesh of the kind: a wrong magic,
// version or kind, counts the bytes present cannot hold, a non-finite point or an index naming no
// vertex.
bool ReadCookedMesh(const Stream& stream, uint32_t kind, CookedMeshData& data);

bool BulletCookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream);
bool BulletCookConvexMesh(const ConvexMeshDesc& desc, Stream& stream);
}
