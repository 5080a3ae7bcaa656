/*
 * Moves a crowd of agents over a navigation mesh. Callers add agents and obstacles and file
 * destinations; update then lists the active slots, serves path requests, rebuilds the grid and
 * runs the movement phases, partly as parallel jobs. Agents, filters and link traversals share one
 * slot index, while requests form a packed list that names its agent. Paths come from the queue
 * over several updates and are joined to the agent's corridor when done. init and setNavMesh must
 * both succeed before agents can be added, and growth moves the tables, so pointers into them do
 * not survive it.
 */
#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Navigation/Crowd/CrowdGrid.h"
#include "Runtime/Navigation/Crowd/CrowdMotion.h"
#include "Runtime/Navigation/Crowd/CrowdProfiling.h"
#include "Runtime/Navigation/Crowd/CrowdNeighbours.h"

#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/Mesh/NavMeshAlloc.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace
{
template <typename T>
T* allocArray(int n)
{
    // Room for at least one item is requested, so that null means a failed allocation and not an
    // empty table.
    void* block = NavAlloc(sizeof(T) * size_t(std::max(n, 1)));
    if (!block)
        return nullptr;
    T* items = static_cast<T*>(block);
    for (int i = 0; i < n; ++i)
        new (items + i) T();
    return items;
}

// The count must be the one the block was allocated with, since it decides how many destructors
// run. The pointer is cleared, so a second call does nothing.
template <typename T>
void freeArray(T*& items, int n)
{
    if (!items)
        return;
    for (int i = 0; i < n; ++i)
        items[i].~T();
    NavFree(items);
    items = nullptr;
}
} // namespace

OccupiedLinkSet::~OccupiedLinkSet() { NavFree(refs); }

// Empties the set as well as making room. If the larger block cannot be had, the old one stays in
// use and add ignores links beyond its capacity.
void OccupiedLinkSet::reserve(int n)
{
    count = 0;
    if (n <= capacity)
        return;
    NavPolyRef* grown = static_cast<NavPolyRef*>(NavAlloc(sizeof(NavPolyRef) * size_t(n)));
    if (!grown)
        return;
    NavFree(refs);
    refs = grown;
    capacity = n;
}

void OccupiedLinkSet::add(NavPolyRef ref)
{
    // Duplicates are refused so that a single remove is enough to free a link.
    if (!refs || count >= capacity || contains(ref))
        return;
    refs[count++] = ref;
}

bool OccupiedLinkSet::contains(NavPolyRef ref) const
{
    if (!refs)
        return false;
    for (int i = 0; i < count; ++i)
        if (refs[i] == ref)
            return true;
    return false;
}

void OccupiedLinkSet::remove(NavPolyRef ref)
{
    for (int i = 0; i < count; ++i)
        if (refs[i] == ref)
        {
            // The last entry fills the gap, so order is lost: removing 7 from {7, 9, 12} leaves
            // {12, 9}.
            refs[i] = refs[--count];
            return;
        }
}

NavMeshCrowd::~NavMeshCrowd() { releaseAll(); }

void NavMeshCrowd::releaseAll()
{
    // The corridors are released while the agents still exist, as freeArray destroys them next.
    for (int i = 0; m_agents && i < m_agentCapacity; ++i)
        m_agents[i].corridor.release();
    freeArray(m_agents, m_agentCapacity);
    freeArray(m_linkTraversals, m_agentCapacity);
    freeArray(m_filters, m_agentCapacity);
    freeArray(m_requests, m_agentCapacity);
    // With the capacity set to 0 below, a head of 0 equals the capacity, which is how an empty
    // free list reads.
    m_freeHead = 0;
    NavFree(m_activeAgents);
    m_activeAgents = nullptr;
    NavFree(m_pathResult);
    m_pathResult = nullptr;
    dtDestroyNavMeshQuery(m_mainQuery);
    m_mainQuery = nullptr;
    for (dtNavMeshQuery*& q : m_jobQueries)
    {
        dtDestroyNavMeshQuery(q);
        q = nullptr;
    }
    freeArray(m_snapshot, m_agentCapacity);
    freeArray(m_samplers, kMaxJobs);
    freeArray(m_obstacles, m_obstacleCapacity);
    NavFree(m_obstacleInUse);
    NavFree(m_activeObstacles);
    m_obstacleInUse = nullptr;
    m_activeObstacles = nullptr;
    m_obstacleCapacity = m_obstaclesInUse = m_activeObstacleCount = 0;
    CrowdGrid::destroy(m_grid);
    m_grid = nullptr;
    // The capacities are cleared last because the freeArray calls above need them.
    m_agentCapacity = m_activeAgentCount = m_requestCount = 0;
}

// Enlarges the tables indexed by agent slot and the request list together. Slots keep their
// numbers, so handles held by callers stay valid. The snapshot's old content is not carried over,
// as it is taken anew before the phases that read it.
bool NavMeshCrowd::growAgents(int capacity)
{
    if (capacity <= m_agentCapacity)
        return true;
    const int old = m_agentCapacity;
    int32_t* active = static_cast<int32_t*>(NavAlloc(sizeof(int32_t) * size_t(capacity)));
    if (!active)
        return false;
    // Each table is swapped only once its larger block exists, so a failure keeps the capacity.
    NavMeshCrowdAgent* agents = allocArray<NavMeshCrowdAgent>(capacity);
    LinkTraversal* links = allocArray<LinkTraversal>(capacity);
    dtQueryFilter* filters = allocArray<dtQueryFilter>(capacity);
    DestinationRequest* requests = allocArray<DestinationRequest>(capacity);
    NavMeshCrowdAgent* snapshot = allocArray<NavMeshCrowdAgent>(capacity);
    if (!agents || !links || !filters || !requests || !snapshot)
    {
        freeArray(snapshot, capacity);
        freeArray(agents, capacity);
        freeArray(links, capacity);
        freeArray(filters, capacity);
        freeArray(requests, capacity);
        NavFree(active);
        return false;
    }
    for (int i = 0; i < old; ++i)
    {
        agents[i] = m_agents[i];
        links[i] = m_linkTraversals[i];
        filters[i] = m_filters[i];
    }
    // Requests are packed, so the count that matters is m_requestCount and not the old capacity.
    for (int i = 0; i < m_requestCount; ++i)
        requests[i] = m_requests[i];
    if (m_activeAgents)
        std::memcpy(active, m_activeAgents, sizeof(int32_t) * size_t(m_activeAgentCount));
    freeArray(m_agents, old);
    freeArray(m_linkTraversals, old);
    freeArray(m_filters, old);
    freeArray(m_requests, old);
    freeArray(m_snapshot, old);
    m_snapshot = snapshot;
    NavFree(m_activeAgents);
    m_agents = agents, m_linkTraversals = links, m_filters = filters, m_requests = requests, m_activeAgents = active;

    // The new slots join the free list lowest first; the last points past the table (none free).
    for (int i = old; i < capacity; ++i)
    {
        // While a slot is free, neighbourCount holds the index of the next free slot. Growing from
        // 4 to 8 links 4 to 5, 5 to 6, 6 to 7 and 7 to 8. An old list that ended in 4, the former
        // capacity, now runs on into the new slots.
        m_agents[i].neighbourCount = i + 1;
        m_agents[i].corridor.mesh = m_mesh;
    }
    m_agentCapacity = capacity;
    return resizeGrid();
}

