/*
 * Ties the registered agents, obstacles and links to the crowd that lives as long as a mesh is
 * loaded. A load builds or reuses the crowd, gives it the mesh and then tells the components to
 * attach; an unload detaches them first and deletes the crowd last. The frame update runs in a
 * fixed order: note the agents on links, carve, rebuild links, point the agents back at their
 * links, then step the crowd and write the results. Components find the crowd through the global
 * manager pointer, so that pointer must stay valid while they detach.
 */
#include "Runtime/Navigation/NavMeshManager.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshCarving.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Player/ModuleHookTable.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
NavMeshManager* gNavMeshManager = nullptr;

void NavMeshUpdateHook()
{
    // Cleanup leaves the hook in the table, so a call after it must find nothing to do.
    if (gNavMeshManager != nullptr)
        gNavMeshManager->Update();
}

// Presets 1 to 4 differ from preset 0 only in how finely and how often velocities are sampled.
struct PresetSampling
{
    uint8_t divisions, rings, depth;
};
// Entry i fills preset i + 1, so {7, 3, 3} goes to preset 4.
const PresetSampling kPresetSampling[4] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};

// What an agent on a link stood on before the links and tiles were rebuilt.
struct LinkSnapshot
{
    // An index into m_Agents, valid only within one Update. A stored connection is known by slot
    // and connection; a dynamic link has connection -1 and is known by its owner's userId.
    int agent;
    int slot;
    int connection;
    uint32_t userId;
};

const NavTileHeader* FirstTileHeader(const dtNavMesh& mesh)
{
    return mesh.tileCapacity() > 0 ? mesh.tileAtSlot(0)->header : nullptr;
}
} // namespace

NavMeshManager::NavMeshManager()
{
    m_Profiler = VARAV_NEW(CrowdProfiler, kMemNavigation)();
}

NavMeshManager::~NavMeshManager()
{
    // Components must leave the crowd before it is deleted, so the unload comes before the other
    // members go.
    UnloadNavMesh();
    VARAV_DELETE(m_Profiler, kMemNavigation);
    m_Profiler = nullptr;
    VARAV_DELETE(m_Carving, kMemNavigation);
    m_Carving = nullptr;
}

void NavMeshManager::RegisterAgent(NavMeshAgent& agent, int& index)
{
    // The index is the component's only way out of the registry, so it must be kept unchanged
    // until the unregister call.
    index = int(m_Agents.size());
    m_Agents.push_back(&agent);
}

void NavMeshManager::UnregisterAgent(int& index)
{
    if (index < 0 || index >= int(m_Agents.size()))
        return;
    // With A, B, C registered, removing index 0 leaves C, B and tells C it is now 0. When the
    // removed entry is itself the last, it is first told its own old index, so the -1 has to be
    // written at the end.
    NavMeshAgent* last = m_Agents.back();
    m_Agents[size_t(index)] = last;
    last->SetManagerIndex(index);
    m_Agents.pop_back();
    index = -1;
}

void NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle, int& index)
{
    index = int(m_Obstacles.size());
    m_Obstacles.push_back(&obstacle);
}

void NavMeshManager::UnregisterObstacle(int& index)
{
    if (index < 0 || index >= int(m_Obstacles.size()))
        return;
    // The same swap as for agents, with the same need to write -1 last.
    NavMeshObstacle* last = m_Obstacles.back();
    m_Obstacles[size_t(index)] = last;
    last->SetManagerIndex(index);
    m_Obstacles.pop_back();
    index = -1;
}

void NavMeshManager::RegisterOffMeshLink(OffMeshLink& link, int& index)
{
    index = int(m_Links.size());
    m_Links.push_back(&link);
}

void NavMeshManager::UnregisterOffMeshLink(int& index)
{
    if (index < 0 || index >= int(m_Links.size()))
        return;
    OffMeshLink* last = m_Links.back();
    m_Links[size_t(index)] = last;
    last->SetManagerIndex(index);
    m_Links.pop_back();
    index = -1;
}

