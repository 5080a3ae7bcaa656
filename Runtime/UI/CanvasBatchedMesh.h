#pragma once
// A canvas's whole render list as one mesh with one submesh per batch. Items that do not overlap
// on the canvas may share a draw: the build gives each item a depth (one more than the deepest
// earlier item it overlaps), orders the items by depth, material and texture, and makes a batch of
// every run of one material and texture. A nested canvas's slot is a batch of its own, without
// geometry, in whose place the nested canvas is drawn. Rebuilt from scratch, never patched.

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/UI/UIRenderer.h"

class Mesh;
class MaterialPropertyBlock;

namespace UI
{
struct CanvasBatch
{
    uint32_t vertexCount;
    const CanvasRenderItem* firstItem;
    uint32_t itemCount;
    bool hasGeometry;
};

class CanvasBatchedMesh
{
public:
    // 16-bit indices address this many vertices.
    enum { kMaxVertices = 65536 };

    CanvasBatchedMesh() = default;
    ~CanvasBatchedMesh() { Release(); }
    CanvasBatchedMesh(const CanvasBatchedMesh&) = delete;
    CanvasBatchedMesh& operator=(const CanvasBatchedMesh&) = delete;

    // Items beyond the vertex limit are left out (with one error) rather than drawn with wrapped
    // indices.
    void Build(const CanvasRenderItem* items, uint32_t itemCount, float alpha, bool normals, bool positionUVs);
    void Release();

    uint32_t GetBatchCount() const { return m_SlotFlags.size(); }
    int32_t GetMaterialID(uint32_t batch) const { return m_Materials[batch]; }
    // Null where the batch has none.
    const MaterialPropertyBlock* GetPropertyBlock(uint32_t batch) const { return m_PropertyBlocks[batch]; }
    bool IsSlot(uint32_t batch) const { return m_SlotFlags[batch]; }
    // Null before the first build, or when something else destroyed it.
    Mesh* GetMesh() const;
    float GetAlpha() const { return m_Alpha; }

private:
    dynamic_array<int32_t> m_Materials{kMemDynamicArray};
    dynamic_array<MaterialPropertyBlock*> m_PropertyBlocks{kMemDynamicArray};
    // By instance id: a scene teardown may destroy the mesh before its canvas.
    int32_t m_Mesh = 0;
    float m_Alpha = -1.0f;
    dynamic_array<bool> m_SlotFlags{kMemDynamicArray};
};

// Depth by overlap, in list order; touching edges overlap. Larger lists are searched through a
// grid of cells, answering as the test of every earlier pair does.
void ComputeCanvasDepths(const Rectf* rects, uint32_t count, int32_t* depths);
} // namespace UI
