/*
 * Implements the OpenGL ES 3.0 graphics device on top of the ES 2.0 one, replacing the parts that
 * ES 3.0 does differently: render targets, uniform blocks, pooled data buffers, skinning and
 * readback. Render surfaces are grouped into sets, a cache turns a set into a framebuffer object,
 * and m_CurrentFramebuffer remembers which one is bound, with null standing for the display. Code
 * that binds other framebuffers for a copy has to bind the current target again before returning.
 * Draws pass through BeforeDrawCall, which fills and binds the uniform blocks. Free functions
 * reach the live device through one file-level pointer and do nothing while it is null. After a
 * context loss, ReloadResources rebuilds the GL objects and resets the cached state around that
 * work.
 */
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES30/GraphicsCapsGLES30.h"
#include "Runtime/GfxDevice/GLES30/TextureUploadGLES3.h"
#include "Runtime/GfxDevice/GLES30/TransformFeedbackSkinning.h"
#include "Runtime/GfxDevice/GLES30/VBOGLES3.h"
#include "Runtime/GfxDevice/GLES20/VBOGLES2.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/TextureIDToNameMap.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/Image.h"

#include <algorithm>

#include <cstddef>
#include <cstring>

namespace
{
// Not an owning pointer. The constructor sets it and the destructor clears it only if it still
// points at the device being destroyed, so a device created later keeps its registration.
GfxDeviceGLES30* s_Device = nullptr;

// Room for 512 quads of 6 indices at 2 bytes each, 6144 bytes in all. That serves 512 * 4 = 2048
// immediate vertices, and the 2-byte size has to agree with the GL_UNSIGNED_SHORT passed to
// DrawElements in ImmEnd.
constexpr int kImmediateQuadIndexBytes = 512 * 6 * 2;
// Size in bytes from which ImmEnd copies its vertices into a pooled buffer. Smaller batches are
// drawn straight from client memory.
constexpr int kImmediatePooledBytes = 2048;

// Returns 0 for a dimension without a target here, which SetTexture takes as a reason to leave the
// unit alone.
GLenum TextureTargetGLES3(int dimension)
{
    switch (dimension)
    {
    case kTexDim2D: return GL_TEXTURE_2D;
    case kTexDim3D: return GL_TEXTURE_3D;
    case kTexDimCUBE: return GL_TEXTURE_CUBE_MAP;
    default: return 0;
    }
}

// The cast is unchecked, so a handle has to hold a RenderSurfaceGLES30 or null. An empty handle
// gives null, which the callers test for.
RenderSurfaceGLES30* Surface(RenderSurfaceHandle handle)
{
    return static_cast<RenderSurfaceGLES30*>(handle.object);
}

// The first colour attachment of a set and its index, or null.
RenderSurfaceGLES30* FirstColor(const RenderTargetSetGLES30& set, int& index)
{
    // Empty slots and placeholders are skipped, so the index can be above zero: with a placeholder
    // in slot 0 and a texture in slot 1 it ends as 1, and callers then read from
    // GL_COLOR_ATTACHMENT0 + 1. When nothing is found the index is put back to 0.
    for (index = 0; index < set.colorCount && index < kMaxColorTargetsGLES30; ++index)
        if (set.color[index] && set.color[index]->kind != kSurfacePlaceholder)
            return set.color[index];
    index = 0;
    return nullptr;
}

// Accepts normalized fixed-point formats, which ES 3.0 can read back as GL_RGBA with
// GL_UNSIGNED_BYTE. Float and integer formats need other ReadPixels types, so CaptureScreenshot
// refuses them.
bool IsScreenshotFormat(unsigned int format)
{
    switch (format)
    {
    case GL_RGB8:
    case GL_RGBA4:
    case GL_RGB5_A1:
    case GL_RGBA8:
    case GL_RGB10_A2:
    case GL_R8:
    case GL_RG8:
    case GL_SRGB8:
    case GL_SRGB8_ALPHA8:
    case GL_RGB565:
        return true;
    default:
        return false;
    }
}

// GL answers these queries for the framebuffer bound at the moment of the call, so the result
// describes the display only while the display is bound.
bool DisplayIsMultisampled()
{
    GLint sampleBuffers = 0, samples = 0;
    g_GL->GetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    g_GL->GetIntegerv(GL_SAMPLES, &samples);
    return sampleBuffers > 0 || samples > 1;
}
} // namespace

GfxDevice* CreateGfxDeviceGLES30()
{
    // The capabilities are filled in before the device is constructed, so that code run during and
    // after construction can already read g_GraphicsCaps.
    InitGLES3Caps(g_GraphicsCaps);
    GfxDeviceGLES30* device = VARAV_NEW_ALIGNED(GfxDeviceGLES30, kMemGfxDevice, 16)();
    RegisterOffscreenDisplaySurfacesGLES3();
    return device;
}

GfxDeviceGLES30* GetGfxDeviceGLES30()
{
    return s_Device;
}

void SetGfxDeviceGLES30(GfxDeviceGLES30* device)
{
    s_Device = device;
}

void UseProgramGLES3(unsigned int program)
{
    if (s_Device)
        s_Device->UseProgram(program);
}

void SetActiveTextureUnitGLES3(int unit)
{
    if (s_Device)
        s_Device->SetActiveTextureUnit(unit);
}

void SetVertexColorsPresentGLES3(bool present)
{
    if (s_Device)
        s_Device->SetVertexColorsPresent(present);
}

// Returns 0, which is no texture in GL, when there is no device.
unsigned int EnsureTextureNameGLES3(int textureID)
{
    if (s_Device)
        return s_Device->EnsureTextureName(textureID);
    return 0;
}

void NoteTextureUnitBoundGLES3(int unit, unsigned int name)
{
    if (s_Device)
        s_Device->NoteTextureUnitBound(unit, name);
}

void ReturnToDisplayFramebufferGLES30()
{
    if (s_Device)
        s_Device->ReturnToDisplayFramebuffer();
}

