/*
 * Draws the detail meshes of the terrain patches around a camera, keeping built meshes in one
 * cache per render mode. Render turns the camera position into a range of patches, has the detail
 * database build the meshes not yet cached, marks entries by distance and frustum, queues the
 * marked ones with the shader values of their mode, and finally drops the entries it did not
 * touch. A frame counter stamped on the entries drives that last step. The renderer owns its
 * materials and cached meshes. ReloadAllDetails and ReloadDirtyDetails only discard entries; the
 * next Render that reaches those patches builds them again.
 */
#include "Runtime/Terrain/Rendering/DetailRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Containers/BlockPool.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshIntermediateRenderer.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
// Indexed by render mode, so the order has to follow the values of the mode enum.
const char* const kDetailShaderNames[kDetailRenderModeCount] = {
    "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
    "Hidden/TerrainEngine/Details/Vertexlit",
    "Hidden/TerrainEngine/Details/WavingDoublePass",
};

// Materials are addressed by FastPropertyName, property blocks by the bare index, which is why
// only the first two members keep the whole name.
struct DetailProperties
{
    FastPropertyName mainTex = MakePropertyName("_MainTex");
    FastPropertyName cutoff = MakePropertyName("_Cutoff");
    int maxDistanceSqr = MakePropertyName("_maxDistanceSqr").index;
    int cameraPosition = MakePropertyName("_CameraPosition").index;
    int waveAndDistance = MakePropertyName("_WaveAndDistance").index;
    int wavingTint = MakePropertyName("_WavingTint").index;
    int cameraRight = MakePropertyName("_CameraRight").index;
    int cameraUp = MakePropertyName("_CameraUp").index;
};

// A function static, so the names are made on the first call and not during static initialization.
const DetailProperties& Properties()
{
    static const DetailProperties properties;
    return properties;
}

// Large enough for a node of the patch caches' maps.
const int kCacheNodeSize = 96;

BlockPool& CacheNodePool()
{
    // Kept for the life of the process: renderers destroyed late still give their nodes back.
    static BlockPool* pool = new BlockPool(true, "mempoolalloc", kCacheNodeSize, 16 * 1024, kMemTerrain);
    return *pool;
}

// A missing script mapper counts as a shader not found, which sends the constructor to its
// fallback.
Shader* FindDetailShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

// floor(value) as the patch walk rounds: toward zero, one step down below zero.
// Far past any patch count, and small enough that a patch index plus a reach stays an int: a camera
// or terrain stored at the largest float lands here.
const float kPatchIndexBound = 16777216.0f;

// Rounds a patch coordinate down: 2.7 gives 2 and -0.5 gives -1, where a bare int conversion would
// give 0 for the latter.
int FloorForPatches(float value)
{
    // NaN has to be caught first: its comparisons are all false, so it would pass through min and
    // max, and converting it to int is undefined. The bound keeps infinities and huge values
    // convertible.
    value = std::isnan(value) ? 0.0f : std::min(std::max(value, -kPatchIndexBound), kPatchIndexBound);
    if (value < 0.0f)
        value += -0.99999994f;
    return int(value);
}

// A vector too short to have a usable direction gives zero instead of a division by almost
// nothing. Render meets this when the camera looks straight up or down.
Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}
} // namespace

