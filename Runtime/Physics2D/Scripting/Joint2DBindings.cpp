// The internal calls of VaravEngine.Joint2D, AnchoredJoint2D and the five 2D joints. The struct
// values cross by reference in the field order of the managed records; every call resolves its
// joint first (a null or destroyed one raises the null-reference exception).

#include <algorithm>
#include <cstdint>

#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Scripting/Physics2DBindings.h"

namespace joint2d_bindings
{
// Supplies the native joint to each wrapper in this namespace, with T being the class whose
// methods the wrapper goes on to call. A failed resolve raises instead of returning, so callers
// chain a method on the reference at once and make no null test of their own.
template <class T>
VARAV_RAISES_MANAGED_EXCEPTION T& Joint(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<T>(self);
}

// Managed records, field for field.
struct ManagedMotor2D
{
    // motorSpeed sits at byte 0 and maximumMotorForce at byte 4. The wrappers read and write a
    // script's memory directly through this type, so reordering the two floats would still compile
    // but exchange speed and force on the managed side.
    float motorSpeed, maximumMotorForce;
};
struct ManagedLimits2D
{
    // One record serves two joints: the hinge reads the pair as angles, the slider as
    // translations. The record carries no sign of which it holds, so the wrapper that receives it
    // decides.
    float lower, upper;
};
struct ManagedSuspension2D
{
    // angle comes last, at byte 8 of 12. Wheel_INTERNAL_get_suspension fills these fields by
    // position, so a change of order here has to be made there too.
    float dampingRatio, frequency, angle;
};

// Copies by member name, so the order of the members inside JointMotor2D does not matter here: a
// speed of 90 and a force of 10 arrive as m_MotorSpeed 90 and m_MaximumMotorForce 10. The result
// is a separate value that keeps no pointer into the script's record.
JointMotor2D FromManaged(const ManagedMotor2D& m)
{
    JointMotor2D motor;
    motor.m_MotorSpeed = m.motorSpeed;
    motor.m_MaximumMotorForce = m.maximumMotorForce;
    return motor;
}
// The way back fills the record by position instead of by name. Both values are floats, so
// swapping them in the braces would compile and hand scripts the speed as the force.
ManagedMotor2D ToManaged(const JointMotor2D& motor)
{
    return ManagedMotor2D{motor.m_MotorSpeed, motor.m_MaximumMotorForce};
}

// Joint2D and AnchoredJoint2D

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Joint_get_connectedBody(MonoObject* s)
{
    // The script receives the managed object that belongs to the body, not the native pointer.
    return ManagedWrapperOf(Joint<Joint2D>(s).GetConnectedBody());
}
// Only s goes through the raising resolve. The body is turned into a PPtr, and nothing in this
// function tests it for null. The joint expression is evaluated before the argument, so a bad
// joint raises before the body is looked at.
VARAV_RAISES_MANAGED_EXCEPTION void Joint_set_connectedBody(MonoObject* s, MonoObject* body)
{
    Joint<Joint2D>(s).SetConnectedBody(ScriptingObjectToPPtr<Rigidbody2D>(body));
}
// Flags do not cross as a C++ bool: they leave as MonoBoolean through BoolToManaged and arrive as
// ManagedBool through BoolFromManaged. The other flags of the hinge, slider, wheel and distance
// joints use the same pair.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Joint_get_collideConnected(MonoObject* s) { return BoolToManaged(Joint<Joint2D>(s).GetCollideConnected()); }
VARAV_RAISES_MANAGED_EXCEPTION void Joint_set_collideConnected(MonoObject* s, ManagedBool v) { Joint<Joint2D>(s).SetCollideConnected(BoolFromManaged(v)); }
// In an assignment the right side is evaluated first, so the joint is resolved before v is
// written. When the resolve raises, the caller's vector keeps its old contents.
VARAV_RAISES_MANAGED_EXCEPTION void Anchored_INTERNAL_get_anchor(MonoObject* s, Vector2f* v) { *v = Joint<AnchoredJoint2D>(s).GetAnchor(); }
VARAV_RAISES_MANAGED_EXCEPTION void Anchored_INTERNAL_set_anchor(MonoObject* s, const Vector2f* v) { Joint<AnchoredJoint2D>(s).SetAnchor(*v); }
VARAV_RAISES_MANAGED_EXCEPTION void Anchored_INTERNAL_get_connectedAnchor(MonoObject* s, Vector2f* v) { *v = Joint<AnchoredJoint2D>(s).GetConnectedAnchor(); }
VARAV_RAISES_MANAGED_EXCEPTION void Anchored_INTERNAL_set_connectedAnchor(MonoObject* s, const Vector2f* v)
{
    Joint<AnchoredJoint2D>(s).SetConnectedAnchor(*v);
}

// The reaction read-backs of the three joints that have them.
template <class T>
VARAV_RAISES_MANAGED_EXCEPTION void ReactionForce(MonoObject* s, float timeStep, Vector2f* value)
{
    *value = Joint<T>(s).GetReactionForce(timeStep);
}
// Instantiated through the registration table for the spring, distance and hinge joints. Naming
// another joint there compiles only if that class has a GetReactionTorque that accepts a float. A
// torque is a single float and can be returned directly, while the force is a vector and goes out
// through a pointer.
template <class T>
VARAV_RAISES_MANAGED_EXCEPTION float ReactionTorque(MonoObject* s, float timeStep)
{
    return Joint<T>(s).GetReactionTorque(timeStep);
}

// SpringJoint2D and DistanceJoint2D

VARAV_RAISES_MANAGED_EXCEPTION float Spring_get_distance(MonoObject* s) { return Joint<SpringJoint2D>(s).GetDistance(); }
// Spring values go to the joint as the script gave them. This layer neither clamps nor rejects a
// number, so a range rule for distance, damping or frequency belongs in the joint class.
VARAV_RAISES_MANAGED_EXCEPTION void Spring_set_distance(MonoObject* s, float v) { Joint<SpringJoint2D>(s).SetDistance(v); }
VARAV_RAISES_MANAGED_EXCEPTION float Spring_get_dampingRatio(MonoObject* s) { return Joint<SpringJoint2D>(s).GetDampingRatio(); }
VARAV_RAISES_MANAGED_EXCEPTION void Spring_set_dampingRatio(MonoObject* s, float v) { Joint<SpringJoint2D>(s).SetDampingRatio(v); }
VARAV_RAISES_MANAGED_EXCEPTION float Spring_get_frequency(MonoObject* s) { return Joint<SpringJoint2D>(s).GetFrequency(); }
VARAV_RAISES_MANAGED_EXCEPTION void Spring_set_frequency(MonoObject* s, float v) { Joint<SpringJoint2D>(s).SetFrequency(v); }
// The property has the same name as the spring's but needs its own wrapper, because T must be the
// class that the object really is. The class part of the registered name keeps the two calls
// apart.
VARAV_RAISES_MANAGED_EXCEPTION float Distance_get_distance(MonoObject* s) { return Joint<DistanceJoint2D>(s).GetDistance(); }
VARAV_RAISES_MANAGED_EXCEPTION void Distance_set_distance(MonoObject* s, float v) { Joint<DistanceJoint2D>(s).SetDistance(v); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Distance_get_maxDistanceOnly(MonoObject* s) { return BoolToManaged(Joint<DistanceJoint2D>(s).GetMaxDistanceOnly()); }
VARAV_RAISES_MANAGED_EXCEPTION void Distance_set_maxDistanceOnly(MonoObject* s, ManagedBool v)
{
    Joint<DistanceJoint2D>(s).SetMaxDistanceOnly(BoolFromManaged(v));
}

// HingeJoint2D

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Hinge_get_useMotor(MonoObject* s) { return BoolToManaged(Joint<HingeJoint2D>(s).GetUseMotor()); }
// Changes the flag alone; the speed and force travel separately, through Hinge_INTERNAL_set_motor.
VARAV_RAISES_MANAGED_EXCEPTION void Hinge_set_useMotor(MonoObject* s, ManagedBool v) { Joint<HingeJoint2D>(s).SetUseMotor(BoolFromManaged(v)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Hinge_get_useLimits(MonoObject* s) { return BoolToManaged(Joint<HingeJoint2D>(s).GetUseLimits()); }
VARAV_RAISES_MANAGED_EXCEPTION void Hinge_set_useLimits(MonoObject* s, ManagedBool v) { Joint<HingeJoint2D>(s).SetUseLimits(BoolFromManaged(v)); }
VARAV_RAISES_MANAGED_EXCEPTION void Hinge_INTERNAL_get_motor(MonoObject* s, ManagedMotor2D* v) { *v = ToManaged(Joint<HingeJoint2D>(s).GetMotor()); }
// The record is replaced as a whole. A script that wants to change just the speed reads the motor,
// say 90 and 10, alters its copy and writes 45 and 10 back; a force left at zero in the record
// would be sent as zero.
VARAV_RAISES_MANAGED_EXCEPTION void Hinge_INTERNAL_set_motor(MonoObject* s, const ManagedMotor2D* v) { Joint<HingeJoint2D>(s).SetMotor(FromManaged(*v)); }
VARAV_RAISES_MANAGED_EXCEPTION void Hinge_INTERNAL_get_limits(MonoObject* s, ManagedLimits2D* v)
{
    // A const reference works whether GetLimits returns a reference or a value: a returned
    // temporary would live until the end of the function, so both reads below come from the same
    // limits.
    const JointAngleLimits2D& limits = Joint<HingeJoint2D>(s).GetLimits();
    *v = ManagedLimits2D{limits.m_LowerAngle, limits.m_UpperAngle};
}
// Both ends reach the joint in one SetLimits call. Moving from 0..10 to 20..30 with two separate
// calls, lower first, would pass through 20..10, a range whose lower end lies above its upper one.
VARAV_RAISES_MANAGED_EXCEPTION void Hinge_INTERNAL_set_limits(MonoObject* s, const ManagedLimits2D* v)
{
    JointAngleLimits2D limits;
    limits.m_LowerAngle = v->lower;
    limits.m_UpperAngle = v->upper;
    // The script's record has already been read when the joint is resolved here. A null or
    // destroyed joint still raises before SetLimits runs, so no limits change.
    Joint<HingeJoint2D>(s).SetLimits(limits);
}
// The state crosses as a bare int, so its numbers are part of the contract with the managed side
// and cannot be renumbered on one side alone.
VARAV_RAISES_MANAGED_EXCEPTION int Hinge_get_limitState(MonoObject* s) { return Joint<HingeJoint2D>(s).GetLimitState(); }
VARAV_RAISES_MANAGED_EXCEPTION float Hinge_get_referenceAngle(MonoObject* s) { return Joint<HingeJoint2D>(s).GetReferenceAngle(); }
VARAV_RAISES_MANAGED_EXCEPTION float Hinge_get_jointAngle(MonoObject* s) { return Joint<HingeJoint2D>(s).GetJointAngle(); }
VARAV_RAISES_MANAGED_EXCEPTION float Hinge_get_jointSpeed(MonoObject* s) { return Joint<HingeJoint2D>(s).GetJointSpeed(); }
// A plain function is enough here, as the motor read-backs do not share one native method: the
// hinge and wheel ask for a torque, the slider for a force.
VARAV_RAISES_MANAGED_EXCEPTION float Hinge_INTERNAL_CALL_GetMotorTorque(MonoObject* s, float timeStep) { return Joint<HingeJoint2D>(s).GetMotorTorque(timeStep); }

// SliderJoint2D

VARAV_RAISES_MANAGED_EXCEPTION float Slider_get_angle(MonoObject* s) { return Joint<SliderJoint2D>(s).GetAngle(); }
// The angle is neither converted nor wrapped on the way: 450 reaches SetAngle as 450.
VARAV_RAISES_MANAGED_EXCEPTION void Slider_set_angle(MonoObject* s, float v) { Joint<SliderJoint2D>(s).SetAngle(v); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Slider_get_useMotor(MonoObject* s) { return BoolToManaged(Joint<SliderJoint2D>(s).GetUseMotor()); }
VARAV_RAISES_MANAGED_EXCEPTION void Slider_set_useMotor(MonoObject* s, ManagedBool v) { Joint<SliderJoint2D>(s).SetUseMotor(BoolFromManaged(v)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Slider_get_useLimits(MonoObject* s) { return BoolToManaged(Joint<SliderJoint2D>(s).GetUseLimits()); }
VARAV_RAISES_MANAGED_EXCEPTION void Slider_set_useLimits(MonoObject* s, ManagedBool v) { Joint<SliderJoint2D>(s).SetUseLimits(BoolFromManaged(v)); }
VARAV_RAISES_MANAGED_EXCEPTION void Slider_INTERNAL_get_motor(MonoObject* s, ManagedMotor2D* v) { *v = ToManaged(Joint<SliderJoint2D>(s).GetMotor()); }
VARAV_RAISES_MANAGED_EXCEPTION void Slider_INTERNAL_set_motor(MonoObject* s, const ManagedMotor2D* v) { Joint<SliderJoint2D>(s).SetMotor(FromManaged(*v)); }
VARAV_RAISES_MANAGED_EXCEPTION void Slider_INTERNAL_get_limits(MonoObject* s, ManagedLimits2D* v)
{
    // Native translations of -1 and 2 come out as lower -1 and upper 2. The braces below fill the
    // record by position, so the lower end has to stay first.
    const JointTranslationLimits2D& limits = Joint<SliderJoint2D>(s).GetLimits();
    *v = ManagedLimits2D{limits.m_LowerTranslation, limits.m_UpperTranslation};
}
// Starts from the same managed record as the hinge's setter but cannot share its body, since
// JointTranslationLimits2D and JointAngleLimits2D are separate types with differently named
// members.
VARAV_RAISES_MANAGED_EXCEPTION void Slider_INTERNAL_set_limits(MonoObject* s, const ManagedLimits2D* v)
{
    JointTranslationLimits2D limits;
    limits.m_LowerTranslation = v->lower;
    limits.m_UpperTranslation = v->upper;
    Joint<SliderJoint2D>(s).SetLimits(limits);
}
VARAV_RAISES_MANAGED_EXCEPTION int Slider_get_limitState(MonoObject* s) { return Joint<SliderJoint2D>(s).GetLimitState(); }
VARAV_RAISES_MANAGED_EXCEPTION float Slider_get_referenceAngle(MonoObject* s) { return Joint<SliderJoint2D>(s).GetReferenceAngle(); }
VARAV_RAISES_MANAGED_EXCEPTION float Slider_get_jointTranslation(MonoObject* s) { return Joint<SliderJoint2D>(s).GetJointTranslation(); }
VARAV_RAISES_MANAGED_EXCEPTION float Slider_get_jointSpeed(MonoObject* s) { return Joint<SliderJoint2D>(s).GetJointSpeed(); }
// The registered name says force where the hinge and wheel rows say torque, so a row copied from
// either of those needs its name changed as well as its function.
VARAV_RAISES_MANAGED_EXCEPTION float Slider_INTERNAL_CALL_GetMotorForce(MonoObject* s, float timeStep) { return Joint<SliderJoint2D>(s).GetMotorForce(timeStep); }

// WheelJoint2D

VARAV_RAISES_MANAGED_EXCEPTION void Wheel_INTERNAL_get_suspension(MonoObject* s, ManagedSuspension2D* v)
{
    // The braces below follow the field order of ManagedSuspension2D: a native damping ratio of
    // 0.7, frequency of 2 and angle of 90 land in dampingRatio, frequency and angle in that order.
    // With three floats, the compiler would not notice a mix-up.
    const JointSuspension2D& suspension = Joint<WheelJoint2D>(s).GetSuspension();
    *v = ManagedSuspension2D{suspension.m_DampingRatio, suspension.m_Frequency, suspension.m_Angle};
}
// Sends the three values together, so the joint is not handed a new frequency with an old damping
// ratio. To change one value, a script must read the suspension first and write all of it back.
VARAV_RAISES_MANAGED_EXCEPTION void Wheel_INTERNAL_set_suspension(MonoObject* s, const ManagedSuspension2D* v)
{
    JointSuspension2D suspension;
    suspension.m_DampingRatio = v->dampingRatio;
    suspension.m_Frequency = v->frequency;
    suspension.m_Angle = v->angle;
    Joint<WheelJoint2D>(s).SetSuspension(suspension);
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Wheel_get_useMotor(MonoObject* s) { return BoolToManaged(Joint<WheelJoint2D>(s).GetUseMotor()); }
VARAV_RAISES_MANAGED_EXCEPTION void Wheel_set_useMotor(MonoObject* s, ManagedBool v) { Joint<WheelJoint2D>(s).SetUseMotor(BoolFromManaged(v)); }
// Uses the same ToManaged and FromManaged as the hinge and slider, so a change to either helper
// reaches all three joints.
VARAV_RAISES_MANAGED_EXCEPTION void Wheel_INTERNAL_get_motor(MonoObject* s, ManagedMotor2D* v) { *v = ToManaged(Joint<WheelJoint2D>(s).GetMotor()); }
VARAV_RAISES_MANAGED_EXCEPTION void Wheel_INTERNAL_set_motor(MonoObject* s, const ManagedMotor2D* v) { Joint<WheelJoint2D>(s).SetMotor(FromManaged(*v)); }
// Translation and speed have getters but no setters here: scripts read them as results and steer
// the wheel through its motor and suspension instead.
VARAV_RAISES_MANAGED_EXCEPTION float Wheel_get_jointTranslation(MonoObject* s) { return Joint<WheelJoint2D>(s).GetJointTranslation(); }
VARAV_RAISES_MANAGED_EXCEPTION float Wheel_get_jointSpeed(MonoObject* s) { return Joint<WheelJoint2D>(s).GetJointSpeed(); }
VARAV_RAISES_MANAGED_EXCEPTION float Wheel_INTERNAL_CALL_GetMotorTorque(MonoObject* s, float timeStep) { return Joint<WheelJoint2D>(s).GetMotorTorque(timeStep); }

// A string literal cannot be a template argument itself, so this type carries its characters as a
// value that can be one. N is deduced from the literal and counts the closing zero:
// "VaravEngine.Joint2D::get_connectedBody" has 38 characters, so N is 39.
template <size_t N>
struct JointCallName2D
{
    // Has to stay public: a class type is allowed as a template parameter only when its members
    // are public and not mutable.
    char text[N];
    // Copies N characters, closing zero included, so text can be used as an ordinary C string. The
    // constructor must not be explicit, or a literal could no longer be written directly as the
    // template argument.
    constexpr JointCallName2D(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// Each pair of name and function makes its own instance, and all of them have the type void().
// That is how calls with different signatures fit in one table, while auto keeps the exact
// function type for Register.
template <JointCallName2D Name, auto Function>
void RegisterJoint2DCall()
{
    // Name is a template parameter object with static storage, so the text pointer stays valid
    // after this function returns.
    BindingHelpers::Register(Name.text, Function);
}
} // namespace joint2d_bindings

namespace j2b = joint2d_bindings;

// Adjacent literals join into one name, with # turning the method name into text. Function is a
// whole expression with its own ampersand, so that rows can name a template instance such as
// ReactionForce<SpringJoint2D>. An instance with two template arguments would not fit, because its
// comma would split the macro argument.
#define VARAV_JOINT_CALL(Class, Name, Function) &j2b::RegisterJoint2DCall<"VaravEngine." Class "::" #Name, Function>

// Called last by RegisterPhysics2DBindings; the calls are registered in the order of the table.
void RegisterJoint2DBindings()
{
    typedef void (*Registration)();
    // The names are plain text to the compiler, so a misspelt method still builds. The reaction
    // force rows carry the joint's class in the method name while the torque rows do not, which is
    // easy to miss when adding a joint.
    static const Registration kRegistrations[] = {
        VARAV_JOINT_CALL("Joint2D", get_connectedBody, &j2b::Joint_get_connectedBody),
        VARAV_JOINT_CALL("Joint2D", set_connectedBody, &j2b::Joint_set_connectedBody),
        VARAV_JOINT_CALL("Joint2D", get_collideConnected, &j2b::Joint_get_collideConnected),
        VARAV_JOINT_CALL("Joint2D", set_collideConnected, &j2b::Joint_set_collideConnected),
        VARAV_JOINT_CALL("AnchoredJoint2D", INTERNAL_get_anchor, &j2b::Anchored_INTERNAL_get_anchor),
        VARAV_JOINT_CALL("AnchoredJoint2D", INTERNAL_set_anchor, &j2b::Anchored_INTERNAL_set_anchor),
        VARAV_JOINT_CALL("AnchoredJoint2D", INTERNAL_get_connectedAnchor, &j2b::Anchored_INTERNAL_get_connectedAnchor),
        VARAV_JOINT_CALL("AnchoredJoint2D", INTERNAL_set_connectedAnchor, &j2b::Anchored_INTERNAL_set_connectedAnchor),
        VARAV_JOINT_CALL("SpringJoint2D", get_distance, &j2b::Spring_get_distance),
        VARAV_JOINT_CALL("SpringJoint2D", set_distance, &j2b::Spring_set_distance),
        VARAV_JOINT_CALL("SpringJoint2D", get_dampingRatio, &j2b::Spring_get_dampingRatio),
        VARAV_JOINT_CALL("SpringJoint2D", set_dampingRatio, &j2b::Spring_set_dampingRatio),
        VARAV_JOINT_CALL("SpringJoint2D", get_frequency, &j2b::Spring_get_frequency),
        VARAV_JOINT_CALL("SpringJoint2D", set_frequency, &j2b::Spring_set_frequency),
        VARAV_JOINT_CALL("SpringJoint2D", SpringJoint2D_CUSTOM_INTERNAL_GetReactionForce, &j2b::ReactionForce<SpringJoint2D>),
        VARAV_JOINT_CALL("SpringJoint2D", INTERNAL_CALL_GetReactionTorque, &j2b::ReactionTorque<SpringJoint2D>),
        VARAV_JOINT_CALL("DistanceJoint2D", get_distance, &j2b::Distance_get_distance),
        VARAV_JOINT_CALL("DistanceJoint2D", set_distance, &j2b::Distance_set_distance),
        VARAV_JOINT_CALL("DistanceJoint2D", get_maxDistanceOnly, &j2b::Distance_get_maxDistanceOnly),
        VARAV_JOINT_CALL("DistanceJoint2D", set_maxDistanceOnly, &j2b::Distance_set_maxDistanceOnly),
        VARAV_JOINT_CALL("DistanceJoint2D", DistanceJoint2D_CUSTOM_INTERNAL_GetReactionForce, &j2b::ReactionForce<DistanceJoint2D>),
        VARAV_JOINT_CALL("DistanceJoint2D", INTERNAL_CALL_GetReactionTorque, &j2b::ReactionTorque<DistanceJoint2D>),
        VARAV_JOINT_CALL("HingeJoint2D", get_useMotor, &j2b::Hinge_get_useMotor),
        VARAV_JOINT_CALL("HingeJoint2D", set_useMotor, &j2b::Hinge_set_useMotor),
        VARAV_JOINT_CALL("HingeJoint2D", get_useLimits, &j2b::Hinge_get_useLimits),
        VARAV_JOINT_CALL("HingeJoint2D", set_useLimits, &j2b::Hinge_set_useLimits),
        VARAV_JOINT_CALL("HingeJoint2D", INTERNAL_get_motor, &j2b::Hinge_INTERNAL_get_motor),
        VARAV_JOINT_CALL("HingeJoint2D", INTERNAL_set_motor, &j2b::Hinge_INTERNAL_set_motor),
        VARAV_JOINT_CALL("HingeJoint2D", INTERNAL_get_limits, &j2b::Hinge_INTERNAL_get_limits),
        VARAV_JOINT_CALL("HingeJoint2D", INTERNAL_set_limits, &j2b::Hinge_INTERNAL_set_limits),
        VARAV_JOINT_CALL("HingeJoint2D", get_limitState, &j2b::Hinge_get_limitState),
        VARAV_JOINT_CALL("HingeJoint2D", get_referenceAngle, &j2b::Hinge_get_referenceAngle),
        VARAV_JOINT_CALL("HingeJoint2D", get_jointAngle, &j2b::Hinge_get_jointAngle),
        VARAV_JOINT_CALL("HingeJoint2D", get_jointSpeed, &j2b::Hinge_get_jointSpeed),
        VARAV_JOINT_CALL("HingeJoint2D", HingeJoint2D_CUSTOM_INTERNAL_GetReactionForce, &j2b::ReactionForce<HingeJoint2D>),
        VARAV_JOINT_CALL("HingeJoint2D", INTERNAL_CALL_GetReactionTorque, &j2b::ReactionTorque<HingeJoint2D>),
        VARAV_JOINT_CALL("HingeJoint2D", INTERNAL_CALL_GetMotorTorque, &j2b::Hinge_INTERNAL_CALL_GetMotorTorque),
        VARAV_JOINT_CALL("SliderJoint2D", get_angle, &j2b::Slider_get_angle),
        VARAV_JOINT_CALL("SliderJoint2D", set_angle, &j2b::Slider_set_angle),
        VARAV_JOINT_CALL("SliderJoint2D", get_useMotor, &j2b::Slider_get_useMotor),
        VARAV_JOINT_CALL("SliderJoint2D", set_useMotor, &j2b::Slider_set_useMotor),
        VARAV_JOINT_CALL("SliderJoint2D", get_useLimits, &j2b::Slider_get_useLimits),
        VARAV_JOINT_CALL("SliderJoint2D", set_useLimits, &j2b::Slider_set_useLimits),
        VARAV_JOINT_CALL("SliderJoint2D", INTERNAL_get_motor, &j2b::Slider_INTERNAL_get_motor),
        VARAV_JOINT_CALL("SliderJoint2D", INTERNAL_set_motor, &j2b::Slider_INTERNAL_set_motor),
        VARAV_JOINT_CALL("SliderJoint2D", INTERNAL_get_limits, &j2b::Slider_INTERNAL_get_limits),
        VARAV_JOINT_CALL("SliderJoint2D", INTERNAL_set_limits, &j2b::Slider_INTERNAL_set_limits),
        VARAV_JOINT_CALL("SliderJoint2D", get_limitState, &j2b::Slider_get_limitState),
        VARAV_JOINT_CALL("SliderJoint2D", get_referenceAngle, &j2b::Slider_get_referenceAngle),
        VARAV_JOINT_CALL("SliderJoint2D", get_jointTranslation, &j2b::Slider_get_jointTranslation),
        VARAV_JOINT_CALL("SliderJoint2D", get_jointSpeed, &j2b::Slider_get_jointSpeed),
        VARAV_JOINT_CALL("SliderJoint2D", INTERNAL_CALL_GetMotorForce, &j2b::Slider_INTERNAL_CALL_GetMotorForce),
        VARAV_JOINT_CALL("WheelJoint2D", INTERNAL_get_suspension, &j2b::Wheel_INTERNAL_get_suspension),
        VARAV_JOINT_CALL("WheelJoint2D", INTERNAL_set_suspension, &j2b::Wheel_INTERNAL_set_suspension),
        VARAV_JOINT_CALL("WheelJoint2D", get_useMotor, &j2b::Wheel_get_useMotor),
        VARAV_JOINT_CALL("WheelJoint2D", set_useMotor, &j2b::Wheel_set_useMotor),
        VARAV_JOINT_CALL("WheelJoint2D", INTERNAL_get_motor, &j2b::Wheel_INTERNAL_get_motor),
        VARAV_JOINT_CALL("WheelJoint2D", INTERNAL_set_motor, &j2b::Wheel_INTERNAL_set_motor),
        VARAV_JOINT_CALL("WheelJoint2D", get_jointTranslation, &j2b::Wheel_get_jointTranslation),
        VARAV_JOINT_CALL("WheelJoint2D", get_jointSpeed, &j2b::Wheel_get_jointSpeed),
        VARAV_JOINT_CALL("WheelJoint2D", INTERNAL_CALL_GetMotorTorque, &j2b::Wheel_INTERNAL_CALL_GetMotorTorque),
    };
    // The total is 4 for Joint2D, 4 for AnchoredJoint2D, 8 spring, 6 distance, 15 hinge, 15 slider
    // and 9 wheel calls. Adding or dropping a row stops the build until the number is changed, but
    // a row repeated in place of another still passes.
    static_assert(sizeof(kRegistrations) / sizeof(kRegistrations[0]) == 61, "every joint call");
    for (Registration registration : kRegistrations)
        registration();
}
#undef VARAV_JOINT_CALL
