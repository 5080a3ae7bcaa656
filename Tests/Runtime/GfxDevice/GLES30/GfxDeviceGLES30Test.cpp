/*
 * Runs the GLES 3 device on a live context and checks its render surfaces, framebuffer cache,
 * immediate drawing, readback and uniform blocks. Surfaces are made through the device and set as
 * targets, for which the cache supplies a framebuffer object; immediate batches draw from client
 * memory or from buffers of the shared pool. Results are judged three ways: by the GL calls a
 * recorder saw, by state asked back from GL, and by pixels. A recorder sees calls from its
 * construction on, so where it is created decides what is counted. The pool and the frame
 * statistics keep running totals, which the tests compare with earlier values.
 */
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIDToNameMap.h"
#include "Runtime/Graphics/Image.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"

#include <cstring>
#include <vector>

namespace
{
// The device comes from the GLES2 fixture; the renderer is checked before the downcast, as
// m_Device3 is the same object seen through its GLES 3 type.
class GLES3DeviceTest : public GLES2DeviceFixture
{
protected:
    void SetUp() override
    {
        GLES2DeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(kGfxRendererOpenGLES30, m_Device->GetRenderer());
        m_Device3 = static_cast<GfxDeviceGLES30*>(m_Device);
    }
    // The cast is unchecked, so the handle has to be valid and made by this device.
    static RenderSurfaceGLES30* Surface(RenderSurfaceHandle h) { return static_cast<RenderSurfaceGLES30*>(h.object); }
    // A running total; tests compare it with a value taken beforehand.
    int RenderTargetChanges() const { return m_Device->GetFrameStats().GetDrawStats().renderTargetChanges; }

    GfxDeviceGLES30* m_Device3 = nullptr;
};

const float kRed[4] = {1, 0, 0, 1};
} // namespace

// In these cases an ID with one sample gives a texture, while several samples or no ID give a
// render buffer. A sample count of 0 becomes 1, and 64 is cut to the driver's maximum. Flag 4
// gives the sRGB format even with format 2, which without flags is GL_RGBA16F, and flag 0x40
// yields a placeholder whose format is 0.
TEST_F(GLES3DeviceTest, ColourSurfaceRequestsMakeTheSurfaceKindAndFormatAsked)
{
    struct Case
    {
        bool textureID;
        int samples;
        int format;
        uint32_t flags;
        int kind;
        int expectedSamples;
        unsigned int internalFormat;
    };
    const int maxSamples = g_GraphicsCaps.maxSamples;
    ASSERT_GE(maxSamples, 4);
    const Case cases[] = {
        {true, 4, 0, 0, kSurfaceRenderBuffer, 4, GL_RGBA8},
        {true, 1, 0, 0, kSurfaceTexture2D, 1, GL_RGBA8},
        {false, 0, 0, 0, kSurfaceRenderBuffer, 1, GL_RGBA8},
        {true, 1, 2, 4, kSurfaceTexture2D, 1, GL_SRGB8_ALPHA8},
        {true, 1, 4, 0, kSurfaceTexture2D, 1, GL_RGB565},
        {true, 64, 0, 0, kSurfaceRenderBuffer, maxSamples, GL_RGBA8},
        {true, 1, 0, 0x40, kSurfacePlaceholder, 1, 0},
    };
    for (const Case& c : cases)
    {
        const int id = c.textureID ? m_Device->AllocateTextureID() : 0;
        RenderSurfaceHandle handle = m_Device->MakeRenderColorSurface(id, 8, 8, c.samples, 0, kTexDim2D, c.format, c.flags);
        ASSERT_TRUE(handle.IsValid());
        EXPECT_EQ(c.kind, Surface(handle)->kind) << c.samples << " " << c.flags;
        EXPECT_EQ(c.expectedSamples, Surface(handle)->samples) << c.samples;
        EXPECT_EQ(c.internalFormat, Surface(handle)->internalFormat) << c.format << " " << c.flags;
        if (c.kind == kSurfaceRenderBuffer)
        {
            GLint samples = -1;
            // GL is asked as well as the record. It reports 0 samples for single-sample storage,
            // where the record says 1.
            glBindRenderbuffer(GL_RENDERBUFFER, static_cast<RenderBufferGLES30*>(Surface(handle))->renderbuffer);
            glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
            EXPECT_EQ(c.expectedSamples > 1 ? c.expectedSamples : 0, samples);
        }
        m_Device->DestroyRenderSurface(handle);
    }
    // Dimensions other than 2D and cube make nothing.
    EXPECT_FALSE(m_Device->MakeRenderColorSurface(m_Device->AllocateTextureID(), 8, 8, 1, 4, kTexDim3D, 0, 0).IsValid());
}

