/*
 * Validates animation clips and evaluates their curves at a given time. A clip's values come from
 * three sources laid end to end in the output: streamed cubic segments, dense frames at a fixed
 * rate, then constants. FindClipCountFault checks the counts and FindUnplayableValue the numbers,
 * while the samplers bound their own reads by the Usable helpers. Streamed sampling keeps its
 * state in StreamedClipMemory: a seek moves a cursor through the key frames and caches the current
 * segment of each curve, so one memory must not be shared by evaluations that run at the same
 * time.
 */
#include "Runtime/Animation/Rezizuv/Clip.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Runtime/Animation/Rezizuv/ClipMuscleConstant.h"
#include "Runtime/Animation/Rezizuv/HumanPose.h"
#include "Runtime/Animation/Rezizuv/Maths.h"

namespace rezizuv
{
namespace clip_detail
{
// A key frame is its time and its entry count, followed by the entries; an entry is a curve index
// and four coefficients. A key frame with two entries therefore takes 2 + 2 * 5 = 12 words.
constexpr uint32_t kKeyFrameHeaderWords = 2;
constexpr uint32_t kEntryWords = 5;
// Byte offsets are kept in 32 bits; a longer stream is read only as far as they reach.
constexpr uint32_t kMaxStreamWords = UINT32_MAX / 4;

inline float WordAsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// The one formula of a streamed value; the vector path does the same operations in the same order.
inline float SegmentValue(const StreamedCurveSegment& segment, float time)
{
    // The polynomial runs in time since the segment's key, not in clip time. With key time 1 and
    // coefficients {0, 0, 2, 1}, time 1.5 gives d = 0.5 and the value 2 * 0.5 + 1 = 2.
    const float d = time - segment.time;
    const float* c = segment.coefficients;
    return ((c[0] * d + c[1]) * d + c[2]) * d + c[3];
}

inline uint32_t StreamWordCount(const StreamedClip& clip)
{
    return clip.data.IsNull() ? 0 : std::min(clip.dataSize, kMaxStreamWords);
}

// The segments the cache can hold for this clip; a memory made for another clip is only read as
// far as both agree.
inline uint32_t UsableSegments(const StreamedClip& clip, const StreamedClipMemory& memory)
{
    return memory.m_Segments == nullptr ? 0 : std::min(clip.curveCount, memory.m_SegmentCount);
}

// The dense frames whose every curve lies inside the sample array.
inline int32_t UsableFrames(const DenseClip& clip)
{
    if (clip.m_FrameCount <= 0 || clip.m_CurveCount == 0 || clip.m_SampleArray.IsNull())
        return 0;
    // Ten samples of three curves hold three whole rows, so a clip that claims five frames is read
    // as three and the odd sample is left out.
    const uint32_t whole = clip.m_SampleArraySize / clip.m_CurveCount;
    return int32_t(std::min<uint32_t>(uint32_t(clip.m_FrameCount), whole));
}

inline uint32_t UsableConstants(const ConstantClip& clip)
{
    return clip.data.IsNull() ? 0 : clip.dataSize;
}
} // namespace clip_detail

StreamedClipMemory CreateStreamedClipMemory(const StreamedClip& clip, memory::Allocator& allocator)
{
    StreamedClipMemory memory;
    // Value-initialised: a curve no key frame has reached yet reads 0.
    memory.m_Segments = memory::ConstructArray<StreamedCurveSegment>(allocator, clip.curveCount, 4);
    // Without segments the count is 0 as well, so the samplers skip the cache and give 0 for the
    // streamed curves.
    memory.m_SegmentCount = memory.m_Segments == nullptr ? 0 : clip.curveCount;
    return memory;
}

// Takes the allocator the memory was created with. The fields are cleared, so a second call does
// nothing.
void DestroyStreamedClipMemory(StreamedClipMemory& memory, memory::Allocator& allocator)
{
    if (memory.m_Segments != nullptr)
        allocator.Deallocate(memory.m_Segments);
    memory.m_Segments = nullptr;
    memory.m_SegmentCount = 0;
}

ClipMemory* CreateClipMemory(const Clip& clip, int32_t valueCount, memory::Allocator& allocator)
{
    ClipMemory* memory = memory::Construct<ClipMemory>(allocator, alignof(ClipMemory));
    if (memory == nullptr)
        return nullptr;
    // The constants are what remains of valueCount: 10 values with 4 streamed and 3 dense curves
    // leave 3. The 64-bit arithmetic keeps the subtraction from wrapping, and a negative remainder
    // becomes 0.
    const int64_t constants =
        int64_t(valueCount) - int64_t(clip.m_StreamedClip.curveCount) - int64_t(clip.m_DenseClip.m_CurveCount);
    memory->m_ConstantClipValueCount = int32_t(std::clamp<int64_t>(constants, 0, INT32_MAX));
    // A failed cache does not fail the whole memory; the result is still usable, with streamed
    // curves at 0.
    memory->m_StreamedClipCache = CreateStreamedClipMemory(clip.m_StreamedClip, allocator);
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    DestroyStreamedClipMemory(memory->m_StreamedClipCache, allocator);
    allocator.Deallocate(memory);
}

ClipOutput* CreateClipOutput(uint32_t valueCount, memory::Allocator& allocator)
{
    // A non-null output can still have null m_Values when the second allocation fails.
    // EvaluateClip writes through that pointer without a test, so the caller has to check it
    // first.
    ClipOutput* output = memory::Construct<ClipOutput>(allocator, alignof(ClipOutput));
    if (output != nullptr)
        output->m_Values = memory::ConstructArray<float>(allocator, valueCount, 4);
    return output;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    if (output->m_Values != nullptr)
        allocator.Deallocate(output->m_Values);
    allocator.Deallocate(output);
}

// Returns the first fault in words, or an empty string when the counts agree. The counts are
// compared with each other and with the array sizes; the values themselves are left to
// FindUnplayableValue.
std::string FindClipCountFault(const Clip& clip)
{
    using namespace clip_detail;
    const StreamedClip& streamed = clip.m_StreamedClip;
    const uint32_t words = streamed.data.IsNull() ? 0 : streamed.dataSize;
    // Dividing the words avoids the overflow that multiplying the curve count could cause: 12
    // words have room for 2 curves at most.
    if (streamed.curveCount > words / kEntryWords)
        return "a streamed clip of " + std::to_string(streamed.curveCount) + " curves in " + std::to_string(words) +
               " words, where a curve takes " + std::to_string(kEntryWords) + " at least";
    const DenseClip& dense = clip.m_DenseClip;
    const uint32_t samples = dense.m_SampleArray.IsNull() ? 0 : dense.m_SampleArraySize;
    const std::string denseForm = "a dense clip of " + std::to_string(dense.m_FrameCount) + " frames of " +
                                  std::to_string(dense.m_CurveCount) + " curves with " + std::to_string(samples) + " samples";
    if (dense.m_FrameCount < 0)
        return denseForm + ", where a frame count is not negative";
    // The negative count has been refused above, so the widening keeps its value, and the 64-bit
    // product cannot wrap. A clip with dense curves needs at least one frame; one without any may
    // have none.
    if (dense.m_CurveCount != 0 && (dense.m_FrameCount == 0 || uint64_t(dense.m_FrameCount) * dense.m_CurveCount > samples))
        return denseForm + ", where each frame holds a sample of each curve";
    const uint64_t total = uint64_t(streamed.curveCount) + dense.m_CurveCount + clip.m_ConstantClip.dataSize;
    if (total > UINT32_MAX)
        return std::to_string(total) + " curves in all, where a clip holds " + std::to_string(UINT32_MAX) + " at most";
    return std::string();
}

bool CheckClip(const Clip& clip)
{
    return FindClipCountFault(clip).empty();
}

namespace clip_detail
{
// Counts every unusable number, keeping the first for the clip's line.
struct ValueScan
{
    UnplayableClipValue found;