// The pointer members are set to null in the initializer list because the body calls
// InvalidateState, which releases m_ImmQuadIndexBuffer if it is not null.
GfxDeviceGLES30::GfxDeviceGLES30()
    : GfxDeviceGLES20(SharedConstruction()), m_FramebufferCache(nullptr), m_CurrentFramebuffer(nullptr), m_ImmQuadIndexBuffer(nullptr), m_DynamicVBO3(nullptr)
{
    // Set before the rest of the body, so that the free functions above already forward to this
    // device during InvalidateState.
    s_Device = this;
    ConsolePrintf("Creating OpenGL ES 3.0 graphics device\n");
    InvalidateState();
    m_Renderer = kGfxRendererOpenGLES30;
    m_IsThreadable = true;
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
    m_CurrentBlend = nullptr;
    m_CurrentDepth = nullptr;
    m_CurrentStencil = nullptr;
    m_CurrentRaster = nullptr;

    // The back buffer is represented by two zero-sized dummy surfaces with no texture.
    // SetRenderTargets recognises them by isBackBuffer and binds the display instead of building a
    // framebuffer object. The device owns both and deletes them in its destructor.
    DummyRenderSurfaceGLES30* color = VARAV_NEW(DummyRenderSurfaceGLES30, kMemGfxDevice)(0, 0, 0);
    color->isColor = 1;
    color->isBackBuffer = 1;
    DummyRenderSurfaceGLES30* depth = VARAV_NEW(DummyRenderSurfaceGLES30, kMemGfxDevice)(0, 0, 0);
    depth->isBackBuffer = 1;
    SetBackBufferColorSurface(RenderSurfaceHandle(color));
    SetBackBufferDepthSurface(RenderSurfaceHandle(depth));
}

GfxDeviceGLES30::~GfxDeviceGLES30()
{
    ReleaseTransformFeedbackPrograms();
    m_UniformBuffers.Clear();
    if (m_DynamicVBO3)
        VARAV_DELETE(m_DynamicVBO3, kMemGfxDevice);
    if (m_FramebufferCache)
        VARAV_DELETE(m_FramebufferCache, kMemGfxDevice);
    // The index buffer came from the shared pool, so it is handed back there and not deleted here.
    ReleaseImmediateQuadIndexBuffer();
    for (RenderSurfaceHandle handle : {GetBackBufferColorSurface(), GetBackBufferDepthSurface()})
    {
        RenderSurfaceGLES30* surface = Surface(handle);
        if (surface)
            VARAV_DELETE(surface, kMemGfxDevice);
    }
    if (s_Device == this)
        s_Device = nullptr;
}

// Creates the cache on first use. Code that only needs to clean up, such as DestroyRenderSurface,
// tests m_FramebufferCache directly so that it does not create one for nothing.
FramebufferCacheGLES30& GfxDeviceGLES30::GetFramebufferCache()
{
    if (!m_FramebufferCache)
        m_FramebufferCache = VARAV_NEW(FramebufferCacheGLES30, kMemGfxDevice)();
    return *m_FramebufferCache;
}

// Does nothing when the display is already current. Otherwise the cached blend state is dropped
// along with the framebuffer, because the colour mask issued for the old target may not suit the
// display.
void GfxDeviceGLES30::ReturnToDisplayFramebuffer()
{
    if (!m_CurrentFramebuffer)
        return;
    BindDisplayFramebufferGLES30();
    m_CurrentFramebuffer = nullptr;
    m_CurrentBlend = nullptr;
}

// Restores the GL binding after a copy has bound other framebuffers. m_CurrentFramebuffer is left
// as it is, since the logical target did not change.
void GfxDeviceGLES30::RebindCurrentTarget()
{
    if (m_CurrentFramebuffer)
        BindFramebufferGLES30(*m_CurrentFramebuffer);
    else
        BindDisplayFramebufferGLES30();
}

void GfxDeviceGLES30::UseProgram(unsigned int program)
{
    // Skips a redundant GL call unless m_BypassCache is set. Program changes have to come through
    // here, or m_ProgramInUse would no longer match the context and a needed switch could be
    // skipped.
    if (m_ProgramInUse == static_cast<int>(program) && !m_BypassCache)
        return;
    g_GL->UseProgram(program);
    m_ProgramInUse = static_cast<int>(program);
}

// Gives the GL name for an engine texture ID, generating and recording one if the map has none. A
// new name has no storage yet; GL creates the texture object when the name is first bound.
unsigned int GfxDeviceGLES30::EnsureTextureName(int textureID)
{
    TextureIDToNameMap& map = GetTextureIDToNameMap();
    GLuint name = static_cast<GLuint>(map.FindValue(textureID));
    if (name == 0)
    {
        g_GL->GenTextures(1, &name);
        // A lookup result of 0 could also come from an entry that holds 0, so any such entry is
        // removed before the new name is inserted.
        map.Erase(textureID);
        map.Insert(textureID, static_cast<int32_t>(name));
    }
    return name;
}

// Keeps the unit cache in step when a texture is bound outside SetTexture. Without this,
// SetTexture could compare against an outdated name and skip a bind that is needed.
void GfxDeviceGLES30::NoteTextureUnitBound(int unit, unsigned int name)
{
    if (unit < 0 || unit >= 16)
        return;
    // An unknown name makes the next SetTexture of the unit bind again.
    m_Units[unit].glName = name != 0 ? name : static_cast<unsigned int>(-1);
}

// Null means that skinning by transform feedback is not available. The other skinning entry points
// accept that null and do nothing, so callers may pass the result on unchecked.
GPUSkinningInfo* GfxDeviceGLES30::MakeGPUSkinningInfo()
{
    if (!g_GraphicsCaps.supportsTransformFeedbackSkinning)
        return nullptr;
    return VARAV_NEW(TransformFeedbackSkinningInfo, kMemSkinning)();
}

void GfxDeviceGLES30::FreeGPUSkinningInfo(GPUSkinningInfo* info)
{
    // The memory label has to be the one used in MakeGPUSkinningInfo.
    if (info)
        VARAV_DELETE(info, kMemSkinning);
}

void GfxDeviceGLES30::RunGPUSkinning(GPUSkinningInfo* info, bool lastThisFrame)
{
    if (info)
        static_cast<TransformFeedbackSkinningInfo*>(info)->Skin(lastThisFrame);
}

void GfxDeviceGLES30::SetGPUSkinningSource(GPUSkinningInfo* info, const void* vertices, const void* skin, bool dirty)
{
    if (info)
        static_cast<TransformFeedbackSkinningInfo*>(info)->SetVertices(vertices, skin, dirty);
}

void GfxDeviceGLES30::SetGPUSkinningBones(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* bones)
{
    if (info)
        static_cast<TransformFeedbackSkinningInfo*>(info)->SetBones(boneCount, bones);
}

// Hands the buffer back to the pool and clears the pointer, so a second call has no effect and
// ImmEnd fills a fresh one at the next quad batch.
void GfxDeviceGLES30::ReleaseImmediateQuadIndexBuffer()
{
    if (m_ImmQuadIndexBuffer)
    {
        DataBufferPoolGLES30::Get().Release(m_ImmQuadIndexBuffer);
        m_ImmQuadIndexBuffer = nullptr;
    }
}

