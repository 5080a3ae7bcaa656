#pragma once
// The OpenGL ES 2.0 device: a state-caching translator. It remembers the last value it gave GL for
// each piece of state and issues a GL call only when a request differs; render-state descriptions
// are interned so that applying one compares pointers. Passes without GPU programs draw with one
// small built-in program (position, vertex or constant colour, unit 0 texture). Render targets
// live in RenderTargetsGLES2, vertex buffers in VBOGLES2.
//
// Main thread only, with the shell's context current. The device makes only OpenGL ES 2.0 calls
// (and those of the extensions the capabilities found), even on a 3.x context.

#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <cstring>
#include <map>
#include <tuple>
#include <vector>

class DynamicGLES2VBO;
class GlslGpuProgramGLES;

// Orders state descriptions field by field: comparing their bytes would read the padding, which
// the callers' descriptions leave undefined, and make equal descriptions look different.
struct StateDescriptionLess
{
    static auto Fields(const GfxBlendState& s)
    {
        return std::tie(s.srcBlend, s.dstBlend, s.srcBlendAlpha, s.dstBlendAlpha, s.blendOp, s.blendOpAlpha, s.renderTargetWriteMask,
                        s.alphaTest, s.alphaToMask);
    }
    static auto Fields(const GfxDepthState& s) { return std::tie(s.depthWrite, s.depthFunc); }
    static auto Fields(const GfxStencilState& s)
    {
        return std::tie(s.stencilEnable, s.readMask, s.writeMask, s.stencilFuncFront, s.stencilPassOpFront, s.stencilFailOpFront,
                        s.stencilZFailOpFront, s.stencilFuncBack, s.stencilPassOpBack, s.stencilFailOpBack, s.stencilZFailOpBack);
    }
    static auto Fields(const GfxRasterState& s) { return std::tie(s.cullMode, s.depthBias, s.slopeScaledDepthBias); }
    template <class T>
    bool operator()(const T& a, const T& b) const
    {
        return Fields(a) < Fields(b);
    }
};

struct DeviceStencilStateGLES2 : DeviceStencilState
{
    unsigned int funcFront, failFront, zFailFront, passFront;
    unsigned int funcBack, failBack, zFailBack, passBack;
};

struct DeviceDepthStateGLES2 : DeviceDepthState
{
    unsigned int glFunc;
};

// 220 bytes: position, normal, colour (RGBA bytes, red lowest), 16 texture coordinates of 3 floats.
struct ImmediateVertexGLES20
{
    float position[3];
    float normal[3];
    uint32_t color;
    float texCoords[16][3];
};
static_assert(sizeof(ImmediateVertexGLES20) == 220, "the immediate vertex is 220 bytes");

