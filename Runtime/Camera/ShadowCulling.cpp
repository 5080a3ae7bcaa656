#include "Runtime/Camera/ShadowCulling.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Geometry/Sphere.h"
#include "Runtime/Player/Settings/QualitySettings.h"

void SetupShadowCullData(Camera& camera, const Vector3f& cameraPosition, CullResults& results, ShadowCullData& out)
{
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    const float qualityDistance = quality != nullptr ? quality->GetCurrentShadowDistance() : 0.0f;
    out.camera = &camera;
    out.cullResults = &results;
    out.cameraWorldToClip = camera.GetWorldToClipMatrix();
    out.position = cameraPosition;
    const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();
    // The camera looks down its local -z: the third row of world-to-camera is its backward axis.
    Vector3f forward(-worldToCamera.Get(2, 0), -worldToCamera.Get(2, 1), -worldToCamera.Get(2, 2));
    const float length = Magnitude(forward);
    out.viewDir = length > 1e-5f ? forward / length : Vector3f(0.0f, 0.0f, 0.0f);
    const Rectf rect = camera.GetPixelRect(false);
    out.viewWidth = rect.width;
    out.viewHeight = rect.height;
    out.cameraNear = camera.GetNear();
    out.cameraFar = camera.GetFar();
    out.shadowDistance = std::min(qualityDistance, camera.GetFar());
    out.shadowFarPlane = Plane(-out.viewDir, Dot(out.viewDir, cameraPosition) + out.shadowDistance);
    out.shadowCullCenter = Vector3f(0.0f, 0.0f, 0.0f);
    out.shadowCullRadius = 1e15f;
    out.shadowCullSquareRadius = 1e30f;
    out.useSphereCulling = false;
}

bool IsInShadowRange(const ShadowCullData& data, const AABB& box)
{
    if (data.useSphereCulling)
    {
        if (SqrMagnitude(box.m_Center - data.shadowCullCenter) < data.shadowCullSquareRadius)
            return true;
        return IntersectAABBSphere(box, Sphere(data.shadowCullCenter, data.shadowCullRadius));
    }
    return IntersectAABBPlanes(&data.shadowFarPlane, 1, box);
}
