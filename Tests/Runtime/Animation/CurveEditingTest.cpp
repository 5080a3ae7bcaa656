/*
 * Checks curve editing on small hand-computed curves: interpolation inside a segment, tangent
 * smoothing, quaternion sign alignment, merging float curves into vector or quaternion curves,
 * adding and moving keys, and cutting time ranges out of curves and whole clips. Most tests run a
 * table of cases, each on a freshly built curve, and compare key times, values and both slopes
 * with the table. The later tests build on rules the earlier ones fix: the slopes expected after
 * adding a key or closing a loop are those of bias 0 smoothing, and the ends of a cut come from
 * interpolation. Curve builds the inputs with explicit slopes, and EditedKeyTimes turns a result
 * into a list that compares in one step.
 */
#include "Runtime/Animation/CurveEditing.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The one slope is expected on both sides of the resulting key, since a point inside a smooth
// segment has a single tangent.
struct InterpolationCase
{
    const char* name;
    Keyframe k0;
    Keyframe k1;
    float t;
    float value;
    float slope;
};

TEST(CurveEditingTest, InterpolatedKeysFollowTheHermiteSegmentAndHoldTheEndsOutside)
{
    const float inf = std::numeric_limits<float>::infinity();
    // With flat ends going from 0 to 1 the segment is 3t^2 - 2t^3 with slope 6t - 6t^2. At 0.25
    // that gives 0.1875 - 0.03125 = 0.15625 and 1.5 - 0.375 = 1.125. A time equal to the first
    // key's still counts as inside and reports its slope of 2, while times beyond the ends report
    // 0. An infinite out slope marks the segment as stepped, and the infinity is carried into the
    // new key.
    const InterpolationCase cases[] = {
        {"linear middle", Keyframe(0.0f, 0.0f, 1.0f, 1.0f), Keyframe(2.0f, 2.0f, 1.0f, 1.0f), 1.0f, 1.0f, 1.0f},
        {"flat ends ease in and out", Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f), 0.5f, 0.5f, 1.5f},
        {"flat ends at a quarter", Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f), 0.25f, 0.15625f, 1.125f},
        {"the first end", Keyframe(1.0f, 3.0f, 2.0f, 2.0f), Keyframe(2.0f, 5.0f, 2.0f, 2.0f), 1.0f, 3.0f, 2.0f},
        {"before the segment: the first value, flat", Keyframe(1.0f, 3.0f, 2.0f, 2.0f), Keyframe(2.0f, 5.0f), 0.0f, 3.0f, 0.0f},
        {"after the segment: the second value, flat", Keyframe(1.0f, 3.0f), Keyframe(2.0f, 5.0f, 2.0f, 2.0f), 4.0f, 5.0f, 0.0f},
        {"a stepped segment holds the first value", Keyframe(0.0f, 1.0f, 0.0f, inf), Keyframe(1.0f, 4.0f), 0.5f, 1.0f, inf},
    };
    for (const InterpolationCase& c : cases)
    {
        const Keyframe key = InterpolateKeyframe(c.k0, c.k1, c.t);
        EXPECT_FLOAT_EQ(key.time, c.t) << c.name;
        EXPECT_FLOAT_EQ(key.value, c.value) << c.name;
        EXPECT_FLOAT_EQ(key.inSlope, c.slope) << c.name;
        EXPECT_FLOAT_EQ(key.outSlope, c.slope) << c.name;
    }
}

TEST(CurveEditingTest, VectorAndRotationKeysInterpolatePerComponentWithoutNormalising)
{
    const KeyframeVector3 v = InterpolateKeyframe(KeyframeVector3(0.0f, Vector3f(0.0f, 2.0f, -1.0f)),
                                                  KeyframeVector3(1.0f, Vector3f(1.0f, 2.0f, 1.0f)), 0.5f);
    EXPECT_FLOAT_EQ(v.value.x, 0.5f);
    EXPECT_FLOAT_EQ(v.value.y, 2.0f);
    EXPECT_FLOAT_EQ(v.value.z, 0.0f);
    // Halfway between these two the components are 0.5 and 0.5, a quaternion of length about
    // 0.707. A normalised result would show about 0.707 in both, so callers that need a unit
    // rotation have to normalise it themselves.
    const KeyframeQuaternion q = InterpolateKeyframe(KeyframeQuaternion(0.0f, Quaternionf(1.0f, 0.0f, 0.0f, 0.0f)),
                                                     KeyframeQuaternion(1.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)), 0.5f);
    EXPECT_FLOAT_EQ(q.value.x, 0.5f);
    EXPECT_FLOAT_EQ(q.value.w, 0.5f);
    // A very short segment reports the steep slope instead of dividing by its span.
    const Keyframe steep = InterpolateKeyframe(Keyframe(0.0f, 0.0f), Keyframe(1e-7f, 1.0f), 0.5e-7f);
    // Dividing by the span would give 1.5 / 1e-7 = 1.5e7 in the middle of this flat-ended segment,
    // well above the slope expected here.
    EXPECT_FLOAT_EQ(steep.outSlope, 5729578.0f);
}