// Forgets what is cached about the context without binding a target. The base class resets its own
// part first, then the ES 3.0 additions follow. It also runs from the constructor and twice during
// ReloadResources.
void GfxDeviceGLES30::InvalidateState()
{
    GfxDeviceGLES20::InvalidateState();
    // The next SetRenderTargets binds again; nothing is bound here.
    m_CurrentFramebuffer = nullptr;
    std::memset(&m_ImmCurrent, 0, sizeof(m_ImmCurrent));
    ReleaseImmediateQuadIndexBuffer();
    DisableVertexArraysGLES3();
}

VBO* GfxDeviceGLES30::CreateVBO()
{
    GLES3VBO* buffer = VARAV_NEW(GLES3VBO, kMemGfxDevice)();
    RegisterVBO(buffer);
    return buffer;
}

// Created on first request, kept for the life of the device and recreated in place by
// ReloadResources, so the returned reference stays usable across a context loss.
DynamicVBO& GfxDeviceGLES30::GetDynamicVBO()
{
    if (!m_DynamicVBO3)
        m_DynamicVBO3 = VARAV_NEW(DynamicGLES3VBO, kMemGfxDevice)();
    return *m_DynamicVBO3;
}

// True when a framebuffer object is current and has no real colour attachment, counting
// placeholders as absent. The display never counts as depth-only.
bool GfxDeviceGLES30::IsColorTargetDepthOnly() const
{
    if (!m_CurrentFramebuffer)
        return false;
    int index = 0;
    return FirstColor(m_CurrentFramebuffer->set, index) == nullptr;
}

void GfxDeviceGLES30::IssueViewport()
{
    g_GL->Viewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
}

void GfxDeviceGLES30::IssueScissor()
{
    g_GL->Scissor(m_Scissor[0], m_Scissor[1], m_Scissor[2], m_Scissor[3]);
}

void GfxDeviceGLES30::SetTexture(int, int unit, int, int textureID, int dimension, float)
{
    const GLenum target = TextureTargetGLES3(dimension);
    if (target == 0 || unit < 0 || unit >= 16)
        return;
    // A texture the device does not hold binds nothing, so that the draw cannot sample whatever
    // the unit held before.
    const GLuint name = static_cast<GLuint>(GetTextureIDToNameMap().FindValue(textureID));
    TextureUnitStateGLES& u = m_Units[unit];
    // A non-zero GL name belongs to one target for its whole life, so an equal name is enough to
    // skip the bind. Name 0 exists for each target: unbinding the 2D target leaves a cube map
    // bound on the same unit, so there the dimension has to match too. Units at or above
    // m_ActiveUnitCount are bound regardless of what their entry says.
    if (!m_BypassCache && unit < m_ActiveUnitCount && u.glName == name && (name != 0 || u.dimension == dimension))
        return;
    // The unit is selected first because BindTexture acts on whichever unit is active.
    SetActiveTextureUnit(unit);
    g_GL->BindTexture(target, name);
    if (m_ActiveUnitCount < unit + 1)
        m_ActiveUnitCount = unit + 1;
    u.glName = name;
    u.dimension = dimension;
    if (u.texGen < 0)
        u.texGen = 0;
    // Each mask has one bit per unit, so unit 3 maps to bit value 8. Both masks are rebuilt for
    // this unit from its texgen flags, setting or clearing the bit without touching the other
    // units.
    const uint32_t bit = 1u << unit;
    m_PositionTexGenUnits = u.usesPlanarTexGen ? (m_PositionTexGenUnits | bit) : (m_PositionTexGenUnits & ~bit);
    m_NormalTexGenUnits = u.usesNormalTexGen ? (m_NormalTexGenUnits | bit) : (m_NormalTexGenUnits & ~bit);
}

// Picks the kind of surface from the flags, the texture and the sample count. With flag 0x40 it is
// a dummy. A texture ID with fewer than 2 samples renders directly into the texture; no texture
// ID, or 2 samples and more, gives a renderbuffer. A dimension other than 2D or cube yields an
// empty handle. Cube surfaces take only the width, since their faces are square.
RenderSurfaceHandle GfxDeviceGLES30::MakeRenderColorSurface(int textureID, int width, int height, int samples, int, int dimension,
                                                            int format, uint32_t createFlags)
{
    if (createFlags & 0x40)
        return RenderSurfaceHandle(VARAV_NEW(DummyRenderSurfaceGLES30, kMemGfxDevice)(textureID, width, height));
    // Flag 4 overrides the requested format with 8-bit sRGB plus alpha, whatever format was
    // passed.
    const GLenum internalFormat = (createFlags & 4) ? GL_SRGB8_ALPHA8 : GetRenderTextureColorFormatGLES3(format);
    RenderSurfaceGLES30* surface = nullptr;
    if (textureID != 0 && samples < 2)
    {
        if (dimension == kTexDimCUBE)
            surface = VARAV_NEW(RenderTextureCubeGLES30, kMemGfxDevice)(textureID, width, internalFormat);
        else if (dimension == kTexDim2D)
            surface = VARAV_NEW(RenderTexture2DGLES30, kMemGfxDevice)(textureID, width, height, internalFormat, false);
    }
    else
    {
        // Brings the count into the range from 1 to what the device supports: with a maximum of 4,
        // a request for 8 becomes 4 and a request for 0 becomes 1. The inner max keeps the upper
        // limit at 1 or more even if the capability reads 0.
        samples = std::min(std::max(samples, 1), std::max(g_GraphicsCaps.maxSamples, 1));
        if (dimension == kTexDimCUBE)
            surface = VARAV_NEW(RenderBufferCubeGLES30, kMemGfxDevice)(textureID, width, samples, internalFormat);
        else if (dimension == kTexDim2D)
            surface = VARAV_NEW(RenderBufferGLES30, kMemGfxDevice)(textureID, width, height, samples, internalFormat);
    }
    return RenderSurfaceHandle(surface);
}

