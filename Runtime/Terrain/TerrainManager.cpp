#include "Runtime/Terrain/TerrainManager.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"

namespace
{
TerrainManager* gTerrainManager = nullptr;
}

void* TerrainManager::GetHeightField(Heightmap& heightmap)
{
    return heightmap.GetHeightField();
}

int TerrainManager::GetMaterialIndex(Heightmap& heightmap)
{
    return heightmap.GetMaterialIndex();
}

Vector3f TerrainManager::GetSize(Heightmap& heightmap)
{
    return heightmap.GetSize();
}

Vector3f TerrainManager::GetScale(Heightmap& heightmap)
{
    return heightmap.GetScale();
}

Heightmap* TerrainManager::GetHeightmapOfData(Object& terrainData)
{
    return terrainData.IsDerivedFrom(TerrainData::kClassID) ? &static_cast<TerrainData&>(terrainData).GetHeightmap()
                                                             : nullptr;
}

void TerrainManager::LinkColliderFirst(Heightmap& heightmap, HeightmapColliderNode& node)
{
    heightmap.LinkColliderFirst(node);
}

void TerrainManager::GetTreeColliderSources(Object& terrainData, std::vector<TerrainTreeColliderSource>& out)
{
    out.clear();
    if (!terrainData.IsDerivedFrom(TerrainData::kClassID))
        return;
    const TreeDatabase& trees = static_cast<TerrainData&>(terrainData).GetTreeDatabase();
    const std::vector<TreePrototype>& prototypes = trees.GetTreePrototypes();
    out.reserve(trees.GetInstances().size());
    for (const TreeInstance& tree : trees.GetInstances())
    {
        TerrainTreeColliderSource source;
        source.position = tree.position;
        source.widthScale = tree.widthScale;
        source.heightScale = tree.heightScale;
        if (tree.index >= 0 && size_t(tree.index) < prototypes.size())
            source.prefab = prototypes[size_t(tree.index)].prefab.GetInstanceID();
        out.push_back(source);
    }
}

void CreateTerrainManager()
{
    if (gTerrainManager == nullptr)
        gTerrainManager = VARAV_NEW(TerrainManager, kMemTerrain)();
    SetITerrainManager(gTerrainManager);
}

void DestroyTerrainManager()
{
    if (GetITerrainManager() == gTerrainManager)
        SetITerrainManager(nullptr);
    if (gTerrainManager != nullptr)
        VARAV_DELETE(gTerrainManager, kMemTerrain);
    gTerrainManager = nullptr;
}
