#include "Runtime/Terrain/Rendering/TerrainTreeRenderers.h"

#include "Runtime/Terrain/TreeDatabase.h"

TreeRenderer* CreateTerrainTreeRenderer(TreeDatabase&, const Vector3f&, int)
{
    return nullptr;
}

void DestroyTerrainTreeRenderer(TreeRenderer*)
{
}

void SetTerrainTreeLightmapIndex(TreeRenderer*, int)
{
}

void RenderTerrainTrees(TreeRenderer*, Camera&, const TreeDrawSettings&)
{
}

void InjectTerrainTree(TreeRenderer*, const TreeInstance&)
{
}

void ReloadTerrainTrees(TreeRenderer*)
{
}

void RemoveTerrainTrees(TreeRenderer*, const Vector3f&, float, int)
{
}

void CollectTerrainTreeRenderers(TreeRenderer*, TreeRendererLists&)
{
}
