/*
 * Builds small animation clips from hand-written data, evaluates them at chosen times and compares
 * the results with values worked out here from the same data. ClipFixture creates a clip, a memory
 * and an output from one counting allocator, and its Evaluate and At calls share that memory. The
 * streamed part of the memory keeps its segments, last time and read offset between calls, so the
 * order of times inside a case is part of what is tested. Streamed values are compared bit for bit
 * against Cubic, while dense and normalized times allow a small tolerance. The last cases feed in
 * damaged streams and sample arrays that are too short.
 */
#include "Runtime/Animation/Rezizuv/Clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Tests/Runtime/Animation/Support/ClipDataBuilder.h"

namespace rezizuv_clip_test
{
using namespace rezizuv;
using namespace animation_test_support;

// Comparing bits is stricter than ==: it tells 0.0 from -0.0 and lets a NaN match itself. It is
// used where two ways of computing a curve have to agree exactly.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

// The value of one segment written out as the clip's own formula, in the same float operations.
float Cubic(const KeyEntry& e, float keyTime, float t)
{
    // The nesting has to stay as it is, because regrouping the products can change the last bit
    // and SameBits would then fail. For the entry {1, -2, 0.5, 3} keyed at 0 and t = 0.25: 1 *
    // 0.25 - 2 = -1.75, times 0.25 plus 0.5 = 0.0625, times 0.25 plus 3 = 3.015625.
    const float d = t - keyTime;
    return ((e.c0 * d + e.c1) * d + e.c2) * d + e.c3;
}

// The clip, its memory and its output for the whole curve count, freed together.
struct ClipFixture
{
    // A negative valueCount stands for the clip's own curve count. Zero cannot serve as that
    // default, since a memory for zero values is one of the tested cases.
    explicit ClipFixture(const ClipData& data, int32_t valueCount = -1)
    {
        clip = BuildClip(allocator, data);
        const int32_t count = valueCount < 0 ? int32_t(GetClipCurveCount(*clip)) : valueCount;
        memory = CreateClipMemory(*clip, count, allocator);
        // Evaluate copies out one value per curve of the clip even when the memory was made for
        // fewer, so the output takes the larger of the two counts. A valueCount of 1 on a clip of
        // six curves still gives six slots.
        output = CreateClipOutput(std::max(GetClipCurveCount(*clip), uint32_t(count)), allocator);
    }
    ~ClipFixture()
    {
        DestroyClipOutput(output, allocator);
        DestroyClipMemory(memory, allocator);
        DestroyClip(clip, allocator);
        // Runs for each fixture, so every case that uses one also checks for leaks. It has to be
        // an EXPECT, because the fatal ASSERT macros return from the function and cannot be used
        // in a destructor.
        EXPECT_EQ(allocator.Live(), 0u) << "everything created is freed";
    }
    // Returns a copy, so a caller can hold the result of one time while the next call overwrites
    // the shared output.
    std::vector<float> Evaluate(float time)
    {
        ClipInput input;
        input.m_Time = time;
        EvaluateClip(*clip, input, *memory, *output);
        return std::vector<float>(output->m_Values, output->m_Values + GetClipCurveCount(*clip));
    }
    // Evaluates a single curve without touching the output, but through the same memory as
    // Evaluate, so it starts from whatever cache the previous call left.
    float At(float time, uint32_t index)
    {
        ClipInput input;
        input.m_Time = time;
        return EvaluateClipAtIndex(*clip, input, *memory, index);
    }
    // The streamed cache as bytes: segments, cached time and read offset.
    std::vector<uint8_t> CacheBytes() const
    {
        const StreamedClipMemory& cache = memory->m_StreamedClipCache;
        // The 8 extra bytes hold the cached time in the first four and the read offset in the last
        // four, behind the segments.
        std::vector<uint8_t> bytes(cache.m_SegmentCount * sizeof(StreamedCurveSegment) + 8);
        std::memcpy(bytes.data(), cache.m_Segments, cache.m_SegmentCount * sizeof(StreamedCurveSegment));
        std::memcpy(bytes.data() + bytes.size() - 8, &cache.m_Time, 4);
        std::memcpy(bytes.data() + bytes.size() - 4, &cache.m_ReadByteOffset, 4);
        return bytes;
    }

