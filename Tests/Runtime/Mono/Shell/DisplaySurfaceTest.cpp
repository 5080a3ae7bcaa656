// The main display's rendering surface on the real driver (Mesa's llvmpipe, surfaceless EGL): what
// a recreation makes and keeps, the formats that follow the settings, and what a present shows,
// read back from the layer's last frame.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/UI/VaravAppController.h"
#include "Classes/UI/VaravView.h"
#include "Classes/Varav/DisplayManager.h"
#include "Classes/Varav/GlesHelper.h"
#include "Classes/EngineInterface.h"
#include "Platform/EAGL/EAGL.h"
#include "Platform/HostKit/RunLoop.h"
#include "Platform/HostKit/Screen.h"
#include "Platform/Shell/DeviceFacts.h"
#include "Classes/Host/ScreenManagerLinux.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIDToNameMap.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shell/XvfbServer.h"
#include "Platform/EAGL/HostWindow.h"

// The display internal calls scripts reach.
void Display_GetRenderingExtImpl(void* display, int* width, int* height);
void Display_SetRenderingResolutionImpl(void* display, int width, int height);

namespace
{
void RegisterClassesForDisplays()
{
    RegisterShaderClasses();
    RegisterTextureClasses();
    RegisterCameraClass();
}

std::string ReadBlitShader()
{
    std::ifstream in(std::string(VARAV_BUILTIN_SHADER_FOLDER) + "/Internal-BlitCopy.shader", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The copy shader the target blit draws with; made with the device that draws it, since a shader
// keeps what it made on the device that was there.
void AddBlitShader()
{
    Shader* blit = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    ASSERT_TRUE(blit->SetText(ReadBlitShader()));
    GetScriptMapper()->AddShader(blit, "Hidden/BlitCopy");
}

uint32_t Rgba(int r, int g, int b, int a = 255)
{
    return static_cast<uint32_t>(r) << 24 | static_cast<uint32_t>(g) << 16 | static_cast<uint32_t>(b) << 8 | static_cast<uint32_t>(a);
}

// An engine with player settings that allow API 3, the main display of a 32 x 24 point screen at
// scale 2 (64 x 48 pixels), its context, an OpenGL ES 2.0 device on it, and the copy shader the
// target blit draws with.
class DisplaySurface : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetShellLifecycleState();
        // The cases look at what was shown; offscreen, presents read nothing back by themselves.
        EAGLSetFrameReadback(true);
        // The engine's screen manager is the shell's, which takes the device's size as native.
        InstallLinuxScreenPlatform();
        StartTestEngine(&RegisterClassesForDisplays);
        m_Settings = CreateManagerFromCode(GetManagerTable().m_ManagerClassIDs[kPlayerSettings]);
        static_cast<PlayerSettings*>(m_Settings)->targetGlesGraphics = -1;
        SetManagerAtIndex(kPlayerSettings, m_Settings);
        SetMainScreenBounds(32.0f, 24.0f);
        SetMainScreenScale(2.0f);
        main = DisplayManager::Instance().mainDisplay();
        main->createView(true, false);
        main->createContext(nullptr);
        ASSERT_NE(main->surface.context, nullptr) << "no OpenGL ES context";
        ASSERT_EQ(main->surface.context->API(), 3);
        ASSERT_TRUE(EAGLContext::SetCurrentContext(main->surface.context));
        m_Device = CreateGfxDeviceGLES20();
        SetGfxDevice(m_Device);
        SetShellGfxCapabilitiesForApi(3);
        m_Mapper = CreateManagerFromCode(GetManagerTable().m_ManagerClassIDs[kScriptMapper]);
        SetManagerAtIndex(kScriptMapper, m_Mapper);
        AddBlitShader();
    }

    void TearDown() override
    {
        SetShellRenderDelegate(nullptr);
        ClearScreenshotServices();
        SetManagerAtIndex(kScriptMapper, nullptr);
        SetManagerAtIndex(kPlayerSettings, nullptr);
        if (main != nullptr)
            EAGLContext::SetCurrentContext(main->surface.context);
        CleanupTestEngine();
        SetGfxDevice(nullptr);
        if (m_Device != nullptr)
            VARAV_DELETE(m_Device, kMemGfxDevice);
        DisplayManager::Destroy();
        EAGLContext::SetCurrentContext(nullptr);
        ReleaseTestEngine();
        // Each case's device numbers its textures from the start again; the names of the last
        // context's textures must not stand for them.
        TextureIDToNameMap().Swap(GetTextureIDToNameMap());
        SetScreenPlatform(ScreenPlatform{});
        SetMainScreenBounds(640.0f, 480.0f);
        SetMainScreenScale(1.0f);
        GetShellGfxCapabilities() = ShellGfxCapabilities{};
        g_GraphicsCaps = GraphicsCaps();
        EAGLSetFrameReadback(false);
    }

    void Recreate(int samples, int width, int height, bool color32, bool depth24)
    {
        main->recreateSurface(RenderingSurfaceParams{samples, width, height, color32, depth24, false});
    }

    // Clears what the engine renders into, as a frame would.
    void DrawFrame(float r, float g, float b)
    {
        SetRenderTargetToVaravBuffers(&main->surface);
        const float color[4] = {r, g, b, 1.0f};
        m_Device->Clear(1, color, 1.0f, 0);
    }

    uint32_t ShownPixel(int x, int y) const { return main->surface.layer->LastFramePixel(x, y); }

    GLint RenderbufferFormat(GLuint renderbuffer)
    {
        GLint format = 0;
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
        return format;
    }

    DisplayConnection* main = nullptr;
    GfxDevice* m_Device = nullptr;
    Object* m_Settings = nullptr;
    Object* m_Mapper = nullptr;
};

TEST_F(DisplaySurface, TheSameSettingsAgainCreateAndDeleteNothing)
{
    Recreate(0, 32, 24, true, true);
    const VaravRenderingSurface before = main->surface;
    EXPECT_EQ(before.systemW, 64u);
    EXPECT_EQ(before.targetW, 32u);
    GLRecorder recorder;
    Recreate(0, 32, 24, true, true);
    for (const char* call : {"GenFramebuffers", "GenRenderbuffers", "GenTextures", "DeleteFramebuffers", "DeleteRenderbuffers",
                             "DeleteTextures", "RenderbufferStorage", "TexImage2D"})
        EXPECT_EQ(recorder.Count(call), 0) << call << ": " << recorder.Summary();
    EXPECT_EQ(main->surface.varavColorBuffer, before.varavColorBuffer);
    EXPECT_EQ(main->surface.depthRB, before.depthRB);
}

GLuint AttachedDepth(GLuint framebuffer)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint attached = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    return static_cast<GLuint>(attached);
}

