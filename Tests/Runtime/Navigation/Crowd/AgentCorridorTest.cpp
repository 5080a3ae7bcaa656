/*
 * Exercises AgentCorridor, the list of polygons an agent follows from its position to its target.
 * The first test runs small scenes on a row of cells: it builds a corridor, moves one end, asks
 * for corners or refines the start, then compares the polygon list, position and flags. The second
 * calls the static splice functions on plain numbers, with no mesh, to pin down how a list of
 * visited polygons is merged into a path. Both are tables whose case name is put in the trace, so
 * a failure tells which row broke.
 */
#include "Runtime/Navigation/Crowd/AgentCorridor.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Tests/Runtime/Navigation/Crowd/CrowdTestLevel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace navtest;

// Owns an initialised corridor for one case and releases it on scope exit, also when an ASSERT
// leaves the case early. reset comes first and sets the start polygon and position; setPath then
// supplies the target and the whole list. An empty list resets to polygon 0.
struct CorridorOf
{
    AgentCorridor c;
    CorridorOf(const dtNavMesh* mesh, const std::vector<NavPolyRef>& polys, const float* from, const float* to,
               const dtNavMeshQuery& query)
    {
        // EXPECT, because a fatal assertion returns a value-less expression, which a constructor
        // may not do.
        EXPECT_TRUE(c.init(mesh, 256));
        c.reset(polys.empty() ? 0 : polys[0], from);
        c.setPath(to, query, polys.data(), int(polys.size()), false);
    }
    ~CorridorOf() { c.release(); }
    // Copies the used part of the path, so one comparison covers both length and order.
    std::vector<NavPolyRef> polys() const { return {c.path, c.path + c.pathCount}; }
};

