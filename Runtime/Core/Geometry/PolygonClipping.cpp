/*
 * Clips polygons against planes and uses the result in two ways: to find the projected bounds of
 * clipped polygons, and to cut a frustum to a box and sweep the remaining points to the box's
 * surface. ClipPolygonAgainstPlane does the cutting and also collects the cut points, from which
 * the frustum code builds a new face after each plane. ClipParameterTest narrows a line's
 * parameter range one box side at a time. Both callers walk packed vertex arrays, with a separate
 * count per polygon.
 */
#include "Runtime/Core/Geometry/PolygonClipping.h"

#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <cmath>

// Walks the edges and keeps the part in front of the plane; points on the plane count as in front.
// Signed distances 1, 1, -1 turn a triangle into four vertices with two cuts. newCount is not
// reset but continued, so a caller can gather cuts from several polygons and must set it to 0
// first.
bool ClipPolygonAgainstPlane(int n, const Vector3f* v, const Plane& plane, uint8_t& outCount, Vector3f* out,
                             uint8_t& newCount, Vector3f* newVertices)
{
    if (n <= 2)
    {
        outCount = 0;
        return false;
    }

    int count = 0;
    bool iBehind = plane.GetDistanceToPoint(v[0]) < 0.0f;
    const bool firstBehind = iBehind;
    for (int i = 0; i < n; ++i)
    {
        int j = i + 1 == n ? 0 : i + 1;
        // The closing edge reuses the first vertex's side, so that vertex is classified once and
        // cannot get two different answers.
        bool jBehind = j == 0 ? firstBehind : plane.GetDistanceToPoint(v[j]) < 0.0f;
        if (iBehind != jBehind)
        {
            Vector3f cut;
            if (IntersectSegmentPlane(v[i], v[j], plane, &cut))
            {
                out[count++] = cut;
                newVertices[newCount++] = cut;
            }
        }
        if (!jBehind)
            out[count++] = v[j];
        iBehind = jBehind;
    }
    outCount = uint8_t(count);
    return count != 0;
}

// Narrows the range tEnter to tExit to the values of t with p * t <= q, and returns false when
// none remain. With p = 2 and q = 6, t is at most 3; with p = -2 it is at least -3. When p is
// almost 0, t has no influence and the sign of q decides.
bool ClipParameterTest(float& tEnter, float& tExit, float p, float q)
{
    if (p < -0.0000000001f)
    {
        float t = q / p;
        if (t > tExit)
            return false;
        if (t > tEnter)
            tEnter = t;
        return true;
    }
    if (p > 0.0000000001f)
    {
        float t = q / p;
        if (t < tEnter)
            return false;
        if (t < tExit)
            tExit = t;
        return true;
    }
    return q >= 0.0f;
}

namespace
{
const int kMaxPolygonVertices = 255;
}

// The box holds three minima followed by three maxima and is widened, not reset, so the caller
// must fill it beforehand.
void CalculateClippedPolygonsScreenBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount,
                                          const Plane& plane, const Matrix4x4f& m, float box[6])
{
    // Each polygon is projected as soon as it is clipped: no set of kept polygons needs to be held.
    // A polygon that is not convex may be cut on every edge, hence twice its vertices.
    Vector3f clipped[2 * kMaxPolygonVertices];
    Vector3f cuts[kMaxPolygonVertices];
    const Vector3f* polygon = vertices;
    for (int p = 0; p < polygonCount; ++p)
    {
        int n = counts[p];
        uint8_t outCount = 0, cutCount = 0;
        ClipPolygonAgainstPlane(n, polygon, plane, outCount, clipped, cutCount, cuts);
        // Advances by the input count even when nothing survived the clip, or later polygons would
        // start at the wrong vertex.
        polygon += n;
        for (int i = 0; i < outCount; ++i)
        {
            Vector3f s;
            if (!m.PerspectiveMultiplyPoint3(clipped[i], s))
                s = Vector3f::zero;
            for (int k = 0; k < 3; ++k)
            {
                // Two separate tests rather than an else, so that one point can set both ends of a
                // box passed in inverted.
                if (s[k] < box[k])
                    box[k] = s[k];
                if (s[k] > box[k + 3])
                    box[k + 3] = s[k];
            }
        }
    }
    // x and y are limited to the -1 to 1 screen range; depth is left as found.
    for (int k = 0; k < 2; ++k)
    {
        if (box[k] < -1.0f)
            box[k] = -1.0f;
        if (box[k + 3] > 1.0f)
            box[k + 3] = 1.0f;
    }
}

