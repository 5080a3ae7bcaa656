/*
 * Checks animation curves against a directly computed Hermite reference: evaluation with and
 * without cache, wrapping outside the keys, stepped segments, editing and index search. Many tests
 * also inspect the cached interval, because a wrong or stale cache can still give the right value
 * by chance. Evaluate and EvaluateClamped keep separate caches, and an emptied cache is recognised
 * by an infinite start time. Most scalar tests share one example curve whose keys run from time 0
 * to 4, so its loop period is 4 and its ping-pong cycle 8. Vector and quaternion curves are
 * covered for their different handling of stepped slopes.
 */
#include "Runtime/Core/Math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Serves in three roles: a slope that makes a segment stepped, the start time of an empty cache,
// and the open end of the interval after the last key.
const float kAnimationCurveInf = std::numeric_limits<float>::infinity();

// Keys (time, value, inSlope, outSlope) with four uneven segments.
AnimationCurve MakeExampleCurve(int preMode = kWrapModeClampForever, int postMode = kWrapModeClampForever)
{
    // The key at time 1 has different slopes on its two sides, so mixing up inSlope and outSlope
    // changes the result.
    const Keyframe keys[] = {Keyframe(0, 1, 0.5f, 0.5f), Keyframe(1, 3, -1, 2), Keyframe(2.5f, -1, 0, 0),
                             Keyframe(4, 2, 1.5f, 1.5f)};
    AnimationCurve curve;
    curve.Assign(keys, keys + 4);
    curve.SetPreInfinity(preMode);
    curve.SetPostInfinity(postMode);
    return curve;
}

// The Hermite basis evaluated directly, as a reference independent of the cached coefficients.
float Hermite(const Keyframe& l, const Keyframe& r, float t)
{
    // Slopes are per unit of time, so they are scaled by the segment length to fit s, which runs
    // from 0 to 1. At t = 1.5 on the example curve dx is 1.5 and s is 1/3, which gives about
    // 2.4074.
    float dx = r.time - l.time;
    float s = (t - l.time) / dx;
    float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * l.value + (s3 - 2 * s2 + s) * l.outSlope * dx + (s3 - s2) * r.inSlope * dx +
           (-2 * s3 + 3 * s2) * r.value;
}

TEST(AnimationCurve, EvaluateCachesTheSegmentCoefficients)
{
    const int modes[] = {kWrapModeClampForever, kWrapModeLoop, kWrapModePingPong};
    for (int pre : modes)
        for (int post : modes)
        {
            // Time 1.5 lies inside the keys, so no pair of wrap modes may change the segment or
            // its coefficients.
            AnimationCurve curve = MakeExampleCurve(pre, post);
            float value = curve.Evaluate(1.5f);
            const AnimationCurveCache& cache = curve.GetEvaluationCache();
            EXPECT_EQ(1, cache.index);
            EXPECT_EQ(1.0f, cache.time);
            EXPECT_EQ(2.5f, cache.timeEnd);
            // The coefficients form a cubic in the time since the segment's start, highest power
            // first. At 1.5 that time is 0.5: 3.2593 * 0.125 - 8 * 0.25 + 2 * 0.5 + 3 = 2.4074,
            // the same as the Hermite form.
            EXPECT_NEAR(3.2592593f, cache.coeff[0], 1e-5f);
            EXPECT_NEAR(-8.0f, cache.coeff[1], 1e-5f);
            EXPECT_NEAR(2.0f, cache.coeff[2], 1e-6f);
            EXPECT_NEAR(3.0f, cache.coeff[3], 1e-6f);
            EXPECT_NEAR(Hermite(curve.GetKey(1), curve.GetKey(2), 1.5f), value, 1e-5f);
        }
}

TEST(AnimationCurve, EvaluateMatchesTheHermiteSegmentsAcrossTheRange)
{
    AnimationCurve curve = MakeExampleCurve();
    // Forward, backward and jumping orders exercise the neighbour search and the binary search.
    const float times[] = {0.1f, 0.2f, 0.9f, 1.2f, 2.6f, 3.9f, 0.05f, 3.0f, 1.0f, 2.5f, 0.7f, 0.0f};
    for (float t : times)
    {
        // A time exactly on an inner key belongs to the segment that starts there, so 1.0 uses
        // segment 1 and 2.5 uses segment 2.
        int l = t < 1 ? 0 : (t < 2.5f ? 1 : 2);
        EXPECT_NEAR(Hermite(curve.GetKey(l), curve.GetKey(l + 1), t), curve.Evaluate(t), 1e-5f) << t;
        EXPECT_NEAR(curve.Evaluate(t), curve.EvaluateWithoutCache(t), 1e-5f) << t;
    }
}

