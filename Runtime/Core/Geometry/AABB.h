#pragma once
// Axis-aligned boxes as centre and extents (AABB) or as minimum and maximum (MinMaxAABB).

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"

class Matrix4x4f;

class AABB
{
public:
    Vector3f m_Center;
    Vector3f m_Extent;  // half sizes, never negative

    constexpr AABB() {}
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
    // Both ends inclusive.
    bool Contains(const Vector3f& point) const;
    void Encapsulate(const Vector3f& point);

    // Centre and extents 0; other subsystems read it as "no bounds".
    static const AABB zero;
};

class MinMaxAABB
{
public:
    Vector3f m_Min;
    Vector3f m_Max;

    // Starts empty: min +infinity, max -infinity.
    MinMaxAABB() { Init(); }
    MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit MinMaxAABB(const AABB& box) : m_Min(box.GetMin()), m_Max(box.GetMax()) {}

    void Init();
    // Empty when min is +infinity on every axis or max is -infinity on every axis.
    bool IsEmpty() const;
    void Encapsulate(const Vector3f& p)
    {
        m_Min = Min(m_Min, p);
        m_Max = Max(m_Max, p);
    }
    Vector3f GetCenter() const { return (m_Min + m_Max) * 0.5f; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5f; }
    AABB ToAABB() const { return AABB(GetCenter(), GetExtent()); }
};

// The nearest point of the box; a point inside or on the surface comes back unchanged with distance 0.
void CalculateClosestPointOnAABB(const Vector3f& point, const AABB& box, Vector3f& outPoint, float& outSqrDistance);
float CalculateSqrDistance(const Vector3f& point, const AABB& box);
// Corner i takes + on x with bit 0 of i, on y with bit 1, on z with bit 2.
void GetAABBCorners(const AABB& box, Vector3f corners[8]);
// Corners going around the min-z face, then the max-z face: (min, min), (max, min), (max, max), (min, max).
void GetMinMaxAABBCorners(const MinMaxAABB& box, Vector3f corners[8]);
void CombineMinMaxAABBs(MinMaxAABB& out, const MinMaxAABB& a, const MinMaxAABB& b);
void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out);
void TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out);
// A world box expressed in the frame of the pose.
void InverseTransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out);
// Bounds of the eight corners moved by the affine part of the matrix (no division by w).
void TransformAABBCornersToMinMax(const AABB& box, const Matrix4x4f& m, AABB& out);
float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c);
