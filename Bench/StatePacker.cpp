// Transform states a tick through the state packer, written and read back, delta compressed (a
// third of them moving) and whole, for 32 to 2,048 views; against a plain bit writer that follows
// the same rule (one change bit a value, the float's 32 bits when it moved) and a memcpy of the
// 40-byte records. Every case reuses its buffers from tick to tick, as a view's state does.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Network/StatePacker.h"

namespace
{
// Sends every view through a writer and straight back through a reader, one view at a time, so
// each timing covers a full round trip. The delta cases keep a sent and a received state per view,
// carried from tick to tick, as the reference for the next one; the whole cases and the memcpy
// keep none. All cases start from the same views and move them with the same function, which makes
// their rates in views per second comparable.
struct TransformRecord
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};
// The records are copied to and from float[10] as raw bytes. Padding or another member order would
// pair values with the wrong entry of kDeltas.
static_assert(sizeof(TransformRecord) == 40, "ten floats");

constexpr float kPositionDelta = 0.00001f;
constexpr float kRotationDelta = 0.0001f;

std::vector<TransformRecord> Views(int count)
{
    std::vector<TransformRecord> views(count);
    for (int i = 0; i < count; ++i)
        views[i] = TransformRecord{Vector3f(float(i), 1.0f, 2.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f)};
    return views;
}

void Move(std::vector<TransformRecord>& views, int tick)
{
    // Moves views 0, 3, 6 and so on, so 11 of 32 change. Only position.y changes, by 0.1 a tick,
    // far above the position threshold.
    for (size_t i = 0; i < views.size(); i += 3)
        views[i].position.y = float(tick) * 0.1f;
}

// In the record's member order: three for position, four for rotation, three for scale, which
// shares the position threshold.
const float kDeltas[10] = {kPositionDelta, kPositionDelta, kPositionDelta, kRotationDelta, kRotationDelta,
                           kRotationDelta, kRotationDelta, kPositionDelta, kPositionDelta, kPositionDelta};

// As a view's transform goes (SerializeTransformState): its ten floats in one run.
void Serialize(StatePacker& packer, TransformRecord& record)
{
    // Serves both directions. When reading, the copy back at the end carries the decoded values
    // into the record.
    float values[10];
    std::memcpy(values, &record, sizeof values);
    packer.SerializeFloats(values, kDeltas, 10);
    std::memcpy(&record, values, sizeof values);
}

