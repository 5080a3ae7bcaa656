/*
 * Draws through vertex buffers and dynamic chunks on an OpenGL ES 3.0 device and checks the result
 * three ways: the GL calls a GLRecorder caught, the device's draw counters, and pixels read back.
 * The fixture clears the target to black, applies the fixed program and binds position and colour;
 * MakeQuads then builds the static or dynamic buffers the tests draw. A recorder is made after the
 * buffers it is not meant to observe, so uploads stay out of its counts. Counters run on from draw
 * to draw, so tests compare a value taken before the draw with one taken after.
 */
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES30/VBOGLES3.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"

#include <cstring>
#include <vector>

namespace
{
// Position (3 floats) and colour (4 bytes) interleaved in stream 0.
struct Vertex
{
    // Three floats put the colour at byte 12 and make the vertex 16 bytes. MakeQuads passes both
    // figures to the buffer, and the chunk tests turn vertex counts into bytes with them, so a new
    // field changes all of these.
    float x, y, z;
    uint8_t rgba[4];
};

// Owns the buffers MakeQuads hands out: tests use the raw pointers and must not delete them.
class GLES3VBOTest : public GLES2DeviceFixture
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be asked for before m_Device is used.
        GLES2DeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        // MakeQuads and the chunk tests downcast with static_cast, which is valid only for the
        // buffer classes of this renderer.
        ASSERT_EQ(kGfxRendererOpenGLES30, m_Device->GetRenderer());
        const float black[4] = {0, 0, 0, 1};
        // Pixels no quad covers must read as {0, 0, 0, 255}; the first test relies on that at the
        // centre of the screen.
        m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
        // The fixed program with no texture stage, as immediate drawing uses it.
        TextureCombinersHandle combiners = m_Device->MakeTextureCombiners(0, nullptr);
        m_Device->ApplyTextureCombinersPrepared(combiners, nullptr, nullptr);
        m_Device->FreeTextureCombiners(combiners);
        m_Bindings.Bind(kShaderChannelVertex, VertexChannelBindings::GetStandardComponent(kShaderChannelVertex));
        m_Bindings.Bind(kShaderChannelColor, VertexChannelBindings::GetStandardComponent(kShaderChannelColor));
    }
    void TearDown() override
    {
        // Deletion goes through m_Device, so it has to come before the base teardown.
        for (VBO* vbo : m_Buffers)
            m_Device->DeleteVBO(vbo);
        GLES2DeviceFixture::TearDown();
    }
    // A quad list over the rectangle in one colour, in a buffer of the stream mode.
    GLES3VBO* MakeQuads(int quads, uint8_t r, uint8_t g, uint8_t b, int streamMode = kStreamModeStatic)
    {
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        for (int q = 0; q < quads; ++q)
        {
            // Quads stand side by side from the left edge, each 0.2 wide and of full height: quad
            // 0 spans x from -1 to -0.8, quad 1 from -0.8 to -0.6. Clip space is 2 wide, so a quad
            // takes a tenth of the screen and ten fill it.
            const float x0 = -1 + q * 0.2f, x1 = x0 + 0.2f;
            // Indices are 16 bits, so one buffer can address at most 65,536 vertices, or 16,384
            // quads.
            const uint16_t base = uint16_t(vertices.size());
            // The corners run round the outline: bottom left, top left, top right, bottom right.
            // The index list names them in that order, four per quad, and leaves the split into
            // triangles to the draw.
            vertices.push_back({x0, -1, 0, {r, g, b, 255}});
            vertices.push_back({x0, 1, 0, {r, g, b, 255}});
            vertices.push_back({x1, 1, 0, {r, g, b, 255}});
            vertices.push_back({x1, -1, 0, {r, g, b, 255}});
            for (int i = 0; i < 4; ++i)
                indices.push_back(uint16_t(base + i));
        }
        VertexBufferData data = {};
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 1};
        data.streams[0].channelMask = kShaderChannelMaskVertex | kShaderChannelMaskColor;
        data.streams[0].stride = sizeof(Vertex);
        data.buffer = reinterpret_cast<uint8_t*>(vertices.data());
        data.vertexCount = int(vertices.size());
        GLES3VBO* vbo = static_cast<GLES3VBO*>(m_Device->CreateVBO());
        m_Buffers.push_back(vbo);
        // The mode goes in before the first upload, since the dynamic stream test expects slot 0
        // to hold a buffer of the dynamic kind as soon as MakeQuads returns.
        vbo->SetStreamMode(0, streamMode);
        vbo->UpdateVertexData(data);
        vbo->UpdateIndexData(IndexBufferData{indices.data(), int(indices.size())});
        return vbo;
    }

    VertexChannelBindings m_Bindings;
    std::vector<VBO*> m_Buffers;
};
} // namespace