TEST(AnimationCurve, ClampModesHoldTheEndValues)
{
    AnimationCurve curve = MakeExampleCurve();
    EXPECT_EQ(1.0f, curve.Evaluate(-5));
    // Before the first key the cached interval starts 1000 before the requested time and ends at
    // that key: -5 gives -1005 to 0.
    EXPECT_EQ(-1005.0f, curve.GetEvaluationCache().time);
    EXPECT_EQ(0.0f, curve.GetEvaluationCache().timeEnd);
    // Later earlier-than-first times within the cached interval reuse it.
    EXPECT_EQ(1.0f, curve.Evaluate(-700));
    // An unchanged start proves the reuse; a rebuilt interval would start at -1700.
    EXPECT_EQ(-1005.0f, curve.GetEvaluationCache().time);

    EXPECT_EQ(2.0f, curve.Evaluate(4));
    EXPECT_EQ(4.0f, curve.GetEvaluationCache().time);
    // After the last key the interval has no end, so even 1e9 falls within it.
    EXPECT_EQ(kAnimationCurveInf, curve.GetEvaluationCache().timeEnd);
    EXPECT_EQ(2.0f, curve.Evaluate(1e9f));
}

TEST(AnimationCurve, RepeatShiftsTheCachedIntervalToThePeriodOfT)
{
    AnimationCurve curve = MakeExampleCurve(kWrapModeClampForever, kWrapModeLoop);
    float reference = MakeExampleCurve().Evaluate(1.5f);
    // One period of 4 is taken off 5.5 to reach 1.5. The cache keeps segment 1 to 2.5 moved to 5
    // to 6.5, so later times in the same period can be compared with it directly.
    EXPECT_NEAR(reference, curve.Evaluate(5.5f), 1e-5f);
    EXPECT_EQ(5.0f, curve.GetEvaluationCache().time);
    EXPECT_EQ(6.5f, curve.GetEvaluationCache().timeEnd);
    // At the last key's time the next period starts with the first key.
    EXPECT_NEAR(1.0f, curve.Evaluate(4), 1e-6f);

    AnimationCurve pre = MakeExampleCurve(kWrapModeLoop, kWrapModeClampForever);
    // Here the time is -6.5, two periods before 1.5, so the segment start 1 is cached as -7.
    EXPECT_NEAR(reference, pre.Evaluate(1.5f - 8.0f), 1e-4f);
    EXPECT_EQ(-7.0f, pre.GetEvaluationCache().time);
}

TEST(AnimationCurve, PingPongMirrorsAndLeavesTheCacheAlone)
{
    AnimationCurve curve = MakeExampleCurve(kWrapModePingPong, kWrapModePingPong);
    AnimationCurve reference = MakeExampleCurve();
    EXPECT_EQ(2.0f, curve.Evaluate(4));
    // Every second period runs backwards: 5 reads the curve at 8 - 5 = 3, 7 reads it at 1, and
    // -0.5 is mirrored at zero to 0.5.
    EXPECT_NEAR(reference.Evaluate(3), curve.Evaluate(5), 1e-5f);
    EXPECT_NEAR(reference.Evaluate(1), curve.Evaluate(7), 1e-5f);
    EXPECT_NEAR(reference.Evaluate(0.5f), curve.Evaluate(-0.5f), 1e-5f);
    // Still infinite, so none of the calls above filled the cache.
    EXPECT_EQ(kAnimationCurveInf, curve.GetEvaluationCache().time);
}

