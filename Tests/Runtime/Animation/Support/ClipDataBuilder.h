#pragma once
// Builds the sampled form of animator clips in memory for tests: key-frame streams, dense frames,
// constants, and the muscle-clip record around them with its slot map and start and stop values.
// Every array gets an allocation of its own exact size, so a read past one is caught by the
// address sanitizer.

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Runtime/Animation/Rezizuv/Allocator.h"
#include "Runtime/Animation/Rezizuv/Clip.h"
#include "Runtime/Animation/Rezizuv/ClipMuscleConstant.h"

namespace animation_test_support
{
// One piece per request from the heap, counted, so tests can tell that nothing was allocated and
// nothing leaked.
class CountingHeapAllocator : public rezizuv::memory::Allocator
{
public:
    ~CountingHeapAllocator();
    void* Allocate(uint32_t size, uint32_t alignment) override;
    void Deallocate(void* pointer) override;

    uint32_t Allocations() const { return m_Allocations; }
    uint32_t Live() const { return m_Live; }

private:
    uint32_t m_Allocations = 0;
    uint32_t m_Live = 0;
    std::vector<std::pair<void*, uint32_t>> m_Pieces;
};

// A cubic segment of one streamed curve, coefficients highest power first.
struct KeyEntry
{
    uint32_t curve;
    float c0, c1, c2, c3;
};
struct KeyFrame
{
    float time;
    std::vector<KeyEntry> entries;
};
// The words of a stream: per key frame its time, its entry count and five words an entry.
std::vector<uint32_t> StreamWords(const std::vector<KeyFrame>& frames);

struct ClipData
{
    std::vector<uint32_t> streamWords;
    uint32_t streamedCurveCount = 0;
    int32_t denseFrameCount = 0;
    uint32_t denseCurveCount = 0;
    float sampleRate = 0.0f;
    float beginTime = 0.0f;
    // Frame-major: frame 0's curves first.
    std::vector<float> denseSamples;
    std::vector<float> constants;
};

// The clip with its arrays, each linked through its OffsetPtr; empty arrays stay null.
rezizuv::Clip* BuildClip(rezizuv::memory::Allocator& allocator, const ClipData& data);
// Frees what BuildClip made.
void DestroyClip(rezizuv::Clip* clip, rezizuv::memory::Allocator& allocator);

// A muscle clip over a clip of that data: slots maps {slot, clip-wide curve index}, every other
// slot is -1; deltas become m_ValueArrayDelta.
ClipMuscleConstant* BuildMuscleClip(rezizuv::memory::Allocator& allocator, const ClipData& data,
                                    std::initializer_list<std::pair<int32_t, int32_t>> slots,
                                    const std::vector<ValueDelta>& deltas = {});
void DestroyMuscleClip(ClipMuscleConstant* constant, rezizuv::memory::Allocator& allocator);

// A clip of only constants, one per slot given, in the order given: slot k's curve is index k
// and holds values[k].
ClipData ConstantsFor(std::initializer_list<float> values);
} // namespace animation_test_support
