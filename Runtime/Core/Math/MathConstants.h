#pragma once
// Constants shared by the vector, rotation and geometry code.

const float kPI = 3.14159265358979323846f;
const float kTwoPI = 6.28318530717958647692f;
const float kHalfPI = 1.57079632679489661923f;
const float kDeg2Rad = kPI / 180.0f;
const float kRad2Deg = 180.0f / kPI;

// Vectors shorter than this are not normalised: callers substitute a fixed answer instead.
const float kVectorEpsilon = 0.00001f;

inline bool CompareApproximately(float a, float b, float tolerance = kVectorEpsilon)
{
    float d = a - b;
    return (d < 0.0f ? -d : d) < tolerance;
}
