#pragma once
// The records and codes that cross the graphics device interface: render-state descriptions and
// their interned handles, lights, fog, primitive topology and the tables by which the GLES devices
// translate the codes to GL values. Render-state descriptions are interned once (at shader load)
// and applied by handle; handles are compared by address.

#include <cstdint>

// Compare codes; 0 (disabled) is treated as Always.
enum CompareFunction
{
    kFuncDisabled = 0,
    kFuncNever = 1,
    kFuncLess = 2,
    kFuncEqual = 3,
    kFuncLEqual = 4,
    kFuncGreater = 5,
    kFuncNotEqual = 6,
    kFuncGEqual = 7,
    kFuncAlways = 8,
    kFuncCount = 9
};

enum StencilOp
{
    kStencilOpKeep = 0,
    kStencilOpZero = 1,
    kStencilOpReplace = 2,
    kStencilOpIncrSat = 3,
    kStencilOpDecrSat = 4,
    kStencilOpInvert = 5,
    kStencilOpIncrWrap = 6,
    kStencilOpDecrWrap = 7,
    kStencilOpCount = 8
};

enum BlendMode
{
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendDstColor = 2,
    kBlendSrcColor = 3,
    kBlendOneMinusDstColor = 4,
    kBlendSrcAlpha = 5,
    kBlendOneMinusSrcColor = 6,
    kBlendDstAlpha = 7,
    kBlendOneMinusDstAlpha = 8,
    kBlendSrcAlphaSaturate = 9,
    kBlendOneMinusSrcAlpha = 10,
    kBlendCount = 11
};

enum BlendOp
{
    kBlendOpAdd = 0,
    kBlendOpSub = 1,
    kBlendOpRevSub = 2,
    kBlendOpMin = 3,
    kBlendOpMax = 4,
    kBlendOpCount = 5
};

enum CullMode
{
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2
};

// 3 (volume) has no target on OpenGL ES here; 0 and 1 have none at all.
enum TextureDimension
{
    kTexDimNone = 0,
    kTexDimAny = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4
};

enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStripDeprecated = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
    kPrimitiveTypeCount = 6
};

enum GfxClearFlags
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7
};

enum ShaderType
{
    kShaderVertex = 0,
    kShaderFragment = 1,
    kShaderTypeCount = 2
};

enum FogMode
{
    kFogUnknown = -1,
    kFogDisabled = 0,
    kFogLinear = 1,
    kFogExp = 2,
    kFogExp2 = 3,
    kFogModeCount = 4
};

// Bits 0-1 of the world-matrix type: the normal-scaling mode.
enum NormalizationMode
{
    kNormalizationDisabled = 0,
    kNormalizationScale = 1,
    kNormalizationFull = 2
};
// Bit 2 of the world-matrix type: front faces flip.
enum { kWorldMatrixOddNegativeScale = 4 };

// The primitives drawn by indexCount indices of a topology; 0 for an unknown topology.
inline int GetPrimitiveCount(int indexCount, int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangles: return indexCount / 3;
    case kPrimitiveTriangleStripDeprecated: return indexCount - 2;
    case kPrimitiveQuads: return indexCount / 4 * 2;
    case kPrimitiveLines: return indexCount / 2;
    case kPrimitiveLineStrip: return indexCount - 1;
    case kPrimitivePoints: return indexCount;
    default: return 0;
    }
}

// GL values by code, for the GLES devices.
extern const uint32_t kGLCompareFunction[kFuncCount];
extern const uint32_t kGLStencilOp[kStencilOpCount];
extern const uint32_t kGLBlendFactor[kBlendCount];
extern const uint32_t kGLBlendOp[kBlendOpCount];
// Indexed by dimension code; 0 where there is no GL target.
extern const uint32_t kGLTextureDimension[5];

struct GfxBlendState
{
    int srcBlend = kBlendOne;
    int dstBlend = kBlendZero;
    int srcBlendAlpha = kBlendOne;
    int dstBlendAlpha = kBlendZero;
    int blendOp = kBlendOpAdd;
    int blendOpAlpha = kBlendOpAdd;
    // Bit 3 red, bit 2 green, bit 1 blue, bit 0 alpha.
    int renderTargetWriteMask = 15;
    // Compare code; 0 means no test.
    int alphaTest = kFuncDisabled;
    // Kept, never applied on OpenGL ES.
    uint8_t alphaToMask = 0;
};

