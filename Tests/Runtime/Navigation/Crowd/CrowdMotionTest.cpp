/*
 * Runs the motion stages one at a time on agents built by hand, without a NavMeshCrowd around
 * them. Agents stands in for the crowd's tables: a case sizes its agents and obstacles, sets
 * positions and neighbours, calls publish to fill the frame, then runs a stage and compares with
 * numbers worked out by hand. Covered are braking, separation, the limit on acceleration,
 * collision pushes and the distance left along the corners.
 */
#include "Runtime/Navigation/Crowd/CrowdMotion.h"
#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Tests/Runtime/Navigation/Crowd/CrowdTestLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace navtest;

// Agents of a case over a frame whose active list is every agent in slot order.
struct Agents
{
    // Sized once in the constructor, so references a case takes into it stay valid.
    std::vector<NavMeshCrowdAgent> agents;
    std::vector<int32_t> active;
    std::vector<CrowdObstacle> obstacles;
    std::vector<int32_t> activeObstacles;
    std::vector<dtQueryFilter> filters;
    CrowdFrameData frame{};

    explicit Agents(int n) : agents(size_t(n)), filters(size_t(n))
    {
        for (int i = 0; i < n; ++i)
        {
            agents[size_t(i)].active = 1;
            agents[size_t(i)].state = kCrowdAgentWalking;
            active.push_back(i);
        }
    }
    ~Agents()
    {
        // Runs for every agent, including the many whose corridor was never initialised.
        for (NavMeshCrowdAgent& a : agents)
            a.corridor.release();
    }
    // Call once, after the last resize: the frame keeps raw pointers into the vectors, and a
    // second call would append the obstacle indices again.
    void publish()
    {
        for (size_t i = 0; i < obstacles.size(); ++i)
            activeObstacles.push_back(int32_t(i));
        // The first two members are null, so a stage that needs them cannot run on this frame.
        frame = {nullptr, nullptr, filters.data(), agents.data(), obstacles.data(), active.data(),
                 activeObstacles.data(), int32_t(agents.size()), int32_t(obstacles.size())};
    }
    CrowdSlice all() { return {agents.data(), nullptr, active.data(), int32_t(agents.size())}; }
    // Ids count agents first and obstacles after them: with one agent, id 1 is obstacle 0. There
    // is no check against the size of the neighbour array.
    void neighbour(int of, int id) { agents[size_t(of)].neighbours[agents[size_t(of)].neighbourCount++] = {id, 0.0f}; }
};

void SetCorner(NavMeshCrowdAgent& a, int i, float x, float z, uint8_t flags, NavPolyRef ref = 0)
{
    // Fill corners in rising order of i, since the count is set to i + 1 each time.
    a.cornerPoints[i * 3] = x, a.cornerPoints[i * 3 + 1] = 0, a.cornerPoints[i * 3 + 2] = z;
    a.cornerFlags[i] = flags;
    a.cornerRefs[i] = ref;
    a.cornerCount = i + 1;
}

