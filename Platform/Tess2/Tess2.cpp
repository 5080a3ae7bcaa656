/*
 * Offers a small tessellator interface on top of the GLU one. Contours are collected as doubles,
 * and tessTesselate feeds them to GLU, whose callbacks gather triangles as vertex indices and add
 * points where edges cross. The result is then copied into float vertices, and for polygon sizes
 * above three the triangles are merged into convex polygons. The getters expose the arrays of the
 * last run. GLU's opaque vertex pointers carry indices throughout, so the numbering of contour
 * vertices first and combined ones after must hold in every step.
 */
#include "Platform/Tess2/Tess2.h"

#include <GL/glu.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"

struct TESStesselator
{
    // Contour vertices, three doubles each as GLU wants: GLU keeps pointers into it.
    std::vector<double> input;
    // The vertices the combine callback made, numbered after the contour vertices.
    std::vector<double> combined;
    // The number of each contour's first vertex, counted in vertices and not in doubles.
    std::vector<int> contourStarts;
    // The output as x, y pairs: the contour vertices in the order they were added, then the
    // combined ones.
    std::vector<float> vertices;
    std::vector<int> elements;
    // Corners of the triangle GLU is delivering, at most three.
    std::vector<int> pending;
    // The size used by the last successful run. The initial 3 keeps the element count from
    // dividing by zero before any run.
    int polySize = 3;
    bool failed = false;
};

namespace
{
const int kMaxPolygonSize = 8;

void OnBegin(GLenum, void*) {}

// Does nothing, yet must be registered: with an edge flag callback GLU sends separate triangles
// only, no fans or strips, and OnVertex relies on that when it groups by three.
void OnEdgeFlag(GLboolean, void*) {}

void OnVertex(void* vertex, void* data)
{
    TESStesselator& tess = *static_cast<TESStesselator*>(data);
    // The pointer is a vertex index in disguise and must not be dereferenced.
    tess.pending.push_back(int(reinterpret_cast<intptr_t>(vertex)));
    if (tess.pending.size() == 3)
    {
        tess.elements.insert(tess.elements.end(), tess.pending.begin(), tess.pending.end());
        tess.pending.clear();
    }
}

void OnEnd(void* data)
{
    static_cast<TESStesselator*>(data)->pending.clear();
}

void OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* data)
{
    TESStesselator& tess = *static_cast<TESStesselator*>(data);
    // With four contour vertices and one combined vertex already made, the new one gets index 5.
    // It goes into its own list because growing the input could move the storage GLU points into.
    const intptr_t index = intptr_t((tess.input.size() + tess.combined.size()) / 3);
    tess.combined.insert(tess.combined.end(), {coords[0], coords[1], 0.0});
    *out = reinterpret_cast<void*>(index);
}

void OnError(GLenum, void* data)
{
    static_cast<TESStesselator*>(data)->failed = true;
}

// z of (b - a) x (c - b): positive where a, b, c turn left.
double TurnAt(const std::vector<float>& v, int a, int b, int c)
{
    // Widened to double before subtracting, to lose less precision on nearly straight corners. The
    // points (0,0), (1,0), (1,1) give 1 * 1 - 0 * 0 = 1, a left turn.
    const double abx = double(v[b * 2]) - v[a * 2], aby = double(v[b * 2 + 1]) - v[a * 2 + 1];
    const double bcx = double(v[c * 2]) - v[b * 2], bcy = double(v[c * 2 + 1]) - v[b * 2 + 1];
    return abx * bcy - aby * bcx;
}

