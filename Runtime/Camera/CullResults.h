#pragma once
// What a camera's cull hands to its render loop: the culling parameters the camera derived, the
// scene lists it culled and the nodes found visible. One record per camera and frame, created by
// the caller, filled by Camera::CustomCull and destroyed after the camera rendered.

#include <cstdint>

#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

class BaseRenderer;
class Camera;
class Shader;

enum
{
    kMaxCullingPlanes = 10,
    kNumLayers = 32,
    // The renderer lists a cull walks: static and dynamic scene nodes, the scene's one-frame
    // renderers, the camera's one-frame renderers, the terrain's trees.
    kStaticRenderers = 0,
    kDynamicRenderers = 1,
    kSceneIntermediate = 2,
    kCameraIntermediate = 3,
    kTreeRenderers = 4,
    kVisibleListCount = 5
};

// A renderer as a culling source lists it: the renderer scene's nodes and the one-frame lists.
struct SceneNode
{
    // Null for a placeholder of an occlusion object whose renderer is absent.
    BaseRenderer* renderer = nullptr;
    uint32_t layer = 0;
    // The node's target index while occlusion data is being installed, else -1.
    int32_t occlusionIndex = -1;
    // 0 and mask 0 for a renderer in no LOD group.
    int32_t lodGroupIndex = 0;
    uint32_t lodMask = 0;
    // "OnWillRenderObject" is sent to the renderer's game object before it is drawn.
    bool needsCullCallback = false;
    // Queued in the scene's dirty list; the bounds are stale.
    bool dirtyBounds = false;
    // Removal was deferred: culling treats the node as absent.
    bool pendingRemoval = false;
};

// Renderers of the terrains' trees with their world bounds, gathered per camera and culled with
// the scene's.
struct TreeRendererLists
{
    dynamic_array<SceneNode> nodes;
    dynamic_array<AABB> bounds;
};

struct CullingParameters
{
    Vector3f lodPosition;
    float lodFieldOfView = 0.0f;
    float orthoSize = 0.0f;
    int cameraPixelHeight = 0;
    Vector4f cullingPlanes[kMaxCullingPlanes];
    int cullingPlaneCount = 0;
    // 0 none, 1 planar per-layer distances, 2 spherical.
    int layerCull = 0;
    bool isOrthographic = false;
    uint32_t cullingMask = 0;
    // Spherical: plain distances (0 = no limit). Planar: the distances of planes along the
    // planar cull normal, ready to test against.
    float layerFarCullDistances[kNumLayers] = {};
    Vector3f layerCullPlaneNormal;
    Matrix4x4f worldToClipMatrix = Matrix4x4f::identity;
    Vector3f position;
};

struct RendererCullData
{
    const AABB* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    int rendererCount = 0;
};

// Indices into one culling source; the storage is sized for every index of the source.
struct IndexList
{
    int32_t* indices = nullptr;
    int size = 0;
    int reservedSize = 0;
};

// One visible list per culling source.
struct CullingOutput
{
    IndexList visible[kVisibleListCount];
};

// Room for every index of each source, with the culling label; destroying frees it again.
void CreateCullingOutput(const RendererCullData* sources, CullingOutput& output);
void DestroyCullingOutput(CullingOutput& output);

namespace OcclusionKit
{
struct Data;
struct Query;
}

struct SceneCullingParameters : CullingParameters
{
    RendererCullData renderers[kVisibleListCount];
    // One byte per LOD group: the group's active levels for this camera.
    const uint8_t* lodMasks = nullptr;
    int lodGroupCount = 0;
    bool useOcclusionCulling = false;
    // Read by the camera after culling; both are cleared when the occlusion query fails.
    bool occlusionStatic = false;
    bool occlusionDynamic = false;
    OcclusionKit::Query* occlusionQuery = nullptr;
    const OcclusionKit::Data* occlusionData = nullptr;
    int occlusionFlags = 0;
    intptr_t occlusionRequestValue = 0;
    // Shadow-caster occlusion: what the camera itself saw, and the light's direction.
    const CullingOutput* cameraCullingOutput = nullptr;
    Vector3f lightDirection;
    bool prepareLighting = false;
    int renderPath = 1;
    bool forwardShadowCasterFlag = false;
    bool needsPerObjectLights = false;
};

// A culled renderer: its transform info as the render loops read it.
struct VisibleNode
{
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    AABB worldAABB;
    AABB localAABB;
    float invScale = 1.0f;
    int transformType = 0;
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f;
};

struct CullResults
{
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    dynamic_array<VisibleNode> nodes;
    CullingOutput output;
    // The LOD manager's masks and fades for this camera, one per group.
    dynamic_array<uint8_t> lodMasks;
    dynamic_array<float> lodFades;
    SceneCullingParameters sceneCullParameters;
    // Filled when the cull prepares lighting.
    ShadowCullData shadowCullData;
    ActiveLights activeLights;
    // Per visible node, the start of its slice of the indices (one more entry marks the end);
    // empty unless the cull asked for per-object lights.
    dynamic_array<int32_t> perObjectLightOffsets;
    dynamic_array<int32_t> perObjectLightIndices;
    // The terrains' tree renderers this camera gathered.
    TreeRendererLists trees;
    Shader* replacementShader = nullptr;
    int replacementTagId = 0;
    bool replacementHasTag = false;
    bool isValid = false;
};

// Culls the parameters' sources (by occlusion when the parameters ask for it, else by planes),
// lists the visible nodes, marks them seen in the renderer scene, sends "OnWillRenderObject" to
// the renderers that ask for it, then copies their transforms in. With lighting prepared it culls
// the lights (the shadow culling data must be set up) and, when asked, lists each node's lights.
void CullScene(SceneCullingParameters& parameters, CullResults& results);
// The per-object light lists of the visible nodes, from the active lights.
void FindLightsForVisibleNodes(CullResults& results);
void InvokeOnWillRenderObject(const dynamic_array<BaseRenderer*>& renderers);
void UpdateVisibleNodeTransforms(dynamic_array<VisibleNode>& nodes);
