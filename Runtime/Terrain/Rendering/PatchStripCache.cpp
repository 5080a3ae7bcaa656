/*
 * Builds the triangles of a patch of 17 x 17 vertices for an edge mask, turns them into one strip
 * and keeps the strip per mask. BuildPatchTriangleList covers the patch without overlap from three
 * kinds of pieces: fans along the stitched sides, corner pieces where a stitched side ends, and a
 * plain grid for the rest. GetPatchStrip runs it the first time a mask is asked for and stores the
 * result in 16-bit indices. The slots exist between CreatePatchStripCache and
 * DestroyPatchStripCache.
 */
#include "Runtime/Terrain/Rendering/PatchStripCache.h"

#include <new>

#include "Runtime/Core/MeshUtility/TriangleStrips.h"

namespace
{
struct PatchStrip
{
    // Set on the first attempt even if that gives no strip, so built with empty indices means the
    // mask is not tried again.
    bool built = false;
    dynamic_array<uint16_t> indices;
};

PatchStrip* gStrips = nullptr;

struct Vertex
{
    int x;
    int z;
};

class TriangleListBuilder
{
public:
    explicit TriangleListBuilder(dynamic_array<uint32_t>& out) : m_Out(out) {}

    // Flattens grid positions to x * 17 + z: (1, 2) becomes 19, and the last vertex (16, 16)
    // becomes 288.
    void Add(Vertex a, Vertex b, Vertex c)
    {
        m_Out.push_back(uint32_t(a.x * 17 + a.z));
        m_Out.push_back(uint32_t(b.x * 17 + b.z));
        m_Out.push_back(uint32_t(c.x * 17 + c.z));
    }

    // A corner written as the corner at x 0..2, z 0..2; mirrored triangles are reversed so that
    // every triangle keeps the one winding.
    void AddCorner(const Vertex (*triangles)[3], int count, bool mirrorX, bool mirrorZ)
    {
        // Mirroring one axis flips the winding and mirroring both restores it. With only z
        // mirrored, (1, 1), (0, 2), (1, 2) becomes (1, 15), (0, 14), (1, 14) and is added back to
        // front.
        const bool reverse = mirrorX != mirrorZ;
        for (int t = 0; t < count; ++t)
        {
            Vertex v[3];
            for (int k = 0; k < 3; ++k)
                v[k] = Vertex{mirrorX ? 16 - triangles[t][k].x : triangles[t][k].x,
                              mirrorZ ? 16 - triangles[t][k].z : triangles[t][k].z};
            if (reverse)
                Add(v[2], v[1], v[0]);
            else
                Add(v[0], v[1], v[2]);
        }
    }

private:
    dynamic_array<uint32_t>& m_Out;
};

// The corner at x 0..2, z 0..2 (sides 0 and 3).
const Vertex kCornerBoth[4][3] = {
    {{1, 1}, {0, 2}, {1, 2}}, {{2, 0}, {1, 1}, {2, 1}}, {{1, 1}, {0, 0}, {0, 2}}, {{1, 1}, {2, 0}, {0, 0}}};
// Only the side along z = 0 stitched.
const Vertex kCornerAlongZ[3][3] = {{{1, 1}, {0, 0}, {0, 1}}, {{2, 0}, {1, 1}, {2, 1}}, {{1, 1}, {2, 0}, {0, 0}}};
// Only the side along x = 0 stitched.
const Vertex kCornerAlongX[3][3] = {{{1, 2}, {1, 1}, {0, 2}}, {{1, 1}, {0, 0}, {0, 2}}, {{0, 0}, {1, 1}, {1, 0}}};

bool Stitched(int mask, int side)
{
    return (mask & (1 << side)) == 0;
}
} // namespace

