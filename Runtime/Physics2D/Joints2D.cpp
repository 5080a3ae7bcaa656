// The concrete 2D joints: distance, spring, hinge, slider and wheel over Box2D 2.4.1's distance,
// revolute, prismatic and wheel joints.

#include <cfloat>
#include <cmath>
#include <utility>

#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_wheel_joint.h>

#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

IMPLEMENT_OBJECT_CLASS(DistanceJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(DistanceJoint2D)
IMPLEMENT_OBJECT_CLASS(SpringJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(SpringJoint2D)
IMPLEMENT_OBJECT_CLASS(HingeJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(HingeJoint2D)
IMPLEMENT_OBJECT_CLASS(SliderJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(SliderJoint2D)
IMPLEMENT_OBJECT_CLASS(WheelJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(WheelJoint2D)

namespace joints2d_detail
{
// Components keep degrees and Box2D radians; these convert on the way in and on the way out.
const float kDegToRad = 0.017453292f;
const float kRadToDeg = 57.29578f;
// Lower bound for the lengths of distance and spring joints: 0 or a negative length becomes 0.005.
const float kMinDistance = 0.005f;
// Common bound for the clamped settings, applied to both signs where a value may be negative. An
// infinite input ends at this bound.
const float kLimit = 1000000.0f;

// Below lo gives lo, otherwise the smaller of hi and the value; a NaN stays NaN.
float Clamp(float value, float lo, float hi)
{
    if (value < lo)
        return lo;
    return value > hi ? hi : value;
}

// The speed keeps its sign, which gives the direction; the force is a magnitude, so -5 becomes 0.
void ClampMotor(JointMotor2D& motor)
{
    motor.m_MotorSpeed = Clamp(motor.m_MotorSpeed, -kLimit, kLimit);
    motor.m_MaximumMotorForce = Clamp(motor.m_MaximumMotorForce, 0, kLimit);
}

// 2.4.1 asserts on limits out of order: Box2D always gets them ordered.
std::pair<float, float> Ordered(float lower, float upper)
{
    return lower > upper ? std::make_pair(upper, lower) : std::make_pair(lower, upper);
}

// The distance joint's bounds both at the length (a rigid link), whatever they were before.
void MakeRigid(b2DistanceJoint& joint, float length)
{
    // The minimum is lowered first because Box2D keeps the minimum at or below the maximum by
    // clamping whichever is set. Going from 5 to 2, setting the maximum first would leave it at 5;
    // going from 2 to 5, setting the minimum first would leave it at 2.
    joint.SetMinLength(0);
    joint.SetMaxLength(length);
    joint.SetMinLength(length);
    joint.SetLength(length);
    // No spring: with equal bounds and zero stiffness Box2D solves the joint as a rigid link.
    joint.SetStiffness(0);
    joint.SetDamping(0);
}
} // namespace joints2d_detail

using namespace joints2d_detail;

// The ranges the setters hold these fields to, and what a joint of each class starts with.
const StoredFieldRange kDistanceJoint2DRanges[] = {
    StoredFromTo("m_Distance", kMinDistance, kLimit, 1.0),
};
// The defaults given here (the last value of StoredFromTo, the second of StoredFinite) repeat
// those of the constructors and ResetToDefaults, and the bounds repeat CheckConsistency; change
// them together.
REGISTER_STORED_FIELD_RANGES(DistanceJoint2D, kDistanceJoint2DRanges)

const StoredFieldRange kSpringJoint2DRanges[] = {
    StoredFromTo("m_Distance", kMinDistance, kLimit, 1.0),
    StoredFromTo("m_DampingRatio", 0.0, 1.0, 0.0),
    StoredFromTo("m_Frequency", 0.0, kLimit, 1.0),
};
REGISTER_STORED_FIELD_RANGES(SpringJoint2D, kSpringJoint2DRanges)

const StoredFieldRange kHingeJoint2DRanges[] = {
    StoredFinite("m_Motor.m_MotorSpeed", 0.0, kLimit),
    StoredFromTo("m_Motor.m_MaximumMotorForce", 0.0, kLimit, 10000.0),
    StoredFinite("m_AngleLimits.m_LowerAngle", 0.0, kLimit),
    StoredFinite("m_AngleLimits.m_UpperAngle", 359.0, kLimit),
};
// Dotted names reach into the nested structs, using the field names that their Transfer functions
// pass.
REGISTER_STORED_FIELD_RANGES(HingeJoint2D, kHingeJoint2DRanges)

const StoredFieldRange kSliderJoint2DRanges[] = {
    StoredFinite("m_Angle", 0.0, kLimit),
    StoredFinite("m_Motor.m_MotorSpeed", 0.0, kLimit),
    StoredFromTo("m_Motor.m_MaximumMotorForce", 0.0, kLimit, 10000.0),
    StoredFinite("m_TranslationLimits.m_LowerTranslation", 0.0, kLimit),
    StoredFinite("m_TranslationLimits.m_UpperTranslation", 0.0, kLimit),
};
REGISTER_STORED_FIELD_RANGES(SliderJoint2D, kSliderJoint2DRanges)

const StoredFieldRange kWheelJoint2DRanges[] = {
    StoredFromTo("m_Suspension.m_DampingRatio", 0.0, 1.0, 0.7f),
    StoredFromTo("m_Suspension.m_Frequency", 0.0, kLimit, 2.0),
    StoredFinite("m_Suspension.m_Angle", 90.0, kLimit),
    StoredFinite("m_Motor.m_MotorSpeed", 0.0, kLimit),
    StoredFromTo("m_Motor.m_MaximumMotorForce", 0.0, kLimit, 10000.0),
};
REGISTER_STORED_FIELD_RANGES(WheelJoint2D, kWheelJoint2DRanges)

template <class TransferFunction>
void JointMotor2D::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored layout of the struct, which the hinge, slider and
    // wheel joints share.
    transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
    transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
}

template <class TransferFunction>
void JointAngleLimits2D::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_LowerAngle, "m_LowerAngle");
    transfer.Transfer(m_UpperAngle, "m_UpperAngle");
}

template <class TransferFunction>
void JointTranslationLimits2D::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
    transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
}

template <class TransferFunction>
void JointSuspension2D::Transfer(TransferFunction& transfer)
{
    // The version is set just for the type tree; the other transfers compile without this call and
    // move the same three fields.
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_Angle, "m_Angle");
}

