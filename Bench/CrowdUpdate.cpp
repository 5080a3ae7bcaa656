// The crowd's neighbour queries for 1000 moving agents: the grid rebuilt from the swept boxes and
// one query per agent (and the whole neighbour phase over it), against a boost::geometry rtree
// rebuilt every update and a naive all-pairs scan of the same boxes.

#include "Runtime/Navigation/Crowd/CrowdGrid.h"
#include "Runtime/Navigation/Crowd/CrowdNeighbours.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"

#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
constexpr int kAgents = 1000;

struct Agents
{
    std::vector<NavMeshCrowdAgent> agents;
    std::vector<int32_t> active;
    std::vector<dtQueryFilter> filters;
    AvoidancePreset presets[5];
    CrowdGrid* grid = CrowdGrid::create();
    CrowdFrameData frame{};

    Agents()
    {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> at(0.0f, 100.0f), speed(-1.5f, 1.5f);
        agents.resize(kAgents);
        for (int i = 0; i < kAgents; ++i)
        {
            NavMeshCrowdAgent& a = agents[size_t(i)];
            a.position[0] = at(rng);
            a.position[2] = at(rng);
            a.velocity[0] = speed(rng);
            a.velocity[2] = speed(rng);
            a.radius = 0.5f;
            active.push_back(i);
        }
        filters.resize(kAgents);
        grid->init(4 * kAgents);
        frame = {presets, grid, filters.data(), agents.data(), nullptr, active.data(), nullptr, kAgents, 0};
    }
    ~Agents() { CrowdGrid::destroy(grid); }
    void box(const NavMeshCrowdAgent& a, float* b) const
    {
        const float x1 = a.position[0] + 2.0f * a.velocity[0], z1 = a.position[2] + 2.0f * a.velocity[2];
        b[0] = std::min(a.position[0], x1) - a.radius;
        b[1] = std::min(a.position[2], z1) - a.radius;
        b[2] = std::max(a.position[0], x1) + a.radius;
        b[3] = std::max(a.position[2], z1) + a.radius;
    }
};

Agents& Shared()
{
    static Agents agents;
    return agents;
}

void BM_CrowdGridQueries(benchmark::State& state)
{
    Agents& s = Shared();
    uint16_t ids[64];
    for (auto _ : state)
    {
        rebuildCrowdGrid(*s.grid, s.frame, 100.0f);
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
BENCHMARK(BM_CrowdGridQueries)->Unit(benchmark::kMicrosecond);

void BM_CrowdNeighbourPhase(benchmark::State& state)
{
    Agents& s = Shared();
    for (auto _ : state)
    {
        rebuildCrowdGrid(*s.grid, s.frame, 100.0f);
        for (NavMeshCrowdAgent& a : s.agents)
            collectNeighbours(a, s.frame);
        benchmark::DoNotOptimize(s.agents[0].neighbourCount);
    }
}
BENCHMARK(BM_CrowdNeighbourPhase)->Unit(benchmark::kMicrosecond);

void BM_BoostRTreeRebuiltQueries(benchmark::State& state)
{
    namespace bg = boost::geometry;
    namespace bgi = boost::geometry::index;
    typedef bg::model::point<float, 2, bg::cs::cartesian> Point;
    typedef bg::model::box<Point> Box;
    typedef std::pair<Box, int> Value;
    Agents& s = Shared();
    std::vector<Value> values(kAgents);
    std::vector<Value> found;
    for (auto _ : state)
    {
        for (int i = 0; i < kAgents; ++i)
        {
            float b[4];
            s.box(s.agents[size_t(i)], b);
            values[size_t(i)] = {Box(Point(b[0], b[1]), Point(b[2], b[3])), i};
        }
        bgi::rtree<Value, bgi::quadratic<16>> tree(values.begin(), values.end());
        size_t total = 0;
        for (int i = 0; i < kAgents; ++i)
        {
            found.clear();
            tree.query(bgi::intersects(values[size_t(i)].first), std::back_inserter(found));
            total += found.size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_BoostRTreeRebuiltQueries)->Unit(benchmark::kMicrosecond);

void BM_NaiveAllPairs(benchmark::State& state)
{
    Agents& s = Shared();
    std::vector<float> boxes(size_t(kAgents) * 4);
    for (auto _ : state)
    {
        for (int i = 0; i < kAgents; ++i)
            s.box(s.agents[size_t(i)], &boxes[size_t(i) * 4]);
        int total = 0;
        for (int i = 0; i < kAgents; ++i)
        {
            const float* a = &boxes[size_t(i) * 4];
            for (int j = 0; j < kAgents; ++j)
            {
                const float* b = &boxes[size_t(j) * 4];
                total += (a[0] <= b[2] && a[2] >= b[0] && a[1] <= b[3] && a[3] >= b[1]) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_NaiveAllPairs)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
