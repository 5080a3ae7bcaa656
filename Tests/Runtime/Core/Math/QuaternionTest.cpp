/*
 * Checks the conversions between quaternions, Euler angles and matrices, and the functions that
 * build, blend and measure rotations. Angles are in radians. Because q and -q describe the same
 * rotation, most results are compared through ExpectSameRotation or by rotating vectors, and
 * component by component only where the sign itself matters. RotateVectorByQuat serves as the
 * common yardstick for matrix columns and for FromToRotation. Degenerate input, such as zero or
 * parallel vectors, has a defined result that the tests pin down.
 */
#include "Runtime/Core/Math/Quaternion.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <gtest/gtest.h>

namespace
{
void QuaternionExpectVectorNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Same rotation: q and -q are the same rotation.
void ExpectSameRotation(const Quaternionf& expected, const Quaternionf& actual, float tolerance)
{
    // For unit quaternions the absolute dot product is the cosine of half the angle between the
    // rotations, so it reaches 1 when they match. The tolerance therefore applies to that cosine:
    // 1e-5 corresponds to about 0.009 rad.
    float d = std::fabs(Dot(expected, actual));
    EXPECT_NEAR(1.0f, d, tolerance) << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ")";
}

// The unique field is the expected return value of QuaternionToEuler, which is false when several
// angle triples give the same rotation.
struct EulerCase
{
    Vector3f in;
    Vector3f expected;
    bool unique;
};

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase>
{
};

TEST_P(EulerRoundTrip, ComesBackNormalisedToTheEngineRange)
{
    const EulerCase& c = GetParam();
    Vector3f out(9, 9, 9);
    bool unique = QuaternionToEuler(EulerToQuaternion(c.in), out);
    EXPECT_EQ(c.unique, unique);
    QuaternionExpectVectorNear(c.expected, out, 2e-4f);
}

// Negative angles come back with a full turn added, so -0.3 returns as kTwoPI - 0.3. At x =
// -kHalfPI it is the sum that survives: 0.3 + 0.2 = 0.5 goes into y, z becomes 0, and x is
// reported as 1.5 * kPI.
INSTANTIATE_TEST_SUITE_P(
    Cases, EulerRoundTrip,
    ::testing::Values(EulerCase{Vector3f(0.3f, 0, 0), Vector3f(0.3f, 0, 0), true},
                      EulerCase{Vector3f(-0.3f, 0, 0), Vector3f(kTwoPI - 0.3f, 0, 0), true},
                      EulerCase{Vector3f(0, 0.5f, 0.7f), Vector3f(0, 0.5f, 0.7f), true},
                      EulerCase{Vector3f(0.2f, 1.1f, 2.5f), Vector3f(0.2f, 1.1f, 2.5f), true},
                      EulerCase{Vector3f(0, -1.0f, -2.0f), Vector3f(0, kTwoPI - 1.0f, kTwoPI - 2.0f), true},
                      // Gimbal lock: only the difference y - z is determined; z comes back 0.
                      EulerCase{Vector3f(kHalfPI, 0.3f, 0.2f), Vector3f(kHalfPI, 0.1f, 0), false},
                      EulerCase{Vector3f(-kHalfPI, 0.3f, 0.2f), Vector3f(1.5f * kPI, 0.5f, 0), false}));

TEST(Euler, AnglesJustBelowZeroAreKeptWithinTheToleranceBand)
{
    // The wrap to the top of the range starts somewhere between these two angles below zero.
    // Rounding noise around 0 thus stays near 0 instead of jumping to almost a full turn.
    struct Case
    {
        float angle;
        float expected;
    } cases[] = {{-0.00005f, -0.00005f}, {-0.0002f, kTwoPI - 0.0002f}};
    for (const Case& c : cases)
    {
        Vector3f out;
        EXPECT_TRUE(QuaternionToEuler(EulerToQuaternion(Vector3f(0, 0, c.angle)), out));
        EXPECT_NEAR(c.expected, out.z, 2e-6f) << c.angle;
    }
}

TEST(Euler, OrderIsZThenXThenY)
{
    // Rotating x by z 90° gives y; x 90° then takes y to z; y 90° takes z to x.
    Quaternionf q = EulerToQuaternion(Vector3f(kHalfPI, kHalfPI, kHalfPI));
    QuaternionExpectVectorNear(Vector3f(1, 0, 0), RotateVectorByQuat(q, Vector3f(1, 0, 0)), 1e-5f);
    // And the matrix agrees with Ry Rx Rz.
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    Matrix3x3f rx, ry, rz;
    rx.SetAxisAngle(Vector3f(1, 0, 0), kHalfPI);
    ry.SetAxisAngle(Vector3f(0, 1, 0), kHalfPI);
    rz.SetAxisAngle(Vector3f(0, 0, 1), kHalfPI);
    Matrix3x3f expected = ry;
    // Each call multiplies on the right, giving ry * rx * rz. The rightmost factor acts first, so
    // z turns before x and x before y.
    expected.MultiplyInPlace(rx).MultiplyInPlace(rz);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected[i], m[i], 1e-5f) << i;
}

