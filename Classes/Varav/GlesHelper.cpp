/*
 * Builds and tears down the OpenGL ES objects behind a display surface, and carries each finished
 * frame to the buffer that the layer shows. A surface has a system framebuffer over the layer and
 * may add a texture target of another size, a multisample framebuffer, or both. They are built in
 * the order system, target, depth, engine records, since each step reads names or formats the
 * earlier ones stored. At present time the frame is resolved, captured if asked, drawn onto the
 * system buffer and the used-up contents discarded. The functions at the end pick the 2.0 or 3.0
 * device's version of each record call.
 */
#include "Classes/Varav/GlesHelper.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <stdexcept>

#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/Varav/LowerResBlitTexture.h"
#include "Platform/EAGL/EAGL.h"
#include "Platform/HostKit/Log.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/GLESExtensions.h"
#include "Runtime/GfxDevice/GLES20/RenderTargetsGLES2.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES30/RenderTargetsGLES3.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureIDToNameMap.h"
#include "Runtime/Player/Screenshot.h"

// A macro rather than a function, so that __LINE__ is the line of the call being checked.
#define GLES_CHK() CheckGLError("Classes/Varav/GlesHelper", __LINE__)

namespace
{
// All false until SetShellGfxCapabilitiesForApi runs. Until then no surface is multisampled and
// 24-bit depth comes without stencil, so the capabilities must be set before surfaces are created.
ShellGfxCapabilities gCapabilities = {};

// The OpenGL ES 3.0 device's surfaces only when that device is the one running: an API-3
// context may carry the 2.0 device.
bool UsesGLES3Surfaces(int api)
{
    return api > 2 && GetGfxDeviceGLES30() != nullptr;
}

// A surface without a context counts as API 2 and so takes the 2.0 path.
int Api(const VaravRenderingSurface* surface)
{
    return surface->context != nullptr ? surface->context->API() : 2;
}

// Colour and depth storage both rely on this one test. A framebuffer is complete only when its
// attachments agree in sample count, so the two must not decide separately. Sample counts of 0 and
// 1 both mean plain storage.
bool Multisampled(const VaravRenderingSurface* surface)
{
    return gCapabilities.appleMultisampleSupported && surface->msaaSamples > 1;
}

// Zero means "not created". Putting the name back to zero makes a second destroy harmless, and
// other code reads a zero framebuffer name as a stage that is not in use.
void DeleteFramebuffer(uint32_t& name)
{
    if (name == 0)
        return;
    g_GL->DeleteFramebuffers(1, &name);
    GLES_CHK();
    name = 0;
}

void DeleteRenderbuffer(uint32_t& name)
{
    if (name == 0)
        return;
    g_GL->DeleteRenderbuffers(1, &name);
    GLES_CHK();
    name = 0;
}

// Allocates for whichever renderbuffer is bound, so the caller binds first. The size is the
// target's, not the system's, because multisample colour and depth belong to the framebuffer the
// scene is drawn into.
void RenderbufferStorage(const VaravRenderingSurface* surface, GLenum format, bool multisampled)
{
    if (multisampled)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface->msaaSamples, format, static_cast<GLsizei>(surface->targetW),
                                         static_cast<GLsizei>(surface->targetH));
    else
        g_GL->RenderbufferStorage(GL_RENDERBUFFER, format, static_cast<GLsizei>(surface->targetW), static_cast<GLsizei>(surface->targetH));
    GLES_CHK();
}

// Tells the driver that the attachments' contents are no longer needed; they are undefined
// afterwards. Below API 3 this goes through an extension entry point and does nothing when that is
// null.
void Discard(int api, GLenum target, const GLenum* attachments, int count)
{
    if (api > 2)
        glInvalidateFramebuffer(target, count, attachments);
    else if (g_GLES->discardFramebuffer != nullptr)
        g_GLES->discardFramebuffer(target, count, attachments);
    GLES_CHK();
}
}

// Hands out the live record, not a copy: a change through the reference affects every later
// decision in this code.
ShellGfxCapabilities& GetShellGfxCapabilities()
{
    return gCapabilities;
}

