// The cloth cooker and reader of our cloth-mesh format. Like the collision cooker it trusts
// nothing of its descriptor beyond the addresses and strides, and the reader nothing of its stream.

#include <cmath>
#include <cstring>

#include "Platform/PhysicsKit/PhysicsKitCloth.h"

namespace PhysicsKit
{
namespace
{
const uint32_t kClothMeshMagic = 0x434B4356u;
const uint32_t kClothMeshVersion = 1;
// As many vertices as a 16-bit index can name, 0 to 65535.
const uint32_t kClothMeshMaxVertices = 65536;
// Five dwords: magic, version, flags and the two counts.
const uint32_t kHeaderBytes = 20;

bool IsFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}

// Copies and checks the whole mesh before storing anything, so a refused mesh leaves the stream
// untouched.
bool CookClothMesh(const ClothMeshDesc& desc, Stream& stream)
{
    if (desc.points == nullptr || desc.pointStrideBytes < 12 || desc.numVertices == 0 ||
        desc.numVertices > kClothMeshMaxVertices)
        return false;
    const bool shortIndices = (desc.flags & kClothMesh16BitIndices) != 0;
    const uint32_t indexSize = shortIndices ? 2 : 4;
    // A triangle takes at least 6 bytes with 16-bit indices and 12 with 32-bit ones; a larger
    // stride skips the caller's extra data.
    if (desc.triangles == nullptr || desc.numTriangles == 0 || desc.triangleStrideBytes < 3 * indexSize)
        return false;
    std::vector<Vec3> points(desc.numVertices);
    const uint8_t* pointBytes = static_cast<const uint8_t*>(desc.points);
    for (uint32_t i = 0; i < desc.numVertices; ++i)
    {
        // Copying bytes lets the caller's points lie at any alignment.
        std::memcpy(&points[i], pointBytes + size_t(i) * desc.pointStrideBytes, 12);
        if (!IsFinite(points[i]))
            return false;
    }
    std::vector<uint16_t> triangles(size_t(desc.numTriangles) * 3);
    const uint8_t* triangleBytes = static_cast<const uint8_t*>(desc.triangles);
    for (uint32_t t = 0; t < desc.numTriangles; ++t)
        for (int k = 0; k < 3; ++k)
        {
            const uint8_t* at = triangleBytes + size_t(t) * desc.triangleStrideBytes + size_t(k) * indexSize;
            uint32_t index = 0;
            if (shortIndices)
            {
                uint16_t value;
                std::memcpy(&value, at, 2);
                index = value;
            }
            else
                std::memcpy(&index, at, 4);
            // Checked at full width, before narrowing: an index of 70000 would otherwise turn into
            // 4464 and could pass for a real vertex.
            if (index >= desc.numVertices)
                return false;
            triangles[3 * t + k] = uint16_t(index);
        }
    stream.storeDword(kClothMeshMagic);
    stream.storeDword(kClothMeshVersion);
    // Only the tearable flag is stored. The index width describes the caller's arrays, and the
    // reader refuses any other flag.
    stream.storeDword(desc.flags & kClothMeshTearable);
    stream.storeDword(desc.numVertices);
    stream.storeDword(desc.numTriangles);
    for (const Vec3& p : points)
    {
        stream.storeFloat(p.x);
        stream.storeFloat(p.y);
        stream.storeFloat(p.z);
    }
    for (uint16_t index : triangles)
        stream.storeWord(index);
    return true;
}

// Checks the header, then the size, then the contents, each before the next step relies on it.
bool ReadCookedClothMesh(const Stream& stream, CookedClothMeshData& data)
{
    data = CookedClothMeshData();
    if (stream.remainingBytes() < kHeaderBytes)
        return false;
    const uint32_t magic = stream.readDword();
    const uint32_t version = stream.readDword();
    const uint32_t flags = stream.readDword();
    const uint32_t vertexCount = stream.readDword();
    const uint32_t triangleCount = stream.readDword();
    if (magic != kClothMeshMagic || version != kClothMeshVersion || (flags & ~uint32_t(kClothMeshTearable)) != 0)
        return false;
    if (vertexCount == 0 || vertexCount > kClothMeshMaxVertices || triangleCount == 0)
        return false;
    // Summed in 64 bits, since a count of 715827883 triangles times 6 would wrap to 2 in 32 bits.
    // The arrays are sized only after this test, so a damaged count cannot ask for more memory
    // than the stream's own data justifies.
    const uint64_t needed = uint64_t(vertexCount) * 12 + uint64_t(triangleCount) * 6;
    if (needed > stream.remainingBytes())
        return false;
    data.vertices.resize(vertexCount);
    stream.readBuffer(data.vertices.data(), vertexCount * 12);
    data.triangles.resize(size_t(triangleCount) * 3);
    stream.readBuffer(data.triangles.data(), triangleCount * 6);
    // Both arrays are already filled here, so a bad point or index must empty them again to keep
    // the promise that failure leaves no data.
    bool sound = true;
    for (const Vec3& v : data.vertices)
        sound = sound && IsFinite(v);
    for (uint16_t index : data.triangles)
        sound = sound && index < vertexCount;
    if (!sound)
    {
        data = CookedClothMeshData();
        return false;
    }
    data.tearable = (flags & kClothMeshTearable) != 0;
    return true;
}
}