TEST_F(DisplaySurface, SixteenBitColourRemakesTheColourBuffersAndKeepsTheDepthBuffer)
{
    Recreate(0, 32, 24, true, true);
    const VaravRenderingSurface before = main->surface;
    ASSERT_NE(before.targetFB, 0u);
    GLRecorder recorder;
    Recreate(0, 32, 24, false, true);
    const VaravRenderingSurface& after = main->surface;
    EXPECT_EQ(after.colorFormat, 0x8D62u);
    EXPECT_EQ(recorder.Count("GenRenderbuffers"), 1) << "the system colour renderbuffer only: " << recorder.Summary();
    EXPECT_EQ(recorder.Count("GenTextures"), 1);
    EXPECT_EQ(recorder.Count("GenFramebuffers"), 2) << "system and target";
    EXPECT_NE(after.varavColorBuffer, nullptr);
    EXPECT_NE(after.systemColorBuffer, nullptr);
    EXPECT_EQ(after.depthRB, before.depthRB);
    EXPECT_EQ(glIsRenderbuffer(after.depthRB), GL_TRUE);
    EXPECT_EQ(RenderbufferFormat(after.systemColorRB), GL_RGB565);
    // The kept depth buffer serves the new target.
    EXPECT_EQ(AttachedDepth(after.targetFB), after.depthRB);
}