// Blocks of up to 96 bytes come from the shared pool, larger ones from the heap.
// FreeDetailCacheNode chooses by the same size test, so a node must be freed with the size it was
// allocated with.
void* AllocateDetailCacheNode(size_t size)
{
    if (size > size_t(kCacheNodeSize))
        return ::operator new(size);
    void* block = CacheNodePool().Allocate(int(size));
    // Code that allocates expects an exception on failure, not a null pointer.
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void FreeDetailCacheNode(void* node, size_t size)
{
    if (size > size_t(kCacheNodeSize))
        ::operator delete(node);
    else
        CacheNodePool().Deallocate(node);
}

DetailRenderer::DetailRenderer(TerrainData* terrainData, const Vector3f& position, int lightmapIndex)
    : m_TerrainData(terrainData), m_TerrainSize(0.0f, 0.0f, 0.0f), m_LightmapIndex(uint8_t(lightmapIndex)),
      m_Position(position)
{
    bool fellBack = false;
    for (int mode = 0; mode < kDetailRenderModeCount; ++mode)
    {
        Shader* shader = FindDetailShader(kDetailShaderNames[mode]);
        if (shader == nullptr)
        {
            shader = FindDetailShader("Diffuse");
            // Only remembered here, so that several missing shaders give one error after the loop.
            fellBack = true;
        }
        m_Materials[mode] = Varav::Material::CreateWithShader(shader, kTerrainOwnObjectHideFlags);
        m_Materials[mode]->SetFloat(Properties().cutoff, 0.375f);
    }
    if (fellBack)
    {
        std::string line("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in "
                         "Graphics settings.");
        if (terrainData != nullptr)
            line.append(" (the details of ").append(terrainData->Naming()).append(")");
        ErrorString(line);
    }
}

DetailRenderer::~DetailRenderer()
{
    for (Varav::Material*& material : m_Materials)
    {
        // The owner may have been torn down with every other object already.
        if (material != nullptr && Object::FindLoadedObject(material->GetInstanceID()) == material)
            DeleteObject(material);
        material = nullptr;
    }
    for (PatchCache& cache : m_PatchCaches)
        EmptyCache(cache);
}

// The entries hold plain pointers, so clearing the map alone would release the nodes and leave the
// meshes behind.
void DetailRenderer::EmptyCache(PatchCache& cache)
{
    for (auto& entry : cache)
        if (Mesh* mesh = entry.second.mesh)
            if (Object::FindLoadedObject(mesh->GetInstanceID()) == mesh)
                DeleteObject(mesh);
    cache.clear();
}

void DetailRenderer::ReloadAllDetails()
{
    for (PatchCache& cache : m_PatchCaches)
        EmptyCache(cache);
}

// Discards entries whose patch changed, including those without a mesh, since a patch that was
// empty may have details now. The dirty flags are only read here, not reset.
void DetailRenderer::ReloadDirtyDetails()
{
    TerrainData* data = m_TerrainData.Deref();
    if (data == nullptr)
        return;
    const DetailDatabase& details = data->GetDetailDatabase();
    for (PatchCache& cache : m_PatchCaches)
        for (auto it = cache.begin(); it != cache.end();)
        {
            const DetailPatchCacheEntry& entry = it->second;
            // IsPatchDirty is asked only about coordinates within the current patch count; an
            // entry beyond it, as after the count shrank, is dropped without asking.
            const bool inside = entry.x >= 0 && entry.y >= 0 && entry.x < details.GetPatchCount() &&
                                entry.y < details.GetPatchCount();
            if (!inside || details.IsPatchDirty(entry.x, entry.y))
            {
                if (entry.mesh != nullptr && Object::FindLoadedObject(entry.mesh->GetInstanceID()) == entry.mesh)
                    DeleteObject(entry.mesh);
                // erase returns the next entry, so the iterator advances only in the other branch.
                it = cache.erase(it);
            }
            else
                ++it;
        }
}

// How many patches the detail distance covers along one axis, rounded up, plus one. With 64
// patches, distance 80 and size 500: 10.24 becomes 11, then 12. A zero size gives infinity, cut to
// the bound, or NaN when the distance is zero too, which counts as 1.
int DetailRenderer::PatchReach(int patchCount, float detailDistance, float size)
{
    const float reach = std::ceil(float(patchCount) * detailDistance / size) + 1.0f;
    return std::isnan(reach) ? 1 : int(std::min(std::max(reach, 0.0f), kPatchIndexBound));
}

// Gives inclusive ranges clamped to the map. With 64 patches over 500 units, a camera at 250 and a
// reach of 12 give 20..44. A camera far outside still gets the border patch, which the distance
// test in Render then judges. Needs at least one patch, since with none the upper limit would be
// -1; Render returns earlier in that case.
void DetailRenderer::CameraPatchRange(int patchCount, const Vector3f& localCamera, const Vector3f& terrainSize,
                                      float detailDistance, int& firstX, int& lastX, int& firstZ, int& lastZ)
{
    const int P = patchCount;
    // Adding 0.5 rounds to the nearest patch border, so a camera at 32.7 patches gives 33, one
    // past the patch it stands in. The extra patch in PatchReach makes up for that.
    const int cx = FloorForPatches(float(P) * localCamera.x / terrainSize.x + 0.5f);
    const int cz = FloorForPatches(float(P) * localCamera.z / terrainSize.z + 0.5f);
    const int rx = PatchReach(P, detailDistance, terrainSize.x);
    const int rz = PatchReach(P, detailDistance, terrainSize.z);
    firstX = std::min(std::max(cx - rx, 0), P - 1);
    lastX = std::min(std::max(cx + rx, 0), P - 1);
    firstZ = std::min(std::max(cz - rz, 0), P - 1);
    lastZ = std::min(std::max(cz + rz, 0), P - 1);
}

void DetailRenderer::Render(Camera& camera, float detailDistance, int layer, float density)
{
    // Density only matters when a mesh is built. Cached patches keep the density they were built
    // with until their entry is dropped.
    density = std::min(std::max(density, 0.0f), 1.0f);
    TerrainData* data = m_TerrainData.Deref();
    if (data == nullptr)
        return;
    DetailDatabase& details = data->GetDetailDatabase();
    // The wave time is accumulated, so a new strength changes the pace from here on without making
    // the phase jump. Outside play mode it stands still.
    if (IsInPlayMode())
        if (const TimeManager* time = GetTimeManagerPtr())
            m_WaveTime += details.GetWavingGrassStrength() * time->GetDeltaTime() * 0.05f;
    // Has to advance before any entry is stamped: the sweep at the end tells touched entries from
    // old ones by comparing with this value.
    ++m_FrameCounter;
    m_TerrainSize = data->GetHeightmap().GetSize();
    const int P = details.GetPatchCount();
    if (P == 0)
        return;

    // Comes before the atlas texture is handed out and before any mesh is built, so that both work
    // from the refreshed prototypes.
    details.UpdateDetailPrototypesIfDirty();
    for (Varav::Material* material : m_Materials)
        if (material->HasProperty(Properties().mainTex))
            material->SetTexture(Properties().mainTex, details.GetAtlasTexture());

    // The terrain is only ever translated, so subtracting its position is enough to bring the
    // camera into the space of the patch meshes.
    const Vector3f local = camera.GetPosition() - m_Position;
    int firstX, lastX, firstZ, lastZ;
    CameraPatchRange(P, local, m_TerrainSize, detailDistance, firstX, lastX, firstZ, lastZ);

    Vector4f extracted[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), extracted);
    Plane planes[6];
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane(extracted[i].x, extracted[i].y, extracted[i].z, extracted[i].w);
    Shader* billboardShader = m_Materials[kDetailBillboard]->GetShader();
    // An unsupported billboard shader leaves out that mode alone; the other two are still drawn.
    const bool billboards = billboardShader != nullptr && billboardShader->IsSupported();
    const float maxDistanceSqr = detailDistance * detailDistance;

    for (int py = firstZ; py <= lastZ; ++py)
        for (int px = firstX; px <= lastX; ++px)
        {
            // Skipped before the caches are touched, so a patch that has become empty is not
            // stamped and the sweep removes its old entries.
            if (details.IsPatchEmpty(px, py))
                continue;
            for (int mode = 0; mode < kDetailRenderModeCount; ++mode)
            {
                if (mode == kDetailBillboard && !billboards)
                    continue;
                // Creates the entry on first sight. px stays below P, so the key is unique: with P
                // = 64, patch (3, 2) is 131.
                DetailPatchCacheEntry& entry = m_PatchCaches[mode][px + py * P];
                if (!entry.initialized)
                {
                    entry.mesh = details.BuildMesh(px, py, m_TerrainSize, mode, density);
                    // A patch can have nothing to draw in this mode. Remembering that avoids
                    // asking for the mesh again in each draw.
                    entry.empty = entry.mesh == nullptr;
                    entry.x = px;
                    entry.y = py;
                    entry.initialized = true;
                    if (entry.mesh != nullptr)
                        ++m_BuiltMeshCount;
                }
                // Stamped before the test for emptiness, so that empty entries survive the sweep
                // too.
                entry.lastUsedFrame = m_FrameCounter;
                if (entry.empty)
                {
                    entry.visible = false;
                    continue;
                }
                const AABB& bounds = entry.mesh->GetBounds();
                // Two spaces meet here: the distance is measured in terrain space, while the
                // frustum planes are in world space and need the bounds moved by the terrain's
                // position.
                entry.visible = CalculateSqrDistance(local, bounds) <= maxDistanceSqr &&
                                IntersectAABBFrustumFull(AABB(bounds.m_Center + m_Position, bounds.m_Extent), planes);
            }
        }

    // Billboards face the camera but stay upright: up is the world's up seen by the camera
    // without its forward part.
    Transform& cameraTransform = *camera.GetGameObject().GetTransformPtr();
    Vector3f upInCamera = cameraTransform.InverseTransformDirection(Vector3f(0.0f, 1.0f, 0.0f));
    upInCamera.z = 0.0f;
    const Vector3f up = NormalizedOrZero(cameraTransform.TransformDirection(upInCamera));
    const Vector3f back = cameraTransform.TransformDirection(Vector3f(0.0f, 0.0f, -1.0f));
    // For an unrotated camera back is (0, 0, -1) and up is (0, 1, 0), which gives (1, 0, 0). If up
    // came out as zero, right is zero as well.
    const Vector3f right = NormalizedOrZero(Cross(back, up));

    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    const DetailProperties& names = Properties();
    for (int mode = 0; mode < kDetailRenderModeCount; ++mode)
    {
        // None of these values depends on the patch, so one block serves all draws of the mode.
        MaterialPropertyBlock block;
        block.AddFloat(names.maxDistanceSqr, maxDistanceSqr);
        const float cameraPosition[4] = {local.x, local.y, local.z, 1.0f / maxDistanceSqr};
        block.AddVector(names.cameraPosition, cameraPosition);
        // Meshes in the lit mode get a wave amount of zero; the other modes use the database's
        // setting.
        const float wave[4] = {m_WaveTime, details.GetWavingGrassSpeed() * 0.4f,
                               mode == kDetailMeshLit ? 0.0f : details.GetWavingGrassAmount() * 6.0f, maxDistanceSqr};
        block.AddVector(names.waveAndDistance, wave);
        block.AddColor(names.wavingTint, details.GetWavingGrassTint());
        const float rightValues[4] = {right.x, right.y, right.z, 0.0f};
        block.AddVector(names.cameraRight, rightValues);
        const float upValues[4] = {up.x, up.y, up.z, 0.0f};
        block.AddVector(names.cameraUp, upValues);
        for (auto& item : m_PatchCaches[mode])
        {
            if (!item.second.visible)
                continue;
            BaseRenderer* queued = DrawMeshIntermediate(matrix, item.second.mesh, m_Materials[mode]->GetInstanceID(), layer,
                                                        false, true, 0, &camera, &block);
            if (queued == nullptr)
                continue;
            queued->UpdateCustomPropertiesHash();
            queued->SetLightmapIndex(m_LightmapIndex);
        }
    }

    // A cache keeps exactly the patches this draw looked at.
    for (PatchCache& cache : m_PatchCaches)
        for (auto it = cache.begin(); it != cache.end();)
        {
            // Entries touched by this draw carry the current counter; a lower stamp means the
            // patch was out of reach, empty or in a skipped mode. Its mesh is deleted with it and
            // built again should the patch come back.
            if (it->second.lastUsedFrame < m_FrameCounter)
            {
                if (Mesh* mesh = it->second.mesh)
                    if (Object::FindLoadedObject(mesh->GetInstanceID()) == mesh)
                        DeleteObject(mesh);
                it = cache.erase(it);
            }
            else
                ++it;
        }
}
