/*
 * Produces the depth map of a shadow-casting light and the matrices that take world positions into
 * it. RenderShadowMap drives the work: it writes the cascade fields of ShadowCullData, settles
 * size and format, takes a temporary texture, collects the casters and hands over to the spot,
 * point or directional routine. Those set the light's matrices and end in RenderShadowCasters,
 * which draws the records whose cascadeMask has the bit of the requested pass. The masks therefore
 * have to be right before a draw: the point routine rewrites them per cube face, and the
 * directional one lets CullCasterCascades compute them. The remaining functions compute fade,
 * split and size values or hand them to the shaders.
 */
#include "Runtime/Camera/ShadowMaps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Geometry/Frustum.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Geometry/PolygonClipping.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderBatcher.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTexturePool.h"

namespace
{
// Doubles p from 1 until it reaches v, so v of 1 or less gives 1 and 1000 gives 1024. The bound of
// 1 << 30 stops the doubling before the signed shift could overflow.
int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v && p < (1 << 30))
        p <<= 1;
    return p;
}

// Without loaded settings the result is 0, which CalculateShadowFadeSphere treats as having no
// sphere; the directional map uses the stable fit for the value 1.
int QualityShadowProjection()
{
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    return quality != nullptr ? quality->GetCurrent().shadowProjection : 0;
}

// Without loaded settings the distance is 0, which makes CalculateLightShadowData take its
// zero-radius branch.
float QualityShadowDistance()
{
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    return quality != nullptr ? quality->GetCurrentShadowDistance() : 0.0f;
}

// A box counts as empty when all three components of its minimum are +infinity or all three of its
// maximum are -infinity. A single infinite component is not enough.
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

// Centre offset and radius add up to r, so the sphere touches the shadow distance straight ahead:
// with r = 100 and an offset of 0.267 the centre lies 26.7 ahead and the radius is 73.3. When it
// returns false both arguments keep the caller's values, which CalculateLightShadowData uses as
// its defaults.
bool CalculateShadowFadeSphere(Camera& camera, Vector3f& inOutCenter, float& inOutRadius)
{
    if (QualityShadowProjection() == 0)
        return false;
    // The third row of the view matrix is the camera's backward axis, as views look down -z, hence
    // the negation.
    const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();
    Vector3f forward(-worldToCamera.Get(2, 0), -worldToCamera.Get(2, 1), -worldToCamera.Get(2, 2));
    const float length = Magnitude(forward);
    // A degenerate axis becomes zero instead of being divided by a tiny length; the sphere then
    // stays centred on the camera.
    forward = length > 1e-5f ? forward / length : Vector3f(0.0f, 0.0f, 0.0f);
    const float r = std::min(QualityShadowDistance(), camera.GetFar());
    const float t = CalculateShadowSphereOffset(camera);
    inOutCenter = camera.GetPosition() + forward * (t * r);
    inOutRadius = (1.0f - t) * r;
    return true;
}