bool NavMeshCrowd::resizeGrid()
{
    if (!m_grid && !(m_grid = CrowdGrid::create()))
        return false;
    // Four grid entries are asked for per agent or obstacle, up to the 16-bit limit: 100 agents
    // and 28 obstacles give 512.
    return m_grid->init(std::min(4 * (m_agentCapacity + m_obstacleCapacity), 65535));
}

bool NavMeshCrowd::growObstacles(int capacity)
{
    if (capacity <= m_obstacleCapacity)
        return true;
    CrowdObstacle* obstacles = allocArray<CrowdObstacle>(capacity);
    uint8_t* inUse = static_cast<uint8_t*>(NavAlloc(size_t(capacity)));
    int32_t* active = static_cast<int32_t*>(NavAlloc(sizeof(int32_t) * size_t(capacity)));
    if (!obstacles || !inUse || !active)
    {
        freeArray(obstacles, capacity);
        NavFree(inUse);
        NavFree(active);
        return false;
    }
    // Clears the new flags first, so that slots past the old capacity start out free.
    std::memset(inUse, 0, size_t(capacity));
    for (int i = 0; i < m_obstacleCapacity; ++i)
    {
        obstacles[i] = m_obstacles[i];
        inUse[i] = m_obstacleInUse[i];
    }
    freeArray(m_obstacles, m_obstacleCapacity);
    NavFree(m_obstacleInUse);
    NavFree(m_activeObstacles);
    m_obstacles = obstacles, m_obstacleInUse = inUse, m_activeObstacles = active;
    m_obstacleCapacity = capacity;
    // The old list of active obstacles is not copied; update builds it again before use.
    m_activeObstacleCount = 0;
    return resizeGrid();
}

bool NavMeshCrowd::addObstacle(int32_t& handle)
{
    handle = -1;
    int slot = -1;
    for (int i = 0; i < m_obstacleCapacity && slot < 0; ++i)
        if (!m_obstacleInUse[i])
            slot = i;
    if (slot < 0)
    {
        // With no free slot, the first one past the old table is taken once the table has doubled.
        // The handle remains -1 if that fails.
        slot = m_obstacleCapacity;
        if (!growObstacles(std::max(1, 2 * m_obstacleCapacity)))
            return false;
    }
    m_obstacleInUse[slot] = 1;
    m_obstacles[slot] = CrowdObstacle();
    ++m_obstaclesInUse;
    handle = slot;
    return true;
}

void NavMeshCrowd::removeObstacle(int32_t& handle)
{
    assert(handle >= 0 && handle < m_obstacleCapacity);
    // The flag is tested so that removing an obstacle twice lowers the count once. The caller's
    // handle is reset to -1.
    if (m_obstacleInUse[handle])
        --m_obstaclesInUse;
    m_obstacleInUse[handle] = 0;
    handle = -1;
}

void NavMeshCrowd::setObstaclePosition(int32_t handle, const float* position)
{
    navCopy(m_obstacles[handle].position, position);
}

void NavMeshCrowd::setObstacleVelocity(int32_t handle, const float* velocity)
{
    navCopy(m_obstacles[handle].velocity, velocity);
}

void NavMeshCrowd::setObstacleShape(int32_t handle, float radius, float height)
{
    m_obstacles[handle].radius = radius;
    m_obstacles[handle].height = height;
}

bool NavMeshCrowd::init(int capacity, int iterationBudget)
{
    releaseAll();
    m_iterationBudget = iterationBudget;
    for (AvoidancePreset& p : m_presets)
        p = AvoidancePreset();
    m_freeHead = 0;
    m_pathResult = static_cast<NavPolyRef*>(NavAlloc(sizeof(NavPolyRef) * kMaxPathResult));
    m_samplers = allocArray<AvoidanceSampler>(kMaxJobs);
    // The checks run in order and stop at the first failure, so the tables grow only if the result
    // buffer and the samplers exist. An agent capacity of 0 is accepted; addAgent then grows from
    // 0 to 1.
    return m_pathResult && m_samplers && growAgents(capacity) && growObstacles(capacity);
}

bool NavMeshCrowd::setNavMesh(const dtNavMesh* mesh, float radius)
{
    m_mesh = mesh;
    // Existing corridors are pointed at the new mesh, but their paths are not rebuilt here. Slots
    // created later take the mesh from m_mesh in growAgents.
    for (int i = 0; m_agents && i < m_agentCapacity; ++i)
        m_agents[i].corridor.mesh = mesh;
    // Half-size of the box in which addAgent and reattachAgent look for a polygon: a radius of 0.5
    // gives 1.0 sideways and 0.75 up and down.
    m_extents[0] = m_extents[2] = 2.0f * radius;
    m_extents[1] = 1.5f * radius;
    if (!m_pathQueue.init(CrowdPathQueue::kDefaultPathCapacity, CrowdPathQueue::kDefaultNodeCapacity, mesh))
        return false;
    dtDestroyNavMeshQuery(m_mainQuery);
    m_mainQuery = dtCreateNavMeshQuery(mesh, kMainQueryNodes);
    for (dtNavMeshQuery*& q : m_jobQueries)
    {
        dtDestroyNavMeshQuery(q);
        // The job queries get no search nodes, as path searches run in the queue's own query.
        // There is one for each possible job, so that jobs do not share a query's working state.
        q = dtCreateNavMeshQuery(mesh, 0);
    }
    return m_mainQuery != nullptr;
}