    // Members are destroyed after the destructor body has run, so the allocator is still there for
    // the three Destroy calls and the Live check.
    CountingHeapAllocator allocator;
    Clip* clip = nullptr;
    ClipMemory* memory = nullptr;
    ClipOutput* output = nullptr;
};

// Three streamed curves: 0 and 1 start at time 0, curve 2 only at 0.5; the last key frame lies
// past every time the cases use.
const std::vector<KeyFrame>& ThreeCurveKeys()
{
    // An entry is the curve index followed by c0 to c3. The frame at 0.5 lists curve 2 before
    // curve 0, so entries are not assumed to be in curve order.
    static const std::vector<KeyFrame> keys = {
        {0.0f, {{0, 1.0f, -2.0f, 0.5f, 3.0f}, {1, 0.0f, 0.0f, 2.0f, -1.0f}}},
        {0.5f, {{2, 0.25f, 0.5f, -1.0f, 7.0f}, {0, -1.0f, 0.5f, 0.0f, 4.0f}}},
        {1.0f, {{1, 2.0f, 1.0f, 0.0f, 0.5f}}},
        {2.0f, {{0, 0.0f, 0.0f, 0.0f, 9.0f}, {1, 0.0f, 0.0f, 0.0f, 9.0f}, {2, 0.0f, 0.0f, 0.0f, 9.0f}}},
        {100.0f, {}},
    };
    return keys;
}

// Fills the streamed fields alone. AllThreeForms starts from this result and adds dense samples
// and constants to it.
ClipData Streamed(const std::vector<KeyFrame>& keys, uint32_t curves)
{
    ClipData data;
    data.streamWords = StreamWords(keys);
    data.streamedCurveCount = curves;
    return data;
}

// The expected value of curve c at t from the key list: the last entry of c at or before t, 0
// before the first.
float ExpectedStreamed(const std::vector<KeyFrame>& keys, uint32_t curve, float t)
{
    float value = 0.0f;
    for (const KeyFrame& frame : keys)
    {
        // Stopping here relies on the frames being in time order. The test is > and not >=, so a
        // frame at exactly t still counts.
        if (frame.time > t)
            break;
        for (const KeyEntry& entry : frame.entries)
            if (entry.curve == curve)
                value = Cubic(entry, frame.time, t);
    }
    return value;
}

TEST(ClipStreamedTest, ValuesFollowTheLastKeyFrameAtOrBeforeTheTime)
{
    // One fixture serves the whole list of times, so each evaluation starts from the cache of the
    // one before. At 0.75 curve 0 uses its entry of 0.5 with d = 0.25: ((-1 * 0.25 + 0.5) * 0.25 +
    // 0) * 0.25 + 4 = 4.015625. Curve 2 is still 0 at 0.25, ahead of its first key.
    ClipFixture fixture(Streamed(ThreeCurveKeys(), 3));
    // In time order, then back, then across several key frames at once; 0.5, 1.0 and 2.0 are key
    // frames themselves and are applied at exactly their time.
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 0.3f, 0.0f, 1.99f, 2.5f})
    {
        const std::vector<float> values = fixture.Evaluate(t);
        for (uint32_t c = 0; c < 3; ++c)
            EXPECT_TRUE(SameBits(values[c], ExpectedStreamed(ThreeCurveKeys(), c, t)))
                << "curve " << c << " at " << t << ": " << values[c];
    }
    // At the key frame of 0.5 curve 0 has its new segment: its constant term alone.
    EXPECT_EQ(fixture.Evaluate(0.5f)[0], 4.0f);
    // Curve 1's first segment would give 2 * 1 - 1 = 1 at this time, so 0.5 shows that the entry
    // of 1.0 has replaced it.
    EXPECT_EQ(fixture.Evaluate(1.0f)[1], 0.5f);
}

TEST(ClipStreamedTest, TheSameTimeTwiceLeavesTheCacheAsItWas)
{
    ClipFixture fixture(Streamed(ThreeCurveKeys(), 3));
    for (float t : {0.0f, 0.7f, 1.0f, 2.5f})
    {
        const std::vector<float> first = fixture.Evaluate(t);
        const std::vector<uint8_t> cache = fixture.CacheBytes();
        const std::vector<float> second = fixture.Evaluate(t);
        // The bytes include the cached time and read offset, so a repeated call that moved the
        // reader would show even if the values came out the same.
        EXPECT_EQ(fixture.CacheBytes(), cache) << "at " << t;
        EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0) << "at " << t;
    }
}

