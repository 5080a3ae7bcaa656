#include "Classes/MainDisplayContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "Classes/EngineInterface.h"
#include "Platform/HostKit/SystemVersion.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"

namespace
{
EGLDisplay gDisplay = EGL_NO_DISPLAY;
EGLContext gContext = EGL_NO_CONTEXT;
int gApiLevel = 0;

bool OpenDisplay()
{
    if (gDisplay != EGL_NO_DISPLAY)
        return true;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (getPlatformDisplay == nullptr || extensions == nullptr || std::strstr(extensions, "EGL_MESA_platform_surfaceless") == nullptr)
        return false;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        return false;
    gDisplay = display;
    return eglBindAPI(EGL_OPENGL_ES_API);
}

bool MakeEGLContext(int apiLevel)
{
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, apiLevel, EGL_NONE};
    gContext = eglCreateContext(gDisplay, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    return gContext != EGL_NO_CONTEXT;
}
} // namespace

int CreateContextForAllowedApi(bool (*makeContext)(int apiLevel))
{
    const bool systemHasApi3 = CompareVersionTexts(GetHostSystemVersion(), "7.0") >= 0;
    if (systemHasApi3 && IsGLESApiSupported(3) && makeContext(3))
        return 3;
    return makeContext(2) ? 2 : 0;
}

int CreateMainDisplayContext()
{
    if (gContext != EGL_NO_CONTEXT)
        return eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, gContext) ? gApiLevel : 0;
    if (!OpenDisplay())
    {
        ErrorString("No EGL display on the surfaceless platform");
        return 0;
    }
    const int apiLevel = CreateContextForAllowedApi(&MakeEGLContext);
    // Until the display's own surfaces exist, it draws into the offscreen display framebuffer.
    if (apiLevel == 0 || !AdoptMainGLContext(gDisplay, gContext, apiLevel))
    {
        ErrorString("No OpenGL ES context on the surfaceless EGL platform");
        return 0;
    }
    gApiLevel = apiLevel;
    return apiLevel;
}
