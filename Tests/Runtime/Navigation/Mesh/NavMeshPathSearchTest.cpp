/*
 * Drives the sliced path search of a navigation query and checks statuses, corridors and, in some
 * cases, the cost or position of a node. A search goes through begin, continue while the status
 * says in progress, and finish; begin may settle it at once, but the path still comes from finish.
 * A full buffer, a full node pool or an unreached end adds a bit to success and leaves a shorter
 * or complete corridor to use. Nodes stay in the query's pool after finish, which lets the cases
 * read them back.
 */
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Tests/Runtime/Navigation/Mesh/NavTestMeshes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace navtest;

// A row of cells 1 m wide; cells whose flags are 2 are walls for a filter of mask 1.
struct Corridor
{
    TestMesh m;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;

    // List walls in ascending order, as the connection lands just past the last one. nodes is the
    // size of the search's node pool. A cost of -1 means no override, while -2 is this helper's
    // own mark for building no connection. The checks are EXPECT because ASSERT cannot be used in
    // a constructor.
    explicit Corridor(int cells, std::vector<int> walls = {}, int nodes = 64, float cost = -1.0f)
    {
        filter.areaMask = 1;
        EXPECT_EQ(m.init(4, float(cells)), kNavSuccess);
        W::Tile tile = Grid(0, 0, cells, 1);
        for (int w : walls)
            tile.polygons[w].flags = 2;
        if (cost != -2.0f && !walls.empty())
        {
            // A connection across the walls, from the first cell to the one after them.
            W::OffMeshConnection con;
            con.start[0] = 0.5f, con.start[2] = 0.5f;
            // With walls {1} this is 2.5, the middle of cell 2, so a cell has to follow the last
            // wall.
            con.end[0] = float(walls.back()) + 1.5f, con.end[2] = 0.5f;
            con.costOverride = cost;
            tile.offMesh.push_back(con);
        }
        EXPECT_EQ(m.add(tile), kNavSuccess);
        query = dtCreateNavMeshQuery(m.mesh, nodes);
    }
    // This body runs before the members are destroyed, so the query goes while its mesh still
    // exists.
    ~Corridor() { dtDestroyNavMeshQuery(query); }
    NavPolyRef cell(int i) const { return m.mesh->tileReference(m.tile(0, 0)) | NavPolyRef(i); }
};

// run is the last status of the loop and equals begin when no continue was needed.
struct Search
{
    NavStatus begin = 0, run = 0, finish = 0;
    std::vector<NavPolyRef> path;
};

// slice is the number of iterations per continue, so a small one splits the search over many
// calls. The loop is skipped if begin has already succeeded or failed. Finish is called in either
// case, and the path is trimmed to the count it reports.
Search RunSearch(dtNavMeshQuery* q, NavPolyRef start, NavPolyRef end, const float* a, const float* b,
           const dtQueryFilter& filter, int capacity = 32, int slice = 65535)
{
    Search s;
    s.begin = q->beginPathSearch(start, end, a, b, &filter);
    s.run = s.begin;
    while (NavInProgress(s.run))
        s.run = q->continuePathSearch(slice, nullptr);
    s.path.resize(size_t(capacity));
    int n = 0;
    s.finish = q->finishPathSearch(s.path.data(), &n, capacity);
    s.path.resize(size_t(n));
    return s;
}

struct PathCase
{
    std::string name;
    std::function<void()> check;
};

