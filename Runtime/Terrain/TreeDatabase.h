#pragma once
// The tree prototypes and tree instances of a terrain. Both lists are stored inside the detail
// database's stored form; the element layouts are these.

#include <cstddef>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainStoredFields.h"

class TerrainData;

struct TreePrototype
{
    PPtr<Varav::GameObject> prefab;
    float bendFactor = 1.0f;

    DECLARE_SERIALIZE(TreePrototype)
};

template <class TransferFunction>
void TreePrototype::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(prefab, "prefab");
    transfer.Transfer(bendFactor, "bendFactor");
}

// Position normalized to the terrain (0..1 on each axis). Scripts copy these records as they lie
// in memory, the camera distance included, so the member order is fixed.
struct TreeInstance
{
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    ColorRGBA32 lightmapColor = ColorRGBA32(255, 255, 255, 255);
    int index = 0;
    // Written by the tree renderer every frame; not stored.
    float cameraDistanceSqr = 0.0f;

    DECLARE_SERIALIZE(TreeInstance)
};

template <class TransferFunction>
void TreeInstance::Transfer(TransferFunction& transfer)
{
    TerrainStored::TransferVector3(transfer, position, "position", TerrainStored::kVectorMetaFlags);
    transfer.Transfer(widthScale, "widthScale");
    transfer.Transfer(heightScale, "heightScale");
    TerrainStored::Color32View tint{&color};
    transfer.Transfer(tint, "color");
    TerrainStored::Color32View light{&lightmapColor};
    transfer.Transfer(light, "lightmapColor");
    transfer.Transfer(index, "index");
}

static_assert(sizeof(TreeInstance) == 36, "scripts copy tree instances whole");
static_assert(offsetof(TreeInstance, position) == 0 && offsetof(TreeInstance, widthScale) == 12 &&
                  offsetof(TreeInstance, heightScale) == 16 && offsetof(TreeInstance, color) == 20 &&
                  offsetof(TreeInstance, lightmapColor) == 24 && offsetof(TreeInstance, index) == 28 &&
                  offsetof(TreeInstance, cameraDistanceSqr) == 32,
              "the managed tree instance has this layout");

// What the renderers need of one prototype's prefab. It owns its material copies, so it is never
// copied: the database only empties its list and refills it with fresh records.
struct TreePrototypeData
{
    TreePrototypeData() = default;
    ~TreePrototypeData();
    TreePrototypeData(const TreePrototypeData&) = delete;
    TreePrototypeData& operator=(const TreePrototypeData&) = delete;

    void Setup(const PPtr<Varav::GameObject>& source, float bend, TerrainData* owner);
    // False when the material's shader names no billboard shader; the imposter copy then keeps the
    // source shader.
    bool SetupMaterial(int slot, Varav::Material& material);

    PPtr<Varav::GameObject> prefab;
    PPtr<Mesh> mesh;
    std::vector<float> inverseAlphaCutoff;
    // Referenced by ID: the engine may destroy every object before the database goes.
    std::vector<PPtr<Varav::Material>> materials;
    std::vector<ColorRGBAf> materialColors;
    std::vector<PPtr<Varav::Material>> imposterMaterials;
    float treeHeight = 1.0f;
    float treeVisibleHeight = 1.0f;
    float treeWidth = 1.0f;
    float treeAspectRatio = 1.0f;
    AABB bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    float bendFactor = 0.0f;
};

class TreeDatabase
{
public:
    explicit TreeDatabase(TerrainData* owner) : m_TerrainData(owner) {}
    ~TreeDatabase();
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    // Rebuilds the render data of every prototype from its prefab, then tells the users to
    // rebuild everything.
    void RefreshPrototypes();
    // Clamps positions into the terrain and drops trees of prototypes that do not exist.
    void ValidateTrees();
    // Puts every tree back on the ground after the heights changed.
    void RecalculateTreePositions();
    // After the instance list was replaced whole.
    void UpdateTreeInstances();
    bool AddTree(const TreeInstance& tree);
    // Point and radius normalized to the terrain; prototype -1 stands for any.
    int RemoveTrees(float x, float z, float radius, int prototype);
    void SetTreePrototypes(const std::vector<TreePrototype>& prototypes);
    void RemoveTreePrototype(int index);

    std::vector<TreeInstance>& GetInstances() { return m_TreeInstances; }
    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    const std::vector<TreeInstance>& GetInstances() const { return m_TreeInstances; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }
    const std::vector<TreePrototypeData>& GetPrototypeData() const { return m_PrototypeData; }
    TerrainData* GetTerrainData() const { return m_TerrainData; }

private:
    // The height under (x, z) as a fraction of the terrain's height range.
    float GroundHeight(float x, float z) const;

    TerrainData* m_TerrainData;
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<TreeInstance> m_TreeInstances;
    std::vector<TreePrototypeData> m_PrototypeData;
};
