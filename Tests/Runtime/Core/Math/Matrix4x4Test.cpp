/*
 * Checks 4x4 and 3x3 matrix construction, multiplication, inversion, scale classification and
 * batch transforms. Expected values come from hand-worked numbers, from applying quaternion and
 * vector operations step by step, or from ReferenceProduct, a plain product that does not use the
 * multiply routines under test. Matrices are stored by column and transform column vectors, so the
 * right-hand factor acts first. Several tests fill the output with a nonzero value beforehand,
 * which exposes elements a setter or a failing inverse did not write. Others pass one array as
 * both source and destination, since the routines must give the same result in place.
 */
#include "Runtime/Core/Math/Matrix4x4.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/MatrixMultiply.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
void Matrix4x4ExpectVectorNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Lets the tests write matrices row by row as on paper; going through Get(r, c) puts each value in
// its column-major place.
Matrix4x4f FromRows(const float rows[4][4])
{
    Matrix4x4f m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.Get(r, c) = rows[r][c];
    return m;
}

// Row-by-column product summed in double, so rounding to float happens once per element. It
// returns a new matrix, so aliasing cannot disturb it.
Matrix4x4f ReferenceProduct(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
        {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += (double)a.Get(row, k) * b.Get(k, c);
            r.Get(row, c) = (float)sum;
        }
    return r;
}

struct ElementCase
{
    int row, column;
    float expected;
};

// Compares the listed elements within the tolerance and requires every other element to be exactly
// 0, so a case list needs only the nonzero entries.
void ExpectElements(const Matrix4x4f& m, std::initializer_list<ElementCase> cases, float tolerance)
{
    float checked[16] = {};
    for (const ElementCase& c : cases)
    {
        EXPECT_NEAR(c.expected, m.Get(c.row, c.column), tolerance) << "m" << c.row << c.column;
        // This is the column-major storage index, matching m[i] in the loop below.
        checked[c.row + 4 * c.column] = 1;
    }
    for (int i = 0; i < 16; ++i)
    {
        if (!checked[i])
        {
            EXPECT_EQ(0.0f, m[i]) << "element " << i << " should be 0";
        }
    }
}

TEST(Matrix4x4f, StorageIsColumnMajor)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(5, 6, 7));
    // Column 3 starts at element 3 * 4 = 12, which is where the translation lives.
    EXPECT_EQ(5.0f, m[12]);
    EXPECT_EQ(6.0f, m[13]);
    EXPECT_EQ(7.0f, m[14]);
    EXPECT_EQ(&m[12], &m.Get(0, 3));
}

TEST(Matrix4x4f, ProjectionsMatchTheirFormulas)
{
    Matrix4x4f m;
    // Stale nines would fail the exact zero check if a setter skipped an element.
    for (float& e : m.m_Data)
        e = 9.0f;
    m.SetPerspective(60, 1.5f, 0.3f, 1000);
    // The field of view is vertical and in degrees: cot(30°) = 1.73205 scales y, and dividing by
    // the aspect 1.5 gives 1.1547 for x. The depth terms are -(1000 + 0.3) / (1000 - 0.3) =
    // -1.0006 and -2 * 1000 * 0.3 / 999.7 = -0.60018.
    ExpectElements(m, {{0, 0, 1.1547f}, {1, 1, 1.73205f}, {2, 2, -1.0006f}, {2, 3, -0.60018f}, {3, 2, -1.0f}}, 1e-4f);

    m.SetOrtho(-1.2f, 0.9f, -0.7f, 0.8f, 0.3f, 1000);
    // The width is 0.9 + 1.2 = 2.1, so x scales by 2 / 2.1 = 0.95238 and shifts by -(0.9 - 1.2) /
    // 2.1 = 0.14286. The last row stays 0, 0, 0, 1 because there is no perspective divide.
    ExpectElements(m, {{0, 0, 0.95238f}, {1, 1, 1.33333f}, {2, 2, -0.002f}, {0, 3, 0.14286f}, {1, 3, -0.06667f},
                       {2, 3, -1.0006f}, {3, 3, 1.0f}},
                   1e-4f);

    m.SetPerspectiveCotan(2.0f, 1, 11);
    // Near 1 and far 11 give -(11 + 1) / 10 = -1.2 and -2 * 11 * 1 / 10 = -2.2.
    ExpectElements(m, {{0, 0, 2.0f}, {1, 1, 2.0f}, {2, 2, -1.2f}, {2, 3, -2.2f}, {3, 2, -1.0f}}, 1e-6f);

    // Top comes before bottom in the argument list.
    m.SetFrustum(-1, 3, 2, -1, 1, 11);
    // With left -1, right 3, top 2 and bottom -1, x scales by 2 * 1 / 4 and is offset by (3 - 1) /
    // 4; y scales by 2 / 3 and is offset by (2 - 1) / 3. Swapping top and bottom would flip the
    // signs of both y terms.
    ExpectElements(m, {{0, 0, 0.5f}, {0, 2, 0.5f}, {1, 1, 2.0f / 3.0f}, {1, 2, 1.0f / 3.0f}, {2, 2, -1.2f}, {2, 3, -2.2f},
                       {3, 2, -1.0f}},
                   1e-6f);
}