TEST_F(GLES3VBOTest, QuadsDrawAsTrianglesFromATemporaryIndexBufferWithTheirVertexColours)
{
    GLES3VBO* vbo = MakeQuads(2, 255, 0, 0);
    const int before = m_Device->GetFrameStats().GetDrawStats().triangles;
    GLRecorder recorder;
    vbo->DrawVBO(m_Bindings, 0, 8, kPrimitiveQuads, 0, 8);
    const std::vector<GLCall> draws = recorder.Named("DrawElements");
    ASSERT_EQ(1u, draws.size()) << recorder.Summary();
    EXPECT_EQ(GL_TRIANGLES, draws[0].args[0]);
    // Eight quad indices are two quads, and each becomes two triangles of three indices: 2 * 6 =
    // 12 indices and 4 triangles.
    EXPECT_EQ(12, draws[0].args[1]);
    EXPECT_EQ(4, m_Device->GetFrameStats().GetDrawStats().triangles - before);
    // Reading pixels back is not part of the draw under test, so recording stops here.
    recorder.SetPaused(true);
    // A quad is a tenth of the width, so width / 20 is the middle of the first and 3 * width / 20
    // the middle of the second. Half the width lies past both and still shows the clear colour.
    EXPECT_EQ((std::array<int, 4>{255, 0, 0, 255}), DisplayPixel(m_Width / 20, m_Height / 2));
    EXPECT_EQ((std::array<int, 4>{255, 0, 0, 255}), DisplayPixel(3 * m_Width / 20, m_Height / 2));
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 255}), DisplayPixel(m_Width / 2, m_Height / 2));
}

TEST_F(GLES3VBOTest, AVertexArrayObjectIsMadeOncePerLayoutAndNeverWithTexGen)
{
    GLES3VBO* vbo = MakeQuads(1, 0, 255, 0);
    GLRecorder recorder;
    vbo->DrawVBO(m_Bindings, 0, 4, kPrimitiveQuads, 0, 4);
    vbo->DrawVBO(m_Bindings, 0, 4, kPrimitiveQuads, 0, 4);
    // Both draws use the same bindings and the same buffer, so the second finds the object the
    // first one made.
    EXPECT_EQ(1, recorder.Count("genVertexArrays"));
    // Bound and unbound to be made, then bound and unbound for each draw.
    EXPECT_EQ(6, recorder.Count("bindVertexArray"));
    EXPECT_EQ(1, vbo->GetVertexArrayCache().GetObjectCount());
    recorder.Clear();
    // Planar texture-coordinate generation on unit 0 feeds the position to its attribute.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_Device->SetTextureTransform(0, kTexDim2D, 2, true, identity);
    // Without an active texture matrix the next draw would take the ordinary path, and the zero
    // counts below would say nothing about texture-coordinate generation.
    ASSERT_TRUE(m_Device->HasActiveTextureMatrices());
    vbo->DrawVBO(m_Bindings, 0, 4, kPrimitiveQuads, 0, 4);
    EXPECT_EQ(0, recorder.Count("genVertexArrays"));
    // No bind at all means that the object cached by the earlier draws is not reused either; the
    // attributes are set up directly for this draw.
    EXPECT_EQ(0, recorder.Count("bindVertexArray"));
    EXPECT_EQ(1, recorder.Count("DrawElements"));
    m_Device->SetTextureTransform(0, kTexDim2D, 0, true, identity);
}

