// What a screen-sized panel costs the software rasteriser when a picture covers most of it: the
// toolkit's see-through surfaces drawn back to front (the panel, then the picture blended over
// it) against the picture drawn first, opaque, with its depth written, and the panel after it.
// Both leave the same pixels; the second lets the rasteriser skip the panel's covered pixels at
// the depth test. The panel alone and the picture alone are the floor. One iteration is a frame
// on a 1024 x 768 display framebuffer with a depth buffer: a clear, the draws, a one-pixel read
// that waits for the rasteriser; the time is the whole process's CPU, the rasteriser's threads
// included. The panel alone is also drawn with the toolkit's earlier program, which multiplied the
// colour and mixed the tint in at every pixel, against the one that folds both per vertex.

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace
{
const int kWidth = 1024;
const int kHeight = 768;

// The toolkit's surface program: vertex colour times colour times texture, the tint mixed in, with
// the colour and the tint folded into a factor and an addend per vertex.
const char* const kVertex = "attribute vec4 position; attribute vec4 colour; attribute vec2 uv;"
                            "uniform lowp vec4 tone; uniform lowp vec4 tint;"
                            "varying lowp vec4 v_colour; varying lowp vec4 v_tint; varying mediump vec2 v_uv;"
                            "void main() { gl_Position = position; lowp vec4 c = colour * tone;"
                            " v_colour = vec4(c.rgb * (1.0 - tint.a), c.a); v_tint = vec4(tint.rgb * tint.a, 0.0); v_uv = uv; }";
const char* const kFragment = "uniform sampler2D tex; varying lowp vec4 v_colour; varying lowp vec4 v_tint; varying mediump vec2 v_uv;"
                              "void main() { gl_FragColor = texture2D(tex, v_uv) * v_colour + v_tint; }";
// The same colours worked out at every pixel.
const char* const kPerPixelVertex = "attribute vec4 position; attribute vec4 colour; attribute vec2 uv;"
                                    "varying lowp vec4 v_colour; varying mediump vec2 v_uv;"
                                    "void main() { gl_Position = position; v_colour = colour; v_uv = uv; }";
const char* const kPerPixelFragment =
    "uniform sampler2D tex; uniform lowp vec4 tone; uniform lowp vec4 tint; varying lowp vec4 v_colour; varying mediump vec2 v_uv;"
    "void main() { lowp vec4 c = v_colour * tone * texture2D(tex, v_uv); c.rgb = mix(c.rgb, tint.rgb, tint.a); gl_FragColor = c; }";

GLuint MakeProgram(const char* vertex, const char* fragment)
{
    GLuint program = glCreateProgram();
    for (auto [kind, text] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}})
    {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "colour");
    glBindAttribLocation(program, 2, "uv");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
        return 0;
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "tex"), 0);
    glUniform4f(glGetUniformLocation(program, "tone"), 1, 1, 1, 1);
    glUniform4f(glGetUniformLocation(program, "tint"), 0, 0, 0, 0);
    return program;
}

struct Display
{
    bool ok = false;
    GLuint program = 0;
    GLuint perPixelProgram = 0;
    GLuint picture = 0;

    Display()
    {
        auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getDisplay == nullptr)
            return;
        EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_ES_API))
            return;
        const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        EGLConfig config;
        EGLint count = 0;
        if (!eglChooseConfig(display, attributes, &config, 1, &count) || count != 1)
            return;
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_NONE};
        EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
        if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
            return;
        // The player's display framebuffer: colour and a packed depth and stencil buffer.
        GLuint framebuffer, colour, depth;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return;
        glViewport(0, 0, kWidth, kHeight);

        perPixelProgram = MakeProgram(kPerPixelVertex, kPerPixelFragment);
        program = MakeProgram(kVertex, kFragment);
        if (program == 0 || perPixelProgram == 0)
            return;

        // A plan-sized opaque picture, minified onto the screen and sampled bilinearly.
        const int w = 1024, h = 768;
        std::vector<uint8_t> pixels(size_t(w) * h * 4);
        for (int i = 0; i < w * h; ++i)
        {
            pixels[size_t(i) * 4 + 0] = uint8_t(i * 7);
            pixels[size_t(i) * 4 + 1] = uint8_t(i / w);
            pixels[size_t(i) * 4 + 2] = uint8_t(i % w);
            pixels[size_t(i) * 4 + 3] = 255;
        }
        glGenTextures(1, &picture);
        glBindTexture(GL_TEXTURE_2D, picture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        ok = true;
    }
};

Display& TheDisplay()
{
    static Display display;
    return display;
}

// A quad from (x0, y0) to (x1, y1) in clip space at depth z.
void DrawQuad(float x0, float y0, float x1, float y1, float z)
{
    const float position[] = {x0, y0, z, 1, x1, y0, z, 1, x0, y1, z, 1, x1, y1, z, 1};
    const uint8_t colour[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    const float uv[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, position);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colour);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, uv);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void SeeThrough()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
}

void Panel() { DrawQuad(-1, -1, 1, 1, 0.99f); }
// Covers 85 % of the width and height, as the area picture does the screen.
void Picture() { DrawQuad(-0.8f, -0.9f, 0.9f, 0.8f, 0.5f); }

enum Order
{
    kPanelAlone,
    kPanelAlonePerPixelColours,
    kPictureAlone,
    kBlendedBackToFront,
    kOpaquePictureFirst,
};

void BM_CoveredPanel(benchmark::State& state, Order order)
{
    Display& display = TheDisplay();
    if (!display.ok)
    {
        state.SkipWithError("no offscreen OpenGL ES 2.0 context");
        return;
    }
    glUseProgram(order == kPanelAlonePerPixelColours ? display.perPixelProgram : display.program);
    uint8_t pixel[4];
    for (auto _ : state)
    {
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        switch (order)
        {
        case kPanelAlone:
        case kPanelAlonePerPixelColours: SeeThrough(); Panel(); break;
        case kPictureAlone: SeeThrough(); Picture(); break;
        case kBlendedBackToFront: SeeThrough(); Panel(); Picture(); break;
        case kOpaquePictureFirst:
            glDisable(GL_BLEND);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_TRUE);
            Picture();
            SeeThrough();
            Panel();
            break;
        }
        glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel);
    }
}
#define VARAV_COVERED_PANEL(name, order) \
    BENCHMARK_CAPTURE(BM_CoveredPanel, name, order)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond)
VARAV_COVERED_PANEL(panel_alone, kPanelAlone);
VARAV_COVERED_PANEL(panel_alone_per_pixel_colours, kPanelAlonePerPixelColours);
VARAV_COVERED_PANEL(picture_alone, kPictureAlone);
VARAV_COVERED_PANEL(blended_back_to_front, kBlendedBackToFront);
VARAV_COVERED_PANEL(opaque_picture_first, kOpaquePictureFirst);
} // namespace

BENCHMARK_MAIN();
