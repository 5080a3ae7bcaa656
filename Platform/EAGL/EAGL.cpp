#include "Platform/EAGL/EAGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

#include "Platform/EAGL/HostWindow.h"
#include "Platform/GLES/GLDispatch.h"

struct EAGLSharegroup
{
    // Which layer each renderbuffer of the group takes its storage from.
    std::map<unsigned, EAGLLayer*> storage;
};

namespace
{
EGLDisplay gDisplay = EGL_NO_DISPLAY;
bool gDisplayTried = false;
bool gDispatchLoaded = false;
EAGLContext* gCurrent = nullptr;
bool gFrameReadback = false;

// Fences that end a frame without waiting for it; null when the display has none.
struct EAGLFrameFences
{
    PFNEGLCREATESYNCKHRPROC create = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC wait = nullptr;
    PFNEGLDESTROYSYNCKHRPROC destroy = nullptr;
};
EAGLFrameFences gFrameFences;

// The driver's display, initialised: loading the driver and its code generator takes about 50 ms,
// done by a worker when the shell asked for it ahead of time.
EGLDisplay InitializeDisplay()
{
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (getPlatformDisplay == nullptr || extensions == nullptr || std::strstr(extensions, "EGL_MESA_platform_surfaceless") == nullptr)
        return EGL_NO_DISPLAY;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        return EGL_NO_DISPLAY;
    return display;
}

// The worker of EAGLOpenDisplayAhead; joined by the first use of the display, by a shutdown, or at
// exit when nothing used it.
struct DisplayOpener
{
    std::thread worker;
    EGLDisplay display = EGL_NO_DISPLAY;
    bool started = false;
    ~DisplayOpener()
    {
        if (worker.joinable())
            worker.join();
    }
};
DisplayOpener gOpener;

bool OpenDisplay()
{
    if (gDisplayTried)
        return gDisplay != EGL_NO_DISPLAY;
    gDisplayTried = true;
    EGLDisplay display = EGL_NO_DISPLAY;
    if (gOpener.started)
    {
        EAGLFinishDisplayAhead();
        display = gOpener.display;
    }
    else
        display = InitializeDisplay();
    if (display == EGL_NO_DISPLAY)
        return false;
    // The bound API belongs to the calling thread, so it is bound here, not by the worker.
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        eglTerminate(display);
        return false;
    }
    gDisplay = display;
    const char* displayExtensions = eglQueryString(display, EGL_EXTENSIONS);
    if (displayExtensions != nullptr && std::strstr(displayExtensions, "EGL_KHR_fence_sync") != nullptr)
    {
        gFrameFences.create = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
        gFrameFences.wait = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
        gFrameFences.destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
        if (gFrameFences.create == nullptr || gFrameFences.wait == nullptr || gFrameFences.destroy == nullptr)
            gFrameFences = EAGLFrameFences{};
    }
    return true;
}

void DestroyFrameFence(void*& fence)
{
    if (fence != nullptr)
        gFrameFences.destroy(gDisplay, static_cast<EGLSyncKHR>(fence));
    fence = nullptr;
}

GLuint BoundRenderbuffer()
{
    GLint name = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &name);
    return static_cast<GLuint>(name);
}
}

int EAGLLayer::PixelWidth() const
{
    return static_cast<int>(std::lround(boundsWidth) * contentsScale);
}

int EAGLLayer::PixelHeight() const
{
    return static_cast<int>(std::lround(boundsHeight) * contentsScale);
}

uint32_t EAGLLayer::LastFramePixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= frameWidth || y >= frameHeight || lastFrame.size() < static_cast<size_t>(frameWidth) * frameHeight * 4)
        return 0;
    const uint8_t* p = &lastFrame[(static_cast<size_t>(y) * frameWidth + x) * 4];
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

bool EAGLIsAvailable()
{
    return OpenDisplay();
}

void EAGLOpenDisplayAhead()
{
    if (gDisplayTried || gOpener.started)
        return;
    gOpener.started = true;
    gOpener.worker = std::thread([] { gOpener.display = InitializeDisplay(); });
    // The driver allocates through the process's allocators, and a launch that quits early tears
    // them down in an exit handler registered before this one; handlers run last-in first-out, so
    // this join comes first. The libraries the worker loads register exit handlers of their own,
    // which would run before this one while the worker may still be inside them: a process that
    // ends on purpose calls EAGLFinishDisplayAhead before it exits.
    std::atexit(&EAGLFinishDisplayAhead);
}

void EAGLFinishDisplayAhead()
{
    if (gOpener.worker.joinable())
        gOpener.worker.join();
}

void EAGLSetFrameReadback(bool on)
{
    gFrameReadback = on;
}

bool EAGLFrameReadback()
{
    return gFrameReadback;
}

