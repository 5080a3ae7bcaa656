#pragma once
// The GL objects of one display's rendering surface and what is done with them: the system
// framebuffer whose colour renderbuffer takes its storage from the view's layer; a target
// framebuffer with a texture when the engine renders at another size than the system buffer; a
// multisample framebuffer; one depth (and stencil) renderbuffer shared by whichever of them the
// engine renders into; and the engine's colour and depth surfaces that make them the graphics
// device's back buffer. Every GL call here is followed by an error check that prints
// "OpenGLES error 0x%04X in %s:%i\n". Main thread.

#include <cstdint>

class EAGLContext;
struct EAGLLayer;

struct VaravRenderingSurface
{
    EAGLLayer* layer;
    EAGLContext* context;
    // No CoreVideo texture cache on this platform: these stay null.
    void* cvTextureCache;
    void* cvTextureCacheTexture;
    void* cvPixelBuffer;
    // The engine's surfaces of what it renders into, and of the system framebuffer (the latter
    // only when a target or multisample framebuffer exists).
    void* varavColorBuffer;
    void* varavDepthBuffer;
    void* systemColorBuffer;
    void* systemDepthBuffer;
    uint32_t systemFB;
    uint32_t systemColorRB;
    uint32_t targetFB;
    uint32_t targetColorRT;
    uint32_t msaaFB;
    uint32_t msaaColorRB;
    uint32_t depthRB;
    uint32_t systemW, systemH;
    uint32_t targetW, targetH;
    // 0x8058 (RGBA8) or 0x8D62 (RGB565).
    uint32_t colorFormat;
    // 0x81A5 (16-bit), 0x81A6 (24-bit) or 0x88F0 (24-bit depth with 8-bit stencil).
    uint32_t depthFormat;
    // 0 when multisampling is not available.
    int32_t msaaSamples;
    bool use32bitColor;
    bool use24bitDepth;
    bool allowScreenshot;
    bool useCVTextureCache;
};

// What a surface is (re)created with; a size of 0 or less means the system size.
struct RenderingSurfaceParams
{
    int32_t msaaSampleCount;
    int32_t renderW;
    int32_t renderH;
    bool use32bitColor;
    bool use24bitDepth;
    bool useCVTextureCache;
};

// What the main display's context can do, set once graphics are ready: API 3 has all three; API 2
// has what its extensions say ("GL_EXT_discard_framebuffer", "GL_APPLE_framebuffer_multisample",
// "GL_OES_packed_depth_stencil").
struct ShellGfxCapabilities
{
    bool discardSupported;
    bool appleMultisampleSupported;
    bool packedDepthStencilSupported;
};
ShellGfxCapabilities& GetShellGfxCapabilities();
void SetShellGfxCapabilitiesForApi(int apiLevel);

// The surface operations; each needs the surface's context (made current for the call).
void CreateSystemRenderingSurface(VaravRenderingSurface* surface);
void DestroySystemRenderingSurface(VaravRenderingSurface* surface);
void CreateTargetRenderingSurface(VaravRenderingSurface* surface);
void DestroyTargetRenderingSurface(VaravRenderingSurface* surface);
void CreateSharedDepthbuffer(VaravRenderingSurface* surface);
void DestroySharedDepthbuffer(VaravRenderingSurface* surface);
// The kept depth buffer on the framebuffer the engine renders into, after that one was made anew.
void AttachSharedDepthbuffer(VaravRenderingSurface* surface);
void CreateVaravRenderBuffers(VaravRenderingSurface* surface);
void DestroyVaravRenderBuffers(VaravRenderingSurface* surface);
// Resolves the multisampling, serves a pending screenshot from the resolved target, tells the
// render delegate, draws the target onto the system buffer with the main context, and discards
// what need not be kept.
void PreparePresentRenderingSurface(VaravRenderingSurface* surface, EAGLContext* mainContext);
void SetRenderTargetToVaravBuffers(VaravRenderingSurface* surface);
// The target texture drawn over the whole system buffer, with the system surfaces bound.
void BlitTargetToSystemBuffer(VaravRenderingSurface* surface);

void CheckGLError(const char* source, int line);

// The engine's display surfaces for the device of the API level: the OpenGL ES 2.0 device's for
// levels 1 and 2, the 3.0 device's otherwise.
void* CreateDisplayColorSurface(int api, void* existing, unsigned texture, unsigned renderbuffer, int width, int height,
                                bool is32Bit, int samples);
void* CreateDisplayDepthSurface(int api, void* existing, unsigned renderbuffer, int width, int height, bool is24Bit, int samples);
void DestroyDisplayColorSurface(int api, void* surface);
void DestroyDisplayDepthSurface(int api, void* surface);
void SetDisplayRenderTarget(int api, void* color, void* depth, unsigned framebuffer);
void SetDisplayRenderTargetResolved(int api, void* color, void* depth);
