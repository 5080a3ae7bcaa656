/*
 * Turns keyframe curves into piecewise cubics that can be evaluated, integrated once or twice, and
 * bounded. MinMaxCurve holds the keyframe curves and the scalar; its two-segment copies have the
 * scalar already multiplied in, so a change of scalar, state or keys leaves them stale until
 * BuildOptimized runs. When those copies are not in use, the integrated ranges build eight-segment
 * forms on the stack instead. Integration overwrites a form's coefficients, so the range helpers
 * integrate a copy and keep the original, whose roots mark the extrema of the integral.
 */
#include "Runtime/Particles/MinMaxCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Slack for the end keys of the two-segment form, so that a last key at 0.99995 still counts as
// standing at 1.
const float kKeyTimeTolerance = 0.0001f;
// The last segment ends a little past 1, so that an x rounded to just above 1 still lands in it.
// Beyond this end the PolynomialCurve8 evaluators match no segment and return a fixed 1.
const float kLastSegmentEnd = 1.01f;

float Horner(const float c[4], float x)
{
    return ((c[0] * x + c[1]) * x + c[2]) * x + c[3];
}

// The Hermite segment between keys lhs and rhs over its local time, as (x^3, x^2, x, 1).
void SegmentCoefficients(const AnimationCurve& curve, int lhs, int rhs, float out[4])
{
    // Filling a local cache leaves the curve unwritten, so this works on a const curve, unlike the
    // curve's own Evaluate.
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, lhs, rhs, 0.0f);
    for (int i = 0; i < 4; ++i)
        out[i] = cache.coeff[i];
}

void SetConstant(float out[4], float value)
{
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = value;
}

void Include(std::pair<float, float>& range, float value)
{
    range.first = std::min(range.first, value);
    range.second = std::max(range.second, value);
}

// Interior extrema of one Hermite segment (roots of 3a t^2 + 2b t + c with 0 <= t < span).
void IncludeSegmentExtrema(const float c[4], float span, std::pair<float, float>& range)
{
    const float kZero = 0.00001f;
    const float qa = 3.0f * c[0], qb = 2.0f * c[1], qc = c[2];
    float roots[2];
    int count = 0;
    // Without a cubic term the derivative is a line with at most one root, and dividing by a tiny
    // qa would blow up. For c = (0, -4, 4, 0) and span 1 the root is -4 / -8 = 0.5, where the
    // value is 1 although both ends are 0.
    if (std::fabs(qa) < kZero)
    {
        if (std::fabs(qb) >= kZero)
            roots[count++] = -qc / qb;
    }
    else
    {
        const float disc = qb * qb - 4.0f * qa * qc;
        if (disc >= 0.0f)
        {
            const float s = std::sqrt(disc);
            roots[count++] = (-qb + s) / (2.0f * qa);
            roots[count++] = (-qb - s) / (2.0f * qa);
        }
    }
    // A root at span itself can be left out, because the caller has already included the values at
    // the keys.
    for (int i = 0; i < count; ++i)
        if (roots[i] >= 0.0f && roots[i] < span)
            Include(range, Horner(c, roots[i]));
}

void IncludeCurveRange(const AnimationCurve& curve, std::pair<float, float>& range)
{
    const int n = curve.GetKeyCount();
    // With no keys the range stays as the caller set it.
    if (n == 0)
        return;
    Include(range, curve.GetKey(0).value);
    for (int i = 0; i < n; ++i)
        Include(range, curve.GetKey(i).value);
    for (int i = 0; i + 1 < n; ++i)
    {
        float c[4];
        SegmentCoefficients(curve, i, i + 1, c);
        IncludeSegmentExtrema(c, curve.GetKey(i + 1).time - curve.GetKey(i).time, range);
    }
}

bool PolynomialCapable(const AnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return true;
    // n + extra is the number of segments PolynomialCurve8 needs for two or more keys: n - 1
    // between them, plus a held one before a first key not at 0 and after a last key not at 1.
    // Eight keys from 0.1 to 0.9 give 8 + 1 - 0 = 9, one too many.
    const int extra = (curve.GetKey(n - 1).time != 1.0f ? 1 : 0) - (curve.GetKey(0).time == 0.0f ? 1 : 0);
    return n + extra < 9;
}