TEST(AnimationCurve, WrapTimeFoldsTimesOutsideTheKeysIntoTheRange)
{
    // With keys from 0 to 4, looping takes -1 to 3 and 8 to 0, while ping-pong takes -1 to 1 and
    // 9, one past a full cycle of 8, also to 1. Times inside the range come back unchanged.
    struct Case
    {
        int mode;
        float t, expected;
    } cases[] = {
        {kWrapModeClampForever, -1, 0}, {kWrapModeClampForever, 5, 4}, {kWrapModeClampForever, 2, 2},
        {kWrapModeLoop, 5, 1},          {kWrapModeLoop, -1, 3},         {kWrapModeLoop, 8, 0},
        {kWrapModePingPong, 5, 3},      {kWrapModePingPong, -1, 1},     {kWrapModePingPong, 9, 1},
        {kWrapModePingPong, 8, 0},      {kWrapModePingPong, 2.5f, 2.5f},
    };
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeExampleCurve(c.mode, c.mode);
        EXPECT_FLOAT_EQ(c.expected, curve.WrapTime(c.t)) << c.mode << " " << c.t;
    }
}

TEST(AnimationCurve, EvaluateClampedUsesItsOwnCache)
{
    // The loop modes are there to be ignored: looping would take -3 to 1 and 7 to 3, but the
    // clamped form must return the first and last values, 1 and 2.
    AnimationCurve curve = MakeExampleCurve(kWrapModeLoop, kWrapModeLoop);
    struct Case
    {
        float t, expected;
    } cases[] = {{-3, 1}, {0.5f, 2.1875f}, {7, 2}, {4, 2}, {0, 1}};
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, curve.EvaluateClamped(c.t), 1e-5f) << c.t;
    // The evaluation cache was never touched.
    EXPECT_EQ(kAnimationCurveInf, curve.GetEvaluationCache().time);
    // The last case left the clamp cache at time 0, so it is filled again for the interval before
    // the first key.
    curve.EvaluateClamped(-3);
    EXPECT_EQ(-1003.0f, curve.GetClampCache().time);
    EXPECT_EQ(0.0f, curve.GetClampCache().timeEnd);
}

TEST(AnimationCurve, SteppedSegmentsHoldTheLeftValue)
{
    // An infinite slope on either side steps a segment: the first through its left key's outSlope,
    // the second through its right key's inSlope. The third has finite slopes and blends, so 2.5
    // gives (7 + 0) / 2 = 3.5. At time 1 the next segment already applies, giving 5.
    const Keyframe keys[] = {Keyframe(0, 1, 0, kAnimationCurveInf), Keyframe(1, 5, 0, 0), Keyframe(2, 7, kAnimationCurveInf, 0), Keyframe(3, 0, 0, 0)};
    AnimationCurve curve;
    curve.Assign(keys, keys + 4);
    struct Case
    {
        float t, expected;
    } cases[] = {{0.5f, 1}, {1.5f, 5}, {2.5f, 3.5f}, {1.0f, 5}};
    for (const Case& c : cases)
    {
        EXPECT_NEAR(c.expected, curve.Evaluate(c.t), 1e-6f) << c.t;
        EXPECT_NEAR(c.expected, curve.EvaluateWithoutCache(c.t), 1e-6f) << c.t;
        EXPECT_NEAR(c.expected, curve.EvaluateClamped(c.t), 1e-6f) << c.t;
    }
}

TEST(AnimationCurve, KeysAtTheSameTimeJumpToTheLaterKey)
{
    // Assign takes two keys at the same time, which AddKey would refuse.
    const Keyframe keys[] = {Keyframe(0, 0), Keyframe(1, 2), Keyframe(1, 5), Keyframe(2, 0)};
    AnimationCurve curve;
    curve.Assign(keys, keys + 4);
    EXPECT_NEAR(5.0f, curve.Evaluate(1), 1e-6f);
    EXPECT_NEAR(2.0f, curve.Evaluate(0.99999f), 1e-3f);
    // The previous call cached the segment that ends at 1. Asking for 1 again checks that this end
    // is excluded, since reusing it would return 2.
    EXPECT_NEAR(5.0f, curve.Evaluate(1), 1e-6f);
}

TEST(AnimationCurve, CurvesWithFewKeys)
{
    AnimationCurve empty;
    EXPECT_EQ(0.0f, empty.Evaluate(3));
    EXPECT_EQ(0.0f, empty.EvaluateClamped(3));
    EXPECT_EQ(0.0f, empty.EvaluateWithoutCache(3));
    EXPECT_EQ(3.0f, empty.WrapTime(3));
    // An empty curve reports a reversed range, with its start above its end, so it cannot be
    // mistaken for a range that holds a time.
    EXPECT_EQ(kAnimationCurveInf, empty.GetRange().first);
    EXPECT_EQ(-kAnimationCurveInf, empty.GetRange().second);
    EXPECT_EQ(-1, empty.FindIndex(0));
    EXPECT_EQ(-1, empty.FindIndexNearCached(0, 0));

    AnimationCurve one;
    one.AddKey(Keyframe(2, 7));
    for (float t : {-10.0f, 2.0f, 2.5f, 100.0f})
    {
        EXPECT_EQ(7.0f, one.Evaluate(t));
        EXPECT_EQ(7.0f, one.EvaluateClamped(t));
    }
}

