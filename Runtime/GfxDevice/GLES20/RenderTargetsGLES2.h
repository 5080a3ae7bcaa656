#pragma once
// The render-target side of the OpenGL ES 2.0 device: colour and depth surfaces of render
// textures and of the display, the requested, bound and back-buffer target sets, the framebuffer
// of each distinct set (made once, kept), lazy binding with the clears and discards that let a
// tiled GPU skip loading and storing whole surfaces, resolves, grabs and read-back.
//
// A set that is requested and replaced before anything draws is never bound. Main thread only;
// the sets and the cache are process globals, as the display functions are called by the shell.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GfxDeviceGLES20;
class PixelImageRef;

struct RenderSurfaceBase
{
};

struct RenderSurfaceGLES2 : RenderSurfaceBase
{
    int textureID = 0;
    int width = 0;
    int height = 0;
    int samples = 1;
    // Colour: 2 mipmaps, 4 sRGB, 0x80 mipmaps generated automatically; depth: 8 shadow comparison.
    int flags = 0;
    uint8_t isColor = 0;
    uint8_t backBuffer = 0;
    uint8_t discardPending = 0;
    uint8_t clearPending = 0;
    unsigned int renderbuffer = 0;
    // Colour: the render-texture format; depth: 0 none, 1 16-bit, 2 24-bit.
    int format = 0;
    // Colour: 2 or 4; depth: 1 when the buffer carries stencil.
    int dimensionOrStencil = 0;
};

enum { kMaxRenderTargetsGLES2 = 4 };

// Compared byte by byte, so it has no padding: the last word fills the space and is always zero.
struct RenderTargetSetGLES2
{
    RenderSurfaceGLES2* color[kMaxRenderTargetsGLES2];
    RenderSurfaceGLES2* depth;
    int colorCount;
    int mipLevel;
    int face;
    int reserved;
};
static_assert(sizeof(RenderTargetSetGLES2) == 5 * sizeof(void*) + 4 * sizeof(int), "no padding in a target set");

// The device's side; each is called only by GfxDeviceGLES20.
void InitRenderTargetsGLES2(GfxDeviceGLES20& device);
void ShutdownRenderTargetsGLES2();
RenderSurfaceHandle MakeRenderColorSurfaceGLES2(int textureID, int width, int height, int samples, int dimension, int format,
                                                uint32_t flags);
RenderSurfaceHandle MakeRenderDepthSurfaceGLES2(int textureID, int width, int height, int samples, int depthFormat, uint32_t flags);
void DestroyRenderSurfaceGLES2(RenderSurfaceHandle& surface);
bool SetRenderTargetsGLES2(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel, int face);
// Binds the current set when it is not bound (with its pending clears).
void BindPendingRenderTargetGLES2();
bool IsCurrentRenderTargetBoundGLES2();
void ResolveColorSurfaceGLES2(RenderSurfaceHandle source, RenderSurfaceHandle destination);
void DiscardContentsGLES2(RenderSurfaceHandle surface);
RenderSurfaceHandle GetActiveRenderColorSurfaceGLES2(int index);
RenderSurfaceHandle GetActiveRenderDepthSurfaceGLES2();
RenderSurfaceGLES2* GetBackBufferColorSurfaceGLES2();
RenderSurfaceGLES2* GetBackBufferDepthSurfaceGLES2();
// The current set's colour 0 is a render texture of a depth format.
bool IsCurrentColorTargetDepthGLES2();
int GetCurrentColorSamplesGLES2();
void SetViewportGLES2(const int rect[4]);
void SetScissorGLES2(const int rect[4]);
// Frames: BeginFrame marks the back buffer to be cleared and makes it current; EndFrame discards
// its depth and stencil where the driver can.
void BeginFrameRenderTargetsGLES2();
void EndFrameRenderTargetsGLES2();
void GrabIntoRenderTextureGLES2(RenderSurfaceHandle color, int x, int y, int width, int height);
// The rectangle is clipped to the image; false for formats the read-back does not write.
bool ReadbackImageGLES2(PixelImageRef& image, int left, int bottom, int width, int height, int destX, int destY);
int GetDefaultRTFormatGLES2();
// Context replacement: forgets every framebuffer without deleting it.
void ClearFramebufferCacheGLES2();
// How many framebuffers the cache holds, for tests.
int GetFramebufferCacheSizeGLES2();

// For the shell, while it creates or resizes the display.
RenderSurfaceGLES2* CreateDisplayColorSurfaceGLES2(RenderSurfaceGLES2* existing, unsigned int texture, unsigned int renderbuffer,
                                                   int width, int height, bool is32Bit, int samples, bool backBuffer);
RenderSurfaceGLES2* CreateDisplayDepthSurfaceGLES2(RenderSurfaceGLES2* existing, unsigned int texture, unsigned int renderbuffer,
                                                   int width, int height, bool is24Bit, int samples, bool backBuffer);
void DestroyDisplayColorSurfaceGLES2(RenderSurfaceGLES2* surface);
void DestroyDisplayDepthSurfaceGLES2(RenderSurfaceGLES2* surface);
void SetDisplayRenderTargetGLES2(RenderSurfaceGLES2* color, RenderSurfaceGLES2* depth, unsigned int framebuffer);
void SetDisplayRenderTargetResolvedGLES2(RenderSurfaceGLES2* color, RenderSurfaceGLES2* depth);