// The z and w outputs form a linear ramp, distance * z + w, that is 0 at fadeStart and 1 at the
// radius. With a radius and c of 100 the fade starts at 80, z is 0.05 and w is -4. The fade is a
// fifth of c long even when the stable sphere makes the radius smaller than c.
bool CalculateLightShadowData(Camera& camera, float shadowStrength, Vector4f& outLightShadowData, Vector4f& outFadeCenterAndType)
{
    const float farPlane = camera.GetFar();
    const float c = std::min(farPlane, QualityShadowDistance());
    Vector3f center = camera.GetPosition();
    float radius = c;
    const bool stable = CalculateShadowFadeSphere(camera, center, radius);
    // A positive radius implies a positive c, so farPlane / c has no zero divisor here. Otherwise
    // the ramp is the constant 1, its end value at any distance.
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

// Four cascades take 1, 2, 4 and 8 fifteenths of the range, each twice as long as the one before.
// With a near plane of 1 and a shadow distance of 151 the distances are 1, 11, 31, 71 and 151.
// Entries past count are left unwritten; ExtendCascadeSplits fills them.
void CalculateCascadeSplits(float nearPlane, float shadowDistance, int count, float outDistances[kMaxShadowCascades + 1],
                            float outFractions[kMaxShadowCascades + 1])
{
    // Any other count is handled as a single cascade, the same fallback as in
    // CalculateShadowCascadeCount.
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
    // The ends are stored again so that rounding in the interpolation cannot shift them off the
    // exact near plane and shadow distance.
    outDistances[0] = nearPlane;
    outDistances[count] = shadowDistance;
}

// Continues from the last valid entry, so it has to run after CalculateCascadeSplits. Every
// further slot is 10% larger than the previous one: two cascades ending at 100 get 110 and 121 in
// slots 3 and 4. This keeps the values increasing, as all slots are uploaded together whatever the
// cascade count.
void ExtendCascadeSplits(int count, float distances[kMaxShadowCascades + 1], float fractions[kMaxShadowCascades + 1])
{
    for (int i = std::max(count, 0) + 1; i <= int(kMaxShadowCascades); ++i)
    {
        distances[i] = distances[i - 1] * 1.1f;
        fractions[i] = fractions[i - 1] * 1.1f;
    }
}

// Yields 1, 2 or 4, the counts CalculateCascadeSplits and the tile layout of the directional map
// can handle. Everything but a directional light (type 1) seen by a perspective camera gets a
// single map.
int CalculateShadowCascadeCount(int lightType, bool orthographicCamera, int renderer, int qualityCascades)
{
    if (lightType != 1 || orthographicCamera)
        return 1;
    if (renderer == kGfxRendererOpenGLES20Mobile || renderer == kGfxRendererOpenGLES30 || renderer == 12)
        return 1;
    return qualityCascades == 2 || qualityCascades == 4 ? qualityCascades : 1;
}

// The size follows the pixels the light covers, with lightRect as a fraction of the viewport. A
// directional light at 1920 x 1080 gives 1920 * 3.8 = 7296, rounded up to 8192. The shift comes
// before the caps: with a cap of 4096, shifts 0 and 1 both end at 4096 and shift 2 gives 2048.
// Very small results are raised to 32 or 16, and an unknown light type gets 128.
int CalculateShadowMapSize(int lightType, int viewportWidth, int viewportHeight, const Rectf& lightRect, int resolutionShift,
                           float videoMemoryMB)
{
    const GraphicsCaps& caps = g_GraphicsCaps;
    const bool large = videoMemoryMB >= 480.0f;
    // Negative shifts are raised to 0, since shifting by a negative count is undefined.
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

// Point lights (type 2) need a colour cube map; -1 says there is no usable format, and
// RenderShadowMap then gives up. Other lights prefer the native shadow format and fall back to a
// plain depth texture, which spot lights (type 0) also get where the capabilities ask for it.
int ChooseShadowMapFormat(int lightType)
{
    const GraphicsCaps& caps = g_GraphicsCaps;
    if (lightType == 2)
        return caps.supportsRenderToCubemap ? kRTFormatARGB32 : -1;
    if (caps.supportsShadowSamplers && !(lightType == 0 && caps.avoidsNativeShadowsForSpotLights))
        return kRTFormatShadowMap;
    return kRTFormatDepth;
}

// Halves both sides, which keeps their ratio, until the texture takes less than 30% of the video
// memory not yet used by render textures. With 512 MB in total and 112 MB used the budget is 0.3 *
// 400 MB = 120 MB. Width and height are changed even when the result is false.
bool FitShadowMapToBudget(int& width, int& height, int format, bool cube, int64_t usedBytes, float videoMemoryMB)
{
    // Becomes zero or negative once render textures fill the memory; no size fits then, and the
    // loop ends through its size limit.
    const int budgetKB = int(0.3 * (double(videoMemoryMB) * 1024.0 - double(usedBytes) / 1024.0));
    while (CalculateRenderTextureMemorySize(width, height, 1, format, kDepthFormat16, cube ? kTexDimensionCube : kTexDimension2D, false) /
               1024 >=
           budgetKB)
    {
        // Tested before the halving: a side below 10 drops to 4 or less, so leaving through the
        // break always makes the function return false.
        const bool last = width < 10 || height < 10;
        width /= 2;
        height /= 2;
        if (last)
            break;
    }
    return width >= 5 && height >= 5;
}

// Cascade i lies between component i of the near vector and component i of the far vector, which
// is why the second starts one distance later. The w of a split sphere is already its squared
// radius.
void SetCascadedShadowShaderParams(const Matrix4x4f worldToShadow[kMaxShadowCascades], const float splitDistances[kMaxShadowCascades + 1],
                                   const Vector4f splitSpheres[kMaxShadowCascades])
{
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    // Starts at 1: the matrix of cascade 0 is not set here and remains the caller's job.
    for (int i = 1; i < kMaxShadowCascades; ++i)
        values.SetMatrixParam(kShaderMatWorld2Shadow + i, worldToShadow[i]);
    values.SetVectorParam(kShaderVecLightSplitsNear, Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]));
    values.SetVectorParam(kShaderVecLightSplitsFar, Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]));
    for (int i = 0; i < kMaxShadowCascades; ++i)
        values.SetVectorParam(kShaderVecShadowSplitSpheres0 + i, splitSpheres[i]);
    values.SetVectorParam(kShaderVecShadowSplitSqRadii, Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
}

