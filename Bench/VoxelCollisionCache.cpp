// The particle collision cache on the keys of a 10 000-particle spray: every particle's answer
// stored, then every particle looked up, against std::unordered_map over the same 64-bit keys
// (the keys computed the same way in both, so the difference is the table).

#include "Runtime/Core/MeshUtility/VoxelCollisionCache.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <unordered_map>
#include <vector>

namespace
{
// Four benchmarks put the same pseudo-random particle queries through the collision cache and
// through a std::unordered_map. One pair builds, fills and searches a table in every iteration;
// the other fills it once before the timed loop and measures lookups alone. The queries are
// generated ahead of the loop from a fixed seed, so both tables get identical positions and
// directions. The hit counts go to DoNotOptimize, which keeps the compiler from dropping the
// lookups.
const int kParticles = 10000;
// Stores and lookups must pass the same size, because it is an input to the key.
const float kVoxelSize = 0.5f;

struct Query
{
    Vector3f from;
    Vector3f direction;
};

// The map's value carries what Store receives besides the key inputs: a plane and two ids.
struct Answer
{
    float plane[4];
    int32_t collider;
    int32_t component;
};

// A fountain's particles: spread over a 20 m disc and 10 m of height, most falling.
std::vector<Query> SprayQueries()
{
    std::vector<Query> queries(kParticles);
    // The seed must not be zero: shifts and xors would keep a zero state at zero forever.
    uint32_t state = 2463534242u;
    // Xorshift step. Dropping the low 8 bits leaves 24, which a float holds exactly, so the result
    // lies in [0, 1): a state of 0x80000000 gives 8388608 / 16777216 = 0.5.
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state >> 8) / float(1 << 24);
    };
    for (Query& q : queries)
    {
        q.from = Vector3f(next() * 20.0f - 10.0f, next() * 10.0f, next() * 20.0f - 10.0f);
        q.direction = Vector3f(next() - 0.5f, -next() * 4.0f, next() - 0.5f);
    }
    return queries;
}

const float kPlane[4] = {0.0f, 1.0f, 0.0f, 0.0f};

void BM_VoxelCacheInsertThenLookup(benchmark::State& state)
{
    const std::vector<Query> queries = SprayQueries();
    for (auto _ : state)
    {
        // Constructed inside the loop so that each iteration starts empty; its setup and teardown
        // are timed too.
        VoxelCollisionCache cache;
        for (const Query& q : queries)
            cache.Store(q.from, q.direction, kPlane, 7, 8, kVoxelSize);
        int found = 0;
        float plane[4];
        int32_t a, b;
        for (const Query& q : queries)
            found += cache.Find(q.from, q.direction, plane, &a, &b, kVoxelSize) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kParticles * 2);
}
BENCHMARK(BM_VoxelCacheInsertThenLookup);

void BM_UnorderedMapInsertThenLookup(benchmark::State& state)
{
    const std::vector<Query> queries = SprayQueries();
    for (auto _ : state)
    {
        std::unordered_map<uint64_t, Answer> map;
        for (const Query& q : queries)
        {
            // Particles sharing a key overwrite one entry, so the map can end with fewer than
            // kParticles entries.
            Answer& answer = map[VoxelCollisionCache::ComputeKey(q.from, q.direction, kVoxelSize)];
            std::memcpy(answer.plane, kPlane, sizeof(kPlane));
            answer.collider = 7;
            answer.component = 8;
        }
        int found = 0;
        for (const Query& q : queries)
            found += map.count(VoxelCollisionCache::ComputeKey(q.from, q.direction, kVoxelSize)) != 0 ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kParticles * 2);
}
BENCHMARK(BM_UnorderedMapInsertThenLookup);

// The steady state of a medium-quality system: a full cache answers the particles not asked.
void BM_VoxelCacheLookupFull(benchmark::State& state)
{
    const std::vector<Query> queries = SprayQueries();
    VoxelCollisionCache cache;
    for (const Query& q : queries)
        cache.Store(q.from, q.direction, kPlane, 7, 8, kVoxelSize);
    for (auto _ : state)
    {
        int found = 0;
        float plane[4];
        int32_t a, b;
        for (const Query& q : queries)
            found += cache.Find(q.from, q.direction, plane, &a, &b, kVoxelSize) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    // Only lookups are counted here, since the stores happen before timing starts; the insert
    // benchmarks count two operations per particle, 20 000 per iteration.
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_VoxelCacheLookupFull);

void BM_UnorderedMapLookupFull(benchmark::State& state)
{
    const std::vector<Query> queries = SprayQueries();
    std::unordered_map<uint64_t, Answer> map;
    for (const Query& q : queries)
        map[VoxelCollisionCache::ComputeKey(q.from, q.direction, kVoxelSize)] = Answer{{0, 1, 0, 0}, 7, 8};
    for (auto _ : state)
    {
        int found = 0;
        for (const Query& q : queries)
        {
            auto it = map.find(VoxelCollisionCache::ComputeKey(q.from, q.direction, kVoxelSize));
            found += it != map.end() ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_UnorderedMapLookupFull);
}  // namespace

BENCHMARK_MAIN();