// Without a target the depth buffer is the system framebuffer's and goes with it.
TEST_F(DisplaySurface, AColourChangeWithoutATargetLeavesADepthBufferOnTheSystemFramebuffer)
{
    Recreate(0, -1, -1, true, true);
    ASSERT_EQ(main->surface.targetFB, 0u);
    Recreate(0, -1, -1, false, true);
    ASSERT_NE(main->surface.depthRB, 0u);
    EXPECT_EQ(glIsRenderbuffer(main->surface.depthRB), GL_TRUE);
    EXPECT_EQ(AttachedDepth(main->surface.systemFB), main->surface.depthRB);
    glBindFramebuffer(GL_FRAMEBUFFER, main->surface.systemFB);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

TEST_F(DisplaySurface, FormatsFollowTheSettings)
{
    struct Case
    {
        bool color32, depth24, packedDepthStencil;
        uint32_t colorFormat, depthFormat;
    };
    const Case cases[] = {
        {true, true, true, 0x8058, 0x88F0},
        {true, true, false, 0x8058, 0x81A6},
        {false, false, true, 0x8D62, 0x81A5},
        {true, false, false, 0x8058, 0x81A5},
    };
    for (const Case& c : cases)
    {
        GetShellGfxCapabilities().packedDepthStencilSupported = c.packedDepthStencil;
        Recreate(0, -1, -1, c.color32, c.depth24);
        // Each case starts from the other formats, so both buffers are made anew.
        Recreate(0, -1, -1, !c.color32, !c.depth24);
        Recreate(0, -1, -1, c.color32, c.depth24);
        EXPECT_EQ(main->surface.colorFormat, c.colorFormat) << c.color32 << c.depth24 << c.packedDepthStencil;
        EXPECT_EQ(main->surface.depthFormat, c.depthFormat) << c.color32 << c.depth24 << c.packedDepthStencil;
        EXPECT_EQ(static_cast<uint32_t>(RenderbufferFormat(main->surface.systemColorRB)), c.colorFormat);
        EXPECT_EQ(static_cast<uint32_t>(RenderbufferFormat(main->surface.depthRB)), c.depthFormat);
        // No target at the system size: the engine renders straight into the system buffer.
        EXPECT_EQ(main->surface.targetFB, 0u);
        EXPECT_EQ(main->surface.systemColorBuffer, nullptr);
    }
}

TEST_F(DisplaySurface, ASmallerTargetReachesTheSystemBufferThroughTheBlit)
{
    Recreate(0, 16, 12, true, true);
    ASSERT_NE(main->surface.targetColorRT, 0u);
    DrawFrame(1.0f, 0.0f, 0.0f);
    main->present();
    EXPECT_EQ(main->surface.layer->presentedFrames, 1);
    EXPECT_EQ(main->surface.layer->frameWidth, 64);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{32, 24}})
        EXPECT_EQ(ShownPixel(x, y), Rgba(255, 0, 0)) << x << "," << y;
    // The next frame draws into the target again, not into what was shown.
    DrawFrame(0.0f, 0.0f, 1.0f);
    main->present();
    EXPECT_EQ(ShownPixel(10, 10), Rgba(0, 0, 255));
}