// Distance.

DistanceJoint2D::DistanceJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_Distance(1), m_MaxDistanceOnly(false)
{
}

void DistanceJoint2D::ResetToDefaults()
{
    // The base takes the Box2D joint down, so the new values need not be passed on to one; a later
    // awake builds from them.
    AnchoredJoint2D::ResetToDefaults();
    m_Distance = 1;
    m_MaxDistanceOnly = false;
}

// Corrects the fields alone and leaves an existing Box2D joint as it is.
void DistanceJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_Distance = Clamp(m_Distance, kMinDistance, kLimit);
}

template <class TransferFunction>
void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
    // Pads after the closing bool, so that whatever follows in the stream starts aligned.
    transfer.Align();
}

b2DistanceJoint* DistanceJoint2D::Box2DDistanceJoint() const
{
    // The cast holds because this class creates its joint from a b2DistanceJointDef and nothing
    // else; a null joint stays null.
    return static_cast<b2DistanceJoint*>(GetBox2DJoint());
}

// With a distance of 3 the bounds are 3 to 3 for a rigid link, or 0 to 3 with maximum only, where
// the bodies may come closer but not move further apart. The anchors, not the body centres, are
// what is kept at that distance.
void DistanceJoint2D::CreateJoint()
{
    if (!MayCreateJoint())
        return;
    b2DistanceJointDef definition;
    // An anchor that is not finite would spread into the positions of both bodies, so no joint is
    // made.
    if (!ScaledAnchors(definition.localAnchorA, definition.localAnchorB))
        return;
    definition.length = m_Distance;
    definition.minLength = m_MaxDistanceOnly ? 0 : m_Distance;
    definition.maxLength = m_Distance;
    definition.stiffness = 0;
    definition.damping = 0;
    FinishCreateJoint(definition);
}

