// The patch meshes of the heightmap: vertices of one patch with normals that see across the
// neighbouring terrains, and the patch's strip from the shared cache.
#include "Runtime/Terrain/Heightmap.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Terrain/Rendering/PatchDrawRecord.h"
#include "Runtime/Terrain/Rendering/PatchStripCache.h"
#include "Runtime/Terrain/Rendering/TerrainRenderer.h"

namespace
{
// One interleaved vertex. UploadPatchVertices describes it with hand-written byte offsets
// (position 0, normal 12, uv 24), so a field that moves or grows needs those offsets changed too.
struct PatchVertex
{
    float position[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(PatchVertex) == 32, "patch vertices are 32 bytes");

// The world height of sample (x, z), which may lie past an edge of this heightmap: there it is
// read from the neighbour on that side while the neighbour and its data exist, then clamped.
float HeightAcrossNeighbours(const Heightmap& own, const TerrainRenderer* renderer, int x, int z)
{
    // `map` is the heightmap to read and `at` the renderer whose neighbours are followed; both
    // move together along x. Without a renderer no neighbour is looked up and the final clamp
    // repeats the edge sample.
    const Heightmap* map = &own;
    const TerrainRenderer* at = renderer;
    if (at != nullptr)
    {
        if (x < 0)
        {
            if (const Heightmap* left = TerrainRenderer::GetNeighbourHeightmap(at->m_LeftNeighbor))
            {
                // Adjacent tiles share their edge samples: the left tile's last column is this
                // tile's column 0. With a left width of 33, x = -1 becomes 31, the column just
                // before the shared one.
                x += left->GetWidth() - 1;
                map = left;
                at = at->m_LeftNeighbor;
            }
        }
        else if (x >= map->GetWidth())
        {
            if (const Heightmap* right = TerrainRenderer::GetNeighbourHeightmap(at->m_RightNeighbor))
            {
                // Uses the width of the map being left, so it has to run before `map` changes.
                // With width 33, x = 33 becomes 1, because the neighbour's column 0 repeats column
                // 32 here.
                x += 1 - map->GetWidth();
                map = right;
                at = at->m_RightNeighbor;
            }
        }
        // The diagonal goes through the neighbour reached along x.
        if (z < 0)
        {
            if (const Heightmap* bottom = TerrainRenderer::GetNeighbourHeightmap(at->m_BottomNeighbor))
            {
                z += bottom->GetHeight() - 1;
                map = bottom;
            }
        }
        else if (z >= map->GetHeight())
        {
            if (const Heightmap* top = TerrainRenderer::GetNeighbourHeightmap(at->m_TopNeighbor))
            {
                z += 1 - map->GetHeight();
                map = top;
            }
        }
    }
    // GetHeight clamps both coordinates, so a side without a neighbour repeats its border sample
    // instead of reading outside the array.
    return map->GetHeight(x, z);
}
} // namespace

void Heightmap::FillPatchVertices(float* positions, int positionStride, float* normals, int normalStride, float* uvs,
                                  int uvStride, int px, int pz, int level, const TerrainRenderer* renderer) const
{
    // Samples between two vertices at this level: 1 at level 0, 4 at level 2, where a patch spans
    // 16 * 4 = 64 samples.
    const int step = 1 << level;
    const float uScale = m_Width > 1 ? 1.0f / float(m_Width - 1) : 0.0f;
    const float vScale = m_Height > 1 ? 1.0f / float(m_Height - 1) : 0.0f;
    uint8_t* position = reinterpret_cast<uint8_t*>(positions);
    uint8_t* normal = reinterpret_cast<uint8_t*>(normals);
    uint8_t* uv = reinterpret_cast<uint8_t*>(uvs);
    for (int i = 0; i < kPatchSide; ++i)
        for (int j = 0; j < kPatchSide; ++j)
        {
            // Patches advance by 16 though they have 17 vertices a side, so neighbours share a
            // border: i = 16 of patch 0 and i = 0 of patch 1 are both column 16.
            const int column = px * 16 + i;
            const int row = pz * 16 + j;
            const int x = column * step;
            const int z = row * step;
            // z runs fastest: i = 2, j = 3 is vertex 37. The strip's indices refer to this order.
            const int vertex = i * kPatchSide + j;

            // Strides count bytes, hence the uint8_t base pointers; the three outputs may be
            // interleaved or separate arrays.
            float* p = reinterpret_cast<float*>(position + vertex * positionStride);
            p[0] = float(column) * m_Scale.x * float(step);
            p[1] = GetHeight(x, z);
            p[2] = float(row) * m_Scale.z * float(step);

            float* t = reinterpret_cast<float*>(uv + vertex * uvStride);
            // The uv spans the whole terrain, not the patch: sample 0 gives 0 and sample m_Width -
            // 1 gives 1.
            t[0] = float(x) * uScale;
            t[1] = float(z) * vScale;

            // The full-resolution neighbours, whatever the level's spacing.
            const auto h = [&](int a, int b) { return HeightAcrossNeighbours(*this, renderer, a, b); };
            const float dx = (h(x + 1, z - 1) + 2.0f * h(x + 1, z) + h(x + 1, z + 1) - h(x - 1, z - 1) -
                              2.0f * h(x - 1, z) - h(x - 1, z + 1)) /
                             m_Scale.x;
            const float dz = (h(x - 1, z + 1) + 2.0f * h(x, z + 1) + h(x + 1, z + 1) - h(x - 1, z - 1) -
                              2.0f * h(x, z - 1) - h(x + 1, z - 1)) /
                             m_Scale.z;
            // The 1-2-1 weights add up to 4 on each side, across two samples, so dx and dz are 8
            // times the slope and y has to be 8 to match. A rise of 1 per unit along x gives (-8,
            // 8, 0), a 45 degree tilt.
            const Vector3f n = Normalize(Vector3f(-dx, 8.0f, -dz));
            float* out = reinterpret_cast<float*>(normal + vertex * normalStride);
            out[0] = n.x;
            out[1] = n.y;
            out[2] = n.z;
        }
}

void Heightmap::UploadPatchVertices(VBO& buffer, PatchDrawRecord& record, int px, int pz, int level,
                                    const TerrainRenderer* renderer) const
{
    PatchVertex vertices[kPatchVertexCount];
    FillPatchVertices(vertices[0].position, sizeof(PatchVertex), vertices[0].normal, sizeof(PatchVertex),
                      vertices[0].uv, sizeof(PatchVertex), px, pz, level, renderer);

    VertexBufferData data;
    // Channels and streams not set below must read as zero, not as leftover stack contents.
    std::memset(&data, 0, sizeof(data));
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
    // Both texture channels read the one coordinate.
    data.channels[kShaderChannelTexCoord0] = {0, 24, kChannelFormatFloat, 2};
    data.channels[kShaderChannelTexCoord1] = {0, 24, kChannelFormatFloat, 2};
    data.streams[0].channelMask =
        kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskTexCoord0 | kShaderChannelMaskTexCoord1;
    data.streams[0].stride = sizeof(PatchVertex);
    data.buffer = reinterpret_cast<uint8_t*>(vertices);
    data.vertexCount = kPatchVertexCount;
    buffer.UpdateVertexData(data);

    // Neighbouring terrains only influence the normals; positions come from this map's own
    // samples, so its own patch bounds are the ones to record.
    record.localBounds = GetPatchBounds(px, pz, level);
    record.firstVertex = 0;
    record.vertexCount = kPatchVertexCount;
}

// Patch position and level go unused: each patch has the same 17 x 17 vertex order, so the strip
// depends on `edgeMask` alone. Indices up to 288 fit easily in 16 bits.
void Heightmap::UploadPatchIndices(VBO& buffer, PatchDrawRecord& record, int, int, int, int edgeMask) const
{
    int count = 0;
    const uint16_t* strip = GetPatchStrip(edgeMask, count);
    IndexBufferData indices;
    indices.indices = strip;
    indices.count = count;
    // The buffer takes a bit mask of topologies, while the record below takes the plain enum
    // value.
    indices.topologyMask = 1u << kPrimitiveTriangleStripDeprecated;
    buffer.UpdateIndexData(indices);
    record.firstIndexByte = 0;
    record.indexCount = uint32_t(count);
    record.topology = kPrimitiveTriangleStripDeprecated;
}
