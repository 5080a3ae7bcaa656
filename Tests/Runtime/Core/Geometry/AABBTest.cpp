/*
 * Checks box geometry against values worked out by hand: closest points, corner order,
 * containment, growth, union and transforms, then the area of a triangle. AABB keeps a centre and
 * a half-size while MinMaxAABB keeps two corners. Matrix transforms are computed both from the
 * extents and through the corners, and the two results must agree.
 */
#include "Runtime/Core/Geometry/AABB.h"

#include "Runtime/Core/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
const float kInf = std::numeric_limits<float>::infinity();

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectVectorNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

TEST(AABB, ClosestPointAndSquaredDistance)
{
    // The box spans (0, -1, -2) to (2, 3, 4). Clamping each axis gives the closest point: (3, -2,
    // -4) becomes (2, -1, -2), and the squared distance is 1 + 1 + 4 = 6.
    AABB box(Vector3f(1, 1, 1), Vector3f(1, 2, 3));
    struct Case
    {
        Vector3f point;
        Vector3f closest;
        float sqrDistance;
    } cases[] = {
        {Vector3f(1, 1, 1), Vector3f(1, 1, 1), 0},       // inside
        {Vector3f(2, 0, 0), Vector3f(2, 0, 0), 0},       // on a face
        {Vector3f(5, 1, 1), Vector3f(2, 1, 1), 9},       // off one face
        {Vector3f(-2, 5, 1), Vector3f(0, 3, 1), 8},      // off an edge
        {Vector3f(3, -2, -4), Vector3f(2, -1, -2), 6},   // off a corner
    };
    for (const Case& c : cases)
    {
        // Starts with wrong values, so a point inside the box also proves that both outputs are
        // written.
        Vector3f closest(9, 9, 9);
        float d = -1;
        CalculateClosestPointOnAABB(c.point, box, closest, d);
        ExpectVectorNear(c.closest, closest, 1e-6f);
        EXPECT_FLOAT_EQ(c.sqrDistance, d);
        EXPECT_FLOAT_EQ(c.sqrDistance, CalculateSqrDistance(c.point, box));
    }
}

TEST(AABB, CornerOrders)
{
    AABB box(Vector3f(0, 0, 0), Vector3f(1, 2, 3));
    Vector3f corners[8];
    GetAABBCorners(box, corners);
    // x changes fastest, then y, then z: bit 0 of the index selects x, bit 1 y and bit 2 z. Index
    // 5 is therefore (1, -2, 3).
    const Vector3f expected[8] = {Vector3f(-1, -2, -3), Vector3f(1, -2, -3), Vector3f(-1, 2, -3), Vector3f(1, 2, -3),
                                  Vector3f(-1, -2, 3),  Vector3f(1, -2, 3),  Vector3f(-1, 2, 3),  Vector3f(1, 2, 3)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], corners[i]) << i;

    GetMinMaxAABBCorners(MinMaxAABB(Vector3f(-1, -2, -3), Vector3f(1, 2, 3)), corners);
    // This order walks around each z face instead, so entries 2 and 3, and 6 and 7, are swapped
    // compared with the one above. Code that indexes corners cannot exchange the two functions.
    const Vector3f around[8] = {Vector3f(-1, -2, -3), Vector3f(1, -2, -3), Vector3f(1, 2, -3), Vector3f(-1, 2, -3),
                                Vector3f(-1, -2, 3),  Vector3f(1, -2, 3),  Vector3f(1, 2, 3),  Vector3f(-1, 2, 3)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(around[i], corners[i]) << i;
}

