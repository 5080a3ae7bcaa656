/*
 * Declares a stand-alone device whose effects are plain public data, which tests set beforehand or
 * inspect afterwards. The device owns its dynamic buffer and the vertex buffers it creates, while
 * the dynamic buffer points back to the device to capture matrices with each chunk. Records build
 * up over the device's life, and clearing the call log leaves the others alone. The scoped class
 * at the end makes engine code that asks for the global device reach this one.
 */
#pragma once
// A graphics device for tests that cannot use the real GLES devices (other renderer kinds, limits,
// lost buffers, batching internals): every operation of the interface is logged by name, in call
// order, and the few results the engine reads back are settable. Its vertex buffers and dynamic
// buffer keep their data in memory so that tests can read what was drawn.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <string>
#include <vector>

// A vertex buffer held in ordinary vectors. Updates replace its contents, and draws append a
// record without changing them.
class RecordingVBO : public VBO
{
public:
    // One recorded draw with its own copy of the indices. After DrawVBO, vertexRangeEnd is one
    // past the last vertex; after DrawCustomIndexed, it is whatever the caller passed.
    struct Draw
    {
        std::vector<uint16_t> indices;
        int topology;
        uint32_t vertexRangeBegin, vertexRangeEnd, vertexCount;
    };

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const VertexChannelBindings&, uint32_t firstIndexByte, uint32_t indexCount, int topology, uint32_t firstVertex,
                 uint32_t vertexCount) override;
    void DrawCustomIndexed(const VertexChannelBindings&, void* indices, uint32_t indexCount, int topology, uint32_t vertexRangeBegin,
                           uint32_t vertexRangeEnd, uint32_t drawVertexCount) override;
    bool MapVertexStream(VertexStreamData& outData, unsigned stream) override;
    void UnmapVertexStream(unsigned stream) override;
    // Setting lost changes only this answer. The stored bytes and indices stay, so a test can play
    // a lost buffer and then watch for the engine to fill it again.
    bool IsVertexBufferLost() const override { return lost; }
    // Counts vertex bytes only; the indices are not included, and the result is 0 before the first
    // upload.
    int GetRuntimeMemorySize() const override { return int(vertexBytes.size()); }

    // Holds all streams in one block; a stream begins at its own offset, and vertex i of it lies i
    // strides further on.
    std::vector<uint8_t> vertexBytes;
    std::vector<uint16_t> indexData;
    int vertexCount = 0;
    std::vector<Draw> draws;
    int unmapCount = 0;
    bool lost = false;
    // A mapping fails while set, whatever the stream mode.
    bool failMapping = false;
};

// Declared ahead because the dynamic buffer holds a pointer to the device, while the device
// contains the dynamic buffer by value and so needs its full definition first.
class RecordingGfxDevice;

// Lends its own arrays as chunk memory and keeps a copy of each chunk drawn. The members below are
// overwritten by the next granted GetChunk, so tests that look at several draws should read the
// draws list.
class RecordingDynamicVBO : public DynamicVBO
{
public:
    // One drawn chunk with the device's matrices at the draw.
    struct ChunkDraw
    {
        // The mask and mode come from the GetChunk that supplied the data, and the counts from its
        // ReleaseChunk, not from the larger sizes first asked for.
        uint32_t channelMask;
        int renderMode;
        uint32_t vertexCount, indexCount;
        std::vector<uint8_t> vertices;
        std::vector<uint16_t> indices;
        // Copies taken at the draw, so later matrix changes on the device do not reach them.
        Matrix4x4f view, world;
    };

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVertices,
                  void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelBindings& channels) override;

    // The last released chunk.
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    // Bytes per vertex, worked out from the channel mask when a chunk is granted. Dividing the
    // size of vertices by it gives the vertex count after a release.
    uint32_t stride = 0;
    uint32_t channelMask = 0;
    // Stays at -1 until a chunk has been granted.
    int renderMode = -1;
    int drawCount = 0;
    // While set, GetChunk refuses each request but still counts it.
    bool failChunks = false;
    // Every chunk asked for, refused ones included, and every chunk drawn, in order.
    int chunkRequests = 0;
    std::vector<ChunkDraw> draws;
    // Not owned. Left null, chunks are recorded with identity matrices.
    RecordingGfxDevice* device = nullptr;
};

// The recording device itself. Much of it only logs; the state it does keep is what its getters
// return or what tests read directly. The pointers it hands out for states and vertex buffers
// belong to it.
class RecordingGfxDevice : public GfxThreadableDevice
{
public:
    // Renderer kind 4 (null), 8 (OpenGL ES 2.0) or 11 (OpenGL ES 3.0).
    explicit RecordingGfxDevice(int renderer = kGfxRendererOpenGLES20Mobile);
    ~RecordingGfxDevice() override;

