/*
 * Geometry helpers without shared state: closestPointOnTriangle works in three dimensions, the
 * polygon and tile tests use x and z only. The segment and point tests expect the same winding,
 * with the inside of an edge where e.z * w.x - e.x * w.z is not negative, as for the (x, z) square
 * (0,0), (0,4), (4,4), (4,0). The overlap test projects both polygons on axes taken from their
 * edges and works with either winding.
 */
#include "Runtime/Navigation/Mesh/NavGeometry.h"

#include <cmath>

namespace
{
inline float GeomDot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline void GeomSub(float* d, const float* a, const float* b)
{
    d[0] = a[0] - b[0];
    d[1] = a[1] - b[1];
    d[2] = a[2] - b[2];
}
} // namespace

// Tries the regions around the triangle in turn, corners and edges first, and returns at the first
// that holds p. The inner case at the end may therefore take its weights as valid.
void closestPointOnTriangle(const float* p, const float* a, const float* b, const float* c, float* closest)
{
    float ab[3], ac[3], ap[3];
    GeomSub(ab, b, a);
    GeomSub(ac, c, a);
    GeomSub(ap, p, a);
    const float d1 = GeomDot(ab, ap);
    const float d2 = GeomDot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
    {
        navCopy(closest, a);
        return;
    }
    float bp[3];
    GeomSub(bp, p, b);
    const float d3 = GeomDot(ab, bp);
    const float d4 = GeomDot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
    {
        navCopy(closest, b);
        return;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
    {
        // d1 and d3 are p's projections on ab seen from a and from b. With a at the origin, b at x
        // = 4 and p at x = 3, d1 is 12 and d3 is -4, so v = 12 / 16 = 0.75.
        const float v = d1 / (d1 - d3);
        for (int i = 0; i < 3; ++i)
            closest[i] = a[i] + v * ab[i];
        return;
    }
    float cp[3];
    GeomSub(cp, p, c);
    const float d5 = GeomDot(ab, cp);
    const float d6 = GeomDot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
    {
        navCopy(closest, c);
        return;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
    {
        const float w = d2 / (d2 - d6);
        for (int i = 0; i < 3; ++i)
            closest[i] = a[i] + w * ac[i];
        return;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        for (int i = 0; i < 3; ++i)
            closest[i] = b[i] + w * (c[i] - b[i]);
        return;
    }
    // va, vb and vc are the unscaled weights of a, b and c; dividing by their sum makes them add
    // up to 1, so a's weight needs no term of its own.
    const float denom = 1.0f / (va + vb + vc);
    const float v = vb * denom;
    const float w = vc * denom;
    for (int i = 0; i < 3; ++i)
        closest[i] = a[i] + ab[i] * v + ac[i] * w;
}

// Clips the segment against one edge after another, narrowing [tmin, tmax]. An edge is numbered by
// its first vertex. After a true result, entryEdge -1 means the start was not outside, exitEdge -1
// that the segment ends before leaving. After false the outputs are only partly worked out.
bool intersectSegmentPolygon2D(const float* p0, const float* p1, const float* verts, int count, float& tmin,
                               float& tmax, int& entryEdge, int& exitEdge)
{
    tmin = 0.0f;
    tmax = 1.0f;
    entryEdge = -1;
    exitEdge = -1;
    float d[3];
    GeomSub(d, p1, p0);
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        float e[3], w[3];
        GeomSub(e, vi, vj);
        GeomSub(w, p0, vj);
        const float n = e[2] * w[0] - e[0] * w[2];
        const float den = d[2] * e[0] - d[0] * e[2];
        // A segment parallel to the edge never crosses it, so its side decides alone. A
        // zero-length segment takes this branch for every edge and becomes a point test.
        if (std::fabs(den) < 1e-8f)
        {
            if (n < 0.0f)
                return false;
            continue;
        }
        const float t = n / den;
        // Negative den means the segment heads inwards across this edge. In the square above,
        // (-2,2) to (6,2) enters over edge 0 at -8 / -32 = 0.25 and leaves over edge 2 at 24 / 32
        // = 0.75.
        if (den < 0.0f)
        {
            if (t > tmin)
            {
                tmin = t;
                entryEdge = j;
                if (tmin > tmax)
                    return false;
            }
        }
        else
        {
            if (t < tmax)
            {
                tmax = t;
                exitEdge = j;
                if (tmax < tmin)
                    return false;
            }
        }
    }
    return true;
}

// Points exactly on an edge count as inside, because only a strictly negative side rejects.
bool pointInConvexPolygon2D(const float* pt, const float* verts, int count)
{
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        if ((vi[2] - vj[2]) * (pt[0] - vj[0]) < (vi[0] - vj[0]) * (pt[2] - vj[2]))
            return false;
    }
    return true;
}

