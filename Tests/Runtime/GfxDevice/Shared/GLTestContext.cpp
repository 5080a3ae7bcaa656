/*
 * Opens one GL context for the whole process on first demand and collects the errors its debug
 * callback reports. The fixture clears that list before each test and turns whatever is in it
 * afterwards into test failures.
 */
#include "Tests/Runtime/GfxDevice/Shared/GLTestContext.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <cstring>

namespace
{
// Keeps the attempt apart from its outcome, so a failed open is remembered and not tried again.
struct Context
{
    bool opened = false;
    bool ok = false;
    std::vector<std::string> errors;
};

Context& Shared()
{
    static Context s_Context;
    return s_Context;
}

void GL_APIENTRY OnDebugMessage(GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message, const void*)
{
    // Other debug messages, such as performance hints, do not fail a test.
    if (type == GL_DEBUG_TYPE_ERROR_KHR)
        Shared().errors.emplace_back(message ? message : "");
}

bool OpenShared(Context&)
{
    // The version has to be requested before the query below, which brings up the surface.
    SetOffscreenSurfaceApiRequest(GLTestContext::RequestedApiLevel() == 3);
    // The same surface the player uses: a surfaceless context with a display framebuffer of our own.
    if (!QueryMainGLSurface(nullptr, nullptr, nullptr, nullptr))
        return false;
    // Without the debug extension the context still counts as open, but the error list stays
    // empty.
    auto callback = reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKKHRPROC>(eglGetProcAddress("glDebugMessageCallbackKHR"));
    if (callback)
    {
        glEnable(GL_DEBUG_OUTPUT_KHR);
        // Makes GL report inside the call that caused the error, so the message is in the list
        // before TearDown reads it.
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
        QueryMainGLSurface(nullptr, nullptr, nullptr, nullptr);
    return c.ok;
}

int GLTestContext::RequestedApiLevel()
{
    const char* api = std::getenv("VARAV_TEST_GLES_API");
    // Only the exact text "3" selects version 3; unset or "3.0" gives 2.
    return api && std::strcmp(api, "3") == 0 ? 3 : 2;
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
    // ADD_FAILURE does not stop the loop, so each collected error is reported.
    for (const std::string& error : GLTestContext::Errors())
        ADD_FAILURE() << "GL error: " << error;
    GLTestContext::ClearErrors();
}
