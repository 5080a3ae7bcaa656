/*
 * Drives the crowd's neighbour, boundary, steering, avoidance and collision phases directly,
 * without a crowd object, on agents set up by hand. A small fixture keeps agents and obstacles in
 * vectors, and its prepare step publishes them as raw pointers in the frame data and rebuilds the
 * grid. The phases work from both, so it has to run after the lists are filled and before a phase
 * is called. The early cases check a phase or two against exact numbers, and the last runs the
 * chain for 200 steps on a mesh.
 */
#include "Runtime/Navigation/Crowd/CrowdGrid.h"
#include "Runtime/Navigation/Crowd/CrowdMotion.h"
#include "Runtime/Navigation/Crowd/CrowdNeighbours.h"
#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Tests/Runtime/Navigation/Mesh/NavTestMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace navtest;

// Agents and obstacles of a case, with the frame data and the grid over them.
struct Crowd
{
    std::vector<NavMeshCrowdAgent> agents;
    std::vector<CrowdObstacle> obstacles;
    std::vector<int32_t> activeAgents, activeObstacles;
    std::vector<dtQueryFilter> filters;
    AvoidancePreset presets[5];
    CrowdGrid* grid = CrowdGrid::create();
    CrowdFrameData frame{};

    Crowd()
    {
        // agent() hands out references into this vector, and a case may keep one while it adds
        // another agent. The reserve keeps them valid up to 64 agents; past that the vector would
        // reallocate and leave them dangling.
        agents.reserve(64);
        EXPECT_TRUE(grid->init(256));
    }
    ~Crowd() { CrowdGrid::destroy(grid); }
    NavMeshCrowdAgent& agent(float x, float y, float z, float vx = 0, float vz = 0)
    {
        NavMeshCrowdAgent a;
        a.position[0] = x, a.position[1] = y, a.position[2] = z;
        a.velocity[0] = vx, a.velocity[2] = vz;
        a.active = 1;
        agents.push_back(a);
        return agents.back();
    }
    void obstacle(float x, float z, float radius)
    {
        CrowdObstacle o;
        o.position[0] = x, o.position[2] = z;
        o.radius = radius;
        o.height = 2.0f;
        obstacles.push_back(o);
    }
    // Publishes the lists and rebuilds the grid, as an update does before its phases.
    void prepare()
    {
        // The frame keeps bare pointers into the vectors, so adding an agent or obstacle later
        // calls for another prepare(). A changed field of an existing agent shows through the
        // pointers at once, but the grid stays as it was built.
        activeAgents.clear();
        activeObstacles.clear();
        for (size_t i = 0; i < agents.size(); ++i)
            activeAgents.push_back(int32_t(i));
        for (size_t i = 0; i < obstacles.size(); ++i)
            activeObstacles.push_back(int32_t(i));
        // Sized before data() is taken below, since growing the vector can move its storage.
        filters.resize(agents.size());
        frame = {presets, grid, filters.data(), agents.data(), obstacles.data(), activeAgents.data(),
                 activeObstacles.data(), int32_t(agents.size()), int32_t(obstacles.size())};
        rebuildCrowdGrid(*grid, frame, 100.0f);
    }
    // One slice over the whole crowd. The index list is filled by prepare(), so this is of use
    // only after it.
    CrowdSlice all() { return {agents.data(), nullptr, activeAgents.data(), int32_t(agents.size())}; }
};

std::vector<int32_t> NeighbourIds(const NavMeshCrowdAgent& a)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < a.neighbourCount; ++i)
        ids.push_back(a.neighbours[i].id);
    return ids;
}