TEST(ClipStreamedTest, AnEarlierTimeRestartsAndGivesWhatAFreshMemoryGives)
{
    struct Case
    {
        float before, after;
    };
    // From past curve 2's first key frame to before it: a fresh memory reads 0 there.
    const Case cases[] = {{1.2f, 0.2f}, {2.5f, 0.5f}, {0.75f, 0.0f}, {0.5f, 0.49f}};
    // Each case builds two new fixtures, so the only difference between them is the earlier
    // evaluation. The pairs land before curve 2's first key, exactly on a key frame, on the start,
    // and just short of the key at 0.5.
    for (const Case& c : cases)
    {
        ClipFixture used(Streamed(ThreeCurveKeys(), 3));
        used.Evaluate(c.before);
        const std::vector<float> restarted = used.Evaluate(c.after);
        ClipFixture fresh(Streamed(ThreeCurveKeys(), 3));
        const std::vector<float> expected = fresh.Evaluate(c.after);
        EXPECT_EQ(std::memcmp(restarted.data(), expected.data(), expected.size() * sizeof(float)), 0)
            << c.before << " then " << c.after;
        // Equal values would not be enough: a segment or offset left over from the later time
        // could still spoil the next forward step.
        EXPECT_EQ(used.CacheBytes(), fresh.CacheBytes()) << c.before << " then " << c.after;
    }
}

TEST(ClipStreamedTest, VectorLanesAgreeWithTheOneCurveFormula)
{
    // The seed is fixed so that a failure repeats. A standard library that draws other numbers
    // does no harm, because the expected values come from the same keys.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coefficient(-3.0f, 3.0f);
    for (uint32_t curves = 1; curves <= 9; ++curves)
    {
        // Every curve keyed at 0, every other one again at 0.4 and 0.9.
        std::vector<KeyFrame> keys = {{0.0f, {}}, {0.4f, {}}, {0.9f, {}}, {50.0f, {}}};
        // Frame 0.4 (k = 1) takes the odd curves and frame 0.9 (k = 2) the even ones, so
        // neighbouring curves hold segments with different start times. The counts 1 to 9 also
        // give groups of four every possible remainder.
        for (uint32_t c = 0; c < curves; ++c)
            for (size_t k = 0; k < 3; ++k)
                if (k == 0 || c % 2 == k % 2)
                    keys[k].entries.push_back(
                        {c, coefficient(random), coefficient(random), coefficient(random), coefficient(random)});
        ClipFixture all(Streamed(keys, curves));
        // The second fixture gives the one-curve path a cache of its own. Sharing one would let it
        // read segments that Evaluate had already brought up to date.
        ClipFixture single(Streamed(keys, curves));
        for (float t : {0.0f, 0.13f, 0.4f, 0.77f, 0.9f, 3.25f})
        {
            const std::vector<float> values = all.Evaluate(t);
            for (uint32_t c = 0; c < curves; ++c)
            {
                const float one = StreamedClipSampleCurve(single.clip->m_StreamedClip,
                                                          single.memory->m_StreamedClipCache, t, c);
                EXPECT_TRUE(SameBits(values[c], one)) << curves << " curves, curve " << c << " at " << t;
                EXPECT_TRUE(SameBits(values[c], ExpectedStreamed(keys, c, t))) << curves << " curves, curve " << c;
            }
        }
    }
}

ClipData Dense()
{
    // Three frames of two curves at 10 samples a second from time 1.
    ClipData data;
    // Samples are stored row by row, one value per curve: frame 0 at time 1.0 is {1, -1}, frame 1
    // at 1.1 is {3, 5}, frame 2 at 1.2 is {4, 0}.
    data.denseFrameCount = 3;
    data.denseCurveCount = 2;
    data.sampleRate = 10.0f;
    data.beginTime = 1.0f;
    data.denseSamples = {1.0f, -1.0f, 3.0f, 5.0f, 4.0f, 0.0f};
    return data;
}

