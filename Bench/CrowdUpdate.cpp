// The crowd's neighbour queries for 300 to 10 000 moving agents at one density (1000 agents to a
// 100 m square): the grid rebuilt from the swept boxes and one query per agent (and the whole
// neighbour phase over it), against a boost::geometry rtree rebuilt every update and, for 1000
// agents, a naive all-pairs scan of the same boxes.

#include "Runtime/Navigation/Crowd/CrowdGrid.h"
#include "Runtime/Navigation/Crowd/CrowdNeighbours.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"

#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace
{
// Holds one fixed random crowd with its grid, and the frame data that lets the crowd's own
// functions run on it without a navmesh or a simulation step. Shared builds a crowd once per agent
// count and hands the same one to each benchmark, so the rivals search equal boxes. Nothing here
// moves the agents: every iteration rebuilds its search structure from the same positions and
// velocities, then queries it for each agent.
struct Agents
{
    int count;
    float side;
    std::vector<NavMeshCrowdAgent> agents;
    std::vector<int32_t> active;
    std::vector<dtQueryFilter> filters;
    AvoidancePreset presets[5];
    CrowdGrid* grid = CrowdGrid::create();
    CrowdFrameData frame{};

    // The side grows with the square root of the count, which holds the density at 0.1 agents per
    // square metre: 1000 agents get 100 m, 10 000 about 316 m.
    explicit Agents(int n) : count(n), side(100.0f * std::sqrt(float(n) / 1000.0f))
    {
        // A fixed seed gives the same crowd in every run, so that times and counters can be
        // compared.
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> at(0.0f, side), speed(-1.5f, 1.5f);
        agents.resize(size_t(n));
        for (int i = 0; i < n; ++i)
        {
            NavMeshCrowdAgent& a = agents[size_t(i)];
            a.position[0] = at(rng);
            a.position[2] = at(rng);
            a.velocity[0] = speed(rng);
            a.velocity[2] = speed(rng);
            a.radius = 0.5f;
            active.push_back(i);
        }
        filters.resize(size_t(n));
        grid->init(4 * n);
        // The frame keeps raw pointers into the vectors, so it is filled after they have their
        // final size; growing one later would leave it dangling.
        frame = {presets, grid, filters.data(), agents.data(), nullptr, active.data(), nullptr, n, 0};
    }
    ~Agents() { CrowdGrid::destroy(grid); }
    // Writes min x, min z, max x, max z of the path from the position to twice the velocity ahead,
    // widened by the radius. The min and max serve either direction: x = 10 with velocity -1.5 and
    // radius 0.5 gives 6.5 to 10.5.
    void box(const NavMeshCrowdAgent& a, float* b) const
    {
        const float x1 = a.position[0] + 2.0f * a.velocity[0], z1 = a.position[2] + 2.0f * a.velocity[2];
        b[0] = std::min(a.position[0], x1) - a.radius;
        b[1] = std::min(a.position[2], z1) - a.radius;
        b[2] = std::max(a.position[0], x1) + a.radius;
        b[3] = std::max(a.position[2], z1) + a.radius;
    }
};

Agents& Shared(int n)
{
    static std::map<int, std::unique_ptr<Agents>> made;
    // A count asked for the first time inserts a null pointer, which the test below fills.
    std::unique_ptr<Agents>& agents = made[n];
    if (!agents)
        agents.reset(new Agents(n));
    return *agents;
}

void BM_CrowdGridQueries(benchmark::State& state)
{
    Agents& s = Shared(int(state.range(0)));
    // Room for 64 ids, the limit passed to each query.
    uint16_t ids[64];
    for (auto _ : state)
    {
        rebuildCrowdGrid(*s.grid, s.frame, s.side);
        int total = 0;
        for (const NavMeshCrowdAgent& a : s.agents)
        {
            float b[4];
            s.box(a, b);
            total += s.grid->query(b[0], b[1], b[2], b[3], ids, 64, 0);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_CrowdGridQueries)->Arg(300)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_CrowdNeighbourPhase(benchmark::State& state)
{
    Agents& s = Shared(int(state.range(0)));
    for (auto _ : state)
    {
        rebuildCrowdGrid(*s.grid, s.frame, s.side);
        for (NavMeshCrowdAgent& a : s.agents)
            collectNeighbours(a, s.frame);
        benchmark::DoNotOptimize(s.agents[0].neighbourCount);
    }
    // What was found, so that a changed answer shows in the counters.
    double neighbours = 0, check = 0;
    for (const NavMeshCrowdAgent& a : s.agents)
        for (int k = 0; k < a.neighbourCount; ++k)
        {
            neighbours += 1;
            // Each factor is raised by one so that id 0 or time 0 still counts, and the place k
            // makes the order matter: ids 0 and 1, both at time 0, give 1 + 4 = 5, but swapped 2 +
            // 2 = 4.
            check += double(a.neighbours[k].id + 1) * double(a.neighbours[k].time + 1.0f) * double(k + 1);
        }
    state.counters["neighbours"] = neighbours;
    state.counters["check"] = check;
}
BENCHMARK(BM_CrowdNeighbourPhase)->Arg(300)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_BoostRTreeRebuiltQueries(benchmark::State& state)
{
    namespace bg = boost::geometry;
    namespace bgi = boost::geometry::index;
    typedef bg::model::point<float, 2, bg::cs::cartesian> Point;
    typedef bg::model::box<Point> Box;
    typedef std::pair<Box, int> Value;
    Agents& s = Shared(int(state.range(0)));
    const int agentCount = s.count;
    std::vector<Value> values(static_cast<size_t>(agentCount));
    std::vector<Value> found;
    for (auto _ : state)
    {
        for (int i = 0; i < agentCount; ++i)
        {
            float b[4];
            s.box(s.agents[size_t(i)], b);
            values[size_t(i)] = {Box(Point(b[0], b[1]), Point(b[2], b[3])), i};
        }
        // Building from the whole range lets boost pack the tree in one go, which is faster than
        // inserting the boxes one by one.
        bgi::rtree<Value, bgi::quadratic<16>> tree(values.begin(), values.end());
        size_t total = 0;
        for (int i = 0; i < agentCount; ++i)
        {
            // Clearing keeps the capacity, so later queries seldom allocate.
            found.clear();
            tree.query(bgi::intersects(values[size_t(i)].first), std::back_inserter(found));
            total += found.size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_BoostRTreeRebuiltQueries)->Arg(300)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_NaiveAllPairs(benchmark::State& state)
{
    Agents& s = Shared(int(state.range(0)));
    const int agentCount = s.count;
    std::vector<float> boxes(static_cast<size_t>(agentCount) * 4);
    for (auto _ : state)
    {
        for (int i = 0; i < agentCount; ++i)
            s.box(s.agents[size_t(i)], &boxes[size_t(i) * 4]);
        int total = 0;
        for (int i = 0; i < agentCount; ++i)
        {
            const float* a = &boxes[size_t(i) * 4];
            for (int j = 0; j < agentCount; ++j)
            {
                const float* b = &boxes[size_t(j) * 4];
                // Touching edges count as overlap, and j also runs over i itself, so each agent
                // adds at least one to the total, as it does in the rtree's queries.
                total += (a[0] <= b[2] && a[2] >= b[0] && a[1] <= b[3] && a[3] >= b[1]) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
// Only 1000 agents: the scan is quadratic, a million tests an iteration here and a hundred million
// at 10 000.
BENCHMARK(BM_NaiveAllPairs)->Arg(1000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
