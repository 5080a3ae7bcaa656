#pragma once
// The navigation manager: one per process, from the class start of NavMeshSettings to its
// cleanup. It owns the crowd while a level's mesh is loaded and keeps the registry of every
// enabled agent, placed or not, so that a load attaches them all and an unload detaches them and
// keeps them registered. The player loop calls Update once a frame, after the scripts' mouse
// events and before Update. Main thread only; nothing here has a lock.

#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Navigation/Crowd/CrowdProfiling.h"

class NavMeshAgent;
class NavMeshCarving;
class NavMeshCrowd;
class NavMeshObstacle;
class OffMeshLink;
class dtHeightQuery;
class dtNavMesh;
class dtNavMeshQuery;

// The profiling context the crowd update gets: it records nothing.
class CrowdProfiler : public dtContext
{
};

class NavMeshManager
{
public:
    // Crowd set-up of a load: room for four agents at first, 100 search iterations a frame.
    static constexpr int kInitialAgentCapacity = 4;
    static constexpr int kPathIterationBudget = 100;

    NavMeshManager();
    virtual ~NavMeshManager();
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    // The registries are unordered: removal moves the last entry into the freed place and updates
    // its stored index; the removed entry's index becomes -1.
    void RegisterAgent(NavMeshAgent& agent, int& index);
    void UnregisterAgent(int& index);
    void RegisterObstacle(NavMeshObstacle& obstacle, int& index);
    void UnregisterObstacle(int& index);
    void RegisterOffMeshLink(OffMeshLink& link, int& index);
    void UnregisterOffMeshLink(int& index);

    // A null mesh, one without tiles or one whose slot 0 has no header unloads.
    void LoadNavMesh(const dtNavMesh* mesh, const dtHeightQuery* heightQuery);
    void UnloadNavMesh();
    void UnloadIfCurrent(const dtNavMesh* mesh);
    void SetLayerCost(int layer, float cost);

    virtual void Update();

    // The errors agents and scripts meet while the level has no usable mesh (a damaged one among
    // them) are logged once each until the next load: every agent and every call would repeat them.
    // True the first time the line is met since the last load.
    bool FirstReportWithoutMesh(const std::string& line);

    // Null while no mesh is loaded: every component tests this first.
    dtNavMeshQuery* GetNavMeshQuery() const;
    const dtNavMesh* GetInternalNavMesh() const;
    NavMeshCrowd* GetCrowd() const { return m_Crowd; }
    // Made by the first load and kept until the manager goes.
    NavMeshCarving* GetCarving() const { return m_Carving; }
    CrowdProfiler& GetProfiler() { return *m_Profiler; }

    int GetAgentCount() const { return int(m_Agents.size()); }
    NavMeshAgent* GetAgent(int index) const { return m_Agents[size_t(index)]; }
    int GetObstacleCount() const { return int(m_Obstacles.size()); }
    NavMeshObstacle* GetObstacle(int index) const { return m_Obstacles[size_t(index)]; }
    int GetOffMeshLinkCount() const { return int(m_Links.size()); }
    OffMeshLink* GetOffMeshLink(int index) const { return m_Links[size_t(index)]; }

private:
    void InstallAvoidancePresets();

    std::vector<NavMeshAgent*, stl_allocator<NavMeshAgent*, kMemDynamicArray>> m_Agents;
    std::vector<NavMeshObstacle*, stl_allocator<NavMeshObstacle*, kMemDynamicArray>> m_Obstacles;
    std::vector<OffMeshLink*, stl_allocator<OffMeshLink*, kMemDynamicArray>> m_Links;
    NavMeshCrowd* m_Crowd = nullptr;
    CrowdProfiler* m_Profiler = nullptr;
    NavMeshCarving* m_Carving = nullptr;
    std::set<std::string> m_NoMeshReports;
};

// The singleton, null before the class start of NavMeshSettings and after its cleanup.
NavMeshManager* GetNavMeshManagerPtr();
NavMeshManager& GetNavMeshManager();
// The class start and cleanup of NavMeshSettings: the manager and the player loop's hook.
void InitializeNavMeshManager();
void CleanupNavMeshManager();
