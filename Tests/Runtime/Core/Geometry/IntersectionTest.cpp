/*
 * Runs the intersection queries over small tables of shapes whose answers can be checked by hand.
 * The cases concentrate on the limits: touching shapes, zero sizes, parallel directions and empty
 * plane lists. Where a query also writes a result, the variable is first filled with a value that
 * no case expects, which shows whether the query wrote to it.
 */
#include "Runtime/Core/Geometry/Intersection.h"

#include <gtest/gtest.h>

namespace
{
// Boxes are given as centre and half size, so two of them overlap on an axis when the centre
// distance is below the sum of the half sizes. At distance 2 = 1 + 1 the strict test fails and the
// inclusive one passes; two point boxes at one place compare 0 with 0 in the same way.
TEST(IntersectAABBAABB, StrictAndInclusiveDifferOnTouchingBoxes)
{
    struct Case
    {
        AABB a, b;
        bool strict, inclusive;
    } cases[] = {
        {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), false, true},
        {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(1.5f, 0.5f, -0.5f), Vector3f(1, 1, 1)), true, true},
        {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, 2.1f), Vector3f(1, 1, 1)), false, false},
        {AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), false, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.strict, IntersectAABBAABB(c.a, c.b));
        EXPECT_EQ(c.strict, IntersectAABBAABB(c.b, c.a));
        EXPECT_EQ(c.inclusive, IntersectAABBAABBInclusive(c.a, c.b));
    }
}

// The enter value is the latest entry over the three axis slabs and the exit value the earliest
// exit. For the edge case from (-2, 0, 0) along (1, 1, 0), x gives 1 to 3 and y gives -1 to 1,
// leaving the single value 1.
TEST(IntersectRayAABB, SlabTest)
{
    AABB unit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    struct Case
    {
        Ray ray;
        bool hit;
        float enter, exit;
    } cases[] = {
        {Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), true, -1, 1},        // from inside
        {Ray(Vector3f(-5, 0, 0), Vector3f(1, 0, 0)), true, 4, 6},
        {Ray(Vector3f(-5, 0, 0), Vector3f(2, 0, 0)), true, 2, 3},        // t in units of the direction
        {Ray(Vector3f(5, 0, 0), Vector3f(1, 0, 0)), false, 0, 0},        // box behind: exit is negative
        {Ray(Vector3f(-5, 3, 0), Vector3f(1, 0, 0)), false, 0, 0},       // passes beside
        {Ray(Vector3f(-2, 0, 0), Vector3f(1, 1, 0)), true, 1, 1},        // grazes an edge: touching is a hit
        {Ray(Vector3f(0.5f, -3, 0.5f), Vector3f(0, 1, 0)), true, 2, 4},  // zero direction components
    };
    for (const Case& c : cases)
    {
        float enter = 99, exit = 99;
        EXPECT_EQ(c.hit, IntersectRayAABB(c.ray, unit, &enter, &exit)) << c.ray.origin.x << " " << c.ray.origin.y;
        if (!c.hit)
            continue;
        EXPECT_FLOAT_EQ(c.enter, enter);
        EXPECT_FLOAT_EQ(c.exit, exit);
        float distance = 99;
        EXPECT_TRUE(IntersectRayAABBDistance(c.ray, unit, &distance));
        // From inside the box the distance is the negative enter value, -1 in the first case, and
        // is not raised to zero.
        EXPECT_FLOAT_EQ(c.enter, distance);
    }
}

TEST(IntersectAABBSphere, IsStrict)
{
    AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // The nearest box point is 1.5 away, just inside the radius of 1.6.
    EXPECT_TRUE(IntersectAABBSphere(box, Sphere(Vector3f(2.5f, 0, 0), 1.6f)));
    EXPECT_FALSE(IntersectAABBSphere(box, Sphere(Vector3f(3, 0, 0), 2.0f)));  // touching
    EXPECT_FALSE(IntersectAABBSphere(box, Sphere(Vector3f(0, 0, 0), 0.0f)));  // a point sphere: 0 < 0 fails
    EXPECT_TRUE(IntersectAABBSphere(box, Sphere(Vector3f(0.5f, 0, 0), 0.1f)));
}

// Planes of the box -1..1 on every axis, facing inwards.
void CubePlanes(Plane planes[6])
{
    // A plane's signed distance is a*x + b*y + c*z + d, here x + 1, which is zero at x = -1 and
    // positive inside. The masks and counts used below depend on this plane order.
    planes[0] = Plane(1, 0, 0, 1);
    planes[1] = Plane(-1, 0, 0, 1);
    planes[2] = Plane(0, 1, 0, 1);
    planes[3] = Plane(0, -1, 0, 1);
    planes[4] = Plane(0, 0, 1, 1);
    planes[5] = Plane(0, 0, -1, 1);
}

