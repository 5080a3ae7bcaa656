/*
 * Sets up one-frame renderers and keeps them in a list that destroys them when it shrinks. Scene
 * nodes and bounding boxes sit in two parallel arrays, where the same index means the same
 * renderer.
 */
#include "Runtime/Camera/IntermediateRenderers.h"

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int32_t material, int layer,
                                      bool castShadows, bool receiveShadows)
{
    m_Material = material;
    m_Layer = layer >= 0 && layer <= 31 ? layer : 0;
    m_CastShadows = castShadows ? 1 : 0;
    m_ReceiveShadows = receiveShadows ? 1 : 0;
    TransformInfo& info = m_TransformInfo;
    info.worldMatrix = matrix;
    float scale = 1.0f;
    info.transformType = static_cast<int>(ComputeMatrixScaleType(matrix, scale, 0.00001f));
    // A uniform scale of 2 gives 0.5.
    info.invScale = 1.0f / scale;
    info.localAABB = localBounds;
    TransformAABB(localBounds, matrix, info.worldAABB);
    BecameVisible();
    // Transform and bounds were just computed, and UpdateTransformInfo does nothing here, so
    // neither is left marked for an update.
    m_TransformDirty = m_BoundsDirty = 0;
}

void IntermediateRenderers::Add(IntermediateRenderer* renderer, int layer)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = static_cast<uint32_t>(layer);
    // Both arrays grow together, to 1, 2, 4, 8 and so on.
    if (m_SceneNodes.size() == m_SceneNodes.capacity())
    {
        const uint32_t grown = m_SceneNodes.capacity() == 0 ? 1 : m_SceneNodes.capacity() * 2;
        m_SceneNodes.reserve(grown);
        m_BoundingBoxes.reserve(grown);
    }
    m_SceneNodes.push_back(node);
    // The box is copied now, so Initialize must have run before.
    m_BoundingBoxes.push_back(renderer->GetWorldAABB());
}

void IntermediateRenderers::Resize(size_t n)
{
    // Destroyed first, while the nodes still hold the pointers; an n at or above the size changes
    // nothing.
    for (size_t i = n; i < m_SceneNodes.size(); ++i)
        static_cast<IntermediateRenderer*>(m_SceneNodes[i].renderer)->Destroy();
    if (n < m_SceneNodes.size())
    {
        m_SceneNodes.resize_uninitialized(static_cast<uint32_t>(n));
        m_BoundingBoxes.resize_uninitialized(static_cast<uint32_t>(n));
    }
}
