/*
 * Checks the float4, quaternion, transform and damper functions against results worked out
 * separately. Where a formula is checked, the float inputs are widened to D4, the expected value
 * is computed in double by the small helpers, and Near compares it with the float lanes under a
 * tolerance each check chooses. Other tests hold the results to literal values, to bit patterns or
 * to being finite. The tests share a constant quaternion table and no mutable state, so they can
 * run in any order.
 */
#include "Runtime/Animation/Rezizuv/Maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

// Named, so that the helpers of the test files merged into one unit stay apart.
namespace rezizuv_maths_test
{
using namespace rezizuv;

// The double-precision reference every lane is held to.
struct D4
{
    double x, y, z, w;
};

// Widening float to double is exact, so the reference starts from the very values the tested
// function receives and any difference comes from later rounding.
D4 ToD(float4 v) { return {v.x(), v.y(), v.z(), v.w()}; }
D4 Add(D4 a, D4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
D4 Scale(double s, D4 a) { return {s * a.x, s * a.y, s * a.z, s * a.w}; }
D4 Mul(D4 a, D4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
double Dot3(D4 a, D4 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D4 Cross(D4 a, D4 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0}; }
// The length takes in all four lanes, so this serves quaternions as well as vectors: (1, 2, 3, 4)
// is divided by the square root of 30. A zero input has no finite result here.
D4 Normalize(D4 a)
{
    const double n = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w);
    return Scale(1.0 / n, a);
}
// Lanes are x, y, z, w with w as the real part. The order of the arguments matters, because the
// cross terms change sign when a and b are swapped.
D4 Hamilton(D4 a, D4 b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// Equal to the inverse for a unit quaternion alone, so Rotate relies on q having length 1.
D4 Conj(D4 q) { return {-q.x, -q.y, -q.z, q.w}; }
// Rotation through q v q*, a formulation independent of the one under test.
D4 Rotate(D4 q, D4 v)
{
    // A quarter turn about z, (0, 0, s, s) with s near 0.7071, takes (1, 0, 0, 0) first to (s, s,
    // 0, 0) and then to (0, 1, 0, 0). The w of v is carried through unrotated.
    const D4 r = Hamilton(Hamilton(q, {v.x, v.y, v.z, 0.0}), Conj(q));
    return {r.x, r.y, r.z, v.w};
}

// Within `ulps` units in the last place of the larger of the lane and 1, so lanes near zero
// are held to the precision of the unit-sized vectors they come from.
::testing::AssertionResult Near(float4 actual, D4 expected, int ulps = 4)
{
    const double lanes[4] = {expected.x, expected.y, expected.z, expected.w};
    for (int i = 0; i < 4; ++i)
    {
        const double scale = std::fmax(std::fabs(lanes[i]), 1.0);
        const double tolerance = ulps * scale * std::numeric_limits<float>::epsilon();
        // Written as a negated <= so that a NaN lane fails, since every comparison with NaN is
        // false. With ulps at 0 the tolerance is 0 and the lane must be equal.
        if (!(std::fabs(double(actual[i]) - lanes[i]) <= tolerance))
            return ::testing::AssertionFailure() << "lane " << i << ": " << actual[i] << " against " << lanes[i];
    }
    return ::testing::AssertionSuccess();
}

uint32_t Bits(float f)
{
    // Copying the bytes reads the representation without breaking the aliasing rules that a
    // pointer cast would.
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Each entry has unit length to float precision, which Rotate needs. Other tests pick entries by
// index, so reordering them changes those cases. The fourth has a negative w, which shows whether
// a function keeps the sign of its input or flips it.
const float4 kQuaternions[] = {
    {0.0f, 0.0f, 0.70710677f, 0.70710677f},
    {0.18257419f, 0.36514837f, 0.54772256f, 0.73029674f},
    {-0.5f, 0.5f, -0.5f, 0.5f},
    {0.9238795f, 0.0f, 0.0f, -0.38268343f},
    {0.0f, 0.0f, 0.0f, 1.0f},
};

TEST(RezizuvMathsTest, QuaternionProductIsHamiltonsAndComposesRightToLeft)
{
    for (const float4& a : kQuaternions)
    {
        EXPECT_TRUE(Near(quatMul(quatIdentity(), a), ToD(a), 1));
        EXPECT_TRUE(Near(quatMul(a, quatIdentity()), ToD(a), 1));
        for (const float4& b : kQuaternions)
        {
            EXPECT_TRUE(Near(quatMul(a, b), Hamilton(ToD(a), ToD(b))));
            // a ⊗ b turns a vector by b first, then by a.
            const float4 v(0.3f, -1.2f, 2.5f, 0.0f);
            // Sixteen ulps rather than four, because the rounding of the product is carried into
            // the rotation that follows it.
            EXPECT_TRUE(Near(quatMulVec(quatMul(a, b), v), Rotate(ToD(a), Rotate(ToD(b), ToD(v))), 16));
        }
    }
}

TEST(RezizuvMathsTest, RotationOfVectors)
{
    struct Case
    {
        float4 q;
        float4 v;
        D4 expected;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.70710677f, 0.70710677f}, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0, 1.0, 0.0, 0.0}},
        {{0.70710677f, 0.0f, 0.0f, 0.70710677f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0, 0.0, 1.0, 0.0}},
        {{0.0f, 0.0f, 0.0f, 1.0f}, {3.0f, -4.0f, 5.0f, 7.0f}, {3.0, -4.0, 5.0, 7.0}},
    };
    // The expected w is taken from the result itself, so the comparison bears on x, y and z.
    for (const Case& c : cases)
        EXPECT_TRUE(Near(quatMulVec(c.q, c.v), {c.expected.x, c.expected.y, c.expected.z, ToD(quatMulVec(c.q, c.v)).w}, 2));
    for (const float4& q : kQuaternions)
    {
        const float4 v(-2.0f, 0.5f, 1.5f, 0.0f);
        EXPECT_TRUE(Near(quatMulVec(q, v), Rotate(ToD(q), ToD(v)), 16));
    }
}

TEST(RezizuvMathsTest, NormalisationAndReciprocalsMatchTheExactValues)
{
    const float4 vectors[] = {{1.0f, 2.0f, 3.0f, 4.0f}, {1e-3f, 0.0f, 0.0f, 0.0f}, {-300.0f, 40.0f, 0.5f, -7.0f},
                              {0.70710677f, 0.0f, 0.0f, 0.70710677f}};
    for (const float4& v : vectors)
        EXPECT_TRUE(Near(normalize(v), Normalize(ToD(v)), 2));

    const float divisors[] = {4.0f, 3.0f, -7.0f, 1e-20f, 1e20f, 0.1f, -123.456f};
    for (float d : divisors)
    {
        const float r = reciprocal(float4(d)).x();
        // The tolerance is relative to the exact result, as the reciprocals run from about 1e-20
        // to 1e20. Near's floor of 1 would let an error in the tiny ones pass.
        EXPECT_NEAR(r, 1.0 / double(d), 2 * std::fabs(1.0 / double(d)) * std::numeric_limits<float>::epsilon()) << d;
        const float s = rsqrt(float4(std::fabs(d))).x();
        EXPECT_NEAR(s, 1.0 / std::sqrt(std::fabs(double(d))), 2 * std::fabs(s) * std::numeric_limits<float>::epsilon()) << d;
    }
    // One ulp at 0.25.
    EXPECT_LE(std::abs(int64_t(Bits(reciprocal(float4(4.0f)).x())) - int64_t(Bits(0.25f))), 1);
}

// The square-root reciprocal is made of IEEE operations alone, so the cases that compare the bits
// of normalised values hold on every processor: its bits are those of the scalar division by the
// scalar square root, over a sweep of magnitudes.
TEST(RezizuvMathsTest, TheSquareRootReciprocalHasTheBitsOfTheScalarIEEEOperations)
{
    int compared = 0;
    for (float d = 1e-30f; d < 1e30f; d *= 1.37f, ++compared)
    {
        const float expected = 1.0f / std::sqrt(d);
        ASSERT_EQ(Bits(expected), Bits(rsqrt(float4(d)).x())) << d;
        ASSERT_EQ(Bits(expected), Bits(rsqrt(float4(1.0f, d, 2.0f, 3.0f)).y())) << d << " in another lane";
    }
    // Sixty decades in steps of 1.37 give about 439 values; the bound catches a sweep that ends
    // early and would otherwise pass having compared little.
    EXPECT_GT(compared, 400);
}

TEST(RezizuvMathsTest, ReciprocalOfZeroIsAnInfinityOfTheZerosSign)
{
    const float4 r = reciprocal(float4(0.0f, -0.0f, 2.0f, -0.0f));
    EXPECT_EQ(r.x(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(r.y(), -std::numeric_limits<float>::infinity());
    EXPECT_NEAR(r.z(), 0.5f, 1e-7f);
    EXPECT_EQ(r.w(), -std::numeric_limits<float>::infinity());
}

TEST(RezizuvMathsTest, SignFollowsTheSignBit)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float4 s = sgn(float4(-0.0f, 0.0f, -3.5f, inf));
    // -0.0f compares equal to 0.0f, so a sign found by testing for less than zero would give 1
    // here.
    EXPECT_EQ(s.x(), -1.0f);
    EXPECT_EQ(s.y(), 1.0f);
    EXPECT_EQ(s.z(), -1.0f);
    EXPECT_EQ(s.w(), 1.0f);
    EXPECT_EQ(sgn(float4(-inf)).x(), -1.0f);
    EXPECT_EQ(sgn(-0.0f), -1.0f);
}

TEST(RezizuvMathsTest, InterpolationPartialAndShortestArcRotations)
{
    const float4 q = kQuaternions[1];
    // -q is the same rotation; the interpolation must not pass through zero.
    EXPECT_TRUE(Near(quatLerp(q, -q, 0.5f), ToD(q), 2));
    EXPECT_TRUE(Near(quatLerp(q, kQuaternions[2], 0.0f), ToD(q), 2));
    // The dot product of q and -kQuaternions[2] is about -0.18, so the end point is negated to lie
    // on q's side, and the result at 1 is kQuaternions[2] itself.
    EXPECT_TRUE(Near(quatLerp(q, -kQuaternions[2], 1.0f), Scale(-1.0, ToD(-kQuaternions[2])), 2));
    // At one half, the normalised sum equals the normalised average. These two have a positive dot
    // product, so neither is negated.
    const D4 half = Normalize(Add(ToD(q), ToD(kQuaternions[0])));
    EXPECT_TRUE(Near(quatLerp(q, kQuaternions[0], 0.5f), half, 2));

    EXPECT_TRUE(Near(quatWeight(q, 1.0f), ToD(q), 2));
    EXPECT_TRUE(Near(quatWeight(q, 0.0f), {0.0, 0.0, 0.0, 1.0}, 1));

    struct Arc
    {
        float4 from;
        float4 to;
    };
    const Arc arcs[] = {
        {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f, 0.0f}},
        {{3.0f, 1.0f, -2.0f, 0.0f}, {-1.0f, 0.5f, 4.0f, 0.0f}},
        {{0.0f, 0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}},
    };
    for (const Arc& a : arcs)
    {
        const float4 r = quatArcRotate(a.from, a.to);
        const D4 turned = Rotate(ToD(r), ToD(a.from));
        const D4 to = ToD(a.to);
        // The rotation keeps the length of from, so to is rescaled to it before comparing. In the
        // first arc the lengths are 1 and 2, the scale is 0.5 and the expected vector is (0, 1,
        // 0).
        const double scale = std::sqrt(Dot3(ToD(a.from), ToD(a.from)) / Dot3(to, to));
        EXPECT_TRUE(Near(quatMulVec(r, a.from), {to.x * scale, to.y * scale, to.z * scale, turned.w}, 16));
    }
    EXPECT_TRUE(Near(quatArcRotate(float4(1.0f, 0.0f, 0.0f, 0.0f), float4(0.0f, 2.0f, 0.0f, 0.0f)),
                     {0.0, 0.0, std::sqrt(0.5), std::sqrt(0.5)}, 2));
}

// The parent's scale acts first, then its rotation, then its translation: a child at x = 1 under
// scale 2, a quarter turn about z and an offset of 10 goes to (2, 0, 0), (0, 2, 0), then (10, 2,
// 0).
D4 ReferenceMulT(const xform& p, const xform& l) { return Add(ToD(p.t), Rotate(ToD(p.q), Mul(ToD(p.s), ToD(l.t)))); }

TEST(RezizuvMathsTest, TransformProductAndItsInverse)
{
    const float4 quarterZ(0.0f, 0.0f, 0.70710677f, 0.70710677f);
    // The child's x is doubled by the parent's scale, then turned onto y.
    const xform parent(float4(10.0f, 0.0f, 0.0f, 0.0f), quarterZ, float4(2.0f, 1.0f, 1.0f, 1.0f));
    const xform child(float4(1.0f, 0.0f, 0.0f, 0.0f), quatIdentity(), float4(1.0f));
    const xform scaled = mul(parent, child);
    EXPECT_TRUE(Near(scaled.t, {10.0, 2.0, 0.0, 0.0}, 4));
    EXPECT_TRUE(Near(scaled.s, {2.0, 1.0, 1.0, 1.0}, 0));

    const xform transforms[] = {
        xform(),
        parent,
        xform(float4(-1.0f, 2.0f, 3.0f, 0.0f), kQuaternions[1], float4(0.5f, 3.0f, 1.25f, 1.0f)),
        xform(float4(4.0f, -5.0f, 0.25f, 0.0f), kQuaternions[3], float4(-1.0f, 1.0f, 2.0f, 1.0f)),
    };
    for (const xform& p : transforms)
    {
        for (const xform& l : transforms)
        {
            const xform composed = mul(p, l);
            EXPECT_TRUE(Near(composed.t, ReferenceMulT(p, l), 32));
            // Near tells q from -q, so the product must keep the sign Hamilton gives. The mirrored
            // x scale of the last transform does not enter the expected rotation.
            EXPECT_TRUE(Near(composed.q, Normalize(Hamilton(ToD(p.q), ToD(l.q))), 4));
            EXPECT_TRUE(Near(composed.s, Mul(ToD(p.s), ToD(l.s)), 1));

            // Composing again with the parent must undo invMul. This needs scales that are not
            // zero, which all four transforms have.
            const xform back = mul(p, invMul(p, composed));
            EXPECT_TRUE(Near(back.t, ToD(composed.t), 64));
            EXPECT_TRUE(Near(back.q, ToD(composed.q), 8));
            EXPECT_TRUE(Near(back.s, ToD(composed.s), 4));
            const xform relative = invMul(p, composed);
            EXPECT_TRUE(Near(relative.t, ToD(l.t), 64));
            EXPECT_TRUE(Near(relative.s, ToD(l.s), 4));
        }
        const xform same = mul(xform(), p);
        EXPECT_TRUE(Near(same.t, ToD(p.t), 1));
        EXPECT_TRUE(Near(same.q, ToD(p.q), 2));
        EXPECT_TRUE(Near(same.s, ToD(p.s), 0));
    }
}

// A parent scaled to nothing on some axes (a damaged file's, or a script's): what is expressed
// relative to it stays a number, 0 on those axes, as the transforms' own inverse has it; the
// other axes are undone as before.
TEST(RezizuvMathsTest, RelativeToAZeroScaleStaysANumber)
{
    const float4 quarterZ(0.0f, 0.0f, 0.70710677f, 0.70710677f);
    const xform child(float4(1.0f, 2.0f, 3.0f, 0.0f), quarterZ, float4(1.0f));
    for (const float4 scale : {float4(0.0f, 1.0f, 2.0f, 1.0f), float4(0.0f, 0.0f, 0.0f, 1.0f), float4(-0.0f, 1e-6f, 4.0f, 1.0f)})
    {
        const xform parent(float4(10.0f, 0.0f, 0.0f, 0.0f), quarterZ, scale);
        const xform relative = invMul(parent, mul(parent, child));
        const float4 undo = inverseScale(scale);
        for (int lane = 0; lane < 3; ++lane)
        {
            SCOPED_TRACE(lane);
            // _mm_store_ps requires a 16-byte aligned destination.
            alignas(16) float t[4], sc[4], u[4], given[4];
            _mm_store_ps(t, relative.t.v);
            _mm_store_ps(sc, relative.s.v);
            _mm_store_ps(u, undo.v);
            _mm_store_ps(given, scale.v);
            EXPECT_TRUE(std::isfinite(t[lane]));
            EXPECT_TRUE(std::isfinite(sc[lane]));
            // Scales at or below 0.00001 in magnitude count as zero: 2 is undone by 0.5, while
            // 1e-6 gives 0 instead of a million.
            if (std::fabs(given[lane]) > 0.00001f)
                EXPECT_NEAR(u[lane], 1.0f / given[lane], 1e-6f * std::fabs(1.0f / given[lane]));
            else
                EXPECT_EQ(u[lane], 0.0f);
        }
    }
}

TEST(RezizuvMathsTest, DamperMovesTowardTheTargetByTheSizeOfTheStep)
{
    struct Case
    {
        float dampTime;
        float value;
        float target;
        float deltaTime;
        float expected;
    };
    // The positive damp times fit a step of |dt| / (dampTime + |dt|) of the remaining distance:
    // with 3 and 1, a quarter of the way from 2 to -2 gives 1. A zero or negative damp time lands
    // on the target at once, and a zero step leaves the value alone.
    const Case cases[] = {
        {1.0f, 0.0f, 10.0f, 1.0f, 5.0f},
        {1.0f, 0.0f, 10.0f, -1.0f, 5.0f},
        {0.0f, 3.0f, 10.0f, 0.016f, 10.0f},
        {-1.0f, 3.0f, 10.0f, 0.5f, 10.0f},
        {3.0f, 2.0f, -2.0f, 1.0f, 1.0f},
        {1.0f, 4.0f, 10.0f, 0.0f, 4.0f},
    };
    for (const Case& c : cases)
    {
        FloatDamper damper;
        damper.m_DampTime = c.dampTime;
        damper.m_Value = c.value;
        damper.Evaluate(c.target, c.deltaTime);
        EXPECT_FLOAT_EQ(damper.m_Value, c.expected) << c.dampTime << " " << c.deltaTime;
    }
}
} // namespace rezizuv_maths_test