// Keys are (time, value) pairs. The slope is expected on both sides of the key at index, or of the
// last key when index lies past the end.
struct SmoothCase
{
    const char* name;
    std::vector<std::pair<float, float>> keys;
    int index;
    float bias;
    float slope;
};

TEST(CurveEditingTest, SmoothedTangentsWeighTheNeighbourSlopesByTheBias)
{
    // At bias 0 an inner key gets the plain mean of its two neighbour slopes, whatever the spans:
    // for the uneven case, left 2 / 1 = 2 and right 1 / 2 = 0.5 give 1.25. A neighbour that is too
    // close counts as slope 0 but keeps its weight, so a left slope of 1 becomes (1 + 0) / 2 =
    // 0.5. An end key takes its one slope whole, not halved.
    const SmoothCase cases[] = {
        {"a peak is flat", {{0, 0}, {1, 1}, {2, 0}}, 1, 0.0f, 0.0f},
        {"bias 1 takes the left slope", {{0, 0}, {1, 1}, {2, 0}}, 1, 1.0f, 1.0f},
        {"bias -1 takes the right slope", {{0, 0}, {1, 1}, {2, 0}}, 1, -1.0f, -1.0f},
        {"uneven spans", {{0, 0}, {1, 2}, {3, 3}}, 1, 0.0f, 1.25f},
        {"the first key takes the right slope", {{0, 0}, {2, 1}, {3, 0}}, 0, 0.0f, 0.5f},
        {"the last key takes the left slope", {{0, 0}, {2, 1}, {3, 0}}, 2, 0.0f, -1.0f},
        {"a neighbour too close gives no slope", {{0, 0}, {1, 1}, {1.000005f, 5}}, 1, 0.0f, 0.5f},
        {"an index outside leaves the keys", {{0, 0}, {1, 1}}, 2, 0.0f, 0.0f},
        {"a single key stays", {{0, 3}}, 0, 0.0f, 0.0f},
    };
    for (const SmoothCase& c : cases)
    {
        // The keys start with flat tangents, so the cases that must leave the curve alone expect a
        // slope of 0.
        AnimationCurve curve;
        for (const auto& k : c.keys)
            curve.AddKey(Keyframe(k.first, k.second));
        CurveEditing::SmoothTangents(curve, c.index, c.bias);
        // An index past the end has no key to read, so the last key stands in to show that nothing
        // was touched.
        const int shown = c.index < curve.GetKeyCount() ? c.index : curve.GetKeyCount() - 1;
        EXPECT_FLOAT_EQ(curve.GetKey(shown).inSlope, c.slope) << c.name;
        EXPECT_FLOAT_EQ(curve.GetKey(shown).outSlope, c.slope) << c.name;
    }

    AnimationCurveVec3 vectors;
    vectors.AddKey(KeyframeVector3(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
    vectors.AddKey(KeyframeVector3(1.0f, Vector3f(1.0f, -1.0f, 0.0f)));
    vectors.AddKey(KeyframeVector3(2.0f, Vector3f(0.0f, 1.0f, 4.0f)));
    // Components are smoothed independently: x has slopes 1 and -1 (mean 0), y has -1 and 2 (mean
    // 0.5), z has 0 and 4 (mean 2).
    CurveEditing::SmoothTangents(vectors, 1, 0.0f);
    EXPECT_FLOAT_EQ(vectors.GetKey(1).outSlope.x, 0.0f);
    EXPECT_FLOAT_EQ(vectors.GetKey(1).outSlope.y, 0.5f);
    EXPECT_FLOAT_EQ(vectors.GetKey(1).outSlope.z, 2.0f);
}

TEST(CurveEditingTest, ContinuityAlignsTheFirstKeyWithTheLastAndEachLaterKeyWithItsPredecessor)
{
    // Both have unit length and their dot product is 0.8 * 0.8 = 0.64. Being positive, it means q
    // and r already lie on the same side and neither is turned; -r against q gives -0.64 and is.
    const Quaternionf q(0.0f, 0.0f, 0.6f, 0.8f);
    const Quaternionf r(0.6f, 0.0f, 0.0f, 0.8f);
    // A quaternion and its negation are the same rotation, but interpolating components between
    // opposite signs takes the long way round. The first key is settled against the last before
    // the others follow their predecessors, so {-q, q} ends as {q, q} and not {-q, -q}. A single
    // key is its own last key and stays as it is.
    const struct
    {
        const char* name;
        std::vector<Quaternionf> keys;
        std::vector<Quaternionf> expected;
    } cases[] = {
        {"q, -q, q", {q, -q, q}, {q, q, q}},
        {"the first follows the last", {-q, q}, {q, q}},
        {"nothing to turn", {q, r, q}, {q, r, q}},
        {"a run of flips", {q, -q, -q, q}, {q, q, q, q}},
        {"a single key stays", {-q}, {-q}},
    };
    for (const auto& c : cases)
    {
        AnimationCurveQuat curve;
        for (size_t i = 0; i < c.keys.size(); ++i)
            curve.AddKey(KeyframeQuaternion(float(i), c.keys[i]));
        EnsureQuaternionContinuity(curve);
        ASSERT_EQ(size_t(curve.GetKeyCount()), c.expected.size()) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_FLOAT_EQ(curve.GetKey(int(i)).value.x, c.expected[i].x) << c.name << " " << i;
            EXPECT_FLOAT_EQ(curve.GetKey(int(i)).value.z, c.expected[i].z) << c.name << " " << i;
            EXPECT_FLOAT_EQ(curve.GetKey(int(i)).value.w, c.expected[i].w) << c.name << " " << i;
        }
    }
    // The tangents follow the turned values: q, r, q peaks at r.
    AnimationCurveQuat curve;
    curve.AddKey(KeyframeQuaternion(0.0f, q));
    // The middle key is entered negated and must come out as r. Its x is then 0.6, so the x slopes
    // are 0.6 up, (0.6 - 0.6) / 2 = 0 at the peak and -0.6 down; slopes taken before the turn
    // would have the opposite signs at the ends.
    curve.AddKey(KeyframeQuaternion(1.0f, -r));
    curve.AddKey(KeyframeQuaternion(2.0f, q));
    EnsureQuaternionContinuity(curve);
    EXPECT_FLOAT_EQ(curve.GetKey(0).outSlope.x, 0.6f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope.x, 0.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(2).inSlope.x, -0.6f);
}

// Keys go in one at a time with their slopes as given. The list need not be in time order: the
// merging test passes keys at 1, 3 and 2.000001 and expects a result sorted by time.
AnimationCurve Curve(const std::vector<Keyframe>& keys)
{
    AnimationCurve curve;
    for (const Keyframe& k : keys)
        curve.AddKey(k);
    return curve;
}

TEST(CurveEditingTest, AFloatCurveBecomesOneComponentOfAnEmptyVectorCurve)
{
    // Value, in slope and out slope all differ, so a mix-up between them would show in the target.
    AnimationCurve source = Curve({Keyframe(0.0f, 1.0f, 2.0f, 3.0f), Keyframe(1.0f, 4.0f, 5.0f, 6.0f)});
    source.SetPreInfinity(kWrapModeLoop);
    source.SetPostInfinity(kWrapModePingPong);
    AnimationCurveVec3 target;
    // An empty target takes over the source's key times, and the components that are not being
    // written start at 0.
    CombineFloatCurveIntoVector3Curve(source, 1, target);
    ASSERT_EQ(target.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(target.GetKey(1).value.y, 4.0f);
    EXPECT_FLOAT_EQ(target.GetKey(1).inSlope.y, 5.0f);
    EXPECT_FLOAT_EQ(target.GetKey(1).outSlope.y, 6.0f);
    EXPECT_EQ(target.GetKey(1).value.x, 0.0f);
    EXPECT_EQ(target.GetKey(1).value.z, 0.0f);
    // Only component 0 hands over the infinities.
    EXPECT_EQ(target.GetPreInfinity(), kWrapModeClampForever);
    // The source has the same key times as the target now, so this merge fills x without adding
    // keys; the count is still 2 at the end of the test.
    CombineFloatCurveIntoVector3Curve(source, 0, target);
    EXPECT_EQ(target.GetPreInfinity(), kWrapModeLoop);
    EXPECT_EQ(target.GetPostInfinity(), kWrapModePingPong);
    // A component the target does not have changes nothing.
    CombineFloatCurveIntoVector3Curve(Curve({Keyframe(9.0f, 9.0f)}), 3, target);
    // Had the curve been merged, its key at time 9 would have made a third key.
    EXPECT_EQ(target.GetKeyCount(), 2);
}

TEST(CurveEditingTest, MergingAddsTheFloatCurvesKeyTimesAndKeepsTheOtherComponentsOnTheirCurve)
{
    // x rises linearly from 0 to 2 over keys at 0 and 2.
    AnimationCurveVec3 target;
    target.AddKey(KeyframeVector3(0.0f, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)));
    target.AddKey(KeyframeVector3(2.0f, Vector3f(2.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)));
    // z from a curve with keys at 1 and 3, the key at 3 outside the target's span.
    const AnimationCurve z = Curve({Keyframe(1.0f, 10.0f), Keyframe(3.0f, 30.0f), Keyframe(2.000001f, 20.0f)});
    // The result has the union of both sets of times: 0 and 2 from the target, 1 and 3 from z. The
    // z key at 2.000001 joins the target's key at 2 and does not become a fifth.
    CombineFloatCurveIntoVector3Curve(z, 2, target);
    ASSERT_EQ(target.GetKeyCount(), 4);
    const float times[] = {0.0f, 1.0f, 2.0f, 3.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(target.GetKey(i).time, times[i]) << i;
    // The new key at 1 lies on x's line; the one at 3 holds x's last value, flat.
    EXPECT_FLOAT_EQ(target.GetKey(1).value.x, 1.0f);
    EXPECT_FLOAT_EQ(target.GetKey(1).outSlope.x, 1.0f);
    EXPECT_FLOAT_EQ(target.GetKey(3).value.x, 2.0f);
    EXPECT_FLOAT_EQ(target.GetKey(3).outSlope.x, 0.0f);
    // z: the float curve's keys where they are (2 within the tolerance of 2.000001), its
    // interpolation before them.
    EXPECT_FLOAT_EQ(target.GetKey(0).value.z, 10.0f);
    EXPECT_FLOAT_EQ(target.GetKey(1).value.z, 10.0f);
    EXPECT_FLOAT_EQ(target.GetKey(2).value.z, 20.0f);
    EXPECT_FLOAT_EQ(target.GetKey(3).value.z, 30.0f);
}

TEST(CurveEditingTest, MergingIntoASingleKeyCopiesItAndASingleKeyCurveGivesAFlatValue)
{
    AnimationCurveQuat target;
    target.AddKey(KeyframeQuaternion(0.5f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
    // The target's key at 0.5 has no partner in the float curve, so its x is interpolated there.
    // The equal end slopes cancel in the middle of the segment, leaving the mean of 0.25 and 0.75,
    // which is 0.5. The keys added at 0 and 1 copy the single key's w of 1.
    CombineFloatCurveIntoQuaternionCurve(Curve({Keyframe(0.0f, 0.25f, 1.0f, 1.0f), Keyframe(1.0f, 0.75f, 1.0f, 1.0f)}), 0,
                                         target);
    ASSERT_EQ(target.GetKeyCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(target.GetKey(i).value.w, 1.0f) << i;
    EXPECT_FLOAT_EQ(target.GetKey(0).value.x, 0.25f);
    EXPECT_FLOAT_EQ(target.GetKey(1).value.x, 0.5f);
    EXPECT_FLOAT_EQ(target.GetKey(2).value.x, 0.75f);

    // The slopes of 4 must not come through: a curve of one key is constant, so y gets slope 0
    // even at time 0, where the two keys coincide.
    CombineFloatCurveIntoQuaternionCurve(Curve({Keyframe(0.0f, -2.0f, 4.0f, 4.0f)}), 1, target);
    for (int i = 0; i < target.GetKeyCount(); ++i)
    {
        EXPECT_FLOAT_EQ(target.GetKey(i).value.y, -2.0f) << i;
        EXPECT_FLOAT_EQ(target.GetKey(i).outSlope.y, 0.0f) << i;
    }
    // An empty float curve zeroes the component.
    CombineFloatCurveIntoQuaternionCurve(AnimationCurve(), 3, target);
    // The w component was 1 on these keys before the call, so the zeros come from the merge.
    for (int i = 0; i < target.GetKeyCount(); ++i)
        EXPECT_EQ(target.GetKey(i).value.w, 0.0f) << i;
}

// Returning a vector lets a test check the number, order and exact values of the times in one
// comparison. No tolerance applies, so expected times must be the very floats the code computes.
std::vector<float> EditedKeyTimes(const AnimationCurve& curve)
{
    std::vector<float> times;
    for (int i = 0; i < curve.GetKeyCount(); ++i)
        times.push_back(curve.GetKey(i).time);
    return times;
}

// The index is the expected return value, the place of the new key, or -1 when a key already sits
// at that time and the curve stays as it was.
struct SmoothAddCase
{
    const char* name;
    float time;
    float value;
    int index;
    std::vector<float> times;
    // Slopes of every key afterwards (both sides are equal after smoothing).
    std::vector<float> slopes;
};

TEST(CurveEditingTest, AddedKeysSmoothThemselvesAndTheirNeighboursAndAnExistingTimeChangesNothing)
{
    // Keys (0, 0) and (2, 2) with steep slopes that only a smoothing would replace.
    const SmoothAddCase cases[] = {
        {"between the keys", 1.0f, 3.0f, 1, {0, 1, 2}, {3.0f, 1.0f, -1.0f}},
        // The key after the next one is left alone.
        {"before the first", -1.0f, 1.0f, 0, {-1, 0, 2}, {-1.0f, 0.0f, 9.0f}},
        {"after the last", 3.0f, 0.0f, 2, {0, 2, 3}, {9.0f, -0.5f, -2.0f}},
        {"on an existing time", 2.0f, 7.0f, -1, {0, 2}, {9.0f, 9.0f}},
    };
    for (const SmoothAddCase& c : cases)
    {
        // The 9s show which keys were smoothed. Adding (1, 3) gives slopes 3 and -1 on its two
        // sides, so the new key gets their mean 1 and its neighbours, both end keys, get 3 and -1.
        // Adding (3, 0) leaves the key at 0 with its 9, because it is not a direct neighbour; the
        // key at 2 gets (1 - 2) / 2 = -0.5.
        AnimationCurve curve = Curve({Keyframe(0.0f, 0.0f, 9.0f, 9.0f), Keyframe(2.0f, 2.0f, 9.0f, 9.0f)});
        EXPECT_EQ(CurveEditing::AddKeyAndSmooth(curve, c.time, c.value), c.index) << c.name;
        EXPECT_EQ(EditedKeyTimes(curve), c.times) << c.name;
        // This has to stop the test on a mismatch, because the loop below indexes the expected
        // slopes by the curve's key count.
        ASSERT_EQ(curve.GetKeyCount(), int(c.slopes.size())) << c.name;
        for (int i = 0; i < curve.GetKeyCount(); ++i)
        {
            EXPECT_FLOAT_EQ(curve.GetKey(i).inSlope, c.slopes[i]) << c.name << " key " << i;
            EXPECT_FLOAT_EQ(curve.GetKey(i).outSlope, c.slopes[i]) << c.name << " key " << i;
        }
        if (c.index < 0)
        {
            // The refused key carried 7, so a value of 2 shows that the existing key was not
            // overwritten.
            EXPECT_FLOAT_EQ(curve.GetKey(1).value, 2.0f) << c.name;
        }
    }
}

// The answer is the key's index after the move, which shifts when it passes other keys, or -1 when
// the move is refused and the curve stays unchanged.
struct KeyMoveCase
{
    const char* name;
    int index;
    float time;
    int answer;
    std::vector<float> times;
};

TEST(CurveEditingTest, MovedKeysKeepTheirOldTimeRatherThanLandAlmostOnANeighbour)
{
    // An answer of 0 or more does not mean the time changed. Moving key 1 to 1.999995 leaves it at
    // time 1, yet it still takes the new value and slopes. Moving key 0 to 4 answers 3, since the
    // other three keys each drop one index.
    const KeyMoveCase cases[] = {
        {"inside a segment", 1, 2.5f, 2, {0, 2, 2.5f, 3}},
        {"near the next key stays", 1, 1.999995f, 1, {0, 1, 2, 3}},
        {"near the previous key stays", 2, 1.000005f, 2, {0, 1, 2, 3}},
        {"past the last key", 0, 4.0f, 3, {1, 2, 3, 4}},
        // Outside the key range nothing is too close: the key goes where it is told.
        {"just past the last key", 1, 3.000005f, 3, {0, 2, 3, 3.000005f}},
        {"onto a neighbour inside the range stays", 1, 2.0f, 1, {0, 1, 2, 3}},
        // Refused whole: the key is not lost on the way.
        {"onto the last key refuses", 1, 3.0f, -1, {0, 1, 2, 3}},
        {"an index outside", 4, 1.5f, -1, {0, 1, 2, 3}},
    };
    for (const KeyMoveCase& c : cases)
    {
        AnimationCurve curve = MakeCurve({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
        // Value and slopes differ from those the curve starts with, so the checks below can tell
        // that the key was really replaced, including where its old time was kept.
        const Keyframe key(c.time, 5.0f, 0.5f, 0.25f);
        EXPECT_EQ(CurveEditing::MoveKey(curve, c.index, key), c.answer) << c.name;
        EXPECT_EQ(EditedKeyTimes(curve), c.times) << c.name;
        if (c.answer >= 0)
        {
            // The slopes come as given: moving recomputes nothing.
            EXPECT_FLOAT_EQ(curve.GetKey(c.answer).value, 5.0f) << c.name;
            EXPECT_FLOAT_EQ(curve.GetKey(c.answer).inSlope, 0.5f) << c.name;
            EXPECT_FLOAT_EQ(curve.GetKey(c.answer).outSlope, 0.25f) << c.name;
        }
    }
}

// When nothing is copied, times and values describe the destination's own key at (9, 9), which
// must survive.
struct CutRangeCase
{
    const char* name;
    float start;
    float end;
    bool copied;
    std::vector<float> times;
    std::vector<float> values;
};

TEST(CurveEditingTest, CopiedRangesStartAtZeroWithInterpolatedOrExistingEnds)
{
    // A straight line 0..2 over 0..1 with keys at 0, 0.5 and 1.
    const CutRangeCase cases[] = {
        {"both ends interpolated", 0.25f, 0.75f, true, {0, 0.25f, 0.5f}, {0.5f, 1.0f, 1.5f}},
        {"both ends on keys", 0.0f, 1.0f, true, {0, 0.5f, 1}, {0, 1, 2}},
        {"an end within 0.001 of a key takes it", 0.0005f, 0.5f, true, {-0.0005f, 0.4995f}, {0, 1}},
        {"ends beyond the keys are clamped, times rebased by the start asked", -1.0f, 0.5f, true, {1, 1.5f}, {0, 1}},
        {"a short interpolated end", 0.6f, 1.0f, true, {0, 0.4f}, {1.2f, 2}},
        {"equal ends", 0.5f, 0.5f, false, {9}, {9}},
        {"ends equal once clamped", 1.5f, 3.0f, false, {9}, {9}},
    };
    for (const CutRangeCase& c : cases)
    {
        // The slopes of 2 make this the line value = 2 * time, so an interpolated end is easy to
        // predict: 0.6 gives 1.2. Key times are shifted by the start that was asked for, not by
        // the clamped one or by the key taken: start -1 moves the keys at 0 and 0.5 to 1 and 1.5,
        // and start 0.0005 puts the key at 0 at -0.0005.
        const AnimationCurve source =
            Curve({Keyframe(0.0f, 0.0f, 2.0f, 2.0f), Keyframe(0.5f, 1.0f, 2.0f, 2.0f), Keyframe(1.0f, 2.0f, 2.0f, 2.0f)});
        // The destination starts with a key of its own, which shows that a successful copy
        // replaces the contents and a failed one leaves them.
        AnimationCurve destination = MakeCurve({{9, 9}});
        EXPECT_EQ(CopyCurveRange(source, destination, c.start, c.end), c.copied) << c.name;
        EXPECT_EQ(EditedKeyTimes(destination).size(), c.times.size()) << c.name;
        // The size check above does not stop the test, so the loop is bounded by both lengths to
        // keep a wrong count from reading past the expected lists.
        for (int i = 0; i < destination.GetKeyCount() && i < int(c.times.size()); ++i)
        {
            EXPECT_NEAR(destination.GetKey(i).time, c.times[i], 1e-6f) << c.name << " key " << i;
            EXPECT_NEAR(destination.GetKey(i).value, c.values[i], 1e-5f) << c.name << " key " << i;
        }
    }
    // One key spans no range, so the copy reports false whatever ends are asked for.
    AnimationCurve single = MakeCurve({{0, 1}});
    AnimationCurve untouched = MakeCurve({{9, 9}});
    EXPECT_FALSE(CopyCurveRange(single, untouched, 0.0f, 1.0f));
    EXPECT_EQ(EditedKeyTimes(untouched), std::vector<float>{9});
}

TEST(CurveEditingTest, LoopFramesRepeatTheFirstKeyAndSmoothBothEndsAcrossTheWrap)
{
    // Values 0, 1, 0 at 0, 1, 2; the loop frame at 3 repeats 0 with the first out slope.
    AnimationCurve curve = Curve({Keyframe(0.0f, 0.0f, 0.0f, 7.0f), Keyframe(1.0f, 1.0f), Keyframe(2.0f, 0.0f)});
    AddLoopFrame(curve, 3.0f);
    ASSERT_EQ(EditedKeyTimes(curve), (std::vector<float>{0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(curve.GetKey(3).value, 0.0f);
    // First key: previous is the key at 2 (span -2, slope 0), next the key at 1 (slope 1): 0.5.
    EXPECT_FLOAT_EQ(curve.GetKey(0).inSlope, 0.5f);
    EXPECT_FLOAT_EQ(curve.GetKey(0).outSlope, 0.5f);
    // Last key: previous the key at 2 (slope 0), next the key at 1 (span -2, slope -0.5): -0.25.
    EXPECT_FLOAT_EQ(curve.GetKey(3).inSlope, -0.25f);
    EXPECT_FLOAT_EQ(curve.GetKey(3).outSlope, -0.25f);
    // The middle keys keep theirs.
    EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope, 0.0f);

    AnimationCurve one = MakeCurve({{0, 4}});
    // With a single key there is nothing to loop and no frame is added.
    AddLoopFrame(one, 1.0f);
    EXPECT_EQ(EditedKeyTimes(one), std::vector<float>{0});

    AnimationCurveVec3 vec;
    const KeyframeVector3 vkeys[] = {KeyframeVector3(0.0f, Vector3f(1, 2, 3)), KeyframeVector3(1.0f, Vector3f(0, 0, 0))};
    vec.Assign(vkeys, vkeys + 2);
    AddLoopFrame(vec, 1.5f);
    ASSERT_EQ(vec.GetKeyCount(), 3);
    EXPECT_FLOAT_EQ(vec.GetKey(2).value.z, 3.0f);
    EXPECT_FLOAT_EQ(vec.GetKey(2).time, 1.5f);
}

// The test framework builds a new fixture object for each test, so the scope member is created
// before the test body and destroyed after it.
class CurveRangeClipTest : public ::testing::Test
{
protected:
    AnimationTestScope scope;
};

TEST_F(CurveRangeClipTest, ClipRangesCutEveryCurveClampAndCloseOneSampleAfterTheEnd)
{
    AnimationClip& source = NewClip();
    // One sample at this rate lasts 0.1, which places the loop frame of a cut ending at 1 at 1.1.
    source.SetSampleRate(10.0f);
    FloatCurve alpha;
    alpha.path = "Body";
    alpha.attribute = "m_Alpha";
    alpha.classID = 23;
    alpha.hash = 77;
    alpha.curve = MakeCurve({{0, 1}, {1, 2}, {2, 3}});
    // Set to something other than the 8 expected in the cut, so the check shows that the cut sets
    // its own wrap and does not inherit the source's.
    alpha.curve.SetPostInfinity(2);
    source.GetFloatCurves().push_back(alpha);
    Vector3Curve position;
    position.path = "Body/Arm";
    const KeyframeVector3 pkeys[] = {KeyframeVector3(0.0f, Vector3f(0, 0, 0)), KeyframeVector3(2.0f, Vector3f(2, 4, 6))};
    position.curve.Assign(pkeys, pkeys + 2);
    source.GetPositionCurves().push_back(position);
    QuaternionCurve rotation;
    rotation.path = "Body";
    // The last key in range lies on the far side of the double cover from the first one.
    const KeyframeQuaternion qkeys[] = {KeyframeQuaternion(0.0f, Quaternionf(0, 0, 0, 1)),
                                        KeyframeQuaternion(1.0f, Quaternionf(0.6f, 0, 0, -0.8f)),
                                        KeyframeQuaternion(2.0f, Quaternionf(0, 0, 0, 1))};
    rotation.curve.Assign(qkeys, qkeys + 3);
    source.GetRotationCurves().push_back(rotation);
    QuaternionCurve flat;
    flat.path = "Still";
    const KeyframeQuaternion one[] = {KeyframeQuaternion(0.0f, Quaternionf(0, 0, 0, 1))};
    flat.curve.Assign(one, one + 1);
    source.GetRotationCurves().push_back(flat);

    AnimationClip& cut = NewClip();
    // The ends come in either order.
    CopyClipCurveRange(source, cut, 1.0f, 0.0f, true);
    ASSERT_EQ(cut.GetFloatCurves().size(), 1u);
    const FloatCurve& a = cut.GetFloatCurves()[0];
    EXPECT_EQ(a.path, "Body");
    EXPECT_EQ(a.attribute, "m_Alpha");
    EXPECT_EQ(a.classID, 23);
    EXPECT_EQ(a.hash, 77u);
    EXPECT_EQ(a.curve.GetPostInfinity(), 8);
    EXPECT_EQ(a.curve.GetPreInfinity(), 8);
    // The cut has the source keys at 0 and 1; the frame at 1.1 repeats the first value, 1.
    ASSERT_EQ(EditedKeyTimes(a.curve), (std::vector<float>{0, 1, 1.1f}));
    EXPECT_FLOAT_EQ(a.curve.GetKey(2).value, 1.0f);

    ASSERT_EQ(cut.GetPositionCurves().size(), 1u);
    const AnimationCurveVec3& p = cut.GetPositionCurves()[0].curve;
    ASSERT_EQ(p.GetKeyCount(), 3);
    // The position curve has no key at 1, so the cut's end is interpolated: halfway between 0 and
    // 4 on a flat-ended segment is 2.
    EXPECT_FLOAT_EQ(p.GetKey(1).value.y, 2.0f);
    EXPECT_FLOAT_EQ(p.GetKey(2).time, 1.1f);
    EXPECT_FLOAT_EQ(p.GetKey(2).value.y, 0.0f);

    // The single-key rotation gives nothing and is not added.
    ASSERT_EQ(cut.GetRotationCurves().size(), 1u);
    const AnimationCurveQuat& q = cut.GetRotationCurves()[0].curve;
    ASSERT_EQ(q.GetKeyCount(), 3);
    // The loop frame repeats the first key, (0, 0, 0, 1), but its dot product with the key before
    // it, (0.6, 0, 0, -0.8), is -0.8. It is therefore negated to w = -1, the same rotation on the
    // near side.
    EXPECT_FLOAT_EQ(q.GetKey(2).value.w, -1.0f);
    EXPECT_GE(Dot(q.GetKey(2).value, q.GetKey(1).value), 0.0f);

    AnimationClip& none = NewClip();
    // Equal ends span no time, so no curve is added to the target, not even an empty one.
    CopyClipCurveRange(source, none, 0.5f, 0.5f, true);
    EXPECT_TRUE(none.GetFloatCurves().empty());
    EXPECT_TRUE(none.GetPositionCurves().empty());
    EXPECT_TRUE(none.GetRotationCurves().empty());

    // Without a loop frame the cut ends at the range's end.
    AnimationClip& open = NewClip();
    CopyClipCurveRange(source, open, 0.0f, 1.0f, false);
    ASSERT_EQ(open.GetFloatCurves().size(), 1u);
    EXPECT_EQ(EditedKeyTimes(open.GetFloatCurves()[0].curve), (std::vector<float>{0, 1}));
}

TEST_F(CurveRangeClipTest, AClipCutIntoItselfAppendsTheCutsOnce)
{
    AnimationClip& clip = NewClip();
    FloatCurve alpha;
    alpha.path = "Body";
    alpha.attribute = "m_Alpha";
    alpha.curve = MakeCurve({{0, 1}, {1, 2}, {2, 3}});
    clip.GetFloatCurves().push_back(alpha);
    for (int i = 0; i < 8; ++i)
        clip.GetFloatCurves().push_back(alpha);
    // Source and target share one list that grows while it is being read. The number of curves to
    // cut must be fixed before the first append, or the cuts would be cut again, and references
    // into the list may not outlive a push_back. Nine curves in and nine cuts appended make 18.
    CopyClipCurveRange(clip, clip, 0.0f, 1.0f, false);
    ASSERT_EQ(clip.GetFloatCurves().size(), 18u);
    // The last entry has keys at 0 and 1 but not at 2, so it is a cut and not a plain copy of a
    // source curve.
    EXPECT_EQ(EditedKeyTimes(clip.GetFloatCurves()[17].curve), (std::vector<float>{0, 1}));
}
} // namespace
