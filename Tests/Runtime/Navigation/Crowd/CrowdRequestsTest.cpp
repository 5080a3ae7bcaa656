/*
 * Checks how destination requests travel from an agent through the shared path queue and back into
 * its corridor. The crowd cases place agents on a row of cells, ask for a destination and then run
 * just the collecting and request steps, so nobody walks and each corridor changes through
 * requests alone. The search budget given to a case decides whether a search ends within one
 * update or is caught half way. The last test works on the queue itself: handles, slots, budget
 * and stale results.
 */
#include "Runtime/Navigation/Crowd/CrowdPathQueue.h"
#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Tests/Runtime/Navigation/Crowd/CrowdTestLevel.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace navtest;

struct RequestCase
{
    // Declared before the crowd so that it is destroyed after it: the mesh outlives the crowd that
    // was attached to it.
    RowLevel level;
    NavMeshCrowd crowd;
    RequestCase(int cells, int agents, int budget) : level(cells)
    {
        EXPECT_TRUE(crowd.init(agents, budget));
        EXPECT_TRUE(crowd.setNavMesh(level.m.mesh, 0.5f));
    }
    // Agents are collected first because the request step works on the active ones.
    void update()
    {
        crowd.collectActiveAgents();
        crowd.processDestinationRequests();
    }
    // Aims at the centre of a cell, so cell 9 gives x = 9.5.
    bool request(int slot, int cell)
    {
        const float p[3] = {float(cell) + 0.5f, 0, 0.5f};
        return crowd.requestDestination(slot, level.cell(cell), p);
    }
};

TEST(CrowdRequests, NineAgentsAskingAtOnceShareEightSlots)
{
    RequestCase c(10, 9, 100);
    // A search along ten cells takes about ten iterations, so eight of them fit into the budget of
    // 100. What holds the ninth agent back is the number of slots, not the budget.
    for (int i = 0; i < 9; ++i)
    {
        Place(c.crowd, i, *c.level.query, 0.5f, 0, 0.5f);
        ASSERT_TRUE(c.request(i, 9));
        // The agent counts as walking from the moment it asks, before any path exists.
        EXPECT_EQ(c.crowd.agent(i).state, kCrowdAgentWalking);
    }
    c.update();
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(c.crowd.findRequest(i), nullptr) << i;
        EXPECT_EQ(c.crowd.agent(i).corridor.pathCount, 10) << i;
        EXPECT_EQ(c.crowd.agent(i).pathPending, 0) << i;
    }
    ASSERT_NE(c.crowd.findRequest(8), nullptr);
    // Finding no free slot is not a failure: the request stays and tries again in the next update.
    EXPECT_EQ(c.crowd.findRequest(8)->state, DestinationRequest::kSearchWanted);
    c.update();
    EXPECT_EQ(c.crowd.findRequest(8), nullptr);
    EXPECT_EQ(c.crowd.agent(8).corridor.pathCount, 10);
    EXPECT_FLOAT_EQ(c.crowd.agent(8).corridor.target[0], 9.5f);
}

TEST(CrowdRequests, ANewRequestOrphansTheRunningSearch)
{
    // Forty cells need about 40 iterations, so a budget of 20 leaves the search running after the
    // first update.
    RequestCase c(40, 1, 20);
    Place(c.crowd, 0, *c.level.query, 0.5f, 0, 0.5f);
    ASSERT_TRUE(c.request(0, 39));
    c.update();
    const uint32_t orphan = c.crowd.findRequest(0)->handle;
    ASSERT_NE(orphan, 0u);
    EXPECT_EQ(c.crowd.findRequest(0)->state, DestinationRequest::kSearching);
    ASSERT_TRUE(c.request(0, 2));
    // The new request lets go of the old handle, so the old search can no longer deliver its
    // result to this agent.
    EXPECT_EQ(c.crowd.findRequest(0)->handle, 0u);
    EXPECT_EQ(c.crowd.findRequest(0)->state, DestinationRequest::kSearchWanted);

    // The orphan keeps its slot and the budget until it finishes, then lives two more visits.
    int finishedAt = -1, freedAt = -1;
    for (int update = 1; update < 20 && freedAt < 0; ++update)
    {
        c.update();
        const CrowdPathQueue::Slot& s = c.crowd.pathQueue().slot(0);
        if (finishedAt < 0 && s.handle == orphan && NavSucceeded(s.status))
            finishedAt = update;
        // A freed slot and one already reused both show up as a different handle.
        if (finishedAt >= 0 && s.handle != orphan)
            freedAt = update;
    }
    ASSERT_GE(finishedAt, 0);
    // If the search ends at visit 2, visits 3 and 4 keep the result and visit 5 releases the slot.
    EXPECT_EQ(freedAt, finishedAt + 3);
    EXPECT_EQ(c.crowd.findRequest(0), nullptr);
    EXPECT_EQ(PolysOf(c.crowd.agent(0)),
              (std::vector<NavPolyRef>{c.level.cell(0), c.level.cell(1), c.level.cell(2)}));
}

