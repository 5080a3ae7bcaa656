#pragma once
// What the render loops use of shadows: the device test, the soft-shadow switch, the shadow
// keywords every pass reads, the fade values of the receivers, and the rendering of one light's
// shadow map.

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/RenderTextureSupport.h"

class Camera;
class Light;
class RenderTexture;
struct ActiveLight;
struct ShadowCullData;

bool SoftShadowsEnabled();
// "SHADOWS_OFF" on, the six others off.
void SetNoShadowKeywords();
void SetShadowKeywords(int lightType, int shadowType, bool screen, bool allowSoft);

// What a receiving pass reads of a light's shadow map: "_World2Shadow", the global
// "_ShadowMapTexture", a point light's "_LightPositionRange", the fade values (the fade range left
// out of "_LightShadowData" when zeroFadeRange) and the four "_ShadowOffsets" of the map's texels.
void SetupShadowReceiverParameters(Camera& camera, const Light& light, RenderTexture* shadowMap, const Matrix4x4f& worldToShadow,
                                   bool zeroFadeRange);

// The light's shadow map as a temporary render texture the caller gives back to the pool, with its
// world-to-shadow matrices; null when none was rendered. Leaves the device's target changed.
// excludeLightmapped is the negation of whether forward rendering uses dual lightmaps.
RenderTexture* RenderShadowMap(ShadowCullData& cullData, const ActiveLight& light, const MinMaxAABB& receiverBounds,
                               bool excludeLightmapped, Matrix4x4f outWorldToShadow[4]);
