// The GLES2 vertex buffers on llvmpipe: where data lives, the triple-buffer rotation, draws.
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES20/VBOGLES2.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"

#include <cstring>
#include <vector>

namespace
{
using GLES2Buffers = GLES2DeviceFixture;

// Position-only vertices (12 bytes) in one stream of the given mode.
struct PositionData
{
    // data.buffer points into this vector, so it must not be resized and has to outlive each use
    // of data; a copied PositionData would still point at the original's floats.
    std::vector<float> positions;
    VertexBufferData data;

    explicit PositionData(int vertexCount)
    {
        positions.resize(static_cast<size_t>(vertexCount) * 3);
        // Clearing everything first leaves the other channels and streams empty; just position in
        // stream 0 is then described, three floats and so 12 bytes a vertex.
        std::memset(&data, 0, sizeof(data));
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.streams[0].channelMask = kShaderChannelMaskVertex;
        data.streams[0].stride = 12;
        data.buffer = reinterpret_cast<uint8_t*>(positions.data());
        data.vertexCount = vertexCount;
    }
};

TEST_F(GLES2Buffers, SmallDynamicStreamsStayInClientMemoryLargerOnesGetThreeBuffers)
{
    // Colour-only vertices of 4 bytes reach the 1,024-byte limit and one vertex past it exactly.
    for (int bytes : {1024, 1028})
    {
        GLES2VBO* buffer = static_cast<GLES2VBO*>(m_Device->CreateVBO());
        // The mode is set before the first data arrives, as the placement checked below depends on
        // it.
        buffer->SetStreamMode(0, kStreamModeDynamic);
        std::vector<uint8_t> colours(static_cast<size_t>(bytes));
        VertexBufferData data;
        std::memset(&data, 0, sizeof(data));
        data.channels[kShaderChannelColor] = {0, 0, kChannelFormatColor, 4};
        data.streams[0].channelMask = kShaderChannelMaskColor;
        data.streams[0].stride = 4;
        data.buffer = colours.data();
        data.vertexCount = bytes / 4;
        buffer->UpdateVertexData(data);
        // 256 vertices of 4 bytes are exactly 1,024 bytes and stay in client memory with no GL
        // buffer; 257 are 1,028 and get three.
        EXPECT_EQ(buffer->UsesClientVertexMemory(), bytes == 1024) << bytes;
        EXPECT_EQ(buffer->GetGLBufferCount(), bytes == 1024 ? 0 : 3) << bytes;
        m_Device->DeleteVBO(buffer);
    }
}

// The upload fills buffer 0 and each map moves on to the next, modulo 3. Four rounds give 1, 2, 0,
// 1, which shows the wrap as well as the step.
TEST_F(GLES2Buffers, MappingADynamicStreamCyclesItsBuffers)
{
    ASSERT_TRUE(g_GraphicsCaps.supportsMapBufferRange);
    GLES2VBO* buffer = static_cast<GLES2VBO*>(m_Device->CreateVBO());
    buffer->SetStreamMode(0, kStreamModeDynamic);
    PositionData data(100);
    buffer->UpdateVertexData(data.data);
    EXPECT_EQ(buffer->GetCurrentBufferIndex(), 0);
    std::vector<int> order;
    for (int i = 0; i < 4; ++i)
    {
        VertexStreamData mapped;
        ASSERT_TRUE(buffer->MapVertexStream(mapped, 0));
        EXPECT_EQ(mapped.vertexCount, 100);
        // 100 vertices of 12 bytes: the whole mapped range is written.
        std::memset(mapped.buffer, 0, 1200);
        buffer->UnmapVertexStream(0);
        order.push_back(buffer->GetCurrentBufferIndex());
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 1}));
    m_Device->DeleteVBO(buffer);
}