TEST_F(GLES3VBOTest, ADynamicStreamMovesToItsNextSlotWhileItsBufferIsInFlight)
{
    GLES3VBO* vbo = MakeQuads(1, 0, 0, 255, kStreamModeDynamic);
    EXPECT_EQ(kDataBufferDynamicVertex, vbo->GetStreamBuffer(0, 0)->GetKind());
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    vbo->DrawVBO(m_Bindings, 0, 4, kPrimitiveQuads, 0, 4);
    VertexStreamData mapped = {};
    struct Step
    {
        // Frames are counted from the previous step's draw. Slot 0 was drawn in this frame, so the
        // first map moves to slot 1. One frame later slot 1 still counts as in flight, giving slot
        // 2. Two frames after its draw slot 2 is free again, so the last map stays there.
        int advanceFrames;
        int expectedSlot;
    };
    // Drawn, then mapped in the same frame, the next, and two frames later.
    for (const Step& step : {Step{0, 1}, Step{1, 2}, Step{2, 2}})
    {
        // The pool's frame count decides what is in flight, so advancing it stands in for
        // presenting frames.
        for (int i = 0; i < step.advanceFrames; ++i)
            pool.AdvanceFrame();
        ASSERT_TRUE(vbo->MapVertexStream(mapped, 0));
        ASSERT_NE(nullptr, mapped.buffer);
        EXPECT_EQ(4, mapped.vertexCount);
        Vertex* v = reinterpret_cast<Vertex*>(mapped.buffer);
        // This quad covers the whole screen, while the one from MakeQuads reaches only x = -0.8.
        // The centre pixel can therefore be blue only if the mapped vertices were drawn.
        const Vertex quad[4] = {{-1, -1, 0, {0, 0, 255, 255}}, {-1, 1, 0, {0, 0, 255, 255}}, {1, 1, 0, {0, 0, 255, 255}}, {1, -1, 0, {0, 0, 255, 255}}};
        std::memcpy(v, quad, sizeof(quad));
        vbo->UnmapVertexStream(0);
        EXPECT_EQ(step.expectedSlot, vbo->GetCurrentBufferIndex(0)) << step.advanceFrames;
        // The draw marks the current slot as used in this frame, which is what the next step's
        // expected slot depends on.
        vbo->DrawVBO(m_Bindings, 0, 4, kPrimitiveQuads, 0, 4);
    }
    EXPECT_EQ((std::array<int, 4>{0, 0, 255, 255}), DisplayPixel(m_Width / 2, m_Height / 2));
}

TEST_F(GLES3VBOTest, TheTransformFeedbackBufferReplacesTheSlotAndDropsItsVertexArrayObject)
{
    GLES3VBO* vbo = MakeQuads(1, 255, 255, 0);
    // Drawing first fills the cache, so that there is an object to drop.
    vbo->DrawVBO(m_Bindings, 0, 4, kPrimitiveQuads, 0, 4);
    ASSERT_EQ(1, vbo->GetVertexArrayCache().GetObjectCount());
    // The name is read before the call below, which puts another buffer into the slot.
    const unsigned int old = vbo->GetStreamBuffer(0, 0)->GetBuffer();
    const unsigned int feedback = vbo->GetTransformFeedbackBuffer();
    EXPECT_NE(old, feedback);
    EXPECT_EQ(kDataBufferTransformFeedback, vbo->GetStreamBuffer(0, vbo->GetCurrentBufferIndex(0))->GetKind());
    // The old object names the released buffer, which the pool may hand to another mesh.
    EXPECT_EQ(0, vbo->GetVertexArrayCache().GetObjectCount());
    // A next draw builds an object that reads the feedback buffer.
    GLRecorder recorder;
    vbo->DrawVBO(m_Bindings, 0, 4, kPrimitiveQuads, 0, 4);
    // A vertex attribute takes its source from the array buffer bound when its pointer is set, so
    // binding the feedback buffer to GL_ARRAY_BUFFER shows that the rebuilt object reads from it.
    bool bound = false;
    for (const GLCall& call : recorder.Named("BindBuffer"))
        bound = bound || (call.args[0] == GL_ARRAY_BUFFER && call.args[1] == feedback);
    EXPECT_TRUE(bound);
}