bool NavMeshCrowd::addAgent(int32_t& handle, const float* position, const AgentParamBlock& params)
{
    handle = -1;
    // A head equal to the capacity means no free slot. After growth the same index is the first
    // new slot, so the head needs no change.
    if (m_freeHead == m_agentCapacity && !growAgents(std::max(1, 2 * m_agentCapacity)))
        return false;
    const int32_t slot = m_freeHead;
    if (!m_mainQuery || !m_mainQuery->mesh())
        return false;
    // The probe carries just the area mask, because the slot's own filter still belongs to its
    // previous user until setAgentParams runs.
    dtQueryFilter probe;
    probe.areaMask = params.areaMask;
    NavPolyRef ref = 0;
    float nearest[3];
    // The lookup can succeed without finding a polygon, so a zero reference is refused too.
    if (NavFailed(m_mainQuery->findNearestPoly(position, m_extents, probe, &ref, nearest)) || ref == 0)
        return false;
    NavMeshCrowdAgent& a = m_agents[slot];
    if (!a.corridor.init(m_mesh, 256))
        return false;
    // The slot leaves the free list only after the last step that can fail. The link has to be
    // read here, before neighbourCount is set to 0 as a real count.
    m_freeHead = a.neighbourCount;
    handle = slot;

    a.corridor.reset(ref, nearest);
    a.boundary.clear();
    setAgentParams(slot, params);
    a.neighbourCount = 0;
    a.cornerCount = 0;
    for (float* v : {a.collisionDisplacement, a.desiredVelocity, a.velocity, a.newVelocity, a.stepVelocity})
        v[0] = v[1] = v[2] = 0;
    navCopy(a.position, nearest);
    // A negative distance means not known; getRemainingDistance then measures it on request.
    a.remainingDistance = -1.0f;
    a.refineTimer = 0;
    a.desiredSpeed = 0;
    a.state = kCrowdAgentIdle;
    a.active = 1;
    a.stopped = 0;
    a.braking = 0;
    a.pathPending = 0;
    return true;
}

// Frees the link the agent may be crossing, then puts the slot at the head of the free list, so it
// is the next one addAgent hands out. A request still filed for the slot is dropped by the next
// processDestinationRequests that finds it inactive or without a pending path.
void NavMeshCrowd::removeAgent(int32_t& handle)
{
    assert(handle >= 0 && handle < m_agentCapacity);
    releaseAgentLink(handle);
    NavMeshCrowdAgent& a = m_agents[handle];
    a.active = 0;
    a.corridor.release();
    a.neighbourCount = m_freeHead;
    m_freeHead = handle;
    handle = -1;
}

void NavMeshCrowd::setAgentParams(int32_t handle, const AgentParamBlock& params)
{
    assert(handle >= 0 && handle < m_agentCapacity);
    NavMeshCrowdAgent& a = m_agents[handle];
    a.radius = params.radius;
    a.height = params.height;
    a.maxAcceleration = params.acceleration;
    a.maxSpeed = params.speed;
    a.priority = params.priority;
    a.updateFlags = params.updateFlags;
    a.avoidancePreset = params.avoidancePreset;
    a.areaMask = params.areaMask;
    // The filter is compared, not the agent's copy, as path queries use the filter. A changed mask
    // makes the current path doubtful, whereas new sizes or speeds do not.
    if (m_filters[handle].areaMask != params.areaMask)
    {
        m_filters[handle].areaMask = params.areaMask;
        invalidateAgentPath(handle);
    }
}

// Marks what was planned under old filter settings as stale. A corridor of one polygon without
// corners that is not partial has no route to doubt and is left alone. A running search is marked
// in the queue, and installResult passes that mark on through the change counter.
void NavMeshCrowd::invalidateAgentPath(int32_t slot)
{
    NavMeshCrowdAgent& a = m_agents[slot];
    if (a.cornerCount > 0 || a.corridor.pathCount > 1 || a.corridor.isPartial())
        a.corridor.setStale(true);
    if (a.pathPending)
        if (const DestinationRequest* r = findRequest(slot))
            m_pathQueue.markStale(r->handle);
}

void NavMeshCrowd::setAreaCost(int32_t slot, int area, float cost)
{
    // An unchanged cost returns early, so setting the same value each frame does not keep marking
    // the path stale.
    if (area < 0 || area >= 32 || m_filters[slot].areaCost[area] == cost)
        return;
    m_filters[slot].areaCost[area] = cost;
    invalidateAgentPath(slot);
}

void NavMeshCrowd::setAreaCostForAll(int area, float cost)
{
    for (int i = 0; i < m_agentCapacity; ++i)
        setAreaCost(i, area, cost);
}

// Overwrites the first n costs, at most 32, and leaves the others as they are. Unlike setAreaCost
// it does not mark the path stale.
void NavMeshCrowd::setAgentAreaCosts(int32_t handle, const float* costs, int n)
{
    if (n < 1)
        return;
    std::memcpy(m_filters[handle].areaCost, costs, sizeof(float) * size_t(std::min(n, 32)));
}

void NavMeshCrowd::resetAgentPath(int32_t handle)
{
    releaseAgentLink(handle);
    NavMeshCrowdAgent& a = m_agents[handle];
    a.cornerCount = 0;
    // Clearing this flag also cancels a filed request: processDestinationRequests drops requests
    // whose agent has no pending path.
    a.pathPending = 0;
    // The corridor shrinks to the polygon it starts on, with the agent's own position as its
    // target.
    a.corridor.reset(a.corridor.firstPoly(), a.position);
    a.state = kCrowdAgentIdle;
    a.remainingDistance = -1.0f;
    a.desiredVelocity[0] = a.desiredVelocity[1] = a.desiredVelocity[2] = 0;
}

// Common way out when a given path cannot be used: the agent stays idle on its own polygon with
// its corridor marked invalid.
void NavMeshCrowd::rejectPath(NavMeshCrowdAgent& a, NavPolyRef first, const float* at)
{
    a.corridor.reset(first, at);
    a.corridor.setValid(false);
    a.state = kCrowdAgentIdle;
    a.remainingDistance = -1.0f;
}

