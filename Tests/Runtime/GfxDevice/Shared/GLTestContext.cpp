#include "Tests/Runtime/GfxDevice/Shared/GLTestContext.h"

#include "Runtime/GfxDevice/GLES/GLDispatch.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace
{
struct Context
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    bool opened = false;
    bool ok = false;
    std::vector<std::string> errors;

    ~Context()
    {
        if (context != EGL_NO_CONTEXT)
        {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        if (display != EGL_NO_DISPLAY)
            eglTerminate(display);
    }
};

Context& Shared()
{
    static Context s_Context;
    return s_Context;
}

void GL_APIENTRY OnDebugMessage(GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message, const void*)
{
    if (type == GL_DEBUG_TYPE_ERROR_KHR)
        Shared().errors.emplace_back(message ? message : "");
}

bool OpenShared(Context& c)
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!getPlatformDisplay || !clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless"))
        return false;
    c.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (c.display == EGL_NO_DISPLAY || !eglInitialize(c.display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_ES_API))
        return false;
    const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_FLAGS_KHR, EGL_CONTEXT_OPENGL_DEBUG_BIT_KHR, EGL_NONE};
    c.context = eglCreateContext(c.display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
    if (c.context == EGL_NO_CONTEXT || !eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c.context))
        return false;
    if (!LoadGLDispatch(g_GLDispatchTable))
        return false;
    auto callback = reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKKHRPROC>(eglGetProcAddress("glDebugMessageCallbackKHR"));
    if (callback)
    {
        glEnable(GL_DEBUG_OUTPUT_KHR);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS_KHR);
        callback(&OnDebugMessage, nullptr);
    }
    return true;
}
} // namespace

bool GLTestContext::Open()
{
    Context& c = Shared();
    if (!c.opened)
    {
        c.opened = true;
        c.ok = OpenShared(c);
    }
    if (c.ok)
        eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c.context);
    return c.ok;
}

const std::vector<std::string>& GLTestContext::Errors()
{
    return Shared().errors;
}

void GLTestContext::ClearErrors()
{
    Shared().errors.clear();
}

void GLTestFixture::SetUp()
{
    ASSERT_TRUE(GLTestContext::Open()) << "no OpenGL ES context on the surfaceless EGL platform";
    GLTestContext::ClearErrors();
}

void GLTestFixture::TearDown()
{
    for (const std::string& error : GLTestContext::Errors())
        ADD_FAILURE() << "GL error: " << error;
    GLTestContext::ClearErrors();
}