TEST(QuaternionToMatrix, ColumnsAreImagesOfTheAxes)
{
    Quaternionf q = Normalize(Quaternionf(0.1f, -0.4f, 0.3f, 0.8f));
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    QuaternionExpectVectorNear(RotateVectorByQuat(q, Vector3f(1, 0, 0)), m.GetColumn(0), 1e-5f);
    QuaternionExpectVectorNear(RotateVectorByQuat(q, Vector3f(0, 1, 0)), m.GetColumn(1), 1e-5f);
    QuaternionExpectVectorNear(RotateVectorByQuat(q, Vector3f(0, 0, 1)), m.GetColumn(2), 1e-5f);

    Matrix4x4f m4;
    // The sevens make sure that the 4x4 overload writes the last row and column too, not just the
    // rotation part.
    for (float& e : m4.m_Data)
        e = 7.0f;
    QuaternionToMatrix(q, m4);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(0.0f, m4.Get(3, i));
        EXPECT_EQ(0.0f, m4.Get(i, 3));
    }
    EXPECT_EQ(1.0f, m4.Get(3, 3));
}

TEST(Matrix3x3ToQuaternion, RecoversTheRotationInEveryBranch)
{
    // Positive trace, and each of the three largest-diagonal branches.
    const Quaternionf rotations[] = {
        Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Normalize(Quaternionf(0.9f, 0.2f, 0.1f, 0.05f)),
        Normalize(Quaternionf(0.1f, 0.95f, 0.2f, -0.05f)), Normalize(Quaternionf(0.2f, 0.1f, 0.9f, 0.1f)),
        Quaternionf(1, 0, 0, 0), Quaternionf(0, 0, 1, 0)};
    // The trace of a unit quaternion's matrix is 4w² - 1, so a small w makes it negative and the
    // largest diagonal element decides, which follows the largest of x, y and z. The two half
    // turns have w = 0 and a trace of -1. Checking the length as well catches a branch that scales
    // wrongly.
    for (const Quaternionf& q : rotations)
    {
        Matrix3x3f m;
        QuaternionToMatrix(q, m);
        Quaternionf back;
        Matrix3x3ToQuaternion(m, back);
        ExpectSameRotation(q, back, 1e-5f);
        EXPECT_NEAR(1.0f, Magnitude(back), 1e-5f);
    }
}

TEST(FromToRotation, TurnsFromOntoTo)
{
    // For opposite vectors any perpendicular axis would do, so the diagonal pins which one is
    // chosen: (1, -1, -1) is a half turn about x and (-1, 1, -1) one about y. The input need not
    // have unit length; only its direction counts.
    struct Case
    {
        Vector3f from, to;
        Vector3f diagonal;  // of the rotation matrix, for the half turns
        bool checkDiagonal;
    } cases[] = {
        {Vector3f(0, 0, 1), Vector3f(0, 0, -1), Vector3f(1, -1, -1), true},
        {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(-1, 1, -1), true},
        {Vector3f(0, 2, 0), Vector3f(0, 2, 0), Vector3f(1, 1, 1), true},
        {Vector3f(1, 2, 3), Vector3f(-2, 0.5f, 1), Vector3f(), false},
        {Vector3f(0, 0, 5), Vector3f(3, 0, 0), Vector3f(), false},
    };
    for (const Case& c : cases)
    {
        Quaternionf q = FromToRotation(c.from, c.to);
        QuaternionExpectVectorNear(Normalize(c.to), RotateVectorByQuat(q, Normalize(c.from)), 1e-5f);
        if (c.checkDiagonal)
        {
            Matrix3x3f m;
            QuaternionToMatrix(q, m);
            QuaternionExpectVectorNear(c.diagonal, Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2)), 1e-5f);
        }
    }
}

TEST(FromToRotation, ZeroVectorGivesIdentity)
{
    EXPECT_EQ(Quaternionf::identity(), FromToRotation(Vector3f(0, 0, 0), Vector3f(1, 0, 0)));
    // A length of 0.000001 is already treated as zero.
    EXPECT_EQ(Quaternionf::identity(), FromToRotation(Vector3f(1, 0, 0), Vector3f(0, 0.000001f, 0)));
}

