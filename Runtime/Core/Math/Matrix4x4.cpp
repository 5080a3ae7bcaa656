/*
 * Builds, multiplies, inverts and classifies 4x4 transforms, and applies them to arrays of points
 * or directions. The Set methods replace the matrix, while Scale, Translate and MultiplyInPlace
 * multiply on the right, so the newest operation acts on a point first. The general inverse uses
 * elimination with row exchanges; the affine one uses cofactors and relies on a bottom row of (0,
 * 0, 0, 1). Functions that still need their inputs while producing results work through a local
 * copy.
 */
#include "Runtime/Core/Math/Matrix4x4.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/MatrixMultiply.h"

#include <algorithm>
#include <cstring>
#include <utility>

static const float kIdentityData[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Constant initialisation means that initialisers of other static objects can already read this
// matrix.
constinit const Matrix4x4f Matrix4x4f::identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const
{
    // Row 3 gives w, which is 1 for an affine matrix and -z for one made by SetPerspective.
    float w = m_Data[3] * v.x + m_Data[7] * v.y + m_Data[11] * v.z + m_Data[15];
    if (std::fabs(w) <= 0.0000001f)
        return false;
    out = MultiplyPoint3(v) / w;
    return true;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    std::memcpy(m_Data, kIdentityData, sizeof(m_Data));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    std::memset(m_Data, 0, sizeof(m_Data));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetIdentity();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    m_Data[12] = t.x;
    m_Data[13] = t.y;
    m_Data[14] = t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& p, const Quaternionf& q)
{
    // The rotation goes first because the position then replaces the top three elements of column
    // 3. The bottom row is whatever QuaternionToMatrix leaves there.
    QuaternionToMatrix(q, *this);
    m_Data[12] = p.x;
    m_Data[13] = p.y;
    m_Data[14] = p.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& p, const Quaternionf& q, const Vector3f& s)
{
    SetTR(p, q);
    // Scaling the columns is a product with the scale on the right: a point is scaled, then
    // rotated, then moved.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) *= s[c];
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& p, const Quaternionf& q)
{
    // The inverse of T * R is R^-1 * T^-1. The conjugate equals R^-1 only for a unit quaternion,
    // and Translate multiplies on the right, so -p acts before the rotation.
    QuaternionToMatrix(Conjugate(q), *this);
    return Translate(-p);
}

// The axes are stored as given, without normalising, so the direction (1, 0, 0) maps exactly to
// xAxis.
Matrix4x4f& Matrix4x4f::SetAxesAndPosition(const Vector3f& position, const Vector3f& xAxis, const Vector3f& yAxis,
                                           const Vector3f& zAxis)
{
    const Vector3f* columns[4] = {&xAxis, &yAxis, &zAxis, &position};
    for (int c = 0; c < 4; ++c)
    {
        Get(0, c) = (*columns[c]).x;
        Get(1, c) = (*columns[c]).y;
        Get(2, c) = (*columns[c]).z;
        Get(3, c) = c == 3 ? 1.0f : 0.0f;
    }
    return *this;
}

// Maps v to (a.v, b.v, c.v), its coordinates along the three axes. For orthonormal axes this is
// the inverse of storing them as columns.
Matrix4x4f& Matrix4x4f::SetAxesAsRows(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    SetIdentity();
    for (int col = 0; col < 3; ++col)
    {
        Get(0, col) = a[col];
        Get(1, col) = b[col];
        Get(2, col) = c[col];
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::FromMatrix3x3f(const Matrix3x3f& m)
{
    SetZero();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovY, float aspect, float zNear, float zFar)
{
    float halfAngle = fovY * 0.5f / 360.0f * 2.0f * 3.1415927f;
    float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    // This call writes the same cotangent to both diagonal elements, so the aspect must be applied
    // afterwards. A 90 degree field has cotangent 1, and aspect 2 then makes element (0, 0) 0.5.
    SetPerspectiveCotan(cotangent, zNear, zFar);
    Get(0, 0) = cotangent / aspect;
    return *this;
}

// The view looks down -z, and w becomes -z. Depth after the division runs from -1 at the near
// plane to 1 at the far plane: with planes 1 and 3, elements (2, 2) and (2, 3) are -2 and -3, so z
// = -1 gives -1 and z = -3 gives 3 / 3 = 1. The two planes must differ.
Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    SetZero();
    float depth = zNear - zFar;
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zNear + zFar) / depth;
    Get(2, 3) = 2.0f * zNear * zFar / depth;
    Get(3, 2) = -1.0f;
    return *this;
}

// Maps the box to -1..1 on each axis without perspective, so w stays 1. With left 0 and right 10,
// x is multiplied by 0.2 and shifted by -1, taking 10 to 1. Opposite sides must not coincide.
Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    Get(0, 0) = 2.0f / (right - left);
    Get(1, 1) = 2.0f / (top - bottom);
    Get(2, 2) = -2.0f / (zFar - zNear);
    Get(0, 3) = -(right + left) / (right - left);
    Get(1, 3) = -(top + bottom) / (top - bottom);
    Get(2, 3) = -(zFar + zNear) / (zFar - zNear);
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float top, float bottom, float zNear, float zFar)
{
    SetZero();
    Get(0, 0) = 2.0f * zNear / (right - left);
    // Multiplied by z and divided by w = -z, this term becomes a constant shift that centres an
    // asymmetric window. With near 1, left 0 and right 2, the point x = 2, z = -1 gives 2 - 1 = 1,
    // the right edge.
    Get(0, 2) = (right + left) / (right - left);
    Get(1, 1) = 2.0f * zNear / (top - bottom);
    Get(1, 2) = (top + bottom) / (top - bottom);
    Get(2, 2) = -(zFar + zNear) / (zFar - zNear);
    Get(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::MultiplyInPlace(const Matrix4x4f& other)
{
    // The product is gathered apart from both operands, so other may be this matrix itself.
    float product[16];
    MultiplyMatrices4x4(m_Data, other.m_Data, product);
    CopyMatrix4x4f(product, m_Data);
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    // Covers all four rows, so the product also holds for projective matrices; column 3 stays, as
    // the scale acts before the translation.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r)
            Get(r, c) *= s[c];
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    // Adds the matrix applied to the direction t, so the offset is measured in the matrix's own
    // axes: after SetScale by 2, translating by (1, 0, 0) moves the position by 2.
    for (int r = 0; r < 4; ++r)
        Get(r, 3) += Get(r, 0) * t.x + Get(r, 1) * t.y + Get(r, 2) * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
            std::swap(Get(r, c), Get(c, r));
    return *this;
}

bool Matrix4x4f::IsIdentity(float tolerance) const
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(m_Data[i] - kIdentityData[i]) < tolerance))
            return false;
    return true;
}

