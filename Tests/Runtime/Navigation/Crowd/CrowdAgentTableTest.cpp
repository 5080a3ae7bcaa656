/*
 * Drives the crowd's agent slots and the paths handed straight to agents, on one-row levels where
 * cell i spans x from i to i + 1. The first test walks one crowd through growth, removal, queued
 * requests and filter changes, so each block starts from the slots the block before it left
 * behind. The path tests build a new level per case and check that state and corridor change
 * together. No frame loop runs here: a request takes effect through collectActiveAgents followed
 * by processDestinationRequests.
 */
#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Tests/Runtime/Navigation/Crowd/CrowdTestLevel.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
using namespace navtest;

TEST(CrowdAgentTable, SlotsGrowByDoublingAndComeBackLowestFirst)
{
    RowLevel level(10);
    NavMeshCrowd crowd;
    ASSERT_TRUE(crowd.init(4, 100));
    ASSERT_TRUE(crowd.setNavMesh(level.m.mesh, 0.5f));
    // One block is shared by every add below and its areaMask is changed only in the last block,
    // so agents 0 to 9 all start with the same settings.
    AgentParamBlock params;
    std::vector<int32_t> handles;
    for (int i = 0; i < 9; ++i)
    {
        // x lands on the middle of cell i, while y starts 0.2 above the floor so that the snap to
        // the polygon can be seen in position[1] later.
        const float p[3] = {float(i) + 0.5f, 0.2f, 0.5f};
        // Starts at a value no slot will have, so the check proves that addAgent wrote the handle.
        int32_t h = 99;
        ASSERT_TRUE(crowd.addAgent(h, p, params)) << i;
        EXPECT_EQ(h, i);
        handles.push_back(h);
        // Checked when the table is just full: the fourth agent fits in 4, the fifth doubles it to
        // 8, and the ninth doubles it again to 16.
        if (i == 3)
        {
            EXPECT_EQ(crowd.agentCapacity(), 4);
        }
        if (i == 4)
        {
            EXPECT_EQ(crowd.agentCapacity(), 8);
        }
    }
    EXPECT_EQ(crowd.agentCapacity(), 16);
    // Taken after the last growth in the loop and not used once more agents are added, so it does
    // not matter whether growing moves the records.
    const NavMeshCrowdAgent& a = crowd.agent(3);
    EXPECT_EQ(a.state, kCrowdAgentIdle);
    EXPECT_EQ(a.position[1], 0.0f); // on the polygon
    // The stored field holds -1 on a new agent, whereas getRemainingDistance answers 0 for one, as
    // the area cost test shows.
    EXPECT_EQ(a.remainingDistance, -1.0f);
    EXPECT_EQ(a.corridor.pathCount, 1);
    EXPECT_EQ(a.corridor.path[0], level.cell(3));

    {
        SCOPED_TRACE("an agent far from the mesh is refused and leaves its slot free");
        const float far[3] = {50, 0, 50};
        // A refused add has to overwrite the caller's handle with -1, hence the start value 7.
        int32_t h = 7;
        EXPECT_FALSE(crowd.addAgent(h, far, params));
        EXPECT_EQ(h, -1);
        // removeAgent sets the handle it is given to -1, so a copy is passed.
        int32_t removed = handles[2];
        crowd.removeAgent(removed);
        EXPECT_EQ(removed, -1);
        const float p[3] = {2.5f, 0, 0.5f};
        ASSERT_TRUE(crowd.addAgent(h, p, params));
        EXPECT_EQ(h, 2);
        ASSERT_TRUE(crowd.addAgent(h, p, params));
        // Slots 0 to 8 are taken again once 2 is reused, so the next free one is 9. Had the
        // refused add kept a slot, this would be 10.
        EXPECT_EQ(h, 9);
    }
    {
        SCOPED_TRACE("a removed agent's queued request is dropped at the next update");
        const float goal[3] = {9.5f, 0, 0.5f};
        // The request is still waiting when its agent goes away, because no update has run yet.
        ASSERT_TRUE(crowd.requestDestination(5, level.cell(9), goal));
        int32_t h = 5;
        crowd.removeAgent(h);
        crowd.collectActiveAgents();
        crowd.processDestinationRequests();
        EXPECT_EQ(crowd.findRequest(5), nullptr);
        // Handle 0 means that no search was started for the removed agent.
        EXPECT_EQ(crowd.pathQueue().slot(0).handle, 0u);
    }
    {
        SCOPED_TRACE("a new area mask invalidates a path");
        const float goal[3] = {9.5f, 0, 0.5f};
        ASSERT_TRUE(crowd.requestDestination(0, level.cell(9), goal));
        crowd.collectActiveAgents();
        crowd.processDestinationRequests();
        // Cells 0 to 9 inclusive, found within a single update. The stale checks below need this
        // finished path.
        ASSERT_EQ(crowd.agent(0).corridor.pathCount, 10);
        EXPECT_FALSE(crowd.agent(0).corridor.isStale());
        // Setting the same values again must not mark the path stale, or every harmless parameter
        // update would force a new search.
        crowd.setAgentParams(0, params);
        EXPECT_FALSE(crowd.agent(0).corridor.isStale());
        params.areaMask = 1;
        crowd.setAgentParams(0, params);
        EXPECT_TRUE(crowd.agent(0).corridor.isStale());
        // The mask has to reach the agent's own filter as well, since that is what searches are
        // given.
        EXPECT_EQ(crowd.filter(0).areaMask, 1u);
    }
}

