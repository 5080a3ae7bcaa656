#pragma once
// The vertex-lit loop draws one render queue of a camera whose rendering path is 0: every object
// with the passes of its shader's vertex-lit subshader, lit by fixed-function lights (its most
// important lights, at most the device's light count) and by its lightmap. No per-pixel light, no
// spherical harmonics, no shadows. The passes of all objects are sorted together and drawn through
// the render batcher, which merges consecutive draws of equal state.

#include <cstdint>

#include "Runtime/Camera/CameraRenderLoop.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector4f.h"

class Shader;
struct ActiveLight;
struct ActiveLights;
namespace Varav
{
class Material;
}

enum
{
    kVertexPassFirst = 1u << 16,
    // The object draws two or more passes.
    kVertexPassMany = 1u << 17
};

struct VertexPassItem
{
    int32_t entryIndex;
    // Bits 0-7 the pass index in the subshader; the pass type is not kept.
    uint32_t passWord;
    int PassIndex() const { return int(passWord & 0xFF); }
};

// What two consecutive passes must share to be batched. lightBlock points at the object's light
// list in the loop's buffer: a count followed by that many light pointers.
struct VertexObjectState
{
    uint8_t rendererType;
    int32_t transformType;
    float inverseScale;
    float lodFade;
    const Varav::Material* material;
    const Shader* shader;
    int32_t subShaderIndex;
    int32_t passIndex;
    const uint8_t* lightBlock;
    uint16_t lightmapIndex;
    Vector4f lightmapTilingOffset;
    uint32_t customPropertiesHash;

    static bool Equals(const VertexObjectState& a, const VertexObjectState& b);
};

bool ShouldRenderVertexPass(int availableOptions, int requiredOptions, int passType, bool lightmapped, bool threeUnitPath);

// The two strict orders of the passes, over the entries of the queue being drawn. Unlike the
// forward orders they leave shaders out and put smaller static batch keys first.
struct VertexOpaqueLess
{
    const RenderQueueEntry* queue;
    bool operator()(const VertexPassItem& a, const VertexPassItem& b) const;
};
struct VertexTransparentLess
{
    const RenderQueueEntry* queue;
    bool operator()(const VertexPassItem& a, const VertexPassItem& b) const;
};

void DoVertexRenderLoop(CameraRenderLoop& renderLoop, dynamic_array<RenderQueueEntry>& queue, bool opaque, const ActiveLights& activeLights,
                        bool linear, bool clearCamera);

// The vertex-lit pass of the render-loop hooks.
void InstallVertexRenderLoop(CameraRenderLoopHooks& hooks);
