/*
 * Creates, binds, resolves and frees the colour and depth surfaces of the OpenGL ES 2.0 device,
 * with one framebuffer object cached per distinct set of attachments. Choosing a target normally
 * only records it in a single shared state; BindPendingRenderTargetGLES2 later hands GL the
 * framebuffer, the stored viewport and scissor, and the pending clears together. Between those two
 * moments the requested set and the set last given to GL differ, and the code reads one or the
 * other on purpose. Grabs and read-backs force the pending bind first, then read a single-sample
 * copy if the target is multisampled. InitRenderTargetsGLES2 has to run before the rest, and the
 * display's framebuffer must be the bound one when the first target change captures its name.
 */
#include "Runtime/GfxDevice/GLES20/RenderTargetsGLES2.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES20/TextureUploadGLES2.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIDToNameMap.h"
#include "Runtime/Graphics/Image.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace
{
// Frees a surface and the framebuffers made with it; the device's cached state is forgotten only
// when asked, as a temporary surface of one read-back leaves it as it was.
void ReleaseSurface(RenderSurfaceHandle& handle, bool invalidateState);

// Orders sets by their raw bytes, pointers included, so the order of the map means nothing beyond
// being consistent. Two sets find the same entry only if every byte agrees, which is why sets are
// zeroed before they are filled.
struct SetLess
{
    bool operator()(const RenderTargetSetGLES2& a, const RenderTargetSetGLES2& b) const
    {
        return std::memcmp(&a, &b, sizeof(RenderTargetSetGLES2)) < 0;
    }
};

typedef std::map<RenderTargetSetGLES2, GLuint, SetLess,
                 stl_allocator<std::pair<const RenderTargetSetGLES2, GLuint>, kMemGfxDevice>>
    FramebufferMap;

// The one record shared by all functions here. Sets hold plain pointers to surfaces, so a surface
// must leave current, bound and the framebuffer map before its memory is freed; ReleaseSurface
// sees to that.
struct TargetsState
{
    GfxDeviceGLES20* device = nullptr;
    // The display records stand in where a caller passes no surface of its own; the back records
    // are what the device draws to by default. All four live inside this state and are never
    // heap-allocated, so they must not reach VARAV_DELETE.
    RenderSurfaceGLES2 displayColor, displayDepth, backColor, backDepth;
    // current is the set last asked for and bound the set last given to GL. backBuffer is the
    // fixed key under which the framebuffer of the back buffer is stored.
    RenderTargetSetGLES2 current, bound, backBuffer;
    FramebufferMap framebuffers;
    bool defaultCaptured = false;
    // True while GL already has the current set. Setting it to false is how other functions force
    // the next BindPendingRenderTargetGLES2 to do its work again.
    bool currentBound = false;
    GLuint auxFramebuffers[2] = {0, 0};
    // Kept here so that a rectangle set while a target is still pending is not lost: the bind
    // passes both to GL.
    int viewport[4] = {0, 0, 0, 0};
    int scissor[4] = {0, 0, 0, 0};
};

TargetsState& TargetsStateOf()
{
    // Built at the first call and kept until the program ends, so InitRenderTargetsGLES2 has to
    // reset the fields itself when a device is created again.
    static TargetsState s_State;
    return s_State;
}

RenderTargetSetGLES2 MakeSet(RenderSurfaceGLES2* color, RenderSurfaceGLES2* depth)
{
    RenderTargetSetGLES2 set;
    // Clears unused colour slots and any padding as well, since sets are compared and ordered byte
    // by byte; stray bytes would make equal sets look different and give each its own framebuffer.
    std::memset(&set, 0, sizeof(set));
    set.color[0] = color;
    set.depth = depth;
    set.colorCount = 1;
    set.mipLevel = 0;
    // -1 means no cube face was chosen. BeginFrameRenderTargetsGLES2 passes the same count, level
    // and face as are set here, so its set matches the backBuffer key.
    set.face = -1;
    return set;
}

bool SetsEqual(const RenderTargetSetGLES2& a, const RenderTargetSetGLES2& b)
{
    return std::memcmp(&a, &b, sizeof(RenderTargetSetGLES2)) == 0;
}

bool SetContains(const RenderTargetSetGLES2& set, const RenderSurfaceGLES2* surface)
{
    for (int i = 0; i < set.colorCount && i < kMaxRenderTargetsGLES2; ++i)
        if (set.color[i] == surface)
            return true;
    return set.depth == surface;
}

void InitBackBufferRecord(RenderSurfaceGLES2& surface, bool color)
{
    // Starts from a fresh record so that nothing of an earlier device, such as a pending clear or
    // a texture ID, survives. The backBuffer mark then makes ReleaseSurface leave the record
    // alone.
    surface = RenderSurfaceGLES2();
    surface.isColor = color ? 1 : 0;
    surface.backBuffer = 1;
}

// format and type describe a texture image; storage is read only when the surface becomes a
// renderbuffer.
struct ColorFormatGL
{
    GLenum format;
    GLenum type;
    GLenum storage;
};

// Maps a render texture format number to GL values. Flag bit 4 matters for format 0 alone, where
// it selects the sRGB variant. Formats without a case give zeros, 1 and 3 among them: those are
// depth formats, and MakeRenderColorSurfaceGLES2 returns before asking for them.
ColorFormatGL ColorFormat(int format, int flags)
{
    const GLenum half = g_GraphicsCaps.halfFloatType;
    switch (format)
    {
    case 0: return {static_cast<GLenum>((flags & 4) ? GL_SRGB_ALPHA_EXT : GL_RGBA), GL_UNSIGNED_BYTE, 0x8058};
    case 2: return {GL_RGBA, half, 0};
    case 4: return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0x8D62};
    case 5: return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    case 6: return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 0};
    case 11: return {GL_RGBA, GL_FLOAT, 0};
    case 12: return {GL_RG_EXT, GL_FLOAT, 0};
    case 13: return {GL_RG_EXT, half, 0};
    case 14: return {GL_RED_EXT, GL_FLOAT, 0};
    case 15: return {GL_RED_EXT, half, 0};
    case 16: return {GL_RED_EXT, GL_UNSIGNED_BYTE, 0};
    default: return {0, 0, 0};
    }
}

