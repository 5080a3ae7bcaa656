/*
 * Finds who and what an agent might run into, and picks a velocity that avoids it.
 * rebuildCrowdGrid puts the swept boxes of agents and obstacles into the grid,
 * updateNeighboursAndBoundaries queries it for each avoiding agent and refreshes nearby walls, and
 * computeAvoidance feeds both to the sampler. One id numbering links them: active agents first,
 * then active obstacles. The active lists must therefore stay the same from the rebuild until the
 * neighbour lists are last read, and desired velocities must be ready before avoidance.
 */
#include "Runtime/Navigation/Crowd/CrowdNeighbours.h"

#include "Runtime/Navigation/Crowd/CrowdGrid.h"
#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"

#include <cmath>

namespace
{
constexpr int kMaxGridIds = 64;
// Neighbours count when they could meet within this many seconds.
constexpr float kNeighbourHorizon = 2.0f;

// Covers the x-z ground swept in two seconds, the same span as kNeighbourHorizon, as min x, min z,
// max x, max z. From x 1 at velocity -1.5 with radius 0.5, the box runs from -2.5 to 1.5.
void SweptBox(const float* p, const float* v, float radius, float* box)
{
    const float x1 = p[0] + 2.0f * v[0];
    const float z1 = p[2] + 2.0f * v[2];
    box[0] = (p[0] < x1 ? p[0] : x1) - radius;
    box[1] = (p[2] < z1 ? p[2] : z1) - radius;
    box[2] = (p[0] > x1 ? p[0] : x1) + radius;
    box[3] = (p[2] > z1 ? p[2] : z1) + radius;
}

void InsertNeighbour(CrowdNeighbour* list, int& count, int32_t id, float time)
{
    int at = count;
    while (at > 0 && list[at - 1].time > time)
        --at;
    if (at >= NavMeshCrowdAgent::kMaxNeighbours)
        return;
    const int last = count < NavMeshCrowdAgent::kMaxNeighbours ? count : NavMeshCrowdAgent::kMaxNeighbours - 1;
    for (int i = last; i > at; --i)
        list[i] = list[i - 1];
    list[at] = {id, time};
    if (count < NavMeshCrowdAgent::kMaxNeighbours)
        ++count;
}

// Adds the other agent or obstacle when it stands within this agent's height and the two could
// meet within the horizon.
inline void testNeighbour(NavMeshCrowdAgent& agent, int& count, int32_t id, const float* o, float wx, float wz,
                          float otherRadius, float otherHeight)
{
    const float* p = agent.position;
    const float* v = agent.velocity;
    // Strictly below: a neighbour standing exactly on this agent's head still counts.
    if (p[1] + agent.height < o[1] || o[1] + otherHeight < p[1])
        return;
    const float dx = o[0] - p[0], dz = o[2] - p[2];
    const float d = std::sqrt(dx * dx + dz * dz);
    const float gap = d - otherRadius - agent.radius;
    // Already touching: time 0 sorts it ahead of any meeting still to come.
    if (gap <= 0.00001f)
    {
        InsertNeighbour(agent.neighbours, count, id, 0.0f);
        return;
    }
    // The gap divided by the closing speed along the line between the two. A still neighbour 5
    // away with radii of 0.5 leaves a gap of 4; at speed 2 towards it, (5 * 4) / (5 * 2) = 2
    // seconds, which still counts. Moving apart gives a negative time, and no closing speed gives
    // an infinite one, so both fail the test.
    const float t = (d * gap) / (dx * (v[0] - wx) + dz * (v[2] - wz));
    if (t >= 0.0f && t <= kNeighbourHorizon)
        InsertNeighbour(agent.neighbours, count, id, t);
}
} // namespace

