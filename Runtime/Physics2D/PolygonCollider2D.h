#pragma once
// Polygon colliders: an outline of one or more closed paths, concave or with holes, cut by the
// tessellator into convex pieces of at most 8 corners under the odd winding rule (the largest
// polygon Box2D takes), one fixture per piece, all of them the one collider's. The base class
// does the cutting; the concrete class keeps the paths and builds regular polygons.

#include "Runtime/GfxDevice/Polygon2D.h"
#include "Runtime/Physics2D/Collider2D.h"

class b2PolygonShape;

// The sprite a polygon fits itself to: the object's sprite renderer's, null for none. The
// module's entry installs the function; without one the polygon fits the bounds.
typedef const Sprite* (*PolygonCollider2DSpriteFunction)(Varav::GameObject& gameObject);
void SetPolygonCollider2DSpriteFunction(PolygonCollider2DSpriteFunction function);

// Replaces the polygon's paths by one regular polygon of the given number of sides, its first
// corner straight above the offset and the others clockwise.
void CreatePrimitivePolygon2D(int sides, const Vector2f& scale, const Vector2f& offset, Polygon2D& polygon);

class PolygonColliderBase2D : public Collider2D
{
    DECLARE_ABSTRACT_OBJECT_CLASS(PolygonColliderBase2D, Collider2D, 69)
public:
    PolygonColliderBase2D(MemoryLabel label, ObjectCreationMode mode);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

    // Nothing unless the first path has 3 points or more; later paths are not looked at for that.
    void CreateFixture(Physics2DBody* exclude) override;
    virtual const Polygon2D& GetPolygonData() const = 0;

    // The points of the path taken into body space, near-duplicates in a row welded; 0 when a point
    // is not finite or lands farther than 1e6 from the origin, which drops the whole path. The
    // output holds at least the path's size.
    static int TransformPath(const Polygon2D::TPath& path, const Matrix4x4f& matrix, Vector2f* out);
    // The convex pieces as polygon shapes in one block the caller frees with FreeShapes, their
    // addresses in shapes; null when no piece is accepted.
    static b2PolygonShape* DecomposePolygon(const Polygon2D& polygon, const Matrix4x4f& matrix,
                                            std::vector<const b2Shape*>& shapes);
    static void FreeShapes(b2PolygonShape* storage);
};

class PolygonCollider2D : public PolygonColliderBase2D
{
    DECLARE_OBJECT_CLASS(PolygonCollider2D, PolygonColliderBase2D, 60)
public:
    PolygonCollider2D(MemoryLabel label, ObjectCreationMode mode);

    void ResetToDefaults() override;
    void ResetFromSurroundings() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const Polygon2D& GetPolygonData() const override { return m_Poly; }
    Polygon2D& GetPolygon() { return m_Poly; }

    void CreatePrimitive(int sides, const Vector2f& scale, const Vector2f& offset);
    // One path of the points; the caller rebuilds.
    void SetPoints(const Vector2f* points, size_t count) { m_Poly.SetPoints(points, count); }
    // Rebuilds the fixtures, keeping contacts, after the paths changed.
    void RefreshShapes() { Recreate(true, nullptr); }
    int GetPathCount() const { return m_Poly.GetPathCount(); }
    int GetTotalPointCount() const { return int(m_Poly.GetTotalPointCount()); }

private:
    Polygon2D m_Poly;
};
