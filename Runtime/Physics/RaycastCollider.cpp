/*
 * Keeps a thin kit capsule in step with a centre, a length and the object's transform.
 * GetWorldPose and GetScaledLength derive the capsule's pose and height from these, and shape
 * creation, setters and transform changes all go through them. The setters store their value first
 * and then, if a shape exists, push it through TransformChanged, which places the shape either
 * within its body or as an actor of its own.
 */
#include "Runtime/Physics/RaycastCollider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/MatrixMultiply.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

IMPLEMENT_OBJECT_CLASS(RaycastCollider)
// Its stored numbers are checked by the class itself, with one line for what it put back.
REGISTER_STORED_VALUES_CHECKED_BY(RaycastCollider, "RaycastCollider::Transfer, Collider::CheckStoredCenter")
IMPLEMENT_OBJECT_SERIALIZE(RaycastCollider)

namespace
{
const uint32_t kProbeShapeFlags = 0x120008;
const float kProbeRadius = 0.00001f;
const float kTriggerProbeRadius = 0.05f;
const float kMinimumLength = 0.00001f;
// A half turn about x, so that the capsule's own y axis points down the object's; w is the float
// cosine of a quarter turn, as the turn is computed.
const Quaternionf kHalfTurnAboutX(1, 0, 0, -4.371139e-08f);
}

RaycastCollider::RaycastCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Center(0, 0, 0), m_Length(0)
{
}

void RaycastCollider::ResetToDefaults()
{
    m_Center = Vector3f(0, 0, 0);
    m_Length = 1.0f;
}

template <class TransferFunction>
void RaycastCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    TransferPhysicsVector3(transfer, m_Center, "m_Center", 0x800);
    transfer.Transfer(m_Length, "m_Length", 0x800);
    if constexpr (IsStoredFormRead<TransferFunction>())
        CheckStoredCenter(m_Center);
}

// Length 2 under a y scale of -3 gives 6. A zero length, a flattened scale or a NaN product gives
// the minimum, so the kit gets a positive height.
float RaycastCollider::GetScaledLength()
{
    return std::max(kMinimumLength, std::fabs(m_Length * GetOwnTransform().GetLossyScale().y));
}

// The middle is found in local space, so TransformPoint scales the offset just as GetScaledLength
// scales the height. With centre 0, length 2 and y scale 3, the middle lies 3 below the object and
// the height is 6: the probe starts at the centre.
void RaycastCollider::GetWorldPose(Matrix4x4f& out)
{
    Transform& transform = GetOwnTransform();
    const Vector3f middle(m_Center.x, m_Center.y - 0.5f * m_Length, m_Center.z);
    out.SetTR(transform.TransformPoint(middle), transform.GetRotation() * kHalfTurnAboutX);
}

void RaycastCollider::CreateShape(Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    PhysicsKit::CapsuleShapeDesc desc;
    desc.shapeFlags = kProbeShapeFlags;
    desc.skinWidth = -1.0f;
    desc.radius = GetIsTrigger() ? kTriggerProbeRadius : kProbeRadius;
    desc.height = GetScaledLength();
    desc.flags |= PhysicsKit::kCapsuleSweptShape;
    CreateShapeCommon(desc, true, ignore);
}

void RaycastCollider::SetIsTrigger(bool trigger)
{
    // Compared before the base call, after which GetIsTrigger may already return the new value.
    // The radius is chosen in CreateShape, hence the rebuild.
    const bool changed = trigger != GetIsTrigger();
    Collider::SetIsTrigger(trigger);
    if (changed && m_Shape != nullptr)
        Recreate();
}

void RaycastCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    if (PhysicsKit::CapsuleShape* capsule = m_Shape->isCapsule())
        capsule->setHeight(GetScaledLength());
}

// The body's matrix is taken without scale because the probe's pose and height are already in
// world units. On false the caller leaves the shape's local pose as it was.
bool RaycastCollider::GetRelativePose(Transform& own, Transform& body, Matrix4x4f& out)
{
    Matrix4x4f worldToBody, world;
    body.GetWorldToLocalMatrixNoScale(worldToBody);
    GetWorldPose(world);
    MultiplyMatrices4x4(worldToBody.m_Data, world.m_Data, out.m_Data);
    return CheckPoseFinite(out);
}

void RaycastCollider::TransformChanged(int changeMask)
{
    // A new parent may bring another body.
    Collider::TransformChanged(changeMask);
    // Tested only after the base call, which may have changed the shape.
    if (m_Shape == nullptr)
        return;
    // User data on the actor marks a shape that belongs to a body: it moves in the body's frame.
    // Otherwise the actor is the collider's own and is moved in the world.
    if (m_Shape->getActor().userData != nullptr)
    {
        Rigidbody* body = GetAttachedRigidbody();
        Matrix4x4f relative;
        if (body != nullptr && GetRelativePose(GetOwnTransform(), *body->GetGameObject().GetTransformPtr(), relative))
            m_Shape->setLocalPose(PoseFromMatrix(relative));
    }
    else
        SetGlobalPoseFromTransform();
    if (changeMask & kScaleChanged)
        ScaleChanged();
}

void RaycastCollider::SetGlobalPoseFromTransform()
{
    if (m_Shape == nullptr)
        return;
    Matrix4x4f world;
    GetWorldPose(world);
    const PhysicsKit::Pose pose = PoseFromMatrix(world);
    // Composed directly as the same product GetWorldPose uses; only the position is taken from the
    // matrix.
    Quaternionf rotation = GetOwnTransform().GetRotation() * kHalfTurnAboutX;
    m_Shape->getActor().setGlobalPosition(pose.t);
    m_Shape->getActor().setGlobalOrientationQuat(PhysicsKit::Quat(rotation.x, rotation.y, rotation.z, rotation.w));
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    if (center.x == m_Center.x && center.y == m_Center.y && center.z == m_Center.z)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kPositionChanged | kRotationChanged);
}

void RaycastCollider::SetLength(float length)
{
    m_Length = length;
    if (m_Shape == nullptr)
        return;
    // Set here because the mask passed below carries no scale change, so TransformChanged would
    // leave the height alone.
    if (PhysicsKit::CapsuleShape* capsule = m_Shape->isCapsule())
        capsule->setHeight(GetScaledLength());
    // The capsule hangs from the centre: its middle moves with the length.
    TransformChanged(kPositionChanged | kRotationChanged);
}

// SetLength has no early return for an equal value, so passing the current length reapplies the
// height and, through TransformChanged, the loaded centre too. SetCenter would return at once.
void RaycastCollider::AwakeAfterLoad(int awakeMode)
{
    // Loaded values reach an existing shape before the base decides about the shape.
    if (m_Shape != nullptr)
        SetLength(m_Length);
    Collider::AwakeAfterLoad(awakeMode);
}

void RaycastCollider::ResetFromSurroundings()
{
    AABB bounds;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && CalculateColliderFitBounds(*gameObject, bounds))
    {
        SetLength(bounds.m_Extent.y);
        SetCenter(bounds.m_Center);
    }
    else
    {
        // With no bounds to fit, the values of ResetToDefaults apply, but through the setters, so
        // that an existing shape follows.
        SetLength(1.0f);
        SetCenter(Vector3f(0, 0, 0));
    }
}
