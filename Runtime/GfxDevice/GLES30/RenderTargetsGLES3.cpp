/*
 * Creates the GL textures and renderbuffers that can be rendered to, and combines them into cached
 * framebuffer objects. A surface makes or adopts its GL storage when constructed and attaches
 * itself to whichever framebuffer is bound; the cache binds a new framebuffer, lets each surface
 * attach, checks the result and keeps it under its target set. Cached sets refer to surfaces by
 * pointer, so a surface has to be taken out of the cache before it is deleted. The display's
 * surfaces go through the same cache, and one shared pointer records which framebuffer object, if
 * any, stands in for the screen.
 */
#include "Runtime/GfxDevice/GLES30/RenderTargetsGLES3.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureIDToNameMap.h"

#include <string>

namespace
{
// Borrowed from the framebuffer cache, which owns the object. Null means that GL's framebuffer 0
// is the display.
FramebufferObjectGLES30* s_DisplayFramebuffer = nullptr;

GLuint TextureName(int textureID)
{
    return static_cast<GLuint>(GetTextureIDToNameMap().FindValue(textureID));
}

// Forces a face into 0 to 5 so that it can index six faces or be added to the first cube target:
// -1 becomes 0 and 7 becomes 5.
int ClampFace(int face)
{
    return face < 0 ? 0 : face > 5 ? 5 : face;
}

// Level 0 of the texture (or of each cube face) without data, bound on unit 0 through the device.
void MakeTextureStorage(int textureID, int dimension, int width, int height, GLenum internalFormat)
{
    // The ID needs a GL name before it can be bound. Binding through the device, not directly,
    // lets its cached texture state follow the change.
    EnsureTextureNameGLES3(textureID);
    if (GfxDeviceGLES30* device = GetGfxDeviceGLES30())
        device->BindTextureForChange(textureID, dimension);
    GLenum format = 0, type = 0;
    // glTexImage2D checks the format and type against the internal format even when the data
    // pointer is null, so a matching pair is needed although no pixels are uploaded.
    GetTransferFormatGLES3(internalFormat, format, type);
    GLDispatch& gl = *g_GL;
    if (dimension == kTexDimCUBE)
    {
        for (int face = 0; face < 6; ++face)
            gl.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, internalFormat, width, height, 0, format, type, nullptr);
    }
    else
    {
        gl.TexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
    }
}

const char* StatusName(GLenum status)
{
    switch (status)
    {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS: return "INCOMPLETE_DIMENSIONS";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "UNSUPPORTED";
    default: return "unknown error";
    }
}

// Deletes the GL name only if the cache generated it; an adopted name such as the default
// framebuffer's stays alive, and just the record is freed. Clearing the display pointer keeps
// BindDisplayFramebufferGLES30 from reading freed memory.
void DeleteFramebufferObject(FramebufferObjectGLES30* framebuffer)
{
    if (framebuffer->name != 0 && framebuffer->owned)
        g_GL->DeleteFramebuffers(1, &framebuffer->name);
    if (framebuffer == s_DisplayFramebuffer)
        s_DisplayFramebuffer = nullptr;
    VARAV_DELETE(framebuffer, kMemGfxDevice);
}
} // namespace

RenderSurfaceGLES30::RenderSurfaceGLES30(int kind_, int textureID_, int width_, int height_, int samples_, unsigned int internalFormat_)
    : textureID(textureID_), width(width_), height(height_), samples(samples_), kind(kind_), internalFormat(internalFormat_)
{
}

RenderTexture2DGLES30::RenderTexture2DGLES30(int textureID_, int width_, int height_, unsigned int internalFormat_, bool wrap)
    : RenderSurfaceGLES30(kSurfaceTexture2D, textureID_, width_, height_, 1, internalFormat_)
{
    // A wrapped texture already has its storage. Specifying level 0 again would replace the image
    // that it holds.
    if (!wrap)
        MakeTextureStorage(textureID, kTexDim2D, width, height, internalFormat);
}

RenderTexture2DGLES30::~RenderTexture2DGLES30()
{
    // The deletion goes through the device so that the texture ID is handled along with the GL
    // name. With no device left, no GL call is made.
    if (GfxDeviceGLES30* device = GetGfxDeviceGLES30())
        device->DeleteTextureGL(textureID);
}