// The value is clamped and stored first, so it also holds for a joint built later.
void DistanceJoint2D::SetDistance(float distance)
{
    m_Distance = Clamp(distance, kMinDistance, kLimit);
    b2DistanceJoint* joint = Box2DDistanceJoint();
    if (joint == nullptr)
        return;
    if (m_MaxDistanceOnly)
    {
        // The minimum was set to 0 at creation, so the maximum can move freely without the
        // ordering that MakeRigid needs.
        joint->SetMaxLength(m_Distance);
        joint->SetLength(m_Distance);
    }
    else
        MakeRigid(*joint, m_Distance);
}

void DistanceJoint2D::SetMaxDistanceOnly(bool maxOnly)
{
    // An unchanged flag returns early and spares a rebuild, which would discard the impulses the
    // solver has gathered.
    if (maxOnly == m_MaxDistanceOnly)
        return;
    m_MaxDistanceOnly = maxOnly;
    ReCreateJoint();
}

Vector2f DistanceJoint2D::GetReactionForce(float timeStep) const
{
    if (GetBox2DJoint() == nullptr || !UsableTimeStep(timeStep))
        return Vector2f(0, 0);
    // Box2D keeps the impulse of the last step and multiplies it by the inverse step to get a
    // force: a step of 0.02 gives a factor of 50, so an impulse of 2 reads as 100.
    const b2Vec2 force = GetBox2DJoint()->GetReactionForce(1.0f / timeStep);
    return Vector2f(force.x, force.y);
}

// A Box2D distance joint applies no torque of its own, so this is 0 with a joint as well as
// without one.
float DistanceJoint2D::GetReactionTorque(float timeStep) const
{
    if (GetBox2DJoint() == nullptr || !UsableTimeStep(timeStep))
        return 0;
    return GetBox2DJoint()->GetReactionTorque(1.0f / timeStep);
}

// Spring.

SpringJoint2D::SpringJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_Distance(1), m_DampingRatio(0), m_Frequency(1)
{
}

void SpringJoint2D::ResetToDefaults()
{
    AnchoredJoint2D::ResetToDefaults();
    m_Distance = 1;
    m_DampingRatio = 0;
    m_Frequency = 1;
}

void SpringJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    // The distance cannot reach 0, but the frequency can: 0 is a valid setting that selects the
    // rigid link.
    m_Distance = Clamp(m_Distance, kMinDistance, kLimit);
    m_DampingRatio = Clamp(m_DampingRatio, 0, 1);
    m_Frequency = Clamp(m_Frequency, 0, kLimit);
}

template <class TransferFunction>
void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}

b2DistanceJoint* SpringJoint2D::Box2DDistanceJoint() const
{
    return static_cast<b2DistanceJoint*>(GetBox2DJoint());
}

void SpringJoint2D::CreateJoint()
{
    if (!MayCreateJoint())
        return;
    b2DistanceJointDef definition;
    if (!ScaledAnchors(definition.localAnchorA, definition.localAnchorB))
        return;
    b2Body* own = nullptr;
    b2Body* other = nullptr;
    // The bodies are needed before FinishCreateJoint looks them up again, because the stiffness
    // depends on their masses.
    if (!FindJointBodies(own, other))
        return;
    definition.length = m_Distance;
    // Handled apart because a frequency of 0 would give zero stiffness, and so no pull at all
    // instead of a rigid link. The exact comparison works since Clamp turns negative input into
    // exactly 0.
    if (m_Frequency == 0)
    {
        definition.minLength = definition.maxLength = m_Distance;
        definition.stiffness = definition.damping = 0;
    }
    else
    {
        // Bounds this wide keep the hard stops out of the way, so the spring alone acts around the
        // rest length.
        definition.minLength = 0;
        definition.maxLength = FLT_MAX;
        // Stiffness is m * w * w and damping 2 * m * ratio * w, with w = 2 * pi * frequency and m
        // the combined mass mA * mB / (mA + mB). Two bodies of mass 2 at frequency 1 and ratio 0.5
        // give m = 1, w = 6.28, stiffness 39.5 and damping 6.28. Against a body of mass 0, m is
        // the other body's mass.
        b2LinearStiffness(definition.stiffness, definition.damping, m_Frequency, m_DampingRatio, own, other);
    }
    FinishCreateJoint(definition);
}

