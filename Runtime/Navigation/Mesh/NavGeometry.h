#pragma once
// Small pure functions on points (x, y, z floats). Unless a function says it is three-dimensional
// it works in the horizontal x-z plane. Polygons are vertex arrays in the tile's winding; edge j
// runs from vertex j to vertex j + 1, the last edge back to vertex 0.

#include <cmath>
#include <cstdint>

void closestPointOnTriangle(const float* p, const float* a, const float* b, const float* c, float* closest);
bool intersectSegmentPolygon2D(const float* p0, const float* p1, const float* verts, int count, float& tmin,
                               float& tmax, int& entryEdge, int& exitEdge);
bool pointInConvexPolygon2D(const float* pt, const float* verts, int count);
bool overlapConvexPolygons2D(const float* polyA, int countA, const float* polyB, int countB);
void projectPolygon2D(const float* axis, const float* verts, int count, float& minimum, float& maximum);
uint8_t classifyPointToTileSide(const float* p, const float* bmin, const float* bmax);

// Vector helpers used across the library.
inline void navCopy(float* dst, const float* src)
{
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
}
inline float navDistanceSquared(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return dx * dx + dy * dy + dz * dz;
}
inline float navDistance(const float* a, const float* b)
{
    return std::sqrt(navDistanceSquared(a, b));
}
inline float navDistanceSquared2D(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return dx * dx + dz * dz;
}
inline void navLerp(float* dst, const float* a, const float* b, float t)
{
    dst[0] = a[0] + (b[0] - a[0]) * t;
    dst[1] = a[1] + (b[1] - a[1]) * t;
    dst[2] = a[2] + (b[2] - a[2]) * t;
}
inline int navOppositeSide(int side) { return (side + 4) & 7; }

// Inline: the path search's heuristic runs them for every polygon it meets.
inline float distancePointSegmentSquared2D(const float* pt, const float* p, const float* q, float& t)
{
    const float dx = q[0] - p[0];
    const float dz = q[2] - p[2];
    const float d = dx * dx + dz * dz;
    if (d == 0.0f)
    {
        t = 0.0f;
        return navDistanceSquared2D(pt, p);
    }
    t = ((pt[0] - p[0]) * dx + (pt[2] - p[2]) * dz) / d;
    if (t < 0.0f)
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;
    const float ex = p[0] + t * dx - pt[0];
    const float ez = p[2] + t * dz - pt[2];
    return ex * ex + ez * ez;
}

inline bool heightOnTriangle(const float* p, const float* a, const float* b, const float* c, float& height)
{
    const float v0x = c[0] - a[0], v0z = c[2] - a[2]; // ac
    const float v1x = b[0] - a[0], v1z = b[2] - a[2]; // ab
    const float v2x = p[0] - a[0], v2z = p[2] - a[2]; // ap
    const float dot00 = v1x * v1x + v1z * v1z;
    const float dot01 = v1x * v0x + v1z * v0z;
    const float dot11 = v0x * v0x + v0z * v0z;
    const float dot02 = v1x * v2x + v1z * v2z;
    const float dot12 = v0x * v2x + v0z * v2z;
    const float inverse = 1.0f / (dot11 * dot00 - dot01 * dot01);
    const float u = (dot11 * dot02 - dot01 * dot12) * inverse;
    const float v = (dot00 * dot12 - dot01 * dot02) * inverse;
    // The tolerance lets a point on an edge shared by two triangles lie in both.
    const float eps = 0.0001f;
    if (u >= -eps && v >= -eps && (u + v) <= 1.0f + eps)
    {
        height = a[1] + u * (b[1] - a[1]) + v * (c[1] - a[1]);
        return true;
    }
    return false;
}

inline bool distancePointPolygonEdges2D(const float* pt, const float* verts, int count, float* distances, float* params)
{
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        if (((pt[2] < vj[2]) != (pt[2] < vi[2])) &&
            pt[0] < vi[0] + (pt[2] - vi[2]) * (vj[0] - vi[0]) / (vj[2] - vi[2]))
            inside = !inside;
        distances[j] = distancePointSegmentSquared2D(pt, vj, vi, params[j]);
    }
    return inside;
}

// The smallest power of two at or above v; 1 for 0 and 1. Hash sizes of the mesh and the query's
// node pool are taken this way.
inline uint32_t navNextPow2(uint32_t v)
{
    if (v <= 1)
        return 1;
    --v;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

// Column or row of a world coordinate on a grid of tiles of the given size, held inside the int range.
int navTileCoordinate(float value, float origin, float size);
