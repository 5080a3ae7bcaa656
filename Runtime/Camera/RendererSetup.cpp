/*
 * Tells whether a pass can run with the options the quality level offers, and publishes one
 * renderer's lightmap state to the global shader keywords and the device's builtin parameters. The
 * two jobs share no state. What the lightmap setup writes stays in force until something else
 * changes it, so it has to run for each object whose lightmap may differ from the last, before
 * that object is drawn.
 */
#include "Runtime/Camera/RendererSetup.h"

#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/BuiltinTextures.h"

namespace
{
struct LightmapKeywords
{
    int off, on, dirOff, dirOn;
};

const LightmapKeywords& Keywords()
{
    // Looked up once, on the first call, then reused. The initialisers fill the struct by
    // position, so their order must stay off, on, dirOff, dirOn.
    static const LightmapKeywords k = {GetShaderKeywordIndex("LIGHTMAP_OFF"), GetShaderKeywordIndex("LIGHTMAP_ON"),
                                       GetShaderKeywordIndex("DIRLIGHTMAP_OFF"), GetShaderKeywordIndex("DIRLIGHTMAP_ON")};
    return k;
}

void SetLightmapTexture(BuiltinShaderParamValues& values, int slot, int textureID)
{
    BuiltinTextureEntry& entry = values.GetWritableTextureParam(slot);
    entry.textureID = textureID;
    entry.textureDimension = kTexDim2D;
}
}

int GetAvailablePassOptions()
{
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    // Groups as (quality != nullptr && softVegetation) ? 1 : 0, so the null test guards the read.
    return quality != nullptr && quality->GetCurrent().softVegetation ? 1 : 0;
}

bool ShaderPassOptionsSatisfied(int passIndex, Varav::Material& material)
{
    Shader* shader = material.GetShader();
    ShaderLang::Shader* compiled = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (compiled == nullptr)
        return false;
    // passIndex counts within the active subshader, so the same number can name another pass once
    // a different subshader becomes active.
    ShaderLang::SubShader& subShader = compiled->GetActiveSubShader();
    if (passIndex < 0 || passIndex >= int(subShader.passes.size()))
        return false;
    // Only the low 16 bits are requirements here. The XOR turns the available options into the
    // missing ones: with 1 available the missing set is 0xFFFE, and a pass requiring 1 gives 0 and
    // is accepted. With 0 available it gives 1 and is refused. A pass that requires nothing passes
    // either way.
    const int required = subShader.passes[size_t(passIndex)]->GetLightModeAndRequirements() & 0xFFFF;
    return ((GetAvailablePassOptions() ^ 0xFFFF) & required) == 0;
}

bool SetupLightmapForRenderer(const LightmapSettings* settings, int index, const Vector4f& st, bool setMatrix)
{
    const LightmapKeywords& k = Keywords();
    const int32_t* ids = settings != nullptr ? settings->GetLightmapTextureIDs() : nullptr;
    // Each lightmap owns three consecutive IDs, so index 2 reads ids[6], ids[7] and ids[8]. The
    // order of the tests matters: ids is read only once settings and the range of index have been
    // checked.
    if (settings == nullptr || index < 0 || index >= settings->GetLightmapCount() || ids[3 * index] == 0)
    {
        // Both halves of both pairs are written, since the keywords are global and would otherwise
        // keep the choice made for the previous renderer.
        GlobalShaderKeywords.Enable(k.off);
        GlobalShaderKeywords.Disable(k.on);
        GlobalShaderKeywords.Enable(k.dirOff);
        GlobalShaderKeywords.Disable(k.dirOn);
        return false;
    }
    GlobalShaderKeywords.Enable(k.on);
    GlobalShaderKeywords.Disable(k.off);
    const bool directional = settings->GetLightmapsMode() == kDirectionalLightmapsMode;
    if (directional)
    {
        GlobalShaderKeywords.Enable(k.dirOn);
        GlobalShaderKeywords.Disable(k.dirOff);
    }
    else
    {
        GlobalShaderKeywords.Enable(k.dirOff);
        GlobalShaderKeywords.Disable(k.dirOn);
    }
    // Stands in for a missing second or third map, so that those slots don't keep the texture of
    // an earlier renderer.
    const int fallback = GetDefaultTextureIDForDimension(kTexDim2D);
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    SetLightmapTexture(values, kShaderTexLightmap, ids[3 * index]);
    SetLightmapTexture(values, kShaderTexLightmapInd, ids[3 * index + 1] != 0 ? ids[3 * index + 1] : fallback);
    SetLightmapTexture(values, kShaderTexLightmapThird, ids[3 * index + 2] != 0 ? ids[3 * index + 2] : fallback);
    values.SetVectorParam(kShaderVecLightmapST, st);
    if (setMatrix)
    {
        // The same tiling as a matrix: scale on the diagonal, offset in the last column. With st =
        // (0.5, 0.5, 0.25, 0) the coordinate (1, 1) lands on (0.75, 0.5).
        Matrix4x4f m = Matrix4x4f::identity;
        m.Get(0, 0) = st.x;
        m.Get(1, 1) = st.y;
        m.Get(0, 3) = st.z;
        m.Get(1, 3) = st.w;
        values.SetMatrixParam(kShaderMatLightmapMatrix, m);
    }
    return true;
}
