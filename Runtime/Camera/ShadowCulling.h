#pragma once
// The per-camera shadow culling state, filled while the camera culls with lighting and read by the
// light culling, the render loops and the shadow maps; the volume in which a light's casters can
// lie, the per-renderer caster rules, the culling of the renderer scene for casters and the
// collection of their draw entries.

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

class Camera;
class Light;
class Shader;
struct CullResults;
struct CullingOutput;
struct SceneNode;
namespace Varav
{
class Material;
}

enum
{
    kMaxShadowCasterPlanes = 10,
    kShadowCascadeSlots = 4
};

// Frustum plane order: left, right, bottom, top, near, far.
enum
{
    kPlaneLeft = 0,
    kPlaneRight,
    kPlaneBottom,
    kPlaneTop,
    kPlaneNear,
    kPlaneFar
};

struct ShadowCullData
{
    Camera* camera = nullptr;
    // The matrix the casters are culled through and its inverse; the camera's own unless it lost
    // too much precision for a far plane this far out.
    Matrix4x4f cullingMatrix = Matrix4x4f::identity;
    Matrix4x4f clipToWorld = Matrix4x4f::identity;
    Matrix4x4f cameraWorldToClip = Matrix4x4f::identity;
    Vector3f position;
    // Along the camera's forward axis; zero when too short to normalise.
    Vector3f viewDir;
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
    // Added to a distance along the view axis it gives the distance of the plane perpendicular to
    // that axis at that distance (with the far plane's inward normal).
    float viewOffset = 0.0f;
    // Far plane at the camera's far clip distance, and at the shadow distance.
    Plane cameraCullPlanes[6];
    Plane shadowCullPlanes[6];
    // min(the quality level's shadow distance, the camera's far plane).
    float shadowDistance = 0.0f;
    float cameraNear = 0.0f;
    float cameraFar = 0.0f;
    // shadowDistance / cameraFar.
    float farPlaneScale = 0.0f;
    // Perpendicular to the view axis at the shadow distance, the inside positive.
    Plane shadowFarPlane;
    // Stable fit: shadows reach the boxes near this sphere instead of those before the far plane.
    Vector3f shadowCullCenter;
    float shadowCullRadius = 1e15f;
    float shadowCullSquareRadius = 1e30f;
    bool useSphereCulling = false;
    CullResults* cullResults = nullptr;
    // Filled by RenderShadowMap for the light it renders.
    int shadowCascades = 1;
    float splitDistances[kShadowCascadeSlots + 1] = {};
    float splitPercentages[kShadowCascadeSlots + 1] = {};
    Vector4f splitSpheres[kShadowCascadeSlots];
    int resolutionShift = 0;
};

struct ShadowCasterRecord
{
    const SceneNode* node;
    const AABB* worldAABB;
    int firstEntry;
    int endEntry;
    uint32_t cascadeMask;
};

struct ShadowCasterEntry
{
    int subsetIndex;
    int subShaderIndex;
    Shader* shader;
    Varav::Material* material;
};

struct ShadowCasterFilter
{
    const ShadowCullData* cullData;
    bool excludeLightmapped;
    // The light's culling mask and the camera's.
    uint32_t layerMask;
};

// The camera's part of the record, as its cull with lighting needs it.
void SetupShadowCullData(Camera& camera, const Vector3f& cameraPosition, CullResults& results, ShadowCullData& out);
// Whether the box can receive shadows within the shadow distance.
bool IsInShadowRange(const ShadowCullData& data, const AABB& box);

// The planes bounding the casters that can throw shadows into the frustum between the near and
// far fractions; lightVector is the light's forward for a directional light (type 1) and its
// position otherwise. A set skip flag leaves that frustum plane (and its edges) out.
int CalculateShadowCasterCullPlanes(const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition, float nearFraction,
                                    float farFraction, int lightType, const Vector3f& lightVector, const bool skip[6],
                                    Plane outPlanes[kMaxShadowCasterPlanes]);
// The whole view up to the shadow distance.
int CalculateLightShadowCasterPlanes(const ShadowCullData& data, const Light& light, Plane outPlanes[kMaxShadowCasterPlanes]);

bool IsShadowCasterCandidate(const ShadowCasterFilter& filter, const SceneNode& node, const AABB& bounds);
// Fills the visible lists (made with CreateCullingOutput over the camera's sources) with the light's
// candidate casters.
void CullShadowCasters(const Light& light, const ShadowCullData& data, bool excludeLightmapped, CullingOutput& out);
// The draw entries of the culled casters that have a shadow-caster pass; a directional light's
// casters in view grow inViewCasterBox.
void CollectShadowCasters(const Light& light, const ShadowCullData& data, const CullingOutput& visible, MinMaxAABB& inViewCasterBox,
                          dynamic_array<ShadowCasterRecord>& outCasters, dynamic_array<ShadowCasterEntry>& outEntries);