// Installs a path computed elsewhere, fitting it to where the agent stands now. Returns false
// after rejectPath if the path is empty, a polygon ahead is barred by the agent's filter, or the
// agent cannot be tied to the path.
bool NavMeshCrowd::setAgentPath(int32_t handle, const float* startPoint, const float* endPoint,
                                const NavPolyRef* polys, int count, bool partial)
{
    releaseAgentLink(handle);
    NavMeshCrowdAgent& a = m_agents[handle];
    a.cornerCount = 0;
    const NavPolyRef first = a.corridor.firstPoly();
    float here[3];
    navCopy(here, a.position);
    if (count <= 0 || !m_mainQuery)
    {
        rejectPath(a, first, here);
        return false;
    }
    int k = 0;
    if (first != 0)
    {
        // Drops the part already behind the agent. On polygon 12 with the path {10, 11, 12, 13}, k
        // becomes 2 and {12, 13} is installed. If the polygon is absent, k stays at count; an
        // agent without a polygon takes the path from its start.
        k = count;
        for (int i = 0; i < count; ++i)
            if (polys[i] == first)
            {
                k = i;
                break;
            }
    }
    for (int i = k; i < count; ++i)
        if (!m_mainQuery->passesFilter(polys[i], m_filters[handle]))
        {
            rejectPath(a, first, here);
            return false;
        }
    if (k < count)
    {
        a.corridor.setPath(endPoint, *m_mainQuery, polys + k, count - k, partial);
    }
    else
    {
        // The agent's polygon is not on the path: accepted only when walking from the path's start
        // to the agent ends on the agent's own polygon.
        a.corridor.setPath(endPoint, *m_mainQuery, polys, count, partial);
        navCopy(a.corridor.position, startPoint);
        // Starting from the path's own start, the corridor is walked to the agent's position,
        // which updates its first polygon on the way.
        a.corridor.moveStart(here, *m_mainQuery, m_filters[handle]);
        if (a.corridor.firstPoly() != first)
        {
            rejectPath(a, first, here);
            return false;
        }
    }
    a.corridor.computeCorners(a.cornerPoints, a.cornerFlags, a.cornerRefs, &a.cornerCount,
                              NavMeshCrowdAgent::kMaxCorners, *m_mainQuery);
    a.state = kCrowdAgentWalking;
    a.remainingDistance = -1.0f;
    return true;
}

void NavMeshCrowd::setAgentPosition(int32_t handle, const float* position)
{
    NavMeshCrowdAgent& a = m_agents[handle];
    navCopy(a.position, position);
    a.remainingDistance = -1.0f;
    // An agent that is walking or on a link keeps its corridor, and only its position is
    // overwritten. An idle one is walked there over the surface, and its corridor is cut down to
    // the polygon reached.
    if (a.state != kCrowdAgentIdle || !m_mainQuery)
        return;
    a.corridor.moveStart(position, *m_mainQuery, m_filters[handle]);
    float at[3];
    navCopy(at, a.corridor.position);
    a.corridor.reset(a.corridor.firstPoly(), at);
    navCopy(a.position, a.corridor.position);
    a.cornerCount = 0;
}

// Moves the agent over the surface, so it may end short of the wanted position, at the place the
// corridor reached. The rest of its path is kept.
void NavMeshCrowd::moveAgent(int32_t handle, const float* position)
{
    NavMeshCrowdAgent& a = m_agents[handle];
    if (m_mainQuery)
        a.corridor.moveStart(position, *m_mainQuery, m_filters[handle]);
    navCopy(a.position, a.corridor.position);
    a.remainingDistance = -1.0f;
}

// Puts the agent back on the mesh near its corridor position when its old polygons may no longer
// hold. The new corridor is a stopgap, marked stale and partial, that leads at most to the first
// known corner.
bool NavMeshCrowd::reattachAgent(int32_t handle)
{
    NavMeshCrowdAgent& a = m_agents[handle];
    NavPolyRef ref = 0;
    float nearest[3];
    if (!m_mainQuery ||
        NavFailed(m_mainQuery->findNearestPoly(a.corridor.position, m_extents, m_filters[handle], &ref, nearest)) ||
        ref == 0)
    {
        resetAgentPath(handle);
        a.corridor.setValid(false);
        a.cornerCount = 0;
        return false;
    }
    navCopy(a.position, nearest);
    a.corridor.reset(ref, nearest);
    a.corridor.setStale(true);
    a.corridor.setPartial(true);
    if (a.cornerCount > 0)
    {
        // Later corners belong to the old polygons, so just the first is kept as a goal.
        a.cornerCount = 1;
        float corner[3], t = 0, hit[3], normal[3];
        navCopy(corner, a.cornerPoints);
        NavPolyRef visited[AgentCorridor::kMaxShortcut];
        int visitedCount = 0;
        m_mainQuery->raycast(ref, nearest, corner, m_filters[handle], &t, hit, normal, visited, &visitedCount,
                             AgentCorridor::kMaxShortcut);
        if (visitedCount > 0)
        {
            // The goal becomes the point where the ray stopped: t = 0.4 gives 40 percent of the
            // way to the corner. The cap at 1 turns the larger value of an unhindered ray into the
            // corner itself.
            navLerp(hit, nearest, corner, std::min(t, 1.0f));
            a.corridor.setPath(hit, *m_mainQuery, visited, visitedCount, true);
            a.corridor.setStale(true);
            navCopy(a.cornerPoints, hit);
            a.cornerRefs[0] = visited[visitedCount - 1];
        }
        else
        {
            // The ray gave no polygons, so the agent's own place serves as the end corner.
            navCopy(a.cornerPoints, nearest);
            a.cornerRefs[0] = ref;
        }
        a.cornerFlags[0] = dtNavMeshQuery::kCornerEnd;
    }
    return true;
}

void NavMeshCrowd::getSteeringTarget(int32_t handle, float* point) const
{
    const NavMeshCrowdAgent& a = m_agents[handle];
    navCopy(point, a.cornerCount > 0 ? a.cornerPoints : a.corridor.target);
}

