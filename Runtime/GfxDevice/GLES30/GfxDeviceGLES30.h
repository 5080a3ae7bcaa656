#pragma once
// The OpenGL ES 3.0 device. It is the OpenGL ES 2.0 device's state-caching translator (state
// cache, fixed-function program, matrices, lights, immediate-mode records are shared with it) with
// what ES 3.0 does differently: framebuffer objects kept in a cache and bound when set, blits for
// resolves, read-backs and grabs, glInvalidateFramebuffer for discards, 3D textures and the ES 3.0
// texture formats, vertex data in pooled GL buffers, and the pool's frame advanced every frame.
//
// Main thread only, with the shell's ES 3.0 context current.

#include "Runtime/GfxDevice/GLES/UniformBufferSetGLES.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES30/RenderTargetsGLES3.h"

class DataBufferGLES30;
class DynamicGLES3VBO;

class GfxDeviceGLES30 : public GfxDeviceGLES20
{
public:
    GfxDeviceGLES30();
    ~GfxDeviceGLES30() override;

    void InvalidateState() override;
    GPUSkinningInfo* MakeGPUSkinningInfo() override;
    void FreeGPUSkinningInfo(GPUSkinningInfo* info) override;
    void RunGPUSkinning(GPUSkinningInfo* info, bool lastThisFrame) override;
    void SetGPUSkinningSource(GPUSkinningInfo* info, const void* vertices, const void* skin, bool dirty) override;
    void SetGPUSkinningBones(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* bones) override;
    VBO* CreateVBO() override;
    DynamicVBO& GetDynamicVBO() override;
    void SetTexture(int shaderStage, int unit, int sampler, int textureID, int dimension, float mipBias) override;
    RenderSurfaceHandle MakeRenderColorSurface(int textureID, int width, int height, int samples, int depth, int dimension, int format,
                                               uint32_t createFlags) override;
    RenderSurfaceHandle MakeRenderDepthSurface(int textureID, int width, int height, int samples, int dimension, int depthFormat,
                                               uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface, int mipLevel,
                          int face) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    void CopyDepthSurface(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    void UploadTexture2D(int textureID, int dimension, const uint8_t* data, int dataSize, int width, int height, int format, int mipCount,
                         uint32_t uploadFlags, int skipMipLevels, int usageMode, int colorSpace) override;
    void UploadTextureSubData2D(int textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width, int height,
                                int format, int colorSpace) override;
    void UploadTextureCube(int textureID, const uint8_t* data, int dataSize, int faceDataSize, int size, int format, int mipCount,
                           uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(int textureID, const uint8_t* data, int dataSize, int width, int height, int depth, int format, int mipCount,
                         uint32_t uploadFlags) override;
    void DeleteTextureGL(int textureID) override;
    void BeginFrame() override;
    void EndFrame() override;
    void ImmEnd() override;
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(PixelImageRef& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void ReloadResources() override;
    void SetConstantBufferInfo(int id, int size) override;
    void BeforeDrawCall(bool immediateMode) override;
    int GetDefaultRTFormat() const override;
    int GetDefaultHDRRTFormat() const override;

    FramebufferCacheGLES30& GetFramebufferCache();
    // The framebuffer object bound for rendering; null while the display framebuffer is bound.
    FramebufferObjectGLES30* GetCurrentFramebuffer() const { return m_CurrentFramebuffer; }
    // Binds the display framebuffer when a framebuffer object is current.
    void ReturnToDisplayFramebuffer();

    // For the vertex buffers and skinning.
    void UseProgram(unsigned int program);
    unsigned int EnsureTextureName(int textureID);
    // A GL name bound on the unit behind the texture-ID map's back (0: nothing known).
    void NoteTextureUnitBound(int unit, unsigned int name);
    DataBufferGLES30* GetImmediateQuadIndexBuffer() const { return m_ImmQuadIndexBuffer; }
    UniformBufferSetGLES& GetUniformBuffers() { return m_UniformBuffers; }

protected:
    void BindPendingTarget() override {}
    bool IsColorTargetDepthOnly() const override;
    int GetCurrentColorSamples() const override { return 1; }
    void IssueViewport() override;
    void IssueScissor() override;
    int FixedFunctionShaderVersion() const override { return 300; }

private:
    void ReleaseImmediateQuadIndexBuffer();
    // The program's built-in matrices that live in uniform blocks, into the uniform buffer set.
    void SetBlockMatrices(const GpuProgramParameters& params);
    // Binds the current framebuffer object again, or the display framebuffer when none is.
    void RebindCurrentTarget();
    // Reads width x height RGBA8 pixels at (x, y) of the read framebuffer, resolving a
    // multisampled one through a temporary framebuffer of the colour format first.
    void ReadResolved(int x, int y, int width, int height, unsigned int colorFormat, unsigned int readBuffer, uint8_t* rgba32);

    FramebufferCacheGLES30* m_FramebufferCache;
    FramebufferObjectGLES30* m_CurrentFramebuffer;
    DataBufferGLES30* m_ImmQuadIndexBuffer;
    DynamicGLES3VBO* m_DynamicVBO3;
    UniformBufferSetGLES m_UniformBuffers;
};

// Fills g_GraphicsCaps for OpenGL ES 3.0 and constructs the device; the context must be current.
GfxDevice* CreateGfxDeviceGLES30();

// The device's functions that the vertex buffers, skinning and render targets call.
GfxDeviceGLES30* GetGfxDeviceGLES30();
// A device made before another one (whose end left none) is the one they act on again.
void SetGfxDeviceGLES30(GfxDeviceGLES30* device);
void UseProgramGLES3(unsigned int program);
void SetActiveTextureUnitGLES3(int unit);
void SetVertexColorsPresentGLES3(bool present);
unsigned int EnsureTextureNameGLES3(int textureID);
void ReturnToDisplayFramebufferGLES30();
void NoteTextureUnitBoundGLES3(int unit, unsigned int name);
