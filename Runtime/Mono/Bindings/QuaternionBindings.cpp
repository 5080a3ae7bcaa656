/*
 * Does the rotation maths for the managed Quaternion type and registers each function under its
 * managed name. Vectors and quaternions come in by pointer and results mostly go back by value;
 * nothing is kept between calls. Angles are in radians except in AngleAxis, which takes degrees.
 * Input too short to normalise generally gives the identity rather than a division by zero. The
 * Euler conversions are a pair and must keep the same axis order, and both slerp entries share one
 * routine.
 */
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"

#include <cmath>

namespace
{
const float kPi = 3.14159274f;
const float kTwoPi = 6.28318548f;
// Components are in x, y, z, w order. This is the answer for input that defines no rotation.
const Quaternionf kIdentity(0.0f, 0.0f, 0.0f, 1.0f);

// NaN fails both comparisons and comes back unchanged.
float Clamp01(float t)
{
    if (t < 0.0f)
        return 0.0f;
    if (t > 1.0f)
        return 1.0f;
    return t;
}

// The axis must already have unit length, since it is scaled only by the sine of the half angle.
// The one caller, the Euler conversion, passes the coordinate axes.
Quaternionf AxisRotation(const Vector3f& axis, float radians)
{
    const float half = radians * 0.5f;
    const float s = std::sin(half);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

Quaternionf Quaternion_INTERNAL_CALL_AngleAxis(float angle, const Vector3f* axis)
{
    // Degrees to radians and the halving in one step. For 90 degrees about (0, 0, 2), half is
    // 0.7854 and d is 2, so s is 0.3536 and the result is (0, 0, 0.7071, 0.7071).
    const float half = angle * kPi / 360.0f;
    const float d = Magnitude(*axis);
    if (d > 0.000001f)
    {
        // Dividing by the length here normalises the axis in the same multiplication.
        const float s = std::sin(half) / d;
        return Quaternionf(axis->x * s, axis->y * s, axis->z * s, std::cos(half));
    }
    return kIdentity;
}

// The same construction as AngleAxis, but the angle is in radians and the arguments are the other
// way round. Mixing up the two gives a wrong rotation without an error.
Quaternionf Quaternion_INTERNAL_CALL_AxisAngle(const Vector3f* axis, float angle)
{
    const float half = angle * 0.5f;
    const float d = Magnitude(*axis);
    if (d > 0.000001f)
    {
        const float s = std::sin(half) / d;
        return Quaternionf(axis->x * s, axis->y * s, axis->z * s, std::cos(half));
    }
    return kIdentity;
}

Quaternionf Quaternion_INTERNAL_CALL_FromToRotation(const Vector3f* from, const Vector3f* to)
{
    const float lf = Magnitude(*from);
    const float lt = Magnitude(*to);
    // Both vectors are divided by their lengths, so only directions count. If either is nearly
    // zero there is no direction to turn from or to.
    if (lf >= 0.00001f && lt >= 0.00001f)
        return FromToRotation(*from / lf, *to / lt);
    return kIdentity;
}

Quaternionf Quaternion_INTERNAL_CALL_LookRotation(const Vector3f* forward, const Vector3f* upwards)
{
    Quaternionf q = kIdentity;
    if (LookRotationToQuaternion(*forward, *upwards, &q))
        return q;
    // Reached when the two vectors gave no rotation. A usable forward still fixes a direction, so
    // +Z is turned onto it and the up vector is ignored.
    const float length = Magnitude(*forward);
    if (length > 0.00001f)
        return FromToRotation(Vector3f(0.0f, 0.0f, 1.0f), *forward / length);
    LogString("Look rotation viewing vector is zero");
    return kIdentity;
}

// Takes its arguments by value because the target may be negated. It does not limit t, which is
// left to the callers, and it expects unit quaternions: the cosine and the sine weights hold only
// for those.
Quaternionf UnclampedSlerpQuaternion(Quaternionf from, Quaternionf to, float t)
{
    float c = Dot(from, to);
    // q and -q are the same rotation. With a negative dot product, negating the target takes the
    // shorter way round: -0.8 becomes 0.8.
    if (c < 0.0f)
    {
        to = -to;
        c = -c;
    }
    // For close rotations sin(a) nears zero and the division below would lose precision or fail,
    // so a straight blend is rescaled to unit length instead. At 0.95 the angle a is about 0.318
    // radians. This branch also catches dot products that round to just above 1, where acos would
    // give NaN.
    if (c >= 0.95f)
    {
        const Quaternionf blended = from + (to - from) * t;
        return blended / Magnitude(blended);
    }
    const float a = std::acos(c);
    // The weights follow the arc at even speed. With c = 0 and t = 0.5, a is pi/2 and both weights
    // are 0.7071.
    return (from * std::sin((1.0f - t) * a) + to * std::sin(t * a)) / std::sin(a);
}

Quaternionf Quaternion_INTERNAL_CALL_Slerp(const Quaternionf* from, const Quaternionf* to, float t)
{
    return UnclampedSlerpQuaternion(*from, *to, Clamp01(t));
}

Quaternionf Quaternion_INTERNAL_CALL_UnclampedSlerp(const Quaternionf* from, const Quaternionf* to, float t)
{
    // t is passed on as it is, so values outside 0..1 continue past the end rotations.
    return UnclampedSlerpQuaternion(*from, *to, t);
}

Quaternionf Quaternion_INTERNAL_CALL_Lerp(const Quaternionf* from, const Quaternionf* to, float t)
{
    t = Clamp01(t);
    Quaternionf target = *to;
    if (Dot(*from, target) < 0.0f)
        target = -target;
    // Blends along the straight line between the two and rescales, so the ends match Slerp but the
    // turning speed is not constant in between.
    const Quaternionf blended = *from + (target - *from) * t;
    return blended / Magnitude(blended);
}

// The conjugate, which equals the inverse for a unit quaternion. There is no division by the
// squared length, so the input has to be normalised.
Quaternionf Quaternion_INTERNAL_CALL_Inverse(const Quaternionf* q)
{
    return Quaternionf(-q->x, -q->y, -q->z, q->w);
}

Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float length = Magnitude(q);
    return length < 0.00001f ? kIdentity : q / length;
}

// Brings an angle into roughly 0..2 pi by at most one turn, which is enough for asin and atan2
// results. The margin of 0.0001 at both ends keeps rounding noise around zero from jumping to a
// full turn: -0.00005 stays as it is, while -1.5708 becomes 4.7124.
float WrapAngle(float angle)
{
    if (angle < -0.0001f)
        return angle + kTwoPi;
    if (angle > 6.28308535f)
        return angle - kTwoPi;
    return angle;
}

Vector3f Quaternion_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf* rotation)
{
    const Quaternionf q = NormalizedOrIdentity(*rotation);
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // Only the matrix elements the angles need. For the order used in Internal_FromEulerRad, m12
    // is minus the sine of the x angle.
    const float m00 = 1.0f - 2.0f * (y * y + z * z);
    const float m01 = 2.0f * (x * y - w * z);
    const float m02 = 2.0f * (x * z + w * y);
    const float m10 = 2.0f * (x * y + w * z);
    const float m11 = 1.0f - 2.0f * (x * x + z * z);
    const float m12 = 2.0f * (y * z - w * x);
    const float m22 = 1.0f - 2.0f * (x * x + y * y);
    Vector3f euler;
    // Near x = 90 or 270 degrees the cosine of x vanishes, and with it both arguments of the y and
    // z arctangents. There y and z turn about the same line, so z is set to 0 and y takes the
    // whole turn. The limit 0.999 corresponds to about 87.4 degrees.
    if (m12 > -0.999f && m12 < 0.999f)
        euler = Vector3f(std::asin(-m12), std::atan2(m02, m22), std::atan2(m10, m11));
    else if (m12 <= -0.999f)
        euler = Vector3f(kPi * 0.5f, std::atan2(m01, m00), 0.0f);
    else
        euler = Vector3f(kPi * 1.5f, std::atan2(-m01, m00), 0.0f);
    return Vector3f(WrapAngle(euler.x), WrapAngle(euler.y), WrapAngle(euler.z));
}

