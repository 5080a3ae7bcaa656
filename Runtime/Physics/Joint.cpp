/*
 * Holds what the joint classes share: the stored fields, the two frames and the life of one kit
 * joint. A subclass's ApplySettings fills a desc of its own kind, calls ReadBack and
 * SetupCommonDesc, and passes the desc to CreateOrLoad, which loads it into the existing kit joint
 * or makes a new one. SetupCommonDesc releases the kit joint when either actor differs, so a
 * change of body ends in a new joint. Frames are worked out in world space and then written
 * relative to each body, or to the world where there is no active connected body.
 */
#include "Runtime/Physics/Joint.h"

#include <utility>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/JointKitNames.h"

IMPLEMENT_OBJECT_CLASS(::Joint)
IMPLEMENT_OBJECT_SERIALIZE(::Joint)


void SaveKitJointDesc(const PhysicsKit::Joint& joint, JointDesc& desc)
{
    PhysicsKit::Joint& kit = const_cast<PhysicsKit::Joint&>(joint);
    // The static_casts below rely on the type in the desc naming its real class. On a mismatch the
    // desc is left as it came.
    if (desc.type != joint.getType())
        return;
    switch (desc.type)
    {
        case kJointRevolute:
            kit.isRevoluteJoint()->saveToDesc(static_cast<RevoluteJointDesc&>(desc));
            break;
        case kJointD6:
            kit.isD6Joint()->saveToDesc(static_cast<D6JointDesc&>(desc));
            break;
        case kJointDistance:
            kit.isDistanceJoint()->saveToDesc(static_cast<DistanceJointDesc&>(desc));
            break;
    }
}

void LoadKitJointDesc(PhysicsKit::Joint& joint, const JointDesc& desc)
{
    if (desc.type != joint.getType())
        return;
    switch (desc.type)
    {
        case kJointRevolute:
            joint.isRevoluteJoint()->loadFromDesc(static_cast<const RevoluteJointDesc&>(desc));
            break;
        case kJointD6:
            joint.isD6Joint()->loadFromDesc(static_cast<const D6JointDesc&>(desc));
            break;
        case kJointDistance:
            joint.isDistanceJoint()->loadFromDesc(static_cast<const DistanceJointDesc&>(desc));
            break;
    }
}

void SwapJointFrames(JointDesc& desc)
{
    std::swap(desc.localAnchor[0], desc.localAnchor[1]);
    std::swap(desc.localAxis[0], desc.localAxis[1]);
    std::swap(desc.localNormal[0], desc.localNormal[1]);
}

::Joint::Joint(MemoryLabel label, ObjectCreationMode mode)
    : Varav::Component(label, mode), m_KitJoint(nullptr), m_AutoConfigureConnectedAnchor(true), m_Anchor(0, 0, 0),
      m_ConnectedAnchor(0, 0, 0), m_Axis(1, 0, 0), m_FramesComputed(false),
      m_BreakForce(std::numeric_limits<float>::infinity()), m_BreakTorque(std::numeric_limits<float>::infinity()),
      m_EnableCollision(false)
{
}

::Joint::~Joint()
{
    Cleanup();
}

template <class TransferFunction>
void ::Joint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferHead(transfer, false, false);
    TransferTail(transfer);
}

template <class TransferFunction>
void ::Joint::TransferHead(TransferFunction& transfer, bool withAnchor, bool withAxis)
{
    // withAxis counts only together with withAnchor, since the early return comes before it. The
    // order of the calls is the stored layout that the subclasses build on.
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody");
    if (!withAnchor)
        return;
    TransferPhysicsVector3(transfer, m_Anchor, "m_Anchor", 0);
    if (withAxis)
        TransferPhysicsVector3(transfer, m_Axis, "m_Axis", 0);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    TransferPhysicsVector3(transfer, m_ConnectedAnchor, "m_ConnectedAnchor", 0);
}

