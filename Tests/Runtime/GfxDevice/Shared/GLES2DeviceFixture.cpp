/*
 * Gives each test a real graphics device on the shared GL context and takes it down afterwards.
 * SetUp hooks the log and console into two static lists, creates and installs the device, then
 * applies default render states through it. TearDown removes all of this before the base fixture
 * reports GL errors. The helpers draw quads through the device but read pixels with direct GL
 * calls.
 */
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <cstdio>

std::vector<std::string> GLES2DeviceFixture::s_Log;
std::vector<std::string> GLES2DeviceFixture::s_Console;

namespace
{
// The callbacks are plain functions without a user pointer, so they find the lists here. Both are
// null outside a test, and lines that arrive then are dropped.
std::vector<std::string>* g_Log = nullptr;
std::vector<std::string>* g_Console = nullptr;

void CollectMessage(const char* message, const char*, LogType)
{
    if (g_Log)
        g_Log->emplace_back(message ? message : "");
}

// Console lines are kept and still let through to the stream.
int CollectConsole(int, const char* format, va_list args)
{
    // Longer lines are kept only up to 1023 characters.
    char line[1024];
    // Formatting uses up a va_list, so it works on a copy and the caller can still print from
    // args.
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(line, sizeof(line), format, copy);
    va_end(copy);
    if (g_Console)
        g_Console->emplace_back(line);
    return 1;
}
} // namespace

void GLES2DeviceFixture::SetUp()
{
    GLTestFixture::SetUp();
    // A fatal assertion in the base SetUp returns from that function only. Without this check the
    // device would be created with no context.
    if (HasFatalFailure())
        return;
    s_Log.clear();
    s_Console.clear();
    // The lists are emptied and connected before the hooks go in, so messages from creating the
    // device are collected too.
    g_Log = &s_Log;
    g_Console = &s_Console;
    SetLogMessageCallback(&CollectMessage);
    SetConsoleOutputHook(&CollectConsole);
    QueryMainGLSurface(nullptr, &m_Width, &m_Height, nullptr);
    // A program whose context was asked for ES 3.0 runs the OpenGL ES 3.0 device, which shares
    // the OpenGL ES 2.0 device's interface and state cache.
    if (GLTestContext::RequestedApiLevel() == 3)
        m_Device = static_cast<GfxDeviceGLES30*>(CreateGfxDeviceGLES30());
    else
        m_Device = static_cast<GfxDeviceGLES20*>(CreateGfxDeviceGLES20());
    SetGfxDevice(m_Device);
    m_Device->SetViewport(0, 0, m_Width, m_Height);
    // The context outlives the devices: earlier tests leave their GL state behind.
    m_Device->ApplyBlendState(m_Device->MakeBlendState(GfxBlendState()), 0.0f);
    m_Device->ApplyDepthState(m_Device->MakeDepthState(GfxDepthState()));
    m_Device->ApplyStencilState(m_Device->MakeStencilState(GfxStencilState()), 0);
    m_Device->ApplyRasterState(m_Device->MakeRasterState(GfxRasterState()));
    m_Device->DisableScissor();
}

void GLES2DeviceFixture::TearDown()
{
    // The device is uninstalled before it is deleted, so the global never points at a dead object.
    // The hooks stay until after that, so messages from the deletion are still collected.
    SetGfxDevice(nullptr);
    // Null when SetUp stopped early, as TearDown runs even then.
    if (m_Device)
        VARAV_DELETE(m_Device, kMemGfxDevice);
    m_Device = nullptr;
    SetLogMessageCallback(nullptr);
    SetConsoleOutputHook(nullptr);
    g_Log = nullptr;
    g_Console = nullptr;
    // Tests inject capabilities: the next test starts from the driver's.
    g_GraphicsCaps = GraphicsCaps();
    // Comes last so that GL errors raised while deleting the device still count against this test.
    GLTestFixture::TearDown();
}

std::array<int, 4> GLES2DeviceFixture::DisplayPixel(int x, int y)
{
    GLint previous = 0;
    // The binding is changed behind the device's back, so it is put back below; otherwise the
    // device's cached state would no longer match GL.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, GetOffscreenDisplayFramebuffer());
    unsigned char rgba[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

void GLES2DeviceFixture::DrawQuad(float x0, float y0, float x1, float y1, const float color[4], bool textured)
{
    // The built-in program samples unit 0 only when the pass has a texture stage.
    TextureCombinersHandle combiners = m_Device->MakeTextureCombiners(textured ? 1 : 0, nullptr);
    m_Device->ApplyTextureCombinersPrepared(combiners, nullptr, nullptr);
    m_Device->FreeTextureCombiners(combiners);
    m_Device->SetColor(color);
    m_Device->ImmBegin(kPrimitiveQuads);
    // Each vertex takes the texture coordinate set just before it, so the order within a pair
    // matters. The corners go round the rectangle: (x0, y0), (x0, y1), (x1, y1), (x1, y0).
    m_Device->ImmTexCoordAll(0, 0, 0);
    m_Device->ImmVertex(x0, y0, 0);
    m_Device->ImmTexCoordAll(0, 1, 0);
    m_Device->ImmVertex(x0, y1, 0);
    m_Device->ImmTexCoordAll(1, 1, 0);
    m_Device->ImmVertex(x1, y1, 0);
    m_Device->ImmTexCoordAll(1, 0, 0);
    m_Device->ImmVertex(x1, y0, 0);
    m_Device->ImmEnd();
}

// A case-sensitive substring search; it tells whether the text appeared, not how often.
bool GLES2DeviceFixture::LoggedContaining(const std::string& text) const
{
    for (const std::vector<std::string>* lines : {&s_Log, &s_Console})
        for (const std::string& line : *lines)
            if (line.find(text) != std::string::npos)
                return true;
    return false;
}
