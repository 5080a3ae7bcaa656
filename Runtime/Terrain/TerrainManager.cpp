/*
 * Holds the enabled terrains and turns them into draws for the current camera: CullAllTerrains
 * filters by layer, picks patch levels, settles them between neighbours and then queues
 * heightmaps, details and trees. The enabled list, the list of the latest cull and the active
 * terrain are raw pointers that this class does not own, so RemoveTerrain must run before a
 * terrain is freed. The height and collider queries keep no state here; they read or forward to
 * the data passed in. The single instance sits in a file-level pointer and is reached through the
 * ITerrainManager slot.
 */
#include "Runtime/Terrain/TerrainManager.h"

#include <algorithm>
#include <cfloat>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/Rendering/DetailRenderer.h"
#include "Runtime/Terrain/Rendering/TerrainRenderer.h"
#include "Runtime/Terrain/Rendering/TerrainTreeRenderers.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TreeDatabase.h"

namespace
{
TerrainManager* gTerrainManager = nullptr;

// A terrain without a game object counts as layer 0. Layer 3 tests bit 1u << 3 = 8, so a mask of 8
// takes it and a mask of 7 does not.
bool LayerInMask(const TerrainInstance& terrain, uint32_t mask)
{
    const Varav::GameObject* object = terrain.GetGameObject();
    const uint32_t layer = object != nullptr ? object->GetLayer() : 0u;
    return (mask & (1u << layer)) != 0;
}

int LayerOf(const TerrainInstance& terrain)
{
    return terrain.GetGameObject() != nullptr ? int(terrain.GetGameObject()->GetLayer()) : 0;
}

// Settings are floats; the threshold is the double 0.001, so the float nearest it still passes.
bool BeyondThreshold(float distance)
{
    // Compared against 0.001f instead, that same float would be equal to the threshold and fail.
    return double(distance) > 0.001;
}

// Shared by the cull and by CollectTreeRenderers, so both agree on which terrains have trees to
// draw.
bool DrawsTrees(const TerrainInstance& terrain)
{
    return (terrain.GetRenderFlags() & kTerrainDrawTrees) != 0 && terrain.GetDrawTreesAndFoliage() &&
           BeyondThreshold(terrain.GetTreeDistance());
}

// Passes null through, so a terrain at the edge of a grid can hand on its four neighbours without
// testing them one by one.
TerrainRenderer* RendererOf(TerrainInstance* terrain)
{
    return terrain != nullptr ? terrain->GetRenderer() : nullptr;
}
} // namespace

void CreateTerrainManager()
{
    // A repeated call keeps the existing manager and only installs it in the slot again.
    if (gTerrainManager == nullptr)
        gTerrainManager = VARAV_NEW(TerrainManager, kMemTerrain)();
    SetITerrainManager(gTerrainManager);
}

