#pragma once
// A camera's cull turns the light manager's list into the camera's active lights: those that can
// affect the view, each with its world bounds, its rectangle on the screen, whether it can cast
// shadows into the view and how much it is faded. The directional light that matters most is the
// main light and comes first. Afterwards each visible renderer gets the indices of the active
// lights that touch it; the loops choose among those per object.

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"

class Light;
struct SceneCullingParameters;
struct ShadowCullData;

struct ActiveLight
{
    Light* light;
    // Filled by the camera's cull after the light culling, for lights that cast shadows.
    void* shadowData;
    bool insideShadowRange;
    // It has a screen rectangle: it lights something on the screen.
    bool visible;
    // 2 for area lights; else the light's lightmapping mode when it was baked, else 0.
    int lightmappingForRender;
    uint32_t cullingMask;
    // Spot and point lights only.
    bool intersectsNear;
    bool intersectsFar;
    AABB boundingBox;
    // In viewport units, 0 to 1.
    Rectf screenRect;
    bool hasCookie;
    int lightRenderMode;
    int lightType;
    // Kept only because it is near the view: it lights objects per vertex or through the SH.
    bool isOffscreenVertexLight;
    float visibilityFade;
};

// In order: the main light (when there is one), the other directional lights, the visible spot
// lights, the visible point lights, the off-screen spot lights, the off-screen point lights; each
// group in the light manager's order.
struct ActiveLights
{
    explicit ActiveLights(MemoryLabel label = kMemCulling) : lights(label) {}
    ActiveLights(const ActiveLights&) = delete;
    ActiveLights& operator=(const ActiveLights&) = delete;

    void Clear();

    dynamic_array<ActiveLight> lights;
    bool hasMainLight = false;
    int numDirLights = 0;
    int numSpotLights = 0;
    int numPointLights = 0;
    int numOffScreenSpotLights = 0;
    int numOffScreenPointLights = 0;
};

// Appends to an empty set; the shadow culling data gives the camera.
void CullLights(const SceneCullingParameters& parameters, const ShadowCullData& shadowCullData, ActiveLights& out);

// The light's rectangle on the screen; false when no part of its volume lies in front of the near
// plane of the matrix.
bool CalculateLightScreenRect(const Matrix4x4f& worldToClip, const Light& light, const Matrix4x4f& localToWorld, Rectf& out);

// Appends the indices of the active lights that touch the renderer.
void FindObjectLightIndices(const ActiveLights& activeLights, const AABB& worldBounds, const AABB& localBounds, const Matrix4x4f& worldMatrix,
                            float inverseScale, int rendererType, uint32_t layerMask, bool lightmapped, bool dualLightmaps,
                            dynamic_array<int32_t>& outIndices);