RenderSurfaceHandle GfxDeviceGLES30::MakeRenderDepthSurface(int textureID, int width, int height, int samples, int dimension,
                                                            int depthFormat, uint32_t createFlags)
{
    // A depth format of 0 means that no depth is wanted. The caller still gets a dummy surface
    // with the right size, not an empty handle.
    if (depthFormat == 0 || (createFlags & 0x40))
        return RenderSurfaceHandle(VARAV_NEW(DummyRenderSurfaceGLES30, kMemGfxDevice)(textureID, width, height));
    const bool shadowMap = (createFlags & 8) != 0;
    const GLenum internalFormat = shadowMap ? GetShadowMapDepthFormatGLES3(depthFormat) : GetDepthRenderFormatGLES3(depthFormat);
    RenderSurfaceGLES30* surface = nullptr;
    // The same split as for colour surfaces, with the branches in the other order. The
    // renderbuffer path returns early because the comparison mode below applies to textures only.
    if (textureID == 0 || samples >= 2)
    {
        samples = std::min(std::max(samples, 1), std::max(g_GraphicsCaps.maxSamples, 1));
        if (dimension == kTexDimCUBE)
            surface = VARAV_NEW(RenderBufferCubeGLES30, kMemGfxDevice)(textureID, width, samples, internalFormat);
        else if (dimension == kTexDim2D)
            surface = VARAV_NEW(RenderBufferGLES30, kMemGfxDevice)(textureID, width, height, samples, internalFormat);
        return RenderSurfaceHandle(surface);
    }
    if (dimension == kTexDimCUBE)
        surface = VARAV_NEW(RenderTextureCubeGLES30, kMemGfxDevice)(textureID, width, internalFormat);
    else if (dimension == kTexDim2D)
        surface = VARAV_NEW(RenderTexture2DGLES30, kMemGfxDevice)(textureID, width, height, internalFormat, false);
    if (surface && shadowMap)
    {
        // The surface's construction left its texture bound on unit 0.
        const GLenum target = TextureTargetGLES3(dimension);
        // With these two settings a shadow sampler returns the result of comparing a reference
        // depth with the stored one: reference 0.4 against stored 0.5 passes and gives 1, while
        // 0.6 gives 0. They are stored in the texture object, so setting them once at creation is
        // enough.
        g_GL->TexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        g_GL->TexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return RenderSurfaceHandle(surface);
}

void GfxDeviceGLES30::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES30* surface = Surface(handle);
    if (!surface)
        return;
    // The order matters. The device first leaves a framebuffer that uses the surface, then the
    // cache drops the framebuffers built from it, and only then is the surface deleted. Otherwise
    // m_CurrentFramebuffer or a cache entry could go on pointing at freed memory.
    if (m_CurrentFramebuffer && m_CurrentFramebuffer->set.Uses(surface))
        ReturnToDisplayFramebuffer();
    if (m_FramebufferCache)
        m_FramebufferCache->RemoveSurface(surface);
    VARAV_DELETE(surface, kMemGfxDevice);
    // The handle is passed by reference, so the caller's copy becomes empty and a second destroy
    // through it returns at the null check.
    handle.Reset();
}

void GfxDeviceGLES30::SetRenderTargets(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface, int, int face)
{
    RenderSurfaceGLES30* firstColor = count > 0 && colorSurfaces ? Surface(colorSurfaces[0]) : nullptr;
    RenderSurfaceGLES30* depth = Surface(depthSurface);
    // The display is chosen only when both the first colour and the depth surface are back buffer
    // surfaces. If a framebuffer object was current it is left and counted as a target change;
    // otherwise the call costs nothing.
    if (firstColor && depth && firstColor->isBackBuffer && depth->isBackBuffer)
    {
        if (m_CurrentFramebuffer)
        {
            ReturnToDisplayFramebuffer();
            m_Stats.GetDrawStats().renderTargetChanges++;
        }
        return;
    }
    RenderTargetSetGLES30 set;
    // Clamps to the size of the colour array in the set, so surplus targets are ignored and a
    // negative count becomes 0.
    set.colorCount = std::min(std::max(count, 0), int(kMaxColorTargetsGLES30));
    for (int i = 0; i < set.colorCount; ++i)
        set.color[i] = Surface(colorSurfaces[i]);
    set.depth = depth;
    set.face = face;
    FramebufferObjectGLES30* framebuffer = GetFramebufferCache().GetFramebuffer(set);
    // Compares framebuffer pointers, so asking for the current set again neither binds nor counts
    // as a change.
    if (framebuffer == m_CurrentFramebuffer)
        return;
    BindFramebufferGLES30(*framebuffer);
    m_CurrentFramebuffer = framebuffer;
    // The colour mask depends on the target (depth-only targets write none): reissue it.
    m_CurrentBlend = nullptr;
    m_Stats.GetDrawStats().renderTargetChanges++;
}

// Copies colour from one surface to another, resolving the samples if the source is multisampled.
// ES 3.0 requires equal rectangles for a resolve, so both use the destination's size. The target
// that was current is bound again at the end.
void GfxDeviceGLES30::ResolveColorSurface(RenderSurfaceHandle sourceHandle, RenderSurfaceHandle destinationHandle)
{
    RenderSurfaceGLES30* source = Surface(sourceHandle);
    RenderSurfaceGLES30* destination = Surface(destinationHandle);
    if (!source || !destination)
        return;
    RenderTargetSetGLES30 from, to;
    from.colorCount = to.colorCount = 1;
    from.color[0] = source;
    to.color[0] = destination;
    FramebufferCacheGLES30& cache = GetFramebufferCache();
    FramebufferObjectGLES30* read = cache.GetFramebuffer(from);
    FramebufferObjectGLES30* draw = cache.GetFramebuffer(to);
    GLDispatch& gl = *g_GL;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, read->name);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, draw->name);
    g_GLES->blitFramebuffer(0, 0, destination->width, destination->height, 0, 0, destination->width, destination->height,
                            GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (m_CurrentFramebuffer)
        gl.BindFramebuffer(GL_FRAMEBUFFER, m_CurrentFramebuffer->name);
    else
        BindDisplayFramebufferGLES30();
}

// Copies depth from the current target, or from the display, into the given depth surface. The
// area is the size of the destination, starting at 0, 0.
void GfxDeviceGLES30::CopyDepthSurface(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle)
{
    RenderSurfaceGLES30* depth = Surface(depthHandle);
    if (!depth)
        return;
    RenderTargetSetGLES30 set;
    set.colorCount = 1;
    set.color[0] = Surface(colorHandle);
    set.depth = depth;
    FramebufferObjectGLES30* target = GetFramebufferCache().GetFramebuffer(set);
    GLDispatch& gl = *g_GL;
    // The read buffer setting belongs to the bound framebuffer object, so binding the target first
    // makes GL_NONE apply to it and leaves the source's setting alone. A depth blit reads no
    // colour buffer.
    gl.BindFramebuffer(GL_FRAMEBUFFER, target->name);
    g_GLES->readBuffer(GL_NONE);
    // Without a framebuffer object current the display's depth is the source.
    FramebufferObjectGLES30* display = GetDisplayFramebufferGLES30();
    const GLuint source = m_CurrentFramebuffer ? m_CurrentFramebuffer->name : display ? display->name : 0;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, target->name);
    g_GLES->blitFramebuffer(0, 0, depth->width, depth->height, 0, 0, depth->width, depth->height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    // The source was the current target on entry, so binding it for both reading and drawing
    // restores the state.
    gl.BindFramebuffer(GL_FRAMEBUFFER, source);
}