TEST(CrowdRequests, AResultNoLongerStartingAtTheCorridorEndIsDropped)
{
    RequestCase c(40, 1, 20);
    Place(c.crowd, 0, *c.level.query, 0.5f, 0, 0.5f);
    ASSERT_TRUE(c.request(0, 30));
    c.update();
    ASSERT_EQ(c.crowd.findRequest(0)->state, DestinationRequest::kSearching);
    // The agent is moved on while its search runs.
    const float there[3] = {5.5f, 0, 0.5f};
    // The search started from cell 0, but the corridor now consists of cell 5 alone. The result
    // cannot be joined to it, so the request ends and the corridor stays as it is.
    c.crowd.agent(0).corridor.reset(c.level.cell(5), there);
    for (int update = 0; update < 10 && c.crowd.findRequest(0); ++update)
        c.update();
    EXPECT_EQ(c.crowd.findRequest(0), nullptr);
    EXPECT_EQ(c.crowd.agent(0).pathPending, 0);
    EXPECT_EQ(PolysOf(c.crowd.agent(0)), (std::vector<NavPolyRef>{c.level.cell(5)}));
}

TEST(CrowdRequests, AnAdjustmentDuringTheSearchExtendsTheResult)
{
    // Three iterations per update are too few for a path of six cells, which keeps the search
    // running when the adjustment arrives.
    RequestCase c(40, 1, 3);
    Place(c.crowd, 0, *c.level.query, 0.5f, 0, 0.5f);
    ASSERT_TRUE(c.request(0, 5));
    c.update();
    ASSERT_EQ(c.crowd.findRequest(0)->state, DestinationRequest::kSearching);
    const float further[3] = {7.5f, 0, 0.5f};
    ASSERT_TRUE(c.crowd.adjustDestination(0, c.level.cell(7), further));
    EXPECT_EQ(c.crowd.findRequest(0)->state, DestinationRequest::kSearching);
    c.update();
    // The request may already be complete and gone after this update, so its fields are checked
    // only if it is still there. The three gathered polygons match cells 5, 6 and 7, and a cleared
    // adjustRef shows that the adjustment has been used up.
    if (const DestinationRequest* r = c.crowd.findRequest(0))
    {
        EXPECT_EQ(r->gatheredCount, 3);
        EXPECT_EQ(r->adjustRef, 0u);
    }
    for (int update = 0; update < 10 && c.crowd.findRequest(0); ++update)
        c.update();
    ASSERT_EQ(c.crowd.findRequest(0), nullptr);
    // Cell 5 ends the searched part and begins the extension, but it must appear once.
    std::vector<NavPolyRef> want;
    for (int i = 0; i <= 7; ++i)
        want.push_back(c.level.cell(i));
    EXPECT_EQ(PolysOf(c.crowd.agent(0)), want);
    EXPECT_FLOAT_EQ(c.crowd.agent(0).corridor.target[0], 7.5f);
    EXPECT_TRUE(c.crowd.agent(0).corridor.isValid());
}