// API 3 has core equivalents of all three features, so nothing is queried. Below that each depends
// on its extension. The braces fill the fields by position, so their order must follow the
// struct's declaration.
void SetShellGfxCapabilitiesForApi(int apiLevel)
{
    if (apiLevel > 2)
        gCapabilities = ShellGfxCapabilities{true, true, true};
    else
        gCapabilities = ShellGfxCapabilities{QueryGLExtension("GL_EXT_discard_framebuffer"),
                                             QueryGLExtension("GL_APPLE_framebuffer_multisample"),
                                             QueryGLExtension("GL_OES_packed_depth_stencil")};
}

// glGetError returns one recorded error and clears it, so an error shows up at the first check
// after the call that raised it. An invalid operation prints as 0x0502. The flush gets the line
// out even if the process dies soon after.
void CheckGLError(const char* source, int line)
{
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return;
    std::printf("OpenGLES error 0x%04X in %s:%i\n", error, source, line);
    std::fflush(stdout);
}

void CreateSystemRenderingSurface(VaravRenderingSurface* surface)
{
    EAGLCurrentContextScope scope(surface->context);
    // Dropping the former objects first lets the function be called again on the same surface, for
    // example after a change of size.
    DestroySystemRenderingSurface(surface);
    EAGLLayer* layer = surface->layer;
    layer->opaque = true;
    layer->retainedBacking = false;
    // The layer's properties are set before storage is taken from it, because the storage gets its
    // format from them. The matching GL format is kept in colorFormat for the multisample buffer,
    // whose format has to agree with that of the buffer it resolves into.
    layer->colorFormat = surface->use32bitColor ? kEAGLColorFormatRGBA8 : kEAGLColorFormatRGB565;
    surface->colorFormat = surface->use32bitColor ? GL_RGBA8_OES : GL_RGB565;
    g_GL->GenRenderbuffers(1, &surface->systemColorRB);
    GLES_CHK();
    g_GL->BindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB);
    GLES_CHK();
    // Storage comes from the layer, so its size is the layer's; systemW and systemH are not
    // consulted here.
    surface->context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, layer);
    GLES_CHK();
    g_GL->GenFramebuffers(1, &surface->systemFB);
    GLES_CHK();
    g_GL->BindFramebuffer(GL_FRAMEBUFFER, surface->systemFB);
    GLES_CHK();
    g_GL->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->systemColorRB);
    GLES_CHK();
}

void DestroySystemRenderingSurface(VaravRenderingSurface* surface)
{
    g_GL->BindRenderbuffer(GL_RENDERBUFFER, 0);
    GLES_CHK();
    g_GL->BindFramebuffer(GL_FRAMEBUFFER, 0);
    GLES_CHK();
    if (surface->systemColorRB != 0)
    {
        g_GL->BindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB);
        GLES_CHK();
        // Passing no drawable releases the layer's hold on the storage. It acts on the bound
        // renderbuffer, hence the bind just before, and must come before the name is deleted.
        surface->context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr);
        GLES_CHK();
        g_GL->BindRenderbuffer(GL_RENDERBUFFER, 0);
        GLES_CHK();
        DeleteRenderbuffer(surface->systemColorRB);
    }
    // With a target or multisample framebuffer the depth buffer is theirs.
    if (surface->targetFB == 0 && surface->msaaFB == 0)
        DeleteRenderbuffer(surface->depthRB);
    DeleteFramebuffer(surface->systemFB);
}

