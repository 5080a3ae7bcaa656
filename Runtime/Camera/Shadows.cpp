/*
 * Turns the quality settings, the device's capabilities and a light's type into global shadow
 * keywords, and publishes the values a receiving pass reads. Both keyword setters decide all seven
 * keywords, so the result does not depend on what the previous light left on. The shadow map goes
 * to the global property sheet and the other receiver values to the device's built-in parameters.
 */
#include "Runtime/Camera/Shadows.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTextureFormat.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
struct ShadowKeywords
{
    // The initialiser in ShadowPassKeywords fills these by position, so the order here and the
    // order there must match.
    int off, depth, screen, cube, soft, splitSpheres, native;
};

const ShadowKeywords& ShadowPassKeywords()
{
    static const ShadowKeywords k = {GetShaderKeywordIndex("SHADOWS_OFF"),    GetShaderKeywordIndex("SHADOWS_DEPTH"),
                                     GetShaderKeywordIndex("SHADOWS_SCREEN"), GetShaderKeywordIndex("SHADOWS_CUBE"),
                                     GetShaderKeywordIndex("SHADOWS_SOFT"),   GetShaderKeywordIndex("SHADOWS_SPLIT_SPHERES"),
                                     GetShaderKeywordIndex("SHADOWS_NATIVE")};
    return k;
}

void Switch(int keyword, bool on)
{
    if (on)
        GlobalShaderKeywords.Enable(keyword);
    else
        GlobalShaderKeywords.Disable(keyword);
}
}

bool SoftShadowsEnabled()
{
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    // Without loaded quality settings there is nothing to ask, so the answer is hard shadows at
    // most.
    if (quality == nullptr || g_GraphicsCaps.lacksSoftShadows)
        return false;
    return quality->GetCurrent().shadows > 1 && quality->GetCurrentShadowDistance() > 0.0f;
}

void SetNoShadowKeywords()
{
    const ShadowKeywords& k = ShadowPassKeywords();
    GlobalShaderKeywords.Enable(k.off);
    for (int keyword : {k.depth, k.screen, k.cube, k.soft, k.splitSpheres, k.native})
        GlobalShaderKeywords.Disable(keyword);
}

void SetShadowKeywords(int lightType, int shadowType, bool screen, bool allowSoft)
{
    const ShadowKeywords& k = ShadowPassKeywords();
    GlobalShaderKeywords.Disable(k.off);
    // Cleared up front because the point-light branch below never touches it; a value left by an
    // earlier light would otherwise stay on.
    GlobalShaderKeywords.Disable(k.native);
    Switch(k.soft, shadowType == 2 && allowSoft);
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    const int projection = quality != nullptr ? quality->GetCurrent().shadowProjection : 0;
    // Needs a directional light and shadowProjection 1. With no quality settings projection is 0,
    // which leaves the keyword off.
    Switch(k.splitSpheres, shadowType != 0 && lightType == 1 && projection == 1);
    const GraphicsCaps& caps = g_GraphicsCaps;
    if (screen)
    {
        Switch(k.screen, true);
        Switch(k.depth, false);
        Switch(k.cube, false);
        Switch(k.native, caps.supportsShadowSamplers && !caps.usesShadowCollectorPass);
    }
    else if (lightType == 2)
    {
        Switch(k.cube, true);
        Switch(k.depth, false);
        Switch(k.screen, false);
    }
    else
    {
        Switch(k.depth, true);
        Switch(k.cube, false);
        Switch(k.screen, false);
        // Spot lights can lose native sampling through their own capability flag, while
        // directional lights need just the sampler support.
        Switch(k.native, caps.supportsShadowSamplers && !(lightType == 0 && caps.avoidsNativeShadowsForSpotLights));
    }
}

void SetupShadowReceiverParameters(Camera& camera, const Light& light, RenderTexture* shadowMap, const Matrix4x4f& worldToShadow,
                                   bool zeroFadeRange)
{
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    values.SetMatrixParam(kShaderMatWorld2Shadow, worldToShadow);
    static const FastPropertyName shadowMapName = MakePropertyName("_ShadowMapTexture");
    // With a null map the previously set texture stays in place, as do the texel offsets further
    // down.
    if (GlobalPropertySheet != nullptr && shadowMap != nullptr)
        GlobalPropertySheet->SetTexture(shadowMapName, shadowMap);
    if (light.GetType() == kLightPoint)
    {
        const Vector3f p = light.GetWorldPosition();
        // The fourth component is the reciprocal of the range: a range of 10 is stored as 0.1.
        values.SetVectorParam(kShaderVecLightPositionRange, Vector4f(p.x, p.y, p.z, 1.0f / light.GetRange()));
    }
    Vector4f fade, centerAndType;
    CalculateLightShadowData(camera, light.GetShadowStrength(), fade, centerAndType);
    values.SetVectorParam(kShaderVecLightmapFade, fade);
    // Zeroing drops the last two components here only; kShaderVecLightmapFade above still receives
    // the full fade.
    values.SetVectorParam(kShaderVecLightShadowData, zeroFadeRange ? Vector4f(fade.x, fade.y, 0.0f, 0.0f) : fade);
    values.SetVectorParam(kShaderVecShadowFadeCenterAndType, centerAndType);
    if (shadowMap != nullptr)
    {
        // Half a texel in texture coordinates, so the four offsets are the corners of a one-texel
        // square around the sample point. A map 1024 wide gives x = 0.5 / 1024, about 0.00049.
        const float x = 0.5f / float(shadowMap->GetWidth()), y = 0.5f / float(shadowMap->GetHeight());
        values.SetVectorParam(kShaderVecShadowOffsets0, Vector4f(-x, -y, 0.0f, 0.0f));
        values.SetVectorParam(kShaderVecShadowOffsets1, Vector4f(x, -y, 0.0f, 0.0f));
        values.SetVectorParam(kShaderVecShadowOffsets2, Vector4f(-x, y, 0.0f, 0.0f));
        values.SetVectorParam(kShaderVecShadowOffsets3, Vector4f(x, y, 0.0f, 0.0f));
    }
}
