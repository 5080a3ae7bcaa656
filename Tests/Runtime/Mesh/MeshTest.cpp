/*
 * Drives Mesh through its public calls and compares the state read back, along with the messages
 * caught by LogCapture. Vertices come first in nearly every test, because index data and the
 * per-vertex channels are checked against the vertex count. For refused calls the tests look at
 * the message and often also at the data, which has to be what it was before. The last test
 * changes the global g_GraphicsCaps and has to put it back.
 */
#include "Runtime/Mesh/Mesh.h"

#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <gtest/gtest.h>

#include "Tests/Runtime/Mesh/LogCapture.h"
#include "Tests/Runtime/Mesh/MeshFixture.h"

namespace
{
// Builds the expected vector inside a macro argument: a bare braced list would be split at its
// commas by the preprocessor, while the parentheses of this call hold it together.
std::vector<int> Ints(std::initializer_list<int> v)
{
    return std::vector<int>(v);
}
} // namespace

TEST_F(MeshFixture, NewMeshHasOneEmptySubMeshAndZeroBounds)
{
    Mesh* mesh = NewMesh();
    ASSERT_EQ(1, mesh->GetSubMeshCount());
    // The submesh exists before it has indices, so SetTriangles on submesh 0 works without a
    // SetSubMeshCount call first.
    EXPECT_EQ(0u, mesh->GetSubMesh(0).indexCount);
    EXPECT_EQ(0, mesh->GetPrimitiveCount());
    EXPECT_EQ(Vector3f(0, 0, 0), mesh->GetBounds().m_Extent);
    EXPECT_TRUE(mesh->IsReadable());
    EXPECT_EQ(43, mesh->GetDynamicClassID());
}

TEST_F(MeshFixture, SetVerticesChecksCountsAndKeepsOrRecomputesBounds)
{
    {
        SCOPED_TRACE("65535 positions succeed, 65536 are refused");
        LogCapture log;
        Mesh* mesh = NewMesh();
        std::vector<Vector3f> many(65536, Vector3f(1, 2, 3));
        mesh->SetVertices(many.data(), 65535);
        EXPECT_EQ(65535u, mesh->GetVertexCount());
        mesh->SetVertices(many.data(), 65536);
        EXPECT_EQ(1, log.Count("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
        EXPECT_EQ(65535u, mesh->GetVertexCount());
    }
    {
        SCOPED_TRACE("3 positions under an index 5 are refused");
        LogCapture log;
        // Index 5 needs at least six vertices, so a shorter array would leave the triangle
        // pointing past the end.
        Mesh* mesh = NewMeshWithVertices(6, {0, 1, 5});
        const Vector3f three[3] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
        mesh->SetVertices(three, 3);
        EXPECT_EQ(1, log.Count("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                               "referenced by the triangles array."));
        EXPECT_EQ(6u, mesh->GetVertexCount());
        EXPECT_EQ(Vector3f(5, 1, 0), mesh->GetVertexData().GetVertexBegin()[5]);
    }
    {
        SCOPED_TRACE("the same count keeps the bounds, another count recomputes them");
        Mesh* mesh = NewMeshWithVertices(3);
        const AABB before = mesh->GetBounds();
        EXPECT_EQ(Vector3f(1, 0.5f, 0), before.m_Center);
        const Vector3f far[3] = {{100, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        // The count is still three, so the old bounds stay even though x = 100 lies far outside
        // them. A caller that moves vertices without changing their number must renew the bounds
        // itself.
        mesh->SetVertices(far, 3);
        EXPECT_EQ(before.m_Center, mesh->GetBounds().m_Center);
        // Now the count changes and the bounds are rebuilt from the two positions: x runs from 0
        // to 100, giving the centre 50.
        mesh->SetVertices(far, 2);
        EXPECT_EQ(Vector3f(50, 0, 0), mesh->GetBounds().m_Center);
    }
}

TEST_F(MeshFixture, GrowingVerticesGivesWhiteColoursAndZeroNormals)
{
    Mesh* mesh = NewMeshWithVertices(3);
    const ColorRGBA32 red[3] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    const Vector3f up[3] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    mesh->SetColors32(red, 3);
    mesh->SetNormals(up, 3);
    const Vector3f five[5] = {};
    // Both channels exist before the growth from three to five, so vertices 0 to 2 must keep their
    // values and 3 and 4 get defaults. Those differ by channel: filling new vertices with plain
    // zeros would break the white colours.
    mesh->SetVertices(five, 5);
    std::vector<ColorRGBA32> colors;
    mesh->GetColors32(colors);
    ASSERT_EQ(5u, colors.size());
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), colors[2]);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), colors[3]);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), colors[4]);
    EXPECT_EQ(Vector3f(0, 1, 0), mesh->GetVertexData().GetNormalBegin()[2]);
    EXPECT_EQ(Vector3f(0, 0, 0), mesh->GetVertexData().GetNormalBegin()[4]);
}

