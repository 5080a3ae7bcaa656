#pragma once
// What the terrain instance asks of a camera's tree renderer: made per terrain and camera, drawn
// once per frame with the lights of the terrain's layer, told about added and removed trees,
// reloaded, and asked for its per-tree renderers while the camera gathers them. Every call on a
// null renderer does nothing.

#include "Runtime/Core/Math/Vector3f.h"

class Camera;
class TreeDatabase;
class TreeRenderer;
struct TreeRendererLists;
struct TreeInstance;

struct TreeDrawSettings
{
    float billboardDistance = 50.0f;
    float treeDistance = 5000.0f;
    float crossFadeLength = 5.0f;
    int maximumFullLODCount = 50;
    int layer = 0;
};

TreeRenderer* CreateTerrainTreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex);
void DestroyTerrainTreeRenderer(TreeRenderer* renderer);
void SetTerrainTreeLightmapIndex(TreeRenderer* renderer, int index);
void RenderTerrainTrees(TreeRenderer* renderer, Camera& camera, const TreeDrawSettings& settings);
void InjectTerrainTree(TreeRenderer* renderer, const TreeInstance& tree);
void ReloadTerrainTrees(TreeRenderer* renderer);
void RemoveTerrainTrees(TreeRenderer* renderer, const Vector3f& position, float radius, int prototypeIndex);
void CollectTerrainTreeRenderers(TreeRenderer* renderer, TreeRendererLists& lists);
