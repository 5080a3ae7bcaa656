/*
 * Follows agents over off-mesh links, from reserving the link to landing at its far end. The
 * corners computed for an agent name the link, triggerOffMeshLinks claims it and fills the slot's
 * LinkTraversal record, and animateLinkTraversals moves the agent by that record until it walks
 * again. The set of occupied links is what keeps a second agent waiting. The last test runs all
 * stages of a crowd frame in order until one agent has passed a doorway, jumped and stopped on its
 * goal.
 */
#include "Runtime/Navigation/Crowd/AvoidanceSampler.h"
#include "Runtime/Navigation/Crowd/CrowdGrid.h"
#include "Runtime/Navigation/Crowd/CrowdMotion.h"
#include "Runtime/Navigation/Crowd/CrowdNeighbours.h"
#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Tests/Runtime/Navigation/Crowd/CrowdTestLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace navtest;

// A row of six cells whose cells 2 and 3 are walls, crossed by a stored connection or a dynamic link
// from the middle of cell 1 to the middle of cell 4.
struct LinkCase
{
    RowLevel level;
    NavMeshCrowd crowd;
    // Stays 0 when the connection is stored in the mesh data.
    NavPolyRef dynamicLink = 0;

    explicit LinkCase(bool stored) : level(6, {2, 3}, stored)
    {
        EXPECT_TRUE(crowd.init(4, 100));
        EXPECT_TRUE(crowd.setNavMesh(level.m.mesh, 0.5f));
        if (!stored)
        {
            // The same end points as the stored connection, so both kinds of link give the same
            // geometry.
            const float a[3] = {1.5f, 0, 0.5f}, b[3] = {4.5f, 0, 0.5f};
            dynamicLink = level.m.mesh->addDynamicOffMeshLink(a, b, 0, 1, 0);
            EXPECT_NE(dynamicLink, 0u);
        }
    }
    // An agent walking toward cell 5 whose corners end at the link start.
    NavMeshCrowdAgent& walker(int slot, float x)
    {
        // With this mask cells 2 and 3 are closed, which leaves the link as the only way to cell
        // 5.
        crowd.filter(slot).areaMask = 1;
        NavMeshCrowdAgent& a = Place(crowd, slot, *level.query, x, 0, 0.5f);
        const float goal[3] = {5.5f, 0, 0.5f};
        const std::vector<NavPolyRef> path = level.search(a.corridor.firstPoly(), level.cell(5), a.position, goal);
        // Cell 1, the link, cell 4 and cell 5, for a walker placed in cell 1.
        EXPECT_EQ(path.size(), 4u);
        a.corridor.setPath(goal, *level.query, path.data(), int(path.size()), false);
        a.state = kCrowdAgentWalking;
        a.updateFlags = kCrowdUpdateAutoTraverse;
        // triggerOffMeshLinks works from these corners, so they must be filled in before a test
        // calls it.
        a.corridor.computeCorners(a.cornerPoints, a.cornerFlags, a.cornerRefs, &a.cornerCount, 4, *level.query);
        // The corners stop at the link start, and cornerRefs[0] is then the reference of the link.
        EXPECT_EQ(a.cornerCount, 1);
        return a;
    }
};

TEST(CrowdLinks, OccupiedLinkSet)
{
    OccupiedLinkSet set;
    set.add(5);
    // Without storage, an add before reserve is dropped quietly.
    EXPECT_FALSE(set.contains(5)); // no storage yet
    set.reserve(2);
    set.add(5);
    set.add(5);
    set.add(6);
    set.add(7);
    // The second 5 is ignored as a duplicate, and 7 finds the two places taken by 5 and 6.
    EXPECT_EQ(set.count, 2);
    set.remove(5);
    EXPECT_FALSE(set.contains(5));
    EXPECT_TRUE(set.contains(6));
    // Removing a reference that is not held leaves the count alone.
    set.remove(9);
    EXPECT_EQ(set.count, 1);
}

