// The internal calls of VaravEngine.Rigidbody. Each resolves the body it is made on (a null or
// destroyed one raises before anything else) and hands its arguments unchanged to one body
// operation; most properties read back from the kit's actor, not the stored settings.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/Scripting/PhysicsBindingSupport.h"
#include "Runtime/Physics/Scripting/PhysicsBindings.h"

namespace
{
// The common entry of the calls below. It does not return for a handle that resolves to nothing,
// so callers use the reference without a check. Since it can leave through the runtime, each
// caller carries the raising marker as well.
VARAV_RAISES_MANAGED_EXCEPTION Rigidbody& RigidbodySelf(MonoObject* self)
{
    return PhysicsObjectFromManagedOrRaise<Rigidbody>(self);
}

// The body is resolved before anything is stored, so when the handle raises, the script's vector
// keeps its old contents.
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_get_velocity(MonoObject* self, Vector3f* value) { *value = RigidbodySelf(self).GetVelocity(); }
// Setters resolve the body first too; the value is read only once there is a body to receive it.
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_set_velocity(MonoObject* self, const Vector3f* value) { RigidbodySelf(self).SetVelocity(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_get_angularVelocity(MonoObject* self, Vector3f* value) { *value = RigidbodySelf(self).GetAngularVelocity(); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_set_angularVelocity(MonoObject* self, const Vector3f* value) { RigidbodySelf(self).SetAngularVelocity(*value); }
// Plain numbers are returned and passed by value, so these accessors need no output pointer.
VARAV_RAISES_MANAGED_EXCEPTION float Rigidbody_get_drag(MonoObject* self) { return RigidbodySelf(self).GetDrag(); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_set_drag(MonoObject* self, float value) { RigidbodySelf(self).SetDrag(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Rigidbody_get_angularDrag(MonoObject* self) { return RigidbodySelf(self).GetAngularDrag(); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_set_angularDrag(MonoObject* self, float value) { RigidbodySelf(self).SetAngularDrag(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Rigidbody_get_mass(MonoObject* self) { return RigidbodySelf(self).GetMass(); }
// No check for zero or negative values is made at this level; whatever limits apply are the body's
// own business.
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_set_mass(MonoObject* self, float value) { RigidbodySelf(self).SetMass(value); }
// Has no matching getter in the table below: density can be set from a script but is not read back
// through these bindings.
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_CALL_SetDensity(MonoObject* self, float density) { RigidbodySelf(self).SetDensity(density); }
// Flags are converted in both directions, here with BoolToManaged and in the setter with
// BoolFromManaged, because the managed boolean types are kept apart from the C++ bool.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Rigidbody_get_useGravity(MonoObject* self) { return BoolToManaged(RigidbodySelf(self).GetUseGravity()); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_set_useGravity(MonoObject* self, ManagedBool value) { RigidbodySelf(self).SetUseGravity(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Rigidbody_get_isKinematic(MonoObject* self) { return BoolToManaged(RigidbodySelf(self).IsKinematic()); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_set_isKinematic(MonoObject* self, ManagedBool value) { RigidbodySelf(self).SetIsKinematic(BoolFromManaged(value)); }
// Scripts have two ways to the rotation limits, this flag and the constraints value below. Each
// goes to its own body operation, and nothing here keeps the two in step.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Rigidbody_get_freezeRotation(MonoObject* self) { return BoolToManaged(RigidbodySelf(self).GetFreezeRotation()); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_set_freezeRotation(MonoObject* self, ManagedBool value) { RigidbodySelf(self).SetFreezeRotation(BoolFromManaged(value)); }
// Crosses as a bare int in both directions; the managed side gives the number its meaning.
VARAV_RAISES_MANAGED_EXCEPTION int Rigidbody_get_constraints(MonoObject* self) { return RigidbodySelf(self).GetConstraints(); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_set_constraints(MonoObject* self, int value) { RigidbodySelf(self).SetConstraints(value); }
VARAV_RAISES_MANAGED_EXCEPTION int Rigidbody_get_collisionDetectionMode(MonoObject* self) { return RigidbodySelf(self).GetCollisionDetectionMode(); }
// The mode is not tested against known values here, so an unknown number reaches the body as it
// is.
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_set_collisionDetectionMode(MonoObject* self, int value) { RigidbodySelf(self).SetCollisionDetectionMode(value); }

// The mode is handed over as a plain int, as in the other force and torque calls. The vector is
// passed unscaled: no time step or mass is applied at this level.
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_CALL_AddForce(MonoObject* self, const Vector3f* force, int mode) { RigidbodySelf(self).AddForce(*force, mode); }
// Differs from AddForce only in the body operation it calls; the vector is not rotated here, so
// the change of frame is left to the body.
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_CALL_AddRelativeForce(MonoObject* self, const Vector3f* force, int mode) { RigidbodySelf(self).AddRelativeForce(*force, mode); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_CALL_AddTorque(MonoObject* self, const Vector3f* torque, int mode) { RigidbodySelf(self).AddTorque(*torque, mode); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_CALL_AddRelativeTorque(MonoObject* self, const Vector3f* torque, int mode) { RigidbodySelf(self).AddRelativeTorque(*torque, mode); }
// Force comes first and position second. Both have the same type, so swapping them would still
// compile and go unnoticed.
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_CALL_AddForceAtPosition(MonoObject* self, const Vector3f* force, const Vector3f* position, int mode)
{
    RigidbodySelf(self).AddForceAtPosition(*force, *position, mode);
}
// Here the force is a single number and not a vector; the position, radius and upwards modifier go
// along for the body to work out the direction. The radius and modifier are adjacent floats, so
// their order must be kept.
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_CALL_AddExplosionForce(MonoObject* self, float force, const Vector3f* position, float radius,
                                                                              float upwardsModifier, int mode)
{
    RigidbodySelf(self).AddExplosionForce(force, *position, radius, upwardsModifier, mode);
}
// Returns the vector by value, as do the two point velocity calls below, whereas the property
// getters write through a pointer. The managed declaration has to agree with whichever form is
// used.
VARAV_RAISES_MANAGED_EXCEPTION Vector3f Rigidbody_INTERNAL_CALL_ClosestPointOnBounds(MonoObject* self, const Vector3f* position)
{
    Rigidbody& body = RigidbodySelf(self);
    // Starts at the origin, so the result is defined even if the body operation writes nothing to
    // it.
    Vector3f closest(0, 0, 0);
    // Needed only because the body operation hands back a squared distance as well; scripts
    // receive just the point.
    float sqrDistance = 0;
    body.ClosestPointOnBounds(*position, closest, sqrDistance);
    return closest;
}
// Takes the same kind of argument as GetPointVelocity below; the frame in which the point is read
// is decided by the body operation, so the two must not be exchanged.
VARAV_RAISES_MANAGED_EXCEPTION Vector3f Rigidbody_INTERNAL_CALL_GetRelativePointVelocity(MonoObject* self, const Vector3f* point)
{
    return RigidbodySelf(self).GetRelativePointVelocity(*point);
}
VARAV_RAISES_MANAGED_EXCEPTION Vector3f Rigidbody_INTERNAL_CALL_GetPointVelocity(MonoObject* self, const Vector3f* point)
{
    return RigidbodySelf(self).GetPointVelocity(*point);
}

// The centre of mass has a getter and a setter, while the world-space one below can only be read.
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_get_centerOfMass(MonoObject* self, Vector3f* value) { *value = RigidbodySelf(self).GetCenterOfMass(); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_set_centerOfMass(MonoObject* self, const Vector3f* value) { RigidbodySelf(self).SetCenterOfMass(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_get_worldCenterOfMass(MonoObject* self, Vector3f* value) { *value = RigidbodySelf(self).GetWorldCenterOfMass(); }
// The inertia tensor is split in two for scripts: a quaternion here and a vector below. They are
// set by separate calls, so a script that changes both passes through a state with only one of
// them updated.
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_get_inertiaTensorRotation(MonoObject* self, Quaternionf* value) { *value = RigidbodySelf(self).GetInertiaTensorRotation(); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_set_inertiaTensorRotation(MonoObject* self, const Quaternionf* value) { RigidbodySelf(self).SetInertiaTensorRotation(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_get_inertiaTensor(MonoObject* self, Vector3f* value) { *value = RigidbodySelf(self).GetInertiaTensor(); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_set_inertiaTensor(MonoObject* self, const Vector3f* value) { RigidbodySelf(self).SetInertiaTensor(*value); }
// Affects one body, in contrast to Physics.IgnoreCollision and IgnoreLayerCollision, which work on
// pairs through the manager.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Rigidbody_get_detectCollisions(MonoObject* self) { return BoolToManaged(RigidbodySelf(self).GetDetectCollisions()); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_set_detectCollisions(MonoObject* self, ManagedBool value) { RigidbodySelf(self).SetDetectCollisions(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Rigidbody_get_useConeFriction(MonoObject* self) { return BoolToManaged(RigidbodySelf(self).GetUseConeFriction()); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_set_useConeFriction(MonoObject* self, ManagedBool value) { RigidbodySelf(self).SetUseConeFriction(BoolFromManaged(value)); }
// Position and rotation are read from the body itself; these calls do not go through any other
// object.
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_get_position(MonoObject* self, Vector3f* value) { *value = RigidbodySelf(self).GetPosition(); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_set_position(MonoObject* self, const Vector3f* value) { RigidbodySelf(self).SetPosition(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_get_rotation(MonoObject* self, Quaternionf* value) { *value = RigidbodySelf(self).GetRotation(); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_set_rotation(MonoObject* self, const Quaternionf* value) { RigidbodySelf(self).SetRotation(*value); }
// Kept separate from setting the position: the two reach different body operations, so redirecting
// one to the other would change what scripts get. The same holds for MoveRotation and the rotation
// setter.
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_CALL_MovePosition(MonoObject* self, const Vector3f* position) { RigidbodySelf(self).MovePosition(*position); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_CALL_MoveRotation(MonoObject* self, const Quaternionf* rotation) { RigidbodySelf(self).MoveRotation(*rotation); }
// Like the collision detection mode, an unchecked int in both directions.
VARAV_RAISES_MANAGED_EXCEPTION int Rigidbody_get_interpolation(MonoObject* self) { return RigidbodySelf(self).GetInterpolation(); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_set_interpolation(MonoObject* self, int value) { RigidbodySelf(self).SetInterpolation(value); }
// Sleep, IsSleeping and WakeUp carry the INTERNAL_CALL_ prefix although they take no vectors, so
// the prefix cannot be guessed from the arguments; the registration table has to be followed.
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_CALL_Sleep(MonoObject* self) { RigidbodySelf(self).Sleep(); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Rigidbody_INTERNAL_CALL_IsSleeping(MonoObject* self) { return BoolToManaged(RigidbodySelf(self).IsSleeping()); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_INTERNAL_CALL_WakeUp(MonoObject* self) { RigidbodySelf(self).WakeUp(); }
// From here to the end of the properties the names repeat those of VaravEngine.Physics. Those go
// to the manager, while these read and change the one body given by self.
VARAV_RAISES_MANAGED_EXCEPTION int Rigidbody_get_solverIterationCount(MonoObject* self) { return RigidbodySelf(self).GetSolverIterationCount(); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_set_solverIterationCount(MonoObject* self, int value) { RigidbodySelf(self).SetSolverIterationCount(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Rigidbody_get_sleepVelocity(MonoObject* self) { return RigidbodySelf(self).GetSleepVelocity(); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_set_sleepVelocity(MonoObject* self, float value) { RigidbodySelf(self).SetSleepVelocity(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Rigidbody_get_sleepAngularVelocity(MonoObject* self) { return RigidbodySelf(self).GetSleepAngularVelocity(); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_set_sleepAngularVelocity(MonoObject* self, float value) { RigidbodySelf(self).SetSleepAngularVelocity(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Rigidbody_get_maxAngularVelocity(MonoObject* self) { return RigidbodySelf(self).GetMaxAngularVelocity(); }
VARAV_RAISES_MANAGED_EXCEPTION void Rigidbody_set_maxAngularVelocity(MonoObject* self, float value) { RigidbodySelf(self).SetMaxAngularVelocity(value); }

// The body's counterpart of the raycast with a hit output, without a layer mask. It returns 1 with
// a filled hit, or 0 with just the collider cleared; the other fields then still hold their
// earlier values.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Rigidbody_INTERNAL_CALL_SweepTest(MonoObject* self, const Vector3f* direction, void* hitInfo,
                                                                            float distance)
{
    // Resolved before the hit is touched: a null body raises and leaves the script's hit exactly
    // as it was, collider included.
    Rigidbody& body = RigidbodySelf(self);
    // Comes before the direction test, so a refused direction cannot leave the collider of an
    // earlier sweep in place.
    ClearManagedHitCollider(hitInfo);
    Vector3f unit;
    // A zero vector ends here with 0, and the body is never asked to sweep.
    if (!AcceptQueryDirection(*direction, unit))
        return 0;
    RaycastHit hit;
    // Sweeps along the unit vector, so a direction of (0, 0, 2) with distance 5 covers 5 units and
    // not 10.
    if (!body.SweepTest(unit, distance, hit))
        return 0;
    // Copies the fields before the collider and then stores the collider's managed wrapper, so no
    // native pointer reaches the script.
    StoreManagedHit(hitInfo, hit);
    return 1;
}

// Returns all hits as a new array in the order the body reports them, so there is no hit argument
// to clear.
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Rigidbody_INTERNAL_CALL_SweepTestAll(MonoObject* self, const Vector3f* direction, float distance)
{
    // Resolved ahead of the direction test, so a null body with a zero direction raises and does
    // not quietly give an empty array.
    Rigidbody& body = RigidbodySelf(self);
    Vector3f unit;
    // An empty array here means the same to a script as a sweep that met nothing.
    if (!AcceptQueryDirection(*direction, unit))
        return NewEmptyManagedRaycastHitArray();
    return RaycastHitsToManagedArray(body.SweepTestAll(unit, distance));
}
} // namespace

void RegisterRigidbodyBindings()
{
    // Pairs each managed name with its function above. Vector and quaternion properties carry
    // INTERNAL_get_ or INTERNAL_set_, number and flag properties get_ or set_, and methods
    // INTERNAL_CALL_. An accessor written above but not listed here stays unknown to the runtime,
    // and a getter paired with the wrong function of the same type would compile without
    // complaint.
    static const InternalCallRegistration kRegistrations[] = {
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_get_velocity", &Rigidbody_INTERNAL_get_velocity>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_set_velocity", &Rigidbody_INTERNAL_set_velocity>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_get_angularVelocity", &Rigidbody_INTERNAL_get_angularVelocity>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_set_angularVelocity", &Rigidbody_INTERNAL_set_angularVelocity>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::get_drag", &Rigidbody_get_drag>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::set_drag", &Rigidbody_set_drag>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::get_angularDrag", &Rigidbody_get_angularDrag>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::set_angularDrag", &Rigidbody_set_angularDrag>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::get_mass", &Rigidbody_get_mass>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::set_mass", &Rigidbody_set_mass>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_CALL_SetDensity", &Rigidbody_INTERNAL_CALL_SetDensity>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::get_useGravity", &Rigidbody_get_useGravity>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::set_useGravity", &Rigidbody_set_useGravity>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::get_isKinematic", &Rigidbody_get_isKinematic>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::set_isKinematic", &Rigidbody_set_isKinematic>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::get_freezeRotation", &Rigidbody_get_freezeRotation>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::set_freezeRotation", &Rigidbody_set_freezeRotation>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::get_constraints", &Rigidbody_get_constraints>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::set_constraints", &Rigidbody_set_constraints>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::get_collisionDetectionMode", &Rigidbody_get_collisionDetectionMode>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::set_collisionDetectionMode", &Rigidbody_set_collisionDetectionMode>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_CALL_AddForce", &Rigidbody_INTERNAL_CALL_AddForce>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_CALL_AddRelativeForce", &Rigidbody_INTERNAL_CALL_AddRelativeForce>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_CALL_AddTorque", &Rigidbody_INTERNAL_CALL_AddTorque>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_CALL_AddRelativeTorque", &Rigidbody_INTERNAL_CALL_AddRelativeTorque>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition", &Rigidbody_INTERNAL_CALL_AddForceAtPosition>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_CALL_AddExplosionForce", &Rigidbody_INTERNAL_CALL_AddExplosionForce>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_CALL_ClosestPointOnBounds", &Rigidbody_INTERNAL_CALL_ClosestPointOnBounds>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_CALL_GetRelativePointVelocity", &Rigidbody_INTERNAL_CALL_GetRelativePointVelocity>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_CALL_GetPointVelocity", &Rigidbody_INTERNAL_CALL_GetPointVelocity>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_get_centerOfMass", &Rigidbody_INTERNAL_get_centerOfMass>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_set_centerOfMass", &Rigidbody_INTERNAL_set_centerOfMass>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_get_worldCenterOfMass", &Rigidbody_INTERNAL_get_worldCenterOfMass>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_get_inertiaTensorRotation", &Rigidbody_INTERNAL_get_inertiaTensorRotation>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_set_inertiaTensorRotation", &Rigidbody_INTERNAL_set_inertiaTensorRotation>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_get_inertiaTensor", &Rigidbody_INTERNAL_get_inertiaTensor>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_set_inertiaTensor", &Rigidbody_INTERNAL_set_inertiaTensor>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::get_detectCollisions", &Rigidbody_get_detectCollisions>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::set_detectCollisions", &Rigidbody_set_detectCollisions>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::get_useConeFriction", &Rigidbody_get_useConeFriction>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::set_useConeFriction", &Rigidbody_set_useConeFriction>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_get_position", &Rigidbody_INTERNAL_get_position>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_set_position", &Rigidbody_INTERNAL_set_position>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_get_rotation", &Rigidbody_INTERNAL_get_rotation>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_set_rotation", &Rigidbody_INTERNAL_set_rotation>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_CALL_MovePosition", &Rigidbody_INTERNAL_CALL_MovePosition>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_CALL_MoveRotation", &Rigidbody_INTERNAL_CALL_MoveRotation>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::get_interpolation", &Rigidbody_get_interpolation>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::set_interpolation", &Rigidbody_set_interpolation>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_CALL_Sleep", &Rigidbody_INTERNAL_CALL_Sleep>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_CALL_IsSleeping", &Rigidbody_INTERNAL_CALL_IsSleeping>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_CALL_WakeUp", &Rigidbody_INTERNAL_CALL_WakeUp>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::get_solverIterationCount", &Rigidbody_get_solverIterationCount>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::set_solverIterationCount", &Rigidbody_set_solverIterationCount>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::get_sleepVelocity", &Rigidbody_get_sleepVelocity>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::set_sleepVelocity", &Rigidbody_set_sleepVelocity>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::get_sleepAngularVelocity", &Rigidbody_get_sleepAngularVelocity>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::set_sleepAngularVelocity", &Rigidbody_set_sleepAngularVelocity>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::get_maxAngularVelocity", &Rigidbody_get_maxAngularVelocity>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::set_maxAngularVelocity", &Rigidbody_set_maxAngularVelocity>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_CALL_SweepTest", &Rigidbody_INTERNAL_CALL_SweepTest>,
        &RegisterInternalCall<"VaravEngine.Rigidbody::INTERNAL_CALL_SweepTestAll", &Rigidbody_INTERNAL_CALL_SweepTestAll>,
    };
    // Runs the entries from top to bottom. The table is static and constant, so it holds no state
    // that one run could leave for the next.
    RunInternalCallRegistrations(kRegistrations);
}