namespace
{
// The name is created on the first call and reused afterwards; InitShadowKeywords makes that first
// call ahead of rendering.
FastPropertyName ShadowProjectionParamsName()
{
    static const FastPropertyName name = MakePropertyName("_ShadowProjectionParams");
    return name;
}

void SetShadowProjectionParams(float zNear, float zFar)
{
    if (GlobalPropertySheet != nullptr)
        GlobalPropertySheet->SetVector(ShadowProjectionParamsName(), Vector4f(0.0f, zNear, zFar, 0.0f));
}

// Clip space -1 .. 1 to texture space 0 .. 1.
const Matrix4x4f& ClipToTexture()
{
    // The last four values are the translation, so -1 maps to -0.5 + 0.5 = 0 and 1 maps to 1.
    // Depth is remapped in the same way as x and y.
    static const Matrix4x4f m(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f);
    return m;
}

// Depth 1 is the farthest value, so texels that no caster covers read as unobstructed. White does
// the same for maps that keep their depth in colour.
void ClearShadowTarget(GfxDevice& device)
{
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    device.Clear(kGfxClearAll, white, 1.0f, 0);
}

void SetLightViewProjection(GfxDevice& device, const Matrix4x4f& view, const Matrix4x4f& projection)
{
    device.LoadProjectionMatrix(projection.GetPtr());
    device.SetViewMatrix(view.GetPtr());
    SetClippingPlaneShaderProps();
}

// The view of a light whose forward is +z: the engine's views look down -z.
Matrix4x4f LightView(const Matrix4x4f& worldToLight)
{
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    return flip * worldToLight;
}

// Draws one perspective view down the light's axis. The near plane sits at 4% of the range, so a
// range of 10 covers depths 0.4 to 10. The pass uses mask bit 0 as the casters were collected,
// since a spot light has no cascades.
void RenderSpotShadowMap(ShadowCullData& data, const Light& light, RenderTexture& map, const dynamic_array<ShadowCasterRecord>& casters,
                         const dynamic_array<ShadowCasterEntry>& entries, Matrix4x4f& outWorldToShadow)
{
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(&map, 0, -1, 0);
    ClearShadowTarget(device);
    const Matrix4x4f view = LightView(light.GetWorldToLocalMatrix());
    const float zNear = 0.04f * light.GetRange(), zFar = light.GetRange();
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), zNear, zFar);
    SetLightViewProjection(device, view, projection);
    device.GetBuiltinParamValues().SetVectorParam(kShaderVecLightShadowBias, Vector4f(light.GetShadowBias(), 0.0f, 0.0f, 0.0f));
    // Applied from right to left: world to light view, to clip space, to texture coordinates.
    outWorldToShadow = ClipToTexture() * projection * view;
    SetShadowProjectionParams(zNear, zFar);
    RenderShadowCasters(0, casters, entries, data);
}

// Renders the six cube faces one after the other with the same 90 degree projection, which
// together cover all directions. It gives back no world-to-shadow matrix; the shaders get the
// light's position and inverse range instead.
void RenderPointShadowMap(ShadowCullData& data, const Light& light, RenderTexture& map, dynamic_array<ShadowCasterRecord>& casters,
                          const dynamic_array<ShadowCasterEntry>& entries)
{
    GfxDevice& device = GetGfxDevice();
    const Vector3f position = light.GetWorldPosition();
    const float range = light.GetRange();
    device.GetBuiltinParamValues().SetVectorParam(kShaderVecLightPositionRange, Vector4f(position.x, position.y, position.z, 1.0f / range));
    // The far plane lies 1% beyond the range so that surfaces right at the range are not clipped.
    // The near plane is at most 0.01 and shrinks with ranges below 1: a range of 0.5 gives 0.005.
    const float zNear = std::min(0.01f, 0.01f * range), zFar = 1.01f * range;
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, zNear, zFar);
    for (int face = 0; face < 6; ++face)
    {
        RenderTexture::SetActive(&map, 0, face, 0);
        ClearShadowTarget(device);
        const Matrix4x4f view = CubeFaceViewMatrix(face, position);
        SetLightViewProjection(device, view, projection);
        SetShadowProjectionParams(zNear, zFar);
        Vector4f p[6];
        ExtractProjectionPlanes(projection * view, p);
        Plane planes[6];
        for (int i = 0; i < 6; ++i)
            planes[i] = Plane(p[i].x, p[i].y, p[i].z, p[i].w);
        // The mask is overwritten for every face, always in bit 0, because each face is drawn as
        // pass 0. The value 15 selects planes 0 to 3, the sides of the face's pyramid, and leaves
        // near and far untested.
        for (ShadowCasterRecord& caster : casters)
            caster.cascadeMask = IntersectAABBPlaneMask(*caster.worldAABB, planes, 15) ? 1u : 0u;
        RenderShadowCasters(0, casters, entries, data);
    }
}

// Camera-space length of the far corner direction over the far distance.
float FarCornerRatio(Camera& camera)
{
    // For a square view of 60 degrees the far corner is at (0.577, 0.577, 1) times the far
    // distance, so the ratio is about 1.29. A projection that cannot be undone, or a far distance
    // of zero, gives 0, and the caller then keeps its scale of 1.
    const float zNear = camera.GetNear(), zFar = camera.GetFar();
    Matrix4x4f inverse;
    InvertMatrix4x4Full(camera.GetImplicitProjectionMatrix(zNear, zFar).GetPtr(), inverse.GetPtr());
    Vector3f corner;
    if (!inverse.PerspectiveMultiplyPoint3(Vector3f(1.0f, 1.0f, 1.0f), corner))
        corner = Vector3f(0.0f, 0.0f, 0.0f);
    return zFar > 0.0f ? Magnitude(corner) / zFar : 0.0f;
}