std::unique_ptr<EAGLContext> EAGLContext::Create(int api, EAGLContext* shareWith)
{
    if ((api != kEAGLRenderingAPIOpenGLES2 && api != kEAGLRenderingAPIOpenGLES3) || !OpenDisplay())
        return nullptr;
    if (shareWith != nullptr && shareWith->m_Api != api)
        return nullptr;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, api, EGL_NONE};
    EGLContext context = eglCreateContext(gDisplay, EGL_NO_CONFIG_KHR,
                                          shareWith != nullptr ? static_cast<EGLContext>(shareWith->m_Context) : EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    std::unique_ptr<EAGLContext> made(new EAGLContext());
    made->m_Context = context;
    made->m_Api = api;
    made->m_Sharegroup = shareWith != nullptr ? shareWith->m_Sharegroup : std::make_shared<EAGLSharegroup>();
    return made;
}

EAGLContext::~EAGLContext()
{
    if (gCurrent == this)
        SetCurrentContext(nullptr);
    // The last frame may still be drawn by the driver's threads; it ends before its context does.
    if (m_FrameFence != nullptr)
        gFrameFences.wait(gDisplay, static_cast<EGLSyncKHR>(m_FrameFence), 0, EGL_FOREVER_KHR);
    DestroyFrameFence(m_FrameFence);
    if (m_ReadFramebuffer != 0 && SetCurrentContext(this))
    {
        glDeleteFramebuffers(1, &m_ReadFramebuffer);
        SetCurrentContext(nullptr);
    }
    eglDestroyContext(gDisplay, static_cast<EGLContext>(m_Context));
}

bool EAGLContext::SetCurrentContext(EAGLContext* context)
{
    if (context == gCurrent)
        return true;
    if (!OpenDisplay())
        return context == nullptr;
    const EGLContext egl = context != nullptr ? static_cast<EGLContext>(context->m_Context) : EGL_NO_CONTEXT;
    if (!eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, egl))
        return false;
    gCurrent = context;
    // The devices call GL through one table; it is filled once a context exists to answer.
    if (context != nullptr && !gDispatchLoaded)
        gDispatchLoaded = LoadGLDispatch(g_GLDispatchTable);
    return true;
}

EAGLContext* EAGLContext::CurrentContext()
{
    return gCurrent;
}

bool EAGLContext::RenderbufferStorageFromDrawable(unsigned target, EAGLLayer* layer)
{
    if (gCurrent != this || target != GL_RENDERBUFFER)
        return false;
    const GLuint renderbuffer = BoundRenderbuffer();
    if (renderbuffer == 0)
        return false;
    if (layer == nullptr)
    {
        m_Sharegroup->storage.erase(renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, 0, 0);
        return true;
    }
    const GLenum format = layer->colorFormat == kEAGLColorFormatRGB565 ? GL_RGB565 : GL_RGBA8_OES;
    glRenderbufferStorage(GL_RENDERBUFFER, format, layer->PixelWidth(), layer->PixelHeight());
    m_Sharegroup->storage[renderbuffer] = layer;
    return true;
}

bool EAGLContext::PresentRenderbuffer(unsigned target)
{
    if (gCurrent != this || target != GL_RENDERBUFFER)
        return false;
    const GLuint renderbuffer = BoundRenderbuffer();
    auto found = m_Sharegroup->storage.find(renderbuffer);
    if (found == m_Sharegroup->storage.end())
        return false;
    EAGLLayer& layer = *found->second;
    GLint width = 0, height = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    layer.frameWidth = width;
    layer.frameHeight = height;
    ++layer.presentedFrames;
    if (layer.window == nullptr && !gFrameReadback)
    {
        // Nobody looks at the pixels: the frame is handed to the driver, and the one before it is
        // waited for, so frames are paced by what the rasteriser finishes without a full stall.
        layer.lastFrame.clear();
        if (gFrameFences.create == nullptr)
        {
            glFlush();
            return true;
        }
        EGLSyncKHR fence = gFrameFences.create(gDisplay, EGL_SYNC_FENCE_KHR, nullptr);
        if (fence == EGL_NO_SYNC_KHR)
            glFlush();
        if (m_FrameFence != nullptr)
            gFrameFences.wait(gDisplay, static_cast<EGLSyncKHR>(m_FrameFence), EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
        DestroyFrameFence(m_FrameFence);
        m_FrameFence = fence != EGL_NO_SYNC_KHR ? fence : nullptr;
        return true;
    }
    // A readback finishes every frame before it.
    DestroyFrameFence(m_FrameFence);
    // The frame is read through a framebuffer of the platform's own, so the engine's bindings stay.
    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    if (m_ReadFramebuffer == 0)
        glGenFramebuffers(1, &m_ReadFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_ReadFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    layer.lastFrame.resize(static_cast<size_t>(width) * height * 4);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (width > 0 && height > 0)
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, layer.lastFrame.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    if (layer.window != nullptr)
        layer.window->Show(layer.lastFrame.data(), width, height);
    return true;
}

EAGLCurrentContextScope::EAGLCurrentContextScope(EAGLContext* context) : m_Previous(EAGLContext::CurrentContext())
{
    EAGLContext::SetCurrentContext(context);
}

EAGLCurrentContextScope::~EAGLCurrentContextScope()
{
    EAGLContext::SetCurrentContext(m_Previous);
}
