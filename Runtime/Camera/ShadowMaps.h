#pragma once
// The sizing side of a light's shadow map: the stable-fit fade sphere and the fade values the
// receivers read, the cascade splits, how many cascades a light gets, the map's size, format and
// memory budget; RenderShadowMap (declared with the other shadow entries in Shadows.h) takes the
// map from the temporary pool with them.

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

#include <cstdint>

class Camera;
class Matrix4x4f;

enum
{
    kMaxShadowCascades = 4
};

// 0.4 x (1 - field of view / 180), kept within 0 .. 0.4.
float CalculateShadowSphereOffset(const Camera& camera);
// Under close fit false, with centre and radius left as they are; under stable fit the sphere the
// shadows fade out in, moved along the view toward what the camera sees.
bool CalculateShadowFadeSphere(Camera& camera, Vector3f& inOutCenter, float& inOutRadius);
// "_LightShadowData" and "varav_ShadowFadeCenterAndType"; true under stable fit.
bool CalculateLightShadowData(Camera& camera, float shadowStrength, Vector4f& outLightShadowData, Vector4f& outFadeCenterAndType);

// Distances and fractions 0 .. count; ExtendCascadeSplits fills the slots above count, each the
// previous one times 1.1.
void CalculateCascadeSplits(float nearPlane, float shadowDistance, int count, float outDistances[kMaxShadowCascades + 1],
                            float outFractions[kMaxShadowCascades + 1]);
void ExtendCascadeSplits(int count, float distances[kMaxShadowCascades + 1], float fractions[kMaxShadowCascades + 1]);
// Light types 0 spot, 1 directional, 2 point.
int CalculateShadowCascadeCount(int lightType, bool orthographicCamera, int renderer, int qualityCascades);
// The square size before the memory budget; lightRect is the light's screen rectangle in viewport units.
int CalculateShadowMapSize(int lightType, int viewportWidth, int viewportHeight, const Rectf& lightRect, int resolutionShift,
                           float videoMemoryMB);
// The render-target format, or -1 when the light cannot have a map on this device.
int ChooseShadowMapFormat(int lightType);
// Halves the size while it does not fit 30% of the video memory still free; false when it ends
// below 5 texels.
// Matrices 1-3 to "_World2Shadow1" .. "_World2Shadow3", distances 0-3 as the split near planes and
// 1-4 as the far ones, the four spheres (centre, squared radius) and their squared radii.
void SetCascadedShadowShaderParams(const Matrix4x4f worldToShadow[kMaxShadowCascades], const float splitDistances[kMaxShadowCascades + 1],
                                   const Vector4f splitSpheres[kMaxShadowCascades]);
bool FitShadowMapToBudget(int& width, int& height, int format, bool cube, int64_t usedBytes, float videoMemoryMB);
