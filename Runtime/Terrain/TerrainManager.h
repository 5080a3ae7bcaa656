#pragma once
// The terrain module's implementation of ITerrainManager: how the rest of the engine reaches the
// terrains. The TerrainData class's initialisation creates it and installs it, its clean-up
// removes and frees it.

#include "Runtime/Core/Modules/ITerrainManager.h"

class TerrainManager : public ITerrainManager
{
public:
    void* GetHeightField(Heightmap& heightmap) override;
    int GetMaterialIndex(Heightmap& heightmap) override;
    Vector3f GetSize(Heightmap& heightmap) override;

    Vector3f GetScale(Heightmap& heightmap) override;
    Heightmap* GetHeightmapOfData(Object& terrainData) override;
    void LinkColliderFirst(Heightmap& heightmap, HeightmapColliderNode& node) override;
    void GetTreeColliderSources(Object& terrainData, std::vector<TerrainTreeColliderSource>& out) override;
};

void CreateTerrainManager();
void DestroyTerrainManager();
