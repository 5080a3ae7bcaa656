// Navigation-mesh queries against general-purpose baselines on the same data:
// - a path search across grids of 16 to 96 tiles a side (a node pool of half the tiles, at least 512), against
//   boost::astar_search over the graph of the same polygons and links (polygon centres,
//   straight-line weights);
// - the open list's linear-scan modify, against a lazy std::priority_queue that pushes a node
//   again on each decrease and skips stale entries on pop;
// - findNearestPoly through the tile's bounding-volume tree, against a boost::geometry rtree of the
//   same polygons' bounds (nearest box, then the same closest-point step).

#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Tools/NavMeshTileWriter/NavMeshTileWriter.h"

#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <cmath>
#include <cstdint>
#include <queue>
#include <random>
#include <vector>

namespace
{
namespace W = NavMeshTileWriter;

// Tiles of one 1 m cell each. The search crosses the grid from west to east, a quarter of the grid
// north on the way: on a grid of squares many corridors cost nearly the same, so it opens about a
// quarter of the tiles (about 1100 nodes on 64 x 64).
struct GridMesh
{
    dtNavMesh* mesh = nullptr;
    // Holds the bytes handed to addTile. The destructor body destroys the mesh before this member
    // is released, so the tile data outlives its user.
    std::vector<std::vector<uint8_t>> blocks;
    int tiles = 0;

    explicit GridMesh(int n) : tiles(n)
    {
        mesh = dtCreateNavMesh();
        // One-metre tiles, n * n of them, with room for one polygon each. Every step of a search
        // therefore crosses a tile border.
        NavMeshParams params = {{0, 0, 0}, 1.0f, 1.0f, n * n, 1};
        mesh->init(params, n * n);
        const float origin[3] = {0, 0, 0};
        blocks.reserve(size_t(n * n));
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                W::Tile tile = W::QuadGrid(x, y, 1, 1, 1.0f, origin, 0.0f);
                blocks.push_back(W::Write(tile));
                mesh->addTile(blocks.back().data(), int(blocks.back().size()), 0, 0, nullptr);
            }
    }
    ~GridMesh() { dtDestroyNavMesh(mesh); }
    // Each tile has a single polygon, with index 0, so the tile's own reference also serves as
    // that polygon's reference.
    NavPolyRef cell(int cx, int cz) const
    {
        return mesh->tileReference(mesh->findTile(cx, cz, 0));
    }
};

GridMesh& Grid(int n)
{
    // The first call builds all four grids, whichever size is asked for. A size other than 16, 32
    // or 96 gets the 64 grid, so a new benchmark argument needs its own grid here.
    static GridMesh g16(16), g32(32), g64(64), g96(96);
    return n == 16 ? g16 : n == 32 ? g32 : n == 96 ? g96 : g64;
}

// Start and end cells of the crossing on an n x n grid.
int StartRow(int n)
{
    // Scales the 64-grid rows to other sizes in whole numbers: row 20 becomes 5 on 16 tiles and 30
    // on 96.
    return 20 * n / 64;
}
int EndRow(int n)
{
    // Row 36 on the 64 grid, 9 on 16 and 54 on 96, always a quarter of the side beyond StartRow.
    return 36 * n / 64;
}

