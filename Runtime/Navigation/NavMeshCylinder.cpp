/*
 * Reads the renderer and collider bounds as measured from the object's origin.
 */
#include "Runtime/Navigation/NavMeshCylinder.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Scene/GameObject.h"

NavMeshCylinderFit FitNavMeshCylinder(Varav::GameObject* gameObject)
{
    NavMeshCylinderFit fit;
    AABB bounds;
    if (gameObject != nullptr && CalculateRendererColliderFitBounds(*gameObject, bounds))
    {
        // Bounds centred on the origin with extent 1 give radius 1, height 2 and baseOffset 1.
        const Vector3f top = bounds.m_Center + bounds.m_Extent;
        fit.radius = std::max(top.x, top.z);
        fit.height = 2.0f * top.y;
        fit.baseOffset = top.y;
    }
    return fit;
}
