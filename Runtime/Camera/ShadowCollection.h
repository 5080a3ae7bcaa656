#pragma once
// The main directional light's shadows gathered into a texture of the screen's size, which the
// lighting then reads at each pixel instead of looking the shadow map up itself. The forward loop
// gathers them object by object with the objects' collector passes (ForwardRenderLoop.cpp); the
// deferred-lighting loop, which has the camera's depth texture, gathers them with one screen quad.

#include "Runtime/Core/Math/Matrix4x4.h"

class Camera;
class Light;
class RenderTexture;
struct ShadowCullData;

// Collects from the camera's depth texture, the global "_CameraDepthTexture" the caller has set,
// with "Hidden/Internal-PrePassCollectShadows": each pixel's position is rebuilt from its depth and
// looked up in the shadow map. The caller has set the receiver values the lookup reads
// ("_World2Shadow", "_LightShadowData", the fade values); the cascade values come from cullData and
// worldToShadow as RenderShadowMap left them. The shadow map goes back to the pool in every case.
// Leaves the shadow keywords set for a screen-space receiver of the light, and the collected
// texture as the render target. Soft shadows come back blurred when the quality level allows them.
// Returns a temporary texture the caller gives back, or null when the shader or a temporary
// texture cannot be had.
RenderTexture* CollectScreenSpaceShadows(Camera& camera, const Light& light, RenderTexture* shadowMap, const ShadowCullData& cullData,
                                         const Matrix4x4f worldToShadow[4]);