// The polygons, counter-clockwise, merged pairwise across shared edges while the union stays
// strictly convex and within polySize vertices; written polySize indices each, padded with -1.
void MergeTrianglesIntoConvexPolygons(TESStesselator& tess, int polySize)
{
    std::vector<std::vector<int>> polygons;
    for (size_t i = 0; i + 2 < tess.elements.size(); i += 3)
    {
        std::vector<int> triangle(tess.elements.begin() + i, tess.elements.begin() + i + 3);
        // GLU hands out either winding, and now and then a sliver of three points in a line,
        // which covers nothing and would block every merge across it.
        const double turn = TurnAt(tess.vertices, triangle[0], triangle[1], triangle[2]);
        if (turn == 0)
            continue;
        // Swapping two corners reverses the winding. The edge search and the convexity test below
        // both need every polygon to be counter-clockwise.
        if (turn < 0)
            std::swap(triangle[1], triangle[2]);
        polygons.push_back(triangle);
    }
    // Each polygon in turn swallows neighbours until none fits; a merge never spoils another
    // polygon's chances, so one pass suffices.
    std::vector<int> joined;
    for (size_t p = 0; p < polygons.size(); ++p)
    {
        // Each merge changes the outline and the list, so the search for a neighbour starts over
        // until a full pass finds none.
        for (bool grew = true; grew;)
        {
            grew = false;
            for (size_t q = 0; !grew && q < polygons.size(); ++q)
            {
                const std::vector<int>& a = polygons[p];
                const std::vector<int>& b = polygons[q];
                // The two ends of the shared edge are in both polygons and count once in the
                // union: two triangles make 3 + 3 - 2 = 4 vertices.
                if (q == p || a.size() + b.size() - 2 > size_t(polySize))
                    continue;
                for (size_t i = 0; !grew && i < a.size(); ++i)
                {
                    const int from = a[i], to = a[(i + 1) % a.size()];
                    // The shared edge runs the other way round in the neighbour.
                    size_t j = 0;
                    while (j < b.size() && !(b[j] == to && b[(j + 1) % b.size()] == from))
                        ++j;
                    if (j == b.size())
                        continue;
                    // The union starts at the edge's end, goes round the first polygon to the
                    // edge's start, then adds the neighbour's other vertices. For {0, 1, 2} and
                    // {2, 1, 3} with the edge from 1 to 2 this gives {2, 0, 1, 3}.
                    joined.clear();
                    for (size_t k = 0; k < a.size(); ++k)
                        joined.push_back(a[(i + 1 + k) % a.size()]);
                    for (size_t k = 2; k < b.size(); ++k)
                        joined.push_back(b[(j + k) % b.size()]);
                    // Only the two ends of the shared edge can have turned the wrong way.
                    const size_t n = joined.size();
                    const size_t atFrom = a.size() - 1;
                    const bool convex =
                        TurnAt(tess.vertices, joined[atFrom - 1], joined[atFrom], joined[(atFrom + 1) % n]) > 0 &&
                        TurnAt(tess.vertices, joined[n - 1], joined[0], joined[1]) > 0;
                    if (!convex)
                        continue;
                    polygons[p] = joined;
                    // From here on a and b no longer refer to the polygons compared; setting grew
                    // ends both loops before either is read again.
                    polygons.erase(polygons.begin() + long(q));
                    // Erasing an earlier entry moves the current polygon down by one.
                    if (q < p)
                        --p;
                    grew = true;
                }
            }
        }
    }
    // With a size of 4, a triangle that found no partner is stored as its three indices and one
    // -1.
    tess.elements.assign(polygons.size() * size_t(polySize), -1);
    for (size_t p = 0; p < polygons.size(); ++p)
        std::copy(polygons[p].begin(), polygons[p].end(), tess.elements.begin() + long(p * size_t(polySize)));
}
} // namespace

TESStesselator* tessNewTess(TESSalloc*)
{
    return VARAV_NEW(TESStesselator, kMemSprites)();
}

void tessDeleteTess(TESStesselator* tess)
{
    if (tess != nullptr)
        VARAV_DELETE(tess, kMemSprites);
}

void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count)
{
    // Only the first two floats of a vertex are read, so a larger size is accepted and the rest
    // ignored. The stride is in bytes.
    if (tess == nullptr || pointer == nullptr || count <= 0 || size < 2)
        return;
    // Contours stay after a run: a later run tessellates them again together with those added
    // since.
    tess->contourStarts.push_back(int(tess->input.size() / 3));
    const unsigned char* p = static_cast<const unsigned char*>(pointer);
    for (int i = 0; i < count; ++i, p += stride)
    {
        const float* v = reinterpret_cast<const float*>(p);
        tess->input.insert(tess->input.end(), {double(v[0]), double(v[1]), 0.0});
    }
}

