#pragma once
// The renderer of one terrain for one camera: a tree of patches mirroring the heightmap's patch
// pyramid, of which each frame draws those whose error, seen from the camera, stays under the
// pixel error. Three passes run for all terrains of a frame in order: CalculateLod chooses the
// levels, EnforceNeighbourLevels (after the neighbours are set) splits coarse patches so that no
// two adjacent drawn patches differ by more than one level, also across terrains, and Render
// queues one pooled QuadTreeNodeRenderer per drawn patch and material pass on the camera. Vertex
// and index data are built when a patch is drawn, into buffers recycled between patches (the
// last given back is the first taken). Main thread only.

#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Terrain/Rendering/QuadTreeNode.h"

class Camera;
class Heightmap;
class SplatMaterials;
class TerrainData;
class VBO;
namespace Varav
{
class Material;
}

class TerrainRenderer
{
public:
    TerrainRenderer(TerrainData* terrainData, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f), int lightmapIndex = -1);
    ~TerrainRenderer();
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    // Null once the terrain data is destroyed.
    TerrainData* GetTerrainData() const;
    // The neighbour's heightmap while the neighbour and its data exist, else null.
    static const Heightmap* GetNeighbourHeightmap(const TerrainRenderer* neighbour);

    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right, TerrainRenderer* bottom)
    {
        m_LeftNeighbor = left;
        m_TopNeighbor = top;
        m_RightNeighbor = right;
        m_BottomNeighbor = bottom;
    }

    // First pass. A negative maximum LOD makes level 0 the finest.
    void CalculateLod(Camera& camera, int maximumLod, float pixelError, float basemapDistance);
    // Second pass; needs the first pass of every neighbour done.
    void EnforceNeighbourLevels();
    // Third pass. A null camera queues on the renderer scene.
    void Render(Camera* camera, int layer, bool castShadows, Varav::Material* templateMaterial);

    void ReloadErrors();
    void ReloadBounds();
    void ReloadAll();
    void UnloadVertexBuffers();

    // The node of (px, pz, level), continued into the neighbours past this terrain's edges (a
    // diagonal through two of them); null when none. The owner is the renderer holding it.
    QuadTreeNode* FindNode(int px, int pz, int level, TerrainRenderer** owner = nullptr);
    // The edge mask of a node: bit d set unless the neighbour in direction d is covered by a
    // coarser patch.
    int CalculateEdgeMask(const QuadTreeNode& node);
    QuadTreeNode& GetRootNode() { return m_Nodes.back(); }
    std::vector<QuadTreeNode>& GetNodes() { return m_Nodes; }
    int GetLevels() const { return m_Levels; }
    int GetFinestLevel() const { return m_FinestLevel; }
    const std::vector<VBO*>& GetFreeVertexBuffers() const { return m_FreeVertexBuffers; }
    int GetPassCount() const { return m_PassCount; }
    Varav::Material* GetBaseMapMaterial() const { return m_BaseMapMaterial; }
    Varav::Material* GetPassMaterial(int pass) const { return m_PassMaterials[pass]; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

    // What a queued patch renderer draws with (QuadTreeNodeRenderer).
    VBO* TakeVertexBuffer();

    TerrainRenderer* m_TopNeighbor = nullptr;
    TerrainRenderer* m_RightNeighbor = nullptr;
    TerrainRenderer* m_BottomNeighbor = nullptr;
    TerrainRenderer* m_LeftNeighbor = nullptr;

private:
    int NodeIndex(int px, int pz, int level) const;
    QuadTreeNode* Child(const QuadTreeNode& node, int child);
    QuadTreeNode* Parent(const QuadTreeNode& node);
    void BuildNodes();
    float SqrDistanceToCamera(const QuadTreeNode& node) const;
    void MarkNode(QuadTreeNode& node);
    void SetDrawn(QuadTreeNode& node);
    void ClearDescendants(QuadTreeNode& node);
    void EnforceNode(QuadTreeNode& node);
    void ForceSplit(QuadTreeNode& node);
    void RenderNode(QuadTreeNode& node);
    void ReleaseBelow(QuadTreeNode& node);
    void GiveBackBuffer(QuadTreeNode& node);
    void EmitNode(QuadTreeNode& node);
    void ReleaseFreeBuffers();

    Vector3f m_Scale;
    std::vector<QuadTreeNode> m_Nodes;
    int m_Levels = 0;
    SplatMaterials* m_SplatMaterials = nullptr;
    Vector3f m_Position;
    bool m_CastShadows = false;
    Vector3f m_CameraPosition = Vector3f(0.0f, 0.0f, 0.0f);
    int m_FinestLevel = 0;
    float m_DistanceFactor = 0.0f;
    float m_BasemapDistanceSqr = 0.0f;
    int m_Layer = 0;
    Camera* m_Camera = nullptr;
    Varav::Material* m_BaseMapMaterial = nullptr;
    int m_PassCount = 0;
    Varav::Material** m_PassMaterials = nullptr;
    PPtr<TerrainData> m_TerrainData;
    int m_LightmapIndex = -1;
    std::vector<VBO*> m_FreeVertexBuffers;
};