// The values of an integrated segment at the roots of its derivative (the segment itself) and at
// its end. u runs over [0, length].
template <class IntegralAt>
void IncludeIntegralExtrema(const float c[4], float length, IntegralAt integralAt, std::pair<float, float>& range)
{
    double roots[3];
    const int count = SolveCubicReal(c[0], c[1], c[2], c[3], roots);
    // The start of the segment needs no test: it is either 0, where the integral is 0 and the
    // callers' range already holds it, or the end of the segment before.
    for (int i = 0; i < count; ++i)
        if (roots[i] > 0.0 && roots[i] < length)
            Include(range, integralAt(float(roots[i])));
    Include(range, integralAt(length));
}

void IncludeIntegratedRange(const PolynomialCurve8& original, std::pair<float, float>& range)
{
    PolynomialCurve8 integral = original;
    integral.Integrate();
    float start = 0.0f;
    for (int i = 0; i < original.segmentCount; ++i)
    {
        // The stored last end lies past 1, and what the integral does beyond 1 must not widen the
        // range.
        const float end = std::min(original.segmentEnds[i], 1.0f);
        const float length = std::max(0.0f, end - start);
        const float s = start;
        IncludeIntegralExtrema(original.coefficients[i], length, [&](float u) { return integral.EvaluateIntegral(s + u); }, range);
        start = original.segmentEnds[i];
        if (start >= 1.0f)
            break;
    }
}

void IncludeIntegratedRange(const PolynomialCurve2& original, std::pair<float, float>& range)
{
    PolynomialCurve2 integral = original;
    integral.Integrate();
    const float split = std::min(original.split, 1.0f);
    IncludeIntegralExtrema(original.segment0, split, [&](float u) { return integral.EvaluateIntegral(u); }, range);
    // A split of 1, as with two keys or fewer, means that segment 0 has already covered the whole
    // interval.
    if (original.split < 1.0f)
        IncludeIntegralExtrema(original.segment1, 1.0f - original.split,
                               [&](float u) { return integral.EvaluateIntegral(original.split + u); }, range);
}

template <class Curve>
void IncludeDoubleIntegratedRange(const Curve& original, std::pair<float, float>& range)
{
    Curve integral = original;
    integral.DoubleIntegrate();
    // Sampled in steps of 0.05 up to 1 instead of solved, so a peak between two samples is only
    // approximated. Zero is left out because the callers start from (0, 0).
    for (int i = 1; i <= 20; ++i)
        Include(range, integral.EvaluateDoubleIntegral(float(i) * 0.05f));
}
}  // namespace