// Applies the rules of CreateJoint to an existing joint, so the three setters need no rebuild. It
// sets everything anew, since a change of frequency to or from 0 switches between spring and rigid
// link. The two places must stay in step.
void SpringJoint2D::ApplySpring()
{
    b2DistanceJoint* joint = Box2DDistanceJoint();
    if (joint == nullptr)
        return;
    if (m_Frequency == 0)
    {
        MakeRigid(*joint, m_Distance);
        return;
    }
    // A rigid link has both bounds at its length; they have to be opened again before the spring
    // can move.
    joint->SetMinLength(0);
    joint->SetMaxLength(FLT_MAX);
    joint->SetLength(m_Distance);
    float stiffness = 0;
    float damping = 0;
    // Uses the masses the bodies have at this moment, taken from the joint itself.
    b2LinearStiffness(stiffness, damping, m_Frequency, m_DampingRatio, joint->GetBodyA(), joint->GetBodyB());
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

void SpringJoint2D::SetDistance(float distance)
{
    m_Distance = Clamp(distance, kMinDistance, kLimit);
    ApplySpring();
}

void SpringJoint2D::SetDampingRatio(float ratio)
{
    // A ratio of 1 is critical damping, the point at which the spring settles without swinging;
    // higher input is cut to it.
    m_DampingRatio = Clamp(ratio, 0, 1);
    ApplySpring();
}

void SpringJoint2D::SetFrequency(float frequency)
{
    m_Frequency = Clamp(frequency, 0, kLimit);
    ApplySpring();
}

Vector2f SpringJoint2D::GetReactionForce(float timeStep) const
{
    if (GetBox2DJoint() == nullptr || !UsableTimeStep(timeStep))
        return Vector2f(0, 0);
    // The inverse step turns the stored impulse into a force, as for the distance joint.
    const b2Vec2 force = GetBox2DJoint()->GetReactionForce(1.0f / timeStep);
    return Vector2f(force.x, force.y);
}

float SpringJoint2D::GetReactionTorque(float timeStep) const
{
    if (GetBox2DJoint() == nullptr || !UsableTimeStep(timeStep))
        return 0;
    return GetBox2DJoint()->GetReactionTorque(1.0f / timeStep);
}

// Hinge.

HingeJoint2D::HingeJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_UseMotor(false), m_UseLimits(false)
{
}

void HingeJoint2D::ResetToDefaults()
{
    // Takes the joint down before the motor and the limits go back to their defaults; both are off
    // after a reset.
    AnchoredJoint2D::ResetToDefaults();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_AngleLimits = JointAngleLimits2D();
}

void HingeJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    ClampMotor(m_Motor);
    // Clamps both angles separately and does not swap them; the ordering is done when they are
    // passed to Box2D.
    m_AngleLimits.m_LowerAngle = Clamp(m_AngleLimits.m_LowerAngle, -kLimit, kLimit);
    m_AngleLimits.m_UpperAngle = Clamp(m_AngleLimits.m_UpperAngle, -kLimit, kLimit);
}

template <class TransferFunction>
void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    // Each of the two bools is padded on its own, because a struct of floats follows it.
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}

b2RevoluteJoint* HingeJoint2D::Box2DRevoluteJoint() const
{
    return static_cast<b2RevoluteJoint*>(GetBox2DJoint());
}

