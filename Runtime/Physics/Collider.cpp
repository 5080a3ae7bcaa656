/*
 * Ties a collider component to its shape in the physics scene and keeps the two in step as the
 * component wakes, is switched, re-parented or given another layer. A shape sits either on the
 * actor of the nearest active rigidbody up the hierarchy or on a static actor of its own; the
 * actor's userData, null for the latter, tells them apart. CreateShapeCommon completes a shape
 * description and attaches it, and Cleanup undoes that. A null m_Shape means that nothing
 * collides, and settings changed meanwhile are kept in the fields until a shape is made.
 */
#include "Runtime/Physics/Collider.h"

#include <cmath>
#include <limits>
#include <string>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/MatrixMultiply.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

using namespace PhysicsKit;


namespace
{
const TransferMetaFlags kSettingMetaFlags = 0x800;
const TransferMetaFlags kEnabledMetaFlags = 257;
const float kEmptyBoundsMin = 3.4028235e38f;
// CreateShapeCommon leaves the body's mass alone when it adds a shape for a collider of this
// class.
const int kRaycastColliderClassID = 140;
const char* const kCouldNotCreateActor =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";
// One function for the whole process, null until SetColliderFitBoundsFunction installs it.
ColliderFitBoundsFunction gFitBounds = nullptr;

// These callbacks cast the receiver without a check, which holds because InitializeClass registers
// them for the Collider class ID.
void OnLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->UpdateLayer();
}

void OnForceRecreate(Object* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->ForceRecreate();
}

// The message carries the change mask as an integer, matching the int parameter type given at
// registration.
void OnTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Collider*>(receiver)->TransformChanged(static_cast<int>(data.data));
}

bool Finite(float v)
{
    return std::isfinite(v);
}

// What a shape description that the kit refuses has wrong, in the words of the component's values.
std::string DescribeIllegalShape(const ShapeDesc& desc)
{
    for (const auto& row : desc.localPose.m)
        for (float v : row)
            if (!Finite(v))
                return "its rotation is not finite";
    if (!Finite(desc.localPose.t.x) || !Finite(desc.localPose.t.y) || !Finite(desc.localPose.t.z))
        return "its position is not finite";
    // Reached only with a finite pose, so the remaining cause is sought in the values of the shape
    // type.
    switch (desc.type)
    {
    case kShapeBox:
    {
        // The kit stores half sizes and the component full ones, so a half size of 1.5 is reported
        // as 3.
        const Vec3& d = static_cast<const BoxShapeDesc&>(desc).dimensions;
        return FormatString("its size (%g, %g, %g) is not finite and at least 0", 2 * d.x, 2 * d.y, 2 * d.z);
    }
    case kShapeSphere:
        return FormatString("its radius %g is not finite and at least 0", static_cast<const SphereShapeDesc&>(desc).radius);
    case kShapeCapsule:
    {
        const CapsuleShapeDesc& c = static_cast<const CapsuleShapeDesc&>(desc);
        return FormatString("its radius %g or height %g is not finite and at least 0", c.radius, c.height);
    }
    case kShapeHeightField:
    {
        const HeightFieldShapeDesc& h = static_cast<const HeightFieldShapeDesc&>(desc);
        // The null test has to come first, as the row and column counts are read through the
        // pointer.
        if (h.heightField == nullptr || h.heightField->getNbRows() < 2 || h.heightField->getNbColumns() < 2)
            return "its terrain has no heights of at least 2 x 2 samples";
        return FormatString("its terrain's sample spacing (%g, %g) is not finite and above 0, or its height scale %g "
                            "is not finite and at least 0",
                            h.rowScale, h.columnScale, h.heightScale);
    }
    case kShapeMesh:
    case kShapeConvex:
        return "it has no mesh that the physics could use";
    default:
        return "one of its values is out of range or not finite";
    }
}
}

Vec3 ToKitVector(const Vector3f& v)
{
    return Vec3(v.x, v.y, v.z);
}

// Takes the upper 3 x 3 part as the rotation and the fourth column as the translation. A scale in
// the matrix would end up in the rotation part, so callers build the matrix from position and
// rotation or from transforms without scale.
Pose PoseFromMatrix(const Matrix4x4f& matrix)
{
    Pose pose;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            pose.m[r][c] = matrix.Get(r, c);
    pose.t = Vec3(matrix.Get(0, 3), matrix.Get(1, 3), matrix.Get(2, 3));
    return pose;
}

