/*
 * Tests the two halves of local avoidance: the sampler that picks a velocity among obstacles, and
 * the boundary that gathers the walls near an agent. Sampler cases clear it, add circles or walls,
 * and then either call precompute and penalty to check the score of one velocity by hand, or
 * sampleVelocity to check the choice and the number of candidates scored. Boundary cases insert
 * walls by distance, or rebuild them from a small mesh through a filter.
 */
#include "Runtime/Navigation/Crowd/AgentBoundary.h"
#include "Runtime/Navigation/Crowd/AvoidanceSampler.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Tests/Runtime/Navigation/Mesh/NavTestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace navtest;

const float kZero[3] = {0, 0, 0};

// Only the impact term counts.
AvoidancePreset ImpactOnly()
{
    AvoidancePreset p;
    p.desiredVelocityWeight = 0.0f;
    p.currentVelocityWeight = 0.0f;
    p.sideWeight = 0.0f;
    p.impactWeight = 1.0f;
    // With this preset a penalty comes to 1 / (0.1 + time / 2). An impact at time 0 gives 10, and
    // one at the horizon or none at all gives 1 / 1.1, about 0.91.
    p.horizonTime = 2.0f;
    return p;
}

struct SamplerCase
{
    std::string name;
    std::function<void()> check;
};

