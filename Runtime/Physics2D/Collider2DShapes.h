#pragma once
// The three simple 2D colliders: a box of four corners, a circle, and an open line of edges.
// Each keeps its shape settings clamped, fits them to the object's renderer or mesh when asked,
// and rebuilds its fixtures, keeping contacts, when a setting changes.

#include <vector>

#include "Runtime/Physics2D/Collider2D.h"

class BoxCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(BoxCollider2D, Collider2D, 61)
public:
    BoxCollider2D(MemoryLabel label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ResetFromSurroundings() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void CreateFixture(Physics2DBody* exclude) override;

    const Vector2f& GetSize() const { return m_Size; }
    // Each side at least 0.0001.
    void SetSize(const Vector2f& size);
    const Vector2f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector2f& center);

private:
    Vector2f m_Size;
    Vector2f m_Center;
};

class CircleCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(CircleCollider2D, Collider2D, 58)
public:
    CircleCollider2D(MemoryLabel label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ResetFromSurroundings() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The radius grows with the larger of the object's x and y scales: a circle never turns into
    // an ellipse.
    void CreateFixture(Physics2DBody* exclude) override;

    float GetRadius() const { return m_Radius; }
    // Kept within [0.0001, 1e6]; rebuilds only a collider that has fixtures.
    void SetRadius(float radius);
    const Vector2f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector2f& center);

private:
    float m_Radius;
    Vector2f m_Center;
};

// Box2D's chains collide on one side only, so the line is built as one two-sided edge fixture per
// segment; it still counts as one shape.
class EdgeCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(EdgeCollider2D, Collider2D, 68)
public:
    EdgeCollider2D(MemoryLabel label, ObjectCreationMode mode);

    void ResetToDefaults() override;
    void ResetFromSurroundings() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Points closer than about 0.007 to the last kept one (in body space) are dropped.
    void CreateFixture(Physics2DBody* exclude) override;
    int GetShapeCount() const override { return GetFixtures().empty() ? 0 : 1; }
    void Refilter() override;

    const std::vector<Vector2f>& GetPoints() const { return m_Points; }
    // False, with nothing changed, for fewer than two points.
    bool SetPoints(const Vector2f* points, int count);
    int GetPointCount() const { return int(m_Points.size()); }
    int GetEdgeCount() const { return int(m_Points.size()) - 1; }

private:
    std::vector<Vector2f> m_Points;
};

// The bounds of a game object's renderer or mesh in its local space, for fitting colliders; the
// module's entry installs the function, and without one nothing fits.
typedef bool (*Collider2DFitBoundsFunction)(Varav::GameObject& gameObject, AABB& bounds);
void SetCollider2DFitBoundsFunction(Collider2DFitBoundsFunction function);
// Through the installed function; false without one.
bool CalculateCollider2DFitBounds(Varav::GameObject& gameObject, AABB& bounds);
