/*
 * Tests how draws are merged: static batches that join index ranges of one buffer, dynamic batches
 * that copy transformed vertices into a shared chunk, and the batcher that decides what is
 * collected at all. A recording device and its buffers keep the indices, vertices and calls they
 * receive, so the tests compare exact output and frame statistics without a GPU. Batches follow a
 * begin, add, end order, and the draw shows up only after the end call. The remaining tests cover
 * the channel, binding and buffer helpers beneath.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/RenderBatcher.h"
#include "Runtime/GfxDevice/VectorKernels.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Positions only, one stream.
struct PositionMesh
{
    std::vector<float> positions;
    std::vector<uint16_t> indices;
    // Both views point into the vectors above, so they hold only while this object lives and
    // neither vector is resized. A copied PositionMesh would still point into the object it was
    // copied from.
    VertexBufferData vertices = {};
    IndexBufferData indexData = {};

    PositionMesh(int vertexCount, std::vector<uint16_t> idx) : positions(size_t(vertexCount) * 3), indices(std::move(idx))
    {
        // Each float equals its own index, so vertex v is (3v, 3v + 1, 3v + 2) and later checks
        // can name the expected value: vertex 0 has z = 2.
        for (size_t i = 0; i < positions.size(); ++i)
            positions[i] = float(i);
        vertices.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        vertices.streams[0] = StreamInfo{kShaderChannelMaskVertex, 0, 12, 0, 0};
        vertices.buffer = reinterpret_cast<uint8_t*>(positions.data());
        vertices.vertexCount = vertexCount;
        indexData.indices = indices.data();
        indexData.count = int(indices.size());
    }
};

// Feeds the position to target 1, which counts as direct wiring; the bindings test below shows
// that target 0 does not.
VertexChannelBindings PositionBindings()
{
    VertexChannelBindings b;
    b.Bind(kShaderChannelVertex, 1);
    return b;
}

TEST(StaticBatching, StripsJoinWithDegenerateIndices)
{
    ScopedRecordingGfxDevice device;
    RecordingVBO vbo;
    const std::vector<uint16_t> indices = {0, 1, 2, 3, 4, 5, 6};
    IndexBufferData data = {indices.data(), int(indices.size())};
    device->BeginStaticBatching(PositionBindings(), kPrimitiveTriangleStripDeprecated);
    device->StaticBatchMesh(0, 4, data, 0, 4);
    // The offset 8 is in bytes: it skips four 16-bit indices and starts at index value 4.
    device->StaticBatchMesh(4, 3, data, 8, 3);
    device->EndStaticBatching(vbo, Matrix4x4f::identity, 0);

    ASSERT_EQ(vbo.draws.size(), 1u);
    // 4 + 2 + 3 + 1: the degenerate pair (3, 4), and the odd strip's last index once more.
    EXPECT_EQ(vbo.draws[0].indices, (std::vector<uint16_t>{0, 1, 2, 3, 3, 4, 4, 5, 6, 6}));
    // The drawn range is the union of both submeshes, 0 to 4 and 4 to 7, with the end exclusive.
    EXPECT_EQ(vbo.draws[0].vertexRangeBegin, 0u);
    EXPECT_EQ(vbo.draws[0].vertexRangeEnd, 7u);
    const GfxDeviceStats::DrawStats& stats = device->GetFrameStats().GetDrawStats();
    // Two objects but one batch. The triangle count includes the degenerate ones: ten indices less
    // two give 8.
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.batchedObjects, 2);
    // A strip of n indices draws n - 2 primitives.
    EXPECT_EQ(stats.batchedTriangles, 8);
    EXPECT_EQ(stats.batchedVertices, 7);
    EXPECT_EQ(GetStaticBatchIndexCapacity(), 49152);
}

TEST(StaticBatching, ASubmeshPastTheCapacityIsLeftOut)
{
    ScopedRecordingGfxDevice device;
    RecordingVBO vbo;
    // Leaves room for exactly three more indices. The values can all be zero because only counts
    // are checked.
    std::vector<uint16_t> indices(GetStaticBatchIndexCapacity() - 3, 0);
    IndexBufferData data = {indices.data(), int(indices.size())};
    device->BeginStaticBatching(PositionBindings(), kPrimitiveTriangles);
    device->StaticBatchMesh(0, 3, data, 0, uint32_t(indices.size()));
    // Six indices do not fit in the remaining three, so the whole submesh is dropped and not cut.
    // The batch stays open, and the next submesh of three fills it exactly.
    device->StaticBatchMesh(0, 3, data, 0, 6);
    device->StaticBatchMesh(0, 3, data, 0, 3);
    device->EndStaticBatching(vbo, Matrix4x4f::identity, 0);
    EXPECT_EQ(vbo.draws[0].indices.size(), size_t(GetStaticBatchIndexCapacity()));
    // The submesh left out is not counted as batched, which is why three calls give 2.
    EXPECT_EQ(device->GetFrameStats().GetDrawStats().batchedObjects, 2);
}

TEST(DynamicBatching, TwoQuadMeshesGiveTwelveRebasedIndices)
{
    ScopedRecordingGfxDevice device;
    PositionMesh quad(4, {0, 1, 2, 3});
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(0, 0, 10));
    // Both limits count source data: two quads of four vertices and four indices. The chunk itself
    // receives twelve indices, because each quad is written as two triangles.
    ASSERT_TRUE(device->BeginDynamicBatching(PositionBindings(), kShaderChannelMaskVertex, 8, 8, kPrimitiveQuads));
    device->DynamicBatchMesh(Matrix4x4f::identity, quad.vertices, 0, 4, quad.indexData, 0, 4);
    device->DynamicBatchMesh(moved, quad.vertices, 0, 4, quad.indexData, 0, 4);
    device->EndDynamicBatching(0);

    const RecordingDynamicVBO& chunk = device->dynamicVBO;
    EXPECT_EQ(chunk.renderMode, kDrawIndexedQuads);
    // The second mesh uses the same source indices 0 to 3; they are raised by the four vertices
    // already in the chunk, so its quad becomes 4, 5, 6, 4, 6, 7.
    EXPECT_EQ(chunk.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    ASSERT_EQ(chunk.vertices.size(), 8u * 12u);
    float z[2];
    std::memcpy(&z[0], chunk.vertices.data() + 2 * 4, 4);
    // The second mesh starts after four vertices of 12 bytes, at byte 48, and z lies 8 bytes
    // further on. Its source z of 2 plus the translation of 10 gives 12, so the matrix was applied
    // while copying.
    std::memcpy(&z[1], chunk.vertices.data() + 12 * 4 + 2 * 4, 4);
    EXPECT_EQ(z[0], 2.0f);
    EXPECT_EQ(z[1], 12.0f);
    EXPECT_EQ(chunk.drawCount, 1);
    const GfxDeviceStats::DrawStats& stats = device->GetFrameStats().GetDrawStats();
    EXPECT_EQ(stats.batchedObjects, 2);
    // Two quads count as four triangles.
    EXPECT_EQ(stats.batchedTriangles, 4);
    EXPECT_EQ(stats.batchedVertices, 8);
    // The chunk is drawn in world space.
    EXPECT_TRUE(device->world.IsIdentity(1e-9f));
}

// Source indices start at 5, the first vertex passed, so 5 becomes 0 in the first strip and 5 in
// the second, which follows five copied vertices. The first strip has five indices, so its last is
// repeated before the joining pair (4, 5). That puts the second strip at position 8, an even one,
// and keeps its winding, since a strip flips the winding with every triangle.
TEST(DynamicBatching, StripsAndRebasingFromAFirstVertex)
{
    ScopedRecordingGfxDevice device;
    PositionMesh mesh(10, {5, 6, 7, 8, 9});
    // The limits may exceed what is used: here 10 of 20 vertices and 12 of 30 indices.
    ASSERT_TRUE(device->BeginDynamicBatching(PositionBindings(), kShaderChannelMaskVertex, 20, 30, kPrimitiveTriangleStripDeprecated));
    device->DynamicBatchMesh(Matrix4x4f::identity, mesh.vertices, 5, 5, mesh.indexData, 0, 5);
    device->DynamicBatchMesh(Matrix4x4f::identity, mesh.vertices, 5, 5, mesh.indexData, 0, 4);
    device->EndDynamicBatching(0);
    EXPECT_EQ(device->dynamicVBO.indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 4, 4, 5, 5, 6, 7, 8}));
    EXPECT_EQ(device->dynamicVBO.renderMode, kDrawIndexedTriangleStrip);
}

// After a failed begin the mesh, sprite and end calls are still made, as a caller that ignores the
// result would do. They must leave no draw, no statistics and no change of the world matrix.
TEST(DynamicBatching, AMissingChunkWritesAndDrawsNothing)
{
    ScopedRecordingGfxDevice device;
    device->dynamicVBO.failChunks = true;
    PositionMesh quad(4, {0, 1, 2, 3});
    EXPECT_FALSE(device->BeginDynamicBatching(PositionBindings(), kShaderChannelMaskVertex, 8, 8, kPrimitiveQuads));
    device->DynamicBatchMesh(Matrix4x4f::identity, quad.vertices, 0, 4, quad.indexData, 0, 4);
    const SpriteVertex sprite[1] = {};
    const uint16_t spriteIndices[3] = {0, 0, 0};
    device->DynamicBatchSprite(&Matrix4x4f::identity, sprite, 1, spriteIndices, 3, ColorRGBA32());
    device->EndDynamicBatching(0);
    EXPECT_EQ(device->dynamicVBO.drawCount, 0);
    EXPECT_EQ(device->GetFrameStats().GetDrawStats().batches, 0);
    EXPECT_EQ(device->CountCalls("SetWorldMatrix"), 0);
}

TEST(DynamicBatching, SpritesGetColourAndOffsetIndices)
{
    ScopedRecordingGfxDevice device;
    const SpriteVertex sprite[3] = {{{0, 0, 0}, {0, 0}}, {{1, 0, 0}, {1, 0}}, {{0, 1, 0}, {0, 1}}};
    const uint16_t indices[3] = {0, 1, 2};
    // The bindings name the position alone, while the mask passed to the begin call also asks for
    // colour and texture coordinates. The chunk's layout follows the mask.
    VertexChannelBindings b = PositionBindings();
    const uint32_t mask = kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0;
    ASSERT_TRUE(device->BeginDynamicBatching(b, mask, 6, 6, kPrimitiveTriangles));
    // Four equal bytes keep the colour check independent of the order in which the components are
    // stored.
    const ColorRGBA32 color(0x7F, 0x7F, 0x7F, 0x7F);
    device->DynamicBatchSprite(&Matrix4x4f::identity, sprite, 3, indices, 3, color);
    device->DynamicBatchSprite(&Matrix4x4f::identity, sprite, 3, indices, 3, color);
    device->EndDynamicBatching(0);
    // Position 12, colour 4 and texture coordinate 8 bytes make 24.
    EXPECT_EQ(device->dynamicVBO.stride, 24u);
    EXPECT_EQ(device->dynamicVBO.indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    // Byte 36 is the second vertex, 24 bytes in, plus the 12 bytes of its position: the first byte
    // of its colour.
    EXPECT_EQ(device->dynamicVBO.vertices[12 + 24], 0x7F);
}

TEST(VertexChannels, SizesNamesAndBindings)
{
    EXPECT_EQ(GetVertexStrideForChannels(kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0), 24);
    EXPECT_EQ(GetVertexStrideForChannels(kShaderChannelsAll), 60);
    struct NameCase
    {
        const char* name;
        // Case does not matter, a missing digit means the first set, and an unknown or empty name
        // gives -1.
        int channel;
    } names[] = {{"texcoord1", 4}, {"TexCoord1", 4}, {"TEXCOORD", 3}, {"vertex", 0}, {"Tangent", 5}, {"texcoord2", -1}, {"", -1}};
    for (const NameCase& c : names)
        EXPECT_EQ(GetVertexChannelByName(c.name), c.channel) << c.name;
    EXPECT_EQ(GetVertexChannelComponentCount(kShaderChannelColor), 1);
    EXPECT_EQ(GetVertexChannelDefaultFormat(kShaderChannelColor), kChannelFormatColor);

    VertexChannelBindings b;
    b.Bind(kShaderChannelVertex, 1);
    b.Bind(kShaderChannelNormal, 3);
    EXPECT_TRUE(b.directlyWired);
    // The normal now feeds targets 3 and 4 at once, and the extra target ends the direct wiring.
    b.Bind(kShaderChannelNormal, 4);
    EXPECT_FALSE(b.directlyWired);
    // Takes a target, not a source. The normal still feeds target 3, so it stays in sourceMask,
    // and the flag comes back because it follows the present bindings.
    b.Unbind(4);
    EXPECT_TRUE(b.directlyWired);
    EXPECT_EQ(b.sourceMask, uint32_t(kShaderChannelMaskVertex | kShaderChannelMaskNormal));
    EXPECT_EQ(b.targetMask, (1u << 1) | (1u << 3));
    VertexChannelBindings c;
    c.Bind(kShaderChannelVertex, 1);
    c.Bind(kShaderChannelNormal, 3);
    // The detour over target 4 leaves no trace: equality depends on the resulting bindings, not on
    // how they were reached.
    EXPECT_TRUE(b == c);
    c.Bind(kShaderChannelVertex, 0);
    EXPECT_FALSE(c.directlyWired);
}

TEST(VertexBufferData, QuadsToTrianglesAndStreamHelpers)
{
    const uint16_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    uint16_t tris[12] = {};
    // Room for one quad only.
    EXPECT_EQ(QuadsToTriangles(tris, 12 * sizeof(uint16_t) - 2, quads, 2), 1);
    // The limit of 22 bytes holds eleven indices, one short of two quads. The seventh element is
    // compared as well, and its 0 shows that the second quad was not begun.
    EXPECT_EQ(std::vector<uint16_t>(tris, tris + 7), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 0}));

    ScopedRecordingGfxDevice device;
    VBO* vbo = device->CreateVBO();
    // A new buffer is linked directly behind the list head. The cast gives the address of its list
    // node, which is what the list stores.
    EXPECT_EQ(device->GetVBOList().m_ListNext, static_cast<VBOListNode*>(vbo));
    EXPECT_FALSE(HasStreamWithMode(*vbo, kStreamModeDynamic));
    PositionMesh mesh(3, {0, 1, 2});
    vbo->UpdateVertexData(mesh.vertices);
    vbo->SetStreamMode(0, kStreamModeDynamic);
    EXPECT_TRUE(HasStreamWithMode(*vbo, kStreamModeDynamic));
    device->DeleteVBO(vbo);
    // The list is circular: when it is empty, the head points to itself.
    EXPECT_EQ(device->GetVBOList().m_ListNext, &device->GetVBOList());

    float copy[9] = {};
    CopyStreamData(mesh.vertices, copy, 0);
    // Three vertices of three floats fill the array, and the last float is its own index, 8.
    EXPECT_EQ(copy[8], 8.0f);
}

// The renderer classes, as the batcher sees them.
struct FakeRenderer
{
    int kind;
    std::string name;
    int particleMode = 0;
};
// Log of the draws, written by the callbacks below and shared by the phases of the test, which
// clear it before each one. "direct" lines carry the subset, "run" lines the renderers in the
// order they were added.
std::vector<std::string> gDraws;

void InstallCallbacks()
{
    // The callback table is global, so a test that fills it has to put the default back when it is
    // done.
    RenderBatcherCallbacks& cb = GetRenderBatcherCallbacks();
    cb.getRendererKind = [](BaseRenderer* r) { return reinterpret_cast<FakeRenderer*>(r)->kind; };
    cb.getParticleRenderMode = [](BaseRenderer* r) { return reinterpret_cast<FakeRenderer*>(r)->particleMode; };
    cb.renderSubset = [](BaseRenderer* r, int subset, const VertexChannelBindings&) {
        gDraws.push_back("direct " + reinterpret_cast<FakeRenderer*>(r)->name + " " + std::to_string(subset));
    };
    auto run = [](const char* kind) {
        return [](const BatchItem* items, int count, const VertexChannelBindings&) {
            std::string s = "run";
            for (int i = 0; i < count; ++i)
                s += " " + reinterpret_cast<FakeRenderer*>(items[i].renderer)->name;
            gDraws.push_back(s);
        };
    };
    cb.meshRenderBatchItems = run("mesh");
    cb.spriteRenderBatchItems = run("sprite");
    cb.particlePrepareBatch = run("particles");
}

// The result is only a handle. The callbacks cast it back to FakeRenderer, and it must never be
// used as a real BaseRenderer.
BaseRenderer* AsRenderer(FakeRenderer& r)
{
    return reinterpret_cast<BaseRenderer*>(&r);
}

TEST(RenderBatcher, RunsGoToTheRendererClassAndSinglesAreDrawnDirectly)
{
    ScopedRecordingGfxDevice device;
    InstallCallbacks();
    gDraws.clear();
    // The two passes hold equal bindings, yet moving from one to the other must end a run: passes
    // are told apart by address, not by content.
    const VertexChannelBindings passA = PositionBindings(), passB = PositionBindings();
    FakeRenderer a{kBatchRendererMesh, "a"}, b{kBatchRendererMesh, "b"}, c{kBatchRendererMesh, "c"}, s{kBatchRendererSprite, "s"};
    FakeRenderer p{kBatchRendererParticleSystem, "p", 4};

    RenderBatcher batcher;
    batcher.Add(AsRenderer(a), 0, &passA, Matrix4x4f::identity, 0);
    batcher.Add(AsRenderer(b), 1, &passA, Matrix4x4f::identity, 0);
    // A pass change flushes the run of two; another pass change flushes a single item directly.
    batcher.Add(AsRenderer(c), 2, &passB, Matrix4x4f::identity, 0);
    batcher.Add(AsRenderer(s), 0, &passB, Matrix4x4f::identity, 0);
    // Another kind flushes the sprite; particles in render mode 4 are never batched.
    batcher.Add(AsRenderer(p), 0, &passB, Matrix4x4f::identity, 0);
    batcher.Flush();
    // A second flush finds nothing left and must not add to the log.
    batcher.Flush();
    EXPECT_EQ(gDraws, (std::vector<std::string>{"run a b", "direct c 2", "direct s 0", "direct p 0"}));

    // While a texture matrix or texture generation is active nothing is collected.
    gDraws.clear();
    device->activeTextureMatrices = true;
    batcher.Add(AsRenderer(a), 0, &passA, Matrix4x4f::identity, 0);
    batcher.Add(AsRenderer(b), 0, &passA, Matrix4x4f::identity, 0);
    // Zero after two additions shows that both were drawn at once and not held back until a flush.
    EXPECT_EQ(batcher.GetCount(), 0);
    // Turned off before the next flag goes on, so that each condition is shown to be enough by
    // itself.
    device->activeTextureMatrices = false;
    device->activeTexGen = true;
    batcher.Add(AsRenderer(c), 0, &passA, Matrix4x4f::identity, 0);
    batcher.Flush();
    EXPECT_EQ(gDraws, (std::vector<std::string>{"direct a 0", "direct b 0", "direct c 0"}));

    // A pass that does not feed the position is never batched.
    gDraws.clear();
    // Cleared first, so the missing position is the one reason left for drawing directly.
    device->activeTexGen = false;
    VertexChannelBindings noPosition;
    noPosition.Bind(kShaderChannelNormal, 3);
    batcher.Add(AsRenderer(a), 0, &noPosition, Matrix4x4f::identity, 0);
    EXPECT_EQ(batcher.GetCount(), 0);
    EXPECT_EQ(gDraws, (std::vector<std::string>{"direct a 0"}));
    GetRenderBatcherCallbacks() = RenderBatcherCallbacks{};
}
} // namespace
