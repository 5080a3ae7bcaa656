/*
 * Turns a local centre and radius into a kit sphere shape and keeps that shape in step with the
 * transform. CreateShape builds it from the scaled radius; afterwards the setters, ScaleChanged
 * and TransformChanged edit the live shape instead of building it again. Both members hold
 * unscaled local values, and scale is applied on the way to the kit. Without a shape the setters
 * only store, and the next CreateShape uses what they left.
 */
#include "Runtime/Physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliderSupport.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

IMPLEMENT_OBJECT_CLASS(SphereCollider)
// Its stored numbers are checked by the class itself, with one line for what it put back.
REGISTER_STORED_VALUES_CHECKED_BY(SphereCollider, "SphereCollider::Transfer, Collider::CheckStoredCenter")
IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)

SphereCollider::SphereCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Radius(0.5f), m_Center(0, 0, 0)
{
}

void SphereCollider::ResetToDefaults()
{
    m_Radius = 0.5f;
    m_Center = Vector3f(0, 0, 0);
}

template <class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    TransferPhysicsVector3(transfer, m_Center, "m_Center", 0);
    // The check needs the centre already read, and it is compiled in only for reads of the stored
    // form.
    if constexpr (IsStoredFormRead<TransferFunction>())
        CheckStoredCenter(m_Center);
}

// A sphere cannot stretch, so the largest absolute scale component decides: radius 0.5 under scale
// (1, -3, 2) gives 1.5. A zero scale or radius ends at kMinimumColliderSize.
float SphereCollider::GetScaledRadius()
{
    const Vector3f s = GetOwnTransform().GetLossyScale();
    const float largest = std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
    return std::max(std::fabs(m_Radius * largest), kMinimumColliderSize);
}

// The matrix carries no scale: TransformPoint has already scaled the centre offset, and
// GetScaledRadius covers the size.
void SphereCollider::GetWorldPoseMatrix(Matrix4x4f& out)
{
    Transform& transform = GetOwnTransform();
    out.SetTR(transform.TransformPoint(m_Center), transform.GetRotation());
}

AABB SphereCollider::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    const float r = GetScaledRadius();
    return AABB(GetOwnTransform().TransformPoint(m_Center), Vector3f(r, r, r));
}

void SphereCollider::CreateShape(Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    PhysicsKit::SphereShapeDesc desc;
    desc.radius = GetScaledRadius();
    CreateShapeCommon(desc, true, ignore);
}

void SphereCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    if (PhysicsKit::SphereShape* sphere = m_Shape->isSphere())
        sphere->setRadius(GetScaledRadius());
    RefreshCCDSkeleton();
}

bool SphereCollider::GetRelativePose(Transform& own, Transform& body, Matrix4x4f& out)
{
    return GetRelativePoseWithCenter(own, body, m_Center, out);
}

void SphereCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    if (m_Shape != nullptr)
        UpdatePoseOnBody(changeMask);
    if (IsOnOwnStaticActor())
        SetGlobalPoseFromTransform();
    // Handled apart from the pose, because the pose updates above do not set the radius.
    if (changeMask & kScaleChanged)
        ScaleChanged();
}

void SphereCollider::SetGlobalPoseFromTransform()
{
    SetGlobalPoseFromCenter(m_Center);
}

PhysicsKit::CCDSkeleton* SphereCollider::CreateCCDSkeleton(float scale)
{
    // An octahedron approximates the sphere: six corners at distance a on the axes, eight faces of
    // three indices each. Index 0 is the bottom, 5 the top, 1 to 4 the ring between, and the faces
    // are wound outward.
    const float a = GetScaledRadius() * scale;
    const std::vector<Vector3f> vertices = {{0, -a, 0}, {-a, 0, 0}, {0, 0, -a}, {a, 0, 0}, {0, 0, a}, {0, a, 0}};
    const std::vector<uint32_t> triangles = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4};
    return CreatePrimitiveSkeleton(vertices, triangles);
}

void SphereCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    // The shape takes the new radius before mass and skeleton are refreshed, so that both
    // refreshes meet the new size.
    if (PhysicsKit::SphereShape* sphere = m_Shape->isSphere())
        sphere->setRadius(GetScaledRadius());
    UpdateAttachedRigidbodyMass();
    RefreshCCDSkeleton();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (center.x == m_Center.x && center.y == m_Center.y && center.z == m_Center.z)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kColliderSettingChanged | kPositionChanged | kRotationChanged);
}

void SphereCollider::AwakeAfterLoad(int awakeMode)
{
    if (m_Shape != nullptr)
    {
        // The mask below has no kScaleChanged, so without this call a loaded radius would not
        // reach the existing shape.
        ScaleChanged();
        TransformChanged(kColliderSettingChanged | kPositionChanged | kRotationChanged);
    }
    Collider::AwakeAfterLoad(awakeMode);
}

void SphereCollider::ResetFromSurroundings()
{
    AABB bounds;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && CalculateColliderFitBounds(*gameObject, bounds))
    {
        const Vector3f& e = bounds.m_Extent;
        // m_Extent is half a side, so extents (1, 2, 0.5) give radius 2: the sphere spans the
        // longest side.
        SetRadius(std::max(e.x, std::max(e.y, e.z)));
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetRadius(0.5f);
        SetCenter(Vector3f(0, 0, 0));
    }
}
