/*
 * Holds the shared vector constants and the operations that need branches: orthonormalising,
 * stepping towards a target, spherical interpolation and careful normalising. Short, parallel and
 * opposite vectors are handled apart, because they leave no direction or rotation axis to compute.
 * RotateTowards and SlerpVector3 treat direction and length separately, turning a unit vector with
 * RotateAbout and then scaling it.
 */
#include "Runtime/Core/Math/Vector3f.h"

#include "Runtime/Core/Math/Matrix3x3.h"

#include <algorithm>
#include <limits>

// constinit demands compile-time initialisation, so static constructors in other source files can
// read these constants whatever order they run in.
constinit const Vector3f Vector3f::zero(0.0f, 0.0f, 0.0f);
constinit const Vector3f Vector3f::one(1.0f, 1.0f, 1.0f);
constinit const Vector3f Vector3f::xAxis(1.0f, 0.0f, 0.0f);
constinit const Vector3f Vector3f::yAxis(0.0f, 1.0f, 0.0f);
constinit const Vector3f Vector3f::zAxis(0.0f, 0.0f, 1.0f);
constinit const Vector3f Vector3f::infinityVec(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::infinity());

Vector3f OrthoNormalVectorFast(const Vector3f& n)
{
    const float kHalfSqrt2 = 0.70710677f;
    // For a unit n, either branch takes the root of at least about 0.5, so k stays below about
    // 1.42. (0, 0, 1) takes this branch and gives (0, -1, 0).
    if (std::fabs(n.z) > kHalfSqrt2)
    {
        float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

void OrthoNormalize(Vector3f* u, Vector3f* v)
{
    // u must have unit length before the projection, since Dot(u, v) measures v's part along u
    // only then. u = (2, 0, 0) and v = (1, 1, 0) become (1, 0, 0) and (0, 1, 0).
    float lu = Magnitude(*u);
    if (lu > kVectorEpsilon)
        *u /= lu;
    else
        *u = Vector3f(1.0f, 0.0f, 0.0f);

    *v -= *u * Dot(*u, *v);
    float lv = Magnitude(*v);
    // v was zero or parallel to u, so a perpendicular is chosen for it.
    if (lv < kVectorEpsilon)
        *v = OrthoNormalVectorFast(*u);
    else
        *v /= lv;
}

void OrthoNormalize3(Vector3f* u, Vector3f* v, Vector3f* w)
{
    float lu = Magnitude(*u);
    if (lu > kVectorEpsilon)
        *u /= lu;
    else
        *u = Vector3f(1.0f, 0.0f, 0.0f);

    *v -= *u * Dot(*u, *v);
    float lv = Magnitude(*v);
    if (lv > kVectorEpsilon)
        *v /= lv;
    else
        *v = OrthoNormalVectorFast(*u);

    *w -= *u * Dot(*u, *w) + *v * Dot(*v, *w);
    // w has now lost its parts along u and v. What remains keeps its own side, so the set may be
    // left-handed; only the fallback below forces w to be u x v.
    float lw = Magnitude(*w);
    if (lw > kVectorEpsilon)
        *w /= lw;
    else
        *w = Cross(*u, *v);
}

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance)
{
    Vector3f delta = target - current;
    float sqrDelta = SqrMagnitude(delta);
    // Comparing squares saves the root when the target is within reach. From 0 to (10, 0, 0) with
    // a maxDistance of 3, the result is (3, 0, 0).
    if (sqrDelta > maxDistance * maxDistance)
    {
        float length = std::sqrt(sqrDelta);
        if (length > kVectorEpsilon)
            return current + delta / length * maxDistance;
        return current;
    }
    return target;
}

static Vector3f RotateAbout(const Vector3f& v, const Vector3f& unitAxis, float angle)
{
    Matrix3x3f m;
    m.SetAxisAngle(unitAxis, angle);
    return m.MultiplyVector3(v);
}

// With a non-negative maxChange the length never passes its target: from 5 to 2 with a change of 1
// it gives 4.
static float ClampedLength(float currentLength, float targetLength, float maxChange)
{
    float delta = targetLength - currentLength;
    if (delta > 0.0f)
        return currentLength + std::min(delta, maxChange);
    return currentLength - std::min(-delta, maxChange);
}

Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxAngle, float maxMagnitude)
{
    float lc = Magnitude(current);
    float lt = Magnitude(target);
    if (lc > kVectorEpsilon && lt > kVectorEpsilon)
    {
        Vector3f cn = current / lc;
        Vector3f tn = target / lt;
        float d = Dot(cn, tn);
        // Nearly parallel vectors have a cross product too small to give a reliable axis, so a
        // straight step is taken.
        if (d > 0.99999f)
            return MoveTowards(current, target, maxMagnitude);

        Vector3f rotated;
        // Opposite vectors have no unique axis either, and a perpendicular stands in.
        if (d < -0.99999f)
            rotated = RotateAbout(cn, OrthoNormalVectorFast(cn), maxAngle);
        else
            rotated = RotateAbout(cn, Normalize(Cross(cn, tn)), std::min(maxAngle, std::acos(d)));
        // From (2, 0, 0) towards (0, 4, 0) with limits 0.5 and 1, the direction turns 0.5 radians
        // and the length becomes 3.
        return rotated * ClampedLength(lc, lt, maxMagnitude);
    }
    return MoveTowards(current, target, maxMagnitude);
}

