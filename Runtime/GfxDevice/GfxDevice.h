#pragma once
// The one interface through which every rendering subsystem talks to the GPU. Exactly one device
// exists for the life of the process, made at graphics start-up for the API level of the context
// the shell created. The operations are declared in the order of their slots; those with a body
// here are the base behaviour every device inherits unless it overrides them, the pure ones are
// the concrete device's.
//
// Everything runs on the main thread, except that texture and compute-buffer identifiers may be
// taken on any thread and CPU skinning jobs run on the job scheduler's workers between
// BeginSkinningJobs and EndSkinningJobs, each writing only its own output.

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"

#include <cstdint>
#include <string>

class GpuProgram;
class GpuProgramParameters;
class GPUSkinningInfo;
class PixelImageRef;
class MaterialPropertyBlock;
class RenderTexture;
struct CreateGpuProgramOutput;
struct SkinningJob;
struct SpriteVertex;
struct TexEnvData;
namespace ShaderLang
{
class PropertySheet;
class SubProgram;
}

// One stage of the fixed-function texture path: how it combines colour and alpha with the stage
// before it.
struct TextureCombinerStage
{
    uint32_t colorCombiner;
    uint32_t alphaCombiner;
};
// What one stage applies in a draw, as its owner resolved it: the constant colour (null keeps the
// unit's) and the texture with its transform (null keeps the unit's texture).
struct TextureStageValues
{
    const float* constantColor;
    const TextureUnitRecord* texture;
};
// The stages a device applies at most.
enum { kMaxTextureCombinerStages = 16 };

// One pending per-draw material property: the copy of a MaterialPropertyBlock entry.
struct MaterialPropertyEntry
{
    int nameIndex;
    uint8_t rows;
    uint8_t cols;
    // 0 for a value property.
    uint8_t texDim;
    int arraySize;
    // Of the first value in the value array.
    int offset;
};