int SolveCubicReal(double a, double b, double c, double d, double roots[3])
{
    if (std::fabs(a) < 0.0001)
    {
        if (std::fabs(b) < 0.00001)
        {
            // A constant reports no roots, not even zero itself, which every t solves. For the
            // integral ranges that is enough, as the integral of a zero segment stays flat and its
            // end value is included anyway.
            if (std::fabs(c) < 0.00001)
                return 0;
            roots[0] = -d / c;
            return 1;
        }
        // A double root comes back twice, which a caller that only widens a range does not notice.
        const double disc = c * c - 4.0 * b * d;
        if (disc < 0.0)
            return 0;
        const double s = std::sqrt(disc);
        roots[0] = (-c + s) / (2.0 * b);
        roots[1] = (-c - s) / (2.0 * b);
        return 2;
    }
    // Depressed cubic t = y - b / 3a: y^3 + p y + q = 0.
    const double A = b / a, B = c / a, C = d / a;
    const double p = B - A * A / 3.0;
    const double q = 2.0 * A * A * A / 27.0 - A * B / 3.0 + C;
    const double shift = -A / 3.0;
    // Positive means one real root, found with cube roots; otherwise all three are real, counting
    // repeats.
    const double disc = q * q / 4.0 + p * p * p / 27.0;
    if (disc > 0.0)
    {
        const double s = std::sqrt(disc);
        roots[0] = std::cbrt(-q / 2.0 + s) + std::cbrt(-q / 2.0 - s) + shift;
        // The remaining quadratic after dividing out the root.
        const double r = roots[0];
        const double qb = A + r;
        const double qc = B + r * qb;
        const double qd = qb * qb - 4.0 * qc;
        // In exact arithmetic the quadratic has no real roots on this path, but near a double root
        // rounding can let two through.
        if (qd < 0.0)
            return 1;
        const double sq = std::sqrt(qd);
        roots[1] = (-qb + sq) / 2.0;
        roots[2] = (-qb - sq) / 2.0;
        return 3;
    }
    // As disc is not positive here, p == 0 means q is 0 too: a triple root, returned once. It must
    // be handled before the division by p * m. Any other p is negative at this point, so the
    // square root below is real.
    if (p == 0.0)
    {
        roots[0] = shift;
        return 1;
    }
    // Three real roots: the trigonometric form.
    const double m = 2.0 * std::sqrt(-p / 3.0);
    // Rounding can push the ratio just outside -1..1, where acos gives NaN. For roots 1, 2 and 3
    // (a = 1, b = -6, c = 11, d = -6), p = -1, q = 0 and shift = 2, so theta is 30 degrees and the
    // loop yields 3, 2, 1.
    const double arg = std::clamp(3.0 * q / (p * m), -1.0, 1.0);
    const double theta = std::acos(arg) / 3.0;
    const double kTwoThirdsPi = 2.0943951023931953;
    for (int k = 0; k < 3; ++k)
        roots[k] = m * std::cos(theta - k * kTwoThirdsPi) + shift;
    return 3;
}

PolynomialCurve2::PolynomialCurve2() : split(1.0f), integralAtSplit(0.0f)
{
    SetConstant(segment0, 0.0f);
    SetConstant(segment1, 0.0f);
}

float PolynomialCurve2::Evaluate(float x) const
{
    return x <= split ? Horner(segment0, x) : Horner(segment1, x - split);
}

bool PolynomialCurve2::BuildFromCurve(const AnimationCurve& curve, float scale)
{
    const int n = curve.GetKeyCount();
    if (n > 3)
        return false;
    // Checked before anything is written, so a rejected curve leaves the previous polynomial
    // intact. A single key is exempt, since its value holds at any time.
    if (n >= 2 &&
        !(std::fabs(curve.GetKey(0).time) < kKeyTimeTolerance && std::fabs(curve.GetKey(n - 1).time - 1.0f) < kKeyTimeTolerance))
        return false;
    split = 1.0f;
    integralAtSplit = 0.0f;
    SetConstant(segment0, 0.0f);
    SetConstant(segment1, 0.0f);
    if (n == 0)
        return true;
    if (n == 1)
    {
        // Scaled here because the early return skips the scaling loop at the end.
        SetConstant(segment0, scale * curve.GetKey(0).value);
        SetConstant(segment1, scale * curve.GetKey(0).value);
        return true;
    }
    SegmentCoefficients(curve, 0, 1, segment0);
    if (n == 3)
    {
        SegmentCoefficients(curve, 1, 2, segment1);
        // Segment 1 is expressed in time since the middle key, so the split has to be that key's
        // time.
        split = curve.GetKey(1).time;
    }
    else
        std::copy(segment0, segment0 + 4, segment1);
    // With the scale in the coefficients, evaluation needs no further multiplication by the
    // scalar.
    for (int i = 0; i < 4; ++i)
    {
        segment0[i] *= scale;
        segment1[i] *= scale;
    }
    return true;
}

// The integral a/4 x^4 + b/3 x^3 + c/2 x^2 + d x is stored with one x factored out, so it still
// fits four coefficients; EvaluateIntegral multiplies that x back in. For 2x + 1 the stored form
// is x + 1, and at 0.5 the result is 0.5 * 1.5 = 0.75. Running it twice does not give the double
// integral.
void PolynomialCurve2::Integrate()
{
    for (float* s : {segment0, segment1})
    {
        s[0] *= 0.25f;
        s[1] /= 3.0f;
        s[2] *= 0.5f;
    }
}

