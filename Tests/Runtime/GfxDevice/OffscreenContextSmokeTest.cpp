// Real OpenGL ES through Mesa's EGL, offscreen: a context of each API version renders a cleared
// frame into a pbuffer and the pixels come back through glReadPixels.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

namespace
{
// Prefers Mesa's surfaceless platform, which needs no window system, and falls back to the default
// display. The result can be EGL_NO_DISPLAY, so the caller has to check it.
EGLDisplay OpenOffscreenDisplay()
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Asked without a display, this gives the client extensions. An EGL that does not support such
    // a query returns null, so the pointer is tested before strstr reads it.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (getPlatformDisplay && clientExtensions && std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless"))
        return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

// One run of the test: the API version to ask for, the clear colour, and the RGBA bytes it should
// read back as.
struct ClearCase
{
    int glesVersion;
    float r, g, b, a;
    unsigned char expected[4];
};

class OffscreenContext : public ::testing::TestWithParam<ClearCase>
{
};

TEST_P(OffscreenContext, ClearsAndReadsBack)
{
    const ClearCase& c = GetParam();
    EGLDisplay display = OpenOffscreenDisplay();
    ASSERT_NE(display, EGL_NO_DISPLAY);
    // The display is the process's one surfaceless display, which the other cases' contexts live
    // on too: it stays initialized, and whatever was current before is current again at the end.
    const EGLDisplay previousDisplay = eglGetCurrentDisplay();
    // The current context and surfaces have to be read before eglMakeCurrent below replaces them.
    const EGLContext previousContext = eglGetCurrentContext();
    const EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW);
    const EGLSurface previousRead = eglGetCurrentSurface(EGL_READ);
    EGLint major = 0, minor = 0;
    // Initializing a display that is already initialized only returns its version again, so each
    // case can do it.
    ASSERT_TRUE(eglInitialize(display, &major, &minor)) << std::hex << eglGetError();
    ASSERT_TRUE(eglBindAPI(EGL_OPENGL_ES_API));

    const EGLint renderable = c.glesVersion >= 3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_ES2_BIT;
    // The channel sizes are minimums, and EGL_NONE ends the list.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, renderable,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be checked as well.
    ASSERT_TRUE(eglChooseConfig(display, configAttribs, &config, 1, &count));
    ASSERT_EQ(count, 1);

    const EGLint surfaceAttribs[] = {EGL_WIDTH, 16, EGL_HEIGHT, 8, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    ASSERT_NE(surface, EGL_NO_SURFACE) << std::hex << eglGetError();
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, c.glesVersion, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    ASSERT_NE(context, EGL_NO_CONTEXT) << std::hex << eglGetError();
    ASSERT_TRUE(eglMakeCurrent(display, surface, surface, context));

    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // A driver may answer a request for version 2 with a later compatible one, such as "OpenGL ES
    // 3.2", so only the version 3 case checks the number.
    EXPECT_NE(std::strstr(version, c.glesVersion >= 3 ? "OpenGL ES 3" : "OpenGL ES"), nullptr) << version;

    glViewport(0, 0, 16, 8);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(5, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The tolerance of 1 covers rounding: 0.5 * 255 is 127.5, which may be stored as 127 or 128.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(pixel[i], c.expected[i], 1) << "channel " << i;

    // The test's context must stop being current before it is destroyed, since EGL puts off
    // destroying a context that is still current. With no earlier context to go back to, the
    // thread is left with none.
    if (previousContext != EGL_NO_CONTEXT)
        eglMakeCurrent(previousDisplay, previousDraw, previousRead, previousContext);
    else
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    eglDestroySurface(display, surface);
}

INSTANTIATE_TEST_SUITE_P(Gles, OffscreenContext,
                         ::testing::Values(ClearCase{2, 1.0f, 0.0f, 0.0f, 1.0f, {255, 0, 0, 255}},
                                           ClearCase{3, 0.0f, 0.5f, 1.0f, 1.0f, {0, 128, 255, 255}}));
} // namespace
