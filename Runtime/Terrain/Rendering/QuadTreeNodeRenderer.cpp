/*
 * Draws one terrain patch through a short-lived object placed in a pool block. Create constructs
 * the object in the block, Render brings the node's buffer up to date and draws it, and Destroy
 * runs the destructor and hands the block back. The buffer, draw record and rebuild flags are kept
 * in the node, so they outlast the renderer.
 */
#include "Runtime/Terrain/Rendering/QuadTreeNodeRenderer.h"

#include <new>

#include "Runtime/Core/Containers/BlockPool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Terrain/Rendering/TerrainRenderer.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
BlockPool* gPool = nullptr;
int gLiveRenderers = 0;
} // namespace

void CreateQuadTreeNodeRendererPool()
{
    if (gPool == nullptr)
        gPool = new BlockPool(false, "QuadTreeNodeRenderer", int(sizeof(QuadTreeNodeRenderer)), 16 * 1024, kMemTerrain);
}

void DestroyQuadTreeNodeRendererPool()
{
    delete gPool;
    gPool = nullptr;
    gLiveRenderers = 0;
}

int GetQuadTreeNodeRendererCount()
{
    return gLiveRenderers;
}

QuadTreeNodeRenderer* QuadTreeNodeRenderer::Create(TerrainRenderer* terrain, QuadTreeNode* node)
{
    if (gPool == nullptr)
        return nullptr;
    void* block = gPool->AllocateBlock();
    if (block == nullptr)
        return nullptr;
    // Counted only once a block is in hand, so a failed Create leaves the count unchanged.
    ++gLiveRenderers;
    return new (block) QuadTreeNodeRenderer(terrain, node);
}

void QuadTreeNodeRenderer::Destroy()
{
    // The object was built with placement new, so its destructor is called by hand. Nothing may
    // use the object after this.
    this->~QuadTreeNodeRenderer();
    --gLiveRenderers;
    if (gPool != nullptr)
        gPool->Deallocate(this);
}

void QuadTreeNodeRenderer::Render(int, const VertexChannelBindings& channels)
{
    if (m_Terrain == nullptr || m_Node == nullptr)
        return;
    TerrainData* data = m_Terrain->GetTerrainData();
    if (data == nullptr)
        return;
    QuadTreeNode& node = *m_Node;
    if (node.vertexBuffer == nullptr)
        node.vertexBuffer = m_Terrain->TakeVertexBuffer();
    const Heightmap& heightmap = data->GetHeightmap();
    // Clearing each flag after its upload lets another renderer of the same node draw without
    // uploading again. Both uploads receive the draw record that DrawVBO reads below, so they come
    // first.
    if (node.flags & kNodeRebuildVertices)
    {
        heightmap.UploadPatchVertices(*node.vertexBuffer, node.draw, node.x, node.z, node.level, m_Terrain);
        node.flags &= ~kNodeRebuildVertices;
    }
    if (node.flags & kNodeRebuildIndices)
    {
        heightmap.UploadPatchIndices(*node.vertexBuffer, node.draw, node.x, node.z, node.level, node.maskInUse);
        node.flags &= ~kNodeRebuildIndices;
    }
    if (const RendererPropertyBlock* properties = GetCustomProperties())
        if (properties->block != nullptr)
            GetGfxDevice().SetMaterialProperties(*properties->block);
    node.vertexBuffer->DrawVBO(channels, node.draw.firstIndexByte, node.draw.indexCount, node.draw.topology,
                               node.draw.firstVertex, node.draw.vertexCount);
}