bool IsDepthColorFormat(int format)
{
    return format == 1 || format == 3;
}

// internal is used for renderbuffers only; depth textures pass format as the internal format too,
// as ES 2.0 wants the two to match.
struct DepthFormatGL
{
    GLenum internal;
    GLenum format;
    GLenum type;
    bool stencil;
};

// Falls back step by step to what the device supports. Asked for 2, it gives 24-bit depth with
// stencil if stencil is supported, else plain 24-bit depth, else 16-bit. Callers must therefore
// take the stencil answer from the result, not from the format they asked for.
DepthFormatGL DepthFormat(int depthFormat)
{
    const GraphicsCaps& caps = g_GraphicsCaps;
    if (depthFormat == 2 && caps.supportsStencil)
        return {GL_DEPTH24_STENCIL8_OES, GL_DEPTH_STENCIL_OES, GL_UNSIGNED_INT_24_8_OES, true};
    // OES_depth_texture takes 24-bit depth only as unsigned int data.
    if (depthFormat == 2 && caps.supportsDepth24)
        return {GL_DEPTH_COMPONENT24_OES, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, false};
    const GLenum internal = caps.supportsNonlinearDepth ? 0x8E2C : GL_DEPTH_COMPONENT16;
    return {internal, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false};
}

GLuint EnsureTextureName(int textureID)
{
    TextureIDToNameMap& map = GetTextureIDToNameMap();
    GLuint name = static_cast<GLuint>(map.FindValue(textureID));
    // 0 is never a generated texture name, so it serves as "not yet known". An ID that already has
    // a name keeps it, and a surface made again for the same ID reuses the same GL texture.
    if (name == 0)
    {
        g_GL->GenTextures(1, &name);
        map.Insert(textureID, static_cast<int32_t>(name));
    }
    return name;
}

void RenderbufferStorage(int samples, GLenum storage, int width, int height)
{
    // One sample, or a device without the multisample entry point, takes the plain ES 2.0 call.
    if (samples > 1 && g_GraphicsCaps.supportsMultisample && g_GLES->renderbufferStorageMultisample)
        g_GLES->renderbufferStorageMultisample(GL_RENDERBUFFER, samples, storage, width, height);
    else
        g_GL->RenderbufferStorage(GL_RENDERBUFFER, storage, width, height);
}

// Asks GL which framebuffer belongs to the display, as some platforms use a name other than 0. It
// must run before this code binds a framebuffer of its own, or that one would be recorded as the
// display's. It works once, until defaultCaptured is reset.
void CaptureDefaultFramebuffer()
{
    TargetsState& s = TargetsStateOf();
    if (s.defaultCaptured)
        return;
    s.defaultCaptured = true;
    GLint framebuffer = 0;
    g_GL->GetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    s.framebuffers[s.backBuffer] = static_cast<GLuint>(framebuffer);
    GLint depthBits = 0;
    g_GL->GetIntegerv(GL_DEPTH_BITS, &depthBits);
    // Any depth other than 0 or 16 bits is reported as the 24-bit format, so 32 bits gives
    // kDepthFormat24 too.
    s.device->SetBackBufferDepthFormat(depthBits == 0 ? kDepthFormatNone : depthBits == 16 ? kDepthFormat16 : kDepthFormat24);
}

// Builds the framebuffer object for a set and leaves it bound. Callers that need the earlier
// binding have to read it beforehand. Ownership of the name passes to the cache through
// FramebufferOf.
GLuint MakeFramebuffer(const RenderTargetSetGLES2& set)
{
    const GraphicsCaps& caps = g_GraphicsCaps;
    GLDispatch& gl = *g_GL;
    GLuint framebuffer = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLenum drawBuffers[kMaxRenderTargetsGLES2];
    for (int i = 0; i < set.colorCount && i < kMaxRenderTargetsGLES2; ++i)
    {
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + i;
        drawBuffers[i] = attachment;
        const RenderSurfaceGLES2* c = set.color[i];
        if (!c)
        {
            // An empty slot keeps its place in the list, so that shader output i still goes to
            // attachment i.
            drawBuffers[i] = GL_NONE;
            continue;
        }
        const GLuint texture = c->textureID ? static_cast<GLuint>(GetTextureIDToNameMap().FindValue(c->textureID)) : 0;
        // Surfaces without a GL texture use their renderbuffer. Depth formats take this path even
        // with a texture, because MakeRenderColorSurfaceGLES2 gives them no image to attach; their
        // renderbuffer is 0, which leaves the attachment empty and its draw buffer off.
        if (texture == 0 || IsDepthColorFormat(c->format))
        {
            if (c->renderbuffer == 0)
                drawBuffers[i] = GL_NONE;
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, c->renderbuffer);
        }
        else if (c->dimensionOrStencil == kTexDimCUBE)
        {
            // The six face enumerants are consecutive, so the face is an offset. It is clamped to
            // 0..5: -1, no face chosen, becomes 0 and 7 becomes 5.
            const int face = set.face < 0 ? 0 : set.face > 5 ? 5 : set.face;
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, texture, set.mipLevel);
        }
        else if (c->samples > 1 && caps.supportsMultisampledRenderToTexture && g_GLES->framebufferTexture2DMultisample)
            g_GLES->framebufferTexture2DMultisample(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, set.mipLevel, c->samples);
        else
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, set.mipLevel);
    }
    // The draw buffer list is part of the framebuffer object's own state, so setting it once here
    // lasts for every later bind.
    if (caps.supportsDrawBuffersNV && g_GLES->drawBuffers)
        g_GLES->drawBuffers(set.colorCount, drawBuffers);

    if (const RenderSurfaceGLES2* d = set.depth)
    {
        // For a depth surface dimensionOrStencil holds whether it has stencil, not a texture
        // dimension.
        const bool stencil = caps.supportsStencil && d->dimensionOrStencil != 0;
        const GLuint texture = d->textureID ? static_cast<GLuint>(GetTextureIDToNameMap().FindValue(d->textureID)) : 0;
        if (texture != 0)
        {
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
            // Attaching texture 0 detaches, so a depth texture that cannot serve as stencil as
            // well leaves the stencil attachment empty.
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                                    stencil && caps.supportsStencilWithDepthTexture ? texture : 0, 0);
        }
        else
        {
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d->renderbuffer);
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil ? d->renderbuffer : 0);
        }
    }
    // Made once per set, so this reports once per set: an incomplete framebuffer swallows every
    // draw into it while everything else carries on.
    const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    // The failure is only logged. The framebuffer is still returned and cached, so later binds of
    // the same set do not build it again.
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "OpenGLES2: framebuffer of the render target is incomplete (status 0x%04x)",
                      static_cast<unsigned>(status));
        ErrorString(message);
    }
    return framebuffer;
}