// Works in the light's axes in two passes over the cascades. The first fits a box around each
// cascade and builds its matrices; the second draws into the tiles. CullCasterCascades runs in
// between because it needs the depth range, sphere and empty flag of every cascade.
void RenderDirectionalShadowMap(ShadowCullData& data, const Light& light, RenderTexture& map, dynamic_array<ShadowCasterRecord>& casters,
                                const dynamic_array<ShadowCasterEntry>& entries, const MinMaxAABB& receivers, const MinMaxAABB& inViewCasters,
                                Matrix4x4f outWorldToShadow[kMaxShadowCascades])
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = *data.camera;
    RenderTexture::SetActive(&map, 0, -1, 0);
    ClearShadowTarget(device);
    const int cascades = data.shadowCascades;
    // One cascade fills the map, two lie side by side and four form a 2 x 2 grid. RenderShadowMap
    // halves the height for two, so a 2048 x 1024 map still has square 1024 tiles.
    const int columns = cascades == 1 ? 1 : 2, rows = cascades == 4 ? 2 : 1;
    const int tileWidth = map.GetWidth() / columns, tileHeight = map.GetHeight() / rows;
    const bool stable = QualityShadowProjection() == 1;

    // The scale on the shadow distance at which the frustum's far corners lie on the fade sphere.
    // A corner at depth k has length q * k; setting its distance to a centre at o equal to the
    // radius 1 - o gives q²k² - 2ok - (1 - 2o) = 0, and k is the positive root. With q² = 1.667
    // and o = 0.267, k is about 0.71, so a distance of 100 is cut at 71.
    float k = 1.0f;
    if (stable)
    {
        const float o = CalculateShadowSphereOffset(camera);
        const float q = FarCornerRatio(camera);
        if (q > 0.0f)
            k = (o + std::sqrt(o * o + q * q * (1.0f - 2.0f * o))) / (q * q);
    }
    const float zNear = data.cameraNear, zFar = data.cameraFar;
    // The part of the near to far range that shadows cover, by which the split percentages are
    // scaled. Near 1, far 1001 and distance 101 give 0.1 when k is 1. It is zero or negative if
    // nothing is covered, which marks the cascades empty below.
    const float g = zFar > zNear ? (data.shadowDistance * k - zNear) / (zFar - zNear) : 0.0f;

    Vector3f frustum[8];
    ExtractFrustumCorners(data.clipToWorld, frustum);
    const Matrix4x4f& lightToWorld = light.GetLocalToWorldMatrix();
    Vector3f right = lightToWorld.GetAxisX(), up = lightToWorld.GetAxisY(), forward = lightToWorld.GetAxisZ();
    // The axes must have unit length, since the dot products below are used as world distances and
    // a scaled light transform would distort them.
    right = Normalize(right);
    up = Normalize(up);
    forward = Normalize(forward);
    const Vector3f casterCenter = inViewCasters.GetCenter();
    // Every point of the caster box is within one extent length of its centre, so starting 1.2
    // lengths back puts all in-view casters in front of the origin.
    const Vector3f origin = casterCenter - forward * (1.2f * Magnitude(inViewCasters.GetExtent()));
    // The depth range of casters and receivers along the light.
    MinMaxAABB both = inViewCasters;
    both.Encapsulate(receivers.m_Min);
    both.Encapsulate(receivers.m_Max);
    float minDepth = std::numeric_limits<float>::infinity(), maxDepth = -minDepth;
    // Bits 0, 1 and 2 of i choose the maximum in x, y and z; i = 5 is max x, min y, max z. Depth
    // is linear over the box, so its extremes are found at the corners.
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f corner((i & 1) ? both.m_Max.x : both.m_Min.x, (i & 2) ? both.m_Max.y : both.m_Min.y, (i & 4) ? both.m_Max.z : both.m_Min.z);
        const float d = Dot(corner - origin, forward);
        minDepth = std::min(minDepth, d);
        maxDepth = std::max(maxDepth, d);
    }
    const float h = 0.5f * (maxDepth - minDepth), midDepth = 0.5f * (maxDepth + minDepth);

    bool empty[kMaxShadowCascades] = {};
    float cascadeNear[kMaxShadowCascades] = {}, cascadeFar[kMaxShadowCascades] = {};
    Matrix4x4f views[kMaxShadowCascades], projections[kMaxShadowCascades];
    std::vector<Vector3f> points;
    for (int i = 0; i < cascades; ++i)
    {
        // Written before the empty test so that skipped cascades have a defined sphere too; the
        // stable fit replaces it with the real one.
        data.splitSpheres[i] = Vector4f(0.0f, 0.0f, 0.0f, 1e18f);
        cascadeNear[i] = zNear + (zFar - zNear) * g * data.splitPercentages[i];
        cascadeFar[i] = zNear + (zFar - zNear) * g * data.splitPercentages[i + 1];
        empty[i] = g <= 1e-5f;
        if (empty[i])
            continue;
        Vector3f split[8];
        InterpolateFrustumCorners(frustum, g * data.splitPercentages[i], g * data.splitPercentages[i + 1], split);
        float minX, maxX, minY, maxY;
        Vector3f sphereCenter;
        float radius = 0.0f;
        if (stable)
        {
            CalculateBoundingSphereFromFrustumPoints(split, sphereCenter, radius);
            // The sphere bulges past the split's far plane, so the cascade's depth range is
            // stretched to the back of the sphere, but never beyond the shadow distance.
            const float depth = std::fabs(Dot(sphereCenter - data.position, data.viewDir));
            cascadeFar[i] = std::min(depth + radius, data.shadowDistance);
            data.splitSpheres[i] = Vector4f(sphereCenter.x, sphereCenter.y, sphereCenter.z, radius * radius);
            // The box is a square around the sphere. Its size does not change when the camera
            // turns, which together with the texel snapping keeps shadow edges from crawling.
            const float cx = Dot(sphereCenter - origin, right), cy = Dot(sphereCenter - origin, up);
            minX = cx - radius;
            maxX = cx + radius;
            minY = cy - radius;
            maxY = cy + radius;
        }
        else
        {
            // The close fit bounds just the part of the split that matters to the receivers,
            // giving finer texels at the price of a box that changes with the view. The vector is
            // shared between cascades and has to be emptied first.
            points.clear();
            ClipFrustumAndExtrudeToBox(split, forward, receivers, points);
            // With no points left no receiver lies in this split; the infinite bounds below would
            // otherwise end up in the matrices.
            if (points.empty())
            {
                empty[i] = true;
                continue;
            }
            minX = minY = std::numeric_limits<float>::infinity();
            maxX = maxY = -minX;
            for (const Vector3f& p : points)
            {
                const float x = Dot(p - origin, right), y = Dot(p - origin, up);
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        const float halfWidth = 0.5f * (maxX - minX), halfHeight = 0.5f * (maxY - minY);
        const Vector3f center = origin + right * (0.5f * (minX + maxX)) + up * (0.5f * (minY + maxY)) + forward * midDepth;
        // The texel size is the box width over the tile width: a half width of 64 on a 1024 tile
        // gives 0.125. Movement along the light's forward is not snapped, as it does not shift the
        // texel grid.
        const Vector3f snapped = SnapToShadowTexels(center, right, up, 2.0 * double(halfWidth) / double(tileWidth),
                                                    2.0 * double(halfHeight) / double(tileHeight));
        // The view starts 1.1 h before the middle depth, so casters and receivers, at most h from
        // the middle, lie between 0.1 h and 2.1 h, within the planes at 0.1 h and 2.2 h. With h =
        // 50 that is 5 to 105 between planes at 5 and 110.
        const Vector3f cascadeOrigin = snapped - forward * (1.1f * h);
        Matrix4x4f basis;
        basis.SetAxesAndPosition(cascadeOrigin, right, up, forward);
        Matrix4x4f worldToLight;
        InvertMatrix4x4Full(basis.GetPtr(), worldToLight.GetPtr());
        views[i] = LightView(worldToLight);
        projections[i].SetOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, 0.1f * h, 2.2f * h);
    }

    // A single close-fitted map skips this and draws with the masks as collected. It has to follow
    // the fitting loop, which writes the split spheres it reads.
    if (cascades > 1 || stable)
        CullCasterCascades(data, casters, cascades, empty, cascadeNear, cascadeFar, forward, stable);

    for (int i = 0; i < cascades; ++i)
    {
        // Nothing is drawn for an empty cascade; its tile stays as cleared, and the identity gives
        // the caller a defined matrix.
        if (empty[i])
        {
            outWorldToShadow[i].SetIdentity();
            continue;
        }
        SetLightViewProjection(device, views[i], projections[i]);
        // Element 10 scales view depth to device depth, so the product turns the light's bias into
        // this cascade's own depth units. It must be read after the projection has been loaded.
        const float deviceZ = device.GetDeviceProjectionMatrix()[10];
        device.GetBuiltinParamValues().SetVectorParam(kShaderVecLightShadowBias, Vector4f(-deviceZ * light.GetShadowBias(), 1.0f, 0.0f, 0.0f));
        SetShadowProjectionParams(0.1f * h, 2.2f * h);
        // Tiles are numbered row by row: cascade 3 of four is column 1, row 1, and its texture
        // coordinates become 0.5 * x + 0.5 on both axes.
        const int column = i % columns, row = i / columns;
        Matrix4x4f tile;
        tile.SetIdentity();
        tile.Get(0, 0) = 1.0f / float(columns);
        tile.Get(1, 1) = 1.0f / float(rows);
        tile.Get(0, 3) = float(column) / float(columns);
        tile.Get(1, 3) = float(row) / float(rows);
        if (cascades == 1)
        {
            // A single map keeps a border of one cleared texel; the receivers look up the inset
            // square the casters were drawn into, not the whole map.
            const float w = float(map.GetWidth()), hgt = float(map.GetHeight());
            // At a width of 1024 the scale is 1022 / 1024 and the offset 1 / 1024, so 0 lands on
            // texel 1 and 1 on texel 1023, the edges of the viewport set below.
            tile.Get(0, 0) = (w - 2.0f) / w;
            tile.Get(1, 1) = (hgt - 2.0f) / hgt;
            tile.Get(0, 3) = 1.0f / w;
            tile.Get(1, 3) = 1.0f / hgt;
            device.SetViewport(1, 1, tileWidth - 2, tileHeight - 2);
        }
        else
            device.SetViewport(column * tileWidth, row * tileHeight, tileWidth, tileHeight);
        outWorldToShadow[i] = tile * ClipToTexture() * projections[i] * views[i];
        RenderShadowCasters(i, casters, entries, data);
    }
}