template <class TransferFunction>
void ::Joint::TransferTail(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    // Checked only when the stored form is read. What was put back is held in m_StoredValues until
    // AwakeAfterLoad reports it with the game object's name.
    if constexpr (IsStoredFormRead<TransferFunction>())
    {
        // A frame that is no number reaches the kit's joint as it stands.
        m_StoredValues.Finite(m_Anchor, "anchor", Vector3f(0, 0, 0));
        m_StoredValues.Finite(m_ConnectedAnchor, "connected anchor", Vector3f(0, 0, 0));
        m_StoredValues.Finite(m_Axis, "axis", Vector3f(1, 0, 0));
        CheckOwnStoredValues(m_StoredValues);
        // An infinite limit is the joint that never breaks.
        m_StoredValues.RangeOrInfinite(m_BreakForce, "break force", 0, std::numeric_limits<float>::infinity());
        m_StoredValues.RangeOrInfinite(m_BreakTorque, "break torque", 0, std::numeric_limits<float>::infinity());
        m_StoredValues.TakeWhileRead(GetInstanceID());
    }
}

// The template bodies are in this file but the subclasses call them from theirs, so each transfer
// kind is instantiated here; without that the link fails.
#define INSTANTIATE_JOINT_TRANSFER(TRANSFER)                                          \
    template void ::Joint::TransferHead(TRANSFER&, bool, bool);                         \
    template void ::Joint::TransferTail(TRANSFER&);
INSTANTIATE_JOINT_TRANSFER(BinaryReadTransfer)
INSTANTIATE_JOINT_TRANSFER(BinaryWriteTransfer)
INSTANTIATE_JOINT_TRANSFER(ReferenceRemapTransfer)
INSTANTIATE_JOINT_TRANSFER(TypeTreeTransfer)
#undef INSTANTIATE_JOINT_TRANSFER

bool ::Joint::IsGameObjectActive()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

Rigidbody* ::Joint::OwnBody()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<Rigidbody*>(gameObject->FindComponentDerived(Rigidbody::kClassID));
}

Rigidbody* ::Joint::ConnectedBody()
{
    return m_ConnectedBody;
}

Transform& ::Joint::OwnTransform()
{
    return *GetGameObject().GetTransformPtr();
}

void ::Joint::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // A stored joint connected to its own body is connected to the world, as the consistency step
    // has it, and told of with the stored values.
    Rigidbody* connected = ConnectedBody();
    if (connected != nullptr && connected == OwnBody())
    {
        m_StoredValues.Note("connected body", "its own", "another body", "none, the world");
        m_ConnectedBody = PPtr<Rigidbody>();
    }
    if (Varav::GameObject* gameObject = GetGameObjectPtr())
        m_StoredValues.Report(GetClassName().c_str(), gameObject->GetName(), GetInstanceID());
    // A joint on an inactive game object must not act on the bodies, so any kit joint it had is
    // released.
    if (IsGameObjectActive())
        ApplySettings();
    else
        Cleanup();
}

void ::Joint::Deactivate(int operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

void ::Joint::CheckConsistency()
{
    Super::CheckConsistency();
    Rigidbody* connected = ConnectedBody();
    if (connected != nullptr && connected == OwnBody())
        m_ConnectedBody = PPtr<Rigidbody>();
}

void ::Joint::ResetToDefaults()
{
    AABB bounds;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    // Puts the anchor at the top of the colliders: a centre at y 0.5 with an extent of 1 gives
    // 1.5.
    if (gameObject != nullptr && CalculateColliderFitBounds(*gameObject, bounds))
        m_Anchor = Vector3f(0, bounds.m_Center.y + bounds.m_Extent.y, 0);
    else
        m_Anchor = Vector3f(0, 0, 0);
    m_ConnectedAnchor = Vector3f(0, 0, 0);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1, 0, 0);
}

void ::Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    // With no kit joint RewriteFrames does nothing, and the stored axis is used when
    // SetupCommonDesc next computes the frames.
    SetupAxes(kUpdateAxes);
}

void ::Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    SetupAxes(kUpdateAnchors);
}

void ::Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    // While m_AutoConfigureConnectedAnchor is on, computing the frames overwrites the value stored
    // here.
    SetupAxes(kUpdateAnchors);
}

void ::Joint::SetAutoConfigureConnectedAnchor(bool value)
{
    m_AutoConfigureConnectedAnchor = value;
    SetupAxes(kUpdateAll);
}

void ::Joint::SetEnableCollision(bool enable)
{
    // Stores only; FixedJoint and HingeJoint override this to reach the kit joint through
    // SetCollisionFlag.
    m_EnableCollision = enable;
}

void ::Joint::SetConnectedBody(PPtr<Rigidbody> body)
{
    if (body.GetInstanceID() != m_ConnectedBody.GetInstanceID())
        m_ConnectedBody = body;
    // Runs for the same body too; SetupCommonDesc compares the actors and has the kit joint
    // rebuilt if they differ.
    if (IsGameObjectActive())
        ApplySettings();
}