// A hit returns the name without binding it, while a miss leaves the new framebuffer bound. The
// binding after this call is therefore uncertain, and callers bind explicitly.
GLuint FramebufferOf(const RenderTargetSetGLES2& set)
{
    TargetsState& s = TargetsStateOf();
    FramebufferMap::iterator it = s.framebuffers.find(set);
    if (it != s.framebuffers.end())
        return it->second;
    const GLuint framebuffer = MakeFramebuffer(set);
    s.framebuffers[set] = framebuffer;
    return framebuffer;
}

void EnsureAuxFramebuffers(int count)
{
    TargetsState& s = TargetsStateOf();
    if (!g_GraphicsCaps.supportsRenderTextures)
        return;
    for (int i = 0; i < count; ++i)
        if (s.auxFramebuffers[i] == 0)
            g_GL->GenFramebuffers(1, &s.auxFramebuffers[i]);
}

// Tells the driver that the contents of the bound framebuffer's attachments are no longer needed.
// Depth and stencil go together, so depth alone fills two entries and colour with depth all three.
void DiscardAttachments(bool color, bool depth, GLenum target = GL_FRAMEBUFFER)
{
    if (!g_GraphicsCaps.supportsDiscardFramebuffer || !g_GLES->discardFramebuffer || (!color && !depth))
        return;
    TargetsState& s = TargetsStateOf();
    GLint binding = 0;
    bool defaultNames = false;
    if (s.current.color[0] && s.current.color[0]->backBuffer)
    {
        g_GL->GetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
        // EXT_discard_framebuffer names the buffers of framebuffer 0 differently from the
        // attachments of a framebuffer object. A back buffer may be either, so being one is not
        // enough and the binding itself decides.
        defaultNames = binding == 0;
    }
    GLenum attachments[3];
    int count = 0;
    if (color)
        attachments[count++] = defaultNames ? GL_COLOR_EXT : GL_COLOR_ATTACHMENT0;
    if (depth)
    {
        attachments[count++] = defaultNames ? GL_DEPTH_EXT : GL_DEPTH_ATTACHMENT;
        attachments[count++] = defaultNames ? GL_STENCIL_EXT : GL_STENCIL_ATTACHMENT;
    }
    g_GLES->discardFramebuffer(target, count, attachments);
}

// Carries out discards that DiscardContentsGLES2 put off until drawing moved elsewhere. It works
// on bound, the set GL last received, and clears each flag first so that a discard happens once.
void ApplyPendingDiscards()
{
    TargetsState& s = TargetsStateOf();
    RenderSurfaceGLES2* color = s.bound.color[0];
    RenderSurfaceGLES2* depth = s.bound.depth;
    const bool colorPending = color && color->discardPending;
    const bool depthPending = depth && depth->discardPending;
    if (!colorPending && !depthPending)
        return;
    if (colorPending)
        color->discardPending = 0;
    if (depthPending)
        depth->discardPending = 0;
    DiscardAttachments(colorPending, depthPending);
}

// The multisampled framebuffer bound now is resolved into the destination (the display's own
// framebuffer when null), whose framebuffer is left bound for drawing; the bound set's record is
// not changed, so the caller restores the binding or changes the target.
void ResolveMultisampleInto(RenderSurfaceGLES2* destination)
{
    if (!g_GraphicsCaps.supportsAppleMultisample || !g_GLES->resolveMultisampleFramebuffer)
        return;
    TargetsState& s = TargetsStateOf();
    // A waiting depth discard has to happen now, while the multisampled framebuffer is still bound
    // to GL_FRAMEBUFFER; after the resolve the destination is bound there instead.
    if (s.bound.depth && s.bound.depth->discardPending)
    {
        s.bound.depth->discardPending = 0;
        DiscardAttachments(false, true);
    }
    // Read before FramebufferOf, which may create a framebuffer and leave that one bound; the
    // resolve would then read from its own destination.
    GLint read = 0;
    g_GL->GetIntegerv(GL_FRAMEBUFFER_BINDING, &read);
    const GLuint draw = FramebufferOf(MakeSet(destination ? destination : &s.displayColor, &s.displayDepth));
    g_GL->BindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, draw);
    g_GL->BindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, static_cast<GLuint>(read));
    g_GLES->resolveMultisampleFramebuffer();
    // The multisampled colour is spent; GL_FRAMEBUFFER would name the draw side, the result.
    DiscardAttachments(true, false, GL_READ_FRAMEBUFFER_APPLE);
    // The colour has just been discarded, so a request still waiting for it is already met.
    if (s.bound.color[0])
        s.bound.color[0]->discardPending = 0;
    g_GL->BindFramebuffer(GL_FRAMEBUFFER, draw);
}

// Looks at the requested set, not the bound one, so callers first make sure the pending target is
// bound.
bool IsCurrentTargetResolvable()
{
    const RenderSurfaceGLES2* color = TargetsStateOf().current.color[0];
    return color && color->samples > 1 && g_GraphicsCaps.supportsAppleMultisample && g_GLES->resolveMultisampleFramebuffer;
}

