#pragma once
// The values that the engine, not the material, hands to shaders: five index spaces of names
// (per-draw matrices, the per-draw vector, matrices, vectors, textures), the lookup of a uniform
// name in them, the block of current values that every graphics device carries, the vertex-light
// set-up that fills the light vectors, and the per-draw slots of a GPU program's parameter list.
//
// Lookups are exact and case-sensitive. The name maps are built once by the shader-property-name
// start-up and point at the tables' own strings.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4f.h"

#include <cstdint>

struct GfxVertexLight;

enum BuiltinShaderPerDrawMatrixParam
{
    kShaderInstanceMatGLmatrixMvp = 0,
    kShaderInstanceMatGLmatrixModelview0 = 1,
    kShaderInstanceMatObject2World = 2,
    kShaderInstanceMatWorld2Object = 3,
    kShaderInstanceMatGLmatrixTransposeModelview0 = 4,
    kShaderInstanceMatGLmatrixInvtransModelview0 = 5,
    kShaderInstanceMatGLmatrixTexture0 = 6,
    kShaderInstanceMatGLmatrixTexture1 = 7,
    kShaderInstanceMatGLmatrixTexture2 = 8,
    kShaderInstanceMatGLmatrixTexture3 = 9,
    kShaderInstanceMatGLmatrixTexture4 = 10,
    kShaderInstanceMatGLmatrixTexture5 = 11,
    kShaderInstanceMatGLmatrixTexture6 = 12,
    kShaderInstanceMatGLmatrixTexture7 = 13,
    kShaderInstanceMatGlesNormalMatrix = 14,
    kShaderInstanceMatCount = 15
};

enum BuiltinShaderPerDrawVectorParam
{
    kShaderInstanceVecScale = 0,
    kShaderInstanceVecCount = 1
};

enum BuiltinShaderMatrixParam
{
    kShaderMatMatrixV = 0,
    kShaderMatGLmatrixProjection = 1,
    kShaderMatMatrixVP = 2,
    kShaderMatWorldToCamera = 3,
    kShaderMatCameraToWorld = 4,
    kShaderMatWorld2Shadow = 5,
    kShaderMatWorld2Shadow1 = 6,
    kShaderMatWorld2Shadow2 = 7,
    kShaderMatWorld2Shadow3 = 8,
    kShaderMatLightmapMatrix = 9,
    kShaderMatProjector = 10,
    kShaderMatProjectorDistance = 11,
    kShaderMatProjectorClip = 12,
    kShaderMatGUIClipTextureMatrix = 13,
    kShaderMatLightMatrix0 = 14,
    kShaderMatCount = 15
};