void RenderTexture2DGLES30::AttachColor(int index, int)
{
    g_GL->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, GL_TEXTURE_2D, TextureName(textureID), 0);
}

// Works on the framebuffer bound at the time, as the other attach methods do. A packed
// depth-stencil texture is attached at both points, since attaching it for depth alone would leave
// the framebuffer without stencil.
void RenderTexture2DGLES30::AttachDepth(int)
{
    const GLuint name = TextureName(textureID);
    g_GL->FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, name, 0);
    if (IsDepthStencilFormatGLES3(internalFormat))
        g_GL->FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, name, 0);
}

RenderTextureCubeGLES30::RenderTextureCubeGLES30(int textureID_, int size, unsigned int internalFormat_)
    : RenderSurfaceGLES30(kSurfaceTextureCube, textureID_, size, size, 1, internalFormat_)
{
    MakeTextureStorage(textureID, kTexDimCUBE, width, height, internalFormat);
}

// The texture dies with its surface, as a 2D surface's does; otherwise every cube render
// texture released would leave its six faces in GL.
RenderTextureCubeGLES30::~RenderTextureCubeGLES30()
{
    if (GfxDeviceGLES30* device = GetGfxDeviceGLES30())
        device->DeleteTextureGL(textureID);
}

void RenderTextureCubeGLES30::AttachColor(int index, int face)
{
    g_GL->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, GL_TEXTURE_CUBE_MAP_POSITIVE_X + ClampFace(face),
                               TextureName(textureID), 0);
}

void RenderTextureCubeGLES30::AttachDepth(int face)
{
    const GLuint name = TextureName(textureID);
    const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + ClampFace(face);
    g_GL->FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, target, name, 0);
    if (IsDepthStencilFormatGLES3(internalFormat))
        g_GL->FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, target, name, 0);
}

// A nonzero name is adopted as it stands, with no storage call, and width, height, samples and
// format are just recorded. Zero asks for a new renderbuffer of that size and format. Either way
// the object holds the name from then on, and its destructor deletes it.
RenderBufferGLES30::RenderBufferGLES30(int textureID_, int width_, int height_, int samples_, unsigned int internalFormat_,
                                       unsigned int renderbuffer_)
    : RenderSurfaceGLES30(kSurfaceRenderBuffer, textureID_, width_, height_, samples_, internalFormat_), renderbuffer(renderbuffer_)
{
    if (renderbuffer != 0)
        return;
    GLDispatch& gl = *g_GL;
    gl.GenRenderbuffers(1, &renderbuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // Sample counts of 0 and 1 both mean single-sampled storage; 2 and above take the multisample
    // call.
    if (samples < 2)
        gl.RenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    else
        g_GLES->renderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
}

// A name of 0 skips the GL call, which is how FramebufferCacheGLES30::Forget drops buffers without
// touching GL.
RenderBufferGLES30::~RenderBufferGLES30()
{
    if (renderbuffer != 0)
        g_GL->DeleteRenderbuffers(1, &renderbuffer);
}

void RenderBufferGLES30::AttachColor(int index, int)
{
    g_GL->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, GL_RENDERBUFFER, renderbuffer);
}

void RenderBufferGLES30::AttachDepth(int)
{
    g_GL->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
    if (IsDepthStencilFormatGLES3(internalFormat))
        g_GL->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
}

RenderBufferCubeGLES30::RenderBufferCubeGLES30(int textureID_, int size, int samples_, unsigned int internalFormat_)
    : RenderSurfaceGLES30(kSurfaceRenderBufferCube, textureID_, size, size, samples_, internalFormat_)
{
    // GL has no cube renderbuffer, so six separate ones take its place, all with the same texture
    // ID, size, sample count and format. Attaching a face then means picking one of them.
    for (RenderBufferGLES30*& face : faces)
        face = VARAV_NEW(RenderBufferGLES30, kMemGfxDevice)(textureID, size, size, samples, internalFormat);
}

RenderBufferCubeGLES30::~RenderBufferCubeGLES30()
{
    for (RenderBufferGLES30*& face : faces)
        VARAV_DELETE(face, kMemGfxDevice);
}