// Grabs and read-backs cannot read a multisampled target: they read a single-sample copy of it,
// made for the one call. The saved framebuffer is bound again when it ends.
class TemporaryResolve
{
public:
    TemporaryResolve()
    {
        // Saved even when no resolve is needed, because the destructor binds it in either case.
        g_GL->GetIntegerv(GL_FRAMEBUFFER_BINDING, &m_Saved);
        if (!IsCurrentTargetResolvable())
            return;
        TargetsState& s = TargetsStateOf();
        const RenderSurfaceGLES2& color = *s.current.color[0];
        m_Surface = MakeRenderColorSurfaceGLES2(s.device->AllocateTextureID(), color.width, color.height, 1, kTexDim2D, color.format,
                                                0);
        // ResolveMultisampleInto reads from whichever framebuffer is bound, so the multisampled
        // one is bound again after the surface has been made. Once resolved, the copy's
        // framebuffer stays bound, and that is what the caller's read sees.
        g_GL->BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_Saved));
        if (RenderSurfaceGLES2* resolved = static_cast<RenderSurfaceGLES2*>(m_Surface.object))
            ResolveMultisampleInto(resolved);
    }
    ~TemporaryResolve()
    {
        // The binding goes back before the surface is released. ReleaseSurface restores the
        // binding it finds, except when that is the framebuffer it deletes; with the copy still
        // bound it would end on framebuffer 0.
        g_GL->BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_Saved));
        if (m_Surface.IsValid())
            ReleaseSurface(m_Surface, false);
    }
    TemporaryResolve(const TemporaryResolve&) = delete;
    TemporaryResolve& operator=(const TemporaryResolve&) = delete;

    GLuint Saved() const { return static_cast<GLuint>(m_Saved); }

private:
    GLint m_Saved = 0;
    RenderSurfaceHandle m_Surface;
};
} // namespace

void InitRenderTargetsGLES2(GfxDeviceGLES20& device)
{
    TargetsState& s = TargetsStateOf();
    s.device = &device;
    InitBackBufferRecord(s.displayColor, true);
    InitBackBufferRecord(s.displayDepth, false);
    InitBackBufferRecord(s.backColor, true);
    InitBackBufferRecord(s.backDepth, false);
    s.backBuffer = MakeSet(&s.backColor, &s.backDepth);
    s.current = s.bound = s.backBuffer;
    s.framebuffers.clear();
    // Seeds the entry so that the back buffer is always found in the cache and never built by
    // MakeFramebuffer. The 0 is replaced by the real name when CaptureDefaultFramebuffer runs.
    s.framebuffers[s.backBuffer] = 0;
    s.defaultCaptured = false;
    s.currentBound = false;
    s.auxFramebuffers[0] = s.auxFramebuffers[1] = 0;
    device.SetBackBufferColorSurface(RenderSurfaceHandle(&s.backColor));
    device.SetBackBufferDepthSurface(RenderSurfaceHandle(&s.backDepth));
}

// Makes no GL call: the framebuffer names are forgotten, not deleted.
void ShutdownRenderTargetsGLES2()
{
    TargetsState& s = TargetsStateOf();
    s.framebuffers.clear();
    s.device = nullptr;
}

// Makes a texture-backed surface when given a texture ID and a renderbuffer when the ID is 0.
// Unsupported or out-of-range formats give an empty handle, and the range is tested before the
// format indexes the support table. The handle owns the surface until DestroyRenderSurfaceGLES2.
RenderSurfaceHandle MakeRenderColorSurfaceGLES2(int textureID, int width, int height, int samples, int dimension, int format,
                                                uint32_t flags)
{
    const GraphicsCaps& caps = g_GraphicsCaps;
    if (!caps.supportsRenderTextures || format < 0 || format >= kRenderTextureFormatCount ||
        !caps.supportsRenderTextureFormat[format])
        return RenderSurfaceHandle();
    RenderSurfaceGLES2* surface = VARAV_NEW(RenderSurfaceGLES2, kMemGfxDevice)();
    surface->textureID = textureID;
    surface->width = width;
    surface->height = height;
    // Together with the next test this keeps samples between 1 and the device's limit: with a
    // limit of 4, a request for 8 gives 4 and a request for 0 gives 1.
    surface->samples = samples > caps.maxSamples ? caps.maxSamples : samples;
    if (surface->samples < 1)
        surface->samples = 1;
    surface->flags = static_cast<int>(flags);
    surface->isColor = 1;
    surface->format = format;
    surface->dimensionOrStencil = dimension;
    if (textureID)
        EnsureTextureName(textureID);
    // A depth format has no colour storage. The surface only fills the colour slot of a set, and
    // its texture ID has a name but no image from here.
    if (IsDepthColorFormat(format))
        return RenderSurfaceHandle(surface);

    GLDispatch& gl = *g_GL;
    const ColorFormatGL f = ColorFormat(format, surface->flags);
    GfxDeviceGLES20& device = *TargetsStateOf().device;
    if (textureID)
        device.BindTextureForChange(textureID, dimension);
    if (textureID && dimension == kTexDimCUBE)
    {
        // All six faces get storage of the same size and format; a cube map is incomplete without
        // them, and GenerateMipmap below would fail.
        for (int face = 0; face < 6; ++face)
            gl.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, f.format, width, height, 0, f.format, f.type, nullptr);
    }
    else if (!textureID)
    {
        gl.GenRenderbuffers(1, &surface->renderbuffer);
        gl.BindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
        RenderbufferStorage(surface->samples, f.storage, width, height);
        return RenderSurfaceHandle(surface);
    }
    else
    {
        // GL's default minification filter expects mipmaps, and ES 2.0 allows sizes that are not
        // powers of two only with clamping and no mipmap filter. Without these settings a texture
        // with level 0 alone would sample as black.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.TexImage2D(GL_TEXTURE_2D, 0, f.format, width, height, 0, f.format, f.type, nullptr);
    }
    // Comes after level 0 exists, since it allocates the smaller levels from it.
    // BindPendingRenderTargetGLES2 can refill them once drawing has moved on.
    if (flags & 2)
        gl.GenerateMipmap(dimension == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    return RenderSurfaceHandle(surface);
}

