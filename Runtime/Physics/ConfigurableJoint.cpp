/*
 * Keeps a D6 joint's settings as plain fields and carries them into the kit through a descriptor.
 * Loading, resetting and the setters write the fields; FillDesc turns them into kit terms, and the
 * descriptor then either creates a joint or is loaded into the live one. Most setters go through
 * UpdateKitJoint, the drive targets go straight to the live joint, the secondary axis rebuilds the
 * frames, and world space and body swapping rebuild the whole joint. Frames are computed with the
 * own body first, so with swapped bodies a descriptor is turned round before and after that work.
 */
#include "Runtime/Physics/ConfigurableJoint.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/JointKitNames.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

IMPLEMENT_OBJECT_CLASS(ConfigurableJoint)
// Its stored numbers are checked by the class itself, with one line for what it put back.
REGISTER_STORED_VALUES_CHECKED_BY(ConfigurableJoint, "Joint::TransferTail, ConfigurableJoint::CheckOwnStoredValues")
IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)

namespace
{
// The value for a free axis; the constructor, the reset and the check of stored motions all fall
// back to it.
const int kFreeMotion = 2;

// Gives the math quaternion a stored form of four named floats. Transfer below lays it over
// m_TargetRotation, so its members must stay in the same order as the quaternion's own.
struct SerializedQuaternionf
{
    float x, y, z, w;
    static const char* GetTypeString() { return "Quaternionf"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};
// Compares the sizes only; a change in the order of the members would still compile.
static_assert(sizeof(SerializedQuaternionf) == sizeof(Quaternionf), "layout twin");


// A drive as its type constructs it, but with the force limit raised to the largest float, so that
// the limit does not hold the drive back.
JointDrive ResetDrive()
{
    JointDrive drive;
    drive.maximumForce = kLargestFloat;
    return drive;
}
}

// The limits and drives are not listed, so they start as their own types construct them;
// ResetToDefaults is what gives the drives their large force limit.
ConfigurableJoint::ConfigurableJoint(MemoryLabel label, ObjectCreationMode mode)
    : Joint(label, mode), m_XMotion(kFreeMotion), m_YMotion(kFreeMotion), m_ZMotion(kFreeMotion),
      m_AngularXMotion(kFreeMotion), m_AngularYMotion(kFreeMotion), m_AngularZMotion(kFreeMotion), m_ProjectionMode(0),
      m_ProjectionDistance(0.1f), m_ProjectionAngle(5), m_RotationDriveMode(0), m_ConfiguredInWorldSpace(false),
      m_SwapBodies(false), m_TargetPosition(0, 0, 0), m_TargetRotation(Quaternionf::identity()),
      m_TargetVelocity(0, 0, 0), m_TargetAngularVelocity(0, 0, 0), m_SecondaryAxis(0, 0, 0)
{
}

// The names and the order of these calls are the stored form, so moving or renaming one changes
// how existing data reads. The head and tail shared with the other joints enclose this class's own
// fields.
template <class TransferFunction>
void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    Varav::Component::Transfer(transfer);
    TransferHead(transfer, true, true);
    TransferPhysicsVector3(transfer, m_SecondaryAxis, "m_SecondaryAxis", 0);
    transfer.Transfer(m_XMotion, "m_XMotion");
    transfer.Transfer(m_YMotion, "m_YMotion");
    transfer.Transfer(m_ZMotion, "m_ZMotion");
    transfer.Transfer(m_AngularXMotion, "m_AngularXMotion");
    transfer.Transfer(m_AngularYMotion, "m_AngularYMotion");
    transfer.Transfer(m_AngularZMotion, "m_AngularZMotion");
    transfer.Transfer(m_LinearLimit, "m_LinearLimit");
    transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
    transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
    transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
    transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
    TransferPhysicsVector3(transfer, m_TargetPosition, "m_TargetPosition", 0);
    TransferPhysicsVector3(transfer, m_TargetVelocity, "m_TargetVelocity", 0);
    transfer.Transfer(m_XDrive, "m_XDrive");
    transfer.Transfer(m_YDrive, "m_YDrive");
    transfer.Transfer(m_ZDrive, "m_ZDrive");
    // Starts at the x member, from which the twin reads and writes all four floats in place.
    transfer.Transfer(*reinterpret_cast<SerializedQuaternionf*>(&m_TargetRotation.x), "m_TargetRotation");
    TransferPhysicsVector3(transfer, m_TargetAngularVelocity, "m_TargetAngularVelocity", 0);
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
    transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
    transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(m_SwapBodies, "m_SwapBodies");
    // The two flags just above need not end on an aligned offset, so the stream is aligned before
    // the tail follows.
    transfer.Align();
    TransferTail(transfer);
}

