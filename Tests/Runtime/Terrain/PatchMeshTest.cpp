// The patch meshes: the strip of every edge mask, the vertices of a patch with normals across a
// neighbour, and their upload to and draw from a vertex buffer of the real GLES2 device.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <vector>

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/MeshUtility/TriangleStrips.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Terrain/Rendering/PatchDrawRecord.h"
#include "Runtime/Terrain/Rendering/PatchStripCache.h"
#include "Runtime/Terrain/Rendering/TerrainRenderer.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"
#include "Tests/Runtime/Terrain/TerrainTestScope.h"

namespace
{
// Corners are grid coordinates within a patch of 17 x 17 vertices, so each runs from 0 to 16.
struct Triangle
{
    int x[3];
    int z[3];
};

// The mask's strip as its drawn (non-degenerate) triangles.
std::vector<Triangle> StripTriangles(int mask)
{
    int count = 0;
    const uint16_t* strip = GetPatchStrip(mask, count);
    std::vector<Triangle> triangles;
    if (strip == nullptr)
        return triangles;
    dynamic_array<uint32_t> list;
    // The expanded list can still hold triangles that repeat an index, which is why the loop below
    // filters them.
    AppendStripAsTriangles16(strip, count, list);
    for (size_t t = 0; t + 2 < list.size(); t += 3)
    {
        // A repeated index makes a triangle without area: it draws nothing, and would fail the
        // winding check and upset the triangle count.
        const uint32_t a = list[t], b = list[t + 1], c = list[t + 2];
        if (a == b || b == c || a == c)
            continue;
        Triangle triangle;
        for (int k = 0; k < 3; ++k)
        {
            // An index is x * 17 + z, so index 70 is x = 4, z = 2.
            triangle.x[k] = int(list[t + k] / 17);
            triangle.z[k] = int(list[t + k] % 17);
        }
        triangles.push_back(triangle);
    }
    return triangles;
}

// Twice the signed area in the (x, z) plane; the patch's one winding is negative.
int DoubleArea(const Triangle& t)
{
    // The corners (0, 0), (0, 1), (1, 0) give 0 * 0 - 1 * 1 = -1, so half a grid cell counts as 1
    // and the whole patch as 512.
    return (t.x[1] - t.x[0]) * (t.z[2] - t.z[0]) - (t.z[1] - t.z[0]) * (t.x[2] - t.x[0]);
}

// Strictly inside: the point must lie on the same side of all three edges, whichever way the
// triangle winds. A point exactly on an edge counts as outside, so callers have to pick points off
// the edges.
bool Contains(const Triangle& t, double px, double pz)
{
    double sign = 0.0;
    for (int k = 0; k < 3; ++k)
    {
        const int n = (k + 1) % 3;
        const double cross = (t.x[n] - t.x[k]) * (pz - t.z[k]) - (t.z[n] - t.z[k]) * (px - t.x[k]);
        if (cross == 0.0)
            return false;
        if (sign != 0.0 && (cross > 0.0) != (sign > 0.0))
            return false;
        sign = cross;
    }
    return true;
}

// A clear bit marks a stitched side: mask 15 has none, mask 5 has two and mask 0 has all four.
int StitchedSides(int mask)
{
    int n = 0;
    for (int side = 0; side < 4; ++side)
        n += (mask & (1 << side)) == 0;
    return n;
}

// Bits 0 to 3 stand for the sides x = 0, x = 16, z = 16 and z = 0. Along a stitched side the odd
// vertices must go unused, because a patch with half the samples along that edge has no vertices
// there and the surfaces would part.
bool OnStitchedOddVertex(int mask, int x, int z)
{
    const bool odd0 = (mask & 1) == 0 && x == 0 && z % 2 == 1;
    const bool odd1 = (mask & 2) == 0 && x == 16 && z % 2 == 1;
    const bool odd2 = (mask & 4) == 0 && z == 16 && x % 2 == 1;
    const bool odd3 = (mask & 8) == 0 && z == 0 && x % 2 == 1;
    return odd0 || odd1 || odd2 || odd3;
}

// The three attributes are interleaved, so each is written with the whole struct as its stride.
struct PatchVertex
{
    float position[3];
    float normal[3];
    float uv[2];
};

std::vector<PatchVertex> FillPatch(const Heightmap& map, int px, int pz, int level, const TerrainRenderer* renderer)
{
    // 289 is 17 x 17, the vertices of a patch at every level.
    std::vector<PatchVertex> v(289);
    map.FillPatchVertices(v[0].position, sizeof(PatchVertex), v[0].normal, sizeof(PatchVertex), v[0].uv,
                          sizeof(PatchVertex), px, pz, level, renderer);
    return v;
}

using PatchStrips = GLES2DeviceFixture;
} // namespace