// Like the colour version, a texture ID chooses a texture and 0 a renderbuffer. With neither an ID
// nor a depth format the surface is still valid but has no storage, and a framebuffer made with it
// has no depth attachment.
RenderSurfaceHandle MakeRenderDepthSurfaceGLES2(int textureID, int width, int height, int samples, int depthFormat, uint32_t flags)
{
    const GraphicsCaps& caps = g_GraphicsCaps;
    if (!caps.supportsRenderTextures)
        return RenderSurfaceHandle();
    RenderSurfaceGLES2* surface = VARAV_NEW(RenderSurfaceGLES2, kMemGfxDevice)();
    surface->textureID = textureID;
    surface->width = width;
    surface->height = height;
    surface->samples = samples > caps.maxSamples ? caps.maxSamples : samples;
    if (surface->samples < 1)
        surface->samples = 1;
    surface->flags = static_cast<int>(flags);
    surface->format = depthFormat;
    const DepthFormatGL f = DepthFormat(depthFormat);
    GLDispatch& gl = *g_GL;
    if (textureID)
    {
        EnsureTextureName(textureID);
        surface->dimensionOrStencil = f.stencil ? 1 : 0;
        TargetsStateOf().device->BindTextureForChange(textureID, kTexDim2D);
        gl.TexImage2D(GL_TEXTURE_2D, 0, f.format, width, height, 0, f.format, f.type, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Bit 8 turns sampling into a comparison: the lookup yields 1 where the reference is less
        // than or equal to the stored depth and 0 where it is greater, which shadow samplers
        // expect.
        if (flags & 8)
        {
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_EXT, GL_COMPARE_REF_TO_TEXTURE_EXT);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_EXT, GL_LEQUAL);
        }
    }
    else if (depthFormat > 0)
    {
        surface->dimensionOrStencil = f.stencil ? 1 : 0;
        gl.GenRenderbuffers(1, &surface->renderbuffer);
        gl.BindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
        RenderbufferStorage(surface->samples, f.internal, width, height);
    }
    return RenderSurfaceHandle(surface);
}

void DestroyRenderSurfaceGLES2(RenderSurfaceHandle& handle)
{
    ReleaseSurface(handle, true);
}

namespace
{
// Null and back buffer surfaces are left alone, handle included. For the rest the order matters:
// framebuffers that use the surface go first, then the target sets that name it are replaced, and
// only then are the renderbuffer and the record freed.
void ReleaseSurface(RenderSurfaceHandle& handle, bool invalidateState)
{
    RenderSurfaceGLES2* surface = static_cast<RenderSurfaceGLES2*>(handle.object);
    if (!surface || surface->backBuffer)
        return;
    TargetsState& s = TargetsStateOf();
    GLDispatch& gl = *g_GL;
    if (surface->textureID)
        s.device->DeleteTextureGL(surface->textureID);

    GLint previous = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    for (FramebufferMap::iterator it = s.framebuffers.begin(); it != s.framebuffers.end();)
    {
        // An entry of 0 is the window system's framebuffer, which cannot be deleted.
        if (!SetContains(it->first, surface) || it->second == 0)
        {
            ++it;
            continue;
        }
        const GLuint framebuffer = it->second;
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // Attaching renderbuffer 0 empties an attachment whether it held a texture or a
        // renderbuffer.
        for (int i = 0; i < it->first.colorCount && i < kMaxRenderTargetsGLES2; ++i)
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_RENDERBUFFER, 0);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        // If the framebuffer about to be deleted was the bound one, 0 takes its place. With 7
        // bound and 7 deleted, previous becomes 0, so the next round of the loop does not bind the
        // dead name 7 again.
        const GLuint restore = static_cast<GLuint>(previous) == framebuffer ? 0 : static_cast<GLuint>(previous);
        gl.BindFramebuffer(GL_FRAMEBUFFER, restore);
        previous = static_cast<GLint>(restore);
        gl.DeleteFramebuffers(1, &framebuffer);
        it = s.framebuffers.erase(it);
    }

    // A surface still in use is replaced by the back buffer, and GL is rebound at once because the
    // framebuffer it had may just have been deleted.
    if (SetContains(s.current, surface))
    {
        LogMessage("RenderTexture warning: Destroying active render texture. Switching to main context.", 0, "", __LINE__,
                   kLogModeError);
        s.current = s.backBuffer;
        s.currentBound = false;
        BindPendingRenderTargetGLES2();
    }
    else if (SetContains(s.bound, surface))
    {
        // The surface was no longer requested but was the last one GL received. bound must let go
        // of it, as the next bind and discard read the surfaces named there.
        s.bound = s.backBuffer;
        s.currentBound = false;
        BindPendingRenderTargetGLES2();
    }
    if (surface->renderbuffer)
        gl.DeleteRenderbuffers(1, &surface->renderbuffer);
    // Freed only after the rebind above, which may still read this surface as the outgoing target.
    VARAV_DELETE(surface, kMemGfxDevice);
    handle.Reset();
    if (invalidateState)
        s.device->InvalidateState();
}
} // namespace

// Records the requested set and returns whether it differs from the current one. Mip level and
// face count as part of the set, so another face of the same cube map is a change. GL is usually
// not touched until BindPendingRenderTargetGLES2, so a target that is replaced before anything is
// drawn costs no framebuffer bind.
bool SetRenderTargetsGLES2(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel, int face)
{
    TargetsState& s = TargetsStateOf();
    EnsureAuxFramebuffers(1);
    RenderTargetSetGLES2 set;
    std::memset(&set, 0, sizeof(set));
    if (count > kMaxRenderTargetsGLES2)
        count = kMaxRenderTargetsGLES2;
    for (int i = 0; i < count; ++i)
        set.color[i] = static_cast<RenderSurfaceGLES2*>(colors[i].object);
    set.depth = static_cast<RenderSurfaceGLES2*>(depth.object);
    set.colorCount = count;
    set.mipLevel = mipLevel;
    set.face = face;
    if (SetsEqual(set, s.current))
        return false;
    s.device->GetFrameStats().GetDrawStats().renderTargetChanges++;
    CaptureDefaultFramebuffer();
    // Has to come before current changes: the outgoing framebuffer is the one to discard from, and
    // DiscardAttachments picks its attachment names by looking at current.
    ApplyPendingDiscards();
    s.current = set;
    s.currentBound = false;
    if (g_GraphicsCaps.bindsRenderTargetsImmediately)
        BindPendingRenderTargetGLES2();
    return true;
}

bool IsCurrentRenderTargetBoundGLES2()
{
    return TargetsStateOf().currentBound;
}

