// The internal calls of VaravEngine.WheelCollider and VaravEngine.CharacterController, and the
// managed hit object that a controller's move hands to "OnControllerColliderHit".

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Physics/Scripting/PhysicsBindingSupport.h"
#include "Runtime/Physics/Scripting/PhysicsBindings.h"

// VaravEngine.WheelHit is laid out as the native hit: four vectors, three floats, then the collider
// reference on a pointer boundary.
static_assert(sizeof(WheelFrictionCurve) == 20, "the managed WheelFrictionCurve layout");
// Four 12-byte vectors take 48 bytes and three floats 12 more, which ends at 60; an 8-byte pointer
// needs 8-byte alignment, so collider lands at 64 and the struct closes at 72. A member added or
// moved here has to be matched in the managed struct, since the copy goes by position.
static_assert(offsetof(WheelHit, collider) == 64 && sizeof(WheelHit) == 72, "the managed WheelHit layout");

namespace
{
// The engine's managed class table lists VaravEngine.ControllerColliderHit at this entry.
const int kManagedControllerColliderHitEntry = 47;

// Resolves the native object behind self before a binding touches it. Failure leaves by raising,
// so the bindings below carry no null check, and a getter that raises has not yet written to its
// out pointer.
template <class T>
VARAV_RAISES_MANAGED_EXCEPTION T& VehicleSelf(MonoObject* self)
{
    return PhysicsObjectFromManagedOrRaise<T>(self);
}

// Fills the caller's hit in two steps because collider differs on the two sides: a native pointer
// here, a managed reference there. The numbers are copied as bytes, the reference is made and
// stored on its own.
void StoreManagedWheelHit(void* managed, const WheelHit& hit)
{
    // The length ends right behind sidewaysSlip, ahead of collider at 64. Copying sizeof(WheelHit)
    // would put a native address where the garbage collector expects a managed object.
    std::memcpy(managed, &hit, offsetof(WheelHit, sidewaysSlip) + sizeof(float));
    // The target may be a local of the calling script or part of a heap object, and the generic
    // store serves both. Under a generational collector a plain write could leave a heap reference
    // unrecorded.
    mono_gc_wbarrier_generic_store(reinterpret_cast<char*>(managed) + offsetof(WheelHit, collider),
                                   ManagedWrapperOf(hit.collider));
}

// Writes one field found by name, so the managed class may order its fields freely. In both cases
// value is the address of the data; for a reference that is the address of a variable holding the
// MonoObject pointer. The caller has to set the reference flag correctly, as nothing here compares
// it with the field's type.
void SetControllerHitField(MonoObject* object, MonoClass* klass, const char* name, const void* value, bool reference)
{
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    // A name the class lacks is passed over in silence, and the remaining fields are still set by
    // their own calls.
    if (field == nullptr)
        return;
    // mono_field_set_value wants the object itself for a reference field but the address of the
    // data for a value field. References therefore take their own path, where the offset counts
    // from the start of the object, header included, and the barrier tells the collector about the
    // store.
    if (reference)
        mono_gc_wbarrier_set_field(object, reinterpret_cast<char*>(object) + mono_field_get_offset(field),
                                   *static_cast<MonoObject* const*>(value));
    else
        mono_field_set_value(object, field, const_cast<void*>(value));
}

// Builds the managed hit for one controller contact: allocate, wrap the two native objects, then
// fill field by field. Null comes back if the class is not found or the allocation gives nothing.
// It is reached as the converter that RegisterControllerAndWheelBindings installs.
ManagedObjectWrapper* ConvertControllerHit(CharacterController& controller, const ControllerHitRecord& hit)
{
    MonoClass* klass = GetManagedClassFromTable(kManagedControllerColliderHitEntry);
    if (klass == nullptr)
        return nullptr;
    // mono_object_new allocates without running a constructor, so the contents come from the
    // stores below, and a field not named there stays zero.
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    if (object == nullptr)
        return nullptr;
    MonoObject* controllerObject = ManagedWrapperOf(&controller);
    MonoObject* colliderObject = ManagedWrapperOf(hit.collider);
    const int32_t push = 0;
    SetControllerHitField(object, klass, "m_Controller", &controllerObject, true);
    SetControllerHitField(object, klass, "m_Collider", &colliderObject, true);
    // From here on the flag is false: the bytes are copied into the object, which keeps no link to
    // the hit record. No number conversion takes place, so the native type and the managed field
    // have to agree in size and format.
    SetControllerHitField(object, klass, "m_Point", &hit.point, false);
    SetControllerHitField(object, klass, "m_Normal", &hit.normal, false);
    SetControllerHitField(object, klass, "m_MoveDirection", &hit.motionDirection, false);
    SetControllerHitField(object, klass, "m_MoveLength", &hit.motionLength, false);
    SetControllerHitField(object, klass, "m_Push", &push, false);
    return ToManagedWrapper(object);
}

// Vectors and structs cross by pointer and scalars by value, so no binding depends on how a struct
// is returned in registers. The managed caller supplies the storage that a getter fills.
VARAV_RAISES_MANAGED_EXCEPTION void WheelCollider_INTERNAL_get_center(MonoObject* self, Vector3f* value) { auto& s = VehicleSelf<WheelCollider>(self); *value = s.GetCenter(); }
// The pointer may lead to a local of the calling script, so native code must not keep the address
// past the call.
VARAV_RAISES_MANAGED_EXCEPTION void WheelCollider_INTERNAL_set_center(MonoObject* self, const Vector3f* value) { auto& s = VehicleSelf<WheelCollider>(self); s.SetCenter(*value); }
VARAV_RAISES_MANAGED_EXCEPTION float WheelCollider_get_radius(MonoObject* self) { auto& s = VehicleSelf<WheelCollider>(self); return s.GetRadius(); }
// No range check is made here: zero, a negative number or NaN goes to SetRadius as the script gave
// it. The same holds for the other float setters below.
VARAV_RAISES_MANAGED_EXCEPTION void WheelCollider_set_radius(MonoObject* self, float value) { auto& s = VehicleSelf<WheelCollider>(self); s.SetRadius(value); }
VARAV_RAISES_MANAGED_EXCEPTION float WheelCollider_get_suspensionDistance(MonoObject* self) { auto& s = VehicleSelf<WheelCollider>(self); return s.GetSuspensionDistance(); }
VARAV_RAISES_MANAGED_EXCEPTION void WheelCollider_set_suspensionDistance(MonoObject* self, float value) { auto& s = VehicleSelf<WheelCollider>(self); s.SetSuspensionDistance(value); }
// JointSpring is also the struct of the hinge joint's spring. JointBindings.cpp asserts its 12
// bytes, so a change to it reaches the wheel's suspension as well.
VARAV_RAISES_MANAGED_EXCEPTION void WheelCollider_INTERNAL_get_suspensionSpring(MonoObject* self, JointSpring* value) { auto& s = VehicleSelf<WheelCollider>(self); *value = s.GetSuspensionSpring(); }
VARAV_RAISES_MANAGED_EXCEPTION void WheelCollider_INTERNAL_set_suspensionSpring(MonoObject* self, const JointSpring* value) { auto& s = VehicleSelf<WheelCollider>(self); s.SetSuspensionSpring(*value); }
VARAV_RAISES_MANAGED_EXCEPTION float WheelCollider_get_mass(MonoObject* self) { auto& s = VehicleSelf<WheelCollider>(self); return s.GetMass(); }
VARAV_RAISES_MANAGED_EXCEPTION void WheelCollider_set_mass(MonoObject* self, float value) { auto& s = VehicleSelf<WheelCollider>(self); s.SetMass(value); }
VARAV_RAISES_MANAGED_EXCEPTION void WheelCollider_INTERNAL_get_forwardFriction(MonoObject* self, WheelFrictionCurve* value) { auto& s = VehicleSelf<WheelCollider>(self); *value = s.GetForwardFriction(); }
// The curve is replaced whole. A script that wants to change one member has to read the curve,
// alter its copy and set it again. The sideways curve has the same type, so crossing the two would
// still compile.
VARAV_RAISES_MANAGED_EXCEPTION void WheelCollider_INTERNAL_set_forwardFriction(MonoObject* self, const WheelFrictionCurve* value) { auto& s = VehicleSelf<WheelCollider>(self); s.SetForwardFriction(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void WheelCollider_INTERNAL_get_sidewaysFriction(MonoObject* self, WheelFrictionCurve* value) { auto& s = VehicleSelf<WheelCollider>(self); *value = s.GetSidewaysFriction(); }
VARAV_RAISES_MANAGED_EXCEPTION void WheelCollider_INTERNAL_set_sidewaysFriction(MonoObject* self, const WheelFrictionCurve* value) { auto& s = VehicleSelf<WheelCollider>(self); s.SetSidewaysFriction(*value); }
VARAV_RAISES_MANAGED_EXCEPTION float WheelCollider_get_motorTorque(MonoObject* self) { auto& s = VehicleSelf<WheelCollider>(self); return s.GetMotorTorque(); }
VARAV_RAISES_MANAGED_EXCEPTION void WheelCollider_set_motorTorque(MonoObject* self, float value) { auto& s = VehicleSelf<WheelCollider>(self); s.SetMotorTorque(value); }
VARAV_RAISES_MANAGED_EXCEPTION float WheelCollider_get_brakeTorque(MonoObject* self) { auto& s = VehicleSelf<WheelCollider>(self); return s.GetBrakeTorque(); }
VARAV_RAISES_MANAGED_EXCEPTION void WheelCollider_set_brakeTorque(MonoObject* self, float value) { auto& s = VehicleSelf<WheelCollider>(self); s.SetBrakeTorque(value); }
VARAV_RAISES_MANAGED_EXCEPTION float WheelCollider_get_steerAngle(MonoObject* self) { auto& s = VehicleSelf<WheelCollider>(self); return s.GetSteerAngle(); }
VARAV_RAISES_MANAGED_EXCEPTION void WheelCollider_set_steerAngle(MonoObject* self, float value) { auto& s = VehicleSelf<WheelCollider>(self); s.SetSteerAngle(value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean WheelCollider_get_isGrounded(MonoObject* self) { auto& s = VehicleSelf<WheelCollider>(self); return BoolToManaged(s.IsGrounded()); }
// Works on a native WheelHit first and converts it only on success. Without a ground hit it
// returns 0 and leaves the caller's storage untouched, so the result must be looked at before the
// hit is used.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean WheelCollider_GetGroundHit(MonoObject* self, void* hit)
{
    const WheelCollider& s = VehicleSelf<WheelCollider>(self);
    WheelHit native;
    if (!s.GetGroundHit(native))
        return 0;
    StoreManagedWheelHit(hit, native);
    return 1;
}
VARAV_RAISES_MANAGED_EXCEPTION float WheelCollider_get_rpm(MonoObject* self) { auto& s = VehicleSelf<WheelCollider>(self); return s.GetRpm(); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean CharacterController_INTERNAL_CALL_SimpleMove(MonoObject* self, const Vector3f* speed) { return BoolToManaged(VehicleSelf<CharacterController>(self).SimpleMove(*speed)); }
// The flags cross as a plain int, so the managed enum has to give each number the same meaning as
// the native one. get_collisionFlags casts in the same way, which lets one managed enum read both.
VARAV_RAISES_MANAGED_EXCEPTION int CharacterController_INTERNAL_CALL_Move(MonoObject* self, const Vector3f* motion) { return int(VehicleSelf<CharacterController>(self).Move(*motion)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean CharacterController_get_isGrounded(MonoObject* self) { auto& s = VehicleSelf<CharacterController>(self); return BoolToManaged(s.IsGrounded()); }
VARAV_RAISES_MANAGED_EXCEPTION void CharacterController_INTERNAL_get_velocity(MonoObject* self, Vector3f* value) { auto& s = VehicleSelf<CharacterController>(self); *value = s.GetVelocity(); }
VARAV_RAISES_MANAGED_EXCEPTION int CharacterController_get_collisionFlags(MonoObject* self) { auto& s = VehicleSelf<CharacterController>(self); return int(s.GetCollisionFlags()); }
VARAV_RAISES_MANAGED_EXCEPTION float CharacterController_get_radius(MonoObject* self) { auto& s = VehicleSelf<CharacterController>(self); return s.GetRadius(); }
VARAV_RAISES_MANAGED_EXCEPTION void CharacterController_set_radius(MonoObject* self, float value) { auto& s = VehicleSelf<CharacterController>(self); s.SetRadius(value); }
VARAV_RAISES_MANAGED_EXCEPTION float CharacterController_get_height(MonoObject* self) { auto& s = VehicleSelf<CharacterController>(self); return s.GetHeight(); }
VARAV_RAISES_MANAGED_EXCEPTION void CharacterController_set_height(MonoObject* self, float value) { auto& s = VehicleSelf<CharacterController>(self); s.SetHeight(value); }
VARAV_RAISES_MANAGED_EXCEPTION void CharacterController_INTERNAL_get_center(MonoObject* self, Vector3f* value) { auto& s = VehicleSelf<CharacterController>(self); *value = s.GetCenter(); }
VARAV_RAISES_MANAGED_EXCEPTION void CharacterController_INTERNAL_set_center(MonoObject* self, const Vector3f* value) { auto& s = VehicleSelf<CharacterController>(self); s.SetCenter(*value); }
VARAV_RAISES_MANAGED_EXCEPTION float CharacterController_get_slopeLimit(MonoObject* self) { auto& s = VehicleSelf<CharacterController>(self); return s.GetSlopeLimit(); }
// No unit conversion happens here; the number goes in as SetSlopeLimit expects it and comes back
// unchanged from GetSlopeLimit.
VARAV_RAISES_MANAGED_EXCEPTION void CharacterController_set_slopeLimit(MonoObject* self, float value) { auto& s = VehicleSelf<CharacterController>(self); s.SetSlopeLimit(value); }
VARAV_RAISES_MANAGED_EXCEPTION float CharacterController_get_stepOffset(MonoObject* self) { auto& s = VehicleSelf<CharacterController>(self); return s.GetStepOffset(); }
VARAV_RAISES_MANAGED_EXCEPTION void CharacterController_set_stepOffset(MonoObject* self, float value) { auto& s = VehicleSelf<CharacterController>(self); s.SetStepOffset(value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean CharacterController_get_detectCollisions(MonoObject* self) { auto& s = VehicleSelf<CharacterController>(self); return BoolToManaged(s.GetDetectCollisions()); }
// Setters take ManagedBool where getters return MonoBoolean; BoolFromManaged makes a C++ bool of
// the incoming value before the native setter sees it.
VARAV_RAISES_MANAGED_EXCEPTION void CharacterController_set_detectCollisions(MonoObject* self, ManagedBool value) { auto& s = VehicleSelf<CharacterController>(self); s.SetDetectCollisions(BoolFromManaged(value)); }
} // namespace

// Makes the calls above reachable by name and installs the hit converter. It has to run before a
// script uses one of these methods, and a new binding takes effect only with a row in the table.
void RegisterControllerAndWheelBindings()
{
    // Each row ties a managed name, written as namespace, class and method, to a function through
    // a template instantiation. The compiler cannot compare the name or the parameters with the
    // managed declaration: a misspelt name or a changed argument type still builds and goes wrong
    // only when a script makes the call.
    static const InternalCallRegistration kRegistrations[] = {
        &RegisterInternalCall<"VaravEngine.WheelCollider::INTERNAL_get_center", &WheelCollider_INTERNAL_get_center>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::INTERNAL_set_center", &WheelCollider_INTERNAL_set_center>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::get_radius", &WheelCollider_get_radius>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::set_radius", &WheelCollider_set_radius>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::get_suspensionDistance", &WheelCollider_get_suspensionDistance>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::set_suspensionDistance", &WheelCollider_set_suspensionDistance>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::INTERNAL_get_suspensionSpring", &WheelCollider_INTERNAL_get_suspensionSpring>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::INTERNAL_set_suspensionSpring", &WheelCollider_INTERNAL_set_suspensionSpring>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::get_mass", &WheelCollider_get_mass>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::set_mass", &WheelCollider_set_mass>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::INTERNAL_get_forwardFriction", &WheelCollider_INTERNAL_get_forwardFriction>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::INTERNAL_set_forwardFriction", &WheelCollider_INTERNAL_set_forwardFriction>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::INTERNAL_get_sidewaysFriction", &WheelCollider_INTERNAL_get_sidewaysFriction>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::INTERNAL_set_sidewaysFriction", &WheelCollider_INTERNAL_set_sidewaysFriction>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::get_motorTorque", &WheelCollider_get_motorTorque>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::set_motorTorque", &WheelCollider_set_motorTorque>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::get_brakeTorque", &WheelCollider_get_brakeTorque>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::set_brakeTorque", &WheelCollider_set_brakeTorque>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::get_steerAngle", &WheelCollider_get_steerAngle>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::set_steerAngle", &WheelCollider_set_steerAngle>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::get_isGrounded", &WheelCollider_get_isGrounded>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::GetGroundHit", &WheelCollider_GetGroundHit>,
        &RegisterInternalCall<"VaravEngine.WheelCollider::get_rpm", &WheelCollider_get_rpm>,
        &RegisterInternalCall<"VaravEngine.CharacterController::INTERNAL_CALL_SimpleMove", &CharacterController_INTERNAL_CALL_SimpleMove>,
        &RegisterInternalCall<"VaravEngine.CharacterController::INTERNAL_CALL_Move", &CharacterController_INTERNAL_CALL_Move>,
        &RegisterInternalCall<"VaravEngine.CharacterController::get_isGrounded", &CharacterController_get_isGrounded>,
        &RegisterInternalCall<"VaravEngine.CharacterController::INTERNAL_get_velocity", &CharacterController_INTERNAL_get_velocity>,
        &RegisterInternalCall<"VaravEngine.CharacterController::get_collisionFlags", &CharacterController_get_collisionFlags>,
        &RegisterInternalCall<"VaravEngine.CharacterController::get_radius", &CharacterController_get_radius>,
        &RegisterInternalCall<"VaravEngine.CharacterController::set_radius", &CharacterController_set_radius>,
        &RegisterInternalCall<"VaravEngine.CharacterController::get_height", &CharacterController_get_height>,
        &RegisterInternalCall<"VaravEngine.CharacterController::set_height", &CharacterController_set_height>,
        &RegisterInternalCall<"VaravEngine.CharacterController::INTERNAL_get_center", &CharacterController_INTERNAL_get_center>,
        &RegisterInternalCall<"VaravEngine.CharacterController::INTERNAL_set_center", &CharacterController_INTERNAL_set_center>,
        &RegisterInternalCall<"VaravEngine.CharacterController::get_slopeLimit", &CharacterController_get_slopeLimit>,
        &RegisterInternalCall<"VaravEngine.CharacterController::set_slopeLimit", &CharacterController_set_slopeLimit>,
        &RegisterInternalCall<"VaravEngine.CharacterController::get_stepOffset", &CharacterController_get_stepOffset>,
        &RegisterInternalCall<"VaravEngine.CharacterController::set_stepOffset", &CharacterController_set_stepOffset>,
        &RegisterInternalCall<"VaravEngine.CharacterController::get_detectCollisions", &CharacterController_get_detectCollisions>,
        &RegisterInternalCall<"VaravEngine.CharacterController::set_detectCollisions", &CharacterController_set_detectCollisions>,
    };
    RunInternalCallRegistrations(kRegistrations);
    // Hits travel from native to managed code, so they go through a callback and not through an
    // internal call.
    SetControllerHitConverter(&ConvertControllerHit);
}