TEST(CrowdMotion, BrakingStopsOnTheTargetAndNeverBeforeALink)
{
    RowLevel level(4);
    {
        SCOPED_TRACE("a goal within one step and the diameter stops exactly on the target");
        Agents s(1);
        NavMeshCrowdAgent& a = s.agents[0];
        ASSERT_TRUE(a.corridor.init(level.m.mesh, 256));
        // The goal is 0.05 away and a step at speed 3 covers 0.06, so plain integration would
        // overshoot to 2.51.
        const float from[3] = {2.45f, 0, 0.5f}, to[3] = {2.5f, 0, 0.5f};
        a.corridor.reset(level.cell(2), from);
        // The temporary vector lives until the end of this statement, which is long enough for the
        // call to read it.
        a.corridor.setPath(to, *level.query, std::vector<NavPolyRef>{level.cell(2)}.data(), 1, false);
        navCopy(a.position, from);
        a.velocity[0] = 3.0f;
        // Set by hand because the avoidance stage, which comes between the two calls in a full
        // frame, is not run here.
        a.newVelocity[0] = 3.0f;
        a.updateFlags = kCrowdUpdateAutoBraking;
        SetCorner(a, 0, 2.5f, 0.5f, dtNavMeshQuery::kCornerEnd);
        s.publish();
        computeDesiredVelocities(s.all(), s.frame, 0.02f);
        EXPECT_EQ(a.braking, 1);
        EXPECT_EQ(a.desiredSpeed, 0.0f);
        integrateVelocities(s.all(), 0.02f);
        // Exact equality: the agent is put on the target itself, not merely near it.
        EXPECT_EQ(a.position[0], 2.5f);
        EXPECT_EQ(a.position[2], 0.5f);
        EXPECT_EQ(a.velocity[0], 0.0f);
        EXPECT_EQ(a.velocity[2], 0.0f);
    }
    {
        SCOPED_TRACE("a goal beyond a link never brakes");
        Agents s(1);
        NavMeshCrowdAgent& a = s.agents[0];
        a.position[0] = 2.45f;
        a.velocity[0] = 3.0f;
        a.updateFlags = kCrowdUpdateAutoBraking;
        SetCorner(a, 0, 2.5f, 0.5f, dtNavMeshQuery::kCornerOffMesh);
        // With a link as the last corner there is no goal to brake for, and the given limit comes
        // back as the distance.
        EXPECT_EQ(distanceToGoal(a, 1.0f), 1.0f);
        s.publish();
        computeDesiredVelocities(s.all(), s.frame, 0.02f);
        // Position and speed match the case above; the corner flag alone makes the difference.
        EXPECT_EQ(a.braking, 0);
        EXPECT_EQ(a.desiredSpeed, a.maxSpeed);
    }
    {
        SCOPED_TRACE("near the goal but not within a step, the speed falls");
        Agents s(1);
        NavMeshCrowdAgent& a = s.agents[0];
        a.radius = 0.5f;
        a.maxSpeed = 3.5f;
        a.velocity[0] = 3.0f;
        a.updateFlags = kCrowdUpdateAutoBraking;
        SetCorner(a, 0, 0.5f, 0.0f, dtNavMeshQuery::kCornerEnd);
        s.publish();
        computeDesiredVelocities(s.all(), s.frame, 0.02f);
        EXPECT_EQ(a.braking, 1);
        // Stopping from speed 3 over 0.5 takes a deceleration of 9 / (2 * 0.5) = 9, which over
        // 0.02 s lowers the speed by 0.18 to 2.82.
        EXPECT_FLOAT_EQ(a.desiredSpeed, 3.0f - 9.0f * 0.02f / (2.0f * 0.5f));
    }
}

TEST(CrowdMotion, Separation)
{
    {
        SCOPED_TRACE("a lower-priority neighbour adds nothing but counts in the average");
        for (bool withLower : {false, true})
        {
            Agents s(3);
            // Neighbours sit on opposite sides at equal distance, so a push from agent 2 would
            // cancel that of agent 1 and show up at once.
            s.agents[1].position[0] = 0.5f;
            s.agents[2].position[0] = -0.5f;
            s.agents[2].priority = -1;
            s.neighbour(0, 1);
            if (withLower)
                s.neighbour(0, 2);
            s.publish();
            computeDesiredVelocities(s.all(), s.frame, 0.02f);
            const float push = -(1.0f - 0.4f * 0.4f) * 0.7f; // d = 0.5 of a range of 1.25
            // No corner is set, so the result is the push alone: -0.84 * 0.7 = -0.588. The ignored
            // neighbour still raises the divisor to 2, giving -0.294.
            EXPECT_NEAR(s.agents[0].desiredVelocity[0], withLower ? push / 2 : push, 1e-6f);
        }
    }
    {
        SCOPED_TRACE("a velocity beyond the desired speed is scaled by the ratio of squares");
        Agents s(2);
        NavMeshCrowdAgent& a = s.agents[0];
        a.maxSpeed = 1.0f;
        // Straight ahead along z, at right angles to the push along x.
        SetCorner(a, 0, 0.0f, 10.0f, 0);
        s.agents[1].position[0] = 0.5f;
        s.neighbour(0, 1);
        s.publish();
        computeDesiredVelocities(s.all(), s.frame, 0.02f);
        const float px = -(1.0f - 0.4f * 0.4f) * 0.7f;
        const float len2 = px * px + 1.0f;
        // The sum (-0.588, 1) has a squared length of about 1.346. Dividing by that, and not by
        // its root, gives (-0.437, 0.743), a speed of about 0.86 and so below the desired 1.
        EXPECT_NEAR(a.desiredVelocity[0], px / len2, 1e-6f);
        EXPECT_NEAR(a.desiredVelocity[2], 1.0f / len2, 1e-6f);
    }
}

TEST(CrowdMotion, IntegrationLimitsTheChangeOfVelocity)
{
    Agents s(2);
    s.agents[0].maxAcceleration = 8.0f;
    s.agents[0].velocity[0] = 1.0f;
    s.agents[0].newVelocity[0] = 10.0f;
    // An agent on a link is moved by the link animation, so integration must pass it by despite
    // its velocity of 5.
    s.agents[1].state = kCrowdAgentOnLink;
    s.agents[1].velocity[0] = 5.0f;
    integrateVelocities(s.all(), 0.1f);
    EXPECT_FLOAT_EQ(s.agents[0].position[0], 0.1f); // with the velocity before the change
    // At most 8 * 0.1 = 0.8 may be added in this step, so 1 becomes 1.8 although 10 was asked for.
    EXPECT_FLOAT_EQ(s.agents[0].velocity[0], 1.8f);
    EXPECT_EQ(s.agents[1].position[0], 0.0f);
}