void DestroyTerrainManager()
{
    // The slot is emptied only while it still holds this manager, so another one installed since
    // then stays. This comes before the delete, so the slot does not point at freed memory.
    if (GetITerrainManager() == gTerrainManager)
        SetITerrainManager(nullptr);
    if (gTerrainManager != nullptr)
        VARAV_DELETE(gTerrainManager, kMemTerrain);
    // Back to null, so that a later CreateTerrainManager makes a new manager.
    gTerrainManager = nullptr;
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

// Gives the world height of the ground under a world point. On false, for a null object, another
// class or a point beside the terrain, height is left untouched.
bool TerrainManager::SampleHeight(Object* object, const Vector3f& terrainPosition, const Vector3f& worldPoint, float& height)
{
    if (object == nullptr || !object->IsDerivedFrom(TerrainData::kClassID))
        return false;
    const Heightmap& heightmap = static_cast<TerrainData*>(object)->GetHeightmap();
    const Vector3f& scale = heightmap.GetScale();
    // The span is one less than the sample count, as samples sit on both edges. With 513 samples
    // at a scale of 2 the terrain is 1024 wide, and a point 256 past its origin gets u = 0.25.
    const float u = (1.0f / (scale.x * float(heightmap.GetWidth() - 1))) * (worldPoint.x - terrainPosition.x);
    const float v = (1.0f / (scale.z * float(heightmap.GetHeight() - 1))) * (worldPoint.z - terrainPosition.z);
    // Both edges count as inside. The negated form also turns away NaN, for which every comparison
    // is false.
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
        return false;
    height = terrainPosition.y + heightmap.GetInterpolatedHeight(u, v);
    return true;
}

// Works in separate passes because each needs the one before it finished for the whole list:
// levels are calculated, neighbours linked, levels evened out across the borders, and only then
// are draws queued.
void TerrainManager::CullAllTerrains(uint32_t cullingMask)
{
    // Emptied before the camera test, so a cull without a camera leaves no terrains from an
    // earlier one.
    m_TempCulledTerrains.clear();
    CameraListManager* list = GetCameraListManager();
    Camera* camera = list != nullptr ? list->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return;
    for (TerrainInstance* terrain : m_ActiveTerrains)
    {
        if (!LayerInMask(*terrain, cullingMask))
            continue;
        // Added before the renderers are fetched, so the list can hold a terrain that has none.
        // The later passes therefore test for null again.
        m_TempCulledTerrains.push_back(terrain);
        terrain->FlushIfMoved();
        // Stale renderers go before GetOrCreateCameraRenderers below, so the entry used for the
        // level calculation is fetched after the clean-up.
        terrain->DropStaleRenderers();
        terrain->ApplyPendingChanges();
        CameraRenderers* entry = terrain->GetOrCreateCameraRenderers();
        if (entry == nullptr)
            continue;
        terrain->GetTerrainData()->GetSplatDatabase().RecalculateBasemapIfDirty();
        if ((terrain->GetRenderFlags() & kTerrainDrawHeightmap) != 0)
        {
            // Only the heightmap drawn: every patch keeps its splat passes, however far.
            const float basemapDistance = terrain->GetRenderFlags() == kTerrainDrawHeightmap ? FLT_MAX : terrain->GetBasemapDistance();
            entry->terrain->CalculateLod(*camera, terrain->GetHeightmapMaximumLOD(), terrain->GetHeightmapPixelError(),
                                         basemapDistance);
        }
    }
    // Links are set only after the first pass has brought the renderers of all culled terrains up
    // to date.
    for (TerrainInstance* terrain : m_TempCulledTerrains)
    {
        TerrainRenderer* renderer = terrain->GetRenderer();
        if (renderer == nullptr || (terrain->GetRenderFlags() & kTerrainDrawHeightmap) == 0)
            continue;
        renderer->SetNeighbors(RendererOf(terrain->GetLeftNeighbor()), RendererOf(terrain->GetTopNeighbor()),
                               RendererOf(terrain->GetRightNeighbor()), RendererOf(terrain->GetBottomNeighbor()));
    }
    // Needs a loop of its own: a terrain handled early would otherwise compare levels with
    // neighbours whose links are not yet set.
    for (TerrainInstance* terrain : m_TempCulledTerrains)
    {
        TerrainRenderer* renderer = terrain->GetRenderer();
        if (renderer != nullptr && (terrain->GetRenderFlags() & kTerrainDrawHeightmap) != 0)
            renderer->EnforceNeighbourLevels();
    }
    for (TerrainInstance* terrain : m_TempCulledTerrains)
    {
        CameraRenderers* entry = terrain->GetOrCreateCameraRenderers();
        if (entry == nullptr)
            continue;
        const int layer = LayerOf(*terrain);
        const int flags = terrain->GetRenderFlags();
        if ((flags & kTerrainDrawHeightmap) != 0)
            entry->terrain->Render(camera, layer, terrain->GetCastShadows(), terrain->GetMaterialTemplate().Deref());
        // Details need the flag, the trees and foliage switch and a distance above the threshold,
        // so a distance of 0 turns them off even with the flag set.
        if ((flags & kTerrainDrawDetails) != 0 && terrain->GetDrawTreesAndFoliage() &&
            BeyondThreshold(terrain->GetDetailObjectDistance()))
            entry->details->Render(*camera, terrain->GetDetailObjectDistance(), layer, terrain->GetDetailObjectDensity());
        if (DrawsTrees(*terrain))
        {
            // Filled anew for each terrain on each cull, so a changed tree setting takes effect at
            // the next one.
            TreeDrawSettings settings;
            settings.billboardDistance = terrain->GetTreeBillboardDistance();
            settings.treeDistance = terrain->GetTreeDistance();
            settings.crossFadeLength = terrain->GetTreeCrossFadeLength();
            settings.maximumFullLODCount = terrain->GetTreeMaximumFullLODCount();
            settings.layer = layer;
            RenderTerrainTrees(entry->trees, *camera, settings);
        }
    }
}

// Reaches only the terrains enabled now; one enabled later does not get the index from here.
void TerrainManager::SetLightmapIndexOnAllTerrains(int index)
{
    for (TerrainInstance* terrain : m_ActiveTerrains)
        terrain->SetLightmapIndex(index);
}

// Adding a terrain that is already listed keeps its place and makes no duplicate, but still makes
// it the active one.
void TerrainManager::AddTerrainAndSetActive(TerrainInstance* terrain)
{
    if (std::find(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain) == m_ActiveTerrains.end())
        m_ActiveTerrains.push_back(terrain);
    m_ActiveTerrain = terrain;
}

void TerrainManager::RemoveTerrain(TerrainInstance* terrain)
{
    // std::remove keeps the order of the remaining terrains, so the list stays in the order of
    // enabling.
    m_ActiveTerrains.erase(std::remove(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain), m_ActiveTerrains.end());
    // The culled list outlives the cull through GetCulledTerrains, so the pointer has to leave it
    // as well.
    m_TempCulledTerrains.erase(std::remove(m_TempCulledTerrains.begin(), m_TempCulledTerrains.end(), terrain),
                               m_TempCulledTerrains.end());
    // No other terrain takes over: the active one stays null until the next
    // AddTerrainAndSetActive.
    if (m_ActiveTerrain == terrain)
        m_ActiveTerrain = nullptr;
}

// Goes through the renderers of all cameras, not just the current one, since each entry can hold
// vertex buffers of its own.
void TerrainManager::UnloadTerrainsFromGfxDevice()
{
    for (TerrainInstance* terrain : m_ActiveTerrains)
        for (const CameraRenderers& entry : terrain->GetCameraRenderers())
            if (entry.terrain != nullptr)
                entry.terrain->UnloadVertexBuffers();
}

void TerrainManager::CollectTreeRenderers(TreeRendererLists& lists)
{
    for (TerrainInstance* terrain : m_ActiveTerrains)
    {
        if (!DrawsTrees(*terrain))
            continue;
        CameraRenderers* entry = terrain->GetOrCreateCameraRenderers();
        if (entry != nullptr && entry->trees != nullptr)
            CollectTerrainTreeRenderers(entry->trees, lists);
    }
}

Vector3f TerrainManager::GetScale(Heightmap& heightmap)
{
    return heightmap.GetScale();
}

// The interface hands over a plain Object, so the class is tested before the cast; another class
// gives null.
Heightmap* TerrainManager::GetHeightmapOfData(Object& terrainData)
{
    return terrainData.IsDerivedFrom(TerrainData::kClassID) ? &static_cast<TerrainData&>(terrainData).GetHeightmap()
                                                             : nullptr;
}

void TerrainManager::LinkColliderFirst(Heightmap& heightmap, HeightmapColliderNode& node)
{
    heightmap.LinkColliderFirst(node);
}

// Writes one record per tree in the order of the instances, with positions still normalized to the
// terrain. The list is emptied before the class test, so an object of another class gives an empty
// result.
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
        // A tree whose index matches no prototype still gets its record, with the prefab left at
        // its default, so out[i] keeps belonging to instance i.
        if (tree.index >= 0 && size_t(tree.index) < prototypes.size())
            source.prefab = prototypes[size_t(tree.index)].prefab.GetInstanceID();
        out.push_back(source);
    }
}
