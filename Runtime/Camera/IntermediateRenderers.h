#pragma once
// Renderers that live for one frame: the draw calls of scripts, listed per camera or for the
// whole scene, culled with the other lists and destroyed when their list is cleared.

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Containers/dynamic_array.h"

// A one-frame renderer: its transform is fixed when it is made.
class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer() : BaseRenderer(kRendererIntermediate), m_Material(0), m_Layer(0) {}
    ~IntermediateRenderer() override { m_Visible = 0; }

    // Layers outside 0..31 become 0.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int32_t material, int layer, bool castShadows,
                    bool receiveShadows);

    void UpdateTransformInfo() override {}
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int) const override { return m_Material; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    // Gives its memory back; one-frame renderers come from pools of their own.
    virtual void Destroy() = 0;

protected:
    int32_t m_Material;
    int m_Layer;
};

class IntermediateRenderers
{
public:
    IntermediateRenderers() : m_SceneNodes(kMemDynamicArray), m_BoundingBoxes(kMemDynamicArray) {}
    ~IntermediateRenderers() { Resize(0); }
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    void Add(IntermediateRenderer* renderer, int layer);
    // Destroys every renderer from index n on.
    void Resize(size_t n);
    void Clear() { Resize(0); }

    const SceneNode* GetSceneNodes() const { return m_SceneNodes.data(); }
    const AABB* GetBoundsArray() const { return m_BoundingBoxes.data(); }
    int GetRendererCount() const { return static_cast<int>(m_SceneNodes.size()); }

private:
    dynamic_array<SceneNode> m_SceneNodes;
    dynamic_array<AABB> m_BoundingBoxes;
};