TEST(Matrix4x4f, PerspectiveMapsNearAndFarToTheClipRange)
{
    Matrix4x4f m;
    m.SetPerspective(60, 1.5f, 0.3f, 1000);
    Vector3f nearPoint, farPoint;
    // The view looks down negative z, so the near plane is at z = -0.3. After the divide by w,
    // depth runs from -1 at the near plane to 1 at the far plane.
    ASSERT_TRUE(m.PerspectiveMultiplyPoint3(Vector3f(0, 0, -0.3f), nearPoint));
    ASSERT_TRUE(m.PerspectiveMultiplyPoint3(Vector3f(0, 0, -1000), farPoint));
    EXPECT_NEAR(-1.0f, nearPoint.z, 1e-4f);
    EXPECT_NEAR(1.0f, farPoint.z, 1e-4f);
}

TEST(Matrix4x4f, TRSAppliesScaleThenRotationThenTranslation)
{
    Vector3f p(1, 2, 3);
    Quaternionf q = Normalize(Quaternionf(0.2f, 0.4f, -0.1f, 0.9f));
    Vector3f s(2, 3, 4);
    Matrix4x4f m;
    m.SetTRS(p, q, s);
    Matrix4x4ExpectVectorNear(p + RotateVectorByQuat(q, Vector3f(2, 0, 0)), m.MultiplyPoint3(Vector3f(1, 0, 0)), 1e-5f);
    // Scaling (0.25, 1, -1) by (2, 3, 4) first gives (0.5, 3, -4), which is then rotated and
    // moved. Unequal scales make a wrong order show.
    Matrix4x4ExpectVectorNear(p + RotateVectorByQuat(q, Vector3f(0.5f, 3, -4)), m.MultiplyPoint3(Vector3f(0.25f, 1, -1)), 1e-5f);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(c == 3 ? 1.0f : 0.0f, m.Get(3, c));
}

TEST(Matrix4x4f, TRInverseUndoesTR)
{
    Vector3f p(-4, 0.5f, 7);
    Quaternionf q = Normalize(Quaternionf(-0.3f, 0.1f, 0.6f, 0.5f));
    Matrix4x4f tr, inverse;
    tr.SetTR(p, q);
    inverse.SetTRInverse(p, q);
    // The product is checked in both orders, so the inverse has to hold from either side.
    EXPECT_TRUE((inverse * tr).IsIdentity(1e-5f));
    EXPECT_TRUE((tr * inverse).IsIdentity(1e-5f));
}