// Tells the driver that the contents are no longer needed. An attached surface is invalidated at
// once and its pixels are undefined from then on. For a surface that is not attached, or while the
// display is current, the request is recorded in bit 0 of its pendingFlags.
void GfxDeviceGLES30::DiscardContents(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES30* surface = Surface(handle);
    if (!surface)
        return;
    if (m_CurrentFramebuffer)
    {
        // One extra slot leaves room for the depth entry when every colour attachment is listed.
        GLenum attachments[kMaxColorTargetsGLES30 + 1];
        int n = 0;
        const RenderTargetSetGLES30& set = m_CurrentFramebuffer->set;
        for (int i = 0; i < set.colorCount && i < kMaxColorTargetsGLES30; ++i)
            if (set.color[i] == surface)
                attachments[n++] = GL_COLOR_ATTACHMENT0 + i;
        if (set.depth == surface)
            attachments[n++] = GL_DEPTH_STENCIL_ATTACHMENT;
        if (n > 0)
        {
            g_GLES->invalidateFramebuffer(GL_FRAMEBUFFER, n, attachments);
            return;
        }
    }
    surface->pendingFlags |= 1;
}

// Returns an empty handle while the display is current, not the back buffer surface, and also for
// an index outside the current set.
RenderSurfaceHandle GfxDeviceGLES30::GetActiveRenderColorSurface(int index)
{
    if (!m_CurrentFramebuffer || index < 0 || index >= m_CurrentFramebuffer->set.colorCount || index >= kMaxColorTargetsGLES30)
        return RenderSurfaceHandle();
    return RenderSurfaceHandle(m_CurrentFramebuffer->set.color[index]);
}

RenderSurfaceHandle GfxDeviceGLES30::GetActiveRenderDepthSurface()
{
    return m_CurrentFramebuffer ? RenderSurfaceHandle(m_CurrentFramebuffer->set.depth) : RenderSurfaceHandle();
}

void GfxDeviceGLES30::UploadTexture2D(int textureID, int dimension, const uint8_t* data, int, int width, int height, int format,
                                      int mipCount, uint32_t, int skipMipLevels, int, int colorSpace)
{
    UploadTexture2DGLES3(*this, textureID, dimension, data, width, height, format, mipCount, skipMipLevels, colorSpace);
}

void GfxDeviceGLES30::UploadTextureSubData2D(int textureID, const uint8_t* data, int, int mipLevel, int x, int y, int width, int height,
                                             int format, int)
{
    UploadTextureSubData2DGLES3(*this, textureID, data, mipLevel, x, y, width, height, format);
}

void GfxDeviceGLES30::UploadTextureCube(int textureID, const uint8_t* data, int, int faceDataSize, int size, int format, int mipCount,
                                        uint32_t, int colorSpace)
{
    UploadTextureCubeGLES3(*this, textureID, data, faceDataSize, size, format, mipCount, colorSpace);
}

void GfxDeviceGLES30::UploadTexture3D(int textureID, const uint8_t* data, int, int width, int height, int depth, int format, int mipCount,
                                      uint32_t)
{
    UploadTexture3DGLES3(*this, textureID, data, width, height, depth, format, mipCount);
}

void GfxDeviceGLES30::DeleteTextureGL(int textureID)
{
    // Looked up before the base class deletes the texture, because the mapping may be gone
    // afterwards.
    const bool known = GetTextureIDToNameMap().FindValue(textureID) != 0;
    GfxDeviceGLES20::DeleteTextureGL(textureID);
    if (known && g_GraphicsCaps.isMaliEmulator)
    {
        // The emulator hands a deleted name out again while the GPU may still use it.
        GLuint unused = 0;
        // The generated name is deliberately neither used nor deleted. Holding on to it keeps GL
        // from giving that name to a later texture.
        g_GL->GenTextures(1, &unused);
    }
}

