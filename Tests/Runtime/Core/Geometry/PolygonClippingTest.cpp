/*
 * Covers polygon clipping from a single plane up to whole shapes. Clipping against one plane gives
 * the kept polygon and the points created on the plane; the screen bounds project what remains in
 * front of the near plane, and the frustum test clips six quads to a box and pairs each resulting
 * vertex with an exit point. Expected values come from simple squares, cubes and pyramids, or from
 * projecting the points directly.
 */
#include "Runtime/Core/Geometry/PolygonClipping.h"

#include "Runtime/Core/Geometry/Frustum.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace
{
// Starts a bounding box as empty: with minima at +infinity and maxima at -infinity, the first
// point sets both.
const float kPolygonClippingInf = std::numeric_limits<float>::infinity();

void PolygonClippingExpectVectorNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

const Vector3f kSquare[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};

TEST(ClipPolygonAgainstPlane, HalfClippedSquareKeepsFourVerticesTwoOfThemNew)
{
    const Plane keepRight(Vector3f(1, 0, 0), -0.5f);  // x >= 0.5
    Vector3f out[8], cuts[8];
    uint8_t count = 0, cutCount = 3;  // the new-vertex count accumulates
    // New points are appended at the incoming count, so with 3 passed in they land in entries 3
    // and 4. The array needs room for all points gathered over several calls.
    ASSERT_TRUE(ClipPolygonAgainstPlane(4, kSquare, keepRight, count, out, cutCount, cuts + 0));
    ASSERT_EQ(4, count);
    EXPECT_EQ(5, cutCount);
    const Vector3f expected[4] = {Vector3f(0.5f, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0.5f, 1, 0)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], out[i]) << i;
    EXPECT_EQ(Vector3f(0.5f, 0, 0), cuts[3]);
    EXPECT_EQ(Vector3f(0.5f, 1, 0), cuts[4]);
}

TEST(ClipPolygonAgainstPlane, Cases)
{
    struct Case
    {
        const char* name;
        Plane plane;
        int inputCount;
        int expectedCount;
        int expectedNew;
        bool result;
    } cases[] = {
        {"all in front", Plane(Vector3f(0, 0, 1), 1), 4, 4, 0, true},
        {"all behind", Plane(Vector3f(0, 0, 1), -1), 3, 0, 0, false},
        {"corner cut off", Plane(Vector3f(-1, -1, 0), 1.5f), 4, 5, 2, true},
        {"only a corner kept", Plane(Vector3f(1, 1, 0), -1.5f), 4, 3, 2, true},
        {"two points are no polygon", Plane(Vector3f(0, 0, 1), 1), 2, 0, 0, false},
        // The edge on the plane is in front and stays; the edges leaving it also yield its end
        // points as cut points, since the segment test includes the end points.
        {"edge on the plane", Plane(Vector3f(1, 0, 0), -1), 4, 4, 2, true},
    };
    // Cutting off the corner (1, 1) loses one vertex and gains two, 4 - 1 + 2 = 5, while keeping
    // only that corner gives 1 + 2 = 3. With the edge on the plane, the two kept vertices and
    // their two equal cut points make 4.
    for (const Case& c : cases)
    {
        Vector3f out[8], cuts[8];
        // The vertex count is overwritten by each call, even to 0 for a rejected polygon, so its
        // starting value must not matter. The cut count has to start at a known value.
        uint8_t count = 99, cutCount = 0;
        EXPECT_EQ(c.result, ClipPolygonAgainstPlane(c.inputCount, kSquare, c.plane, count, out, cutCount, cuts)) << c.name;
        EXPECT_EQ(c.expectedCount, count) << c.name;
        EXPECT_EQ(c.expectedNew, cutCount) << c.name;
        for (int i = 0; i < count; ++i)
            EXPECT_GE(c.plane.GetDistanceToPoint(out[i]), -1e-6f) << c.name;
    }
}

// Narrows the range from enter to exit by one boundary at q / p. A negative p can only raise enter
// and a positive p can only lower exit: p = -2, q = -1 raises enter to 0.5, and p = 4, q = 2
// lowers exit to 0.5. With p = 0 there is no crossing, and the sign of q alone decides.
TEST(ClipParameterTest, NarrowsOrRejects)
{
    struct Case
    {
        float enter, exit, p, q;
        bool accepted;
        float newEnter, newExit;
    } cases[] = {
        {0, 1, 0, -1, false, 0, 1},   // parallel and outside
        {0, 1, 0, 0, true, 0, 1},     // parallel on the boundary
        {0, 1, 0, 2, true, 0, 1},
        {0, 1, -2, -1, true, 0.5f, 1},
        {0, 1, -1, -3, false, 0, 1},  // entry beyond the exit
        {0.2f, 1, -1, -0.1f, true, 0.2f, 1},
        {0, 1, 4, 2, true, 0, 0.5f},
        {0.6f, 1, 4, 2, false, 0.6f, 1},  // exit before the entry
        {0, 0.3f, 4, 2, true, 0, 0.3f},
    };
    for (const Case& c : cases)
    {
        float enter = c.enter, exit = c.exit;
        EXPECT_EQ(c.accepted, ClipParameterTest(enter, exit, c.p, c.q)) << c.p << " " << c.q;
        // After a rejection the values are not compared, so callers should not count on them.
        if (c.accepted)
        {
            EXPECT_FLOAT_EQ(c.newEnter, enter);
            EXPECT_FLOAT_EQ(c.newExit, exit);
        }
    }
}

