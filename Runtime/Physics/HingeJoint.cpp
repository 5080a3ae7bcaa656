/*
 * Maps the stored hinge settings onto the kit's revolute joint. ApplySettings gathers limits,
 * motor, spring and flags into one desc and creates or reloads the kit joint, while the setters
 * store a value and pass it straight to a live kit joint. Both ways share KitMotor, KitSpring and
 * ConvertLimits, so the change from degrees to radians is made in one place for each setting.
 * Without a kit joint the setters only store, and the next ApplySettings picks the values up.
 */
#include "Runtime/Physics/HingeJoint.h"

#include <cfloat>
#include <utility>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Physics/JointKitNames.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

IMPLEMENT_OBJECT_CLASS(HingeJoint)
// Its stored numbers are checked by the class itself, with one line for what it put back.
REGISTER_STORED_VALUES_CHECKED_BY(HingeJoint, "Joint::TransferTail, HingeJoint::CheckOwnStoredValues")
IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)

template <class TransferFunction>
void JointSpring::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(spring, "spring");
    transfer.Transfer(damper, "damper");
    transfer.Transfer(targetPosition, "targetPosition");
}

// The wheel's suspension spring transfers from the wheel's own file.
template void JointSpring::Transfer(BinaryReadTransfer&);
template void JointSpring::Transfer(BinaryWriteTransfer&);
template void JointSpring::Transfer(ReferenceRemapTransfer&);
template void JointSpring::Transfer(TypeTreeTransfer&);

template <class TransferFunction>
void JointMotor::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(targetVelocity, "targetVelocity");
    transfer.Transfer(force, "force");
    transfer.Transfer(freeSpin, "freeSpin");
}

template <class TransferFunction>
void JointLimits::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(min, "min");
    transfer.Transfer(max, "max");
    transfer.Transfer(minBounce, "minBounce");
    transfer.Transfer(maxBounce, "maxBounce");
}

HingeJoint::HingeJoint(MemoryLabel label, ObjectCreationMode mode)
    : Joint(label, mode), m_UseLimits(false), m_UseMotor(false), m_UseSpring(false)
{
}

template <class TransferFunction>
void HingeJoint::Transfer(TransferFunction& transfer)
{
    // Joint's own Transfer is passed over because the hinge's fields lie between the head and the
    // tail. The order of the calls is the stored layout, so moving a field breaks the reading of
    // data already written.
    Varav::Component::Transfer(transfer);
    TransferHead(transfer, true, true);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    // A single bool leaves the stream unaligned for the floats that follow.
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    // Comes last, because on a stored read the tail calls CheckOwnStoredValues, which must find
    // the hinge's fields already read.
    TransferTail(transfer);
}

void HingeJoint::CheckOwnStoredValues(StoredValueCheck& check)
{
    check.Range(m_Spring.spring, "spring", 0, FLT_MAX, 0);
    check.Range(m_Spring.damper, "spring's damper", 0, FLT_MAX, 0);
    check.Finite(m_Spring.targetPosition, "spring's target position", 0);
    check.Finite(m_Motor.targetVelocity, "motor's target velocity", 0);
    check.Range(m_Motor.force, "motor's force", 0, FLT_MAX, 0);
    check.Choice(m_Motor.freeSpin, "motor's free spin", 2, 0);
    // The limits need only be finite here; the bound of 360 degrees is applied by ConvertLimits to
    // the kit's copy.
    check.Finite(m_Limits.min, "lower limit", 0);
    check.Finite(m_Limits.max, "upper limit", 0);
    check.Range(m_Limits.minBounce, "lower limit's bounce", 0, 1, 0);
    check.Range(m_Limits.maxBounce, "upper limit's bounce", 0, 1, 0);
}

JointLimitPairDesc HingeJoint::ConvertLimits(const JointLimits& limits)
{
    // Works on a copy, so GetLimits still returns the degrees and the order the caller gave. With
    // min 400 and max -90, min is clamped to 360, the two become about 6.283 and -1.571 radians,
    // and the swap then makes -1.571 the low limit.
    JointLimits copy = limits;
    for (float* value : {&copy.min, &copy.max})
    {
        if (*value < -360 || *value > 360)
        {
            ErrorString("Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.");
            *value = *value < -360 ? -360.0f : 360.0f;
        }
        *value = JointRadians(*value);
    }
    // Bounce and hardness belong to their end of the range, so they move with it.
    if (copy.min > copy.max)
    {
        std::swap(copy.min, copy.max);
        std::swap(copy.minBounce, copy.maxBounce);
        std::swap(copy.minHardness, copy.maxHardness);
    }
    JointLimitPairDesc pair;
    pair.low.value = copy.min;
    pair.low.restitution = copy.minBounce;
    pair.low.hardness = copy.minHardness;
    pair.high.value = copy.max;
    pair.high.restitution = copy.maxBounce;
    pair.high.hardness = copy.maxHardness;
    return pair;
}