TEST_F(GLES3VBOTest, DynamicChunksUseClientMemoryBelow1024BytesAndPooledBuffersFromThere)
{
    // The rows with mapping on need a context that can really map; after this check each row
    // writes the flag itself.
    ASSERT_TRUE(g_GraphicsCaps.mapsBuffersForUpdates) << "Mesa maps buffers for updates";
    DynamicVBO& dynamic = m_Device->GetDynamicVBO();
    DynamicGLES3VBO& chunks = static_cast<DynamicGLES3VBO&>(dynamic);
    const uint32_t mask = kShaderChannelMaskVertex | kShaderChannelMaskColor; // 16 bytes a vertex
    struct Case
    {
        // The flag is stored in the capabilities before the chunk is requested. The last two
        // fields tell whether the chunk holds a pooled buffer between GetChunk and ReleaseChunk,
        // and whether it holds one after ReleaseChunk.
        bool mapping;
        uint32_t maxVertices;
        uint32_t written;
        bool mappedBuffer;
        bool pooledAfterRelease;
    };
    // With mapping the requested size is rounded up before the comparison: 60 vertices are 960
    // bytes, already 15 * 64, but 63 are 1,008 and become 1,024. Without mapping the bytes written
    // decide, unrounded: 64 vertices make 1,024 and are copied, while 62 make 992 and stay in
    // client memory although 80 were requested.
    const Case cases[] = {
        {true, 40, 40, false, false}, // 640 bytes: client memory
        {true, 80, 80, true, true},   // 1,280 bytes: a mapped pooled buffer
        {true, 60, 60, false, false}, // 960 bytes: client memory throughout
        {true, 63, 63, true, true},   // 1,008 bytes, requested in multiples of 64: mapped
        // Without mapping the chunk is filled in client memory and copied when 1,024 bytes or more.
        {false, 80, 64, false, true},
        {false, 80, 62, false, false},
    };
    for (const Case& c : cases)
    {
        g_GraphicsCaps.mapsBuffersForUpdates = c.mapping;
        void* vertices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(mask, c.maxVertices, 0, kDrawTriangleStrip, &vertices, nullptr));
        ASSERT_NE(nullptr, vertices);
        EXPECT_EQ(c.mappedBuffer, chunks.GetVertexDataBuffer() != nullptr) << c.maxVertices;
        Vertex* v = static_cast<Vertex*>(vertices);
        // Bit 0 of the index picks x and bit 1 picks y, so vertices 0 to 3 are (-1, -1), (1, -1),
        // (-1, 1) and (1, 1). As a strip those four already cover the screen; the later ones
        // repeat them.
        for (uint32_t i = 0; i < c.written; ++i)
            v[i] = {i % 2 ? 1.0f : -1.0f, (i / 2) % 2 ? 1.0f : -1.0f, 0, {0, 255, 0, 255}};
        dynamic.ReleaseChunk(c.written, 0);
        EXPECT_EQ(c.pooledAfterRelease, chunks.GetVertexDataBuffer() != nullptr) << c.maxVertices << " " << c.written;
        GLRecorder recorder;
        dynamic.DrawChunk(m_Bindings);
        ASSERT_EQ(1, recorder.Count("DrawArrays"));
        // Drawing uses the chunk up: a pooled buffer is no longer held afterwards, so the next row
        // starts without one.
        EXPECT_EQ(nullptr, chunks.GetVertexDataBuffer());
    }
    EXPECT_EQ((std::array<int, 4>{0, 255, 0, 255}), DisplayPixel(m_Width / 2, m_Height / 2));
}

TEST_F(GLES3VBOTest, DynamicChunkModesDrawAndCountAsTheOpenGLES2DeviceCounts)
{
    DynamicVBO& dynamic = m_Device->GetDynamicVBO();
    const uint32_t mask = kShaderChannelMaskVertex | kShaderChannelMaskColor;
    struct Case
    {
        int mode;
        uint32_t vertices;
        uint32_t indices;
        GLenum glMode;
        // drawnCount is the index count handed to GL and primitives is the growth of the device's
        // counter; the two follow separate rules.
        int drawnCount;
        int primitives;
    };
    // Ten quad vertices hold two whole quads, so GL gets 2 * 6 = 12 indices and the last two
    // vertices are dropped, yet the counter grows by 10 / 2 = 5. Six indices count as 3 lines, 6
    // points or 2 triangles. A strip counts its indices less two, so two indices give 0.
    const Case cases[] = {
        {kDrawQuads, 10, 0, GL_TRIANGLES, 12, 5},
        {kDrawIndexedLines, 4, 6, GL_LINES, 6, 3},
        {kDrawIndexedPoints, 4, 6, GL_POINTS, 6, 6},
        {kDrawIndexedTriangles, 4, 6, GL_TRIANGLES, 6, 2},
        {kDrawIndexedTriangleStrip, 4, 2, GL_TRIANGLE_STRIP, 2, 0},
    };
    for (const Case& c : cases)
    {
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(mask, c.vertices, c.indices, c.mode, &vertices, c.indices ? &indices : nullptr));
        // Only calls and counters are checked here, so all vertices may sit at the origin.
        std::memset(vertices, 0, c.vertices * sizeof(Vertex));
        if (c.indices)
            for (uint32_t i = 0; i < c.indices; ++i)
                static_cast<uint16_t*>(indices)[i] = uint16_t(i % c.vertices);
        dynamic.ReleaseChunk(c.vertices, c.indices);
        const int before = m_Device->GetFrameStats().GetDrawStats().primitives;
        GLRecorder recorder;
        dynamic.DrawChunk(m_Bindings);
        // The quad row asks for no indices but is still an indexed draw, because its triangles
        // come from a quad index list.
        const std::vector<GLCall> draws = recorder.Named("DrawElements");
        ASSERT_EQ(1u, draws.size()) << c.mode;
        EXPECT_EQ(c.glMode, draws[0].args[0]) << c.mode;
        EXPECT_EQ(c.drawnCount, draws[0].args[1]) << c.mode;
        EXPECT_EQ(c.primitives, m_Device->GetFrameStats().GetDrawStats().primitives - before) << c.mode;
    }
}