TEST_F(GLES3DeviceTest, ADepthFormatOfZeroIsAPlaceholderNeverAttachedOrInvalidated)
{
    RenderSurfaceHandle color = m_Device->MakeRenderColorSurface(m_Device->AllocateTextureID(), 8, 8, 1, 0, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = m_Device->MakeRenderDepthSurface(0, 8, 8, 1, kTexDim2D, 0, 0);
    ASSERT_EQ(kSurfacePlaceholder, Surface(depth)->kind);
    // Discarded before it is bound, so a discard put off until the bind would show up there; the
    // recorder sees no invalidate.
    m_Device->DiscardContents(depth);
    GLRecorder recorder;
    m_Device->SetRenderTargets(1, &color, depth, 0, -1);
    EXPECT_EQ(0, recorder.Count("FramebufferRenderbuffer")) << recorder.Summary();
    EXPECT_EQ(1, recorder.Count("FramebufferTexture2D"));
    EXPECT_EQ(0, recorder.Count("invalidateFramebuffer"));
    // Discarding it while bound invalidates nothing of it either: GL_DEPTH_STENCIL_ATTACHMENT only for a real depth surface.
    recorder.Clear();
    RenderSurfaceHandle realDepth = m_Device->MakeRenderDepthSurface(0, 8, 8, 1, kTexDim2D, 2, 0);
    m_Device->SetRenderTargets(1, &color, realDepth, 0, -1);
    m_Device->DiscardContents(realDepth);
    const std::vector<GLCall> invalidates = recorder.Named("invalidateFramebuffer");
    ASSERT_EQ(1u, invalidates.size());
    // Argument 1 is the attachment count: depth and stencil go as one.
    EXPECT_EQ(1, invalidates[0].args[1]);
    m_Device->DestroyRenderSurface(realDepth);
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(depth);
}

TEST_F(GLES3DeviceTest, TheSameTargetsTwiceBindOnceAndCountOneChange)
{
    RenderSurfaceHandle color = m_Device->MakeRenderColorSurface(m_Device->AllocateTextureID(), 8, 8, 1, 0, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = m_Device->MakeRenderDepthSurface(0, 8, 8, 1, kTexDim2D, 2, 0);
    const int before = RenderTargetChanges();
    GLRecorder recorder;
    m_Device->SetRenderTargets(1, &color, depth, 0, -1);
    m_Device->SetRenderTargets(1, &color, depth, 0, -1);
    // The repeated call finds its targets already set, so it costs neither a bind nor a counted
    // change.
    EXPECT_EQ(1, RenderTargetChanges() - before);
    // One bind of the new object; making it bound and restored the previous binding once.
    EXPECT_EQ(1, recorder.Count("GenFramebuffers"));
    EXPECT_EQ(3, recorder.Count("BindFramebuffer")) << recorder.Summary();
    // The back buffer placeholders return to the display once, and again count nothing.
    RenderSurfaceHandle backColor = m_Device->GetBackBufferColorSurface();
    RenderSurfaceHandle backDepth = m_Device->GetBackBufferDepthSurface();
    m_Device->SetRenderTargets(1, &backColor, backDepth, 0, -1);
    m_Device->SetRenderTargets(1, &backColor, backDepth, 0, -1);
    EXPECT_EQ(2, RenderTargetChanges() - before);
    // A null current framebuffer stands for the display.
    EXPECT_EQ(nullptr, m_Device3->GetCurrentFramebuffer());
    // Destroying a surface of the current framebuffer returns to the display and drops its framebuffers.
    m_Device->SetRenderTargets(1, &color, depth, 0, -1);
    // The pair is already cached, so setting it again makes no new framebuffer; the count is taken
    // here to see that destroying depth removes exactly this one.
    const int cached = m_Device3->GetFramebufferCache().GetFramebufferCount();
    m_Device->DestroyRenderSurface(depth);
    EXPECT_EQ(nullptr, m_Device3->GetCurrentFramebuffer());
    EXPECT_EQ(cached - 1, m_Device3->GetFramebufferCache().GetFramebufferCount());
    m_Device->DestroyRenderSurface(color);
}

TEST_F(GLES3DeviceTest, AMultisampledTargetReadsBackResolvedAndAFloatOneIsRefused)
{
    // Multisampled storage cannot be read with ReadPixels directly, so CaptureScreenshot has to
    // resolve into a single-sample framebuffer first.
    RenderSurfaceHandle color = m_Device->MakeRenderColorSurface(m_Device->AllocateTextureID(), 16, 16, 4, 0, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = m_Device->MakeRenderDepthSurface(0, 16, 16, 4, kTexDim2D, 2, 0);
    ASSERT_EQ(4, Surface(color)->samples);
    m_Device->SetRenderTargets(1, &color, depth, 0, -1);
    m_Device->SetViewport(0, 0, 16, 16);
    m_Device->Clear(kGfxClearAll, kRed, 1.0f, 0);
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    ASSERT_TRUE(m_Device->CaptureScreenshot(2, 3, 4, 4, pixels.data()));
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(255, pixels[i * 4 + 0]) << i;
        EXPECT_EQ(0, pixels[i * 4 + 1]) << i;
        EXPECT_EQ(255, pixels[i * 4 + 3]) << i;
    }
    // The framebuffer object is bound again after the resolve.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // The resolve binds other framebuffers; were one left bound, the next draw would go to the
    // wrong target, as the device still takes this one as current.
    EXPECT_EQ(m_Device3->GetCurrentFramebuffer()->name, static_cast<unsigned int>(bound));

    // Format 2 is half-float here, which the screenshot path refuses with false and a log line
    // instead of converting it.
    RenderSurfaceHandle hdr = m_Device->MakeRenderColorSurface(m_Device->AllocateTextureID(), 16, 16, 1, 0, kTexDim2D, 2, 0);
    ASSERT_EQ(static_cast<unsigned int>(GL_RGBA16F), Surface(hdr)->internalFormat);
    m_Device->SetRenderTargets(1, &hdr, RenderSurfaceHandle(), 0, -1);
    EXPECT_FALSE(m_Device->CaptureScreenshot(0, 0, 4, 4, pixels.data()));
    EXPECT_TRUE(LoggedContaining("Active FBO is not compatible with screenshots"));
    RenderSurfaceHandle backColor = m_Device->GetBackBufferColorSurface();
    m_Device->SetRenderTargets(1, &backColor, m_Device->GetBackBufferDepthSurface(), 0, -1);
    m_Device->DestroyRenderSurface(hdr);
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(depth);
}

TEST_F(GLES3DeviceTest, AFramebufferTheDriverRefusesIsReportedWithItsStatusAndStillCached)
{
    // A depth format is not colour-renderable: the colour attachment is incomplete.
    RenderBufferGLES30* depthAsColor = VARAV_NEW(RenderBufferGLES30, kMemGfxDevice)(0, 8, 8, 1, GL_DEPTH_COMPONENT16);
    RenderTargetSetGLES30 set;
    // One colour attachment and no depth: the set is the key by which the cache looks a
    // framebuffer up.
    set.colorCount = 1;
    set.color[0] = depthAsColor;
    FramebufferCacheGLES30& cache = m_Device3->GetFramebufferCache();
    FramebufferObjectGLES30* framebuffer = cache.GetFramebuffer(set);
    EXPECT_TRUE(LoggedContaining("Framebuffer is not complete: INCOMPLETE_ATTACHMENT"));
    // The second lookup with an equal set returns the same object, so a refused framebuffer is not
    // built again for each use.
    EXPECT_EQ(framebuffer, cache.GetFramebuffer(set));
    // The binding before the check is restored.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // The display is itself an offscreen framebuffer here, so its name comes from the helper and
    // need not be 0.
    EXPECT_EQ(GetOffscreenDisplayFramebuffer(), static_cast<unsigned int>(bound));
    // The surface was made by hand, so the test takes it out of the cache before deleting it;
    // otherwise the cache could keep a framebuffer keyed by a dangling pointer.
    cache.RemoveSurface(depthAsColor);
    VARAV_DELETE(depthAsColor, kMemGfxDevice);
    // Temporary render buffers are one per format and size.
    EXPECT_EQ(cache.GetTemporaryRenderBuffer(GL_RGBA8, 4, 4), cache.GetTemporaryRenderBuffer(GL_RGBA8, 4, 4));
    EXPECT_NE(cache.GetTemporaryRenderBuffer(GL_RGBA8, 4, 4), cache.GetTemporaryRenderBuffer(GL_RGBA8, 4, 8));
}

TEST_F(GLES3DeviceTest, ACubeRenderTextureDeletesItsTexture)
{
    const int id = m_Device->AllocateTextureID();
    RenderSurfaceHandle cube = m_Device->MakeRenderColorSurface(id, 8, 8, 1, 0, kTexDimCUBE, 0, 0);
    ASSERT_EQ(kSurfaceTextureCube, Surface(cube)->kind);
    // The map turns the texture ID into the GL name, with 0 for none. The name is kept in a local
    // because destroying the surface removes the entry, and glIsTexture has to be asked about it
    // afterwards.
    const GLuint name = static_cast<GLuint>(GetTextureIDToNameMap().FindValue(id));
    ASSERT_NE(0u, name);
    EXPECT_TRUE(glIsTexture(name));
    m_Device->DestroyRenderSurface(cube);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(0, GetTextureIDToNameMap().FindValue(id));
}

TEST_F(GLES3DeviceTest, ReloadResourcesForgetsTheOldContextsObjectsWithoutDeletingThem)
{
    // ID 0 and four samples give a render buffer, so the capture below has to resolve.
    RenderSurfaceHandle color = m_Device->MakeRenderColorSurface(0, 8, 8, 4, 0, kTexDim2D, 0, 0);
    m_Device->SetRenderTargets(1, &color, RenderSurfaceHandle(), 0, -1);
    m_Device->SetViewport(0, 0, 8, 8);
    uint8_t pixel[4];
    m_Device->CaptureScreenshot(0, 0, 1, 1, pixel); // leaves a temporary render buffer and framebuffer
    RenderSurfaceHandle backColor = m_Device->GetBackBufferColorSurface();
    m_Device->SetRenderTargets(1, &backColor, m_Device->GetBackBufferDepthSurface(), 0, -1);
    m_Device->SetViewport(0, 0, m_Width, m_Height);
    // Vertex data in pooled buffers, some still in flight.
    for (int i = 0; i < 12; ++i)
        DrawQuad(-1, -1, 1, 1, kRed);
    std::vector<float> many(3 * 12, 0.0f);
    // Ten vertices are enough to leave client memory, so this batch of twelve takes a pooled
    // buffer.
    m_Device->ImmBegin(kPrimitiveTriangles);
    for (int i = 0; i < 12; ++i)
        m_Device->ImmVertex(0, 0, 0);
    m_Device->ImmEnd();
    // Without something cached, the zero counts below would prove nothing.
    ASSERT_GT(m_Device3->GetFramebufferCache().GetFramebufferCount(), 0);
    {
        GLRecorder recorder;
        m_Device->ReloadResources();
        // After a context loss the old names mean nothing, and in the new context the same numbers
        // may belong to other objects, so deleting them could destroy live ones.
        EXPECT_EQ(0, recorder.Count("DeleteBuffers")) << recorder.Summary();
        EXPECT_EQ(0, recorder.Count("DeleteFramebuffers"));
        EXPECT_EQ(0, recorder.Count("DeleteRenderbuffers"));
    }
    EXPECT_EQ(0, m_Device3->GetFramebufferCache().GetFramebufferCount());
    EXPECT_EQ(0, DataBufferPoolGLES30::Get().GetInFlightCount());
    // The display comes back as the shell registers it again, and draws as before.
    RegisterOffscreenDisplaySurfacesGLES3();
    m_Device->SetViewport(0, 0, m_Width, m_Height);
    m_Device->ApplyBlendState(m_Device->MakeBlendState(GfxBlendState()), 0.0f);
    m_Device->ApplyDepthState(m_Device->MakeDepthState(GfxDepthState()));
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    DrawQuad(-1, -1, 1, 1, kRed);
    EXPECT_EQ((std::array<int, 4>{255, 0, 0, 255}), DisplayPixel(5, 5));
    // The handle survives the reload, and its owner still has to destroy it.
    m_Device->DestroyRenderSurface(color);
}

// Nine vertices stay below the limit and ten reach it, so a vertex takes between 205 and 227
// bytes. The closing case of 3 checks that a small batch after a pooled one goes back to client
// memory.
TEST_F(GLES3DeviceTest, ImmediateBatchesUseClientMemoryBelow2048BytesAndThePoolFromThere)
{
    struct Case
    {
        int vertices;
        bool pooled;
    };
    for (const Case& c : {Case{9, false}, Case{10, true}, Case{3, false}})
    {
        GLRecorder recorder;
        m_Device->ImmBegin(kPrimitiveTriangles);
        for (int i = 0; i < c.vertices; ++i)
            m_Device->ImmVertex(float(i % 3) * 0.1f, float(i % 2) * 0.1f, 0);
        m_Device->ImmEnd();
        // Vertex uploads only: the fixed-function program's matrices go to their uniform buffer.
        int vertexUploads = 0;
        for (const char* name : {"BufferData", "BufferSubData"})
            for (const GLCall& call : recorder.Named(name))
                vertexUploads += call.args[0] == GL_ARRAY_BUFFER;
        EXPECT_EQ(c.pooled ? 1 : 0, vertexUploads) << c.vertices << recorder.Summary();
        const std::vector<GLCall> draws = recorder.Named("DrawArrays");
        ASSERT_EQ(1u, draws.size());
        EXPECT_EQ(c.vertices, draws[0].args[2]);
    }
}

// 750 quads are 3,000 vertices, sent as 2,044 + 956. The split falls on a multiple of 4, so no
// quad is torn: 511 quads give 3,066 indices and 239 give 1,434.
TEST_F(GLES3DeviceTest, ImmediateQuadsSplitAt2044VerticesAndShareOne512QuadIndexBuffer)
{
    m_Device->Clear(kGfxClearAll, kRed, 1.0f, 0);
    const int before = m_Device->GetFrameStats().GetDrawStats().drawCalls;
    GLRecorder recorder;
    m_Device->ImmBegin(kPrimitiveQuads);
    for (int q = 0; q < 750; ++q)
    {
        m_Device->ImmVertex(-0.1f, -0.1f, 0);
        m_Device->ImmVertex(-0.1f, 0.1f, 0);
        m_Device->ImmVertex(0.1f, 0.1f, 0);
        m_Device->ImmVertex(0.1f, -0.1f, 0);
    }
    m_Device->ImmEnd();
    const std::vector<GLCall> draws = recorder.Named("DrawElements");
    ASSERT_EQ(2u, draws.size()) << recorder.Summary();
    EXPECT_EQ(2044 / 4 * 6, draws[0].args[1]);
    EXPECT_EQ(956 / 4 * 6, draws[1].args[1]);
    EXPECT_EQ(2, m_Device->GetFrameStats().GetDrawStats().drawCalls - before);
    ASSERT_NE(nullptr, m_Device3->GetImmediateQuadIndexBuffer());
    // 512 quads x 6 indices x 2 bytes = 6,144 bytes, enough for the largest batch of 511 quads.
    // Their 2,048 vertex numbers fit 16-bit indices.
    EXPECT_EQ(512 * 6 * 2, m_Device3->GetImmediateQuadIndexBuffer()->GetSize());
    EXPECT_EQ(kDataBufferStaticIndex, m_Device3->GetImmediateQuadIndexBuffer()->GetKind());
}

TEST_F(GLES3DeviceTest, EndFrameAdvancesThePoolAndDiscardsTheDisplayDepth)
{
    // The pool is reached through a shared instance, so its frame is compared with the one before.
    const uint32_t frame = DataBufferPoolGLES30::Get().GetFrame();
    GLRecorder recorder;
    m_Device->BeginFrame();
    m_Device->EndFrame();
    EXPECT_EQ(frame + 1, DataBufferPoolGLES30::Get().GetFrame());
    const std::vector<GLCall> invalidates = recorder.Named("invalidateFramebuffer");
    ASSERT_EQ(1u, invalidates.size());
    EXPECT_EQ(1, invalidates[0].args[1]);
}

TEST_F(GLES3DeviceTest, SetTextureBindsByDimensionAndIgnoresDimensionOne)
{
    const int id = m_Device->AllocateTextureID();
    // The name is made before recording starts, so the recorder sees what SetTexture does and
    // nothing else.
    m_Device3->EnsureTextureName(id);
    GLRecorder recorder;
    m_Device->SetTexture(kShaderFragment, 1, 0, id, kTexDimAny, 0.0f);
    EXPECT_EQ(0, recorder.Total());
    m_Device->SetTexture(kShaderFragment, 1, 0, id, kTexDim3D, 0.0f);
    const std::vector<GLCall> binds = recorder.Named("BindTexture");
    ASSERT_EQ(1u, binds.size());
    EXPECT_EQ(GL_TEXTURE_3D, binds[0].args[0]);
    m_Device->DeleteTextureGL(id);
}

TEST_F(GLES3DeviceTest, ReadbackImageReadsStraightIntoAMatchingImageAndBlitsOtherwiseWithinTheImage)
{
    m_Device->Clear(kGfxClearAll, kRed, 1.0f, 0);
    struct Case
    {
        int format;
        int destX;
        int bytesPerPixel;
    };
    for (const Case& c : {Case{kTexFormatRGBA32, 0, 4}, Case{kTexFormatRGBA32, 1, 4}, Case{kTexFormatRGB24, 0, 3}})
    {
        // One spare row and column past the image guard against writes outside it.
        const int w = 4, h = 3;
        // Filled with 7, which cannot be mistaken for the 255 and 0 of the red display. The image
        // describes h rows, so the extra row should stay untouched.
        std::vector<uint8_t> memory(size_t((w * c.bytesPerPixel) * (h + 1)), 7);
        PixelImageRef image(w, h, w * c.bytesPerPixel, c.format, memory.data());
        GLRecorder recorder;
        // Asks for more than fits: the rectangle is clipped to the image.
        EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, 8, 8, c.destX, 0));
        EXPECT_EQ(1, recorder.Count("ReadPixels"));
        // Argument 2 is the width: the 8 asked for is clipped to 4 - destX, so 4 from column 0 and
        // 3 from column 1.
        EXPECT_EQ(c.destX == 0 ? 4 : 3, recorder.Named("ReadPixels")[0].args[2]);
        const int firstX = c.destX;
        EXPECT_EQ(255, memory[size_t(firstX * c.bytesPerPixel)]) << c.format << " " << c.destX;
        EXPECT_EQ(0, memory[size_t(firstX * c.bytesPerPixel) + 1]);
        if (c.destX == 1)
        {
            EXPECT_EQ(7, memory[0]);
        }
        // The first byte after the image is at 4 * 4 * 3 = 48 for RGBA32 and at 4 * 3 * 3 = 36 for
        // RGB24.
        EXPECT_EQ(7, memory[size_t(w * c.bytesPerPixel * h)]) << "past the last row";
    }
}