// Makes a texture target when its size differs from the system's. With a 2048 x 1536 system and a
// 1024 x 768 target, the scene is drawn at the smaller size and enlarged at present. With equal
// sizes and no cache asked for, targetFB stays 0 and drawing goes straight to the system
// framebuffer. The surface's context must already be current, as it is not switched here.
void CreateTargetRenderingSurface(VaravRenderingSurface* surface)
{
    DestroyTargetRenderingSurface(surface);
    // There is no CoreVideo cache to take; a cache asked for falls back to a plain texture.
    if (surface->systemW != surface->targetW || surface->systemH != surface->targetH || surface->useCVTextureCache)
    {
        g_GL->GenTextures(1, &surface->targetColorRT);
        GLES_CHK();
        g_GL->BindTexture(GL_TEXTURE_2D, surface->targetColorRT);
        GLES_CHK();
        // The default minifying filter expects mipmaps, and with level 0 alone the texture would
        // be incomplete and sample as black. Clamping is also what ES 2.0 requires of textures
        // whose sides are not powers of two.
        g_GL->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        GLES_CHK();
        g_GL->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        GLES_CHK();
        g_GL->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        GLES_CHK();
        g_GL->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        GLES_CHK();
        const GLsizei width = static_cast<GLsizei>(surface->targetW), height = static_cast<GLsizei>(surface->targetH);
        if (surface->use32bitColor)
            g_GL->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        else
            g_GL->TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
        GLES_CHK();
        g_GL->GenFramebuffers(1, &surface->targetFB);
        GLES_CHK();
        g_GL->BindFramebuffer(GL_FRAMEBUFFER, surface->targetFB);
        GLES_CHK();
        g_GL->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->targetColorRT, 0);
        GLES_CHK();
    }
    // Independent of the texture above. With both, samples resolve into the texture, which is then
    // drawn onto the system buffer; with multisampling alone they resolve directly into the system
    // framebuffer.
    if (Multisampled(surface))
    {
        g_GL->GenRenderbuffers(1, &surface->msaaColorRB);
        GLES_CHK();
        g_GL->BindRenderbuffer(GL_RENDERBUFFER, surface->msaaColorRB);
        GLES_CHK();
        // Uses the colorFormat stored by CreateSystemRenderingSurface, which must therefore have
        // run first.
        RenderbufferStorage(surface, surface->colorFormat, true);
        g_GL->GenFramebuffers(1, &surface->msaaFB);
        GLES_CHK();
        g_GL->BindFramebuffer(GL_FRAMEBUFFER, surface->msaaFB);
        GLES_CHK();
        g_GL->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->msaaColorRB);
        GLES_CHK();
    }
}

void DestroyTargetRenderingSurface(VaravRenderingSurface* surface)
{
    if (surface->targetColorRT != 0)
    {
        g_GL->DeleteTextures(1, &surface->targetColorRT);
        GLES_CHK();
        surface->targetColorRT = 0;
    }
    DeleteFramebuffer(surface->targetFB);
    DeleteRenderbuffer(surface->msaaColorRB);
    DeleteFramebuffer(surface->msaaFB);
}

// Call after the target surface is made, since the attachment goes to the framebuffer that exists
// at this moment. Three formats are possible: 24-bit depth packed with 8-bit stencil, 24-bit depth
// alone when packing is unsupported, and 16-bit depth when 24 bits are not wanted.
void CreateSharedDepthbuffer(VaravRenderingSurface* surface)
{
    DestroySharedDepthbuffer(surface);
    const bool packed = surface->use24bitDepth && gCapabilities.packedDepthStencilSupported;
    surface->depthFormat = packed ? GL_DEPTH24_STENCIL8_OES : surface->use24bitDepth ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16;
    g_GL->GenRenderbuffers(1, &surface->depthRB);
    GLES_CHK();
    g_GL->BindRenderbuffer(GL_RENDERBUFFER, surface->depthRB);
    GLES_CHK();
    RenderbufferStorage(surface, surface->depthFormat, Multisampled(surface));
    AttachSharedDepthbuffer(surface);
}

void AttachSharedDepthbuffer(VaravRenderingSurface* surface)
{
    // The first framebuffer the scene is drawn into: multisample, then target, then system.
    // CreateVaravRenderBuffers chooses in the same order, and the two must stay in step or the
    // scene would be drawn without this depth buffer.
    const uint32_t framebuffer = surface->msaaFB != 0 ? surface->msaaFB : surface->targetFB != 0 ? surface->targetFB : surface->systemFB;
    g_GL->BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLES_CHK();
    g_GL->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface->depthRB);
    GLES_CHK();
    // A packed buffer serves both attachment points under one name. The other formats hold no
    // stencil, so that point is left alone.
    if (surface->depthFormat == GL_DEPTH24_STENCIL8_OES)
    {
        g_GL->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface->depthRB);
        GLES_CHK();
    }
}

void DestroySharedDepthbuffer(VaravRenderingSurface* surface)
{
    DeleteRenderbuffer(surface->depthRB);
}