enum BuiltinShaderVectorParam
{
    kShaderVecLightColor0 = 0,
    kShaderVecLightColor1 = 1,
    kShaderVecLightColor2 = 2,
    kShaderVecLightColor3 = 3,
    kShaderVecLightColor4 = 4,
    kShaderVecLightColor5 = 5,
    kShaderVecLightColor6 = 6,
    kShaderVecLightColor7 = 7,
    kShaderVecLightPosition0 = 8,
    kShaderVecLightPosition1 = 9,
    kShaderVecLightPosition2 = 10,
    kShaderVecLightPosition3 = 11,
    kShaderVecLightPosition4 = 12,
    kShaderVecLightPosition5 = 13,
    kShaderVecLightPosition6 = 14,
    kShaderVecLightPosition7 = 15,
    kShaderVecSpotDirection0 = 16,
    kShaderVecSpotDirection1 = 17,
    kShaderVecSpotDirection2 = 18,
    kShaderVecSpotDirection3 = 19,
    kShaderVecSpotDirection4 = 20,
    kShaderVecSpotDirection5 = 21,
    kShaderVecSpotDirection6 = 22,
    kShaderVecSpotDirection7 = 23,
    kShaderVecLightAtten0 = 24,
    kShaderVecLightAtten1 = 25,
    kShaderVecLightAtten2 = 26,
    kShaderVecLightAtten3 = 27,
    kShaderVecLightAtten4 = 28,
    kShaderVecLightAtten5 = 29,
    kShaderVecLightAtten6 = 30,
    kShaderVecLightAtten7 = 31,
    kShaderVecGLlightmodelAmbient = 32,
    kShaderVecWorldSpaceLightPos0 = 33,
    kShaderVecLightColor0Forward = 34,
    kShaderVecWorldSpaceCameraPos = 35,
    kShaderVecProjectionParams = 36,
    kShaderVecScreenParams = 37,
    kShaderVecZBufferParams = 38,
    kShaderVecLightPositionRange = 39,
    kShaderVecAmbient = 40,
    kShaderVecLightmapFade = 41,
    kShaderVecShadowOffsets0 = 42,
    kShaderVecShadowOffsets1 = 43,
    kShaderVecShadowOffsets2 = 44,
    kShaderVecShadowOffsets3 = 45,
    kShaderVecLightShadowData = 46,
    kShaderVecLightShadowBias = 47,
    kShaderVecLightSplitsNear = 48,
    kShaderVecLightSplitsFar = 49,
    kShaderVecShadowSplitSpheres0 = 50,
    kShaderVecShadowSplitSpheres1 = 51,
    kShaderVecShadowSplitSpheres2 = 52,
    kShaderVecShadowSplitSpheres3 = 53,
    kShaderVecShadowSplitSqRadii = 54,
    kShaderVecShadowFadeCenterAndType = 55,
    kShaderVecSHAr = 56,
    kShaderVecSHAg = 57,
    kShaderVecSHAb = 58,
    kShaderVecSHBr = 59,
    kShaderVecSHBg = 60,
    kShaderVecSHBb = 61,
    kShaderVecSHC = 62,
    kShaderVecTime = 63,
    kShaderVecSinTime = 64,
    kShaderVecCosTime = 65,
    kShaderVecPiTime = 66,
    kShaderVecDeltaTime = 67,
    kShaderVec4LightPosX0 = 68,
    kShaderVec4LightPosY0 = 69,
    kShaderVec4LightPosZ0 = 70,
    kShaderVec4LightAtten0 = 71,
    kShaderVecLightmapST = 72,
    kShaderVecFogStart = 73,
    kShaderVecFogEnd = 74,
    kShaderVecFogDensity = 75,
    kShaderVecFogColor = 76,
    kShaderVecColorSpaceGrey = 77,
    kShaderVecNPOTScale = 78,
    kShaderVecCameraWorldClipPlanes0 = 79,
    kShaderVecCameraWorldClipPlanes1 = 80,
    kShaderVecCameraWorldClipPlanes2 = 81,
    kShaderVecCameraWorldClipPlanes3 = 82,
    kShaderVecCameraWorldClipPlanes4 = 83,
    kShaderVecCameraWorldClipPlanes5 = 84,
    kShaderVecWhiteTexelSize = 85,
    kShaderVecBlackTexelSize = 86,
    kShaderVecRedTexelSize = 87,
    kShaderVecGrayTexelSize = 88,
    kShaderVecGreyTexelSize = 89,
    kShaderVecGrayscaleRampTexelSize = 90,
    kShaderVecGreyscaleRampTexelSize = 91,
    kShaderVecBumpTexelSize = 92,
    kShaderVecLightmapLegacyTexelSize = 93,
    kShaderVecLightmapTexelSize = 94,
    kShaderVecLightmapIndTexelSize = 95,
    kShaderVecLightmapThirdTexelSize = 96,
    kShaderVecLightTextureB0TexelSize = 97,
    kShaderVecGUIClipTextureTexelSize = 98,
    kShaderVecDitherMaskLODTexelSize = 99,
    kShaderVecRandomRotation16TexelSize = 100,
    kShaderVecGlesFFColor = 101,
    kShaderVecGlesTextureEnvColor0 = 102,
    kShaderVecGlesTextureEnvColor1 = 103,
    kShaderVecGlesTextureEnvColor2 = 104,
    kShaderVecGlesTextureEnvColor3 = 105,
    kShaderVecGlesTextureEnvColor4 = 106,
    kShaderVecGlesTextureEnvColor5 = 107,
    kShaderVecGlesTextureEnvColor6 = 108,
    kShaderVecGlesTextureEnvColor7 = 109,
    kShaderVecGlesFrontMaterialEmission = 110,
    kShaderVecGlesFrontMaterialAmbient = 111,
    kShaderVecGlesFrontMaterialDiffuse = 112,
    kShaderVecGlesFrontMaterialSpecular = 113,
    kShaderVecGlesFrontMaterialShininess = 114,
    kShaderVecGlesAlphaTestReference = 115,
    kShaderVecGlesFogColor = 116,
    kShaderVecGlesFogParams = 117,
    kShaderVecCount = 118
};

enum BuiltinShaderTextureParam
{
    kShaderTexWhite = 0,
    kShaderTexBlack = 1,
    kShaderTexRed = 2,
    kShaderTexGray = 3,
    kShaderTexGrey = 4,
    kShaderTexGrayscaleRamp = 5,
    kShaderTexGreyscaleRamp = 6,
    kShaderTexBump = 7,
    kShaderTexLightmapLegacy = 8,
    kShaderTexLightmap = 9,
    kShaderTexLightmapInd = 10,
    kShaderTexLightmapThird = 11,
    kShaderTexDitherMaskLOD = 12,
    kShaderTexRandomRotation16 = 13,
    kShaderTexCount = 14
};