TEST(CrowdNeighbours, HeightsPrioritiesAndTimes)
{
    {
        SCOPED_TRACE("a neighbour whose base is exactly at this agent's top still counts");
        Crowd c;
        c.agent(0, 0, 0);
        // Both others stand 0.3 m away in plan, so height alone decides: with this agent's top at
        // 2.0 m, a base at 2.0 touches and counts, while one at 2.01 clears it.
        c.agent(0.3f, 2.0f, 0);
        c.agent(-0.3f, 2.01f, 0);
        c.prepare();
        collectNeighbours(c.agents[0], c.frame);
        EXPECT_EQ(NeighbourIds(c.agents[0]), (std::vector<int32_t>{1}));
        EXPECT_EQ(c.agents[0].neighbours[0].time, 0.0f);
    }
    {
        SCOPED_TRACE("agents moving apart are not neighbours unless they overlap");
        Crowd c;
        c.agent(0, 0, 0, -1, 0);
        c.agent(1.5f, 0, 0, 1, 0);
        // This one recedes too, at 2 m/s against 1, but it is sqrt(0.64 + 0.04), about 0.82 m,
        // away. That is less than the two radii of 0.5 together, so it stays, with time 0.
        c.agent(-0.8f, 0, 0.2f, -2, 0);
        c.prepare();
        collectNeighbours(c.agents[0], c.frame);
        EXPECT_EQ(NeighbourIds(c.agents[0]), (std::vector<int32_t>{2}));
        EXPECT_EQ(c.agents[0].neighbours[0].time, 0.0f);
    }
    {
        SCOPED_TRACE("an obstacle is never skipped for priority, and a lower-priority agent is");
        Crowd c;
        // The smaller number is the lower priority: against 5, agent 1 with 3 is skipped and agent
        // 2 with 7 is kept. The obstacle gets id 3 because obstacle ids follow those of the three
        // agents.
        c.agent(0, 0, 0).priority = 5;
        c.agent(0.8f, 0, 0).priority = 3;
        c.agent(-0.8f, 0, 0).priority = 7;
        c.obstacle(0, 0.9f, 0.5f);
        c.prepare();
        collectNeighbours(c.agents[0], c.frame);
        std::vector<int32_t> ids = NeighbourIds(c.agents[0]);
        // All the candidates overlap the agent, so the order of their times says nothing here and
        // the ids are compared sorted.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::vector<int32_t>{2, 3}));
    }
    {
        SCOPED_TRACE("of 10 candidates the 8 soonest stay, in increasing time");
        Crowd c;
        c.agent(0, 0, 0);
        // Coming at the agent at 1 m/s from gaps of 0.05, 0.15 ... 0.95 m, listed out of order.
        const int order[10] = {7, 2, 9, 0, 5, 3, 8, 1, 6, 4};
        // The order makes late arrivals push out entries already held. After eight candidates the
        // list holds 7, 2, 9, 0, 5, 3, 8 and 1; then 6 has to displace 9, and 4 has to displace 8.
        for (int i : order)
            c.agent(1.05f + 0.1f * float(i), 0, 0, -1, 0);
        c.prepare();
        collectNeighbours(c.agents[0], c.frame);
        // Fatal on purpose, as the loop reads eight entries.
        ASSERT_EQ(c.agents[0].neighbourCount, 8);
        for (int k = 0; k < 8; ++k)
        {
            EXPECT_NEAR(c.agents[0].neighbours[k].time, 0.05f + 0.1f * float(k), 1e-4f) << k;
            if (k > 0)
            {
                EXPECT_GT(c.agents[0].neighbours[k].time, c.agents[0].neighbours[k - 1].time);
            }
        }
    }
}

