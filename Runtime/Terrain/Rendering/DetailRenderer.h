#pragma once
// The detail objects of one terrain for one camera. Each draw visits the detail patches within
// the detail distance of the camera, builds the mesh of each patch and render mode the first time
// it is looked at (DetailDatabase::BuildMesh), culls it by its bounds against the distance and
// the frustum, and queues one intermediate mesh draw per visible patch and mode on the camera,
// with the wind and billboard values in a property block. A cache keeps exactly the patches the
// latest draw looked at. Main thread only: the meshes share the database's generator.

#include <cstddef>
#include <cstdint>
#include <map>
#include <new>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Terrain/DetailDatabase.h"

class Camera;
class Mesh;
class TerrainData;
namespace Varav
{
class Material;
}

// The shared fixed-block pool of the patch caches' nodes ("mempoolalloc"), made on first use and
// kept for the life of the process.
void* AllocateDetailCacheNode(size_t size);
void FreeDetailCacheNode(void* node, size_t size);

template <class T>
class DetailCacheAllocator
{
public:
    typedef T value_type;
    DetailCacheAllocator() = default;
    template <class U>
    DetailCacheAllocator(const DetailCacheAllocator<U>&)
    {
    }
    T* allocate(size_t n) { return static_cast<T*>(AllocateDetailCacheNode(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { FreeDetailCacheNode(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const DetailCacheAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const DetailCacheAllocator<U>&) const
    {
        return false;
    }
};

struct DetailPatchCacheEntry
{
    Mesh* mesh = nullptr;
    bool visible = false;
    // The database made no mesh for the patch and mode; not asked again until a reload.
    bool empty = false;
    bool initialized = false;
    int lastUsedFrame = 0;
    int x = 0;
    int y = 0;
};

class DetailRenderer
{
public:
    typedef std::map<int, DetailPatchCacheEntry, std::less<int>, DetailCacheAllocator<std::pair<const int, DetailPatchCacheEntry>>>
        PatchCache;

    DetailRenderer(TerrainData* terrainData, const Vector3f& position, int lightmapIndex);
    ~DetailRenderer();
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;

    // Queues this frame's detail draws on the camera.
    void Render(Camera& camera, float detailDistance, int layer, float density);
    // Drops the meshes of the patches the database marks dirty.
    void ReloadDirtyDetails();
    void ReloadAllDetails();

    void SetLightmapIndex(int index) { m_LightmapIndex = uint8_t(index); }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    Varav::Material* GetMaterial(int renderMode) const { return m_Materials[renderMode]; }
    const PatchCache& GetPatchCache(int renderMode) const { return m_PatchCaches[renderMode]; }
    int GetFrameCounter() const { return m_FrameCounter; }
    float GetWaveTime() const { return m_WaveTime; }
    // How many meshes the database built for this renderer so far.
    int GetBuiltMeshCount() const { return m_BuiltMeshCount; }

    // The camera's patch and the patch reach along x and z, as Render uses them.
    static void CameraPatchRange(int patchCount, const Vector3f& localCamera, const Vector3f& terrainSize,
                                 float detailDistance, int& firstX, int& lastX, int& firstZ, int& lastZ);
    static int PatchReach(int patchCount, float detailDistance, float size);

private:
    void EmptyCache(PatchCache& cache);

    Varav::Material* m_Materials[kDetailRenderModeCount];
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainSize;
    uint8_t m_LightmapIndex;
    PatchCache m_PatchCaches[kDetailRenderModeCount];
    Vector3f m_Position;
    int m_FrameCounter = 0;
    float m_WaveTime = 0.0f;
    int m_BuiltMeshCount = 0;
};