TEST_F(MeshFixture, ChannelSettersRefuseWrongCountsAndRemoveOnNull)
{
    LogCapture log;
    Mesh* mesh = NewMeshWithVertices(3);
    const Vector2f uv[2] = {};
    mesh->SetUV(1, uv, 2);
    EXPECT_EQ(1, log.Count("Mesh.uv2 is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."));
    const Vector3f n[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh->SetNormals(n, 3);
    EXPECT_TRUE(mesh->GetAvailableChannels() & kShaderChannelMaskNormal);
    // Null with a count of 0 is a request to remove the channel, not a wrong count.
    mesh->SetNormals(nullptr, 0);
    EXPECT_FALSE(mesh->GetAvailableChannels() & kShaderChannelMaskNormal);
    // Under this compression level the same valid array adds no normals. The check only means
    // something because the channel was removed just before.
    mesh->SetStreamCompression(1);
    mesh->SetNormals(n, 3);
    EXPECT_FALSE(mesh->GetAvailableChannels() & kShaderChannelMaskNormal);
    const ColorRGBAf half[3] = {{0.5f, 2, -1, 1}, {}, {}};
    mesh->SetStreamCompression(0);
    mesh->SetColors(half, 3);
    std::vector<ColorRGBA32> c;
    mesh->GetColors32(c);
    // Each component is clamped to 0..1, scaled by 255 and rounded: 0.5 gives 127.5 and so 128, 2
    // gives 255, -1 gives 0.
    EXPECT_EQ(ColorRGBA32(128, 255, 0, 255), c[0]);
}

TEST_F(MeshFixture, SetTrianglesValidatesAndReadsBackByTopology)
{
    // The message may come from SetTriangles or from the GetTriangles call after it; a null
    // message means the log is not checked. The last member is what GetTriangles must return,
    // empty when either call fails.
    struct Case
    {
        const char* name;
        std::vector<uint32_t> indices;
        int topology;
        bool accepted;
        const char* message;
        std::vector<int> triangles;
    };
    // A quad 0 1 2 3 reads back as 0 1 2 and 0 2 3, and an index left over after the last full
    // quad is ignored. In a strip every second triangle has its first two indices swapped to keep
    // the winding, so 1 2 3 becomes 2 1 3. Dropping a degenerate triangle doesn't shift that
    // alternation: in 0 0 1 2 the first is skipped and the second still comes out swapped, as 1 0
    // 2.
    const Case cases[] = {
        {"quads", {0, 1, 2, 3}, kPrimitiveQuads, true, nullptr, Ints({0, 1, 2, 0, 2, 3})},
        {"quads with a trailing index", {0, 1, 2, 3, 4}, kPrimitiveQuads, true, nullptr, Ints({0, 1, 2, 0, 2, 3})},
        {"strip", {0, 1, 2, 3}, kPrimitiveTriangleStripDeprecated, true, nullptr, Ints({0, 1, 2, 2, 1, 3})},
        {"strip with a degenerate first triangle", {0, 0, 1, 2}, kPrimitiveTriangleStripDeprecated, true, nullptr, Ints({1, 0, 2})},
        {"4 triangle indices", {0, 1, 2, 3}, kPrimitiveTriangles, false,
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.", {}},
        {"4 line indices", {0, 1, 2, 3}, kPrimitiveLines, true, "Failed getting triangles. Submesh topology is lines or points.", {}},
        {"index -1 as int32", {0, 1, 0xffffffffu}, kPrimitiveTriangles, false,
         "Failed setting triangles. Some indices are referencing out of bounds vertices.", {}},
        {"index at the vertex count", {0, 1, 8}, kPrimitiveTriangles, false,
         "Failed setting triangles. Some indices are referencing out of bounds vertices.", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // A new mesh for each case, so a refused call can be recognised by an index count that is
        // still 0.
        Mesh* mesh = NewMeshWithVertices(8);
        EXPECT_EQ(c.accepted, mesh->SetTriangles(c.indices.data(), int(c.indices.size()), 0, c.topology, Mesh::kFromScript));
        std::vector<int> triangles;
        mesh->GetTriangles(triangles);
        EXPECT_EQ(c.triangles, triangles);
        if (c.message)
        {
            EXPECT_EQ(1, log.Count(c.message));
        }
        if (!c.accepted)
        {
            EXPECT_EQ(0, mesh->GetTotalIndexCount());
        }
    }
}

TEST_F(MeshFixture, SubMeshesShareOneIndexBufferInOrder)
{
    Mesh* mesh = NewMeshWithVertices(8);
    // Has to come before the calls below, since SetTriangles refuses a submesh index at or beyond
    // the count.
    mesh->SetSubMeshCount(3);
    const uint32_t tri[3] = {0, 1, 2};
    const uint32_t quad[4] = {3, 4, 5, 6};
    const uint32_t line[2] = {6, 7};
    ASSERT_TRUE(mesh->SetTriangles(tri, 3, 0, kPrimitiveTriangles, 0));
    ASSERT_TRUE(mesh->SetTriangles(quad, 4, 1, kPrimitiveQuads, 0));
    ASSERT_TRUE(mesh->SetTriangles(line, 2, 2, kPrimitiveLines, 0));
    // Indices are stored as 16 bits even when passed as 32: three of them take 6 bytes. The vertex
    // range comes from the lowest and highest index, 3 to 6, hence four vertices.
    EXPECT_EQ(6u, mesh->GetSubMesh(1).firstByte);
    EXPECT_EQ(3u, mesh->GetSubMesh(1).firstVertex);
    EXPECT_EQ(4u, mesh->GetSubMesh(1).vertexCount);
    // One triangle, one quad counted as two triangles, and one line.
    EXPECT_EQ(1 + 2 + 1, mesh->GetPrimitiveCount());

    // Growing submesh 0 by 6 indices moves submesh 1 by 12 bytes and keeps its indices.
    const uint32_t nine[9] = {0, 1, 2, 2, 1, 0, 0, 2, 1};
    ASSERT_TRUE(mesh->SetTriangles(nine, 9, 0, kPrimitiveTriangles, 0));
    EXPECT_EQ(18u, mesh->GetSubMesh(1).firstByte);
    std::vector<int> indices;
    mesh->GetIndices(indices, 1);
    EXPECT_EQ(Ints({3, 4, 5, 6}), indices);
    uint32_t a, b, c;
    // Triangles are numbered across submeshes: 0 to 2 are in submesh 0, 3 and 4 are the halves of
    // the quad. Number 5 fails because the line submesh adds no triangles.
    ASSERT_TRUE(mesh->GetTriangle(3, a, b, c));
    EXPECT_EQ(3u, a);
    EXPECT_EQ(5u, c);
    EXPECT_FALSE(mesh->GetTriangle(5, a, b, c));

    // 3 to 1 cuts the buffer at submesh 1's first byte; 1 to 3 appends empty submeshes at its end.
    mesh->SetSubMeshCount(1);
    EXPECT_EQ(9, mesh->GetTotalIndexCount());
    mesh->SetSubMeshCount(3);
    EXPECT_EQ(18u, mesh->GetSubMesh(2).firstByte);
    EXPECT_EQ(0u, mesh->GetSubMesh(2).indexCount);

    LogCapture log;
    // The vector still holds the quad's indices from the earlier read, so finding it empty shows
    // that a failed call clears its output.
    mesh->GetIndices(indices, 3);
    EXPECT_TRUE(indices.empty());
    EXPECT_EQ(1, log.Count("Failed getting indices. Submesh index is out of bounds."));
    EXPECT_FALSE(mesh->SetTriangles(tri, 3, 3, kPrimitiveTriangles, 0));
    EXPECT_EQ(1, log.Count("Failed setting triangles. Submesh index is out of bounds."));
    mesh->SetSubMeshCount(0);
    EXPECT_EQ(0, mesh->GetSubMeshCount());
    EXPECT_EQ(0, mesh->GetTotalIndexCount());
}

TEST_F(MeshFixture, ClearRecalculateNormalsAndSkin)
{
    Mesh* mesh = NewMesh();
    const Vector3f tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(tri, 3);
    const uint16_t idx[3] = {0, 1, 2};
    // The flag must match the element type of the array; the 32-bit arrays elsewhere pass no such
    // flag.
    ASSERT_TRUE(mesh->SetTriangles(idx, 3, 0, kPrimitiveTriangles, Mesh::k16BitIndices));
    mesh->RecalculateNormals();
    // The edges (1,0,0) and (0,1,0) have the cross product (0,0,1), and all three vertices belong
    // to this single triangle.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Vector3f(0, 0, 1), mesh->GetVertexData().GetNormalBegin()[i]);

    LogCapture log;
    BoneInfluence skin[3] = {};
    skin[0] = {{0.5f, 0.5f, 0, 0}, {1, 2, 0, 0}};
    // Weights summing to 0 in the first two slots follow the first bone.
    skin[1] = {{0, 0, 1, 0}, {3, 4, 5, 0}};
    skin[2] = {{1, 0, 0, 0}, {7, 0, 0, 0}};
    EXPECT_FALSE(mesh->SetBoneWeights(skin, 2));
    EXPECT_EQ(1, log.Count("Mesh.boneWeights is out of bounds."));
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 3));
    EXPECT_EQ(kShaderChannelMaskVertex | kShaderChannelMaskNormal, mesh->GetVertexData().GetStream(0).channelMask);
    // Position and normal, three floats each: 2 * 12 bytes.
    EXPECT_EQ(24, mesh->GetVertexData().GetStream(0).stride);
    // Two-bone weights are rescaled to sum to 1. For vertex 1 both kept weights are 0 and there is
    // nothing to divide by, so the first bone gets the full weight.
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh->GetBoneWeights(2));
    EXPECT_EQ(0.5f, two[0].weight[0]);
    EXPECT_EQ(1.0f, two[1].weight[0]);
    EXPECT_EQ(0.0f, two[1].weight[1]);
    // The one-bone form is a plain int per vertex, the bone index without a weight.
    EXPECT_EQ(7, static_cast<const int*>(mesh->GetBoneWeights(1))[2]);
    EXPECT_EQ(nullptr, mesh->GetBoneWeights(3));
    EXPECT_EQ(7, mesh->GetMaxBoneIndex());

    // One pose for each bone up to the highest index used, 7.
    std::vector<Matrix4x4f> poses(8, Matrix4x4f::identity);
    mesh->SetBindposes(poses.data(), 8);
    const std::vector<MinMaxAABB>& bounds = mesh->GetCachedBonesBounds();
    ASSERT_EQ(8u, bounds.size());
    // Only vertex 2 at (0,1,0) follows bone 7, and the identity pose leaves it there. No vertex
    // uses bone 6, so its box stays empty.
    EXPECT_EQ(Vector3f(0, 1, 0), bounds[7].m_Max);
    EXPECT_TRUE(bounds[6].IsEmpty());

    const AABB box = mesh->GetBounds();
    mesh->Clear(true);
    EXPECT_EQ(1, mesh->GetSubMeshCount());
    EXPECT_EQ(0u, mesh->GetVertexCount());
    EXPECT_EQ(box.m_Center, mesh->GetBounds().m_Center);
    EXPECT_TRUE(mesh->GetSkin().empty());
    EXPECT_EQ(nullptr, mesh->GetBoneWeights(4));
}