class GfxDevice
{
public:
    GfxDevice();
    virtual ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // Lifetime, render state, matrices, fixed-function colour, viewport and scissor.
    virtual void InvalidateState() = 0;
    virtual void SetActiveContextObject(void* object) { m_ActiveContextObject = object; }
    virtual void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) = 0;
    virtual void SetProjectionYFlip(bool flip);
    virtual DeviceBlendState* MakeBlendState(const GfxBlendState& state) = 0;
    virtual DeviceDepthState* MakeDepthState(const GfxDepthState& state) = 0;
    virtual DeviceStencilState* MakeStencilState(const GfxStencilState& state) = 0;
    virtual DeviceRasterState* MakeRasterState(const GfxRasterState& state) = 0;
    virtual void RecordSetBlendState(const DeviceBlendState* state, const GfxFloatRef& alphaRef, const ShaderLang::PropertySheet* props);
    // A null handle only clears the cache.
    virtual void ApplyBlendState(const DeviceBlendState* state, float alphaRef) = 0;
    virtual void ApplyRasterState(const DeviceRasterState* state) = 0;
    virtual void ApplyDepthState(const DeviceDepthState* state) = 0;
    virtual void ApplyStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    // The user's front-face flip, combined with the odd-negative-scale flag.
    virtual void SetRevertBackfacing(bool enable) = 0;
    virtual void SetWireframe(bool enable) = 0;
    virtual bool GetWireframe() const = 0;
    virtual void SetWorldMatrixAndType(const float matrix[16], int type);
    virtual void SetWorldMatrix(const float matrix[16]) = 0;
    // Also resets the world matrix to identity.
    virtual void SetViewMatrix(const float matrix[16]) = 0;
    virtual void LoadProjectionMatrix(const float matrix[16]) = 0;
    virtual void GetWorldViewMatrix(float outMatrix[16]) const = 0;
    virtual const float* GetWorldMatrix() const = 0;
    virtual const float* GetViewMatrix() const = 0;
    virtual const float* GetProjectionMatrix() const = 0;
    virtual const float* GetDeviceProjectionMatrix() const = 0;
    virtual void SetInverseScale(float invScale);
    virtual void SetNormalizationAndFlip(int normalization, bool oddNegativeScale) = 0;
    virtual void SetFixedFunctionLightingFlags(uint8_t lightingEnabled, uint8_t separateSpecular, uint8_t colorMaterial) = 0;
    virtual void RecordSetMaterial(const GfxColorRef& ambient, const GfxColorRef& diffuse, const GfxColorRef& specular,
                                   const GfxColorRef& emissive, const GfxFloatRef& shininess, const ShaderLang::PropertySheet* props);
    virtual void SetFixedFunctionMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                          const float emissive[4], float shininess) = 0;
    virtual void RecordSetColor(const GfxColorRef& color, const ShaderLang::PropertySheet* props);
    // The constant colour, also handed to ImmColor.
    virtual void SetColor(const float color[4]) = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void GetViewport(int outValues[4]) const = 0;
    // Enables the scissor test.
    virtual void SetScissorRect(int x, int y, int width, int height) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual void GetScissorRect(int outValues[4]) const = 0;

    // Textures, GPU programs, lights, fog, buffers, skinning, batching.
    // Null stages: every unit modulates its texture with the previous stage.
    virtual TextureCombinersHandle MakeTextureCombiners(int count, const TextureCombinerStage* stages) = 0;
    // Clears the handle.
    virtual void FreeTextureCombiners(TextureCombinersHandle& combiners) = 0;
    // One entry per stage the combiners were made with (null: the units keep what they have).
    virtual void ApplyTextureCombiners(TextureCombinersHandle combiners, const TextureStageValues* values) = 0;
    // An id absent from the texture-identifier map is ignored.
    virtual void SetTexture(int shaderStage, int unit, int sampler, int textureID, int dimension, float mipBias) = 0;
    virtual void SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMap, int colorSpace) = 0;
    virtual void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) = 0;
    virtual void SetTextureName(int textureID, const char* name) = 0;
    virtual void SetMaterialProperties(const MaterialPropertyBlock& block);
    virtual GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output);
    virtual void SetShadersMainThread(ShaderLang::SubProgram* const programs[kShaderTypeCount], const ShaderLang::PropertySheet* props) = 0;
    virtual bool IsShaderActive(int shaderStage) const = 0;
    virtual void DestroySubProgram(ShaderLang::SubProgram* subProgram) = 0;
    virtual void DestroyGpuProgramParameters(GpuProgramParameters* parameters);
    virtual void SetConstantBufferInfo(int id, int size) {}
    // Keeps min(count, the capability maximum) lights and resets the rest.
    virtual void DisableLights(int startLight) = 0;
    // Indices above 3 are ignored.
    virtual void SetLight(int light, const GfxVertexLight& data) = 0;
    virtual void SetAmbient(const float ambient[4]) = 0;
    virtual void RecordEnableFog(int fogMode, const GfxFloatRef& fogStart, const GfxFloatRef& fogEnd, const GfxFloatRef& fogDensity,
                                 const GfxColorRef& fogColor, const ShaderLang::PropertySheet* props);
    virtual void EnableFog(const GfxFogParams& fog) = 0;
    virtual void DisableFog() = 0;
    virtual VBO* CreateVBO() = 0;
    virtual void DeleteVBO(VBO* buffer) = 0;
    // Created on first use and kept.
    virtual DynamicVBO& GetDynamicVBO() = 0;
    virtual void BeginSkinningJobs(int count);
    // False, after releasing the job's allocated buffer, when the target cannot be mapped.
    virtual bool AddSkinningJob(SkinningJob& job, VBO* target);
    virtual void EndSkinningJobs();
    virtual void BeginStaticBatching(const VertexChannelBindings& channels, int topology);
    // The indices already address the combined buffer; they are not rebased.
    virtual void StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices, uint32_t firstIndexByte,
                                 uint32_t indexCount);
    virtual void EndStaticBatching(VBO& buffer, const Matrix4x4f& matrix, int transformType);
    // Whether the dynamic buffer provided a chunk; when it did not, the batch writes and draws nothing.
    virtual bool BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask, uint32_t maxVertices,
                                      uint32_t maxIndices, int topology);
    virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex, uint32_t vertexCount,
                                  const IndexBufferData& indices, uint32_t firstIndexByte, uint32_t indexCount);
    virtual void EndDynamicBatching(int transformType);
    virtual void DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteVertex* vertices, uint32_t vertexCount,
                                    const uint16_t* indices, uint32_t indexCount, ColorRGBA32 color);
    // For renderers that batch by themselves.
    virtual void AddBatchingStats(int batchedPrimitives, int batchedVertices, int batchedObjects);
    virtual GPUSkinningInfo* MakeGPUSkinningInfo() = 0;
    virtual void FreeGPUSkinningInfo(GPUSkinningInfo* info) = 0;
    virtual void RunGPUSkinning(GPUSkinningInfo* info, bool lastThisFrame) = 0;
    virtual void SetGPUSkinningSource(GPUSkinningInfo* info, const void* vertices, const void* skin, bool dirty) = 0;
    virtual void SetGPUSkinningBones(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* bones) = 0;

    // Render surfaces, texture upload, frame and fences.
    virtual RenderSurfaceHandle MakeRenderColorSurface(int textureID, int width, int height, int samples, int depth, int dimension,
                                                       int format, uint32_t createFlags) = 0;
    virtual RenderSurfaceHandle MakeRenderDepthSurface(int textureID, int width, int height, int samples, int dimension,
                                                       int depthFormat, uint32_t createFlags) = 0;
    // Clears the handle.
    virtual void DestroyRenderSurface(RenderSurfaceHandle& surface) = 0;
    virtual void SetRenderTargets(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface, int mipLevel,
                                  int face) = 0;
    virtual void SetRenderTarget(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface, int mipLevel, int face)
    {
        SetRenderTargets(count, colorSurfaces, depthSurface, mipLevel, face);
    }
    // With the surface flags of the render-texture binding (8: the previous target was resolved
    // first; bits 0-1 the caller's); the OpenGL ES devices have no use for them.
    virtual void SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface, int mipLevel,
                                           int face, uint32_t surfaceFlags)
    {
        (void)surfaceFlags;
        SetRenderTargets(count, colorSurfaces, depthSurface, mipLevel, face);
    }
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    virtual void DiscardContents(RenderSurfaceHandle& surface) = 0;
    virtual void BeginDeferredPass() {}
    virtual void ResolveDepthSurface(RenderSurfaceHandle surface) {}
    virtual void CopyDepthSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) {}
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() = 0;
    virtual RenderSurfaceHandle GetBackBufferColorSurface() { return m_BackBufferColor; }
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() { return m_BackBufferDepth; }
    virtual void SetBackBufferColorSurface(RenderSurfaceHandle surface) { m_BackBufferColor = surface; }
    virtual void SetBackBufferDepthSurface(RenderSurfaceHandle surface) { m_BackBufferDepth = surface; }
    virtual bool IsRenderTargetSizeValid(int width, int height);
    virtual void SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t keepFlags) = 0;
    virtual int AllocateTextureID();
    virtual void FreeTextureID(int textureID) {}
    virtual intptr_t RegisterNativeTexture(intptr_t nativeTexture) const { return nativeTexture; }
    virtual void UpdateExternalTexture(int textureID, intptr_t nativeTexture);
    virtual void UploadTexture2D(int textureID, int dimension, const uint8_t* data, int dataSize, int width, int height, int format,
                                 int mipCount, uint32_t uploadFlags, int skipMipLevels, int usageMode, int colorSpace) = 0;
    virtual void UploadTextureSubData2D(int textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width,
                                        int height, int format, int colorSpace) = 0;
    virtual void UploadTextureCube(int textureID, const uint8_t* data, int dataSize, int faceDataSize, int size, int format,
                                   int mipCount, uint32_t uploadFlags, int colorSpace) = 0;
    virtual void UploadTexture3D(int textureID, const uint8_t* data, int dataSize, int width, int height, int depth, int format,
                                 int mipCount, uint32_t uploadFlags) = 0;
    // Deletes the native texture and forgets the id.
    virtual void DeleteTextureGL(int textureID) = 0;
    virtual void GetTextureSize(int outSize[2]) const
    {
        outSize[0] = 1;
        outSize[1] = 1;
    }
    virtual void UploadTextureTile(int textureID, int tileX, int tileY, int mip, const uint8_t* data, int dataSize, int rowBytes) {}
    // 1: the player loop resets the counters after presentation instead of before rendering.
    virtual int GetFrameStatsMode() const = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState() { return true; }
    virtual void FinishRendering() = 0;
    virtual uint32_t InsertFence() { return 0; }
    virtual uint32_t GetNextFence() { return 0; }
    virtual void WaitOnFence(uint32_t fence) {}

    // Immediate mode, read-back, per-draw hooks, statistics, compute.
    virtual void ImmediateShape(float x, float y, float z, float size, int shape);
    virtual void ImmVertex(float x, float y, float z) = 0;
    virtual void ImmNormal(float x, float y, float z) = 0;
    // Packs the clamped colour into 32 bits.
    virtual void ImmColor(float r, float g, float b, float a) = 0;
    virtual void ImmTexCoordAll(float x, float y, float z) = 0;
    virtual void ImmTexCoord(int unit, float x, float y, float z) = 0;
    virtual void ImmBegin(int type) = 0;
    // Draws the collected vertices.
    virtual void ImmEnd() = 0;
    // 4 bytes per pixel, RGBA.
    virtual bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) = 0;
    virtual bool ReadbackImage(PixelImageRef& image, int left, int bottom, int width, int height, int destX, int destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) = 0;
    virtual void BeforeDrawCall(bool immediateMode) = 0;
    virtual bool IsTextureUnitProjected(int unit) const = 0;
    virtual bool IsTextureUnitCubemap(int unit) const = 0;
    // The render batcher batches only while both are false.
    virtual bool HasActiveTextureMatrices() const = 0;
    virtual bool HasActiveTexGen() const = 0;
    virtual void ResetFrameStats();
    virtual void BeginFrameStats();
    virtual void EndFrameStats();
    virtual void SaveStats();
    virtual void RestoreStats();
    virtual void ReloadResources() = 0;
    virtual int GetDefaultRTFormat() const { return 0; }
    virtual int GetDefaultHDRRTFormat() const { return 2; }
    virtual intptr_t GetNativeTexturePointer(int textureID) { return 0; }
    // 0 when the id is not in the texture-identifier map.
    virtual intptr_t GetNativeTextureID(int textureID);
    virtual void IssuePluginEvent(int eventID);
    virtual ComputeBufferID AllocateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID id) {}
    virtual void SetComputeBufferData(ComputeBufferID id, const void* data, size_t size) {}
    virtual void GetComputeBufferData(ComputeBufferID id, void* dest, size_t destSize) {}
    virtual void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t destinationOffset) {}
    virtual void SetRandomWriteTargetTexture(int index, int textureID) {}
    virtual void SetRandomWriteTargetBuffer(int index, ComputeBufferID id) {}
    virtual void ClearRandomWriteTargets() {}
    virtual ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t codeSize) { return nullptr; }
    virtual void DestroyComputeProgram(ComputeProgramHandle& program) {}
    virtual void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, ConstantBufferHandle* outBuffers) {}
    virtual void DestroyComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers) {}
    virtual void MakeComputeBuffer(ComputeBufferID id, size_t count, size_t stride, uint32_t flags) {}
    virtual void FreeComputeBuffer(ComputeBufferID id) {}
    virtual void UpdateComputeConstantBuffers(unsigned count, ConstantBufferHandle* buffers, uint32_t dirtyMask, size_t dataSize,
                                              const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets, const int* bindPoints)
    {
    }
    virtual void UpdateComputeResources(unsigned textureCount, const int* textures, const int* textureBindPoints, unsigned samplerCount,
                                        const uint32_t* samplers, unsigned inBufferCount, const ComputeBufferID* inBuffers,
                                        const int* inBufferBindPoints, unsigned outBufferCount, const ComputeBufferID* outBuffers,
                                        const int* outTextures, const uint32_t* outBufferBindPoints)
    {
    }
    virtual void DispatchComputeProgram(ComputeProgramHandle program, unsigned threadsX, unsigned threadsY, unsigned threadsZ) {}
    virtual void DrawNullGeometry(int topology, int vertexCount, int instanceCount) {}
    virtual void DrawNullGeometryIndirect(int topology, ComputeBufferID bufferID, uint32_t argumentsOffset) {}
    virtual void SetActiveRenderTexturePair(void* first, void* second)
    {
        m_ActiveRenderTexturePair[0] = first;
        m_ActiveRenderTexturePair[1] = second;
    }
    // 0 on these devices; the GUI clip code compares it with 2 and 4.
    virtual int GetStereoEnabled() const { return m_StereoMode; }
    // How many frames the device may queue ahead of the one shown; -1 leaves it to the device.
    virtual void SetMaxBufferedFrames(int frames) { m_MaxBufferedFrames = frames; }
    int GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }

    // Base state.
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    const GfxFogParams& GetFogParams() const { return m_FogParams; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    const GfxDeviceStats& GetSavedStats() const { return m_SavedStats; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    void SetInsideFrame(bool v) { m_InsideFrame = v; }
    bool IsRecording() const { return m_IsRecording; }
    bool IsThreadable() const { return m_IsThreadable; }
    int GetRenderer() const { return m_Renderer; }
    bool UsesOpenGLTextureCoords() const { return m_UsesOpenGLTextureCoords; }
    bool UsesHalfTexelOffset() const { return m_UsesHalfTexelOffset; }
    bool GetProjectionYFlip() const { return m_ProjectionYFlip; }
    RenderTexture* GetActiveRenderTexture() const { return m_ActiveRenderTexture; }
    void SetActiveRenderTexture(RenderTexture* texture) { m_ActiveRenderTexture = texture; }
    int GetBackBufferDepthFormat() const { return m_BackBufferDepthFormat; }
    void SetBackBufferDepthFormat(int format) { m_BackBufferDepthFormat = format; }
    void* GetActiveContextObject() const { return m_ActiveContextObject; }
    void* const* GetActiveRenderTexturePair() const { return m_ActiveRenderTexturePair; }
    const dynamic_array<MaterialPropertyEntry>& GetPendingMaterialProperties() const { return m_MaterialProperties; }
    const dynamic_array<float>& GetPendingMaterialValues() const { return m_MaterialPropertyValues; }
    // Emptied by the devices at every draw.
    void ClearPendingMaterialProperties()
    {
        m_MaterialProperties.clear();
        m_MaterialPropertyValues.clear();
    }
    // The live vertex buffers, for a device that must reach them all (lost context, shutdown).
    VBOListNode& GetVBOList() { return *m_VBOList; }

protected:
    // Both statistics records cleared, no active render texture, the three flags cleared, no
    // projection flip, no back-buffer depth and the stereo word 0. Concrete constructors run it
    // again after their own set-up.
    void ResetBase();
    // Every buffer a concrete CreateVBO makes.
    void RegisterVBO(VBO* buffer) { buffer->InsertAfter(m_VBOList); }
    void SetFogParams(const GfxFogParams& fog) { m_FogParams = fog; }
    GfxFogParams& GetWritableFogParams() { return m_FogParams; }

    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxFogParams m_FogParams;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame;
    // Always false on these devices.
    bool m_IsRecording;
    bool m_IsThreadable;
    int m_Renderer;
    // Clip-space depth -1..1 and bottom-up texture coordinates.
    bool m_UsesOpenGLTextureCoords;
    bool m_UsesHalfTexelOffset;
    bool m_ProjectionYFlip;
    RenderTexture* m_ActiveRenderTexture;
    int m_BackBufferDepthFormat;
    RenderSurfaceHandle m_BackBufferColor;
    RenderSurfaceHandle m_BackBufferDepth;
    void* m_ActiveContextObject;
    void* m_ActiveRenderTexturePair[2];
    int m_StereoMode;
    int m_MaxBufferedFrames;
    dynamic_array<MaterialPropertyEntry> m_MaterialProperties;
    dynamic_array<float> m_MaterialPropertyValues;
    VBOListNode* m_VBOList;
};

// Applies GPU programs and texture combiners from values already resolved, and forbids the
// main-thread shader operation.
class GfxThreadableDevice : public GfxDevice
{
public:
    void SetShadersMainThread(ShaderLang::SubProgram* const programs[kShaderTypeCount], const ShaderLang::PropertySheet* props) override;

    virtual void ApplyTextureCombinersPrepared(TextureCombinersHandle combiners, const TexEnvData* texEnvData, const Vector4f* texColors) = 0;
    virtual void ApplyShadersPrepared(GpuProgram* const programs[kShaderTypeCount], const GpuProgramParameters* const params[kShaderTypeCount],
                                      const uint8_t* const paramsBuffer[kShaderTypeCount]) = 0;
    // The parameter record of the fog variant of a GLSL program.
    virtual GpuProgramParameters* MakeShaderParameters(GpuProgram* const programs[kShaderTypeCount], int fogMode) = 0;
};

// The singleton; callers never test it for null.
GfxDevice& GetGfxDevice();
// The same pointer, for code that may run before creation.
GfxDevice* GetGfxDeviceUnchecked();
bool IsGfxDevicePresent();
void SetGfxDevice(GfxDevice* device);
// An override device when one is set (never on this platform), else the singleton.
GfxDevice& GetGfxDeviceForResources();
void SetDeviceWorldMatrixAndType(const Matrix4x4f& matrix, int type);

// What graphics start-up asks of the shell and of the modules that are not the device core.
struct GfxDeviceCreationHooks
{
    // The main GL surface: makes the context when there is none, reports its size and API level
    // (2 or 3) and makes it current.
    bool (*queryMainGLSurface)(void** outContext, int* outWidth, int* outHeight, int* outApiLevel);
    void (*setScreenSize)(int width, int height);
    // The camera list's window rectangle (0, 0, width, height).
    void (*setCameraWindowRect)(int width, int height);
    // Each fills g_GraphicsCaps for its API and constructs its device; null when it cannot.
    GfxDevice* (*createGfxDeviceGLES20)();
    GfxDevice* (*createGfxDeviceGLES30)();
    // Derives g_GraphicsCaps.supportsDeferredLighting once the device exists.
    void (*updateDeferredLightingSupport)();
    // The shell's own creation, in place of the surface query and the two device hooks: makes
    // its main display's context current, records the surface size and makes the device of the
    // context's API level; null when it cannot.
    GfxDevice* (*createGLESGfxDevice)();
};
GfxDeviceCreationHooks& GetGfxDeviceCreationHooks();
// Makes the device for the API level of the shell's surface and stores it (also when none was
// made); true when a device was made.
bool InitializeGfxDevice();

// What the device base reaches of the shader and program code, which link above it.
struct GfxDeviceModuleHooks
{
    // Parses a program text by its prefix.
    GpuProgram* (*createGpuProgram)(const std::string& source, CreateGpuProgramOutput& output);
    // Deletes through the record's own virtual destructor.
    void (*destroyGpuProgramParameters)(GpuProgramParameters* parameters);
    // Frees a sub-program with its GPU program and parameter sets.
    void (*destroySubProgram)(ShaderLang::SubProgram* subProgram);
    // The name of the shader whose programs are being made, for the compile messages; none when
    // not filled.
    std::string& (*parsingShaderName)();
    // The entries and float values of a material property block.
    void (*readMaterialPropertyBlock)(const MaterialPropertyBlock& block, const MaterialPropertyEntry*& entries, int& entryCount,
                                      const float*& values, int& valueCount);
};
GfxDeviceModuleHooks& GetGfxDeviceModuleHooks();

// Callbacks of native graphics plug-ins; nothing in this system adds any.
typedef void (*GfxPluginEventCallback)(int eventID);
void AddGfxPluginEventCallback(GfxPluginEventCallback callback);
void ClearGfxPluginEventCallbacks();

// The player loop's per-frame reset of the draw counters, after presentation on these devices.
void ResetGfxDeviceFrameStatsStage();
// Fills the player loop's reset stage.
void RegisterGfxDevicePlayerLoopStages();

// Indices one static batch can hold (joins included): callers stop gathering submeshes before
// their total would exceed it.
int GetStaticBatchIndexCapacity();