void rebuildCrowdGrid(CrowdGrid& grid, const CrowdFrameData& frame, float levelExtent)
{
    // Agents take ids first and obstacles get what room is left. The highest possible id is 65534,
    // which stays clear of kNone.
    const int agents = frame.activeAgentCount < CrowdGrid::kMaxItems ? frame.activeAgentCount : CrowdGrid::kMaxItems;
    const int room = CrowdGrid::kMaxItems - agents;
    const int obstacles = frame.activeObstacleCount < room ? frame.activeObstacleCount : room;
    float sizeX = 0.0f, sizeZ = 0.0f;
    for (int i = 0; i < agents; ++i)
    {
        const NavMeshCrowdAgent& a = frame.agents[frame.activeAgents[i]];
        // The same width SweptBox produces: radius 0.5 and velocity 3 give 1 + 6 = 7. Keep the two
        // in step, since cells are sized from the largest extent.
        const float ex = 2.0f * a.radius + 2.0f * std::fabs(a.velocity[0]);
        const float ez = 2.0f * a.radius + 2.0f * std::fabs(a.velocity[2]);
        sizeX = ex > sizeX ? ex : sizeX;
        sizeZ = ez > sizeZ ? ez : sizeZ;
    }
    for (int i = 0; i < obstacles; ++i)
    {
        const CrowdObstacle& o = frame.obstacles[frame.activeObstacles[i]];
        const float ex = 2.0f * o.radius + 2.0f * std::fabs(o.velocity[0]);
        const float ez = 2.0f * o.radius + 2.0f * std::fabs(o.velocity[2]);
        sizeX = ex > sizeX ? ex : sizeX;
        sizeZ = ez > sizeZ ? ez : sizeZ;
    }
    grid.reset(CrowdGrid::cellSizeFor(sizeX, levelExtent), CrowdGrid::cellSizeFor(sizeZ, levelExtent));
    float box[4];
    for (int i = 0; i < agents; ++i)
    {
        const NavMeshCrowdAgent& a = frame.agents[frame.activeAgents[i]];
        SweptBox(a.position, a.velocity, a.radius, box);
        // The id is the place in activeAgents, not the agent's slot, so readers must map it back
        // through that list.
        grid.insert(uint16_t(i), box[0], box[1], box[2], box[3]);
    }
    for (int i = 0; i < obstacles; ++i)
    {
        const CrowdObstacle& o = frame.obstacles[frame.activeObstacles[i]];
        SweptBox(o.position, o.velocity, o.radius, box);
        grid.insert(uint16_t(agents + i), box[0], box[1], box[2], box[3]);
    }
    // Must follow the last insert, which would drop the layout again.
    grid.sortByCell();
    // The bodies by id, when the grid has room for every id (its capacity is at least the
    // number of agents and obstacles in a crowd, four cells to each).
    CrowdGrid::Body* bodies = grid.bodyStorage();
    // Leaving here is not an error: the reset dropped the old bodies, so bodies() stays null and
    // collectNeighbours reads the full records. Clamped counts also end here, because the ids
    // would no longer match the frame's numbering.
    if (bodies == nullptr || agents + obstacles > grid.capacity() || agents != frame.activeAgentCount ||
        obstacles != frame.activeObstacleCount)
        return;
    for (int i = 0; i < agents; ++i)
    {
        const NavMeshCrowdAgent& a = frame.agents[frame.activeAgents[i]];
        bodies[i] = {{a.position[0], a.position[1], a.position[2]}, a.velocity[0], a.velocity[2], a.radius, a.height,
                     a.priority};
    }
    for (int i = 0; i < obstacles; ++i)
    {
        const CrowdObstacle& o = frame.obstacles[frame.activeObstacles[i]];
        // Obstacles are never passed over for priority: theirs is not read.
        bodies[agents + i] = {{o.position[0], o.position[1], o.position[2]}, o.velocity[0], o.velocity[2], o.radius,
                              o.height, 0};
    }
    // Set only after each body is written, as it makes them visible to queries.
    grid.setBodiesComplete(true);
}

void collectNeighbours(NavMeshCrowdAgent& agent, const CrowdFrameData& frame)
{
    const float* p = agent.position;
    const float* v = agent.velocity;
    float box[4];
    SweptBox(p, v, agent.radius, box);
    const unsigned flags = (v[0] < 0.0f ? 1u : 0u) | (v[2] < 0.0f ? 2u : 0u);
    uint16_t ids[kMaxGridIds];
    // Returns candidates whose boxes touch, at most 64 of them; testNeighbour then decides by
    // height and time.
    const int found = frame.grid->query(box[0], box[1], box[2], box[3], ids, kMaxGridIds, flags);
    int count = 0;
    // The bodies the grid keeps were taken from the same records when it was built (nothing
    // moves between the grid and this phase); they are one small array instead of whole agents.
    if (const CrowdGrid::Body* bodies = frame.grid->bodies())
    {
        for (int i = 0; i < found; ++i)
        {
            const int32_t id = ids[i];
            const CrowdGrid::Body& other = bodies[id];
            if (id < frame.activeAgentCount)
            {
                // The agent's own box is in the grid too, so it finds itself and is told apart by
                // address. Agents of lower priority are passed over, as they are the ones to give
                // way.
                if (frame.agents + frame.activeAgents[id] == &agent || other.priority < agent.priority)
                    continue;
            }
            else if (id - frame.activeAgentCount >= frame.activeObstacleCount)
                continue;
            testNeighbour(agent, count, id, other.position, other.velocityX, other.velocityZ, other.radius,
                          other.height);
        }
        agent.neighbourCount = count;
        return;
    }
    // Without bodies, the same tests run in the same order on the full records, so both paths must
    // be changed together.
    for (int i = 0; i < found; ++i)
    {
        const int32_t id = ids[i];
        const float* o;
        const float* w;
        float otherRadius, otherHeight;
        if (id < frame.activeAgentCount)
        {
            const NavMeshCrowdAgent& other = frame.agents[frame.activeAgents[id]];
            if (&other == &agent || other.priority < agent.priority)
                continue;
            o = other.position;
            w = other.velocity;
            otherRadius = other.radius;
            otherHeight = other.height;
        }
        else
        {
            const int32_t index = id - frame.activeAgentCount;
            if (index >= frame.activeObstacleCount)
                continue;
            const CrowdObstacle& other = frame.obstacles[frame.activeObstacles[index]];
            o = other.position;
            w = other.velocity;
            otherRadius = other.radius;
            otherHeight = other.height;
        }
        testNeighbour(agent, count, id, o, w[0], w[2], otherRadius, otherHeight);
    }
    agent.neighbourCount = count;
}

