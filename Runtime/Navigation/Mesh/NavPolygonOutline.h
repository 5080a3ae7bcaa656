#pragma once
// The closest point of a ground polygon's outline, and whether a polygon is level: inline, as the
// path search's heuristic runs them for every polygon it meets.

#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The point of a polygon's outline nearest to pos in x-z, or pos itself when inside; true when the
// point is on the outline.
#if defined(__SSE2__)
// Edges k to k + 3 (from p to q, lane by lane): the crossings of the ray from pos towards +x among
// the lanes asked for, and each edge's squared distance and clamped parameter.
inline int navOutlineEdgesOfFour(__m128 px, __m128 pz, __m128 qx, __m128 qz, const float* pos, int lanes,
                                 float* distances, float* params)
{
    const __m128 ptx = _mm_set1_ps(pos[0]), ptz = _mm_set1_ps(pos[2]);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128 straddles = _mm_xor_ps(_mm_cmplt_ps(ptz, pz), _mm_cmplt_ps(ptz, qz));
    const __m128 crossX =
        _mm_add_ps(qx, _mm_div_ps(_mm_mul_ps(_mm_sub_ps(ptz, qz), _mm_sub_ps(px, qx)), _mm_sub_ps(pz, qz)));
    const int crossing = _mm_movemask_ps(_mm_and_ps(straddles, _mm_cmplt_ps(ptx, crossX))) & lanes;
    const __m128 dx = _mm_sub_ps(qx, px), dz = _mm_sub_ps(qz, pz);
    const __m128 d = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz));
    __m128 t = _mm_div_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(ptx, px), dx), _mm_mul_ps(_mm_sub_ps(ptz, pz), dz)), d);
    t = _mm_andnot_ps(_mm_cmplt_ps(t, zero), t);
    const __m128 above = _mm_cmpgt_ps(t, one);
    t = _mm_or_ps(_mm_and_ps(above, one), _mm_andnot_ps(above, t));
    t = _mm_andnot_ps(_mm_cmpeq_ps(d, zero), t);
    const __m128 ex = _mm_sub_ps(_mm_add_ps(px, _mm_mul_ps(t, dx)), ptx);
    const __m128 ez = _mm_sub_ps(_mm_add_ps(pz, _mm_mul_ps(t, dz)), ptz);
    _mm_store_ps(distances, _mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ez, ez)));
    _mm_store_ps(params, t);
    return __builtin_popcount(unsigned(crossing));
}

// Four edges at a time: the same operations in the same order as distancePointPolygonEdges2D's
// (crossing test, clamped segment parameter, squared distance), lane by lane, so the same floats;
// the edge is then picked in the same order.
inline bool navClosestOnOutline(const dtMeshTile* tile, const NavPolygon* poly, const float* pos, float* closest)
{
    const int nv = poly->vertCount;
    if (nv == 0)
    {
        navCopy(closest, pos);
        return false;
    }
    alignas(16) float edgeDistance[8], edgeParam[8];
    int crossings = 0;
    if (nv == 4)
    {
        // A quad's vertices go straight into the lanes, its edges' ends are the same turned by one.
        const float* a = &tile->verts[poly->verts[0] * 3];
        const float* b = &tile->verts[poly->verts[1] * 3];
        const float* c = &tile->verts[poly->verts[2] * 3];
        const float* d = &tile->verts[poly->verts[3] * 3];
        const __m128 px = _mm_setr_ps(a[0], b[0], c[0], d[0]);
        const __m128 pz = _mm_setr_ps(a[2], b[2], c[2], d[2]);
        crossings = navOutlineEdgesOfFour(px, pz, _mm_shuffle_ps(px, px, _MM_SHUFFLE(0, 3, 2, 1)),
                                          _mm_shuffle_ps(pz, pz, _MM_SHUFFLE(0, 3, 2, 1)), pos, 0xF, edgeDistance,
                                          edgeParam);
    }
    else
    {
        // Straight from the tile too: vertex i for lane i, vertex 0 again past the last (so that
        // edge k runs from lane k to lane k + 1), in lanes that are not read otherwise.
        const float* verts = tile->verts;
        auto at = [&](int i, int axis) { return verts[poly->verts[i < nv ? i : 0] * 3 + axis]; };
        for (int k = 0; k < nv; k += 4)
            crossings += navOutlineEdgesOfFour(
                _mm_setr_ps(at(k, 0), at(k + 1, 0), at(k + 2, 0), at(k + 3, 0)),
                _mm_setr_ps(at(k, 2), at(k + 1, 2), at(k + 2, 2), at(k + 3, 2)),
                _mm_setr_ps(at(k + 1, 0), at(k + 2, 0), at(k + 3, 0), at(k + 4, 0)),
                _mm_setr_ps(at(k + 1, 2), at(k + 2, 2), at(k + 3, 2), at(k + 4, 2)), pos,
                nv - k >= 4 ? 0xF : (1 << (nv - k)) - 1, &edgeDistance[k], &edgeParam[k]);
    }
    if ((crossings & 1) != 0)
    {
        navCopy(closest, pos);
        return false;
    }
    int best = 0;
    for (int i = 1; i < nv; ++i)
        if (edgeDistance[i] < edgeDistance[best])
            best = i;
    navLerp(closest, &tile->verts[poly->verts[best] * 3], &tile->verts[poly->verts[best + 1 < nv ? best + 1 : 0] * 3],
            edgeParam[best]);
    return true;
}
#else
inline bool navClosestOnOutline(const dtMeshTile* tile, const NavPolygon* poly, const float* pos, float* closest)
{
    float verts[kNavMaxPolyVerts * 3];
    float edgeDistance[kNavMaxPolyVerts];
    float edgeParam[kNavMaxPolyVerts];
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        navCopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    if (nv == 0)
    {
        navCopy(closest, pos);
        return false;
    }
    if (distancePointPolygonEdges2D(pos, verts, nv, edgeDistance, edgeParam))
    {
        navCopy(closest, pos);
        return false;
    }
    int best = 0;
    for (int i = 1; i < nv; ++i)
        if (edgeDistance[i] < edgeDistance[best])
            best = i;
    navLerp(closest, &verts[best * 3], &verts[((best + 1) % nv) * 3], edgeParam[best]);
    return true;
}
#endif

// True when every vertex a height lookup on the ground polygon can read lies at height y: its own
// and those its detail triangles name. On such a polygon a point of the outline at y keeps y
// whichever way the height is looked up (a detail triangle, the fan, or none found), so the
// lookup can be left out; the walkable floors of most levels are such polygons.
inline bool navLevelPolygon(const dtMeshTile* tile, const NavPolygon* poly, float y)
{
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        if (!(tile->verts[poly->verts[i] * 3 + 1] == y))
            return false;
    if ((tile->header->flags & kNavTileNoDetail) != 0)
        return true;
    const uint32_t ip = uint32_t(poly - tile->polys);
    if (ip >= uint32_t(tile->header->detailMeshCount))
        return true;
    const NavDetailMesh& detail = tile->detailMeshes[ip];
    for (uint32_t t = 0; t < detail.triCount; ++t)
    {
        const NavDetailTriangle& tri = tile->detailTris[detail.triBase + t];
        for (int k = 0; k < 3; ++k)
            if (tri.verts[k] >= nv &&
                !(tile->detailVerts[(detail.vertBase + (tri.verts[k] - nv)) * 3 + 1] == y))
                return false;
    }
    return true;
}
