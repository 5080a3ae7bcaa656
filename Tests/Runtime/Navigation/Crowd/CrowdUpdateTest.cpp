/*
 * Runs whole crowd updates and checks what they leave behind: how agents are split into jobs, what
 * an update without agents skips, and how crowds move through a room. A shared fixture builds a
 * square room and offers adding an agent and sending it somewhere, and the cases differ in
 * scheduler, obstacles and walls. Two of them compare or exercise the threading, where the outcome
 * must not depend on how many jobs ran. The later ones step until the agents arrive, within a
 * limit, and bound how close bodies may come.
 */
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Navigation/Crowd/CrowdProfiling.h"
#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Tests/Runtime/Navigation/Crowd/CrowdTestLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <cstring>
#include <vector>

namespace
{
using namespace navtest;

TEST(CrowdUpdate, JobCountsAndSlices)
{
    struct Case
    {
        int agents, workers, jobs;
        std::vector<int> counts;
    };
    // Both numbers limit the split: 49 agents stay in one job despite three workers, and 100 do so
    // without a worker. A remainder goes to the last slices: 1000 = 16 * 62 + 8, so the last eight
    // take 63.
    const std::vector<Case> cases = {
        {49, 3, 1, {49}},
        {100, 0, 1, {100}},
        {100, 1, 2, {50, 50}},
        {103, 1, 2, {51, 52}},
        {1000, 3, 16, {62, 62, 62, 62, 62, 62, 62, 62, 63, 63, 63, 63, 63, 63, 63, 63}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.agents) + " agents, " + std::to_string(c.workers) + " workers");
        const int jobs = NavMeshCrowd::computeJobCount(c.agents, c.workers);
        // Fatal on purpose, because the arrays below have 16 entries and sliceAgents() writes one
        // per job.
        ASSERT_EQ(jobs, c.jobs);
        int firsts[16], counts[16];
        NavMeshCrowd::sliceAgents(c.agents, jobs, firsts, counts);
        EXPECT_EQ(std::vector<int>(counts, counts + jobs), c.counts);
        int next = 0;
        for (int k = 0; k < jobs; ++k)
        {
            // Each slice has to start where the one before ended; with the total checked below, no
            // agent is left out or handled twice.
            EXPECT_EQ(firsts[k], next);
            next += counts[k];
        }
        EXPECT_EQ(next, c.agents);
    }
}

// A square room of 10 x 10 cells of 2 m.
struct Room
{
    TestMesh m;
    NavMeshCrowd crowd;
    explicit Room(JobScheduler* scheduler)
    {
        m.init(4, 20.0f, 4, 128);
        m.add(Grid(0, 0, 10, 10, 2.0f));
        // Four is a starting size and not a limit, as cases here add up to 200 agents.
        EXPECT_TRUE(crowd.init(4, 100));
        EXPECT_TRUE(crowd.setNavMesh(m.mesh, 0.5f));
        crowd.setJobScheduler(scheduler);
    }
    // Returns the handle, which the cases also use as the agent's index.
    int32_t add(float x, float z, float radius)
    {
        AgentParamBlock params;
        params.radius = radius;
        params.speed = 2.0f;
        params.updateFlags = kCrowdUpdateAvoidance | kCrowdUpdateAutoBraking;
        const float p[3] = {x, 0, z};
        int32_t h = -1;
        EXPECT_TRUE(crowd.addAgent(h, p, params));
        return h;
    }
    void sendTo(int32_t h, float x, float z)
    {
        const float p[3] = {x, 0, z}, ext[3] = {1, 1, 1};
        NavPolyRef ref = 0;
        float at[3];
        // Snaps the point to the mesh with the agent's own filter, so the request gets a polygon
        // and a position that belong together.
        crowd.mainQuery()->findNearestPoly(p, ext, crowd.filter(h), &ref, at);
        EXPECT_TRUE(crowd.requestDestination(h, ref, at));
    }
};

// Every ground point stands 2 m above the polygons.
struct RaisedGround : dtHeightQuery
{
    NavStatus height(const dtMeshTile*, const NavPolygon*, const float*, float* h) const override
    {
        *h = 2.0f;
        return kNavSuccess;
    }
};

