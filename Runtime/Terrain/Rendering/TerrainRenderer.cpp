#include "Runtime/Terrain/Rendering/TerrainRenderer.h"

#include "Runtime/Terrain/TerrainData.h"

TerrainRenderer::TerrainRenderer(TerrainData* terrainData) : m_TerrainData(terrainData)
{
}

TerrainData* TerrainRenderer::GetTerrainData() const
{
    return m_TerrainData.Deref();
}

const Heightmap* TerrainRenderer::GetNeighbourHeightmap(const TerrainRenderer* neighbour)
{
    if (neighbour == nullptr)
        return nullptr;
    TerrainData* data = neighbour->GetTerrainData();
    return data != nullptr ? &data->GetHeightmap() : nullptr;
}