// The motor and limit values go into the definition even when their flags are off, so that
// SetUseMotor and SetUseLimits can later switch them on in place.
void HingeJoint2D::CreateJoint()
{
    if (!MayCreateJoint())
        return;
    b2RevoluteJointDef definition;
    if (!ScaledAnchors(definition.localAnchorA, definition.localAnchorB))
        return;
    b2Body* own = nullptr;
    b2Body* other = nullptr;
    if (!FindJointBodies(own, other))
        return;
    definition.enableMotor = m_UseMotor;
    // Degrees per second become radians per second: 90 gives about 1.571. The maximum torque is
    // passed on without conversion.
    definition.motorSpeed = m_Motor.m_MotorSpeed * kDegToRad;
    definition.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    definition.enableLimit = m_UseLimits;
    // Stored limits of 45 and -45 reach Box2D as about -0.785 and 0.785.
    const std::pair<float, float> limits =
        Ordered(m_AngleLimits.m_LowerAngle * kDegToRad, m_AngleLimits.m_UpperAngle * kDegToRad);
    definition.lowerAngle = limits.first;
    definition.upperAngle = limits.second;
    // Makes the current pose the zero of the joint angle, which Box2D computes as angle B - angle
    // A - reference. With the own body at 30 degrees and the other at 75, the reference is 45 and
    // the joint starts at 0. A rebuild takes a new zero, and the limits count from there.
    definition.referenceAngle = other->GetAngle() - own->GetAngle();
    FinishCreateJoint(definition);
}

void HingeJoint2D::SetUseMotor(bool use)
{
    // The field is set whether or not a joint exists, and a later creation reads it.
    m_UseMotor = use;
    if (b2RevoluteJoint* joint = Box2DRevoluteJoint())
        joint->EnableMotor(use);
}

void HingeJoint2D::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (b2RevoluteJoint* joint = Box2DRevoluteJoint())
        joint->EnableLimit(use);
}

void HingeJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = motor;
    // Clamps the stored copy, so the getter, the live joint and a later rebuild all see the same
    // values.
    ClampMotor(m_Motor);
    m_UseMotor = true;
    if (b2RevoluteJoint* joint = Box2DRevoluteJoint())
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * kDegToRad);
        joint->SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
    }
}

void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits)
{
    // GetLimits returns the limits in the order given, apart from the clamping; the swap below
    // touches the local pair alone.
    m_AngleLimits.m_LowerAngle = Clamp(limits.m_LowerAngle, -kLimit, kLimit);
    m_AngleLimits.m_UpperAngle = Clamp(limits.m_UpperAngle, -kLimit, kLimit);
    m_UseLimits = true;
    if (b2RevoluteJoint* joint = Box2DRevoluteJoint())
    {
        joint->EnableLimit(true);
        // SetLimits in Box2D asserts that the lower limit does not exceed the upper one.
        const std::pair<float, float> ordered =
            Ordered(m_AngleLimits.m_LowerAngle * kDegToRad, m_AngleLimits.m_UpperAngle * kDegToRad);
        joint->SetLimits(ordered.first, ordered.second);
    }
}

int HingeJoint2D::GetLimitState() const
{
    const b2RevoluteJoint* joint = Box2DRevoluteJoint();
    if (joint == nullptr)
        return 0;
    // Everything here is in radians and comes from the live joint. b2_angularSlop is 2 degrees, so
    // limits less than 4 degrees apart, such as 0 and 3, report state 3.
    return JointLimitState2D(joint->IsLimitEnabled(), joint->GetJointAngle(), joint->GetLowerLimit(),
                             joint->GetUpperLimit(), b2_angularSlop);
}

// Returns 0 without a joint, which a caller cannot tell from a real angle of 0 unless it checks
// GetBox2DJoint.
float HingeJoint2D::GetReferenceAngle() const
{
    const b2RevoluteJoint* joint = Box2DRevoluteJoint();
    return joint != nullptr ? joint->GetReferenceAngle() * kRadToDeg : 0;
}

float HingeJoint2D::GetJointAngle() const
{
    const b2RevoluteJoint* joint = Box2DRevoluteJoint();
    // Measured from the pose at which the joint was last built, not from the world's axes.
    return joint != nullptr ? joint->GetJointAngle() * kRadToDeg : 0;
}

