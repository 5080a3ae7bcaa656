// The GLES2 device on llvmpipe: its state cache seen through the GL call recorder, frames,
// immediate mode and render targets checked by real pixels.
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"
#include "Runtime/GfxDevice/GLES20/RenderTargetsGLES2.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"

namespace
{
using GLES2Device = GLES2DeviceFixture;

const float kRed[4] = {1, 0, 0, 1};
const float kGreen[4] = {0, 1, 0, 1};
const float kBlue[4] = {0, 0, 1, 1};

TEST_F(GLES2Device, PrintsItsCreationLine)
{
    EXPECT_TRUE(LoggedContaining("Creating OpenGLES2.0 graphics device\n"));
    EXPECT_EQ(m_Device->GetRenderer(), kGfxRendererOpenGLES20Mobile);
}

// The hook's lambda captures nothing, so what it receives is passed out through this global.
ShaderLang::SubProgram* g_FreedSubProgram = nullptr;

TEST_F(GLES2Device, ASubProgramIsFreedByTheProgramCode)
{
    // The hooks are shared by the whole process: the reference changes them in place and the copy
    // is what puts them back.
    GfxDeviceModuleHooks& hooks = GetGfxDeviceModuleHooks();
    const GfxDeviceModuleHooks saved = hooks;
    hooks.destroySubProgram = [](ShaderLang::SubProgram* sub) { g_FreedSubProgram = sub; };
    // Just a recognisable address. No SubProgram lives there, and the test's hook stores the
    // pointer without reading through it.
    ShaderLang::SubProgram* const sub = reinterpret_cast<ShaderLang::SubProgram*>(&hooks);
    m_Device->DestroySubProgram(sub);
    hooks = saved;
    EXPECT_EQ(g_FreedSubProgram, sub);
    // Without the program code linked in there is nothing to call.
    hooks.destroySubProgram = nullptr;
    // Passes by returning at all, since a call through the null hook would crash.
    m_Device->DestroySubProgram(sub);
    hooks = saved;
}

TEST_F(GLES2Device, EqualBlendDescriptionsShareOneStateAndReapplyingIssuesNothing)
{
    GfxBlendState alpha;
    alpha.srcBlend = alpha.srcBlendAlpha = kBlendSrcAlpha;
    alpha.dstBlend = alpha.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    DeviceBlendState* first = m_Device->MakeBlendState(alpha);
    DeviceBlendState* second = m_Device->MakeBlendState(alpha);
    // The same pointer comes back, so the device can tell equal states apart from different ones
    // by address.
    EXPECT_EQ(first, second);

    // Applied before the recorder exists, so the calls that really set the state aren't counted.
    m_Device->ApplyBlendState(first, 0.5f);
    GLRecorder recorder;
    // The alpha reference is passed on each apply and is no part of the state, so it has to be
    // equal too for nothing to be issued.
    m_Device->ApplyBlendState(second, 0.5f);
    EXPECT_EQ(recorder.Total(), 0) << recorder.Summary();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(GLES2Device, OneZeroBlendingTurnsBlendOffButStillAppliesTheMask)
{
    GfxBlendState alpha;
    alpha.srcBlend = kBlendSrcAlpha;
    alpha.dstBlend = kBlendOneMinusSrcAlpha;
    // Blending is turned on first, or the Disable expected below would be dropped as no change.
    m_Device->ApplyBlendState(m_Device->MakeBlendState(alpha), 0.0f);
    ASSERT_TRUE(glIsEnabled(GL_BLEND));

    // The blend factors keep their defaults, which are the one and zero of the test's name.
    GfxBlendState opaque;
    opaque.renderTargetWriteMask = 8 | 4 | 2; // no alpha
    GLRecorder recorder;
    m_Device->ApplyBlendState(m_Device->MakeBlendState(opaque), 0.0f);
    EXPECT_EQ(recorder.Count("Disable"), 1) << recorder.Summary();
    // Factors have no effect while blending is off, so none are sent. The colour mask works
    // without blending and must still arrive.
    EXPECT_EQ(recorder.Count("BlendFuncSeparate"), 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2]);
    EXPECT_FALSE(mask[3]);
}

// Does nothing. The entry table needs a function to call, and the recorder notes the call and its
// arguments.
void FakeAlphaFuncQCOM(GLenum, GLclampf)
{
}

TEST_F(GLES2Device, NearZeroGreaterAlphaTestIsSkipped)
{
    // QCOM alpha testing on an injected driver; Mesa knows neither the function nor the enum.
    g_GraphicsCaps.supportsAlphaTestQCOM = true;
    g_GraphicsCaps.skipsNearZeroAlphaTest = true;
    g_GLESEntryPointsTable.alphaFuncQCOM = &FakeAlphaFuncQCOM;
    GfxBlendState tested;
    tested.alphaTest = kFuncGreater;
    DeviceBlendState* state = m_Device->MakeBlendState(tested);
    {
        // Each half has a recorder of its own in its own scope, so the calls of one can't count in
        // the other.
        GLRecorder recorder;
        // 0.01 still counts as near zero and 0.011 below does not, so the two values sit on either
        // side of the limit. The first turns the test off, the second sets function and reference
        // and turns it on.
        m_Device->ApplyBlendState(state, 0.01f);
        EXPECT_EQ(recorder.Count("alphaFuncQCOM"), 0);
        ASSERT_EQ(recorder.Named("Disable").size(), 1u);
        EXPECT_EQ(recorder.Named("Disable")[0].args[0], 0x0BC0);
    }
    {
        GLRecorder recorder;
        m_Device->ApplyBlendState(state, 0.011f);
        ASSERT_EQ(recorder.Count("alphaFuncQCOM"), 1) << recorder.Summary();
        EXPECT_EQ(recorder.Named("alphaFuncQCOM")[0].args[0], GL_GREATER);
        // The recorder holds arguments as doubles, so the value is narrowed to float again before
        // it is compared.
        EXPECT_FLOAT_EQ(static_cast<float>(recorder.Named("alphaFuncQCOM")[0].args[1]), 0.011f);
        ASSERT_EQ(recorder.Count("Enable"), 1);
        EXPECT_EQ(recorder.Named("Enable")[0].args[0], 0x0BC0);
    }
    // The fake leaves the shared table before the next test. The errors cleared after it come from
    // Mesa, which doesn't know the enum.
    g_GLESEntryPointsTable.alphaFuncQCOM = nullptr;
    GLTestContext::ClearErrors();
}

TEST_F(GLES2Device, DepthStencilAndRasterStatesAreCached)
{
    GfxDepthState depth;
    depth.depthFunc = kFuncLEqual;
    depth.depthWrite = 0;
    GfxRasterState raster;
    raster.cullMode = kCullFront;
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    // This first round changes GL and is checked against GL itself. The second round makes the
    // states anew from the same descriptions and must find them all applied already.
    m_Device->ApplyDepthState(m_Device->MakeDepthState(depth));
    m_Device->ApplyRasterState(m_Device->MakeRasterState(raster));
    // The stencil reference is an argument of the apply call, not a field of the state, so one
    // state can serve several references.
    m_Device->ApplyStencilState(m_Device->MakeStencilState(stencil), 3);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    GLint value = 0;
    glGetIntegerv(GL_STENCIL_REF, &value);
    EXPECT_EQ(value, 3);

    GLRecorder recorder;
    m_Device->ApplyDepthState(m_Device->MakeDepthState(depth));
    m_Device->ApplyRasterState(m_Device->MakeRasterState(raster));
    m_Device->ApplyStencilState(m_Device->MakeStencilState(stencil), 3);
    EXPECT_EQ(recorder.Total(), 0) << recorder.Summary();
}

TEST_F(GLES2Device, TheFirstDrawOfAFrameClearsTheBackBufferOnce)
{
    // Last frame's contents: red everywhere.
    glBindFramebuffer(GL_FRAMEBUFFER, GetOffscreenDisplayFramebuffer());
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    m_Device->BeginFrame();
    // Made after BeginFrame, so the one Clear counted below belongs to the draw and not to the
    // start of the frame.
    GLRecorder recorder;
    DrawQuad(-1, -1, -0.5f, -0.5f, kGreen);
    ASSERT_EQ(recorder.Count("Clear"), 1) << recorder.Summary();
    ASSERT_EQ(recorder.Named("ClearColor").size(), 1u);
    const std::vector<double> color = recorder.Named("ClearColor")[0].args;
    // Opaque black, with depth 1 and stencil 0, and the three buffers go in a single Clear.
    EXPECT_EQ(color, (std::vector<double>{0, 0, 0, 1}));
    EXPECT_EQ(recorder.Named("ClearDepthf")[0].args[0], 1.0);
    EXPECT_EQ(recorder.Named("ClearStencil")[0].args[0], 0.0);
    EXPECT_EQ(recorder.Named("Clear")[0].args[0], GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    recorder.Clear();
    DrawQuad(0.5f, 0.5f, 1, 1, kBlue);
    // A second clear here would wipe the green quad, which the pixel checks below would show as
    // well.
    EXPECT_EQ(recorder.Count("Clear"), 0);
    m_Device->EndFrame();

    // Neither quad covers the centre, so black there proves that last frame's red is gone. The
    // other two pixels lie inside the lower left and the upper right quad.
    EXPECT_EQ(DisplayPixel(m_Width / 2, m_Height / 2), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(DisplayPixel(2, 2), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(DisplayPixel(m_Width - 3, m_Height - 3), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(GLES2Device, ImmediateQuadsDrawInBatchesOf2044Vertices)
{
    m_Device->BeginFrame();
    GLRecorder recorder;
    m_Device->ImmBegin(kPrimitiveQuads);
    // The corners repeat as (0,0), (1,0), (0,1), (1,1). Only the number of vertices matters here,
    // not the shape.
    for (int i = 0; i < 3000; ++i)
        m_Device->ImmVertex(static_cast<float>(i % 2), static_cast<float>((i / 2) % 2), 0);
    m_Device->ImmEnd();
    const std::vector<GLCall> draws = recorder.Named("DrawElements");
    ASSERT_EQ(draws.size(), 2u) << recorder.Summary();
    // A quad has 4 vertices and 6 indexes, hence the half times three. 2044 is 511 whole quads and
    // gives 3066 indexes; the other 956 vertices are 239 quads and give 1434. A batch size that
    // isn't a multiple of 4 would split a quad between two draws.
    EXPECT_EQ(draws[0].args[1], 2044 / 2 * 3);
    EXPECT_EQ(draws[1].args[1], 956 / 2 * 3);
    // The statistics count the vertices handed in, not the indexes drawn, and one draw call for
    // each batch.
    EXPECT_EQ(m_Device->GetFrameStats().GetDrawStats().vertices, 3000);
    EXPECT_EQ(m_Device->GetFrameStats().GetDrawStats().drawCalls, 2);
    m_Device->EndFrame();
}

TEST_F(GLES2Device, ImmediateTexCoordBeyondUnit7IsRefused)
{
    // Units run from 0 to 7, so 8 is the first one refused.
    m_Device->ImmTexCoord(8, 1, 2, 3);
    EXPECT_TRUE(LoggedContaining("Invalid unit for texcoord"));
}

TEST_F(GLES2Device, SettingTheCurrentTargetsAgainChangesNothing)
{
    m_Device->BeginFrame();
    // The draw makes the device bind the back buffer and do the frame's first clear. Without it
    // that work would still be pending.
    DrawQuad(-1, -1, 1, 1, kRed);
    RenderSurfaceHandle color = m_Device->GetBackBufferColorSurface();
    RenderSurfaceHandle depth = m_Device->GetBackBufferDepthSurface();
    GLRecorder recorder;
    // False means that the targets did not change. The function is called directly because its
    // result is what the test needs.
    EXPECT_FALSE(SetRenderTargetsGLES2(1, &color, depth, 0, -1));
    EXPECT_EQ(recorder.Total(), 0) << recorder.Summary();
    m_Device->EndFrame();
}

TEST_F(GLES2Device, SwitchingAwayAndBackBeforeADrawBindsNothing)
{
    m_Device->BeginFrame();
    // Gets the back buffer bound before recording starts, so a bind seen later could come only
    // from the two switches.
    DrawQuad(-1, -1, 1, 1, kRed);
    const int textureID = m_Device->AllocateTextureID();
    RenderSurfaceHandle target = m_Device->MakeRenderColorSurface(textureID, 16, 16, 1, 1, kTexDim2D, 0, 0);
    ASSERT_TRUE(target.IsValid());
    RenderSurfaceHandle backColor = m_Device->GetBackBufferColorSurface();
    RenderSurfaceHandle backDepth = m_Device->GetBackBufferDepthSurface();

    const int framebuffers = GetFramebufferCacheSizeGLES2();
    GLRecorder recorder;
    // Setting targets just notes them; the framebuffer is bound when a draw or clear needs it.
    // Going away and back in between therefore costs no GL bind.
    m_Device->SetRenderTargets(1, &target, RenderSurfaceHandle(), 0, -1);
    m_Device->SetRenderTargets(1, &backColor, backDepth, 0, -1);
    EXPECT_EQ(recorder.Count("BindFramebuffer"), 0) << recorder.Summary();
    EXPECT_EQ(GetFramebufferCacheSizeGLES2(), framebuffers) << "the render texture's framebuffer is never made";
    m_Device->EndFrame();
    // Destroyed while the back buffer is the current target, so the fallback of the next test
    // isn't involved.
    m_Device->DestroyRenderSurface(target);
}

TEST_F(GLES2Device, DestroyingTheActiveTargetFallsBackToTheBackBuffer)
{
    m_Device->BeginFrame();
    const int textureID = m_Device->AllocateTextureID();
    RenderSurfaceHandle target = m_Device->MakeRenderColorSurface(textureID, 16, 16, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle targetDepth = m_Device->MakeRenderDepthSurface(0, 16, 16, 1, kTexDim2D, 2, 0);
    m_Device->SetRenderTargets(1, &target, targetDepth, 0, -1);
    m_Device->SetViewport(0, 0, 16, 16);
    m_Device->Clear(kGfxClearAll, kRed, 1.0f, 0);
    DrawQuad(-1, -1, 1, 1, kGreen);
    unsigned char inside[4] = {};
    // Reads the framebuffer that the draw left bound, which is the render texture's. The clear was
    // red, so a green value of 255 can come only from the quad.
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
    EXPECT_EQ(inside[1], 255) << "the quad went into the render texture";

    // The target is still set at this point, which is what brings about the switch and the
    // warning. The handle is reset by the call.
    m_Device->DestroyRenderSurface(target);
    EXPECT_FALSE(target.IsValid());
    EXPECT_TRUE(LoggedContaining("RenderTexture warning: Destroying active render texture. Switching to main context."));
    // The viewport still has the render texture's 16 by 16 size. Left so, the blue quad would fill
    // just a corner and could miss the centre pixel read below.
    m_Device->SetViewport(0, 0, m_Width, m_Height);
    DrawQuad(-1, -1, 1, 1, kBlue);
    EXPECT_EQ(DisplayPixel(m_Width / 2, m_Height / 2), (std::array<int, 4>{0, 0, 255, 255}));
    m_Device->EndFrame();
    // The depth surface was part of the set that was given up, and it is destroyed on its own:
    // destroying the colour surface does not free it.
    m_Device->DestroyRenderSurface(targetDepth);
}

TEST_F(GLES2Device, RenderTexturesReceiveDrawsAndSample)
{
    m_Device->BeginFrame();
    const int textureID = m_Device->AllocateTextureID();
    RenderSurfaceHandle target = m_Device->MakeRenderColorSurface(textureID, 8, 8, 1, 1, kTexDim2D, 0, 0);
    m_Device->SetRenderTargets(1, &target, RenderSurfaceHandle(), 0, -1);
    const float clearColor[4] = {1, 1, 0, 1};
    // No quad is drawn into the texture. The clear alone binds the target and fills it with
    // yellow.
    m_Device->Clear(kGfxClearColor, clearColor, 1.0f, 0);

    RenderSurfaceHandle backColor = m_Device->GetBackBufferColorSurface();
    RenderSurfaceHandle backDepth = m_Device->GetBackBufferDepthSurface();
    // The texture has to stop being the target before it is sampled, because reading a texture
    // while drawing into it is undefined in GL.
    m_Device->SetRenderTargets(1, &backColor, backDepth, 0, -1);
    m_Device->SetTextureParams(textureID, kTexDim2D, 0, 1, 1, false, 0);
    const float white[4] = {1, 1, 1, 1};
    // The quad is white, so the yellow read back can come only from the texture.
    DrawQuad(-1, -1, 1, 1, white, true);
    EXPECT_EQ(DisplayPixel(10, 10), (std::array<int, 4>{255, 255, 0, 255}));
    m_Device->EndFrame();
    m_Device->DestroyRenderSurface(target);
}

TEST_F(GLES2Device, IncompleteFramebufferIsReportedOncePerTargetSet)
{
    m_Device->BeginFrame();
    // Depth-format colour surfaces get no storage, so their set has no complete attachment.
    g_GraphicsCaps.supportsRenderTextureFormat[1] = true;
    RenderSurfaceHandle target = m_Device->MakeRenderColorSurface(0, 8, 8, 1, 1, kTexDim2D, 1, 0);
    ASSERT_TRUE(target.IsValid());
    m_Device->SetRenderTargets(1, &target, RenderSurfaceHandle(), 0, -1);
    // The clear makes the device bind the target, and with that comes the first report. Setting
    // the target alone would bind nothing.
    m_Device->Clear(kGfxClearDepth, kRed, 1.0f, 0);
    RenderSurfaceHandle backColor = m_Device->GetBackBufferColorSurface();
    RenderSurfaceHandle backDepth = m_Device->GetBackBufferDepthSurface();
    m_Device->SetRenderTargets(1, &backColor, backDepth, 0, -1);
    // Forces a real bind of the back buffer. Without it the two switches would cancel out and the
    // incomplete set would not be visited a second time.
    m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    m_Device->SetRenderTargets(1, &target, RenderSurfaceHandle(), 0, -1);
    m_Device->Clear(kGfxClearDepth, kRed, 1.0f, 0);
    int reports = 0;
    // The comparison adds 1 for each matching line, so the sum is the number of reports. Two
    // visits must give one.
    for (const std::string& line : s_Log)
        reports += line.find("framebuffer of the render target is incomplete") != std::string::npos;
    EXPECT_EQ(reports, 1);
    m_Device->DestroyRenderSurface(target);
    m_Device->EndFrame();
    // Clearing an incomplete framebuffer is the GL error this test provokes on purpose.
    GLTestContext::ClearErrors();
}

// The default render-texture format follows the current target's colour; a depth texture's target
// has none to follow, so a buffer made to match it (the deferred path's light buffer) is 8-bit
// colour rather than another depth texture that takes no light.
TEST_F(GLES2Device, TheDefaultFormatFollowsTheTargetsColourButNeverADepthTexture)
{
    ASSERT_TRUE(g_GraphicsCaps.supportsDepthTextures);
    // Formats 4 and 2 are kept as they are, while the depth format 1 turns into 0, the 8-bit
    // colour format.
    const struct
    {
        int format;
        int expected;
    } cases[] = {{4, 4}, {2, 2}, {1, 0}};
    m_Device->BeginFrame();
    for (const auto& c : cases)
    {
        // Names the format in any failure inside the loop, since the three rounds share the same
        // checks.
        SCOPED_TRACE(c.format);
        ASSERT_TRUE(g_GraphicsCaps.supportsRenderTextureFormat[c.format]);
        const int textureID = m_Device->AllocateTextureID();
        const bool depthTexture = c.format == 1;
        // For a depth texture the ID goes to the depth surface and the colour surface gets 0;
        // otherwise it is the other way round. Exactly one of the two surfaces has the texture.
        RenderSurfaceHandle color = m_Device->MakeRenderColorSurface(depthTexture ? 0 : textureID, 8, 8, 1, 1, kTexDim2D, c.format, 0);
        RenderSurfaceHandle depth = m_Device->MakeRenderDepthSurface(depthTexture ? textureID : 0, 8, 8, 1, kTexDim2D, 2, 0);
        m_Device->SetRenderTargets(1, &color, depth, 0, -1);
        // Asked right after the switch with no draw in between, so the answer follows the targets
        // that were set, not the framebuffer GL has bound.
        EXPECT_EQ(m_Device->GetDefaultRTFormat(), c.expected);
        // The HDR format stays the same in all three rounds: it does not follow the target.
        EXPECT_EQ(m_Device->GetDefaultHDRRTFormat(), 2) << "half-float RGBA is renderable here";
        RenderSurfaceHandle backColor = m_Device->GetBackBufferColorSurface();
        RenderSurfaceHandle backDepth = m_Device->GetBackBufferDepthSurface();
        // The back buffer is set before the surfaces go, so no active target is destroyed and the
        // next round starts from the same place.
        m_Device->SetRenderTargets(1, &backColor, backDepth, 0, -1);
        m_Device->DestroyRenderSurface(color);
        m_Device->DestroyRenderSurface(depth);
    }
    // After the last round the back buffer is current again, and the default must not keep
    // anything of the targets before it.
    EXPECT_EQ(m_Device->GetDefaultRTFormat(), 0) << "the back buffer's 8-bit colour";
    m_Device->EndFrame();
}
} // namespace