TEST(CrowdUpdate, AHeightSourceReachesEveryQuery)
{
    Room room(nullptr);
    RaisedGround ground;
    room.crowd.setHeightMeshQuery(&ground);
    // Only pointers are compared. The main query, the path queue and each job have a query of
    // their own, and one that was passed over would give heights from a different source than the
    // rest.
    EXPECT_EQ(room.crowd.mainQuery()->heightSource(), &ground);
    EXPECT_EQ(room.crowd.pathQueue().query()->heightSource(), &ground);
    for (int k = 0; k < NavMeshCrowd::kMaxJobs; ++k)
        EXPECT_EQ(room.crowd.jobQuery(k)->heightSource(), &ground) << k;
    // A new setNavMesh makes new queries without it.
    ASSERT_TRUE(room.crowd.setNavMesh(room.m.mesh, 0.5f));
    EXPECT_EQ(room.crowd.jobQuery(0)->heightSource(), nullptr);
}

TEST(CrowdUpdate, WithoutActiveAgentsNothingChanges)
{
    Room room(nullptr);
    const int32_t h = room.add(3, 3, 0.3f);
    room.sendTo(h, 15, 15);
    // Removal takes the handle by reference, so it is given a copy and h can stay const.
    int32_t gone = h;
    room.crowd.removeAgent(gone);
    room.crowd.update(0.02f);
    // The request outlives its agent because the update returns before it looks at requests. For
    // the same reason no search has been queued and slot 0 still has handle 0.
    EXPECT_EQ(room.crowd.requestCount(), 1);
    EXPECT_EQ(room.crowd.pathQueue().slot(0).handle, 0u);
}

// Records the order of the timer calls.
struct TimerLog : dtContext
{
    std::string calls;
    void startTimer(int label) override { calls += "+" + std::to_string(label); }
    void stopTimer(int label) override { calls += "-" + std::to_string(label); }
};

TEST(CrowdUpdate, ProfilingLabelsBracketTheRequestsAndTheGrid)
{
    Room room(nullptr);
    TimerLog log;
    room.crowd.update(0.02f, &log);
    EXPECT_EQ(log.calls, ""); // no agent: the update ends before any timer
    room.add(3, 3, 0.3f);
    room.crowd.update(0.02f, &log);
    // Each timer is stopped before the next starts, so the two spans do not nest: first the
    // requests under label 6, then the grid under label 4.
    EXPECT_EQ(log.calls, "+6-6+4-4");
    log.calls.clear();
    // With timers off the context must not be called at all, which the emptied log shows.
    log.timerEnabled = false;
    room.crowd.update(0.02f, &log);
    EXPECT_EQ(log.calls, "");
}

TEST(CrowdUpdate, AllGroupsTakenRunsTheJobsOnTheCallingThread)
{
    JobScheduler scheduler(1, 16, -1);
    Room room(&scheduler);
    // With one worker, 100 agents are just enough for two jobs.
    for (int i = 0; i < 100; ++i)
    {
        const int32_t h = room.add(1.0f + float(i % 10) * 1.8f, 1.0f + float(i / 10) * 1.8f, 0.2f);
        room.sendTo(h, 19.0f - float(i % 10) * 1.8f, 10.0f);
    }
    std::vector<int> held;
    // Takes all 16 groups of the scheduler, so the update cannot get one for its own jobs. The
    // check that follows makes sure that each was really obtained.
    for (int g = 0; g < 16; ++g)
        held.push_back(scheduler.BeginGroup(1));
    for (int g : held)
        ASSERT_GE(g, 0);
    room.crowd.update(0.02f);
    // The split stays at two even though both slices run on the calling thread.
    EXPECT_EQ(room.crowd.lastJobCount(), 2);
    for (int g : held)
        scheduler.WaitForGroup(g);
    // The last phase measured every agent of both slices.
    int measured = 0;
    for (int i = 0; i < 100; ++i)
        measured += room.crowd.agent(i).remainingDistance != -1.0f ? 1 : 0;
    EXPECT_EQ(measured, 100);
}

struct CrowdRun
{
    std::vector<float> state;
    int jobs = 0;
    int crossed = 0; // agents past the middle of the room
};

