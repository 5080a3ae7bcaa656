// The internal calls of VaravEngine.Joint and its four kinds. Each resolves the joint it is made on
// (a null or destroyed one raises before anything else) and hands its value, copied whole, to one
// joint operation; the setters that joints override are reached through the base's slots.

#include <cstdint>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Physics/CharacterJoint.h"
#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/HingeJoint.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SpringJoint.h"
#include "Runtime/Physics/Scripting/PhysicsBindingSupport.h"
#include "Runtime/Physics/Scripting/PhysicsBindings.h"

// The managed value types are copied over their native twins as they are.
static_assert(sizeof(JointMotor) == 12 && sizeof(JointSpring) == 12 && sizeof(JointLimits) == 24, "joint value layouts");
// The sizes catch a member added or dropped on the native side, but not two members of equal size
// changing places: that still builds and hands each value to the wrong member. The order has to be
// kept equal by hand in the native and the managed struct.
static_assert(sizeof(SoftJointLimit) == 16 && sizeof(JointDrive) == 16, "joint value layouts");

namespace
{
// Turns the managed self into a native reference of the kind the binding asks for. The template
// argument matters, because the binding calls that type's methods on the result: members of the
// managed base class ask for ::Joint, the others for their own kind.
template <class T>
VARAV_RAISES_MANAGED_EXCEPTION T& JointSelf(MonoObject* self)
{
    // A raise does not come back here, so the reference can be used without a test. Since each
    // binding resolves self first, a failed call has changed neither the joint nor the caller's
    // out storage.
    return PhysicsObjectFromManagedOrRaise<T>(self);
}

// The connected body comes from the joint as a reference that has to be resolved, so it takes two
// steps to reach the script: DerefRigidbody gives the body, ManagedWrapperOf its managed object.
// The leading :: names the global Joint even if another Joint is in scope.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Joint_get_connectedBody(MonoObject* self) { auto& s = JointSelf<::Joint>(self); return ManagedWrapperOf(DerefRigidbody(s.GetConnectedBody())); }
// The joint is resolved before the body, so a bad self raises before value is looked at.
// RigidbodyReferenceFromManaged produces the form of reference that the getter above has to
// resolve again.
VARAV_RAISES_MANAGED_EXCEPTION void Joint_set_connectedBody(MonoObject* self, MonoObject* value) { auto& s = JointSelf<::Joint>(self); s.SetConnectedBody(RigidbodyReferenceFromManaged(value)); }
// The managed caller owns the storage and the getter fills it with a copy. A script that edits the
// vector it received has changed nothing on the joint until it calls the setter, and this goes for
// the struct getters further down too.
VARAV_RAISES_MANAGED_EXCEPTION void Joint_INTERNAL_get_axis(MonoObject* self, Vector3f* value) { auto& s = JointSelf<::Joint>(self); *value = s.GetAxis(); }
// Axis belongs to the managed Joint, so this one function serves the derived kinds as well. The
// reference is to the base class: a setter that a joint kind overrides has to be virtual in Joint,
// or the base version would run.
VARAV_RAISES_MANAGED_EXCEPTION void Joint_INTERNAL_set_axis(MonoObject* self, const Vector3f* value) { auto& s = JointSelf<::Joint>(self); s.SetAxis(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void Joint_INTERNAL_get_anchor(MonoObject* self, Vector3f* value) { auto& s = JointSelf<::Joint>(self); *value = s.GetAnchor(); }
// The pointer is good for the length of the call, as it may lead to a local of the calling script.
// A setter that needs the anchor later has to keep the value, not the address.
VARAV_RAISES_MANAGED_EXCEPTION void Joint_INTERNAL_set_anchor(MonoObject* self, const Vector3f* value) { auto& s = JointSelf<::Joint>(self); s.SetAnchor(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void Joint_INTERNAL_get_connectedAnchor(MonoObject* self, Vector3f* value) { auto& s = JointSelf<::Joint>(self); *value = s.GetConnectedAnchor(); }
// This call does not touch autoConfigureConnectedAnchor, which has its own setter below. What a
// hand-set anchor means while that flag is on is left to the joint.
VARAV_RAISES_MANAGED_EXCEPTION void Joint_INTERNAL_set_connectedAnchor(MonoObject* self, const Vector3f* value) { auto& s = JointSelf<::Joint>(self); s.SetConnectedAnchor(*value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Joint_get_autoConfigureConnectedAnchor(MonoObject* self) { auto& s = JointSelf<::Joint>(self); return BoolToManaged(s.GetAutoConfigureConnectedAnchor()); }
// ManagedBool is the type on the way in and MonoBoolean the type on the way out. Both are
// converted at this border, so the joint deals in C++ bools and never sees the managed form.
VARAV_RAISES_MANAGED_EXCEPTION void Joint_set_autoConfigureConnectedAnchor(MonoObject* self, ManagedBool value) { auto& s = JointSelf<::Joint>(self); s.SetAutoConfigureConnectedAnchor(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION float Joint_get_breakForce(MonoObject* self) { auto& s = JointSelf<::Joint>(self); return s.GetBreakForce(); }
// Passed on unchecked: infinity, a negative number or NaN reaches SetBreakForce as the script gave
// it. A limit on the range belongs in the joint's setter, where native callers would meet it too.
VARAV_RAISES_MANAGED_EXCEPTION void Joint_set_breakForce(MonoObject* self, float value) { auto& s = JointSelf<::Joint>(self); s.SetBreakForce(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Joint_get_breakTorque(MonoObject* self) { auto& s = JointSelf<::Joint>(self); return s.GetBreakTorque(); }
// Kept apart from breakForce: setting one makes no call for the other.
VARAV_RAISES_MANAGED_EXCEPTION void Joint_set_breakTorque(MonoObject* self, float value) { auto& s = JointSelf<::Joint>(self); s.SetBreakTorque(value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Joint_get_enableCollision(MonoObject* self) { auto& s = JointSelf<::Joint>(self); return BoolToManaged(s.GetEnableCollision()); }
// The last of the members shared through the base. A property added to the managed Joint needs its
// functions here, resolved as ::Joint, and its rows under VaravEngine.Joint in the table.
VARAV_RAISES_MANAGED_EXCEPTION void Joint_set_enableCollision(MonoObject* self, ManagedBool value) { auto& s = JointSelf<::Joint>(self); s.SetEnableCollision(BoolFromManaged(value)); }
// The motor crosses as one 12-byte block, so a script gets its members together from a single call
// and cannot mix values from before and after a change.
VARAV_RAISES_MANAGED_EXCEPTION void HingeJoint_INTERNAL_get_motor(MonoObject* self, JointMotor* value) { auto& s = JointSelf<HingeJoint>(self); *value = s.GetMotor(); }
// Replaces the whole motor. To alter one member a script reads the motor, edits its copy and
// writes that back; a fresh struct with just one member filled in would send zeros for the rest.
VARAV_RAISES_MANAGED_EXCEPTION void HingeJoint_INTERNAL_set_motor(MonoObject* self, const JointMotor* value) { auto& s = JointSelf<HingeJoint>(self); s.SetMotor(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void HingeJoint_INTERNAL_get_limits(MonoObject* self, JointLimits* value) { auto& s = JointSelf<HingeJoint>(self); *value = s.GetLimits(); }
// Sets the values alone. Whether the limits are in use is a separate switch with its own setter,
// and this call makes no use of it.
VARAV_RAISES_MANAGED_EXCEPTION void HingeJoint_INTERNAL_set_limits(MonoObject* self, const JointLimits* value) { auto& s = JointSelf<HingeJoint>(self); s.SetLimits(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void HingeJoint_INTERNAL_get_spring(MonoObject* self, JointSpring* value) { auto& s = JointSelf<HingeJoint>(self); *value = s.GetSpring(); }
// Takes a JointSpring struct, whereas the spring of SpringJoint further down is a single float.
// The wheel bindings use the same struct for their suspension, so a change to its members touches
// both places.
VARAV_RAISES_MANAGED_EXCEPTION void HingeJoint_INTERNAL_set_spring(MonoObject* self, const JointSpring* value) { auto& s = JointSelf<HingeJoint>(self); s.SetSpring(*value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean HingeJoint_get_useMotor(MonoObject* self) { auto& s = JointSelf<HingeJoint>(self); return BoolToManaged(s.GetUseMotor()); }
// The switch and the motor values go through separate calls. Setting the motor first and the
// switch second hands over the values before the motor is turned on; the other order turns it on
// with whatever the joint held before.
VARAV_RAISES_MANAGED_EXCEPTION void HingeJoint_set_useMotor(MonoObject* self, ManagedBool value) { auto& s = JointSelf<HingeJoint>(self); s.SetUseMotor(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean HingeJoint_get_useLimits(MonoObject* self) { auto& s = JointSelf<HingeJoint>(self); return BoolToManaged(s.GetUseLimits()); }
VARAV_RAISES_MANAGED_EXCEPTION void HingeJoint_set_useLimits(MonoObject* self, ManagedBool value) { auto& s = JointSelf<HingeJoint>(self); s.SetUseLimits(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean HingeJoint_get_useSpring(MonoObject* self) { auto& s = JointSelf<HingeJoint>(self); return BoolToManaged(s.GetUseSpring()); }
// Motor, limits and spring each have a switch, and none is tested against the others here. A
// script can ask for motor and spring at once, and the joint settles what that means.
VARAV_RAISES_MANAGED_EXCEPTION void HingeJoint_set_useSpring(MonoObject* self, ManagedBool value) { auto& s = JointSelf<HingeJoint>(self); s.SetUseSpring(BoolFromManaged(value)); }
// Velocity and angle are results read from the joint. Neither has a setter here or in the table,
// so the managed properties can only be read through these calls.
VARAV_RAISES_MANAGED_EXCEPTION float HingeJoint_get_velocity(MonoObject* self) { auto& s = JointSelf<HingeJoint>(self); return s.GetVelocity(); }
// The float is handed on exactly as GetAngle gives it. A change of unit in the native getter would
// therefore reach scripts directly.
VARAV_RAISES_MANAGED_EXCEPTION float HingeJoint_get_angle(MonoObject* self) { auto& s = JointSelf<HingeJoint>(self); return s.GetAngle(); }
VARAV_RAISES_MANAGED_EXCEPTION float SpringJoint_get_spring(MonoObject* self) { auto& s = JointSelf<SpringJoint>(self); return s.GetSpring(); }
// Spring is a plain float here and passes by value. That is the naming rule in these bindings: the
// INTERNAL_ prefix marks members whose value goes through a pointer, and scalars, bools and object
// references do without it.
VARAV_RAISES_MANAGED_EXCEPTION void SpringJoint_set_spring(MonoObject* self, float value) { auto& s = JointSelf<SpringJoint>(self); s.SetSpring(value); }
VARAV_RAISES_MANAGED_EXCEPTION float SpringJoint_get_damper(MonoObject* self) { auto& s = JointSelf<SpringJoint>(self); return s.GetDamper(); }
VARAV_RAISES_MANAGED_EXCEPTION void SpringJoint_set_damper(MonoObject* self, float value) { auto& s = JointSelf<SpringJoint>(self); s.SetDamper(value); }
VARAV_RAISES_MANAGED_EXCEPTION float SpringJoint_get_minDistance(MonoObject* self) { auto& s = JointSelf<SpringJoint>(self); return s.GetMinDistance(); }
// Minimum and maximum come in two calls and are not compared here. Moving a range from 1..2 to
// 5..6 with the minimum first gives SetMinDistance 5 while the maximum may still be 2; a native
// setter that refused such a pair would make the order of a script's two lines matter.
VARAV_RAISES_MANAGED_EXCEPTION void SpringJoint_set_minDistance(MonoObject* self, float value) { auto& s = JointSelf<SpringJoint>(self); s.SetMinDistance(value); }
VARAV_RAISES_MANAGED_EXCEPTION float SpringJoint_get_maxDistance(MonoObject* self) { auto& s = JointSelf<SpringJoint>(self); return s.GetMaxDistance(); }
VARAV_RAISES_MANAGED_EXCEPTION void SpringJoint_set_maxDistance(MonoObject* self, float value) { auto& s = JointSelf<SpringJoint>(self); s.SetMaxDistance(value); }
VARAV_RAISES_MANAGED_EXCEPTION void CharacterJoint_INTERNAL_get_swingAxis(MonoObject* self, Vector3f* value) { auto& s = JointSelf<CharacterJoint>(self); *value = s.GetSwingAxis(); }
// The joint's main axis is set through the base binding and this one by a separate call. Nothing
// here brings the two to a right angle or to unit length, so SetSwingAxis gets the vector as the
// script wrote it.
VARAV_RAISES_MANAGED_EXCEPTION void CharacterJoint_INTERNAL_set_swingAxis(MonoObject* self, const Vector3f* value) { auto& s = JointSelf<CharacterJoint>(self); s.SetSwingAxis(*value); }
// One SoftJointLimit type serves the four limits of this joint and the five of ConfigurableJoint.
// The compiler therefore cannot notice a getter wired to the wrong limit; the names have to be
// compared by eye.
VARAV_RAISES_MANAGED_EXCEPTION void CharacterJoint_INTERNAL_get_lowTwistLimit(MonoObject* self, SoftJointLimit* value) { auto& s = JointSelf<CharacterJoint>(self); *value = s.GetLowTwistLimit(); }
// Twist has a low and a high limit while each swing has a single one. The two twist limits arrive
// in separate calls, and a low one above the high one is passed on as it is.
VARAV_RAISES_MANAGED_EXCEPTION void CharacterJoint_INTERNAL_set_lowTwistLimit(MonoObject* self, const SoftJointLimit* value) { auto& s = JointSelf<CharacterJoint>(self); s.SetLowTwistLimit(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void CharacterJoint_INTERNAL_get_highTwistLimit(MonoObject* self, SoftJointLimit* value) { auto& s = JointSelf<CharacterJoint>(self); *value = s.GetHighTwistLimit(); }
VARAV_RAISES_MANAGED_EXCEPTION void CharacterJoint_INTERNAL_set_highTwistLimit(MonoObject* self, const SoftJointLimit* value) { auto& s = JointSelf<CharacterJoint>(self); s.SetHighTwistLimit(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void CharacterJoint_INTERNAL_get_swing1Limit(MonoObject* self, SoftJointLimit* value) { auto& s = JointSelf<CharacterJoint>(self); *value = s.GetSwing1Limit(); }
// The two swing limits are independent: each has its own pair of calls, and setting this one makes
// no call for the other.
VARAV_RAISES_MANAGED_EXCEPTION void CharacterJoint_INTERNAL_set_swing1Limit(MonoObject* self, const SoftJointLimit* value) { auto& s = JointSelf<CharacterJoint>(self); s.SetSwing1Limit(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void CharacterJoint_INTERNAL_get_swing2Limit(MonoObject* self, SoftJointLimit* value) { auto& s = JointSelf<CharacterJoint>(self); *value = s.GetSwing2Limit(); }
VARAV_RAISES_MANAGED_EXCEPTION void CharacterJoint_INTERNAL_set_swing2Limit(MonoObject* self, const SoftJointLimit* value) { auto& s = JointSelf<CharacterJoint>(self); s.SetSwing2Limit(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void CharacterJoint_INTERNAL_get_targetRotation(MonoObject* self, Quaternionf* value) { auto& s = JointSelf<CharacterJoint>(self); *value = s.GetTargetRotation(); }
// The quaternion goes over as it is, without being normalised. A script that passes a default
// struct sends four zeros, which is not a valid rotation; even the identity needs a w of 1.
VARAV_RAISES_MANAGED_EXCEPTION void CharacterJoint_INTERNAL_set_targetRotation(MonoObject* self, const Quaternionf* value) { auto& s = JointSelf<CharacterJoint>(self); s.SetTargetRotation(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void CharacterJoint_INTERNAL_get_targetAngularVelocity(MonoObject* self, Vector3f* value) { auto& s = JointSelf<CharacterJoint>(self); *value = s.GetTargetAngularVelocity(); }
// Target rotation, target angular velocity and rotation drive are handed over one at a time. A
// script that changes the three together makes three calls, and the joint holds a mix of old and
// new values in between.
VARAV_RAISES_MANAGED_EXCEPTION void CharacterJoint_INTERNAL_set_targetAngularVelocity(MonoObject* self, const Vector3f* value) { auto& s = JointSelf<CharacterJoint>(self); s.SetTargetAngularVelocity(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void CharacterJoint_INTERNAL_get_rotationDrive(MonoObject* self, JointDrive* value) { auto& s = JointSelf<CharacterJoint>(self); *value = s.GetRotationDrive(); }
// This joint has one rotationDrive, where ConfigurableJoint has angularXDrive, angularYZDrive and
// slerpDrive. Both kinds use the 16-byte JointDrive, so a change to that struct reaches both.
VARAV_RAISES_MANAGED_EXCEPTION void CharacterJoint_INTERNAL_set_rotationDrive(MonoObject* self, const JointDrive* value) { auto& s = JointSelf<CharacterJoint>(self); s.SetRotationDrive(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_get_secondaryAxis(MonoObject* self, Vector3f* value) { auto& s = JointSelf<ConfigurableJoint>(self); *value = s.GetSecondaryAxis(); }
// The main axis has no function of its own for this kind, since it belongs to the base and goes
// through Joint_INTERNAL_set_axis. No test for a zero vector or one parallel to the main axis
// comes before SetSecondaryAxis.
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_set_secondaryAxis(MonoObject* self, const Vector3f* value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetSecondaryAxis(*value); }
// The motion setting crosses as a bare int, so its meaning rests on the managed enum and the
// native code counting alike. Renumbering one side alone would turn one setting into another
// without an error from the compiler.
VARAV_RAISES_MANAGED_EXCEPTION int ConfigurableJoint_get_xMotion(MonoObject* self) { auto& s = JointSelf<ConfigurableJoint>(self); return s.GetXMotion(); }
// A script can cast an arbitrary number to an enum, and the value is not tested here: a 7, say,
// goes to SetXMotion as 7.
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_set_xMotion(MonoObject* self, int value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetXMotion(value); }
VARAV_RAISES_MANAGED_EXCEPTION int ConfigurableJoint_get_yMotion(MonoObject* self) { auto& s = JointSelf<ConfigurableJoint>(self); return s.GetYMotion(); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_set_yMotion(MonoObject* self, int value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetYMotion(value); }
VARAV_RAISES_MANAGED_EXCEPTION int ConfigurableJoint_get_zMotion(MonoObject* self) { auto& s = JointSelf<ConfigurableJoint>(self); return s.GetZMotion(); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_set_zMotion(MonoObject* self, int value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetZMotion(value); }
VARAV_RAISES_MANAGED_EXCEPTION int ConfigurableJoint_get_angularXMotion(MonoObject* self) { auto& s = JointSelf<ConfigurableJoint>(self); return s.GetAngularXMotion(); }
// Linear and angular motion are set per axis, six settings in all. A script that changes several
// makes several calls, and the joint passes through the mixed states between them.
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_set_angularXMotion(MonoObject* self, int value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetAngularXMotion(value); }
VARAV_RAISES_MANAGED_EXCEPTION int ConfigurableJoint_get_angularYMotion(MonoObject* self) { auto& s = JointSelf<ConfigurableJoint>(self); return s.GetAngularYMotion(); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_set_angularYMotion(MonoObject* self, int value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetAngularYMotion(value); }
VARAV_RAISES_MANAGED_EXCEPTION int ConfigurableJoint_get_angularZMotion(MonoObject* self) { auto& s = JointSelf<ConfigurableJoint>(self); return s.GetAngularZMotion(); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_set_angularZMotion(MonoObject* self, int value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetAngularZMotion(value); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_get_linearLimit(MonoObject* self, SoftJointLimit* value) { auto& s = JointSelf<ConfigurableJoint>(self); *value = s.GetLinearLimit(); }
// A single linear limit stands beside three linear motions, so through these calls a script cannot
// give x and y different limits.
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_set_linearLimit(MonoObject* self, const SoftJointLimit* value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetLinearLimit(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_get_lowAngularXLimit(MonoObject* self, SoftJointLimit* value) { auto& s = JointSelf<ConfigurableJoint>(self); *value = s.GetLowAngularXLimit(); }
// About x there are two limits, a low and a high one, so the range can lie unevenly, say from -10
// to 45. About y and z there is one limit each.
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_set_lowAngularXLimit(MonoObject* self, const SoftJointLimit* value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetLowAngularXLimit(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_get_highAngularXLimit(MonoObject* self, SoftJointLimit* value) { auto& s = JointSelf<ConfigurableJoint>(self); *value = s.GetHighAngularXLimit(); }
// Low and high share one type, so a crossed pair would go unnoticed by the compiler. When a
// binding is copied to make a new one, the function name, the native call and the table row have
// to be changed together.
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_set_highAngularXLimit(MonoObject* self, const SoftJointLimit* value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetHighAngularXLimit(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_get_angularYLimit(MonoObject* self, SoftJointLimit* value) { auto& s = JointSelf<ConfigurableJoint>(self); *value = s.GetAngularYLimit(); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_set_angularYLimit(MonoObject* self, const SoftJointLimit* value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetAngularYLimit(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_get_angularZLimit(MonoObject* self, SoftJointLimit* value) { auto& s = JointSelf<ConfigurableJoint>(self); *value = s.GetAngularZLimit(); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_set_angularZLimit(MonoObject* self, const SoftJointLimit* value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetAngularZLimit(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_get_targetPosition(MonoObject* self, Vector3f* value) { auto& s = JointSelf<ConfigurableJoint>(self); *value = s.GetTargetPosition(); }
// No change of coordinate space is made here. The vector is in whatever frame SetTargetPosition
// takes it to be, and the getter returns it in the frame that GetTargetPosition uses.
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_set_targetPosition(MonoObject* self, const Vector3f* value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetTargetPosition(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_get_targetVelocity(MonoObject* self, Vector3f* value) { auto& s = JointSelf<ConfigurableJoint>(self); *value = s.GetTargetVelocity(); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_set_targetVelocity(MonoObject* self, const Vector3f* value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetTargetVelocity(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_get_xDrive(MonoObject* self, JointDrive* value) { auto& s = JointSelf<ConfigurableJoint>(self); *value = s.GetXDrive(); }
// The linear drives are held per axis. A script that wants the same drive on x, y and z passes one
// struct to three setters, and a later change has to be sent three times as well.
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_set_xDrive(MonoObject* self, const JointDrive* value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetXDrive(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_get_yDrive(MonoObject* self, JointDrive* value) { auto& s = JointSelf<ConfigurableJoint>(self); *value = s.GetYDrive(); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_set_yDrive(MonoObject* self, const JointDrive* value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetYDrive(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_get_zDrive(MonoObject* self, JointDrive* value) { auto& s = JointSelf<ConfigurableJoint>(self); *value = s.GetZDrive(); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_set_zDrive(MonoObject* self, const JointDrive* value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetZDrive(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_get_targetRotation(MonoObject* self, Quaternionf* value) { auto& s = JointSelf<ConfigurableJoint>(self); *value = s.GetTargetRotation(); }
// CharacterJoint has a property of the same name, yet the functions stay separate: self has to
// resolve to the class whose property it is, and the table names differ by class. The quaternion
// is not normalised here either.
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_set_targetRotation(MonoObject* self, const Quaternionf* value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetTargetRotation(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_get_targetAngularVelocity(MonoObject* self, Vector3f* value) { auto& s = JointSelf<ConfigurableJoint>(self); *value = s.GetTargetAngularVelocity(); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_set_targetAngularVelocity(MonoObject* self, const Vector3f* value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetTargetAngularVelocity(*value); }
VARAV_RAISES_MANAGED_EXCEPTION int ConfigurableJoint_get_rotationDriveMode(MonoObject* self) { auto& s = JointSelf<ConfigurableJoint>(self); return s.GetRotationDriveMode(); }
// Passes on the number and makes no call to a drive setter. A script that changes the mode and the
// drives does so in separate calls, in the order it chooses.
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_set_rotationDriveMode(MonoObject* self, int value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetRotationDriveMode(value); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_get_angularXDrive(MonoObject* self, JointDrive* value) { auto& s = JointSelf<ConfigurableJoint>(self); *value = s.GetAngularXDrive(); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_set_angularXDrive(MonoObject* self, const JointDrive* value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetAngularXDrive(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_get_angularYZDrive(MonoObject* self, JointDrive* value) { auto& s = JointSelf<ConfigurableJoint>(self); *value = s.GetAngularYZDrive(); }
// About y and z one drive is shared, so these calls cannot drive the two differently; x has its
// own in angularXDrive.
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_set_angularYZDrive(MonoObject* self, const JointDrive* value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetAngularYZDrive(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_get_slerpDrive(MonoObject* self, JointDrive* value) { auto& s = JointSelf<ConfigurableJoint>(self); *value = s.GetSlerpDrive(); }
// Makes no call to SetRotationDriveMode. A script that wants another mode to go with this drive
// has to set it itself.
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_INTERNAL_set_slerpDrive(MonoObject* self, const JointDrive* value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetSlerpDrive(*value); }
VARAV_RAISES_MANAGED_EXCEPTION int ConfigurableJoint_get_projectionMode(MonoObject* self) { auto& s = JointSelf<ConfigurableJoint>(self); return s.GetProjectionMode(); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_set_projectionMode(MonoObject* self, int value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetProjectionMode(value); }
VARAV_RAISES_MANAGED_EXCEPTION float ConfigurableJoint_get_projectionDistance(MonoObject* self) { auto& s = JointSelf<ConfigurableJoint>(self); return s.GetProjectionDistance(); }
// The projection mode has its own setter, which is not called from here. A new distance therefore
// leaves it to the joint whether projection is in use at all.
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_set_projectionDistance(MonoObject* self, float value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetProjectionDistance(value); }
VARAV_RAISES_MANAGED_EXCEPTION float ConfigurableJoint_get_projectionAngle(MonoObject* self) { auto& s = JointSelf<ConfigurableJoint>(self); return s.GetProjectionAngle(); }
// Neither clamped nor converted: the angle goes in the unit that SetProjectionAngle expects, and
// the getter hands back what the joint reports.
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_set_projectionAngle(MonoObject* self, float value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetProjectionAngle(value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ConfigurableJoint_get_configuredInWorldSpace(MonoObject* self) { auto& s = JointSelf<ConfigurableJoint>(self); return BoolToManaged(s.GetConfiguredInWorldSpace()); }
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_set_configuredInWorldSpace(MonoObject* self, ManagedBool value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetConfiguredInWorldSpace(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ConfigurableJoint_get_swapBodies(MonoObject* self) { auto& s = JointSelf<ConfigurableJoint>(self); return BoolToManaged(s.GetSwapBodies()); }
// Like the other setters, this one calls the joint straight away, and nothing is gathered up for
// later. Where the joint depends on the order of two settings, the order of the script's own lines
// decides.
VARAV_RAISES_MANAGED_EXCEPTION void ConfigurableJoint_set_swapBodies(MonoObject* self, ManagedBool value) { auto& s = JointSelf<ConfigurableJoint>(self); s.SetSwapBodies(BoolFromManaged(value)); }
} // namespace

// Publishes the joint calls to Mono. It must run before a script touches a joint property, because
// Mono finds an internal call by name when the method is used. There is no converter to install
// here, in contrast to the wheel and controller registration, so the table is the whole of the
// work.
void RegisterJointBindings()
{
    // Rows go by the class that declares the managed member: axis is listed once under
    // VaravEngine.Joint and serves the derived kinds, since Mono builds the lookup name from the
    // declaring class. A name found on two kinds, such as targetRotation, needs a row for each. A
    // function without a row still compiles if something else uses it, but scripts cannot reach
    // it, and a typo in a name shows only when the call is made.
    static const InternalCallRegistration kRegistrations[] = {
        &RegisterInternalCall<"VaravEngine.Joint::get_connectedBody", &Joint_get_connectedBody>,
        &RegisterInternalCall<"VaravEngine.Joint::set_connectedBody", &Joint_set_connectedBody>,
        &RegisterInternalCall<"VaravEngine.Joint::INTERNAL_get_axis", &Joint_INTERNAL_get_axis>,
        &RegisterInternalCall<"VaravEngine.Joint::INTERNAL_set_axis", &Joint_INTERNAL_set_axis>,
        &RegisterInternalCall<"VaravEngine.Joint::INTERNAL_get_anchor", &Joint_INTERNAL_get_anchor>,
        &RegisterInternalCall<"VaravEngine.Joint::INTERNAL_set_anchor", &Joint_INTERNAL_set_anchor>,
        &RegisterInternalCall<"VaravEngine.Joint::INTERNAL_get_connectedAnchor", &Joint_INTERNAL_get_connectedAnchor>,
        &RegisterInternalCall<"VaravEngine.Joint::INTERNAL_set_connectedAnchor", &Joint_INTERNAL_set_connectedAnchor>,
        &RegisterInternalCall<"VaravEngine.Joint::get_autoConfigureConnectedAnchor", &Joint_get_autoConfigureConnectedAnchor>,
        &RegisterInternalCall<"VaravEngine.Joint::set_autoConfigureConnectedAnchor", &Joint_set_autoConfigureConnectedAnchor>,
        &RegisterInternalCall<"VaravEngine.Joint::get_breakForce", &Joint_get_breakForce>,
        &RegisterInternalCall<"VaravEngine.Joint::set_breakForce", &Joint_set_breakForce>,
        &RegisterInternalCall<"VaravEngine.Joint::get_breakTorque", &Joint_get_breakTorque>,
        &RegisterInternalCall<"VaravEngine.Joint::set_breakTorque", &Joint_set_breakTorque>,
        &RegisterInternalCall<"VaravEngine.Joint::get_enableCollision", &Joint_get_enableCollision>,
        &RegisterInternalCall<"VaravEngine.Joint::set_enableCollision", &Joint_set_enableCollision>,
        &RegisterInternalCall<"VaravEngine.HingeJoint::INTERNAL_get_motor", &HingeJoint_INTERNAL_get_motor>,
        &RegisterInternalCall<"VaravEngine.HingeJoint::INTERNAL_set_motor", &HingeJoint_INTERNAL_set_motor>,
        &RegisterInternalCall<"VaravEngine.HingeJoint::INTERNAL_get_limits", &HingeJoint_INTERNAL_get_limits>,
        &RegisterInternalCall<"VaravEngine.HingeJoint::INTERNAL_set_limits", &HingeJoint_INTERNAL_set_limits>,
        &RegisterInternalCall<"VaravEngine.HingeJoint::INTERNAL_get_spring", &HingeJoint_INTERNAL_get_spring>,
        &RegisterInternalCall<"VaravEngine.HingeJoint::INTERNAL_set_spring", &HingeJoint_INTERNAL_set_spring>,
        &RegisterInternalCall<"VaravEngine.HingeJoint::get_useMotor", &HingeJoint_get_useMotor>,
        &RegisterInternalCall<"VaravEngine.HingeJoint::set_useMotor", &HingeJoint_set_useMotor>,
        &RegisterInternalCall<"VaravEngine.HingeJoint::get_useLimits", &HingeJoint_get_useLimits>,
        &RegisterInternalCall<"VaravEngine.HingeJoint::set_useLimits", &HingeJoint_set_useLimits>,
        &RegisterInternalCall<"VaravEngine.HingeJoint::get_useSpring", &HingeJoint_get_useSpring>,
        &RegisterInternalCall<"VaravEngine.HingeJoint::set_useSpring", &HingeJoint_set_useSpring>,
        &RegisterInternalCall<"VaravEngine.HingeJoint::get_velocity", &HingeJoint_get_velocity>,
        &RegisterInternalCall<"VaravEngine.HingeJoint::get_angle", &HingeJoint_get_angle>,
        &RegisterInternalCall<"VaravEngine.SpringJoint::get_spring", &SpringJoint_get_spring>,
        &RegisterInternalCall<"VaravEngine.SpringJoint::set_spring", &SpringJoint_set_spring>,
        &RegisterInternalCall<"VaravEngine.SpringJoint::get_damper", &SpringJoint_get_damper>,
        &RegisterInternalCall<"VaravEngine.SpringJoint::set_damper", &SpringJoint_set_damper>,
        &RegisterInternalCall<"VaravEngine.SpringJoint::get_minDistance", &SpringJoint_get_minDistance>,
        &RegisterInternalCall<"VaravEngine.SpringJoint::set_minDistance", &SpringJoint_set_minDistance>,
        &RegisterInternalCall<"VaravEngine.SpringJoint::get_maxDistance", &SpringJoint_get_maxDistance>,
        &RegisterInternalCall<"VaravEngine.SpringJoint::set_maxDistance", &SpringJoint_set_maxDistance>,
        &RegisterInternalCall<"VaravEngine.CharacterJoint::INTERNAL_get_swingAxis", &CharacterJoint_INTERNAL_get_swingAxis>,
        &RegisterInternalCall<"VaravEngine.CharacterJoint::INTERNAL_set_swingAxis", &CharacterJoint_INTERNAL_set_swingAxis>,
        &RegisterInternalCall<"VaravEngine.CharacterJoint::INTERNAL_get_lowTwistLimit", &CharacterJoint_INTERNAL_get_lowTwistLimit>,
        &RegisterInternalCall<"VaravEngine.CharacterJoint::INTERNAL_set_lowTwistLimit", &CharacterJoint_INTERNAL_set_lowTwistLimit>,
        &RegisterInternalCall<"VaravEngine.CharacterJoint::INTERNAL_get_highTwistLimit", &CharacterJoint_INTERNAL_get_highTwistLimit>,
        &RegisterInternalCall<"VaravEngine.CharacterJoint::INTERNAL_set_highTwistLimit", &CharacterJoint_INTERNAL_set_highTwistLimit>,
        &RegisterInternalCall<"VaravEngine.CharacterJoint::INTERNAL_get_swing1Limit", &CharacterJoint_INTERNAL_get_swing1Limit>,
        &RegisterInternalCall<"VaravEngine.CharacterJoint::INTERNAL_set_swing1Limit", &CharacterJoint_INTERNAL_set_swing1Limit>,
        &RegisterInternalCall<"VaravEngine.CharacterJoint::INTERNAL_get_swing2Limit", &CharacterJoint_INTERNAL_get_swing2Limit>,
        &RegisterInternalCall<"VaravEngine.CharacterJoint::INTERNAL_set_swing2Limit", &CharacterJoint_INTERNAL_set_swing2Limit>,
        &RegisterInternalCall<"VaravEngine.CharacterJoint::INTERNAL_get_targetRotation", &CharacterJoint_INTERNAL_get_targetRotation>,
        &RegisterInternalCall<"VaravEngine.CharacterJoint::INTERNAL_set_targetRotation", &CharacterJoint_INTERNAL_set_targetRotation>,
        &RegisterInternalCall<"VaravEngine.CharacterJoint::INTERNAL_get_targetAngularVelocity", &CharacterJoint_INTERNAL_get_targetAngularVelocity>,
        &RegisterInternalCall<"VaravEngine.CharacterJoint::INTERNAL_set_targetAngularVelocity", &CharacterJoint_INTERNAL_set_targetAngularVelocity>,
        &RegisterInternalCall<"VaravEngine.CharacterJoint::INTERNAL_get_rotationDrive", &CharacterJoint_INTERNAL_get_rotationDrive>,
        &RegisterInternalCall<"VaravEngine.CharacterJoint::INTERNAL_set_rotationDrive", &CharacterJoint_INTERNAL_set_rotationDrive>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_get_secondaryAxis", &ConfigurableJoint_INTERNAL_get_secondaryAxis>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_set_secondaryAxis", &ConfigurableJoint_INTERNAL_set_secondaryAxis>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::get_xMotion", &ConfigurableJoint_get_xMotion>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::set_xMotion", &ConfigurableJoint_set_xMotion>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::get_yMotion", &ConfigurableJoint_get_yMotion>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::set_yMotion", &ConfigurableJoint_set_yMotion>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::get_zMotion", &ConfigurableJoint_get_zMotion>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::set_zMotion", &ConfigurableJoint_set_zMotion>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::get_angularXMotion", &ConfigurableJoint_get_angularXMotion>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::set_angularXMotion", &ConfigurableJoint_set_angularXMotion>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::get_angularYMotion", &ConfigurableJoint_get_angularYMotion>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::set_angularYMotion", &ConfigurableJoint_set_angularYMotion>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::get_angularZMotion", &ConfigurableJoint_get_angularZMotion>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::set_angularZMotion", &ConfigurableJoint_set_angularZMotion>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_get_linearLimit", &ConfigurableJoint_INTERNAL_get_linearLimit>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_set_linearLimit", &ConfigurableJoint_INTERNAL_set_linearLimit>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_get_lowAngularXLimit", &ConfigurableJoint_INTERNAL_get_lowAngularXLimit>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_set_lowAngularXLimit", &ConfigurableJoint_INTERNAL_set_lowAngularXLimit>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_get_highAngularXLimit", &ConfigurableJoint_INTERNAL_get_highAngularXLimit>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_set_highAngularXLimit", &ConfigurableJoint_INTERNAL_set_highAngularXLimit>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_get_angularYLimit", &ConfigurableJoint_INTERNAL_get_angularYLimit>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_set_angularYLimit", &ConfigurableJoint_INTERNAL_set_angularYLimit>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_get_angularZLimit", &ConfigurableJoint_INTERNAL_get_angularZLimit>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_set_angularZLimit", &ConfigurableJoint_INTERNAL_set_angularZLimit>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_get_targetPosition", &ConfigurableJoint_INTERNAL_get_targetPosition>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_set_targetPosition", &ConfigurableJoint_INTERNAL_set_targetPosition>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_get_targetVelocity", &ConfigurableJoint_INTERNAL_get_targetVelocity>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_set_targetVelocity", &ConfigurableJoint_INTERNAL_set_targetVelocity>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_get_xDrive", &ConfigurableJoint_INTERNAL_get_xDrive>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_set_xDrive", &ConfigurableJoint_INTERNAL_set_xDrive>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_get_yDrive", &ConfigurableJoint_INTERNAL_get_yDrive>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_set_yDrive", &ConfigurableJoint_INTERNAL_set_yDrive>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_get_zDrive", &ConfigurableJoint_INTERNAL_get_zDrive>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_set_zDrive", &ConfigurableJoint_INTERNAL_set_zDrive>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_get_targetRotation", &ConfigurableJoint_INTERNAL_get_targetRotation>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_set_targetRotation", &ConfigurableJoint_INTERNAL_set_targetRotation>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_get_targetAngularVelocity", &ConfigurableJoint_INTERNAL_get_targetAngularVelocity>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_set_targetAngularVelocity", &ConfigurableJoint_INTERNAL_set_targetAngularVelocity>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::get_rotationDriveMode", &ConfigurableJoint_get_rotationDriveMode>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::set_rotationDriveMode", &ConfigurableJoint_set_rotationDriveMode>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_get_angularXDrive", &ConfigurableJoint_INTERNAL_get_angularXDrive>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_set_angularXDrive", &ConfigurableJoint_INTERNAL_set_angularXDrive>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_get_angularYZDrive", &ConfigurableJoint_INTERNAL_get_angularYZDrive>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_set_angularYZDrive", &ConfigurableJoint_INTERNAL_set_angularYZDrive>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_get_slerpDrive", &ConfigurableJoint_INTERNAL_get_slerpDrive>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::INTERNAL_set_slerpDrive", &ConfigurableJoint_INTERNAL_set_slerpDrive>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::get_projectionMode", &ConfigurableJoint_get_projectionMode>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::set_projectionMode", &ConfigurableJoint_set_projectionMode>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::get_projectionDistance", &ConfigurableJoint_get_projectionDistance>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::set_projectionDistance", &ConfigurableJoint_set_projectionDistance>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::get_projectionAngle", &ConfigurableJoint_get_projectionAngle>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::set_projectionAngle", &ConfigurableJoint_set_projectionAngle>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::get_configuredInWorldSpace", &ConfigurableJoint_get_configuredInWorldSpace>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::set_configuredInWorldSpace", &ConfigurableJoint_set_configuredInWorldSpace>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::get_swapBodies", &ConfigurableJoint_get_swapBodies>,
        &RegisterInternalCall<"VaravEngine.ConfigurableJoint::set_swapBodies", &ConfigurableJoint_set_swapBodies>,
    };
    // No count is passed along; it can come only from the array's type, so adding a row needs no
    // other change here.
    RunInternalCallRegistrations(kRegistrations);
}
