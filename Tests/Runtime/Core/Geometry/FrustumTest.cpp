/*
 * Checks the frustum helpers against values worked out by hand. Several tests start from a cube
 * from -1 to 1 whose corners 0 to 3 form the z = -1 face and corners 4 to 7 the z = 1 face in the
 * same turning order. Corners i and i + 4 are therefore the two ends of one side edge, which
 * extraction and slicing rely on.
 */
#include "Runtime/Core/Geometry/Frustum.h"

#include "Runtime/Core/Math/Matrix4x4.h"

#include <gtest/gtest.h>

namespace
{
void FrustumExpectVectorNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

const Vector3f kCube[8] = {Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
                           Vector3f(-1, -1, 1),  Vector3f(1, -1, 1),  Vector3f(1, 1, 1),  Vector3f(-1, 1, 1)};

TEST(ExtractFrustumCorners, IdentityGivesTheClipCubeInCornerOrder)
{
    Vector3f corners[8];
    ExtractFrustumCorners(Matrix4x4f::identity, corners);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(kCube[i], corners[i]) << i;
}

TEST(ExtractFrustumCorners, InverseProjectionGivesTheViewFrustum)
{
    Matrix4x4f projection, inverse;
    projection.SetPerspective(90, 2, 1, 10);
    ASSERT_TRUE(InvertMatrix4x4Full(projection.GetPtr(), inverse.GetPtr()));
    Vector3f corners[8];
    ExtractFrustumCorners(inverse, corners);
    // A 90° vertical view: half height equals the distance; aspect 2 doubles the width.
    FrustumExpectVectorNear(Vector3f(-2, -1, -1), corners[0], 1e-4f);
    FrustumExpectVectorNear(Vector3f(2, 1, -1), corners[2], 1e-4f);
    // At depth 10 the half height is 10 and the half width 20. These values are ten times those of
    // the near corners, and so is the tolerance.
    FrustumExpectVectorNear(Vector3f(-20, -10, -10), corners[4], 1e-3f);
    FrustumExpectVectorNear(Vector3f(-20, 10, -10), corners[7], 1e-3f);
}

TEST(ExtractFrustumCorners, VanishingWGivesTheOrigin)
{
    Matrix4x4f m;
    m.SetIdentity();
    // w = x + z, which vanishes at the corners with x = -z.
    m[15] = 0;
    // Elements 3, 7, 11 and 15 form the row that yields w. Corner 0 gets w = -2 and becomes (0.5,
    // 0.5, 0.5); corner 1 gets 1 - 1 = 0.
    m[11] = 1;
    m[3] = 1;
    Vector3f corners[8];
    ExtractFrustumCorners(m, corners);
    for (int i = 0; i < 8; ++i)
    {
        float w = kCube[i].x + kCube[i].z;
        if (w == 0)
        {
            EXPECT_EQ(Vector3f(0, 0, 0), corners[i]) << i;
        }
        else
        {
            FrustumExpectVectorNear(kCube[i] / w, corners[i], 1e-6f);
        }
    }
}

TEST(InterpolateFrustumCorners, TakesTheSliceBetweenTwoFractions)
{
    Vector3f slice[8];
    InterpolateFrustumCorners(kCube, 0.25f, 0.75f, slice);
    for (int i = 0; i < 4; ++i)
    {
        FrustumExpectVectorNear(Vector3f(kCube[i].x, kCube[i].y, -0.5f), slice[i], 1e-6f);
        FrustumExpectVectorNear(Vector3f(kCube[i].x, kCube[i].y, 0.5f), slice[i + 4], 1e-6f);
    }
    // In place.
    Vector3f corners[8];
    std::copy(kCube, kCube + 8, corners);
    // Both ends of an edge must be read before either is written: a far point computed from an
    // overwritten near one would have z = -0.5 + 0.75 * 1.5 = 0.625 instead of 0.5.
    InterpolateFrustumCorners(corners, 0.25f, 0.75f, corners);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(slice[i], corners[i]);
}

TEST(CalculateBoundingSphereFromFrustumPoints, PicksADiameterOrTheSphereThroughFourPoints)
{
    Vector3f center;
    float radius;
    CalculateBoundingSphereFromFrustumPoints(kCube, center, radius);
    // Corners 3 and 5 are opposite ends of a space diagonal of length sqrt(12), so the sphere is
    // centred on the origin.
    FrustumExpectVectorNear(Vector3f(0, 0, 0), center, 1e-5f);
    EXPECT_NEAR(std::sqrt(3.0f), radius, 1e-5f);

    // A long thin frustum slice: the far face's diagonal 5-7 encloses corners 0 and 3.
    Vector3f wide[8];
    for (int i = 0; i < 8; ++i)
        wide[i] = Vector3f(kCube[i].x * (i < 4 ? 0.1f : 10.0f), kCube[i].y * (i < 4 ? 0.1f : 10.0f), i < 4 ? -1.0f : -2.0f);
    CalculateBoundingSphereFromFrustumPoints(wide, center, radius);
    FrustumExpectVectorNear((wide[5] + wide[7]) * 0.5f, center, 1e-5f);
    EXPECT_NEAR(Magnitude(wide[5] - center), radius, 1e-5f);

    // Only corners 0, 3, 5 and 7 take part; here the segment 0-3 is the diameter that holds 5 and 7.
    Vector3f other[8] = {Vector3f(0, -5, 0), Vector3f(), Vector3f(), Vector3f(0, 5, 0),
                         Vector3f(),         Vector3f(0.1f, 0, 0.1f), Vector3f(), Vector3f(-0.1f, 0, -0.1f)};
    CalculateBoundingSphereFromFrustumPoints(other, center, radius);
    FrustumExpectVectorNear(Vector3f(0, 0, 0), center, 1e-6f);
    EXPECT_NEAR(5.0f, radius, 1e-6f);
}

TEST(CalculateSphereFrom4Points, PassesThroughAllFour)
{
    const Vector3f c(1, -2, 3);
    const float r = 2.5f;
    // The four points must not lie in one plane, or they would not determine a single sphere.
    const Vector3f points[4] = {c + Vector3f(r, 0, 0), c + Vector3f(0, r, 0), c + Vector3f(0, 0, -r),
                                c + Normalize(Vector3f(-1, -1, 1)) * r};
    Vector3f center;
    float radius;
    CalculateSphereFrom4Points(points, center, radius);
    FrustumExpectVectorNear(c, center, 1e-4f);
    EXPECT_NEAR(r, radius, 1e-4f);
}

TEST(CalculatePyramidPoints, ApexAndBaseAroundTheZAxis)
{
    Matrix4x4f m;
    // The arguments are the position, then the x, y and z axes. The base centre lies 4 along the z
    // axis, at (5, 2, 3), and its half size is 4 / 2 = 2 along the other two axes, so point 1 is
    // (5, 0, 1).
    m.SetAxesAndPosition(Vector3f(1, 2, 3), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0));
    Vector3f p[5];
    CalculatePyramidPoints(4, 2, m, p);
    const Vector3f expected[5] = {Vector3f(1, 2, 3), Vector3f(5, 0, 1), Vector3f(5, 4, 1), Vector3f(5, 4, 5),
                                  Vector3f(5, 0, 5)};
    for (int i = 0; i < 5; ++i)
        FrustumExpectVectorNear(expected[i], p[i], 1e-6f);
}
}  // namespace