RevoluteJoint* HingeJoint::Revolute() const
{
    // Null before the kit joint is made and after Cleanup, so every caller tests the result.
    return m_KitJoint != nullptr ? m_KitJoint->isRevoluteJoint() : nullptr;
}

MotorDesc HingeJoint::KitMotor() const
{
    MotorDesc motor;
    // 90 degrees per second goes to the kit as about 1.571 radians per second.
    motor.velTarget = JointRadians(m_Motor.targetVelocity);
    motor.maxForce = m_Motor.force;
    motor.freeSpin = m_Motor.freeSpin != 0;
    return motor;
}

SpringDesc HingeJoint::KitSpring() const
{
    SpringDesc spring;
    spring.spring = m_Spring.spring;
    spring.damper = m_Spring.damper;
    spring.targetValue = JointRadians(m_Spring.targetPosition);
    return spring;
}

void HingeJoint::ApplySettings()
{
    RevoluteJointDesc desc;
    // Read first, so that the settings below replace the kit's older ones, while the actors and
    // frames of a simulating joint stay in the desc for SetupCommonDesc.
    ReadBack(desc);
    desc.motor = KitMotor();
    desc.limit = ConvertLimits(m_Limits);
    desc.spring = KitSpring();
    desc.flags = (m_UseLimits ? kRevoluteLimitEnabled : 0) | (m_UseMotor ? kRevoluteMotorEnabled : 0) |
                 (m_UseSpring ? kRevoluteSpringEnabled : 0);
    if (!SetupCommonDesc(desc, 0))
        return;
    CreateOrLoad(desc);
}

void HingeJoint::SetupAxes(int updateFlags)
{
    RevoluteJointDesc desc;
    RewriteFrames(desc, updateFlags);
}

void HingeJoint::SetEnableCollision(bool enable)
{
    RevoluteJointDesc desc;
    SetCollisionFlag(desc, enable);
}

void HingeJoint::SetMotor(const JointMotor& motor)
{
    m_Motor = motor;
    if (RevoluteJoint* kit = Revolute())
        kit->setMotor(KitMotor());
}

void HingeJoint::SetSpring(const JointSpring& spring)
{
    m_Spring = spring;
    if (RevoluteJoint* kit = Revolute())
        kit->setSpring(KitSpring());
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    m_Limits = limits;
    if (RevoluteJoint* kit = Revolute())
    {
        kit->setLimits(ConvertLimits(m_Limits));
        kit->setMotor(KitMotor());
    }
}

void HingeJoint::SetKitFlag(uint32_t flag, bool on)
{
    if (RevoluteJoint* kit = Revolute())
    {
        // Read and written back so that the other feature bits keep their state: with limits and
        // motor both on, switching the motor off leaves the limits on.
        const uint32_t flags = kit->getFlags();
        kit->setFlags(on ? (flags | flag) : (flags & ~flag));
    }
}

void HingeJoint::SetUseMotor(bool use)
{
    m_UseMotor = use;
    SetKitFlag(kRevoluteMotorEnabled, use);
}

void HingeJoint::SetUseLimits(bool use)
{
    m_UseLimits = use;
    SetKitFlag(kRevoluteLimitEnabled, use);
}

void HingeJoint::SetUseSpring(bool use)
{
    m_UseSpring = use;
    SetKitFlag(kRevoluteSpringEnabled, use);
}

float HingeJoint::GetVelocity() const
{
    RevoluteJoint* kit = Revolute();
    // Zero also stands for having no kit joint, so it does not prove that the hinge is at rest.
    return kit != nullptr ? JointDegrees(kit->getVelocity()) : 0.0f;
}

float HingeJoint::GetAngle() const
{
    RevoluteJoint* kit = Revolute();
    return kit != nullptr ? JointDegrees(kit->getAngle()) : 0.0f;
}
