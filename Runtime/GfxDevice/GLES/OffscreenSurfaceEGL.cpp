/*
 * Keeps a single EGL display and context that need no window, and gives the GLES2 and GLES3 render
 * target code a framebuffer to treat as the screen. The state lives in one static record, filled
 * once: either lazily by the first query, or by adopting a context made elsewhere. Size, pbuffer
 * and API requests therefore count only before that moment. Once the context is current, a device
 * registers the colour and depth renderbuffers as its display surfaces. Presenting swaps nothing:
 * it counts the frame, copies the draw statistics and calls an optional handler.
 */
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES20/RenderTargetsGLES2.h"
#include "Runtime/GfxDevice/GLES30/RenderTargetsGLES3.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace
{
// Owns its EGL handles, adopted ones included: the destructor destroys the context and terminates
// the display whichever way they arrived.
struct Surface
{
    // Set by the first attempt to open or adopt, even a failing one, so a failure is final and is
    // not retried.
    bool opened = false;
    bool ok = false;
    int width = 640;
    int height = 480;
    bool usePbuffer = false;
    bool tryApi3 = false;
    int apiLevel = 2;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface pbuffer = EGL_NO_SURFACE;
    // Stays 0 in pbuffer mode, where the pbuffer itself is framebuffer 0; the register functions
    // rely on this to do nothing there.
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    RenderSurfaceGLES2* colorRecord = nullptr;
    RenderSurfaceGLES2* depthRecord = nullptr;
    RenderSurfaceGLES30* colorRecord3 = nullptr;
    RenderSurfaceGLES30* depthRecord3 = nullptr;
    int presented = 0;
    GfxDeviceStats::DrawStats stats = {};

    ~Surface()
    {
        if (context != EGL_NO_CONTEXT)
        {
            // A context that is still current is only marked for deletion, so it is released
            // first. The display goes last because the other handles belong to it.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        if (pbuffer != EGL_NO_SURFACE)
            eglDestroySurface(display, pbuffer);
        if (display != EGL_NO_DISPLAY)
            eglTerminate(display);
    }
};

Surface& S()
{
    static Surface s_Surface;
    return s_Surface;
}

bool MakeDisplayFramebuffer(Surface& s);

bool Open(Surface& s)
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Querying without a display lists the client extensions; the result is null where EGL cannot
    // report them, hence the check before strstr.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!getPlatformDisplay || !clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless"))
        return false;
    s.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (s.display == EGL_NO_DISPLAY || !eglInitialize(s.display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_ES_API))
        return false;
    // Without a pbuffer there is no EGL surface to match, so the context is created with no config
    // at all.
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (s.usePbuffer)
    {
        const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                        EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(s.display, configAttribs, &config, 1, &count) || count != 1)
            return false;
        const EGLint surfaceAttribs[] = {EGL_WIDTH, 64, EGL_HEIGHT, 64, EGL_NONE};
        s.pbuffer = eglCreatePbufferSurface(s.display, config, surfaceAttribs);
        if (s.pbuffer == EGL_NO_SURFACE)
            return false;
        // The pbuffer size is fixed, so a request for 800x600 with a pbuffer still reports 64x64.
        s.width = s.height = 64;
    }
    // GL_KHR_debug stays available to tests through the debug flag; it costs nothing unused.
    // API 3 first when allowed, else (or when the driver refuses it) API 2.
    for (int api = s.tryApi3 ? 3 : 2; api >= 2 && s.context == EGL_NO_CONTEXT; --api)
    {
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, api, EGL_CONTEXT_FLAGS_KHR, EGL_CONTEXT_OPENGL_DEBUG_BIT_KHR,
                                         EGL_NONE};
        s.context = eglCreateContext(s.display, config, EGL_NO_CONTEXT, contextAttribs);
        // Ends as the last version tried: if 3 is refused, the second pass leaves 2 here.
        s.apiLevel = api;
    }
    // In framebuffer mode pbuffer is still EGL_NO_SURFACE, so the context becomes current with no
    // surface.
    if (s.context == EGL_NO_CONTEXT || !eglMakeCurrent(s.display, s.pbuffer, s.pbuffer, s.context))
        return false;
    // Must come before MakeDisplayFramebuffer, which makes its GL calls through this table.
    if (!LoadGLDispatch(g_GLDispatchTable))
        return false;
    if (s.usePbuffer)
        return true;
    return MakeDisplayFramebuffer(s);
}

// On the current context.
bool MakeDisplayFramebuffer(Surface& s)
{
    GLDispatch& gl = g_GLDispatchTable;
    gl.GenFramebuffers(1, &s.framebuffer);
    // Left bound on return, so drawing goes to the offscreen display until something else is
    // bound.
    gl.BindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    gl.GenRenderbuffers(1, &s.color);
    gl.BindRenderbuffer(GL_RENDERBUFFER, s.color);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, s.width, s.height);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.color);
    gl.GenRenderbuffers(1, &s.depth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, s.depth);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, s.width, s.height);
    // One packed renderbuffer serves both attachment points: 24 bits of depth and 8 of stencil.
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.depth);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        ErrorString("The offscreen display framebuffer is incomplete");
        return false;
    }
    return true;
}
} // namespace

void SetOffscreenSurfaceApiRequest(bool tryApi3)
{
    Surface& s = S();
    if (!s.opened)
        s.tryApi3 = tryApi3;
}