TEST(Matrix4x4f, ScaleAndTranslatePostMultiply)
{
    Quaternionf q = Normalize(Quaternionf(0.1f, 0.7f, 0.2f, 0.6f));
    Matrix4x4f base;
    base.SetTR(Vector3f(1, -2, 3), q);
    base.Get(3, 0) = 0.25f;  // a projective bottom row: Translate must update all four rows

    Matrix4x4f scaled = base, s;
    scaled.Scale(Vector3f(2, -1, 0.5f));
    s.SetScale(Vector3f(2, -1, 0.5f));
    // The base stands on the left, which means that the new scale or translation acts on a point
    // before the existing transform does.
    EXPECT_TRUE(CompareApproximately(ReferenceProduct(base, s), scaled, 1e-5f));

    Matrix4x4f moved = base, t;
    moved.Translate(Vector3f(3, 4, -5));
    t.SetTranslate(Vector3f(3, 4, -5));
    EXPECT_TRUE(CompareApproximately(ReferenceProduct(base, t), moved, 1e-5f));
}

TEST(Matrix4x4f, AxesConstructorsAndTranspose)
{
    Matrix4x4f m;
    m.SetAxesAndPosition(Vector3f(10, 11, 12), Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    // The array is in storage order: each axis fills one column and the position fills the last.
    const float expected[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
    EXPECT_EQ(0, std::memcmp(expected, m.m_Data, sizeof(expected)));

    Matrix4x4f rows;
    rows.SetAxesAsRows(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    // After the transpose the axes of m lie in rows, but its bottom row holds the old position.
    // Only the upper 3x3 is therefore compared with rows.
    m.Transpose();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(m.Get(r, c), rows.Get(r, c));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(0.0f, rows.Get(i, 3));
        EXPECT_EQ(0.0f, rows.Get(3, i));
    }
    EXPECT_EQ(1.0f, rows.Get(3, 3));

    Matrix3x3f m3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    Matrix4x4f embedded(m3);
    // The 3x3 constructor takes its numbers row by row, so in column order they read 1, 4, 7 and
    // so on.
    const float expectedEmbedded[16] = {1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 0, 0, 0, 1};
    EXPECT_EQ(0, std::memcmp(expectedEmbedded, embedded.m_Data, sizeof(expectedEmbedded)));
}

TEST(MultiplyMatrices4x4, IsRightWhenTheOutputAliasesAnInput)
{
    float a[16], b[16];
    for (int i = 0; i < 16; ++i)
    {
        // The remainders give mixed signs and little symmetry, so swapped operands or a transposed
        // result would not pass by chance.
        a[i] = float(i * 3 % 7) - 2.5f;
        b[i] = float(i * 5 % 11) * 0.5f - 1.0f;
    }
    Matrix4x4f expected = ReferenceProduct(Matrix4x4f(a), Matrix4x4f(b));

    float out[16];
    MultiplyMatrices4x4(a, b, out);
    EXPECT_TRUE(CompareApproximately(expected, Matrix4x4f(out), 1e-5f));

    // Copies are overwritten here so that a and b remain intact for the other calls. A routine
    // that stored results before it had read all the inputs they replace would go wrong in one of
    // these forms.
    float intoA[16], intoB[16];
    std::memcpy(intoA, a, sizeof(a));
    std::memcpy(intoB, b, sizeof(b));
    MultiplyMatrices4x4(intoA, b, intoA);
    MultiplyMatrices4x4(a, intoB, intoB);
    EXPECT_TRUE(CompareApproximately(expected, Matrix4x4f(intoA), 1e-5f));
    EXPECT_TRUE(CompareApproximately(expected, Matrix4x4f(intoB), 1e-5f));

    // Squaring in place: both inputs and the output are one array.
    float square[16];
    std::memcpy(square, a, sizeof(a));
    MultiplyMatrices4x4(square, square, square);
    EXPECT_TRUE(CompareApproximately(ReferenceProduct(Matrix4x4f(a), Matrix4x4f(a)), Matrix4x4f(square), 1e-5f));

    Matrix4x4f inPlace(a);
    inPlace.MultiplyInPlace(inPlace);
    EXPECT_TRUE(CompareApproximately(Matrix4x4f(square), inPlace, 0.0f + 1e-6f));
}

TEST(MultiplyMatrices3x4, TreatsBottomRowsAsAffine)
{
    Matrix4x4f a, b;
    a.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(1, 2, 1));
    b.SetTRS(Vector3f(-3, 0, 1), Normalize(Quaternionf(0.5f, -0.2f, 0.1f, 0.8f)), Vector3f(0.5f, 0.5f, 3));
    // The expected product has to be taken before the bottom rows are spoiled. Since it is affine,
    // the output must also end in the row 0, 0, 0, 1.
    Matrix4x4f expected = ReferenceProduct(a, b);
    a.Get(3, 1) = 8.0f;  // garbage in the bottom rows must be ignored
    b.Get(3, 3) = 5.0f;
    Matrix4x4f out;
    MultiplyMatrices3x4(a, b, out);
    EXPECT_TRUE(CompareApproximately(expected, out, 1e-5f));
}

TEST(InvertMatrix4x4, InvertsRegularMatrices)
{
    // The bottom row 1, 0, 0, 1 makes this matrix projective, so it goes only to the full inverse;
    // the 3D version is tested on an affine matrix below.
    const float projectiveRows[4][4] = {{2, 0, 1, 3}, {1, 3, 0, -1}, {0, 1, 4, 2}, {1, 0, 0, 1}};
    // Needs row exchanges: the first pivot candidate is zero.
    const float pivotRows[4][4] = {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 2}, {0, 0, 3, 0}};
    for (const auto* rows : {projectiveRows, pivotRows})
    {
        Matrix4x4f m = FromRows(rows), inverse;
        ASSERT_TRUE(InvertMatrix4x4Full(m.GetPtr(), inverse.GetPtr()));
        EXPECT_TRUE(ReferenceProduct(m, inverse).IsIdentity(1e-5f));
        EXPECT_TRUE(ReferenceProduct(inverse, m).IsIdentity(1e-5f));
    }

    Matrix4x4f affine, inverseFull, inverse3D;
    affine.SetTRS(Vector3f(4, -5, 6), Normalize(Quaternionf(0.3f, 0.3f, -0.4f, 0.8f)), Vector3f(2, 0.5f, 3));
    ASSERT_TRUE(InvertMatrix4x4Full(affine.GetPtr(), inverseFull.GetPtr()));
    ASSERT_TRUE(InvertMatrix4x4General3D(affine.GetPtr(), inverse3D.GetPtr()));
    // On an affine matrix both inverses are defined and must agree.
    EXPECT_TRUE(CompareApproximately(inverseFull, inverse3D, 1e-5f));
    EXPECT_TRUE(ReferenceProduct(affine, inverse3D).IsIdentity(1e-5f));

    // The source may be the destination.
    Matrix4x4f self = affine;
    ASSERT_TRUE(InvertMatrix4x4Full(self.GetPtr(), self.GetPtr()));
    EXPECT_TRUE(CompareApproximately(inverseFull, self, 1e-6f));
    // The matrix was overwritten by the previous call, so it is restored before the second
    // in-place inverse.
    self = affine;
    ASSERT_TRUE(InvertMatrix4x4General3D(self.GetPtr(), self.GetPtr()));
    EXPECT_TRUE(CompareApproximately(inverse3D, self, 1e-6f));
}