TEST(AvoidanceSampler, Sampling)
{
    const std::vector<SamplerCase> cases = {
        {"nothing near keeps the desired velocity exactly, bit for bit",
         [] {
             AvoidanceSampler s;
             s.clear();
             const float desired[3] = {0.1f, 0.37f, -1.0f / 3.0f};
             float out[3];
             // The result is the number of candidates scored, so 0 shows that sampling was
             // skipped. Comparing bytes rules out a result that went through arithmetic and came
             // back slightly rounded.
             EXPECT_EQ(s.sampleVelocity(kZero, 0.5f, 2.0f, kZero, desired, out, AvoidancePreset()), 0);
             EXPECT_EQ(std::memcmp(out, desired, sizeof(out)), 0);
         }},
        {"a desired speed of 0 with something near gives 0",
         [] {
             AvoidanceSampler s;
             s.clear();
             const float other[3] = {1, 0, 0};
             s.addCircle(other, 0.5f, 0.5f, kZero, kZero);
             const float desired[3] = {1, 0, 0};
             // Starts at 9 so that the zeros checked below must have been written by the call.
             float out[3] = {9, 9, 9};
             EXPECT_EQ(s.sampleVelocity(kZero, 0.5f, 0.0f, kZero, desired, out, AvoidancePreset()), 0);
             EXPECT_EQ(out[0], 0.0f);
             EXPECT_EQ(out[2], 0.0f);
         }},
        {"overlapping circles give an impact time of -t0 / 2",
         [] {
             AvoidanceSampler s;
             s.clear();
             // The centres are 0.5 apart and the two radii add up to 1, so the circles overlap
             // from the start.
             const float other[3] = {0.5f, 0, 0};
             s.addCircle(other, 0.5f, 0.0f, kZero, kZero);
             s.precompute(kZero, kZero, 1.0f, ImpactOnly());
             // q = (1, 0): t0 = (0.5 - 1) / 1 = -0.5, so the impact time is 0.25.
             const float v[3] = {1, 0, 0};
             EXPECT_FLOAT_EQ(s.penalty(v, kZero, 0.5f, kZero, kZero), 1.0f / (0.1f + 0.25f / 2.0f));
         }},
        {"a touching wall faced by the candidate scores impactWeight / 0.1",
         [] {
             AvoidanceSampler s;
             s.clear();
             // The wall runs through the agent's position, which makes it touching. With its ends
             // given from -x to +x, a velocity along +z counts as going into it and one along -z
             // as leaving, which costs no more than having no impact.
             const float p[3] = {-1, 0, 0}, g[3] = {1, 0, 0};
             s.addWall(p, g);
             // Has to follow the adding of obstacles and precede penalty: it fills in per-obstacle
             // values, such as the touching flag read next.
             s.precompute(kZero, kZero, 1.0f, ImpactOnly());
             EXPECT_EQ(s.wall(0).touching, 1);
             const float into[3] = {0, 0, 1}, away[3] = {0, 0, -1};
             EXPECT_FLOAT_EQ(s.penalty(into, kZero, 0.5f, kZero, kZero), 1.0f / 0.1f);
             EXPECT_FLOAT_EQ(s.penalty(away, kZero, 0.5f, kZero, kZero), 1.0f / (0.1f + 1.0f));
         }},
        {"a wall ahead counts at twice its time",
         [] {
             AvoidanceSampler s;
             s.clear();
             // The wall lies at z 0.5, so speed 1 along +z meets it after 0.5. Doubled to 1 and
             // divided by the horizon of 2, that is the 0.5 in the expected 1 / 0.6.
             const float p[3] = {1, 0, 0.5f}, g[3] = {-1, 0, 0.5f};
             s.addWall(p, g);
             s.precompute(kZero, kZero, 1.0f, ImpactOnly());
             const float v[3] = {0, 0, 1};
             // Reached in 0.5 s: t = 1.
             EXPECT_FLOAT_EQ(s.penalty(v, kZero, 0.5f, kZero, kZero), 1.0f / (0.1f + 0.5f));
         }},
        {"with weight 1.0 the agent does all the avoiding; with 0.0 its own velocity counts",
         [] {
             const float other[3] = {2, 0, 0}, otherVelocity[3] = {-0.5f, 0, 0};
             const float v[3] = {0.8f, 0, 0.1f};
             const float still[3] = {0, 0, 0}, moving[3] = {0.3f, 0, 0.2f};
             for (float weight : {1.0f, 0.0f})
             {
                 SCOPED_TRACE(weight);
                 AvoidanceSampler s;
                 s.clear();
                 s.addCircle(other, 0.5f, weight, otherVelocity, otherVelocity);
                 AvoidancePreset preset = ImpactOnly();
                 // Switches the side term back on, so the comparison covers it as well as the
                 // impact.
                 preset.sideWeight = 0.8f;
                 s.precompute(kZero, v, 1.0f, preset);
                 const float a = s.penalty(v, kZero, 0.5f, still, v);
                 // Differs from the call above just in the agent's current velocity, so a changed
                 // score can come from nothing else.
                 const float b = s.penalty(v, kZero, 0.5f, moving, v);
                 if (weight == 1.0f)
                     EXPECT_FLOAT_EQ(a, b);
                 else
                     EXPECT_NE(a, b);
             }
         }},
        {"the default preset scores at most 22 candidates per pass",
         [] {
             AvoidanceSampler s;
             s.clear();
             // Far enough to be out of the way, yet needed: with no obstacle the sampler would
             // return the desired velocity without scoring a candidate.
             const float far[3] = {0, 0, -20};
             s.addCircle(far, 0.5f, 0.5f, kZero, kZero);
             const float desired[3] = {1, 0, 0};
             float out[3];
             AvoidancePreset preset;
             // Later passes centre on the chosen candidate and skip what lies beyond the speed.
             const int three = s.sampleVelocity(kZero, 0.5f, 1.0f, kZero, desired, out, preset);
             EXPECT_LE(three, 3 * 22);
             // More than 22 shows that a second pass ran; 66 is the ceiling for three.
             EXPECT_GT(three, 22);
             preset.depth = 1;
             EXPECT_EQ(s.sampleVelocity(kZero, 0.5f, 1.0f, kZero, desired, out, preset), 22);
             // Nothing in the way: the pattern point on the desired velocity wins.
             EXPECT_NEAR(out[0], 1.0f, 1e-5f);
             EXPECT_NEAR(out[2], 0.0f, 1e-5f);
             preset.depth = 0;
             // With no passes nothing is scored and the centre of the pattern is returned, at 0.7
             // of the desired velocity: (1, 0, 0) gives 0.7.
             EXPECT_EQ(s.sampleVelocity(kZero, 0.5f, 1.0f, kZero, desired, out, preset), 0);
             EXPECT_FLOAT_EQ(out[0], 0.7f);
             // With every weight 0 all candidates tie, and the first scored, the centre, stays chosen.
             AvoidancePreset flat;
             flat.desiredVelocityWeight = flat.currentVelocityWeight = flat.sideWeight = flat.impactWeight = 0.0f;
             flat.depth = 1;
             EXPECT_EQ(s.sampleVelocity(kZero, 0.5f, 1.0f, kZero, desired, out, flat), 22);
             EXPECT_FLOAT_EQ(out[0], 0.7f);
             EXPECT_FLOAT_EQ(out[2], 0.0f);
         }},
        {"a neighbour ahead turns the chosen velocity aside",
         [] {
             AvoidanceSampler s;
             s.clear();
             // Head-on: the neighbour is 1.5 ahead and comes at speed 1 while the agent moves at
             // speed 1 towards it. Either side is a fair way round, hence the absolute value
             // below.
             const float ahead[3] = {1.5f, 0, 0}, towards[3] = {-1, 0, 0};
             s.addCircle(ahead, 0.5f, 0.5f, towards, towards);
             const float desired[3] = {1, 0, 0};
             float out[3];
             EXPECT_GT(s.sampleVelocity(kZero, 0.5f, 1.0f, desired, desired, out, AvoidancePreset()), 0);
             EXPECT_GT(std::fabs(out[2]), 0.1f);
         }},
    };
    for (const SamplerCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

TEST(AgentBoundary, KeepsTheEightNearestWallsInOrder)
{
    AgentBoundary b;
    // A boundary that holds no walls has the largest float as its centre, and clear() has to put
    // that back.
    EXPECT_EQ(b.centre[0], 3.4028235e38f);
    // The first eight fill the list with 1, 2, 3, 4, 5, 7, 8, 9. Then 6 pushes out 9 and 0.5
    // pushes out 8.
    const float distances[10] = {5, 1, 9, 3, 7, 2, 8, 4, 6, 0.5f};
    for (float d : distances)
    {
        const float seg[6] = {d, 0, 0, d, 0, 1};
        b.insertSegment(d, seg);
    }
    ASSERT_EQ(b.count, 8);
    const float expected[8] = {0.5f, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(b.segments[i].d, expected[i]);
    // A ninth, farther wall is dropped; an equal distance puts the new segment first.
    const float farther[6] = {99, 0, 0, 99, 0, 1};
    b.insertSegment(7.5f, farther);
    EXPECT_EQ(b.segments[7].d, 7.0f);
    const float tie[6] = {42, 0, 0, 42, 0, 1};
    // The new wall takes index 2, the old one at distance 2 moves to index 3, and 7 falls off the
    // end, leaving 6 as the last.
    b.insertSegment(2.0f, tie);
    EXPECT_EQ(b.segments[2].s[0], 42.0f);
    EXPECT_EQ(b.segments[3].d, 2.0f);
    EXPECT_EQ(b.segments[7].d, 6.0f);
    b.clear();
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(b.centre[2], 3.4028235e38f);
}

TEST(AgentBoundary, RebuildsFromTheWallsWithinRange)
{
    TestMesh m;
    ASSERT_EQ(m.init(4, 5.0f), kNavSuccess);
    // A 5 x 1 corridor with a wall cell at its east end for a filter of mask 1.
    W::Tile tile = Grid(0, 0, 5, 1);
    // Flag 2 shares no bit with the filter's mask of 1, so the last cell can't be entered and its
    // near edge at x 4 counts as a wall.
    tile.polygons[4].flags = 2;
    ASSERT_EQ(m.add(tile), kNavSuccess);
    dtNavMeshQuery* q = dtCreateNavMeshQuery(m.mesh, 0);
    dtQueryFilter filter;
    filter.areaMask = 1;
    const NavPolyRef base = m.mesh->tileReference(m.tile(0, 0));
    const float pos[3] = {3.5f, 0, 0.5f};
    AgentBoundary b;
    // Polygon 3 is the cell from x 3 to 4 that contains the position.
    b.rebuild(base | 3u, pos, 1.2f, *q, filter);
    EXPECT_EQ(b.centre[0], 3.5f);
    ASSERT_GE(b.count, 3);
    // Nearest first: the side walls of the agent's cell (0.25 squared), then the filtered cell's edge.
    EXPECT_FLOAT_EQ(b.segments[0].d, 0.25f);
    EXPECT_FLOAT_EQ(b.segments[1].d, 0.25f);
    bool eastWall = false;
    for (int i = 0; i < b.count; ++i)
    {
        // Distances are kept squared, so the range of 1.2 becomes a limit of 1.44.
        EXPECT_LE(b.segments[i].d, 1.44f);
        eastWall |= b.segments[i].s[0] == 4.0f && b.segments[i].s[3] == 4.0f;
    }
    EXPECT_TRUE(eastWall);
    // Polygon 0 must leave the boundary empty instead of keeping the walls of the previous
    // rebuild.
    b.rebuild(0, pos, 1.2f, *q, filter);
    EXPECT_EQ(b.count, 0);
    dtDestroyNavMeshQuery(q);
}
} // namespace
