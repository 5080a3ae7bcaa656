/*
 * Maps the names of engine-supplied uniforms to indices and back, and fills the light vectors that
 * lit shaders read. A name's position in its table is its index; InitBuiltinParamNameMaps copies
 * tables and aliases into sorted maps for the lookups by name. Until those maps exist these
 * lookups answer false, while the lookups by index read the tables directly and need no start-up.
 * The Register functions build on the lookups to record where a program keeps its per-draw
 * built-ins. SetupVertexLight expects the view matrix to be in the value block already.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Position is meaning here: entry i must be the name of enumerator i in
// BuiltinShaderPerDrawMatrixParam, so a new name goes in at the same place in both.
const char* const kPerDrawMatrixNames[] = {
    "glstate_matrix_mvp",
    "glstate_matrix_modelview0",
    "_Object2World",
    "_World2Object",
    "glstate_matrix_transpose_modelview0",
    "glstate_matrix_invtrans_modelview0",
    "glstate_matrix_texture0",
    "glstate_matrix_texture1",
    "glstate_matrix_texture2",
    "glstate_matrix_texture3",
    "glstate_matrix_texture4",
    "glstate_matrix_texture5",
    "glstate_matrix_texture6",
    "glstate_matrix_texture7",
    "_glesNormalMatrix",
};

const char* const kPerDrawVectorNames[] = {
    "varav_Scale",
};

const char* const kMatrixNames[] = {
    "varav_MatrixV",
    "glstate_matrix_projection",
    "varav_MatrixVP",
    "_WorldToCamera",
    "_CameraToWorld",
    "_World2Shadow",
    "_World2Shadow1",
    "_World2Shadow2",
    "_World2Shadow3",
    "varav_LightmapMatrix",
    "_Projector",
    "_ProjectorDistance",
    "_ProjectorClip",
    "_GUIClipTextureMatrix",
    "_LightMatrix0",
};

// The first 32 entries are four runs of eight, for colour, position, spot direction and
// attenuation. SetupVertexLight reaches light i as base + i, so the runs must stay unbroken: light
// 2's position is 8 + 2 = 10, varav_LightPosition2.
const char* const kVectorNames[] = {
    "varav_LightColor0",
    "varav_LightColor1",
    "varav_LightColor2",
    "varav_LightColor3",
    "varav_LightColor4",
    "varav_LightColor5",
    "varav_LightColor6",
    "varav_LightColor7",
    "varav_LightPosition0",
    "varav_LightPosition1",
    "varav_LightPosition2",
    "varav_LightPosition3",
    "varav_LightPosition4",
    "varav_LightPosition5",
    "varav_LightPosition6",
    "varav_LightPosition7",
    "varav_SpotDirection0",
    "varav_SpotDirection1",
    "varav_SpotDirection2",
    "varav_SpotDirection3",
    "varav_SpotDirection4",
    "varav_SpotDirection5",
    "varav_SpotDirection6",
    "varav_SpotDirection7",
    "varav_LightAtten0",
    "varav_LightAtten1",
    "varav_LightAtten2",
    "varav_LightAtten3",
    "varav_LightAtten4",
    "varav_LightAtten5",
    "varav_LightAtten6",
    "varav_LightAtten7",
    "glstate_lightmodel_ambient",
    "_WorldSpaceLightPos0",
    "_LightColor0",
    "_WorldSpaceCameraPos",
    "_ProjectionParams",
    "_ScreenParams",
    "_ZBufferParams",
    "_LightPositionRange",
    "varav_Ambient",
    "varav_LightmapFade",
    "_ShadowOffsets0",
    "_ShadowOffsets1",
    "_ShadowOffsets2",
    "_ShadowOffsets3",
    "_LightShadowData",
    "varav_LightShadowBias",
    "_LightSplitsNear",
    "_LightSplitsFar",
    "varav_ShadowSplitSpheres0",
    "varav_ShadowSplitSpheres1",
    "varav_ShadowSplitSpheres2",
    "varav_ShadowSplitSpheres3",
    "varav_ShadowSplitSqRadii",
    "varav_ShadowFadeCenterAndType",
    "varav_SHAr",
    "varav_SHAg",
    "varav_SHAb",
    "varav_SHBr",
    "varav_SHBg",
    "varav_SHBb",
    "varav_SHC",
    "_Time",
    "_SinTime",
    "_CosTime",
    "_PiTime",
    "varav_DeltaTime",
    "varav_4LightPosX0",
    "varav_4LightPosY0",
    "varav_4LightPosZ0",
    "varav_4LightAtten0",
    "varav_LightmapST",
    "varav_FogStart",
    "varav_FogEnd",
    "varav_FogDensity",
    "varav_FogColor",
    "varav_ColorSpaceGrey",
    "varav_NPOTScale",
    "varav_CameraWorldClipPlanes0",
    "varav_CameraWorldClipPlanes1",
    "varav_CameraWorldClipPlanes2",
    "varav_CameraWorldClipPlanes3",
    "varav_CameraWorldClipPlanes4",
    "varav_CameraWorldClipPlanes5",
    "white_TexelSize",
    "black_TexelSize",
    "red_TexelSize",
    "gray_TexelSize",
    "grey_TexelSize",
    "grayscaleRamp_TexelSize",
    "greyscaleRamp_TexelSize",
    "bump_TexelSize",
    "lightmap_TexelSize",
    "varav_Lightmap_TexelSize",
    "varav_LightmapInd_TexelSize",
    "varav_LightmapThird_TexelSize",
    "_LightTextureB0_TexelSize",
    "_GUIClipTexture_TexelSize",
    "_DitherMaskLOD_TexelSize",
    "varav_RandomRotation16_TexelSize",
    "_glesFFColor",
    "_glesTextureEnvColor0",
    "_glesTextureEnvColor1",
    "_glesTextureEnvColor2",
    "_glesTextureEnvColor3",
    "_glesTextureEnvColor4",
    "_glesTextureEnvColor5",
    "_glesTextureEnvColor6",
    "_glesTextureEnvColor7",
    "_glesFrontMaterial.emission",
    "_glesFrontMaterial.ambient",
    "_glesFrontMaterial.diffuse",
    "_glesFrontMaterial.specular",
    "_glesFrontMaterial.shininess",
    "_glesAlphaTestReference",
    "_glesFogColor",
    "_glesFogParams",
};

const char* const kTextureNames[] = {
    "white",
    "black",
    "red",
    "gray",
    "grey",
    "grayscaleRamp",
    "greyscaleRamp",
    "bump",
    "lightmap",
    "varav_Lightmap",
    "varav_LightmapInd",
    "varav_LightmapThird",
    "_DitherMaskLOD",
    "varav_RandomRotation16",
};

// These compare lengths alone. Two names swapped within a table still compile, and each would then
// receive the other's value.
static_assert(sizeof(kPerDrawMatrixNames) / sizeof(kPerDrawMatrixNames[0]) == kShaderInstanceMatCount, "one name per index");
static_assert(sizeof(kPerDrawVectorNames) / sizeof(kPerDrawVectorNames[0]) == kShaderInstanceVecCount, "one name per index");
static_assert(sizeof(kMatrixNames) / sizeof(kMatrixNames[0]) == kShaderMatCount, "one name per index");
static_assert(sizeof(kVectorNames) / sizeof(kVectorNames[0]) == kShaderVecCount, "one name per index");
static_assert(sizeof(kTextureNames) / sizeof(kTextureNames[0]) == kShaderTexCount, "one name per index");

struct NameIndex
{
    const char* name;
    int index;
};

// Extra spellings for indices that already have a name. Both varav_World2Shadow and
// varav_World2Shadow0 find index 5, but GetBuiltinMatrixParamName(5) answers _World2Shadow, so an
// alias does not survive a round trip.
const NameIndex kMatrixAliases[] = {
    {"varav_World2Shadow", kShaderMatWorld2Shadow},   {"varav_World2Shadow0", kShaderMatWorld2Shadow},
    {"varav_World2Shadow1", kShaderMatWorld2Shadow1}, {"varav_World2Shadow2", kShaderMatWorld2Shadow2},
    {"varav_World2Shadow3", kShaderMatWorld2Shadow3},
};

const NameIndex kVectorAliases[] = {
    {"glstate_light0_diffuse", kShaderVecLightColor0 + 0},
    {"glstate_light1_diffuse", kShaderVecLightColor0 + 1},
    {"glstate_light2_diffuse", kShaderVecLightColor0 + 2},
    {"glstate_light3_diffuse", kShaderVecLightColor0 + 3},
    {"glstate_light0_position", kShaderVecLightPosition0 + 0},
    {"glstate_light1_position", kShaderVecLightPosition0 + 1},
    {"glstate_light2_position", kShaderVecLightPosition0 + 2},
    {"glstate_light3_position", kShaderVecLightPosition0 + 3},
    {"glstate_light0_spotDirection", kShaderVecSpotDirection0 + 0},
    {"glstate_light1_spotDirection", kShaderVecSpotDirection0 + 1},
    {"glstate_light2_spotDirection", kShaderVecSpotDirection0 + 2},
    {"glstate_light3_spotDirection", kShaderVecSpotDirection0 + 3},
    {"glstate_light0_attenuation", kShaderVecLightAtten0 + 0},
    {"glstate_light1_attenuation", kShaderVecLightAtten0 + 1},
    {"glstate_light2_attenuation", kShaderVecLightAtten0 + 2},
    {"glstate_light3_attenuation", kShaderVecLightAtten0 + 3},
};

// One space's names with their positions plus its aliases, sorted byte-wise by name.
struct NameMap
{
    // One size serves all five spaces, taken from the largest: 118 vector names plus 16 aliases
    // make 134, while the matrices need 15 + 5 = 20. A space that outgrows the vectors must raise
    // it.
    NameIndex entries[kShaderVecCount + sizeof(kVectorAliases) / sizeof(kVectorAliases[0])];
    int count = 0;

    void Build(const char* const* names, int nameCount, const NameIndex* aliases, int aliasCount)
    {
        count = 0;
        for (int i = 0; i < nameCount; ++i)
            entries[count++] = NameIndex{names[i], i};
        for (int i = 0; i < aliasCount; ++i)
            entries[count++] = aliases[i];
        // Find searches with the same strcmp order. A different order here, such as one that
        // ignores case, would make the binary search miss names that are present.
        std::sort(entries, entries + count, [](const NameIndex& a, const NameIndex& b) { return std::strcmp(a.name, b.name) < 0; });
    }

    // The names of a space are distinct, so a binary search finds the same pair as a walk from
    // the start would.
    bool Find(const char* name, int& index) const
    {
        const NameIndex* end = entries + count;
        const NameIndex* it =
            std::lower_bound(entries, end, name, [](const NameIndex& e, const char* n) { return std::strcmp(e.name, n) < 0; });
        // lower_bound stops at the first name not less than the one sought, which may be a
        // different one: _Tim stops at _Time, and this comparison turns it into a miss.
        if (it == end || std::strcmp(it->name, name) != 0)
            return false;
        index = it->index;
        return true;
    }
};

struct BuiltinParamNameMaps
{
    NameMap perDrawMatrices;
    NameMap perDrawVectors;
    NameMap vectors;
    NameMap matrices;
    NameMap textures;
};

BuiltinParamNameMaps* gNameMaps = nullptr;

// The map is chosen by pointer to member, so one null check covers the five spaces. A null name,
// or a call before the maps are built, counts as not found and leaves index untouched.
bool FindName(NameMap BuiltinParamNameMaps::*map, const char* name, int& index)
{
    if (gNameMaps == nullptr || name == nullptr)
        return false;
    return (gNameMaps->*map).Find(name, index);
}

// N is deduced from the table itself, so the range check follows the table's length. An index
// outside it, negative ones included, gives null.
template <int N>
const char* NameAt(const char* const (&names)[N], int index)
{
    return index >= 0 && index < N ? names[index] : nullptr;
}

// Turns a direction without moving it: elements 12 to 14, the translation, are left out. The
// matrix is stored by columns, so m[0], m[4] and m[8] form the first row.
inline Vector3f MultiplyVector3(const Matrix4x4f& m, const float* v)
{
    return Vector3f(m[0] * v[0] + m[4] * v[1] + m[8] * v[2], m[1] * v[0] + m[5] * v[1] + m[9] * v[2],
                    m[2] * v[0] + m[6] * v[1] + m[10] * v[2]);
}
} // namespace

void InitBuiltinParamNameMaps()
{
    if (gNameMaps != nullptr)
        return;
    gNameMaps = VARAV_NEW(BuiltinParamNameMaps, kMemShader)();
    gNameMaps->perDrawMatrices.Build(kPerDrawMatrixNames, kShaderInstanceMatCount, nullptr, 0);
    gNameMaps->perDrawVectors.Build(kPerDrawVectorNames, kShaderInstanceVecCount, nullptr, 0);
    gNameMaps->vectors.Build(kVectorNames, kShaderVecCount, kVectorAliases, int(sizeof(kVectorAliases) / sizeof(kVectorAliases[0])));
    gNameMaps->matrices.Build(kMatrixNames, kShaderMatCount, kMatrixAliases, int(sizeof(kMatrixAliases) / sizeof(kMatrixAliases[0])));
    gNameMaps->textures.Build(kTextureNames, kShaderTexCount, nullptr, 0);
}

void CleanupBuiltinParamNameMaps()
{
    VARAV_DELETE(gNameMaps, kMemShader);
}

bool IsBuiltinPerDrawMatrixParamName(const char* name, int& index) { return FindName(&BuiltinParamNameMaps::perDrawMatrices, name, index); }
bool IsBuiltinPerDrawVectorParamName(const char* name, int& index) { return FindName(&BuiltinParamNameMaps::perDrawVectors, name, index); }
bool IsBuiltinVectorParamName(const char* name, int& index) { return FindName(&BuiltinParamNameMaps::vectors, name, index); }
bool IsBuiltinMatrixParamName(const char* name, int& index) { return FindName(&BuiltinParamNameMaps::matrices, name, index); }
bool IsBuiltinTextureParamName(const char* name, int& index) { return FindName(&BuiltinParamNameMaps::textures, name, index); }

const char* GetBuiltinPerDrawMatrixParamName(int index) { return NameAt(kPerDrawMatrixNames, index); }
const char* GetBuiltinPerDrawVectorParamName(int index) { return NameAt(kPerDrawVectorNames, index); }
const char* GetBuiltinMatrixParamName(int index) { return NameAt(kMatrixNames, index); }
const char* GetBuiltinVectorParamName(int index) { return NameAt(kVectorNames, index); }
const char* GetBuiltinTextureParamName(int index) { return NameAt(kTextureNames, index); }

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    for (int i = 0; i < kShaderMatCount; ++i)
        matrices[i].SetZero();
    // Light positions begin as (1, 0, 0, 0), a unit direction with w 0. A light that was never set
    // up still gives the shader a vector it can normalise, unlike a zero vector.
    for (int i = 0; i < kMaxSupportedVertexLights; ++i)
        vectors[kShaderVecLightPositionBase + i].x = 1.0f;
}

bool RegisterBuiltinPerDrawMatrixParam(BuiltinPerDrawParams& table, const char* name, int location, int rows, int columns, int cbIndex)
{
    int index;
    // index has no value until the lookup succeeds, so nothing may read it before this return.
    if (!IsBuiltinPerDrawMatrixParamName(name, index))
        return false;
    BuiltinMatrixParamSlot& slot = table.builtinMatrixSlots[index];
    slot.gpuIndex = location;
    slot.rows = int16_t(rows);
    slot.cols = int16_t(columns);
    slot.cbID = cbIndex;
    return true;
}

bool RegisterBuiltinPerDrawVectorParam(BuiltinPerDrawParams& table, const char* name, int location, int dimension, int cbIndex)
{
    int index;
    if (!IsBuiltinPerDrawVectorParamName(name, index))
        return false;
    // This space has one name, so one slot suffices and the index found is not needed. A second
    // per-draw vector would call for an array like builtinMatrixSlots.
    table.builtinVectorSlot.gpuIndex = location;
    table.builtinVectorSlot.dim = int16_t(dimension);
    table.builtinVectorSlot.cbID = cbIndex;
    return true;
}

// i must be 0 to 7: a colour index of 8 is already the first position vector. The view matrix is
// read at the time of the call, so a light must be set up again after that matrix changes.
void SetupVertexLight(BuiltinShaderParamValues& values, int i, const GfxVertexLight& light)
{
    const Matrix4x4f& view = values.GetMatrixParam(kShaderMatMatrixV);

    values.SetVectorParam(kShaderVecLightColorBase + i, Vector4f(light.color[0], light.color[1], light.color[2], light.color[3]));

    if (light.type == kLightDirectional)
    {
        // For a directional light, position holds a direction. Negated it points towards the
        // light, and w 0 marks it as having no place. Its length is not corrected here.
        const Vector3f d = MultiplyVector3(view, light.position);
        values.SetVectorParam(kShaderVecLightPositionBase + i, Vector4f(-d.x, -d.y, -d.z, 0.0f));
    }
    else
    {
        // A placed light needs the translation too, and w 1 lets direction() in the generated
        // vertex text reduce to light minus vertex.
        const Vector3f p = view.MultiplyPoint3(Vector3f(light.position[0], light.position[1], light.position[2]));
        values.SetVectorParam(kShaderVecLightPositionBase + i, Vector4f(p.x, p.y, p.z, 1.0f));
    }

    const float rangeSquared = light.range * light.range;
    if (light.spotAngle > 0.0f)
    {
        const Vector3f d = MultiplyVector3(view, light.spotDirection);
        // The cone axis is negated as well, so that its dot product with the vector towards the
        // light is positive inside the cone.
        values.SetVectorParam(kShaderVecSpotDirectionBase + i, Vector4f(-d.x, -d.y, -d.z, 0.0f));
        const float radians = light.spotAngle / 360.0f * 2.0f * 3.1415927f;
        // spotAngle is the full cone in degrees. The outer edge lies at half of it and the inner
        // edge at a quarter. For 60 degrees the cosines are 0.866 and 0.966, a difference of about
        // 0.1.
        const float cosOuter = std::cos(radians / 2.0f);
        const float cosInner = std::cos(radians / 4.0f);
        const float difference = cosInner - cosOuter;
        // The shader clamps (rho - x) * y to 0..1, so 0.866 and about 10 run from 0 at the outer
        // edge to 1 at the inner. A tiny angle can round both cosines to the same value; 1 then
        // avoids dividing by zero.
        values.SetVectorParam(kShaderVecLightAttenBase + i,
                              Vector4f(cosOuter, difference != 0.0f ? 1.0f / difference : 1.0f, light.quadAtten, rangeSquared));
    }
    else
    {
        values.SetVectorParam(kShaderVecSpotDirectionBase + i, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
        // These values switch the cone off in the same formula: (rho + 1) * 1 is at least 1 for
        // any rho from 0 up, and clamps to 1.
        values.SetVectorParam(kShaderVecLightAttenBase + i, Vector4f(-1.0f, 1.0f, light.quadAtten, rangeSquared));
    }
}
