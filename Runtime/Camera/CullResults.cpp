#include "Runtime/Camera/CullResults.h"

#include <cmath>
#include <new>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Geometry/Plane.h"

CullResults::CullResults()
    : nodes(kMemCulling),
      visibleIndices{dynamic_array<int32_t>(kMemCulling), dynamic_array<int32_t>(kMemCulling), dynamic_array<int32_t>(kMemCulling),
                     dynamic_array<int32_t>(kMemCulling), dynamic_array<int32_t>(kMemCulling)}
{
}

CullResults::~CullResults() {}

namespace
{
bool IsInsidePlanes(const AABB& box, const CullingParameters& p)
{
    for (int i = 0; i < p.cullingPlaneCount; ++i)
    {
        const Vector4f& plane = p.cullingPlanes[i];
        const Vector3f n(plane.x, plane.y, plane.z);
        const float reach = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z;
        if (Dot(n, box.m_Center) + plane.w + reach < 0.0f)
            return false;
    }
    return true;
}

bool IsWithinLayerDistance(const AABB& box, uint32_t layer, const CullingParameters& p)
{
    if (p.layerCull == 0)
        return true;
    const float limit = p.layerFarCullDistances[layer & 31];
    if (p.layerCull == 2)
    {
        if (limit == 0.0f)
            return true;
        return SqrMagnitude(box.m_Center - p.position) <= limit * limit;
    }
    // Planar: the far plane moved to the layer's distance.
    const Vector4f& far = p.cullingPlanes[5];
    const Vector3f n(far.x, far.y, far.z);
    const float reach = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z;
    return -Dot(n, box.m_Center) - reach <= limit;
}
}

void CullScene(SceneCullingParameters& parameters, CullResults& results)
{
    dynamic_array<BaseRenderer*> callbacks(kMemCulling);
    for (int list = 0; list < kVisibleListCount; ++list)
    {
        const RendererCullData& data = parameters.renderers[list];
        dynamic_array<int32_t>& visible = results.visibleIndices[list];
        visible.reserve(static_cast<uint32_t>(data.rendererCount));
        for (int i = 0; i < data.rendererCount; ++i)
        {
            const SceneNode& node = data.nodes[i];
            if (node.renderer == nullptr || node.disable)
                continue;
            if ((parameters.cullingMask & (1u << (node.layer & 31))) == 0)
                continue;
            if (!IsInsidePlanes(data.bounds[i], parameters) || !IsWithinLayerDistance(data.bounds[i], node.layer, parameters))
                continue;
            visible.push_back(i);
        }
    }
    for (int list = 0; list < kVisibleListCount; ++list)
    {
        const RendererCullData& data = parameters.renderers[list];
        for (int32_t index : results.visibleIndices[list])
        {
            const SceneNode& node = data.nodes[index];
            if (node.needsCullCallback)
                callbacks.push_back(node.renderer);
            VisibleNode& visibleNode = results.nodes.push_back_uninitialized();
            new (&visibleNode) VisibleNode();
            visibleNode.renderer = node.renderer;
            visibleNode.lodFade = 0.0f;
        }
    }
    for (VisibleNode& node : results.nodes)
        node.renderer->BecameVisible();
    InvokeOnWillRenderObject(callbacks);
    UpdateVisibleNodeTransforms(results.nodes);
}

void InvokeOnWillRenderObject(const dynamic_array<BaseRenderer*>& renderers)
{
    // Only persistent renderers ask for the message, and they join with the renderer scene.
    (void)renderers;
}

void UpdateVisibleNodeTransforms(dynamic_array<VisibleNode>& nodes)
{
    for (VisibleNode& node : nodes)
    {
        BaseRenderer& renderer = *node.renderer;
        if (renderer.IsTransformDirty())
        {
            renderer.UpdateTransformInfo();
            renderer.ClearDirty();
        }
        const TransformInfo& info = renderer.GetTransformInfo();
        node.worldMatrix = info.worldMatrix;
        node.worldAABB = info.worldAABB;
        node.localAABB = info.localAABB;
        node.invScale = info.invScale;
        node.transformType = info.transformType;
    }
}