// Reading a frame back stalls for the rasteriser; offscreen frames nobody asked to see are only
// handed on (and paced by the one before), and asking again reads the frame just drawn.
TEST_F(DisplaySurface, AnOffscreenPresentReadsItsFrameBackOnlyWhenAsked)
{
    Recreate(0, -1, -1, true, true);
    EAGLSetFrameReadback(false);
    const float colors[][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}};
    for (const auto& c : colors)
    {
        DrawFrame(c[0], c[1], c[2]);
        main->present();
    }
    EXPECT_EQ(main->surface.layer->presentedFrames, 3);
    EXPECT_EQ(main->surface.layer->frameWidth, 64);
    EXPECT_EQ(main->surface.layer->frameHeight, 48);
    EXPECT_TRUE(main->surface.layer->lastFrame.empty()) << "a frame was read back unasked";
    EXPECT_EQ(ShownPixel(10, 10), 0u) << "an earlier read frame stands for the unread one";

    EAGLSetFrameReadback(true);
    DrawFrame(0.0f, 0.0f, 1.0f);
    main->present();
    EXPECT_EQ(main->surface.layer->presentedFrames, 4);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 47}})
        EXPECT_EQ(ShownPixel(x, y), Rgba(0, 0, 255)) << x << "," << y;

    // Unasked again: the frame read before does not stand for the new one.
    EAGLSetFrameReadback(false);
    DrawFrame(1.0f, 0.0f, 0.0f);
    main->present();
    EXPECT_EQ(ShownPixel(10, 10), 0u);
}
TEST_F(DisplaySurface, FourSamplesOnAPI3ResolveBeforeTheFrameIsShown)
{
    for (int width : {-1, 16})
    {
        SCOPED_TRACE(width);
        Recreate(4, width, width > 0 ? 12 : -1, true, true);
        ASSERT_NE(main->surface.msaaFB, 0u);
        EXPECT_EQ(main->surface.msaaSamples, 4);
        GLint samples = 0;
        glBindRenderbuffer(GL_RENDERBUFFER, main->surface.msaaColorRB);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
        EXPECT_GE(samples, 4);
        DrawFrame(0.0f, 1.0f, 0.0f);
        main->present();
        EXPECT_EQ(ShownPixel(5, 5), Rgba(0, 255, 0));
        EXPECT_EQ(ShownPixel(60, 40), Rgba(0, 255, 0));
    }
}

TEST_F(DisplaySurface, AGLErrorIsPrintedWithItsSourceAndLine)
{
    Recreate(0, -1, -1, true, true);
    glEnable(0xFFFF);
    ::testing::internal::CaptureStdout();
    CheckGLError("Classes/Varav/GlesHelper", 42);
    CheckGLError("Classes/Varav/GlesHelper", 43);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "OpenGLES error 0x0500 in Classes/Varav/GlesHelper:42\n");
}

std::vector<uint32_t> g_Captured;

bool CaptureCentre(int x, int y, int width, int height, uint8_t* rgba)
{
    if (!GetGfxDevice().CaptureScreenshot(x, y, width, height, rgba))
        return false;
    const uint8_t* p = rgba + (static_cast<size_t>(height / 2) * width + width / 2) * 4;
    g_Captured.push_back(Rgba(p[0], p[1], p[2], p[3]));
    return true;
}

TEST_F(DisplaySurface, AScreenshotIsTakenAtTheNextPresentOfTheFrameJustDrawn)
{
    Recreate(0, 16, 12, true, true);
    main->surface.allowScreenshot = true;
    g_Captured.clear();
    SetScreenshotServices(ScreenshotServices{[](int& x, int& y, int& w, int& h) {
                                                 x = y = 0;
                                                 w = 16;
                                                 h = 12;
                                             },
                                             &CaptureCentre, [](int) {}, [](float, float) {}, [] {}});
    DrawFrame(1.0f, 0.0f, 0.0f);
    main->present();
    ASSERT_TRUE(RequestScreenshot("shot.png", 1));
    EXPECT_TRUE(g_Captured.empty()) << "only asked for";
    DrawFrame(0.0f, 0.0f, 1.0f);
    main->present();
    WaitForScreenshotStore();
    ASSERT_EQ(g_Captured.size(), 1u);
    EXPECT_EQ(g_Captured[0], Rgba(0, 0, 255));
    EXPECT_FALSE(HasPendingScreenshot());
}

