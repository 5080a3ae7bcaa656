/*
 * Keeps one terrain's renderers in step with its data, its transform and the cameras that look at
 * it. A cull is meant to run FlushIfMoved, DropStaleRenderers and ApplyPendingChanges before
 * GetOrCreateCameraRenderers, so that stale sets are gone and stored change flags are spent before
 * a set is handed out. Edits made through an instance go to the shared TerrainData first and are
 * then passed on to the sets in m_CameraRenderers. Flush empties that list at any time, because
 * the next cull can rebuild a set from the data. A file-wide list of live instances lets a
 * destructor clear the neighbour links that point at it.
 */
#include "Runtime/Terrain/TerrainInstance.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/Modules/ITerrainManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Terrain/Rendering/DetailRenderer.h"
#include "Runtime/Terrain/Rendering/TerrainRenderer.h"
#include "Runtime/Terrain/Rendering/TerrainTreeRenderers.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
std::vector<TerrainInstance*>& LiveInstances()
{
    static std::vector<TerrainInstance*> live;
    return live;
}

uint32_t CurrentFrame()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? uint32_t(time->GetFrameCount()) : 0u;
}

Camera* CurrentCamera()
{
    CameraListManager* list = GetCameraListManager();
    return list != nullptr ? list->GetCurrentCamera() : nullptr;
}

bool CameraIsAlive(const CameraRenderers& entry)
{
    // Looks the camera up by its stored ID and compares addresses, so a dead camera's pointer is
    // never followed.
    return entry.camera != nullptr && Object::FindLoadedObject(entry.cameraID) == entry.camera;
}
} // namespace

const std::vector<TerrainInstance*>& TerrainInstance::GetLiveInstances()
{
    return LiveInstances();
}

TerrainInstance::TerrainInstance(Varav::GameObject* gameObject)
    : m_Position(0.0f, 0.0f, 0.0f), m_GameObject(gameObject)
{
    LiveInstances().push_back(this);
}

TerrainInstance::~TerrainInstance()
{
    // Neighbour links are plain pointers that scripts set: every link to this instance goes
    // with it, so that no later cull reads it.
    std::vector<TerrainInstance*>& live = LiveInstances();
    // Leaves the list first, so the loop below visits only the other instances.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    for (TerrainInstance* other : live)
    {
        if (other->m_LeftNeighbor == this)
            other->m_LeftNeighbor = nullptr;
        if (other->m_RightNeighbor == this)
            other->m_RightNeighbor = nullptr;
        if (other->m_BottomNeighbor == this)
            other->m_BottomNeighbor = nullptr;
        if (other->m_TopNeighbor == this)
            other->m_TopNeighbor = nullptr;
    }
    // Nor may the manager keep it as an enabled or active terrain.
    if (ITerrainManager* manager = GetITerrainManager())
        manager->RemoveTerrain(this);
    Flush();
}

TerrainData* TerrainInstance::GetTerrainData() const
{
    return m_TerrainData.Deref();
}

int TerrainInstance::GetLayer() const
{
    return m_GameObject != nullptr ? int(m_GameObject->GetLayer()) : 0;
}

Vector3f TerrainInstance::GetPosition() const
{
    Transform* transform = m_GameObject != nullptr ? m_GameObject->GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

void TerrainInstance::SetLightmapIndex(int index)
{
    m_LightmapIndex = index;
    for (CameraRenderers& entry : m_CameraRenderers)
    {
        if (entry.terrain != nullptr)
            entry.terrain->SetLightmapIndex(index);
        SetTerrainTreeLightmapIndex(entry.trees, index);
        // The detail renderer takes 255 for "no lightmap" where the other two take the negative
        // index itself; GetOrCreateCameraRenderers maps it the same way.
        if (entry.details != nullptr)
            entry.details->SetLightmapIndex(index < 0 ? 255 : index);
    }
}

void TerrainInstance::SetDetailObjectDensity(float density)
{
    // Clamped before the comparison: 1.5 over a stored 1.0 becomes 1.0 and returns without a
    // reload.
    density = std::min(std::max(density, 0.0f), 1.0f);
    if (density == m_DetailObjectDensity)
        return;
    m_DetailObjectDensity = density;
    for (CameraRenderers& entry : m_CameraRenderers)
        if (entry.details != nullptr)
            entry.details->ReloadAllDetails();
}

float TerrainInstance::SampleHeight(const Vector3f& worldPoint) const
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return 0.0f;
    const Vector3f position = GetPosition();
    const Vector3f size = data->GetHeightmap().GetSize();
    // The height is sampled at fractions of the terrain's size: with the origin at x 100 and a
    // size of 500, world x 350 gives 0.5. The point's y plays no part.
    return data->GetHeightmap().GetInterpolatedHeight((worldPoint.x - position.x) / size.x, (worldPoint.z - position.z) / size.z);
}

