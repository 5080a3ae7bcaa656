#pragma once
// 4x4 float matrix, column-major (element (row, column) at index row + 4 * column), acting on
// column vectors: points map to M (p, 1), directions to M (d, 0); the translation is column 3.

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Quaternion.h"

#include <cstddef>

class Matrix3x3f;

enum MatrixScaleType
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2
};

class Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() {}  // uninitialised, as the hot paths fill every element themselves
    explicit Matrix4x4f(const float data[16]);
    // Sixteen elements in storage order (column by column); usable in constant initialisation.
    constexpr Matrix4x4f(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7, float e8, float e9,
                         float e10, float e11, float e12, float e13, float e14, float e15)
        : m_Data{e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15}
    {
    }
    explicit Matrix4x4f(const Matrix3x3f& m) { FromMatrix3x3f(m); }

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }

    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12],
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13],
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    // With division by w; a w within 0.0000001 of zero gives false and leaves out alone.
    bool PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const;

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetScale(const Vector3f& s);
    Matrix4x4f& SetTranslate(const Vector3f& t);
    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetAxesAndPosition(const Vector3f& position, const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);
    Matrix4x4f& SetAxesAsRows(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    Matrix4x4f& FromMatrix3x3f(const Matrix3x3f& m);
    // Vertical field of view in degrees.
    Matrix4x4f& SetPerspective(float fovY, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotanHalfFov, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Note the order: top before bottom.
    Matrix4x4f& SetFrustum(float left, float right, float top, float bottom, float zNear, float zFar);

    Matrix4x4f& MultiplyInPlace(const Matrix4x4f& other);
    Matrix4x4f& Scale(const Vector3f& s);
    Matrix4x4f& Translate(const Vector3f& t);
    Matrix4x4f& Transpose();
    bool IsIdentity(float tolerance = kVectorEpsilon) const;
    double GetDeterminant() const;

    static const Matrix4x4f identity;
};

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance = kVectorEpsilon);
void CopyMatrix4x4fScalar(float* destination, const float* source);
// Affine product: both bottom rows are taken as (0, 0, 0, 1), and out's is written so.
void MultiplyMatrices3x4(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out);
// Both inverses fail on a singular matrix and then leave the destination all zero.
bool InvertMatrix4x4Full(const float* source, float* destination);
// For affine sources; the bottom row of the source is not read.
bool InvertMatrix4x4General3D(const float* source, float* destination);
MatrixScaleType ComputeMatrixScaleType(const Matrix4x4f& m, float& uniformScale, float tolerance = 0.0001f);

// Batch transforms: input and output may be the same array; a count below 1 does nothing.
void MultiplyDirections(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void MultiplyPointsAffine(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void MultiplyDirectionsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, int count);
void MultiplyPointsAffineStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, int count);

Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b);