TEST(ClipDenseTest, FramesAndFractionAroundTheTime)
{
    struct Case
    {
        float time;
        float expected0, expected1;
        const char* what;
    };
    // The frame position is (time - 1) * 10. For 1.15 it is 1.5, half way between rows 1 and 2: 3
    // + 0.5 * (4 - 3) = 3.5 and 5 + 0.5 * (0 - 5) = 2.5. For 0.975 it is -0.25, which extends the
    // first pair backwards: 1 - 0.25 * 2 = 0.5 and -1 - 0.25 * 6 = -2.5. At a full period early or
    // more the first frame is held.
    const Case cases[] = {
        {1.0f, 1.0f, -1.0f, "the first frame"},
        {1.05f, 2.0f, 2.0f, "half way to frame 1"},
        {1.15f, 3.5f, 2.5f, "half way to frame 2"},
        // Less than one period early: frames 0 and 1 with a negative fraction.
        {0.975f, 0.5f, -2.5f, "a quarter period early"},
        {0.85f, 1.0f, -1.0f, "a period and a half early"},
        {1.2f, 4.0f, 0.0f, "the last frame"},
        {1.27f, 4.0f, 0.0f, "past the last frame"},
        {500.0f, 4.0f, 0.0f, "far past the clip"},
    };
    ClipFixture fixture(Dense());
    for (const Case& c : cases)
    {
        const std::vector<float> values = fixture.Evaluate(c.time);
        EXPECT_NEAR(values[0], c.expected0, 1e-5f) << c.what;
        EXPECT_NEAR(values[1], c.expected1, 1e-5f) << c.what;
        // The tolerance above covers rounding in times such as 1.05. The two evaluation paths
        // start from the same float, so they are held to the same bits.
        EXPECT_TRUE(SameBits(fixture.At(c.time, 1), values[1])) << c.what;
    }
    const float* row0;
    const float* row1;
    float fraction;
    DenseClipFindFrames(fixture.clip->m_DenseClip, 0.975f, row0, row1, fraction);
    const float* samples = fixture.clip->m_DenseClip.m_SampleArray.Get();
    EXPECT_EQ(row0, samples);
    // A row is two samples wide, one per curve, so frame 1 begins at the third sample.
    EXPECT_EQ(row1, samples + 2);
    EXPECT_NEAR(fraction, -0.25f, 1e-5f);
}

TEST(ClipTimeTest, NormalizedTimeToClipTime)
{
    struct Case
    {
        float normalized, cycleOffset;
        bool loop, reverse;
        float expectedTime, expectedNormalized, expectedCycle;
    };
    // The clip runs from 2 to 6 seconds.
    const Case cases[] = {
        {0.5f, 0.0f, false, false, 4.0f, 0.5f, 0.0f},
        {1.7f, 0.0f, false, false, 6.0f, 1.0f, 1.0f},
        {-0.2f, 0.0f, false, false, 2.0f, 0.0f, -0.0f},
        {1.7f, 0.0f, false, true, 2.0f, 0.0f, 1.0f},
        {-0.2f, 0.0f, false, true, 6.0f, 1.0f, -0.0f},
        // Without looping the offset only counts cycles.
        {0.25f, 0.5f, false, false, 3.0f, 0.25f, 0.0f},
        {2.25f, 0.5f, true, false, 5.0f, 0.75f, 2.0f},
        {-0.25f, 0.0f, true, false, 1.0f, -0.25f, -0.0f},
        {2.25f, 0.5f, true, true, 3.0f, 0.25f, 2.0f},
    };
    for (const Case& c : cases)
    {
        // No case expects -99, so a call that leaves either result unwritten fails.
        float normalized = -99.0f, cycle = -99.0f;
        const float time = NormalizedToClipTime(c.normalized, 2.0f, 6.0f, c.cycleOffset, c.loop, c.reverse, &normalized, &cycle);
        const std::string what = std::to_string(c.normalized) + (c.loop ? " looping" : "") + (c.reverse ? " reversed" : "");
        EXPECT_NEAR(time, c.expectedTime, 1e-5f) << what;
        EXPECT_NEAR(normalized, c.expectedNormalized, 1e-6f) << what;
        // Floats -0.0 and 0.0 compare equal, so the sign of a zero cycle count is not checked
        // here.
        EXPECT_EQ(cycle, c.expectedCycle) << what;
    }
}

