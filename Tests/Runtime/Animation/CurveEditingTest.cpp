#include "Runtime/Animation/CurveEditing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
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
    const KeyframeQuaternion q = InterpolateKeyframe(KeyframeQuaternion(0.0f, Quaternionf(1.0f, 0.0f, 0.0f, 0.0f)),
                                                     KeyframeQuaternion(1.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)), 0.5f);
    EXPECT_FLOAT_EQ(q.value.x, 0.5f);
    EXPECT_FLOAT_EQ(q.value.w, 0.5f);
    // A very short segment reports the steep slope instead of dividing by its span.
    const Keyframe steep = InterpolateKeyframe(Keyframe(0.0f, 0.0f), Keyframe(1e-7f, 1.0f), 0.5e-7f);
    EXPECT_FLOAT_EQ(steep.outSlope, 5729578.0f);
}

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
        AnimationCurve curve;
        for (const auto& k : c.keys)
            curve.AddKey(Keyframe(k.first, k.second));
        CurveEditing::SmoothTangents(curve, c.index, c.bias);
        const int shown = c.index < curve.GetKeyCount() ? c.index : curve.GetKeyCount() - 1;
        EXPECT_FLOAT_EQ(curve.GetKey(shown).inSlope, c.slope) << c.name;
        EXPECT_FLOAT_EQ(curve.GetKey(shown).outSlope, c.slope) << c.name;
    }

    AnimationCurveVec3 vectors;
    vectors.AddKey(KeyframeVector3(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
    vectors.AddKey(KeyframeVector3(1.0f, Vector3f(1.0f, -1.0f, 0.0f)));
    vectors.AddKey(KeyframeVector3(2.0f, Vector3f(0.0f, 1.0f, 4.0f)));
    CurveEditing::SmoothTangents(vectors, 1, 0.0f);
    EXPECT_FLOAT_EQ(vectors.GetKey(1).outSlope.x, 0.0f);
    EXPECT_FLOAT_EQ(vectors.GetKey(1).outSlope.y, 0.5f);
    EXPECT_FLOAT_EQ(vectors.GetKey(1).outSlope.z, 2.0f);
}

TEST(CurveEditingTest, ContinuityAlignsTheFirstKeyWithTheLastAndEachLaterKeyWithItsPredecessor)
{
    const Quaternionf q(0.0f, 0.0f, 0.6f, 0.8f);
    const Quaternionf r(0.6f, 0.0f, 0.0f, 0.8f);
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
    curve.AddKey(KeyframeQuaternion(1.0f, -r));
    curve.AddKey(KeyframeQuaternion(2.0f, q));
    EnsureQuaternionContinuity(curve);
    EXPECT_FLOAT_EQ(curve.GetKey(0).outSlope.x, 0.6f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope.x, 0.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(2).inSlope.x, -0.6f);
}

AnimationCurve Curve(const std::vector<Keyframe>& keys)
{
    AnimationCurve curve;
    for (const Keyframe& k : keys)
        curve.AddKey(k);
    return curve;
}

TEST(CurveEditingTest, AFloatCurveBecomesOneComponentOfAnEmptyVectorCurve)
{
    AnimationCurve source = Curve({Keyframe(0.0f, 1.0f, 2.0f, 3.0f), Keyframe(1.0f, 4.0f, 5.0f, 6.0f)});
    source.SetPreInfinity(kWrapModeLoop);
    source.SetPostInfinity(kWrapModePingPong);
    AnimationCurveVec3 target;
    CombineFloatCurveIntoVector3Curve(source, 1, target);
    ASSERT_EQ(target.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(target.GetKey(1).value.y, 4.0f);
    EXPECT_FLOAT_EQ(target.GetKey(1).inSlope.y, 5.0f);
    EXPECT_FLOAT_EQ(target.GetKey(1).outSlope.y, 6.0f);
    EXPECT_EQ(target.GetKey(1).value.x, 0.0f);
    EXPECT_EQ(target.GetKey(1).value.z, 0.0f);
    // Only component 0 hands over the infinities.
    EXPECT_EQ(target.GetPreInfinity(), kWrapModeClampForever);
    CombineFloatCurveIntoVector3Curve(source, 0, target);
    EXPECT_EQ(target.GetPreInfinity(), kWrapModeLoop);
    EXPECT_EQ(target.GetPostInfinity(), kWrapModePingPong);
    // A component the target does not have changes nothing.
    CombineFloatCurveIntoVector3Curve(Curve({Keyframe(9.0f, 9.0f)}), 3, target);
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
    CombineFloatCurveIntoQuaternionCurve(Curve({Keyframe(0.0f, 0.25f, 1.0f, 1.0f), Keyframe(1.0f, 0.75f, 1.0f, 1.0f)}), 0,
                                         target);
    ASSERT_EQ(target.GetKeyCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(target.GetKey(i).value.w, 1.0f) << i;
    EXPECT_FLOAT_EQ(target.GetKey(0).value.x, 0.25f);
    EXPECT_FLOAT_EQ(target.GetKey(1).value.x, 0.5f);
    EXPECT_FLOAT_EQ(target.GetKey(2).value.x, 0.75f);

    CombineFloatCurveIntoQuaternionCurve(Curve({Keyframe(0.0f, -2.0f, 4.0f, 4.0f)}), 1, target);
    for (int i = 0; i < target.GetKeyCount(); ++i)
    {
        EXPECT_FLOAT_EQ(target.GetKey(i).value.y, -2.0f) << i;
        EXPECT_FLOAT_EQ(target.GetKey(i).outSlope.y, 0.0f) << i;
    }
    // An empty float curve zeroes the component.
    CombineFloatCurveIntoQuaternionCurve(AnimationCurve(), 3, target);
    for (int i = 0; i < target.GetKeyCount(); ++i)
        EXPECT_EQ(target.GetKey(i).value.w, 0.0f) << i;
}
} // namespace
