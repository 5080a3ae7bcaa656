#pragma once
// The renderer of one terrain for one camera, as far as the patch meshes need it: its terrain data
// and its four neighbours, whose heightmaps the edge normals of its patches read across.

#include "Runtime/Core/BaseClasses/PPtr.h"

class Heightmap;
class TerrainData;

class TerrainRenderer
{
public:
    explicit TerrainRenderer(TerrainData* terrainData);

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

    TerrainRenderer* m_LeftNeighbor = nullptr;
    TerrainRenderer* m_TopNeighbor = nullptr;
    TerrainRenderer* m_RightNeighbor = nullptr;
    TerrainRenderer* m_BottomNeighbor = nullptr;

private:
    PPtr<TerrainData> m_TerrainData;
};