TEST(AgentCorridor, Behaviour)
{
    struct Case
    {
        std::string name;
        std::function<void()> check;
    };
    // An ASSERT inside a case returns from its lambda alone, and the later cases still run.
    const std::vector<Case> cases = {
        {"moveStart to a point differing only in height leaves everything as it was",
         [] {
             RowLevel level(4);
             const float from[3] = {0.5f, 0, 0.5f}, to[3] = {3.5f, 0, 0.5f};
             CorridorOf k(level.m.mesh, {level.cell(0), level.cell(1), level.cell(2), level.cell(3)}, from, to,
                          *level.query);
             const float up[3] = {0.5f, 7.0f, 0.5f};
             k.c.moveStart(up, *level.query, level.filter);
             EXPECT_EQ(k.polys().size(), 4u);
             EXPECT_EQ(k.c.position[1], 0.0f);
             EXPECT_TRUE(k.c.isValid());
             // A real move visits polygons and splices them in.
             const float on[3] = {1.5f, 0, 0.5f};
             k.c.moveStart(on, *level.query, level.filter);
             // Going from x 0.5 to 1.5 crosses from cell 0 into cell 1, so cell 0 drops off the
             // front and three of the four polygons remain.
             EXPECT_EQ(k.polys(), (std::vector<NavPolyRef>{level.cell(1), level.cell(2), level.cell(3)}));
             EXPECT_FLOAT_EQ(k.c.position[0], 1.5f);
         }},
        {"a move from a polygon that no longer exists clears the valid flag only",
         [] {
             RowLevel level(4);
             const float from[3] = {0.5f, 0, 0.5f}, to[3] = {3.5f, 0, 0.5f};
             // Cell 0's reference plus 40 names no polygon in a row of four cells, while the
             // second entry is real. The failed move must leave the count at 2 and the position at
             // x 0.5.
             CorridorOf k(level.m.mesh, {level.cell(0) + 40, level.cell(1)}, from, to, *level.query);
             const float on[3] = {1.5f, 0, 0.5f};
             k.c.moveStart(on, *level.query, level.filter);
             EXPECT_FALSE(k.c.isValid());
             EXPECT_EQ(k.c.pathCount, 2);
             EXPECT_FLOAT_EQ(k.c.position[0], 0.5f);
         }},
        {"moveEnd follows the target into the next polygons",
         [] {
             RowLevel level(4);
             const float from[3] = {0.5f, 0, 0.5f}, to[3] = {1.5f, 0, 0.5f};
             CorridorOf k(level.m.mesh, {level.cell(0), level.cell(1)}, from, to, *level.query);
             const float further[3] = {3.5f, 0, 0.5f};
             k.c.moveEnd(further, *level.query, level.filter);
             // The target goes from x 1.5 in cell 1 to 3.5 in cell 3, so cells 2 and 3 are
             // appended and the front is untouched.
             EXPECT_EQ(k.polys(), (std::vector<NavPolyRef>{level.cell(0), level.cell(1), level.cell(2), level.cell(3)}));
             EXPECT_FLOAT_EQ(k.c.target[0], 3.5f);
         }},
        {"a link start within 0.01 stays the first corner and ends the list",
         [] {
             RowLevel level(5, {1, 2}, true);
             // The agent stands 0.005 from the middle of cell 0, at x 0.505. That is close enough
             // for an ordinary corner to be dropped, but the link's start has to survive.
             const float from[3] = {0.505f, 0, 0.5f}, to[3] = {4.5f, 0, 0.5f};
             const std::vector<NavPolyRef> path = level.search(level.cell(0), level.cell(4), from, to);
             // Also guards the path[1] read below, which must be the connection.
             ASSERT_EQ(path.size(), 4u); // cell 0, the connection, cell 3, cell 4
             CorridorOf k(level.m.mesh, path, from, to, *level.query);
             // Room for four corners of three floats, matching the maximum of 4 passed to
             // computeCorners.
             float points[12];
             uint8_t flags[4];
             NavPolyRef refs[4];
             int n = 0;
             EXPECT_EQ(k.c.computeCorners(points, flags, refs, &n, 4, *level.query), kNavSuccess);
             // There is room for four and the target lies beyond the link, yet the list stops
             // here: the agent has to take the link before later corners matter.
             ASSERT_EQ(n, 1);
             // Masked, since the flags may carry other bits as well.
             EXPECT_EQ(flags[0] & dtNavMeshQuery::kCornerOffMesh, dtNavMeshQuery::kCornerOffMesh);
             EXPECT_EQ(refs[0], path[1]);
         }},
        {"corners the agent stands on are dropped; a short path keeps its partial bit",
         [] {
             RowLevel level(4);
             const float from[3] = {0.5f, 0, 0.5f}, to[3] = {3.5f, 0, 0.5f};
             // The corridor covers cells 0 and 1 while the target is at x 3.5, in cell 3. The one
             // corner left still carries the end bit, although the path stops two cells short.
             CorridorOf k(level.m.mesh, {level.cell(0), level.cell(1)}, from, to, *level.query);
             float points[12];
             uint8_t flags[4];
             NavPolyRef refs[4];
             int n = 0;
             EXPECT_EQ(k.c.computeCorners(points, flags, refs, &n, 4, *level.query), kNavSuccess);
             ASSERT_EQ(n, 1); // the start corner lies on the position and goes
             EXPECT_EQ(flags[0] & dtNavMeshQuery::kCornerEnd, dtNavMeshQuery::kCornerEnd);
         }},
        {"refineStart changes nothing on a two-polygon corridor",
         [] {
             RowLevel level(4);
             const float from[3] = {0.5f, 0, 0.5f}, to[3] = {1.5f, 0, 0.5f};
             CorridorOf k(level.m.mesh, {level.cell(0), level.cell(1)}, from, to, *level.query);
             // False means no change was made; with two polygons there is none in between to cut
             // out.
             EXPECT_FALSE(k.c.refineStart(*level.query, level.filter));
             EXPECT_EQ(k.polys(), (std::vector<NavPolyRef>{level.cell(0), level.cell(1)}));
         }},
        {"refineStart changes nothing when its search is not done after 8 iterations",
         [] {
             // The target is 29 cells away, too far for eight iterations. An unfinished search
             // must not be spliced in, so the whole list of 30 has to come back unchanged.
             RowLevel level(30);
             std::vector<NavPolyRef> polys;
             for (int i = 0; i < 30; ++i)
                 polys.push_back(level.cell(i));
             const float from[3] = {0.5f, 0, 0.5f}, to[3] = {29.5f, 0, 0.5f};
             CorridorOf k(level.m.mesh, polys, from, to, *level.query);
             EXPECT_FALSE(k.c.refineStart(*level.query, level.filter));
             EXPECT_EQ(k.polys(), polys);
         }},
        {"a reset with polygon 0 is valid with count 1",
         [] {
             RowLevel level(2);
             AgentCorridor c;
             ASSERT_TRUE(c.init(level.m.mesh, 256));
             const float p[3] = {9, 9, 9};
             c.reset(0, p);
             EXPECT_TRUE(c.isValid());
             EXPECT_FALSE(c.isPartial());
             // The count is 1 even though the single entry is 0, so neither a positive count nor
             // isValid() proves that the agent stands on a polygon.
             EXPECT_EQ(c.pathCount, 1);
             EXPECT_EQ(c.path[0], 0u);
             c.release();
         }},
        {"setStale(true) stays stale after a mesh change; setStale(false) is fresh",
         [] {
             RowLevel level(4);
             AgentCorridor c;
             ASSERT_TRUE(c.init(level.m.mesh, 256));
             EXPECT_FALSE(c.isStale());
             // Forced stale before the mesh changes, to show that the change doesn't turn the mark
             // off.
             c.setStale(true);
             const float a[3] = {0.5f, 0, 0.5f}, b[3] = {2.5f, 0, 0.5f};
             ASSERT_NE(level.m.mesh->addDynamicOffMeshLink(a, b, 0, 1, 0), 0u);
             EXPECT_TRUE(c.isStale());
             // Takes the mesh as it is now for fresh: the link added above no longer counts, and
             // the one added next does.
             c.setStale(false);
             EXPECT_FALSE(c.isStale());
             level.m.mesh->addDynamicOffMeshLink(b, a, 0, 1, 0);
             EXPECT_TRUE(c.isStale()); // a fresh corridor goes stale with the next change
             c.release();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

// The splice functions edit the path in place and return its new length, at most the capacity.
// When visited and path share no polygon, the path stays as it was.
TEST(AgentCorridor, Splices)
{
    using Polys = std::vector<NavPolyRef>;
    enum Kind { AtStart, AtEnd, Shortcut };
    struct Case
    {
        std::string name;
        Kind kind;
        Polys path, visited;
        int capacity;
        Polys want;
    };
    const std::vector<Case> cases = {
        {"start: moved forward two polygons", AtStart, {1, 2, 3, 4}, {1, 2, 3}, 8, {3, 4}},
        {"start: moved back off the corridor", AtStart, {1, 2, 3}, {1, 9}, 8, {9, 1, 2, 3}},
        {"start: nothing shared leaves the corridor", AtStart, {1, 2, 3}, {7, 8}, 8, {1, 2, 3}},
        {"start: the kept part is cut to the capacity", AtStart, {1, 2, 3, 4}, {1, 7, 8}, 4, {8, 7, 1, 2}},
        {"start: the last shared corridor polygon wins", AtStart, {1, 2, 3, 4}, {2, 5, 3}, 8, {3, 4}},
        {"end: the target moved on", AtEnd, {1, 2, 3}, {3, 4, 5}, 8, {1, 2, 3, 4, 5}},
        {"end: the target moved back", AtEnd, {1, 2, 3}, {3, 2}, 8, {1, 2}},
        {"end: the first shared corridor polygon wins", AtEnd, {1, 2, 3}, {3, 2, 6}, 8, {1, 2, 6}},
        {"end: nothing shared", AtEnd, {1, 2}, {7}, 8, {1, 2}},
        {"end: cut to the capacity", AtEnd, {1, 2}, {2, 3, 4, 5}, 3, {1, 2, 3}},
        {"shortcut: skips the polygons in between", Shortcut, {1, 2, 3, 4, 5}, {1, 6, 4}, 8, {1, 6, 4, 5}},
        {"shortcut: a ray ending in the first polygon changes nothing", Shortcut, {1, 2, 3}, {1}, 8, {1, 2, 3}},
        {"shortcut: nothing shared", Shortcut, {1, 2, 3}, {8, 9}, 8, {1, 2, 3}},
        {"shortcut: the kept part is cut to the capacity", Shortcut, {1, 2, 3, 4}, {1, 6, 7, 2}, 4, {1, 6, 7, 2}},
        {"shortcut: cut harder", Shortcut, {1, 2, 3, 4}, {1, 6, 7, 3}, 4, {1, 6, 7, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Polys path = c.path;
        // Leaves 8 slots beyond the larger of capacity and path length, filled with a marker: path
        // {1, 2} with capacity 3 gets 11 slots. A returned count that is too large would bring
        // markers into the comparison.
        path.resize(size_t(std::max<int>(c.capacity, int(c.path.size()))) + 8, 0xDEAD);
        int n = 0;
        switch (c.kind)
        {
        // Takes the last corridor polygon that was also visited, and puts what was visited after
        // it in front, newest first. Path {1, 2, 3, 4} with visited {1, 7, 8} shares 1, giving 8,
        // 7, 1, 2 at capacity 4; 3 and 4 are cut.
        case AtStart:
            n = AgentCorridor::spliceVisitedAtStart(path.data(), int(c.path.size()), c.capacity, c.visited.data(),
                                                    int(c.visited.size()));
            break;
        // Takes the first corridor polygon that was visited, drops what follows it and appends the
        // rest of the visit in order. Path {1, 2, 3} with visited {3, 2, 6} stops at 2 and becomes
        // {1, 2, 6}.
        case AtEnd:
            n = AgentCorridor::spliceVisitedAtEnd(path.data(), int(c.path.size()), c.capacity, c.visited.data(),
                                                  int(c.visited.size()));
            break;
        // The visited list is kept in its own order here, not reversed, and replaces the path up
        // to the last shared polygon. Path {1, 2, 3, 4, 5} with visited {1, 6, 4} becomes {1, 6,
        // 4, 5}.
        case Shortcut:
            n = AgentCorridor::spliceShortcutAtStart(path.data(), int(c.path.size()), c.capacity, c.visited.data(),
                                                     int(c.visited.size()));
            break;
        }
        EXPECT_LE(n, c.capacity);
        // Cuts off the slack and any leftovers behind the returned length, which are not part of
        // the result.
        path.resize(size_t(n));
        EXPECT_EQ(path, c.want);
        EXPECT_EQ(path.size(), c.want.size());
    }
}
} // namespace