// A sortable reference to one draw: the indices point into the caster and entry arrays passed to
// RenderShadowCasters. Only the key is compared, so draws with equal keys may come out in any
// order.
struct CasterDrawItem
{
    uint64_t key;
    int32_t caster;
    int32_t entry;
    bool operator<(const CasterDrawItem& other) const { return key < other.key; }
};
} // namespace

// The returned name is ignored; the call is there to fill the function's static.
void InitShadowKeywords()
{
    SetNoShadowKeywords();
    ShadowProjectionParamsName();
}

// The faces look along +x, -x, +y, -y, +z and -z. The third row of a view is its backward axis, so
// face 0 has (-1, 0, 0) there. Face numbers outside 0 to 5 are clamped.
Matrix4x4f CubeFaceViewMatrix(int face, const Vector3f& lightPosition)
{
    static const float kBases[6][9] = {
        {0, 0, -1, 0, -1, 0, -1, 0, 0}, {0, 0, 1, 0, -1, 0, 1, 0, 0}, {1, 0, 0, 0, 0, 1, 0, -1, 0},
        {1, 0, 0, 0, 0, -1, 0, 1, 0},   {1, 0, 0, 0, -1, 0, 0, 0, -1}, {-1, 0, 0, 0, -1, 0, 0, 0, 1},
    };
    const float* b = kBases[std::clamp(face, 0, 5)];
    Matrix4x4f view;
    view.SetIdentity();
    for (int column = 0; column < 3; ++column)
    {
        view.Get(0, column) = b[column];
        view.Get(1, column) = b[3 + column];
        view.Get(2, column) = b[6 + column];
    }
    // The translation acts first and moves the light to the origin; the face's rotation follows.
    Matrix4x4f translate;
    translate.SetTranslate(-lightPosition);
    return view * translate;
}