// Wraps the GL objects in records the engine can render to, without making new GL storage in this
// function. The framebuffers, colour buffers and depth buffer must exist already; after any of
// them is recreated this has to run again, as the records hold the old names.
void CreateVaravRenderBuffers(VaravRenderingSurface* surface)
{
    DestroyVaravRenderBuffers(surface);
    const int api = Api(surface);
    uint32_t framebuffer = surface->systemFB;
    const int width = static_cast<int>(surface->targetW), height = static_cast<int>(surface->targetH);
    if (surface->msaaFB != 0)
    {
        framebuffer = surface->msaaFB;
        surface->varavColorBuffer =
            CreateDisplayColorSurface(api, nullptr, 0, surface->msaaColorRB, width, height, surface->use32bitColor, surface->msaaSamples);
    }
    else if (surface->targetFB != 0)
    {
        framebuffer = surface->targetFB;
        surface->varavColorBuffer =
            CreateDisplayColorSurface(api, nullptr, surface->targetColorRT, 0, width, height, surface->use32bitColor, surface->msaaSamples);
    }
    else
        surface->varavColorBuffer =
            CreateDisplayColorSurface(api, nullptr, 0, surface->systemColorRB, width, height, surface->use32bitColor, surface->msaaSamples);
    surface->varavDepthBuffer =
        CreateDisplayDepthSurface(api, nullptr, surface->depthRB, width, height, surface->use24bitDepth, surface->msaaSamples);
    SetDisplayRenderTarget(api, surface->varavColorBuffer, surface->varavDepthBuffer, framebuffer);
    // When the scene is drawn elsewhere, the system framebuffer needs a pair of its own for the
    // final step. It has one sample and no depth renderbuffer, since depthRB is attached to the
    // other framebuffer. When the scene is drawn directly to the system framebuffer this pair
    // stays null.
    if (surface->msaaFB != 0 || surface->targetFB != 0)
    {
        const int systemW = static_cast<int>(surface->systemW), systemH = static_cast<int>(surface->systemH);
        surface->systemColorBuffer =
            CreateDisplayColorSurface(api, nullptr, 0, surface->systemColorRB, systemW, systemH, surface->use32bitColor, 1);
        surface->systemDepthBuffer = CreateDisplayDepthSurface(api, nullptr, 0, systemW, systemH, surface->use24bitDepth, 1);
        SetDisplayRenderTarget(api, surface->systemColorBuffer, surface->systemDepthBuffer, surface->systemFB);
    }
}

// Null records are skipped by the destroy calls, so a surface with no system pair, or one already
// destroyed, is fine. The API must lead to the same device choice as at creation, because it
// decides which type the untyped pointers are cast to.
void DestroyVaravRenderBuffers(VaravRenderingSurface* surface)
{
    const int api = Api(surface);
    DestroyDisplayColorSurface(api, surface->varavColorBuffer);
    DestroyDisplayDepthSurface(api, surface->varavDepthBuffer);
    DestroyDisplayColorSurface(api, surface->systemColorBuffer);
    DestroyDisplayDepthSurface(api, surface->systemDepthBuffer);
    surface->varavColorBuffer = surface->varavDepthBuffer = surface->systemColorBuffer = surface->systemDepthBuffer = nullptr;
}

