#pragma once
// The forward loop draws one render queue of a camera with per-pixel lighting: every object with
// its subshader's always-drawn, forward-base and forward-additive passes (one additive pass per
// pixel light), or with its vertex-lit passes when its shader has no forward subshader. Before the
// opaque queue it renders the shadow maps of the shadowed lights whose receivers are visible. The
// passes of all objects are sorted together and drawn through the render batcher, which merges
// consecutive draws of equal state.

#include <cstdint>

#include "Runtime/Camera/CameraRenderLoop.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4f.h"

class BaseRenderer;
class RenderTexture;
class Shader;
struct ActiveLight;
struct ActiveLights;
struct ForwardLightsBlock;
namespace Varav
{
class Material;
}

enum
{
    kForwardPassFirst = 1u << 24,
    // The object draws two or more passes.
    kForwardPassMany = 1u << 25
};

struct ForwardPassItem
{
    int32_t entryIndex;
    // Bits 0-7 the pass index in the subshader, 8-15 the pass type.
    uint32_t passWord;
    int PassIndex() const { return int(passWord & 0xFF); }
    int PassType() const { return int((passWord >> 8) & 0xFF); }
};

struct ForwardObjectData
{
    float inverseScale;
    float lodFade;
    int32_t lightBlockOffset;
    int32_t subShaderIndex;
};

// What two consecutive passes must share to be batched.
struct ForwardObjectState
{
    uint8_t rendererType;
    int32_t transformType;
    float inverseScale;
    float lodFade;
    const Varav::Material* material;
    const Shader* shader;
    int32_t subShaderIndex;
    int32_t passType;
    int32_t passIndex;
    const ForwardLightsBlock* lightBlock;
    bool receivesShadows;
    uint16_t lightmapIndex;
    Vector4f lightmapTilingOffset;
    uint32_t customPropertiesHash;

    static bool Equals(const ForwardObjectState& a, const ForwardObjectState& b);
};

struct ShadowedLight
{
    const ActiveLight* light;
    RenderTexture* shadowMap;
    Matrix4x4f worldToShadow;
    MinMaxAABB receiverBounds;
};

bool ShouldRenderForwardPass(int availableOptions, int requiredOptions, int passType, bool lightmapped, bool threeUnitPath, bool vertexMode,
                             bool hasAdditiveLights);

// The two strict orders of the passes, over the entries of the queue being drawn.
struct ForwardOpaqueLess
{
    const RenderQueueEntry* queue;
    bool operator()(const ForwardPassItem& a, const ForwardPassItem& b) const;
};
struct ForwardTransparentLess
{
    const RenderQueueEntry* queue;
    bool operator()(const ForwardPassItem& a, const ForwardPassItem& b) const;
};

void DoForwardRenderLoop(CameraRenderLoop& renderLoop, dynamic_array<RenderQueueEntry>& queue, bool opaque, bool disableDynamicBatching,
                         RenderTexture* externalShadowTexture, const ActiveLights& activeLights, bool linear, bool clearCamera);

// The loops and the queue's material look-ups of the render-loop hooks, as the engine runs them.
void InstallForwardRenderLoop(CameraRenderLoopHooks& hooks);
