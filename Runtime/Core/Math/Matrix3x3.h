#pragma once
// 3x3 float matrix, column-major: element (row, column) at index row + 3 * column.

#include "Runtime/Core/Math/Vector3f.h"

class Matrix4x4f;

class Matrix3x3f
{
public:
    float m_Data[9];

    Matrix3x3f() {}  // uninitialised, as the hot paths fill every element themselves
    Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22);

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int c) const { return Vector3f(Get(0, c), Get(1, c), Get(2, c)); }
    void SetColumn(int c, const Vector3f& v) { Get(0, c) = v.x; Get(1, c) = v.y; Get(2, c) = v.z; }

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    Matrix3x3f& SetRows(const Vector3f& r0, const Vector3f& r1, const Vector3f& r2);
    Matrix3x3f& SetScale(const Vector3f& s);
    Matrix3x3f& FromMatrix4x4f(const Matrix4x4f& m);
    Matrix3x3f& SetAxisAngle(const Vector3f& unitAxis, float angle);
    Matrix3x3f& SetFromToRotation(const Vector3f& unitFrom, const Vector3f& unitTo);
    Matrix3x3f& MultiplyInPlace(const Matrix3x3f& o);
    Matrix3x3f& Transpose();

    // Both fail on a singular matrix and leave it all zero.
    bool Invert();
    // The matrix that transforms normals.
    bool InvertTranspose();
};

// False at the gimbal lock (x at a quarter turn), where z is set to 0.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler);
// On failure m is the identity for a degenerate forward or up, and left as it was when the basis is not orthonormal.
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f* m);
