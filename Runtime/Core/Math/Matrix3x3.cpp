/*
 * Fills, combines and inverts 3x3 matrices, and converts between rotations and Euler angles or
 * direction pairs. The Set methods here write all nine elements, which matters because the default
 * constructor leaves them uninitialised, and they return the matrix so that calls can be chained.
 * Inversion is handed to the 4x4 elimination code by embedding the matrix in a larger one. Angles
 * are in radians.
 */
#include "Runtime/Core/Math/Matrix3x3.h"

#include "Runtime/Core/Math/Matrix4x4.h"

#include <utility>

// Arguments come row by row while storage runs column by column, so m01 lands in m_Data[3].
Matrix3x3f::Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
{
    Get(0, 0) = m00; Get(0, 1) = m01; Get(0, 2) = m02;
    Get(1, 0) = m10; Get(1, 1) = m11; Get(1, 2) = m12;
    Get(2, 0) = m20; Get(2, 1) = m21; Get(2, 2) = m22;
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[4] = m_Data[8] = 1.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (float& e : m_Data)
        e = 0.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetRows(const Vector3f& r0, const Vector3f& r1, const Vector3f& r2)
{
    for (int c = 0; c < 3; ++c)
    {
        Get(0, c) = r0[c];
        Get(1, c) = r1[c];
        Get(2, c) = r2[c];
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& s)
{
    SetZero();
    m_Data[0] = s.x;
    m_Data[4] = s.y;
    m_Data[8] = s.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::FromMatrix4x4f(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

// Rodrigues' formula, which assumes a unit axis. A quarter turn about (0, 0, 1) has c = 0 and s =
// 1, so element (1, 0) becomes 1 and x maps to y.
Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& a, float angle)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    float g = 1.0f - c;
    Get(0, 0) = c + g * a.x * a.x;
    Get(1, 0) = g * a.x * a.y + a.z * s;
    Get(2, 0) = g * a.x * a.z - a.y * s;
    Get(0, 1) = g * a.x * a.y - a.z * s;
    Get(1, 1) = c + g * a.y * a.y;
    Get(2, 1) = g * a.y * a.z + a.x * s;
    Get(0, 2) = g * a.x * a.z + a.y * s;
    Get(1, 2) = g * a.y * a.z - a.x * s;
    Get(2, 2) = c + g * a.z * a.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& f, const Vector3f& t)
{
    float e = Dot(f, t);
    Vector3f v = Cross(f, t);
    // For nearly parallel vectors Dot(v, v) goes to zero, and the division for h further down
    // would become 0 / 0.
    if ((double)e > 0.999999)
        return SetIdentity();

    if ((double)e < -0.999999)
    {
        // Opposite vectors: any half turn about an axis perpendicular to f will do.
        Vector3f left(0.0f, f.z, -f.y);
        // The first choice is the cross product of f with the x axis, which vanishes when f lies
        // along x.
        if ((double)Dot(left, left) < 1e-6)
            left = Vector3f(-f.z, 0.0f, f.x);
        left = Normalize(left);
        Vector3f up = Cross(left, f);
        // Maps f to -f and left to -left and keeps up, so this is the half turn about up.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                Get(r, c) = -f[r] * f[c] + up[r] * up[c] - left[r] * left[c];
        return *this;
    }

    // With unit inputs Dot(v, v) is 1 - e * e, so h equals 1 / (1 + e).
    float h = (1.0f - e) / Dot(v, v);
    Get(0, 0) = e + h * v.x * v.x;
    Get(0, 1) = h * v.x * v.y - v.z;
    Get(0, 2) = h * v.x * v.z + v.y;
    Get(1, 0) = h * v.x * v.y + v.z;
    Get(1, 1) = e + h * v.y * v.y;
    Get(1, 2) = h * v.y * v.z - v.x;
    Get(2, 0) = h * v.x * v.z - v.y;
    Get(2, 1) = h * v.y * v.z + v.x;
    Get(2, 2) = e + h * v.z * v.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::MultiplyInPlace(const Matrix3x3f& o)
{
    for (int r = 0; r < 3; ++r)
    {
        // Each result row needs only the old values of that same row, so one saved row is enough.
        // The operand o must be a different matrix, since its rows are read after earlier rows
        // here have been overwritten.
        float row[3] = {Get(r, 0), Get(r, 1), Get(r, 2)};
        for (int c = 0; c < 3; ++c)
            Get(r, c) = row[0] * o.Get(0, c) + row[1] * o.Get(1, c) + row[2] * o.Get(2, c);
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

bool Matrix3x3f::Invert()
{
    // The embedding puts 1 in the last corner, so the upper 3x3 block of the 4x4 inverse is the
    // inverse wanted.
    Matrix4x4f m(*this);
    Matrix4x4f inverse;
    bool ok = InvertMatrix4x4Full(m.GetPtr(), inverse.GetPtr());
    FromMatrix4x4f(inverse);
    return ok;
}

bool Matrix3x3f::InvertTranspose()
{
    bool ok = Invert();
    Transpose();
    return ok;
}

// Adds or subtracts at most one turn, enough for asin and atan2 results. The slack keeps tiny
// negative angles near 0 instead of jumping to almost a full turn: -0.00005 stays as it is, and
// 6.2831 becomes about -0.00009.
static float NormalizeAngle(float a)
{
    if (a < -0.0001f)
        return a + kTwoPI;
    if (a > 6.2830853f)
        return a - kTwoPI;
    return a;
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler)
{
    // For a rotation composed as Y * X * Z, this element is -sin(x).
    float m12 = m.Get(1, 2);
    if (m12 < 0.999f && m12 > -0.999f)
    {
        euler.x = NormalizeAngle(std::asin(-m12));
        euler.y = NormalizeAngle(std::atan2(m.Get(0, 2), m.Get(2, 2)));
        euler.z = NormalizeAngle(std::atan2(m.Get(1, 0), m.Get(1, 1)));
        return true;
    }
    // Gimbal lock: only the difference of y and z is determined, so all of it goes to y.
    if (m12 <= -0.999f)
    {
        euler.x = kHalfPI;
        euler.y = NormalizeAngle(std::atan2(m.Get(0, 1), m.Get(0, 0)));
    }
    else
    {
        // Three quarters of a turn is -90 degrees in the positive range. Here element (0, 0) is
        // cos(y + z) and (0, 1) is -sin(y + z), hence the changed sign.
        euler.x = kPI * 1.5f;
        euler.y = NormalizeAngle(std::atan2(-m.Get(0, 1), m.Get(0, 0)));
    }
    euler.z = 0.0f;
    return false;
}

bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f* m)
{
    float lf = Magnitude(forward);
    if (lf < kVectorEpsilon)
    {
        m->SetIdentity();
        return false;
    }
    Vector3f z = forward / lf;
    // up need be neither unit nor perpendicular to forward; the product is too short when up is
    // tiny or parallel to forward.
    Vector3f x = Cross(up, z);
    float lx = Magnitude(x);
    if (lx < kVectorEpsilon)
    {
        m->SetIdentity();
        return false;
    }
    x /= lx;
    Vector3f y = Cross(z, x);
    // A NaN in the input passes the length tests above but fails this comparison, so m is not
    // written.
    if (std::fabs(SqrMagnitude(y) - 1.0f) < 1e-6f)
    {
        m->SetColumn(0, x);
        m->SetColumn(1, y);
        m->SetColumn(2, z);
        return true;
    }
    return false;
}
