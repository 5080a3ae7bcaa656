/*
 * Runs the corner extraction of a navigation query on small hand-made meshes and compares points,
 * flags, references and status bits with worked values. The corridor of polygon references comes
 * from a real sliced search, so a broken search fails these tests too. That corridor, at times
 * altered by hand, goes to findCorners through a wrapper that trims the output to the reported
 * count. The cases are closures in a table; each builds its own mesh and query, so their order
 * does not matter.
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

// The arrays run in parallel: corner i has its x, y, z from points[3 * i], one flag byte and one
// reference. The flags seen below are 1 for the start, 2 for the end, 4 for entering a connection
// and 0 for a plain bend.
struct Corners
{
    NavStatus status = 0;
    std::vector<float> points;
    std::vector<uint8_t> flags;
    std::vector<NavPolyRef> refs;
    int count() const { return int(flags.size()); }
    float x(int i) const { return points[size_t(i) * 3]; }
    float z(int i) const { return points[size_t(i) * 3 + 2]; }
};

// The buffers get room for capacity corners before the call and shrink to the count written after
// it. That count starts at 0, so a call that writes nothing yields empty arrays; check count()
// before indexing.
Corners FindCorners(const dtNavMeshQuery* q, const float* start, const float* end, const std::vector<NavPolyRef>& path,
                    int capacity)
{
    Corners c;
    c.points.resize(size_t(capacity) * 3);
    c.flags.resize(size_t(capacity));
    c.refs.resize(size_t(capacity));
    int n = 0;
    c.status = q->findCorners(start, end, path.data(), int(path.size()), c.points.data(), c.flags.data(),
                              c.refs.data(), &n, capacity);
    c.points.resize(size_t(n) * 3);
    c.flags.resize(size_t(n));
    c.refs.resize(size_t(n));
    return c;
}

// Runs begin, continue and finish in the order the query needs. Begin must answer in progress, so
// from and to have to be different polygons. The checks are EXPECT because ASSERT macros need a
// void function.
std::vector<NavPolyRef> SearchPath(dtNavMeshQuery* q, NavPolyRef from, NavPolyRef to, const float* a, const float* b,
                                   const dtQueryFilter& filter)
{
    std::vector<NavPolyRef> path(64);
    EXPECT_EQ(q->beginPathSearch(from, to, a, b, &filter), kNavInProgress);
    EXPECT_EQ(q->continuePathSearch(65535, nullptr), kNavSuccess);
    int n = 0;
    EXPECT_EQ(q->finishPathSearch(path.data(), &n, 64), kNavSuccess);
    path.resize(size_t(n));
    return path;
}

// Three columns by five rows; rows 1 and 3 are walls but for one opening each, at the east end of
// row 1 and the west end of row 3: the path from the south-west cell to the north-east one winds.
struct Snake
{
    TestMesh m;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    std::vector<NavPolyRef> path;
    const float start[3] = {0.5f, 0, 0.5f};
    const float end[3] = {2.5f, 0, 4.5f};

    Snake()
    {
        // A cell passes if its flags share a bit with this mask. Cells set to 2 below share none
        // with 1, so the search goes round them.
        filter.areaMask = 1;
        EXPECT_EQ(m.init(4, 5.0f), kNavSuccess);
        W::Tile tile = Grid(0, 0, 3, 5);
        for (int c : {0, 1})
            tile.polygons[W::QuadIndex(c, 1, 3)].flags = 2;
        for (int c : {1, 2})
            tile.polygons[W::QuadIndex(c, 3, 3)].flags = 2;
        EXPECT_EQ(m.add(tile), kNavSuccess);
        query = dtCreateNavMeshQuery(m.mesh, 64);
        const NavPolyRef base = m.mesh->tileReference(m.tile(0, 0));
        // The route is 11 cells: east along row 0, up through (2, 1), west along row 2, up through
        // (0, 3) and east along row 4.
        path = SearchPath(query, base | 0u, base | NavPolyRef(W::QuadIndex(2, 4, 3)), start, end, filter);
    }
    ~Snake() { dtDestroyNavMeshQuery(query); }
};

struct CornerCase
{
    std::string name;
    std::function<void()> check;
};

TEST(NavMeshCorners, Corners)
{
    const std::vector<CornerCase> cases = {
        {"the funnel bends at the wall corners in walking order",
         [] {
             Snake s;
             const Corners c = FindCorners(s.query, s.start, s.end, s.path, 8);
             EXPECT_EQ(c.status, kNavSuccess);
             ASSERT_EQ(c.count(), 6);
             // The route bends round the opening of row 1, x from 2 to 3, at (2, 1) and (2, 2),
             // then round that of row 3, x from 0 to 1, at (1, 3) and (1, 4).
             const float expected[6][2] = {{0.5f, 0.5f}, {2, 1}, {2, 2}, {1, 3}, {1, 4}, {2.5f, 4.5f}};
             for (int i = 0; i < 6; ++i)
             {
                 EXPECT_FLOAT_EQ(c.x(i), expected[i][0]) << i;
                 EXPECT_FLOAT_EQ(c.z(i), expected[i][1]) << i;
             }
             EXPECT_EQ(c.flags, (std::vector<uint8_t>{1, 0, 0, 0, 0, 2}));
             EXPECT_EQ(c.refs.front(), s.path.front());
             EXPECT_EQ(c.refs.back(), 0u);
         }},
        {"capacity 3 writes three points and answers 0x40000010; ending exactly at the capacity too",
         [] {
             Snake s;
             const Corners three = FindCorners(s.query, s.start, s.end, s.path, 3);
             EXPECT_EQ(three.status, kNavSuccess | kNavBufferTooSmall);
             EXPECT_EQ(three.count(), 3);
             // The bit means that the buffer is full, not that a corner was lost: all 6 fit here
             // and it is still set. The 8 slots in the case above leave room and give plain
             // success.
             const Corners exact = FindCorners(s.query, s.start, s.end, s.path, 6);
             EXPECT_EQ(exact.status, kNavSuccess | kNavBufferTooSmall);
             EXPECT_EQ(exact.count(), 6);
             EXPECT_EQ(exact.flags.back(), dtNavMeshQuery::kCornerEnd);
         }},
        {"a one-entry corridor gives start and end; start equal to end gives one end point",
         [] {
             Snake s;
             const float a[3] = {0.2f, 0, 0.5f}, b[3] = {0.8f, 0, 0.3f};
             const Corners two = FindCorners(s.query, a, b, {s.path[0]}, 4);
             EXPECT_EQ(two.status, kNavSuccess);
             EXPECT_EQ(two.flags, (std::vector<uint8_t>{1, 2}));
             EXPECT_FLOAT_EQ(two.x(1), 0.8f);
             const Corners one = FindCorners(s.query, a, a, {s.path[0]}, 4);
             EXPECT_EQ(one.status, kNavSuccess);
             EXPECT_EQ(one.flags, (std::vector<uint8_t>{2}));
             EXPECT_EQ(one.refs, (std::vector<NavPolyRef>{0}));
         }},
        {"an agent closer than 0.001 to the first portal gets no corner at its feet",
         [] {
             Snake s;
             // Standing on the edge between the first two cells of the winding path, by the wall's corner.
             const float onPortal[3] = {1.0f, 0, 0.9995f};
             const Corners c = FindCorners(s.query, onPortal, s.end, s.path, 8);
             EXPECT_EQ(c.status, kNavSuccess);
             ASSERT_GE(c.count(), 2);
             // Index 0 is the start itself. The wall corner (1, 1) is 0.0005 away and must not
             // show up; the next point is the bend at (2, 1).
             EXPECT_FLOAT_EQ(c.x(1), 2.0f);
             EXPECT_FLOAT_EQ(c.z(1), 1.0f);
         }},
        {"a corridor with a gap ends partial at the closest boundary point of the last good polygon",
         [] {
             Snake s;
             // Cell (1, 0) shares no edge with the last cell, so there is no portal to cross after
             // the second entry.
             const std::vector<NavPolyRef> broken = {s.path[0], s.path[1], s.path.back()};
             const Corners c = FindCorners(s.query, s.start, s.end, broken, 8);
             EXPECT_EQ(c.status, kNavSuccess | kNavPartialResult);
             ASSERT_EQ(c.count(), 2);
             // Flag 0 instead of 2 tells the caller that the real end was not reached.
             EXPECT_EQ(c.flags.back(), 0);
             EXPECT_EQ(c.refs.back(), s.path[1]);
             // Cell (1, 0): its corner nearest the end at (2.5, 4.5) is (2, 1).
             EXPECT_FLOAT_EQ(c.x(1), 2.0f);
             EXPECT_FLOAT_EQ(c.z(1), 1.0f);
             const Corners cut = FindCorners(s.query, s.start, s.end, broken, 2);
             EXPECT_EQ(cut.status, kNavSuccess | kNavPartialResult | kNavBufferTooSmall);
         }},
        {"a corridor starting with 0 fails with 0x80000008 and count 0",
         [] {
             Snake s;
             const Corners c = FindCorners(s.query, s.start, s.end, {0, s.path[1]}, 8);
             EXPECT_EQ(c.status, kNavInvalidParam);
             EXPECT_EQ(c.count(), 0);
         }},
        {"entering a connection gives flag 4 with the connection's reference",
         [] {
             TestMesh m;
             ASSERT_EQ(m.init(4, 3.0f), kNavSuccess);
             W::Tile tile = Grid(0, 0, 3, 1);
             // With the middle cell walled off, the connection is the one way from cell 0 to cell
             // 2, so the path is cell, connection, cell.
             tile.polygons[1].flags = 2;
             W::OffMeshConnection con;
             con.start[0] = 0.5f, con.start[2] = 0.5f;
             con.end[0] = 2.5f, con.end[2] = 0.5f;
             tile.offMesh.push_back(con);
             ASSERT_EQ(m.add(tile), kNavSuccess);
             dtNavMeshQuery* q = dtCreateNavMeshQuery(m.mesh, 16);
             dtQueryFilter filter;
             filter.areaMask = 1;
             const NavPolyRef base = m.mesh->tileReference(m.tile(0, 0));
             const float a[3] = {0.2f, 0, 0.8f}, b[3] = {2.8f, 0, 0.2f};
             const std::vector<NavPolyRef> path = SearchPath(q, base | 0u, base | 2u, a, b, filter);
             ASSERT_EQ(path.size(), 3u);
             const Corners c = FindCorners(q, a, b, path, 8);
             EXPECT_EQ(c.status, kNavSuccess);
             ASSERT_EQ(c.count(), 4);
             // Start, take-off at x 0.5, landing at x 2.5, end. The landing is a plain corner that
             // carries the reference of the cell it lands in.
             EXPECT_EQ(c.flags, (std::vector<uint8_t>{1, 4, 0, 2}));
             EXPECT_EQ(c.refs[1], m.mesh->encodeLinkRef(0, 0));
             EXPECT_FLOAT_EQ(c.x(1), 0.5f);
             EXPECT_FLOAT_EQ(c.x(2), 2.5f);
             EXPECT_EQ(c.refs[2], base | 2u);
             dtDestroyNavMeshQuery(q);
         }},
    };
    // A failed ASSERT returns from its own closure only, so the cases after it still run; the
    // trace adds the case's name to the failure message.
    for (const CornerCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.check();
    }
}
} // namespace
