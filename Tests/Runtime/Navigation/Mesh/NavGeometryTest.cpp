/*
 * Checks the flat geometry helpers in two ways. The first test runs a table of named cases whose
 * expected numbers can be worked out by hand, mostly on a unit square in x-z where height plays no
 * part. The second feeds pseudo-random polygons and points to the outline search and demands the
 * same bits as a plain edge-by-edge reference built from those helpers. Polygon edge i runs from
 * vertex i to the next one, wrapping at the end.
 */
#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavPolygonOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The unit square wound as tiles store it: (0, 0), (0, 1), (1, 1), (1, 0) in x-z.
const float kSquare[12] = {0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0};

struct GeometryCase
{
    std::string name;
    std::function<void()> check;
};

// An ASSERT that fails inside a case returns from that lambda only, so the remaining cases still
// run, and the trace names the one that failed.
TEST(NavGeometry, Helpers)
{
    const std::vector<GeometryCase> cases = {
        {"a point on the maximum x bound is side 0",
         [] {
             const float bmin[3] = {0, 0, 0}, bmax[3] = {2, 1, 2};
             const float p[3] = {2, 0, 1};
             // The maximum bound already counts as outside: x = 2 equals bmax and gives side 0,
             // not 0xFF.
             EXPECT_EQ(classifyPointToTileSide(p, bmin, bmax), 0);
         }},
        {"corners and the inside classify to the diagonal sides and 0xFF",
         [] {
             const float bmin[3] = {0, 0, 0}, bmax[3] = {2, 1, 2};
             const float ne[3] = {2, 0, 2}, sw[3] = {-0.1f, 0, -0.1f}, se[3] = {2.5f, 0, -1}, in[3] = {1, 0, 1};
             // Sides go round in eighths from +x: 1 is +x +z, 5 is -x -z and 7 is +x -z. This
             // point sits exactly on the maximum corner and still counts as beyond both bounds.
             EXPECT_EQ(classifyPointToTileSide(ne, bmin, bmax), 1);
             EXPECT_EQ(classifyPointToTileSide(sw, bmin, bmax), 5);
             EXPECT_EQ(classifyPointToTileSide(se, bmin, bmax), 7);
             EXPECT_EQ(classifyPointToTileSide(in, bmin, bmax), 0xFF);
         }},
        {"a point just outside a triangle within the tolerance has a height, farther out it has none",
         [] {
             const float a[3] = {0, 1, 0}, b[3] = {1, 2, 0}, c[3] = {0, 3, 1};
             const float near[3] = {-0.00009f, 0, 0.5f}, far[3] = {-0.0002f, 0, 0.5f};
             // The triangle's plane is y = 1 + x + 2z, so the near point at z = 0.5 gets about
             // 1.99991. The point's own y is ignored.
             float h = -1;
             ASSERT_TRUE(heightOnTriangle(near, a, b, c, h));
             EXPECT_NEAR(h, 1.0f + 0.5f * 2.0f - 0.00009f, 1e-4f);
             EXPECT_FALSE(heightOnTriangle(far, a, b, c, h));
         }},
        {"a segment parallel to an edge and outside it misses",
         [] {
             const float p0[3] = {-1, 0, -0.5f}, p1[3] = {2, 0, -0.5f};
             float tmin, tmax;
             int entry, exit;
             // The segment runs along z = -0.5 and never crosses the lines of the edges at z = 0
             // and z = 1, so the miss must come from the side it lies on, not from a crossing
             // parameter.
             EXPECT_FALSE(intersectSegmentPolygon2D(p0, p1, kSquare, 4, tmin, tmax, entry, exit));
         }},
        {"a segment through the square enters and leaves through opposite edges",
         [] {
             const float p0[3] = {-1, 0, 0.5f}, p1[3] = {2, 0, 0.5f};
             float tmin, tmax;
             int entry, exit;
             ASSERT_TRUE(intersectSegmentPolygon2D(p0, p1, kSquare, 4, tmin, tmax, entry, exit));
             // Along the segment x = -1 + 3t, so x = 0 is reached at t = 1/3 and x = 1 at t = 2/3.
             EXPECT_NEAR(tmin, 1.0f / 3.0f, 1e-6f);
             EXPECT_NEAR(tmax, 2.0f / 3.0f, 1e-6f);
             EXPECT_EQ(entry, 0); // x = 0
             EXPECT_EQ(exit, 2);  // x = 1
         }},
        {"p = q gives t 0 and the distance to p",
         [] {
             const float pt[3] = {3, 5, 4}, p[3] = {0, 0, 0};
             float t = -1;
             // A segment without length has no direction to project on. The distance is 3² + 4² =
             // 25, with the height of 5 left out.
             EXPECT_FLOAT_EQ(distancePointSegmentSquared2D(pt, p, p, t), 25.0f);
             EXPECT_EQ(t, 0.0f);
         }},
        {"the segment parameter is clamped to the ends",
         [] {
             const float pt[3] = {5, 0, 1}, p[3] = {0, 0, 0}, q[3] = {2, 0, 0};
             float t = -1;
             // The projection falls at 5 / 2 = 2.5 and is clamped to 1, the end (2, 0), which
             // leaves 3² + 1² = 10.
             EXPECT_FLOAT_EQ(distancePointSegmentSquared2D(pt, p, q, t), 10.0f);
             EXPECT_EQ(t, 1.0f);
         }},
        {"a point on an edge is inside the convex polygon",
         [] {
             const float onEdge[3] = {0, 0, 0.5f}, outside[3] = {-0.01f, 0, 0.5f};
             EXPECT_TRUE(pointInConvexPolygon2D(onEdge, kSquare, 4));
             EXPECT_FALSE(pointInConvexPolygon2D(outside, kSquare, 4));
         }},
        {"edge distances and the even-odd inside flag",
         [] {
             const float pt[3] = {0.25f, 0, 0.5f};
             float d[4], t[4];
             EXPECT_TRUE(distancePointPolygonEdges2D(pt, kSquare, 4, d, t));
             // Distances are squared: 0.25² = 0.0625.
             EXPECT_FLOAT_EQ(d[0], 0.0625f); // edge 0 runs along x = 0
             EXPECT_FLOAT_EQ(t[0], 0.5f);
             const float out[3] = {2, 0, 0.5f};
             EXPECT_FALSE(distancePointPolygonEdges2D(out, kSquare, 4, d, t));
         }},
        {"polygons sharing only an edge do not overlap; shifted inside they do",
         [] {
             const float right[12] = {1, 0, 0, 1, 0, 1, 2, 0, 1, 2, 0, 0};
             const float inside[12] = {0.9f, 0, 0, 0.9f, 0, 1, 2, 0, 1, 2, 0, 0};
             // Touching along x = 1 is not an overlap. The second polygon starts at 0.9 and shares
             // a strip 0.1 wide.
             EXPECT_FALSE(overlapConvexPolygons2D(kSquare, 4, right, 4));
             EXPECT_TRUE(overlapConvexPolygons2D(kSquare, 4, inside, 4));
         }},
        {"the closest point on a triangle by region",
         [] {
             const float a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {0, 0, 2};
             float out[3];
             const float beyondA[3] = {-1, 0, -1};
             closestPointOnTriangle(beyondA, a, b, c, out);
             EXPECT_EQ(out[0], 0.0f);
             EXPECT_EQ(out[2], 0.0f);
             const float overEdge[3] = {1, 0, -1};
             closestPointOnTriangle(overEdge, a, b, c, out);
             EXPECT_FLOAT_EQ(out[0], 1.0f);
             EXPECT_FLOAT_EQ(out[2], 0.0f);
             const float above[3] = {0.5f, 3, 0.5f};
             closestPointOnTriangle(above, a, b, c, out);
             EXPECT_FLOAT_EQ(out[0], 0.5f);
             EXPECT_FLOAT_EQ(out[1], 0.0f);
             EXPECT_FLOAT_EQ(out[2], 0.5f);
             // Beyond the edge from b to c, where x + z = 2, so (2, 2) projects to its middle, (1,
             // 1).
             const float pastHypotenuse[3] = {2, 0, 2};
             closestPointOnTriangle(pastHypotenuse, a, b, c, out);
             EXPECT_FLOAT_EQ(out[0], 1.0f);
             EXPECT_FLOAT_EQ(out[2], 1.0f);
         }},
    };
    for (const GeometryCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.check();
    }
}
} // namespace

