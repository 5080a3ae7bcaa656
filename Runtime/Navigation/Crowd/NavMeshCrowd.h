#pragma once
// The crowd: one record per agent slot with its link traversal, filter and destination request,
// the shared path queue and the set of links in use. This holds the bookkeeping that runs on the
// main thread between the agents' phases: destination requests, corridor refinement and the
// off-mesh links.

#include "Runtime/Navigation/Crowd/AvoidanceSampler.h"
#include "Runtime/Navigation/Crowd/CrowdPathQueue.h"
#include "Runtime/Navigation/Crowd/NavMeshCrowdAgent.h"

#include <cassert>

// The references of the links agents are on, rebuilt at every update.
struct OccupiedLinkSet
{
    NavPolyRef* refs = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;

    OccupiedLinkSet() = default;
    ~OccupiedLinkSet();
    OccupiedLinkSet(const OccupiedLinkSet&) = delete;
    OccupiedLinkSet& operator=(const OccupiedLinkSet&) = delete;

    void reserve(int n);
    void add(NavPolyRef ref);
    bool contains(NavPolyRef ref) const;
    void remove(NavPolyRef ref);
};

struct DestinationRequest
{
    enum : uint8_t
    {
        kDropped = 0,
        kDone = 1,
        kSearchWanted = 2,
        kSearching = 3,
        kAdjustOnly = 4
    };
    static constexpr int kMaxGathered = 32;

    uint8_t state = kDropped;
    int32_t agent = -1;
    NavPolyRef targetRef = 0;
    float targetPoint[3] = {0, 0, 0};
    uint32_t handle = 0;
    NavPolyRef adjustRef = 0;
    float adjustPoint[3] = {0, 0, 0};
    NavPolyRef gathered[kMaxGathered] = {};
    int32_t gatheredCount = 0;
};

// What an agent component hands over when it adds or changes its agent.
struct AgentParamBlock
{
    float radius = 0.5f;
    float height = 2.0f;
    float acceleration = 8.0f;
    float speed = 3.5f;
    int32_t priority = 0;
    uint8_t updateFlags = kCrowdUpdateAvoidance;
    uint8_t avoidancePreset = 0;
    uint32_t areaMask = 0xFFFFFFFFu;
};

class CrowdGrid;
class JobScheduler;
class dtContext;

class NavMeshCrowd
{
public:
    static constexpr int kMaxPathResult = 256;
    static constexpr int kMainQueryNodes = 512;
    static constexpr float kRefineInterval = 0.5f;
    static constexpr int kMaxJobs = 16;
    static constexpr int kAgentsPerJob = 50;

    NavMeshCrowd() = default;
    ~NavMeshCrowd();
    NavMeshCrowd(const NavMeshCrowd&) = delete;
    NavMeshCrowd& operator=(const NavMeshCrowd&) = delete;

    // Room for `capacity` agents, every slot free.
    bool init(int capacity, int iterationBudget);
    // R is the agents' typical radius; nearest polygons are looked for within (2R, 1.5R, 2R).
    bool setNavMesh(const dtNavMesh* mesh, float radius);
    void releaseAll();
    // Installs the height source in the main query, the job queries and the path queue's query.
    void setHeightMeshQuery(const dtHeightQuery* source);
    dtNavMeshQuery* jobQuery(int k) const { return m_jobQueries[k]; }

    bool addAgent(int32_t& handle, const float* position, const AgentParamBlock& params);
    void removeAgent(int32_t& handle);
    void setAgentParams(int32_t handle, const AgentParamBlock& params);
    void invalidateAgentPath(int32_t slot);
    void setAgentVelocity(int32_t handle, const float* velocity);
    void setAgentPosition(int32_t handle, const float* position);
    void moveAgent(int32_t handle, const float* position);
    // Re-anchors the agent after the mesh under it changed; false when no polygon is near.
    bool reattachAgent(int32_t handle);
    void stopAgent(int32_t handle) { m_agents[handle].stopped = 1; }
    void resumeAgent(int32_t handle) { m_agents[handle].stopped = 0; }
    int agentCapacity() const { return m_agentCapacity; }
    static constexpr int kAvoidancePresetCount = 5;
    // Indices outside 0..4 are the caller's fault; debug builds check them.
    const AvoidancePreset& getAvoidancePreset(int index) const
    {
        assert(index >= 0 && index < kAvoidancePresetCount);
        return m_presets[index];
    }
    void setAvoidancePreset(int index, const AvoidancePreset& preset)
    {
        assert(index >= 0 && index < kAvoidancePresetCount);
        m_presets[index] = preset;
    }
    void setAreaCost(int32_t slot, int area, float cost);
    void setAreaCostForAll(int area, float cost);
    void setAgentAreaCosts(int32_t handle, const float* costs, int n);
    void resetAgentPath(int32_t handle);
    bool setAgentPath(int32_t handle, const float* startPoint, const float* endPoint, const NavPolyRef* polys,
                      int count, bool partial);
    void getSteeringTarget(int32_t handle, float* point) const;
    float getRemainingDistance(int32_t handle) const;
    LinkTraversal& getLinkTraversal(int32_t handle) { return m_linkTraversals[handle]; }
    void setAgentLinkRef(int32_t handle, NavPolyRef ref) { m_linkTraversals[handle].linkRef = ref; }
    void markLinkOccupied(NavPolyRef ref) { m_occupiedLinks.add(ref); }

