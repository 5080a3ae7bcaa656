/*
 * Keeps a collider's Box2D fixtures in step with its game object: whether it is active and
 * enabled, which rigid body it hangs on, its trigger flag and its transform. Changes mostly go
 * through Recreate, which tears the old fixtures down with Cleanup and asks CreateFixture for new
 * ones. FindBody supplies the body and the shape matrix, and CreateFixtures turns shapes into
 * entries of m_Fixtures. FindBody also sets m_OnGroundBody, which Cleanup and GetAttachedRigidbody
 * read to know whether the body has an owner.
 */
#include "Runtime/Physics2D/Collider2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Math/MatrixMultiply.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Box2DGuard.h"
#include "Runtime/Physics2D/Physics2DBody.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

IMPLEMENT_OBJECT_CLASS(Collider2D)
IMPLEMENT_OBJECT_SERIALIZE(Collider2D)

namespace
{
const int kBodyClassIDForColliders2D = 50;
const float kDefaultFixtureFriction2D = 0.4f;
const float kPolygonWeldSquared2D = 0.0025f;
const float kFloatEpsilon2D = 1.1920929e-7f;
const float kMinHullEdgeSquared2D = 1.4210855e-14f;

void OnCollider2DTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Collider2D*>(receiver)->TransformChanged(static_cast<int>(data.data));
}

void OnCollider2DLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Collider2D*>(receiver)->Refilter();
}

// The rigid body a game object carries when it may take fixtures now.
Physics2DBody* UsableBodyOn2D(Varav::GameObject& gameObject, Physics2DBody* exclude)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // The first component of the body class decides: when it is excluded, inactive or without
        // a Box2D body, the answer is null and later components are not looked at.
        if (!IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), kBodyClassIDForColliders2D))
            continue;
        Physics2DBody* body = dynamic_cast<Physics2DBody*>(gameObject.GetComponentPtrAtIndex(i));
        if (body == nullptr || body == exclude || !gameObject.IsActive() || body->GetBox2DBody() == nullptr)
            return nullptr;
        return body;
    }
    return nullptr;
}

float Cross2D(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

// Box2D's own box of a shape child carries the skin of edges and polygons; colliders report it
// without.
b2AABB ComputeChildAABB2D(const b2Shape& shape, int child, const b2Transform& transform)
{
    b2AABB box;
    shape.ComputeAABB(&box, transform, child);
    if (shape.GetType() == b2Shape::e_edge || shape.GetType() == b2Shape::e_polygon)
    {
        // With a radius of 0.01, a square from -1 to 1 has a Box2D box from -1.01 to 1.01, and
        // this brings it back. A circle keeps its radius, which is its real size.
        const b2Vec2 skin(shape.m_radius, shape.m_radius);
        box.lowerBound += skin;
        box.upperBound -= skin;
    }
    return box;
}

// A fixture that Box2D would not let go of now is made inert instead: nothing points back at the
// collider and nothing collides with it.
void DisownFixture2D(b2Fixture& fixture)
{
    fixture.GetUserData().pointer = 0;
    fixture.SetSensor(true);
    b2Filter none;
    none.maskBits = 0;
    fixture.SetFilterData(none);
}
}

bool IsValidPolygon2D(const Vector2f* points, int count)
{
    Vector2f kept[8];
    return ValidPolygonPoints2D(points, count, kept) > 0;
}