TEST(AnimationCurve, AddKeyKeepsKeysSortedAndRefusesDuplicateTimes)
{
    AnimationCurve curve;
    // The result is the index where the key landed: time 1 goes in front of 2 and gets 0, and 1.5
    // lands between them at 1. A time already present gives -1 and leaves the old key as it was,
    // so the value at 2 stays 20.
    EXPECT_EQ(0, curve.AddKey(Keyframe(2, 20)));
    EXPECT_EQ(0, curve.AddKey(Keyframe(1, 10)));
    EXPECT_EQ(2, curve.AddKey(Keyframe(3, 30)));
    EXPECT_EQ(1, curve.AddKey(Keyframe(1.5f, 15)));
    EXPECT_EQ(-1, curve.AddKey(Keyframe(2, 99)));
    ASSERT_EQ(4, curve.GetKeyCount());
    const float times[] = {1, 1.5f, 2, 3};
    const float values[] = {10, 15, 20, 30};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(times[i], curve.GetKey(i).time);
        EXPECT_EQ(values[i], curve.GetKey(i).value);
    }
}

TEST(AnimationCurve, ChangesInvalidateBothCaches)
{
    AnimationCurve curve = MakeExampleCurve();
    // Both caches are filled first, and Evaluate is called again before each later change;
    // otherwise the infinity checks would pass on a cache that was already empty.
    curve.Evaluate(1.5f);
    curve.EvaluateClamped(1.5f);
    curve.AddKey(Keyframe(2, 10));
    EXPECT_EQ(kAnimationCurveInf, curve.GetEvaluationCache().time);
    EXPECT_EQ(kAnimationCurveInf, curve.GetClampCache().time);
    EXPECT_EQ(0, curve.GetEvaluationCache().index);
    // The new key changes the segment: a stale cache would return the old value.
    EXPECT_NEAR(Hermite(curve.GetKey(1), curve.GetKey(2), 1.5f), curve.Evaluate(1.5f), 1e-5f);

    curve.Evaluate(1.5f);
    curve.ScaleTime(2);
    EXPECT_EQ(kAnimationCurveInf, curve.GetEvaluationCache().time);
    curve.Evaluate(1.5f);
    curve.RemoveKeys(1, 3);
    EXPECT_EQ(kAnimationCurveInf, curve.GetEvaluationCache().time);
    curve.Evaluate(1.5f);
    curve.SetPostInfinity(kWrapModeLoop);
    EXPECT_EQ(kAnimationCurveInf, curve.GetEvaluationCache().time);
}

TEST(AnimationCurve, ScaleTimeStretchesKeysAndFlattensSlopes)
{
    AnimationCurve curve = MakeExampleCurve();
    AnimationCurve reference = MakeExampleCurve();
    // Times are multiplied and slopes divided by the factor, which keeps the shape: the last key
    // moves from 4 to 8 and an outSlope of 2 becomes 1.
    curve.ScaleTime(2);
    EXPECT_EQ(8.0f, curve.GetRange().second);
    EXPECT_EQ(1.0f, curve.GetKey(1).outSlope);
    for (float t : {0.3f, 1.7f, 3.1f})
        EXPECT_NEAR(reference.Evaluate(t), curve.Evaluate(2 * t), 1e-5f);
}

TEST(AnimationCurve, RemoveKeysErasesTheHalfOpenRange)
{
    AnimationCurve curve = MakeExampleCurve();
    // The end index is excluded, so the keys at 1 and 2.5 go and the one at 4 stays.
    curve.RemoveKeys(1, 3);
    ASSERT_EQ(2, curve.GetKeyCount());
    EXPECT_EQ(0.0f, curve.GetKey(0).time);
    EXPECT_EQ(4.0f, curve.GetKey(1).time);
}

