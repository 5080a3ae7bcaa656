/*
 * Forwards the terrain's requests to a TreeRenderer, adding the null checks and, for drawing, the
 * lights collected for the layer.
 */
#include "Runtime/Terrain/Rendering/TerrainTreeRenderers.h"

#include <vector>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Terrain/Rendering/TreeRenderer.h"
#include "Runtime/Terrain/TreeDatabase.h"

TreeRenderer* CreateTerrainTreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex)
{
    return new TreeRenderer(database, position, lightmapIndex);
}

// Needs no check of its own, as deleting a null pointer does nothing.
void DestroyTerrainTreeRenderer(TreeRenderer* renderer)
{
    delete renderer;
}

void SetTerrainTreeLightmapIndex(TreeRenderer* renderer, int index)
{
    if (renderer != nullptr)
        renderer->SetLightmapIndex(index);
}

void RenderTerrainTrees(TreeRenderer* renderer, Camera& camera, const TreeDrawSettings& settings)
{
    if (renderer == nullptr)
        return;
    std::vector<Light*> lights;
    // Without a light manager the list stays empty and the trees are still drawn.
    if (LightManager* manager = GetLightManagerPtr())
        manager->CollectLightsForObject(lights, 1, settings.layer);
    renderer->Render(camera, lights, settings.billboardDistance, settings.treeDistance, settings.crossFadeLength,
                     settings.maximumFullLODCount, settings.layer);
}

// The tree argument is not passed on; InjectTree is called without any hint of which tree was
// added.
void InjectTerrainTree(TreeRenderer* renderer, const TreeInstance&)
{
    if (renderer != nullptr)
        renderer->InjectTree();
}

void ReloadTerrainTrees(TreeRenderer* renderer)
{
    if (renderer != nullptr)
        renderer->ReloadTrees();
}

// Position, radius and prototype are ignored, so even a small removal costs a full reload.
void RemoveTerrainTrees(TreeRenderer* renderer, const Vector3f&, float, int)
{
    // The database has removed them already; the renderer rebuilds from what is left.
    if (renderer != nullptr)
        renderer->ReloadTrees();
}

void CollectTerrainTreeRenderers(TreeRenderer* renderer, TreeRendererLists& lists)
{
    if (renderer != nullptr)
        renderer->CollectTreeRenderers(lists.nodes, lists.bounds);
}
