/*
 * Checks the Vector3f helpers that normalise vectors, build perpendicular ones, and step or blend
 * from one vector to another. Each test walks a table of inputs and compares the results within a
 * tolerance, since they are rounded floats. Zero, parallel, opposite and very large or small
 * vectors get special attention, because a plain formula would divide by zero or overflow there.
 * Where several perpendicular vectors would do, only lengths and dot products are checked.
 */
#include "Runtime/Core/Math/Vector3f.h"

#include <gtest/gtest.h>

namespace
{
void Vector3fExpectVectorNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// The squares of (1e30, 1e30, 0) would overflow a float. Divided by 1e30 first, the vector is (1,
// 1, 0) with length 1.41421, so the inverse length is 0.70711 / 1e30.
TEST(NormalizeRobust, DividesByTheLargestComponentFirst)
{
    struct Case
    {
        Vector3f in;
        Vector3f expected;
        float invLength;
    } cases[] = {
        {Vector3f(-3, 1, 2), Vector3f(-0.80178f, 0.26726f, 0.53452f), 0.26726f},
        {Vector3f(0.000001f, 2, 0), Vector3f(0, 1, 0), 0.5f},  // components below the epsilon count as 0
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0f},
        {Vector3f(0, 0, -4), Vector3f(0, 0, -1), 0.25f},
        {Vector3f(2, -2, 2), Vector3f(0.57735f, -0.57735f, 0.57735f), 0.288675f},  // ties go to x
        {Vector3f(1e30f, 1e30f, 0), Vector3f(0.70711f, 0.70711f, 0), 0.70711e-30f},
        {Vector3f(3e-5f, 0, 4e-5f), Vector3f(0.6f, 0, 0.8f), 20000.0f},
    };
    for (const Case& c : cases)
    {
        // No expected value is negative, so a call that leaves inv unset fails.
        float inv = -1.0f;
        Vector3f r = NormalizeRobust(c.in, inv);
        Vector3fExpectVectorNear(c.expected, r, 1e-5f);
        // The tolerance scales with the expected value: a fixed 1e-5 would accept 0 where
        // 0.70711e-30 is due.
        EXPECT_NEAR(c.invLength, inv, std::fabs(c.invLength) * 1e-4f + 1e-38f) << c.in.x << " " << c.in.y << " " << c.in.z;
    }
}

// Any unit vector perpendicular to n passes; which one the function picks is left open.
TEST(OrthoNormalVectorFast, IsUnitAndPerpendicular)
{
    const Vector3f normals[] = {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Normalize(Vector3f(1, 2, 3)),
                                Normalize(Vector3f(0.1f, -0.2f, -0.97f))};
    for (const Vector3f& n : normals)
    {
        Vector3f p = OrthoNormalVectorFast(n);
        EXPECT_NEAR(1.0f, Magnitude(p), 1e-6f);
        EXPECT_NEAR(0.0f, Dot(p, n), 1e-6f);
    }
}

// u is normalised and v loses its part along u: with u = (2, 0, 0), v = (1, 1, 0) becomes (0, 1,
// 0). A zero u turns into the x axis. A v parallel to u has nothing left, so OrthoNormalVectorFast
// of the unit u takes its place.
TEST(OrthoNormalize, FallsBackForDegenerateInput)
{
    struct Case
    {
        Vector3f u, v;
        Vector3f expectedU, expectedV;
    } cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 3, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {Vector3f(0, 0, 2), Vector3f(0, 0, 5), Vector3f(0, 0, 1), OrthoNormalVectorFast(Vector3f(0, 0, 1))},
        {Vector3f(2, 0, 0), Vector3f(1, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
    };
    for (const Case& c : cases)
    {
        Vector3f u = c.u, v = c.v;
        OrthoNormalize(&u, &v);
        Vector3fExpectVectorNear(c.expectedU, u, 1e-6f);
        Vector3fExpectVectorNear(c.expectedV, v, 1e-6f);
    }
}

TEST(OrthoNormalize3, GivesAnOrthonormalSet)
{
    struct Case
    {
        Vector3f u, v, w;
    } cases[] = {
        {Vector3f(1, 1, 0), Vector3f(0, 1, 1), Vector3f(1, 0, 1)},
        {Vector3f(0, 0, 3), Vector3f(0, 0, 1), Vector3f(0, 0, 2)},  // v and w both parallel to u
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 0)},  // w replaced by u x v
    };
    for (const Case& c : cases)
    {
        Vector3f u = c.u, v = c.v, w = c.w;
        OrthoNormalize3(&u, &v, &w);
        EXPECT_NEAR(1.0f, Magnitude(u), 1e-5f);
        EXPECT_NEAR(1.0f, Magnitude(v), 1e-5f);
        EXPECT_NEAR(1.0f, Magnitude(w), 1e-5f);
        EXPECT_NEAR(0.0f, Dot(u, v), 1e-5f);
        EXPECT_NEAR(0.0f, Dot(u, w), 1e-5f);
        EXPECT_NEAR(0.0f, Dot(v, w), 1e-5f);
        // u may be scaled but not turned; v and w have to give way to it.
        Vector3fExpectVectorNear(Normalize(c.u), u, 1e-6f);
    }
}

