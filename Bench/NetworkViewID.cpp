// The compact view-id codec over a stream of a million mixed ids (short and long, scene and
// allocated) against a plain 12-byte copy of the same ids.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Network/NetworkViewID.h"

namespace
{
const std::vector<NetworkViewID>& MixedIds()
{
    static const std::vector<NetworkViewID> ids = [] {
        std::mt19937 random(7);
        std::vector<NetworkViewID> made;
        made.reserve(1000000);
        for (int i = 0; i < 1000000; ++i)
            switch (random() % 4)
            {
            case 0: made.push_back(NetworkViewID::Allocated(random() % 16384)); break;
            case 1: made.push_back(NetworkViewID::Allocated(16384 + random() % 1000000)); break;
            case 2: made.push_back(NetworkViewID::Scene(random() % 1024, random() % 16)); break;
            default: made.push_back(NetworkViewID::Scene(random() % 16384, random() % 32768)); break;
            }
        return made;
    }();
    return ids;
}

void CompactWriteAndRead(benchmark::State& state)
{
    const std::vector<NetworkViewID>& ids = MixedIds();
    for (auto _ : state)
    {
        NetworkKit::BitStream stream;
        for (const NetworkViewID& id : ids)
            id.Write(stream);
        NetworkViewID back;
        uint32_t sum = 0;
        while (back.Read(stream))
            sum += back.id;
        benchmark::DoNotOptimize(sum);
        state.counters["bytes"] = static_cast<double>(stream.GetNumberOfBytesUsed());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
}

void PlainCopy(benchmark::State& state)
{
    const std::vector<NetworkViewID>& ids = MixedIds();
    std::vector<uint8_t> buffer(ids.size() * 12);
    std::vector<NetworkViewID> back(ids.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < ids.size(); ++i)
            std::memcpy(buffer.data() + i * 12, &ids[i], 12);
        for (size_t i = 0; i < ids.size(); ++i)
            std::memcpy(&back[i], buffer.data() + i * 12, 12);
        benchmark::DoNotOptimize(back.data());
        state.counters["bytes"] = static_cast<double>(buffer.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
}
} // namespace

BENCHMARK(CompactWriteAndRead)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