void updateNeighboursAndBoundaries(const CrowdSlice& slice, const CrowdFrameData& frame, const dtNavMeshQuery& query)
{
    for (int i = 0; i < slice.count; ++i)
    {
        NavMeshCrowdAgent& agent = slice.agents[slice.first[i]];
        // With no neighbours listed, an agent that does not avoid also gets no separation or
        // collision push, though others still find it in the grid.
        if (agent.state != kCrowdAgentOnLink && (agent.updateFlags & kCrowdUpdateAvoidance) != 0)
            collectNeighbours(agent, frame);
        else
            agent.neighbourCount = 0;
    }
    for (int i = 0; i < slice.count; ++i)
    {
        const int slot = slice.first[i];
        NavMeshCrowdAgent& agent = slice.agents[slot];
        if (agent.state == kCrowdAgentOnLink || (agent.updateFlags & kCrowdUpdateAvoidance) == 0)
            continue;
        const AgentCorridor& corridor = agent.corridor;
        // The empty path is tested first because the last index would be -1. Within a single
        // polygon, or with the end or a link as next corner, walls are dropped and avoidance
        // ignores them.
        if (corridor.pathCount == 0 || corridor.path[0] == corridor.path[corridor.pathCount - 1] ||
            (agent.cornerCount > 0 && (agent.cornerFlags[0] & (dtNavMeshQuery::kCornerEnd | dtNavMeshQuery::kCornerOffMesh)) != 0))
        {
            agent.boundary.clear();
            continue;
        }
        const float speed = std::sqrt(agent.velocity[0] * agent.velocity[0] + agent.velocity[1] * agent.velocity[1] +
                                      agent.velocity[2] * agent.velocity[2]);
        const float range = agent.radius + 2.0f * speed;
        const float dx = agent.boundary.centre[0] - agent.position[0];
        const float dz = agent.boundary.centre[2] - agent.position[2];
        // A cleared boundary's centre lies at the largest float, so it is always far enough.
        const float moved = dx * dx + dz * dz;
        // Walls are gathered again after moving a quarter of the range: radius 0.5 at speed 2
        // gives range 4.5, so after 1.125. The negated comparison also rebuilds when the distance
        // overflows or is not a number.
        if (!(moved < (range * 0.25f) * (range * 0.25f)))
            agent.boundary.rebuild(corridor.path[0], agent.position, range, query, frame.filters[slot]);
    }
}

void computeAvoidance(const CrowdSlice& slice, const CrowdFrameData& frame, AvoidanceSampler& sampler)
{
    for (int i = 0; i < slice.count; ++i)
    {
        NavMeshCrowdAgent& agent = slice.agents[slice.first[i]];
        if (agent.state == kCrowdAgentOnLink)
            continue;
        if ((agent.updateFlags & kCrowdUpdateAvoidance) == 0)
        {
            // integrateVelocities steers towards newVelocity, so it must be filled even without
            // avoidance.
            navCopy(agent.newVelocity, agent.desiredVelocity);
            continue;
        }
        // One sampler serves the whole slice, so the previous agent's circles and walls must go
        // first.
        sampler.clear();
        for (int k = 0; k < agent.neighbourCount; ++k)
        {
            const int32_t id = agent.neighbours[k].id;
            if (id < frame.activeAgentCount)
            {
                const NavMeshCrowdAgent& other = frame.agents[frame.activeAgents[id]];
                // Of two agents the one of lower priority does all the avoiding; equals share it.
                const float weight =
                    other.priority == agent.priority ? 0.5f : (other.priority > agent.priority ? 1.0f : 0.0f);
                sampler.addCircle(other.position, other.radius, weight, other.velocity, other.desiredVelocity);
            }
            else
            {
                const CrowdObstacle& other = frame.obstacles[frame.activeObstacles[id - frame.activeAgentCount]];
                // Obstacles do not give way, so the agent does all the avoiding.
                sampler.addCircle(other.position, other.radius, 1.0f, other.velocity, other.velocity);
            }
        }
        const float* a = agent.position;
        for (int k = 0; k < agent.boundary.count; ++k)
        {
            // A segment holds both ends in a row, three floats each. Seen from the origin, a wall
            // from (0, 0, 1) to (1, 0, 0) gives 1 and is added; the reverse gives -1 and is left
            // out.
            const float* p = agent.boundary.segments[k].s;
            const float* q = p + 3;
            // Walls seen from their back are left out.
            if ((p[2] - a[2]) * (q[0] - a[0]) - (p[0] - a[0]) * (q[2] - a[2]) >= 0.0f)
                sampler.addWall(p, q);
        }
        sampler.sampleVelocity(agent.position, agent.radius, agent.desiredSpeed, agent.velocity,
                               agent.desiredVelocity, agent.newVelocity, frame.presets[agent.avoidancePreset]);
    }
}