// Takes away the remainder of the centre's position along both axes, so it lands on a multiple of
// the texel size: 10.3 with texels of 0.25 becomes 10.25, and -10.3 becomes -10.25, as fmod keeps
// the sign. Positions are measured from the world origin, which fixes the grid while the camera
// moves. Both axes must have unit length; a texel size of zero or less leaves its axis alone.
Vector3f SnapToShadowTexels(const Vector3f& center, const Vector3f& right, const Vector3f& up, double texelX, double texelY)
{
    Vector3f out = center;
    if (texelX > 0.0)
        out -= right * float(std::fmod(double(Dot(center, right)), texelX));
    if (texelY > 0.0)
        out -= up * float(std::fmod(double(Dot(center, up)), texelY));
    return out;
}

// From the top the key holds 32 bits of material, 16 of mesh, 2 of transform type and 14 of depth.
// Sorting thus brings equal states together first and orders by depth within them. Mesh IDs that
// differ only above bit 15 share a value.
uint64_t ShadowCasterDrawKey(uint32_t materialKey, int meshID, int transformType, const Vector3f& center, const Matrix4x4f& cullingMatrix)
{
    // The matrix is stored by columns, so elements 2, 6, 10, 14 are its z row and 3, 7, 11, 15 its
    // w row.
    const float* m = cullingMatrix.GetPtr();
    const float z = m[2] * center.x + m[6] * center.y + m[10] * center.z + m[14];
    const float w = m[3] * center.x + m[7] * center.y + m[11] * center.z + m[15];
    float depth = w != 0.0f ? z / w : 0.0f;
    uint32_t depthBits;
    // NaN and depths beyond 1 sort last, negative ones first, and 0.5 becomes 8191. The limits
    // keep the value within 14 bits; a larger one would spill into the transform type.
    if (depth > 1.0f || std::isnan(depth))
        depthBits = 16383;
    else
        depthBits = uint32_t(std::max(depth, 0.0f) * 16383.0f);
    return uint64_t(materialKey) << 32 | uint64_t(uint32_t(meshID) & 0xFFFF) << 16 | uint64_t(uint32_t(transformType) & 3) << 14 | depthBits;
}