    // Calls in order; a call is its operation's name.
    std::vector<std::string> calls;
    int CountCalls(const std::string& name) const;
    // Empties the names only. Lists such as sRGBWrites and immVertices keep growing until a test
    // clears them itself.
    void ClearCalls() { calls.clear(); }

    // The answer of HasActiveTextureMatrices, set by the test; texture transforms passed to the
    // device do not change it.
    bool activeTextureMatrices = false;
    // What MakeTextureCombiners answers (null: the stages cannot be expressed).
    void* textureCombinersResult = nullptr;
    // The stages of the last MakeTextureCombiners, and what the last ApplyTextureCombiners gave for
    // each (empty when it was given no values).
    struct AppliedTextureStage
    {
        bool hasColor;
        float color[4];
        bool hasTexture;
        TextureUnitRecord texture;
    };
    // Its size also decides how many values ApplyTextureCombiners reads.
    std::vector<TextureCombinerStage> madeTextureStages;
    std::vector<AppliedTextureStage> appliedTextureStages;
    // What IsShaderActive answers per stage.
    bool activeShaders[kShaderTypeCount] = {false, false};
    bool activeTexGen = false;
    int frameStatsMode = 1;
    // The last matrices set, except that SetViewMatrix puts world back to identity. Dynamic chunk
    // draws copy view and world from here.
    Matrix4x4f world = Matrix4x4f::identity, view = Matrix4x4f::identity, projection = Matrix4x4f::identity;
    // This and the flag below hold the arguments of the last SetNormalizationAndFlip; -1 means it
    // has not been called.
    int lastNormalization = -1;
    bool lastOddNegativeScale = false;
    // Every value SetSRGBWrite was given, in order; GetSRGBWrite answers the last.
    std::vector<bool> sRGBWrites;
    // Three floats per ImmVertex call, so vertex i starts at element 3 * i.
    std::vector<float> immVertices;
    RecordingDynamicVBO dynamicVBO;
    // The buffers still alive, in order of creation. DeleteVBO removes its entry, so pointers
    // taken from here must not be used after that.
    std::vector<RecordingVBO*> createdVBOs;

