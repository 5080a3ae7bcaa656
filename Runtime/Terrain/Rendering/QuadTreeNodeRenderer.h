#pragma once
// The one-frame renderer of one drawn terrain patch and one material pass, taken from the block
// pool "QuadTreeNodeRenderer" (made at start-up, destroyed at shutdown). Its render operation
// builds the patch's vertices and strip when the node asks for them and draws the strip.

#include "Runtime/Camera/IntermediateRenderers.h"

class TerrainRenderer;
struct QuadTreeNode;

class QuadTreeNodeRenderer final : public IntermediateRenderer
{
public:
    // Null when the pool is not made.
    static QuadTreeNodeRenderer* Create(TerrainRenderer* terrain, QuadTreeNode* node);

    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    void Destroy() override;

    TerrainRenderer* GetTerrainRenderer() const { return m_Terrain; }
    QuadTreeNode* GetNode() const { return m_Node; }

private:
    QuadTreeNodeRenderer(TerrainRenderer* terrain, QuadTreeNode* node) : m_Terrain(terrain), m_Node(node) {}
    ~QuadTreeNodeRenderer() override = default;

    TerrainRenderer* m_Terrain;
    QuadTreeNode* m_Node;
};

void CreateQuadTreeNodeRendererPool();
void DestroyQuadTreeNodeRendererPool();
// Blocks handed out and not yet given back, for the tests.
int GetQuadTreeNodeRendererCount();