Pose PoseFromPositionRotation(const Vector3f& position, const Quaternionf& rotation)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    return PoseFromMatrix(matrix);
}

// Tests the twelve entries that PoseFromMatrix copies; the bottom row plays no part. On false,
// callers leave the shape's pose as it was or create no shape.
bool CheckPoseFinite(const Matrix4x4f& matrix)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(matrix.Get(r, c)))
            {
                ErrorString("Invalid parameter because it was infinity or nan.");
                return false;
            }
    return true;
}

void SetColliderFitBoundsFunction(ColliderFitBoundsFunction function)
{
    gFitBounds = function;
}

// Returns false, with bounds untouched, when no function is installed.
bool CalculateColliderFitBounds(Varav::GameObject& gameObject, AABB& bounds)
{
    return gFitBounds != nullptr && gFitBounds(gameObject, bounds);
}

IMPLEMENT_OBJECT_CLASS(Collider)
IMPLEMENT_OBJECT_SERIALIZE(Collider)

Collider::Collider(MemoryLabel label, ObjectCreationMode mode)
    : Varav::Component(label, mode), m_Shape(nullptr), m_IsTrigger(false), m_Enabled(true)
{
}

// The shape's userData points back to this object, so the shape has to go before the collider
// does.
Collider::~Collider()
{
    Cleanup();
}

void Collider::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnLayersChanged, &OnLayersChanged, 0);
    RegisterMessageCallback(kClassID, kForceRecreateCollider, &OnForceRecreate, 0);
    RegisterMessageCallback(kClassID, kOnTransformChanged, &OnTransformChanged, kMessageParameterInt);
}

template <class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Types without material support have no such field in their data, so reading and writing must
    // both skip it.
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material", kSettingMetaFlags);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", kSettingMetaFlags);
    transfer.Transfer(m_Enabled, "m_Enabled", kEnabledMetaFlags);
    // Pads after the two flags, so the fields a concrete collider transfers next start aligned.
    transfer.Align();
    // Only a real read of stored values notes where the data came from; remapping references and
    // building type trees do not. The error messages use it later.
    if constexpr (TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer() &&
                  !TransferFunction::IsTypeTreeTransfer())
        m_StoredFile.TakeWhileRead(GetInstanceID());
}

// The concrete colliders' transfers start with this one, from their own files.
template void Collider::Transfer(BinaryReadTransfer&);
template void Collider::Transfer(BinaryWriteTransfer&);
template void Collider::Transfer(ReferenceRemapTransfer&);
template void Collider::Transfer(TypeTreeTransfer&);

// Zero is passed as the fallback for a centre that is not finite. What is noted here is reported
// in AwakeAfterLoad, where the game object's name is at hand.
void Collider::CheckStoredCenter(Vector3f& center)
{
    m_StoredValues.Finite(center, "centre", Vector3f(0, 0, 0));
    m_StoredValues.TakeWhileRead(GetInstanceID());
}

// Dereferences the transform without a check, so callers need a game object that has one.
// AwakeAfterLoad and ForceRecreate test this before a shape is created.
Transform& Collider::GetOwnTransform()
{
    return *GetGameObject().GetTransformPtr();
}

// Brings the shape in line with the loaded state: an active object with an enabled collider has
// its shape updated or created, and in every other case the shape is released.
void Collider::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        m_StoredValues.Report(GetClassName().c_str(), gameObject->GetName(), GetInstanceID());
    if (gameObject != nullptr && gameObject->GetTransformPtr() == nullptr)
    {
        // Damaged data: the shape's place comes from the transform.
        ErrorStringObject(FormatString("The %s of game object '%s'%s stands on a game object without a transform; it has "
                                       "no shape and nothing collides with it.",
                                       GetClassName().c_str(), gameObject->GetName(), m_StoredFile.InFilePhrase().c_str()),
                          GetInstanceID());
        Cleanup();
        return;
    }
    if (gameObject != nullptr && gameObject->IsActive() && m_Enabled)
    {
        // A shape that survived from an earlier awake is not rebuilt here, so the loaded material
        // and trigger setting are pushed into it. CreateShapeIfNeeded then does nothing.
        if (m_Shape != nullptr)
        {
            if (SupportsMaterial())
                SetMaterial(m_Material);
            SetIsTrigger(m_IsTrigger);
        }
        CreateShapeIfNeeded();
    }
    else
        Cleanup();
}