bool NavMeshManager::FirstReportWithoutMesh(const std::string& line)
{
    // insert reports true only for a line not yet in the set.
    return m_NoMeshReports.insert(line).second;
}

void NavMeshManager::LoadNavMesh(const dtNavMesh* mesh, const dtHeightQuery* heightQuery)
{
    // Every level's settings load their mesh here, a damaged or missing one as null.
    m_NoMeshReports.clear();
    // Made before the mesh is checked, so the registry exists even after a failed load, and Update
    // can use it without a test whenever there is a crowd.
    if (m_Carving == nullptr)
        m_Carving = VARAV_NEW(NavMeshCarving, kMemNavigation)();
    if (mesh == nullptr || mesh->tileCount() == 0 || FirstTileHeader(*mesh) == nullptr)
    {
        UnloadNavMesh();
        return;
    }
    if (m_Crowd == nullptr)
    {
        m_Crowd = VARAV_NEW_ALIGNED(NavMeshCrowd, kMemNavigation, 16)();
        // m_Crowd is already set when init fails, so the unload also frees the half-made crowd.
        if (!m_Crowd->init(kInitialAgentCapacity, kPathIterationBudget))
        {
            UnloadNavMesh();
            return;
        }
    }
    // The second argument scales with the agent size the mesh was built for: a walkable radius of
    // 0.5 gives 5.
    if (!m_Crowd->setNavMesh(mesh, 10.0f * FirstTileHeader(*mesh)->walkableRadius))
    {
        UnloadNavMesh();
        return;
    }
    m_Crowd->setHeightMeshQuery(heightQuery);
    InstallAvoidancePresets();
    // Components attach only now, as they need a crowd that already has its mesh and presets.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->OnNavMeshAdded();
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i]->OnNavMeshAdded();
    for (size_t i = 0; i < m_Links.size(); ++i)
        m_Links[i]->OnNavMeshChanged();
}

void NavMeshManager::InstallAvoidancePresets()
{
    for (int i = 0; i < 4; ++i)
    {
        // Starts from a copy of preset 0, which stays as it is, and replaces only the three
        // sampling fields.
        AvoidancePreset preset = m_Crowd->getAvoidancePreset(0);
        preset.divisions = kPresetSampling[i].divisions;
        preset.rings = kPresetSampling[i].rings;
        preset.depth = kPresetSampling[i].depth;
        m_Crowd->setAvoidancePreset(i + 1, preset);
    }
}

void NavMeshManager::UnloadNavMesh()
{
    // Each obstacle gives its handle back to the crowd here, which must therefore still exist; the
    // registries are left untouched for the next load.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->RemoveFromCrowdSystem();
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i]->RemoveFromCrowdSystem();
    for (size_t i = 0; i < m_Links.size(); ++i)
        m_Links[i]->OnNavMeshCleanup();
    if (m_Crowd != nullptr)
    {
        m_Crowd->releaseAll();
        VARAV_DELETE(m_Crowd, kMemNavigation);
        m_Crowd = nullptr;
    }
}

void NavMeshManager::UnloadIfCurrent(const dtNavMesh* mesh)
{
    // The null test matters: with nothing loaded the current mesh is null too, and the two would
    // compare equal.
    if (mesh != nullptr && GetInternalNavMesh() == mesh)
        UnloadNavMesh();
}

void NavMeshManager::SetLayerCost(int layer, float cost)
{
    if (m_Crowd != nullptr)
        m_Crowd->setAreaCostForAll(layer, cost);
}

dtNavMeshQuery* NavMeshManager::GetNavMeshQuery() const
{
    return m_Crowd != nullptr ? m_Crowd->mainQuery() : nullptr;
}

const dtNavMesh* NavMeshManager::GetInternalNavMesh() const
{
    const dtNavMeshQuery* query = GetNavMeshQuery();
    return query != nullptr ? query->mesh() : nullptr;
}