void BM_NavPathSearch(benchmark::State& state)
{
    const int n = int(state.range(0));
    GridMesh& g = Grid(n);
    // Gives 512 nodes for the 16 and 32 grids, 2048 for 64 and 4608 for 96.
    dtNavMeshQuery* query = dtCreateNavMeshQuery(g.mesh, n * n / 2 > 512 ? n * n / 2 : 512);
    dtQueryFilter filter;
    filter.areaMask = 1;
    // The half metre puts both points at the centres of their cells, inside the polygons named by
    // from and to.
    const float start[3] = {0.5f, 0, float(StartRow(n)) + 0.5f}, end[3] = {float(n) - 0.5f, 0, float(EndRow(n)) + 0.5f};
    const NavPolyRef from = g.cell(0, StartRow(n)), to = g.cell(n - 1, EndRow(n));
    NavPolyRef path[2048];
    int count = 0;
    NavStatus status = 0;
    for (auto _ : state)
    {
        // The three calls belong together and in this order: begin sets up the search, continue
        // advances it and finish writes the corridor. The limit of 65535 is far above the 9216
        // polygons of the largest grid, so continue is called once.
        query->beginPathSearch(from, to, start, end, &filter);
        query->continuePathSearch(65535, nullptr);
        status = query->finishPathSearch(path, &count, 2048);
        benchmark::DoNotOptimize(count);
    }
    // The corridor's references summed, so that a changed corridor shows in the counters.
    double sum = 0;
    // Weighting by position makes the sum depend on order as well as content: low bits 5 then 7
    // give 5 + 14 = 19, while 7 then 5 give 17. The mask keeps the low 20 bits of each reference.
    for (int i = 0; i < count; ++i)
        sum += double(path[i] & 0xFFFFFu) * double(i + 1);
    state.counters["corridor"] = count;
    state.counters["corridorSum"] = sum;
    // Read before the query is destroyed; the pool still holds the nodes of the last search.
    state.counters["nodes"] = query->mainPool()->nodeCount();
    state.counters["partial"] = (status & kNavPartialResult) ? 1 : 0;
    state.counters["outOfNodes"] = (status & kNavOutOfNodes) ? 1 : 0;
    dtDestroyNavMeshQuery(query);
}
BENCHMARK(BM_NavPathSearch)->Arg(16)->Arg(32)->Arg(64)->Arg(96)->Unit(benchmark::kMicrosecond);

struct Centre
{
    float x, z;
};

