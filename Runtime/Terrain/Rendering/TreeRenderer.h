#pragma once
// Draws the trees of one terrain for one camera. Near trees are their meshes, through renderers
// made once per tree and sub-mesh and kept in the renderer's own block storage; over the
// cross-fade length they flatten towards their billboard. Farther trees are billboards cut from
// the imposter texture: whole far leaves of the culling tree as their cached meshes, single trees
// of nearer leaves in one mesh rebuilt each frame. Beyond the tree distance nothing is drawn.
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/ScratchArena.h"
#include "Runtime/Mesh/MeshIntermediateRenderer.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

class Camera;
class Light;
class Mesh;
class TreeDatabase;
class TreeImposter;
struct TreeBinaryTree;
struct TreeInstance;

namespace Varav
{
class Material;
}

// One sub-mesh of one mesh tree. It lives in the tree renderer's storage, which frees it: its
// destroy step gives nothing back.
class TreeMeshIntermediateRenderer final : public MeshIntermediateRenderer
{
public:
    void Destroy() override {}
    void SetLayerAndShadows(int layer, bool shadows)
    {
        m_Layer = layer >= 0 && layer <= 31 ? layer : 0;
        m_CastShadows = m_ReceiveShadows = shadows ? 1 : 0;
    }
};

class TreeRenderer
{
public:
    // The most single billboards one frame's mesh holds: four vertices each under 16-bit indices.
    static constexpr int kMaxSingleBillboards = 16384;
    static constexpr int kLeafLimit = 500;

    struct RendererRange
    {
        int32_t first;
        int32_t count;
    };

    TreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex);
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    // The count of full-detail trees is accepted and not used.
    void Render(Camera& camera, const std::vector<Light*>& lights, float billboardDistance, float treeDistance,
                float crossFadeLength, int maxFullDetailTrees, int layer);
    // The walk of one frame without drawing: the distances, each tree's camera distance, the mesh
    // trees, the leaves drawn whole (leaves no longer drawn lose their mesh) and the single
    // billboards, far to near. Answers where billboards start.
    float CollectVisibleTrees(Camera& camera, float billboardDistance, float treeDistance, float crossFadeLength,
                              std::vector<uint32_t>& billboards);
    // The scene nodes and world bounds of this frame's mesh trees, for the camera to cull and draw.
    void CollectTreeRenderers(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) const;
    // After the database appended one tree.
    void InjectTree();
    // After trees were removed or moved.
    void ReloadTrees();

    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    int GetLightmapIndex() const { return m_LightmapIndex; }

    // Null when the database had no prototype with a material: the renderer then draws nothing.
    TreeDatabase* GetDatabase() const { return m_Database; }
    TreeBinaryTree* GetRoot() const { return m_Root.get(); }
    TreeImposter* GetImposter() const { return m_Imposter.get(); }
    Varav::Material* GetBillboardMaterial() const;
    Mesh* GetBillboardMesh() const;
    const std::vector<uint32_t>& GetMeshTrees() const { return m_MeshTrees; }
    const std::vector<TreeBinaryTree*>& GetLeavesInUse() const { return m_LeavesInUse; }
    float GetSqrTreeDistance() const { return m_SqrTreeDistance; }
    float GetSqrBillboardDistance() const { return m_SqrBillboardDistance; }
    float GetCrossFadeLength() const { return m_CrossFadeLength; }
    RendererRange GetTreeRenderers(int tree) const { return m_TreeRenderers[size_t(tree)]; }
    TreeMeshIntermediateRenderer* GetRenderer(int node) const
    {
        return static_cast<TreeMeshIntermediateRenderer*>(m_Nodes[size_t(node)].renderer);
    }
    int GetRendererCount() const { return int(m_Nodes.size()); }
    const MaterialPropertyBlock& GetPropertyBlock() const { return m_PropertyBlock; }

    // Four vertices a tree of the list (position, colour, two texture coordinates) and the bounds of
    // their billboard boxes; with indices also the two triangles a tree in list order.
    void GenerateBillboardMesh(Mesh& mesh, const std::vector<uint32_t>& trees, bool withIndices) const;
    // 0..8: where the camera stands around the box in x and z; 4 is within both ranges.
    static int CameraSector(const AABB& bounds, const Vector3f& cameraPosition);
    // The places in the leaf's list in the order its billboards are drawn for the sector: farthest
    // from the camera first, list order for sector 4.
    static std::vector<uint32_t> LeafDrawOrder(int sector, const std::vector<TreeInstance>& trees,
                                               const std::vector<uint32_t>& leafTrees);

private:
    void CreateTreeRenderers(int tree);
    void CleanupTreeRenderers();
    void CollectTrees(TreeBinaryTree* node, const Plane planes[6], std::vector<uint32_t>& billboards,
                      const Vector3f& cameraPosition);
    void UpdateLeafBillboardMesh(TreeBinaryTree& leaf);
    void SortLeafTriangles(TreeBinaryTree& leaf);
    void SetBillboardProperties(Camera& camera);
    void CleanupBillboardMeshes();
    void DrawBillboardMesh(Mesh& mesh, int layer, Camera& camera);
    void UpdateMeshTree(uint32_t tree, const Vector3f& cameraForward, float time, float flatten, float fadeStart,
                        int layer);
    void ReplaceRoot(std::unique_ptr<TreeBinaryTree> root);

    MaterialPropertyBlock m_PropertyBlock;
    TreeDatabase* m_Database = nullptr;
    PPtr<Varav::Material> m_BillboardMaterial;
    Vector3f m_TerrainSize = Vector3f(0, 0, 0);
    Vector3f m_Position = Vector3f(0, 0, 0);
    std::unique_ptr<TreeBinaryTree> m_Root;
    float m_SqrTreeDistance = 0.0f;
    float m_CrossFadeLength = 0.0f;
    float m_SqrBillboardDistance = 0.0f;
    int m_LightmapIndex = -1;
    PPtr<Mesh> m_BillboardMesh;
    std::vector<uint32_t> m_MeshTrees;
    std::vector<TreeBinaryTree*> m_LeavesInUse;
    std::vector<TreeBinaryTree*> m_PreviousLeaves;
    std::vector<uint32_t> m_Billboards;
    std::unique_ptr<TreeImposter> m_Imposter;
    ScratchArena m_RendererStorage;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<RendererRange> m_TreeRenderers;
    bool m_ReportedTooManyBillboards = false;
};