void ConfigurableJoint::CheckOwnStoredValues(StoredValueCheck& check)
{
    // Its default, as the line says (it said so and made it no axis at all).
    check.Finite(m_SecondaryAxis, "secondary axis", Vector3f(0, 1, 0));
    // Locked, limited or free.
    for (auto [motion, what] : {std::pair<int*, const char*>{&m_XMotion, "x motion"}, {&m_YMotion, "y motion"}, {&m_ZMotion, "z motion"},
                                {&m_AngularXMotion, "angular x motion"}, {&m_AngularYMotion, "angular y motion"},
                                {&m_AngularZMotion, "angular z motion"}})
        check.Choice(*motion, what, 3, kFreeMotion);
    CheckStoredLimit(check, m_LinearLimit, "linear limit");
    CheckStoredLimit(check, m_LowAngularXLimit, "lower angular x limit");
    CheckStoredLimit(check, m_HighAngularXLimit, "upper angular x limit");
    CheckStoredLimit(check, m_AngularYLimit, "angular y limit");
    CheckStoredLimit(check, m_AngularZLimit, "angular z limit");
    check.Finite(m_TargetPosition, "target position", Vector3f(0, 0, 0));
    check.Finite(m_TargetVelocity, "target velocity", Vector3f(0, 0, 0));
    check.Finite(m_TargetAngularVelocity, "target angular velocity", Vector3f(0, 0, 0));
    // The four components are judged as one value: a rotation of (0, infinity, 0, 1) becomes the
    // identity as a whole, since mending y alone would leave a rotation nobody chose.
    if (!std::isfinite(m_TargetRotation.x) || !std::isfinite(m_TargetRotation.y) || !std::isfinite(m_TargetRotation.z) ||
        !std::isfinite(m_TargetRotation.w))
    {
        // A stand-alone NaN makes the check fail exactly once, whichever and however many
        // components were bad; the mended w is dropped because the identity is assigned below.
        float w = std::numeric_limits<float>::quiet_NaN();
        check.Finite(w, "target rotation", 1);
        m_TargetRotation = Quaternionf::identity();
    }
    for (auto [drive, what] : {std::pair<JointDrive*, const char*>{&m_XDrive, "x drive"}, {&m_YDrive, "y drive"}, {&m_ZDrive, "z drive"},
                               {&m_AngularXDrive, "angular x drive"}, {&m_AngularYZDrive, "angular yz drive"},
                               {&m_SlerpDrive, "slerp drive"}})
        CheckStoredDrive(check, *drive, what);
    // The number after the name is the count of choices, so modes 0 and 1 pass here and a stored 2
    // goes back to 0.
    check.Choice(m_RotationDriveMode, "rotation drive mode", 2, 0);
    check.Choice(m_ProjectionMode, "projection mode", 3, 0);
    // Zero is allowed; a stored distance of -1 goes back to 0.1, and infinity fails too because it
    // lies above FLT_MAX.
    check.Range(m_ProjectionDistance, "projection distance", 0, FLT_MAX, 0.1f);
    check.Range(m_ProjectionAngle, "projection angle", 0, FLT_MAX, 5);
}

// The assignments here change fields only; a kit joint takes them up at the next UpdateKitJoint or
// ApplySettings.
void ConfigurableJoint::ResetToDefaults()
{
    Joint::ResetToDefaults();
    m_XMotion = m_YMotion = m_ZMotion = kFreeMotion;
    m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = kFreeMotion;
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit = SoftJointLimit();
    m_XDrive = m_YDrive = m_ZDrive = m_AngularYZDrive = m_AngularXDrive = m_SlerpDrive = ResetDrive();
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 5;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = Vector3f(0, 0, 0);
    m_TargetRotation = Quaternionf::identity();
    m_TargetVelocity = Vector3f(0, 0, 0);
    m_TargetAngularVelocity = Vector3f(0, 0, 0);
    // The same axis that CheckOwnStoredValues puts in place of a non-finite one.
    m_SecondaryAxis = Vector3f(0, 1, 0);
}

void ConfigurableJoint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Transform& transform = OwnTransform();
    // Compares the squared length, so the cut is at a length of about 0.0032: an axis of (0.003,
    // 0, 0) squares to 0.000009 and is replaced by x, while (0.004, 0, 0) squares to 0.000016 and
    // is kept.
    Vector3f localAxis = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1, 0, 0) : m_Axis;
    Vector3f localNormal = m_SecondaryAxis;
    // Works on local copies, so the axes the user set are kept as given.
    OrthoNormalize(&localAxis, &localNormal);
    // The anchor is in the transform's local space in both modes; the world space setting affects
    // the two axes only.
    anchor = transform.TransformPoint(m_Anchor);
    if (m_ConfiguredInWorldSpace)
    {
        axis = localAxis;
        normal = localNormal;
    }
    else
    {
        axis = transform.TransformDirection(localAxis);
        normal = transform.TransformDirection(localNormal);
    }
}