// Sets the group only on an actor that belongs to this collider alone; the group of a rigidbody's
// actor is not this collider's to change.
void Collider::SupportedMessagesDidChange(uint32_t mask)
{
    if (!IsOnOwnStaticActor())
        return;
    m_Shape->getActor().setGroup(ActorGroupForMessages(mask));
}

// The lowest bit outranks the next: mask 3 gives 2, mask 2 gives 1 and mask 4 gives 0.
uint16_t Collider::ActorGroupForMessages(uint32_t mask)
{
    // Actor groups 2 and 1 report ongoing touch and touch start and end.
    return (mask & 1u) != 0 ? 2 : ((mask & 2u) != 0 ? 1 : 0);
}

// Completes a description whose type-specific values are already filled in, then puts the shape on
// the body found or on a new static actor. The body passed as ignore is skipped in the search, so
// the shape goes to the next one up or becomes static. m_Shape is overwritten, so an older shape
// must be released beforehand. After a failure no new shape is held.
void Collider::CreateShapeCommon(ShapeDesc& desc, bool useMaterial, Rigidbody* ignore)
{
    Scene* scene = GetPhysicsScene();
    if (GetPhysicsSDK() == nullptr || scene == nullptr)
        return;
    // Triggers stay visible to raycasts unless the manager says otherwise; SetIsTrigger applies
    // the same rule to an existing shape.
    if (m_IsTrigger)
    {
        desc.shapeFlags |= kShapeFlagTrigger;
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager != nullptr && !manager->GetRaycastsHitTriggers())
            desc.shapeFlags |= kShapeFlagNoRaycast;
    }
    Rigidbody* body = FindAttachedRigidbody(ignore);
    // Leads from a kit shape back to its collider; Raycast reads it to name what was hit.
    desc.userData = this;
    if (useMaterial)
        desc.materialIndex = GetMaterialIndex();
    desc.group = static_cast<uint16_t>(GetGameObject().GetLayer());
    // Checked before a skeleton is made, so this exit has nothing to release.
    if (!desc.isValid())
    {
        ErrorStringObject(FormatString("The %s of game object '%s'%s has illegal parameters (%s); it has no shape "
                                       "and nothing collides with it.",
                                       GetClassName().c_str(), GetGameObject().GetName(),
                                       m_StoredFile.InFilePhrase().c_str(), DescribeIllegalShape(desc).c_str()),
                          GetInstanceID());
        return;
    }
    if (body != nullptr)
    {
        if (body->GetCollisionDetectionMode() != Rigidbody::kDiscrete)
        {
            if (body->GetCollisionDetectionMode() == Rigidbody::kContinuousDynamic)
                desc.shapeFlags |= kShapeFlagDynamicCCD;
            // Until a shape takes it over, only the description holds the skeleton, so each exit
            // below without a shape releases it. Afterwards that falls to Cleanup or
            // RefreshCCDSkeleton.
            desc.ccdSkeleton = CreateCCDSkeleton(0.5f);
        }
        // The body may have no actor yet when its collider is set up first, so it is created on
        // demand and then tested again.
        if (!body->IsInMainScene())
            body->Create(true);
        Actor* actor = body->IsInMainScene() ? body->GetActor() : nullptr;
        if (actor == nullptr)
        {
            ReleaseSkeleton(desc.ccdSkeleton);
            ErrorStringObject(kCouldNotCreateActor, GetInstanceID());
            return;
        }
        Matrix4x4f relative;
        if (!GetRelativePose(GetOwnTransform(), *body->GetGameObject().GetTransformPtr(), relative))
        {
            ReleaseSkeleton(desc.ccdSkeleton);
            return;
        }
        desc.localPose = PoseFromMatrix(relative);
        m_Shape = actor->createShape(desc);
        if (m_Shape == nullptr)
        {
            ReleaseSkeleton(desc.ccdSkeleton);
            return;
        }
        // The body keeps its total mass, spread over its shapes anew.
        if (!m_IsTrigger && GetClassID() != kRaycastColliderClassID)
            actor->updateMassFromShapes(0, actor->getMass());
        return;
    }

    // The pose is checked before anything reaches the kit.
    Matrix4x4f world;
    GetWorldPoseMatrix(world);
    if (!CheckPoseFinite(world))
        return;
    ActorDesc actorDesc;
    actorDesc.shapes.push_back(&desc);
    actorDesc.density = 0;
    // Null marks the actor as this collider's own. Cleanup then releases the whole actor, and
    // GetAttachedRigidbody reports no body.
    actorDesc.userData = nullptr;
    Actor* actor = scene->createActor(actorDesc);
    // An actor that came out without a shape is released again, so no empty actor stays in the
    // scene.
    if (actor == nullptr || actor->getNbShapes() == 0)
    {
        if (actor != nullptr)
            scene->releaseActor(*actor);
        ErrorStringObject(kCouldNotCreateActor, GetInstanceID());
        return;
    }
    m_Shape = actor->getShapes()[0];
    // Both calls work through m_Shape and so must follow its assignment. They place the shape and
    // choose the actor group for the messages the game object handles.
    SetGlobalPoseFromTransform();
    SupportedMessagesDidChange(GetGameObject().GetSupportedMessages());
}