// Answers from the stored distance if it is known, else measures along freshly computed corners.
// The result is not stored, as the method is const. On a link or without a query it is infinite.
float NavMeshCrowd::getRemainingDistance(int32_t handle) const
{
    const NavMeshCrowdAgent& a = m_agents[handle];
    if (a.remainingDistance >= 0.0f)
        return a.remainingDistance;
    if (a.state == kCrowdAgentOnLink || !m_mainQuery)
        return std::numeric_limits<float>::infinity();
    // A scratch agent holds the new corners, so the corners the agent steers by are not touched.
    NavMeshCrowdAgent measured;
    measured.corridor = a.corridor;
    a.corridor.computeCorners(measured.cornerPoints, measured.cornerFlags, measured.cornerRefs, &measured.cornerCount,
                              NavMeshCrowdAgent::kMaxCorners, *m_mainQuery);
    return pathLengthThroughCorners(a.position, measured);
}

void NavMeshCrowd::setAgentVelocity(int32_t handle, const float* velocity) { navCopy(m_agents[handle].velocity, velocity); }

// The source goes straight to the existing queries and is not kept by the crowd, so queries that
// setNavMesh creates later do not receive it from here.
void NavMeshCrowd::setHeightMeshQuery(const dtHeightQuery* source)
{
    if (m_mainQuery)
        m_mainQuery->setHeightSource(source);
    for (dtNavMeshQuery* q : m_jobQueries)
        if (q)
            q->setHeightSource(source);
    if (m_pathQueue.query())
        m_pathQueue.query()->setHeightSource(source);
}

void NavMeshCrowd::collectActiveAgents()
{
    m_activeAgentCount = 0;
    // The list comes out in ascending slot order. Slices, the grid's agent numbers and the choice
    // of who gets a link first all follow it.
    for (int i = 0; i < m_agentCapacity; ++i)
        if (m_agents[i].active)
            m_activeAgents[m_activeAgentCount++] = i;
}

// Bundles pointers and counts as they are now, so it must be called after both active lists are
// built and again once a table has moved. The values must stand in the member order of
// CrowdFrameData.
CrowdFrameData NavMeshCrowd::frameData(CrowdGrid* grid) const
{
    return {m_presets,        grid,          m_filters, m_agents, m_obstacles, m_activeAgents, m_activeObstacles,
            m_activeAgentCount, m_activeObstacleCount};
}

CrowdSlice NavMeshCrowd::allActive() const { return {m_agents, m_linkTraversals, m_activeAgents, m_activeAgentCount}; }

const DestinationRequest* NavMeshCrowd::findRequest(int32_t agent) const
{
    for (int i = 0; i < m_requestCount; ++i)
        if (m_requests[i].agent == agent)
            return &m_requests[i];
    return nullptr;
}

// Keeps one request per agent, so the list needs no more entries than there are agent slots.
// initialState applies to a new entry alone; an existing one keeps its state.
DestinationRequest* NavMeshCrowd::findOrAddRequest(int32_t agent, uint8_t initialState)
{
    if (DestinationRequest* existing = const_cast<DestinationRequest*>(findRequest(agent)))
        return existing;
    if (m_requestCount >= m_agentCapacity)
        return nullptr;
    DestinationRequest& r = m_requests[m_requestCount++];
    r = DestinationRequest();
    r.agent = agent;
    r.state = initialState;
    return &r;
}

bool NavMeshCrowd::requestDestination(int32_t agent, NavPolyRef ref, const float* point)
{
    DestinationRequest* r = findOrAddRequest(agent, DestinationRequest::kDropped);
    if (!r)
        return false;
    // A search still running for the old target is left to finish unseen; its slot frees itself.
    r->targetRef = ref;
    navCopy(r->targetPoint, point);
    // Forgetting the handle detaches the request from any earlier search. Resetting the gathered
    // list to the new polygon also discards moves of the former target.
    r->handle = 0;
    r->state = DestinationRequest::kSearchWanted;
    r->gathered[0] = ref;
    r->gatheredCount = 1;
    NavMeshCrowdAgent& a = m_agents[agent];
    if (a.state != kCrowdAgentOnLink)
        a.state = kCrowdAgentWalking;
    a.pathPending = 1;
    return true;
}

// Shifts the target without a new search where possible. With no request on file the corridor's
// end is moved directly; with a search wanted or running, the shift is gathered and joined to its
// result later.
bool NavMeshCrowd::adjustDestination(int32_t agent, NavPolyRef ref, const float* point)
{
    DestinationRequest* r = findOrAddRequest(agent, DestinationRequest::kAdjustOnly);
    if (!r)
        return false;
    r->adjustRef = ref;
    navCopy(r->adjustPoint, point);
    NavMeshCrowdAgent& a = m_agents[agent];
    if (a.state != kCrowdAgentOnLink)
        a.state = kCrowdAgentWalking;
    a.pathPending = 1;
    return true;
}

// Works in three steps: apply target shifts and enqueue wanted searches, let the queue spend its
// budget, then install finished results and pack the list. A short search can therefore be
// enqueued and installed within one update.
void NavMeshCrowd::processDestinationRequests()
{
    if (!m_mainQuery)
        return;
    for (int i = 0; i < m_requestCount; ++i)
    {
        DestinationRequest& r = m_requests[i];
        NavMeshCrowdAgent& a = m_agents[r.agent];
        const dtQueryFilter& filter = m_filters[r.agent];
        // Covers agents removed, reset or replaced in their slot since the request was filed.
        if (!a.active || !a.pathPending)
        {
            r.state = DestinationRequest::kDropped;
            continue;
        }
        if (r.adjustRef)
        {
            if (r.state == DestinationRequest::kAdjustOnly)
            {
                a.corridor.moveEnd(r.adjustPoint, *m_mainQuery, filter);
                r.state = DestinationRequest::kDone;
            }
            else
            {
                float reached[3];
                NavPolyRef visited[AgentCorridor::kMaxVisited];
                int visitedCount = 0;
                // The target slides from the last gathered polygon to the wanted point, and the
                // polygons crossed extend the gathered trail, which installResult appends to the
                // path found.
                m_mainQuery->slideAlongSurface(r.gathered[r.gatheredCount - 1], r.targetPoint, r.adjustPoint, filter,
                                               reached, visited, &visitedCount, AgentCorridor::kMaxVisited);
                r.gatheredCount = AgentCorridor::spliceVisitedAtEnd(r.gathered, r.gatheredCount,
                                                                    DestinationRequest::kMaxGathered, visited,
                                                                    visitedCount);
                navCopy(r.targetPoint, reached);
                r.adjustRef = 0;
                r.adjustPoint[0] = r.adjustPoint[1] = r.adjustPoint[2] = 0;
            }
        }
        if (r.state == DestinationRequest::kSearchWanted)
        {
            r.handle = m_pathQueue.enqueue(a.corridor.firstPoly(), r.targetRef, a.corridor.position, r.targetPoint,
                                           filter);
            // A handle of 0 means the queue was full; the request stays in kSearchWanted and is
            // tried again on the next update.
            if (r.handle != 0)
            {
                const NavPolyRef first = a.corridor.firstPoly();
                // The old route is cut to the polygon the search starts from, with the agent's
                // place as target. This keeps the corridor's end on the polygon with which the
                // result must begin.
                a.corridor.setPath(a.corridor.position, *m_mainQuery, &first, 1, false);
                r.state = DestinationRequest::kSearching;
            }
        }
    }

    m_pathQueue.advance(m_iterationBudget);

    int kept = 0;
    for (int i = 0; i < m_requestCount; ++i)
    {
        DestinationRequest& r = m_requests[i];
        if (r.state == DestinationRequest::kSearching)
            installResult(r);
        if (r.state == DestinationRequest::kDropped || r.state == DestinationRequest::kDone)
        {
            m_agents[r.agent].pathPending = 0;
            // Finished requests are not copied down, which packs the list in place and keeps the
            // order of the others.
            continue;
        }
        if (kept != i)
            m_requests[kept] = r;
        ++kept;
    }
    m_requestCount = kept;
}