    void InvalidateState() override;
    void Clear(uint32_t, const float[4], float, int) override;
    DeviceBlendState* MakeBlendState(const GfxBlendState& state) override;
    DeviceDepthState* MakeDepthState(const GfxDepthState& state) override;
    DeviceStencilState* MakeStencilState(const GfxStencilState& state) override;
    DeviceRasterState* MakeRasterState(const GfxRasterState& state) override;
    void ApplyBlendState(const DeviceBlendState*, float) override;
    void ApplyRasterState(const DeviceRasterState*) override;
    void ApplyDepthState(const DeviceDepthState*) override;
    void ApplyStencilState(const DeviceStencilState*, int) override;
    void SetSRGBWrite(bool) override;
    bool GetSRGBWrite() override;
    void SetRevertBackfacing(bool) override;
    void SetWireframe(bool) override;
    bool GetWireframe() const override;
    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void LoadProjectionMatrix(const float matrix[16]) override;
    void GetWorldViewMatrix(float outMatrix[16]) const override;
    const float* GetWorldMatrix() const override;
    const float* GetViewMatrix() const override;
    const float* GetProjectionMatrix() const override;
    const float* GetDeviceProjectionMatrix() const override;
    void SetNormalizationAndFlip(int normalization, bool oddNegativeScale) override;
    void SetFixedFunctionLightingFlags(uint8_t, uint8_t, uint8_t) override;
    void SetFixedFunctionMaterial(const float[4], const float[4], const float[4], const float[4], float) override;
    void SetColor(const float[4]) override;
    void SetViewport(int, int, int, int) override;
    void GetViewport(int outValues[4]) const override;
    void SetScissorRect(int, int, int, int) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override;
    void GetScissorRect(int outValues[4]) const override;
    TextureCombinersHandle MakeTextureCombiners(int count, const TextureCombinerStage* stages) override;
    void FreeTextureCombiners(TextureCombinersHandle& combiners) override;
    void ApplyTextureCombiners(TextureCombinersHandle, const TextureStageValues* values) override;
    void SetTexture(int, int, int, int, int, float) override;
    void SetTextureParams(int, int, int, int, int, bool, int) override;
    void SetTextureTransform(int, int, int, bool, const float[16]) override;
    void SetTextureName(int, const char*) override;
    bool IsShaderActive(int) const override;
    void DestroySubProgram(ShaderLang::SubProgram*) override;
    void DisableLights(int) override;
    void SetLight(int, const GfxVertexLight&) override;
    void SetAmbient(const float[4]) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* buffer) override;
    DynamicVBO& GetDynamicVBO() override;
    GPUSkinningInfo* MakeGPUSkinningInfo() override;
    void FreeGPUSkinningInfo(GPUSkinningInfo*) override;
    void RunGPUSkinning(GPUSkinningInfo*, bool) override;
    void SetGPUSkinningSource(GPUSkinningInfo*, const void*, const void*, bool) override;
    void SetGPUSkinningBones(GPUSkinningInfo*, int, const Matrix4x4f*) override;
    RenderSurfaceHandle MakeRenderColorSurface(int, int, int, int, int, int, int, uint32_t) override;
    RenderSurfaceHandle MakeRenderDepthSurface(int, int, int, int, int, int, uint32_t) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int, RenderSurfaceHandle*, RenderSurfaceHandle, int, int) override;
    // Remembers the flags, then binds as SetRenderTargets.
    void SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel, int face,
                                   uint32_t surfaceFlags) override
    {
        // The log shows this call as "SetRenderTargets", because only the inner call logs. Tests
        // tell the two apart by the flags.
        lastSurfaceFlags = surfaceFlags;
        SetRenderTargets(count, colors, depth, mipLevel, face);
    }
    // A plain SetRenderTargets does not reset it, so it may stem from an earlier binding.
    uint32_t lastSurfaceFlags = 0;
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override;
    void DiscardContents(RenderSurfaceHandle&) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override;
    void UploadTexture2D(int, int, const uint8_t*, int, int, int, int, int, uint32_t, int, int, int) override;
    void UploadTextureSubData2D(int, const uint8_t*, int, int, int, int, int, int, int, int) override;
    void UploadTextureCube(int, const uint8_t*, int, int, int, int, int, uint32_t, int) override;
    void UploadTexture3D(int, const uint8_t*, int, int, int, int, int, int, uint32_t) override;
    void DeleteTextureGL(int) override;
    int GetFrameStatsMode() const override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override;
    void FinishRendering() override;
    void ImmVertex(float x, float y, float z) override;
    void ImmNormal(float, float, float) override;
    void ImmColor(float, float, float, float) override;
    void ImmTexCoordAll(float, float, float) override;
    void ImmTexCoord(int, float, float, float) override;
    void ImmBegin(int) override;
    void ImmEnd() override;
    bool CaptureScreenshot(int, int, int, int, uint8_t*) override;
    bool ReadbackImage(PixelImageRef&, int, int, int, int, int, int) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) override;
    void BeforeDrawCall(bool) override;
    bool IsTextureUnitProjected(int) const override;
    bool IsTextureUnitCubemap(int) const override;
    bool HasActiveTextureMatrices() const override;
    bool HasActiveTexGen() const override;
    void ReloadResources() override;
    void ApplyTextureCombinersPrepared(TextureCombinersHandle, const TexEnvData*, const Vector4f*) override;
    void ApplyShadersPrepared(GpuProgram* const[kShaderTypeCount], const GpuProgramParameters* const[kShaderTypeCount],
                              const uint8_t* const[kShaderTypeCount]) override;
    GpuProgramParameters* MakeShaderParameters(GpuProgram* const[kShaderTypeCount], int) override;

private:
    // Const so that the const getters can log as well; the cast is what lets them append to calls.
    // Reading state through a getter therefore also lengthens the log.
    void Log(const char* name) const { const_cast<RecordingGfxDevice*>(this)->calls.push_back(name); }
    // The four lists own one handle for each distinct description. They never shrink during the
    // device's life, so a handle stays usable until the destructor runs.
    std::vector<DeviceBlendState*> m_BlendStates;
    std::vector<DeviceDepthState*> m_DepthStates;
    std::vector<DeviceStencilState*> m_StencilStates;
    std::vector<DeviceRasterState*> m_RasterStates;
    int m_Viewport[4] = {0, 0, 0, 0};
    int m_Scissor[4] = {0, 0, 0, 0};
    // Kept apart from the rectangle, which outlives a DisableScissor.
    bool m_ScissorEnabled = false;
};

// Installs a recording device as the singleton for the scope, with the given capabilities, and
// puts the previous device and capabilities back afterwards.
class ScopedRecordingGfxDevice
{
public:
    // Without an argument the scope runs with default-constructed capabilities, not with those in
    // force before it. A test that wants to change just one limit of the current set must pass a
    // modified copy.
    explicit ScopedRecordingGfxDevice(int renderer = kGfxRendererOpenGLES20Mobile, const GraphicsCaps& caps = GraphicsCaps());
    ~ScopedRecordingGfxDevice();
    // The device belongs to the scope, so references taken here must not outlive it.
    RecordingGfxDevice& operator*() { return *m_Device; }
    RecordingGfxDevice* operator->() { return m_Device; }

private:
    // Owned by the scope, unlike m_Previous, which is only remembered and put back.
    RecordingGfxDevice* m_Device;
    GfxDevice* m_Previous;
    // A full copy, since the global capabilities are overwritten in place.
    GraphicsCaps m_SavedCaps;
};