// Walks from the collider's own transform to the root and returns the nearest usable body. With
// bodies on the parent and the grandparent, the parent's wins; if the parent is inactive, the
// search goes on to the grandparent.
Rigidbody* Collider::FindAttachedRigidbody(Rigidbody* ignore)
{
    for (Transform* transform = &GetOwnTransform(); transform != nullptr; transform = transform->GetParent())
    {
        Varav::GameObject* gameObject = transform->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            if (!IsDerivedFromClassID(gameObject->GetComponentClassIDAtIndex(i), Rigidbody::kClassID))
                continue;
            Rigidbody* body = static_cast<Rigidbody*>(gameObject->GetComponentPtrAtIndex(i));
            // Damaged data may list a body that names another game object (or none) as its own.
            if (body != nullptr && body != ignore && gameObject->IsActive() && body->GetGameObjectPtr() == gameObject)
                return body;
            // Only the first rigidbody component of a game object is considered; if it does not
            // qualify, the walk continues with the parent.
            break;
        }
    }
    return nullptr;
}

// Accepts null, so callers can pass on a skeleton that was never created.
void Collider::ReleaseSkeleton(CCDSkeleton* skeleton)
{
    if (skeleton != nullptr && GetPhysicsSDK() != nullptr)
        GetPhysicsSDK()->releaseCCDSkeleton(*skeleton);
}

// The cast relies on an actor's userData being either null or its Rigidbody.
Rigidbody* Collider::GetAttachedRigidbody() const
{
    return m_Shape != nullptr ? static_cast<Rigidbody*>(m_Shape->getActor().userData) : nullptr;
}

// On a body's actor only this shape is removed, leaving the body and its other shapes; a static
// actor goes as a whole. Harmless to call again, as m_Shape is then null.
void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    // Skeleton and actor are read first, because the shape cannot be asked once it is released.
    // The skeleton itself goes last, when no shape uses it any more.
    CCDSkeleton* skeleton = m_Shape->getCCDSkeleton();
    Actor& actor = m_Shape->getActor();
    if (actor.userData != nullptr)
        actor.releaseShape(*m_Shape);
    else
        actor.getScene().releaseActor(actor);
    m_Shape = nullptr;
    ReleaseSkeleton(skeleton);
}

// Rebuilds only what exists: a collider without a shape stays without one, unlike with
// ForceRecreate.
void Collider::Recreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    CreateShape(nullptr);
}

void Collider::CreateShapeIfNeeded()
{
    if (m_Shape == nullptr)
        ForceRecreate();
}

// Applies the same conditions as AwakeAfterLoad, so a message sent to an inactive or disabled
// collider creates nothing.
void Collider::ForceRecreate()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive() && m_Enabled && gameObject->GetTransformPtr() != nullptr)
        CreateShape(nullptr);
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // Has to change before the calls below: ForceRecreate reads it, and on disabling it is what
    // keeps the shape from coming back after Cleanup.
    m_Enabled = enabled;
    Cleanup();
    CreateShapeIfNeeded();
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    // Without a shape the stored flag is enough, as CreateShapeCommon reads it when one is made.
    if (m_Shape == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool raycastsHitTriggers = manager == nullptr || manager->GetRaycastsHitTriggers();
    m_Shape->setFlag(kShapeFlagTrigger, trigger);
    m_Shape->setFlag(kShapeFlagNoRaycast, trigger && !raycastsHitTriggers);
    UpdateAttachedRigidbodyMass();
}