// (0, 4, 3) is 5 away, so a step of 2.5 lands halfway, on (0, 2, 1.5). A step longer than the
// distance ends on the target. When current equals target, the zero distance must not be divided
// by.
TEST(MoveTowards, StopsAtTheTargetOrAfterMaxDistance)
{
    struct Case
    {
        Vector3f current, target;
        float maxDistance;
        Vector3f expected;
    } cases[] = {
        {Vector3f(0, 0, 0), Vector3f(10, 0, 0), 3, Vector3f(3, 0, 0)},
        {Vector3f(0, 0, 0), Vector3f(1, 0, 0), 3, Vector3f(1, 0, 0)},
        {Vector3f(1, 1, 1), Vector3f(1, 1, 1), 0, Vector3f(1, 1, 1)},
        {Vector3f(0, 0, 0), Vector3f(0, 4, 3), 2.5f, Vector3f(0, 2, 1.5f)},
    };
    for (const Case& c : cases)
        Vector3fExpectVectorNear(c.expected, MoveTowards(c.current, c.target, c.maxDistance), 1e-6f);
}

TEST(RotateTowards, TurnsByAtMostMaxAngleAndChangesLengthByAtMostMaxMagnitude)
{
    // Opposite vectors: a quarter turn about some perpendicular axis, length 1 + 0.5.
    Vector3f r = RotateTowards(Vector3f(1, 0, 0), Vector3f(-2, 0, 0), kHalfPI, 0.5f);
    // The lengths are 1 and 2, so a change of at most 0.5 gives 1.5. The axis is open, so y and z
    // are not compared.
    EXPECT_NEAR(1.5f, Magnitude(r), 1e-5f);
    EXPECT_NEAR(0.0f, r.x, 1e-5f);

    // In the first row the length drops from 2 towards 1 by 0.25 to 1.75, and the direction turns
    // 45 of the 90 degrees, hence equal x and y. In the second row both limits exceed what is
    // needed, so the target is reached.
    struct Case
    {
        Vector3f current, target;
        float maxAngle, maxMagnitude;
        Vector3f expected;
    } cases[] = {
        {Vector3f(2, 0, 0), Vector3f(0, 1, 0), kHalfPI / 2, 0.25f, Vector3f(1.75f * 0.70710678f, 1.75f * 0.70710678f, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, 3, 0), 4.0f, 10.0f, Vector3f(0, 3, 0)},  // angle clamped to the one between them
        {Vector3f(1, 0, 0), Vector3f(5, 0, 0), 1.0f, 1.0f, Vector3f(2, 0, 0)},   // same direction: MoveTowards
        {Vector3f(0, 0, 0), Vector3f(0, 0, 5), 1.0f, 2.0f, Vector3f(0, 0, 2)},   // zero length: MoveTowards
    };
    for (const Case& c : cases)
        Vector3fExpectVectorNear(c.expected, RotateTowards(c.current, c.target, c.maxAngle, c.maxMagnitude), 1e-5f);
}

// Direction and length blend separately: halfway from (1, 0, 0) to (0, 3, 0) is 45 degrees at
// length 2, while a straight line would give (0.5, 1.5, 0).
TEST(SlerpVector3, InterpolatesDirectionAndLength)
{
    struct Case
    {
        Vector3f a, b;
        float t;
        Vector3f expected;
    } cases[] = {
        {Vector3f(1, 0, 0), Vector3f(0, 3, 0), 0.5f, Vector3f(2 * 0.70710678f, 2 * 0.70710678f, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0), 0.0f, Vector3f(1, 0, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0), 1.0f, Vector3f(0, 1, 0)},
        {Vector3f(1, 0, 0), Vector3f(3, 0, 0), 0.5f, Vector3f(2, 0, 0)},  // parallel: straight line
        {Vector3f(0, 0, 0), Vector3f(0, 4, 0), 0.25f, Vector3f(0, 1, 0)},  // zero: straight line
    };
    for (const Case& c : cases)
        Vector3fExpectVectorNear(c.expected, SlerpVector3(c.a, c.b, c.t), 1e-5f);

    // Opposite vectors turn about a perpendicular axis.
    Vector3f half = SlerpVector3(Vector3f(0, 0, 2), Vector3f(0, 0, -2), 0.5f);
    // A straight blend of these two would be the zero vector halfway; the turn keeps length 2.
    EXPECT_NEAR(2.0f, Magnitude(half), 1e-5f);
    EXPECT_NEAR(0.0f, half.z, 1e-5f);
}
}  // namespace
