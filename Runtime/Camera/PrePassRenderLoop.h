#pragma once
// The deferred-lighting path's stencil classes. Its base pass writes, for every pixel it draws, a
// class that lets each light volume skip pixels without shader work: drawn (128), neither
// lightmapped nor probe-lit (64), beyond the shadow distance (32), and one bit (8, 4, 2, 1) for
// each of the first four layers some light does not light. Bit 16 is never written by the base
// pass (its write mask is 0xEF): the lighting pass keeps its light-volume mark there.

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class LightManager;
struct RenderQueueEntry;

enum
{
    kPrePassStencilDrawn = 128,
    kPrePassStencilNotLightmapped = 64,
    kPrePassStencilBeyondShadows = 32,
    kPrePassStencilLightVolume = 16,
    kPrePassBaseStencilWriteMask = 0xEF
};

// Word 0 the mask it was built for, words 1-32 the stencil bit of layers 0-31 (-1 for none), word
// 33 the number of layers in the mask.
struct LightLayerStencilMap
{
    int32_t words[34];
    int BitOfLayer(int layer) const { return layer >= 0 && layer < 32 ? words[1 + layer] : -1; }
};

// The layers that some registered light with a culling mask does not light: the complement of the
// AND of those masks (0 without such a light).
uint32_t PrePassExcludedLayers(const LightManager& lights);
// Walking layers 0..31, the first four of the mask get bits 3, 2, 1 and 0; later ones count but
// get none.
void BuildLightLayerStencilMap(LightLayerStencilMap& map, uint32_t excludedLayers);
// The stencil bits a light with this culling mask must not light.
int PrePassLightLayerBits(const LightLayerStencilMap& map, uint32_t cullingMask);
// The class the base pass writes for an object.
int PrePassBaseStencilValue(bool lightmapped, bool probeLit, bool inShadowRange, int layer, const LightLayerStencilMap& map);
// False when the object's bounds lie entirely beyond the shadow distance along the view.
bool PrePassInShadowRange(float shadowDistance, float distanceAlongView, const Matrix4x4f& worldToCamera, const Vector3f& extents);
// Replace on every drawn pixel, both faces, with the base pass's write mask.
GfxStencilState PrePassBaseStencilState();

// The base and final passes' order: sorting layer, sorting order, queue, lightmap, static batch
// (larger first), material, then nearest first.
struct PrePassEntryLess
{
    bool operator()(const RenderQueueEntry& a, const RenderQueueEntry& b) const;
};