// Off only for One, Zero, One, Zero, whatever the operations are.
inline bool IsBlendingEnabled(const GfxBlendState& s)
{
    return !(s.srcBlend == kBlendOne && s.dstBlend == kBlendZero && s.srcBlendAlpha == kBlendOne && s.dstBlendAlpha == kBlendZero);
}

struct GfxDepthState
{
    uint8_t depthWrite = 1;
    int depthFunc = kFuncLess;
};

struct GfxStencilState
{
    uint8_t stencilEnable = 0;
    uint8_t readMask = 255;
    uint8_t writeMask = 255;
    int stencilFuncFront = kFuncAlways;
    int stencilPassOpFront = kStencilOpKeep;
    int stencilFailOpFront = kStencilOpKeep;
    int stencilZFailOpFront = kStencilOpKeep;
    int stencilFuncBack = kFuncAlways;
    int stencilPassOpBack = kStencilOpKeep;
    int stencilFailOpBack = kStencilOpKeep;
    int stencilZFailOpBack = kStencilOpKeep;
};

struct GfxRasterState
{
    int cullMode = kCullBack;
    // Polygon-offset units once converted to float; offset is off when both are zero.
    int depthBias = 0;
    float slopeScaledDepthBias = 0.0f;
};

inline bool IsPolygonOffsetEnabled(const GfxRasterState& s)
{
    return s.depthBias != 0 || s.slopeScaledDepthBias != 0.0f;
}

// Interned handles: each begins with a copy of its description; a device appends the API values it
// derived from it.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};
struct DeviceDepthState
{
    GfxDepthState sourceState;
};
struct DeviceStencilState
{
    GfxStencilState sourceState;
};
struct DeviceRasterState
{
    GfxRasterState sourceState;
};

struct GfxVertexLight
{
    // xyz used; a directional light's xyz is its direction.
    float position[4] = {0, 0, 0, 0};
    float spotDirection[4] = {0, 0, 0, 0};
    float color[4] = {0, 0, 0, 0};
    float range = 0.0f;
    float quadAtten = 0.0f;
    // Degrees; 0 or less is not a spot light.
    float spotAngle = 0.0f;
    // 1 directional, other values positional.
    int type = 0;
};

enum { kLightDirectional = 1 };

struct GfxFogParams
{
    int fogMode = kFogUnknown;
    float color[4] = {0, 0, 0, 0};
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
};

// A float a pass gives by value or by property (resolved through the pass's property sheet);
// property index -1 means the value is used.
struct GfxFloatRef
{
    float value = 0.0f;
    int propertyIndex = -1;
};

// A colour by components or, when vectorIndex is not -1, the sheet's vector of that property.
struct GfxColorRef
{
    GfxFloatRef components[4];
    int vectorIndex = -1;
};

// Renderer kinds the device reports.
enum GfxDeviceRenderer
{
    kGfxRendererNull = 4,
    kGfxRendererOpenGLES20Mobile = 8,
    kGfxRendererOpenGLES30 = 11
};

// Back-buffer depth formats.
enum DepthBufferFormat
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2
};

struct RenderSurfaceBase;
// A device-owned render surface; null when none.
struct RenderSurfaceHandle
{
    RenderSurfaceHandle() : object(nullptr) {}
    explicit RenderSurfaceHandle(RenderSurfaceBase* o) : object(o) {}
    bool IsValid() const { return object != nullptr; }
    void Reset() { object = nullptr; }
    bool operator==(const RenderSurfaceHandle& o) const { return object == o.object; }
    RenderSurfaceBase* object;
};

// A surface as scripts hold it: the instance id of the render texture that owns it (0 for the
// screen) and the device surface, null for the screen's buffer. Scripts' RenderBuffer has this layout.
struct ScriptingRenderBuffer
{
    int32_t renderTextureID;
    RenderSurfaceBase* surface;
};

struct TextureCombinersHandle
{
    TextureCombinersHandle() : object(nullptr) {}
    explicit TextureCombinersHandle(void* o) : object(o) {}
    bool IsValid() const { return object != nullptr; }
    void* object;
};

typedef int ComputeBufferID;
typedef void* ComputeProgramHandle;
typedef void* ConstantBufferHandle;