RenderTexture* NewRenderTexture(int width, int height)
{
    auto* texture = static_cast<RenderTexture*>(Object::CreateByClassID(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->ResetToDefaults();
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetDepthFormat(0);
    texture->AwakeAfterLoad(0);
    return texture;
}

// The copy the shadow blur and the image filters use, from one render texture into another.
TEST_F(DisplaySurface, BlitCopiesARenderTextureIntoAnother)
{
    Recreate(0, -1, -1, true, true);
    RenderTexture* source = NewRenderTexture(8, 8);
    RenderTexture* destination = NewRenderTexture(4, 4);
    ASSERT_TRUE(source->Create());
    ASSERT_TRUE(RenderTexture::SetActive(source));
    const float magenta[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    m_Device->Clear(1, magenta, 1.0f, 0);
    Graphics::Blit(source, destination);
    EXPECT_TRUE(destination->IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), destination);
    uint8_t pixels[4 * 4 * 4] = {};
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, 4, 4, pixels));
    for (int i : {0, 5, 15})
        EXPECT_EQ(Rgba(pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]), Rgba(255, 0, 255)) << i;
    // A pass the material does not have draws nothing.
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    m_Device->Clear(1, black, 1.0f, 0);
    Graphics::BlitMaterial(source, destination, Graphics::GetBlitCopyMaterial(), 3, true);
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, 4, 4, pixels));
    EXPECT_EQ(Rgba(pixels[0], pixels[1], pixels[2], pixels[3]), Rgba(0, 0, 0));
    RenderTexture::SetActive(nullptr);
}

TEST_F(DisplaySurface, AnExternalScreenGetsItsSurfaceWhenTheEngineFirstAsksAndGoesWhenItDisconnects)
{
    Recreate(0, -1, -1, true, true);
    EXPECT_EQ(GetDisplayCount(), 1);
    HostScreen* external = ConnectExternalScreen(40.0f, 30.0f, 1.0f);
    EXPECT_EQ(DisplayManager::Instance().displayCount(), 2);
    EXPECT_EQ(GetDisplayCount(), 2);
    ASSERT_TRUE(IsDisplayAvailable(external));
    DisplayConnection* connection = DisplayManager::Instance().display(external);
    EXPECT_EQ(connection->view, nullptr) << "nothing is made before the engine asks";
    int width = 0, height = 0;
    GetDisplaySystemSize(external, &width, &height);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    ASSERT_NE(connection->surface.context, nullptr);
    EXPECT_TRUE(connection->surface.context->SharesObjectsWith(*main->surface.context));
    void* color = nullptr;
    void* depth = nullptr;
    GetDisplayRenderBuffers(external, &color, &depth);
    EXPECT_EQ(color, connection->surface.varavColorBuffer);
    EXPECT_NE(depth, nullptr);
    // Asking left the main display's context current, with its buffers the target.
    EXPECT_EQ(EAGLContext::CurrentContext(), main->surface.context);
    // A resolution asked for another screen takes effect after its next present.
    Display_SetRenderingResolutionImpl(external, 20, 15);
    EXPECT_EQ(connection->surface.targetW, 40u);
    DisplayManager::Instance().presentAllButMain();
    EXPECT_EQ(connection->surface.targetW, 20u);
    EXPECT_EQ(connection->surface.targetH, 15u);
    // Scripts asking for the rendering size still get the system size.
    Display_GetRenderingExtImpl(external, &width, &height);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    EXPECT_EQ(connection->surface.layer->presentedFrames, 1);
    EXPECT_EQ(main->surface.layer->presentedFrames, 0);
    // A camera drawing into the external screen's buffers goes back to the screen when it leaves;
    // one drawing into the main display keeps its target.
    auto newCamera = [] {
        Camera* camera = ProduceObject<Camera>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(camera);
        camera->ResetToDefaults();
        return camera;
    };
    Camera* onExternal = newCamera();
    Camera* onMain = newCamera();
    // The resolution change made the screen's buffers anew.
    GetDisplayRenderBuffers(external, &color, &depth);
    const ScriptingRenderBuffer externalColor{0, static_cast<RenderSurfaceBase*>(color)};
    onExternal->SetTargetBuffers(1, &externalColor, ScriptingRenderBuffer{0, static_cast<RenderSurfaceBase*>(depth)});
    ASSERT_EQ(onExternal->GetTargetColorBuffer(0).object, color);
    const RenderSurfaceHandle mainColor = onMain->GetTargetColorBuffer(0), mainDepth = onMain->GetTargetDepthBuffer();
    DisconnectExternalScreen(external);
    EXPECT_EQ(onExternal->GetTargetColorBuffer(0), GetGfxDevice().GetBackBufferColorSurface());
    EXPECT_EQ(onExternal->GetTargetDepthBuffer(), GetGfxDevice().GetBackBufferDepthSurface());
    EXPECT_EQ(onMain->GetTargetColorBuffer(0), mainColor);
    EXPECT_EQ(onMain->GetTargetDepthBuffer(), mainDepth);
    DeleteObject(onExternal);
    DeleteObject(onMain);
    EXPECT_EQ(DisplayManager::Instance().displayCount(), 1);
    EXPECT_EQ(GetDisplayCount(), 1);
    // Both changes latched the displays-updated event for the engine's next frame; it goes here.
    DeliverLatchedDisplayAndAdEvents();
}