// Bit i of the mask selects plane i, so 0x3E leaves out plane 0 and keeps the left box visible.
// That box has centre distance -3 + 1 = -2 and reach 1, so even its nearest point is at -1. The
// straddling box gets -0.5 + 1 = 0.5 and stays.
TEST(IntersectAABBPlanes, BoxBehindASelectedPlaneIsCulled)
{
    Plane planes[6];
    CubePlanes(planes);
    AABB left(Vector3f(-3, 0, 0), Vector3f(1, 1, 1));     // wholly behind plane 0
    AABB top(Vector3f(0, 3, 0), Vector3f(1, 1, 1));       // wholly behind plane 3
    AABB straddling(Vector3f(-1.5f, 0, 0), Vector3f(1, 1, 1));
    AABB inside(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    struct Case
    {
        AABB box;
        uint32_t mask;
        bool visible;
    } cases[] = {
        {left, 0, true},      {left, 1, false},     {left, 0x3E, true}, {left, 5, false},
        {top, 5, true},       {top, 8, false},      {top, 63, false},   {straddling, 63, true},
        {inside, 63, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.visible, IntersectAABBPlaneMask(c.box, planes, c.mask)) << c.mask;

    EXPECT_FALSE(IntersectAABBFrustumFull(left, planes));
    EXPECT_TRUE(IntersectAABBFrustumFull(straddling, planes));
    EXPECT_TRUE(IntersectAABBFrustum(top, planes, 3));  // plane 3 not among the first three
    EXPECT_FALSE(IntersectAABBFrustum(top, planes, 4));
    EXPECT_TRUE(IntersectAABBFrustum(left, planes, 0));
    EXPECT_FALSE(IntersectAABBPlanes(planes, 6, top));
    EXPECT_TRUE(IntersectAABBPlanes(planes, 3, top));
    EXPECT_TRUE(IntersectAABBPlanes(planes, 0, left));
}

TEST(IntersectAABBPlanes, MoreThanAMaskHoldsAreAllTested)
{
    Plane planes[40];
    for (Plane& p : planes)
        p = Plane(1, 0, 0, 100);  // everything in front
    // Index 35 has no bit in a 32-bit mask, so a long list needs more than one mask's worth of
    // testing. A count of 35 ends at index 34 and must not see this plane.
    planes[35] = Plane(1, 0, 0, 1);
    AABB left(Vector3f(-3, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectAABBPlanes(planes, 40, left));
    EXPECT_TRUE(IntersectAABBPlanes(planes, 35, left));
    planes[30] = Plane(1, 0, 0, 1);
    EXPECT_FALSE(IntersectAABBPlanes(planes, 31, left));
}

TEST(IntersectRayPlane, HitsOnlyInFront)
{
    Plane ground(Vector3f(0, 1, 0), 0);
    struct Case
    {
        Ray ray;
        bool hit;
        bool written;
        float t;
    } cases[] = {
        {Ray(Vector3f(0, 5, 0), Vector3f(0, -1, 0)), true, true, 5},
        {Ray(Vector3f(0, 5, 0), Vector3f(0, -2, 0)), true, true, 2.5f},
        {Ray(Vector3f(0, 5, 0), Vector3f(0, 1, 0)), false, true, -5},      // plane behind the origin
        {Ray(Vector3f(0, 5, 0), Vector3f(1, 0, 0)), false, false, 0},      // parallel
        {Ray(Vector3f(0, 5, 0), Vector3f(1, 0.0000005f, 0)), false, false, 0},
        {Ray(Vector3f(0, 0, 0), Vector3f(0, -1, 0)), false, true, 0},      // on the plane: t = 0 is no hit
    };
    for (const Case& c : cases)
    {
        // Tells the two kinds of miss apart: a parallel ray leaves t as it was, while a plane at
        // or behind the origin still writes t. For the hit with direction -2, t is 5 / 2 = 2.5.
        float t = 123;
        EXPECT_EQ(c.hit, IntersectRayPlane(c.ray, ground, &t));
        EXPECT_FLOAT_EQ(c.written ? c.t : 123.0f, t);
    }
}

TEST(IntersectSegmentPlane, EndPointsBelongToTheSegment)
{
    Plane plane(Vector3f(0, 0, 1), -1);  // z = 1
    struct Case
    {
        Vector3f a, b;
        bool hit;
        Vector3f point;
    } cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 0, 2), true, Vector3f(0, 0, 1)},
        {Vector3f(2, 0, 3), Vector3f(0, 0, -1), true, Vector3f(1, 0, 1)},
        {Vector3f(0, 0, 0), Vector3f(0, 0, 1), true, Vector3f(0, 0, 1)},   // ends on the plane
        {Vector3f(0, 0, 2), Vector3f(0, 0, 3), false, Vector3f()},
        {Vector3f(0, 0, 0), Vector3f(5, 0, 0), false, Vector3f()},         // parallel
        {Vector3f(1, 1, 1), Vector3f(1, 1, 1), false, Vector3f()},         // zero length
    };
    // In the second case the end points lie 2 in front of and 2 behind the plane, so the hit is
    // the midpoint. The zero-length segment lies on the plane and still misses, as it has no
    // direction towards it.
    for (const Case& c : cases)
    {
        Vector3f out(9, 9, 9);
        EXPECT_EQ(c.hit, IntersectSegmentPlane(c.a, c.b, plane, &out));
        EXPECT_EQ(c.hit ? c.point : Vector3f(9, 9, 9), out);
    }
}

TEST(CalculateDistanceOutsidePlanes, SmallestAmountBehind)
{
    const Plane planes[3] = {Plane(1, 0, 0, 0), Plane(0, 1, 0, 0), Plane(0, 0, 1, 10)};
    // The signed distances are -3, -1 and 10. Planes with the point in front are passed over, and
    // the smaller of the amounts 3 and 1 is the answer; with nothing behind, or no planes, it is
    // 0.
    EXPECT_FLOAT_EQ(1.0f, CalculateDistanceOutsidePlanes(Vector3f(-3, -1, 0), planes, 3));
    EXPECT_FLOAT_EQ(0.0f, CalculateDistanceOutsidePlanes(Vector3f(1, 1, 1), planes, 3));
    EXPECT_FLOAT_EQ(0.0f, CalculateDistanceOutsidePlanes(Vector3f(0, 0, -10), planes, 3));  // on every plane
    EXPECT_FLOAT_EQ(2.0f, CalculateDistanceOutsidePlanes(Vector3f(1, 1, -12), planes, 3));
    EXPECT_FLOAT_EQ(0.0f, CalculateDistanceOutsidePlanes(Vector3f(-3, -1, 0), planes, 0));
}
}  // namespace