    void Fault(const char* what, float value)
    {
        if (found.what == nullptr)
        {
            found.what = what;
            found.value = value;
        }
        ++found.count;
    }
    void Time(const char* what, float time)
    {
        // The negated comparison also catches NaN, for which any ordered comparison is false; a
        // plain "greater than" would let it pass. The same holds for Value below.
        if (!(std::fabs(time) <= kFarthestClipTime))
            Fault(what, time);
    }
    void Value(const char* what, float value)
    {
        if (!(std::fabs(value) <= kLargestClipValue))
            Fault(what, value);
    }
    void Values(const char* what, const float* values, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            Value(what, values[i]);
    }
    void Vector(const char* what, const float4& v)
    {
        // All four lanes are tested, so a single vector can add up to four faults to the count and
        // a transform up to twelve.
        float lanes[4];
        _mm_storeu_ps(lanes, v.v);
        Values(what, lanes, 4);
    }
    void Transform(const char* what, const xform& x)
    {
        Vector(what, x.t);
        Vector(what, x.q);
        Vector(what, x.s);
    }
    void Hand(const HandPose& hand)
    {
        Transform("a hand's grab pose value", hand.m_GrabX);
        Values("a finger muscle value", hand.m_DoFArray, HandPose::kMuscleCount);
        const float rest[4] = {hand.m_Override, hand.m_CloseOpen, hand.m_InOut, hand.m_Grab};
        Values("a hand pose value", rest, 4);
    }
};
} // namespace clip_detail

UnplayableClipValue FindUnplayableValue(const Clip& clip)
{
    using namespace clip_detail;
    ValueScan scan;
    // The stream as a seek walks it, to its end or the first key frame no time reaches.
    const StreamedClip& streamed = clip.m_StreamedClip;
    const uint32_t* words = streamed.data.Get();
    const uint32_t wordCount = StreamWordCount(streamed);
    for (uint32_t at = 0; at < wordCount && wordCount - at >= kKeyFrameHeaderWords;)
    {
        const float keyTime = WordAsFloat(words[at]);
        // A key frame beyond the limit ends the walk without being a fault, as a closing key frame
        // is meant to lie there. A NaN time fails this test and goes on to be reported by the next
        // line.
        if (keyTime > kFarthestClipTime)
            break;
        scan.Time("a key frame time", keyTime);
        const uint32_t entries = words[at + 1];
        // Comparing with the quotient keeps entries * kEntryWords from overflowing, and it
        // guarantees that the entries read below and the next position stay within the stream.
        if (entries > (wordCount - at - kKeyFrameHeaderWords) / kEntryWords)
            break;
        const uint32_t* entry = words + at + kKeyFrameHeaderWords;
        for (uint32_t e = 0; e < entries; ++e, entry += kEntryWords)
            if (entry[0] < streamed.curveCount)
                for (int c = 1; c <= 4; ++c)
                    scan.Value("a key value", WordAsFloat(entry[c]));
        at += kKeyFrameHeaderWords + entries * kEntryWords;
    }
    const DenseClip& dense = clip.m_DenseClip;
    const int32_t frames = UsableFrames(dense);
    if (frames != 0)
    {
        // A rate of 0 holds the first frame, which a clip of one frame may store.
        if (!(dense.m_SampleRate >= 0.0f && dense.m_SampleRate <= std::numeric_limits<float>::max()))
            scan.Fault("a frame rate", dense.m_SampleRate);
        scan.Time("a first frame time", dense.m_BeginTime);
        // The product cannot overflow: UsableFrames limits the frames to the whole rows in
        // m_SampleArraySize.
        scan.Values("a frame value", dense.m_SampleArray.Get(), uint32_t(frames) * dense.m_CurveCount);
    }
    scan.Values("a constant value", clip.m_ConstantClip.data.Get(), UsableConstants(clip.m_ConstantClip));
    return scan.found;
}

// Scans the numbers stored beside the clip first and the clip itself last, so a fault out here is
// the one reported when both have some.
UnplayableClipValue FindUnplayableValue(const ClipMuscleConstant& constant)
{
    using namespace clip_detail;
    ValueScan scan;
    scan.Time("a start time", constant.m_StartTime);
    scan.Time("a stop time", constant.m_StopTime);
    // With a NaN on either side this comparison is false, so such a time is counted once, by the
    // tests above.
    if (constant.m_StopTime < constant.m_StartTime)
        scan.Fault("a stop time before the start time", constant.m_StopTime);
    const HumanPose& pose = constant.m_DeltaPose;
    scan.Transform("a pose value", pose.m_RootX);
    scan.Vector("a pose value", pose.m_LookAtPosition);
    scan.Vector("a pose value", pose.m_LookAtWeight);
    for (const HumanGoal& goal : pose.m_GoalArray)
    {
        scan.Transform("a pose value", goal.m_X);
        scan.Value("a pose value", goal.m_WeightT);
        scan.Value("a pose value", goal.m_WeightR);
    }
    scan.Hand(pose.m_LeftHandPose);
    scan.Hand(pose.m_RightHandPose);
    scan.Values("a muscle value", pose.m_DoFArray, HumanTables::kMuscleCount);
    for (const xform* x : {&constant.m_StartX, &constant.m_LeftFootStartX, &constant.m_RightFootStartX,
                           &constant.m_MotionStartX, &constant.m_MotionStopX})
        scan.Transform("a start or stop pose value", *x);
    scan.Vector("an average speed", constant.m_AverageSpeed);
    const float rest[4] = {constant.m_OrientationOffsetY, constant.m_Level, constant.m_CycleOffset,
                           constant.m_AverageAngularSpeed};
    scan.Values("a loop or offset value", rest, 4);
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    for (uint32_t i = 0; deltas != nullptr && i < constant.m_ValueArrayDeltaCount; ++i)
    {
        scan.Value("a value delta", deltas[i].m_Start);
        scan.Value("a value delta", deltas[i].m_Stop);
    }
    if (const Clip* clip = constant.m_Clip.Get())
    {
        const UnplayableClipValue inClip = FindUnplayableValue(*clip);
        if (inClip.what != nullptr)
            scan.Fault(inClip.what, inClip.value);
        // Fault has already counted the clip's first bad value, so only the others are added: two
        // faults out here and three in the clip give 2 + 1 + 2 = 5.
        scan.found.count += inClip.count - (inClip.what != nullptr ? 1 : 0);
    }
    return scan.found;
}

uint32_t GetClipCurveCount(const Clip& clip)
{
    // The sum is taken in 64 bits and saturates at UINT32_MAX instead of wrapping to a small
    // count.
    const uint64_t count = uint64_t(clip.m_StreamedClip.curveCount) + clip.m_DenseClip.m_CurveCount +
                           clip.m_ConstantClip.dataSize;
    return uint32_t(std::min<uint64_t>(count, UINT32_MAX));
}

uint32_t GetClipCurveCount(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    return clip == nullptr ? 0 : GetClipCurveCount(*clip);
}

// Brings the cache to the state at the given time. Moving forward costs just the key frames passed
// since the last seek; moving back replays the stream from its start. With keys at 0, 1 and 2, a
// seek to 1 applies the first two and stops at the third, a seek to 1.5 reads no further entries,
// and a seek to 0.5 starts over.
void StreamedClipSeek(const StreamedClip& clip, StreamedClipMemory& memory, float time)
{
    using namespace clip_detail;
    if (memory.m_Time == time)
        return;
    const uint32_t segmentCount = UsableSegments(clip, memory);
    if (memory.m_Time > time)
    {
        // Back to the first key frame, with the cache as a fresh memory has it, so a curve whose
        // first key lies later reads what it read before it ever started.
        memory.m_Time = -std::numeric_limits<float>::infinity();
        // Offset and segments are reset together: old segments left in place would show later keys
        // to curves that the replay does not reach.
        memory.m_ReadByteOffset = 0;
        for (uint32_t i = 0; i < segmentCount; ++i)
            memory.m_Segments[i] = StreamedCurveSegment();
    }

    const uint32_t* words = clip.data.Get();
    const uint32_t wordCount = StreamWordCount(clip);
    uint32_t at = memory.m_ReadByteOffset / 4;
    // A stream ends with a key frame past every time evaluated; a damaged one may end anywhere, and
    // a key frame that claims more entries than the stream holds ends it as well.
    while (at < wordCount && wordCount - at >= kKeyFrameHeaderWords)
    {
        const float keyTime = WordAsFloat(words[at]);
        // A key exactly at the requested time is applied. The cursor stays on the first key frame
        // not applied, which is where the next forward seek resumes.
        if (!(keyTime <= time))
            break;
        const uint32_t entries = words[at + 1];
        if (entries > (wordCount - at - kKeyFrameHeaderWords) / kEntryWords)
            break;
        const uint32_t* entry = words + at + kKeyFrameHeaderWords;
        for (uint32_t e = 0; e < entries; ++e, entry += kEntryWords)
        {
            const uint32_t curve = entry[0];
            // An index beyond the cache is skipped, but its words are still stepped over, so the
            // entries after it are read from the right place.
            if (curve >= segmentCount)
                continue;
            StreamedCurveSegment& segment = memory.m_Segments[curve];
            segment.time = keyTime;
            std::memcpy(segment.coefficients, entry + 1, sizeof(segment.coefficients));
        }
        at += kKeyFrameHeaderWords + entries * kEntryWords;
    }
    memory.m_Time = time;
    // The position is at most kMaxStreamWords, so its byte offset fits 32 bits.
    memory.m_ReadByteOffset = at * 4;
}

// Writes exactly curveCount floats, so the output must have room for that many whatever the size
// of the memory.
void StreamedClipSample(const StreamedClip& clip, StreamedClipMemory& memory, float time, float* output)
{
    using namespace clip_detail;
    StreamedClipSeek(clip, memory, time);
    const uint32_t count = UsableSegments(clip, memory);
    const StreamedCurveSegment* segments = memory.m_Segments;
    const __m128 t = _mm_set1_ps(time);
    uint32_t i = 0;
    // i never exceeds count, so the unsigned difference cannot wrap. Ten curves take two rounds of
    // four here and leave two for the scalar loop.
    for (; count - i >= 4; i += 4)
    {
        // Two groups ahead; a prefetch never faults, so running past the end is harmless.
        _mm_prefetch(reinterpret_cast<const char*>(segments + i) + 8 * sizeof(StreamedCurveSegment), _MM_HINT_T0);
        const StreamedCurveSegment* s = segments + i;
        // Rows of {time, c0, c1, c2}, turned into one vector per field.
        __m128 times = _mm_loadu_ps(&s[0].time);
        // Each load starts at a segment's time and runs on into its coefficients, so the fields
        // must stay adjacent and in this order. The fifth float does not fit the row, and c3 is
        // gathered separately for that reason.
        __m128 c0 = _mm_loadu_ps(&s[1].time);
        __m128 c1 = _mm_loadu_ps(&s[2].time);
        __m128 c2 = _mm_loadu_ps(&s[3].time);
        _MM_TRANSPOSE4_PS(times, c0, c1, c2);
        const __m128 c3 = _mm_setr_ps(s[0].coefficients[3], s[1].coefficients[3], s[2].coefficients[3],
                                      s[3].coefficients[3]);
        const __m128 d = _mm_sub_ps(t, times);
        __m128 v = _mm_add_ps(_mm_mul_ps(c0, d), c1);
        v = _mm_add_ps(_mm_mul_ps(v, d), c2);
        v = _mm_add_ps(_mm_mul_ps(v, d), c3);
        _mm_storeu_ps(output + i, v);
    }
    for (; i < count; ++i)
        output[i] = SegmentValue(segments[i], time);
    // A memory made for fewer curves than the clip has leaves the rest at 0.
    for (; i < clip.curveCount; ++i)
        output[i] = 0.0f;
}

// The seek updates the whole cache, not just this curve, so asking for several curves at the same
// time walks the stream once.
float StreamedClipSampleCurve(const StreamedClip& clip, StreamedClipMemory& memory, float time, uint32_t index)
{
    StreamedClipSeek(clip, memory, time);
    if (index >= clip_detail::UsableSegments(clip, memory))
        return 0.0f;
    return clip_detail::SegmentValue(memory.m_Segments[index], time);
}

// Finds the two rows around a time and the blend between them. Begin time 0 and rate 30 put time
// 0.05 at x = 1.5, which gives rows 1 and 2 with fraction 0.5. Both rows are null when the clip
// has no usable frame, and callers must test for that.
void DenseClipFindFrames(const DenseClip& clip, float time, const float*& row0, const float*& row1, float& fraction)
{
    const int32_t frames = clip_detail::UsableFrames(clip);
    if (frames == 0)
    {
        row0 = row1 = nullptr;
        fraction = 0.0f;
        return;
    }
    float x = (time - clip.m_BeginTime) * clip.m_SampleRate;
    // Every x at or below -1 reads frame 0 and every x at or past the last frame reads that frame,
    // so clamping there changes no value; it keeps the conversion to an index in range for times
    // far outside the clip (and turns a NaN into the first frame).
    const float highest = std::min(float(frames), 2147483520.0f);
    if (!(x >= -2.0f))
        x = -2.0f;
    else if (x > highest)
        x = highest;
    float whole;
    // modf truncates towards zero and keeps the sign: x = -0.25 gives index 0 and fraction -0.25,
    // which is why the limit named above is -1 and not 0.
    fraction = std::modf(x, &whole);
    const int32_t i = int32_t(whole);
    const int32_t last = frames - 1;
    // Past either end both indices fall on the same frame, so the difference of the rows is 0 and
    // the fraction has no effect.
    const int32_t i0 = std::min(std::max(i, 0), last);
    const int32_t i1 = std::min(std::max(i + 1, 0), last);
    const float* samples = clip.m_SampleArray.Get();
    // Widening before the multiplication keeps a large row offset from wrapping in 32 bits.
    row0 = samples + size_t(i0) * clip.m_CurveCount;
    row1 = samples + size_t(i1) * clip.m_CurveCount;
}

void DenseClipSample(const DenseClip& clip, float time, float* output)
{
    const float* row0;
    const float* row1;
    float fraction;
    DenseClipFindFrames(clip, time, row0, row1, fraction);
    if (row0 == nullptr)
    {
        std::fill(output, output + clip.m_CurveCount, 0.0f);
        return;
    }
    for (uint32_t c = 0; c < clip.m_CurveCount; ++c)
        output[c] = row0[c] + (row1[c] - row0[c]) * fraction;
}

float DenseClipSampleCurve(const DenseClip& clip, float time, uint32_t index)
{
    if (index >= clip.m_CurveCount)
        return 0.0f;
    const float* row0;
    const float* row1;
    float fraction;
    DenseClipFindFrames(clip, time, row0, row1, fraction);
    if (row0 == nullptr)
        return 0.0f;
    return row0[index] + (row1[index] - row0[index]) * fraction;
}

// Floats beyond the stored constants are left as they were in the output, whereas the streamed and
// dense samplers write 0 where they have no data.
void ConstantClipSample(const ConstantClip& clip, uint32_t count, float* output)
{
    const uint32_t copied = std::min(count, clip_detail::UsableConstants(clip));
    if (copied != 0)
        std::memcpy(output, clip.data.Get(), copied * sizeof(float));
}

float ConstantClipSampleCurve(const ConstantClip& clip, uint32_t index)
{
    return index < clip_detail::UsableConstants(clip) ? clip.data.Get()[index] : 0.0f;
}

// The output must hold the streamed and dense curves plus the memory's constant count. The clip
// and the memory belong together, because the number of constants written comes from the memory
// and not from the clip.
void EvaluateClip(const Clip& clip, const ClipInput& input, ClipMemory& memory, ClipOutput& output)
{
    float* out = output.m_Values;
    if (clip.m_StreamedClip.curveCount != 0)
    {
        StreamedClipSample(clip.m_StreamedClip, memory.m_StreamedClipCache, input.m_Time, out);
        out += clip.m_StreamedClip.curveCount;
    }
    if (clip.m_DenseClip.m_CurveCount != 0)
    {
        DenseClipSample(clip.m_DenseClip, input.m_Time, out);
        // Advances by the full curve count even when the clip had no usable frames, so the
        // constants keep their place.
        out += clip.m_DenseClip.m_CurveCount;
    }
    if (memory.m_ConstantClipValueCount > 0)
        ConstantClipSample(clip.m_ConstantClip, uint32_t(memory.m_ConstantClipValueCount), out);
}

// Uses the same order as EvaluateClip. With 4 streamed and 3 dense curves, index 8 becomes 4 after
// the streamed ones and constant 1 after the dense ones; an index past the last constant gives 0.
float EvaluateClipAtIndex(const Clip& clip, const ClipInput& input, ClipMemory& memory, uint32_t index)
{
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    if (index < streamed)
        return StreamedClipSampleCurve(clip.m_StreamedClip, memory.m_StreamedClipCache, input.m_Time, index);
    const uint32_t dense = index - streamed;
    if (dense < clip.m_DenseClip.m_CurveCount)
        return DenseClipSampleCurve(clip.m_DenseClip, input.m_Time, dense);
    return ConstantClipSampleCurve(clip.m_ConstantClip, dense - clip.m_DenseClip.m_CurveCount);
}

// Maps a normalized time to clip time. Looping from 1 to 3, time 2.25 with offset 0.5 makes 2.75:
// cycle 2, fraction 0.75 and clip time 2.5, or 1.5 when reversed.
float NormalizedToClipTime(float normalizedTime, float startTime, float stopTime, float cycleOffset, bool loop,
                           bool reverse, float* outNormalizedTime, float* outCycle)
{
    float cycle;
    const float fraction = std::modf(normalizedTime + cycleOffset, &cycle);
    *outCycle = cycle;
    // Without looping the offset does not move the position, which is the clamped normalizedTime;
    // the cycle reported above still includes it.
    float n = std::min(std::max(normalizedTime, 0.0f), 1.0f);
    // At a whole number the fraction is 0, so a loop is back at its start time rather than at its
    // stop time.
    if (loop)
        n = fraction;
    if (reverse)
        n = 1.0f - n;
    *outNormalizedTime = n;
    return startTime + (stopTime - startTime) * n;
}
} // namespace rezizuv