float HingeJoint2D::GetJointSpeed() const
{
    const b2RevoluteJoint* joint = Box2DRevoluteJoint();
    // Relative angular speed of the two bodies, in the degrees per second that the motor speed is
    // given in.
    return joint != nullptr ? joint->GetJointSpeed() * kRadToDeg : 0;
}

Vector2f HingeJoint2D::GetReactionForce(float timeStep) const
{
    if (GetBox2DJoint() == nullptr || !UsableTimeStep(timeStep))
        return Vector2f(0, 0);
    const b2Vec2 force = GetBox2DJoint()->GetReactionForce(1.0f / timeStep);
    return Vector2f(force.x, force.y);
}

float HingeJoint2D::GetReactionTorque(float timeStep) const
{
    if (GetBox2DJoint() == nullptr || !UsableTimeStep(timeStep))
        return 0;
    return GetBox2DJoint()->GetReactionTorque(1.0f / timeStep);
}

float HingeJoint2D::GetMotorTorque(float timeStep) const
{
    const b2RevoluteJoint* joint = Box2DRevoluteJoint();
    if (joint == nullptr || !UsableTimeStep(timeStep))
        return 0;
    // The motor's share alone, while GetReactionTorque asks for the torque of the joint's
    // constraint.
    return joint->GetMotorTorque(1.0f / timeStep);
}

// Slider.

SliderJoint2D::SliderJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_Angle(0), m_UseMotor(false), m_UseLimits(false)
{
}

void SliderJoint2D::ResetToDefaults()
{
    // Leaves both translation limits at 0; if the limits are then switched on unchanged, they hold
    // the slider in place.
    AnchoredJoint2D::ResetToDefaults();
    m_Angle = 0;
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_TranslationLimits = JointTranslationLimits2D();
}

void SliderJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    // Whole turns are kept: 450 stays 450, and the cosine and sine in CreateJoint give the same
    // axis as for 90.
    m_Angle = Clamp(m_Angle, -kLimit, kLimit);
    ClampMotor(m_Motor);
    m_TranslationLimits.m_LowerTranslation = Clamp(m_TranslationLimits.m_LowerTranslation, -kLimit, kLimit);
    m_TranslationLimits.m_UpperTranslation = Clamp(m_TranslationLimits.m_UpperTranslation, -kLimit, kLimit);
    CheckAnchors();
}

template <class TransferFunction>
void SliderJoint2D::Transfer(TransferFunction& transfer)
{
    // Set before the base's fields, so the version belongs to the slider's own type and not to a
    // nested field.
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Angle, "m_Angle");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
}

b2PrismaticJoint* SliderJoint2D::Box2DPrismaticJoint() const
{
    return static_cast<b2PrismaticJoint*>(GetBox2DJoint());
}

void SliderJoint2D::CreateJoint()
{
    if (!MayCreateJoint())
        return;
    b2PrismaticJointDef definition;
    if (!ScaledAnchors(definition.localAnchorA, definition.localAnchorB))
        return;
    b2Body* own = nullptr;
    b2Body* other = nullptr;
    if (!FindJointBodies(own, other))
        return;
    const float angle = m_Angle * kDegToRad;
    // A unit vector in the own body's frame, so the rail turns with that body: 0 degrees runs
    // along its x axis, 90 along its y axis.
    definition.localAxisA.Set(std::cos(angle), std::sin(angle));
    // A prismatic joint holds the relative rotation at this angle. Taking it from the current pose
    // keeps the bodies from being twisted when the joint is made.
    definition.referenceAngle = other->GetAngle() - own->GetAngle();
    definition.enableLimit = m_UseLimits;
    // Translations are lengths and go in without conversion; just their order is corrected.
    const std::pair<float, float> limits =
        Ordered(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    definition.lowerTranslation = limits.first;
    definition.upperTranslation = limits.second;
    definition.enableMotor = m_UseMotor;
    definition.maxMotorForce = m_Motor.m_MaximumMotorForce;
    // A stored speed of 100 becomes about 1.745 length units per second.
    definition.motorSpeed = m_Motor.m_MotorSpeed * kDegToRad;
    FinishCreateJoint(definition);
}

void SliderJoint2D::SetAngle(float degrees)
{
    m_Angle = Clamp(degrees, -kLimit, kLimit);
    // Box2D offers no setter for the axis of an existing prismatic joint.
    ReCreateJoint();
}

void SliderJoint2D::SetUseMotor(bool use)
{
    m_UseMotor = use;
    // Changed in place, which keeps the reference angle and the point from which the translation
    // is measured.
    if (b2PrismaticJoint* joint = Box2DPrismaticJoint())
        joint->EnableMotor(use);
}

void SliderJoint2D::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (b2PrismaticJoint* joint = Box2DPrismaticJoint())
        joint->EnableLimit(use);
}

void SliderJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = motor;
    ClampMotor(m_Motor);
    // Giving a motor also switches it on, so this flag must match what the live joint is told
    // below.
    m_UseMotor = true;
    if (b2PrismaticJoint* joint = Box2DPrismaticJoint())
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * kDegToRad);
        joint->SetMaxMotorForce(m_Motor.m_MaximumMotorForce);
    }
}

void SliderJoint2D::SetLimits(const JointTranslationLimits2D& limits)
{
    m_TranslationLimits.m_LowerTranslation = Clamp(limits.m_LowerTranslation, -kLimit, kLimit);
    m_TranslationLimits.m_UpperTranslation = Clamp(limits.m_UpperTranslation, -kLimit, kLimit);
    m_UseLimits = true;
    if (b2PrismaticJoint* joint = Box2DPrismaticJoint())
    {
        // The flag and the limits are both passed on, since the limits may have been off until
        // now.
        joint->EnableLimit(true);
        const std::pair<float, float> ordered =
            Ordered(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
        joint->SetLimits(ordered.first, ordered.second);
    }
}

int SliderJoint2D::GetLimitState() const
{
    const b2PrismaticJoint* joint = Box2DPrismaticJoint();
    if (joint == nullptr)
        return 0;
    // The linear slop goes with a translation: at Box2D's default of 0.005, limits less than 0.01
    // apart, such as the default pair of 0 and 0, report state 3.
    return JointLimitState2D(joint->IsLimitEnabled(), joint->GetJointTranslation(), joint->GetLowerLimit(),
                             joint->GetUpperLimit(), b2_linearSlop);
}

float SliderJoint2D::GetReferenceAngle() const
{
    const b2PrismaticJoint* joint = Box2DPrismaticJoint();
    return joint != nullptr ? joint->GetReferenceAngle() * kRadToDeg : 0;
}

float SliderJoint2D::GetJointTranslation() const
{
    const b2PrismaticJoint* joint = Box2DPrismaticJoint();
    return joint != nullptr ? joint->GetJointTranslation() : 0;
}

float SliderJoint2D::GetJointSpeed() const
{
    const b2PrismaticJoint* joint = Box2DPrismaticJoint();
    // Undoes the factor used for the motor speed, so a slider running at its motor speed of 100
    // reads back about 100 and not 1.745.
    return joint != nullptr ? joint->GetJointSpeed() * kRadToDeg : 0;
}

float SliderJoint2D::GetMotorForce(float timeStep) const
{
    const b2PrismaticJoint* joint = Box2DPrismaticJoint();
    if (joint == nullptr || !UsableTimeStep(timeStep))
        return 0;
    // Motor impulse times the inverse step, a force along the axis.
    return joint->GetMotorForce(1.0f / timeStep);
}

// Wheel.

WheelJoint2D::WheelJoint2D(MemoryLabel label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode), m_UseMotor(false)
{
}

void WheelJoint2D::ResetToDefaults()
{
    AnchoredJoint2D::ResetToDefaults();
    // Back to the struct's own defaults: ratio 0.7, frequency 2 and an angle of 90, which is an
    // upright suspension.
    m_Suspension = JointSuspension2D();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
}

void WheelJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    // Same bounds as for the spring joint, since both feed b2LinearStiffness.
    m_Suspension.m_DampingRatio = Clamp(m_Suspension.m_DampingRatio, 0, 1);
    m_Suspension.m_Frequency = Clamp(m_Suspension.m_Frequency, 0, kLimit);
    m_Suspension.m_Angle = Clamp(m_Suspension.m_Angle, -kLimit, kLimit);
    ClampMotor(m_Motor);
}