CrowdRun CrossTheRoom(JobScheduler& scheduler, int steps)
{
    Room room(&scheduler);
    // Each side is a block of five columns of 20, and each agent heads for its mirror image. Agent
    // 125 has k = 25, so it starts at x = 19 - 0.9 = 18.1, z = 1 + 5 * 0.9 = 5.5 and aims for x =
    // 1.9. The two crowds have to pass through each other and round the obstacles.
    for (int i = 0; i < 200; ++i)
    {
        const bool west = i < 100;
        const int k = i % 100;
        const float x = west ? 1.0f + float(k / 20) * 0.9f : 19.0f - float(k / 20) * 0.9f;
        const float z = 1.0f + float(k % 20) * 0.9f;
        const int32_t h = room.add(x, z, 0.2f);
        room.sendTo(h, 20.0f - x, z);
    }
    int32_t o = -1;
    for (float z : {7.0f, 13.0f})
    {
        EXPECT_TRUE(room.crowd.addObstacle(o));
        const float p[3] = {10.0f, 0, z};
        room.crowd.setObstaclePosition(o, p);
        room.crowd.setObstacleShape(o, 1.0f, 2.0f);
    }
    CrowdRun run;
    for (int s = 0; s < steps; ++s)
        room.crowd.update(0.02f);
    run.jobs = room.crowd.lastJobCount();
    for (int i = 0; i < 200; ++i)
    {
        const NavMeshCrowdAgent& a = room.crowd.agent(i);
        // For the west half crossing means x > 10, for the east half the opposite, so comparing
        // the two conditions covers both.
        run.crossed += (i < 100) == (a.position[0] > 10.0f) ? 1 : 0;
        // Six floats per agent, in slot order, so both runs can be compared as one block.
        run.state.insert(run.state.end(), a.position, a.position + 3);
        run.state.insert(run.state.end(), a.velocity, a.velocity + 3);
    }
    return run;
}

TEST(CrowdUpdate, OneJobAndFourJobsGiveBitIdenticalCrowds)
{
    // No workers gives one job, and three workers with 200 agents give four.
    JobScheduler inline_(0, 16, -1);
    JobScheduler workers(3, 16, -1);
    const int steps = 300;
    const CrowdRun one = CrossTheRoom(inline_, steps);
    const CrowdRun four = CrossTheRoom(workers, steps);
    EXPECT_EQ(one.jobs, 1);
    EXPECT_EQ(four.jobs, 4);
    RecordProperty("crossed", one.crossed);
    // Guards against an empty comparison: two crowds that never moved would be identical too.
    EXPECT_GT(one.crossed, 100);
    ASSERT_EQ(one.state.size(), four.state.size());
    // Compares bits and not values, so even the sign of a zero counts. Any dependence on the order
    // in which jobs finish would show up here. Equal NaNs would pass as well, hence the check for
    // finite values.
    EXPECT_EQ(std::memcmp(one.state.data(), four.state.data(), one.state.size() * sizeof(float)), 0);
    for (float v : one.state)
        ASSERT_TRUE(std::isfinite(v));
}

TEST(CrowdUpdate, ReattachingAfterTheTileWasReplaced)
{
    Room room(nullptr);
    const int32_t h = room.add(3, 3, 0.3f);
    room.sendTo(h, 17, 15);
    // A few updates give the agent a path and corners, so there is old state for the reattachment
    // to replace.
    for (int i = 0; i < 5; ++i)
        room.crowd.update(0.02f);
    ASSERT_GT(room.crowd.agent(h).cornerCount, 0);
    const NavPolyRef old = room.crowd.agent(h).corridor.firstPoly();
    uint8_t* data = nullptr;
    int size = 0;
    // Removing the tile hands back its data, and adding the same data again gives the tile a new
    // reference. The geometry is unchanged, yet the polygon references held by the corridor no
    // longer match.
    ASSERT_EQ(room.m.mesh->removeTile(room.m.mesh->tileReference(room.m.tile(0, 0)), &data, &size), kNavSuccess);
    ASSERT_EQ(room.m.mesh->addTile(data, size, 0, 0, nullptr), kNavSuccess);
    ASSERT_TRUE(room.crowd.reattachAgent(h));
    const NavMeshCrowdAgent& a = room.crowd.agent(h);
    EXPECT_NE(a.corridor.firstPoly(), old);
    // Stale and partial mark the corridor as no longer leading to the goal, and its single corner
    // is an end.
    EXPECT_TRUE(a.corridor.isStale());
    EXPECT_TRUE(a.corridor.isPartial());
    ASSERT_EQ(a.cornerCount, 1);
    EXPECT_EQ(a.cornerFlags[0], dtNavMeshQuery::kCornerEnd);
}