TEST(CrowdLinks, TheEarlierAgentInTheListTakesALinkAndTheOtherWaits)
{
    LinkCase c(true);
    NavMeshCrowdAgent& first = c.walker(0, 1.2f);
    // This agent is 0.2 from the link start and the first one 0.3, so the link goes by place in
    // the list and not by distance.
    NavMeshCrowdAgent& second = c.walker(1, 1.3f);
    const NavPolyRef link = first.cornerRefs[0];
    // The three calls depend on this order: the active list first, then the set of occupied links,
    // then the claims that are checked against that set.
    c.crowd.collectActiveAgents();
    c.crowd.rebuildOccupiedLinks();
    c.crowd.triggerOffMeshLinks();
    EXPECT_EQ(first.state, kCrowdAgentOnLink);
    EXPECT_EQ(second.state, kCrowdAgentAtLink);
    EXPECT_TRUE(c.crowd.isLinkOccupied(link));
    const LinkTraversal& t = c.crowd.linkTraversal(0);
    EXPECT_EQ(t.linkRef, link);
    EXPECT_FLOAT_EQ(t.linkStart[0], 1.5f);
    EXPECT_FLOAT_EQ(t.linkEnd[0], 4.5f);
    EXPECT_FLOAT_EQ(t.length, 3.0f);
    // startPoint is where the agent stood when it took the link, which is 0.3 short of linkStart.
    // The approach is animated from there.
    EXPECT_FLOAT_EQ(t.startPoint[0], 1.2f);
    // The corridor is moved past the link at once, although the agent itself has not left cell 1.
    EXPECT_EQ(PolysOf(first), (std::vector<NavPolyRef>{c.level.cell(4), c.level.cell(5)}));
    // The old corners led to the link start and no longer apply.
    EXPECT_EQ(first.cornerCount, 0);
    EXPECT_EQ(c.crowd.linkTraversal(1).linkRef, 0u);

    // Walked away from the link start, the waiting agent walks again.
    second.position[0] = 0.2f;
    // At x 0.2 the agent is 1.3 from the link start, too far to go on waiting.
    c.crowd.triggerOffMeshLinks();
    EXPECT_EQ(second.state, kCrowdAgentWalking);
    // The occupied set is rebuilt from the records.
    c.crowd.rebuildOccupiedLinks();
    EXPECT_TRUE(c.crowd.isLinkOccupied(link));
    // Releasing ends the crossing early: the agent is put at the link end, walks again, and the
    // link is free for others.
    c.crowd.releaseAgentLink(0);
    EXPECT_FALSE(c.crowd.isLinkOccupied(link));
    EXPECT_EQ(first.state, kCrowdAgentWalking);
    EXPECT_FLOAT_EQ(first.position[0], 4.5f);
}

TEST(CrowdLinks, ALinkWhoseReferenceBecameInvalidInvalidatesTheCorridor)
{
    LinkCase c(false);
    NavMeshCrowdAgent& a = c.walker(0, 1.2f);
    ASSERT_EQ(a.cornerRefs[0], c.dynamicLink);
    // Removed after the corners were computed, so the agent still holds a reference that the mesh
    // no longer knows.
    c.level.m.mesh->removeDynamicOffMeshLink(c.dynamicLink);
    c.crowd.collectActiveAgents();
    c.crowd.rebuildOccupiedLinks();
    c.crowd.triggerOffMeshLinks();
    EXPECT_EQ(a.state, kCrowdAgentAtLink);
    // An invalid corridor is what makes the agent look for another route instead of waiting at a
    // link that is gone.
    EXPECT_FALSE(a.corridor.isValid());
    EXPECT_FALSE(c.crowd.isLinkOccupied(c.dynamicLink));
    EXPECT_EQ(c.crowd.linkTraversal(0).linkRef, 0u);
}