void ::Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    if (m_KitJoint != nullptr)
        m_KitJoint->setBreakable(FiniteBreakLimit(m_BreakForce), FiniteBreakLimit(m_BreakTorque));
}

void ::Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    if (m_KitJoint != nullptr)
        m_KitJoint->setBreakable(FiniteBreakLimit(m_BreakForce), FiniteBreakLimit(m_BreakTorque));
}

void ::Joint::Cleanup()
{
    if (m_KitJoint == nullptr)
        return;
    // With no scene there is nothing to release the joint from, and the pointer is just dropped.
    if (Scene* scene = GetPhysicsScene())
        scene->releaseJoint(*m_KitJoint);
    m_KitJoint = nullptr;
}

void ::Joint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Transform& transform = OwnTransform();
    // A squared length under 1e-5, a length of about 0.003, is too short to give a direction, so
    // the x axis is used.
    Vector3f localAxis = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1, 0, 0) : m_Axis;
    anchor = transform.TransformPoint(m_Anchor);
    // The normal has to be square to the axis. Axis (1, 0, 0) with anchor (0, 2, 0) gives (0, 0,
    // 2), which is normalized to (0, 0, 1).
    Vector3f localNormal = Cross(localAxis, m_Anchor);
    OrthoNormalize(&localAxis, &localNormal);
    axis = transform.TransformDirection(localAxis);
    normal = transform.TransformDirection(localNormal);
}