int tessTesselate(TESStesselator* tess, int windingRule, int, int polySize, int vertexSize, const float*)
{
    // Arguments refused here or by the rule check below leave the previous result in place; later
    // failures leave it empty.
    if (tess == nullptr || polySize < 3 || polySize > kMaxPolygonSize || vertexSize != 2)
        return 0;
    static const GLenum kRules[] = {GLU_TESS_WINDING_ODD, GLU_TESS_WINDING_NONZERO, GLU_TESS_WINDING_POSITIVE, GLU_TESS_WINDING_NEGATIVE,
                                    GLU_TESS_WINDING_ABS_GEQ_TWO};
    if (windingRule < 0 || windingRule > 4)
        return 0;
    tess->elements.clear();
    tess->vertices.clear();
    tess->failed = false;
    GLUtesselator* glu = gluNewTess();
    if (glu == nullptr)
        return 0;
    gluTessCallback(glu, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&OnBegin));
    gluTessCallback(glu, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&OnEdgeFlag));
    gluTessCallback(glu, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
    gluTessCallback(glu, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&OnEnd));
    gluTessCallback(glu, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
    gluTessCallback(glu, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&OnError));
    gluTessProperty(glu, GLU_TESS_WINDING_RULE, kRules[windingRule]);
    // The input lies in the plane z = 0. Giving the normal spares GLU from estimating it and fixes
    // which direction counts as positive winding.
    gluTessNormal(glu, 0.0, 0.0, 1.0);
    tess->combined.clear();
    const size_t contourVertices = tess->input.size() / 3;
    gluTessBeginPolygon(glu, tess);
    for (size_t c = 0; c < tess->contourStarts.size(); ++c)
    {
        const int begin = tess->contourStarts[c];
        // A contour ends where the next begins, the last one at the vertex total: starts 0 and 4
        // with 7 vertices give 0 to 3 and 4 to 6.
        const int end = c + 1 < tess->contourStarts.size() ? tess->contourStarts[c + 1] : int(contourVertices);
        gluTessBeginContour(glu);
        for (int i = begin; i < end; ++i)
            gluTessVertex(glu, &tess->input[size_t(i) * 3], reinterpret_cast<void*>(intptr_t(i)));
        gluTessEndContour(glu);
    }
    gluTessEndPolygon(glu);
    gluDeleteTess(glu);
    // The vertices were cleared above and are not filled yet, so a failed run exposes neither
    // vertices nor elements.
    if (tess->failed)
    {
        tess->elements.clear();
        return 0;
    }
    // Appended for the conversion only, which puts the combined vertices at the indices OnCombine
    // handed out.
    tess->input.insert(tess->input.end(), tess->combined.begin(), tess->combined.end());
    tess->combined.clear();
    const size_t n = tess->input.size() / 3;
    tess->vertices.resize(n * 2);
    for (size_t i = 0; i < n; ++i)
    {
        tess->vertices[i * 2] = float(tess->input[i * 3]);
        tess->vertices[i * 2 + 1] = float(tess->input[i * 3 + 1]);
    }
    // Cuts the input back to the contours; otherwise the next run would take the combined vertices
    // for part of the last contour.
    tess->input.resize(contourVertices * 3);
    tess->polySize = polySize;
    // The merge reads the float vertices, so it has to follow the conversion. With a size of 3
    // GLU's triangles stay as delivered, in either winding.
    if (polySize > 3)
        MergeTrianglesIntoConvexPolygons(*tess, polySize);
    return 1;
}

int tessGetVertexCount(TESStesselator* tess)
{
    return tess != nullptr ? int(tess->vertices.size() / 2) : 0;
}

const float* tessGetVertices(TESStesselator* tess)
{
    // The pointer holds until the next run or the deletion of the tessellator.
    return tess != nullptr ? tess->vertices.data() : nullptr;
}

int tessGetElementCount(TESStesselator* tess)
{
    return tess != nullptr ? int(tess->elements.size() / size_t(tess->polySize)) : 0;
}

const int* tessGetElements(TESStesselator* tess)
{
    return tess != nullptr ? tess->elements.data() : nullptr;
}