Quaternionf Quaternion_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f* euler)
{
    const Quaternionf qx = AxisRotation(Vector3f(1.0f, 0.0f, 0.0f), euler->x);
    const Quaternionf qy = AxisRotation(Vector3f(0.0f, 1.0f, 0.0f), euler->y);
    const Quaternionf qz = AxisRotation(Vector3f(0.0f, 0.0f, 1.0f), euler->z);
    // The z turn applies first, then x, then y. Internal_ToEulerRad reads its angles out for
    // exactly this order, so the two must change together.
    return (qy * qx) * qz;
}

void Quaternion_INTERNAL_CALL_Internal_ToAxisAngleRad(const Quaternionf* rotation, Vector3f* axis, float* angle)
{
    // acos needs w within -1..1, which an unnormalised quaternion need not give. A zero quaternion
    // becomes the identity and so reports angle 0.
    const Quaternionf q = NormalizedOrIdentity(*rotation);
    *angle = 2.0f * std::acos(q.w);
    // Without a turn there is no axis to recover and the sine below would be zero, so the x axis
    // stands in.
    if (std::fabs(*angle) < 0.000001f)
    {
        *axis = Vector3f(1.0f, 0.0f, 0.0f);
        return;
    }
    const float s = std::sqrt(1.0f - q.w * q.w);
    *axis = Vector3f(q.x / s, q.y / s, q.z / s);
}
} // namespace

// The casts drop the signatures: each function must match the managed declaration of its name in
// parameters and return type.
void RegisterQuaternionBindings()
{
    BindingHelpers::Register("VaravEngine.Quaternion::INTERNAL_CALL_AngleAxis", reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_AngleAxis));
    BindingHelpers::Register("VaravEngine.Quaternion::INTERNAL_CALL_AxisAngle", reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_AxisAngle));
    BindingHelpers::Register("VaravEngine.Quaternion::INTERNAL_CALL_FromToRotation",
             reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_FromToRotation));
    BindingHelpers::Register("VaravEngine.Quaternion::INTERNAL_CALL_LookRotation", reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_LookRotation));
    BindingHelpers::Register("VaravEngine.Quaternion::INTERNAL_CALL_Slerp", reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_Slerp));
    BindingHelpers::Register("VaravEngine.Quaternion::INTERNAL_CALL_UnclampedSlerp",
             reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_UnclampedSlerp));
    BindingHelpers::Register("VaravEngine.Quaternion::INTERNAL_CALL_Lerp", reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_Lerp));
    BindingHelpers::Register("VaravEngine.Quaternion::INTERNAL_CALL_Inverse", reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_Inverse));
    BindingHelpers::Register("VaravEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad",
             reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_Internal_ToEulerRad));
    BindingHelpers::Register("VaravEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad",
             reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_Internal_FromEulerRad));
    BindingHelpers::Register("VaravEngine.Quaternion::INTERNAL_CALL_Internal_ToAxisAngleRad",
             reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_Internal_ToAxisAngleRad));
}