// A row of six cells whose cell 2 is a wall for the crowd's filters (mask 1).
struct ExplicitPathLevel
{
    RowLevel level{6, {2}};
    NavMeshCrowd crowd;
    AgentParamBlock params;
    ExplicitPathLevel()
    {
        // GoogleTest's ASSERT macros cannot be used in a constructor, or in a function returning a
        // value such as add, so EXPECT is used in both.
        EXPECT_TRUE(crowd.init(4, 100));
        EXPECT_TRUE(crowd.setNavMesh(level.m.mesh, 0.5f));
        params.areaMask = 1;
    }
    int32_t add(float x)
    {
        const float p[3] = {x, 0, 0.5f};
        int32_t h = -1;
        EXPECT_TRUE(crowd.addAgent(h, p, params));
        // Also written straight into the slot's filter, so that cell 2 is a wall for this agent
        // whichever way the parameters are applied.
        crowd.filter(h).areaMask = 1;
        return h;
    }
    std::vector<NavPolyRef> cells(std::vector<int> ids) const
    {
        std::vector<NavPolyRef> refs;
        for (int i : ids)
            refs.push_back(level.cell(i));
        return refs;
    }
};

TEST(CrowdAgentPaths, ExplicitPaths)
{
    // start lies in cell 0 and end in cell 1; the cases differ in where the agent stands and which
    // cells the path names.
    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {1.8f, 0, 0.5f};
    {
        SCOPED_TRACE("a path holding the agent's polygon starts there");
        ExplicitPathLevel c;
        const int32_t h = c.add(1.2f);
        const std::vector<NavPolyRef> p = c.cells({0, 1});
        EXPECT_TRUE(c.crowd.setAgentPath(h, start, end, p.data(), 2, false));
        // The agent at x 1.2 stands in cell 1, so the leading cell 0 is cut off and the corridor
        // begins under the agent.
        EXPECT_EQ(PolysOf(c.crowd.agent(h)), c.cells({1}));
        EXPECT_EQ(c.crowd.agent(h).state, kCrowdAgentWalking);
        EXPECT_TRUE(c.crowd.agent(h).corridor.isValid());
    }
    {
        SCOPED_TRACE("a path lacking the agent's polygon, reachable from its start, is accepted");
        ExplicitPathLevel c;
        const int32_t h = c.add(1.2f);
        const std::vector<NavPolyRef> p = c.cells({0});
        EXPECT_TRUE(c.crowd.setAgentPath(h, start, start, p.data(), 1, false));
        // The agent is in cell 1 and the path names only cell 0, its neighbour. The corridor must
        // still begin with the agent's own polygon, so the two are joined.
        EXPECT_EQ(c.crowd.agent(h).corridor.firstPoly(), c.level.cell(1));
        EXPECT_EQ(c.crowd.agent(h).state, kCrowdAgentWalking);
    }
    {
        SCOPED_TRACE("a path lacking the agent's polygon, walled off from it, is refused");
        ExplicitPathLevel c;
        const int32_t h = c.add(4.5f);
        const std::vector<NavPolyRef> p = c.cells({0, 1});
        EXPECT_FALSE(c.crowd.setAgentPath(h, start, end, p.data(), 2, false));
        // Cell 2 separates the agent in cell 4 from the path, and a refusal leaves the corridor
        // holding just the agent's polygon.
        EXPECT_EQ(PolysOf(c.crowd.agent(h)), c.cells({4}));
        EXPECT_EQ(c.crowd.agent(h).state, kCrowdAgentIdle);
        EXPECT_FALSE(c.crowd.agent(h).corridor.isValid());
    }
    {
        SCOPED_TRACE("a path through a polygon the filter refuses leaves the agent Idle and invalid");
        ExplicitPathLevel c;
        const int32_t h = c.add(1.2f);
        // A new agent is Idle already; setting Walking first shows that the refusal itself writes
        // Idle.
        c.crowd.agent(h).state = kCrowdAgentWalking;
        // The agent's cell is on the path, so only the wall at cell 2 can cause the refusal.
        const std::vector<NavPolyRef> p = c.cells({1, 2, 3});
        EXPECT_FALSE(c.crowd.setAgentPath(h, start, end, p.data(), 3, false));
        EXPECT_EQ(c.crowd.agent(h).state, kCrowdAgentIdle);
        EXPECT_FALSE(c.crowd.agent(h).corridor.isValid());
    }
}

