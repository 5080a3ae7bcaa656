/*
 * Compares and interpolates rotations and converts them to and from Euler angles, matrices and
 * direction pairs. The 3x3 matrix is the common middle step: QuaternionToEuler goes through one,
 * while LookRotationToQuaternion and FromToRotation build one and hand it to
 * Matrix3x3ToQuaternion. Input quaternions are taken to have unit length and are not normalised
 * first.
 */
#include "Runtime/Core/Math/Quaternion.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <algorithm>

// Compares component by component, so q and -q differ here although they describe the same
// rotation.
bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float tolerance)
{
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance &&
           std::fabs(a.w - b.w) < tolerance;
}

Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    // v + 2w (u x v) + 2 u x (u x v), with u the vector part: q v q* without building the matrix.
    Vector3f u(q.x, q.y, q.z);
    Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

Quaternionf SlerpQuaternion(const Quaternionf& a, const Quaternionf& b, float t)
{
    float d = Dot(a, b);
    Quaternionf bb = b;
    // b and -b are the same rotation; taking the one with a positive dot product follows the
    // shorter arc.
    if (d < 0.0f)
    {
        bb = -b;
        d = -d;
    }
    if (d < 0.95f)
    {
        // With d = 0.5 the angle is 60 degrees, and at t = 0.5 both weights are sin(30) / sin(60)
        // = 0.577. t is not clamped.
        float angle = std::acos(d);
        float sinAngle = std::sin(angle);
        return (a * std::sin((1.0f - t) * angle) + bb * std::sin(t * angle)) / sinAngle;
    }
    // Nearly equal rotations: sin(angle) is too small to divide by.
    return Normalize(a + (bb - a) * t);
}

float AngularDistance(const Quaternionf& a, const Quaternionf& b)
{
    // fabs makes q and -q zero apart, and min stops a dot product rounded just above 1 from
    // turning acos into NaN. The 2 is there because a quaternion holds half the angle.
    return 2.0f * std::acos(std::min(std::fabs(Dot(a, b)), 1.0f));
}

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    Quaternionf qx(std::sin(euler.x * 0.5f), 0.0f, 0.0f, std::cos(euler.x * 0.5f));
    Quaternionf qy(0.0f, std::sin(euler.y * 0.5f), 0.0f, std::cos(euler.y * 0.5f));
    Quaternionf qz(0.0f, 0.0f, std::sin(euler.z * 0.5f), std::cos(euler.z * 0.5f));
    return qy * qx * qz;
}

bool QuaternionToEuler(const Quaternionf& q, Vector3f& euler)
{
    euler = Vector3f::zero;
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    return MatrixToEuler(m, euler);
}

// Fills only the upper 3x3 part, whose columns are the rotated axes. For q = (0, 0, 0.7071,
// 0.7071), Get(0, 0) is 0 and Get(1, 0) is 1: x turns into y.
template <class M>
static void WriteRotation(const Quaternionf& q, M& m)
{
    float x = q.x, y = q.y, z = q.z, w = q.w;
    m.Get(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    m.Get(1, 0) = 2.0f * (x * y + w * z);
    m.Get(2, 0) = 2.0f * (x * z - w * y);
    m.Get(0, 1) = 2.0f * (x * y - w * z);
    m.Get(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    m.Get(2, 1) = 2.0f * (y * z + w * x);
    m.Get(0, 2) = 2.0f * (x * z + w * y);
    m.Get(1, 2) = 2.0f * (y * z - w * x);
    m.Get(2, 2) = 1.0f - 2.0f * (x * x + y * y);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m)
{
    WriteRotation(q, m);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m)
{
    WriteRotation(q, m);
    // WriteRotation leaves the fourth row and column alone, so they are set here to those of a
    // pure rotation.
    m.Get(3, 0) = m.Get(3, 1) = m.Get(3, 2) = 0.0f;
    m.Get(0, 3) = m.Get(1, 3) = m.Get(2, 3) = 0.0f;
    m.Get(3, 3) = 1.0f;
}

void Matrix3x3ToQuaternion(const Matrix3x3f& m, Quaternionf& q)
{
    float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    // A positive trace makes s greater than 1, so the division below is well conditioned.
    if (trace > 0.0f)
    {
        float s = std::sqrt(trace + 1.0f);
        q.w = s * 0.5f;
        s = 0.5f / s;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        // Otherwise w may be near 0, so the largest diagonal element picks the component to solve
        // first. A half turn about y has the diagonal (-1, 1, -1): i = 1, s = 2 and y = 1.
        static const int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        int j = kNext[i];
        int k = kNext[j];
        float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        float* v = &q.x;
        v[i] = s * 0.5f;
        s = 0.5f / s;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        v[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        v[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    // Removes the length error left by rounding or by a matrix that is slightly off orthonormal.
    q = Normalize(q);
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf* q)
{
    Matrix3x3f m;
    // On failure *q keeps its old value.
    if (!LookRotationToMatrix(forward, up, &m))
        return false;
    Matrix3x3ToQuaternion(m, *q);
    return true;
}

Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to)
{
    float lf = Magnitude(from);
    float lt = Magnitude(to);
    // A vector this short has no usable direction to divide out.
    if (lf < kVectorEpsilon || lt < kVectorEpsilon)
        return Quaternionf::identity();
    Matrix3x3f m;
    m.SetFromToRotation(from / lf, to / lt);
    Quaternionf q;
    Matrix3x3ToQuaternion(m, q);
    return q;
}