// Takes a finished search out of the queue and makes it the agent's path. An unfinished one leaves
// the request as it is for a later update; any mismatch drops it.
void NavMeshCrowd::installResult(DestinationRequest& r)
{
    NavMeshCrowdAgent& a = m_agents[r.agent];
    AgentCorridor& corridor = a.corridor;
    // This status is kept for the partial flag needed at the end, since takeResult frees the slot
    // and returns plain success.
    const NavStatus status = m_pathQueue.status(r.handle);
    if (NavFailed(status))
    {
        r.handle = 0;
        r.state = DestinationRequest::kDropped;
        corridor.setValid(false);
        return;
    }
    if (!NavSucceeded(status))
        return;

    const int c = corridor.pathCount;
    int n = 0;
    uint32_t changeCounter = 0;
    const NavStatus taken = m_pathQueue.takeResult(r.handle, m_pathResult, &n, &changeCounter, kMaxPathResult);
    // Carries the mesh counter from the start of the search, or 0 if the search was marked stale
    // meanwhile.
    corridor.changeCounter = changeCounter;
    if (r.gatheredCount > 1)
        n = AgentCorridor::spliceVisitedAtEnd(m_pathResult, n, kMaxPathResult, r.gathered, r.gatheredCount);
    // The agent may have moved on while the search ran: the result must begin where the corridor ends.
    if (!NavSucceeded(taken) || n <= 0 || c <= 0 || m_pathResult[0] != corridor.path[c - 1])
    {
        r.state = DestinationRequest::kDropped;
        return;
    }
    if (c > 1)
    {
        // The polygons walked since the search began go in front, and the one both lists share is
        // kept once. With c = 3 and n = 5 the result shifts up by 2 and the total is 7. If that
        // overflows the buffer, n is cut so that n + c - 1 equals kMaxPathResult.
        if (n + c - 1 > kMaxPathResult)
            n = kMaxPathResult + 1 - c;
        // The ranges overlap within the same buffer, so memmove is needed, and it must run before
        // the front is overwritten.
        std::memmove(m_pathResult + c - 1, m_pathResult, sizeof(NavPolyRef) * size_t(n));
        std::memcpy(m_pathResult, corridor.path, sizeof(NavPolyRef) * size_t(c - 1));
        n += c - 1;
    }
    float target[3];
    navCopy(target, r.targetPoint);
    // The path may end elsewhere, as with a partial result or a shifted target. The target is then
    // pulled onto the last polygon, so that the corridor ends inside its own path.
    if (m_pathResult[n - 1] != r.targetRef)
    {
        float closest[3];
        if (m_mainQuery->closestPointOnPolygon(m_pathResult[n - 1], target, closest) != kNavSuccess)
        {
            r.state = DestinationRequest::kDropped;
            return;
        }
        navCopy(target, closest);
    }
    corridor.setPath(target, *m_mainQuery, m_pathResult, n, (status & kNavPartialResult) != 0);
    r.state = DestinationRequest::kDone;
}

// Refines at most one corridor per update to limit the cost. The other timers keep running, so the
// agent that has waited longest comes next.
void NavMeshCrowd::refineOneCorridor(float dt)
{
    if (!m_mainQuery)
        return;
    int32_t chosen = -1;
    // Starting from the interval means that a timer has to exceed it before its agent can be
    // chosen.
    float best = kRefineInterval;
    for (int i = 0; i < m_activeAgentCount; ++i)
    {
        NavMeshCrowdAgent& a = m_agents[m_activeAgents[i]];
        if (a.state != kCrowdAgentWalking || a.corridor.pathCount < 3)
            continue;
        a.refineTimer += dt;
        if (a.refineTimer > best)
        {
            best = a.refineTimer;
            chosen = m_activeAgents[i];
        }
    }
    if (chosen < 0)
        return;
    m_agents[chosen].corridor.refineStart(*m_mainQuery, m_filters[chosen]);
    m_agents[chosen].refineTimer = 0;
}

void NavMeshCrowd::rebuildOccupiedLinks()
{
    // One entry per active agent is enough, also for links added later by triggerOffMeshLinks,
    // since an agent holds at most one link.
    m_occupiedLinks.reserve(m_activeAgentCount);
    for (int i = 0; i < m_activeAgentCount; ++i)
        if (m_linkTraversals[m_activeAgents[i]].linkRef != 0)
            m_occupiedLinks.add(m_linkTraversals[m_activeAgents[i]].linkRef);
}