auto ::Joint::CalculateGlobalConnectedAnchor() -> Vector3f
{
    Rigidbody* connected = ConnectedBody();
    Transform* other = connected != nullptr && connected->GetGameObjectPtr() != nullptr
                           ? connected->GetGameObjectPtr()->GetTransformPtr()
                           : nullptr;
    // In this mode the call also writes m_ConnectedAnchor. With the world anchor at (3, 1, 0) and
    // an unrotated, unscaled connected body at (1, 0, 0), it stores (2, 1, 0), which transforms
    // back to (3, 1, 0).
    if (m_AutoConfigureConnectedAnchor)
    {
        const Vector3f world = OwnTransform().TransformPoint(m_Anchor);
        if (other == nullptr)
        {
            m_ConnectedAnchor = world;
            return world;
        }
        m_ConnectedAnchor = other->InverseTransformPoint(world);
        return other->TransformPoint(m_ConnectedAnchor);
    }
    // The stored anchor is in the connected body's space, or a world position when there is no
    // connected body.
    return other != nullptr ? other->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

void ::Joint::SetupFramesInDesc(JointDesc& desc, int updateFlags)
{
    Vector3f anchor, axis, normal;
    CalculateGlobalHingeSpace(anchor, axis, normal);
    const Vector3f connectedAnchor = CalculateGlobalConnectedAnchor();
    Transform& own = OwnTransform();
    // A connected body on an inactive game object takes no part (the joint holds on to the
    // world), so its frame is the world's, at the connected anchor's world position.
    Rigidbody* connected = ConnectedBody();
    Transform* other = connected != nullptr && connected->GetGameObjectPtr() != nullptr &&
                               connected->GetGameObjectPtr()->IsActive()
                           ? connected->GetGameObjectPtr()->GetTransformPtr()
                           : nullptr;
    // The offset from the body's position is turned into the body's directions, not taken through
    // InverseTransformPoint. An unrotated body at (5, 0, 0) with the anchor at (5, 2, 0) gets (0,
    // 2, 0).
    if (updateFlags & kUpdateAnchors)
        desc.localAnchor[0] = KitVector(own.InverseTransformDirection(anchor - own.GetPosition()));
    if (updateFlags & kUpdateAxes)
    {
        desc.localNormal[0] = KitVector(own.InverseTransformDirection(normal));
        desc.localAxis[0] = KitVector(own.InverseTransformDirection(axis));
    }
    // Both sides are written from the same world axis and normal, so the two frames agree in the
    // pose they are computed in.
    if (other != nullptr)
    {
        if (updateFlags & kUpdateAnchors)
            desc.localAnchor[1] = KitVector(other->InverseTransformDirection(connectedAnchor - other->GetPosition()));
        if (updateFlags & kUpdateAxes)
        {
            desc.localAxis[1] = KitVector(other->InverseTransformDirection(axis));
            desc.localNormal[1] = KitVector(other->InverseTransformDirection(normal));
        }
    }
    else
    {
        if (updateFlags & kUpdateAnchors)
            desc.localAnchor[1] = KitVector(connectedAnchor);
        if (updateFlags & kUpdateAxes)
        {
            desc.localAxis[1] = KitVector(axis);
            desc.localNormal[1] = KitVector(normal);
        }
    }
}

bool ::Joint::SetupCommonDesc(JointDesc& desc, int ownIndex)
{
    desc.maxForce = FiniteBreakLimit(m_BreakForce);
    desc.maxTorque = FiniteBreakLimit(m_BreakTorque);
    desc.userData = static_cast<JointBreakTarget*>(this);
    desc.jointFlags = m_EnableCollision ? (desc.jointFlags | kJointCollisionEnabled)
                                        : (desc.jointFlags & ~uint32_t(kJointCollisionEnabled));

    Rigidbody* own = OwnBody();
    if (own == nullptr)
    {
        // Nothing to tie: a joint without a body of its own has no kit joint.
        Cleanup();
        return false;
    }
    // The body has to exist before its actor is asked for, and the frames below come from the
    // transforms, so the pose is taken from there first.
    own->Create(true);
    own->FetchPoseFromTransform();
    Actor* ownActor = own->GetActor();
    bool changed = desc.actor[ownIndex] != ownActor;
    desc.actor[ownIndex] = ownActor;

    Actor* otherActor = nullptr;
    Rigidbody* connected = ConnectedBody();
    if (connected != nullptr && connected->GetGameObjectPtr() != nullptr && connected->GetGameObjectPtr()->IsActive())
    {
        connected->Create(true);
        connected->FetchPoseFromTransform();
        otherActor = connected->GetActor();
    }
    // After a ReadBack the desc holds the kit joint's actors, so this notices a connected body
    // that was exchanged or whose actor was made anew. A null actor here stands for the world.
    changed = changed || desc.actor[1 - ownIndex] != otherActor;
    desc.actor[1 - ownIndex] = otherActor;
    // Must come before the test below: releasing the joint sets m_KitJoint to null, which makes
    // the frames be computed for the new actors.
    if (changed)
        Cleanup();
    // A simulating joint keeps the frames it was read back with, so applying settings again does
    // not take the bodies' present pose as a new rest pose.
    if (!m_FramesComputed || m_KitJoint == nullptr)
    {
        SetupFramesInDesc(desc, kUpdateAll);
        m_FramesComputed = true;
    }
    return ownActor != nullptr;
}

bool ::Joint::ReadBack(JointDesc& desc)
{
    // A joint that is not simulating is not read, so the desc stays as the caller filled it and
    // SetupCommonDesc compares against those actors.
    if (m_KitJoint == nullptr || m_KitJoint->getState() != kJointSimulating)
        return false;
    SaveKitJointDesc(*m_KitJoint, desc);
    return true;
}

void ::Joint::CreateOrLoad(JointDesc& desc)
{
    if (m_KitJoint != nullptr)
    {
        LoadKitJointDesc(*m_KitJoint, desc);
        return;
    }
    if (Scene* scene = GetPhysicsScene())
        m_KitJoint = scene->createJoint(desc);
}

void ::Joint::SetCollisionFlag(JointDesc& desc, bool enable)
{
    if (m_KitJoint != nullptr)
    {
        // Loading writes the whole desc, so the kit's present settings are read first and only the
        // one bit changes.
        SaveKitJointDesc(*m_KitJoint, desc);
        desc.jointFlags = enable ? (desc.jointFlags | kJointCollisionEnabled)
                                 : (desc.jointFlags & ~uint32_t(kJointCollisionEnabled));
        LoadKitJointDesc(*m_KitJoint, desc);
    }
    m_EnableCollision = enable;
}

void ::Joint::RewriteFrames(JointDesc& desc, int updateFlags, void (*adjust)(JointDesc&))
{
    if (!IsGameObjectActive() || m_KitJoint == nullptr)
        return;
    SaveKitJointDesc(*m_KitJoint, desc);
    // Runs before the frames are written, so SetupFramesInDesc has the last word on the parts in
    // updateFlags, and the others stay as adjust left them.
    if (adjust != nullptr)
        adjust(desc);
    SetupFramesInDesc(desc, updateFlags);
    LoadKitJointDesc(*m_KitJoint, desc);
}