void BindPendingRenderTargetGLES2()
{
    TargetsState& s = TargetsStateOf();
    if (s.currentBound)
        return;
    // Set before the work is done, so that a nested call from one of the steps below returns at
    // once.
    s.currentBound = true;
    // Must precede the bind, since it asks GL for the binding that the next lines replace.
    CaptureDefaultFramebuffer();
    GLDispatch& gl = *g_GL;
    gl.BindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(s.current));
    gl.Viewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    gl.Scissor(s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]);

    RenderSurfaceGLES2* color = s.current.color[0];
    RenderSurfaceGLES2* depth = s.current.depth;
    const bool colorPending = color && color->clearPending;
    const bool depthPending = depth && depth->clearPending;
    if (colorPending || depthPending)
    {
        if (color)
            color->clearPending = 0;
        if (depth)
            depth->clearPending = 0;
        // The pending flags are dropped either way; only devices with this capability really
        // clear. The clear uses opaque black, depth 1 and stencil 0, and touches only the parts
        // that were pending. It needs the new framebuffer bound already.
        if (g_GraphicsCaps.clearsSurfacesAfterDiscard)
        {
            const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            const uint32_t flags = (colorPending ? kGfxClearColor : 0) | (depthPending ? kGfxClearDepth | kGfxClearStencil : 0);
            s.device->Clear(flags, black, 1.0f, 0);
        }
    }

    RenderSurfaceGLES2* previous = s.bound.color[0];
    // bound still names the outgoing set here. Its mipmaps are rebuilt now that drawing into it
    // has ended, and only if both bits 0x80 and 0x02 are set: flags of 0x02 alone do not pass.
    if (previous && previous != color && (previous->flags & 0x82) == 0x82 && previous->textureID)
    {
        s.device->BindTextureForChange(previous->textureID, previous->dimensionOrStencil);
        gl.GenerateMipmap(previous->dimensionOrStencil == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    }
    // Last, because the mipmap step above needs the old value.
    s.bound = s.current;
}

void ResolveColorSurfaceGLES2(RenderSurfaceHandle sourceHandle, RenderSurfaceHandle destinationHandle)
{
    EnsureAuxFramebuffers(2);
    RenderSurfaceGLES2* source = static_cast<RenderSurfaceGLES2*>(sourceHandle.object);
    RenderSurfaceGLES2* destination = static_cast<RenderSurfaceGLES2*>(destinationHandle.object);
    if ((source && !source->isColor) || (destination && !destination->isColor))
    {
        LogMessage("RenderTexture: Resolving non-color surfaces.", 0, "", __LINE__, 512);
        return;
    }
    // Stays 0 for a missing destination or one without a GL texture, and the test below rejects
    // both.
    const GLuint destinationTexture =
        destination && destination->textureID ? static_cast<GLuint>(GetTextureIDToNameMap().FindValue(destination->textureID)) : 0;
    if (!source || !destination || destinationTexture == 0 || source->renderbuffer == 0)
    {
        LogMessage("RenderTexture: Resolving NULL buffers.", 0, "", __LINE__, 512);
        return;
    }
    ResolveMultisampleInto(destination);
}

// Marks contents as no longer needed without calling GL. The discard itself waits until the target
// changes, and only for a surface in use now, as it acts on a bound framebuffer. For colour only
// slot 0 counts as in use.
void DiscardContentsGLES2(RenderSurfaceHandle handle)
{
    RenderSurfaceGLES2* surface = static_cast<RenderSurfaceGLES2*>(handle.object);
    if (!surface)
        return;
    const TargetsState& s = TargetsStateOf();
    const bool current = surface->isColor ? s.current.color[0] == surface : s.current.depth == surface;
    surface->discardPending = current && g_GraphicsCaps.supportsDiscardFramebuffer;
    // On devices that ask for it, the surface is cleared at its next bind, so drawing does not
    // start from undefined contents.
    surface->clearPending = g_GraphicsCaps.clearsSurfacesAfterDiscard;
}

RenderSurfaceHandle GetActiveRenderColorSurfaceGLES2(int index)
{
    const TargetsState& s = TargetsStateOf();
    if (index < 0 || index >= kMaxRenderTargetsGLES2)
        return RenderSurfaceHandle();
    // Slots beyond the set's colour count are zeroed, so they give a handle with a null object.
    return RenderSurfaceHandle(s.current.color[index]);
}

RenderSurfaceHandle GetActiveRenderDepthSurfaceGLES2()
{
    return RenderSurfaceHandle(TargetsStateOf().current.depth);
}

RenderSurfaceGLES2* GetBackBufferColorSurfaceGLES2()
{
    return &TargetsStateOf().backColor;
}

RenderSurfaceGLES2* GetBackBufferDepthSurfaceGLES2()
{
    return &TargetsStateOf().backDepth;
}

bool IsCurrentColorTargetDepthGLES2()
{
    const RenderSurfaceGLES2* color = TargetsStateOf().current.color[0];
    // The back buffer is ruled out first; its format is not a guide to what it holds until a
    // display surface has been copied into it.
    return color && !color->backBuffer && IsDepthColorFormat(color->format);
}

int GetCurrentColorSamplesGLES2()
{
    const RenderSurfaceGLES2* color = TargetsStateOf().current.color[0];
    return color ? color->samples : 1;
}

void SetViewportGLES2(const int rect[4])
{
    TargetsState& s = TargetsStateOf();
    std::memcpy(s.viewport, rect, sizeof(s.viewport));
    // With a target pending, the stored copy is enough, as the bind passes it on together with the
    // framebuffer.
    if (s.currentBound)
        g_GL->Viewport(rect[0], rect[1], rect[2], rect[3]);
}

void SetScissorGLES2(const int rect[4])
{
    TargetsState& s = TargetsStateOf();
    std::memcpy(s.scissor, rect, sizeof(s.scissor));
    if (s.currentBound)
        g_GL->Scissor(rect[0], rect[1], rect[2], rect[3]);
}

void BeginFrameRenderTargetsGLES2()
{
    TargetsState& s = TargetsStateOf();
    // Set before the target is chosen, because a device that binds immediately consumes these
    // flags inside the call below.
    s.backColor.clearPending = 1;
    s.backDepth.clearPending = 1;
    RenderSurfaceHandle color(&s.backColor);
    SetRenderTargetsGLES2(1, &color, RenderSurfaceHandle(&s.backDepth), 0, -1);
    // The back buffer may already be current from the last frame: its clear must still happen.
    s.currentBound = false;
}