// The same display in window mode, on an X server of the test's own.
class DisplayWindow : public DisplaySurface
{
protected:
    void SetUp() override
    {
        m_Server = std::make_unique<XvfbServer>();
        ASSERT_TRUE(m_Server->Started()) << "Xvfb did not start";
        ASSERT_TRUE(HostWindow::OpenDisplay(false)) << m_Server->Display();
        SetDisplayWindowMode(true);
        DisplaySurface::SetUp();
        // A window's frames are read back because it shows them, asked or not.
        EAGLSetFrameReadback(false);
    }
    void TearDown() override
    {
        DisplaySurface::TearDown();
        SetDisplayWindowMode(false);
        HostWindow::CloseDisplay();
        m_Server.reset();
    }

    std::unique_ptr<XvfbServer> m_Server;
};

TEST_F(DisplayWindow, TheWindowOfTheScreensSizeShowsThePresentedFrame)
{
    HostWindow* window = main->window->hostWindow.get();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Width(), 64);
    EXPECT_EQ(window->Height(), 48);
    EXPECT_EQ(main->surface.layer->window, window);
    Recreate(0, 32, 24, true, true);
    DrawFrame(1.0f, 1.0f, 0.0f);
    main->present();
    EXPECT_EQ(window->ShownFrames(), 1);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{20, 30}})
        EXPECT_EQ(window->ReadPixel(x, y), Rgba(255, 255, 0)) << x << "," << y;
}

