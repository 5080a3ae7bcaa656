/*
 * Gives the physics kit a capsule made from a radius, height, direction and centre, and keeps it
 * in step with the transform. GetScaledSize turns the local sizes into kit sizes and GetWorldPose
 * turns centre and direction into a pose; creating, resizing, placing and bounding the shape rest
 * on these two. Setters store the new value before they update the shape, because the update reads
 * the fields again. A changed size must also reach the CCD skeleton, which is built from the same
 * numbers.
 */
#include "Runtime/Physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/MatrixMultiply.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliderSupport.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

IMPLEMENT_OBJECT_CLASS(CapsuleCollider)
// Its stored numbers are checked by the class itself, with one line for what it put back.
REGISTER_STORED_VALUES_CHECKED_BY(CapsuleCollider, "CapsuleCollider::Transfer, Collider::CheckStoredCenter")
IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)

namespace
{
// Takes w as 1 and ignores the bottom row, so it suits only affine matrices such as the pose built
// by SetTR.
Vector3f MultiplyPoint(const Matrix4x4f& m, const Vector3f& p)
{
    return Vector3f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3),
                    m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3),
                    m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3));
}
}

CapsuleCollider::CapsuleCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Radius(0.5f), m_Height(1.0f), m_Direction(1), m_Center(0, 0, 0)
{
}

void CapsuleCollider::ResetToDefaults()
{
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0, 0, 0);
}

template <class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_Height, "m_Height", 0x800);
    transfer.Transfer(m_Direction, "m_Direction");
    TransferPhysicsVector3(transfer, m_Center, "m_Center", 0);
    // Chosen at compile time, so only a transfer that reads the stored form corrects values and a
    // write leaves them as they are. A direction outside 0 to 2 goes back to 1.
    if constexpr (IsStoredFormRead<TransferFunction>())
    {
        // Along x, y or z.
        m_StoredValues.Choice(m_Direction, "direction", 3, 1);
        CheckStoredCenter(m_Center);
    }
}

// Quarter turn about Z for 0, quarter turn about X for 2, half turn about X for the rest. The
// first lays the kit's Y axis along -X and the last along -Y; the sign does not matter because a
// capsule is the same from both ends. A direction out of range acts as 1.
Quaternionf CapsuleCollider::DirectionRotation(int direction)
{
    switch (direction)
    {
        case 0:
            return Quaternionf(0, 0, 0.70710677f, 0.70710677f);
        case 2:
            return Quaternionf(0.70710677f, 0, 0, 0.70710677f);
        default:
            return Quaternionf(1, 0, 0, -4.371139e-8f);
    }
}

// Radius 0.5 and height 2 under scale (2, 3, 1) give a radius of 1, a length of 6 and a cylinder
// of 6 - 2 = 4. When the caps use up the whole length, as with radius 0.5 and height 1, the
// cylinder stays at the minimum size instead of reaching zero or below. Mirrored scales count by
// their absolute value.
std::pair<float, float> CapsuleCollider::GetScaledSize()
{
    const Vector3f s = GetOwnTransform().GetLossyScale();
    const float scaledRadius = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    const float radius = std::max(scaledRadius, kMinimumColliderSize);
    const float length = std::max(std::fabs(m_Height * s.y), kMinimumColliderSize);
    return {radius, std::max(length - 2.0f * scaledRadius, kMinimumColliderSize)};
}

// The matrix carries no scale: the centre is already scaled by TransformPoint and the sizes by
// GetScaledSize. The direction's turn is applied first, then the transform's rotation.
Matrix4x4f CapsuleCollider::GetWorldPose()
{
    Transform& transform = GetOwnTransform();
    Matrix4x4f pose;
    pose.SetTR(transform.TransformPoint(m_Center), transform.GetRotation() * DirectionRotation(m_Direction));
    return pose;
}

AABB CapsuleCollider::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    const std::pair<float, float> size = GetScaledSize();
    const Matrix4x4f pose = GetWorldPose();
    // The box spans the two cap centres and is then grown by the radius on each axis. A radius of
    // 0.5 and a cylinder of 1 lying along X give end points at -0.5 and 0.5, so the extent is (1,
    // 0.5, 0.5).
    const Vector3f a = MultiplyPoint(pose, Vector3f(0, -size.second * 0.5f, 0));
    const Vector3f b = MultiplyPoint(pose, Vector3f(0, size.second * 0.5f, 0));
    const Vector3f min(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    const Vector3f max(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    const Vector3f grow(size.first, size.first, size.first);
    return AABB((min + max) * 0.5f, (max - min) * 0.5f + grow);
}

void CapsuleCollider::CreateShape(Rigidbody* ignore)
{
    // An earlier shape has to go first, or m_Shape would be overwritten while the old one still
    // exists.
    if (m_Shape != nullptr)
        Cleanup();
    PhysicsKit::CapsuleShapeDesc desc;
    const std::pair<float, float> size = GetScaledSize();
    desc.radius = size.first;
    desc.height = size.second;
    desc.flags = 0;
    CreateShapeCommon(desc, true, ignore);
}

void CapsuleCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    if (PhysicsKit::CapsuleShape* capsule = m_Shape->isCapsule())
    {
        const std::pair<float, float> size = GetScaledSize();
        capsule->setRadius(size.first);
        capsule->setHeight(size.second);
    }
    RefreshCCDSkeleton();
}