template <class TransferFunction>
void WheelJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The nested structs are written whole, in the order of their own Transfer functions; the bool
    // between them needs its padding.
    transfer.Transfer(m_Suspension, "m_Suspension");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
}

b2WheelJoint* WheelJoint2D::Box2DWheelJoint() const
{
    return static_cast<b2WheelJoint*>(GetBox2DJoint());
}

void WheelJoint2D::CreateJoint()
{
    bool inactive = false;
    // The order of the tests matters: ResolveConnectedBody sets the flag that the second test
    // reads. The null test is what refuses the world, as FindJointBodies would otherwise supply
    // the ground body.
    if (ResolveConnectedBody(inactive) == nullptr || inactive || !MayCreateJoint())
        return;
    b2WheelJointDef definition;
    if (!ScaledAnchors(definition.localAnchorA, definition.localAnchorB))
        return;
    b2Body* own = nullptr;
    b2Body* other = nullptr;
    if (!FindJointBodies(own, other))
        return;
    definition.enableMotor = m_UseMotor;
    definition.motorSpeed = m_Motor.m_MotorSpeed * kDegToRad;
    definition.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    // The suspension is a spring along the axis, derived from both bodies' masses as for the
    // spring joint. Frequency 0 gives zero stiffness, so here it means no spring force, not a
    // rigid link.
    b2LinearStiffness(definition.stiffness, definition.damping, m_Suspension.m_Frequency, m_Suspension.m_DampingRatio,
                      own, other);
    // Degrees to radians in steps: 90 / 360 * 2 * pi is about 1.571, which gives the axis (0, 1),
    // up in the own body's frame. The wheel moves along this axis and turns freely.
    const float angle = ((m_Suspension.m_Angle / 360.0f) * 2.0f) * 3.1415927f;
    definition.localAxisA.Set(std::cos(angle), std::sin(angle));
    FinishCreateJoint(definition);
}

void WheelJoint2D::SetSuspension(const JointSuspension2D& suspension)
{
    m_Suspension = suspension;
    // The angle sets the joint's axis, which Box2D cannot change on an existing joint, so the
    // whole suspension is applied by a rebuild.
    ReCreateJoint();
}

void WheelJoint2D::SetUseMotor(bool use)
{
    m_UseMotor = use;
    if (b2WheelJoint* joint = Box2DWheelJoint())
        joint->EnableMotor(use);
}

void WheelJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = motor;
    // As on the other motor joints, giving a motor switches it on, in the field and in the live
    // joint alike.
    m_UseMotor = true;
    if (b2WheelJoint* joint = Box2DWheelJoint())
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * kDegToRad);
        joint->SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
    }
}

float WheelJoint2D::GetJointTranslation() const
{
    const b2WheelJoint* joint = Box2DWheelJoint();
    // How far the suspension has moved along its axis, in length units; 0 when there is no joint.
    return joint != nullptr ? joint->GetJointTranslation() : 0;
}

float WheelJoint2D::GetJointSpeed() const
{
    const b2WheelJoint* joint = Box2DWheelJoint();
    // A wheel joint has both a linear and an angular speed; this is the spin of the connected body
    // relative to the own one, matching the motor speed's degrees per second.
    return joint != nullptr ? joint->GetJointAngularSpeed() * kRadToDeg : 0;
}

float WheelJoint2D::GetMotorTorque(float timeStep) const
{
    const b2WheelJoint* joint = Box2DWheelJoint();
    if (joint == nullptr || !UsableTimeStep(timeStep))
        return 0;
    // The step was checked above, so the division cannot be by zero.
    return joint->GetMotorTorque(1.0f / timeStep);
}