// Determinant of the 3x3 minor that leaves out one row and one column.
static double Minor3(const Matrix4x4f& m, int skipRow, int skipColumn)
{
    // Lists the indices that remain: skipping row 1 gives rows 0, 2 and 3.
    int rows[3], columns[3];
    for (int i = 0, r = 0, c = 0; i < 4; ++i)
    {
        if (i != skipRow)
            rows[r++] = i;
        if (i != skipColumn)
            columns[c++] = i;
    }
    // Widening before multiplying matters, as the product of two floats is exact in double.
    auto e = [&](int r, int c) { return (double)m.Get(rows[r], columns[c]); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

// Expands along row 0, with the sign alternating from column to column.
double Matrix4x4f::GetDeterminant() const
{
    double det = 0.0;
    for (int c = 0; c < 4; ++c)
    {
        double cofactor = Minor3(*this, 0, c);
        det += (c & 1) ? -(double)Get(0, c) * cofactor : (double)Get(0, c) * cofactor;
    }
    return det;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    // The tolerance is absolute for each element, and a NaN in either matrix makes the result
    // false.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a[i] - b[i]) < tolerance))
            return false;
    return true;
}

void CopyMatrix4x4fScalar(float* destination, const float* source)
{
    for (int i = 0; i < 16; ++i)
        destination[i] = source[i];
}

void MultiplyMatrices3x4(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out)
{
    // Scratch storage lets out be the same matrix as lhs or rhs.
    float r[16];
    for (int c = 0; c < 4; ++c)
    {
        for (int row = 0; row < 3; ++row)
        {
            float v = lhs.Get(row, 0) * rhs.Get(0, c) + lhs.Get(row, 1) * rhs.Get(1, c) + lhs.Get(row, 2) * rhs.Get(2, c);
            // The implied 1 at the bottom of rhs's last column brings in lhs's translation, and
            // only there.
            if (c == 3)
                v += lhs.Get(row, 3);
            r[row + 4 * c] = v;
        }
        r[3 + 4 * c] = c == 3 ? 1.0f : 0.0f;
    }
    std::memcpy(out.m_Data, r, sizeof(r));
}

bool InvertMatrix4x4Full(const float* source, float* destination)
{
    // Rows of the augmented matrix [source | identity]; rows are exchanged through pointers.
    float storage[4][8];
    float* rows[4];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            storage[r][c] = source[r + 4 * c];
            storage[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
        rows[r] = storage[r];
    }

    for (int col = 0; col < 4; ++col)
    {
        // One bubble pass from the bottom brings the largest magnitude of this column to the top.
        for (int r = 3; r > col; --r)
            if (std::fabs(rows[r][col]) > std::fabs(rows[r - 1][col]))
                std::swap(rows[r], rows[r - 1]);

        float* pivotRow = rows[col];
        float pivot = pivotRow[col];
        // After the pass above, a zero pivot means that every remaining entry of the column is
        // zero. The test is exact, so a nearly singular matrix is still inverted.
        if (pivot == 0.0f)
        {
            std::memset(destination, 0, 16 * sizeof(float));
            return false;
        }
        // Forward elimination clears the column below the pivot. Entries further left are already
        // zero, so the left half starts at col + 1.
        for (int r = col + 1; r < 4; ++r)
        {
            float factor = rows[r][col] / pivot;
            for (int c = col + 1; c < 4; ++c)
                rows[r][c] -= factor * pivotRow[c];
            rows[r][col] = 0.0f;
            // The right half starts as the identity and holds many zeros, which are skipped.
            for (int c = 4; c < 8; ++c)
                if (pivotRow[c] != 0.0f)
                    rows[r][c] -= factor * pivotRow[c];
        }
    }

    // Back substitution runs from the bottom up, so a row is fully reduced before it is subtracted
    // from those above. The left half is not needed again except for the pivots and factors still
    // to be read.
    for (int row = 3; row >= 0; --row)
    {
        float inv = 1.0f / rows[row][row];
        for (int c = 4; c < 8; ++c)
            rows[row][c] *= inv;
        for (int r = 0; r < row; ++r)
        {
            float factor = rows[r][row];
            for (int c = 4; c < 8; ++c)
                rows[r][c] -= factor * rows[row][c];
            rows[r][row] = 0.0f;
        }
    }

    float result[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result[r + 4 * c] = rows[r][c + 4];
    std::memcpy(destination, result, sizeof(result));
    return true;
}

bool InvertMatrix4x4General3D(const float* source, float* out)
{
    // A copy of the source lets out alias it; the results then go straight to out, since
    // gathering them in a scratch array and copying stalls on store forwarding.
    float in[16];
    std::memcpy(in, source, sizeof(in));
    auto m = [&in](int r, int c) { return in[r + 4 * c]; };

    // Summing the positive and negative products apart keeps cancellation to a single step.
    // Adding a zero leaves either sum exactly as it was, so the split needs no branches.
    const float products[6] = {m(0, 0) * m(1, 1) * m(2, 2),  m(1, 0) * m(2, 1) * m(0, 2),  m(2, 0) * m(0, 1) * m(1, 2),
                               -m(2, 0) * m(1, 1) * m(0, 2), -m(1, 0) * m(0, 1) * m(2, 2), -m(0, 0) * m(2, 1) * m(1, 2)};
    float positive = 0.0f, negative = 0.0f;
    for (float t : products)
    {
        positive += t > 0.0f ? t : 0.0f;
        negative += t < 0.0f ? t : 0.0f;
    }
    float det = positive + negative;

    // Squaring drops the sign; the limit is a determinant of about 3.2e-13 in magnitude. A uniform
    // scale of 0.0001 has determinant 1e-12 and passes, while 0.00005 gives 1.25e-13 and is
    // rejected.
    if ((double)(det * det) < 1e-25)
    {
        std::memset(out, 0, 16 * sizeof(float));
        return false;
    }

    float inv = 1.0f / det;
    auto o = [out](int row, int c) -> float& { return out[row + 4 * c]; };
    // Transposed cofactors over the determinant: element (0, 1) comes from the minor without row 1
    // and column 0.
    o(0, 0) = (m(1, 1) * m(2, 2) - m(2, 1) * m(1, 2)) * inv;
    o(0, 1) = -(m(0, 1) * m(2, 2) - m(2, 1) * m(0, 2)) * inv;
    o(0, 2) = (m(0, 1) * m(1, 2) - m(1, 1) * m(0, 2)) * inv;
    o(1, 0) = -(m(1, 0) * m(2, 2) - m(2, 0) * m(1, 2)) * inv;
    o(1, 1) = (m(0, 0) * m(2, 2) - m(2, 0) * m(0, 2)) * inv;
    o(1, 2) = -(m(0, 0) * m(1, 2) - m(1, 0) * m(0, 2)) * inv;
    o(2, 0) = (m(1, 0) * m(2, 1) - m(2, 0) * m(1, 1)) * inv;
    o(2, 1) = -(m(0, 0) * m(2, 1) - m(2, 0) * m(0, 1)) * inv;
    o(2, 2) = (m(0, 0) * m(1, 1) - m(1, 0) * m(0, 1)) * inv;
    // The inverse translation is minus the inverted 3x3 block times the old translation, so that
    // block must be complete first. Scale 2 with offset 6 inverts to scale 0.5 with offset -3.
    for (int row = 0; row < 3; ++row)
        o(row, 3) = -(o(row, 0) * m(0, 3) + o(row, 1) * m(1, 3) + o(row, 2) * m(2, 3));
    o(3, 0) = o(3, 1) = o(3, 2) = 0.0f;
    o(3, 3) = 1.0f;
    return true;
}

// Compares the lengths of the three axis columns, so mirroring goes unseen: a scale of -1 counts
// as no scale. Lengths 2, 2, 2 give uniform with uniformScale 2; lengths 2, 2, 3 give non-uniform
// and leave it at 1.
MatrixScaleType ComputeMatrixScaleType(const Matrix4x4f& m, float& uniformScale, float tolerance)
{
    uniformScale = 1.0f;
    float lengths[3];
    for (int c = 0; c < 3; ++c)
        lengths[c] = Magnitude(Vector3f(m.Get(0, c), m.Get(1, c), m.Get(2, c)));
    float lo = std::min(lengths[0], std::min(lengths[1], lengths[2]));
    float hi = std::max(lengths[0], std::max(lengths[1], lengths[2]));
    if ((double)lo >= 1.0 - (double)tolerance && (double)hi <= 1.0 + (double)tolerance)
        return kNoScaleTransform;
    // Testing lo first keeps a collapsed axis from causing a division by zero.
    if (lo != 0.0f && hi / lo < 1.0f + tolerance)
    {
        uniformScale = lo;
        return kUniformScaleTransform;
    }
    return kNonUniformScaleTransform;
}

// Column 3 is ignored, and results are not renormalised, so a scaling matrix changes their length.
void MultiplyDirections(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}

// There is no division by w; a projective matrix needs PerspectiveMultiplyPoint3 for each point.
void MultiplyPointsAffine(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyPoint3(in[i]);
}

// Strided elements need not be aligned for Vector3f, so they are copied in and out by bytes.
template <bool kPoint>
static void MultiplyStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, int count)
{
    // Strides count bytes, so the pointers are stepped as bytes: with stride 32, element 3 starts
    // at byte 96. Bytes between output elements are not touched.
    const unsigned char* src = static_cast<const unsigned char*>(in);
    unsigned char* dst = static_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i)
    {
        Vector3f v;
        std::memcpy(&v, src + i * inStride, sizeof(v));
        v = kPoint ? m.MultiplyPoint3(v) : m.MultiplyVector3(v);
        std::memcpy(dst + i * outStride, &v, sizeof(v));
    }
}

void MultiplyDirectionsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, int count)
{
    MultiplyStrided<false>(m, in, inStride, out, outStride, count);
}

void MultiplyPointsAffineStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, int count)
{
    MultiplyStrided<true>(m, in, inStride, out, outStride, count);
}

// With column vectors, a * b applies b first and then a.
Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f r;
    MultiplyMatrices4x4(a.m_Data, b.m_Data, r.m_Data);
    return r;
}