Vector3f SlerpVector3(const Vector3f& a, const Vector3f& b, float t)
{
    float la = Magnitude(a);
    float lb = Magnitude(b);
    if (la < kVectorEpsilon || lb < kVectorEpsilon)
        return Lerp(a, b, t);

    // The length changes linearly while the direction turns at an even rate. Halfway from (1, 0,
    // 0) to (0, 3, 0) lies a vector of length 2 at 45 degrees.
    float length = la + t * (lb - la);
    float d = Dot(a, b) / (la * lb);
    if (d > 0.99999f)
        return Lerp(a, b, t);

    Vector3f an = a / la;
    if (d < -0.99999f)
        return RotateAbout(an, OrthoNormalVectorFast(an), kPI * t) * length;
    return RotateAbout(an, Normalize(Cross(a, b)), t * std::acos(d)) * length;
}

Vector3f NormalizeRobust(const Vector3f& v, float& invLength)
{
    // Components smaller than kVectorEpsilon count as 0. If that leaves nothing, the result is (0,
    // 1, 0) and invLength is 0, which callers can test.
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = std::fabs(v[i]) < kVectorEpsilon ? 0.0f : v[i];

    int largest = 0;
    if (std::fabs(c[1]) > std::fabs(c[largest]))
        largest = 1;
    if (std::fabs(c[2]) > std::fabs(c[largest]))
        largest = 2;

    float m = std::fabs(c[largest]);
    if (m == 0.0f)
    {
        invLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    int i1 = (largest + 1) % 3;
    int i2 = (largest + 2) % 3;
    // For (3e30, 4e30, 0), whose squares would overflow, m = 4e30 and the ratios are 0 and 0.75.
    // Then k = 0.8, the result is (0.6, 0.8, 0) and invLength is 2e-31.
    float a = c[i1] / m;
    float b = c[i2] / m;
    float k = 1.0f / std::sqrt(a * a + b * b + 1.0f);
    Vector3f result;
    // m is an absolute value, so a and b keep their signs, but the largest component needs its own
    // put back.
    result[largest] = c[largest] < 0.0f ? -k : k;
    result[i1] = a * k;
    result[i2] = b * k;
    invLength = k / m;
    return result;
}

Vector3f NormalizeRobust(const Vector3f& v)
{
    float invLength;
    return NormalizeRobust(v, invLength);
}