TEST(InvertMatrix4x4, SingularMatrixFailsAndZeroesTheResult)
{
    // The second column is twice the first, and this dependence lies within the upper 3x3, so both
    // inverses meet it.
    const float rows[4][4] = {{1, 2, 1, 0}, {2, 4, 1, 0}, {3, 6, 1, 0}, {0, 0, 0, 1}};
    Matrix4x4f m = FromRows(rows);
    for (bool (*invert)(const float*, float*) : {&InvertMatrix4x4Full, &InvertMatrix4x4General3D})
    {
        Matrix4x4f out;
        // Filling with 3 shows that a failed inverse actively writes zeros instead of leaving the
        // output as it was.
        for (float& e : out.m_Data)
            e = 3.0f;
        EXPECT_FALSE(invert(m.GetPtr(), out.GetPtr()));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(0.0f, out[i]) << i;
    }
}

TEST(InvertMatrix4x4General3D, WritesAnAffineBottomRowWhateverTheSourceHolds)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), Quaternionf::identity(), Vector3f(2, 4, 8));
    // Values in the source's bottom row must affect neither the result nor the success flag.
    m.Get(3, 0) = 7;
    m.Get(3, 3) = 9;
    Matrix4x4f out;
    ASSERT_TRUE(InvertMatrix4x4General3D(m.GetPtr(), out.GetPtr()));
    EXPECT_EQ(0.0f, out.Get(3, 0));
    EXPECT_EQ(0.0f, out.Get(3, 1));
    EXPECT_EQ(0.0f, out.Get(3, 2));
    EXPECT_EQ(1.0f, out.Get(3, 3));
    // Undoing the scale divides the negated translation by it: -1/2, -2/4 and -3/8.
    Matrix4x4ExpectVectorNear(Vector3f(-0.5f, -0.5f, -0.375f), out.GetPosition(), 1e-6f);
    EXPECT_FLOAT_EQ(0.25f, out.Get(1, 1));
}