void BM_BoostAStar(benchmark::State& state)
{
    const int side = int(state.range(0));
    GridMesh& g = Grid(side);
    typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                  boost::property<boost::edge_weight_t, float>>
        Graph;
    // The same polygons and links: vertex i is the tile in slot i, walls left out.
    const int n = g.tiles * g.tiles;
    Graph graph(static_cast<size_t>(n));
    std::vector<Centre> centres(static_cast<size_t>(n));
    for (int s = 0; s < g.tiles * g.tiles; ++s)
    {
        const dtMeshTile* tile = g.mesh->tileAtSlot(s);
        const NavPolygon& poly = tile->polys[0];
        Centre c = {0, 0};
        // Averages the four corners at a quarter each. Vertices are stored as three floats, and
        // the height at offset 1 is left out.
        for (int k = 0; k < 4; ++k)
        {
            c.x += tile->verts[poly.verts[k] * 3] * 0.25f;
            c.z += tile->verts[poly.verts[k] * 3 + 2] * 0.25f;
        }
        centres[size_t(s)] = c;
    }
    // A second pass, because an edge's weight needs the centres of both its ends.
    for (int s = 0; s < g.tiles * g.tiles; ++s)
    {
        const dtMeshTile* tile = g.mesh->tileAtSlot(s);
        for (int p = 0; p < 1; ++p)
        {
            // Follows the polygon's chain of links until the null link. Each tile adds its own
            // outgoing edges, so in a directed graph the way back comes from the neighbour's
            // links.
            for (uint32_t l = tile->polys[p].firstLink; l != kNavNullLink; l = tile->links[l].next)
            {
                const NavPolyRef ref = tile->links[l].ref;
                const dtMeshTile* other = nullptr;
                const NavPolygon* otherPoly = nullptr;
                g.mesh->resolveReference(ref, &other, &otherPoly);
                // The tiles lie in one array, so the distance from slot 0 is the slot number and
                // therefore the vertex number.
                const int v = int(other - g.mesh->tileAtSlot(0));
                const Centre a = centres[size_t(s)], b = centres[size_t(v)];
                boost::add_edge(size_t(s), size_t(v), std::hypot(a.x - b.x, a.z - b.z), graph);
            }
        }
    }
    auto vertexOf = [&](NavPolyRef ref) {
        return size_t(g.mesh->tileFromReference(ref) - g.mesh->tileAtSlot(0));
    };
    const size_t from = vertexOf(g.cell(0, StartRow(side))), to = vertexOf(g.cell(side - 1, EndRow(side)));
    // Thrown to leave astar_search at the goal, since the algorithm otherwise runs until its queue
    // is empty.
    struct Found
    {
    };
    struct GoalVisitor : boost::default_astar_visitor
    {
        size_t goal;
        // A pointer, because Boost passes visitors by value: a plain counter would be increased in
        // a copy and lost.
        int* discovered;
        GoalVisitor(size_t g, int* d) : goal(g), discovered(d) {}
        void discover_vertex(size_t, const Graph&) { ++*discovered; }
        // Called when a vertex is taken from the queue, not when it is first seen. By then its
        // distance is settled, whereas stopping at discovery could leave a longer route to the
        // goal.
        void examine_vertex(size_t u, const Graph&)
        {
            if (u == goal)
                throw Found();
        }
    };
    struct Distance : boost::astar_heuristic<Graph, float>
    {
        const std::vector<Centre>* centres;
        size_t goal;
        // The straight line to the goal never exceeds the true cost, since every edge is itself
        // weighted by straight-line distance. The search therefore still finds a shortest route.
        float operator()(size_t u) const
        {
            const Centre a = (*centres)[u], b = (*centres)[goal];
            return std::hypot(a.x - b.x, a.z - b.z);
        }
    };
    Distance heuristic;
    heuristic.centres = &centres;
    heuristic.goal = to;
    // The two arrays are allocated once, but astar_search resets the entries of all vertices on
    // each call, so that reset is part of the measured time.
    std::vector<size_t> predecessors(static_cast<size_t>(n));
    std::vector<float> distances(static_cast<size_t>(n));
    int discovered = 0;
    for (auto _ : state)
    {
        discovered = 0;
        try
        {
            // On reaching the goal the search ends in the catch below, and the cost of the throw
            // is timed too. The distances and predecessors written so far stay usable.
            boost::astar_search(graph, from, heuristic,
                                boost::predecessor_map(predecessors.data()).distance_map(distances.data()).visitor(GoalVisitor(to, &discovered)));
        }
        catch (const Found&)
        {
        }
        benchmark::DoNotOptimize(distances[to]);
    }
    int length = 1;
    // Counts vertices, starting at 1 for the goal itself, so from, one cell between and the goal
    // give 3. A vertex that was never reached is its own predecessor, which ends the walk.
    for (size_t v = to; v != from && predecessors[v] != v; v = predecessors[v])
        ++length;
    state.counters["corridor"] = length;
    state.counters["nodes"] = discovered;
}
BENCHMARK(BM_BoostAStar)->Arg(16)->Arg(32)->Arg(64)->Arg(96)->Unit(benchmark::kMicrosecond);

// A run of pushes, decreases and pops in the proportions of a grid search: each popped node opens
// up to three neighbours, a third of which were open already and get a lower total.
struct OpenListScript
{
    // The offset of 1 keeps a decrease of node 0 (-1) apart from a push of node 0 (0). The pop
    // value would clash only with node 999999, well above the 2048 nodes used.
    std::vector<int> ops; // >= 0: push node; -1 - i: decrease node i; -1000000: pop
    std::vector<float> totals;
};

// The fixed seed gives the same script for the same node count, so both queue benchmarks replay
// identical work.
OpenListScript MakeScript(int nodes)
{
    OpenListScript s;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> cost(0.0f, 100.0f);
    int pushed = 0;
    std::vector<int> open;
    s.totals.resize(size_t(nodes));
    while (pushed < nodes)
    {
        for (int k = 0; k < 3 && pushed < nodes; ++k)
        {
            // With nothing open the step has to be a push. This also guarantees that open has an
            // element to erase after the pop below.
            if (!open.empty() && rng() % 3 == 0)
            {
                const int i = open[rng() % open.size()];
                s.ops.push_back(-1 - i);
            }
            else
            {
                s.totals[size_t(pushed)] = cost(rng);
                open.push_back(pushed);
                s.ops.push_back(pushed++);
            }
        }
        s.ops.push_back(-1000000);
        open.erase(open.begin());
    }
    return s;
}