// Reads the first vertex before the loop, so count must be at least 1. The axis need not have unit
// length; the results scale with it.
void projectPolygon2D(const float* axis, const float* verts, int count, float& minimum, float& maximum)
{
    minimum = maximum = axis[0] * verts[0] + axis[2] * verts[2];
    for (int i = 1; i < count; ++i)
    {
        const float d = axis[0] * verts[i * 3] + axis[2] * verts[i * 3 + 2];
        if (d < minimum)
            minimum = d;
        if (d > maximum)
            maximum = d;
    }
}

namespace
{
bool SeparatedOnEdges(const float* polyA, int countA, const float* polyB, int countB)
{
    const float eps = 0.0001f;
    for (int i = 0, j = countA - 1; i < countA; j = i++)
    {
        const float* vi = &polyA[i * 3];
        const float* vj = &polyA[j * 3];
        const float axis[3] = {vi[2] - vj[2], 0.0f, -(vi[0] - vj[0])};
        float amin, amax, bmin, bmax;
        projectPolygon2D(axis, polyA, countA, amin, amax);
        projectPolygon2D(axis, polyB, countB, bmin, bmax);
        // Polygons that merely touch count as separated: ranges 0 to 4 and 4 to 8 give 3.9999 < 4.
        // The axis is as long as its edge, so the margin shrinks in world units for longer edges.
        if (amin + eps > bmax || amax - eps < bmin)
            return true;
    }
    return false;
}
} // namespace

bool overlapConvexPolygons2D(const float* polyA, int countA, const float* polyB, int countB)
{
    if (countA <= 0 || countB <= 0)
        return false;
    // Each call takes axes from its first polygon only, so both orders are needed before an
    // overlap is certain.
    return !SeparatedOnEdges(polyA, countA, polyB, countB) && !SeparatedOnEdges(polyB, countB, polyA, countA);
}

// Sides run from 0 at +x through 2 at +z to 7, with odd numbers for corners: beyond both maxima
// the code is 1 + 2 = 3, side 1. A point on bmax is outside and one on bmin inside; inside gives
// 0xFF.
uint8_t classifyPointToTileSide(const float* p, const float* bmin, const float* bmax)
{
    int code = 0;
    if (p[0] >= bmax[0])
        code += 1;
    if (p[2] >= bmax[2])
        code += 2;
    if (p[0] < bmin[0])
        code += 4;
    if (p[2] < bmin[2])
        code += 8;
    switch (code)
    {
    case 1: return 0;
    case 3: return 1;
    case 2: return 2;
    case 6: return 3;
    case 4: return 4;
    case 12: return 5;
    case 8: return 6;
    case 9: return 7;
    default: return 0xFF;
    }
}

int navTileCoordinate(float value, float origin, float size)
{
    // Rounds down rather than towards zero: -0.5 with origin 0 and size 10 gives tile -1, not 0.
    const float f = std::floor((value - origin) / size);
    // Written as a negation so that NaN lands here too. Both limits come before the cast, since
    // converting an out-of-range float to int is undefined.
    if (!(f > -1073741824.0f))
        return -1073741824;
    if (f > 1073741824.0f)
        return 1073741824;
    return int(f);
}
