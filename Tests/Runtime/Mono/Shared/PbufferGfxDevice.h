#pragma once
// A real OpenGL ES 2.0 device drawing into a Mesa EGL pbuffer of the size a case asks for, set as
// the engine's device for the case, with its pixels read back through glReadPixels. In a program
// whose environment sets VARAV_TEST_GLES_API=3 the context is an ES 3.0 one and the device a
// GfxDeviceGLES30, so the same cases run on both devices. The display
// and context (on the surfaceless platform, as the player's offscreen surface) are made once per
// process; each case gets a pbuffer of its own, whose framebuffer 0 the device takes as the screen.
//
// Only the programs that draw include this (they link EGL and GLES), so it lives in a header: the
// shared folder's sources go into every scripting test program.
//
//   PbufferGfxDevice device;
//   ASSERT_TRUE(device.Open(32, 32));
//   ... draw ...
//   EXPECT_EQ(expected, device.Pixel(16, 16));

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES20/RenderTargetsGLES2.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

class PbufferGfxDevice
{
public:
    PbufferGfxDevice() = default;
    ~PbufferGfxDevice() { Close(); }
    PbufferGfxDevice(const PbufferGfxDevice&) = delete;
    PbufferGfxDevice& operator=(const PbufferGfxDevice&) = delete;

    // False when Mesa gives no surfaceless display, pbuffer or context.
    bool Open(int width, int height)
    {
        Close();
        Display& d = SharedDisplay();
        if (!d.ok)
            return false;
        const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        m_Surface = eglCreatePbufferSurface(d.display, d.config, surfaceAttribs);
        if (m_Surface == EGL_NO_SURFACE || !eglMakeCurrent(d.display, m_Surface, m_Surface, d.context))
            return false;
        m_Width = width;
        m_Height = height;
        m_Device = static_cast<GfxDeviceGLES20*>(ApiLevel() == 3 ? CreateGfxDeviceGLES30() : CreateGfxDeviceGLES20());
        if (m_Device == nullptr)
            return false;
        SetGfxDevice(m_Device);
        ResetState();
        return true;
    }

    void Close()
    {
        if (m_Device != nullptr)
        {
            SetGfxDevice(nullptr);
            VARAV_DELETE(m_Device, kMemGfxDevice);
            m_Device = nullptr;
        }
        if (m_Surface != EGL_NO_SURFACE)
        {
            Display& d = SharedDisplay();
            eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroySurface(d.display, m_Surface);
            m_Surface = EGL_NO_SURFACE;
        }
    }

    // The pbuffer current again and the device the engine's, after another device was used.
    bool MakeCurrent()
    {
        Display& d = SharedDisplay();
        if (m_Device == nullptr || !eglMakeCurrent(d.display, m_Surface, m_Surface, d.context))
            return false;
        SetGfxDevice(m_Device);
        // The other device's life replaced what the device's module keeps for the process: the ES
        // 2.0 render-target records, or the ES 3.0 device its free functions act on (the ES 2.0
        // records are no surfaces of an ES 3.0 device).
        if (ApiLevel() == 3)
            SetGfxDeviceGLES30(static_cast<GfxDeviceGLES30*>(m_Device));
        else
            InitRenderTargetsGLES2(*m_Device);
        // The two devices share the context, so the other one's life left its own program,
        // textures and attributes bound (its end unbinds the program): what this device's caches
        // believe bound is no longer so, and a draw it believes set up would use none of it.
        m_Device->InvalidateState();
        ResetState();
        return true;
    }

    // 3 when the program asks for OpenGL ES 3.0, else 2.
    static int ApiLevel()
    {
        const char* api = std::getenv("VARAV_TEST_GLES_API");
        return api != nullptr && std::strcmp(api, "3") == 0 ? 3 : 2;
    }

    GfxDeviceGLES20& Device() { return *m_Device; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    void Clear(float r, float g, float b, float a)
    {
        const float color[4] = {r, g, b, a};
        m_Device->Clear(kGfxClearAll, color, 1.0f, 0);
    }

    // The pixel at (x, y), bottom-up, from framebuffer 0 of the pbuffer.
    std::array<int, 4> Pixel(int x, int y)
    {
        std::array<int, 4> result = {};
        const std::vector<uint8_t> rgba = ReadPixels(x, y, 1, 1);
        for (int i = 0; i < 4; ++i)
            result[size_t(i)] = rgba[size_t(i)];
        return result;
    }
    std::vector<uint8_t> ReadPixels(int x, int y, int width, int height)
    {
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        GLDispatch& gl = g_GLDispatchTable;
        GLint previous = 0;
        gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        return rgba;
    }

private:
    // The context outlives the devices and the cases: another one leaves its state behind, the
    // viewport included, which the device's own cache may believe unchanged.
    void ResetState()
    {
        g_GLDispatchTable.Viewport(0, 0, m_Width, m_Height);
        m_Device->SetViewport(0, 0, m_Width, m_Height);
        m_Device->ApplyBlendState(m_Device->MakeBlendState(GfxBlendState()), 0.0f);
        m_Device->ApplyDepthState(m_Device->MakeDepthState(GfxDepthState()));
        m_Device->ApplyStencilState(m_Device->MakeStencilState(GfxStencilState()), 0);
        m_Device->ApplyRasterState(m_Device->MakeRasterState(GfxRasterState()));
        m_Device->DisableScissor();
    }

    struct Display
    {
        bool ok = false;
        EGLDisplay display = EGL_NO_DISPLAY;
        EGLConfig config = nullptr;
        EGLContext context = EGL_NO_CONTEXT;
    };

    static Display& SharedDisplay()
    {
        static Display s_Display = OpenDisplay();
        return s_Display;
    }

    static Display OpenDisplay()
    {
        Display d;
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (getPlatformDisplay == nullptr || extensions == nullptr || std::strstr(extensions, "EGL_MESA_platform_surfaceless") == nullptr)
            return d;
        d.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d.display == EGL_NO_DISPLAY || !eglInitialize(d.display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_ES_API))
            return d;
        const EGLint renderable = ApiLevel() == 3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_ES2_BIT;
        const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, renderable, EGL_RED_SIZE, 8,
                                        EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24,
                                        EGL_STENCIL_SIZE, 8, EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(d.display, configAttribs, &d.config, 1, &count) || count != 1)
            return d;
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, ApiLevel(), EGL_NONE};
        d.context = eglCreateContext(d.display, d.config, EGL_NO_CONTEXT, contextAttribs);
        if (d.context == EGL_NO_CONTEXT || !eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, d.context))
            return d;
        d.ok = LoadGLDispatch(g_GLDispatchTable);
        return d;
    }

    EGLSurface m_Surface = EGL_NO_SURFACE;
    GfxDeviceGLES20* m_Device = nullptr;
    int m_Width = 0;
    int m_Height = 0;
};