TEST(CrowdUpdate, AnAgentMeetingAnObstacleHeadOnSteersRoundIt)
{
    Room room(nullptr);
    const int32_t h = room.add(3, 10, 0.4f);
    room.sendTo(h, 17, 10);
    int32_t o = -1;
    ASSERT_TRUE(room.crowd.addObstacle(o));
    // On the straight line from (3, 10) to (17, 10), so the agent cannot get by without turning
    // aside.
    const float at[3] = {10, 0, 10};
    room.crowd.setObstaclePosition(o, at);
    room.crowd.setObstacleShape(o, 1.0f, 2.0f);
    float closest = 1e9f;
    int step = 0;
    bool arrived = false;
    for (; step < 2000 && !arrived; ++step)
    {
        room.crowd.update(0.02f);
        closest = std::min(closest, std::sqrt(navDistanceSquared2D(room.crowd.agent(h).position, at)));
        // While a path is pending the reported distance is not accepted as an arrival.
        arrived = !room.crowd.agent(h).pathPending && room.crowd.getRemainingDistance(h) < 0.4f;
    }
    RecordProperty("closest", std::to_string(closest));
    EXPECT_LT(step, 2000);
    // The radii add up to 1.4 m and the bound is 1.3, so a brief overlap of up to 0.1 m is
    // tolerated.
    EXPECT_GT(closest, 1.0f + 0.4f * 0.75f);
    // Collisions may push the agent but must leave the obstacle where it was put.
    EXPECT_EQ(room.crowd.obstacle(o).position[0], 10.0f);
    EXPECT_EQ(room.crowd.obstacle(o).position[2], 10.0f);
    EXPECT_GT(room.crowd.agent(h).position[0], 16.0f);
}

// Ten agents through a doorway in a wall across the room (the column x = 10..12, open at z = 10..12).
TEST(CrowdUpdate, TenAgentsThroughADoorwayReachTheirTargetsWithoutOverlapping)
{
    TestMesh m;
    ASSERT_EQ(m.init(4, 20.0f, 4, 128), kNavSuccess);
    W::Tile tile = Grid(0, 0, 10, 10, 2.0f);
    // Flag 2 shares no bit with the agents' mask of 1, so these cells are closed to them. Row 5
    // stays open: a gap of 2 m for agents 0.8 m wide.
    for (int r = 0; r < 10; ++r)
        if (r != 5)
            tile.polygons[size_t(W::QuadIndex(5, r, 10))].flags = 2;
    ASSERT_EQ(m.add(tile), kNavSuccess);
    NavMeshCrowd crowd;
    ASSERT_TRUE(crowd.init(4, 100));
    ASSERT_TRUE(crowd.setNavMesh(m.mesh, 0.5f));
    AgentParamBlock params;
    params.radius = 0.4f;
    params.speed = 2.0f;
    params.updateFlags = kCrowdUpdateAvoidance | kCrowdUpdateAutoBraking;
    params.areaMask = 1;
    std::vector<int32_t> handles;
    for (int i = 0; i < 10; ++i)
    {
        const float p[3] = {2.0f + float(i % 2) * 3.0f, 0, 2.0f + float(i / 2) * 4.0f};
        int32_t h = -1;
        ASSERT_TRUE(crowd.addAgent(h, p, params));
        // Set before the lookup below, which uses this filter to choose the goal polygon.
        crowd.filter(h).areaMask = 1;
        const float goal[3] = {15.0f + float(i % 2) * 3.0f, 0, 2.0f + float(i / 2) * 4.0f}, ext[3] = {1, 1, 1};
        NavPolyRef ref = 0;
        float at[3];
        ASSERT_EQ(crowd.mainQuery()->findNearestPoly(goal, ext, crowd.filter(h), &ref, at), kNavSuccess);
        ASSERT_TRUE(crowd.requestDestination(h, ref, at));
        handles.push_back(h);
    }
    int arrived = 0, step = 0;
    float worst = 0.0f; // the largest overlap as a share of the summed radii
    for (; step < 4000 && arrived < 10; ++step)
    {
        crowd.update(0.02f);
        // Counted afresh after each update, since an agent that had arrived can be pushed away
        // again. The loop ends when all ten are there at once.
        arrived = 0;
        for (int32_t h : handles)
            arrived += crowd.getRemainingDistance(h) < params.radius ? 1 : 0;
        for (size_t i = 0; i < handles.size(); ++i)
            for (size_t j = i + 1; j < handles.size(); ++j)
            {
                const float d = std::sqrt(navDistanceSquared2D(crowd.agent(handles[i]).position,
                                                               crowd.agent(handles[j]).position));
                // Two agents 0.6 m apart give 1 - 0.6 / 0.8 = 0.25, the bound checked below. Pairs
                // that do not touch give zero or less and leave the maximum alone.
                worst = std::max(worst, 1.0f - d / (2.0f * params.radius));
            }
    }
    RecordProperty("steps", step);
    RecordProperty("worstOverlap", std::to_string(worst));
    EXPECT_EQ(arrived, 10);
    EXPECT_LT(worst, 0.25f);
    // The wall ends at x = 12, so this confirms that each agent really came through the doorway,
    // whatever distance it reports.
    for (int32_t h : handles)
        EXPECT_GT(crowd.agent(h).position[0], 12.0f);
}
} // namespace