TEST_F(GLES2Buffers, QuadTopologyDrawsTwoTrianglesPerQuad)
{
    GLES2VBO* buffer = static_cast<GLES2VBO*>(m_Device->CreateVBO());
    PositionData data(8);
    // The first quad covers the lower left quarter and the second the upper right, so the lower
    // right stays at the black background and shows that nothing spills over.
    const float corners[8][3] = {{-1, -1, 0}, {-1, 0, 0}, {0, 0, 0}, {0, -1, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    std::memcpy(data.positions.data(), corners, sizeof(corners));
    buffer->UpdateVertexData(data.data);
    const uint16_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    buffer->UpdateIndexData({quads, 8});

    m_Device->BeginFrame();
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, 1);
    const float green[4] = {0, 1, 0, 1};
    m_Device->SetColor(green);
    TextureCombinersHandle none = m_Device->MakeTextureCombiners(0, nullptr);
    m_Device->ApplyTextureCombinersPrepared(none, nullptr, nullptr);
    m_Device->FreeTextureCombiners(none);
    // The counters are reset and the recorder is started just before the draw, so the setup above
    // adds nothing to the counts.
    m_Device->GetFrameStats().ResetDrawStats();
    GLRecorder recorder;
    buffer->DrawVBO(bindings, 0, 8, kPrimitiveQuads, 0, 8);
    const std::vector<GLCall> draws = recorder.Named("DrawElements");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[0], GL_TRIANGLES);
    // Two quads of four indices become four triangles of three: 12 indices in one call.
    EXPECT_EQ(draws[0].args[1], 12);
    EXPECT_EQ(m_Device->GetFrameStats().GetDrawStats().primitives, 4);
    EXPECT_EQ(m_Device->GetFrameStats().GetDrawStats().drawCalls, 1);
    // The vertex layout has no colour: the constant colour is drawn.
    EXPECT_EQ(DisplayPixel(m_Width / 4, m_Height / 4), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(DisplayPixel(m_Width * 3 / 4, m_Height * 3 / 4), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(DisplayPixel(m_Width * 3 / 4, m_Height / 4), (std::array<int, 4>{0, 0, 0, 255}));
    m_Device->EndFrame();
    m_Device->DeleteVBO(buffer);
}

TEST_F(GLES2Buffers, DynamicChunksRoundScratchToKilobytesAndSkipEmptyChunks)
{
    DynamicGLES2VBO& dynamic = static_cast<DynamicGLES2VBO&>(m_Device->GetDynamicVBO());
    void* vertices = nullptr;
    void* indices = nullptr;
    // Ten position + colour vertices ask for 1,024 bytes, within the first 8,096.
    ASSERT_TRUE(dynamic.GetChunk(kShaderChannelMaskVertex | kShaderChannelMaskColor, 10, 6, kDrawIndexedTriangles, &vertices, &indices));
    EXPECT_NE(indices, nullptr);
    // Zero vertices and indices are reported as used, so this chunk is closed with nothing to
    // draw. The second chunk below is closed the same way, and DrawChunk then works on that one.
    dynamic.ReleaseChunk(0, 0);
    // 10 vertices of 16 bytes (12 position, 4 colour) are 160, rounded up to 1,024; the starting
    // size already covers that, so nothing grows.
    EXPECT_EQ(dynamic.GetVertexScratchSize(), 8096u);
    // 600 such vertices need 9,600 bytes, rounded to 10,240.
    ASSERT_TRUE(dynamic.GetChunk(kShaderChannelMaskVertex | kShaderChannelMaskColor, 600, 0, kDrawTriangleStrip, &vertices, &indices));
    EXPECT_EQ(indices, nullptr) << "a strip chunk gets no index memory";
    dynamic.ReleaseChunk(0, 0);
    EXPECT_EQ(dynamic.GetVertexScratchSize(), 10240u);

    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, 1);
    GLRecorder recorder;
    dynamic.DrawChunk(bindings);
    EXPECT_EQ(recorder.Total(), 0) << "a chunk released with no vertices draws nothing";
}
} // namespace
