#pragma once
// Small pure functions on points (x, y, z floats). Unless a function says it is three-dimensional
// it works in the horizontal x-z plane. Polygons are vertex arrays in the tile's winding; edge j
// runs from vertex j to vertex j + 1, the last edge back to vertex 0.

#include <cstdint>

void closestPointOnTriangle(const float* p, const float* a, const float* b, const float* c, float* closest);
bool intersectSegmentPolygon2D(const float* p0, const float* p1, const float* verts, int count, float& tmin,
                               float& tmax, int& entryEdge, int& exitEdge);
float distancePointSegmentSquared2D(const float* pt, const float* p, const float* q, float& t);
bool heightOnTriangle(const float* p, const float* a, const float* b, const float* c, float& height);
bool pointInConvexPolygon2D(const float* pt, const float* verts, int count);
bool distancePointPolygonEdges2D(const float* pt, const float* verts, int count, float* distances, float* params);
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
float navDistance(const float* a, const float* b);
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
