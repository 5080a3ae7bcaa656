#pragma once
// The per-camera shadow culling state, filled while the camera culls with lighting and read by the
// light culling and the render loops: the camera, its position and view direction, its culling
// matrix, the shadow distance and its far plane, and the fade sphere of stable-fit shadows. This
// holds the part the light culling and the forward loop read; shadow-map rendering adds the rest.

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3f.h"

class Camera;
struct CullResults;

struct ShadowCullData
{
    Camera* camera = nullptr;
    Matrix4x4f cameraWorldToClip = Matrix4x4f::identity;
    Vector3f position;
    // Along the camera's forward axis; zero when too short to normalise.
    Vector3f viewDir;
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    // min(the quality level's shadow distance, the camera's far plane).
    float shadowDistance = 0.0f;
    float cameraNear = 0.0f;
    float cameraFar = 0.0f;
    // Perpendicular to the view axis at the shadow distance, the inside positive.
    Plane shadowFarPlane;
    // Stable fit: shadows reach the boxes near this sphere instead of those before the far plane.
    Vector3f shadowCullCenter;
    float shadowCullRadius = 1e15f;
    float shadowCullSquareRadius = 1e30f;
    bool useSphereCulling = false;
    CullResults* cullResults = nullptr;
};

// The camera's part of the record, as its cull with lighting needs it.
void SetupShadowCullData(Camera& camera, const Vector3f& cameraPosition, CullResults& results, ShadowCullData& out);
// Whether the box can receive shadows within the shadow distance.
bool IsInShadowRange(const ShadowCullData& data, const AABB& box);
