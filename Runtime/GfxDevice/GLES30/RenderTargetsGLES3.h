#pragma once
// The render-target side of the OpenGL ES 3.0 device. Colour and depth surfaces of render textures
// and of the display are a small class family that attaches itself to a GL framebuffer; every
// distinct set of up to four colour surfaces, a depth surface and a cube face is one framebuffer
// object, made once and kept in the device's cache; setting targets binds at once. Multisampled
// rendering goes to multisampled render buffers, resolved with blits; discards are
// glInvalidateFramebuffer calls, at once for a bound surface, else at its next bind.
//
// Main thread only. The display framebuffer is a process-wide record that the shell registers.

#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/GfxDevice/GLES20/RenderTargetsGLES2.h"

#include <cstdint>
#include <map>
#include <tuple>

enum RenderSurfaceKindGLES30
{
    kSurfaceTexture2D = 0,
    kSurfaceTextureCube = 1,
    kSurfaceRenderBuffer = 2,
    kSurfaceRenderBufferCube = 3,
    kSurfacePlaceholder = 4
};

struct RenderSurfaceGLES30 : RenderSurfaceBase
{
    RenderSurfaceGLES30(int kind, int textureID, int width, int height, int samples, unsigned int internalFormat);
    virtual ~RenderSurfaceGLES30() {}
    virtual void AttachColor(int index, int face) = 0;
    virtual void AttachDepth(int face) = 0;

    int textureID;
    int width;
    int height;
    int samples;
    int createFlags = 0;
    uint8_t isColor = 0;
    uint8_t isBackBuffer = 0;
    uint8_t pendingGLES2[2] = {0, 0};
    int kind;
    unsigned int internalFormat;
    // Bit 0: the contents are to be discarded when a framebuffer using the surface is next bound.
    int pendingFlags = 0;
};

struct RenderTexture2DGLES30 : RenderSurfaceGLES30
{
    // With wrap set the texture's GL name exists already and keeps its storage.
    RenderTexture2DGLES30(int textureID, int width, int height, unsigned int internalFormat, bool wrap);
    ~RenderTexture2DGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepth(int face) override;
};

struct RenderTextureCubeGLES30 : RenderSurfaceGLES30
{
    RenderTextureCubeGLES30(int textureID, int size, unsigned int internalFormat);
    ~RenderTextureCubeGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepth(int face) override;
};

struct RenderBufferGLES30 : RenderSurfaceGLES30
{
    // A renderbuffer name of 0 makes new storage; any other is wrapped as it is.
    RenderBufferGLES30(int textureID, int width, int height, int samples, unsigned int internalFormat, unsigned int renderbuffer = 0);
    ~RenderBufferGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepth(int face) override;

    unsigned int renderbuffer;
};

struct RenderBufferCubeGLES30 : RenderSurfaceGLES30
{
    RenderBufferCubeGLES30(int textureID, int size, int samples, unsigned int internalFormat);
    ~RenderBufferCubeGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepth(int face) override;

    RenderBufferGLES30* faces[6];
};

struct DummyRenderSurfaceGLES30 : RenderSurfaceGLES30
{
    DummyRenderSurfaceGLES30(int textureID, int width, int height);
    void AttachColor(int, int) override {}
    void AttachDepth(int) override {}
};

enum { kMaxColorTargetsGLES30 = 4 };

struct RenderTargetSetGLES30
{
    int colorCount = 0;
    RenderSurfaceGLES30* color[kMaxColorTargetsGLES30] = {nullptr, nullptr, nullptr, nullptr};
    RenderSurfaceGLES30* depth = nullptr;
    int face = -1;

    bool Uses(const RenderSurfaceGLES30* surface) const;
    bool operator<(const RenderTargetSetGLES30& o) const
    {
        return std::tie(colorCount, depth, face, color[0], color[1], color[2], color[3]) <
               std::tie(o.colorCount, o.depth, o.face, o.color[0], o.color[1], o.color[2], o.color[3]);
    }
};

