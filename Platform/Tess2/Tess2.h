#pragma once
// The few polygon-tessellation calls the sprite outlines make, in the form of libtess2's API (the
// platform ships that library without its headers), over the GLU tessellator. Triangles only: an
// edge-flag callback keeps GLU from emitting fans and strips, and a combine callback adds the
// vertices made where contours cross. Polygons of more sides are GLU's triangles merged across their
// shared edges into convex pieces. Needs no GL context.

struct TESStesselator;
struct TESSalloc;

enum TessWindingRule
{
    TESS_WINDING_ODD = 0,
    TESS_WINDING_NONZERO = 1,
    TESS_WINDING_POSITIVE = 2,
    TESS_WINDING_NEGATIVE = 3,
    TESS_WINDING_ABS_GEQ_TWO = 4
};

enum TessElementType
{
    TESS_POLYGONS = 0
};

// The allocator argument is accepted for the API's sake; the default allocator is always used.
TESStesselator* tessNewTess(TESSalloc* allocator);
void tessDeleteTess(TESStesselator* tess);
// Vertices of size 2 (x, y) or 3, count of them, stride bytes apart.
void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count);
// Polygons of polySize 3 to 8, counter-clockwise, and vertexSize 2 only; 1 on success.
int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize, const float* normal);
int tessGetVertexCount(TESStesselator* tess);
// vertexSize floats per vertex.
const float* tessGetVertices(TESStesselator* tess);
int tessGetElementCount(TESStesselator* tess);
// polySize indices per element; a polygon of fewer vertices is padded with -1.
const int* tessGetElements(TESStesselator* tess);
