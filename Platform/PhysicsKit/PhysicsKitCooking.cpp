// The cooker and the reader of our cooked format. The cooker trusts nothing of its descriptor
// beyond the addresses and strides; the reader trusts nothing of its stream.

#include <LinearMath/btConvexHullComputer.h>

#include <cmath>
#include <cstring>

#include "Platform/PhysicsKit/CookedMeshFormat.h"

namespace PhysicsKit
{
namespace
{
// Rejects NaN as well as infinity; both cooking and reading back go through it.
bool IsFinitePoint(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Copies strided caller memory into a packed array and fails on the first unusable point, by which
// time out may already be partly filled. Callers must therefore ignore it on false.
bool ReadPoints(const void* points, uint32_t count, uint32_t stride, std::vector<Vec3>& out)
{
    // Three floats take 12 bytes, so a smaller stride would make neighbouring points overlap.
    if (points == nullptr || stride < 12 || count == 0 || count > kCookedMeshMaxVertices)
        return false;
    out.resize(count);
    const uint8_t* bytes = static_cast<const uint8_t*>(points);
    for (uint32_t i = 0; i < count; ++i)
    {
        float v[3];
        // Copying bytes lets the caller's points sit at any alignment, and bytes between the 12
        // read and the stride are ignored.
        std::memcpy(v, bytes + size_t(i) * stride, sizeof v);
        out[i] = Vec3(v[0], v[1], v[2]);
        if (!IsFinitePoint(out[i]))
            return false;
    }
    return true;
}

// Five dwords make the 20 bytes that ReadCookedMesh demands before it reads anything, in this same
// order.
void WriteHeader(Stream& stream, uint32_t kind, uint32_t vertices, uint32_t triangles)
{
    stream.storeDword(kCookedMeshMagic);
    stream.storeDword(kCookedMeshVersion);
    stream.storeDword(kind);
    stream.storeDword(vertices);
    stream.storeDword(triangles);
}

void WritePoints(Stream& stream, const std::vector<Vec3>& points)
{
    for (const Vec3& p : points)
    {
        stream.storeFloat(p.x);
        stream.storeFloat(p.y);
        stream.storeFloat(p.z);
    }
}
}

// Everything is validated and gathered before the first store, so a false return leaves the stream
// untouched.
bool BulletCookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream)
{
    std::vector<Vec3> points;
    if (!ReadPoints(desc.points, desc.numVertices, desc.pointStrideBytes, points))
        return false;
    const bool shortIndices = (desc.flags & kMesh16BitIndices) != 0;
    const uint32_t indexSize = shortIndices ? 2 : 4;
    // A triangle needs at least 6 bytes with 16-bit indices and 12 with 32-bit ones; larger
    // strides skip the extra bytes.
    if (desc.triangles == nullptr || desc.numTriangles == 0 || desc.triangleStrideBytes < 3 * indexSize)
        return false;
    std::vector<uint16_t> triangles(size_t(desc.numTriangles) * 3);
    const uint8_t* bytes = static_cast<const uint8_t*>(desc.triangles);
    for (uint32_t t = 0; t < desc.numTriangles; ++t)
    {
        const uint8_t* triangle = bytes + size_t(t) * desc.triangleStrideBytes;
        for (int k = 0; k < 3; ++k)
        {
            uint32_t index = 0;
            if (shortIndices)
            {
                uint16_t value;
                std::memcpy(&value, triangle + 2 * k, 2);
                index = value;
            }
            else
                std::memcpy(&index, triangle + 4 * k, 4);
            // Checked while still 32 bits wide: narrowed first, an index of 65537 would become 1
            // and could pass.
            if (index >= desc.numVertices)
                return false;
            triangles[3 * t + k] = uint16_t(index);
        }
        // Flipped normals: the other winding.
        if (desc.flags & kMeshFlipNormals)
            std::swap(triangles[3 * t + 1], triangles[3 * t + 2]);
    }
    WriteHeader(stream, kCookedTriangleMesh, desc.numVertices, desc.numTriangles);
    WritePoints(stream, points);
    for (uint16_t index : triangles)
        stream.storeWord(index);
    return true;
}

// Only hull vertices are stored, without faces, so the header's triangle count is 0.
bool BulletCookConvexMesh(const ConvexMeshDesc& desc, Stream& stream)
{
    std::vector<Vec3> points;
    if (!ReadPoints(desc.points, desc.numVertices, desc.pointStrideBytes, points))
        return false;
    btConvexHullComputer hull;
    // The two zeros ask for no shrinking, so the hull keeps the full extent of the points.
    hull.compute(&points[0].x, int(sizeof(Vec3)), int(points.size()), 0, 0);
    if (hull.vertices.size() == 0)
        return false;
    // The count written comes from the hull, not the descriptor: a cube's 8 corners plus its
    // centre cook to 8 vertices.
    std::vector<Vec3> hullPoints;
    hullPoints.reserve(size_t(hull.vertices.size()));
    for (int i = 0; i < hull.vertices.size(); ++i)
        hullPoints.emplace_back(hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z());
    WriteHeader(stream, kCookedConvexMesh, uint32_t(hullPoints.size()), 0);
    WritePoints(stream, hullPoints);
    return true;
}

// On false, data is left empty, but the stream may already have been read past the header.
bool ReadCookedMesh(const Stream& stream, uint32_t kind, CookedMeshData& data)
{
    data.vertices.clear();
    data.triangles.clear();
    if (stream.remainingBytes() < 20)
        return false;
    const uint32_t magic = stream.readDword();
    const uint32_t version = stream.readDword();
    const uint32_t storedKind = stream.readDword();
    const uint32_t vertexCount = stream.readDword();
    const uint32_t triangleCount = stream.readDword();
    if (magic != kCookedMeshMagic || version != kCookedMeshVersion || storedKind != kind)
        return false;
    if (vertexCount == 0 || vertexCount > kCookedMeshMaxVertices)
        return false;
    // A triangle mesh must have triangles and any other kind must have none, mirroring what the
    // two cookers write.
    if (kind == kCookedTriangleMesh ? triangleCount == 0 : triangleCount != 0)
        return false;
    // Computed in 64 bits so a huge triangle count cannot wrap and slip under the remaining size.
    // For 4 vertices and 4 triangles it is 48 + 24 = 72 bytes. The check comes before the arrays
    // are sized from the stream's counts.
    const uint64_t needed = uint64_t(vertexCount) * 12 + uint64_t(triangleCount) * 6;
    if (needed > stream.remainingBytes())
        return false;
    data.vertices.resize(vertexCount);
    stream.readBuffer(data.vertices.data(), vertexCount * 12);
    data.triangles.resize(size_t(triangleCount) * 3);
    if (triangleCount != 0)
        stream.readBuffer(data.triangles.data(), uint32_t(needed - uint64_t(vertexCount) * 12));
    bool sound = true;
    for (const Vec3& v : data.vertices)
        sound = sound && IsFinitePoint(v);
    // Keeps later lookups into the vertices within bounds.
    for (uint16_t index : data.triangles)
        sound = sound && index < vertexCount;
    if (!sound)
    {
        data.vertices.clear();
        data.triangles.clear();
    }
    return sound;
}
}
