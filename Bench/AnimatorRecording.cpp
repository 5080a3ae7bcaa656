// One recorded frame of an animator: the snapshot of a humanoid's runtime memory (three layers, a
// state machine of twelve states each, 160 animated values, the motion and pose an interrupted
// transition blends from) written through the relocatable blob writer for this player, then kept
// in a block of its own, as the recorder does per frame; against copying a memory that is already
// one block with memcpy into a fresh block, the least a snapshot can cost. The seek's copy into
// the animator's block is the memcpy alone.

#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/RezizuvAllocator.h"
#include "Runtime/Animation/Rezizuv/StateMachine.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Blobification/RelocatableBlobWriter.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
using namespace rezizuv;

template <class T>
T* MakeArray(memory::Allocator& allocator, uint32_t count)
{
    return memory::ConstructArray<T>(allocator, count, alignof(T) < 16 ? 16 : uint32_t(alignof(T)));
}

template <class T>
void LinkArray(memory::Allocator& allocator, uint32_t& count, OffsetPtr<T>& link, uint32_t n)
{
    count = n;
    link.Set(MakeArray<T>(allocator, n));
}

ValueArray* MakeValues(memory::Allocator& allocator)
{
    ValueArray* values = MakeArray<ValueArray>(allocator, 1);
    LinkArray(allocator, values->m_BoolCount, values->m_BoolValues, 10);
    LinkArray(allocator, values->m_IntCount, values->m_IntValues, 4);
    LinkArray(allocator, values->m_FloatCount, values->m_FloatValues, 26);
    LinkArray(allocator, values->m_PositionCount, values->m_PositionValues, 50);
    LinkArray(allocator, values->m_QuaternionCount, values->m_QuaternionValues, 60);
    LinkArray(allocator, values->m_ScaleCount, values->m_ScaleValues, 10);
    return values;
}

ValueArrayMask* MakeMask(memory::Allocator& allocator)
{
    ValueArrayMask* mask = MakeArray<ValueArrayMask>(allocator, 1);
    LinkArray(allocator, mask->m_IntCount, mask->m_IntValues, 4);
    LinkArray(allocator, mask->m_FloatCount, mask->m_FloatValues, 26);
    LinkArray(allocator, mask->m_PositionCount, mask->m_PositionValues, 50);
    LinkArray(allocator, mask->m_QuaternionCount, mask->m_QuaternionValues, 60);
    LinkArray(allocator, mask->m_ScaleCount, mask->m_ScaleValues, 10);
    return mask;
}

AvatarMemory* MakeHumanoidMemory(memory::Allocator& allocator)
{
    const uint32_t layers = 3, states = 12;
    ControllerMemory* controller = MakeArray<ControllerMemory>(allocator, 1);
    controller->m_StateMachineCount = layers;
    OffsetPtr<StateMachineMemory>* machines = MakeArray<OffsetPtr<StateMachineMemory>>(allocator, layers);
    controller->m_StateMachineMemory.Set(machines);
    for (uint32_t m = 0; m < layers; ++m)
    {
        StateMachineMemory* machine = MakeArray<StateMachineMemory>(allocator, 1);
        machines[m].Set(machine);
        LinkArray(allocator, machine->m_MotionSetCount, machine->m_MotionSetAutoWeightArray, 1);
        machine->m_StateMemoryCount = states;
        OffsetPtr<StateMemory>* stateLinks = MakeArray<OffsetPtr<StateMemory>>(allocator, states);
        machine->m_StateMemoryArray.Set(stateLinks);
        for (uint32_t s = 0; s < states; ++s)
        {
            StateMemory* state = MakeArray<StateMemory>(allocator, 1);
            stateLinks[s].Set(state);
            state->m_BlendTreeCount = 1;
            OffsetPtr<BlendTreeMemory>* trees = MakeArray<OffsetPtr<BlendTreeMemory>>(allocator, 1);
            state->m_BlendTreeMemoryArray.Set(trees);
            BlendTreeMemory* tree = MakeArray<BlendTreeMemory>(allocator, 1);
            LinkArray(allocator, tree->m_NodeCount, tree->m_NodeDurationArray, 4);
            trees[0].Set(tree);
        }
    }
    controller->m_LayerCount = layers;
    BlendingState* blending = MakeArray<BlendingState>(allocator, layers);
    controller->m_InteruptedTransitionsBlendingStateArray.Set(blending);
    for (uint32_t l = 0; l < layers; ++l)
    {
        blending[l].m_DynamicValuesBlending.Set(MakeValues(allocator));
        blending[l].m_DynamicValuesBlendingMask.Set(MakeMask(allocator));
        blending[l].m_MotionBlending.Set(MakeArray<MotionOutput>(allocator, 1));
        blending[l].m_HumanPoseBlending.Set(MakeArray<HumanPose>(allocator, 1));
    }
    controller->m_LayerWeights.Set(MakeArray<float>(allocator, layers));
    controller->m_Values.Set(MakeValues(allocator));
    AvatarMemory* memory = MakeArray<AvatarMemory>(allocator, 1);
    memory->m_ControllerMemory.Set(controller);
    return memory;
}