// Writes settings only and leaves the bodies and frames in the descriptor alone, so callers must
// have those from the live joint or from SetupCommonDesc. The x axis is the kit's twist, y its
// first swing and z its second.
void ConfigurableJoint::FillDesc(D6JointDesc& desc) const
{
    desc.xMotion = m_XMotion;
    desc.yMotion = m_YMotion;
    desc.zMotion = m_ZMotion;
    desc.twistMotion = m_AngularXMotion;
    desc.swing1Motion = m_AngularYMotion;
    desc.swing2Motion = m_AngularZMotion;
    // The second argument is false for the linear limit and true for the angular ones.
    desc.linearLimit = KitSoftLimit(m_LinearLimit, false);
    desc.swing1Limit = KitSoftLimit(m_AngularYLimit, true);
    desc.swing2Limit = KitSoftLimit(m_AngularZLimit, true);
    desc.twistLimit = KitTwistLimits(m_LowAngularXLimit, m_HighAngularXLimit);
    desc.xDrive = KitDrive(m_XDrive);
    desc.yDrive = KitDrive(m_YDrive);
    desc.zDrive = KitDrive(m_ZDrive);
    // One drive serves both swing axes, which is why y and z have separate limits but no separate
    // angular drives.
    desc.swingDrive = KitDrive(m_AngularYZDrive);
    desc.twistDrive = KitDrive(m_AngularXDrive);
    desc.slerpDrive = KitDrive(m_SlerpDrive);
    desc.projectionMode = m_ProjectionMode;
    desc.projectionDistance = m_ProjectionDistance;
    // The field is in degrees; the default 5 becomes about 0.087 radians.
    desc.projectionAngle = JointRadians(m_ProjectionAngle);
    // Assigns the whole flag word, so mode 0 clears whatever the descriptor held there.
    desc.flags = m_RotationDriveMode != 0 ? kD6SlerpDrive : 0;
    desc.driveAngularVelocity = KitVector(m_TargetAngularVelocity);
    desc.driveOrientation = Quat(m_TargetRotation.x, m_TargetRotation.y, m_TargetRotation.z, m_TargetRotation.w);
    desc.driveLinearVelocity = KitVector(m_TargetVelocity);
    desc.drivePosition = KitVector(m_TargetPosition);
}

// Null both without a kit joint and for a joint of another kind, so callers need just one test.
D6Joint* ConfigurableJoint::D6() const
{
    return m_KitJoint != nullptr ? m_KitJoint->isD6Joint() : nullptr;
}

void ConfigurableJoint::UpdateKitJoint()
{
    if (m_KitJoint == nullptr || m_KitJoint->getState() == kJointBroken)
        return;
    D6JointDesc desc;
    // Saving first keeps the bodies and frames, which FillDesc does not write, from being lost
    // when the descriptor is loaded back.
    SaveKitJointDesc(*m_KitJoint, desc);
    FillDesc(desc);
    LoadKitJointDesc(*m_KitJoint, desc);
}

// m_SwapBodies may already hold its new value here, so reading back the old joint would interpret
// its frames in the wrong order. Releasing it first avoids that and makes CreateOrReload build
// anew.
void ConfigurableJoint::RecreateKitJoint()
{
    Cleanup();
    ApplySettings();
}

void ConfigurableJoint::ApplySettings()
{
    D6JointDesc desc;
    // A swapped kit joint holds the own frame at index 1; the frames are built own body first.
    if (ReadBack(desc) && m_SwapBodies)
        SwapJointFrames(desc);
    FillDesc(desc);
    CreateOrReload(desc);
}

// Expects the frames own body first and turns them into the kit's order itself. When
// SetupCommonDesc declines, the present joint stays as it is.
void ConfigurableJoint::CreateOrReload(D6JointDesc& desc)
{
    if (!SetupCommonDesc(desc, m_SwapBodies ? 1 : 0))
        return;
    if (m_SwapBodies)
        SwapJointFrames(desc);
    if (m_KitJoint != nullptr)
    {
        LoadKitJointDesc(*m_KitJoint, desc);
        // Loading can leave the joint broken; such a joint is released and a new one is created
        // from the same descriptor.
        if (m_KitJoint->getState() != kJointBroken)
            return;
        Cleanup();
    }
    // Without a scene no joint is created, and the settings wait in the fields.
    if (Scene* scene = GetPhysicsScene())
        m_KitJoint = scene->createJoint(desc);
}

