#pragma once
// OpenGL ES contexts and the layers they present into, over Mesa EGL. Contexts are of API level 3
// or 2, made on Mesa's surfaceless platform, with no surface of their own: everything is drawn
// into framebuffer objects. A context may share its objects with another (its share group), and is
// made current on the main thread, where the previous one can be put back when a scope ends.
//
// A layer is a plain record of a view's backing store: its size in points, its scale and its
// drawable properties. A renderbuffer takes its storage from a layer (glRenderbufferStorage at
// the layer's pixel size). Presenting that renderbuffer counts the layer's frames and, when the
// layer belongs to a window (an X11 window on a display that opened), reads the frame back and
// copies it into the window. Reading a frame back waits for the rasteriser to finish it, most of a
// frame's time with a software driver, so an offscreen layer's frames are only read when asked for
// (EAGLSetFrameReadback); otherwise a present only lets the previous frame finish, so the main
// thread stays at most one frame ahead of the driver.
//
// The platform offers no Apple multisample framebuffers, and no CoreVideo texture cache: Mesa has
// neither, so multisampling resolves through the API-3 framebuffer blit.

#include <cstdint>
#include <memory>
#include <vector>

class HostWindow;

enum EAGLRenderingAPI
{
    kEAGLRenderingAPIOpenGLES2 = 2,
    kEAGLRenderingAPIOpenGLES3 = 3
};

enum EAGLColorFormat
{
    kEAGLColorFormatRGBA8 = 0,
    kEAGLColorFormatRGB565 = 1
};

struct EAGLLayer
{
    // The bounds in points and the scale of the screen they are shown on.
    float boundsWidth = 0.0f;
    float boundsHeight = 0.0f;
    float contentsScale = 1.0f;
    bool opaque = false;
    // Drawable properties: the backing is not kept after a present; the colour format of the storage.
    bool retainedBacking = false;
    EAGLColorFormat colorFormat = kEAGLColorFormatRGBA8;
    // Where presents are shown besides the record below; none when offscreen.
    HostWindow* window = nullptr;

    // What was presented: the count and size, and the last frame as RGBA rows, bottom first, when
    // it was read back (a window's layer, or readback asked for); empty otherwise.
    int presentedFrames = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    std::vector<uint8_t> lastFrame;

    int PixelWidth() const;
    int PixelHeight() const;
    // RGBA of the last presented frame at a pixel (x from the left, y from the bottom); zero outside
    // it or when the frame was not read back.
    uint32_t LastFramePixel(int x, int y) const;
};

struct EAGLSharegroup;

class EAGLContext
{
public:
    // A context of the API level, sharing the objects of the other context (whose API it must have)
    // when one is given; null when the driver cannot make it.
    static std::unique_ptr<EAGLContext> Create(int api, EAGLContext* shareWith = nullptr);
    ~EAGLContext();
    EAGLContext(const EAGLContext&) = delete;
    EAGLContext& operator=(const EAGLContext&) = delete;

    int API() const { return m_Api; }
    bool SharesObjectsWith(const EAGLContext& other) const { return m_Sharegroup == other.m_Sharegroup; }

    // Null makes none current. False when the driver refuses.
    static bool SetCurrentContext(EAGLContext* context);
    static EAGLContext* CurrentContext();

    // Storage for the renderbuffer bound to target (GL_RENDERBUFFER) at the layer's pixel size in
    // its colour format; a null layer takes the storage away (0 x 0). Needs this context current.
    bool RenderbufferStorageFromDrawable(unsigned target, EAGLLayer* layer);
    // Presents the renderbuffer bound to target; false when it has no layer's storage.
    bool PresentRenderbuffer(unsigned target);

private:
    EAGLContext() = default;

    void* m_Context = nullptr;
    int m_Api = 0;
    std::shared_ptr<EAGLSharegroup> m_Sharegroup;
    unsigned m_ReadFramebuffer = 0;
    // The fence that ends the last frame presented without a readback; waited for at the next.
    void* m_FrameFence = nullptr;
};

// Makes a context current for its lifetime and puts the one current before it back at its end,
// also when the scope is left by an exception.
class EAGLCurrentContextScope
{
public:
    explicit EAGLCurrentContextScope(EAGLContext* context);
    ~EAGLCurrentContextScope();
    EAGLCurrentContextScope(const EAGLCurrentContextScope&) = delete;
    EAGLCurrentContextScope& operator=(const EAGLCurrentContextScope&) = delete;

private:
    EAGLContext* m_Previous;
};

// Whether the driver's surfaceless platform is there at all (contexts can be made).
bool EAGLIsAvailable();

// Starts initialising the driver's display on a worker thread and returns at once, so that a
// launch can do its other work meanwhile; the first context, or EAGLIsAvailable, waits for it.
// Called from the thread that later makes the contexts; nothing once the display is open.
void EAGLOpenDisplayAhead();

// Waits for the worker EAGLOpenDisplayAhead started, if it still runs; the display it opened is
// kept for the first context. A shutdown, and any exit, calls it first: the driver's libraries
// tear their state down in exit handlers while the worker may still be setting it up.
void EAGLFinishDisplayAhead();

// Whether every present reads its frame back into the layer's lastFrame, also without a window
// (a test's way of looking at what was shown). Off by default.
void EAGLSetFrameReadback(bool on);
bool EAGLFrameReadback();