TEST(CrowdLinks, Animation)
{
    LinkCase c(true);
    NavMeshCrowdAgent& a = Place(c.crowd, 0, *c.level.query, 0.5f, 0, 0.5f);
    a.state = kCrowdAgentOnLink;
    a.updateFlags = kCrowdUpdateAutoTraverse;
    a.radius = 1.0f;
    a.maxSpeed = 0.5f; // elapsed grows by 0.1 per 0.1 s
    LinkTraversal& t = c.crowd.linkTraversal(0);
    // Fills the record by hand so that each case chooses its own geometry; sx is where the agent
    // set out, lx and ly the link start, ex and ey its end.
    const auto start = [&](float sx, float lx, float ly, float ex, float ey) {
        t.startPoint[0] = sx, t.startPoint[1] = 0, t.startPoint[2] = 0;
        t.linkStart[0] = lx, t.linkStart[1] = ly, t.linkStart[2] = 0;
        t.linkEnd[0] = ex, t.linkEnd[1] = ey, t.linkEnd[2] = 0;
        // Nonzero marks the record as in use; the cases check that finishing a crossing sets it
        // back to 0.
        t.linkRef = 77;
        t.elapsed = 0;
        // Only the planar distance counts, so a vertical link has length 0.
        t.length = std::fabs(ex - lx);
        a.state = kCrowdAgentOnLink;
    };
    // Once is enough, because later cases only rewrite the record and state of the same slot.
    c.crowd.collectActiveAgents();
    {
        SCOPED_TRACE("a link of length 1 for radius 1: the approach takes 0.15");
        start(-0.3f, 0.0f, 0.0f, 1.0f, 0.0f);
        c.crowd.animateLinkTraversals(0.1f);
        // elapsed is 0.1 of an approach of 0.15, so two thirds of the way from -0.3 to 0 is done:
        // x is -0.1.
        EXPECT_NEAR(a.position[0], -0.3f + 0.3f * (0.1f / 0.15f), 1e-5f);
        EXPECT_FLOAT_EQ(a.velocity[0], 0.5f);
        c.crowd.animateLinkTraversals(0.1f);
        // elapsed is 0.2, which is 0.05 past the approach and into a crossing of 0.85, so x is
        // about 0.059.
        EXPECT_NEAR(a.position[0], 0.05f / 0.85f, 1e-5f);
        EXPECT_EQ(a.state, kCrowdAgentOnLink);
    }
    {
        SCOPED_TRACE("a stopped agent halts mid-link and resumes where it was");
        a.stopped = 1;
        c.crowd.animateLinkTraversals(0.1f);
        // Time on the link stands still while the agent is stopped, so it cannot jump ahead when
        // it resumes.
        EXPECT_NEAR(t.elapsed, 0.2f, 1e-6f);
        EXPECT_NEAR(a.position[0], 0.05f / 0.85f, 1e-5f);
        a.stopped = 0;
        c.crowd.animateLinkTraversals(0.1f);
        EXPECT_NEAR(a.position[0], 0.15f / 0.85f, 1e-5f);
        // Ten steps take elapsed from 0.3 past the end at 1. The steps left over find the agent
        // walking and must leave it alone.
        for (int i = 0; i < 10; ++i)
            c.crowd.animateLinkTraversals(0.1f);
        EXPECT_EQ(a.state, kCrowdAgentWalking);
        EXPECT_EQ(t.linkRef, 0u);
    }
    {
        SCOPED_TRACE("a ladder of planar length 0 ends at its end point with finite values");
        // Both ends share x 1 and only the height changes, from 0 to 2. The length is 0, so a
        // plain division by it would give infinities or NaN.
        start(0.0f, 1.0f, 0.0f, 1.0f, 2.0f);
        c.crowd.animateLinkTraversals(0.1f);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_TRUE(std::isfinite(a.position[k])) << k;
            EXPECT_TRUE(std::isfinite(a.velocity[k])) << k;
        }
        EXPECT_FLOAT_EQ(a.position[0], 1.0f);
        EXPECT_FLOAT_EQ(a.position[1], 2.0f);
        EXPECT_EQ(a.state, kCrowdAgentWalking);
        EXPECT_EQ(t.linkRef, 0u);
    }
    {
        SCOPED_TRACE("without automatic traversal the agent waits on the link");
        start(0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
        a.updateFlags = 0;
        const float x = a.position[0];
        c.crowd.animateLinkTraversals(0.1f);
        // Compared exactly: position and elapsed time must not be touched at all.
        EXPECT_EQ(a.position[0], x);
        EXPECT_EQ(t.elapsed, 0.0f);
    }
}