// Counts the draws of this pass, builds a key for each, sorts them and feeds them to a batcher,
// changing the shader pass only when the state differs. The light's view and projection must be
// set beforehand. Returns the number of entries gathered for the pass.
int RenderShadowCasters(int cascade, const dynamic_array<ShadowCasterRecord>& casters, const dynamic_array<ShadowCasterEntry>& entries,
                        const ShadowCullData& data)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView(device.GetViewMatrix());
    const Matrix4x4f savedWorld(device.GetWorldMatrix());
    device.SetInverseScale(1.0f);

    size_t count = 0;
    for (const ShadowCasterRecord& caster : casters)
        if ((caster.cascadeMask >> cascade) & 1u)
            count += size_t(caster.endEntry - caster.firstEntry);
    // Small sets sort on the stack.
    enum { kStackItems = 2000 / sizeof(CasterDrawItem) };
    // An item takes 16 bytes, two indices after a 64-bit key, so 2000 bytes hold 125. The count
    // above decides whether the heap array is needed.
    CasterDrawItem stackItems[kStackItems];
    dynamic_array<CasterDrawItem> heapItems(kMemTempAlloc);
    CasterDrawItem* items = stackItems;
    if (count > size_t(kStackItems))
    {
        heapItems.resize_uninitialized(uint32_t(count));
        items = heapItems.data();
    }
    size_t n = 0;
    for (size_t c = 0; c < casters.size(); ++c)
    {
        const ShadowCasterRecord& caster = casters[uint32_t(c)];
        if (((caster.cascadeMask >> cascade) & 1u) == 0)
            continue;
        BaseRenderer& renderer = *caster.node->renderer;
        // The transform has to be current before its type goes into the key.
        if (renderer.IsTransformDirty())
        {
            renderer.UpdateTransformInfo();
            renderer.ClearDirty();
        }
        for (int e = caster.firstEntry; e < caster.endEntry; ++e)
        {
            Varav::Material& material = *entries[uint32_t(e)].material;
            // The sheet is built before the material is asked for its shadow caster hash.
            if (material.GetPropertySheet() == nullptr)
                material.RebuildPropertySheet();
            const uint64_t key = ShadowCasterDrawKey(material.GetShadowCasterHash(), renderer.GetMeshID(),
                                                     renderer.GetTransformInfo().transformType, caster.worldAABB->m_Center, data.cullingMatrix);
            items[n++] = CasterDrawItem{key, int32_t(c), int32_t(e)};
        }
    }
    std::sort(items, items + n);
    device.GetFrameStats().GetDrawStats().shadowCasters += int(n);

    RenderBatcher batcher;
    const VertexChannelBindings* channels = nullptr;
    uint64_t previousKey = 0;
    uint32_t previousHash = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const ShadowCasterEntry& entry = entries[uint32_t(items[i].entry)];
        BaseRenderer& renderer = *casters[uint32_t(items[i].caster)].node->renderer;
        if (renderer.IsTransformDirty())
        {
            renderer.UpdateTransformInfo();
            renderer.ClearDirty();
        }
        renderer.ApplyCustomProperties();
        // Drops the 14 depth bits: depth influences the order but must not break a batch.
        const uint64_t key = items[i].key & ~uint64_t(16383);
        const uint32_t hash = renderer.GetCustomPropertiesHash();
        // The first item needs its own test, because a real key and hash may equal the starting
        // zeros.
        if (i == 0 || key != previousKey || hash != previousHash)
        {
            // Draws still in the batcher belong to the previous pass and have to go out before the
            // new one is set.
            batcher.Flush();
            channels = entry.material->SetShadowCasterPass(entry.shader, entry.subShaderIndex);
        }
        previousKey = key;
        previousHash = hash;
        // If the pass gives no channels, its draws are left out until the next state change.
        if (channels != nullptr)
        {
            const TransformInfo& info = renderer.GetTransformInfo();
            batcher.Add(&renderer, entry.subsetIndex, channels, info.worldMatrix, info.transformType);
        }
    }
    // The last batch is still pending here and needs the light's view, so it goes out before the
    // matrices are put back.
    batcher.Flush();
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
    return int(n);
}

// Every caster starts with the bits of all cascades, 15 for four, and loses those it cannot
// affect. Empty cascades keep their bit, which does no harm as the directional routine never draws
// them. lightForward must have unit length.
void CullCasterCascades(const ShadowCullData& data, dynamic_array<ShadowCasterRecord>& casters, int cascadeCount, const bool cascadeEmpty[],
                        const float cascadeNear[], const float cascadeFar[], const Vector3f& lightForward, bool stableFit)
{
    const uint32_t all = (1u << cascadeCount) - 1u;
    Plane volumes[kMaxShadowCascades][kMaxShadowCasterPlanes];
    int volumeCounts[kMaxShadowCascades] = {};
    // The volume of a single cascade would be the whole shadow range, so planes are built only for
    // several.
    if (cascadeCount > 1)
        for (int i = 0; i < cascadeCount; ++i)
        {
            if (cascadeEmpty[i])
                continue;
            Plane frustum[6];
            std::copy_n(data.shadowCullPlanes, 6, frustum);
            // The near and far planes at the cascade's own depths.
            frustum[kPlaneNear].distance -= cascadeNear[i] - data.cameraNear;
            // The far normal points back towards the camera, so a smaller distance pulls the plane
            // in: a cascade ending at 40 of 100 subtracts 60.
            frustum[kPlaneFar].distance += cascadeFar[i] - data.shadowDistance;
            // Leaves out the four sides and the outer ends of the range, which the cascades have
            // in common as a whole; the planes between neighbouring cascades remain.
            const bool skip[6] = {true, true, true, true, i == 0, i == cascadeCount - 1};
            volumeCounts[i] = CalculateShadowCasterCullPlanes(frustum, data.clipToWorld, data.position, cascadeNear[i] / data.cameraNear,
                                                              cascadeFar[i] / data.cameraFar, kLightDirectionalType, lightForward, skip, volumes[i]);
        }
    for (ShadowCasterRecord& caster : casters)
    {
        caster.cascadeMask = all;
        const AABB& bounds = *caster.worldAABB;
        for (int i = 0; i < cascadeCount; ++i)
        {
            if (cascadeEmpty[i])
                continue;
            const uint32_t bit = 1u << i;
            if (stableFit)
            {
                const Vector4f& sphere = data.splitSpheres[i];
                Vector3f d = bounds.m_Center - Vector3f(sphere.x, sphere.y, sphere.z);
                // Removes the offset along the light, since a caster may throw its shadow into the
                // sphere from any distance. What remains is the distance from the light-directed
                // axis through the sphere: with a radius of 10 and an extent length of 2, a caster
                // 13 away loses the bit.
                d -= lightForward * Dot(d, lightForward);
                const float reach = std::sqrt(sphere.w) + Magnitude(bounds.m_Extent);
                if (SqrMagnitude(d) > reach * reach)
                    caster.cascadeMask &= ~bit;
            }
            if (cascadeCount > 1 && (caster.cascadeMask & bit) != 0 && !IntersectAABBFrustum(bounds, volumes[i], volumeCounts[i]))
                caster.cascadeMask &= ~bit;
        }
    }
}

