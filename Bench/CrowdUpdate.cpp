// One crowd update of 1000 agents crossing a 64 m room, per phase, with one job and with the most
// jobs this machine's workers allow; and the neighbour phase against the same scene with the grid
// replaced by an all-pairs scan of the active agents.

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Navigation/Crowd/CrowdGrid.h"
#include "Runtime/Navigation/Crowd/CrowdNeighbours.h"
#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Tools/NavMeshTileWriter/NavMeshTileWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
namespace W = NavMeshTileWriter;

struct Scene
{
    dtNavMesh* mesh = dtCreateNavMesh();
    std::vector<uint8_t> block;
    NavMeshCrowd crowd;

    explicit Scene(JobScheduler* scheduler)
    {
        NavMeshParams params = {{0, 0, 0}, 64.0f, 64.0f, 1, 256};
        mesh->init(params, 1);
        const float origin[3] = {0, 0, 0};
        block = W::Write(W::QuadGrid(0, 0, 16, 16, 4.0f, origin, 0.0f));
        mesh->addTile(block.data(), int(block.size()), 0, 0, nullptr);
        crowd.init(1024, 100);
        crowd.setNavMesh(mesh, 0.5f);
        crowd.setJobScheduler(scheduler);
        AgentParamBlock p;
        p.radius = 0.3f;
        p.speed = 2.0f;
        for (int i = 0; i < 1000; ++i)
        {
            const bool west = i < 500;
            const float x = west ? 2.0f + float((i % 500) / 25) : 62.0f - float((i % 500) / 25);
            const float z = 2.0f + float(i % 25) * 2.4f;
            const float at[3] = {x, 0, z};
            int32_t h = -1;
            crowd.addAgent(h, at, p);
            const float goal[3] = {64.0f - x, 0, z}, ext[3] = {1, 1, 1};
            NavPolyRef ref = 0;
            float on[3];
            crowd.mainQuery()->findNearestPoly(goal, ext, crowd.filter(h), &ref, on);
            crowd.requestDestination(h, ref, on);
        }
        // Paths found and the agents under way.
        for (int i = 0; i < 200; ++i)
            crowd.update(0.02f);
    }
    ~Scene()
    {
        crowd.releaseAll();
        dtDestroyNavMesh(mesh);
    }
};

void BM_CrowdUpdate(benchmark::State& state)
{
    const int workers = int(state.range(0));
    JobScheduler scheduler(workers, 16, -1);
    Scene scene(&scheduler);
    for (auto _ : state)
        scene.crowd.update(0.02f);
    state.counters["jobs"] = scene.crowd.lastJobCount();
    state.counters["workers"] = workers;
}

int MostWorkers() { return std::max(1, int(std::thread::hardware_concurrency()) - 1); }

// The neighbour phase through the grid, against every active agent tested against every other.
void BM_NeighboursGrid(benchmark::State& state)
{
    Scene scene(nullptr);
    NavMeshCrowd& c = scene.crowd;
    CrowdGrid* grid = CrowdGrid::create();
    grid->init(4096);
    c.collectActiveAgents();
    const CrowdFrameData frame = c.frameData(grid);
    for (auto _ : state)
    {
        rebuildCrowdGrid(*grid, frame, 70.0f);
        for (int i = 0; i < frame.activeAgentCount; ++i)
            collectNeighbours(c.agent(frame.activeAgents[i]), frame);
        benchmark::ClobberMemory();
    }
    CrowdGrid::destroy(grid);
}

void BM_NeighboursAllPairs(benchmark::State& state)
{
    Scene scene(nullptr);
    NavMeshCrowd& c = scene.crowd;
    c.collectActiveAgents();
    const CrowdFrameData frame = c.frameData(nullptr);
    for (auto _ : state)
    {
        for (int i = 0; i < frame.activeAgentCount; ++i)
        {
            NavMeshCrowdAgent& a = c.agent(frame.activeAgents[i]);
            const float range = 12.0f * a.radius;
            a.neighbourCount = 0;
            for (int j = 0; j < frame.activeAgentCount; ++j)
            {
                if (j == i)
                    continue;
                const NavMeshCrowdAgent& o = frame.agents[frame.activeAgents[j]];
                const float d2 = navDistanceSquared2D(a.position, o.position);
                if (d2 > range * range)
                    continue;
                // Nearest eight, kept sorted.
                int at = a.neighbourCount < NavMeshCrowdAgent::kMaxNeighbours ? a.neighbourCount++ : -1;
                if (at < 0)
                {
                    if (d2 >= a.neighbours[NavMeshCrowdAgent::kMaxNeighbours - 1].time)
                        continue;
                    at = NavMeshCrowdAgent::kMaxNeighbours - 1;
                }
                while (at > 0 && a.neighbours[at - 1].time > d2)
                {
                    a.neighbours[at] = a.neighbours[at - 1];
                    --at;
                }
                a.neighbours[at] = {j, d2};
            }
        }
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK(BM_CrowdUpdate)->Arg(0)->Arg(MostWorkers())->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeighboursGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NeighboursAllPairs)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