void EndFrameRenderTargetsGLES2()
{
    TargetsState& s = TargetsStateOf();
    if (!g_GraphicsCaps.supportsDiscardFramebuffer)
        return;
    // The frame is finished: a clear still waiting here would wipe the image when the back buffer
    // is bound below.
    s.backColor.clearPending = s.backDepth.clearPending = 0;
    RenderSurfaceHandle color(&s.backColor);
    SetRenderTargetsGLES2(1, &color, RenderSurfaceHandle(&s.backDepth), 0, -1);
    BindPendingRenderTargetGLES2();
    // Depth and stencil are not needed once the frame is complete, while the colour is kept to be
    // shown. The back buffer must be bound by now, as the discard acts on the bound framebuffer.
    DiscardAttachments(false, true);
    s.backColor.clearPending = s.backDepth.clearPending = 0;
}

void GrabIntoRenderTextureGLES2(RenderSurfaceHandle colorHandle, int x, int y, int width, int height)
{
    EnsureAuxFramebuffers(2);
    RenderSurfaceGLES2* destination = static_cast<RenderSurfaceGLES2*>(colorHandle.object);
    if (!destination || destination->backBuffer || !destination->textureID)
        return;
    // The copy reads whatever GL has bound, so a target that is only requested must be bound
    // first.
    BindPendingRenderTargetGLES2();
    TargetsState& s = TargetsStateOf();
    const RenderSurfaceGLES2* current = s.current.color[0];
    // From a multisampled 1280x720 target, a grab of 0, 0, 1280, 720 resolves straight into the
    // destination. A grab of 640x360 cannot, as a resolve takes the whole target, and goes through
    // a temporary copy below.
    if (IsCurrentTargetResolvable() && x == 0 && y == 0 && width == current->width && height == current->height)
    {
        // The whole target: resolving is the copy.
        GLint saved = 0;
        g_GL->GetIntegerv(GL_FRAMEBUFFER_BINDING, &saved);
        ResolveMultisampleInto(destination);
        // The resolve leaves the destination's framebuffer bound, while the state still says that
        // the current target is.
        g_GL->BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));
        return;
    }
    TemporaryResolve resolve;
    s.device->BindTextureForChange(destination->textureID, kTexDim2D);
    g_GL->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    g_GL->CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

// Returns false only for an image format it cannot fill. A rectangle that ends up empty, or an
// image without data, counts as success with nothing written.
bool ReadbackImageGLES2(PixelImageRef& image, int left, int bottom, int width, int height, int destX, int destY)
{
    const TextureFormat format = image.GetFormat();
    if (format != kTexFormatAlpha8 && format != kTexFormatRGB24 && format != kTexFormatRGBA32 && format != kTexFormatARGB32 &&
        format != kTexFormatRGB565)
        return false;
    // Only the part of the rectangle that lands inside the image is read: a caller asking for a
    // screen larger than its image must not have the rows beyond its end written.
    if (destX < 0)
    {
        // Cutting off the part left of the image moves the source along with it: destX -10, left 0
        // and width 100 become destX 0, left 10 and width 90. destX is reset last because both
        // sums need it.
        left -= destX;
        width += destX;
        destX = 0;
    }
    if (destY < 0)
    {
        bottom -= destY;
        height += destY;
        destY = 0;
    }
    if (width > image.GetWidth() - destX)
        width = image.GetWidth() - destX;
    if (height > image.GetHeight() - destY)
        height = image.GetHeight() - destY;
    if (width <= 0 || height <= 0 || image.GetImageData() == nullptr)
        return true;

    EnsureAuxFramebuffers(2);
    BindPendingRenderTargetGLES2();
    TemporaryResolve resolve;
    GLDispatch& gl = *g_GL;
    // Rows are packed without padding. With GL's default alignment of 4, a row of five RGB24
    // pixels would take 16 bytes instead of 15 and shift the rows after it.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    const int bytesPerPixel = TextureFormatBytesPerPixel(format);
    uint8_t* destination = image.GetImageData() + ptrdiff_t(destY) * image.GetRowBytes() + ptrdiff_t(destX) * bytesPerPixel;
    const TextureFormatGLES2& gl2 = GetTextureFormatGLES2(format);
    GLint readFormat = 0, readType = 0;
    // The preferred read format depends on the framebuffer bound, so it is asked for only after
    // the target has been bound and resolved.
    gl.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    gl.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
    // ES 2.0 can read either as RGBA bytes or in the implementation's own format. If the latter
    // matches the image, the pixels go straight in, but only for full-width, tightly packed rows:
    // ReadPixels has no row length here and writes rows end to end.
    if (gl2.glFormat == readFormat && gl2.glType == readType && width == image.GetWidth() &&
        image.GetRowBytes() == width * bytesPerPixel)
    {
        gl.ReadPixels(left, bottom, width, height, static_cast<GLenum>(readFormat), static_cast<GLenum>(readType), destination);
        return true;
    }
    // Widened before multiplying, so a large rectangle does not overflow int. 100 by 50 pixels
    // need 20000 bytes.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    uint8_t* rgba = static_cast<uint8_t*>(VARAV_MALLOC(kMemGfxDevice, bytes));
    gl.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const PixelImageRef source(width, height, width * 4, kTexFormatRGBA32, rgba);
    // Writes only into the chosen part of the image and converts from RGBA to its format on the
    // way.
    PixelImageRef::SubImage(image, destX, destY, width, height).BlitFrom(source);
    VARAV_FREE(kMemGfxDevice, rgba);
    return true;
}

