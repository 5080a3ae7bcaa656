/*
 * Checks the hashed grid that maps boxes to 16-bit ids, both along its bucket chains and in the
 * layout that sortByCell builds. A grid goes through create, init, reset with the cell sizes,
 * inserts and then queries, and is given back through destroy. The first test is a table of small
 * hand-counted cases. The second records answers from the chains for fixed pseudo-random boxes and
 * requires the same ids in the same order after sorting.
 */
#include "Runtime/Navigation/Crowd/CrowdGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// One row of the table below: check receives a grid that was created but not yet given a capacity,
// so each case calls init itself.
struct GridCase
{
    std::string name;
    std::function<void(CrowdGrid&)> check;
};

std::vector<uint16_t> Query(const CrowdGrid& grid, float minx, float minz, float maxx, float maxz, unsigned flags,
                            int maxIds = 64)
{
    // At least one element is allocated so that data() points at real storage even for a limit of
    // 0. The vector is then cut to the count query returned, which keeps the ids in scan order.
    std::vector<uint16_t> ids(size_t(maxIds > 0 ? maxIds : 1));
    ids.resize(size_t(grid.query(minx, minz, maxx, maxz, ids.data(), maxIds, flags)));
    return ids;
}

TEST(CrowdGrid, Grid)
{
    const std::vector<GridCase> cases = {
        {"capacity 32 gives 32 buckets and 33 gives 64",
         [](CrowdGrid& g) {
             ASSERT_TRUE(g.init(32));
             EXPECT_EQ(g.bucketCount(), 32);
             // init may be called again on the same grid. The buckets are the next power of two
             // not below the capacity: 32 stays 32, 33 becomes 64.
             ASSERT_TRUE(g.init(33));
             EXPECT_EQ(g.bucketCount(), 64);
             ASSERT_TRUE(g.init(100000));
             // A request for 100000 is cut to 65535, the largest 16-bit value.
             EXPECT_EQ(g.capacity(), 65535);
         }},
        {"inserting beyond the capacity drops the last boxes but widens the bounds",
         [](CrowdGrid& g) {
             ASSERT_TRUE(g.init(2));
             g.reset(1.0f, 1.0f);
             g.insert(5, 0.5f, 0.5f, 1.5f, 1.5f); // four cells, room for two
             EXPECT_EQ(g.itemCount(), 2);
             // Elements 2 and 3 are the highest cell in x and z. Both reach 1 although the entries
             // for part of the box were dropped.
             EXPECT_EQ(g.bounds()[2], 1);
             EXPECT_EQ(g.bounds()[3], 1);
             EXPECT_EQ(Query(g, 0.2f, 0.2f, 1.8f, 0.8f, 0), (std::vector<uint16_t>{5}));
             // Cell (0, 1) lies inside the widened bounds but its entry found no room, so the
             // query comes back empty, while the row at z 0 above still answers.
             EXPECT_TRUE(Query(g, 0.2f, 1.2f, 0.8f, 1.8f, 0).empty());
         }},
        {"a box outside the bounds in one axis finds nothing",
         [](CrowdGrid& g) {
             ASSERT_TRUE(g.init(16));
             g.reset(1.0f, 1.0f);
             g.insert(1, 0.2f, 0.2f, 0.8f, 0.8f);
             EXPECT_EQ(Query(g, 0.2f, 0.2f, 0.8f, 0.8f, 0), (std::vector<uint16_t>{1}));
             // The x range matches the box; z falls in cell 3, past the highest occupied cell 0.
             EXPECT_TRUE(Query(g, 0.2f, 3.2f, 0.8f, 3.8f, 0).empty());
             CrowdGrid* empty = CrowdGrid::create();
             ASSERT_TRUE(empty->init(4));
             // This grid had neither reset nor an insert, and a query must still return nothing.
             EXPECT_TRUE(Query(*empty, -10, -10, 10, 10, 0).empty());
             CrowdGrid::destroy(empty);
         }},
        {"flags 3 scan from the highest x and z downward",
         [](CrowdGrid& g) {
             ASSERT_TRUE(g.init(16));
             g.reset(1.0f, 1.0f);
             // One small box per cell: 1 at (0, 0), 2 at (1, 0), 3 at (0, 1) and 4 at (1, 1), so
             // the order of the ids shows the order of the scan.
             g.insert(1, 0.4f, 0.4f, 0.6f, 0.6f);
             g.insert(2, 1.4f, 0.4f, 1.6f, 0.6f);
             g.insert(3, 0.4f, 1.4f, 0.6f, 1.6f);
             g.insert(4, 1.4f, 1.4f, 1.6f, 1.6f);
             EXPECT_EQ(Query(g, 0, 0, 1.9f, 1.9f, 0), (std::vector<uint16_t>{1, 2, 3, 4}));
             EXPECT_EQ(Query(g, 0, 0, 1.9f, 1.9f, 3), (std::vector<uint16_t>{4, 3, 2, 1}));
             // Bit 1 reverses x inside each row and bit 2 reverses the rows in z. With neither, x
             // runs fastest and both go upward.
             EXPECT_EQ(Query(g, 0, 0, 1.9f, 1.9f, 1), (std::vector<uint16_t>{2, 1, 4, 3}));
             // The limit cuts the scan short: the full order would be 3, 4, 1, 2, so the flags
             // decide which ids survive it.
             EXPECT_EQ(Query(g, 0, 0, 1.9f, 1.9f, 2, 2), (std::vector<uint16_t>{3, 4}));
         }},
        {"a box over four cells returns each id once",
         [](CrowdGrid& g) {
             ASSERT_TRUE(g.init(16));
             g.reset(1.0f, 1.0f);
             g.insert(7, 0.5f, 0.5f, 1.5f, 1.5f);
             g.insert(8, 1.2f, 1.2f, 1.4f, 1.4f);
             // Four entries for box 7 and one for box 8, which lies wholly in cell (1, 1).
             EXPECT_EQ(g.itemCount(), 5);
             EXPECT_EQ(Query(g, 0.1f, 0.1f, 1.9f, 1.9f, 0), (std::vector<uint16_t>{7, 8}));
         }},
        {"still agents of radius 0.00001 spread over 100 m all land in cells of their own",
         [](CrowdGrid& g) {
             // Their swept extent alone (0.00002 m) would put an agent 100 m out at cell 5 000 000.
             const float size = CrowdGrid::cellSizeFor(0.00002f, 100.0f);
             // The cell size must grow with the extent of the crowd so that 100 m still fits in
             // the range of cell indices.
             EXPECT_GE(size * CrowdGrid::kCellRange, 100.0f);
             // A box narrower than a cell can touch at most four cells, at a corner, so 101 agents
             // need room for 404 entries.
             ASSERT_TRUE(g.init(4 * 101));
             g.reset(size, size);
             const float r = 0.00001f;
             for (int i = 0; i <= 100; ++i)
                 g.insert(uint16_t(i), float(i) - r, 50.0f - r, float(i) + r, 50.0f + r);
             // 32767 is the largest signed 16-bit value.
             EXPECT_LE(g.bounds()[2], 32767);
             for (int i = 0; i <= 100; ++i)
                 EXPECT_EQ(Query(g, float(i) - r, 50.0f - r, float(i) + r, 50.0f + r, 0),
                           (std::vector<uint16_t>{uint16_t(i)}))
                     << i;
         }},
    };
    for (const GridCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CrowdGrid* grid = CrowdGrid::create();
        ASSERT_NE(grid, nullptr);
        // A failed ASSERT inside check returns from the lambda alone, so the grid is still
        // destroyed below.
        c.check(*grid);
        CrowdGrid::destroy(grid);
    }
}
} // namespace