void GfxDeviceGLES30::BeginFrame()
{
    m_InsideFrame = true;
    if (!g_GraphicsCaps.clearsSurfacesAfterDiscard)
        return;
    // The display has to be bound before the clear, or the clear would hit the render target left
    // over from earlier work.
    ReturnToDisplayFramebuffer();
    GLDispatch& gl = *g_GL;
    // Clear is limited by the scissor rectangle, so the test is switched off to reach the whole
    // surface and switched on again only if it was on.
    const bool scissor = m_ScissorState == 1;
    if (scissor)
        gl.Disable(GL_SCISSOR_TEST);
    gl.Viewport(0, 0, 4096, 4096);
    gl.ClearColor(0, 0, 0, 1);
    gl.ClearStencil(0);
    gl.ClearDepthf(1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Puts back the viewport the device has on record, since the temporary one was sent to GL
    // without updating m_Viewport.
    gl.Viewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
    if (scissor)
        gl.Enable(GL_SCISSOR_TEST);
}

void GfxDeviceGLES30::EndFrame()
{
    // InvalidateFramebuffer below acts on the bound framebuffer, so the display has to be bound
    // first; a render target's depth could otherwise be thrown away.
    ReturnToDisplayFramebuffer();
    FramebufferObjectGLES30* display = GetDisplayFramebufferGLES30();
    // GL names the buffers differently: the default framebuffer 0 takes GL_DEPTH, while a
    // framebuffer object standing in for the display takes GL_DEPTH_ATTACHMENT. The wrong one
    // raises a GL error.
    const GLenum depth = display && display->name != 0 ? GL_DEPTH_ATTACHMENT : GL_DEPTH;
    g_GLES->invalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    // Moves the buffer pool on by one frame, after the frame's draws have been issued.
    DataBufferPoolGLES30::Get().AdvanceFrame();
    m_InsideFrame = false;
}

// Draws the vertices collected in immediate mode and empties the list. An empty batch returns
// before it touches any state.
void GfxDeviceGLES30::ImmEnd()
{
    const int n = static_cast<int>(m_ImmVertices.size());
    if (n == 0)
        return;
    GLDispatch& gl = *g_GL;
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    const int bytes = n * static_cast<int>(sizeof(ImmediateVertexGLES20));
    DataBufferGLES30* vertices = nullptr;
    if (bytes >= kImmediatePooledBytes)
    {
        vertices = pool.Acquire(bytes, kDataBufferDynamicVertex);
        vertices->Update(0, bytes, m_ImmVertices.data());
    }
    const bool quads = m_ImmMode == kPrimitiveQuads;
    // Uploaded once and kept for later quad batches, since the index pattern does not depend on
    // the vertices. InvalidateState releases it and the next quad batch fills it again.
    if (quads && !m_ImmQuadIndexBuffer)
    {
        m_ImmQuadIndexBuffer = pool.Acquire(kImmediateQuadIndexBytes, kDataBufferStaticIndex);
        m_ImmQuadIndexBuffer->Upload(kImmediateQuadIndexBytes, m_ImmQuadIndices);
    }

    VertexLayoutGLES30 layout;
    const GLuint buffer = vertices ? vertices->GetBuffer() : 0;
    // With a pooled buffer the attribute offsets count from 0 inside it. Without one, buffer 0
    // makes GL read them as client addresses during the draw, so m_ImmVertices must not change or
    // be cleared until the draw has been issued.
    const uintptr_t base = vertices ? 0 : reinterpret_cast<uintptr_t>(m_ImmVertices.data());
    const uint16_t stride = sizeof(ImmediateVertexGLES20);
    layout.Set(0, buffer, base + offsetof(ImmediateVertexGLES20, position), kVertexAttributeFloat, 3, stride);
    layout.Set(1, buffer, base + offsetof(ImmediateVertexGLES20, color), kVertexAttributeUnsignedByte, 4, stride);
    layout.Set(2, buffer, base + offsetof(ImmediateVertexGLES20, normal), kVertexAttributeFloat, 3, stride);
    // Texture coordinate sets are three floats, 12 bytes apart, and use attributes 3 to 10. The
    // loop ends early on devices with fewer attributes: a limit of 8 leaves room for five sets, at
    // 3 to 7.
    for (int i = 0; i < 8 && 3 + i < g_GraphicsCaps.maxVertexAttributes; ++i)
        layout.Set(3 + i, buffer, base + offsetof(ImmediateVertexGLES20, texCoords) + 12 * i, kVertexAttributeFloat, 3, stride);
    // The layout supplies a colour at attribute 1, so the flag is raised before BeforeDrawCall
    // prepares the state for this draw.
    m_VertexColorsPresent = true;
    BeforeDrawCall(true);
    ApplyVertexLayoutGLES3(layout);

    int primitives = 0;
    switch (m_ImmMode)
    {
    case kPrimitiveTriangles:
        gl.DrawArrays(GL_TRIANGLES, 0, n);
        primitives = n / 3;
        break;
    case kPrimitiveTriangleStripDeprecated:
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, n);
        primitives = n - 2;
        break;
    case kPrimitiveQuads:
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ImmQuadIndexBuffer->GetBuffer());
        // Each quad of 4 vertices becomes two triangles with 6 indices. For n = 8 that is 8 / 4 *
        // 6 = 12 indices and n / 2 = 4 triangles. The null pointer is an offset of 0 into the
        // bound index buffer, which is unbound afterwards so that later draws with client-side
        // indices are not read from it.
        gl.DrawElements(GL_TRIANGLES, n / 4 * 6, GL_UNSIGNED_SHORT, nullptr);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_ImmQuadIndexBuffer->MarkUsed();
        primitives = n / 2;
        break;
    case kPrimitiveLines:
        gl.DrawArrays(GL_LINES, 0, n);
        primitives = n / 2;
        break;
    default:
        break;
    }
    m_Stats.AddDrawCall(primitives, n, 0);
    if (vertices)
    {
        // Marked as used before it goes back to the pool, since the GPU may still be reading it
        // for the draw just issued.
        vertices->MarkUsed();
        pool.Release(vertices);
    }
    m_ImmVertices.clear();
}

// Reads pixels from a multisampled source, which ReadPixels cannot do directly, by resolving into
// a temporary framebuffer first. It leaves that temporary bound for reading and drawing, so
// callers have to bind their own target again. The output needs width * height * 4 bytes.
void GfxDeviceGLES30::ReadResolved(int x, int y, int width, int height, unsigned int colorFormat, unsigned int readBuffer, uint8_t* rgba32)
{
    GLDispatch& gl = *g_GL;
    const GLuint source = m_CurrentFramebuffer ? m_CurrentFramebuffer->name
                                                : (GetDisplayFramebufferGLES30() ? GetDisplayFramebufferGLES30()->name : 0);
    // The resolve needs the same rectangle on both sides, so the temporary has to reach from the
    // origin to the far corner: x = 16 with width = 64 makes it 80 wide. The pixels keep their
    // position, and ReadPixels can use x and y unchanged.
    FramebufferObjectGLES30* temporary = GetFramebufferCache().GetTemporaryFramebuffer(colorFormat, 0, x + width, y + height);
    const GLenum attachment = GL_COLOR_ATTACHMENT0;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, temporary->name);
    g_GLES->drawBuffers(1, &attachment);
    g_GLES->readBuffer(readBuffer);
    g_GLES->blitFramebuffer(0, 0, x + width, y + height, 0, 0, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, temporary->name);
    g_GLES->readBuffer(GL_COLOR_ATTACHMENT0);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
}

// Reads a rectangle of the current target as tightly packed RGBA bytes, bottom row first as GL
// delivers it. It returns false, with an error logged, only when a framebuffer object is current
// and has no colour attachment in a readable format.
bool GfxDeviceGLES30::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    GLDispatch& gl = *g_GL;
    if (m_CurrentFramebuffer)
    {
        int index = 0;
        RenderSurfaceGLES30* color = FirstColor(m_CurrentFramebuffer->set, index);
        if (!color || !IsScreenshotFormat(color->internalFormat))
        {
            ErrorString("Active FBO is not compatible with screenshots");
            return false;
        }
        // A single-sampled attachment can be read in place. The read buffer is set to the
        // attachment FirstColor found, which need not be the first slot.
        if (color->samples < 2)
        {
            g_GLES->readBuffer(GL_COLOR_ATTACHMENT0 + index);
            gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
            gl.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
            return true;
        }
        ReadResolved(left, bottom, width, height, color->internalFormat, GL_COLOR_ATTACHMENT0 + index, rgba32);
        BindFramebufferGLES30(*m_CurrentFramebuffer);
        return true;
    }
    FramebufferObjectGLES30* display = GetDisplayFramebufferGLES30();
    const GLenum displayBuffer = display && display->name != 0 ? GL_COLOR_ATTACHMENT0 : GL_BACK;
    if (DisplayIsMultisampled())
    {
        ReadResolved(left, bottom, width, height, GetDisplayColorFormatGLES3(), displayBuffer, rgba32);
        // ReadResolved left its temporary bound, so the display is bound again and its read buffer
        // selected for later reads.
        BindDisplayFramebufferGLES30();
        g_GLES->readBuffer(displayBuffer);
        return true;
    }
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

