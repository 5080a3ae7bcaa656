/*
 * Packs plain test data into clip records and takes them apart again. BuildMuscleClip wraps
 * BuildClip, and both copy each non-empty array into a piece of its own through LinkCopy, so the
 * source vectors can go once they return. The destroy functions follow the same links and must get
 * the allocator that built the record.
 */
#include "Tests/Runtime/Animation/Support/ClipDataBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace animation_test_support
{
using namespace rezizuv;

// Frees the memory of pieces still live, without running destructors of what was built in them.
CountingHeapAllocator::~CountingHeapAllocator()
{
    for (const auto& piece : m_Pieces)
        ::operator delete(piece.first, std::align_val_t(piece.second));
}

void* CountingHeapAllocator::Allocate(uint32_t size, uint32_t alignment)
{
    const uint32_t align = std::max<uint32_t>(alignment, alignof(void*));
    void* memory = ::operator new(size, std::align_val_t(align));
    // The alignment is kept with the pointer because the aligned operator delete must be given the
    // one used for new.
    m_Pieces.emplace_back(memory, align);
    ++m_Allocations;
    ++m_Live;
    return memory;
}

void CountingHeapAllocator::Deallocate(void* pointer)
{
    auto found = std::find_if(m_Pieces.begin(), m_Pieces.end(), [pointer](const auto& p) { return p.first == pointer; });
    // A pointer that is not a live piece, be it null, foreign or freed before, stops the test
    // program at once.
    if (found == m_Pieces.end())
        std::abort();
    ::operator delete(found->first, std::align_val_t(found->second));
    m_Pieces.erase(found);
    --m_Live;
}

std::vector<uint32_t> StreamWords(const std::vector<KeyFrame>& frames)
{
    auto word = [](float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    };
    // A frame with two entries takes 2 + 2 * 5 = 12 words; one without entries still takes two.
    std::vector<uint32_t> words;
    for (const KeyFrame& frame : frames)
    {
        words.push_back(word(frame.time));
        words.push_back(uint32_t(frame.entries.size()));
        for (const KeyEntry& entry : frame.entries)
        {
            words.push_back(entry.curve);
            for (float c : {entry.c0, entry.c1, entry.c2, entry.c3})
                words.push_back(word(c));
        }
    }
    return words;
}

namespace clip_builder_detail
{
template <class T>
void LinkCopy(memory::Allocator& allocator, const std::vector<T>& source, uint32_t& count, OffsetPtr<T>& link)
{
    // An empty source sets the count to 0 and leaves the link as it was, which is null in a fresh
    // record.
    count = uint32_t(source.size());
    if (source.empty())
        return;
    T* copy = static_cast<T*>(allocator.Allocate(uint32_t(source.size() * sizeof(T)), alignof(T)));
    std::memcpy(copy, source.data(), source.size() * sizeof(T));
    link.Set(copy);
}

template <class T>
void FreeLinked(memory::Allocator& allocator, OffsetPtr<T>& link)
{
    // Empty arrays have no piece to give back, so they are passed over. The link keeps its old
    // value, so the record must not be read through it afterwards.
    if (!link.IsNull())
        allocator.Deallocate(link.Get());
}
} // namespace clip_builder_detail

Clip* BuildClip(memory::Allocator& allocator, const ClipData& data)
{
    using clip_builder_detail::LinkCopy;
    Clip* clip = memory::Construct<Clip>(allocator, alignof(Clip));
    LinkCopy(allocator, data.streamWords, clip->m_StreamedClip.dataSize, clip->m_StreamedClip.data);
    clip->m_StreamedClip.curveCount = data.streamedCurveCount;
    // The dense counts are copied as given and only the array size follows from the vector: 3
    // frames of 2 curves go with 6 samples.
    clip->m_DenseClip.m_FrameCount = data.denseFrameCount;
    clip->m_DenseClip.m_CurveCount = data.denseCurveCount;
    clip->m_DenseClip.m_SampleRate = data.sampleRate;
    clip->m_DenseClip.m_BeginTime = data.beginTime;
    LinkCopy(allocator, data.denseSamples, clip->m_DenseClip.m_SampleArraySize, clip->m_DenseClip.m_SampleArray);
    LinkCopy(allocator, data.constants, clip->m_ConstantClip.dataSize, clip->m_ConstantClip.data);
    return clip;
}

void DestroyClip(Clip* clip, memory::Allocator& allocator)
{
    using clip_builder_detail::FreeLinked;
    if (clip == nullptr)
        return;
    FreeLinked(allocator, clip->m_StreamedClip.data);
    FreeLinked(allocator, clip->m_DenseClip.m_SampleArray);
    FreeLinked(allocator, clip->m_ConstantClip.data);
    allocator.Deallocate(clip);
}

ClipMuscleConstant* BuildMuscleClip(memory::Allocator& allocator, const ClipData& data,
                                    std::initializer_list<std::pair<int32_t, int32_t>> slots,
                                    const std::vector<ValueDelta>& deltas)
{
    ClipMuscleConstant* constant = memory::Construct<ClipMuscleConstant>(allocator, alignof(ClipMuscleConstant));
    constant->m_Clip.Set(BuildClip(allocator, data));
    for (const auto& [slot, curve] : slots)
        constant->m_IndexArray[slot] = curve;
    clip_builder_detail::LinkCopy(allocator, deltas, constant->m_ValueArrayDeltaCount, constant->m_ValueArrayDelta);
    return constant;
}

void DestroyMuscleClip(ClipMuscleConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    DestroyClip(constant->m_Clip.Get(), allocator);
    clip_builder_detail::FreeLinked(allocator, constant->m_ValueArrayDelta);
    constant->~ClipMuscleConstant();
    allocator.Deallocate(constant);
}

ClipData ConstantsFor(std::initializer_list<float> values)
{
    // Streamed and dense curve counts stay 0, so the constants start at clip-wide curve 0: for {5,
    // 7} curve 1 holds 7.
    ClipData data;
    data.constants = values;
    return data;
}
} // namespace animation_test_support
