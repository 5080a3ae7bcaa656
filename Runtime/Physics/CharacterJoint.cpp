/*
 * Drives a six-degree joint of the physics kit as a ball joint: linear motion is locked, while
 * twist and both swings are limited. Limits are kept in degrees and turned into radians only on
 * the way to the kit. ApplySettings writes the whole descriptor, whereas the setters store their
 * field and then, if a kit joint exists, save its descriptor, change one part and load it back.
 * CalculateGlobalHingeSpace leaves behind the frame that ApplyTargetRotation later needs to
 * express the target for the kit.
 */
#include "Runtime/Physics/CharacterJoint.h"

#include <algorithm>
#include <cfloat>
#include <utility>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/JointKitNames.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

IMPLEMENT_OBJECT_CLASS(CharacterJoint)
// Its stored numbers are checked by the class itself, with one line for what it put back.
REGISTER_STORED_VALUES_CHECKED_BY(CharacterJoint, "Joint::TransferTail, CharacterJoint::CheckOwnStoredValues")
IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)

template <class TransferFunction>
void SoftJointLimit::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(limit, "limit");
    transfer.Transfer(bounciness, "bounciness");
    transfer.Transfer(spring, "spring");
    transfer.Transfer(damper, "damper");
}

template <class TransferFunction>
void JointDrive::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);
    transfer.Transfer(mode, "mode");
    transfer.Transfer(positionSpring, "positionSpring");
    transfer.Transfer(positionDamper, "positionDamper");
    transfer.Transfer(maximumForce, "maximumForce");
}

// The template bodies live in this source file, so each transfer type used elsewhere needs its
// instance made here; a new transfer type must be added to this list to link.
template void SoftJointLimit::Transfer(BinaryReadTransfer&);
template void SoftJointLimit::Transfer(BinaryWriteTransfer&);
template void SoftJointLimit::Transfer(ReferenceRemapTransfer&);
template void SoftJointLimit::Transfer(TypeTreeTransfer&);
template void JointDrive::Transfer(BinaryReadTransfer&);
template void JointDrive::Transfer(BinaryWriteTransfer&);
template void JointDrive::Transfer(ReferenceRemapTransfer&);
template void JointDrive::Transfer(TypeTreeTransfer&);

// The limit itself only has to be finite, as its sign and range depend on which limit it is. The
// name is extended for the log, for example "lower twist limit's spring".
void CheckStoredLimit(StoredValueCheck& check, SoftJointLimit& limit, const std::string& what, const SoftJointLimit& defaults)
{
    check.Finite(limit.limit, what.c_str(), defaults.limit);
    check.Range(limit.bounciness, (what + "'s bounciness").c_str(), 0, 1, defaults.bounciness);
    check.Range(limit.spring, (what + "'s spring").c_str(), 0, FLT_MAX, defaults.spring);
    check.Range(limit.damper, (what + "'s damper").c_str(), 0, FLT_MAX, defaults.damper);
}

void CheckStoredDrive(StoredValueCheck& check, JointDrive& drive, const std::string& what)
{
    // Position, velocity or both.
    check.Choice(drive.mode, (what + "'s mode").c_str(), 4, 0);
    check.Range(drive.positionSpring, (what + "'s spring").c_str(), 0, FLT_MAX, 0);
    check.Range(drive.positionDamper, (what + "'s damper").c_str(), 0, FLT_MAX, 0);
    // Infinity is accepted here, unlike for spring and damper, so a drive may have no greatest
    // force.
    check.RangeOrInfinite(drive.maximumForce, (what + "'s greatest force").c_str(), 0, FLT_MAX);
}

JointLimitSoftDesc KitSoftLimit(const SoftJointLimit& limit, bool angular)
{
    JointLimitSoftDesc kit;
    // Only the limit value is an angle; bounciness, spring and damper pass through unchanged.
    kit.value = angular ? JointRadians(limit.limit) : limit.limit;
    kit.restitution = limit.bounciness;
    kit.spring = limit.spring;
    kit.damping = limit.damper;
    return kit;
}