TEST_F(PatchStrips, EveryMaskCoversThePatchOnceWithOneWinding)
{
    TerrainTestScope scope;
    for (int mask = 0; mask < kPatchEdgeMaskCount; ++mask)
    {
        const std::vector<Triangle> triangles = StripTriangles(mask);
        // 16 x 16 cells of two triangles make 512. A stitched side leaves out its 8 odd vertices
        // and loses one triangle for each, so mask 5 has 496 and mask 0 has 480.
        EXPECT_EQ(int(triangles.size()), 512 - 8 * StitchedSides(mask)) << "mask " << mask;
        dynamic_array<uint32_t> list;
        BuildPatchTriangleList(mask, list);
        // The list built directly must hold no degenerate triangles, since the filtered strip
        // gives its exact size.
        EXPECT_EQ(list.size(), triangles.size() * 3) << "mask " << mask;

        int area = 0;
        for (const Triangle& t : triangles)
        {
            EXPECT_LT(DoubleArea(t), 0) << "mask " << mask;
            // The winding is negative, so subtracting adds up a positive area, twice that of the
            // patch. The sum alone could hide an overlap that makes up for a hole, hence the point
            // checks below.
            area -= DoubleArea(t);
            for (int k = 0; k < 3; ++k)
                EXPECT_FALSE(OnStitchedOddVertex(mask, t.x[k], t.z[k]))
                    << "mask " << mask << " uses (" << t.x[k] << ", " << t.z[k] << ")";
        }
        EXPECT_EQ(area, 2 * 256) << "mask " << mask;
        // Points off every edge and diagonal: each inside exactly one triangle.
        for (int i = 0; i < 32; ++i)
            for (int j = 0; j < 32; ++j)
            {
                // The points are half a unit apart, four to a cell. Their fractions (0.15 or 0.65
                // in x, 0.275 or 0.775 in z) reach both halves of a cell, whichever way its
                // diagonal runs.
                const double px = (i + 0.3) / 2.0;
                const double pz = (j + 0.55) / 2.0;
                int inside = 0;
                for (const Triangle& t : triangles)
                    inside += Contains(t, px, pz);
                ASSERT_EQ(inside, 1) << "mask " << mask << " at (" << px << ", " << pz << ")";
            }
    }
}

TEST_F(PatchStrips, StripsAreBuiltOnceAndNoneWithoutTheCache)
{
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int count = -1;
    // This has to run before the scope is constructed, since the strips exist only from then on.
    EXPECT_EQ(GetPatchStrip(15, count), nullptr) << "before start-up";
    EXPECT_EQ(count, 0);
    TerrainTestScope scope;
    const uint16_t* first = GetPatchStrip(15, count);
    ASSERT_NE(first, nullptr);
    // A strip of 512 triangles needs at least 514 indices, and more where rows are joined by
    // degenerate triangles.
    EXPECT_GT(count, 512 + 2 - 1);
    int again = 0;
    // The same pointer shows that the second call hands out the stored strip and does not build
    // another.
    EXPECT_EQ(GetPatchStrip(15, again), first);
    EXPECT_EQ(again, count);
    // 16 and -1 lie just outside the four-bit masks on either side.
    EXPECT_EQ(GetPatchStrip(16, again), nullptr);
    EXPECT_EQ(GetPatchStrip(-1, again), nullptr);
}