namespace
{
// The same boxes and queries answered along the bucket chains and from the layout by cell.
TEST(CrowdGrid, LayoutByCellAnswersAsTheChains)
{
    // Options for one run: which extra boxes are inserted, and in sorted whether sortByCell is
    // expected to produce a layout. Where it does not, queries must go on answering from the
    // chains.
    struct LayoutCase
    {
        std::string name;
        int capacity;
        float cell;
        bool repeatAnId;
        bool farBox;
        bool sorted;
    };
    // A side of up to 3 covers about 2.5 cells on average, so 400 boxes need roughly 2500 entries:
    // 4000 holds them and 700 does not.
    const std::vector<LayoutCase> cases = {
        {"boxes over one to nine cells", 4000, 1.0f, false, false, true},
        {"the capacity reached part way through a box", 700, 1.0f, false, false, false},
        {"an id inserted twice", 4000, 1.0f, true, false, false},
        {"bounds too wide for a table", 4000, 1.0f, false, true, false},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CrowdGrid* grid = CrowdGrid::create();
        ASSERT_TRUE(grid->init(c.capacity));
        grid->reset(c.cell, c.cell);
        // A fixed seed gives each case and each run the same boxes and queries.
        uint32_t seed = 7;
        auto next = [&seed](float range) {
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits fit a float exactly, so the quotient lies in [0, 1) before it is
            // scaled. The unsigned multiplication above wraps by definition.
            return float(seed >> 8) / float(1u << 24) * range;
        };
        for (int i = 0; i < 400; ++i)
        {
            // Initialisers in one declaration run from left to right, so the four draws have a
            // fixed order; as arguments of a single call they would not.
            const float x = next(40.0f), z = next(40.0f), w = next(3.0f), h = next(3.0f);
            grid->insert(uint16_t(i), x, z, x + w, z + h);
        }
        // Id 3 is already in from the loop, so it now stands for two separate boxes.
        if (c.repeatAnId)
            grid->insert(3, 10.0f, 10.0f, 12.5f, 11.5f);
        // One box at 9000 stretches the bounds to about 9000 cells on each axis, some 81 million
        // in all, for a handful of entries.
        if (c.farBox)
            grid->insert(400, 9000.0f, 9000.0f, 9000.5f, 9000.5f);
        std::vector<std::vector<uint16_t>> chains;
        std::vector<float> boxes;
        for (int q = 0; q < 300; ++q)
        {
            // Starting 2 below and ending up to 7 above the range of box origins lets some queries
            // reach past the occupied bounds.
            const float x = next(44.0f) - 2.0f, z = next(44.0f) - 2.0f, w = next(5.0f), h = next(5.0f);
            boxes.insert(boxes.end(), {x, z, x + w, z + h});
        }
        // 5 and 1 stop a scan early, which shows whether both ways of answering visit the ids in
        // the same order.
        const int limits[3] = {64, 5, 1};
        for (size_t q = 0; q < boxes.size(); q += 4)
            for (unsigned flags = 0; flags < 4; ++flags)
                for (int limit : limits)
                    chains.push_back(Query(*grid, boxes[q], boxes[q + 1], boxes[q + 2], boxes[q + 3], flags, limit));
        // All 3600 answers (300 queries, 4 flag values, 3 limits) had to be recorded before this
        // call, as queries may use the layout from here on.
        grid->sortByCell();
        EXPECT_EQ(grid->sortedByCell(), c.sorted);
        // Steps through the recorded answers, so the three loops must nest exactly as they did
        // when recording.
        size_t k = 0;
        for (size_t q = 0; q < boxes.size(); q += 4)
            for (unsigned flags = 0; flags < 4; ++flags)
                for (int limit : limits)
                    ASSERT_EQ(Query(*grid, boxes[q], boxes[q + 1], boxes[q + 2], boxes[q + 3], flags, limit),
                              chains[k++])
                        << "query " << q / 4 << " flags " << flags << " limit " << limit;
        // An insert after the layout goes back to the chains, which see it (when it has room).
        const bool room = grid->itemCount() < grid->capacity();
        grid->insert(401, 20.0f, 20.0f, 20.5f, 20.5f);
        // The layout is given up even when the new box found no room.
        EXPECT_FALSE(grid->sortedByCell());
        const std::vector<uint16_t> found = Query(*grid, 20.1f, 20.1f, 20.4f, 20.4f, 0);
        // room was read before the insert: a full grid drops the box, and then id 401 must be
        // absent.
        EXPECT_EQ(std::find(found.begin(), found.end(), uint16_t(401)) != found.end(), room);
        CrowdGrid::destroy(grid);
    }
}
} // namespace