TEST(AnimationCurve, WrapModesMapToAndFromTheEngineNumbers)
{
    // Mode numbers without a mapping, such as 0 and 1, become clamp and read back as clamp
    // forever, so setting and then getting does not always return the number that was set.
    struct Case
    {
        int set, internal, get;
    } cases[] = {{kWrapModeLoop, kInternalRepeat, kWrapModeLoop},
                 {kWrapModePingPong, kInternalPingPong, kWrapModePingPong},
                 {kWrapModeClampForever, kInternalClamp, kWrapModeClampForever},
                 {1, kInternalClamp, kWrapModeClampForever},
                 {0, kInternalClamp, kWrapModeClampForever}};
    for (const Case& c : cases)
    {
        AnimationCurve curve;
        curve.SetPreInfinity(c.set);
        curve.SetPostInfinity(c.set);
        EXPECT_EQ(c.internal, curve.GetPreInfinityInternal()) << c.set;
        EXPECT_EQ(c.internal, curve.GetPostInfinityInternal()) << c.set;
        EXPECT_EQ(c.get, curve.GetPreInfinity()) << c.set;
        EXPECT_EQ(c.get, curve.GetPostInfinity()) << c.set;
    }
    AnimationCurve fresh;
    EXPECT_EQ(kWrapModeClampForever, fresh.GetPreInfinity());
    EXPECT_EQ(kWrapModeClampForever, fresh.GetPostInfinity());
}

TEST(AnimationCurve, FindIndexSearches)
{
    // FindIndex gives the last key strictly before t, so time 1 gives 0 rather than 1, and times
    // at or beyond either end give -1.
    AnimationCurve curve = MakeExampleCurve();
    struct Case
    {
        float t;
        int index;
    } cases[] = {{-1, -1}, {0, -1}, {0.5f, 0}, {1, 0}, {1.1f, 1}, {3, 2}, {4, -1}, {5, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.index, curve.FindIndex(c.t)) << c.t;

    // Near the hint; out of the hint's reach the answer falls back to the clamped search.
    struct NearCase
    {
        int hint;
        float t;
        // The hint may be -1 or the last key's index. Unlike FindIndex, times outside the keys
        // give the nearest segment, so -2 gives 0 and 9 gives 2.
        int index;
    } nearCases[] = {{0, 0.5f, 0}, {0, 3.0f, 2}, {-1, 3.0f, 2}, {3, 1.2f, 1}, {2, 1.2f, 1}, {0, -2.0f, 0}, {2, 9.0f, 2}};
    // A longer curve leaves room for answers up to four segments after the hint and three before
    // it.
    const Keyframe more[] = {Keyframe(0, 0), Keyframe(1, 0), Keyframe(2, 0), Keyframe(3, 0), Keyframe(4, 0), Keyframe(5, 0)};
    AnimationCurve longer;
    longer.Assign(more, more + 6);
    EXPECT_EQ(1, longer.FindIndexNearCached(0, 1.5f));
    EXPECT_EQ(2, longer.FindIndexNearCached(0, 2.5f));
    EXPECT_EQ(1, longer.FindIndexNearCached(4, 1.5f));
    EXPECT_EQ(4, longer.FindIndexNearCached(0, 4.5f));
    for (const NearCase& c : nearCases)
        EXPECT_EQ(c.index, curve.FindIndexNearCached(c.hint, c.t)) << c.hint << " " << c.t;
}

TEST(AnimationCurveVec3, SteppedSlopeFreezesOnlyItsComponent)
{
    // Just the y part of the left outSlope is infinite, so halfway y holds the left value 0 while
    // x and z reach 2.
    const KeyframeVector3 keys[] = {
        KeyframeVector3(0, Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, kAnimationCurveInf, 0)),
        KeyframeVector3(2, Vector3f(4, 4, 4), Vector3f(0, 0, 0), Vector3f(0, 0, 0)),
    };
    AnimationCurveVec3 curve;
    curve.Assign(keys, keys + 2);
    Vector3f v = curve.EvaluateClamped(1);
    EXPECT_NEAR(2.0f, v.x, 1e-6f);
    EXPECT_EQ(0.0f, v.y);
    EXPECT_NEAR(2.0f, v.z, 1e-6f);
    EXPECT_EQ(Vector3f(4, 4, 4), curve.EvaluateClamped(5));
    EXPECT_EQ(Vector3f(0, 0, 0), AnimationCurveVec3().EvaluateClamped(1));

    // The helpers act on a result computed beforehand: the tangent form puts infinity in the
    // stepped component, the curve form puts the left key's value there, and the other components
    // pass through.
    Vector3f tangent = HandleSteppedTangent(keys[0], keys[1], Vector3f(1, 1, 1));
    EXPECT_EQ(1.0f, tangent.x);
    EXPECT_EQ(kAnimationCurveInf, tangent.y);
    EXPECT_EQ(1.0f, tangent.z);
    Vector3f stepped = HandleSteppedCurve(keys[0], keys[1], Vector3f(2, 2, 2));
    EXPECT_EQ(Vector3f(2, 0, 2), stepped);
}