void Collider::SetMaterial(const PPtr<PhysicMaterial>& material)
{
    if (!SupportsMaterial())
        ErrorStringObject(std::string("Setting the Material property is not supported for Colliders of type ") +
                              GetClassName() + ".",
                          GetInstanceID());
    if (m_Material != material)
        m_Material = material;
    // Sent even when the material is the same, since AwakeAfterLoad passes m_Material itself to
    // bring the shape's index up to date.
    if (m_Shape != nullptr)
        m_Shape->setMaterial(GetMaterialIndex());
}

uint16_t Collider::GetMaterialIndex() const
{
    const PhysicMaterial* material = m_Material;
    // Index 0 serves for no material and for one with a negative index; cast unchecked, -1 would
    // become 65535.
    if (material == nullptr || material->GetMaterialIndex() < 0)
        return 0;
    return static_cast<uint16_t>(material->GetMaterialIndex());
}

// Does nothing for a static collider, which has no body.
void Collider::UpdateAttachedRigidbodyMass()
{
    if (Rigidbody* body = GetAttachedRigidbody())
        body->UpdateMassDistribution();
}

void Collider::RefreshCCDSkeleton()
{
    // Skeletons matter only to bodies with continuous collision detection.
    Rigidbody* body = GetAttachedRigidbody();
    if (body == nullptr || body->GetCollisionDetectionMode() == Rigidbody::kDiscrete)
        return;
    CCDSkeleton* old = m_Shape->getCCDSkeleton();
    // The new skeleton is set before the old one is released, so the shape never refers to a
    // released one.
    m_Shape->setCCDSkeleton(CreateCCDSkeleton(0.5f));
    ReleaseSkeleton(old);
}

// Moves the shape to its present place relative to the body, for colliders that shifted against
// it. If the relative pose is not finite, the shape keeps its previous one.
void Collider::UpdatePoseOnBody(int changeMask)
{
    Rigidbody* body = GetAttachedRigidbody();
    if (body == nullptr)
        return;
    Transform& bodyTransform = *body->GetGameObject().GetTransformPtr();
    Matrix4x4f relative;
    if (GetRelativePose(GetOwnTransform(), bodyTransform, relative))
        m_Shape->setLocalPose(PoseFromMatrix(relative));
    // A collider on another game object than the body can move the mass distribution whenever its
    // pose changes. On the body's own object the relative pose is the identity, so only the two
    // tested change bits call for a new distribution.
    if (&body->GetGameObject() != GetGameObjectPtr() || (uint32_t(changeMask) & 0x80000008u) != 0)
        UpdateAttachedRigidbodyMass();
}

void Collider::UpdateLayer()
{
    // This is the shape's group, taken from the layer; the actor's group, set in
    // SupportedMessagesDidChange, is a separate value.
    if (m_Shape != nullptr)
        m_Shape->setGroup(static_cast<uint16_t>(GetGameObject().GetLayer()));
}

bool Collider::GetRelativePose(Transform& own, Transform& body, Matrix4x4f& out)
{
    // On the body's own object the pose is exactly the identity, which avoids the rounding of
    // multiplying a transform by its inverse.
    if (&own == &body)
    {
        out.SetIdentity();
        return true;
    }
    return GetRelativePoseWithCenter(own, body, Vector3f(0, 0, 0), out);
}

// Builds the collider's world pose and brings it into the body's space. The centre goes through
// TransformPoint, so scale shifts the place but never enters the rotation. With an unrotated body
// at (10, 0, 0) and the centre at world (12, 1, 0), the result is a translation of (2, 1, 0).
bool Collider::GetRelativePoseWithCenter(Transform& own, Transform& body, const Vector3f& center, Matrix4x4f& out)
{
    Matrix4x4f worldToBody, placement;
    body.GetWorldToLocalMatrixNoScale(worldToBody);
    placement.SetTR(own.TransformPoint(center), own.GetRotation());
    MultiplyMatrices4x4(worldToBody.m_Data, placement.m_Data, out.m_Data);
    return CheckPoseFinite(out);
}

