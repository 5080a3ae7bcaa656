/*
 * Checks curves, gradients and the cubic solver against values that can be worked out by hand. A
 * curve can be evaluated from its keys, from an optimised form of two polynomial segments, or from
 * a form with up to eight segments. Building the optimised form reports whether the keys fit it,
 * and that result decides whether the optimised flag may be set. The range tests run with the flag
 * off and on and expect the same numbers from both.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"

namespace
{
// Passes the keys as a begin and end pointer pair, replacing what the curve held.
void SetKeys(AnimationCurve& curve, const std::vector<Keyframe>& keys)
{
    curve.Assign(keys.data(), keys.data() + keys.size());
}

// Value equals time and both slopes are 1, so the curve is the straight line y = x wherever the
// keys lie.
std::vector<Keyframe> LinearKeys(const std::vector<float>& times)
{
    std::vector<Keyframe> keys;
    for (float t : times)
        keys.push_back(Keyframe(t, t, 1.0f, 1.0f));
    return keys;
}
}  // namespace

TEST(MinMaxCurveTest, ConstantModesIgnoreTheCurvesAndBlendTheTwoConstantsByR)
{
    MinMaxCurve curve;
    curve.SetScalar(3.0f);
    EXPECT_FLOAT_EQ(3.0f, curve.Evaluate(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(3.0f, curve.Evaluate(0.7f, 1.0f));

    MinMaxCurve two;
    two.SetState(kMMCTwoConstants);
    SetKeys(two.MinCurve(), {Keyframe(0.0f, 2.0f)});
    SetKeys(two.MaxCurve(), {Keyframe(0.0f, 4.0f)});
    // 2 + (4 - 2) * 0.25 = 2.5. The position 0.9 plays no part, since each constant is the value
    // of a single key.
    EXPECT_FLOAT_EQ(2.5f, two.Evaluate(0.9f, 0.25f));
}

TEST(MinMaxCurveTest, ThreeKeysSplitAtTheMiddleKeyAndEvaluateLikeTheCurve)
{
    MinMaxCurve curve;
    curve.SetState(kMMCCurve);
    // An arch with its top at the middle key. At 0.25 the curve gives 0.5 from the end values plus
    // 2 * 0.5 / 8 from the starting slope, 0.625 in total.
    SetKeys(curve.MaxCurve(), {Keyframe(0.0f, 0.0f, 0.0f, 2.0f), Keyframe(0.5f, 1.0f, 0.0f, 0.0f), Keyframe(1.0f, 0.0f, -2.0f, 0.0f)});
    ASSERT_TRUE(curve.BuildOptimized());
    curve.SetIsOptimized(true);
    EXPECT_FLOAT_EQ(0.5f, curve.MaxPoly().split);
    AnimationCurve reference = curve.MaxCurve();
    // 0.5 and 0.5001 lie on either side of the split, so both segments are tried right at their
    // border.
    for (float x : {0.0f, 0.25f, 0.5f, 0.5001f, 0.75f, 1.0f})
        EXPECT_NEAR(reference.Evaluate(x), curve.Evaluate(x, 1.0f), 1e-5f) << x;
    // 0.5 is still the first segment's: its end value, not the second segment's start.
    const float* s0 = curve.MaxPoly().segment0;
    // The coefficients run from the cubic term down to the constant, evaluated by Horner's scheme.
    EXPECT_FLOAT_EQ(((s0[0] * 0.5f + s0[1]) * 0.5f + s0[2]) * 0.5f + s0[3], curve.MaxPoly().Evaluate(0.5f));
}

TEST(MinMaxCurveTest, KeysThatDoNotSpanZeroToOneOrAreTooManyAreNotOptimised)
{
    struct Case
    {
        const char* name;
        std::vector<float> times;
        bool optimised;
        bool polynomialCapable;
    };
    // A late first key adds a constant segment in front and an early last key adds one behind.
    // Nine keys inside the range therefore need 8 + 2 = 10 segments, over the limit of eight,
    // while nine keys from 0 to 1 need exactly eight.
    const Case cases[] = {
        {"two keys 0..1", {0.0f, 1.0f}, true, true},
        {"first key at 0.2", {0.2f, 1.0f}, false, true},
        {"four keys", {0.0f, 0.3f, 0.6f, 1.0f}, false, true},
        {"nine keys 0..1, eight segments", {0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f}, false, true},
        {"nine keys inside, ten segments", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f}, false, false},
    };
    for (const Case& c : cases)
    {
        MinMaxCurve curve;
        curve.SetState(kMMCCurve);
        SetKeys(curve.MaxCurve(), LinearKeys(c.times));
        EXPECT_EQ(c.optimised, curve.BuildOptimized()) << c.name;
        EXPECT_EQ(c.polynomialCapable, curve.IsPolynomialCapable()) << c.name;
    }
}

TEST(MinMaxCurveTest, ACurveStartingLateIsEvaluatedFromItsKeysAndItsEightSegmentFormLeadsWithAConstant)
{
    MinMaxCurve curve;
    curve.SetState(kMMCCurve);
    SetKeys(curve.MaxCurve(), {Keyframe(0.2f, 3.0f), Keyframe(1.0f, 5.0f)});
    EXPECT_FALSE(curve.BuildOptimized());
    // Before the first key the curve holds that key's value, so 0.1 gives 3.
    EXPECT_FLOAT_EQ(3.0f, curve.Evaluate(0.1f, 1.0f));

    PolynomialCurve8 maxPoly, minPoly;
    curve.BuildPolynomial8(maxPoly, minPoly);
    // One constant segment up to 0.2, then the one between the two keys.
    ASSERT_EQ(2, maxPoly.segmentCount);
    EXPECT_FLOAT_EQ(0.2f, maxPoly.segmentEnds[0]);
    EXPECT_FLOAT_EQ(0.0f, maxPoly.coefficients[0][0]);
    EXPECT_FLOAT_EQ(0.0f, maxPoly.coefficients[0][2]);
    EXPECT_FLOAT_EQ(3.0f, maxPoly.coefficients[0][3]);
    // The last end lies beyond 1, so x = 1 still falls inside the final segment.
    EXPECT_FLOAT_EQ(1.01f, maxPoly.segmentEnds[1]);
    EXPECT_NEAR(5.0f, maxPoly.Evaluate(1.0f), 1e-5f);
}

TEST(MinMaxCurveTest, RangesOfConstantAndLinearCurves)
{
    MinMaxCurve constant;
    EXPECT_EQ(std::make_pair(1.0f, 1.0f), constant.GetMinMax());
    constant.SetScalar(5.0f);
    EXPECT_EQ(std::make_pair(5.0f, 5.0f), constant.GetMinMax());
    constant.SetScalar(1.0f);
    for (bool optimised : {false, true})
    {
        // With the flag off, the short circuit skips the build and evaluation stays on the keys.
        constant.SetIsOptimized(optimised && constant.BuildOptimized());
        // The integral of the constant 1 from 0 to x is x, which runs from 0 to 1. Integrating
        // again gives x * x / 2, which ends at 0.5.
        std::pair<float, float> once = constant.GetIntegratedRange();
        EXPECT_FLOAT_EQ(0.0f, once.first);
        EXPECT_NEAR(1.0f, once.second, 1e-6f) << optimised;
        std::pair<float, float> twice = constant.GetDoubleIntegratedRange();
        EXPECT_FLOAT_EQ(0.0f, twice.first);
        EXPECT_NEAR(0.5f, twice.second, 1e-6f) << optimised;
    }

    // A curve going from -1 to 1 has its integral's minimum inside, where the curve crosses 0.
    MinMaxCurve crossing;
    crossing.SetState(kMMCCurve);
    SetKeys(crossing.MaxCurve(), {Keyframe(0.0f, -1.0f, 2.0f, 2.0f), Keyframe(1.0f, 1.0f, 2.0f, 2.0f)});
    for (bool optimised : {false, true})
    {
        crossing.SetIsOptimized(optimised && crossing.BuildOptimized());
        std::pair<float, float> once = crossing.GetIntegratedRange();
        // The curve is 2x - 1 and its integral x * x - x, which is -0.25 at x = 0.5 and 0 at both
        // ends. Looking at the ends alone would miss the minimum.
        EXPECT_NEAR(-0.25f, once.first, 1e-5f) << optimised;
        EXPECT_NEAR(0.0f, once.second, 1e-5f) << optimised;
        EXPECT_EQ(std::make_pair(-1.0f, 1.0f), crossing.GetMinMax());
    }
}

TEST(MinMaxCurveTest, CubicRootsInDoublePrecision)
{
    double roots[3];
    // The product (x - 1)(x - 2)(x - 3). The roots are sorted before the comparison, so the solver
    // may return them in another order.
    ASSERT_EQ(3, SolveCubicReal(1.0, -6.0, 11.0, -6.0, roots));
    std::vector<double> found(roots, roots + 3);
    std::sort(found.begin(), found.end());
    EXPECT_NEAR(1.0, found[0], 1e-9);
    EXPECT_NEAR(2.0, found[1], 1e-9);
    EXPECT_NEAR(3.0, found[2], 1e-9);
    // This factors into (x - 1)(x * x + x + 2), and the second factor has discriminant -7, so one
    // real root is left.
    ASSERT_EQ(1, SolveCubicReal(1.0, 0.0, 1.0, -2.0, roots));
    EXPECT_NEAR(1.0, roots[0], 1e-9);
    // A tiny leading coefficient is a quadratic, a tiny square one a line.
    ASSERT_EQ(2, SolveCubicReal(0.00001, 1.0, 0.0, -4.0, roots));
    // The answer is exactly 2 only if the cubic term is dropped: at x = 2 it would add 0.00008 and
    // move the root by far more than the tolerance.
    EXPECT_NEAR(2.0, std::max(roots[0], roots[1]), 1e-9);
    ASSERT_EQ(1, SolveCubicReal(0.00001, 0.000001, 2.0, -1.0, roots));
    EXPECT_NEAR(0.5, roots[0], 1e-9);
}

TEST(MinMaxGradientTest, ModesBlendByTheRandomByte)
{
    MinMaxGradient gradient;
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), gradient.Evaluate(0.3f, 7));
    gradient.minMaxState = kMMGRandomBetweenTwoColors;
    gradient.minColor = ColorRGBA32(0, 100, 200, 255);
    gradient.maxColor = ColorRGBA32(255, 0, 200, 0);
    // Byte 128 weighs both colours by about half: red and alpha land on 127, green on 50, and blue
    // stays 200 because both ends agree. Byte 0 gives the minimum colour exactly.
    EXPECT_EQ(ColorRGBA32(127, 50, 200, 127), gradient.Evaluate(0.0f, 128));
    EXPECT_EQ(gradient.minColor, gradient.Evaluate(0.0f, 0));
}
