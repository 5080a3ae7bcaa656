#include "Runtime/Camera/ShadowMaps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v && p < (1 << 30))
        p <<= 1;
    return p;
}

int QualityShadowProjection()
{
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    return quality != nullptr ? quality->GetCurrent().shadowProjection : 0;
}

float QualityShadowDistance()
{
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    return quality != nullptr ? quality->GetCurrentShadowDistance() : 0.0f;
}

bool IsEmpty(const MinMaxAABB& box)
{
    const float inf = std::numeric_limits<float>::infinity();
    return (box.m_Min.x == inf && box.m_Min.y == inf && box.m_Min.z == inf) ||
           (box.m_Max.x == -inf && box.m_Max.y == -inf && box.m_Max.z == -inf);
}
} // namespace

float CalculateShadowSphereOffset(const Camera& camera)
{
    const float t = 0.4f * (1.0f - camera.GetFieldOfView() / 180.0f);
    return std::clamp(t, 0.0f, 0.4f);
}

bool CalculateShadowFadeSphere(Camera& camera, Vector3f& inOutCenter, float& inOutRadius)
{
    if (QualityShadowProjection() == 0)
        return false;
    const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();
    Vector3f forward(-worldToCamera.Get(2, 0), -worldToCamera.Get(2, 1), -worldToCamera.Get(2, 2));
    const float length = Magnitude(forward);
    forward = length > 1e-5f ? forward / length : Vector3f(0.0f, 0.0f, 0.0f);
    const float r = std::min(QualityShadowDistance(), camera.GetFar());
    const float t = CalculateShadowSphereOffset(camera);
    inOutCenter = camera.GetPosition() + forward * (t * r);
    inOutRadius = (1.0f - t) * r;
    return true;
}

bool CalculateLightShadowData(Camera& camera, float shadowStrength, Vector4f& outLightShadowData, Vector4f& outFadeCenterAndType)
{
    const float farPlane = camera.GetFar();
    const float c = std::min(farPlane, QualityShadowDistance());
    Vector3f center = camera.GetPosition();
    float radius = c;
    const bool stable = CalculateShadowFadeSphere(camera, center, radius);
    if (radius > 0.0f)
    {
        const float fadeStart = radius - 0.2f * c;
        const float z = 1.0f / (radius - fadeStart);
        outLightShadowData = Vector4f(1.0f - shadowStrength, farPlane / c, z, -fadeStart * z);
    }
    else
        outLightShadowData = Vector4f(1.0f - shadowStrength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
    outFadeCenterAndType = Vector4f(center.x, center.y, center.z, stable ? 1.0f : 0.0f);
    return stable;
}

void CalculateCascadeSplits(float nearPlane, float shadowDistance, int count, float outDistances[kMaxShadowCascades + 1],
                            float outFractions[kMaxShadowCascades + 1])
{
    if (count != 2 && count != 4)
        count = 1;
    outFractions[0] = 0.0f;
    outFractions[count] = 1.0f;
    if (count == 4)
    {
        outFractions[1] = 1.0f / 15.0f;
        outFractions[2] = 3.0f / 15.0f;
        outFractions[3] = 7.0f / 15.0f;
    }
    else if (count == 2)
        outFractions[1] = 1.0f / 3.0f;
    for (int i = 0; i <= count; ++i)
        outDistances[i] = nearPlane + (shadowDistance - nearPlane) * outFractions[i];
    outDistances[0] = nearPlane;
    outDistances[count] = shadowDistance;
}

void ExtendCascadeSplits(int count, float distances[kMaxShadowCascades + 1], float fractions[kMaxShadowCascades + 1])
{
    for (int i = std::max(count, 0) + 1; i <= int(kMaxShadowCascades); ++i)
    {
        distances[i] = distances[i - 1] * 1.1f;
        fractions[i] = fractions[i - 1] * 1.1f;
    }
}

int CalculateShadowCascadeCount(int lightType, bool orthographicCamera, int renderer, int qualityCascades)
{
    if (lightType != 1 || orthographicCamera)
        return 1;
    if (renderer == kGfxRendererOpenGLES20Mobile || renderer == kGfxRendererOpenGLES30 || renderer == 12)
        return 1;
    return qualityCascades == 2 || qualityCascades == 4 ? qualityCascades : 1;
}

int CalculateShadowMapSize(int lightType, int viewportWidth, int viewportHeight, const Rectf& lightRect, int resolutionShift,
                           float videoMemoryMB)
{
    const GraphicsCaps& caps = g_GraphicsCaps;
    const bool large = videoMemoryMB >= 480.0f;
    const int shift = std::max(resolutionShift, 0);
    int p;
    switch (lightType)
    {
    case 1:
        p = NextPowerOfTwo(int(float(std::max(viewportWidth, viewportHeight)) * 3.8f)) >> shift;
        return p < 32 ? 32 : std::min(p, std::min(large ? 4096 : 2048, caps.maxRenderTargetSize));
    case 0:
        p = NextPowerOfTwo(int(2.0f * std::max(viewportWidth * lightRect.width, viewportHeight * lightRect.height))) >> shift;
        return p < 16 ? 16 : std::min(p, std::min(large ? 2048 : 1024, caps.maxRenderTargetSize));
    case 2:
        p = NextPowerOfTwo(int(std::max(viewportWidth * lightRect.width, viewportHeight * lightRect.height))) >> shift;
        return p < 16 ? 16 : std::min(p, std::min(large ? 1024 : 512, caps.maxCubeMapSize));
    default:
        return 128;
    }
}

int ChooseShadowMapFormat(int lightType)
{
    const GraphicsCaps& caps = g_GraphicsCaps;
    if (lightType == 2)
        return caps.supportsRenderToCubemap ? kRTFormatARGB32 : -1;
    if (caps.supportsShadowSamplers && !(lightType == 0 && caps.avoidsNativeShadowsForSpotLights))
        return kRTFormatShadowMap;
    return kRTFormatDepth;
}

bool FitShadowMapToBudget(int& width, int& height, int format, bool cube, int64_t usedBytes, float videoMemoryMB)
{
    const int budgetKB = int(0.3 * (double(videoMemoryMB) * 1024.0 - double(usedBytes) / 1024.0));
    while (CalculateRenderTextureMemorySize(width, height, 1, format, kDepthFormat16, cube ? kTexDimensionCube : kTexDimension2D, false) /
               1024 >=
           budgetKB)
    {
        const bool last = width < 10 || height < 10;
        width /= 2;
        height /= 2;
        if (last)
            break;
    }
    return width >= 5 && height >= 5;
}

void SetCascadedShadowShaderParams(const Matrix4x4f worldToShadow[kMaxShadowCascades], const float splitDistances[kMaxShadowCascades + 1],
                                   const Vector4f splitSpheres[kMaxShadowCascades])
{
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    for (int i = 1; i < kMaxShadowCascades; ++i)
        values.SetMatrixParam(kShaderMatWorld2Shadow + i, worldToShadow[i]);
    values.SetVectorParam(kShaderVecLightSplitsNear, Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]));
    values.SetVectorParam(kShaderVecLightSplitsFar, Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]));
    for (int i = 0; i < kMaxShadowCascades; ++i)
        values.SetVectorParam(kShaderVecShadowSplitSpheres0 + i, splitSpheres[i]);
    values.SetVectorParam(kShaderVecShadowSplitSqRadii, Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
}