TEST(CrowdMotion, Collisions)
{
    {
        SCOPED_TRACE("two agents at one point step aside from their own headings");
        Agents s(2);
        for (NavMeshCrowdAgent& a : s.agents)
            a.radius = 0.005f; // apart after the first pass
        // At the same point there is no direction from one to the other, so each heading supplies
        // one.
        s.agents[0].desiredVelocity[0] = 1.0f;
        s.agents[1].desiredVelocity[2] = 1.0f;
        s.neighbour(0, 1);
        s.neighbour(1, 0);
        s.publish();
        resolveCollisions(s.frame);
        // The lower slot along (dv.z, -dv.x) of its own dv, the higher along (-dv.z, dv.x).
        EXPECT_FLOAT_EQ(s.agents[0].position[0], 0.0f);
        // With dv (1, 0) the lower slot moves along (0, -1) by 0.01, the sum of the radii.
        EXPECT_FLOAT_EQ(s.agents[0].position[2], -0.01f);
        // With dv (0, 1) the higher slot moves along (-1, 0). The two are then about 0.014 apart,
        // so later passes find no overlap.
        EXPECT_FLOAT_EQ(s.agents[1].position[0], -0.01f);
        EXPECT_FLOAT_EQ(s.agents[1].position[2], 0.0f);
    }
    {
        SCOPED_TRACE("on an obstacle's centre: pushed aside when moving, not at all when not");
        for (float dv : {0.0f, 1.0f})
        {
            Agents s(1);
            s.agents[0].radius = 0.005f;
            s.agents[0].desiredVelocity[0] = dv;
            s.obstacles.resize(1);
            s.obstacles[0].radius = 0.005f;
            s.neighbour(0, 1);
            s.publish();
            resolveCollisions(s.frame);
            EXPECT_FLOAT_EQ(s.agents[0].position[0], 0.0f);
            // Without a heading no direction can be derived, and the agent stays at 0.
            EXPECT_FLOAT_EQ(s.agents[0].position[2], -0.01f * dv);
        }
    }
    {
        SCOPED_TRACE("an obstacle pushes an overlapping agent by the full share");
        Agents s(1);
        s.agents[0].radius = 0.5f;
        s.agents[0].position[0] = 0.9f;
        s.obstacles.resize(1);
        s.obstacles[0].radius = 0.5f;
        s.neighbour(0, 1);
        s.publish();
        resolveCollisions(s.frame);
        // The radii add up to 1.0 and the distance is 0.9, so the whole overlap of 0.1 goes to the
        // agent, as the obstacle does not move.
        EXPECT_NEAR(s.agents[0].position[0], 1.0f, 0.01f);
        EXPECT_EQ(s.obstacles[0].position[0], 0.0f);
    }
    {
        SCOPED_TRACE("each pass works from the positions at its start; the higher priority is not moved");
        Agents s(2);
        s.agents[1].position[0] = 0.8f;
        s.agents[1].priority = 1;
        s.neighbour(0, 1);
        s.neighbour(1, 0);
        s.publish();
        resolveCollisions(s.frame);
        // Exactly unchanged, so only agent 0 can open the gap, by moving toward negative x.
        EXPECT_EQ(s.agents[1].position[0], 0.8f);
        EXPECT_LT(s.agents[0].position[0], -0.05f);
        EXPECT_GT(0.8f - s.agents[0].position[0], 0.85f); // overlap of 0.2 mostly resolved
    }
}

TEST(CrowdMotion, RemainingDistance)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float here[3] = {0, 0, 0};
    NavMeshCrowdAgent a;
    for (int i = 0; i < 4; ++i)
        SetCorner(a, i, float(i + 1), 0.0f, 0);
    // Four corners without an end flag mean that the path goes on past the last one, so its length
    // is unknown.
    EXPECT_EQ(pathLengthThroughCorners(here, a), inf);
    a.cornerFlags[3] = dtNavMeshQuery::kCornerEnd;
    EXPECT_FLOAT_EQ(pathLengthThroughCorners(here, a), 4.0f);
    // With no corners the corridor decides: a single polygon means a straight line to the target.
    // The 3 in x and 4 in height give 5, so height counts here.
    a.cornerCount = 0;
    a.corridor.target[0] = 3, a.corridor.target[1] = 4;
    a.corridor.pathCount = 1;
    EXPECT_FLOAT_EQ(pathLengthThroughCorners(here, a), 5.0f);
    a.corridor.pathCount = 2;
    // Two polygons and no corners leave the way to the target unknown, hence infinity again.
    EXPECT_EQ(pathLengthThroughCorners(here, a), inf);
}
} // namespace