void BM_OpenListModify(benchmark::State& state)
{
    const int nodes = int(state.range(0));
    const OpenListScript script = MakeScript(nodes);
    std::vector<NavNode> pool(static_cast<size_t>(nodes));
    // Room for every node is enough, because the script pushes each node once and decreases it in
    // place.
    NavNodeQueue* queue = NavNodeQueue::create(nodes);
    for (auto _ : state)
    {
        queue->clear();
        // The decreases below change the totals in the pool, so they are set back first; otherwise
        // each pass would start from smaller values than the last.
        for (int i = 0; i < nodes; ++i)
            pool[size_t(i)].total = script.totals[size_t(i)];
        for (int op : script.ops)
        {
            if (op >= 0)
                queue->push(&pool[size_t(op)]);
            else if (op == -1000000)
            {
                if (!queue->empty())
                    benchmark::DoNotOptimize(queue->pop());
            }
            else
            {
                // Undoes the script's encoding: op = -4 is node 3.
                NavNode& n = pool[size_t(-1 - op)];
                // The total is lowered before modify, which gets only the node and has to place it
                // by its new value.
                n.total *= 0.9f;
                queue->modify(&n);
            }
        }
    }
    NavNodeQueue::destroy(queue);
}
BENCHMARK(BM_OpenListModify)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_LazyPriorityQueue(benchmark::State& state)
{
    const int nodes = int(state.range(0));
    const OpenListScript script = MakeScript(nodes);
    std::vector<float> totals(static_cast<size_t>(nodes));
    std::vector<char> closed(static_cast<size_t>(nodes));
    typedef std::pair<float, int> Entry;
    for (auto _ : state)
    {
        // std::greater puts the smallest total on top, with ties going to the lower node number. A
        // new queue is made on each pass, so its memory growth is timed as well.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
        totals = script.totals;
        std::fill(closed.begin(), closed.end(), 0);
        for (int op : script.ops)
        {
            if (op >= 0)
                queue.push({totals[size_t(op)], op});
            else if (op == -1000000)
            {
                while (!queue.empty())
                {
                    const Entry e = queue.top();
                    queue.pop();
                    // Skips entries for closed nodes and those with an outdated total. A node
                    // pushed at 50 and lowered to 45 has two entries: 45 is taken and 50 is
                    // dropped later. Comparing floats exactly works because each entry holds a
                    // copy of the stored total.
                    if (closed[size_t(e.second)] || e.first != totals[size_t(e.second)])
                        continue;
                    closed[size_t(e.second)] = 1;
                    benchmark::DoNotOptimize(e);
                    break;
                }
            }
            else
            {
                const int i = -1 - op;
                totals[size_t(i)] *= 0.9f;
                // The old entry stays in the heap, so the heap can hold more entries than there
                // are nodes.
                queue.push({totals[size_t(i)], i});
            }
        }
    }
}
BENCHMARK(BM_LazyPriorityQueue)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);

// One tile of 64 x 64 cells with its tree, queried at random points with a 1 m box.
struct TreeTile
{
    dtNavMesh* mesh = dtCreateNavMesh();
    // Backs the tile inside the mesh, so it must not be resized or released before the destructor
    // has destroyed the mesh.
    std::vector<uint8_t> block;
    std::vector<float> points;
    TreeTile()
    {
        // One tile of 64 m a side with room for 64 * 64 = 4096 polygons, one for each cell.
        NavMeshParams params = {{0, 0, 0}, 64.0f, 64.0f, 1, 4096};
        mesh->init(params, 1);
        const float origin[3] = {0, 0, 0};
        W::Tile tile = W::QuadGrid(0, 0, 64, 64, 1.0f, origin, 0.0f);
        tile.tree = true;
        tile.quantFactor = 16.0f;
        block = W::Write(tile);
        mesh->addTile(block.data(), int(block.size()), 0, 0, nullptr);
        // A fixed seed, so each run queries the same 1024 points. They lie 0.3 m above the ground,
        // within the 1 m vertical extent of the search box.
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> at(0.0f, 64.0f);
        for (int i = 0; i < 1024; ++i)
        {
            points.push_back(at(rng));
            points.push_back(0.3f);
            points.push_back(at(rng));
        }
    }
    ~TreeTile() { dtDestroyNavMesh(mesh); }
};