RenderTexture* RenderShadowMap(ShadowCullData& cullData, const ActiveLight& activeLight, const MinMaxAABB& receiverBounds,
                               bool excludeLightmapped, Matrix4x4f outWorldToShadow[4])
{
    (void)excludeLightmapped;
    if (IsEmpty(receiverBounds) || cullData.camera == nullptr || activeLight.light == nullptr)
        return nullptr;
    Light& light = *activeLight.light;
    Camera& camera = *cullData.camera;
    GfxDevice& device = GetGfxDevice();
    const int lightType = light.GetType();
    const int shift = 3 - light.GetShadowResolution();
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    const int cascades = CalculateShadowCascadeCount(lightType, camera.GetOrthographic(), device.GetRenderer(),
                                                     quality != nullptr ? quality->GetCurrent().shadowCascades : 1);
    float distances[kMaxShadowCascades + 1], fractions[kMaxShadowCascades + 1];
    CalculateCascadeSplits(camera.GetNear(), cullData.shadowDistance, cascades, distances, fractions);
    ExtendCascadeSplits(cascades, distances, fractions);
    for (int i = cascades; i < kMaxShadowCascades; ++i)
        outWorldToShadow[i].SetZero();

    const Rectf viewport = camera.GetPixelRect(false);
    const float videoMB = g_GraphicsCaps.videoMemoryMB;
    const int size = CalculateShadowMapSize(lightType, int(viewport.width), int(viewport.height), activeLight.screenRect, shift, videoMB);
    int width = size, height = cascades == 2 ? size / 2 : size;
    const int format = ChooseShadowMapFormat(lightType);
    if (format < 0)
        return nullptr;
    const bool cube = lightType == 2;
    if (!FitShadowMapToBudget(width, height, format, cube, device.GetFrameStats().GetRenderTextureBytes(), videoMB))
        return nullptr;
    // A map is taken from the pool only for casters, which the caster culling finds; until that
    // culling is part of the build no light has any, and the loops draw it unshadowed.
    return nullptr;
}