namespace
{
// The vertex shader of the program bound now, read back from GL.
std::string CurrentVertexShaderSource()
{
    GLDispatch& gl = *g_GL;
    GLint program = 0;
    // The answer is the program the last draw left bound, so this has to be called straight after
    // the draw in question.
    gl.GetIntegerv(GL_CURRENT_PROGRAM, &program);
    GLuint shaders[4] = {};
    GLsizei count = 0;
    gl.GetAttachedShaders(GLuint(program), 4, &count, shaders);
    for (GLsizei i = 0; i < count; ++i)
    {
        GLint type = 0;
        gl.GetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
        if (type != GL_VERTEX_SHADER)
            continue;
        // GL cuts a source that does not fit and reports the length without the terminator, so
        // text past 16,383 characters would be lost to the caller's search.
        std::vector<char> text(16384);
        GLsizei length = 0;
        gl.GetShaderSource(shaders[i], GLsizei(text.size()), &length, text.data());
        return std::string(text.data(), size_t(length));
    }
    // With no program bound, count stays 0 and the loop does not run. The caller treats an empty
    // source as a fatal failure.
    return std::string();
}
} // namespace

// The fixed program sizes points only when the device knows it draws points: each buffer draw
// tells it its primitive type, so points from a buffer get the program that writes the point size
// and the triangles after them one that does not.
TEST_F(GLES3VBOTest, BufferDrawsTellTheDeviceTheirPrimitiveTypeForTheFixedProgram)
{
    GLES3VBO* quads = MakeQuads(2, 255, 0, 0);
    DynamicVBO& dynamic = m_Device->GetDynamicVBO();
    const uint32_t mask = kShaderChannelMaskVertex | kShaderChannelMaskColor;
    // Points and triangles alternate, so each draw has to change the program the one before it
    // left behind; two draws of one type in a row could pass with a stale program. The four rows
    // cover both types from both sources.
    const struct
    {
        const char* name;
        bool points;
        bool fromChunk;
    } cases[] = {{"points from a chunk", true, true},    {"triangles from a buffer", false, false},
                 {"points from a buffer", true, false},  {"triangles from a chunk", false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.fromChunk)
        {
            void* vertices = nullptr;
            void* indices = nullptr;
            ASSERT_TRUE(dynamic.GetChunk(mask, 4, 6, c.points ? kDrawIndexedPoints : kDrawIndexedTriangles, &vertices, &indices));
            std::memset(vertices, 0, 4 * sizeof(Vertex));
            for (int i = 0; i < 6; ++i)
                static_cast<uint16_t*>(indices)[i] = uint16_t(i % 4);
            dynamic.ReleaseChunk(4, 6);
            dynamic.DrawChunk(m_Bindings);
        }
        else
            quads->DrawVBO(m_Bindings, 0, 8, c.points ? kPrimitivePoints : kPrimitiveTriangles, 0, 8);
        const std::string source = CurrentVertexShaderSource();
        ASSERT_FALSE(source.empty());
        EXPECT_EQ(c.points, source.find("gl_PointSize") != std::string::npos) << source;
    }
}