TEST(NavMeshPathSearch, Searches)
{
    const float a[3] = {0.5f, 0, 0.5f};
    const std::vector<PathCase> cases = {
        {"start and end in one polygon: begin answers 0x40000000 and the path is that one reference",
         [&] {
             Corridor c(4);
             const float b[3] = {0.7f, 0, 0.3f};
             const Search s = RunSearch(c.query, c.cell(0), c.cell(0), a, b, c.filter);
             EXPECT_EQ(s.begin, kNavSuccess);
             EXPECT_EQ(s.finish, kNavSuccess);
             EXPECT_EQ(s.path, (std::vector<NavPolyRef>{c.cell(0)}));
         }},
        {"an unreachable end: success with 0x40, ending where the closest point lies nearest to the end",
         [&] {
             // Cell 2 is a wall and there is no connection, so cells 3 and 4 are out of reach. Of
             // cells 0 and 1 the second lies nearer to x 4.5, and the corridor ends there.
             Corridor c(5, {2}, 64, -2.0f);
             const float b[3] = {4.5f, 0, 0.5f};
             const Search s = RunSearch(c.query, c.cell(0), c.cell(4), a, b, c.filter);
             EXPECT_EQ(s.finish, kNavSuccess | kNavPartialResult);
             EXPECT_EQ(s.path, (std::vector<NavPolyRef>{c.cell(0), c.cell(1)}));
         }},
        {"a path of exactly the capacity's length answers 0x10",
         [&] {
             Corridor c(4);
             const float b[3] = {3.5f, 0, 0.5f};
             const Search exact = RunSearch(c.query, c.cell(0), c.cell(3), a, b, c.filter, 4);
             // The bit says that the buffer is full, not that the path was cut: 4 entries fit
             // exactly and still set it. With room for 2 the corridor keeps its front part.
             EXPECT_EQ(exact.finish, kNavSuccess | kNavBufferTooSmall);
             EXPECT_EQ(exact.path.size(), 4u);
             const Search cut = RunSearch(c.query, c.cell(0), c.cell(3), a, b, c.filter, 2);
             EXPECT_EQ(cut.finish, kNavSuccess | kNavBufferTooSmall);
             EXPECT_EQ(cut.path, (std::vector<NavPolyRef>{c.cell(0), c.cell(1)}));
             const Search room = RunSearch(c.query, c.cell(0), c.cell(3), a, b, c.filter, 5);
             EXPECT_EQ(room.finish, kNavSuccess);
             EXPECT_EQ(room.path.size(), 4u);
         }},
        {"a pool that fills: 0x20, and the search ends with what it reached",
         [&] {
             // Three nodes serve cells 0, 1 and 2. Cell 3 gets none, so the search stops short of
             // cell 5.
             Corridor c(6, {}, 3);
             const float b[3] = {5.5f, 0, 0.5f};
             const Search s = RunSearch(c.query, c.cell(0), c.cell(5), a, b, c.filter);
             EXPECT_EQ(s.run & kNavOutOfNodes, kNavOutOfNodes);
             EXPECT_EQ(s.finish, kNavSuccess | kNavOutOfNodes | kNavPartialResult);
             EXPECT_EQ(s.path, (std::vector<NavPolyRef>{c.cell(0), c.cell(1), c.cell(2)}));
         }},
        {"a start excluded by the filter answers 0x80000000; a stale reference 0x80000008",
         [&] {
             Corridor c(4, {0}, 64, -2.0f);
             const float b[3] = {3.5f, 0, 0.5f};
             EXPECT_EQ(c.query->beginPathSearch(c.cell(0), c.cell(3), a, b, &c.filter), kNavFailure);
             // The failed begin leaves no search to go on with, so continue fails as well.
             EXPECT_EQ(c.query->continuePathSearch(10, nullptr), kNavFailure);
             // 3 | 8 is 11, an index past the tile's four polygons.
             EXPECT_EQ(c.query->beginPathSearch(c.cell(1), c.cell(3) | 8, a, b, &c.filter), kNavInvalidParam);
             EXPECT_EQ(c.query->beginPathSearch(0, c.cell(3), a, b, &c.filter), kNavInvalidParam);
             NavPolyRef path[4];
             // Starts at 9 to show that a failing finish still sets the count to 0.
             int n = 9;
             EXPECT_EQ(c.query->finishPathSearch(path, &n, 4), kNavFailure);
             EXPECT_EQ(n, 0);
         }},
        {"a start tile removed between two continues answers 0x80000000",
         [&] {
             TestMesh m;
             ASSERT_EQ(m.init(), kNavSuccess);
             NavPolyRef startTile = 0;
             ASSERT_EQ(m.add(Grid(0, 0), &startTile), kNavSuccess);
             ASSERT_EQ(m.add(Grid(1, 0)), kNavSuccess);
             dtNavMeshQuery* q = dtCreateNavMeshQuery(m.mesh, 64);
             dtQueryFilter filter;
             const float b[3] = {3.5f, 0, 1.5f};
             const NavPolyRef end = m.mesh->tileReference(m.tile(1, 0)) | 3u;
             // startTile doubles as the reference of polygon 0, since index 0 adds no bits.
             ASSERT_EQ(q->beginPathSearch(startTile, end, a, b, &filter), kNavInProgress);
             // One iteration is too few to reach the end, so the search is still open when its
             // start tile goes. The next continue has to notice that.
             ASSERT_EQ(q->continuePathSearch(1, nullptr), kNavInProgress);
             ASSERT_EQ(m.mesh->removeTile(startTile, nullptr, nullptr), kNavSuccess);
             EXPECT_EQ(q->continuePathSearch(1, nullptr), kNavFailure);
             dtDestroyNavMeshQuery(q);
         }},
        {"a connection with cost override 0 costs only the distances in its end polygons",
         [&] {
             for (float override : {0.0f, -1.0f})
             {
                 SCOPED_TRACE(override);
                 Corridor c(3, {1}, 64, override);
                 const NavPolyRef connection = c.m.mesh->encodeLinkRef(0, 0);
                 const float start[3] = {0.2f, 0, 0.5f}, end[3] = {2.8f, 0, 0.5f};
                 const Search s = RunSearch(c.query, c.cell(0), c.cell(2), start, end, c.filter);
                 ASSERT_EQ(s.finish, kNavSuccess);
                 EXPECT_EQ(s.path, (std::vector<NavPolyRef>{c.cell(0), connection, c.cell(2)}));
                 const NavNode* last = c.query->mainPool()->findNode(c.cell(2));
                 ASSERT_NE(last, nullptr);
                 // Walking from 0.2 to 0.5 and from 2.5 to 2.8 costs 0.3 + 0.3 = 0.6. Without an
                 // override the connection's own length of 2 is added, which gives 2.6.
                 EXPECT_NEAR(last->cost, override == 0.0f ? 0.6f : 2.6f, 1e-5f);
             }
         }},
        {"a portal shorter than 0.01 puts the node on its left point",
         [&] {
             TestMesh m;
             ASSERT_EQ(m.init(), kNavSuccess);
             // Two polygons meeting along 5 mm of the line x = 1.
             W::Tile tile;
             // The polygons share vertices 2 and 3, at z 0.5025 and 0.4975, a portal 0.005 long.
             // Vertex 2 is its left point, where the node is expected.
             tile.verts = {0, 0, 0, 0, 0, 1, 1, 0, 0.5025f, 1, 0, 0.4975f, 2, 0, 1, 2, 0, 0};
             W::Polygon left, right;
             left.verts = {0, 1, 2, 3};
             left.neighbours = {0, 0, W::Internal(1), 0};
             right.verts = {3, 2, 4, 5};
             right.neighbours = {W::Internal(0), 0, 0, 0};
             tile.polygons = {left, right};
             ASSERT_EQ(m.add(tile), kNavSuccess);
             dtNavMeshQuery* q = dtCreateNavMeshQuery(m.mesh, 16);
             const NavPolyRef base = m.mesh->tileReference(m.tile(0, 0));
             const float start[3] = {0.2f, 0, 0.2f}, end[3] = {1.8f, 0, 0.5f};
             const Search s = RunSearch(q, base | 0u, base | 1u, start, end, dtQueryFilter());
             ASSERT_EQ(s.path.size(), 2u);
             const NavNode* node = q->mainPool()->findNode(base | 1u);
             ASSERT_NE(node, nullptr);
             EXPECT_FLOAT_EQ(node->pos[0], 1.0f);
             EXPECT_FLOAT_EQ(node->pos[2], 0.5025f);
             dtDestroyNavMeshQuery(q);
         }},
        {"a wide portal puts the node at the point nearest the parent, held off the ends",
         [&] {
             Corridor c(2);
             const float start[3] = {0.5f, 0, 0.0f}, end[3] = {1.5f, 0, 0.5f};
             const Search s = RunSearch(c.query, c.cell(0), c.cell(1), start, end, c.filter);
             ASSERT_EQ(s.path.size(), 2u);
             const NavNode* node = c.query->mainPool()->findNode(c.cell(1));
             EXPECT_FLOAT_EQ(node->pos[0], 1.0f);
             // The portal is the line x = 1 with z from 0 to 1. The point nearest to the start
             // would be its very end, (1, 0), so the node is held 0.05 away from it.
             EXPECT_NEAR(node->pos[2], 0.05f, 1e-6f);
         }},
        {"ten-iteration slices reach the same corridor as one call of 65535",
         [&] {
             TestMesh m;
             ASSERT_EQ(m.init(4, 8.0f), kNavSuccess);
             W::Tile tile = Grid(0, 0, 8, 8);
             // A wall across the middle with one gap at its east end.
             for (int col = 0; col < 7; ++col)
                 tile.polygons[W::QuadIndex(col, 4, 8)].flags = 2;
             ASSERT_EQ(m.add(tile), kNavSuccess);
             dtNavMeshQuery* q = dtCreateNavMeshQuery(m.mesh, 256);
             dtQueryFilter filter;
             filter.areaMask = 1;
             const NavPolyRef base = m.mesh->tileReference(m.tile(0, 0));
             const float start[3] = {0.5f, 0, 0.5f}, end[3] = {0.5f, 0, 7.5f};
             const NavPolyRef from = base | NavPolyRef(W::QuadIndex(0, 0, 8));
             const NavPolyRef to = base | NavPolyRef(W::QuadIndex(0, 7, 8));
             const Search whole = RunSearch(q, from, to, start, end, filter, 64, 65535);
             // The same query serves again, as begin starts a new search. The route has more than
             // 20 cells, so 10 iterations cannot finish it and the search has to stop and resume
             // without changing its result.
             const Search sliced = RunSearch(q, from, to, start, end, filter, 64, 10);
             ASSERT_EQ(whole.finish, kNavSuccess);
             EXPECT_EQ(sliced.finish, kNavSuccess);
             EXPECT_EQ(sliced.path, whole.path);
             EXPECT_EQ(whole.path.front(), from);
             EXPECT_EQ(whole.path.back(), to);
             // Seven columns east, seven rows up and seven columns back make 22 cells at the
             // least. The bound of 15 is loose, but it rules out the straight way of 8 cells
             // through the wall.
             EXPECT_GE(whole.path.size(), 15u);
             dtDestroyNavMeshQuery(q);
         }},
        {"a partial finish ends the corridor at its last entry the search reached",
         [&] {
             Corridor c(4);
             const float b[3] = {3.5f, 0, 0.5f};
             ASSERT_EQ(c.query->beginPathSearch(c.cell(0), c.cell(3), a, b, &c.filter), kNavInProgress);
             // The first iteration expands cell 0 and finds cell 1, the second expands cell 1 and
             // finds cell 2. Cell 3 has no node yet, so the corridor is cut after cell 2.
             c.query->continuePathSearch(2, nullptr);
             const NavPolyRef existing[4] = {c.cell(0), c.cell(1), c.cell(2), c.cell(3)};
             NavPolyRef path[8];
             int n = 0;
             EXPECT_EQ(c.query->finishPartialPathSearch(existing, 4, path, &n, 8), kNavSuccess);
             ASSERT_EQ(n, 3);
             EXPECT_EQ(path[2], c.cell(2));
             // An empty corridor offers no entry to end on, so this is a failure, not an empty
             // success.
             EXPECT_EQ(c.query->finishPartialPathSearch(existing, 0, path, &n, 8), kNavFailure);
         }},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

TEST(NavMeshPathSearch, DynamicLinksAreSearchedThroughTheirExtraLinks)
{
    // The -2 leaves out the stored connection, so the dynamic link added next is the sole way past
    // the wall in cell 1.
    Corridor c(3, {1}, 64, -2.0f);
    const float from[3] = {0.5f, 0, 0.5f}, to[3] = {2.5f, 0, 0.5f};
    const NavPolyRef link = c.m.mesh->addDynamicOffMeshLink(from, to, 0, 0, 0);
    ASSERT_NE(link, 0u);
    const float start[3] = {0.2f, 0, 0.5f}, end[3] = {2.8f, 0, 0.5f};
    const Search there = RunSearch(c.query, c.cell(0), c.cell(2), start, end, c.filter);
    EXPECT_EQ(there.finish, kNavSuccess);
    EXPECT_EQ(there.path, (std::vector<NavPolyRef>{c.cell(0), link, c.cell(2)}));
    float left[3], right[3];
    uint8_t ft, tt;
    // The portal into the link lies at its start point, x 0.5, and the portal out of it at its end
    // point, x 2.5. The type outputs tell which of the two sides is the link.
    ASSERT_EQ(c.query->findPortal(c.cell(0), link, left, right, &ft, &tt), kNavSuccess);
    EXPECT_EQ(tt, kNavPolyTypeOffMesh);
    EXPECT_FLOAT_EQ(left[0], 0.5f);
    ASSERT_EQ(c.query->findPortal(link, c.cell(2), left, right, &ft, &tt), kNavSuccess);
    EXPECT_EQ(ft, kNavPolyTypeOffMesh);
    EXPECT_FLOAT_EQ(right[0], 2.5f);
    // One way only: the way back is partial.
    const Search back = RunSearch(c.query, c.cell(2), c.cell(0), end, start, c.filter);
    EXPECT_EQ(back.finish, kNavSuccess | kNavPartialResult);
    // No link leads out of cell 2, so the corridor is the start polygon alone.
    EXPECT_EQ(back.path, (std::vector<NavPolyRef>{c.cell(2)}));
}
} // namespace