bool AdoptMainGLContext(void* display, void* context, int apiLevel)
{
    Surface& s = S();
    // A later call changes nothing and succeeds only for the context already held.
    if (s.opened)
        return s.ok && s.context == context;
    s.opened = true;
    s.usePbuffer = false;
    s.display = static_cast<EGLDisplay>(display);
    s.context = static_cast<EGLContext>(context);
    s.apiLevel = apiLevel;
    // The order matters: loading needs a current context, and building the framebuffer needs the
    // loaded table.
    s.ok = eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context) && LoadGLDispatch(g_GLDispatchTable) &&
           MakeDisplayFramebuffer(s);
    return s.ok;
}

void GetOffscreenDisplaySize(int* width, int* height)
{
    // Does not open the surface, so the size reads 0x0 until a query or an adoption has succeeded.
    const Surface& s = S();
    *width = s.ok ? s.width : 0;
    *height = s.ok ? s.height : 0;
}

void SetOffscreenSurfaceOptions(int width, int height, bool usePbuffer)
{
    Surface& s = S();
    if (s.opened)
        return;
    s.width = width;
    s.height = height;
    s.usePbuffer = usePbuffer;
}

// Opens the surface on first use and logs a failure only then; later calls just return false. Any
// out pointer may be null.
bool QueryMainGLSurface(void** outContext, int* outWidth, int* outHeight, int* outApiLevel)
{
    Surface& s = S();
    if (!s.opened)
    {
        s.opened = true;
        s.ok = Open(s);
        if (!s.ok)
            ErrorString("No OpenGL ES context on the surfaceless EGL platform");
    }
    if (!s.ok)
        return false;
    // Every successful query also makes this context current on the calling thread, replacing
    // whichever one was current.
    eglMakeCurrent(s.display, s.pbuffer, s.pbuffer, s.context);
    if (outContext)
        *outContext = s.context;
    if (outWidth)
        *outWidth = s.width;
    if (outHeight)
        *outHeight = s.height;
    if (outApiLevel)
        *outApiLevel = s.apiLevel;
    return true;
}

// The display framebuffer is a name in the surface's own context: a device made while another
// context is current (a test's pbuffer after the surface was opened) keeps that context's
// framebuffer 0 as its screen.
namespace
{
bool OffscreenSurfaceContextIsCurrent(const Surface& s)
{
    return s.ok && s.framebuffer != 0 && eglGetCurrentContext() == s.context;
}
} // namespace

void RegisterOffscreenDisplaySurfacesGLES2()
{
    Surface& s = S();
    if (!OffscreenSurfaceContextIsCurrent(s))
        return;
    // The previous records, null the first time, are handed back to the create calls, unlike the
    // GLES3 path, which deletes its old ones and passes null.
    s.colorRecord = CreateDisplayColorSurfaceGLES2(s.colorRecord, 0, s.color, s.width, s.height, true, 1, true);
    s.depthRecord = CreateDisplayDepthSurfaceGLES2(s.depthRecord, 0, s.depth, s.width, s.height, true, 1, true);
    SetDisplayRenderTargetGLES2(s.colorRecord, s.depthRecord, s.framebuffer);
    SetDisplayRenderTargetResolvedGLES2(s.colorRecord, s.depthRecord);
}

void RegisterOffscreenDisplaySurfacesGLES3()
{
    Surface& s = S();
    if (!OffscreenSurfaceContextIsCurrent(s))
        return;
    // The records of an earlier device wrap our renderbuffers: they go without deleting them.
    for (RenderSurfaceGLES30** record : {&s.colorRecord3, &s.depthRecord3})
    {
        if (*record)
        {
            // The name is cleared before the delete because s.color and s.depth are wrapped again
            // by the new records just below.
            static_cast<RenderBufferGLES30*>(*record)->renderbuffer = 0;
            VARAV_DELETE(*record, kMemGfxDevice);
        }
    }
    s.colorRecord3 = CreateDisplayColorSurfaceGLES3(nullptr, 0, s.color, s.width, s.height, true, 1, true);
    s.depthRecord3 = CreateDisplayDepthSurfaceGLES3(nullptr, 0, s.depth, s.width, s.height, true, 1, true);
    SetDisplayRenderTargetGLES3(s.colorRecord3, s.depthRecord3, s.framebuffer);
    SetDisplayRenderTargetResolvedGLES3(s.colorRecord3, s.depthRecord3);
}

unsigned int GetOffscreenDisplayFramebuffer()
{
    // 0 before opening and in pbuffer mode, which is also GL's name for the default framebuffer.
    return S().framebuffer;
}

namespace
{
void (*gShellPresent)() = nullptr;
}

void SetShellPresentHandler(void (*present)())
{
    gShellPresent = present;
}

void GfxDevicePresentToShell()
{
    Surface& s = S();
    // Counts even without a device; the statistics then keep their previous values.
    ++s.presented;
    if (IsGfxDevicePresent())
        s.stats = GetGfxDevice().GetFrameStats().GetDrawStats();
    // Called last, so a handler that reads the frame count or statistics already sees this frame.
    if (gShellPresent != nullptr)
        gShellPresent();
}

int GetPresentedFrameCount()
{
    return S().presented;
}

const GfxDeviceStats::DrawStats& GetPresentedFrameStats()
{
    // Refers to the stored copy, all zero at first and overwritten by a later present; copy it to
    // compare frames.
    return S().stats;
}
