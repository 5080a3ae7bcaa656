// 32 transform states a tick through the state packer, written and read back, delta compressed
// (a third of them moving) and plain, against a memcpy of their 40-byte records.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Network/StatePacker.h"

namespace
{
struct TransformRecord
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};
static_assert(sizeof(TransformRecord) == 40, "ten floats");

constexpr int kViews = 32;

std::vector<TransformRecord> Views()
{
    std::vector<TransformRecord> views(kViews);
    for (int i = 0; i < kViews; ++i)
        views[i] = TransformRecord{Vector3f(float(i), 1.0f, 2.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f)};
    return views;
}

void Serialize(StatePacker& packer, TransformRecord& record)
{
    packer.SerializeVector3(record.position, 0.00001f);
    packer.SerializeQuaternion(record.rotation, 0.0001f);
    packer.SerializeVector3(record.scale, 0.00001f);
}

void DeltaTick(benchmark::State& state)
{
    std::vector<TransformRecord> views = Views();
    std::vector<std::vector<uint8_t>> sent(kViews), received(kViews);
    int tick = 0;
    for (auto _ : state)
    {
        ++tick;
        for (int i = 0; i < kViews; ++i)
        {
            if (i % 3 == 0)
                views[i].position.y = float(tick) * 0.1f;
            NetworkKit::BitStream stream;
            std::vector<uint8_t> next;
            next.reserve(sent[i].size());
            StatePacker writer(stream, &next, sent[i].data(), uint32_t(sent[i].size()), false);
            Serialize(writer, views[i]);
            sent[i].swap(next);
            TransformRecord back{};
            std::vector<uint8_t> nextReceived;
            nextReceived.reserve(received[i].size());
            StatePacker reader(stream, &nextReceived, received[i].data(), uint32_t(received[i].size()), true);
            Serialize(reader, back);
            received[i].swap(nextReceived);
            benchmark::DoNotOptimize(back);
        }
    }
    state.SetItemsProcessed(state.iterations() * kViews);
}

void PlainTick(benchmark::State& state)
{
    std::vector<TransformRecord> views = Views();
    for (auto _ : state)
        for (int i = 0; i < kViews; ++i)
        {
            NetworkKit::BitStream stream;
            StatePacker writer(stream, false);
            Serialize(writer, views[i]);
            TransformRecord back{};
            StatePacker reader(stream, true);
            Serialize(reader, back);
            benchmark::DoNotOptimize(back);
        }
    state.SetItemsProcessed(state.iterations() * kViews);
}

void MemcpyTick(benchmark::State& state)
{
    std::vector<TransformRecord> views = Views();
    std::vector<uint8_t> buffer(sizeof(TransformRecord));
    for (auto _ : state)
        for (int i = 0; i < kViews; ++i)
        {
            std::memcpy(buffer.data(), &views[i], sizeof(TransformRecord));
            TransformRecord back;
            std::memcpy(&back, buffer.data(), sizeof(TransformRecord));
            benchmark::DoNotOptimize(back);
        }
    state.SetItemsProcessed(state.iterations() * kViews);
}
} // namespace

BENCHMARK(DeltaTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemcpyTick)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