bool GfxDeviceGLES30::ReadbackImage(PixelImageRef& image, int left, int bottom, int width, int height, int destX, int destY)
{
    // Only the part of the rectangle that lands inside the image is read: a script's rectangle
    // larger than its image must not write past the image's rows.
    if (destX < 0)
    {
        // A negative destX moves the source rectangle along with the clipping: destX = -5 and
        // width = 20 read 15 pixels starting at left + 5 and store them from column 0. The
        // vertical case below works the same way.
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
    width = std::min(width, image.GetWidth() - destX);
    height = std::min(height, image.GetHeight() - destY);
    // Nothing to copy counts as success, so a rectangle entirely outside the image is not reported
    // as an error.
    if (width <= 0 || height <= 0 || image.GetImageData() == nullptr)
        return true;
    // When the rectangle spans full rows of an RGBA32 image without padding, GL can write straight
    // into it. For a width of 256 the row has to be exactly 1024 bytes; otherwise the packed rows
    // from ReadPixels would not line up with the image's.
    if (image.GetFormat() == kTexFormatRGBA32 && destX == 0 && image.GetRowBytes() == width * 4)
        return CaptureScreenshot(left, bottom, width, height, image.GetRowPtr(destY));
    const size_t bytes = size_t(width) * size_t(height) * 4;
    uint8_t* rgba = static_cast<uint8_t*>(VARAV_MALLOC(kMemGfxDevice, bytes));
    // Cleared first, so that pixels GL does not write, such as those outside the framebuffer, do
    // not carry leftover memory into the image.
    std::memset(rgba, 0, bytes);
    const bool ok = CaptureScreenshot(left, bottom, width, height, rgba);
    if (ok)
    {
        const PixelImageRef source(width, height, width * 4, kTexFormatRGBA32, rgba);
        // The blit converts from RGBA32 to the image's own format and row size, writing only to
        // the clipped rectangle.
        PixelImageRef::SubImage(image, destX, destY, width, height).BlitFrom(source);
    }
    VARAV_FREE(kMemGfxDevice, rgba);
    return ok;
}

// Copies a rectangle of the current target, colour and optionally depth, to the origin of the
// given surfaces. It takes one of three routes: a texture copy from the display, a single blit, or
// a resolve into an intermediate followed by a blit. Multisampled destinations are refused.
void GfxDeviceGLES30::GrabIntoRenderTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle, int x, int y, int width,
                                            int height)
{
    RenderSurfaceGLES30* color = Surface(colorHandle);
    RenderSurfaceGLES30* depth = Surface(depthHandle);
    if (!color)
        return;
    if (color->samples > 1 || (depth && depth->samples > 1))
    {
        ErrorString("GrabIntoRenderTexture(): Grabbing to MSAA RenderSurfaces is not supported");
        return;
    }
    GLDispatch& gl = *g_GL;
    // Without depth and with the display current, a 2D texture can be filled directly, with no
    // framebuffer object needed for the destination.
    if (!depth && color->kind == kSurfaceTexture2D && !m_CurrentFramebuffer)
    {
        BindTextureForChange(color->textureID, kTexDim2D);
        gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        return;
    }

    RenderTargetSetGLES30 destinationSet;
    destinationSet.colorCount = 1;
    destinationSet.color[0] = color;
    destinationSet.depth = depth;
    FramebufferObjectGLES30* destination = GetFramebufferCache().GetFramebuffer(destinationSet);

    // A format of 0 means that this part is not copied: it is left out of the blit mask and cannot
    // force an intermediate.
    GLenum colorFormat = 0, depthFormat = 0, readBuffer = GL_COLOR_ATTACHMENT0;
    bool colorMultisampled = false, depthMultisampled = false;
    // Starting size for a display source, reaching to the far corner of the rectangle. For a
    // framebuffer source with colour it is replaced by the full size of the colour attachment.
    int intermediateWidth = x + width, intermediateHeight = y + height;
    GLuint source = 0;
    if (m_CurrentFramebuffer)
    {
        int index = 0;
        RenderSurfaceGLES30* sourceColor = FirstColor(m_CurrentFramebuffer->set, index);
        RenderSurfaceGLES30* sourceDepth = m_CurrentFramebuffer->set.depth;
        if (sourceDepth && sourceDepth->kind == kSurfacePlaceholder)
            sourceDepth = nullptr;
        if (sourceColor)
        {
            colorFormat = sourceColor->internalFormat;
            colorMultisampled = sourceColor->samples > 1;
            intermediateWidth = sourceColor->width;
            intermediateHeight = sourceColor->height;
            readBuffer = GL_COLOR_ATTACHMENT0 + index;
        }
        // Source depth matters only if the caller supplied a depth destination.
        if (sourceDepth && depth)
        {
            depthFormat = sourceDepth->internalFormat;
            depthMultisampled = sourceDepth->samples > 1;
        }
        source = m_CurrentFramebuffer->name;
    }
    else
    {
        colorMultisampled = depthMultisampled = DisplayIsMultisampled();
        colorFormat = GetDisplayColorFormatGLES3();
        depthFormat = depth ? GetDisplayDepthFormatGLES3() : 0;
        FramebufferObjectGLES30* display = GetDisplayFramebufferGLES30();
        source = display ? display->name : 0;
        readBuffer = source != 0 ? GL_COLOR_ATTACHMENT0 : GL_BACK;
    }
    GLbitfield mask = 0;
    if (colorFormat != 0)
        mask |= GL_COLOR_BUFFER_BIT;
    if (depthFormat != 0)
        mask |= GL_DEPTH_BUFFER_BIT;
    // Formats need to agree only when samples are resolved, since ES 3.0 does not convert during a
    // resolve. A single-sampled source counts as matching here.
    const bool colorMatches = colorFormat == 0 || !colorMultisampled || colorFormat == color->internalFormat;
    const bool depthMatches = depthFormat == 0 || !depthMultisampled || (depth && depthFormat == depth->internalFormat);
    const bool anyMultisampled = (colorFormat != 0 && colorMultisampled) || (depthFormat != 0 && depthMultisampled);
    // A resolve also needs equal source and destination rectangles. The destination starts at 0,
    // 0, so a multisampled source can go directly only when x and y are 0 too: a grab at x = 8
    // takes the intermediate even if the formats match.
    const bool direct = !anyMultisampled || (x == 0 && y == 0 && colorMatches && depthMatches);
    const GLenum attachment = GL_COLOR_ATTACHMENT0;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
    if (!direct)
    {
        FramebufferObjectGLES30* intermediate =
            GetFramebufferCache().GetTemporaryFramebuffer(colorFormat, depthFormat, intermediateWidth, intermediateHeight);
        // Bound again after the intermediate has been fetched, so the blit does not depend on what
        // that call left bound.
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, intermediate->name);
        g_GLES->readBuffer(readBuffer);
        g_GLES->drawBuffers(1, &attachment);
        // First step: resolve with equal rectangles into an intermediate of the source's own
        // formats. The blit after the branches then reads a single-sampled image, where an offset
        // rectangle and another colour format are allowed.
        g_GLES->blitFramebuffer(0, 0, intermediateWidth, intermediateHeight, 0, 0, intermediateWidth, intermediateHeight, mask,
                                GL_NEAREST);
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, intermediate->name);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, destination->name);
        g_GLES->readBuffer(GL_COLOR_ATTACHMENT0);
        g_GLES->drawBuffers(1, &attachment);
    }
    else
    {
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, destination->name);
        g_GLES->drawBuffers(1, &attachment);
        g_GLES->readBuffer(readBuffer);
    }
    g_GLES->blitFramebuffer(x, y, x + width, y + height, 0, 0, width, height, mask, GL_NEAREST);
    RebindCurrentTarget();
    FramebufferObjectGLES30* display = GetDisplayFramebufferGLES30();
    // The || is evaluated before the conditional operator, so GL_BACK is chosen only when the
    // display is current and is framebuffer 0. That framebuffer does not accept
    // GL_COLOR_ATTACHMENT0, and framebuffer objects do not accept GL_BACK.
    g_GLES->readBuffer(m_CurrentFramebuffer || (display && display->name != 0) ? GL_COLOR_ATTACHMENT0 : GL_BACK);
}