ClipData AllThreeForms()
{
    // Curve 0 is 10 + t and curve 1 stays at 20. With one dense curve and three constants this
    // makes six curves, and at 0.5 the dense one is half way from 30 to 32.
    ClipData data = Streamed({{0.0f, {{0, 0.0f, 0.0f, 1.0f, 10.0f}, {1, 0.0f, 0.0f, 0.0f, 20.0f}}}, {9.0f, {}}}, 2);
    data.denseFrameCount = 2;
    data.denseCurveCount = 1;
    data.sampleRate = 1.0f;
    data.denseSamples = {30.0f, 32.0f};
    data.constants = {40.0f, 41.0f, 42.0f};
    return data;
}

TEST(ClipEvaluateTest, CurvesAreNumberedStreamedThenDenseThenConstant)
{
    ClipFixture fixture(AllThreeForms());
    ASSERT_EQ(GetClipCurveCount(*fixture.clip), 6u);
    const std::vector<float> values = fixture.Evaluate(0.5f);
    const std::vector<float> expected = {10.5f, 20.0f, 31.0f, 40.0f, 41.0f, 42.0f};
    EXPECT_EQ(values, expected);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(fixture.At(0.5f, i), expected[i]) << "curve " << i;
    EXPECT_EQ(fixture.At(0.5f, 6), 0.0f) << "past the last curve";
}

TEST(ClipEvaluateTest, AMemoryForFewerValuesCopiesFewerConstants)
{
    struct Case
    {
        int32_t valueCount;
        int written;
    };
    // Streamed and dense curves take three of the count; what is left is copied.
    const Case cases[] = {{6, 3}, {5, 2}, {4, 1}, {3, 0}, {1, 0}, {0, 0}};
    for (const Case& c : cases)
    {
        ClipFixture fixture(AllThreeForms(), c.valueCount);
        EXPECT_EQ(fixture.memory->m_ConstantClipValueCount, c.written) << c.valueCount << " values";
        // The marker -1 is none of the constants, so a slot that still holds it was not written.
        // With a count of 4, three go to the streamed and dense curves and one constant is copied;
        // counts below three give 0, not a negative number.
        std::fill(fixture.output->m_Values, fixture.output->m_Values + 6, -1.0f);
        const std::vector<float> values = fixture.Evaluate(0.0f);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(values[3 + k], k < c.written ? 40.0f + float(k) : -1.0f) << c.valueCount << " values, constant " << k;
    }
}

TEST(ClipEvaluateTest, EvaluationAllocatesNothingAndDestroyTakesNull)
{
    ClipFixture fixture(AllThreeForms());
    const uint32_t before = fixture.allocator.Allocations();
    // The step from 3 back to 1 makes the streamed cache restart, so the restart is covered by the
    // allocation count too. Curve 0 is streamed and curve 2 is dense.
    for (float t : {0.0f, 3.0f, 1.0f, 8.5f})
    {
        fixture.Evaluate(t);
        fixture.At(t, 0);
        fixture.At(t, 2);
    }
    EXPECT_EQ(fixture.allocator.Allocations(), before);
    DestroyClipMemory(nullptr, fixture.allocator);
    DestroyClipOutput(nullptr, fixture.allocator);

    // An output for no values is still a record of its own and has to be destroyed, although its
    // value array is null.
    ClipOutput* empty = CreateClipOutput(0, fixture.allocator);
    EXPECT_EQ(empty->m_Values, nullptr);
    DestroyClipOutput(empty, fixture.allocator);
    Clip* noStream = BuildClip(fixture.allocator, ConstantsFor({1.0f}));
    ClipMemory* memory = CreateClipMemory(*noStream, 1, fixture.allocator);
    EXPECT_EQ(memory->m_StreamedClipCache.m_Segments, nullptr);
    // Minus infinity lies before every finite time, so a first evaluation is not mistaken for a
    // step back.
    EXPECT_EQ(memory->m_StreamedClipCache.m_Time, -std::numeric_limits<float>::infinity());
    DestroyClipMemory(memory, fixture.allocator);
    DestroyClip(noStream, fixture.allocator);
}