JointLimitSoftPairDesc KitTwistLimits(const SoftJointLimit& low, const SoftJointLimit& high)
{
    JointLimitSoftPairDesc pair;
    pair.low = KitSoftLimit(low, true);
    pair.high = KitSoftLimit(high, true);
    // The kit gets the smaller angle as low. A low of 70 and a high of -20 are handed over as -20
    // and 70, each taking its own bounciness, spring and damper along. The component's fields keep
    // the order they were given.
    if (pair.low.value > pair.high.value)
        std::swap(pair.low, pair.high);
    return pair;
}

JointDriveDesc KitDrive(const JointDrive& drive)
{
    JointDriveDesc kit;
    kit.driveType = uint32_t(drive.mode);
    kit.spring = drive.positionSpring;
    kit.damping = drive.positionDamper;
    kit.forceLimit = drive.maximumForce;
    return kit;
}

namespace
{
// The cast is unchecked, so it may only be given a D6JointDesc. It takes the base type to fit as
// the callback of RewriteFrames.
void LimitAngularMotions(JointDesc& desc)
{
    D6JointDesc& d6 = static_cast<D6JointDesc&>(desc);
    d6.swing1Motion = d6.swing2Motion = d6.twistMotion = kD6MotionLimited;
}

}

CharacterJoint::CharacterJoint(MemoryLabel label, ObjectCreationMode mode)
    : Joint(label, mode), m_DriveType(0), m_TargetRotation(Quaternionf::identity()), m_TargetAngularVelocity(0, 0, 0),
      m_ConfigurationSpace(Quaternionf::identity()), m_SwingAxis(0, 1, 0)
{
}

template <class TransferFunction>
void CharacterJoint::Transfer(TransferFunction& transfer)
{
    Varav::Component::Transfer(transfer);
    TransferHead(transfer, true, true);
    TransferPhysicsVector3(transfer, m_SwingAxis, "m_SwingAxis", 0);
    transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
    transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
    transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
    transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    // Comes after the class's own fields, because the stored-value check tied to the tail looks at
    // the limits read above.
    TransferTail(transfer);
}

void CharacterJoint::CheckOwnStoredValues(StoredValueCheck& check)
{
    // Each limit goes back to the joint's own default, as the line says (it said so of a twist of
    // -20 or a swing of 40 and made it 0).
    const auto limitOf = [](float degrees) {
        SoftJointLimit limit;
        limit.limit = degrees;
        return limit;
    };
    check.Finite(m_SwingAxis, "swing axis", Vector3f(0, 1, 0));
    CheckStoredLimit(check, m_LowTwistLimit, "lower twist limit", limitOf(kDefaultLowTwistLimit));
    CheckStoredLimit(check, m_HighTwistLimit, "upper twist limit", limitOf(kDefaultHighTwistLimit));
    CheckStoredLimit(check, m_Swing1Limit, "first swing limit", limitOf(kDefaultSwing1Limit));
    CheckStoredLimit(check, m_Swing2Limit, "second swing limit", limitOf(kDefaultSwing2Limit));
}

void CharacterJoint::ResetToDefaults()
{
    Joint::ResetToDefaults();
    m_RotationDrive.positionSpring = 50;
    m_RotationDrive.positionDamper = 5;
    m_RotationDrive.maximumForce = 20;
    // The whole limit is replaced first, so that earlier bounciness, spring and damper values do
    // not survive the reset.
    m_LowTwistLimit = SoftJointLimit();
    m_LowTwistLimit.limit = kDefaultLowTwistLimit;
    m_HighTwistLimit = SoftJointLimit();
    m_HighTwistLimit.limit = kDefaultHighTwistLimit;
    m_Swing1Limit = SoftJointLimit();
    m_Swing1Limit.limit = kDefaultSwing1Limit;
    m_Swing2Limit = SoftJointLimit();
    m_Swing2Limit.limit = kDefaultSwing2Limit;
}