// Two tiles: a room of 4 x 3 cells with a wall across its third column, open in the middle row,
// and 3 m above it a second room reached only by a dynamic jump link.
TEST(CrowdLinks, AnAgentWalksThroughTheDoorwayJumpsAndStopsOnItsTarget)
{
    TestMesh m;
    ASSERT_EQ(m.init(16, 4.0f), kNavSuccess);
    W::Tile low = Grid(0, 0, 4, 3);
    // The first and last rows of column 2 get flags 2, which shares no bit with the area mask 1
    // set below. Only the row with z from 1 to 2 stays open.
    low.polygons[size_t(W::QuadIndex(2, 0, 4))].flags = 2;
    low.polygons[size_t(W::QuadIndex(2, 2, 4))].flags = 2;
    ASSERT_EQ(m.add(low), kNavSuccess);
    ASSERT_EQ(m.add(Grid(1, 0, 4, 3, 1.0f, 3.0f)), kNavSuccess);
    const float jumpFrom[3] = {3.5f, 0, 1.5f}, jumpTo[3] = {4.5f, 3.0f, 1.5f};
    const NavPolyRef jump = m.mesh->addDynamicOffMeshLink(jumpFrom, jumpTo, 0, 0, 0);
    ASSERT_NE(jump, 0u);

    NavMeshCrowd crowd;
    ASSERT_TRUE(crowd.init(1, 100));
    ASSERT_TRUE(crowd.setNavMesh(m.mesh, 0.5f));
    // The stages working on slices take a query of their own, separate from the crowd's main
    // query.
    dtNavMeshQuery* jobQuery = dtCreateNavMeshQuery(m.mesh, 0);
    CrowdGrid* grid = CrowdGrid::create();
    ASSERT_TRUE(grid->init(16));
    crowd.filter(0).areaMask = 1;

    // Starts in the row at z 0, which is closed at column 2, so the agent has to turn into the
    // middle row.
    NavMeshCrowdAgent& a = Place(crowd, 0, *crowd.mainQuery(), 0.5f, 0, 0.5f);
    a.radius = 0.3f;
    a.maxSpeed = 2.0f;
    a.maxAcceleration = 8.0f;
    a.updateFlags = kCrowdUpdateAvoidance | kCrowdUpdateAutoTraverse | kCrowdUpdateAutoBraking;
    const float goal[3] = {7.5f, 3.0f, 2.5f}, ext[3] = {0.5f, 1.0f, 0.5f};
    NavPolyRef goalRef = 0;
    float goalPoint[3];
    // The request uses the point found on the mesh, and the same point serves below to judge where
    // the agent stopped.
    ASSERT_EQ(crowd.mainQuery()->findNearestPoly(goal, ext, crowd.filter(0), &goalRef, goalPoint), kNavSuccess);
    ASSERT_TRUE(crowd.requestDestination(0, goalRef, goalPoint));

    const float dt = 0.02f;
    bool queued = false, throughDoor = false, onLink = false, stoppedThere = false;
    int steps = 0;
    AvoidanceSampler sampler;
    // 1500 steps of 0.02 s allow 30 s; the loop ends sooner when the agent has arrived.
    for (int step = 0; step < 1500 && !stoppedThere; ++step)
    {
        steps = step + 1;
        crowd.collectActiveAgents();
        crowd.rebuildOccupiedLinks();
        crowd.processDestinationRequests();
        // More than one polygon in the corridor shows that the request has been answered with a
        // path.
        queued = queued || a.corridor.pathCount > 1;
        crowd.refineOneCorridor(dt);
        CrowdFrameData frame = crowd.frameData(grid);
        // The neighbour search below works on this frame's positions, so the grid is refilled
        // first.
        rebuildCrowdGrid(*grid, frame, 100.0f);
        const CrowdSlice slice = crowd.allActive();
        updateNeighboursAndBoundaries(slice, frame, *jobQuery);
        updateCornersAndShortcuts(slice, frame, *jobQuery);
        // Needs this frame's corners, and comes before steering so that an agent taking a link is
        // already marked when velocities are computed.
        crowd.triggerOffMeshLinks();
        computeDesiredVelocities(slice, frame, dt);
        computeAvoidance(slice, frame, sampler);
        // Velocities pass along a chain: desired from the corners, then adjusted by avoidance,
        // then applied here. Collisions, link animation and the move on the mesh then act on the
        // new positions.
        integrateVelocities(slice, dt);
        resolveCollisions(frame);
        crowd.animateLinkTraversals(dt);
        moveAgentsOnSurface(slice, frame, *jobQuery, dt);

        // Checked first, because comparisons with NaN are false and would let the doorway check
        // below pass unseen.
        for (int k = 0; k < 3; ++k)
            ASSERT_TRUE(std::isfinite(a.position[k])) << "step " << step;
        // The height limit keeps this to the lower room, where column 2 holds the wall.
        if (a.position[0] > 2.0f && a.position[0] < 3.0f && a.position[1] < 0.5f)
        {
            ASSERT_GT(a.position[2], 1.0f) << "through the wall at step " << step;
            ASSERT_LT(a.position[2], 2.0f) << "through the wall at step " << step;
            throughDoor = true;
        }
        onLink = onLink || a.state == kCrowdAgentOnLink;
        // Zero velocity must be exact, and the squared distance allows 0.0001 m in the plane.
        // Height is checked after the loop.
        stoppedThere = a.state == kCrowdAgentWalking && a.velocity[0] == 0 && a.velocity[2] == 0 &&
                       navDistanceSquared2D(a.position, goalPoint) < 1e-8f;
    }
    // Puts the number of steps in the test report without making it a condition.
    RecordProperty("steps", steps);
    EXPECT_TRUE(queued);
    EXPECT_TRUE(throughDoor);
    EXPECT_TRUE(onLink);
    EXPECT_TRUE(stoppedThere);
    EXPECT_FLOAT_EQ(a.position[0], goalPoint[0]);
    EXPECT_FLOAT_EQ(a.position[1], 3.0f);
    EXPECT_FLOAT_EQ(a.position[2], goalPoint[2]);
    EXPECT_FALSE(crowd.isLinkOccupied(jump));
    CrowdGrid::destroy(grid);
    dtDestroyNavMeshQuery(jobQuery);
}
} // namespace
