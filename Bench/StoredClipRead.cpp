// Reading a stored clip of 60 rotation and 60 position curves of 120 keys each, plain and with its
// rotations packed, against copying the same key bytes with memcpy (the floor for keys read as
// whole blocks) and against reading them one float at a time through the same reader.

#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"

namespace
{
// Serializes two clips with the same curves into memory once, one plain and one compressed, and
// then times reads from those bytes. The clip benchmarks rebuild a whole AnimationClip in each
// iteration, while the other two use only the plain stream and the computed size of the keys. The
// shared world is created on first use and not changed afterwards.
const int kCurves = 60;
const int kKeys = 120;

struct ClipWorld
{
    // Class registration comes before InitializeClasses, and both come before the first clip is
    // produced.
    ClipWorld()
    {
        Object::StaticInitialize();
        AnimationClip::RegisterClassWithFieldRenames();
        Object::InitializeClasses();
        CreateMessageRegistry();
        GetMessageRegistry().Initialize();
        // The flag doubles as the index into bytes: 0 holds the plain stream, 1 the compressed
        // one.
        for (bool compressed : {false, true})
        {
            AnimationClip* clip = ProduceObject<AnimationClip>(kMemAnimation, kCreateObjectDefault);
            Object::AssignNewInstanceID(clip);
            clip->SetCompressed(compressed);
            for (int c = 0; c < kCurves; ++c)
            {
                QuaternionCurve rotation;
                rotation.path = "b" + std::to_string(c);
                Vector3Curve position;
                // The rotation and position curves with the same number share one path, so they
                // animate the same target.
                position.path = rotation.path;
                for (int k = 0; k < kKeys; ++k)
                {
                    // Thirty keys a second, so the last of the 120 lies at 119 / 30, about 3.97
                    // seconds.
                    const float t = float(k) / 30.0f;
                    const float angle = 0.01f * float(k + c);
                    // Sine and cosine of one angle give a unit quaternion, a turn about y by twice
                    // that angle. Adding c to k makes each curve start at a different point.
                    rotation.curve.AddKey(KeyframeTpl<Quaternionf>(t, Quaternionf(0, std::sin(angle), 0, std::cos(angle))));
                    position.curve.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(float(c), float(k), 0.0f)));
                }
                clip->GetRotationCurves().push_back(rotation);
                clip->GetPositionCurves().push_back(position);
            }
            MemoryCacheWriter sink(bytes[compressed]);
            BinaryWriteTransfer transfer(0);
            transfer.GetCachedWriter().InitWrite(sink);
            clip->SerializeWrite(transfer);
            // The cached writer is closed before anything reads the bytes behind the sink.
            transfer.GetCachedWriter().EndWrite();
        }
        // Counts the keys at their size in memory, 7,200 of each kind, whichever way the clip was
        // stored.
        keyBytes = size_t(kCurves) * kKeys * (sizeof(KeyframeTpl<Quaternionf>) + sizeof(KeyframeTpl<Vector3f>));
    }

    std::vector<uint8_t> bytes[2];
    size_t keyBytes = 0;
};

ClipWorld& World()
{
    static ClipWorld world;
    return world;
}

void ReadClip(benchmark::State& state, bool compressed)
{
    // Fetched ahead of the loop, so building the world is not timed.
    const std::vector<uint8_t>& bytes = World().bytes[compressed];
    for (auto _ : state)
    {
        // A fresh clip each time keeps an earlier read's curves from being reused; its creation
        // and deletion are therefore part of the measured time.
        AnimationClip* clip = ProduceObject<AnimationClip>(kMemAnimation, kCreateObjectDefault);
        Object::AssignNewInstanceID(clip);
        MemoryCacheReader provider(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
        clip->SerializeRead(transfer);
        transfer.GetCachedReader().EndRead();
        benchmark::DoNotOptimize(clip->GetRotationCurves().data());
        DeleteObject(clip);
    }
    // Each variant is rated by its own stored size, so compare the two clips by time rather than
    // by bytes per second.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_ReadPlainClip(benchmark::State& state) { ReadClip(state, false); }
void BM_ReadCompressedClip(benchmark::State& state) { ReadClip(state, true); }

void BM_CopyKeyBytes(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = World().bytes[0];
    std::vector<uint8_t> keys(World().keyBytes);
    for (auto _ : state)
    {
        // Copies from the front of the stream, whatever lies there, since only the amount matters.
        // The minimum keeps the copy inside both buffers.
        std::memcpy(keys.data(), bytes.data(), std::min(keys.size(), bytes.size()));
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(keys.size()));
}

void BM_ReadKeyFloatsOneByOne(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = World().bytes[0];
    const size_t floats = World().keyBytes / sizeof(float);
    std::vector<float> keys(floats);
    for (auto _ : state)
    {
        MemoryCacheReader provider(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
        // Reads on from the start of the stream without regard to its layout, so the floats need
        // not be real key values; what is timed is one reader call per float. The second condition
        // ends the loop if the stream is shorter than the key bytes.
        for (size_t i = 0; i < floats && i * sizeof(float) < bytes.size(); ++i)
            transfer.GetCachedReader().ReadValue(keys[i]);
        transfer.GetCachedReader().EndRead();
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(floats * sizeof(float)));
}
} // namespace

BENCHMARK(BM_ReadPlainClip);
BENCHMARK(BM_ReadCompressedClip);
BENCHMARK(BM_CopyKeyBytes);
BENCHMARK(BM_ReadKeyFloatsOneByOne);
BENCHMARK_MAIN();