TEST_F(MeshFixture, LayoutPolicyFollowsStreamCompressionAndTheHalfFloatCapability)
{
    struct Case
    {
        bool halfFloats;
        int compression;
        const VertexChannelsLayout* expected;
    };
    // Without half-float support even level 2 falls back to full precision; with it, the level
    // alone decides.
    const Case cases[] = {
        {false, 2, &kVertexChannelsFullPrecision}, {true, 2, &kVertexChannelsByteNormals},
        {true, 1, &kVertexChannelsHalf},           {true, 0, &kVertexChannelsFullPrecision},
    };
    // The flag is global to the test process, so it is saved here and restored after the loop.
    const bool saved = g_GraphicsCaps.supportsHalfFloatVertices;
    for (const Case& c : cases)
    {
        g_GraphicsCaps.supportsHalfFloatVertices = c.halfFloats;
        Mesh* mesh = NewMesh();
        mesh->SetStreamCompression(c.compression);
        const VertexChannelsLayout layout = mesh->GetChannelsLayout();
        // An EXPECT lets the loop run on to the restore below, where a failing ASSERT would return
        // early and leave the flag changed for later tests.
        EXPECT_EQ(0, std::memcmp(&layout, c.expected, sizeof(layout))) << c.halfFloats << " " << c.compression;
    }
    g_GraphicsCaps.supportsHalfFloatVertices = saved;
}