// The first of each group of eight light vectors; light i is the base + i.
enum
{
    kMaxSupportedVertexLights = 8,
    kShaderVecLightColorBase = kShaderVecLightColor0,
    kShaderVecLightPositionBase = kShaderVecLightPosition0,
    kShaderVecSpotDirectionBase = kShaderVecSpotDirection0,
    kShaderVecLightAttenBase = kShaderVecLightAtten0
};

void InitBuiltinParamNameMaps();
void CleanupBuiltinParamNameMaps();

// On success the index is set; otherwise it is left alone.
bool IsBuiltinPerDrawMatrixParamName(const char* name, int& index);
bool IsBuiltinPerDrawVectorParamName(const char* name, int& index);
bool IsBuiltinVectorParamName(const char* name, int& index);
bool IsBuiltinMatrixParamName(const char* name, int& index);
bool IsBuiltinTextureParamName(const char* name, int& index);

const char* GetBuiltinPerDrawMatrixParamName(int index);
const char* GetBuiltinPerDrawVectorParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinTextureParamName(int index);

// A built-in texture: starts with no texture and an identity texture matrix.
struct BuiltinTextureEntry
{
    int textureID = 0;
    int textureDimension = 0;
    Matrix4x4f matrix = Matrix4x4f::identity;
};

// Embedded in the graphics device. Every vector and matrix starts at zero, except that the x of
// each light position is 1.
class BuiltinShaderParamValues
{
public:
    BuiltinShaderParamValues();

    const Vector4f& GetVectorParam(int index) const { return vectors[index]; }
    Vector4f& GetWritableVectorParam(int index) { return vectors[index]; }
    void SetVectorParam(int index, const Vector4f& value) { vectors[index] = value; }
    const Matrix4x4f& GetMatrixParam(int index) const { return matrices[index]; }
    Matrix4x4f& GetWritableMatrixParam(int index) { return matrices[index]; }
    void SetMatrixParam(int index, const Matrix4x4f& value) { matrices[index] = value; }
    const BuiltinTextureEntry& GetTextureParam(int index) const { return textures[index]; }
    BuiltinTextureEntry& GetWritableTextureParam(int index) { return textures[index]; }
    const Vector4f& GetInstanceVectorParam(int index) const { return scale; }
    void SetInstanceVectorParam(int index, const Vector4f& value) { scale = value; }

    Vector4f vectors[kShaderVecCount];
    // Matrix 0 is the current view matrix.
    Matrix4x4f matrices[kShaderMatCount];
    BuiltinTextureEntry textures[kShaderTexCount];
    // The per-draw vector varav_Scale.
    Vector4f scale;
};

// The per-draw slots of one GPU program: where each per-draw built-in lives in the program, or -1.
struct BuiltinMatrixParamSlot
{
    int gpuIndex = -1;
    int16_t rows = 0;
    int16_t cols = 0;
    int cbID = -1;
};
struct BuiltinVectorParamSlot
{
    int gpuIndex = -1;
    int16_t dim = 0;
    int cbID = -1;
};
struct BuiltinPerDrawParams
{
    BuiltinMatrixParamSlot builtinMatrixSlots[kShaderInstanceMatCount];
    BuiltinVectorParamSlot builtinVectorSlot;
};

// True (and the slot stored) when the name is a per-draw built-in; the caller then does not add it
// as an ordinary parameter.
bool RegisterBuiltinPerDrawMatrixParam(BuiltinPerDrawParams& table, const char* name, int location, int rows, int columns, int cbIndex);
bool RegisterBuiltinPerDrawVectorParam(BuiltinPerDrawParams& table, const char* name, int location, int dimension, int cbIndex);

// Fills light i's colour, view-space position, spot direction and attenuation from the view
// matrix (matrix 0).
void SetupVertexLight(BuiltinShaderParamValues& values, int lightIndex, const GfxVertexLight& light);

// What the program code builds for each texture parameter.
struct TextureUnitRecord
{
    enum
    {
        kDimensionMask = 0x000F,
        kTexGenShift = 4,
        kTexGenMask = 0x00F0,
        kIdentityMatrixBit = 0x0100
    };
    int textureID = 0;
    int reserved = 0;
    float mipBias = 0.0f;
    // Bits 0-3 dimension code, bits 4-7 texture-generation mode, bit 8 identity texture matrix.
    uint16_t flags = 0;
    Matrix4x4f matrix = Matrix4x4f::identity;

    int GetDimension() const { return flags & kDimensionMask; }
    int GetTexGen() const { return (flags & kTexGenMask) >> kTexGenShift; }
    bool IsIdentityMatrix() const { return (flags & kIdentityMatrixBit) != 0; }
};

// Binds the record's texture on the device for resources; units 0-7 also get its transform.
void ApplyTextureUnitRecord(int unit, int sampler, const TextureUnitRecord& record);