void PreparePresentRenderingSurface(VaravRenderingSurface* surface, EAGLContext* mainContext)
{
    EAGLCurrentContextScope scope(surface->context);
    const int api = Api(surface);
    // The same condition as Multisampled: 2 or more samples and the capability present.
    if (surface->msaaSamples >= 2 && gCapabilities.appleMultisampleSupported)
    {
        const uint32_t destination = surface->targetFB != 0 ? surface->targetFB : surface->systemFB;
        const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        if (api > 2)
        {
            g_GL->BindFramebuffer(GL_READ_FRAMEBUFFER, surface->msaaFB);
            GLES_CHK();
            g_GL->BindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
            GLES_CHK();
            // Only colour is resolved, so depth and stencil are given up beforehand and need not
            // be written out to memory.
            Discard(api, GL_READ_FRAMEBUFFER, depthStencil, 2);
            const GLint w = static_cast<GLint>(surface->targetW), h = static_cast<GLint>(surface->targetH);
            // Reading from a multisampled framebuffer, ES 3.0 demands equal source and destination
            // rectangles. The blit therefore resolves without scaling, and any change of size is
            // left to BlitTargetToSystemBuffer.
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            GLES_CHK();
        }
        else
        {
            g_GL->BindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, surface->msaaFB);
            GLES_CHK();
            g_GL->BindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, destination);
            GLES_CHK();
            if (gCapabilities.discardSupported)
                Discard(api, GL_READ_FRAMEBUFFER_APPLE, depthStencil, 2);
            // The extension's resolve takes no arguments: it works on the read and draw
            // framebuffers bound above.
            if (g_GLES->resolveMultisampleFramebuffer != nullptr)
                g_GLES->resolveMultisampleFramebuffer();
            GLES_CHK();
        }
    }
    // The frame just drawn, before the target is drawn onto the system buffer.
    if (surface->allowScreenshot && HasPendingScreenshot())
    {
        // Binds the resolved image, since pixels cannot be read directly from a multisampled
        // framebuffer.
        g_GL->BindFramebuffer(GL_FRAMEBUFFER, surface->targetFB != 0 ? surface->targetFB : surface->systemFB);
        GLES_CHK();
        CapturePendingScreenshot();
    }
    RenderPluginDelegate* delegate = GetShellRenderDelegate();
    // Plugins are told once the samples are resolved, yet before the target is drawn onto the
    // system buffer.
    if (delegate != nullptr && delegate->RespondsTo(kOnFrameResolved))
        delegate->onFrameResolved();
    if (surface->targetColorRT != 0)
    {
        EAGLCurrentContextScope main(mainContext);
        // The pair exists only if CreateVaravRenderBuffers ran after the target was made. Without
        // it there is nowhere to draw, so the failure is logged and thrown.
        if (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr)
        {
            HostLog("*** Assertion failure in PreparePresentRenderingSurface(), Classes/Varav/GlesHelper");
            throw std::logic_error("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        }
        // Has to precede the blit, which sets no render target itself.
        SetDisplayRenderTargetResolved(api, surface->systemColorBuffer, surface->systemDepthBuffer);
        BlitTargetToSystemBuffer(surface);
    }
    // The off-screen buffers have served their purpose, so all their contents go. The system
    // framebuffer loses only depth and stencil, because its colour is the picture about to be
    // shown. The next frame must not count on finding the previous one in the off-screen buffers.
    if (gCapabilities.discardSupported)
    {
        const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        for (uint32_t framebuffer : {surface->msaaFB, surface->targetFB})
        {
            if (framebuffer == 0)
                continue;
            g_GL->BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            GLES_CHK();
            Discard(api, GL_FRAMEBUFFER, all, 3);
        }
        g_GL->BindFramebuffer(GL_FRAMEBUFFER, surface->systemFB);
        GLES_CHK();
        Discard(api, GL_FRAMEBUFFER, depthStencil, 2);
    }
}

// Draws the target texture over the whole system buffer, stretching it if the sizes differ. Does
// nothing while there is no graphics device.
void BlitTargetToSystemBuffer(VaravRenderingSurface* surface)
{
    if (!IsGfxDevicePresent())
        return;
    CameraListManager* cameras = GetCameraListManager();
    const Rectf savedWindow = cameras != nullptr ? cameras->GetWindowRect() : Rectf();
    // The window rectangle is set to the system size for the blit and put back afterwards, so that
    // cameras keep their own. The camera manager may be absent, in which case both steps are
    // skipped.
    if (cameras != nullptr)
        cameras->SetWindowRect(Rectf(0.0f, 0.0f, static_cast<float>(surface->systemW), static_cast<float>(surface->systemH)));
    LowerResBlitTexture* texture = LowerResBlitTexture::Get();
    // Wrapped again on every blit, so a target recreated with another name or size is picked up.
    texture->Wrap(surface->targetColorRT, static_cast<int>(surface->targetW), static_cast<int>(surface->targetH));
    GfxDevice& device = GetGfxDevice();
    const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device.Clear(1, clear, 1.0f, 0);
    // The picture must cover every pixel whatever depth state the scene left behind, so testing
    // and writing are both turned off.
    GfxDepthState noDepth;
    noDepth.depthWrite = 0;
    noDepth.depthFunc = kFuncDisabled;
    device.ApplyDepthState(device.MakeDepthState(noDepth));
    device.SetViewport(0, 0, static_cast<int>(surface->systemW), static_cast<int>(surface->systemH));
    Graphics::Blit(texture, nullptr);
    if (cameras != nullptr)
        cameras->SetWindowRect(savedWindow);
}

// Returns drawing to the scene's buffers, for instance after a present has switched to the system
// pair. Before the records are created, or after they are destroyed, it leaves the current target
// as it is.
void SetRenderTargetToVaravBuffers(VaravRenderingSurface* surface)
{
    if (surface->varavColorBuffer != nullptr && surface->varavDepthBuffer != nullptr)
        SetDisplayRenderTargetResolved(Api(surface), surface->varavColorBuffer, surface->varavDepthBuffer);
}

// Returns an untyped pointer whose real type depends on the running device. The casts are
// unchecked, so a record must go back to these functions with an API that selects the same device.
void* CreateDisplayColorSurface(int api, void* existing, unsigned texture, unsigned renderbuffer, int width, int height, bool is32Bit,
                                int samples)
{
    if (UsesGLES3Surfaces(api))
        return CreateDisplayColorSurfaceGLES3(static_cast<RenderSurfaceGLES30*>(existing), texture, renderbuffer, width, height, is32Bit,
                                              samples, true);
    return CreateDisplayColorSurfaceGLES2(static_cast<RenderSurfaceGLES2*>(existing), texture, renderbuffer, width, height, is32Bit,
                                          samples, true);
}

// The zero passed before the renderbuffer is the texture argument: display depth is not backed by
// a texture here.
void* CreateDisplayDepthSurface(int api, void* existing, unsigned renderbuffer, int width, int height, bool is24Bit, int samples)
{
    if (UsesGLES3Surfaces(api))
        return CreateDisplayDepthSurfaceGLES3(static_cast<RenderSurfaceGLES30*>(existing), 0, renderbuffer, width, height, is24Bit,
                                              samples, true);
    return CreateDisplayDepthSurfaceGLES2(static_cast<RenderSurfaceGLES2*>(existing), 0, renderbuffer, width, height, is24Bit, samples,
                                          true);
}

namespace
{
// The engine's records only wrap the display's GL objects, which the surface code deletes itself.
void ForgetWrappedObjects(RenderSurfaceGLES30* surface)
{
    // A renderbuffer record holds its GL name directly, so the name is zeroed. A texture record
    // refers to its texture through an ID, so the mapping is erased instead. The cast of a null
    // pointer yields null, and the second test then skips it.
    if (auto* renderbuffer = dynamic_cast<RenderBufferGLES30*>(surface))
        renderbuffer->renderbuffer = 0;
    else if (surface != nullptr)
        GetTextureIDToNameMap().Erase(surface->textureID);
}
}

void DestroyDisplayColorSurface(int api, void* surface)
{
    if (surface == nullptr)
        return;
    if (UsesGLES3Surfaces(api))
    {
        // Must come before the destroy call, which would otherwise still find the GL object that
        // the surface code deletes by itself.
        ForgetWrappedObjects(static_cast<RenderSurfaceGLES30*>(surface));
        DestroyDisplayColorSurfaceGLES3(static_cast<RenderSurfaceGLES30*>(surface));
    }
    else
        DestroyDisplayColorSurfaceGLES2(static_cast<RenderSurfaceGLES2*>(surface));
}

void DestroyDisplayDepthSurface(int api, void* surface)
{
    if (surface == nullptr)
        return;
    if (UsesGLES3Surfaces(api))
    {
        ForgetWrappedObjects(static_cast<RenderSurfaceGLES30*>(surface));
        DestroyDisplayDepthSurfaceGLES3(static_cast<RenderSurfaceGLES30*>(surface));
    }
    else
        DestroyDisplayDepthSurfaceGLES2(static_cast<RenderSurfaceGLES2*>(surface));
}

// Ties a colour and depth pair to the GL framebuffer that holds them. CreateVaravRenderBuffers
// does this once per pair; later switches go through SetDisplayRenderTargetResolved, which takes
// no framebuffer name.
void SetDisplayRenderTarget(int api, void* color, void* depth, unsigned framebuffer)
{
    if (UsesGLES3Surfaces(api))
        SetDisplayRenderTargetGLES3(static_cast<RenderSurfaceGLES30*>(color), static_cast<RenderSurfaceGLES30*>(depth), framebuffer);
    else
        SetDisplayRenderTargetGLES2(static_cast<RenderSurfaceGLES2*>(color), static_cast<RenderSurfaceGLES2*>(depth), framebuffer);
}

void SetDisplayRenderTargetResolved(int api, void* color, void* depth)
{
    if (UsesGLES3Surfaces(api))
        SetDisplayRenderTargetResolvedGLES3(static_cast<RenderSurfaceGLES30*>(color), static_cast<RenderSurfaceGLES30*>(depth));
    else
        SetDisplayRenderTargetResolvedGLES2(static_cast<RenderSurfaceGLES2*>(color), static_cast<RenderSurfaceGLES2*>(depth));
}

// The shell files share a unity batch; another names its own check the same.
#undef GLES_CHK