TEST_F(PatchStrips, PatchVerticesSampleTheirLevelAndSeeAcrossTheLeftNeighbour)
{
    TerrainTestScope scope;
    TerrainData& data = MakeTerrainData(65);
    Heightmap& map = data.GetHeightmap();
    // 64 sample steps over 128 x 64 units make a step 2 units in x and 1 in z, so swapped axes
    // would show in the positions.
    map.SetSize(Vector3f(128.0f, 32766.0f, 64.0f));
    const float one = 100.0f / 32766.0f;
    map.SetHeights(8, 4, 1, 1, &one, false);

    // Level 1 patch (0, 0) samples every second sample.
    const std::vector<PatchVertex> coarse = FillPatch(map, 0, 0, 1, nullptr);
    // Grid vertex (4, 2) at level 1 is sample (8, 4), the one raised above: x = 8 * 2 = 16 and z =
    // 4 * 1 = 4.
    const PatchVertex& v = coarse[4 * 17 + 2];
    EXPECT_EQ(v.position[0], 16.0f);
    EXPECT_EQ(v.position[1], 100.0f);
    EXPECT_EQ(v.position[2], 4.0f);
    EXPECT_EQ(v.uv[0], 8.0f / 64.0f);
    EXPECT_EQ(v.uv[1], 4.0f / 64.0f);
    for (int level = 0; level <= 2; ++level)
    {
        // The 64 steps hold 4 patches a side at level 0, 2 at level 1 and 1 at level 2, so the
        // last index is 3, 1 and 0. Vertex 288 of that patch is the far corner of the terrain.
        const int last = (1 << (2 - level)) - 1;
        const std::vector<PatchVertex> lastPatch = FillPatch(map, last, last, level, nullptr);
        EXPECT_EQ(lastPatch[288].uv[0], 1.0f) << level;
        EXPECT_EQ(lastPatch[288].uv[1], 1.0f) << level;
        EXPECT_EQ(FillPatch(map, 0, 0, level, nullptr)[0].uv[0], 0.0f) << level;
    }

    // Flat at the left edge without a neighbour; a left neighbour with a ridge beside the shared
    // edge bends the edge normals toward +x.
    TerrainData& leftData = MakeTerrainData(65);
    leftData.GetHeightmap().SetSize(Vector3f(128.0f, 32766.0f, 64.0f));
    std::vector<float> ridge(65, 0.5f);
    // Column 63 is one sample short of the shared edge, which is column 64 of the left map. The
    // ridge fills the whole column, so every row next to the edge sees the same height, 0.5 *
    // 32766 = 16383.
    leftData.GetHeightmap().SetHeights(63, 0, 1, 65, ridge.data(), false);
    TerrainRenderer own(&data);
    TerrainRenderer left(&leftData);
    // Vertex 8 of patch (0, 1) is sample (0, 24): on the left edge, away from the map's corners
    // and from the raised sample at (8, 4).
    const std::vector<PatchVertex> alone = FillPatch(map, 0, 1, 0, &own);
    EXPECT_EQ(alone[8].normal[0], 0.0f);
    EXPECT_EQ(alone[8].normal[1], 1.0f);
    own.SetNeighbors(&left, nullptr, nullptr, nullptr);
    const std::vector<PatchVertex> stitched = FillPatch(map, 0, 1, 0, &own);
    // x = -1 reads the left map's sample 63: dx = -4 x 16383 / 2.
    const Vector3f expected = Normalize(Vector3f(4.0f * 16383.0f / 2.0f, 8.0f, 0.0f));
    // The slope gives 4 * 16383 / 2 = 32766 along x against 8 upwards, so the normal lies almost
    // flat.
    EXPECT_NEAR(stitched[8].normal[0], expected.x, 1e-6f);
    EXPECT_NEAR(stitched[8].normal[1], expected.y, 1e-6f);
    EXPECT_EQ(stitched[1 * 17 + 8].normal[1], 1.0f) << "one sample in, the neighbour is not read";

    // A neighbour whose data is gone counts as missing.
    DeleteObject(&leftData);
    const std::vector<PatchVertex> gone = FillPatch(map, 0, 1, 0, &own);
    EXPECT_EQ(gone[8].normal[1], 1.0f);
}

