// What the GL driver alone holds in memory for a frame like the client's: the display opened the
// way the player opens it (surfaceless, OpenGL ES 2.0), a 640 x 480 colour and depth target, the
// plan's six area pictures (1024 x 768, as stored, unless an argument WIDTHxHEIGHT gives the size
// they are kept at) and a few small textures uploaded, and frames drawn with a handful of programs
// and states until the driver has compiled what it needs. No runtime, no engine. The argument
// "bare" uploads 4 x 4 pictures in their place. Prints the peak resident memory and the largest
// mappings at the end. Built and run by Bench/driver-memory.sh and Bench/client-memory.sh.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char* kVertex =
    "attribute vec4 p; attribute vec2 uv; attribute vec4 c; varying vec2 t; varying vec4 k;\n"
    "uniform mat4 m; void main() { t = uv; k = c; gl_Position = m * p; }\n";

// Fragment programs of the kinds the client draws: a tinted picture, plain vertex colour, a text
// atlas's alpha, and a picture times a mask.
static const char* kFragments[] = {
    "precision mediump float; varying vec2 t; varying vec4 k; uniform sampler2D s;\n"
    "void main() { gl_FragColor = texture2D(s, t) * k; }\n",
    "precision mediump float; varying vec2 t; varying vec4 k; void main() { gl_FragColor = k; }\n",
    "precision mediump float; varying vec2 t; varying vec4 k; uniform sampler2D s;\n"
    "void main() { gl_FragColor = vec4(k.rgb, k.a * texture2D(s, t).a); }\n",
    "precision mediump float; varying vec2 t; varying vec4 k; uniform sampler2D s; uniform sampler2D u;\n"
    "void main() { gl_FragColor = texture2D(s, t) * texture2D(u, t).a * k; }\n",
};
enum { kPrograms = sizeof kFragments / sizeof kFragments[0] };

static GLuint Compile(GLenum kind, const char* text)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, NULL);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        fprintf(stderr, "driver-memory: a shader did not compile\n");
        exit(1);
    }
    return shader;
}

static GLuint Texture(int width, int height, unsigned seed)
{
    unsigned char* pixels = malloc((size_t)width * height * 4);
    for (size_t i = 0; i < (size_t)width * height * 4; ++i)
        pixels[i] = (unsigned char)(i * 31 + seed);
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    free(pixels);
    return name;
}

static void PrintMemory(void)
{
    FILE* status = fopen("/proc/self/status", "r");
    char line[512];
    while (status && fgets(line, sizeof line, status))
        if (strncmp(line, "VmHWM", 5) == 0 || strncmp(line, "VmRSS", 5) == 0 || strncmp(line, "RssAnon", 7) == 0 || strncmp(line, "RssFile", 7) == 0)
            fputs(line, stdout);
    if (status)
        fclose(status);

    // Resident kilobytes per mapped file (anonymous mappings and the heap under their own names).
    char names[64][96];
    long kb[64];
    int count = 0;
    FILE* smaps = fopen("/proc/self/smaps", "r");
    char current[96] = "";
    while (smaps && fgets(line, sizeof line, smaps))
    {
        unsigned long from, to;
        long value;
        if (sscanf(line, "%lx-%lx ", &from, &to) == 2)
        {
            char* path = strrchr(line, ' ');
            path = path ? path + 1 : line;
            path[strcspn(path, "\n")] = 0;
            const char* base = strrchr(path, '/');
            snprintf(current, sizeof current, "%.95s", *path ? (base ? base + 1 : path) : "[anonymous]");
        }
        else if (sscanf(line, "Rss: %ld kB", &value) == 1)
        {
            int i = 0;
            while (i < count && strcmp(names[i], current) != 0)
                ++i;
            if (i == count && count < 64)
            {
                snprintf(names[count], sizeof names[count], "%s", current);
                kb[count++] = 0;
            }
            if (i < count)
                kb[i] += value;
        }
    }
    if (smaps)
        fclose(smaps);
    for (int shown = 0; shown < 8; ++shown)
    {
        int best = -1;
        for (int i = 0; i < count; ++i)
            if (kb[i] > 0 && (best < 0 || kb[i] > kb[best]))
                best = i;
        if (best < 0)
            break;
        printf("  %6.1f MB  %s\n", kb[best] / 1024.0, names[best]);
        kb[best] = 0;
    }
}

