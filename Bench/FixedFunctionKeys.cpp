// The fixed-function program lookup of the GLES devices, once per draw of a pass without GPU
// programs: the std::map ordered field by field over the 112-byte key (what the devices use)
// against a hash map keyed on a hash of the key's bytes. The mix: a few dozen distinct states as a
// scene and its GUI produce them (unlit GUI quads, lit and fogged meshes with one or two texture
// units, alpha-tested foliage), looked up with a skew toward the GUI and the common mesh state.
#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionGLES.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
struct KeyHash
{
    size_t operator()(const FixedFunctionStateGLES& k) const { return size_t(MurmurHash64A(&k, int(sizeof(k)), 0x9E3779B97F4A7C15ull)); }
};
struct KeyEqual
{
    bool operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const { return std::memcmp(&a, &b, sizeof(a)) == 0; }
};

std::vector<FixedFunctionStateGLES> DistinctKeys()
{
    std::vector<FixedFunctionStateGLES> keys;
    const uint32_t combiners[] = {kDefaultCombinerGLES, (1u << 24) | (1u << 16), (2u << 24) | (1u << 16) | (1u << 8) | 3u,
                                  (1u << 24) | (2u << 16) | (1u << 8) | 1u};
    const int lightTypes[8] = {1, 2, 0, 2, 1, 1, 1, 1};
    for (int units = 0; units <= 2; ++units)
        for (int lights : {0, 1, 2, 4})
            for (int fog : {0, 1, 2})
                for (int alpha : {0, 5})
                    for (int combiner = 0; combiner < (units ? 2 : 1); ++combiner)
                    {
                        TextureUnitStateGLES u[2];
                        for (TextureUnitStateGLES& unit : u)
                        {
                            InitTextureUnitState(unit);
                            unit.dimension = 2;
                            unit.colorCombiner = combiners[combiner * 2];
                            unit.alphaCombiner = combiners[combiner * 2 + 1];
                        }
                        const FixedFunctionInputGLES input{u, units, lights > 0, false, 0, lights == 0, lights, lightTypes, alpha, 0};
                        FixedFunctionStateGLES key;
                        BuildFixedFunctionKey(input, fog, key);
                        keys.push_back(key);
                    }
    return keys;
}

// Lookups with a Zipf-like skew: the first keys (GUI, the common mesh state) most of the time.
std::vector<int> LookupOrder(size_t keyCount)
{
    std::mt19937 random(12345);
    std::vector<double> weights(keyCount);
    for (size_t i = 0; i < keyCount; ++i)
        weights[i] = 1.0 / double(i + 1);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    std::vector<int> order(4096);
    for (int& o : order)
        o = pick(random);
    return order;
}

void BM_StdMapFieldOrder(benchmark::State& state)
{
    const std::vector<FixedFunctionStateGLES> keys = DistinctKeys();
    const std::vector<int> order = LookupOrder(keys.size());
    std::map<FixedFunctionStateGLES, int, FixedFunctionProgramLess> map;
    for (size_t i = 0; i < keys.size(); ++i)
        map.emplace(keys[i], int(i));
    for (auto _ : state)
    {
        int sum = 0;
        for (int o : order)
            sum += map.find(keys[size_t(o)])->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(order.size()));
    state.counters["keys"] = double(keys.size());
}
BENCHMARK(BM_StdMapFieldOrder);

void BM_HashMapOfKeyBytes(benchmark::State& state)
{
    const std::vector<FixedFunctionStateGLES> keys = DistinctKeys();
    const std::vector<int> order = LookupOrder(keys.size());
    std::unordered_map<FixedFunctionStateGLES, int, KeyHash, KeyEqual> map;
    for (size_t i = 0; i < keys.size(); ++i)
        map.emplace(keys[i], int(i));
    for (auto _ : state)
    {
        int sum = 0;
        for (int o : order)
            sum += map.find(keys[size_t(o)])->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(order.size()));
    state.counters["keys"] = double(keys.size());
}
BENCHMARK(BM_HashMapOfKeyBytes);
} // namespace

BENCHMARK_MAIN();