void DeltaTick(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<TransformRecord> views = Views(count);
    // One reference per view and per side, empty on the first tick, when there is no earlier state
    // to compare with.
    std::vector<std::vector<uint8_t>> sent(count), received(count);
    std::vector<uint8_t> next, nextReceived;
    NetworkKit::BitStream stream;
    int tick = 0;
    for (auto _ : state)
    {
        Move(views, ++tick);
        for (int i = 0; i < count; ++i)
        {
            // The stream holds one view at a time: it is reset here, written, then read by the
            // reader below.
            stream.Reset();
            next.clear();
            StatePacker writer(stream, &next, sent[i].data(), uint32_t(sent[i].size()), false);
            Serialize(writer, views[i]);
            // The state just written becomes the reference for the next tick, and the old buffer
            // becomes the scratch that is cleared next time, so no storage is thrown away. The
            // swap has to wait until the writer is finished, because it was given a pointer into
            // sent[i].
            sent[i].swap(next);
            TransformRecord back{};
            nextReceived.clear();
            StatePacker reader(stream, &nextReceived, received[i].data(), uint32_t(received[i].size()), true);
            Serialize(reader, back);
            // The receiving side advances its reference in step with the sender; if one skipped a
            // tick, the two would compare against different states.
            received[i].swap(nextReceived);
            benchmark::DoNotOptimize(back);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void WholeTick(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<TransformRecord> views = Views(count);
    NetworkKit::BitStream stream;
    int tick = 0;
    for (auto _ : state)
    {
        Move(views, ++tick);
        for (int i = 0; i < count; ++i)
        {
            stream.Reset();
            // Without a reference state there is nothing to leave out, so unmoved views cost as
            // much as moved ones.
            StatePacker writer(stream, false);
            Serialize(writer, views[i]);
            TransformRecord back{};
            StatePacker reader(stream, true);
            Serialize(reader, back);
            benchmark::DoNotOptimize(back);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// What anyone would write by hand: bits gathered in a 64-bit word, most significant first, and
// flushed a byte at a time into a reused buffer; read back the same way.
class PlainBitWriter
{
public:
    // Clearing keeps the capacity, so a reused buffer stops allocating after the first views.
    explicit PlainBitWriter(std::vector<uint8_t>& out) : m_Out(out) { m_Out.clear(); }
    // The value must have no bits set above the given count, or they would spill into bits written
    // earlier. At most 7 bits are left over between calls, so 32 more fit the 64-bit word easily.
    // Writing 1 in one bit and then 0x3F800000 in 32 emits 9F C0 00 00 and leaves one zero bit
    // waiting.
    void Write(uint32_t value, int bits)
    {
        m_Scratch = (m_Scratch << bits) | value;
        m_Bits += bits;
        while (m_Bits >= 8)
        {
            m_Bits -= 8;
            // Bits already emitted stay in the upper part of the word; the cast to a byte cuts
            // them off.
            m_Out.push_back(uint8_t(m_Scratch >> m_Bits));
        }
    }
    // Pads the last partial byte with zeros on the right. Without it the reader would miss up to 7
    // trailing bits.
    void Flush()
    {
        if (m_Bits > 0)
            m_Out.push_back(uint8_t(m_Scratch << (8 - m_Bits)));
        m_Bits = 0;
    }

private:
    std::vector<uint8_t>& m_Out;
    uint64_t m_Scratch = 0;
    int m_Bits = 0;
};

class PlainBitReader
{
public:
    explicit PlainBitReader(const std::vector<uint8_t>& in) : m_In(in) {}
    uint32_t Read(int bits)
    {
        while (m_Bits < bits)
        {
            // Past the end of the buffer zeros are fed in, so a read too far yields zero bits
            // instead of touching foreign memory.
            m_Scratch = (m_Scratch << 8) | (m_At < m_In.size() ? m_In[m_At] : 0);
            ++m_At;
            m_Bits += 8;
        }
        m_Bits -= bits;
        // The mask is built in 64 bits because shifting a 32-bit one by 32 is undefined; for 32
        // bits it comes out as 0xFFFFFFFF.
        return uint32_t(m_Scratch >> m_Bits) & uint32_t((uint64_t(1) << bits) - 1);
    }

private:
    const std::vector<uint8_t>& m_In;
    size_t m_At = 0;
    uint64_t m_Scratch = 0;
    int m_Bits = 0;
};

// Copies the bit pattern rather than converting the number: 1.0f gives 0x3F800000.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

float Float(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

void PlainWriterDeltaTick(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<TransformRecord> views = Views(count);
    std::vector<TransformRecord> sent(count), received(count);
    std::vector<uint8_t> buffer;
    int tick = 0;
    for (auto _ : state)
    {
        Move(views, ++tick);
        for (int i = 0; i < count; ++i)
        {
            float values[10], reference[10];
            std::memcpy(values, &views[i], 40);
            std::memcpy(reference, &sent[i], 40);
            PlainBitWriter writer(buffer);
            for (int v = 0; v < 10; ++v)
                if (std::fabs(values[v] - reference[v]) < kDeltas[v])
                    writer.Write(0, 1);
                else
                {
                    writer.Write(1, 1);
                    writer.Write(Bits(values[v]), 32);
                    reference[v] = values[v];
                }
            writer.Flush();
            std::memcpy(&sent[i], reference, 40);

            float back[10];
            // Starts from what was received before, since a zero change bit means the old value
            // stands.
            std::memcpy(back, &received[i], 40);
            PlainBitReader reader(buffer);
            for (int v = 0; v < 10; ++v)
                if (reader.Read(1) != 0)
                    back[v] = Float(reader.Read(32));
            std::memcpy(&received[i], back, 40);
            benchmark::DoNotOptimize(received[i]);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void PlainWriterWholeTick(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<TransformRecord> views = Views(count);
    std::vector<uint8_t> buffer;
    int tick = 0;
    for (auto _ : state)
    {
        Move(views, ++tick);
        for (int i = 0; i < count; ++i)
        {
            float values[10];
            std::memcpy(values, &views[i], 40);
            PlainBitWriter writer(buffer);
            // Ten full floats make 320 bits, exactly 40 bytes, so each write ends on a byte
            // boundary and the flush adds nothing.
            for (int v = 0; v < 10; ++v)
                writer.Write(Bits(values[v]), 32);
            writer.Flush();
            TransformRecord back;
            float got[10];
            PlainBitReader reader(buffer);
            for (int v = 0; v < 10; ++v)
                got[v] = Float(reader.Read(32));
            std::memcpy(&back, got, 40);
            benchmark::DoNotOptimize(back);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The lower bound for a round trip: 40 bytes into a buffer and out again, with no look at the
// values.
void MemcpyTick(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<TransformRecord> views = Views(count);
    std::vector<uint8_t> buffer(sizeof(TransformRecord));
    int tick = 0;
    for (auto _ : state)
    {
        Move(views, ++tick);
        for (int i = 0; i < count; ++i)
        {
            std::memcpy(buffer.data(), &views[i], sizeof(TransformRecord));
            TransformRecord back;
            std::memcpy(&back, buffer.data(), sizeof(TransformRecord));
            benchmark::DoNotOptimize(back);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(32)->Arg(128)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);
}
} // namespace

BENCHMARK(DeltaTick)->Apply(Sizes);
BENCHMARK(PlainWriterDeltaTick)->Apply(Sizes);
BENCHMARK(WholeTick)->Apply(Sizes);
BENCHMARK(PlainWriterWholeTick)->Apply(Sizes);
BENCHMARK(MemcpyTick)->Apply(Sizes);
BENCHMARK_MAIN();