TEST_F(PatchStrips, UploadedBuffersDrawThePatch)
{
    TerrainTestScope scope;
    // 32 steps over 32 units put the samples one unit apart, so patch (0, 0) spans 0 to 16 and,
    // with no heights set, stays flat at 0.
    Heightmap& map = MakeTerrainData(33).GetHeightmap();
    map.SetSize(Vector3f(32.0f, 1.0f, 32.0f));
    for (int mask : {15, 0, 5})
    {
        VBO* buffer = m_Device->CreateVBO();
        PatchDrawRecord record;
        map.UploadPatchVertices(*buffer, record, 0, 0, 0, nullptr);
        map.UploadPatchIndices(*buffer, record, 0, 0, 0, mask);
        int count = 0;
        GetPatchStrip(mask, count);
        // The vertex count is the same for every mask: stitching changes only which vertices the
        // indices use.
        EXPECT_EQ(record.vertexCount, 289u);
        EXPECT_EQ(record.indexCount, uint32_t(count));
        EXPECT_EQ(record.topology, kPrimitiveTriangleStripDeprecated);
        EXPECT_EQ(record.localBounds.GetMin(), Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(record.localBounds.GetMax(), Vector3f(16.0f, 0.0f, 16.0f));

        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
        m_Device->BeginFrame();
        // Patch x 0..16 to clip x -0.5..0.5, z 0..16 to clip y -0.5..0.5.
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // The matrix is stored by columns: x is scaled by 1/16 into clip x, z into clip y, and the
        // height is dropped. The last column moves both by -0.5, so 16 lands at 1 - 0.5 = 0.5.
        const float world[16] = {1.0f / 16, 0, 0, 0, 0, 0, 0, 0, 0, 1.0f / 16, 0, 0, -0.5f, -0.5f, 0, 1};
        m_Device->LoadProjectionMatrix(identity);
        m_Device->SetViewMatrix(identity);
        m_Device->SetWorldMatrix(world);
        const float green[4] = {0, 1, 0, 1};
        m_Device->SetColor(green);
        TextureCombinersHandle none = m_Device->MakeTextureCombiners(0, nullptr);
        m_Device->ApplyTextureCombinersPrepared(none, nullptr, nullptr);
        m_Device->FreeTextureCombiners(none);
        VertexChannelBindings bindings;
        // Only positions are bound, so the normals and texture coordinates in the buffer play no
        // part and the colour is the one set above.
        bindings.Bind(kShaderChannelVertex, 1);
        // Created right before the draw so that it records the calls of the draw alone.
        GLRecorder recorder;
        buffer->DrawVBO(bindings, record.firstIndexByte, record.indexCount, record.topology, record.firstVertex,
                        record.vertexCount);
        const std::vector<GLCall> draws = recorder.Named("DrawElements");
        ASSERT_EQ(draws.size(), 1u) << mask;
        EXPECT_EQ(draws[0].args[0], GL_TRIANGLE_STRIP) << mask;
        EXPECT_EQ(draws[0].args[1], count) << mask;
        const std::array<int, 4> inside = DisplayPixel(m_Width / 2, m_Height / 2);
        // 3/10 and 7/10 of the screen are clip -0.4 and 0.4, just inside the patch's corner at
        // 0.5, while 1/8 is clip -0.75, outside it.
        const std::array<int, 4> nearCorner = DisplayPixel(m_Width * 3 / 10, m_Height * 7 / 10);
        const std::array<int, 4> outside = DisplayPixel(m_Width / 8, m_Height / 8);
        EXPECT_EQ(inside, (std::array<int, 4>{0, 255, 0, 255})) << mask;
        EXPECT_EQ(nearCorner, (std::array<int, 4>{0, 255, 0, 255})) << mask;
        EXPECT_EQ(outside, (std::array<int, 4>{0, 0, 0, 255})) << mask;
        m_Device->EndFrame();
        m_Device->DeleteVBO(buffer);
    }
}
