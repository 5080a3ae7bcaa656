#pragma once
// A light's shadow map: the stable-fit fade sphere and the fade values the receivers read, the
// cascade splits, how many cascades a light gets, the map's size, format and memory budget, the
// light-space projections and the drawing of the casters. RenderShadowMap, the entry the loops
// call, is declared with the other shadow entries in Shadows.h.

#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

#include <cstdint>

class Camera;
class Matrix4x4f;

enum
{
    kMaxShadowCascades = kShadowCascadeSlots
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
// Matrices 1-3 to "_World2Shadow1" .. "_World2Shadow3", distances 0-3 as the split near planes and
// 1-4 as the far ones, the four spheres (centre, squared radius) and their squared radii.
void SetCascadedShadowShaderParams(const Matrix4x4f worldToShadow[kMaxShadowCascades], const float splitDistances[kMaxShadowCascades + 1],
                                   const Vector4f splitSpheres[kMaxShadowCascades]);
// Halves the size while it does not fit 30% of the video memory still free; false when it ends
// below 5 texels.
bool FitShadowMapToBudget(int& width, int& height, int format, bool cube, int64_t usedBytes, float videoMemoryMB);

// The keyword indices and property names the shadow code uses, looked up once at start-up.
void InitShadowKeywords();

// Draws the casters whose cascade mask has the cascade's bit with their shadow-caster passes,
// sorted by the 64-bit key of ShadowCasterDrawKey; returns how many entries were drawn.
int RenderShadowCasters(int cascade, const dynamic_array<ShadowCasterRecord>& casters, const dynamic_array<ShadowCasterEntry>& entries,
                        const ShadowCullData& data);
// Material sort key, mesh, transform kind and the depth of the bounds centre through the culling
// matrix, from the high bits down.
uint64_t ShadowCasterDrawKey(uint32_t materialKey, int meshID, int transformType, const Vector3f& center, const Matrix4x4f& cullingMatrix);
// Clears the bits of the cascades each caster cannot throw a shadow into. cascadeEmpty marks the
// cascades without receivers; lightForward is the light's direction.
void CullCasterCascades(const ShadowCullData& data, dynamic_array<ShadowCasterRecord>& casters, int cascadeCount, const bool cascadeEmpty[],
                        const float cascadeNear[], const float cascadeFar[], const Vector3f& lightForward, bool stableFit);
// The point-light cube face's view (face 0 .. 5), from the light position.
Matrix4x4f CubeFaceViewMatrix(int face, const Vector3f& lightPosition);
// The directional light's texel snapping: the centre loses its remainder modulo the texel size along
// right and along up.
Vector3f SnapToShadowTexels(const Vector3f& center, const Vector3f& right, const Vector3f& up, double texelX, double texelY);