TEST(AnimationCurveQuat, AnySteppedSlopeFreezesAllComponents)
{
    const Quaternionf zero(0, 0, 0, 0);
    // These two share no nonzero component, so halfway both y and w are 0.5.
    const Quaternionf a(0, 0, 0, 1), b(0, 1, 0, 0);
    KeyframeQuaternion keys[] = {KeyframeQuaternion(0, a, zero, zero), KeyframeQuaternion(1, b, zero, zero)};
    AnimationCurveQuat smooth;
    smooth.Assign(keys, keys + 2);
    Quaternionf mid = smooth.EvaluateClamped(0.5f);
    // Interpolated components, not normalised.
    EXPECT_NEAR(0.5f, mid.y, 1e-6f);
    EXPECT_NEAR(0.5f, mid.w, 1e-6f);

    // One infinite component on the right key is enough to hold the whole rotation at the left
    // key, since mixing held and blended components would give neither rotation.
    keys[1].inSlope.z = kAnimationCurveInf;
    AnimationCurveQuat stepped;
    stepped.Assign(keys, keys + 2);
    EXPECT_EQ(a, stepped.EvaluateClamped(0.5f));
    EXPECT_EQ(a, HandleSteppedCurve(keys[0], keys[1], mid));
    Quaternionf tangent = HandleSteppedTangent(keys[0], keys[1], zero);
    EXPECT_EQ(0.0f, tangent.x);
    // The tangent helper still works per component here: z turns infinite while x keeps the value
    // passed in.
    EXPECT_EQ(kAnimationCurveInf, tangent.z);
}

TEST(Keyframe, TwoArgumentFormHasZeroSlopes)
{
    Keyframe k(1.5f, 3);
    EXPECT_EQ(0.0f, k.inSlope);
    EXPECT_EQ(0.0f, k.outSlope);
    KeyframeQuaternion q(1, Quaternionf::identity());
    EXPECT_EQ(Quaternionf(0, 0, 0, 0), q.inSlope);
    EXPECT_EQ(Quaternionf(0, 0, 0, 0), q.outSlope);
}
}  // namespace

TEST(AnimationCurve, KeysLiveUnderTheOwnersLabelAndCopiesAreIndependent)
{
    AnimationCurve clipCurve;
    EXPECT_EQ(kMemAnimation, clipCurve.GetKeysLabel());
    AnimationCurve particleCurve(kMemDynamicArray);
    particleCurve.AddKey(Keyframe(1, 2));
    particleCurve.AddKey(Keyframe(0, 1));
    ASSERT_EQ(2, particleCurve.GetKeyCount());
    EXPECT_EQ(0.0f, particleCurve.GetKey(0).time);

    AnimationCurve copy(particleCurve);
    // Copy construction takes over the source's label, whereas the assignment further down does
    // not.
    EXPECT_EQ(kMemDynamicArray, copy.GetKeysLabel());
    copy.RemoveKeys(0, 1);
    EXPECT_EQ(2, particleCurve.GetKeyCount());
    EXPECT_EQ(1, copy.GetKeyCount());
    // After the removal the copy holds just the key at time 1, whose value 2 applies at time 0 as
    // well.
    EXPECT_EQ(2.0f, copy.Evaluate(0.0f));

    // Assignment keeps the target's label and takes the keys and wrap modes.
    clipCurve = particleCurve;
    EXPECT_EQ(kMemAnimation, clipCurve.GetKeysLabel());
    EXPECT_EQ(2, clipCurve.GetKeyCount());
    EXPECT_EQ(1.0f, clipCurve.Evaluate(0.0f));
}