// Clip data comes from files: damaged clips read and write only inside their arrays (the
// sanitizer sees every array as an allocation of its own) and the sound curves keep their values.
TEST(ClipEvaluateTest, DamagedClipsStayInsideTheirArrays)
{
    const std::vector<KeyFrame> good = {{0.0f, {{0, 0.0f, 0.0f, 1.0f, 1.0f}, {1, 0.0f, 0.0f, 0.0f, 2.0f}}}};
    const std::vector<uint32_t> goodWords = StreamWords(good);
    // Joins the words of more key frames to the sound ones and drops the last cut words. A frame
    // is its time, its entry count, then five words per entry: a one-entry frame has 7 words, and
    // cutting 6 leaves just the time.
    auto withTail = [&](std::vector<KeyFrame> tail, size_t cut) {
        std::vector<uint32_t> words = goodWords;
        std::vector<uint32_t> more = StreamWords(tail);
        words.insert(words.end(), more.begin(), more.end() - ptrdiff_t(cut));
        return words;
    };
    struct Case
    {
        const char* what;
        std::vector<uint32_t> words;
        float curve0AtOne, curve1AtOne;
    };
    // Curve 0 is 1 + t and curve 1 is 2 in the sound frame, so both read 2 at time 1. A damaged
    // frame is dropped as a whole: the one cut in its second entry does not apply its complete
    // first entry either. Entries with a bad curve index are skipped one by one, so curve 0 still
    // gets its 6.
    const std::vector<Case> cases = {
        // The clip ends without the key frame past every time.
        {"a stream without its last key frame", goodWords, 2.0f, 2.0f},
        {"a key frame cut in its entries", withTail({{0.5f, {{0, 0, 0, 0, 7.0f}, {1, 0, 0, 0, 8.0f}}}}, 3), 2.0f, 2.0f},
        {"a key frame cut after its time", withTail({{0.5f, {{1, 0, 0, 0, 8.0f}}}}, 6), 2.0f, 2.0f},
        {"a key frame claiming a billion entries",
         [&] {
             // The word after the time is the entry count. A billion entries of 20 bytes each is
             // more than 32 bits can count.
             std::vector<uint32_t> words = withTail({{0.5f, {{1, 0, 0, 0, 8.0f}}}}, 0);
             words[goodWords.size() + 1] = 1000000000u;
             return words;
         }(),
         2.0f, 2.0f},
        {"an entry for the curve count and one far above it",
         withTail({{0.5f, {{2, 0, 0, 0, 5.0f}, {0, 0, 0, 0, 6.0f}, {0xFFFFFFF0u, 0, 0, 0, 5.0f}}}, {9.0f, {}}}, 0), 6.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        ClipData data;
        data.streamWords = c.words;
        data.streamedCurveCount = 2;
        ClipFixture fixture(data);
        for (float t : {0.25f, 1.0f, 1e30f, 0.0f, -1e30f, 1.0f})
            fixture.Evaluate(t);
        const std::vector<float> values = fixture.Evaluate(1.0f);
        EXPECT_EQ(values[0], c.curve0AtOne) << c.what;
        EXPECT_EQ(values[1], c.curve1AtOne) << c.what;
        EXPECT_LE(fixture.memory->m_StreamedClipCache.m_ReadByteOffset, c.words.size() * 4) << c.what;
    }

    // Dense times far outside the clip, and a sample array shorter than its frames claim.
    ClipData dense = Dense();
    ClipFixture far(dense);
    // The frame number for this time does not fit in an integer, and the last frame is expected.
    // Held rows need no blending, so exact comparison works. A NaN is expected to give the first
    // frame.
    EXPECT_EQ(far.Evaluate(1e30f), (std::vector<float>{4.0f, 0.0f}));
    EXPECT_EQ(far.Evaluate(-1e30f), (std::vector<float>{1.0f, -1.0f}));
    EXPECT_EQ(far.Evaluate(std::numeric_limits<float>::quiet_NaN()), (std::vector<float>{1.0f, -1.0f}));
    // Six samples make three whole rows of two, so frame 2 is held whatever the frame count
    // claims. With one sample left there is not even one whole row, and both curves read 0.
    dense.denseFrameCount = 1000;
    ClipFixture shortSamples(dense);
    EXPECT_EQ(shortSamples.Evaluate(1e30f), (std::vector<float>{4.0f, 0.0f})) << "the last whole frame held";
    dense.denseSamples.resize(1);
    ClipFixture noWholeFrame(dense);
    EXPECT_EQ(noWholeFrame.Evaluate(1.0f), (std::vector<float>{0.0f, 0.0f}));
}
} // namespace rezizuv_clip_test
