/*
 * Implements the box operations: growing, merging, measuring distance, listing corners and moving
 * boxes between frames. The centre form suits distance tests and rotation, while the minimum and
 * maximum form suits accumulating points, so some functions convert between the two. Moving a box
 * gives an axis-aligned box around the moved one, so repeated moves can make it grow. The
 * transform functions write their output after the last read of the input box, which lets both be
 * the same object.
 */
#include "Runtime/Core/Geometry/AABB.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <limits>

// Constant initialisation lets static constructors in other source files read this value whatever
// order they run in.
constinit const AABB AABB::zero(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

bool AABB::Contains(const Vector3f& p) const
{
    for (int i = 0; i < 3; ++i)
        if (p[i] < m_Center[i] - m_Extent[i] || p[i] > m_Center[i] + m_Extent[i])
            return false;
    return true;
}

// Goes through minimum and maximum, since a new point usually moves the centre too. On one axis,
// centre 0 and extent 1 with a point at 3 give the range -1 to 3, hence centre 1 and extent 2.
void AABB::Encapsulate(const Vector3f& p)
{
    Vector3f min = Min(m_Center - m_Extent, p);
    Vector3f max = Max(m_Center + m_Extent, p);
    m_Center = (max + min) * 0.5f;
    m_Extent = (max - min) * 0.5f;
}

void MinMaxAABB::Init()
{
    // With inverted infinities the first encapsulated point becomes both minimum and maximum, with
    // no special case for an empty box.
    const float inf = std::numeric_limits<float>::infinity();
    m_Min = Vector3f(inf, inf, inf);
    m_Max = Vector3f(-inf, -inf, -inf);
}

bool MinMaxAABB::IsEmpty() const
{
    const float inf = std::numeric_limits<float>::infinity();
    return m_Min == Vector3f(inf, inf, inf) || m_Max == Vector3f(-inf, -inf, -inf);
}

void CalculateClosestPointOnAABB(const Vector3f& point, const AABB& box, Vector3f& outPoint, float& outSqrDistance)
{
    Vector3f d = point - box.m_Center;
    float sqrDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // Works per axis relative to the centre. With extent 1 and an offset of 3, the overshoot 2
        // adds 4 to the squared distance and the offset is clamped to 1.
        float e = box.m_Extent[i];
        if (d[i] < -e)
        {
            float delta = d[i] + e;
            sqrDistance += delta * delta;
            d[i] = -e;
        }
        else if (d[i] > e)
        {
            float delta = d[i] - e;
            sqrDistance += delta * delta;
            d[i] = e;
        }
    }
    // Returning the input itself avoids the rounding of centre + (point - centre).
    if (sqrDistance == 0.0f)
    {
        outPoint = point;
        outSqrDistance = 0.0f;
        return;
    }
    outPoint = box.m_Center + d;
    outSqrDistance = sqrDistance;
}

// Same sum as in CalculateClosestPointOnAABB without building the point; inside or on the surface
// it is 0.
float CalculateSqrDistance(const Vector3f& point, const AABB& box)
{
    Vector3f d = point - box.m_Center;
    float sqrDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        float e = box.m_Extent[i];
        if (d[i] < -e)
            sqrDistance += (d[i] + e) * (d[i] + e);
        else if (d[i] > e)
            sqrDistance += (d[i] - e) * (d[i] - e);
    }
    return sqrDistance;
}

void GetAABBCorners(const AABB& box, Vector3f corners[8])
{
    for (int i = 0; i < 8; ++i)
    {
        // For example i = 5, binary 101, gives +x, -y, +z.
        corners[i] = Vector3f((i & 1) ? box.m_Center.x + box.m_Extent.x : box.m_Center.x - box.m_Extent.x,
                              (i & 2) ? box.m_Center.y + box.m_Extent.y : box.m_Center.y - box.m_Extent.y,
                              (i & 4) ? box.m_Center.z + box.m_Extent.z : box.m_Center.z - box.m_Extent.z);
    }
}

void GetMinMaxAABBCorners(const MinMaxAABB& box, Vector3f corners[8])
{
    const Vector3f& lo = box.m_Min;
    const Vector3f& hi = box.m_Max;
    // This order differs from GetAABBCorners: corner 2 here is (max x, max y), there it is (min x,
    // max y). The two arrays are not interchangeable.
    corners[0] = Vector3f(lo.x, lo.y, lo.z);
    corners[1] = Vector3f(hi.x, lo.y, lo.z);
    corners[2] = Vector3f(hi.x, hi.y, lo.z);
    corners[3] = Vector3f(lo.x, hi.y, lo.z);
    corners[4] = Vector3f(lo.x, lo.y, hi.z);
    corners[5] = Vector3f(hi.x, lo.y, hi.z);
    corners[6] = Vector3f(hi.x, hi.y, hi.z);
    corners[7] = Vector3f(lo.x, hi.y, hi.z);
}

void CombineMinMaxAABBs(MinMaxAABB& out, const MinMaxAABB& a, const MinMaxAABB& b)
{
    // Starts empty, so two empty inputs give an empty box, and being a local copy it lets out be a
    // or b.
    MinMaxAABB result;
    if (!a.IsEmpty())
        result = a;
    if (!b.IsEmpty())
    {
        result.m_Min = Min(result.m_Min, Min(b.m_Min, b.m_Max));
        result.m_Max = Max(result.m_Max, Max(b.m_Min, b.m_Max));
    }
    out = result;
}

// Half sizes of the axis-aligned box around a rotated box. The absolute values pick the farthest
// corner on each axis; without them negative matrix entries would cancel positive ones. Turning
// extents (1, 1, 0) by 45 degrees about z gives about 1.414 on x and y.
template <class M>
static Vector3f RotatedExtents(const M& m, const Vector3f& extent)
{
    Vector3f out;
    for (int i = 0; i < 3; ++i)
        out[i] = std::fabs(m.Get(i, 0) * extent.x) + std::fabs(m.Get(i, 1) * extent.y) + std::fabs(m.Get(i, 2) * extent.z);
    return out;
}

void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    Vector3f extent = RotatedExtents(m, box.m_Extent);
    out.m_Center = m.MultiplyPoint3(box.m_Center);
    out.m_Extent = extent;
}

void TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix(rotation, r);
    Vector3f extent = RotatedExtents(r, box.m_Extent);
    out.m_Center = position + r.MultiplyVector3(box.m_Center);
    out.m_Extent = extent;
}

void InverseTransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    // The conjugate undoes the rotation only for a unit quaternion. The position is subtracted
    // before rotating, the reverse of the forward transform.
    QuaternionToMatrix(Conjugate(rotation), r);
    Vector3f extent = RotatedExtents(r, box.m_Extent);
    out.m_Center = r.MultiplyVector3(box.m_Center - position);
    out.m_Extent = extent;
}

void TransformAABBCornersToMinMax(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    Vector3f corners[8];
    GetAABBCorners(box, corners);
    MinMaxAABB bounds;
    for (const Vector3f& c : corners)
        bounds.Encapsulate(m.MultiplyPoint3(c));
    out = bounds.ToAABB();
}

float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // The cross product's length is the parallelogram's area, so legs of 3 and 4 at a right angle
    // give 12 and then 6. Points on one line give 0.
    return 0.5f * Magnitude(Cross(b - a, c - a));
}