TEST(Matrix3x3f, InverseAndInverseTranspose)
{
    // The determinant is 2 * 1 + 1 * 3 = 5, so the inverse exists.
    Matrix3x3f m(2, 1, 0, 0, 1, 3, 1, 0, 1);
    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    Matrix3x3f product = m;
    product.MultiplyInPlace(inverse);
    // In a nine-element array the diagonal sits at indices 0, 4 and 8, the multiples of 4.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(i % 4 == 0 ? 1.0f : 0.0f, product[i], 1e-6f);

    Matrix3x3f it = m;
    ASSERT_TRUE(it.InvertTranspose());
    // Reading the plain inverse with swapped indices gives its transpose, so no separate expected
    // matrix is needed.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(inverse.Get(c, r), it.Get(r, c));

    // The second row is twice the first. Failure returns false and clears the matrix, as in the
    // 4x4 case.
    Matrix3x3f singular(1, 2, 3, 2, 4, 6, 0, 1, 1);
    EXPECT_FALSE(singular.Invert());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(0.0f, singular[i]);
}

TEST(Matrix4x4f, DeterminantInDoublePrecision)
{
    const float rows[4][4] = {{2, 0, 1, 3}, {1, 3, 0, -1}, {0, 1, 4, 2}, {1, 0, 0, 1}};
    EXPECT_DOUBLE_EQ(-4.0, FromRows(rows).GetDeterminant());
    const float singular[4][4] = {{1, 2, 1, 0}, {2, 4, 1, 0}, {3, 6, 1, 0}, {0, 0, 0, 1}};
    EXPECT_DOUBLE_EQ(0.0, FromRows(singular).GetDeterminant());
    // For a pure scale the determinant is the product of the factors, 2 * 3 * 4.
    Matrix4x4f s;
    s.SetScale(Vector3f(2, 3, 4));
    EXPECT_DOUBLE_EQ(24.0, s.GetDeterminant());
}

TEST(ComputeMatrixScaleType, ClassifiesTheColumnLengths)
{
    // Lengths within the 0.0001 tolerance of 1 count as no scale, as 1.00005 does, and equal
    // lengths other than 1 as uniform. Three zeros are classed as non-uniform despite being equal.
    // The reported scale is 1 except in the uniform case.
    struct Case
    {
        Vector3f lengths;
        MatrixScaleType expected;
        float uniformScale;
    } cases[] = {
        {Vector3f(1, 1, 1), kNoScaleTransform, 1},
        {Vector3f(1.00005f, 0.99995f, 1), kNoScaleTransform, 1},
        {Vector3f(2, 2, 2), kUniformScaleTransform, 2},
        {Vector3f(1.5f, 1.5f, 1.5000001f), kUniformScaleTransform, 1.5f},
        {Vector3f(1, 2, 3), kNonUniformScaleTransform, 1},
        {Vector3f(0, 0, 0), kNonUniformScaleTransform, 1},
    };
    Quaternionf q = Normalize(Quaternionf(0.3f, -0.1f, 0.2f, 0.9f));
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        // The rotation spreads each length over a whole column, so looking at the diagonal alone
        // would misclassify.
        m.SetTRS(Vector3f(5, 5, 5), q, c.lengths);
        // Starting at -1 proves that the scale is written in every class, not just the uniform
        // one.
        float s = -1;
        EXPECT_EQ(c.expected, ComputeMatrixScaleType(m, s, 0.0001f)) << c.lengths.x << " " << c.lengths.y;
        EXPECT_NEAR(c.uniformScale, s, 1e-5f);
    }
}

