#pragma once
// Turns the two bodies about one axis through the anchor, with an optional motor, angle limits
// and an angular spring, over the kit's revolute joint. Angles are degrees here and radians in
// the kit. Main thread only.

#include "Runtime/Physics/Joint.h"

struct JointSpring
{
    float spring = 0;
    float damper = 0;
    // Degrees for the hinge.
    float targetPosition = 0;
    DECLARE_SERIALIZE(JointSpring)
};

struct JointMotor
{
    // Degrees per second.
    float targetVelocity = 0;
    float force = 0;
    int32_t freeSpin = 0;
    DECLARE_SERIALIZE(JointMotor)
};

// The two hardness values are not stored.
struct JointLimits
{
    float min = 0;
    float minBounce = 0;
    float minHardness = 0;
    float max = 0;
    float maxBounce = 0;
    float maxHardness = 0;
    DECLARE_SERIALIZE(JointLimits)
};

class HingeJoint : public ::Joint
{
    DECLARE_OBJECT_CLASS(HingeJoint, ::Joint, 59)
public:
    HingeJoint(MemoryLabel label, ObjectCreationMode mode);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void ApplySettings() override;
    void SetupAxes(int updateFlags) override;
    void SetEnableCollision(bool enable) override;

    void SetMotor(const JointMotor& motor);
    void SetSpring(const JointSpring& spring);
    void SetLimits(const JointLimits& limits);
    void SetUseMotor(bool use);
    void SetUseLimits(bool use);
    void SetUseSpring(bool use);
    JointMotor GetMotor() const { return m_Motor; }
    JointSpring GetSpring() const { return m_Spring; }
    JointLimits GetLimits() const { return m_Limits; }
    bool GetUseMotor() const { return m_UseMotor; }
    bool GetUseLimits() const { return m_UseLimits; }
    bool GetUseSpring() const { return m_UseSpring; }
    float GetVelocity() const;
    float GetAngle() const;

    // The kit's limit pair for the limits: clamped to a full turn either way (with a message),
    // in radians, low below high.
    static PhysicsKit::JointLimitPairDesc ConvertLimits(const JointLimits& limits);

private:
    void CheckOwnStoredValues(StoredValueCheck& check) override;
    PhysicsKit::RevoluteJoint* Revolute() const;
    PhysicsKit::MotorDesc KitMotor() const;
    PhysicsKit::SpringDesc KitSpring() const;
    void SetKitFlag(uint32_t flag, bool on);

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits;
    bool m_UseMotor;
    bool m_UseSpring;
};