void BuildPatchTriangleList(int mask, dynamic_array<uint32_t>& triangles)
{
    triangles.clear();
    TriangleListBuilder list(triangles);
    // Fans along the stitched sides, from 2 to 14.
    for (int side = 0; side < 4; ++side)
    {
        if (!Stitched(mask, side))
            continue;
        // Each step spans two cells and leaves out the odd border vertex k + 1. On side 0 with k =
        // 2 the outer edge runs straight from (0, 2) to (0, 4), and all three triangles meet at
        // (1, 3).
        for (int k = 2; k <= 12; k += 2)
        {
            switch (side)
            {
            case 0:
                list.Add({1, k}, {0, k}, {1, k + 1});
                list.Add({0, k}, {0, k + 2}, {1, k + 1});
                list.Add({0, k + 2}, {1, k + 2}, {1, k + 1});
                break;
            case 1:
                list.Add({15, k}, {15, k + 1}, {16, k});
                list.Add({16, k}, {15, k + 1}, {16, k + 2});
                list.Add({16, k + 2}, {15, k + 1}, {15, k + 2});
                break;
            case 2:
                list.Add({k, 16}, {k + 1, 15}, {k, 15});
                list.Add({k + 1, 15}, {k, 16}, {k + 2, 16});
                list.Add({k + 2, 16}, {k + 2, 15}, {k + 1, 15});
                break;
            default:
                list.Add({k, 0}, {k, 1}, {k + 1, 1});
                list.Add({k + 1, 1}, {k + 2, 0}, {k, 0});
                list.Add({k + 2, 0}, {k + 1, 1}, {k + 2, 1});
                break;
            }
        }
    }

    // Corners 0..3: (side along x, side along z, mirror x, mirror z).
    const int corners[4][4] = {{0, 2, 0, 1}, {1, 2, 1, 1}, {0, 3, 0, 0}, {1, 3, 1, 0}};
    // A corner with neither side stitched adds nothing here, because the grid below reaches it.
    for (const int* corner : corners)
    {
        const bool alongX = Stitched(mask, corner[0]);
        const bool alongZ = Stitched(mask, corner[1]);
        const bool mirrorX = corner[2] != 0;
        const bool mirrorZ = corner[3] != 0;
        if (alongX && alongZ)
            list.AddCorner(kCornerBoth, 4, mirrorX, mirrorZ);
        else if (alongZ)
            list.AddCorner(kCornerAlongZ, 3, mirrorX, mirrorZ);
        else if (alongX)
            list.AddCorner(kCornerAlongX, 3, mirrorX, mirrorZ);
    }

    // The grid gives up one row of cells at each stitched side. Mask 14 stitches side 0 only: x
    // runs 1..15 and z 0..15, which gives 480 triangles here, next to 18 from the fan and 6 from
    // two corners.
    const int x0 = Stitched(mask, 0) ? 1 : 0;
    const int x1 = Stitched(mask, 1) ? 15 : 16;
    const int z0 = Stitched(mask, 3) ? 1 : 0;
    const int z1 = Stitched(mask, 2) ? 15 : 16;
    for (int z = z0; z < z1; ++z)
        for (int x = x0; x < x1; ++x)
        {
            list.Add({x, z}, {x, z + 1}, {x + 1, z + 1});
            list.Add({x, z}, {x + 1, z + 1}, {x + 1, z});
        }
}

void CreatePatchStripCache()
{
    if (gStrips == nullptr)
        gStrips = new PatchStrip[kPatchEdgeMaskCount];
}

void DestroyPatchStripCache()
{
    delete[] gStrips;
    // Null lets the cache be made again later. Strip pointers handed out earlier are invalid from
    // here on.
    gStrips = nullptr;
}

// The cache keeps ownership of the returned indices; a filled slot is not changed again before the
// cache is destroyed.
const uint16_t* GetPatchStrip(int mask, int& count)
{
    count = 0;
    if (gStrips == nullptr || mask < 0 || mask >= kPatchEdgeMaskCount)
        return nullptr;
    PatchStrip& slot = gStrips[mask];
    if (!slot.built)
    {
        slot.built = true;
        dynamic_array<uint32_t> triangles;
        BuildPatchTriangleList(mask, triangles);
        dynamic_array<uint32_t> strip;
        // A list that gives no single strip keeps the slot empty: such patches draw nothing.
        if (Stripify(triangles.data(), uint32_t(triangles.size()), strip))
        {
            // The largest vertex index in the list is 288, which fits in 16 bits.
            slot.indices.resize_uninitialized(strip.size());
            for (size_t i = 0; i < strip.size(); ++i)
                slot.indices[i] = uint16_t(strip[i]);
        }
    }
    count = int(slot.indices.size());
    return count != 0 ? slot.indices.data() : nullptr;
}