void ConfigurableJoint::SetupAxes(int updateFlags)
{
    D6JointDesc desc;
    // With no live joint the stored axes are enough, as the frames are worked out from them when
    // one is built.
    if (!IsGameObjectActive() || m_KitJoint == nullptr)
        return;
    SaveKitJointDesc(*m_KitJoint, desc);
    // The saved frames are in the kit's order, so they are swapped to own body first for
    // SetupFramesInDesc and swapped back below; omitting either swap would put the own frame on
    // the other body.
    if (m_SwapBodies)
        SwapJointFrames(desc);
    SetupFramesInDesc(desc, updateFlags);
    if (m_SwapBodies)
        SwapJointFrames(desc);
    LoadKitJointDesc(*m_KitJoint, desc);
}

void ConfigurableJoint::SetEnableCollision(bool enable)
{
    // The base class does the work; this supplies a descriptor of the type that fits a D6 joint.
    D6JointDesc desc;
    SetCollisionFlag(desc, enable);
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    SetupAxes(kUpdateAxes);
}

// The field is set before the update because FillDesc reads it; if there is no usable joint, the
// value still counts for the next one built.
#define CONFIGURABLE_SETTER(NAME, TYPE, FIELD) \
    void ConfigurableJoint::NAME(TYPE value)   \
    {                                          \
        FIELD = value;                         \
        UpdateKitJoint();                      \
    }
CONFIGURABLE_SETTER(SetXMotion, int, m_XMotion)
CONFIGURABLE_SETTER(SetYMotion, int, m_YMotion)
CONFIGURABLE_SETTER(SetZMotion, int, m_ZMotion)
CONFIGURABLE_SETTER(SetAngularXMotion, int, m_AngularXMotion)
CONFIGURABLE_SETTER(SetAngularYMotion, int, m_AngularYMotion)
CONFIGURABLE_SETTER(SetAngularZMotion, int, m_AngularZMotion)
CONFIGURABLE_SETTER(SetLinearLimit, const SoftJointLimit&, m_LinearLimit)
CONFIGURABLE_SETTER(SetLowAngularXLimit, const SoftJointLimit&, m_LowAngularXLimit)
CONFIGURABLE_SETTER(SetHighAngularXLimit, const SoftJointLimit&, m_HighAngularXLimit)
CONFIGURABLE_SETTER(SetAngularYLimit, const SoftJointLimit&, m_AngularYLimit)
CONFIGURABLE_SETTER(SetAngularZLimit, const SoftJointLimit&, m_AngularZLimit)
CONFIGURABLE_SETTER(SetXDrive, const JointDrive&, m_XDrive)
CONFIGURABLE_SETTER(SetYDrive, const JointDrive&, m_YDrive)
CONFIGURABLE_SETTER(SetZDrive, const JointDrive&, m_ZDrive)
CONFIGURABLE_SETTER(SetAngularXDrive, const JointDrive&, m_AngularXDrive)
CONFIGURABLE_SETTER(SetAngularYZDrive, const JointDrive&, m_AngularYZDrive)
CONFIGURABLE_SETTER(SetSlerpDrive, const JointDrive&, m_SlerpDrive)
CONFIGURABLE_SETTER(SetRotationDriveMode, int, m_RotationDriveMode)
CONFIGURABLE_SETTER(SetProjectionMode, int, m_ProjectionMode)
CONFIGURABLE_SETTER(SetProjectionDistance, float, m_ProjectionDistance)
CONFIGURABLE_SETTER(SetProjectionAngle, float, m_ProjectionAngle)
#undef CONFIGURABLE_SETTER

void ConfigurableJoint::SetConfiguredInWorldSpace(bool world)
{
    m_ConfiguredInWorldSpace = world;
    RecreateKitJoint();
}

void ConfigurableJoint::SetSwapBodies(bool swap)
{
    m_SwapBodies = swap;
    RecreateKitJoint();
}

// Sends only the changed target to the kit, without the descriptor round trip of the other
// settings; the three target setters below do the same. The field is kept as well, since FillDesc
// writes the targets again at each later update.
void ConfigurableJoint::SetTargetPosition(const Vector3f& position)
{
    m_TargetPosition = position;
    if (D6Joint* kit = D6())
        kit->setDrivePosition(KitVector(position));
}

void ConfigurableJoint::SetTargetRotation(const Quaternionf& rotation)
{
    m_TargetRotation = rotation;
    if (D6Joint* kit = D6())
        kit->setDriveOrientation(Quat(rotation.x, rotation.y, rotation.z, rotation.w));
}

void ConfigurableJoint::SetTargetVelocity(const Vector3f& velocity)
{
    m_TargetVelocity = velocity;
    if (D6Joint* kit = D6())
        kit->setDriveLinearVelocity(KitVector(velocity));
}

void ConfigurableJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = velocity;
    if (D6Joint* kit = D6())
        kit->setDriveAngularVelocity(KitVector(velocity));
}