namespace
{
// The outline's closest point as the edge helpers give it, one edge at a time.
bool OutlineByEdges(const float* verts, int nv, const float* pos, float* closest)
{
    // Sized for the largest polygon, so nv must not exceed kNavMaxPolyVerts.
    float distances[kNavMaxPolyVerts], params[kNavMaxPolyVerts];
    if (distancePointPolygonEdges2D(pos, verts, nv, distances, params))
    {
        navCopy(closest, pos);
        // False means inside: the position is returned unchanged, with its own height.
        return false;
    }
    int best = 0;
    // The strict comparison keeps the lowest edge on a tie, as when a shared corner is nearest to
    // two edges. The choice matters because results are compared bit by bit.
    for (int i = 1; i < nv; ++i)
        if (distances[i] < distances[best])
            best = i;
    // The remainder closes the outline. With one vertex the edge runs from that vertex to itself.
    navLerp(closest, &verts[best * 3], &verts[((best + 1) % nv) * 3], params[best]);
    return true;
}

// The search's closest point of an outline takes several edges at a time; it must give the same
// floats as the edges one by one, for every vertex count, inside, outside, on an edge or a vertex,
// and for a polygon with repeated vertices.
TEST(NavGeometry, OutlineClosestPointIsTheEdgesOneByOne)
{
    // A fixed seed gives the same polygons and points on every run, so the numbers in a failure
    // message can be reproduced.
    uint32_t seed = 3;
    auto next = [&seed](float range) {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and give a value from -0.5 up to but not including
        // 0.5, so next(20) lies in [-10, 10).
        return (float(seed >> 8) / float(1u << 24) - 0.5f) * range;
    };
    float verts[kNavMaxPolyVerts * 3];
    dtMeshTile tile{};
    tile.verts = verts;
    NavPolygon poly{};
    for (int i = 0; i < kNavMaxPolyVerts; ++i)
        poly.verts[i] = uint16_t(kNavMaxPolyVerts - 1 - i);
    // The indices run backwards, so a search that read the tile's vertices in order, without going
    // through poly.verts, would be caught.
    for (int nv = 1; nv <= kNavMaxPolyVerts; ++nv)
        for (int shape = 0; shape < 200; ++shape)
        {
            // A convex polygon wound as tiles store it, round a random centre, sometimes with a
            // vertex repeated (a zero-length edge).
            const float cx = next(20.0f), cz = next(20.0f), r = 0.5f + next(4.0f) + 2.0f;
            float stored[kNavMaxPolyVerts * 3];
            for (int i = 0; i < nv; ++i)
            {
                // In every fifth shape vertex 1 takes the angle of vertex 0: with four vertices k
                // is 0, 0, 2, 3. The two share x and z, but their heights are drawn separately.
                const int k = (shape % 5 == 0 && i == 1) ? 0 : i;
                const float angle = -6.2831853f * float(k) / float(nv) + 0.3f * float(shape);
                stored[i * 3] = cx + r * std::cos(angle);
                stored[i * 3 + 1] = next(2.0f);
                stored[i * 3 + 2] = cz + r * std::sin(angle);
            }
            for (int i = 0; i < nv; ++i)
                navCopy(&verts[poly.verts[i] * 3], &stored[i * 3]);
            poly.vertCount = uint8_t(nv);
            for (int q = 0; q < 20; ++q)
            {
                // Offsets reach 1.5 r either way, so points fall both inside and outside. They are
                // drawn even when replaced below, which keeps the sequence in step.
                float pos[3] = {cx + next(3.0f * r), next(4.0f), cz + next(3.0f * r)};
                if (q == 0)
                    navCopy(pos, &stored[0]);
                if (q == 1 && nv > 1)
                    navLerp(pos, &stored[0], &stored[3], 0.5f);
                float expected[3], found[3];
                const bool outside = OutlineByEdges(stored, nv, pos, expected);
                ASSERT_EQ(navClosestOnOutline(&tile, &poly, pos, found), outside) << nv << " " << shape << " " << q;
                // Comparing bytes is stricter than ==, which would take 0.0 and -0.0 as equal.
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(std::memcmp(&found[k], &expected[k], sizeof(float)), 0)
                        << "vertices " << nv << " shape " << shape << " point " << q << " axis " << k;
            }
        }
}
} // namespace
