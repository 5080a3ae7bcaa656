#pragma once
// The native side of a terrain in a scene: the settings the managed Terrain script forwards, the
// four neighbours, and for every camera that drew the terrain lately one set of renderers (the
// heightmap's TerrainRenderer, the TreeRenderer and the DetailRenderer). Entries are made at a
// camera's first cull and dropped when the terrain moves, its data goes, a full rebuild is asked
// for, the terrain is disabled, or the camera has not used them for more than 100 frames. Changes
// of the terrain data arrive through OnTerrainChanged: details and full rebuilds at once, the rest
// at the next cull. Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Terrain/TreeDatabase.h"

class Camera;
class DetailRenderer;
class TerrainData;
class TerrainRenderer;
class TreeRenderer;
namespace Varav
{
class GameObject;
class Material;
}

enum TerrainRenderFlags
{
    kTerrainDrawHeightmap = 1,
    kTerrainDrawTrees = 2,
    kTerrainDrawDetails = 4,
    kTerrainDrawAll = 7
};

struct CameraRenderers
{
    // Compared by identity only; never dereferenced once the camera is gone.
    Camera* camera = nullptr;
    int32_t cameraID = 0;
    TerrainRenderer* terrain = nullptr;
    TreeRenderer* trees = nullptr;
    DetailRenderer* details = nullptr;
    uint32_t lastUsedFrame = 0;
};

class TerrainInstance
{
public:
    enum { kUnusedFramesBeforeDrop = 100, kLightmapSize = 1024 };

    explicit TerrainInstance(Varav::GameObject* gameObject);
    ~TerrainInstance();
    TerrainInstance(const TerrainInstance&) = delete;
    TerrainInstance& operator=(const TerrainInstance&) = delete;

    // Settings.
    TerrainData* GetTerrainData() const;
    void SetTerrainData(const PPtr<TerrainData>& data) { m_TerrainData = data; }
    float GetHeightmapPixelError() const { return m_HeightmapPixelError; }
    void SetHeightmapPixelError(float value) { m_HeightmapPixelError = value; }
    int GetHeightmapMaximumLOD() const { return m_HeightmapMaximumLOD; }
    void SetHeightmapMaximumLOD(int value) { m_HeightmapMaximumLOD = value; }
    float GetBasemapDistance() const { return m_BasemapDistance; }
    void SetBasemapDistance(float value) { m_BasemapDistance = value; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index);
    int GetLightmapSize() const { return m_LightmapSize; }
    // The size is fixed at 1024.
    void SetLightmapSize(int) {}
    float GetTreeDistance() const { return m_TreeDistance; }
    void SetTreeDistance(float value) { m_TreeDistance = value; }
    float GetTreeBillboardDistance() const { return m_TreeBillboardDistance; }
    void SetTreeBillboardDistance(float value) { m_TreeBillboardDistance = value; }
    float GetTreeCrossFadeLength() const { return m_TreeCrossFadeLength; }
    void SetTreeCrossFadeLength(float value) { m_TreeCrossFadeLength = value; }
    int GetTreeMaximumFullLODCount() const { return m_TreeMaximumFullLODCount; }
    void SetTreeMaximumFullLODCount(int value) { m_TreeMaximumFullLODCount = value; }
    float GetDetailObjectDistance() const { return m_DetailObjectDistance; }
    void SetDetailObjectDistance(float value) { m_DetailObjectDistance = value; }
    float GetDetailObjectDensity() const { return m_DetailObjectDensity; }
    // Clamped to 0..1; the details are rebuilt only when the stored value changes.
    void SetDetailObjectDensity(float density);
    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool value) { m_CastShadows = value; }
    bool GetDrawTreesAndFoliage() const { return m_DrawTreesAndFoliage; }
    void SetDrawTreesAndFoliage(bool value) { m_DrawTreesAndFoliage = value; }
    const PPtr<Varav::Material>& GetMaterialTemplate() const { return m_MaterialTemplate; }
    void SetMaterialTemplate(const PPtr<Varav::Material>& material) { m_MaterialTemplate = material; }
    int GetRenderFlags() const { return m_RenderFlags; }
    void SetRenderFlags(int flags) { m_RenderFlags = flags; }

    Varav::GameObject* GetGameObject() const { return m_GameObject; }
    // The world position of the game object's transform.
    Vector3f GetPosition() const;
    // The position the renderers were made at.
    const Vector3f& GetRenderersPosition() const { return m_Position; }
    // Height above the terrain's origin under the world point (clamped samples outside).
    float SampleHeight(const Vector3f& worldPoint) const;

    void ApplyDelayedHeightmapModification();
    void AddTreeInstance(const TreeInstance& tree);
    void RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);

    void SetNeighbors(TerrainInstance* left, TerrainInstance* top, TerrainInstance* right, TerrainInstance* bottom);
    TerrainInstance* GetLeftNeighbor() const { return m_LeftNeighbor; }
    TerrainInstance* GetRightNeighbor() const { return m_RightNeighbor; }
    TerrainInstance* GetBottomNeighbor() const { return m_BottomNeighbor; }
    TerrainInstance* GetTopNeighbor() const { return m_TopNeighbor; }

    void Flush();
    void OnTerrainChanged(int flags);
    int GetPendingChanges() const { return m_PendingChanges; }
    void OnEnable();
    void OnDisable();

    // The current camera's entry, made when the camera sees the layer and the data exists.
    CameraRenderers* GetOrCreateCameraRenderers();
    // The current camera's heightmap renderer without making one; null when there is none.
    TerrainRenderer* GetRenderer();
    const std::vector<CameraRenderers>& GetCameraRenderers() const { return m_CameraRenderers; }

    // The steps of one cull, in this order (the terrain manager runs them).
    // True when the transform moved since the renderers were made (they are then flushed).
    bool FlushIfMoved();
    void DropStaleRenderers();
    void ApplyPendingChanges();

    // The live instances; a destroyed one is unlinked from every neighbour first.
    static const std::vector<TerrainInstance*>& GetLiveInstances();

private:
    static void DestroyEntry(CameraRenderers& entry);
    int GetLayer() const;

    PPtr<TerrainData> m_TerrainData;
    Vector3f m_Position;
    Varav::GameObject* m_GameObject;
    float m_HeightmapPixelError = 5.0f;
    int m_HeightmapMaximumLOD = 0;
    float m_BasemapDistance = 1000.0f;
    int m_LightmapIndex = -1;
    int m_LightmapSize = kLightmapSize;
    float m_TreeDistance = 5000.0f;
    float m_TreeBillboardDistance = 50.0f;
    float m_TreeCrossFadeLength = 5.0f;
    int m_TreeMaximumFullLODCount = 50;
    float m_DetailObjectDistance = 80.0f;
    float m_DetailObjectDensity = 1.0f;
    bool m_CastShadows = true;
    bool m_DrawTreesAndFoliage = true;
    PPtr<Varav::Material> m_MaterialTemplate;
    TerrainInstance* m_LeftNeighbor = nullptr;
    TerrainInstance* m_RightNeighbor = nullptr;
    TerrainInstance* m_BottomNeighbor = nullptr;
    TerrainInstance* m_TopNeighbor = nullptr;
    int m_RenderFlags = kTerrainDrawAll;
    int m_PendingChanges = 0;
    std::vector<CameraRenderers> m_CameraRenderers;
};