void TerrainInstance::ApplyDelayedHeightmapModification()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    std::vector<int> patches;
    data->GetHeightmap().ApplyDelayedPatches(patches);
    if (patches.empty())
        return;
    data->GetTreeDatabase().RecalculateTreePositions();
    for (CameraRenderers& entry : m_CameraRenderers)
    {
        // No null checks are needed here: an entry joins the list only after its terrain and
        // detail renderers have been created.
        entry.terrain->ReloadErrors();
        entry.terrain->ReloadBounds();
        entry.details->ReloadAllDetails();
    }
}

void TerrainInstance::AddTreeInstance(const TreeInstance& tree)
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    TreeDatabase& trees = data->GetTreeDatabase();
    // Must be read before AddTree, after which the list is no longer empty.
    const bool hadNone = trees.GetInstances().empty();
    if (!trees.AddTree(tree))
        return;
    for (CameraRenderers& entry : m_CameraRenderers)
    {
        // The first tree replaces the whole tree renderer; later ones are injected into the
        // existing one.
        if (hadNone)
        {
            DestroyTerrainTreeRenderer(entry.trees);
            entry.trees = CreateTerrainTreeRenderer(trees, GetPosition(), m_LightmapIndex);
        }
        else
            InjectTerrainTree(entry.trees, tree);
    }
}

void TerrainInstance::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    // A count of zero means that no tree matched, so the renderers stay as they are.
    if (data->GetTreeDatabase().RemoveTrees(position.x, position.y, radius, prototypeIndex) == 0)
        return;
    for (CameraRenderers& entry : m_CameraRenderers)
        RemoveTerrainTrees(entry.trees, Vector3f(position.x, position.y, 0.0f), radius, prototypeIndex);
}

void TerrainInstance::SetNeighbors(TerrainInstance* left, TerrainInstance* top, TerrainInstance* right,
                                   TerrainInstance* bottom)
{
    // Links are one-way: the neighbours' own links back are not set here.
    m_LeftNeighbor = left;
    m_TopNeighbor = top;
    m_RightNeighbor = right;
    m_BottomNeighbor = bottom;
}

// CameraRenderers has no destructor and is copied as plain pointers, so this must run exactly
// where an entry leaves the list, or its renderers leak.
void TerrainInstance::DestroyEntry(CameraRenderers& entry)
{
    DestroyTerrainTreeRenderer(entry.trees);
    entry.trees = nullptr;
    delete entry.terrain;
    entry.terrain = nullptr;
    delete entry.details;
    entry.details = nullptr;
}

void TerrainInstance::Flush()
{
    for (CameraRenderers& entry : m_CameraRenderers)
        DestroyEntry(entry);
    m_CameraRenderers.clear();
}

void TerrainInstance::OnTerrainChanged(int flags)
{
    if ((flags & kTerrainDetailsChanged) != 0)
        for (CameraRenderers& entry : m_CameraRenderers)
            entry.details->ReloadDirtyDetails();
    if ((flags & kTerrainRebuildAll) != 0)
    {
        // A rebuild drops the sets, and the other flags of the same call are not stored: new
        // renderers read the current data anyway.
        Flush();
        return;
    }
    // Flags add up until the next cull: 1 followed by 2 leaves 3, and each reload then runs once
    // however many messages came in.
    m_PendingChanges |= flags;
}