// Starts a crossing for agents whose last corner is a link entrance within reach. It changes the
// shared link set and uses the main query, so it runs between the job phases on the calling
// thread.
void NavMeshCrowd::triggerOffMeshLinks()
{
    if (!m_mainQuery)
        return;
    for (int i = 0; i < m_activeAgentCount; ++i)
    {
        const int32_t slot = m_activeAgents[i];
        NavMeshCrowdAgent& a = m_agents[slot];
        if (a.state == kCrowdAgentOnLink)
            continue;
        const int last = a.cornerCount - 1;
        const float reach = 2.25f * a.radius;
        if (last < 0 || !(a.cornerFlags[last] & dtNavMeshQuery::kCornerOffMesh) ||
            !(navDistanceSquared2D(a.position, a.cornerPoints + last * 3) < reach * reach))
        {
            if (a.state == kCrowdAgentAtLink)
                a.state = kCrowdAgentWalking;
            continue;
        }
        a.state = kCrowdAgentAtLink;
        const NavPolyRef link = a.cornerRefs[last];
        // One agent uses a link at a time. The others wait in kCrowdAgentAtLink and try again on
        // each update; among those arriving together, the lowest slot wins.
        if (m_occupiedLinks.contains(link))
            continue;
        LinkTraversal& t = m_linkTraversals[slot];
        float linkStart[3], linkEnd[3];
        if (!a.corridor.crossLink(link, linkStart, linkEnd, *m_mainQuery))
        {
            a.corridor.setValid(false);
            continue;
        }
        m_occupiedLinks.add(link);
        // The crossing starts where the agent stands, not at the entrance, so the first stretch
        // leads it there without a jump.
        navCopy(t.startPoint, a.position);
        navCopy(t.linkStart, linkStart);
        navCopy(t.linkEnd, linkEnd);
        t.linkRef = link;
        t.elapsed = 0;
        // Length is measured in the plane: a link running 3 along x, 4 along z and 5 up has length
        // 5, the height being ignored.
        t.length = std::sqrt(navDistanceSquared2D(linkStart, linkEnd));
        a.state = kCrowdAgentOnLink;
        a.cornerCount = 0;
        a.neighbourCount = 0;
    }
}

// Moves agents along their links, first from where they stood to the entrance, then across to the
// far end. Agents without the auto-traverse flag are left alone and keep the link occupied until
// it is released by other means.
void NavMeshCrowd::animateLinkTraversals(float dt)
{
    for (int i = 0; i < m_activeAgentCount; ++i)
    {
        const int32_t slot = m_activeAgents[i];
        NavMeshCrowdAgent& a = m_agents[slot];
        LinkTraversal& t = m_linkTraversals[slot];
        if (a.stopped || t.linkRef == 0 || !(a.updateFlags & kCrowdUpdateAutoTraverse))
            continue;
        // Despite the name this is a distance, comparable with t.length: a speed of 3.5 and a step
        // of 0.02 add 0.14.
        t.elapsed += dt * 2.0f * a.maxSpeed;
        const bool finished = t.elapsed > t.length;
        // Releasing clears linkRef but leaves the points and distances of t, which the code below
        // still reads.
        if (finished)
            releaseAgentLink(slot);
        // With length 4 and radius 0.5 the first stretch is min(0.6, 1.125) = 0.6. At 0.3 the
        // agent is halfway to the entrance, and at 2.3 it is (2.3 - 0.6) / 3.4, halfway across.
        const float approach = std::min(0.15f * t.length, 2.25f * a.radius);
        float heading[2];
        if (approach <= 0.0f || t.length - approach <= 0.0f)
        {
            // A link without planar length (a ladder) leaves nothing to divide by: the agent is
            // put at the link end and the link released, as when the crossing is complete.
            releaseAgentLink(slot);
            navCopy(a.position, t.linkEnd);
            heading[0] = t.linkEnd[0] - t.startPoint[0];
            heading[1] = t.linkEnd[2] - t.startPoint[2];
        }
        else if (t.elapsed < approach)
        {
            navLerp(a.position, t.startPoint, t.linkStart, t.elapsed / approach);
            heading[0] = t.linkStart[0] - t.startPoint[0];
            heading[1] = t.linkStart[2] - t.startPoint[2];
        }
        else
        {
            navLerp(a.position, t.linkStart, t.linkEnd, (t.elapsed - approach) / (t.length - approach));
            heading[0] = t.linkEnd[0] - t.linkStart[0];
            heading[1] = t.linkEnd[2] - t.linkStart[2];
        }
        const float len = std::sqrt(heading[0] * heading[0] + heading[1] * heading[1]);
        // A heading of zero length is not divided, so the velocity stays zero.
        if (len > 0)
            heading[0] /= len, heading[1] /= len;
        a.velocity[0] = heading[0] * a.maxSpeed;
        a.velocity[1] = 0;
        a.velocity[2] = heading[1] * a.maxSpeed;
    }
}

// Gives the link back, puts the agent at its far end and sets it walking. It does nothing without
// a link, so callers need not test first. Callers that want another state must set it afterwards.
void NavMeshCrowd::releaseAgentLink(int32_t slot)
{
    LinkTraversal& t = m_linkTraversals[slot];
    if (t.linkRef == 0)
        return;
    m_occupiedLinks.remove(t.linkRef);
    t.linkRef = 0;
    NavMeshCrowdAgent& a = m_agents[slot];
    a.state = kCrowdAgentWalking;
    navCopy(a.position, t.linkEnd);
}

// Chooses one job per kAgentsPerJob agents, limited by the workers and the array sizes: 3 workers
// allow at most 16 jobs, or kMaxJobs if that is less. Without workers, or with too few agents, the
// answer is 1.
int NavMeshCrowd::computeJobCount(int activeAgents, int workers)
{
    if (workers <= 0 || activeAgents < kAgentsPerJob)
        return 1;
    return std::max(1, std::min(activeAgents / kAgentsPerJob, std::min(4 * workers + 4, kMaxJobs)));
}

void NavMeshCrowd::sliceAgents(int count, int jobs, int* firsts, int* counts)
{
    int taken = 0;
    for (int k = 0; k < jobs; ++k)
    {
        // Shares what is left among the jobs left, so the slices cover the list without gaps or
        // overlap: 10 agents in 3 jobs give 3, 3 and 4.
        const int n = (count - taken) / (jobs - k);
        firsts[k] = taken;
        counts[k] = n;
        taken += n;
    }
}

