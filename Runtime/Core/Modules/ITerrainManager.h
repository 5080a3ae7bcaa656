#pragma once
// How the core and the other modules reach the terrain module.
// The module installs its implementation at start-up and null at shutdown; callers read the slot
// and do nothing while it is empty. The heightmaps and terrain data pass as the terrain's own
// objects, which only the terrain module looks into. The terrain's operations come in this slot
// order, then what the terrain collider reads; the bodies here are what an implementation without
// terrains answers.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"

class Heightmap;
class Object;
class TerrainInstance;
// A camera's list of tree renderers with their world bounds (Runtime/Camera/CullResults.h).
struct TreeRendererLists;

// A terrain collider's link in its heightmap's collider list; the heightmap calls rebuild(owner)
// whenever the samples, the scale or the material change, so that the collider remakes its shape,
// and released(owner), once the node is out of the list, when it goes with its terrain data.
struct HeightmapColliderNode
{
    HeightmapColliderNode* prev = nullptr;
    HeightmapColliderNode* next = nullptr;
    void (*rebuild)(void* owner) = nullptr;
    void (*released)(void* owner) = nullptr;
    void* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
    void Unlink()
    {
        if (next == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        prev = nullptr;
        next = nullptr;
    }
};

// One tree as the terrain collider reads it: its place (0..1 over the terrain), its scales and the
// instance ID of its prototype's prefab (0 when the prototype index is outside the list).
struct TerrainTreeColliderSource
{
    Vector3f position;
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    int prefab = 0;
};

class ITerrainManager
{
public:
    virtual ~ITerrainManager() {}

    // The heightmap's physics height field (a kit handle); null without a physics module.
    virtual void* GetHeightField(Heightmap& heightmap) { return nullptr; }
    // The kit material index of the heightmap's default physic material.
    virtual int GetMaterialIndex(Heightmap& heightmap) { return 0; }
    // (scale.x * (width - 1), scale.y, scale.z * (height - 1)).
    virtual Vector3f GetSize(Heightmap& heightmap) { return Vector3f(0.0f, 0.0f, 0.0f); }
    // The terrain data's height under the world point for a terrain at that position; false for
    // anything but terrain data and for points outside its rectangle.
    virtual bool SampleHeight(Object* terrainData, const Vector3f& terrainPosition, const Vector3f& worldPoint, float& height)
    {
        return false;
    }
    // For the current camera, before its scene cull.
    virtual void CullAllTerrains(uint32_t cullingMask) {}
    virtual void SetLightmapIndexOnAllTerrains(int index) {}
    virtual void AddTerrainAndSetActive(TerrainInstance* terrain) {}
    virtual void RemoveTerrain(TerrainInstance* terrain) {}
    virtual TerrainInstance* GetActiveTerrain() { return nullptr; }
    virtual const std::vector<TerrainInstance*>& GetActiveTerrains()
    {
        static const std::vector<TerrainInstance*> none;
        return none;
    }
    virtual void UnloadTerrainsFromGfxDevice() {}
    virtual void ReloadTerrainsToGfxDevice() {}
    // While the current camera gathers its renderers: the trees' renderers and their world bounds.
    virtual void CollectTreeRenderers(TreeRendererLists& lists) {}

    // What the terrain collider reads beyond those.
    // The heightmap's scale: the spacing of its samples along x and z, and its full height.
    virtual Vector3f GetScale(Heightmap& heightmap) { return Vector3f(1.0f, 1.0f, 1.0f); }
    // The heightmap of a terrain data object; null for an object of another class.
    virtual Heightmap* GetHeightmapOfData(Object& terrainData) { return nullptr; }
    // Puts the node at the front of the heightmap's collider list (it leaves through Unlink).
    virtual void LinkColliderFirst(Heightmap& heightmap, HeightmapColliderNode& node) {}
    // The data's tree instances in order, with their prototypes' prefabs.
    virtual void GetTreeColliderSources(Object& terrainData, std::vector<TerrainTreeColliderSource>& out) { out.clear(); }
};

ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* implementation);
