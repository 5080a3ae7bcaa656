#pragma once
// The tree prototypes and tree instances of a terrain. Both lists are stored inside the detail
// database's stored form; the element layouts are these.

#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Scene/GameObject.h"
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

class TreeDatabase
{
public:
    explicit TreeDatabase(TerrainData* owner) : m_TerrainData(owner) {}

    std::vector<TreeInstance>& GetInstances() { return m_Instances; }
    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    const std::vector<TreeInstance>& GetInstances() const { return m_Instances; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }

private:
    std::vector<TreeInstance> m_Instances;
    std::vector<TreePrototype> m_TreePrototypes;
    TerrainData* m_TerrainData;
};
