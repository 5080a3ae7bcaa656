// One whole crowd update of 1000 agents crossing a 64 m room, with one job and with the most jobs
// this machine's workers allow. The neighbour phase against its baselines is BenchCrowdUpdate.

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Tools/NavMeshTileWriter/NavMeshTileWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace
{
namespace W = NavMeshTileWriter;

// Builds a navmesh and a crowd in its constructor, gives the agents goals and steps them until
// they are under way, so that BM_CrowdUpdate times updates of a moving crowd and not the setup.
// The benchmark makes the scheduler before the scene, so it is destroyed after the crowd that was
// handed it.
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
        // 16 by 16 squares of 4 m span the 64 m. The bytes are kept in a member, which is still
        // alive when the destructor destroys the mesh.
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
            // Agents 0 to 499 fill columns x = 2 to 21, the others 62 down to 43. Agent 0 walks
            // from 2 to 62, so the halves meet.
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

// hardware_concurrency may return 0 for unknown, hence the floor of one; 8 threads give 7.
int MostWorkers() { return std::max(1, int(std::thread::hardware_concurrency()) - 1); }

} // namespace

BENCHMARK(BM_CrowdUpdate)->Arg(0)->Arg(MostWorkers())->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