void NavMeshManager::Update()
{
    dtNavMeshQuery* query = GetNavMeshQuery();
    if (query == nullptr)
        return;
    const dtNavMesh& mesh = *query->mesh();

    // Links and tiles may be rebuilt below; an agent on a link must point at the same link after.
    std::vector<LinkSnapshot, stl_allocator<LinkSnapshot, kMemDynamicArray>> onLinks;
    for (int i = 0; i < int(m_Agents.size()); ++i)
    {
        // 0 means the agent is not on a link.
        const NavPolyRef ref = m_Agents[size_t(i)]->GetCurrentLinkReference();
        if (ref == 0)
            continue;
        const int connection = mesh.getOffMeshConnectionIndex(ref);
        uint32_t userId = 0;
        // Not a stored connection, so the link can only be found again through its owner's id;
        // without one there is nothing to restore.
        if (connection == -1)
        {
            mesh.getOffMeshLinkUserId(ref, userId);
            if (userId == 0)
                continue;
        }
        onLinks.push_back({i, int(mesh.decodeSlot(ref)), connection, userId});
    }

    // Rebuilt tiles dropped the links and polygons agents stood on: links are made again and agents
    // placed again (re-pathing where they had a destination).
    if (m_Carving->Update())
    {
        // The old dynamic links go before the components are told, so that OnNavMeshChanged starts
        // from a mesh without them.
        if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
            if (dtNavMesh* carved = settings->GetInternalNavMesh())
                carved->releaseDynamicLinks();
        for (size_t i = 0; i < m_Links.size(); ++i)
            m_Links[i]->OnNavMeshChanged();
        for (size_t i = 0; i < m_Agents.size(); ++i)
            m_Agents[i]->OnNavMeshAdded();
    }

    // Registered links rebuild themselves when pending or moved; without play every frame.
    const bool playing = IsInPlayMode();
    for (size_t i = 0; i < m_Links.size(); ++i)
    {
        if (playing)
            m_Links[i]->UpdateMovedPositions();
        else
            m_Links[i]->UpdatePositions();
    }

    // Runs after the links are rebuilt, since their references may be new by now.
    for (const LinkSnapshot& record : onLinks)
    {
        NavPolyRef ref = 0;
        // The id is looked up afresh because the owner may be gone, and its class is checked
        // before the cast.
        Object* owner = record.userId != 0 ? Object::FindLoadedObject(int32_t(record.userId)) : nullptr;
        if (owner != nullptr && owner->IsDerivedFrom(OffMeshLink::kClassID))
            ref = static_cast<OffMeshLink*>(owner)->GetRuntimeLinkReference();
        else if (record.connection >= 0)
            ref = mesh.encodeLinkRef(record.slot, record.connection);
        // A dynamic link whose owner is gone has no stored connection to point at.
        if (ref != 0)
            m_Agents[size_t(record.agent)]->SetCurrentLinkReference(ref);
    }

    const float deltaTime = GetTimeManager().GetDeltaTime();
    // With time stopped, carving and links above are still brought up to date, but no agent moves.
    if (deltaTime == 0.0f)
        return;
    m_Crowd->update(deltaTime, m_Profiler);
    // Every agent's state is settled before any transform is written.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->UpdateState();
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->UpdateTransform(deltaTime);
}

NavMeshManager* GetNavMeshManagerPtr()
{
    return gNavMeshManager;
}

NavMeshManager& GetNavMeshManager()
{
    // Valid only between InitializeNavMeshManager and CleanupNavMeshManager; elsewhere use the
    // pointer form and test it.
    return *gNavMeshManager;
}

void InitializeNavMeshManager()
{
    // A second call keeps the existing manager with its registries and only sets the hook again.
    if (gNavMeshManager == nullptr)
        gNavMeshManager = VARAV_NEW(NavMeshManager, kMemNavigation)();
    GetModuleHookTable().slots[kNavMeshUpdate] = &NavMeshUpdateHook;
}

void CleanupNavMeshManager()
{
    if (gNavMeshManager == nullptr)
        return;
    // The pointer is cleared after the delete, not before: the destructor detaches obstacles, and
    // they reach the crowd through this pointer.
    VARAV_DELETE(gNavMeshManager, kMemNavigation);
    gNavMeshManager = nullptr;
}