TreeTile& Tree()
{
    // Shared by the tree and rtree benchmarks, so both query the same polygons at the same points.
    static TreeTile tile;
    return tile;
}

void BM_FindNearestPolyTree(benchmark::State& state)
{
    TreeTile& t = Tree();
    // No path is searched here, so the query is created with a node count of 0.
    dtNavMeshQuery* query = dtCreateNavMeshQuery(t.mesh, 0);
    const dtQueryFilter filter;
    // Half sizes: the box reaches 0.5 m to each side in x and z, so it usually touches four cells
    // of the grid.
    const float extents[3] = {0.5f, 1.0f, 0.5f};
    size_t i = 0;
    for (auto _ : state)
    {
        NavPolyRef ref = 0;
        float pt[3];
        query->findNearestPoly(&t.points[i], extents, filter, &ref, pt);
        benchmark::DoNotOptimize(ref);
        // Steps one point, three floats, at a time. The array holds 3072 floats, so offset 3069
        // wraps to exactly 0 and i stays on the start of a point.
        i = (i + 3) % t.points.size();
    }
    dtDestroyNavMeshQuery(query);
}
BENCHMARK(BM_FindNearestPolyTree);

void BM_BoostRTreeNearest(benchmark::State& state)
{
    namespace bg = boost::geometry;
    namespace bgi = boost::geometry::index;
    typedef bg::model::point<float, 3, bg::cs::cartesian> Point;
    typedef bg::model::box<Point> Box;
    typedef std::pair<Box, int> Value;
    TreeTile& t = Tree();
    const dtMeshTile* tile = t.mesh->tileAtSlot(0);
    std::vector<Value> values;
    for (int p = 0; p < tile->header->polyCount; ++p)
    {
        const NavPolygon& poly = tile->polys[p];
        // Starts as an inside-out box, so the first vertex replaces both corners.
        Point lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        for (int k = 0; k < poly.vertCount; ++k)
        {
            const float* v = &tile->verts[poly.verts[k] * 3];
            bg::set<0>(lo, std::min(bg::get<0>(lo), v[0]));
            bg::set<1>(lo, std::min(bg::get<1>(lo), v[1]));
            bg::set<2>(lo, std::min(bg::get<2>(lo), v[2]));
            bg::set<0>(hi, std::max(bg::get<0>(hi), v[0]));
            bg::set<1>(hi, std::max(bg::get<1>(hi), v[1]));
            bg::set<2>(hi, std::max(bg::get<2>(hi), v[2]));
        }
        // The polygon's index travels with its box, so that a hit can be turned back into a
        // reference.
        values.push_back({Box(lo, hi), p});
    }
    // Building from a range packs the tree in one go instead of inserting the boxes one by one.
    // This happens before the timed loop.
    bgi::rtree<Value, bgi::quadratic<16>> rtree(values.begin(), values.end());
    dtNavMeshQuery* query = dtCreateNavMeshQuery(t.mesh, 0);
    // The polygon index fills the low bits of a reference, so polygon 5 of this tile is base | 5.
    const NavPolyRef base = t.mesh->tileReference(tile);
    size_t i = 0;
    std::vector<Value> found;
    for (auto _ : state)
    {
        const float* p = &t.points[i];
        // Empties the vector but keeps its capacity, so later queries do not allocate for the
        // result.
        found.clear();
        // Asks for the single nearest box. The closest-point step then works on that polygon
        // alone, and its result goes to pt.
        rtree.query(bgi::nearest(Point(p[0], p[1], p[2]), 1), std::back_inserter(found));
        float pt[3];
        if (!found.empty())
            query->closestPointOnPolygon(base | NavPolyRef(found[0].second), p, pt);
        benchmark::DoNotOptimize(pt);
        i = (i + 3) % t.points.size();
    }
    dtDestroyNavMeshQuery(query);
}
BENCHMARK(BM_BoostRTreeNearest);
} // namespace

BENCHMARK_MAIN();