// Returns null when there is nothing to receive or cast shadows, or when no texture can be had;
// cullData may already be changed by then. Otherwise the caller gets a pooled texture to hand back
// after use. The render target and the light's matrices are still set on return. For a point light
// outWorldToShadow[0] is not written.
RenderTexture* RenderShadowMap(ShadowCullData& cullData, const ActiveLight& activeLight, const MinMaxAABB& receiverBounds,
                               bool excludeLightmapped, Matrix4x4f outWorldToShadow[4])
{
    if (IsEmpty(receiverBounds) || cullData.camera == nullptr || cullData.cullResults == nullptr || activeLight.light == nullptr)
        return nullptr;
    Light& light = *activeLight.light;
    Camera& camera = *cullData.camera;
    GfxDevice& device = GetGfxDevice();
    RenderTexturePool* pool = GetTemporaryRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    const int lightType = light.GetType();
    // Resolution 3 gives shift 0, the full size, and resolution 0 gives shift 3, an eighth of it
    // before limits.
    cullData.resolutionShift = 3 - light.GetShadowResolution();
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    const int cascades = CalculateShadowCascadeCount(lightType, camera.GetOrthographic(), device.GetRenderer(),
                                                     quality != nullptr ? quality->GetCurrent().shadowCascades : 1);
    cullData.shadowCascades = cascades;
    CalculateCascadeSplits(camera.GetNear(), cullData.shadowDistance, cascades, cullData.splitDistances, cullData.splitPercentages);
    ExtendCascadeSplits(cascades, cullData.splitDistances, cullData.splitPercentages);
    const float inf = std::numeric_limits<float>::infinity();
    // No squared distance is below -infinity, so spheres of cascades that are not rendered contain
    // no point.
    for (Vector4f& sphere : cullData.splitSpheres)
        sphere = Vector4f(0.0f, 0.0f, 0.0f, -inf);
    for (int i = cascades; i < kMaxShadowCascades; ++i)
        outWorldToShadow[i].SetZero();

    const Rectf viewport = camera.GetPixelRect(false);
    const float videoMB = g_GraphicsCaps.videoMemoryMB;
    const int size = CalculateShadowMapSize(lightType, int(viewport.width), int(viewport.height), activeLight.screenRect, cullData.resolutionShift,
                                            videoMB);
    // Two cascades lie side by side, so half the height keeps their tiles square.
    int width = size, height = cascades == 2 ? size / 2 : size;
    const int format = ChooseShadowMapFormat(lightType);
    if (format < 0)
        return nullptr;
    const bool cube = lightType == kLightPoint;
    if (!FitShadowMapToBudget(width, height, format, cube, device.GetFrameStats().GetRenderTextureBytes(), videoMB))
        return nullptr;

    RenderTexture* map = pool->GetTemporary(width, height, kDepthFormat16, format, cube ? kRTPoolCubeMap : 0, 1, 1);
    if (map == nullptr)
        return nullptr;
    const bool bilinear = format == kRTFormatShadowMap && (light.GetShadows() == 2 || g_GraphicsCaps.usesShadowCollectorPass);
    map->SetFilterMode(bilinear ? 1 : 0);
    map->ApplySettings();
    // A pooled texture may exist already; creation is tried only if it does not, and on failure
    // the texture returns to the pool.
    if (!map->IsCreated() && !map->Create())
    {
        pool->ReleaseTemporary(map);
        return nullptr;
    }

    CullingOutput visible;
    CullResults& results = *cullData.cullResults;
    CreateCullingOutput(results.sceneCullParameters.renderers, visible);
    CullShadowCasters(light, cullData, excludeLightmapped, visible);
    if (RendererScene* scene = GetRendererScene())
        scene->NotifyVisible(visible);
    dynamic_array<ShadowCasterRecord> casters(kMemTempAlloc);
    dynamic_array<ShadowCasterEntry> entries(kMemTempAlloc);
    MinMaxAABB inViewCasters;
    CollectShadowCasters(light, cullData, visible, inViewCasters, casters, entries);
    // The lists may go only now, since CollectShadowCasters reads them.
    DestroyCullingOutput(visible);
    if (casters.empty())
    {
        pool->ReleaseTemporary(map);
        return nullptr;
    }

    // Wireframe would leave just the edges of the casters in the map, so it is turned off and the
    // old state restored after drawing.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    // With no caster in view the box is still inverted, and its centre and extent would make the
    // directional fit infinite; the receivers' box stands in.
    if (IsEmpty(inViewCasters))
        inViewCasters = receiverBounds;
    if (lightType == kLightSpot)
        RenderSpotShadowMap(cullData, light, *map, casters, entries, outWorldToShadow[0]);
    else if (lightType == kLightPoint)
        RenderPointShadowMap(cullData, light, *map, casters, entries);
    else
        RenderDirectionalShadowMap(cullData, light, *map, casters, entries, receiverBounds, inViewCasters, outWorldToShadow);
    device.SetWireframe(wireframe);
    return map;
}