int main(int argc, char** argv)
{
    // With "bare", no picture is uploaded: what the display, the context and the programs hold.
    const int withPictures = !(argc > 1 && strcmp(argv[1], "bare") == 0);
    int pictureWidth = 1024, pictureHeight = 768;
    if (argc > 1 && withPictures && (sscanf(argv[1], "%dx%d", &pictureWidth, &pictureHeight) != 2 || pictureWidth <= 0 ||
                                     pictureHeight <= 0 || pictureWidth > 8192 || pictureHeight > 8192))
    {
        fprintf(stderr, "driver-memory: the argument is \"bare\" or WIDTHxHEIGHT\n");
        return 1;
    }
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay = (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
    EGLDisplay display = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, NULL) : EGL_NO_DISPLAY;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, NULL, NULL) || !eglBindAPI(EGL_OPENGL_ES_API))
    {
        fprintf(stderr, "driver-memory: no surfaceless display\n");
        return 1;
    }
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config;
    EGLint configs = 0;
    eglChooseConfig(display, configAttributes, &config, 1, &configs);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, configs ? config : NULL, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
    {
        fprintf(stderr, "driver-memory: no context\n");
        return 1;
    }

    const int width = 640, height = 480;
    GLuint colour, depth, target;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glViewport(0, 0, width, height);

    GLuint pictures[6], small[4];
    for (int i = 0; i < 6; ++i)
        pictures[i] = withPictures ? Texture(pictureWidth, pictureHeight, (unsigned)i) : Texture(4, 4, (unsigned)i);
    for (int i = 0; i < 4; ++i)
        small[i] = Texture(256, 256, 100u + (unsigned)i);

    GLuint programs[kPrograms];
    GLuint vertex = Compile(GL_VERTEX_SHADER, kVertex);
    for (int i = 0; i < kPrograms; ++i)
    {
        programs[i] = glCreateProgram();
        glAttachShader(programs[i], vertex);
        glAttachShader(programs[i], Compile(GL_FRAGMENT_SHADER, kFragments[i]));
        glBindAttribLocation(programs[i], 0, "p");
        glBindAttribLocation(programs[i], 1, "uv");
        glBindAttribLocation(programs[i], 2, "c");
        glLinkProgram(programs[i]);
    }

    // One quad: position, texture coordinate, colour.
    const float quad[] = {
        -1, -1, 0, 1, 0, 0, 1, 1, 1, 1,
        1, -1, 0, 1, 1, 0, 1, 1, 1, 1,
        -1, 1, 0, 1, 0, 1, 1, 1, 1, 1,
        1, 1, 0, 1, 1, 1, 1, 1, 1, 1,
    };
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 40, quad);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 40, quad + 4);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 40, quad + 6);
    for (int a = 0; a < 3; ++a)
        glEnableVertexAttribArray((GLuint)a);

    for (int frame = 0; frame < 60; ++frame)
    {
        glClearColor(0.9f, 0.9f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < kPrograms; ++i)
        {
            glUseProgram(programs[i]);
            glUniformMatrix4fv(glGetUniformLocation(programs[i], "m"), 1, GL_FALSE, identity);
            glUniform1i(glGetUniformLocation(programs[i], "s"), 0);
            glUniform1i(glGetUniformLocation(programs[i], "u"), 1);
            // Opaque and blended, depth tested and not: the state combinations the toolkit uses.
            for (int state = 0; state < 4; ++state)
            {
                if (state & 1)
                {
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                }
                else
                    glDisable(GL_BLEND);
                if (state & 2)
                    glEnable(GL_DEPTH_TEST);
                else
                    glDisable(GL_DEPTH_TEST);
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, small[state]);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, i == 0 ? pictures[(frame + state) % 6] : small[(i + state) % 4]);
                glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            }
        }
        glFinish();
    }
    PrintMemory();
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglTerminate(display);
    return 0;
}