void NavMeshCrowd::update(float dt, dtContext* profiler)
{
    const bool timed = profiler && profiler->timerEnabled;
    collectActiveAgents();
    // With no active agent nothing else runs, so the path queue does not advance either.
    if (m_activeAgentCount == 0)
        return;
    m_activeObstacleCount = 0;
    for (int i = 0; i < m_obstacleCapacity; ++i)
        if (m_obstacleInUse[i])
            m_activeObstacles[m_activeObstacleCount++] = i;
    // Built from the traversals before any agent can enter a link in this update.
    rebuildOccupiedLinks();
    if (timed)
        profiler->startTimer(dtContext::kRequestsLabel);
    processDestinationRequests();
    refineOneCorridor(dt);
    if (timed)
    {
        profiler->stopTimer(dtContext::kRequestsLabel);
        profiler->startTimer(dtContext::kGridLabel);
    }

    // The grid's cells must hold every swept box of this update.
    float extent = 1.0f;
    for (int i = 0; i < m_activeAgentCount; ++i)
    {
        const NavMeshCrowdAgent& a = m_agents[m_activeAgents[i]];
        // The sum of the axis speeds plus a margin of 1 bounds the box generously. Radius 0.5 and
        // velocity (3, 0, -2) give 6.5, so an agent at x = 10, z = -40 needs an extent of 46.5.
        const float reach = a.radius + std::fabs(a.velocity[0]) + std::fabs(a.velocity[2]) + 1.0f;
        extent = std::max(extent, std::max(std::fabs(a.position[0]), std::fabs(a.position[2])) + reach);
    }
    for (int i = 0; i < m_activeObstacleCount; ++i)
    {
        const CrowdObstacle& o = m_obstacles[m_activeObstacles[i]];
        const float reach = o.radius + std::fabs(o.velocity[0]) + std::fabs(o.velocity[2]) + 1.0f;
        extent = std::max(extent, std::max(std::fabs(o.position[0]), std::fabs(o.position[2])) + reach);
    }
    // Taken after the requests and both active lists, because the frame holds copies of their
    // counts and the phases read it.
    m_frame = frameData(m_grid);
    if (m_grid)
        rebuildCrowdGrid(*m_grid, m_frame, extent);
    if (timed)
        profiler->stopTimer(dtContext::kGridLabel);
    runCrowdPhases(dt);
}

void NavMeshCrowd::snapshotAgents()
{
    // Copies go to the same slot index as in m_agents, so the active list serves both tables.
    // Inactive slots keep old content and must not be read.
    for (int i = 0; i < m_activeAgentCount; ++i)
        m_snapshot[m_activeAgents[i]] = m_agents[m_activeAgents[i]];
}

// Entry point of a job: picks the slice, query and sampler by the job's index, so that two jobs of
// a phase do not share them. The missing phase numbers belong to the steps runCrowdPhases carries
// out itself.
int32_t NavMeshCrowd::runJob(void* data)
{
    const PhaseJob& job = *static_cast<const PhaseJob*>(data);
    NavMeshCrowd& c = *job.crowd;
    const CrowdSlice& slice = c.m_slices[job.index];
    dtNavMeshQuery& query = *c.m_jobQueries[job.index];
    switch (job.phase)
    {
    case 1:
        // Neighbours and boundaries are gathered before the corners and shortcuts of the same
        // slice are updated. This phase reads the live agents, not the snapshot.
        updateNeighboursAndBoundaries(slice, c.m_frame, query);
        updateCornersAndShortcuts(slice, c.m_frame, query);
        break;
    case 3:
        computeDesiredVelocities(slice, c.m_snapshotFrame, c.m_dt);
        break;
    case 4:
        computeAvoidance(slice, c.m_snapshotFrame, c.m_samplers[job.index]);
        integrateVelocities(slice, c.m_dt);
        break;
    case 7:
        moveAgentsOnSurface(slice, c.m_frame, query, c.m_dt);
        break;
    default:
        break;
    }
    return 0;
}

// Runs one phase on all its slices and returns when they are done. The jobs point into m_jobs,
// which the next phase overwrites, so it must not return sooner.
void NavMeshCrowd::runPhase(int phase, int jobs)
{
    for (int k = 0; k < jobs; ++k)
        m_jobs[k] = {this, phase, k};
    // A single job needs no scheduler and runs directly on the calling thread.
    JobScheduler* scheduler = jobs > 1 ? (m_scheduler ? m_scheduler : GetJobScheduler()) : nullptr;
    const int group = scheduler ? scheduler->BeginGroup(jobs) : -1;
    for (int k = 0; k < jobs; ++k)
        if (group < 0 || !scheduler->SubmitJob(group, &NavMeshCrowd::runJob, &m_jobs[k], nullptr))
            runJob(&m_jobs[k]);
    if (group >= 0)
        scheduler->WaitForGroup(group);
}

// Runs the movement phases in their fixed order, parallel ones alternating with steps on the
// calling thread that touch shared state or pairs of agents. Nothing moves unless each job query
// exists, since runJob dereferences the one at its index.
void NavMeshCrowd::runCrowdPhases(float dt)
{
    for (dtNavMeshQuery* q : m_jobQueries)
        if (!q)
            return;
    m_dt = dt;
    JobScheduler* scheduler = m_scheduler ? m_scheduler : GetJobScheduler();
    const int jobs = computeJobCount(m_activeAgentCount, scheduler ? scheduler->GetWorkerCount() : 0);
    m_lastJobCount = jobs;
    int firsts[kMaxJobs], counts[kMaxJobs];
    sliceAgents(m_activeAgentCount, jobs, firsts, counts);
    // Slices are windows on the active list, so an agent belongs to one job and is written by no
    // other in the same phase.
    for (int k = 0; k < jobs; ++k)
        m_slices[k] = {m_agents, m_linkTraversals, m_activeAgents + firsts[k], counts[k]};
    // Neighbours are read from a copy taken before the steering and the avoidance phases, so that
    // no job reads what another writes and the result does not depend on the job count.
    m_snapshotFrame = m_frame;
    m_snapshotFrame.agents = m_snapshot;

    runPhase(1, jobs);
    triggerOffMeshLinks();
    // Taken after the link step, so that steering sees which agents have just entered a link.
    snapshotAgents();
    runPhase(3, jobs);
    // Taken again so that avoidance sees the desired velocities which the steering phase has just
    // written.
    snapshotAgents();
    runPhase(4, jobs);
    resolveCollisions(m_frame);
    animateLinkTraversals(dt);
    // Surface movement comes last, after collisions and link crossings have had their say on the
    // positions.
    runPhase(7, jobs);
}