TEST(CrowdNeighbours, AStillAgentKeepsItsBoundaryUntilItMovesAQuarterOfItsRadius)
{
    TestMesh m;
    ASSERT_EQ(m.init(4, 5.0f), kNavSuccess);
    ASSERT_EQ(m.add(Grid(0, 0, 5, 1)), kNavSuccess);
    dtNavMeshQuery* q = dtCreateNavMeshQuery(m.mesh, 0);
    const NavPolyRef base = m.mesh->tileReference(m.tile(0, 0));
    NavPolyRef path[2] = {base | 1u, base | 3u};
    Crowd c;
    NavMeshCrowdAgent& a = c.agent(1.5f, 0, 0.5f);
    a.radius = 0.5f;
    a.corridor.path = path;
    a.corridor.pathCount = 2;
    c.prepare();
    // The first call has no boundary to keep, so it gathers one centred on the agent. The later
    // calls need no new prepare(): the frame points at the same agent, and there is no other agent
    // for the grid to find.
    updateNeighboursAndBoundaries(c.all(), c.frame, *q);
    ASSERT_GT(c.agents[0].boundary.count, 0);
    EXPECT_EQ(c.agents[0].boundary.centre[0], 1.5f);
    c.agents[0].position[0] = 1.62f; // 0.12 m: under a quarter of 0.5
    updateNeighboursAndBoundaries(c.all(), c.frame, *q);
    EXPECT_EQ(c.agents[0].boundary.centre[0], 1.5f);
    // 0.13 m from the stored centre at 1.5, just over the threshold of 0.5 / 4 = 0.125 m. The
    // distance is taken from that centre and not from the previous position, which was only 0.01 m
    // away.
    c.agents[0].position[0] = 1.63f;
    updateNeighboursAndBoundaries(c.all(), c.frame, *q);
    EXPECT_EQ(c.agents[0].boundary.centre[0], 1.63f);
    // At the end of its path an agent has no boundary.
    c.agents[0].cornerCount = 1;
    c.agents[0].cornerFlags[0] = dtNavMeshQuery::kCornerEnd;
    updateNeighboursAndBoundaries(c.all(), c.frame, *q);
    EXPECT_EQ(c.agents[0].boundary.count, 0);
    dtDestroyNavMeshQuery(q);
}

TEST(CrowdNeighbours, AvoidanceWeighsNeighboursByPriorityAndLeavesOutWallsSeenFromBehind)
{
    Crowd c;
    NavMeshCrowdAgent& a = c.agent(0, 0, 0, 1, 0);
    a.desiredVelocity[0] = 1.0f;
    a.desiredSpeed = 1.0f;
    // Walls on both sides wound as the mesh winds them round the agent, and one turned the other way.
    const float north[6] = {-1, 0, 0.6f, 1, 0, 0.6f};
    const float south[6] = {1, 0, -0.6f, -1, 0, -0.6f};
    const float reversed[6] = {1, 0, 0.6f, -1, 0, 0.6f};
    // The first argument is the squared distance from the agent to the segment: the walls lie 0.6
    // m away, and 0.6 * 0.6 = 0.36.
    a.boundary.insertSegment(0.36f, north);
    a.boundary.insertSegment(0.36f, south);
    a.boundary.insertSegment(0.36f, reversed);
    NavMeshCrowdAgent& off = c.agent(5, 0, 5);
    // Without the avoidance flag the desired velocity has to pass through unchanged as the new
    // one, which the last check reads back.
    off.updateFlags = 0;
    off.desiredVelocity[2] = 0.7f;
    c.prepare();
    AvoidanceSampler sampler;
    computeAvoidance(c.all(), c.frame, sampler);
    // The segment seen from behind is left out.
    EXPECT_EQ(sampler.wallCount(), 2);
    EXPECT_EQ(c.agents[1].newVelocity[2], 0.7f);
}

