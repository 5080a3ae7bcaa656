#pragma once
// A numeric particle parameter: a constant, a curve, a random choice between two curves or
// between two constants, always times one scalar. Curves of at most three keys spanning [0, 1]
// also keep a two-segment polynomial copy, so that the per-particle evaluation is a branch and
// two Horner polynomials; up to eight segments are built on demand for integration and bounds.

#include <cstdint>
#include <utility>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Particles/StoredCurve.h"

enum MinMaxCurveState
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoConstants = 3
};

// Two cubic segments over [0, 1]: seg0 at x for x <= split, seg1 at x - split beyond.
struct PolynomialCurve2
{
    float segment0[4];  // x^3, x^2, x, 1
    float segment1[4];
    float split;
    // Filled by DoubleIntegrate: the integral of segment 0 over [0, split].
    float integralAtSplit;

    PolynomialCurve2();
    float Evaluate(float x) const;
    // The curve's keys fit (at most 3 keys spanning [0, 1]); otherwise the record is left as it is.
    bool BuildFromCurve(const AnimationCurve& curve, float scale);

    // In place: afterwards Evaluate* give the integral (or double integral) from 0.
    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegral(float x) const;
    float EvaluateDoubleIntegral(float x) const;
};

// Up to eight cubic segments; segment i covers (end[i-1], end[i]] with end[-1] = 0 and is
// evaluated at x - end[i-1]. Built on demand, never stored.
struct PolynomialCurve8
{
    enum
    {
        kMaxSegments = 8
    };
    float coefficients[kMaxSegments][4];
    float integrationConstants[kMaxSegments];
    float doubleIntegrationConstants[kMaxSegments];
    float segmentEnds[kMaxSegments];
    int32_t segmentCount;

    PolynomialCurve8();
    // The curve must be polynomial-capable (MinMaxCurve::IsPolynomialCapable).
    void BuildFromCurve(const AnimationCurve& curve, float scale);
    float Evaluate(float x) const;
    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegral(float x) const;
    float EvaluateDoubleIntegral(float x) const;
};

class MinMaxCurve
{
public:
    MinMaxCurve();

    float Evaluate(float x, float r) const;
    // Rebuilds both polynomial forms; the result tells whether they are valid.
    bool BuildOptimized();
    // (min, max) of the curve values times the scalar.
    std::pair<float, float> GetMinMax() const;
    bool IsPolynomialCapable() const;
    // Min from minCurve in the two random modes, else from maxCurve; both scaled by the scalar.
    void BuildPolynomial8(PolynomialCurve8& maxOut, PolynomialCurve8& minOut) const;
    // Over [0, 1], both curves combined, starting from (0, 0).
    std::pair<float, float> GetIntegratedRange() const;
    std::pair<float, float> GetDoubleIntegratedRange() const;

    float GetScalar() const { return m_Scalar; }
    // Rebuilds the polynomial forms but leaves isOptimized as it was.
    void SetScalar(float scalar);
    int16_t GetState() const { return m_State; }
    void SetState(int16_t state) { m_State = state; }
    bool IsOptimized() const { return m_IsOptimized; }
    void SetIsOptimized(bool optimized) { m_IsOptimized = optimized; }
    // Whether its last read dropped keys of the max or the min curve that went back in time (or
    // stood at no finite time), for the owner's line.
    bool MaxKeysDroppedOnRead() const { return (m_KeysDroppedOnRead & kMaxKeysDropped) != 0; }
    bool MinKeysDroppedOnRead() const { return (m_KeysDroppedOnRead & kMinKeysDropped) != 0; }

    AnimationCurve& MaxCurve() { return m_MaxCurve; }
    AnimationCurve& MinCurve() { return m_MinCurve; }
    const AnimationCurve& MaxCurve() const { return m_MaxCurve; }
    const AnimationCurve& MinCurve() const { return m_MinCurve; }
    const PolynomialCurve2& MaxPoly() const { return m_MaxPoly; }
    const PolynomialCurve2& MinPoly() const { return m_MinPoly; }

    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    bool UsesMinCurve() const { return m_State == kMMCTwoCurves || m_State == kMMCTwoConstants; }
    enum : uint8_t
    {
        kMaxKeysDropped = 1,
        kMinKeysDropped = 2
    };

    PolynomialCurve2 m_MaxPoly;
    PolynomialCurve2 m_MinPoly;
    float m_Scalar;
    int16_t m_State;
    bool m_IsOptimized;
    uint8_t m_KeysDroppedOnRead = 0;
    AnimationCurve m_MaxCurve;
    AnimationCurve m_MinCurve;
};

template <class TransferFunction>
void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Scalar, "scalar");
    bool maxDropped = false, minDropped = false;
    TransferStoredCurve(transfer, m_MaxCurve, "maxCurve", &maxDropped);
    TransferStoredCurve(transfer, m_MinCurve, "minCurve", &minDropped);
    transfer.Transfer(m_State, "minMaxState");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        m_KeysDroppedOnRead = uint8_t((maxDropped ? kMaxKeysDropped : 0) | (minDropped ? kMinKeysDropped : 0));
        m_IsOptimized = BuildOptimized();
    }
}

// The real roots of a t^3 + b t^2 + c t + d = 0 in double precision; returns how many (0 to 3).
int SolveCubicReal(double a, double b, double c, double d, double roots[3]);
