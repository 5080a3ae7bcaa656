/*
 * Keeps a box's centre and size and carries changes of them, or of the transform, to its physics
 * shape. The shape's dimensions come from the size and the transform's scale, its pose from the
 * centre. The setters ignore an unchanged value and store a new one alone while there is no shape,
 * since CreateShape works from the stored fields. Once a shape exists, the change is passed on at
 * once.
 */
#include "Runtime/Physics/BoxCollider.h"

#include <cmath>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliderSupport.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

IMPLEMENT_OBJECT_CLASS(BoxCollider)
// Its stored numbers are checked by the class itself, with one line for what it put back.
REGISTER_STORED_VALUES_CHECKED_BY(BoxCollider, "BoxCollider::Transfer, Collider::CheckStoredCenter")
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

namespace
{
// An exact comparison without tolerance; a NaN component always counts as different.
bool Differs(const Vector3f& a, const Vector3f& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}
}

BoxCollider::BoxCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Center(0, 0, 0), m_Size(1, 1, 1)
{
}

void BoxCollider::ResetToDefaults()
{
    m_Center = Vector3f(0, 0, 0);
    m_Size = Vector3f(1, 1, 1);
}

template <class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);
    TransferPhysicsVector3(transfer, m_Size, "m_Size", 0x800);
    TransferPhysicsVector3(transfer, m_Center, "m_Center", 0);
    // Runs after m_Center has been read, and only for reads of the stored form.
    if constexpr (IsStoredFormRead<TransferFunction>())
        CheckStoredCenter(m_Center);
}

// The absolute value keeps the extents from going negative under a mirrored scale: scale -2 and
// size 3 give 3.
Vector3f BoxCollider::GetScaledHalfExtents()
{
    const Vector3f scale = GetOwnTransform().GetLossyScale();
    return Vector3f(std::fabs(scale.x * m_Size.x * 0.5f), std::fabs(scale.y * m_Size.y * 0.5f),
                    std::fabs(scale.z * m_Size.z * 0.5f));
}

void BoxCollider::GetWorldPoseMatrix(Matrix4x4f& out)
{
    Transform& transform = GetOwnTransform();
    // The matrix carries no scale. The scale moves the centre through TransformPoint and otherwise
    // appears in GetScaledHalfExtents.
    out.SetTR(transform.TransformPoint(m_Center), transform.GetRotation());
}

void BoxCollider::CreateShape(Rigidbody* ignore)
{
    // An existing shape is released first, so the collider does not end up with two.
    if (m_Shape != nullptr)
        Cleanup();
    PhysicsKit::BoxShapeDesc desc;
    desc.dimensions = ToKitVector(GetScaledHalfExtents());
    CreateShapeCommon(desc, true, ignore);
}

void BoxCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    if (PhysicsKit::BoxShape* box = m_Shape->isBox())
        box->setDimensions(ToKitVector(GetScaledHalfExtents()));
    // The skeleton's vertices are built from the scaled half extents, so they go stale when the
    // scale changes.
    RefreshCCDSkeleton();
}

bool BoxCollider::GetRelativePose(Transform& own, Transform& body, Matrix4x4f& out)
{
    return GetRelativePoseWithCenter(own, body, m_Center, out);
}

void BoxCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    if (m_Shape != nullptr)
        UpdatePoseOnBody(changeMask);
    if (IsOnOwnStaticActor())
        SetGlobalPoseFromTransform();
    // The dimensions are recomputed only when the mask reports a scale change; a plain move
    // touches just the pose.
    if (changeMask & kScaleChanged)
        ScaleChanged();
}

void BoxCollider::SetGlobalPoseFromTransform()
{
    SetGlobalPoseFromCenter(m_Center);
}

PhysicsKit::CCDSkeleton* BoxCollider::CreateCCDSkeleton(float scale)
{
    const Vector3f e = GetScaledHalfExtents() * scale;
    // In the vertex number, 4 stands for negative x, 2 for positive y and 1 for positive z, so
    // vertex 5 is (-x, -y, +z). The triangle list relies on this order.
    const std::vector<Vector3f> vertices = {{e.x, -e.y, -e.z}, {e.x, -e.y, e.z}, {e.x, e.y, -e.z},  {e.x, e.y, e.z},
                                            {-e.x, -e.y, -e.z}, {-e.x, -e.y, e.z}, {-e.x, e.y, -e.z}, {-e.x, e.y, e.z}};
    // Two triangles for each of the six faces; 0, 1, 3 and 0, 3, 2 cover the positive x face.
    const std::vector<uint32_t> triangles = {0, 1, 3, 0, 3, 2, 3, 7, 6, 3, 6, 2, 1, 5, 7, 1, 7, 3,
                                             4, 6, 7, 4, 7, 5, 1, 0, 4, 5, 1, 4, 4, 0, 2, 4, 2, 6};
    return CreatePrimitiveSkeleton(vertices, triangles);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (!Differs(size, m_Size))
        return;
    m_Size = size;
    if (m_Shape == nullptr)
        return;
    if (PhysicsKit::BoxShape* box = m_Shape->isBox())
        box->setDimensions(ToKitVector(GetScaledHalfExtents()));
    // A new size changes the volume, which the body's mass may depend on.
    UpdateAttachedRigidbodyMass();
    RefreshCCDSkeleton();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (!Differs(center, m_Center))
        return;
    m_Center = center;
    // The scale flag is left out because a new centre changes the pose and not the dimensions.
    if (m_Shape != nullptr)
        TransformChanged(kColliderSettingChanged | kPositionChanged | kRotationChanged);
}

void BoxCollider::AwakeAfterLoad(int awakeMode)
{
    // Loaded values reach an existing shape before the base decides about the shape.
    if (m_Shape != nullptr)
    {
        // Called directly because the mask passed below has no scale flag and would leave the
        // dimensions as they were.
        ScaleChanged();
        TransformChanged(kColliderSettingChanged | kPositionChanged | kRotationChanged);
    }
    Collider::AwakeAfterLoad(awakeMode);
}

void BoxCollider::ResetFromSurroundings()
{
    AABB bounds;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && CalculateColliderFitBounds(*gameObject, bounds))
    {
        // The extent is half the box, so 0.5 gives a size of 1. Going through the setters also
        // updates an existing shape.
        SetSize(bounds.m_Extent * 2.0f);
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetSize(Vector3f(1, 1, 1));
        SetCenter(Vector3f(0, 0, 0));
    }
}