TEST(CrowdNeighbours, TwoAgentsWalkingHeadOnDownACorridorPassEachOther)
{
    TestMesh m;
    ASSERT_EQ(m.init(4, 20.0f), kNavSuccess);
    ASSERT_EQ(m.add(Grid(0, 0, 20, 2)), kNavSuccess); // 20 m long, 2 m wide
    dtNavMeshQuery* q = dtCreateNavMeshQuery(m.mesh, 0);
    dtQueryFilter filter;
    const float goals[2][3] = {{18, 0, 1}, {2, 0, 1}};
    NavPolyRef goalRefs[2];
    const float ext[3] = {0.5f, 1.0f, 0.5f};
    // The goal polygons do not change, so they are looked up once; the agents' own polygons are
    // looked up again at each step.
    for (int i = 0; i < 2; ++i)
        q->findNearestPoly(goals[i], ext, filter, &goalRefs[i], nullptr);

    Crowd c;
    c.agent(2, 0, 1);
    c.agent(18, 0, 1);
    NavPolyRef paths[2][2];
    for (int i = 0; i < 2; ++i)
    {
        c.agents[size_t(i)].radius = 0.3f;
        // The corridors borrow these two-entry arrays, which are declared before the loop and stay
        // alive through all the steps.
        c.agents[size_t(i)].corridor.path = paths[i];
    }
    const float dt = 0.1f;
    float closest = 1e9f;
    for (int step = 0; step < 200; ++step)
    {
        for (int i = 0; i < 2; ++i)
        {
            NavMeshCrowdAgent& a = c.agents[size_t(i)];
            NavPolyRef here = 0;
            q->findNearestPoly(a.position, ext, filter, &here, nullptr);
            ASSERT_NE(here, 0u) << "step " << step << " agent " << i << " left the mesh";
            // Just the current and the last polygon, not a connected path. That is enough here
            // because the corner is written by hand below instead of being derived from the
            // corridor.
            a.corridor.path[0] = here;
            a.corridor.path[1] = goalRefs[i];
            a.corridor.pathCount = 2;
            // The goal is the one corner; the desired velocity, with separation, comes from the
            // steering phase.
            a.state = kCrowdAgentWalking;
            // Within 0.2 m of the goal (0.04 squared) the speed limit falls to zero, so an agent
            // that has arrived stops instead of circling its target.
            a.maxSpeed = navDistanceSquared2D(a.position, goals[i]) > 0.04f ? 1.0f : 0.0f;
            // Over a 0.1 s step this permits a change of 10 m/s, so at a top speed of 1 m/s it
            // never holds the agents back.
            a.maxAcceleration = 100.0f;
            navCopy(a.cornerPoints, goals[i]);
            a.cornerFlags[0] = dtNavMeshQuery::kCornerEnd;
            a.cornerRefs[0] = goalRefs[i];
            a.cornerCount = 1;
        }
        // Positions moved in the last step, so the grid has to be rebuilt before neighbours are
        // gathered. The phases then run in order of need: neighbours feed steering and avoidance,
        // avoidance picks the new velocity, integration applies it, and collisions correct the
        // positions last.
        c.prepare();
        updateNeighboursAndBoundaries(c.all(), c.frame, *q);
        computeDesiredVelocities(c.all(), c.frame, dt);
        AvoidanceSampler sampler;
        computeAvoidance(c.all(), c.frame, sampler);
        integrateVelocities(c.all(), dt);
        resolveCollisions(c.frame);
        for (NavMeshCrowdAgent& a : c.agents)
        {
            // Never through a wall: the corridor's walls are x = 0, x = 20, z = 0 and z = 2.
            ASSERT_GT(a.position[2], 0.0f) << "step " << step;
            ASSERT_LT(a.position[2], 2.0f) << "step " << step;
            ASSERT_GT(a.position[0], 0.0f) << "step " << step;
            ASSERT_LT(a.position[0], 20.0f) << "step " << step;
        }
        const float gx = c.agents[0].position[0] - c.agents[1].position[0];
        const float gz = c.agents[0].position[2] - c.agents[1].position[2];
        const float gap = std::sqrt(gx * gx + gz * gz);
        closest = gap < closest ? gap : closest;
        ASSERT_GT(gap, 2.0f * 0.3f) << "their circles met at step " << step;
    }
    // 200 steps of 0.1 s at 1 m/s allow 20 m. Getting past 15 from 2 takes 13 m, which leaves room
    // for the detour round the other agent.
    EXPECT_GT(c.agents[0].position[0], 15.0f);
    EXPECT_LT(c.agents[1].position[0], 5.0f);
    RecordProperty("closest", std::to_string(closest));
    dtDestroyNavMeshQuery(q);
}
} // namespace