// Needs the plain curve, not one already integrated. Two factors of x are taken out this time,
// hence the divisors 4*5, 3*4, 2*3 and 1*2. The single integral at the split comes from a copy
// made before the coefficients change.
void PolynomialCurve2::DoubleIntegrate()
{
    PolynomialCurve2 once = *this;
    once.Integrate();
    integralAtSplit = once.EvaluateIntegral(split);
    for (float* s : {segment0, segment1})
    {
        s[0] /= 20.0f;
        s[1] /= 12.0f;
        s[2] /= 6.0f;
        s[3] /= 2.0f;
    }
}

float PolynomialCurve2::EvaluateIntegral(float x) const
{
    // Up to the split u1 is 0 and the second term vanishes; past it u0 stays at the split and the
    // first term is the full integral of segment 0. No branch is needed.
    const float u0 = std::min(x, split);
    const float u1 = std::max(0.0f, x - split);
    return u0 * Horner(segment0, u0) + u1 * Horner(segment1, u1);
}

float PolynomialCurve2::EvaluateDoubleIntegral(float x) const
{
    const float u0 = std::min(x, split);
    const float u1 = std::max(0.0f, x - split);
    // The middle term carries on the single integral reached at the split: it grows linearly over
    // the time spent in segment 1.
    return u0 * u0 * Horner(segment0, u0) + integralAtSplit * u1 + u1 * u1 * Horner(segment1, u1);
}

PolynomialCurve8::PolynomialCurve8() : segmentCount(1)
{
    for (int i = 0; i < kMaxSegments; ++i)
    {
        SetConstant(coefficients[i], 0.0f);
        integrationConstants[i] = doubleIntegrationConstants[i] = 0.0f;
        segmentEnds[i] = 0.0f;
    }
    segmentEnds[0] = kLastSegmentEnd;
}

void PolynomialCurve8::BuildFromCurve(const AnimationCurve& curve, float scale)
{
    *this = PolynomialCurve8();
    const int n = curve.GetKeyCount();
    if (n == 0)
        return;
    if (n == 1)
    {
        // The constructor's single segment already reaches past 1, so only its value is needed.
        SetConstant(coefficients[0], curve.GetKey(0).value * scale);
        return;
    }
    int count = 0;
    // Time before the first key holds that key's value, as time after the last key does below.
    // Keys at 0.2 and 0.8 give three segments ending at 0.2, 0.8 and 1.01. The count checks
    // protect the arrays, but a curve needing more than eight segments would lose its tail, hence
    // the precondition.
    if (curve.GetKey(0).time != 0.0f && count < kMaxSegments)
    {
        SetConstant(coefficients[count], curve.GetKey(0).value);
        segmentEnds[count++] = curve.GetKey(0).time;
    }
    for (int i = 0; i + 1 < n && count < kMaxSegments; ++i)
    {
        SegmentCoefficients(curve, i, i + 1, coefficients[count]);
        segmentEnds[count++] = curve.GetKey(i + 1).time;
    }
    if (curve.GetKey(n - 1).time != 1.0f && count < kMaxSegments)
    {
        SetConstant(coefficients[count], curve.GetKey(n - 1).value);
        segmentEnds[count++] = 1.0f;
    }
    segmentCount = count;
    // With two or more keys at least one segment has been written, so count - 1 is a valid index.
    segmentEnds[count - 1] = kLastSegmentEnd;
    for (int i = 0; i < count; ++i)
        for (float& c : coefficients[i])
            c *= scale;
}

float PolynomialCurve8::Evaluate(float x) const
{
    float start = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        if (x <= segmentEnds[i])
            return Horner(coefficients[i], x - start);
        start = segmentEnds[i];
    }
    return 1.0f;
}

