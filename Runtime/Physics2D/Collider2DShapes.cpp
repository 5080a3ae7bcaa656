/*
 * Each build takes the collider's settings from its local space into the space of the body
 * FindBody picks, makes local Box2D shapes from them and hands these to CreateFixtures. A build
 * that can't give a usable shape returns before that call and leaves the collider without
 * fixtures. Setters store the new value before they call Recreate, since the build reads the
 * fields. Fitting to the surroundings goes through one function pointer that all three colliders
 * share.
 */
#include "Runtime/Physics2D/Collider2DShapes.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Box2DGuard.h"
#include "Runtime/Physics2D/Physics2DTransfer.h"

IMPLEMENT_OBJECT_CLASS(BoxCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)
IMPLEMENT_OBJECT_CLASS(CircleCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)
IMPLEMENT_OBJECT_CLASS(EdgeCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(EdgeCollider2D)

namespace
{
const float kMinShapeSize2D = 0.0001f;
const float kMaxRadius2D = 1e6f;
const float kShapeSkin2D = 0.01f;
// The square of about 0.00709; the edge build compares it with squared distances and so needs no
// root.
const float kEdgeWeldSquared2D = 5.0249997e-5f;
Collider2DFitBoundsFunction gFitBounds2D = nullptr;

// Answers false and leaves bounds alone when there is no object or no installed function. The null
// test must stay ahead of the call, which dereferences the object.
bool FitBounds2D(Varav::GameObject* gameObject, AABB& bounds)
{
    return gameObject != nullptr && gFitBounds2D != nullptr && gFitBounds2D(*gameObject, bounds);
}

bool FiniteVector2D(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Zero and negative radii become 0.0001, not their absolute value, and 2e6 becomes 1e6.
float ClampedRadius2D(float radius)
{
    return std::clamp(radius, kMinShapeSize2D, kMaxRadius2D);
}

const Vector2f kDefaultEdgePoints2D[2] = {Vector2f(-0.5f, 0), Vector2f(0.5f, 0)};
}

void SetCollider2DFitBoundsFunction(Collider2DFitBoundsFunction function)
{
    gFitBounds2D = function;
}

bool CalculateCollider2DFitBounds(Varav::GameObject& gameObject, AABB& bounds)
{
    return FitBounds2D(&gameObject, bounds);
}

// Box.

BoxCollider2D::BoxCollider2D(MemoryLabel label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_Size(1, 1), m_Center(0, 0)
{
}

void BoxCollider2D::ResetToDefaults()
{
    Collider2D::Reset();
    m_Size = Vector2f(1, 1);
    m_Center = Vector2f(0, 0);
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // The test for finite numbers has to come first: std::max(NaN, 0.0001) answers NaN, so
    // clamping alone would let it through. One bad component resets both, while a finite (-2, 3)
    // becomes (0.0001, 3).
    if (!FiniteVector2D(m_Size))
        m_Size = Vector2f(1, 1);
    else
        m_Size = Vector2f(std::max(m_Size.x, kMinShapeSize2D), std::max(m_Size.y, kMinShapeSize2D));
    if (!FiniteVector2D(m_Center))
        m_Center = Vector2f(0, 0);
}

void BoxCollider2D::ResetFromSurroundings()
{
    AABB bounds;
    if (FitBounds2D(GetGameObjectPtr(), bounds))
    {
        // An extent is half a side, so extents of (1.5, 0.25) give a size of (3, 0.5). The depth
        // is dropped.
        m_Size = Vector2f(2 * bounds.m_Extent.x, 2 * bounds.m_Extent.y);
        m_Center = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
    }
    else
    {
        m_Size = Vector2f(1, 1);
        m_Center = Vector2f(0, 0);
    }
}

// Sizes and centres as Box2D takes them: a size of no number or of 0 fails its polygon's assertion.
const StoredFieldRange kBoxCollider2DRanges[] = {
    StoredFromTo("m_Size", kMinShapeSize2D, 1e6, 1.0),
    StoredFinite("m_Center", 0.0, 1e6),
};
REGISTER_STORED_FIELD_RANGES(BoxCollider2D, kBoxCollider2DRanges)

const StoredFieldRange kCircleCollider2DRanges[] = {
    StoredFromTo("m_Radius", kMinShapeSize2D, kMaxRadius2D, 0.5),
    StoredFinite("m_Center", 0.0, 1e6),
};
REGISTER_STORED_FIELD_RANGES(CircleCollider2D, kCircleCollider2DRanges)

const StoredFieldRange kEdgeCollider2DRanges[] = {
    StoredFinite("m_Points", 0.0, 1e6),
};
REGISTER_STORED_FIELD_RANGES(EdgeCollider2D, kEdgeCollider2DRanges)

template <class TransferFunction>
void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferVector2f(transfer, m_Size, "m_Size");
    TransferVector2f(transfer, m_Center, "m_Center");
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    if (size == m_Size)
        return;
    m_Size = Vector2f(std::max(size.x, kMinShapeSize2D), std::max(size.y, kMinShapeSize2D));
    Recreate(true, nullptr);
}

void BoxCollider2D::SetCenter(const Vector2f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    Recreate(true, nullptr);
}

// Transforms the four corners one by one instead of the centre and size, because rotation together
// with uneven scale can turn the box into a parallelogram, which a centre and a size could not
// describe.
void BoxCollider2D::CreateFixture(Physics2DBody* exclude)
{
    if (!IsGameObjectActive2D())
        return;
    Matrix4x4f matrix;
    b2Body* body = FindBody(exclude, matrix);
    if (body == nullptr)
        return;
    // With size (2, 1) and centre (0.5, 0), h is (1, 0.5) and the corners span (-0.5, -0.5) to
    // (1.5, 0.5) before the matrix is applied.
    const Vector2f h(m_Size.x * 0.5f, m_Size.y * 0.5f);
    const Vector2f& c = m_Center;
    const Vector2f corners[4] = {
        TransformPoint2D(matrix, Vector2f(c.x - h.x, c.y - h.y)), TransformPoint2D(matrix, Vector2f(c.x + h.x, c.y - h.y)),
        TransformPoint2D(matrix, Vector2f(c.x + h.x, c.y + h.y)), TransformPoint2D(matrix, Vector2f(c.x - h.x, c.y + h.y))};
    b2PolygonShape polygon;
    polygon.m_radius = kShapeSkin2D;
    // A false answer ends the build with no fixture added.
    if (!Box2DGuard::SetPolygon(polygon, corners, 4))
        return;
    b2FixtureDef definition;
    // Box2D clones the shape when it makes a fixture, so the polygon only has to live until
    // CreateFixtures returns.
    definition.shape = &polygon;
    CreateFixtures(definition, *body, nullptr, 0);
}

// Circle.

CircleCollider2D::CircleCollider2D(MemoryLabel label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_Radius(0.5f), m_Center(0, 0)
{
}

void CircleCollider2D::ResetToDefaults()
{
    Collider2D::Reset();
    m_Radius = 0.5f;
    m_Center = Vector2f(0, 0);
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = ClampedRadius2D(m_Radius);
    if (!FiniteVector2D(m_Center))
        m_Center = Vector2f(0, 0);
}

void CircleCollider2D::ResetFromSurroundings()
{
    AABB bounds;
    if (FitBounds2D(GetGameObjectPtr(), bounds))
    {
        // The larger half side becomes the radius: extents (1.5, 0.25) give 1.5. The circle need
        // not enclose the box; with extents (1, 1) the radius is 1 and the corners stay outside.
        m_Radius = ClampedRadius2D(std::max(bounds.m_Extent.x, bounds.m_Extent.y));
        m_Center = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
    }
    else
    {
        m_Radius = 0.5f;
        m_Center = Vector2f(0, 0);
    }
}

template <class TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    TransferVector2f(transfer, m_Center, "m_Center");
}

void CircleCollider2D::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = ClampedRadius2D(radius);
    // Without fixtures the new radius just waits in the field for the next build.
    if (!GetFixtures().empty())
        Recreate(true, nullptr);
}

void CircleCollider2D::SetCenter(const Vector2f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    Recreate(true, nullptr);
}

void CircleCollider2D::CreateFixture(Physics2DBody* exclude)
{
    if (!IsGameObjectActive2D())
        return;
    Matrix4x4f matrix;
    b2Body* body = FindBody(exclude, matrix);
    Transform* transform = GetOwnTransform2D();
    if (body == nullptr || transform == nullptr)
        return;
    // The matrix places the centre only; the radius takes its scale from the transform below.
    const Vector2f position = TransformPoint2D(matrix, m_Center);
    const Vector3f scale = transform->GetLossyScale();
    b2CircleShape circle;
    // Absolute values let a mirrored axis count by its size: radius 0.5 under scale (2, -3) gives
    // 1.5. The product is clamped again because the scale can push a stored radius out of range,
    // for example to 0 under a zero scale.
    circle.m_radius = ClampedRadius2D(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
    circle.m_p.Set(position.x, position.y);
    b2FixtureDef definition;
    definition.shape = &circle;
    CreateFixtures(definition, *body, nullptr, 0);
}

// Edge.

EdgeCollider2D::EdgeCollider2D(MemoryLabel label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_Points(kDefaultEdgePoints2D, kDefaultEdgePoints2D + 2)
{
}

void EdgeCollider2D::ResetToDefaults()
{
    Collider2D::Reset();
    m_Points.assign(kDefaultEdgePoints2D, kDefaultEdgePoints2D + 2);
}

void EdgeCollider2D::ResetFromSurroundings()
{
    AABB bounds;
    if (!FitBounds2D(GetGameObjectPtr(), bounds))
        return;
    if (bounds.m_Extent.x < kEdgeWeldSquared2D)
    {
        m_Points.assign(kDefaultEdgePoints2D, kDefaultEdgePoints2D + 2);
        return;
    }
    // A level line through the middle of the bounds: centre (1, 2) with an x extent of 3 gives
    // (-2, 2) to (4, 2).
    const Vector2f line[2] = {Vector2f(bounds.m_Center.x - bounds.m_Extent.x, bounds.m_Center.y),
                              Vector2f(bounds.m_Center.x + bounds.m_Extent.x, bounds.m_Center.y)};
    SetPoints(line, 2);
}

template <class TransferFunction>
void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The points pass through this list in both directions. Reading takes over whatever count was
    // stored, even one below two, so CreateFixture has to test the count itself.
    std::vector<StoredVector2f> stored(m_Points.size());
    for (size_t i = 0; i < m_Points.size(); ++i)
        stored[i] = StoredVector2f{m_Points[i].x, m_Points[i].y};
    transfer.Transfer(stored, "m_Points");
    if (TransferFunction::IsReading())
    {
        m_Points.resize(stored.size());
        for (size_t i = 0; i < stored.size(); ++i)
            m_Points[i] = Vector2f(stored[i].x, stored[i].y);
    }
}

// Keeps the points as given, close ones included; they are welded at each build because the
// distances depend on the matrix. The points must not lie inside m_Points, since vector::assign
// forbids a range of its own elements.
bool EdgeCollider2D::SetPoints(const Vector2f* points, int count)
{
    if (points == nullptr || count < 2)
        return false;
    m_Points.assign(points, points + count);
    Recreate(true, nullptr);
    return true;
}

void EdgeCollider2D::CreateFixture(Physics2DBody* exclude)
{
    if (!IsGameObjectActive2D() || m_Points.size() < 2)
        return;
    Matrix4x4f matrix;
    b2Body* body = FindBody(exclude, matrix);
    if (body == nullptr)
        return;
    std::vector<Vector2f> kept;
    kept.reserve(m_Points.size());
    for (const Vector2f& point : m_Points)
    {
        const Vector2f q = TransformPoint2D(matrix, point);
        // Each point is measured against the last kept one, not its neighbour, so small steps add
        // up: for x of 0, 0.005 and 0.01 the second is dropped (0.000025) and the third is kept
        // (0.0001). As the matrix comes first, a small scale can weld points that lie far apart
        // locally.
        if (kept.empty() || SqrMagnitude(q - kept.back()) > kEdgeWeldSquared2D)
            kept.push_back(q);
    }
    // The points may all weld into one, which leaves no segment to build.
    if (kept.size() < 2)
        return;
    for (size_t i = 1; i < kept.size(); ++i)
        if (!(SqrMagnitude(kept[i] - kept[i - 1]) >= kEdgeWeldSquared2D))
            return;
    // This list gets its full size at once and must not grow later, because shapes holds pointers
    // to its elements until CreateFixtures returns. Four kept points give three edges.
    std::vector<b2EdgeShape> edges(kept.size() - 1);
    std::vector<const b2Shape*> shapes(edges.size());
    for (size_t i = 0; i < edges.size(); ++i)
    {
        edges[i].SetTwoSided(b2Vec2(kept[i].x, kept[i].y), b2Vec2(kept[i + 1].x, kept[i + 1].y));
        edges[i].m_radius = kShapeSkin2D;
        shapes[i] = &edges[i];
    }
    b2FixtureDef definition;
    CreateFixtures(definition, *body, shapes.data(), int(shapes.size()));
}

// The base version reaches the first fixture only. Here each segment has its own, and the others
// would go on with their old filtering.
void EdgeCollider2D::Refilter()
{
    for (b2Fixture* fixture : GetFixtures())
        fixture->Refilter();
}
