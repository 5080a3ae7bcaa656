/*
 * Defines the three-float vector and its small inline operations, and declares the longer ones
 * that Vector3f.cpp implements. The inline division and Normalize do not test for zero;
 * NormalizeRobust and the OrthoNormalize functions substitute a fixed or derived direction when a
 * vector is too short. Angles are in radians, and interpolation factors are used as given, without
 * clamping.
 */
#pragma once

#include "Runtime/Core/Math/MathConstants.h"

#include <cmath>

struct Vector3f
{
    // Indexing and GetPtr treat these as three consecutive floats, so a member must not be put
    // between them.
    float x, y, z;

    constexpr Vector3f() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}

    // i must be 0 to 2; there is no check.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    // The pointer stays valid only as long as the vector itself does.
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    Vector3f& operator+=(const Vector3f& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3f& operator-=(const Vector3f& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    // Exact comparison, suited to values that were copied; for computed ones CompareApproximately
    // allows for rounding.
    bool operator==(const Vector3f& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3f& o) const { return !(*this == o); }

    // The struct is still incomplete here, so its constants can only be declared; their values are
    // in Vector3f.cpp.
    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
    static const Vector3f infinityVec;
};

inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3f operator-(const Vector3f& a) { return Vector3f(-a.x, -a.y, -a.z); }
inline Vector3f operator*(const Vector3f& a, float s) { return Vector3f(a.x * s, a.y * s, a.z * s); }
inline Vector3f operator*(float s, const Vector3f& a) { return Vector3f(a.x * s, a.y * s, a.z * s); }
inline Vector3f operator/(const Vector3f& a, float s) { return Vector3f(a.x / s, a.y / s, a.z / s); }

inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order sets the sign: xAxis with yAxis gives zAxis, and swapping them gives its negative.
// Parallel vectors give zero.
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
// Avoids the root when only an ordering of lengths is needed. The square overflows once the length
// passes about 1.8e19.
inline float SqrMagnitude(const Vector3f& a) { return Dot(a, a); }
inline float Magnitude(const Vector3f& a) { return std::sqrt(Dot(a, a)); }
// A zero vector gives NaN components.
inline Vector3f Normalize(const Vector3f& a) { return a / Magnitude(a); }
// t = 0 returns a, and t = 2 continues past b by the same distance again.
inline Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t) { return a + (b - a) * t; }
inline Vector3f Abs(const Vector3f& a) { return Vector3f(std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)); }
inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    // When either component is NaN the comparison fails and b's component is taken; Max behaves
    // the same way.
    return Vector3f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}
inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float tolerance = kVectorEpsilon)
{
    // Measures the distance between the points, not each component. Infinite components give NaN
    // in the subtraction, so infinityVec does not match itself.
    return SqrMagnitude(a - b) < tolerance * tolerance;
}

// A unit vector perpendicular to the unit vector n.
Vector3f OrthoNormalVectorFast(const Vector3f& n);
// u keeps its direction and v is bent to fit it, so pass the more important vector first. They
// must be two different vectors.
void OrthoNormalize(Vector3f* u, Vector3f* v);
void OrthoNormalize3(Vector3f* u, Vector3f* v, Vector3f* w);
Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance);
// The two limits are separate: maxAngle bounds the turn and maxMagnitude the change in length.
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxAngle, float maxMagnitude);
Vector3f SlerpVector3(const Vector3f& a, const Vector3f& b, float t);
// Divides by the largest component before taking the length, so that huge and tiny vectors stay finite.
Vector3f NormalizeRobust(const Vector3f& v, float& invLength);
Vector3f NormalizeRobust(const Vector3f& v);
