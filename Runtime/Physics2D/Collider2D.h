#pragma once
// The abstract base of the 2D colliders. A collider turns its shape into Box2D fixtures on the
// body of the nearest active 2D rigid body on its game object or above it, or on the world's
// ground body when there is none. Box2D bodies have no scale and live in the plane, so every shape
// is taken into its body's space by a matrix from the transforms (FindBody); the concrete classes
// apply it to their points. A collider has fixtures exactly while its game object is active, it
// is enabled and its last build succeeded. Every fixture's user data is its collider. Main thread
// only.

#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2f.h"

class b2Body;
class b2Fixture;
class b2Shape;
struct b2FixtureDef;
class Physics2DBody;
class PhysicsMaterial2D;
class Transform;

// Whether Box2D's hull builder takes the points as they are: 3 to 8 points that stay at least 3
// after welding those closer than 0.05, whose hull has no edge shorter than float epsilon and an
// area above it.
bool IsValidPolygon2D(const Vector2f* points, int count);
// The same test, answering the welded points (into kept, room for 8) and their count, 0 when the
// test fails. Box2D is to be handed these, not the points as given: its own, finer welding keeps
// points that these dropped, and on those its hull builder can run past its corner limit or
// reach a smaller area, and abort the process.
int ValidPolygonPoints2D(const Vector2f* points, int count, Vector2f* kept);

class Collider2D : public Behaviour
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Collider2D, Behaviour, 53)
public:
    Collider2D(MemoryLabel label, ObjectCreationMode mode);
    ~Collider2D() override;

    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override { Reset(); }
    void Reset();
    void Deactivate(int operation) override;
    void AddToManagers() override { CreateFixtureIfMissing(); }
    void RemoveFromManagers() override { Cleanup(false); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Builds the shape's fixtures against the body FindBody picks, leaving out the excluded body.
    virtual void CreateFixture(Physics2DBody* exclude) = 0;
    void CreateFixtureIfMissing();
    // Drops the fixtures and builds them anew; with keepContacts the touching pairs carry over.
    void Recreate(bool keepContacts, Physics2DBody* exclude);
    void Cleanup(bool keepContacts);
    // The body the fixtures go on and the matrix from the collider's local space to that body's.
    b2Body* FindBody(Physics2DBody* exclude, Matrix4x4f& matrix);
    // Puts the shapes (or, without a list, the definition's own shape) on the body with the
    // collider's material, sensor flag and user data.
    void CreateFixtures(b2FixtureDef& definition, b2Body& body, const b2Shape* const* shapes, int shapeCount);
    void TransformChanged(int changeMask);
    // Makes Box2D filter the collider's contacts again (its first fixture).
    virtual void Refilter();
    // The world is being deleted with the fixtures in it.
    void ForgetFixtures();

    Physics2DBody* GetAttachedRigidbody() const;
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    PPtr<PhysicsMaterial2D> GetMaterial() const { return m_Material; }
    // Reaches the fixtures at their next rebuild.
    void SetMaterial(const PPtr<PhysicsMaterial2D>& material);
    virtual int GetShapeCount() const { return int(m_Fixtures.size()); }
    const std::vector<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    bool IsOnGroundBody() const { return m_OnGroundBody; }
    bool OverlapPoint(const Vector2f& point);
    // The box of the fixtures without Box2D's polygon skin; a point box at the transform without
    // fixtures.
    AABB GetBounds();

protected:
    bool IsGameObjectActive2D();
    Transform* GetOwnTransform2D();

private:
    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger;
    bool m_OnGroundBody;
    std::vector<b2Fixture*> m_Fixtures;
};

// The nearest active 2D rigid body with a Box2D body on the collider's game object or above it.
Physics2DBody* FindAttachedRigidbody2D(Transform& transform, Physics2DBody* exclude);
// Where a local point (x, y) of a collider lands in its body's space.
Vector2f TransformPoint2D(const Matrix4x4f& matrix, const Vector2f& point);