TEST(DisplayWindowMode, WithoutADisplayOrWhenHeadlessTheRunStaysOffscreen)
{
    ASSERT_FALSE(HostWindow::IsDisplayOpen());
    const char* saved = std::getenv("DISPLAY");
    const std::string savedDisplay = saved != nullptr ? saved : "";
    unsetenv("DISPLAY");
    EXPECT_FALSE(HostWindow::OpenDisplay(false));
    setenv("DISPLAY", "", 1);
    EXPECT_FALSE(HostWindow::OpenDisplay(false));
    {
        XvfbServer server;
        ASSERT_TRUE(server.Started());
        EXPECT_FALSE(HostWindow::OpenDisplay(true)) << "-headless";
        EXPECT_FALSE(HostWindow::IsDisplayOpen());
    }
    if (saved != nullptr)
        setenv("DISPLAY", savedDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
    EXPECT_EQ(HostWindow::Create(64, 48, "none"), nullptr);
}

// The controller over a real device: its engine steps make the device and draw a colour per frame.
class ShellFrames : public DisplaySurface
{
protected:
    void SetUp() override
    {
        DisplaySurface::SetUp();
        if (HasFatalFailure())
            return;
        // The controller makes the display manager again, with its own game view.
        main = nullptr;
        EAGLContext::SetCurrentContext(DisplayManager::Instance().mainDisplay()->surface.context);
        SetGfxDevice(nullptr);
        VARAV_DELETE(m_Device, kMemGfxDevice);
        m_Device = nullptr;
        DisplayManager::Destroy();
        m_Saved = GetVaravAppControllerEngine();
        VaravAppControllerEngine& engine = GetVaravAppControllerEngine();
        engine.initPlayerNoGraphics = [](const std::string&) {};
        engine.initPlayerGraphics = [] {
            SetGfxDevice(CreateGLESGfxDevice());
            AddBlitShader();
        };
        engine.updateDisplayList = [] {};
        engine.loadFirstLevel = [] {};
        engine.playerLoopTick = [] {
            ++s_Frame;
            const float color[4] = {s_Frame == 1 ? 1.0f : 0.0f, s_Frame == 2 ? 1.0f : 0.0f, s_Frame >= 3 ? 1.0f : 0.0f, 1.0f};
            GetGfxDevice().Clear(1, color, 1.0f, 0);
            GfxDevicePresentToShell();
            return 0;
        };
        engine.setPlayerPaused = [](bool) {};
        engine.shutdownPlayer = [] {};
        engine.frameRate = [] { return 60; };
        s_Frame = 0;
        HostRunLoop::Reset();
        m_Controller = std::make_unique<VaravAppController>();
        m_Controller->SetFrameLimit(0, true);
    }
    void TearDown() override
    {
        if (m_Controller != nullptr && m_Controller->mainDisplay() != nullptr)
            EAGLContext::SetCurrentContext(m_Controller->mainDisplay()->surface.context);
        if (IsGfxDevicePresent())
            m_Device = &GetGfxDevice();
        GetVaravAppControllerEngine() = m_Saved;
        HostRunLoop::Reset();
        SetShellRenderDelegate(nullptr);
        CleanupTestEngine();
        SetGfxDevice(nullptr);
        if (m_Device != nullptr)
            VARAV_DELETE(m_Device, kMemGfxDevice);
        m_Device = nullptr;
        m_Controller.reset();
        EAGLContext::SetCurrentContext(nullptr);
        ReleaseTestEngine();
        TextureIDToNameMap().Swap(GetTextureIDToNameMap());
        SetScreenPlatform(ScreenPlatform{});
        SetMainScreenBounds(640.0f, 480.0f);
        SetMainScreenScale(1.0f);
        ResetShellLifecycleState();
        GetShellGfxCapabilities() = ShellGfxCapabilities{};
        g_GraphicsCaps = GraphicsCaps();
        EAGLSetFrameReadback(false);
    }

    static int s_Frame;
    VaravAppControllerEngine m_Saved;
    std::unique_ptr<VaravAppController> m_Controller;
};
int ShellFrames::s_Frame = 0;

class RecordingRenderDelegate : public RenderPluginDelegate
{
public:
    bool RespondsTo(RenderPluginSelector selector) const override
    {
        return selector == kOnBeforeMainDisplaySurfaceRecreate || selector == kOnAfterMainDisplaySurfaceRecreate ||
               selector == kOnFrameResolved;
    }
    void mainDisplayInited(VaravRenderingSurface* surface) override
    {
        RenderPluginDelegate::mainDisplayInited(surface);
        log += "inited ";
    }
    void onBeforeMainDisplaySurfaceRecreate(const RenderingSurfaceParams* params) override
    {
        log += "before(" + std::to_string(params->renderW) + "x" + std::to_string(params->renderH) + ") ";
    }
    void onAfterMainDisplaySurfaceRecreate() override { log += "after "; }
    void onFrameResolved() override { log += "resolved "; }
    std::string log;
};

TEST_F(ShellFrames, TheFirstFrameOfTheGameViewIsNotShownAndTheNextIs)
{
    auto delegate = std::make_shared<RecordingRenderDelegate>();
    SetShellRenderDelegate(delegate);
    m_Controller->DidFinishLaunching(ShellDictionary());
    m_Controller->DidBecomeActive();
    HostRunLoop::RunOneTurn(0.0);
    ASSERT_EQ(s_Frame, 2);
    DisplayConnection* display = m_Controller->mainDisplay();
    ASSERT_NE(display->surface.context, nullptr);
    EXPECT_EQ(display->surface.layer->presentedFrames, 1);
    EXPECT_EQ(display->surface.layer->LastFramePixel(30, 20), Rgba(0, 255, 0)) << "the second frame";
    // The surface is made once graphics are ready, and made again (finding nothing to change) when
    // the game view is shown, before the frames; only the shown frame was resolved.
    EXPECT_EQ(delegate->log, "inited before(64x48) after before(64x48) after resolved ");
    EXPECT_EQ(delegate->mainDisplaySurface(), &display->surface);
}

TEST_F(ShellFrames, AResolutionChangeRecreatesTheSurfaceAtTheNextRepaintWithOneFrameNotShown)
{
    m_Controller->DidFinishLaunching(ShellDictionary());
    m_Controller->DidBecomeActive();
    HostRunLoop::RunOneTurn(0.0);
    DisplayConnection* display = m_Controller->mainDisplay();
    ASSERT_EQ(display->surface.targetW, 64u);
    const int shown = display->surface.layer->presentedFrames;
    // What the engine does at the end of a frame with a script's request.
    g_GraphicsCaps.npotRenderTextureSupport = 2;
    // In portrait the smaller side is the width.
    GetScreenManager().RequestResolution(32, 24, 1, -1);
    GetScreenManager().ApplyRequests();
    const int framesBefore = s_Frame;
    m_Controller->repaint();
    EXPECT_EQ(display->surface.targetW, 24u);
    EXPECT_EQ(display->surface.targetH, 32u);
    EXPECT_NE(display->surface.targetFB, 0u);
    // The recreation's own frame and the repaint's: only the second is shown.
    EXPECT_EQ(s_Frame, framesBefore + 2);
    EXPECT_EQ(display->surface.layer->presentedFrames, shown + 1);
    // A layout at the same size asks for nothing.
    m_Controller->varavView()->layoutSubviews();
    EXPECT_FALSE(m_Controller->varavView()->NeedsRecreation());
}

// The player's path on an API-3 context: the OpenGL ES 3.0 device draws the frames the display
// connection shows, straight and through a smaller target's blit.
TEST_F(ShellFrames, OnAnAPI3ContextTheES3DeviceDrawsWhatTheDisplayShows)
{
    struct RestoreHooks
    {
        GfxDeviceCreationHooks saved = GetGfxDeviceCreationHooks();
        ~RestoreHooks() { GetGfxDeviceCreationHooks() = saved; }
    } restore;
    GetGfxDeviceCreationHooks().createGfxDeviceGLES30 = &CreateGfxDeviceGLES30;
    m_Controller->DidFinishLaunching(ShellDictionary());
    m_Controller->DidBecomeActive();
    HostRunLoop::RunOneTurn(0.0);
    DisplayConnection* display = m_Controller->mainDisplay();
    ASSERT_EQ(display->surface.context->API(), 3);
    ASSERT_NE(dynamic_cast<GfxDeviceGLES30*>(&GetGfxDevice()), nullptr);
    EXPECT_EQ(display->surface.layer->presentedFrames, 1);
    EXPECT_EQ(display->surface.layer->LastFramePixel(30, 20), Rgba(0, 255, 0)) << "the second frame";

    g_GraphicsCaps.npotRenderTextureSupport = 2;
    GetScreenManager().RequestResolution(32, 24, 1, -1);
    GetScreenManager().ApplyRequests();
    m_Controller->repaint();
    ASSERT_NE(display->surface.targetFB, 0u);
    EXPECT_EQ(display->surface.layer->presentedFrames, 2);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{32, 24}})
        EXPECT_EQ(display->surface.layer->LastFramePixel(x, y), Rgba(0, 0, 255)) << x << "," << y;
}

// The launch's display opened ahead on a worker, in fresh processes (the "threadsafe" style runs
// each body anew, where nothing has opened the display yet): a context made afterwards draws on it,
// and a process that ends before anything used it ends cleanly, its worker joined.
TEST(DisplayOpenedAhead, ServesTheFirstContextAndLetsAnUnusedOneEndCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            EAGLOpenDisplayAhead();
            EAGLOpenDisplayAhead();
            std::unique_ptr<EAGLContext> context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES2);
            const bool drawn = context != nullptr && EAGLContext::SetCurrentContext(context.get()) &&
                               glGetString(GL_RENDERER) != nullptr && EAGLIsAvailable();
            EAGLOpenDisplayAhead();
            EAGLContext::SetCurrentContext(nullptr);
            context.reset();
            std::exit(drawn ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            EAGLOpenDisplayAhead();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
}