class GfxDeviceGLES20 : public GfxThreadableDevice
{
public:
    GfxDeviceGLES20();
    ~GfxDeviceGLES20() override;

    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetProjectionYFlip(bool) override {}
    DeviceBlendState* MakeBlendState(const GfxBlendState& state) override;
    DeviceDepthState* MakeDepthState(const GfxDepthState& state) override;
    DeviceStencilState* MakeStencilState(const GfxStencilState& state) override;
    DeviceRasterState* MakeRasterState(const GfxRasterState& state) override;
    void ApplyBlendState(const DeviceBlendState* state, float alphaRef) override;
    void ApplyRasterState(const DeviceRasterState* state) override;
    void ApplyDepthState(const DeviceDepthState* state) override;
    void ApplyStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetRevertBackfacing(bool enable) override;
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }
    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void LoadProjectionMatrix(const float matrix[16]) override;
    void GetWorldViewMatrix(float outMatrix[16]) const override;
    const float* GetWorldMatrix() const override { return m_World.GetPtr(); }
    const float* GetViewMatrix() const override;
    const float* GetProjectionMatrix() const override { return m_Projection.GetPtr(); }
    const float* GetDeviceProjectionMatrix() const override { return m_Projection.GetPtr(); }
    void SetNormalizationAndFlip(int normalization, bool oddNegativeScale) override;
    void SetFixedFunctionLightingFlags(uint8_t lightingEnabled, uint8_t separateSpecular, uint8_t colorMaterial) override;
    void SetFixedFunctionMaterial(const float ambient[4], const float diffuse[4], const float specular[4], const float emissive[4],
                                  float shininess) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int outValues[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorState == 1; }
    void GetScissorRect(int outValues[4]) const override;
    TextureCombinersHandle MakeTextureCombiners(int count, const TextureCombinerStage* stages) override;
    void FreeTextureCombiners(TextureCombinersHandle& combiners) override;
    void ApplyTextureCombiners(TextureCombinersHandle combiners, const TextureStageValues* values) override;
    void SetTexture(int shaderStage, int unit, int sampler, int textureID, int dimension, float mipBias) override;
    // Binds the texture on unit 0 and makes unit 0 the active one, for the calls that change the
    // bound texture (uploads, parameters, storage): those act on the active unit's binding, which a
    // draw may have left on another unit while unit 0 already holds the texture.
    void BindTextureForChange(int textureID, int dimension);
    void SetActiveTextureUnit(int unit);
    void SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMap, int colorSpace) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) override;
    void SetTextureName(int, const char*) override {}
    bool IsShaderActive(int shaderStage) const override;
    void DestroySubProgram(ShaderLang::SubProgram* subProgram) override;
    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float ambient[4]) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* buffer) override;
    DynamicVBO& GetDynamicVBO() override;
    GPUSkinningInfo* MakeGPUSkinningInfo() override { return nullptr; }
    void FreeGPUSkinningInfo(GPUSkinningInfo*) override {}
    void RunGPUSkinning(GPUSkinningInfo*, bool) override {}
    void SetGPUSkinningSource(GPUSkinningInfo*, const void*, const void*, bool) override {}
    void SetGPUSkinningBones(GPUSkinningInfo*, int, const Matrix4x4f*) override {}
    RenderSurfaceHandle MakeRenderColorSurface(int textureID, int width, int height, int samples, int depth, int dimension, int format,
                                               uint32_t createFlags) override;
    RenderSurfaceHandle MakeRenderDepthSurface(int textureID, int width, int height, int samples, int dimension, int depthFormat,
                                               uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface, int mipLevel,
                          int face) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}
    void UploadTexture2D(int textureID, int dimension, const uint8_t* data, int dataSize, int width, int height, int format, int mipCount,
                         uint32_t uploadFlags, int skipMipLevels, int usageMode, int colorSpace) override;
    void UploadTextureSubData2D(int textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width, int height,
                                int format, int colorSpace) override;
    void UploadTextureCube(int textureID, const uint8_t* data, int dataSize, int faceDataSize, int size, int format, int mipCount,
                           uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(int textureID, const uint8_t* data, int dataSize, int width, int height, int depth, int format, int mipCount,
                         uint32_t uploadFlags) override;
    void DeleteTextureGL(int textureID) override;
    int GetFrameStatsMode() const override { return 1; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    bool HandleInvalidState() override { return true; }
    void FinishRendering() override;
    void ImmVertex(float x, float y, float z) override;
    void ImmNormal(float x, float y, float z) override;
    void ImmColor(float r, float g, float b, float a) override;
    void ImmTexCoordAll(float x, float y, float z) override;
    void ImmTexCoord(int unit, float x, float y, float z) override;
    void ImmBegin(int type) override;
    void ImmEnd() override;
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(PixelImageRef& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void BeforeDrawCall(bool immediateMode) override;
    bool IsTextureUnitProjected(int unit) const override;
    bool IsTextureUnitCubemap(int unit) const override;
    bool HasActiveTextureMatrices() const override;
    bool HasActiveTexGen() const override;
    void ReloadResources() override;
    int GetDefaultRTFormat() const override;
    int GetDefaultHDRRTFormat() const override;
    intptr_t GetNativeTexturePointer(int textureID) override;
    void ApplyTextureCombinersPrepared(TextureCombinersHandle combiners, const TexEnvData* texEnvData, const Vector4f* texColors) override;
    void ApplyShadersPrepared(GpuProgram* const programs[kShaderTypeCount], const GpuProgramParameters* const params[kShaderTypeCount],
                              const uint8_t* const paramsBuffer[kShaderTypeCount]) override;
    GpuProgramParameters* MakeShaderParameters(GpuProgram* const programs[kShaderTypeCount], int fogMode) override;

    // The draw paths say whether their vertex layout feeds the colour channel; without it the
    // constant colour is drawn.
    void SetVertexColorsPresent(bool present) { m_VertexColorsPresent = present; }
    // Enables exactly the attribute arrays of the mask (bit i = attribute i), each only on change.
    void SetEnabledVertexAttributes(uint32_t mask);
    int GetActiveTextureUnitCount() const { return m_ActiveUnitCount; }
    // The draw paths name the topology of the draw they are about to issue (5 points).
    void SetCurrentPrimitiveType(int type) { m_PrimitiveType = type; }
    // For tests: the programs generated so far.
    size_t GetFixedFunctionProgramCount() const { return m_FixedPrograms.size(); }
    // For tests and the benchmark: while bypassed every state request goes to GL.
    void SetStateCacheBypassed(bool bypassed) { m_BypassCache = bypassed; }

protected:
    // The OpenGL ES 3.0 device shares this device's state cache, fixed-function program and
    // immediate-mode records; it constructs them without the OpenGL ES 2.0 render targets and
    // answers the render-target questions below from its own framebuffers.
    struct SharedConstruction
    {
    };
    explicit GfxDeviceGLES20(SharedConstruction);
    virtual void BindPendingTarget();
    virtual bool IsColorTargetDepthOnly() const;
    virtual int GetCurrentColorSamples() const;
    virtual void IssueViewport();
    virtual void IssueScissor();
    // The shading-language version of the generated fixed-function texts.
    virtual int FixedFunctionShaderVersion() const { return 200; }

    void SetFrontFace();
    void ResetTextureUnit(int unit);
    void ApplyFixedFunctionProgram();
    // The per-draw built-ins (matrices, varav_Scale) of the GLSL program in use.
    void SetPerDrawUniforms();
    // The pending property values of the next draw over the applied program's own.
    void ApplyPendingPropertyValues();
    // The per-draw built-in matrices of the current world, view and projection, once per draw.
    struct PerDrawMatricesGLES
    {
        Matrix4x4f mvp, inverseWorld, transposedView, invTransView;
    };
    void ComputePerDrawMatrices(PerDrawMatricesGLES& out) const;
    // A built-in matrix (kShaderInstanceMat*) of the computed ones or of the texture units.
    const float* GetPerDrawMatrix(const PerDrawMatricesGLES& matrices, int builtin) const;
    void DrawImmediateBatch();
    void DeleteImmediateIndexBuffer();

    typedef std::map<GfxBlendState, DeviceBlendState, StateDescriptionLess,
                     stl_allocator<std::pair<const GfxBlendState, DeviceBlendState>, kMemGfxDevice>>
        BlendMap;
    typedef std::map<GfxDepthState, DeviceDepthStateGLES2, StateDescriptionLess,
                     stl_allocator<std::pair<const GfxDepthState, DeviceDepthStateGLES2>, kMemGfxDevice>>
        DepthMap;
    typedef std::map<GfxStencilState, DeviceStencilStateGLES2, StateDescriptionLess,
                     stl_allocator<std::pair<const GfxStencilState, DeviceStencilStateGLES2>, kMemGfxDevice>>
        StencilMap;
    typedef std::map<GfxRasterState, DeviceRasterState, StateDescriptionLess,
                     stl_allocator<std::pair<const GfxRasterState, DeviceRasterState>, kMemGfxDevice>>
        RasterMap;

    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
    mutable Matrix4x4f m_WorldView;
    mutable int m_MatrixDirty;

    TextureUnitStateGLES m_Units[16];
    int m_ActiveUnitCount;
    bool m_ProgramActive;
    int m_LightTypes[8];
    int m_LightCount;
    float m_AlphaRef;
    int m_AlphaFunc;
    uint8_t m_ColorMaterial;
    uint8_t m_LightingOn;
    uint8_t m_SeparateSpecular;
    bool m_VertexColorsPresent;
    int m_DepthFunc;
    int m_DepthWrite;
    int m_Blending;
    int m_BlendFactors[4];
    int m_BlendEquations[2];
    int m_CullMode;
    bool m_OddNegativeScale;
    bool m_UserBackfaceFlip;
    int m_Normalization;
    int m_ScissorState;
    float m_MaterialDiffuse[4], m_MaterialAmbient[4], m_MaterialSpecular[4], m_MaterialEmission[4];
    float m_Ambient[4];
    float m_Shininess;
    float m_PolygonOffset[2];
    int m_ColorMask;
    float m_ConstantColor[4];
    int m_ActiveTextureUnit;
    uint32_t m_PositionTexGenUnits;
    uint32_t m_NormalTexGenUnits;
    uint32_t m_EnabledAttributes;
    DynamicGLES2VBO* m_DynamicVBO;
    int m_Viewport[4];
    int m_Scissor[4];
    BlendMap m_BlendStates;
    DepthMap m_DepthStates;
    StencilMap m_StencilStates;
    RasterMap m_RasterStates;
    const DeviceBlendState* m_CurrentBlend;
    const DeviceDepthState* m_CurrentDepth;
    const DeviceStencilState* m_CurrentStencil;
    int m_StencilRef;
    const DeviceRasterState* m_CurrentRaster;
    bool m_BypassCache;

    // Immediate mode.
    std::vector<ImmediateVertexGLES20, stl_allocator<ImmediateVertexGLES20, kMemImmediateGeometry>> m_ImmVertices;
    ImmediateVertexGLES20 m_ImmCurrent;
    int m_ImmMode;
    uint16_t* m_ImmQuadIndices;
    unsigned int m_ImmQuadBuffer;

    // The program last given to glUseProgram; -1 unknown.
    int m_ProgramInUse;
    // The parameter list of the GLSL program applied last (while m_ProgramActive), or of the
    // fixed-function program of the last draw.
    const GpuProgramParameters* m_ActiveProgramParams;
    // The GLSL program applied last and the variant it chose, which a draw's property values go to.
    GlslGpuProgramGLES* m_ActiveGlslProgram = nullptr;
    int m_ActiveGlslVariant = 0;
    bool m_UsesGLES2RenderTargets;
    // The topology of the draw about to be issued (points need a point size in the text).
    int m_PrimitiveType;

    // Passes without GPU programs: programs generated per fixed-function key, and their shaders
    // by the fields each text reads, so programs that differ in one stage share the other.
    typedef std::map<FixedFunctionStateGLES, FixedFunctionProgramGLES*, FixedFunctionProgramLess,
                     stl_allocator<std::pair<const FixedFunctionStateGLES, FixedFunctionProgramGLES*>, kMemGfxDevice>>
        FixedProgramMap;
    typedef std::map<FixedFunctionStateGLES, unsigned int, FixedFunctionVertexLess,
                     stl_allocator<std::pair<const FixedFunctionStateGLES, unsigned int>, kMemGfxDevice>>
        FixedVertexShaderMap;
    typedef std::map<FixedFunctionStateGLES, unsigned int, FixedFunctionFragmentLess,
                     stl_allocator<std::pair<const FixedFunctionStateGLES, unsigned int>, kMemGfxDevice>>
        FixedFragmentShaderMap;
    FixedProgramMap m_FixedPrograms;
    FixedVertexShaderMap m_FixedVertexShaders;
    FixedFragmentShaderMap m_FixedFragmentShaders;
    // Deletes the GL objects of the caches when the context still has them.
    void ClearFixedFunctionCaches(bool deleteGLObjects);
};

// Fills g_GraphicsCaps for OpenGL ES 2.0 and constructs the device; the context must be current.
GfxDevice* CreateGfxDeviceGLES20();