struct FramebufferObjectGLES30
{
    unsigned int name = 0;
    RenderTargetSetGLES30 set;
    // False for a name the shell made (its display framebuffer): the cache never deletes those.
    bool owned = false;
};

class FramebufferCacheGLES30
{
public:
    FramebufferCacheGLES30() = default;
    ~FramebufferCacheGLES30();
    FramebufferCacheGLES30(const FramebufferCacheGLES30&) = delete;
    FramebufferCacheGLES30& operator=(const FramebufferCacheGLES30&) = delete;

    // With an existing name (not -1) the object only records it: nothing is made, bound or checked.
    FramebufferObjectGLES30* GetFramebuffer(const RenderTargetSetGLES30& set, int64_t existingName = -1);
    RenderBufferGLES30* GetTemporaryRenderBuffer(unsigned int internalFormat, int width, int height);
    FramebufferObjectGLES30* GetTemporaryFramebuffer(unsigned int colorFormat, unsigned int depthFormat, int width, int height);
    void RemoveSurface(const RenderSurfaceGLES30* surface);
    void Clear();
    // Context replacement: every name becomes 0 first, so clearing makes no GL call.
    void Forget();

    int GetFramebufferCount() const { return static_cast<int>(m_Framebuffers.size()); }
    int GetTemporaryRenderBufferCount() const { return static_cast<int>(m_TemporaryBuffers.size()); }

private:
    typedef std::tuple<unsigned int, int, int> TemporaryKey;
    std::map<RenderTargetSetGLES30, FramebufferObjectGLES30*, std::less<RenderTargetSetGLES30>,
             stl_allocator<std::pair<const RenderTargetSetGLES30, FramebufferObjectGLES30*>, kMemGfxDevice>>
        m_Framebuffers;
    std::map<TemporaryKey, RenderBufferGLES30*, std::less<TemporaryKey>,
             stl_allocator<std::pair<const TemporaryKey, RenderBufferGLES30*>, kMemGfxDevice>>
        m_TemporaryBuffers;
};

// Format mappings.
unsigned int GetRenderTextureColorFormatGLES3(int renderTextureFormat);
unsigned int GetDepthRenderFormatGLES3(int depthFormat);
unsigned int GetShadowMapDepthFormatGLES3(int depthFormat);
// The (format, type) pair for glTexImage2D of a sized internal format; (0, 0) for others.
void GetTransferFormatGLES3(unsigned int internalFormat, unsigned int& format, unsigned int& type);
bool IsDepthStencilFormatGLES3(unsigned int internalFormat);
// The bound display framebuffer's formats from its bit depths; 0 when none matches.
unsigned int GetDisplayColorFormatGLES3();
unsigned int GetDisplayDepthFormatGLES3();

// Binding.
void BindFramebufferGLES30(FramebufferObjectGLES30& framebuffer);
void BindDisplayFramebufferGLES30();
FramebufferObjectGLES30* GetDisplayFramebufferGLES30();

// For the shell, while it creates or replaces the display's GL objects.
RenderSurfaceGLES30* CreateDisplayColorSurfaceGLES3(RenderSurfaceGLES30* existing, unsigned int texture, unsigned int renderbuffer,
                                                    int width, int height, bool is32Bit, int samples, bool backBuffer);
RenderSurfaceGLES30* CreateDisplayDepthSurfaceGLES3(RenderSurfaceGLES30* existing, unsigned int texture, unsigned int renderbuffer,
                                                    int width, int height, bool is24Bit, int samples, bool backBuffer);
void DestroyDisplayColorSurfaceGLES3(RenderSurfaceGLES30* surface);
void DestroyDisplayDepthSurfaceGLES3(RenderSurfaceGLES30* surface);
FramebufferObjectGLES30* SetDisplayRenderTargetGLES3(RenderSurfaceGLES30* color, RenderSurfaceGLES30* depth, unsigned int framebuffer);
void SetDisplayRenderTargetResolvedGLES3(RenderSurfaceGLES30* color, RenderSurfaceGLES30* depth);