void CharacterJoint::CheckConsistency()
{
    Joint::CheckConsistency();
    // Twist may go either way and keeps its sign, while a swing is a size and starts at 0: a twist
    // of -200 becomes -180 and a swing of -10 becomes 0. A low twist above the high one is left
    // for KitTwistLimits to sort.
    m_LowTwistLimit.limit = std::clamp(m_LowTwistLimit.limit, -180.0f, 180.0f);
    m_HighTwistLimit.limit = std::clamp(m_HighTwistLimit.limit, -180.0f, 180.0f);
    m_Swing1Limit.limit = std::clamp(m_Swing1Limit.limit, 0.0f, 180.0f);
    m_Swing2Limit.limit = std::clamp(m_Swing2Limit.limit, 0.0f, 180.0f);
}

// Gives the joint's anchor and two perpendicular axes in world space, and as a side effect renews
// m_ConfigurationSpace from the transform's present rotation.
void CharacterJoint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Transform& transform = OwnTransform();
    // An axis shorter than about 0.003 has no usable direction, so X takes its place before the
    // axes are normalised.
    Vector3f localAxis = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1, 0, 0) : m_Axis;
    Vector3f localNormal = m_SwingAxis;
    // The main axis keeps its direction and the swing axis is bent to be perpendicular to it, so
    // the order of the arguments matters.
    OrthoNormalize(&localAxis, &localNormal);
    anchor = transform.TransformPoint(m_Anchor);
    axis = transform.TransformDirection(localAxis);
    normal = transform.TransformDirection(localNormal);
    Matrix3x3f rows;
    // With the axes as rows, the matrix turns a world direction into its parts along axis, normal
    // and their cross product.
    rows.SetRows(axis, normal, Cross(axis, normal));
    Quaternionf frame;
    Matrix3x3ToQuaternion(rows, frame);
    m_ConfigurationSpace = frame * Conjugate(transform.GetRotation());
}

// Null both without a kit joint and when the joint is of another kind, so callers need only one
// test.
D6Joint* CharacterJoint::D6() const
{
    return m_KitJoint != nullptr ? m_KitJoint->isD6Joint() : nullptr;
}

void CharacterJoint::WriteLimits(D6JointDesc& desc) const
{
    desc.twistLimit = KitTwistLimits(m_LowTwistLimit, m_HighTwistLimit);
    desc.swing1Limit = KitSoftLimit(m_Swing1Limit, true);
    desc.swing2Limit = KitSoftLimit(m_Swing2Limit, true);
}

void CharacterJoint::WriteDrives(D6JointDesc& desc) const
{
    JointDrive drive = m_RotationDrive;
    // The mode comes from m_DriveType, so the mode inside m_RotationDrive does not reach the kit.
    // The change is made on a copy and leaves the stored drive alone.
    drive.mode = m_DriveType;
    desc.swingDrive = desc.twistDrive = desc.slerpDrive = KitDrive(drive);
}

// Starts from the joint's current descriptor so that everything the change does not touch is kept.
// Without a kit joint it does nothing; the field stored by the caller is then picked up by
// ApplySettings.
template <class Change>
void CharacterJoint::UpdateKitJoint(Change change)
{
    if (m_KitJoint == nullptr)
        return;
    D6JointDesc desc;
    SaveKitJointDesc(*m_KitJoint, desc);
    LimitAngularMotions(desc);
    change(desc);
    LoadKitJointDesc(*m_KitJoint, desc);
}

void CharacterJoint::ApplySettings()
{
    D6JointDesc desc;
    ReadBack(desc);
    desc.xMotion = desc.yMotion = desc.zMotion = kD6MotionLocked;
    LimitAngularMotions(desc);
    WriteLimits(desc);
    desc.driveAngularVelocity = KitVector(m_TargetAngularVelocity);
    desc.flags = kD6SlerpDrive;
    WriteDrives(desc);
    // On failure nothing is created or loaded, so a joint that already exists keeps its settings.
    if (!SetupCommonDesc(desc, 0))
        return;
    CreateOrLoad(desc);
    // Has to follow the creation, because SetTargetRotation returns early without a kit joint. The
    // present rotation becomes the target, so the drive starts with the pose the object has now.
    if (m_KitJoint != nullptr)
        SetTargetRotation(OwnTransform().GetRotation());
}