void PolynomialCurve8::Integrate()
{
    float start = 0.0f;
    integrationConstants[0] = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        float* c = coefficients[i];
        c[0] *= 0.25f;
        c[1] /= 3.0f;
        c[2] *= 0.5f;
        if (i + 1 < segmentCount)
        {
            const float length = segmentEnds[i] - start;
            // Uses the coefficients just integrated: each segment begins with the total of all
            // those before it, which keeps the integral continuous across the ends. The last
            // segment has no successor to start.
            integrationConstants[i + 1] = integrationConstants[i] + length * Horner(c, length);
        }
        start = segmentEnds[i];
    }
}

void PolynomialCurve8::DoubleIntegrate()
{
    PolynomialCurve8 once = *this;
    once.Integrate();
    // EvaluateDoubleIntegral needs the single integral at each segment start as well, so those
    // constants are taken over from the copy.
    for (int i = 0; i < segmentCount; ++i)
        integrationConstants[i] = once.integrationConstants[i];
    float start = 0.0f;
    doubleIntegrationConstants[0] = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        float* c = coefficients[i];
        c[0] /= 20.0f;
        c[1] /= 12.0f;
        c[2] /= 6.0f;
        c[3] /= 2.0f;
        if (i + 1 < segmentCount)
        {
            const float L = segmentEnds[i] - start;
            // For a constant 2 cut at 0.5, the second segment starts with a single integral of 1
            // and a double one of 0.25 * 1 = 0.25. At x = 1 that gives 0.25 + 0.5 * 1 + 0.25 * 1 =
            // 1, which is x squared as expected.
            doubleIntegrationConstants[i + 1] = doubleIntegrationConstants[i] + L * integrationConstants[i] + L * L * Horner(c, L);
        }
        start = segmentEnds[i];
    }
}

float PolynomialCurve8::EvaluateIntegral(float x) const
{
    float start = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        if (x <= segmentEnds[i])
        {
            const float u = x - start;
            return integrationConstants[i] + u * Horner(coefficients[i], u);
        }
        start = segmentEnds[i];
    }
    return 1.0f;
}

float PolynomialCurve8::EvaluateDoubleIntegral(float x) const
{
    float start = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        if (x <= segmentEnds[i])
        {
            const float u = x - start;
            return doubleIntegrationConstants[i] + u * integrationConstants[i] + u * u * Horner(coefficients[i], u);
        }
        start = segmentEnds[i];
    }
    return 1.0f;
}

MinMaxCurve::MinMaxCurve()
    : m_Scalar(1.0f), m_State(kMMCScalar), m_IsOptimized(false), m_MaxCurve(kMemDynamicArray), m_MinCurve(kMemDynamicArray)
{
    // The default state reads only the scalar; the flat curves at 1 and 0 give the other states
    // defined keys to work on.
    const Keyframe one[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 1.0f)};
    const Keyframe zero[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 0.0f)};
    m_MaxCurve.Assign(one, one + 2);
    m_MinCurve.Assign(zero, zero + 2);
    // Both curves clamp on either side (stored wrap mode 2), as a new curve does.
    m_MaxPoly.BuildFromCurve(m_MaxCurve, 1.0f);
    m_MinPoly.BuildFromCurve(m_MinCurve, 1.0f);
}