bool CapsuleCollider::GetRelativePose(Transform& own, Transform& body, Matrix4x4f& out)
{
    Matrix4x4f worldToBody;
    // The scale is left out on purpose, as the shape's sizes and centre are already in world
    // units; a scaled matrix would apply the body's scale twice.
    body.GetWorldToLocalMatrixNoScale(worldToBody);
    const Matrix4x4f world = GetWorldPose();
    MultiplyMatrices4x4(worldToBody.m_Data, world.m_Data, out.m_Data);
    return CheckPoseFinite(out);
}

void CapsuleCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    if (m_Shape != nullptr)
        UpdatePoseOnBody(changeMask);
    if (IsOnOwnStaticActor())
        SetGlobalPoseFromTransform();
    // Only a scale change alters the sizes; moves and turns are dealt with by the pose updates
    // above.
    if (changeMask & kScaleChanged)
        ScaleChanged();
}

void CapsuleCollider::SetGlobalPoseFromTransform()
{
    if (m_Shape == nullptr)
        return;
    // The capsule moves its own static actor; its shape stays at the actor's origin.
    Transform& transform = GetOwnTransform();
    // Built only for the finite check, so that a broken transform leaves the actor where it was.
    // The pose itself is sent as a position and a quaternion.
    const Matrix4x4f world = GetWorldPose();
    if (!CheckPoseFinite(world))
        return;
    PhysicsKit::Actor& actor = m_Shape->getActor();
    actor.setGlobalPosition(ToKitVector(transform.TransformPoint(m_Center)));
    const Quaternionf rotation = transform.GetRotation() * DirectionRotation(m_Direction);
    actor.setGlobalOrientationQuat(PhysicsKit::Quat(rotation.x, rotation.y, rotation.z, rotation.w));
}

PhysicsKit::CCDSkeleton* CapsuleCollider::CreateCCDSkeleton(float scale)
{
    const std::pair<float, float> size = GetScaledSize();
    const float a = size.first * scale;
    const float c = size.second * scale;
    const std::vector<Vector3f> vertices = {{0, -(a + c), 0}, {-a, -c, 0}, {0, -c, -a}, {a, -c, 0}, {0, -c, a},
                                            {-a, c, 0},       {0, c, -a},  {a, c, 0},   {0, c, a},  {0, a + c, 0}};
    // Sixteen triangles over ten points: a tip, two rings of four and the other tip. Each is wound
    // so that its normal points outwards, so keep the index order when changing the points.
    const std::vector<uint32_t> triangles = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 5, 6, 1, 6, 2,
                                             2, 6, 7, 2, 7, 3, 3, 7, 8, 3, 8, 4, 4, 8, 5, 4, 5, 1,
                                             9, 6, 5, 9, 7, 6, 9, 8, 7, 9, 5, 8};
    return CreatePrimitiveSkeleton(vertices, triangles);
}

void CapsuleCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    // The cylinder height depends on the radius.
    ScaleChanged();
    UpdateAttachedRigidbodyMass();
}

void CapsuleCollider::SetHeight(float height)
{
    if (height == m_Height)
        return;
    m_Height = height;
    if (m_Shape == nullptr)
        return;
    // The radius does not depend on the height, so only the cylinder is sent.
    if (PhysicsKit::CapsuleShape* capsule = m_Shape->isCapsule())
        capsule->setHeight(GetScaledSize().second);
    UpdateAttachedRigidbodyMass();
    RefreshCCDSkeleton();
}

void CapsuleCollider::SetDirection(int direction)
{
    if (direction == m_Direction)
        return;
    m_Direction = direction;
    // A new direction turns the shape but keeps its size, so a pose update is enough.
    TransformChanged(kColliderSettingChanged);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (center.x == m_Center.x && center.y == m_Center.y && center.z == m_Center.z)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kColliderSettingChanged | kPositionChanged | kRotationChanged);
}

void CapsuleCollider::AwakeAfterLoad(int awakeMode)
{
    if (m_Shape != nullptr)
    {
        // The mask below has no scale bit, so a shape that already exists must have its sizes
        // renewed here after new values were loaded.
        ScaleChanged();
        TransformChanged(kColliderSettingChanged | kPositionChanged | kRotationChanged);
    }
    Collider::AwakeAfterLoad(awakeMode);
}

void CapsuleCollider::ResetFromSurroundings()
{
    AABB bounds;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && CalculateColliderFitBounds(*gameObject, bounds))
    {
        // Extents are half sizes: an extent of (0.5, 1, 0.25) gives radius 0.5 and height 2. Going
        // through the setters updates an existing shape too.
        SetRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.z));
        SetHeight(bounds.m_Extent.y * 2.0f);
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(1.0f);
        SetCenter(Vector3f(0, 0, 0));
    }
}
