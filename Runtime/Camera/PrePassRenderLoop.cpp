#include "Runtime/Camera/PrePassRenderLoop.h"

#include <cmath>

#include "Runtime/Camera/CameraRenderLoop.h"
#include "Runtime/Camera/LightManager.h"

uint32_t PrePassExcludedLayers(const LightManager& lights)
{
    uint32_t lit = ~0u;
    bool any = false;
    lights.ForEach([&](const Light& light) {
        const uint32_t mask = light.GetCullingMask();
        if (mask == 0)
            return;
        lit &= mask;
        any = true;
    });
    return any ? ~lit : 0u;
}

void BuildLightLayerStencilMap(LightLayerStencilMap& map, uint32_t excludedLayers)
{
    map.words[0] = int32_t(excludedLayers);
    int count = 0;
    for (int layer = 0; layer < 32; ++layer)
    {
        map.words[1 + layer] = -1;
        if ((excludedLayers & (1u << layer)) == 0)
            continue;
        if (count < 4)
            map.words[1 + layer] = 3 - count;
        ++count;
    }
    map.words[33] = count;
}

int PrePassLightLayerBits(const LightLayerStencilMap& map, uint32_t cullingMask)
{
    if (cullingMask == ~0u)
        return 0;
    int bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && map.words[1 + layer] >= 0)
            bits |= 1 << map.words[1 + layer];
    return bits;
}

int PrePassBaseStencilValue(bool lightmapped, bool probeLit, bool inShadowRange, int layer, const LightLayerStencilMap& map)
{
    int value = lightmapped || probeLit ? kPrePassStencilDrawn : kPrePassStencilDrawn | kPrePassStencilNotLightmapped;
    if (!inShadowRange)
        value |= kPrePassStencilBeyondShadows;
    const int bit = map.BitOfLayer(layer);
    if (bit >= 0)
        value |= 1 << bit;
    return value;
}

bool PrePassInShadowRange(float shadowDistance, float distanceAlongView, const Matrix4x4f& worldToCamera, const Vector3f& extents)
{
    if (!(shadowDistance < distanceAlongView))
        return true;
    const float reach = std::fabs(worldToCamera.m_Data[2]) * extents.x + std::fabs(worldToCamera.m_Data[6]) * extents.y +
                        std::fabs(worldToCamera.m_Data[10]) * extents.z;
    return !(shadowDistance < distanceAlongView - reach);
}

GfxStencilState PrePassBaseStencilState()
{
    GfxStencilState state;
    state.stencilEnable = 1;
    state.readMask = 0xFF;
    state.writeMask = kPrePassBaseStencilWriteMask;
    state.stencilFuncFront = state.stencilFuncBack = kFuncAlways;
    state.stencilPassOpFront = state.stencilPassOpBack = kStencilOpReplace;
    state.stencilFailOpFront = state.stencilFailOpBack = kStencilOpKeep;
    state.stencilZFailOpFront = state.stencilZFailOpBack = kStencilOpKeep;
    return state;
}

bool PrePassEntryLess::operator()(const RenderQueueEntry& a, const RenderQueueEntry& b) const
{
    if (a.sortingLayer != b.sortingLayer)
        return a.sortingLayer < b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder)
        return a.sortingOrder < b.sortingOrder;
    if (a.queueIndex != b.queueIndex)
        return a.queueIndex < b.queueIndex;
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex;
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex > b.staticBatchIndex;
    if (a.material != b.material)
        return a.material < b.material;
    return a.distance > b.distance;
}
