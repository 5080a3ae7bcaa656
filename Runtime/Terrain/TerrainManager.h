#pragma once
// The terrain module's side of ITerrainManager: the enabled terrains in the order they were
// enabled, the active one (the last enabled, until it is disabled), and per camera the cull that
// chooses every visible terrain's patch levels across neighbours and queues its heightmap, detail
// and tree draws. Made by the class step of TerrainData and installed in the slot; removed by its
// clean-up. Main thread only.

#include <vector>

#include "Runtime/Core/Modules/ITerrainManager.h"

class TerrainManager : public ITerrainManager
{
public:
    TerrainManager() = default;
    ~TerrainManager() override = default;

    void* GetHeightField(Heightmap& heightmap) override;
    int GetMaterialIndex(Heightmap& heightmap) override;
    Vector3f GetSize(Heightmap& heightmap) override;
    bool SampleHeight(Object* object, const Vector3f& terrainPosition, const Vector3f& worldPoint, float& height) override;
    void CullAllTerrains(uint32_t cullingMask) override;
    void SetLightmapIndexOnAllTerrains(int index) override;
    void AddTerrainAndSetActive(TerrainInstance* terrain) override;
    void RemoveTerrain(TerrainInstance* terrain) override;
    TerrainInstance* GetActiveTerrain() override { return m_ActiveTerrain; }
    const std::vector<TerrainInstance*>& GetActiveTerrains() override { return m_ActiveTerrains; }
    void UnloadTerrainsFromGfxDevice() override;
    void ReloadTerrainsToGfxDevice() override {}
    void CollectTreeRenderers(TreeRendererLists& lists) override;

    // What the terrain collider reads.
    Vector3f GetScale(Heightmap& heightmap) override;
    Heightmap* GetHeightmapOfData(Object& terrainData) override;
    void LinkColliderFirst(Heightmap& heightmap, HeightmapColliderNode& node) override;
    void GetTreeColliderSources(Object& terrainData, std::vector<TerrainTreeColliderSource>& out) override;

    // The terrains the latest cull took.
    const std::vector<TerrainInstance*>& GetCulledTerrains() const { return m_TempCulledTerrains; }

private:
    std::vector<TerrainInstance*> m_TempCulledTerrains;
    std::vector<TerrainInstance*> m_ActiveTerrains;
    TerrainInstance* m_ActiveTerrain = nullptr;
};

// The class step's pair: makes the manager and installs it, and removes it again.
void CreateTerrainManager();
void DestroyTerrainManager();