// Flags 5 (heights and delayed heights) reload the errors, then the trees, the details and finally
// the whole heightmap renderer. Changed heights reload the trees too, even without the trees flag.
void TerrainInstance::ApplyPendingChanges()
{
    if ((m_PendingChanges & kTerrainHeightsChangedDelayed) != 0)
        for (CameraRenderers& entry : m_CameraRenderers)
            entry.terrain->ReloadErrors();
    if ((m_PendingChanges & (kTerrainHeightsChanged | kTerrainTreesChanged)) != 0)
        for (CameraRenderers& entry : m_CameraRenderers)
            ReloadTerrainTrees(entry.trees);
    if ((m_PendingChanges & kTerrainHeightsChanged) != 0)
    {
        for (CameraRenderers& entry : m_CameraRenderers)
            entry.details->ReloadAllDetails();
        for (CameraRenderers& entry : m_CameraRenderers)
            entry.terrain->ReloadAll();
    }
    m_PendingChanges = 0;
}

void TerrainInstance::OnEnable()
{
    // Registers the game object, which is how NotifyUsers finds it; the users are a set, so
    // enabling twice adds nothing.
    if (TerrainData* data = GetTerrainData())
        data->AddUser(m_GameObject);
    if (ITerrainManager* manager = GetITerrainManager())
        manager->AddTerrainAndSetActive(this);
}

void TerrainInstance::OnDisable()
{
    if (ITerrainManager* manager = GetITerrainManager())
        manager->RemoveTerrain(this);
    if (TerrainData* data = GetTerrainData())
        data->RemoveUser(m_GameObject);
    Flush();
}

bool TerrainInstance::FlushIfMoved()
{
    const Vector3f position = GetPosition();
    // An exact comparison: the smallest move rebuilds everything. m_Position starts at the origin,
    // so a terrain placed elsewhere returns true on its first call, with nothing to flush yet.
    if (position.x == m_Position.x && position.y == m_Position.y && position.z == m_Position.z)
        return false;
    m_Position = position;
    Flush();
    return true;
}

void TerrainInstance::DropStaleRenderers()
{
    const uint32_t frame = CurrentFrame();
    for (size_t i = 0; i < m_CameraRenderers.size();)
    {
        CameraRenderers& entry = m_CameraRenderers[i];
        // An entry last used in frame 5 survives frame 105 (a difference of 100) and goes in frame
        // 106. The unsigned subtraction stays right when the frame counter wraps.
        if (!CameraIsAlive(entry) || frame - entry.lastUsedFrame > uint32_t(kUnusedFramesBeforeDrop))
        {
            DestroyEntry(entry);
            // Erasing moves the next entry to index i, so i advances only when an entry is kept.
            m_CameraRenderers.erase(m_CameraRenderers.begin() + long(i));
        }
        else
            ++i;
    }
}

CameraRenderers* TerrainInstance::GetOrCreateCameraRenderers()
{
    Camera* camera = CurrentCamera();
    // The mask has one bit per layer: a terrain on layer 8 needs bit 256.
    if (camera == nullptr || (camera->GetCullingMask() & (1u << GetLayer())) == 0)
        return nullptr;
    for (CameraRenderers& entry : m_CameraRenderers)
        if (entry.camera == camera)
        {
            if (entry.terrain->GetTerrainData() != nullptr)
            {
                entry.lastUsedFrame = CurrentFrame();
                return &entry;
            }
            // Flush clears the vector being walked, so the loop must be left at once; a new entry
            // is then made below if the data still resolves.
            Flush();
            break;
        }
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return nullptr;
    const Vector3f position = GetPosition();
    CameraRenderers entry;
    entry.camera = camera;
    entry.cameraID = camera->GetInstanceID();
    entry.terrain = new TerrainRenderer(data, position, m_LightmapIndex);
    entry.trees = CreateTerrainTreeRenderer(data->GetTreeDatabase(), position, m_LightmapIndex);
    entry.details = new DetailRenderer(data, position, m_LightmapIndex < 0 ? 255 : m_LightmapIndex);
    entry.lastUsedFrame = CurrentFrame();
    m_CameraRenderers.push_back(entry);
    // The pointer lasts only until the list changes: another camera's entry can move the storage,
    // and Flush destroys it.
    return &m_CameraRenderers.back();
}

// Does not refresh lastUsedFrame, so calling this alone does not keep an entry from being dropped.
TerrainRenderer* TerrainInstance::GetRenderer()
{
    Camera* camera = CurrentCamera();
    if (camera == nullptr || (camera->GetCullingMask() & (1u << GetLayer())) == 0)
        return nullptr;
    for (CameraRenderers& entry : m_CameraRenderers)
        if (entry.camera == camera)
            return entry.terrain;
    return nullptr;
}
