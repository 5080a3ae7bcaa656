#include "Runtime/Core/MeshUtility/VertexWelding.h"

#include <cstring>
#include <new>

namespace
{
inline uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// The sign bit only reaches bit 31 of the first step, which the mask clears, so 0.0 and -0.0
// land in the same bucket as their equality requires.
inline uint32_t HashPosition(const Vector3f& p, uint32_t bucketMask)
{
    uint32_t h = (FloatBits(p.x) + FloatBits(p.y) * 11u - FloatBits(p.z) * 17u) & 0x7fffffffu;
    h = (h ^ (h >> 12) ^ (h >> 22)) & bucketMask;
    return h;
}

inline uint32_t NextPowerOfTwo(uint32_t n)
{
    uint32_t s = 1;
    while (s < n)
        s <<= 1;
    return s;
}
}

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap)
{
    const uint32_t n = positions.size();
    // Past this the new indices would be cut to 16 bits and point at the wrong vertices.
    if (n > kMaxWeldableVertices)
        return false;
    // Indices come from mesh data; one past the vertices would read outside the remap table.
    for (uint32_t k = 0; k < indices.size(); ++k)
        if (indices[k] >= n)
            return false;

    const uint32_t s = NextPowerOfTwo(n);
    int32_t* table = new int32_t[size_t(s) + n];
    int32_t* heads = table;
    int32_t* links = table + s;
    for (uint32_t b = 0; b < s; ++b)
        heads[b] = -1;

    remap.resize_uninitialized(n);
    uint32_t unique = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        const Vector3f p = positions[i];
        const uint32_t bucket = HashPosition(p, s - 1);
        int32_t match = -1;
        for (int32_t m = heads[bucket]; m != -1; m = links[m])
        {
            const Vector3f& q = positions[uint32_t(m)];
            if (q.x == p.x && q.y == p.y && q.z == p.z)
            {
                match = m;
                break;
            }
        }
        if (match != -1)
        {
            remap[i] = uint16_t(match);
            continue;
        }
        remap[i] = uint16_t(unique);
        positions[unique] = p;
        links[unique] = heads[bucket];
        heads[bucket] = int32_t(unique);
        ++unique;
    }
    delete[] table;

    if (unique == n)
        return false;
    positions.resize_uninitialized(unique);
    for (uint32_t k = 0; k < indices.size(); ++k)
        indices[k] = remap[indices[k]];
    return true;
}