// Picks the format for a colour buffer that should match the current target. A surface gives its
// own format; for the back buffer, or with no colour target, the bit counts of the bound
// framebuffer decide. 5, 6, 5 and 0 bits give format 4, while 8 bits each match no case and stay
// at 0.
int GetDefaultRTFormatGLES2()
{
    const RenderSurfaceGLES2* color = TargetsStateOf().current.color[0];
    int format = 0;
    // A depth texture's stand-in colour surface holds no colour: a colour buffer made to match it
    // would take none either.
    if (color && !color->backBuffer)
        format = IsDepthColorFormat(color->format) ? 0 : color->format;
    else
    {
        GLint r = 0, g = 0, b = 0, a = 0;
        g_GL->GetIntegerv(GL_RED_BITS, &r);
        g_GL->GetIntegerv(GL_GREEN_BITS, &g);
        g_GL->GetIntegerv(GL_BLUE_BITS, &b);
        g_GL->GetIntegerv(GL_ALPHA_BITS, &a);
        if (r == 4 && g == 4 && b == 4 && a == 4)
            format = 5;
        else if (r == 5 && g == 6 && b == 5 && a == 0)
            format = 4;
        else if (r == 5 && g == 5 && b == 5 && a == 1)
            format = 6;
    }
    // Falls back to format 0 when the device cannot render to the matching one.
    return g_GraphicsCaps.supportsRenderTextureFormat[format] ? format : 0;
}

// Forgets the framebuffer names without deleting them in GL. The back buffer's entry is seeded
// with 0 again and the next bind captures the display's framebuffer anew, so that one must be
// bound by then.
void ClearFramebufferCacheGLES2()
{
    TargetsState& s = TargetsStateOf();
    s.framebuffers.clear();
    s.framebuffers[s.backBuffer] = 0;
    s.defaultCaptured = false;
    s.currentBound = false;
}

int GetFramebufferCacheSizeGLES2()
{
    // The back buffer's own entry is included, so the count is 1 right after initialisation.
    return static_cast<int>(TargetsStateOf().framebuffers.size());
}

// The display's own colour or depth buffer as a surface, keeping the texture ID of one made before.
static RenderSurfaceGLES2* MakeDisplaySurface(RenderSurfaceGLES2* existing, unsigned int texture, unsigned int renderbuffer,
                                              int width, int height, int samples, bool backBuffer, bool isColor)
{
    // An existing record is refilled in place. Its address stays the same, and with it the keys of
    // cached sets that point to it.
    RenderSurfaceGLES2* surface = existing ? existing : VARAV_NEW(RenderSurfaceGLES2, kMemGfxDevice)();
    const int textureID = existing && existing->textureID ? existing->textureID : TargetsStateOf().device->AllocateTextureID();
    TextureIDToNameMap& map = GetTextureIDToNameMap();
    // Drops the ID's old GL name before the new one is entered. The texture may be 0 for a display
    // buffer that is a renderbuffer; MakeFramebuffer then attaches the renderbuffer.
    map.Erase(textureID);
    map.Insert(textureID, static_cast<int32_t>(texture));
    surface->textureID = textureID;
    surface->renderbuffer = renderbuffer;
    surface->width = width;
    surface->height = height;
    surface->samples = samples;
    surface->isColor = isColor ? 1 : 0;
    surface->backBuffer = backBuffer ? 1 : 0;
    return surface;
}

RenderSurfaceGLES2* CreateDisplayColorSurfaceGLES2(RenderSurfaceGLES2* existing, unsigned int texture, unsigned int renderbuffer,
                                                   int width, int height, bool is32Bit, int samples, bool backBuffer)
{
    RenderSurfaceGLES2* surface = MakeDisplaySurface(existing, texture, renderbuffer, width, height, samples, backBuffer, true);
    // Uses the numbering of ColorFormat: 0 is RGBA with 8 bits per channel, 4 is RGB 5-6-5.
    surface->format = is32Bit ? 0 : 4;
    surface->dimensionOrStencil = kTexDim2D;
    return surface;
}

RenderSurfaceGLES2* CreateDisplayDepthSurfaceGLES2(RenderSurfaceGLES2* existing, unsigned int texture, unsigned int renderbuffer,
                                                   int width, int height, bool is24Bit, int samples, bool backBuffer)
{
    RenderSurfaceGLES2* surface = MakeDisplaySurface(existing, texture, renderbuffer, width, height, samples, backBuffer, false);
    surface->format = is24Bit ? 2 : 1;
    // Follows the same rule as DepthFormat, so 24-bit depth counts as having stencil only where
    // the device supports it.
    surface->dimensionOrStencil = is24Bit && g_GraphicsCaps.supportsStencil ? 1 : 0;
    return surface;
}

void DestroyDisplayColorSurfaceGLES2(RenderSurfaceGLES2* surface)
{
    // Frees the record alone. The texture and renderbuffer were handed in by the caller and are
    // not deleted here.
    if (surface)
        VARAV_DELETE(surface, kMemGfxDevice);
}

void DestroyDisplayDepthSurfaceGLES2(RenderSurfaceGLES2* surface)
{
    if (surface)
        VARAV_DELETE(surface, kMemGfxDevice);
}

// Registers a framebuffer made elsewhere, so that FramebufferOf returns it for this pair and does
// not build one. With both surfaces null the key is the pair that ResolveMultisampleInto uses when
// it has no destination.
void SetDisplayRenderTargetGLES2(RenderSurfaceGLES2* color, RenderSurfaceGLES2* depth, unsigned int framebuffer)
{
    TargetsState& s = TargetsStateOf();
    s.framebuffers[MakeSet(color ? color : &s.displayColor, depth ? depth : &s.displayDepth)] = framebuffer;
}

void SetDisplayRenderTargetResolvedGLES2(RenderSurfaceGLES2* color, RenderSurfaceGLES2* depth)
{
    TargetsState& s = TargetsStateOf();
    // The records are copied, so both pointers must be valid, and later changes to the caller's
    // surfaces do not reach the back buffer. Handles to the back buffer stay good because its
    // address does not change.
    s.backColor = *color;
    s.backDepth = *depth;
    s.backColor.backBuffer = s.backDepth.backBuffer = 1;
    s.framebuffers[s.backBuffer] = FramebufferOf(MakeSet(color, depth));
    // Keeps CaptureDefaultFramebuffer from replacing the entry just stored with whatever is bound
    // at the time.
    s.defaultCaptured = true;
    s.backColor.clearPending = s.backDepth.clearPending = 1;
    s.current = s.backBuffer;
    // FramebufferOf may have left a new framebuffer bound, so the next bind must not be skipped.
    s.currentBound = false;
}