// Welds near points, wraps a convex hull around the rest and tests its edges and area. Returns the
// number of welded points, not of hull corners, or 0 for a refusal. The kept array needs room for
// 8 points and may be partly written even on refusal.
int ValidPolygonPoints2D(const Vector2f* points, int count, Vector2f* kept)
{
    if (points == nullptr || count < 3 || count > 8)
        return 0;
    int m = 0;
    for (int i = 0; i < count; ++i)
    {
        bool unique = true;
        // The first point of a close group stays: after (0, 0), a point (0.04, 0) has squared
        // distance 0.0016 and is dropped, while (0.06, 0) gives 0.0036 and is kept.
        for (int j = 0; j < m && unique; ++j)
            unique = !(SqrMagnitude(points[i] - kept[j]) < kPolygonWeldSquared2D);
        if (unique)
            kept[m++] = points[i];
    }
    if (m < 3)
        return 0;

    // The rightmost point, the lowest on a tie, is sure to be a hull corner, so the walk can start
    // and end there.
    int start = 0;
    for (int i = 1; i < m; ++i)
        if (kept[i].x > kept[start].x || (kept[i].x == kept[start].x && kept[i].y < kept[start].y))
            start = i;
    int hull[8];
    int hullCount = 0;
    int current = start;
    for (;;)
    {
        // Bounds the writes to hull and ends a walk that does not come back to its start. A full
        // octagon still passes, as it leaves at the break below before this test runs again.
        if (hullCount == 8)
            return 0;
        hull[hullCount++] = current;
        int next = 0;
        for (int j = 1; j < m; ++j)
        {
            if (next == current)
            {
                next = j;
                continue;
            }
            const Vector2f r = kept[next] - kept[current];
            const Vector2f v = kept[j] - kept[current];
            const float c = Cross2D(r, v);
            // A negative cross product means j lies to the right of the current edge, so the hull
            // runs counter-clockwise. On a straight line the farther point wins, and the middle
            // one is no corner. For (0, 0), (2, 0), (0, 2) the walk goes (2, 0), (0, 2), (0, 0).
            if (c < 0 || (c == 0 && SqrMagnitude(v) > SqrMagnitude(r)))
                next = j;
        }
        current = next;
        if (current == start)
            break;
    }
    if (hullCount < 3)
        return 0;

    // The area as Box2D computes it before it asserts on it: triangles fanned from the first
    // corner. Summed from the origin instead, points far from it cancel out to an area Box2D's
    // own sum does not reach, and Box2D aborts the process.
    const Vector2f& first = kept[hull[0]];
    float area = 0;
    for (int i = 0; i < hullCount; ++i)
    {
        const Vector2f& a = kept[hull[i]];
        const Vector2f& b = kept[hull[(i + 1) % hullCount]];
        if (!(SqrMagnitude(b - a) > kMinHullEdgeSquared2D))
            return 0;
        // Counter-clockwise corners add up to a positive area: (2, 0), (0, 2), (0, 0) contribute
        // 0, 2 and 0.
        area += Cross2D(a - first, b - first) * 0.5f;
    }
    return std::isfinite(area) && area > kFloatEpsilon2D ? m : 0;
}

Vector2f TransformPoint2D(const Matrix4x4f& matrix, const Vector2f& point)
{
    const Vector3f p = matrix.MultiplyPoint3(Vector3f(point.x, point.y, 0));
    return Vector2f(p.x, p.y);
}

Physics2DBody* FindAttachedRigidbody2D(Transform& transform, Physics2DBody* exclude)
{
    // Starts at the transform itself and applies the same test as FindBody, so TransformChanged
    // can compare the answer with the body the fixtures sit on.
    for (Transform* t = &transform; t != nullptr; t = t->GetParent())
        if (Varav::GameObject* gameObject = t->GetGameObjectPtr())
            if (Physics2DBody* body = UsableBodyOn2D(*gameObject, exclude))
                return body;
    return nullptr;
}

Collider2D::Collider2D(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_IsTrigger(false), m_OnGroundBody(false)
{
}

// The records go first: the fixtures' removal must not ask a half torn-down game object anything.
Collider2D::~Collider2D()
{
    if (Physics2DManager* manager = GetPhysics2DManager())
    {
        manager->RemoveColliderContacts(*this);
        manager->RemoveIgnoredPairs(*this);
    }
    Cleanup(false);
}

void Collider2D::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChanged, &OnCollider2DTransformChanged, kMessageParameterInt);
    RegisterMessageCallback(kClassID, kOnLayersChanged, &OnCollider2DLayersChanged, 0);
}

void Collider2D::Reset()
{
    m_Material = PPtr<PhysicsMaterial2D>();
    m_IsTrigger = false;
}

template <class TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Align();
}

// The concrete colliders' transfers start with this one, from their own files.
template void Collider2D::Transfer(BinaryReadTransfer&);
template void Collider2D::Transfer(BinaryWriteTransfer&);
template void Collider2D::Transfer(ReferenceRemapTransfer&);
template void Collider2D::Transfer(TypeTreeTransfer&);

bool Collider2D::IsGameObjectActive2D()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

Transform* Collider2D::GetOwnTransform2D()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
}

void Collider2D::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (IsGameObjectActive2D())
        Recreate(false, nullptr);
}

void Collider2D::Deactivate(int operation)
{
    Super::Deactivate(operation);
    Cleanup(false);
    if (Physics2DManager* manager = GetPhysics2DManager())
    {
        manager->RemoveColliderContacts(*this);
        manager->RemoveIgnoredPairs(*this);
    }
}