void RenderBufferCubeGLES30::AttachColor(int index, int face)
{
    // The chosen buffer is already the face, so -1 is passed on as a filler that
    // RenderBufferGLES30 ignores.
    faces[ClampFace(face)]->AttachColor(index, -1);
}

void RenderBufferCubeGLES30::AttachDepth(int face)
{
    faces[ClampFace(face)]->AttachDepth(-1);
}

// Creates no GL object: the internal format is 0 and the kind is the placeholder. GetFramebuffer
// checks that kind and leaves such a colour out of the attachments.
DummyRenderSurfaceGLES30::DummyRenderSurfaceGLES30(int textureID_, int width_, int height_)
    : RenderSurfaceGLES30(kSurfacePlaceholder, textureID_, width_, height_, 1, 0)
{
}

// Compares by pointer, not by texture ID. A null argument matches any set without a depth surface,
// so callers looking for a real surface must pass one.
bool RenderTargetSetGLES30::Uses(const RenderSurfaceGLES30* surface) const
{
    for (int i = 0; i < colorCount && i < kMaxColorTargetsGLES30; ++i)
        if (color[i] == surface)
            return true;
    return depth == surface;
}

FramebufferCacheGLES30::~FramebufferCacheGLES30()
{
    Clear();
}

// Returns the framebuffer for a target set, creating it on the first request. The cache keeps
// ownership, and the pointer is valid until RemoveSurface, Clear or Forget drops the entry.
// existingName counts only on a miss: -1 generates a new object, while any other value, 0
// included, is adopted without attaching or checking anything.
FramebufferObjectGLES30* FramebufferCacheGLES30::GetFramebuffer(const RenderTargetSetGLES30& set, int64_t existingName)
{
    auto it = m_Framebuffers.find(set);
    if (it != m_Framebuffers.end())
        return it->second;
    FramebufferObjectGLES30* framebuffer = VARAV_NEW(FramebufferObjectGLES30, kMemGfxDevice)();
    framebuffer->set = set;
    if (existingName != -1)
    {
        framebuffer->name = static_cast<GLuint>(existingName);
    }
    else
    {
        GLDispatch& gl = *g_GL;
        // Attaching needs the new object bound, so the earlier binding is saved here and put back
        // at the end. A lookup therefore doesn't change where the caller is drawing.
        GLint previous = 0;
        gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        gl.GenFramebuffers(1, &framebuffer->name);
        // Marks the name as the cache's to delete. Adopted names skip this line.
        framebuffer->owned = true;
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer->name);
        for (int k = 0; k < set.colorCount && k < kMaxColorTargetsGLES30; ++k)
            if (set.color[k] && set.color[k]->kind != kSurfacePlaceholder)
                set.color[k]->AttachColor(k, set.face);
        if (set.depth)
            set.depth->AttachDepth(set.face);
        // An incomplete framebuffer is logged but still cached and returned, so the message
        // appears when the set is first built and not on later hits.
        const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE)
            ErrorString(std::string("Framebuffer is not complete: ") + StatusName(status));
        gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    m_Framebuffers.emplace(framebuffer->set, framebuffer);
    return framebuffer;
}

// One single-sampled buffer exists per format and size, made on demand and kept until Clear. Two
// requests for the same key get the same buffer, so its contents last only until the next user
// writes to it.
RenderBufferGLES30* FramebufferCacheGLES30::GetTemporaryRenderBuffer(unsigned int internalFormat, int width, int height)
{
    const TemporaryKey key(internalFormat, width, height);
    auto it = m_TemporaryBuffers.find(key);
    if (it != m_TemporaryBuffers.end())
        return it->second;
    RenderBufferGLES30* buffer = VARAV_NEW(RenderBufferGLES30, kMemGfxDevice)(0, width, height, 1, internalFormat);
    m_TemporaryBuffers.emplace(key, buffer);
    return buffer;
}