TEST(BatchTransforms, TransformInPlaceAndIgnoreEmptyCounts)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.2f, 0.1f, 0.4f, 0.9f)), Vector3f(2, 1, 0.5f));
    m.Get(3, 0) = 4;  // the bottom row plays no part
    const Vector3f input[3] = {Vector3f(1, 0, 0), Vector3f(0, -2, 5), Vector3f(3, 3, 3)};

    Vector3f points[3], directions[3];
    std::memcpy(points, input, sizeof(input));
    std::memcpy(directions, input, sizeof(input));
    // Source and destination are the same array, so each vector must be read in full before its
    // result is stored. The untouched input array supplies the expected values.
    MultiplyPointsAffine(m, points, points, 3);
    MultiplyDirections(m, directions, directions, 3);
    for (int i = 0; i < 3; ++i)
    {
        Matrix4x4ExpectVectorNear(m.MultiplyPoint3(input[i]), points[i], 1e-6f);
        Matrix4x4ExpectVectorNear(m.MultiplyVector3(input[i]), directions[i], 1e-6f);
    }

    // Zero and negative counts must write nothing.
    Vector3f untouched[1] = {Vector3f(9, 9, 9)};
    MultiplyPointsAffine(m, input, untouched, 0);
    MultiplyDirections(m, input, untouched, -1);
    EXPECT_EQ(Vector3f(9, 9, 9), untouched[0]);
}

TEST(BatchTransforms, StridedArraysSkipInterleavedData)
{
    // The floats on both sides of the position act as guards: a wrong stride or an oversized write
    // would change them or mix them into the results.
    struct Vertex
    {
        float u;
        Vector3f position;
        float v;
    };
    Vertex vertices[2] = {{-1, Vector3f(1, 2, 3), -2}, {-3, Vector3f(-1, 0, 4), -4}};
    Matrix4x4f m;
    m.SetTRS(Vector3f(0, 1, 0), Normalize(Quaternionf(0, 0.6f, 0, 0.8f)), Vector3f(1, 1, 2));

    Vector3f packed[2];
    // Strides are in bytes and separate for source and destination, so interleaved positions can
    // be gathered into a packed array.
    MultiplyPointsAffineStrided(m, &vertices[0].position, sizeof(Vertex), packed, sizeof(Vector3f), 2);
    Matrix4x4ExpectVectorNear(m.MultiplyPoint3(Vector3f(1, 2, 3)), packed[0], 1e-6f);
    Matrix4x4ExpectVectorNear(m.MultiplyPoint3(Vector3f(-1, 0, 4)), packed[1], 1e-6f);

    // Here both strides are those of the vertex and the write is in place. Directions ignore the
    // translation (0, 1, 0).
    MultiplyDirectionsStrided(m, &vertices[0].position, sizeof(Vertex), &vertices[0].position, sizeof(Vertex), 2);
    Matrix4x4ExpectVectorNear(m.MultiplyVector3(Vector3f(1, 2, 3)), vertices[0].position, 1e-6f);
    Matrix4x4ExpectVectorNear(m.MultiplyVector3(Vector3f(-1, 0, 4)), vertices[1].position, 1e-6f);
    EXPECT_EQ(-1.0f, vertices[0].u);
    EXPECT_EQ(-2.0f, vertices[0].v);
    EXPECT_EQ(-3.0f, vertices[1].u);
    EXPECT_EQ(-4.0f, vertices[1].v);
}
}  // namespace