void Collider2D::CreateFixtureIfMissing()
{
    if (m_Fixtures.empty())
        CreateFixture(nullptr);
}

void Collider2D::Recreate(bool keepContacts, Physics2DBody* exclude)
{
    if (!IsGameObjectActive2D())
    {
        Cleanup(false);
        return;
    }
    // An inactive or disabled collider ends up without fixtures, and contacts are kept only when
    // new fixtures are about to be asked for.
    Cleanup(keepContacts && GetEnabled());
    if (GetEnabled())
        CreateFixture(exclude);
}

void Collider2D::Cleanup(bool keepContacts)
{
    if (!m_Fixtures.empty())
    {
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->InvalidateColliderContacts(*this, keepContacts ? 4 : 0);
        // The body and its owner are read before the fixtures go, because the first fixture is the
        // only way to reach them.
        b2Body* body = m_Fixtures.front()->GetBody();
        Physics2DBody* owner =
            m_OnGroundBody || body == nullptr ? nullptr : reinterpret_cast<Physics2DBody*>(body->GetUserData().pointer);
        if (body != nullptr)
            for (b2Fixture* fixture : m_Fixtures)
                if (!Box2DGuard::DestroyFixture(*body, fixture))
                    DisownFixture2D(*fixture);
        std::vector<b2Fixture*>().swap(m_Fixtures);
        if (owner != nullptr && !keepContacts)
            owner->UpdateMassData();
    }
    m_OnGroundBody = false;
}

// Drops the pointers without touching Box2D or the contact records, so it fits only when the
// fixtures are destroyed by other means; otherwise they would still point at this collider.
void Collider2D::ForgetFixtures()
{
    std::vector<b2Fixture*>().swap(m_Fixtures);
    m_OnGroundBody = false;
}

// Chooses the body for the fixtures and writes the matrix from collider space to that body's
// space. The object's own body comes first, then the nearest ancestor's, then the ground body. It
// updates m_OnGroundBody as it goes, so the fixtures must then be built on the body it returns.
b2Body* Collider2D::FindBody(Physics2DBody* exclude, Matrix4x4f& matrix)
{
    Transform* transform = GetOwnTransform2D();
    if (transform == nullptr)
    {
        matrix.SetIdentity();
        m_OnGroundBody = true;
        return GetPhysics2DGroundBody();
    }
    if (Physics2DBody* own = UsableBodyOn2D(GetGameObject(), exclude))
    {
        // The body already carries position and rotation, so only the scale is left for the shape.
        matrix.SetScale(transform->GetLossyScale());
        m_OnGroundBody = false;
        return own->GetBox2DBody();
    }
    for (Transform* ancestor = transform->GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        Varav::GameObject* gameObject = ancestor->GetGameObjectPtr();
        Physics2DBody* body = gameObject != nullptr ? UsableBodyOn2D(*gameObject, exclude) : nullptr;
        if (body == nullptr)
            continue;
        Matrix4x4f toBody, toWorld;
        // A Box2D body has no scale, so the ancestor's is left out of this inverse and stays in
        // the shape. With the ancestor at (10, 0), unrotated and scaled by 2, a child at local (1,
        // 0) is at world x 12 and lands at x 2 on the body.
        ancestor->GetWorldToLocalMatrixNoScale(toBody);
        transform->GetLocalToWorldMatrix(toWorld);
        MultiplyMatrices4x4(toBody.m_Data, toWorld.m_Data, matrix.m_Data);
        m_OnGroundBody = false;
        return body->GetBox2DBody();
    }
    transform->GetLocalToWorldMatrix(matrix);
    m_OnGroundBody = true;
    return GetPhysics2DGroundBody();
}