TEST(CrowdAgentPaths, AreaCostsAndRemainingDistance)
{
    ExplicitPathLevel c;
    const int32_t h = c.add(0.5f);
    EXPECT_EQ(c.crowd.getRemainingDistance(h), 0.0f); // just added: on its own target
    const std::vector<NavPolyRef> p = c.cells({0, 1});
    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {1.5f, 0, 0.5f};
    ASSERT_TRUE(c.crowd.setAgentPath(h, start, end, p.data(), 2, false));
    // From x 0.5 to 1.5. The value is worked out on request, as no frame has run since the path
    // was set.
    EXPECT_FLOAT_EQ(c.crowd.getRemainingDistance(h), 1.0f);
    float steer[3];
    c.crowd.getSteeringTarget(h, steer);
    EXPECT_FLOAT_EQ(steer[0], 1.5f);

    // Area 0 already costs 1, so nothing changes and the path stays fresh; 2 on the next call is a
    // real change.
    c.crowd.setAreaCost(h, 0, 1.0f);
    EXPECT_FALSE(c.crowd.agent(h).corridor.isStale());
    c.crowd.setAreaCost(h, 0, 2.0f);
    EXPECT_TRUE(c.crowd.agent(h).corridor.isStale());
    const float costs[2] = {5.0f, 6.0f};
    c.crowd.setAgentAreaCosts(h, costs, 2);
    EXPECT_EQ(c.crowd.filter(h).areaCost[1], 6.0f);
    // Two costs were passed, for areas 0 and 1, so area 2 keeps its old cost of 1.
    EXPECT_EQ(c.crowd.filter(h).areaCost[2], 1.0f);

    // Only the state is set, without a link record: the state alone makes the distance infinite.
    c.crowd.agent(h).state = kCrowdAgentOnLink;
    EXPECT_EQ(c.crowd.getRemainingDistance(h), std::numeric_limits<float>::infinity());
    c.crowd.resetAgentPath(h);
    EXPECT_EQ(c.crowd.agent(h).state, kCrowdAgentIdle);
    // A reset shortens the corridor to one polygon and gives Idle even to an agent that was on a
    // link.
    EXPECT_EQ(c.crowd.agent(h).corridor.pathCount, 1);
}
} // namespace
