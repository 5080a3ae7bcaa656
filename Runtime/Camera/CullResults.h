#pragma once
// What a camera's cull hands to its render loop: the culling parameters the camera derived, the
// scene lists it culled and the nodes found visible. One record per camera and frame, created by
// the caller, filled by Camera::CustomCull and destroyed after the camera rendered.

#include <cstdint>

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

// A renderer as the scene lists it.
struct SceneNode
{
    BaseRenderer* renderer = nullptr;
    uint32_t layer = 0;
    int16_t lodGroup = -1;
    uint8_t lodIndexMask = 0;
    // "OnWillRenderObject" is sent to the renderer's game object before it is drawn.
    bool needsCullCallback = false;
    bool disable = false;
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
    float layerFarCullDistances[kNumLayers] = {};
    Matrix4x4f worldToClipMatrix = Matrix4x4f::identity;
    Vector3f position;
};

struct RendererCullData
{
    const AABB* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    int rendererCount = 0;
};

struct SceneCullingParameters : CullingParameters
{
    RendererCullData renderers[kVisibleListCount];
    bool useOcclusionCulling = false;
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
    dynamic_array<int32_t> visibleIndices[kVisibleListCount];
    SceneCullingParameters sceneCullParameters;
    Shader* replacementShader = nullptr;
    int replacementTagId = 0;
    bool replacementHasTag = false;
    bool isValid = false;
};

// Fills the visible nodes from the parameters' renderer lists: a frustum, layer and distance test
// per bounds, "OnWillRenderObject" to the renderers that ask for it, then the transforms copied in.
void CullScene(SceneCullingParameters& parameters, CullResults& results);
void InvokeOnWillRenderObject(const dynamic_array<BaseRenderer*>& renderers);
void UpdateVisibleNodeTransforms(dynamic_array<VisibleNode>& nodes);