float MinMaxCurve::Evaluate(float x, float r) const
{
    switch (m_State)
    {
    case kMMCScalar:
        return m_Scalar;
    case kMMCTwoConstants:
    {
        const float minValue = m_MinCurve.GetKeyCount() > 0 ? m_MinCurve.GetKey(0).value : 0.0f;
        const float maxValue = m_MaxCurve.GetKeyCount() > 0 ? m_MaxCurve.GetKey(0).value : 0.0f;
        // Only the first key of each curve counts in this state, and r = 0 gives the minimum. With
        // scalar 2, first keys 1 and 3 and r = 0.25, the result is 0.75 * 2 + 0.25 * 6 = 3.
        return (1.0f - r) * m_Scalar * minValue + r * m_Scalar * maxValue;
    }
    default:
        break;
    }
    // The scalar is already in both polynomials. In the single-curve state BuildOptimized makes
    // the min polynomial from the max curve, so the blend yields the same value for any r; this
    // relies on a rebuild after the state changes.
    if (m_IsOptimized)
        return (1.0f - r) * m_MinPoly.Evaluate(x) + r * m_MaxPoly.Evaluate(x);
    // The curves' own evaluation writes their caches; the particle system evaluates one system's
    // curves from one thread at a time.
    AnimationCurve& maxCurve = const_cast<AnimationCurve&>(m_MaxCurve);
    AnimationCurve& minCurve = const_cast<AnimationCurve&>(m_MinCurve);
    const float m = m_Scalar * maxCurve.Evaluate(x);
    if (m_State == kMMCTwoCurves)
        return r * m + (1.0f - r) * m_Scalar * minCurve.Evaluate(x);
    return m;
}

bool MinMaxCurve::BuildOptimized()
{
    // A failure here leaves both polynomials as they were; a failure on the min curve comes after
    // the max one has been replaced. The flag is not touched, so the caller must store the result.
    if (!m_MaxPoly.BuildFromCurve(m_MaxCurve, m_Scalar))
        return false;
    return m_MinPoly.BuildFromCurve(UsesMinCurve() ? m_MinCurve : m_MaxCurve, m_Scalar);
}

void MinMaxCurve::SetScalar(float scalar)
{
    m_Scalar = scalar;
    // The result can be dropped: whether a curve fits depends on its keys, not on the scale.
    BuildOptimized();
}

std::pair<float, float> MinMaxCurve::GetMinMax() const
{
    // Starts inverted so that the first value included sets both ends; starting from zero would
    // keep 0 in a range such as 2 to 5.
    std::pair<float, float> range(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
    IncludeCurveRange(m_MaxCurve, range);
    if (UsesMinCurve())
        IncludeCurveRange(m_MinCurve, range);
    return std::make_pair(range.first * m_Scalar, range.second * m_Scalar);
}

bool MinMaxCurve::IsPolynomialCapable() const
{
    if (!PolynomialCapable(m_MaxCurve))
        return false;
    return !UsesMinCurve() || PolynomialCapable(m_MinCurve);
}

void MinMaxCurve::BuildPolynomial8(PolynomialCurve8& maxOut, PolynomialCurve8& minOut) const
{
    maxOut.BuildFromCurve(m_MaxCurve, m_Scalar);
    minOut.BuildFromCurve(UsesMinCurve() ? m_MinCurve : m_MaxCurve, m_Scalar);
}

std::pair<float, float> MinMaxCurve::GetIntegratedRange() const
{
    // Both integrals are 0 at time 0. A random blend with a fixed r integrates to the same blend
    // of the two integrals, so bounds over both curves cover every r.
    std::pair<float, float> range(0.0f, 0.0f);
    if (m_IsOptimized)
    {
        IncludeIntegratedRange(m_MaxPoly, range);
        IncludeIntegratedRange(m_MinPoly, range);
    }
    else
    {
        // These forms hold at most eight segments, so IsPolynomialCapable should be true before a
        // range is asked for on this path.
        PolynomialCurve8 maxPoly, minPoly;
        BuildPolynomial8(maxPoly, minPoly);
        IncludeIntegratedRange(maxPoly, range);
        IncludeIntegratedRange(minPoly, range);
    }
    return range;
}

std::pair<float, float> MinMaxCurve::GetDoubleIntegratedRange() const
{
    std::pair<float, float> range(0.0f, 0.0f);
    if (m_IsOptimized)
    {
        IncludeDoubleIntegratedRange(m_MaxPoly, range);
        IncludeDoubleIntegratedRange(m_MinPoly, range);
    }
    else
    {
        PolynomialCurve8 maxPoly, minPoly;
        BuildPolynomial8(maxPoly, minPoly);
        IncludeDoubleIntegratedRange(maxPoly, range);
        IncludeDoubleIntegratedRange(minPoly, range);
    }
    return range;
}