TEST(LookRotation, BuildsTheBasisWithForwardAsZ)
{
    Matrix3x3f m;
    ASSERT_TRUE(LookRotationToMatrix(Vector3f(0, 0, 3), Vector3f(0, 5, 0), &m));
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(i % 4 == 0 ? 1.0f : 0.0f, m[i], 1e-6f);

    ASSERT_TRUE(LookRotationToMatrix(Vector3f(1, 0, 0), Vector3f(0, 1, 0), &m));
    // The x axis is up × forward: (0, 1, 0) × (1, 0, 0) = (0, 0, -1). The order of the factors
    // fixes the handedness of the basis.
    QuaternionExpectVectorNear(Vector3f(0, 0, -1), m.GetColumn(0), 1e-6f);
    QuaternionExpectVectorNear(Vector3f(0, 1, 0), m.GetColumn(1), 1e-6f);
    QuaternionExpectVectorNear(Vector3f(1, 0, 0), m.GetColumn(2), 1e-6f);

    Quaternionf q(0.5f, 0.5f, 0.5f, 0.5f);
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(1, 0, 0), Vector3f(0, 1, 0), &q));
    // Turning z onto x is 90° about y, so both nonzero components are the sine and cosine of 45°,
    // √0.5.
    ExpectSameRotation(Quaternionf(0, std::sqrt(0.5f), 0, std::sqrt(0.5f)), q, 1e-6f);
}

TEST(LookRotation, DegenerateInputGivesIdentityAndFalse)
{
    // The cases are a zero forward, an up parallel to forward, an up opposite to forward, and an
    // up too short to use. None of them determines a sideways axis.
    struct Case
    {
        Vector3f forward, up;
    } cases[] = {{Vector3f(0, 0, 0), Vector3f(0, 1, 0)},
                 {Vector3f(0, 2, 0), Vector3f(0, 1, 0)},
                 {Vector3f(0, 0, 1), Vector3f(0, 0, -4)},
                 {Vector3f(1, 0, 0), Vector3f(0, 0.000001f, 0)}};
    for (const Case& c : cases)
    {
        Matrix3x3f m;
        for (float& e : m.m_Data)
            e = 5.0f;
        // On failure the matrix is set to identity over its old contents.
        EXPECT_FALSE(LookRotationToMatrix(c.forward, c.up, &m));
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(i % 4 == 0 ? 1.0f : 0.0f, m[i]);

        Quaternionf q(1, 2, 3, 4);
        // The quaternion version behaves differently on failure and leaves its output as it was,
        // so a caller has to supply a fallback value beforehand or test the result.
        EXPECT_FALSE(LookRotationToQuaternion(c.forward, c.up, &q));
        EXPECT_EQ(Quaternionf(1, 2, 3, 4), q);
    }
}

TEST(SlerpQuaternion, InterpolatesAlongTheShortArc)
{
    Quaternionf a = Quaternionf::identity();
    Quaternionf b(0, std::sin(kHalfPI / 2), 0, std::cos(kHalfPI / 2));  // 90° about y
    struct Case
    {
        float t;
        float expectedAngle;
    } cases[] = {{0.0f, 0.0f}, {0.5f, kHalfPI / 2}, {1.0f, kHalfPI}, {1.5f, kHalfPI * 1.5f}, {-0.5f, -kHalfPI / 2}};
    // The factor t is not clamped: 1.5 carries on past b to 135° and -0.5 goes back to -45°.
    for (const Case& c : cases)
    {
        Quaternionf expected(0, std::sin(c.expectedAngle / 2), 0, std::cos(c.expectedAngle / 2));
        ExpectSameRotation(expected, SlerpQuaternion(a, b, c.t), 1e-5f);
    }
    // The far representative of b is flipped first.
    ExpectSameRotation(Quaternionf(0, std::sin(kHalfPI / 4), 0, std::cos(kHalfPI / 4)), SlerpQuaternion(a, -b, 0.5f), 1e-5f);
}

TEST(SlerpQuaternion, OppositeSignIsTheSameRotation)
{
    Quaternionf a = Normalize(Quaternionf(0.3f, -0.2f, 0.5f, 0.7f));
    // The dot product is -1, so the second argument is flipped and the two ends coincide. Blending
    // without the flip would pass close to zero length. Comparing components shows that the result
    // keeps the sign of the first argument.
    Quaternionf r = SlerpQuaternion(a, -a, 0.4f);
    EXPECT_NEAR(a.x, r.x, 1e-6f);
    EXPECT_NEAR(a.y, r.y, 1e-6f);
    EXPECT_NEAR(a.z, r.z, 1e-6f);
    EXPECT_NEAR(a.w, r.w, 1e-6f);
}

TEST(AngularDistance, IsTheAngleBetweenRotations)
{
    Quaternionf a = EulerToQuaternion(Vector3f(0, 0.2f, 0));
    Quaternionf b = EulerToQuaternion(Vector3f(0, 1.0f, 0));
    // Both rotations are about y, so the distance is simply 1.0 - 0.2. Negating b must not change
    // it.
    EXPECT_NEAR(0.8f, AngularDistance(a, b), 1e-5f);
    EXPECT_NEAR(0.8f, AngularDistance(a, -b), 1e-5f);
    // A dot product rounded above 1 must not give NaN.
    EXPECT_EQ(0.0f, AngularDistance(a * 1.0000001f, a * 1.0000001f));
}
}  // namespace