// Reacts to re-parenting alone, and rebuilds only if the search now finds a different body. A
// static collider moved under another parent without a body compares null with null and keeps its
// shape.
void Collider::TransformChanged(int changeMask)
{
    if (m_Shape == nullptr || (changeMask & kParentingChanged) == 0)
        return;
    if (GetAttachedRigidbody() != FindAttachedRigidbody(nullptr))
        Recreate();
}

// Leaves the scale out, since a kit pose holds only rotation and translation.
void Collider::GetWorldPoseMatrix(Matrix4x4f& out)
{
    Transform& transform = GetOwnTransform();
    out.SetTR(transform.GetPosition(), transform.GetRotation());
}

void Collider::SetGlobalPoseFromTransform()
{
    if (m_Shape == nullptr)
        return;
    Matrix4x4f world;
    GetWorldPoseMatrix(world);
    if (CheckPoseFinite(world))
        m_Shape->setGlobalPose(PoseFromMatrix(world));
}

// For shapes whose centre is offset from the transform. At position (1, 0, 0), unrotated and with
// scale 2, the centre (0, 1, 0) puts the shape at (1, 2, 0). A pose that is not finite leaves the
// shape where it was.
void Collider::SetGlobalPoseFromCenter(const Vector3f& center)
{
    if (m_Shape == nullptr)
        return;
    Transform& transform = GetOwnTransform();
    Matrix4x4f world;
    world.SetTR(transform.TransformPoint(center), transform.GetRotation());
    if (CheckPoseFinite(world))
        m_Shape->setGlobalPose(PoseFromMatrix(world));
}

// Without a shape the result is a box of zero size at the transform's position.
AABB Collider::GetBounds()
{
    if (m_Shape == nullptr)
        return AABB(GetOwnTransform().GetPosition(), Vector3f(0, 0, 0));
    Bounds3 bounds;
    // Starts as an inverted box, its minimum above its maximum, so that it encloses nothing before
    // the shape's bounds are written.
    bounds.min = Vec3(kEmptyBoundsMin, kEmptyBoundsMin, kEmptyBoundsMin);
    bounds.max = Vec3(-kEmptyBoundsMin, -kEmptyBoundsMin, -kEmptyBoundsMin);
    m_Shape->getWorldBounds(bounds);
    const Vector3f min(bounds.min.x, bounds.min.y, bounds.min.z);
    const Vector3f max(bounds.max.x, bounds.max.y, bounds.max.z);
    return AABB((min + max) * 0.5f, (max - min) * 0.5f);
}

void Collider::ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance)
{
    // Stays infinite without a shape, so a caller looking for the nearest collider prefers one
    // with a finite distance.
    sqrDistance = std::numeric_limits<float>::infinity();
    if (m_Shape == nullptr)
    {
        closest = GetOwnTransform().GetPosition();
        return;
    }
    // The qualified call uses the shape's box computed in this class, even where a derived
    // collider overrides GetBounds.
    CalculateClosestPointOnAABB(point, Collider::GetBounds(), closest, sqrDistance);
}

// Tests the ray against this collider's shape alone. On a miss, or without a shape, it returns
// false and leaves hit untouched.
bool Collider::Raycast(const ::Ray& ray, float maxDistance, ::RaycastHit& hit)
{
    if (m_Shape == nullptr)
        return false;
    // The kit is given the largest finite float in place of infinity, so an unlimited ray still
    // has a finite length.
    if (std::isinf(maxDistance))
        maxDistance = std::numeric_limits<float>::max();
    PhysicsKit::Ray kitRay;
    kitRay.orig = ToKitVector(ray.origin);
    kitRay.dir = ToKitVector(ray.direction);
    PhysicsKit::RaycastHit kitHit;
    if (!m_Shape->raycast(kitRay, maxDistance, 0xFFFFFFFFu, kitHit, false))
        return false;
    hit.point = Vector3f(kitHit.worldImpact.x, kitHit.worldImpact.y, kitHit.worldImpact.z);
    hit.normal = Vector3f(kitHit.worldNormal.x, kitHit.worldNormal.y, kitHit.worldNormal.z);
    hit.faceID = kitHit.faceID;
    hit.distance = kitHit.distance;
    hit.u = kitHit.u;
    hit.v = kitHit.v;
    // The shape hit leads back to its collider through the userData set in CreateShapeCommon; if
    // the kit names no shape, this collider is reported.
    hit.collider = kitHit.shape != nullptr ? static_cast<Collider*>(kitHit.shape->userData) : this;
    return true;
}