// The five faces of a spot pyramid: the base quad and four side triangles.
int PyramidFaces(const Vector3f p[5], Vector3f* vertices, uint8_t* counts)
{
    // The caller provides room for 4 + 4 * 3 = 16 vertices and 5 counts. Vertices are stored face
    // after face without gaps, and the counts alone mark where each face begins.
    int n = 0;
    for (int i = 1; i <= 4; ++i)
        vertices[n++] = p[i];
    counts[0] = 4;
    for (int i = 1; i <= 4; ++i)
    {
        vertices[n++] = p[0];
        vertices[n++] = p[i];
        // Wraps from base corner 4 back to corner 1, closing the ring of side triangles.
        vertices[n++] = p[i % 4 + 1];
        counts[i] = 3;
    }
    return 5;
}

TEST(CalculateClippedPolygonsScreenBounds, PyramidCoveringTheViewIsClampedToTheScreen)
{
    Matrix4x4f projection;
    projection.SetPerspective(60, 1, 0.5f, 100);
    const Plane nearPlane(Vector3f(0, 0, -1), -0.5f);  // z <= -0.5 is in front

    // A light at the camera looking down -z with a very wide cone.
    Matrix4x4f light;
    light.SetAxesAndPosition(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1));
    Vector3f points[5], vertices[16];
    uint8_t counts[5];
    // The half size of the base is 50 / 0.1 = 500, far wider than the view, which reaches about 29
    // to each side at depth 50. The apex sits at the eye, where the perspective divide has no
    // result, so the faces must be clipped before they are projected.
    CalculatePyramidPoints(50, 0.1f, light, points);
    int polygons = PyramidFaces(points, vertices, counts);

    float box[6] = {kPolygonClippingInf, kPolygonClippingInf, kPolygonClippingInf, -kPolygonClippingInf, -kPolygonClippingInf, -kPolygonClippingInf};
    CalculateClippedPolygonsScreenBounds(vertices, counts, polygons, nearPlane, projection, box);
    EXPECT_EQ(-1.0f, box[0]);
    EXPECT_EQ(-1.0f, box[1]);
    EXPECT_EQ(1.0f, box[3]);
    EXPECT_EQ(1.0f, box[4]);
    // z is not clamped: the cut at the near plane projects to -1, the base lies deep inside.
    EXPECT_NEAR(-1.0f, box[2], 1e-4f);
    EXPECT_LT(box[5], 1.0f);
}

TEST(CalculateClippedPolygonsScreenBounds, SmallPyramidGivesTheBoundsOfItsProjectedPoints)
{
    Matrix4x4f projection;
    projection.SetPerspective(60, 1, 0.5f, 100);
    const Plane nearPlane(Vector3f(0, 0, -1), -0.5f);
    Matrix4x4f light;
    light.SetAxesAndPosition(Vector3f(1, 0.5f, -10), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, -1));
    Vector3f points[5], vertices[16];
    uint8_t counts[5];
    // The pyramid runs from z = -10 to z = -12, wholly in front of the near plane. Clipping adds
    // no points, so the bounds must equal those of the five projected points.
    CalculatePyramidPoints(2, 4, light, points);
    int polygons = PyramidFaces(points, vertices, counts);

    float expected[6] = {kPolygonClippingInf, kPolygonClippingInf, kPolygonClippingInf, -kPolygonClippingInf, -kPolygonClippingInf, -kPolygonClippingInf};
    for (const Vector3f& p : points)
    {
        Vector3f s;
        ASSERT_TRUE(projection.PerspectiveMultiplyPoint3(p, s));
        for (int k = 0; k < 3; ++k)
        {
            expected[k] = std::min(expected[k], s[k]);
            expected[k + 3] = std::max(expected[k + 3], s[k]);
        }
    }
    float box[6] = {kPolygonClippingInf, kPolygonClippingInf, kPolygonClippingInf, -kPolygonClippingInf, -kPolygonClippingInf, -kPolygonClippingInf};
    CalculateClippedPolygonsScreenBounds(vertices, counts, polygons, nearPlane, projection, box);
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ(expected[k], box[k]) << k;
    // Confirms that the bounds lie inside the screen, so clamping had no part in the match above.
    EXPECT_GT(box[0], -1.0f);
    EXPECT_LT(box[3], 1.0f);

    // With no polygons only the clamping happens.
    float wide[6] = {-5, -0.5f, -5, 5, 0.5f, 5};
    // The box passed in is both input and output: x shrinks from -5..5 to -1..1, while y is
    // already inside and z is left alone.
    CalculateClippedPolygonsScreenBounds(vertices, counts, 0, nearPlane, projection, wide);
    const float clamped[6] = {-1, -0.5f, -5, 1, 0.5f, 5};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(clamped[k], wide[k]) << k;
}