void GfxDeviceGLES30::ReloadResources()
{
    DataBufferPoolGLES30::Get().ForgetAll();
    if (m_ImmQuadIndexBuffer)
    {
        m_ImmQuadIndexBuffer->ForgetBuffer();
        VARAV_DELETE(m_ImmQuadIndexBuffer, kMemGfxDevice);
    }
    // The list is circular and its head is not a VBO, so the walk starts after the head and stops
    // on reaching it again.
    for (VBOListNode* node = GetVBOList().m_ListNext; node != &GetVBOList(); node = node->m_ListNext)
        static_cast<VBO*>(node)->Recreate();
    if (m_DynamicVBO3)
        m_DynamicVBO3->Recreate();
    // The textures go up through state caches that no longer describe the context: a new texture
    // may get the name of an old one the cache believes bound.
    InvalidateState();
    ReloadGraphicsResources(7);
    ClearFixedFunctionCaches(false);
    if (m_FramebufferCache)
        m_FramebufferCache->Forget();
    // The reload itself binds textures, buffers and programs, so the state is reset a second time
    // and the first draw afterwards sets up everything anew.
    InvalidateState();
}

void GfxDeviceGLES30::SetConstantBufferInfo(int id, int size)
{
    m_UniformBuffers.Create(id, size);
}

// Runs before each draw. The matrices have to be written between ResetBindings and UpdateAndBind:
// writing them later would leave this draw with the values of an earlier one.
void GfxDeviceGLES30::BeforeDrawCall(bool immediateMode)
{
    GfxDeviceGLES20::BeforeDrawCall(immediateMode);
    // Each draw's program states again which blocks it reads: its own program or the generated
    // fixed-function one, whose matrices live in blocks with the version 300 texts.
    m_UniformBuffers.ResetBindings();
    if (m_ActiveProgramParams)
        SetBlockMatrices(*m_ActiveProgramParams);
    m_UniformBuffers.UpdateAndBind();
}

// Copies the built-in matrices into the uniform blocks the program reads them from. Slots without
// a position or with a block index outside the program's list are skipped.
void GfxDeviceGLES30::SetBlockMatrices(const GpuProgramParameters& params)
{
    const BuiltinPerDrawParams& slots = params.GetBuiltinSlots();
    const std::vector<GpuProgramParameters::ConstantBuffer>& blocks = params.GetConstantBuffers();
    PerDrawMatricesGLES matrices;
    bool computed = false;
    for (int i = 0; i < kShaderInstanceMatCount; ++i)
    {
        const BuiltinMatrixParamSlot& slot = slots.builtinMatrixSlots[i];
        if (slot.gpuIndex < 0 || slot.cbID < 0 || slot.cbID >= int(blocks.size()))
            continue;
        const GpuProgramParameters::ConstantBuffer& block = blocks[size_t(slot.cbID)];
        int buffer = m_UniformBuffers.FindIndex(block.name.index, block.size, block.bindIndex);
        if (buffer < 0)
        {
            // A block no shader asset announced still gets its buffer, or its matrices would
            // never arrive.
            m_UniformBuffers.Create(block.name.index, block.size);
            buffer = m_UniformBuffers.FindIndex(block.name.index, block.size, block.bindIndex);
        }
        if (buffer < 0)
            continue;
        // The matrices are computed at most once per call, and only if some block needs one, so
        // programs without matrix blocks do not pay for it.
        if (!computed)
        {
            ComputePerDrawMatrices(matrices);
            computed = true;
        }
        const float* m = GetPerDrawMatrix(matrices, i);
        if (slot.rows == 3)
        {
            // A mat3 member's columns are 16 bytes apart in a block.
            const float columns[12] = {m[0], m[1], m[2], 0, m[4], m[5], m[6], 0, m[8], m[9], m[10], 0};
            // Three columns with a stride of 16 bytes end after 16 + 16 + 12 = 44 bytes. Writing
            // the full 48 would overwrite a scalar that the std140 layout may place right behind
            // the last column.
            m_UniformBuffers.SetData(buffer, slot.gpuIndex, columns, 44);
        }
        else
        {
            m_UniformBuffers.SetData(buffer, slot.gpuIndex, m, 64);
        }
    }
}

// Calls the GfxDevice version by name, so it does not go through the ES 2.0 class in between. The
// HDR variant below does the same.
int GfxDeviceGLES30::GetDefaultRTFormat() const
{
    return GfxDevice::GetDefaultRTFormat();
}

int GfxDeviceGLES30::GetDefaultHDRRTFormat() const
{
    return GfxDevice::GetDefaultHDRRTFormat();
}
