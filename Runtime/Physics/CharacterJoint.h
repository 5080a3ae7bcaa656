#pragma once
// The ball-and-socket joint of ragdoll limbs: the bodies share the anchor, the turn about the
// axis is held within an asymmetric twist range and the turns about the swing axis and the third
// axis within two swing limits, and a drive pulls the joint towards a target rotation and
// angular velocity. Over the kit's D6 joint: linear motions locked, angular ones limited. Angles
// are degrees here and radians in the kit. Main thread only.

#include <string>

#include "Runtime/Physics/Joint.h"

struct SoftJointLimit
{
    // Degrees for the angular limits.
    float limit = 0;
    float bounciness = 0;
    float spring = 0;
    float damper = 0;
    DECLARE_SERIALIZE(SoftJointLimit)
};

struct JointDrive
{
    int32_t mode = 0;
    float positionSpring = 0;
    float positionDamper = 0;
    float maximumForce = 0;
    DECLARE_SERIALIZE(JointDrive)
};

// The kit's soft limit of a setting, with the limit turned to radians when asked.
PhysicsKit::JointLimitSoftDesc KitSoftLimit(const SoftJointLimit& limit, bool angular);
// The kit's twist pair, low below high, each whole entry with its value.
PhysicsKit::JointLimitSoftPairDesc KitTwistLimits(const SoftJointLimit& low, const SoftJointLimit& high);
PhysicsKit::JointDriveDesc KitDrive(const JointDrive& drive);

// A stored limit or drive of a character or configurable joint, checked value by value (`what`
// names it in the note).
// A limit out of range goes back to `defaults`, the joint's own default for that limit.
void CheckStoredLimit(StoredValueCheck& check, SoftJointLimit& limit, const std::string& what, const SoftJointLimit& defaults = SoftJointLimit());
void CheckStoredDrive(StoredValueCheck& check, JointDrive& drive, const std::string& what);

class CharacterJoint : public ::Joint
{
    DECLARE_OBJECT_CLASS(CharacterJoint, ::Joint, 144)
public:
    CharacterJoint(MemoryLabel label, ObjectCreationMode mode);

    // The limits a joint is made with, in degrees; a stored limit out of range goes back to its own.
    static constexpr float kDefaultLowTwistLimit = -20, kDefaultHighTwistLimit = 70, kDefaultSwing1Limit = 40, kDefaultSwing2Limit = 0;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void ResetToDefaults() override;
    void CheckConsistency() override;
    void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void ApplySettings() override;
    void SetupAxes(int updateFlags) override;
    void SetEnableCollision(bool enable) override;
    virtual void SetSwingAxis(const Vector3f& axis);

    void SetLowTwistLimit(const SoftJointLimit& limit);
    void SetHighTwistLimit(const SoftJointLimit& limit);
    void SetSwing1Limit(const SoftJointLimit& limit);
    void SetSwing2Limit(const SoftJointLimit& limit);
    void SetRotationDrive(const JointDrive& drive);
    void SetTargetAngularVelocity(const Vector3f& velocity);
    void SetTargetRotation(const Quaternionf& rotation);
    void ApplyTargetRotation();

    Vector3f GetSwingAxis() const { return m_SwingAxis; }
    SoftJointLimit GetLowTwistLimit() const { return m_LowTwistLimit; }
    SoftJointLimit GetHighTwistLimit() const { return m_HighTwistLimit; }
    SoftJointLimit GetSwing1Limit() const { return m_Swing1Limit; }
    SoftJointLimit GetSwing2Limit() const { return m_Swing2Limit; }
    JointDrive GetRotationDrive() const { return m_RotationDrive; }
    Quaternionf GetTargetRotation() const { return m_TargetRotation; }
    Vector3f GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }

private:
    void CheckOwnStoredValues(StoredValueCheck& check) override;
    PhysicsKit::D6Joint* D6() const;
    // Reads the kit joint's descriptor, lets change write into it with the angular motions
    // limited, and writes it back.
    template <class Change>
    void UpdateKitJoint(Change change);
    void WriteLimits(PhysicsKit::D6JointDesc& desc) const;
    void WriteDrives(PhysicsKit::D6JointDesc& desc) const;

    // The drive type every angular drive gets; nothing but construction writes it.
    uint8_t m_DriveType;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetAngularVelocity;
    Quaternionf m_ConfigurationSpace;
    Vector3f m_SwingAxis;
    // Not stored: a loaded joint keeps the reset values.
    JointDrive m_RotationDrive;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
};