namespace
{
const int kMaxSetVertices = 256;
const int kMaxSetPolygons = 128;

struct PolygonSet
{
    Vector3f vertices[kMaxSetVertices];
    uint8_t counts[kMaxSetPolygons];
    int vertexCount;
    int polygonCount;
};
}  // namespace

void ClipFrustumAndExtrudeToBox(const Vector3f c[8], const Vector3f& direction, const MinMaxAABB& box,
                                std::vector<Vector3f>& out)
{
    static const int kQuads[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    // The normals point into the box, so the front side is the inside. With a minimum y of -2, a
    // point at y = -3 has distance -1 and is cut away.
    const Plane planes[6] = {
        Plane(0.0f, 1.0f, 0.0f, -box.m_Min.y), Plane(0.0f, -1.0f, 0.0f, box.m_Max.y),
        Plane(1.0f, 0.0f, 0.0f, -box.m_Min.x), Plane(-1.0f, 0.0f, 0.0f, box.m_Max.x),
        Plane(0.0f, 0.0f, 1.0f, -box.m_Min.z), Plane(0.0f, 0.0f, -1.0f, box.m_Max.z),
    };

    PolygonSet sets[2];
    PolygonSet* src = &sets[0];
    PolygonSet* dst = &sets[1];
    src->vertexCount = 0;
    src->polygonCount = 6;
    for (int q = 0; q < 6; ++q)
    {
        // Each face stores its own copy of its corners, 24 vertices in all, so points in the final
        // list can repeat.
        for (int k = 0; k < 4; ++k)
            src->vertices[src->vertexCount++] = c[kQuads[q][k]];
        src->counts[q] = 4;
    }

    Vector3f cuts[kMaxSetVertices];
    for (int p = 0; p < 6; ++p)
    {
        dst->vertexCount = 0;
        dst->polygonCount = 0;
        uint8_t cutCount = 0;
        const Vector3f* polygon = src->vertices;
        for (int i = 0; i < src->polygonCount; ++i)
        {
            int n = src->counts[i];
            // The buffers are fixed; a polygon whose clip might not fit (a convex one gains at most
            // one vertex, any polygon at most doubles) is dropped. Frustum faces stay far below.
            bool fits = dst->polygonCount < kMaxSetPolygons && dst->vertexCount + 2 * n <= kMaxSetVertices &&
                        cutCount + n <= kMaxSetVertices;
            uint8_t outCount = 0;
            if (fits && ClipPolygonAgainstPlane(n, polygon, planes[p], outCount, dst->vertices + dst->vertexCount,
                                                cutCount, cuts))
            {
                dst->counts[dst->polygonCount++] = outCount;
                dst->vertexCount += outCount;
            }
            polygon += n;
        }
        // The cut points close the solid again on this plane; after the last plane the cap is not needed.
        if (p < 5 && cutCount > 0 && dst->polygonCount < kMaxSetPolygons && dst->vertexCount + cutCount <= kMaxSetVertices)
        {
            for (int i = 0; i < cutCount; ++i)
                dst->vertices[dst->vertexCount++] = cuts[i];
            dst->counts[dst->polygonCount++] = cutCount;
        }
        // After the swap src holds the newest result, also once the last plane is done.
        PolygonSet* t = src;
        src = dst;
        dst = t;
    }

    if (src->polygonCount == 0)
        return;
    // Appends to the caller's list; each vertex adds itself and at most one swept point.
    out.reserve(out.size() + 2 * src->vertexCount);
    for (int i = 0; i < src->vertexCount; ++i)
    {
        const Vector3f& v = src->vertices[i];
        out.push_back(v);
        // The range starts at the vertex itself, and 1e30 stands for no limit yet.
        float tEnter = 0.0f, tExit = 1e30f;
        // Follows the line v - direction * t, against the direction, until it leaves the box. With
        // direction (0, 0, 1), v.z = 0 and a minimum z of -2, the first test sets tExit to 2 and
        // the added point lies at z = -2.
        if (ClipParameterTest(tEnter, tExit, direction.z, v.z - box.m_Min.z) &&
            ClipParameterTest(tEnter, tExit, -direction.z, box.m_Max.z - v.z) &&
            ClipParameterTest(tEnter, tExit, direction.y, v.y - box.m_Min.y) &&
            ClipParameterTest(tEnter, tExit, -direction.y, box.m_Max.y - v.y) &&
            ClipParameterTest(tEnter, tExit, direction.x, v.x - box.m_Min.x) &&
            ClipParameterTest(tEnter, tExit, -direction.x, box.m_Max.x - v.x))
            out.push_back(v - direction * tExit);
    }
}