// Fills in what the fixtures share, then builds one per shape, or a single one from the shape
// already in the definition when shapes is null. Shapes the guard refuses are skipped, so
// m_Fixtures may end up shorter than shapeCount, or empty.
void Collider2D::CreateFixtures(b2FixtureDef& definition, b2Body& body, const b2Shape* const* shapes, int shapeCount)
{
    if (!IsGameObjectActive2D() || !GetEnabled())
        return;
    float friction = kDefaultFixtureFriction2D;
    float restitution = 0;
    // The collider's own material wins, then the default from the settings, then friction 0.4 with
    // no bounce.
    const PhysicsMaterial2D* material = m_Material;
    if (material == nullptr)
        if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
            material = settings->GetDefaultMaterial();
    if (material != nullptr)
    {
        friction = material->GetFriction();
        restitution = material->GetBounciness();
    }
    definition.friction = friction;
    definition.restitution = restitution;
    definition.restitutionThreshold = GetPhysics2DSolverValues().velocityThreshold;
    definition.density = 1.0f;
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    definition.isSensor = m_IsTrigger;

    if (shapes != nullptr)
    {
        m_Fixtures.reserve(size_t(shapeCount));
        for (int i = 0; i < shapeCount; ++i)
        {
            definition.shape = shapes[i];
            if (b2Fixture* fixture = Box2DGuard::CreateFixture(body, definition))
                m_Fixtures.push_back(fixture);
        }
    }
    else if (b2Fixture* fixture = Box2DGuard::CreateFixture(body, definition))
        m_Fixtures.push_back(fixture);

    if (Physics2DBody* owner = reinterpret_cast<Physics2DBody*>(body.GetUserData().pointer))
        owner->UpdateMassData();
}

// Null as well for a collider without fixtures, even if a body sits above it in the hierarchy.
Physics2DBody* Collider2D::GetAttachedRigidbody() const
{
    if (m_OnGroundBody || m_Fixtures.empty())
        return nullptr;
    return reinterpret_cast<Physics2DBody*>(m_Fixtures.front()->GetBody()->GetUserData().pointer);
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    if (IsGameObjectActive2D() && GetEnabled())
        Recreate(false, nullptr);
}

void Collider2D::SetMaterial(const PPtr<PhysicsMaterial2D>& material)
{
    m_Material = material;
}

void Collider2D::TransformChanged(int changeMask)
{
    const Physics2DManager* manager = GetPhysics2DManager();
    if (manager != nullptr && !manager->GetTransformMessagesEnabled())
        return;
    // Bit 0x20 alone rebuilds only when the search finds another body than the one in use. Bits
    // 0x1, 0x2 and 0x8 rebuild regardless, because the shapes are built from the transform.
    if (changeMask & 0x20)
    {
        Transform* transform = GetOwnTransform2D();
        Physics2DBody* found = transform != nullptr ? FindAttachedRigidbody2D(*transform, nullptr) : nullptr;
        if (found != GetAttachedRigidbody())
        {
            Recreate(true, nullptr);
            return;
        }
    }
    if (changeMask & (0x1 | 0x2 | 0x8))
        Recreate(true, nullptr);
}

void Collider2D::Refilter()
{
    if (!m_Fixtures.empty())
        m_Fixtures.front()->Refilter();
}

// Takes a world space point. In Box2D edges and chains contain no point, so they never match.
bool Collider2D::OverlapPoint(const Vector2f& point)
{
    if (!IsGameObjectActive2D())
        return false;
    const b2Vec2 p(point.x, point.y);
    for (b2Fixture* fixture : m_Fixtures)
        if (fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), p))
            return true;
    return false;
}

AABB Collider2D::GetBounds()
{
    Transform* transform = GetOwnTransform2D();
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    if (m_Fixtures.empty())
        return AABB(p, Vector3f(0, 0, 0));
    const b2Transform& xf = m_Fixtures.front()->GetBody()->GetTransform();
    bool first = true;
    // Shapes without children leave the bounds a point at the body.
    b2AABB merged;
    merged.lowerBound = merged.upperBound = xf.p;
    for (b2Fixture* fixture : m_Fixtures)
    {
        const b2Shape& shape = *fixture->GetShape();
        for (int child = 0; child < shape.GetChildCount(); ++child)
        {
            const b2AABB box = ComputeChildAABB2D(shape, child, xf);
            // The first box replaces the starting point instead of being combined with it, or the
            // bounds would stretch to the body's origin.
            if (first)
                merged = box;
            else
                merged.Combine(box);
            first = false;
        }
    }
    const b2Vec2 lower = merged.lowerBound, upper = merged.upperBound;
    // AABB takes a centre and half sizes: corners (1, 2) and (5, 4) become centre (3, 3) and
    // extents (2, 1). The box is flat, at the transform's z.
    return AABB(Vector3f((lower.x + upper.x) / 2, (lower.y + upper.y) / 2, p.z),
                Vector3f((upper.x - lower.x) / 2, (upper.y - lower.y) / 2, 0));
}