TEST(AABB, ContainsIncludesTheSurface)
{
    AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    struct Case
    {
        Vector3f point;
        bool inside;
    } cases[] = {{Vector3f(0, 0, 0), true}, {Vector3f(1, 1, 1), true}, {Vector3f(-1, 0.5f, 1), true},
                 {Vector3f(1.0001f, 0, 0), false}, {Vector3f(0, 0, -1.5f), false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, box.Contains(c.point)) << c.point.x << " " << c.point.y << " " << c.point.z;
}

TEST(AABB, EncapsulateGrowsToThePoint)
{
    AABB box(Vector3f(1, 1, 1), Vector3f(0, 0, 0));
    // The box starts as the single point (1, 1, 1). With the new point it spans (1, -1, 1) to (3,
    // 1, 1), which gives centre (2, 0, 1) and extent (1, 1, 0).
    box.Encapsulate(Vector3f(3, -1, 1));
    ExpectVectorNear(Vector3f(2, 0, 1), box.m_Center, 1e-6f);
    ExpectVectorNear(Vector3f(1, 1, 0), box.m_Extent, 1e-6f);
    box.Encapsulate(Vector3f(2, 0, 1));  // already inside: unchanged
    ExpectVectorNear(Vector3f(2, 0, 1), box.m_Center, 1e-6f);
    ExpectVectorNear(Vector3f(1, 1, 0), box.m_Extent, 1e-6f);
}

TEST(MinMaxAABB, CombineTreatsEmptyBoxesAsNothing)
{
    MinMaxAABB empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(Vector3f(kInf, kInf, kInf), empty.m_Min);
    MinMaxAABB b(Vector3f(-1, 0, 2), Vector3f(3, 4, 5));
    MinMaxAABB c(Vector3f(5, -5, 0), Vector3f(6, -4, 1));
    // Only an exact infinity on all three axes makes a box empty.
    MinMaxAABB halfEmpty(Vector3f(kInf, kInf, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(halfEmpty.IsEmpty());

    struct Case
    {
        MinMaxAABB a, b;
        Vector3f min, max;
    } cases[] = {
        {empty, b, b.m_Min, b.m_Max},
        {b, empty, b.m_Min, b.m_Max},
        {empty, empty, empty.m_Min, empty.m_Max},
        {b, c, Vector3f(-1, -5, 0), Vector3f(6, 4, 5)},
        // b's min and max both take part, so a reversed box still counts fully.
        {c, MinMaxAABB(Vector3f(3, 4, 5), Vector3f(-1, 0, 2)), Vector3f(-1, -5, 0), Vector3f(6, 4, 5)},
    };
    for (const Case& k : cases)
    {
        // Filled with an unrelated box, which would show up in the maximum if the old content of
        // the output took part.
        MinMaxAABB out(Vector3f(7, 7, 7), Vector3f(8, 8, 8));
        CombineMinMaxAABBs(out, k.a, k.b);
        EXPECT_EQ(k.min, out.m_Min);
        EXPECT_EQ(k.max, out.m_Max);
    }
}

TEST(AABB, TransformByMatrix)
{
    AABB box(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    Matrix4x4f m;
    m.SetTR(Vector3f(0, 0, 5), Quaternionf(0, 0, std::sin(kPI / 4), std::cos(kPI / 4)));  // 90° about z
    AABB out;
    TransformAABB(box, m, out);
    // The turn maps (x, y) to (-y, x), so the centre goes to (0, 1, 0) and then moves by 5 along
    // z. The x and y extents change places and stay positive.
    ExpectVectorNear(Vector3f(0, 1, 5), out.m_Center, 1e-6f);
    ExpectVectorNear(Vector3f(2, 1, 3), out.m_Extent, 1e-6f);

    // Through the corners the answer is the same for a rotation, and correct under shear too.
    AABB corners;
    TransformAABBCornersToMinMax(box, m, corners);
    ExpectVectorNear(out.m_Center, corners.m_Center, 1e-5f);
    ExpectVectorNear(out.m_Extent, corners.m_Extent, 1e-5f);

    Matrix4x4f shear;
    shear.SetIdentity();
    shear.Get(0, 1) = 1;  // x += y
    // At x = 2 this row makes w equal 2, so dividing by it would halve that corner and break the
    // expected values.
    shear.Get(3, 0) = 0.5f;  // no division by w
    TransformAABB(box, shear, out);
    TransformAABBCornersToMinMax(box, shear, corners);
    ExpectVectorNear(Vector3f(1, 0, 0), out.m_Center, 1e-6f);
    // The new x extent is 1 + 2 = 3, since y now adds its full extent to x.
    ExpectVectorNear(Vector3f(3, 2, 3), out.m_Extent, 1e-6f);
    ExpectVectorNear(out.m_Center, corners.m_Center, 1e-6f);
    ExpectVectorNear(out.m_Extent, corners.m_Extent, 1e-6f);
}

TEST(AABB, TransformByPoseAndBack)
{
    AABB box(Vector3f(1, 2, 0), Vector3f(1, 2, 3));
    Vector3f position(10, 0, -2);
    Quaternionf q(0, 0, std::sin(kPI / 4), std::cos(kPI / 4));
    AABB world;
    TransformAABBByPositionRotation(box, position, q, world);
    // The centre (1, 2, 0) turns to (-2, 1, 0) and then moves by (10, 0, -2): rotation comes
    // first, translation second.
    ExpectVectorNear(Vector3f(8, 1, -2), world.m_Center, 1e-5f);
    ExpectVectorNear(Vector3f(2, 1, 3), world.m_Extent, 1e-5f);

    AABB local;
    // The round trip returns the original box only because the turn is a right angle. At other
    // angles the enclosing box grows, and going back would enlarge it again.
    InverseTransformAABBByPositionRotation(world, position, q, local);
    ExpectVectorNear(box.m_Center, local.m_Center, 1e-5f);
    ExpectVectorNear(box.m_Extent, local.m_Extent, 1e-5f);

    // The output may be the input.
    AABB inPlace = box;
    // Centre and extent must both be read before the result is stored, or the second would be
    // computed from overwritten values.
    TransformAABBByPositionRotation(inPlace, position, q, inPlace);
    ExpectVectorNear(world.m_Extent, inPlace.m_Extent, 1e-5f);
    Matrix4x4f m;
    m.SetTR(position, q);
    inPlace = box;
    TransformAABB(inPlace, m, inPlace);
    ExpectVectorNear(world.m_Extent, inPlace.m_Extent, 1e-5f);
}

TEST(TriangleArea3D, IsHalfTheCrossProductLength)
{
    // The edges 3 and 4 meet at a right angle, so the cross product has length 12 and the area is
    // 6. Points on one line give 0.
    EXPECT_FLOAT_EQ(6.0f, TriangleArea3D(Vector3f(0, 0, 0), Vector3f(3, 0, 0), Vector3f(0, 4, 0)));
    EXPECT_FLOAT_EQ(0.0f, TriangleArea3D(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)));
}
}  // namespace
