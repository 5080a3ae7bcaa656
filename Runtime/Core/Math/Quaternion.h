/*
 * Defines the quaternion type with its arithmetic inline and declares the conversions and
 * interpolation as free functions. Sums, scaling and products do not restore unit length, yet the
 * rotation functions expect it, so results that drift need Normalize. The matrix classes are only
 * forward declared, which keeps their headers out of every includer.
 */
#pragma once
// Rotations as (x, y, z, w) quaternions. In a product a * b, b is applied first.

#include "Runtime/Core/Math/Vector3f.h"

class Matrix3x3f;
class Matrix4x4f;

struct Quaternionf
{
    // The order matters: operator[] and Matrix3x3ToQuaternion reach the other components by
    // indexing from x.
    float x, y, z, w;

    // The default is the identity rotation, not four zeros, which would not be a rotation at all.
    constexpr Quaternionf() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    // i must be 0 to 3; it is not checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    // Exact comparison: q and -q are unequal, and a NaN component makes a quaternion unequal even
    // to itself.
    bool operator==(const Quaternionf& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Quaternionf& o) const { return !(*this == o); }

    static Quaternionf identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }
};

inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
// Negating all four components leaves the rotation unchanged, unlike Conjugate, which reverses it.
inline Quaternionf operator-(const Quaternionf& a) { return Quaternionf(-a.x, -a.y, -a.z, -a.w); }
inline Quaternionf operator*(const Quaternionf& a, float s) { return Quaternionf(a.x * s, a.y * s, a.z * s, a.w * s); }
inline Quaternionf operator*(float s, const Quaternionf& a) { return a * s; }
inline Quaternionf operator/(const Quaternionf& a, float s) { return Quaternionf(a.x / s, a.y / s, a.z / s, a.w / s); }
// Hamilton product.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    // A quarter turn about z times itself, (0, 0, 0.7071, 0.7071) squared, gives z = 0.5 + 0.5 = 1
    // and w = 0.5 - 0.5 = 0, a half turn.
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                       a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                       a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
// For unit quaternions the absolute value is the cosine of half the angle between the rotations.
inline float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(Dot(q, q)); }
// A zero quaternion divides 0 by 0 and yields NaN components.
inline Quaternionf Normalize(const Quaternionf& q) { return q / Magnitude(q); }
// Equals the inverse only at unit length.
inline Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }
bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float tolerance = kVectorEpsilon);

// q v q* for a unit quaternion.
Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v);

Quaternionf SlerpQuaternion(const Quaternionf& a, const Quaternionf& b, float t);
// The result is in radians, from 0 to pi.
float AngularDistance(const Quaternionf& a, const Quaternionf& b);
// Euler angles in radians, applied z first, then x, then y.
Quaternionf EulerToQuaternion(const Vector3f& euler);
// False at the gimbal lock, where the answer is not unique and z is set to 0.
bool QuaternionToEuler(const Quaternionf& q, Vector3f& euler);
void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m);
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m);
// m should be a rotation without scale; the closing normalisation corrects length, not a skewed
// direction.
void Matrix3x3ToQuaternion(const Matrix3x3f& m, Quaternionf& q);
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf* q);
// The vectors need not have unit length; if either is shorter than kVectorEpsilon the result is
// the identity.
Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to);