TEST(CrowdRequests, AnAdjustmentAloneMovesTheCorridorEnd)
{
    RequestCase c(10, 1, 100);
    Place(c.crowd, 0, *c.level.query, 0.5f, 0, 0.5f);
    ASSERT_TRUE(c.request(0, 3));
    c.update();
    const float further[3] = {5.5f, 0, 0.5f};
    // The first path is already in place, so no new search is needed: the corridor grows from
    // cells 0 to 3 to cells 0 to 5, six polygons.
    ASSERT_TRUE(c.crowd.adjustDestination(0, c.level.cell(5), further));
    c.update();
    EXPECT_EQ(c.crowd.findRequest(0), nullptr);
    EXPECT_EQ(c.crowd.agent(0).corridor.pathCount, 6);
    EXPECT_FLOAT_EQ(c.crowd.agent(0).corridor.target[0], 5.5f);
}

TEST(CrowdPathQueue, HandlesAndTheSharedBudget)
{
    RowLevel level(60);
    CrowdPathQueue q;
    ASSERT_TRUE(q.init(256, 4096, level.m.mesh));
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {59.5f, 0, 0.5f};
    {
        SCOPED_TRACE("the handle after 0xFFFFFFFF is 1");
        // Zero is what enqueue() returns when it has no slot, so the counter has to step over it
        // when it wraps.
        q.setNextHandle(0xFFFFFFFFu);
        EXPECT_EQ(q.enqueue(level.cell(0), level.cell(59), a, b, level.filter), 0xFFFFFFFFu);
        EXPECT_EQ(q.enqueue(level.cell(0), level.cell(59), a, b, level.filter), 1u);
        EXPECT_EQ(q.status(0), kNavFailure);
        EXPECT_EQ(q.status(0xFFFFFFFFu), 0u);
    }
    {
        SCOPED_TRACE("the budget resumes at the slot where it ran out");
        q.advance(100); // the first search takes about 60 iterations, the second runs out
        EXPECT_TRUE(NavSucceeded(q.status(0xFFFFFFFFu)));
        EXPECT_TRUE(NavInProgress(q.status(1)));
        // About 40 of the 100 iterations were left for the second search, which needs some 60. The
        // next call therefore starts at slot 1 again.
        EXPECT_EQ(q.nextSlot(), 1);
        q.advance(100);
        EXPECT_TRUE(NavSucceeded(q.status(1)));
        NavPolyRef path[256];
        int n = 0;
        uint32_t counter = 0;
        EXPECT_EQ(q.takeResult(1, path, &n, &counter, 256), kNavSuccess);
        EXPECT_EQ(n, 60);
        EXPECT_EQ(counter, level.m.mesh->changeCounter());
        // Taking a result gives up its handle, so a second take fails.
        EXPECT_EQ(q.takeResult(1, path, &n, &counter, 256), kNavFailure);
    }
    {
        SCOPED_TRACE("all eight busy");
        // Seven fit, not eight: handle 1 was taken and its slot is free, but the finished result
        // of 0xFFFFFFFF was never collected and still holds one.
        for (int i = 0; i < 7; ++i)
            EXPECT_NE(q.enqueue(level.cell(0), level.cell(3), a, b, level.filter), 0u);
        EXPECT_EQ(q.enqueue(level.cell(0), level.cell(3), a, b, level.filter), 0u);
    }
    {
        SCOPED_TRACE("a search marked stale while running reports counter 0");
        CrowdPathQueue r;
        ASSERT_TRUE(r.init(256, 4096, level.m.mesh));
        const uint32_t h = r.enqueue(level.cell(0), level.cell(59), a, b, level.filter);
        r.advance(10);
        r.markStale(h);
        r.advance(100);
        NavPolyRef path[256];
        int n = 0;
        // Starts at a nonzero value so that the 0 below proves it was written. The path itself is
        // still delivered; the zero counter is how the caller learns that it is out of date.
        uint32_t counter = 7;
        EXPECT_EQ(r.takeResult(h, path, &n, &counter, 256), kNavSuccess);
        EXPECT_EQ(counter, 0u);
    }
}
} // namespace