TEST_F(GLES3DeviceTest, BuiltInMatricesInUniformBlocksReachTheProgramThroughTheUniformBufferSet)
{
    CreateGpuProgramOutput output;
    // The unused vec4 pushes the matrix to byte 16, so a matrix written at the start of the block
    // would land wrong. In std140 the block is 16 + 64 = 80 bytes, the size given to
    // SetConstantBufferInfo.
    GlslGpuProgramGLES program("#version 300 es\n#ifdef VERTEX\nin highp vec4 _glesVertex;\n"
                               "layout(std140) uniform PerDraw {\n  highp vec4 _Unused;\n  highp mat4 glstate_matrix_mvp;\n};\n"
                               "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n"
                               "#ifdef FRAGMENT\nout lowp vec4 _glesFragColor;\nvoid main() {\n  _glesFragColor = vec4(0.0, 1.0, 0.0, 1.0);\n}\n#endif\n",
                               output);
    ASSERT_TRUE(program.IsSupported());
    // One program holds both stages, so it goes in the first slot and the other stays null.
    GpuProgram* programs[kShaderTypeCount] = {&program, nullptr};
    const GpuProgramParameters* params[kShaderTypeCount] = {&program.GetParameters(0), nullptr};
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, nullptr};
    m_Device->SetConstantBufferInfo(program.GetParameters(0).GetConstantBuffers()[0].name.index, 80);
    ASSERT_EQ(1, m_Device3->GetUniformBuffers().GetBufferCount());
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    // The world matrix moves the quad to the right half: the block's MVP arrives per draw.
    const float world[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
    // The matrix is stored column by column: x is halved and then moved by 0.5, so -1 lands on 0
    // and 1 stays at 1.
    m_Device->SetWorldMatrix(world);
    GLRecorder recorder;
    for (int draw = 0; draw < 2; ++draw)
    {
        // Applying again with the same matrix has to find the block unchanged and skip the upload.
        m_Device->ApplyShadersPrepared(programs, params, buffers);
        m_Device->ImmBegin(kPrimitiveQuads);
        m_Device->ImmVertex(-1, -1, 0);
        m_Device->ImmVertex(-1, 1, 0);
        m_Device->ImmVertex(1, 1, 0);
        m_Device->ImmVertex(1, -1, 0);
        m_Device->ImmEnd();
    }
    // Uploaded once, as the second draw's matrix is the same; bound to the block's point once.
    int blockUploads = 0;
    for (const GLCall& call : recorder.Named("BufferData"))
        blockUploads += call.args[0] == GL_UNIFORM_BUFFER;
    EXPECT_EQ(1, blockUploads);
    EXPECT_EQ(1, recorder.Count("bindBufferBase"));
    // Reading pixels makes GL calls of its own, which are kept out of the record.
    recorder.SetPaused(true);
    EXPECT_EQ(255, DisplayPixel(m_Width * 3 / 4, m_Height / 2)[1]);
    EXPECT_EQ(0, DisplayPixel(m_Width / 4, m_Height / 2)[1]);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Identity again, so that what is drawn later on this device is not squeezed into the right
    // half.
    m_Device->SetWorldMatrix(identity);
}

TEST_F(GLES3DeviceTest, TheFixedFunctionPathDrawsWithVersion300Texts)
{
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    DrawQuad(-1, -1, 1, 1, kRed);
    EXPECT_EQ((std::array<int, 4>{255, 0, 0, 255}), DisplayPixel(m_Width / 2, m_Height / 2));
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    ASSERT_NE(0, program);
    GLuint shaders[2] = {};
    GLsizei count = 0;
    glGetAttachedShaders(GLuint(program), 2, &count, shaders);
    ASSERT_EQ(2, count);
    for (GLuint shader : shaders)
    {
        // 64 bytes hold the start of the text, cut and zero-terminated by GL. The first 15
        // characters are the whole version directive, which GLSL ES 3.00 wants before anything
        // else.
        char source[64] = {};
        glGetShaderSource(shader, sizeof(source), nullptr, source);
        EXPECT_EQ(0, std::strncmp(source, "#version 300 es", 15)) << source;
    }
}