    bool addObstacle(int32_t& handle);
    void removeObstacle(int32_t& handle);
    void setObstaclePosition(int32_t handle, const float* position);
    void setObstacleVelocity(int32_t handle, const float* velocity);
    void setObstacleShape(int32_t handle, float radius, float height);
    const CrowdObstacle& obstacle(int32_t handle) const { return m_obstacles[handle]; }

    // The scheduler the update's job phases go through; null asks GetJobScheduler() at each update.
    void setJobScheduler(JobScheduler* scheduler) { m_scheduler = scheduler; }
    // The context's timers bracket the request processing (label 6) and the grid rebuild (label 4).
    void update(float dt, dtContext* profiler = nullptr);
    static int computeJobCount(int activeAgents, int workers);
    // Slice k of n takes the next floor(r / (n - k)) of the r entries not yet taken.
    static void sliceAgents(int count, int jobs, int* firsts, int* counts);
    int lastJobCount() const { return m_lastJobCount; }

    // The active agents in slot order, as an update gathers them before its phases.
    void collectActiveAgents();
    // Without obstacles; the grid is the caller's until the crowd owns one.
    CrowdFrameData frameData(CrowdGrid* grid) const;
    CrowdSlice allActive() const;

    bool requestDestination(int32_t agent, NavPolyRef ref, const float* point);
    bool adjustDestination(int32_t agent, NavPolyRef ref, const float* point);
    void processDestinationRequests();
    void refineOneCorridor(float dt);

    void rebuildOccupiedLinks();
    void triggerOffMeshLinks();
    void animateLinkTraversals(float dt);
    void releaseAgentLink(int32_t agent);
    bool isLinkOccupied(NavPolyRef ref) const { return m_occupiedLinks.contains(ref); }

    // Callers pass live handles; debug builds check them.
    NavMeshCrowdAgent& agent(int32_t slot)
    {
        assert(slot >= 0 && slot < m_agentCapacity);
        return m_agents[slot];
    }
    NavMeshCrowdAgent& getAgent(int32_t handle) { return agent(handle); }
    LinkTraversal& linkTraversal(int32_t slot)
    {
        assert(slot >= 0 && slot < m_agentCapacity);
        return m_linkTraversals[slot];
    }
    dtQueryFilter& filter(int32_t slot)
    {
        assert(slot >= 0 && slot < m_agentCapacity);
        return m_filters[slot];
    }
    dtQueryFilter& getAgentFilter(int32_t handle) { return filter(handle); }
    CrowdPathQueue& pathQueue() { return m_pathQueue; }
    dtNavMeshQuery* mainQuery() const { return m_mainQuery; }
    // The half extents nearest-polygon searches for agents use (setNavMesh).
    const float* searchExtents() const { return m_extents; }
    const DestinationRequest* requests() const { return m_requests; }
    int requestCount() const { return m_requestCount; }
    const DestinationRequest* findRequest(int32_t agent) const;
    int activeAgentCount() const { return m_activeAgentCount; }

private:
    bool growAgents(int capacity);
    bool growObstacles(int capacity);
    bool resizeGrid();
    void runCrowdPhases(float dt);
    void runPhase(int phase, int jobs);
    void snapshotAgents();
    static int32_t runJob(void* job);
    struct PhaseJob
    {
        NavMeshCrowd* crowd;
        int phase;
        int index;
    };
    void rejectPath(NavMeshCrowdAgent& agent, NavPolyRef first, const float* at);
    DestinationRequest* findOrAddRequest(int32_t agent, uint8_t initialState);
    void installResult(DestinationRequest& request);

    int32_t m_agentCapacity = 0;
    int32_t m_freeHead = 0;
    int32_t m_iterationBudget = 0;
    NavMeshCrowdAgent* m_agents = nullptr;
    LinkTraversal* m_linkTraversals = nullptr;
    dtQueryFilter* m_filters = nullptr;
    CrowdPathQueue m_pathQueue;
    AvoidancePreset m_presets[kAvoidancePresetCount];
    NavPolyRef* m_pathResult = nullptr;
    OccupiedLinkSet m_occupiedLinks;
    int32_t* m_activeAgents = nullptr;
    int32_t m_activeAgentCount = 0;
    DestinationRequest* m_requests = nullptr;
    int32_t m_requestCount = 0;
    int32_t m_obstacleCapacity = 0;
    int32_t m_obstaclesInUse = 0;
    uint8_t* m_obstacleInUse = nullptr;
    CrowdObstacle* m_obstacles = nullptr;
    int32_t* m_activeObstacles = nullptr;
    int32_t m_activeObstacleCount = 0;
    CrowdGrid* m_grid = nullptr;
    // What neighbours read in the steering and avoidance phases while each job writes its own agents.
    NavMeshCrowdAgent* m_snapshot = nullptr;
    JobScheduler* m_scheduler = nullptr;
    dtNavMeshQuery* m_jobQueries[kMaxJobs] = {};
    AvoidanceSampler* m_samplers = nullptr;
    CrowdSlice m_slices[kMaxJobs] = {};
    PhaseJob m_jobs[kMaxJobs] = {};
    CrowdFrameData m_frame{};
    CrowdFrameData m_snapshotFrame{};
    float m_dt = 0;
    int m_lastJobCount = 0;
    float m_extents[3] = {0, 0, 0};
    const dtNavMesh* m_mesh = nullptr;
    dtNavMeshQuery* m_mainQuery = nullptr;
};