// A format of 0 leaves that attachment out. Equal arguments find the same temporary buffers, which
// form an equal set, so repeated calls end in a cache hit and not in a new framebuffer.
FramebufferObjectGLES30* FramebufferCacheGLES30::GetTemporaryFramebuffer(unsigned int colorFormat, unsigned int depthFormat, int width,
                                                                        int height)
{
    RenderTargetSetGLES30 set;
    if (colorFormat != 0)
    {
        set.color[0] = GetTemporaryRenderBuffer(colorFormat, width, height);
        set.colorCount = 1;
    }
    if (depthFormat != 0)
        set.depth = GetTemporaryRenderBuffer(depthFormat, width, height);
    return GetFramebuffer(set);
}

// Drops every cached framebuffer that has the surface as colour or depth. It has to run before the
// surface is freed, because the keys hold its pointer and a later surface at the same address
// could match a stale entry. It doesn't look at what the device has current; DestroyDisplaySurface
// handles that first.
void FramebufferCacheGLES30::RemoveSurface(const RenderSurfaceGLES30* surface)
{
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        if (it->first.Uses(surface))
        {
            DeleteFramebufferObject(it->second);
            // erase returns the next entry, so the iterator is advanced in the other branch only.
            it = m_Framebuffers.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void FramebufferCacheGLES30::Clear()
{
    // Framebuffers go first, while the temporary buffers that their sets point to still exist.
    for (auto& entry : m_Framebuffers)
        DeleteFramebufferObject(entry.second);
    m_Framebuffers.clear();
    for (auto& entry : m_TemporaryBuffers)
        VARAV_DELETE(entry.second, kMemGfxDevice);
    m_TemporaryBuffers.clear();
}

// Empties the cache without deleting GL objects, for when the names no longer belong to the
// current context. Zeroed names make the deletions in Clear skip their GL calls; otherwise they
// could delete unrelated objects that have been given the same numbers.
void FramebufferCacheGLES30::Forget()
{
    for (auto& entry : m_Framebuffers)
        entry.second->name = 0;
    for (auto& entry : m_TemporaryBuffers)
        entry.second->renderbuffer = 0;
    Clear();
}

// Maps a render texture code to its sized internal format. Codes 1 and 3 give GL_NONE, as they
// have no colour format, and a code outside 0 to 19 falls back to GL_RGBA8: 2 gives GL_RGBA16F, 25
// gives GL_RGBA8.
unsigned int GetRenderTextureColorFormatGLES3(int code)
{
    static const GLenum kFormats[20] = {GL_RGBA8,   GL_NONE,  GL_RGBA16F, GL_NONE,   GL_RGB565,  GL_RGBA4,  GL_RGB5_A1,
                                        GL_RGBA8,   GL_RGB10_A2, GL_R11F_G11F_B10F, GL_RGBA8, GL_RGBA32F, GL_RG32F, GL_RG16F,
                                        GL_R32F,    GL_R16F,  GL_R8,      GL_RGBA32I, GL_RG32I,  GL_R32I};
    return code >= 0 && code < 20 ? kFormats[code] : GL_RGBA8;
}

unsigned int GetDepthRenderFormatGLES3(int depthFormat)
{
    return depthFormat == 0 ? GL_STENCIL_INDEX8 : depthFormat == 1 || depthFormat == 2 ? GL_DEPTH24_STENCIL8 : 0;
}

// These are plain depth formats without stencil, so IsDepthStencilFormatGLES3 is false for them
// and AttachDepth fills the depth point alone.
unsigned int GetShadowMapDepthFormatGLES3(int depthFormat)
{
    return depthFormat == 1 ? GL_DEPTH_COMPONENT16 : depthFormat == 2 ? GL_DEPTH_COMPONENT24 : 0;
}

// Decides whether AttachDepth also fills the stencil attachment, so a new packed format has to be
// added here as well as to the transfer table.
bool IsDepthStencilFormatGLES3(unsigned int internalFormat)
{
    return internalFormat == GL_DEPTH24_STENCIL8 || internalFormat == GL_DEPTH32F_STENCIL8;
}

// Finds the pixel format and type that go with a sized internal format by a linear search:
// GL_RGBA16F gives GL_RGBA with GL_HALF_FLOAT. Where GL accepts several types, the table settles
// on one, such as the packed 5-6-5 type for GL_RGB565. An unlisted format sets both outputs to 0,
// which the caller has to expect.
void GetTransferFormatGLES3(unsigned int internalFormat, unsigned int& format, unsigned int& type)
{
    struct Row
    {
        GLenum internal, format, type;
    };
    static const Row kRows[] = {
        {GL_R8, GL_RED, GL_UNSIGNED_BYTE},
        {GL_R8_SNORM, GL_RED, GL_BYTE},
        {GL_R16F, GL_RED, GL_HALF_FLOAT},
        {GL_R32F, GL_RED, GL_FLOAT},
        {GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE},
        {GL_R8I, GL_RED_INTEGER, GL_BYTE},
        {GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT},
        {GL_R16I, GL_RED_INTEGER, GL_SHORT},
        {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT},
        {GL_R32I, GL_RED_INTEGER, GL_INT},
        {GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
        {GL_RG8_SNORM, GL_RG, GL_BYTE},
        {GL_RG16F, GL_RG, GL_HALF_FLOAT},
        {GL_RG32F, GL_RG, GL_FLOAT},
        {GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE},
        {GL_RG8I, GL_RG_INTEGER, GL_BYTE},
        {GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT},
        {GL_RG16I, GL_RG_INTEGER, GL_SHORT},
        {GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT},
        {GL_RG32I, GL_RG_INTEGER, GL_INT},
        {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
        {GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE},
        {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {GL_RGB8_SNORM, GL_RGB, GL_BYTE},
        {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV},
        {GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV},
        {GL_RGB16F, GL_RGB, GL_HALF_FLOAT},
        {GL_RGB32F, GL_RGB, GL_FLOAT},
        {GL_RGB8UI, GL_RGB_INTEGER, GL_UNSIGNED_BYTE},
        {GL_RGB8I, GL_RGB_INTEGER, GL_BYTE},
        {GL_RGB16UI, GL_RGB_INTEGER, GL_UNSIGNED_SHORT},
        {GL_RGB16I, GL_RGB_INTEGER, GL_SHORT},
        {GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_INT},
        {GL_RGB32I, GL_RGB_INTEGER, GL_INT},
        {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {GL_RGBA8_SNORM, GL_RGBA, GL_BYTE},
        {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
        {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
        {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
        {GL_RGBA32F, GL_RGBA, GL_FLOAT},
        {GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE},
        {GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE},
        {GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV},
        {GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT},
        {GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT},
        {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT},
        {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT},
        {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
        {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
        {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
        {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
        {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV},
    };
    for (const Row& row : kRows)
    {
        if (row.internal == internalFormat)
        {
            format = row.format;
            type = row.type;
            return;
        }
    }
    format = type = 0;
}

// Works out the colour format from the channel sizes of the framebuffer bound for drawing, so the
// one in question must be bound first. All four sizes must match: 8, 8, 8, 0 gives GL_RGB8, while
// 10, 10, 10, 2 matches nothing and returns 0.
unsigned int GetDisplayColorFormatGLES3()
{
    GLint r = 0, g = 0, b = 0, a = 0;
    GLDispatch& gl = *g_GL;
    gl.GetIntegerv(GL_RED_BITS, &r);
    gl.GetIntegerv(GL_GREEN_BITS, &g);
    gl.GetIntegerv(GL_BLUE_BITS, &b);
    gl.GetIntegerv(GL_ALPHA_BITS, &a);
    if (r == 4 && g == 4 && b == 4 && a == 4)
        return GL_RGBA4;
    if (r == 5 && g == 5 && b == 5 && a == 1)
        return GL_RGB5_A1;
    if (r == 5 && g == 6 && b == 5 && a == 0)
        return GL_RGB565;
    if (r == 8 && g == 8 && b == 8 && a == 0)
        return GL_RGB8;
    if (r == 8 && g == 8 && b == 8 && a == 8)
        return GL_RGBA8;
    return 0;
}

unsigned int GetDisplayDepthFormatGLES3()
{
    GLint depth = 0, stencil = 0;
    g_GL->GetIntegerv(GL_DEPTH_BITS, &depth);
    g_GL->GetIntegerv(GL_STENCIL_BITS, &stencil);
    // Stencil bits select the packed format at 24 and 32 bits: 24 with 8 gives
    // GL_DEPTH24_STENCIL8, and 24 with 0 gives GL_DEPTH_COMPONENT24. At 16 bits they are ignored.
    switch (depth)
    {
    case 16: return GL_DEPTH_COMPONENT16;
    case 24: return stencil > 0 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24;
    case 32: return stencil > 0 ? GL_DEPTH32F_STENCIL8 : GL_DEPTH_COMPONENT32F;
    default: return 0;
    }
}

void BindFramebufferGLES30(FramebufferObjectGLES30& framebuffer)
{
    GLenum drawBuffers[kMaxColorTargetsGLES30];
    // Room for every colour target plus two more, since a depth surface adds a depth and a stencil
    // entry.
    GLenum invalidate[kMaxColorTargetsGLES30 + 2];
    int drawCount = 0, invalidateCount = 0;
    const RenderTargetSetGLES30& set = framebuffer.set;
    for (int i = 0; i < set.colorCount && i < kMaxColorTargetsGLES30; ++i)
    {
        RenderSurfaceGLES30* surface = set.color[i];
        if (!surface)
            continue;
        drawBuffers[drawCount++] = GL_COLOR_ATTACHMENT0 + i;
        // Bit 0 of pendingFlags asks for the old contents to be dropped at the next bind. It is
        // cleared once queued, so that a later bind doesn't throw away what has been drawn since.
        if (surface->pendingFlags & 1)
        {
            // The default framebuffer, name 0, calls its buffers GL_COLOR, GL_DEPTH and GL_STENCIL
            // when invalidating; framebuffer objects use attachment names, and the wrong kind is a
            // GL error.
            invalidate[invalidateCount++] = framebuffer.name == 0 ? GL_COLOR : GL_COLOR_ATTACHMENT0 + i;
            surface->pendingFlags &= ~1;
        }
    }
    if (set.depth && (set.depth->pendingFlags & 1) && set.depth->kind != kSurfacePlaceholder)
    {
        invalidate[invalidateCount++] = framebuffer.name == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
        invalidate[invalidateCount++] = framebuffer.name == 0 ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
        set.depth->pendingFlags &= ~1;
    }
    g_GL->BindFramebuffer(GL_FRAMEBUFFER, framebuffer.name);
    g_GLES->drawBuffers(drawCount, drawBuffers);
    // Comes after the bind because it acts on the framebuffer bound at that moment.
    if (invalidateCount > 0)
        g_GLES->invalidateFramebuffer(GL_FRAMEBUFFER, invalidateCount, invalidate);
}

void BindDisplayFramebufferGLES30()
{
    const GLenum attachment = GL_COLOR_ATTACHMENT0;
    g_GL->BindFramebuffer(GL_FRAMEBUFFER, s_DisplayFramebuffer ? s_DisplayFramebuffer->name : 0);
    // The default framebuffer names its colour buffer GL_BACK; attachment names are for objects.
    const GLenum back = GL_BACK;
    g_GLES->drawBuffers(1, s_DisplayFramebuffer && s_DisplayFramebuffer->name != 0 ? &attachment : &back);
}

FramebufferObjectGLES30* GetDisplayFramebufferGLES30()
{
    return s_DisplayFramebuffer;
}

namespace
{
RenderSurfaceGLES30* CreateDisplaySurface(RenderSurfaceGLES30* existing, unsigned int texture, unsigned int renderbuffer, int width,
                                          int height, GLenum internalFormat, int samples, bool backBuffer)
{
    // Reusing the existing surface's ID keeps whatever refers to that ID working with the new
    // surface. Nothing else is taken from the existing surface, and it isn't freed here.
    const int textureID = existing ? existing->textureID : GetGfxDeviceGLES30()->AllocateTextureID();
    TextureIDToNameMap& map = GetTextureIDToNameMap();
    // The old entry is removed first so that the ID leads to the new GL name. For a renderbuffer
    // surface that name is 0.
    map.Erase(textureID);
    map.Insert(textureID, static_cast<int32_t>(texture));
    RenderSurfaceGLES30* surface = nullptr;
    // A texture takes precedence over a renderbuffer and is wrapped without new storage. If both
    // names are 0, the renderbuffer constructor allocates one of the given size.
    if (texture != 0)
        surface = VARAV_NEW(RenderTexture2DGLES30, kMemGfxDevice)(textureID, width, height, internalFormat, true);
    else
        surface = VARAV_NEW(RenderBufferGLES30, kMemGfxDevice)(textureID, width, height, samples, internalFormat, renderbuffer);
    surface->isBackBuffer = backBuffer ? 1 : 0;
    return surface;
}

void DestroyDisplaySurface(RenderSurfaceGLES30* surface)
{
    if (!surface)
        return;
    if (GfxDeviceGLES30* device = GetGfxDeviceGLES30())
    {
        // The order matters: the device first leaves a framebuffer that uses the surface, then the
        // cache deletes that framebuffer, and the surface is freed last. Otherwise the device
        // would keep a pointer to a deleted framebuffer, or the cache a key with a freed surface.
        if (device->GetCurrentFramebuffer() && device->GetCurrentFramebuffer()->set.Uses(surface))
            device->ReturnToDisplayFramebuffer();
        device->GetFramebufferCache().RemoveSurface(surface);
    }
    VARAV_DELETE(surface, kMemGfxDevice);
}
} // namespace

RenderSurfaceGLES30* CreateDisplayColorSurfaceGLES3(RenderSurfaceGLES30* existing, unsigned int texture, unsigned int renderbuffer,
                                                    int width, int height, bool is32Bit, int samples, bool backBuffer)
{
    // The flag chooses between code 0, GL_RGBA8, and code 4, GL_RGB565.
    return CreateDisplaySurface(existing, texture, renderbuffer, width, height, GetRenderTextureColorFormatGLES3(is32Bit ? 0 : 4), samples,
                                backBuffer);
}

RenderSurfaceGLES30* CreateDisplayDepthSurfaceGLES3(RenderSurfaceGLES30* existing, unsigned int texture, unsigned int renderbuffer,
                                                    int width, int height, bool is24Bit, int samples, bool backBuffer)
{
    return CreateDisplaySurface(existing, texture, renderbuffer, width, height, GetDepthRenderFormatGLES3(is24Bit ? 2 : 1), samples,
                                backBuffer);
}

void DestroyDisplayColorSurfaceGLES3(RenderSurfaceGLES30* surface)
{
    DestroyDisplaySurface(surface);
}

void DestroyDisplayDepthSurfaceGLES3(RenderSurfaceGLES30* surface)
{
    DestroyDisplaySurface(surface);
}

// Registers a framebuffer that already exists, 0 being the default one, under the display's
// surfaces. Its name is never -1 once widened to 64 bits, so on a miss GetFramebuffer adopts it
// and doesn't own it. Nothing is bound here, and the shared display pointer is left alone.
FramebufferObjectGLES30* SetDisplayRenderTargetGLES3(RenderSurfaceGLES30* color, RenderSurfaceGLES30* depth, unsigned int framebuffer)
{
    RenderTargetSetGLES30 set;
    set.colorCount = 1;
    set.color[0] = color;
    set.depth = depth;
    return GetGfxDeviceGLES30()->GetFramebufferCache().GetFramebuffer(set, framebuffer);
}

// Makes an offscreen framebuffer stand in for the screen: with no name passed, the cache generates
// an object with both surfaces attached. From then on BindDisplayFramebufferGLES30 binds this
// object and not framebuffer 0, until the object is deleted.
void SetDisplayRenderTargetResolvedGLES3(RenderSurfaceGLES30* color, RenderSurfaceGLES30* depth)
{
    RenderTargetSetGLES30 set;
    set.colorCount = 1;
    set.color[0] = color;
    set.depth = depth;
    s_DisplayFramebuffer = GetGfxDeviceGLES30()->GetFramebufferCache().GetFramebuffer(set);
    const GLenum attachment = GL_COLOR_ATTACHMENT0;
    // GetFramebuffer restores the earlier binding after building, so the new display has to be
    // bound explicitly before its draw buffer is set.
    g_GL->BindFramebuffer(GL_FRAMEBUFFER, s_DisplayFramebuffer->name);
    g_GLES->drawBuffers(1, &attachment);
}