const Vector3f kPolygonClippingCube[8] = {Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
                           Vector3f(-1, -1, 1),  Vector3f(1, -1, 1),  Vector3f(1, 1, 1),  Vector3f(-1, 1, 1)};

TEST(ClipFrustumAndExtrudeToBox, FrustumInsideTheBoxKeepsItsQuadsAndAddsExitPoints)
{
    // Corner indices of the six faces, in the order and turning direction in which the output is
    // expected.
    static const int quads[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    MinMaxAABB box(Vector3f(-10, -10, -10), Vector3f(10, 10, 10));
    std::vector<Vector3f> out;
    ClipFrustumAndExtrudeToBox(kPolygonClippingCube, Vector3f(0, -1, 0), box, out);  // light shining down
    // Each of the 6 * 4 vertices is followed by its exit point, the place where going against the
    // light leaves the box. With light shining down, that is straight up at y = 10.
    ASSERT_EQ(48u, out.size());
    for (int q = 0; q < 6; ++q)
    {
        // Each quad survives whole; clipping may start it at another corner.
        const Vector3f* first = &out[q * 8];
        int start = -1;
        for (int k = 0; k < 4; ++k)
            if (*first == kPolygonClippingCube[quads[q][k]])
                start = k;
        ASSERT_NE(-1, start) << q;
        for (int k = 0; k < 4; ++k)
        {
            Vector3f v = out[q * 8 + 2 * k];
            EXPECT_EQ(kPolygonClippingCube[quads[q][(start + k) % 4]], v) << q << " " << k;
            PolygonClippingExpectVectorNear(Vector3f(v.x, 10, v.z), out[q * 8 + 2 * k + 1], 1e-5f);
        }
    }
}

TEST(ClipFrustumAndExtrudeToBox, CutsThePartOutsideAndCapsTheCut)
{
    MinMaxAABB box(Vector3f(-10, -10, -10), Vector3f(0.5f, 10, 10));
    std::vector<Vector3f> out;
    const Vector3f direction = Normalize(Vector3f(-1, 0, 1));
    ClipFrustumAndExtrudeToBox(kPolygonClippingCube, direction, box, out);
    // Five faces survive (the +x face is wholly outside), each cut face adds two cap points.
    ASSERT_EQ(2u * (5 * 4 + 8), out.size());
    int onCut = 0;
    for (size_t i = 0; i < out.size(); i += 2)
    {
        const Vector3f& v = out[i];
        EXPECT_LE(v.x, 0.5f + 1e-6f);
        if (std::fabs(v.x - 0.5f) < 1e-6f)
            ++onCut;
        // The exit point lies against the light on the box's boundary.
        Vector3f e = out[i + 1];
        Vector3f back = v - e;
        // A zero cross product puts both points on one line along the light, and the dot product
        // puts the exit point on the side the light comes from. The vertex (-1, y, 1) moves 1.5 in
        // x and leaves at (0.5, y, -0.5). A vertex already on the cut is its own exit point, which
        // passes both checks.
        EXPECT_NEAR(0.0f, Magnitude(Cross(back, direction)), 1e-4f);
        EXPECT_GE(Dot(back, direction), 0.0f);
        bool onBoundary = std::fabs(e.x - 0.5f) < 1e-4f || std::fabs(e.z + 10) < 1e-4f;
        EXPECT_TRUE(onBoundary) << e.x << " " << e.y << " " << e.z;
    }
    EXPECT_EQ(4 * 2 + 8, onCut);  // two cut points on each of the four cut faces, and the cap's eight
}

TEST(ClipFrustumAndExtrudeToBox, FrustumOutsideTheBoxGivesNothing)
{
    MinMaxAABB box(Vector3f(5, 5, 5), Vector3f(6, 6, 6));
    std::vector<Vector3f> out;
    ClipFrustumAndExtrudeToBox(kPolygonClippingCube, Vector3f(0, -1, 0), box, out);
    EXPECT_TRUE(out.empty());
}
}  // namespace
