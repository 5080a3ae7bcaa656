#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Tests/Runtime/Navigation/Crowd/CrowdTestLevel.h"

#include <gtest/gtest.h>

namespace
{
using namespace navtest;

TEST(CrowdAgentTable, SlotsGrowByDoublingAndComeBackLowestFirst)
{
    RowLevel level(10);
    NavMeshCrowd crowd;
    ASSERT_TRUE(crowd.init(4, 100));
    ASSERT_TRUE(crowd.setNavMesh(level.m.mesh, 0.5f));
    AgentParamBlock params;
    std::vector<int32_t> handles;
    for (int i = 0; i < 9; ++i)
    {
        const float p[3] = {float(i) + 0.5f, 0.2f, 0.5f};
        int32_t h = 99;
        ASSERT_TRUE(crowd.addAgent(h, p, params)) << i;
        EXPECT_EQ(h, i);
        handles.push_back(h);
        if (i == 3)
            EXPECT_EQ(crowd.agentCapacity(), 4);
        if (i == 4)
            EXPECT_EQ(crowd.agentCapacity(), 8);
    }
    EXPECT_EQ(crowd.agentCapacity(), 16);
    const NavMeshCrowdAgent& a = crowd.agent(3);
    EXPECT_EQ(a.state, kCrowdAgentIdle);
    EXPECT_EQ(a.position[1], 0.0f); // on the polygon
    EXPECT_EQ(a.remainingDistance, -1.0f);
    EXPECT_EQ(a.corridor.pathCount, 1);
    EXPECT_EQ(a.corridor.path[0], level.cell(3));

    {
        SCOPED_TRACE("an agent far from the mesh is refused and leaves its slot free");
        const float far[3] = {50, 0, 50};
        int32_t h = 7;
        EXPECT_FALSE(crowd.addAgent(h, far, params));
        EXPECT_EQ(h, -1);
        int32_t removed = handles[2];
        crowd.removeAgent(removed);
        EXPECT_EQ(removed, -1);
        const float p[3] = {2.5f, 0, 0.5f};
        ASSERT_TRUE(crowd.addAgent(h, p, params));
        EXPECT_EQ(h, 2);
        ASSERT_TRUE(crowd.addAgent(h, p, params));
        EXPECT_EQ(h, 9);
    }
    {
        SCOPED_TRACE("a removed agent's queued request is dropped at the next update");
        const float goal[3] = {9.5f, 0, 0.5f};
        ASSERT_TRUE(crowd.requestDestination(5, level.cell(9), goal));
        int32_t h = 5;
        crowd.removeAgent(h);
        crowd.collectActiveAgents();
        crowd.processDestinationRequests();
        EXPECT_EQ(crowd.findRequest(5), nullptr);
        EXPECT_EQ(crowd.pathQueue().slot(0).handle, 0u);
    }
    {
        SCOPED_TRACE("a new area mask invalidates a path");
        const float goal[3] = {9.5f, 0, 0.5f};
        ASSERT_TRUE(crowd.requestDestination(0, level.cell(9), goal));
        crowd.collectActiveAgents();
        crowd.processDestinationRequests();
        ASSERT_EQ(crowd.agent(0).corridor.pathCount, 10);
        EXPECT_FALSE(crowd.agent(0).corridor.isStale());
        crowd.setAgentParams(0, params);
        EXPECT_FALSE(crowd.agent(0).corridor.isStale());
        params.areaMask = 1;
        crowd.setAgentParams(0, params);
        EXPECT_TRUE(crowd.agent(0).corridor.isStale());
        EXPECT_EQ(crowd.filter(0).areaMask, 1u);
    }
}
} // namespace