void CharacterJoint::SetupAxes(int updateFlags)
{
    D6JointDesc desc;
    // LimitAngularMotions goes along as a callback, so the angular motions are set to limited on
    // this path too.
    RewriteFrames(desc, updateFlags, &LimitAngularMotions);
}

void CharacterJoint::SetEnableCollision(bool enable)
{
    if (m_KitJoint != nullptr)
    {
        D6JointDesc desc;
        SaveKitJointDesc(*m_KitJoint, desc);
        LimitAngularMotions(desc);
        // Changes only the collision bit and keeps the joint's other flags.
        desc.jointFlags = enable ? (desc.jointFlags | kJointCollisionEnabled)
                                 : (desc.jointFlags & ~uint32_t(kJointCollisionEnabled));
        LoadKitJointDesc(*m_KitJoint, desc);
    }
    // Stored even without a kit joint.
    m_EnableCollision = enable;
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    // The swing axis is part of the joint's frame, so the frames are rewritten and not just one
    // value.
    SetupAxes(kUpdateAxes);
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    m_LowTwistLimit = limit;
    // Both twist limits are sent together, since a new low may lie above the current high and the
    // pair must then be swapped.
    UpdateKitJoint([&](D6JointDesc& desc) { desc.twistLimit = KitTwistLimits(m_LowTwistLimit, m_HighTwistLimit); });
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    m_HighTwistLimit = limit;
    UpdateKitJoint([&](D6JointDesc& desc) { desc.twistLimit = KitTwistLimits(m_LowTwistLimit, m_HighTwistLimit); });
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    m_Swing1Limit = limit;
    UpdateKitJoint([&](D6JointDesc& desc) { desc.swing1Limit = KitSoftLimit(m_Swing1Limit, true); });
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = limit;
    UpdateKitJoint([&](D6JointDesc& desc) { desc.swing2Limit = KitSoftLimit(m_Swing2Limit, true); });
}

void CharacterJoint::SetRotationDrive(const JointDrive& drive)
{
    m_RotationDrive = drive;
    // Runs through WriteDrives, so swing, twist and slerp get the same drive.
    UpdateKitJoint([&](D6JointDesc& desc) { WriteDrives(desc); });
}

void CharacterJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = velocity;
    // The kit has a direct setter for this value, so no descriptor is saved and loaded.
    if (D6Joint* kit = D6())
        kit->setDriveAngularVelocity(KitVector(m_TargetAngularVelocity));
}

// Without a kit joint the rotation is not even stored.
void CharacterJoint::SetTargetRotation(const Quaternionf& rotation)
{
    if (m_KitJoint == nullptr)
        return;
    const float length = Magnitude(rotation);
    // The input need not have unit length: (0, 0, 0, 2) becomes (0, 0, 0, 1). One too short to
    // divide by becomes the identity.
    m_TargetRotation = length < 1e-5f ? Quaternionf::identity() : rotation / length;
    ApplyTargetRotation();
}

void CharacterJoint::ApplyTargetRotation()
{
    D6Joint* kit = D6();
    if (kit == nullptr)
        return;
    const Quaternionf& f = m_ConfigurationSpace;
    // Expresses the inverse of the target in the joint's frame. When f is the identity this is
    // just the conjugate, so a target of 30 degrees about X is sent as -30 degrees about X. It
    // relies on m_ConfigurationSpace being up to date.
    const Quaternionf q = f * Conjugate(m_TargetRotation) * Conjugate(f);
    kit->setDriveOrientation(Quat(q.x, q.y, q.z, q.w));
}