struct Humanoid
{
    memory::ChainedAllocator arena{1 << 18};
    AvatarMemory* memory = MakeHumanoidMemory(arena);
};

uint32_t SnapshotSize(AvatarMemory& memory)
{
    dynamic_array<uint8_t> bytes(kMemDynamicArray);
    RelocatableBlobWriter writer(bytes, 0, RelocatableBlobWriter::kNativeBuildTarget);
    writer.TransferRoot(memory);
    return bytes.size();
}

// What the recorder does per frame: the snapshot into its scratch array (which keeps its capacity
// from frame to frame), a block of its own, the copy, and the overwritten frame's block freed.
void BM_RecordSnapshotFrame(benchmark::State& state)
{
    Humanoid humanoid;
    memory::RezizuvAllocator frames(kMemAnimation);
    dynamic_array<uint8_t> scratch(kMemDynamicArray);
    for (auto _ : state)
    {
        scratch.clear();
        RelocatableBlobWriter writer(scratch, 0, RelocatableBlobWriter::kNativeBuildTarget);
        writer.TransferRoot(*humanoid.memory);
        void* frame = frames.Allocate(scratch.size(), 16);
        std::memcpy(frame, scratch.data(), scratch.size());
        benchmark::DoNotOptimize(frame);
        frames.Deallocate(frame);
    }
    state.counters["bytes"] = double(SnapshotSize(*humanoid.memory));
}
BENCHMARK(BM_RecordSnapshotFrame);

// The same with a fresh temporary array per frame: the writer grows it by exactly each block, so
// every record copies all that came before it.
void BM_RecordSnapshotFrameFreshArray(benchmark::State& state)
{
    Humanoid humanoid;
    memory::RezizuvAllocator frames(kMemAnimation);
    for (auto _ : state)
    {
        dynamic_array<uint8_t> bytes(kMemDynamicArray);
        RelocatableBlobWriter writer(bytes, 0, RelocatableBlobWriter::kNativeBuildTarget);
        writer.TransferRoot(*humanoid.memory);
        void* frame = frames.Allocate(bytes.size(), 16);
        std::memcpy(frame, bytes.data(), bytes.size());
        benchmark::DoNotOptimize(frame);
        frames.Deallocate(frame);
    }
}
BENCHMARK(BM_RecordSnapshotFrameFreshArray);

// Baseline: the memory already one block, copied with memcpy into a fresh block of the same size.
void BM_CopyFlatBlockFrame(benchmark::State& state)
{
    Humanoid humanoid;
    const uint32_t size = SnapshotSize(*humanoid.memory);
    memory::RezizuvAllocator frames(kMemAnimation);
    void* flat = frames.Allocate(size, 16);
    std::memset(flat, 1, size);
    for (auto _ : state)
    {
        void* frame = frames.Allocate(size, 16);
        std::memcpy(frame, flat, size);
        benchmark::DoNotOptimize(frame);
        frames.Deallocate(frame);
    }
    frames.Deallocate(flat);
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_CopyFlatBlockFrame);

// A seek within one recording: the frame copied into the animator's block, nothing allocated.
void BM_SeekCopyIntoBlock(benchmark::State& state)
{
    Humanoid humanoid;
    const uint32_t size = SnapshotSize(*humanoid.memory);
    memory::RezizuvAllocator frames(kMemAnimation);
    void* frame = frames.Allocate(size, 16);
    void* block = frames.Allocate(size, 16);
    std::memset(frame, 1, size);
    for (auto _ : state)
    {
        std::memcpy(block, frame, size);
        benchmark::DoNotOptimize(block);
        benchmark::ClobberMemory();
    }
    frames.Deallocate(frame);
    frames.Deallocate(block);
}
BENCHMARK(BM_SeekCopyIntoBlock);
} // namespace

BENCHMARK_MAIN();
