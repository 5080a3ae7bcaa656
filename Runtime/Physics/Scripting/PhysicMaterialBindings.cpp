// The internal calls of VaravEngine.PhysicMaterial, ConstantForce and RaycastCollider. Each
// resolves the object it is made on (a null or destroyed one raises before anything else); the
// constant force's vectors are stored as they come.

#include <cstdint>

#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/Misc/GameObjectQueries.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/Scripting/PhysicsBindingSupport.h"
#include "Runtime/Physics/Scripting/PhysicsBindings.h"

namespace
{
// VaravEngine.ConstantForce

VARAV_RAISES_MANAGED_EXCEPTION ConstantForce& Force(MonoObject* self)
{
    // The template argument decides which native type the managed object must resolve to. A failed
    // lookup raises out of this helper, so the accessors below use the returned reference directly
    // and need no null test of their own.
    return PhysicsObjectFromManagedOrRaise<ConstantForce>(self);
}

// Vectors cross the managed boundary through a pointer: the getter returns void and fills the
// caller's variable. The object is resolved before the store, so when the lookup raises, the
// caller's variable is left unwritten.
VARAV_RAISES_MANAGED_EXCEPTION void ConstantForce_INTERNAL_get_force(MonoObject* self, Vector3f* value) { *value = Force(self).m_Force; }
// The write goes straight to the field, with no setter, range check or notification in between.
// Setting (0, 10, 0) puts exactly those three numbers in m_Force, and the getter above reads the
// same field back.
VARAV_RAISES_MANAGED_EXCEPTION void ConstantForce_INTERNAL_set_force(MonoObject* self, const Vector3f* value) { Force(self).m_Force = *value; }
// The relative vector has a field of its own. Setting it leaves m_Force as it was, and no
// conversion between the two is done here.
VARAV_RAISES_MANAGED_EXCEPTION void ConstantForce_INTERNAL_get_relativeForce(MonoObject* self, Vector3f* value) { *value = Force(self).m_RelativeForce; }
VARAV_RAISES_MANAGED_EXCEPTION void ConstantForce_INTERNAL_set_relativeForce(MonoObject* self, const Vector3f* value) { Force(self).m_RelativeForce = *value; }
// Torque follows the same pattern as force: two independent fields, each copied whole, so a script
// that changes one component has to send all three back.
VARAV_RAISES_MANAGED_EXCEPTION void ConstantForce_INTERNAL_get_torque(MonoObject* self, Vector3f* value) { *value = Force(self).m_Torque; }
VARAV_RAISES_MANAGED_EXCEPTION void ConstantForce_INTERNAL_set_torque(MonoObject* self, const Vector3f* value) { Force(self).m_Torque = *value; }
VARAV_RAISES_MANAGED_EXCEPTION void ConstantForce_INTERNAL_get_relativeTorque(MonoObject* self, Vector3f* value) { *value = Force(self).m_RelativeTorque; }
VARAV_RAISES_MANAGED_EXCEPTION void ConstantForce_INTERNAL_set_relativeTorque(MonoObject* self, const Vector3f* value) { Force(self).m_RelativeTorque = *value; }

// VaravEngine.RaycastCollider

VARAV_RAISES_MANAGED_EXCEPTION RaycastCollider& RayCollider(MonoObject* self)
{
    // Same lookup as for the constant force, but asking for a RaycastCollider. The reference is
    // resolved afresh on each call and not kept, so an object destroyed between two calls is
    // noticed by the second.
    return PhysicsObjectFromManagedOrRaise<RaycastCollider>(self);
}

// Unlike the constant force, this type is reached through its accessors and not its fields, so
// whatever the collider does when its shape changes stays in SetCenter and SetLength. Writing a
// field from here would bypass it.
VARAV_RAISES_MANAGED_EXCEPTION void RaycastCollider_INTERNAL_get_center(MonoObject* self, Vector3f* value) { *value = RayCollider(self).GetCenter(); }
VARAV_RAISES_MANAGED_EXCEPTION void RaycastCollider_INTERNAL_set_center(MonoObject* self, const Vector3f* value) { RayCollider(self).SetCenter(*value); }
// A single float is returned by value, so this call needs neither the out pointer nor the
// INTERNAL_ prefix that the vector calls carry.
VARAV_RAISES_MANAGED_EXCEPTION float RaycastCollider_get_length(MonoObject* self) { return RayCollider(self).GetLength(); }
VARAV_RAISES_MANAGED_EXCEPTION void RaycastCollider_set_length(MonoObject* self, float value) { RayCollider(self).SetLength(value); }

// VaravEngine.PhysicMaterial

VARAV_RAISES_MANAGED_EXCEPTION PhysicMaterial& Material(MonoObject* self)
{
    // Works only once a native material has been attached to the managed object, which the
    // creation call below does as its last step.
    return PhysicsObjectFromManagedOrRaise<PhysicMaterial>(self);
}

// A material made by a script: its kit material comes with the awake, before the name and the
// managed object are given to it.
void PhysicMaterial_Internal_CreateDynamicsMaterial(MonoObject* self, MonoString* name)
{
    // The managed object has no native side yet, so this call does not go through Material(self)
    // as the others do; it builds the native object first.
    PhysicMaterial* material = ProduceObject<PhysicMaterial>(kMemBaseObject, kCreateObjectDefault);
    // The instance ID is given before the awake, so the object already has its identity when the
    // awake code runs.
    Object::AssignNewInstanceID(material);
    AwakeObjectCreatedFromScript(*material);
    // The converted string is a temporary that lives until the end of this statement, which keeps
    // the c_str() pointer valid for the whole SetName call. Storing that pointer in a variable for
    // a later line would leave it dangling.
    material->SetName(BindingHelpers::ToUTF8(name).c_str());
    // Links the two halves. From here on the property calls made on self can find this material.
    AttachManagedWrapper(ToManagedWrapper(self), material);
}

VARAV_RAISES_MANAGED_EXCEPTION float PhysicMaterial_get_dynamicFriction(MonoObject* self) { return Material(self).GetDynamicFriction(); }
// The number is handed on unchanged; no limit is applied at this level, so a negative or very
// large value reaches SetDynamicFriction as the script gave it. The other float setters below do
// the same.
VARAV_RAISES_MANAGED_EXCEPTION void PhysicMaterial_set_dynamicFriction(MonoObject* self, float value) { Material(self).SetDynamicFriction(value); }
VARAV_RAISES_MANAGED_EXCEPTION float PhysicMaterial_get_staticFriction(MonoObject* self) { return Material(self).GetStaticFriction(); }
VARAV_RAISES_MANAGED_EXCEPTION void PhysicMaterial_set_staticFriction(MonoObject* self, float value) { Material(self).SetStaticFriction(value); }
VARAV_RAISES_MANAGED_EXCEPTION float PhysicMaterial_get_bounciness(MonoObject* self) { return Material(self).GetBounciness(); }
VARAV_RAISES_MANAGED_EXCEPTION void PhysicMaterial_set_bounciness(MonoObject* self, float value) { Material(self).SetBounciness(value); }
VARAV_RAISES_MANAGED_EXCEPTION void PhysicMaterial_INTERNAL_get_frictionDirection2(MonoObject* self, Vector3f* value)
{
    *value = Material(self).GetFrictionDirection2();
}
VARAV_RAISES_MANAGED_EXCEPTION void PhysicMaterial_INTERNAL_set_frictionDirection2(MonoObject* self, const Vector3f* value)
{
    // The vector is passed on as given and is not normalized here.
    Material(self).SetFrictionDirection2(*value);
}
VARAV_RAISES_MANAGED_EXCEPTION float PhysicMaterial_get_dynamicFriction2(MonoObject* self) { return Material(self).GetDynamicFriction2(); }
VARAV_RAISES_MANAGED_EXCEPTION void PhysicMaterial_set_dynamicFriction2(MonoObject* self, float value) { Material(self).SetDynamicFriction2(value); }
VARAV_RAISES_MANAGED_EXCEPTION float PhysicMaterial_get_staticFriction2(MonoObject* self) { return Material(self).GetStaticFriction2(); }
VARAV_RAISES_MANAGED_EXCEPTION void PhysicMaterial_set_staticFriction2(MonoObject* self, float value) { Material(self).SetStaticFriction2(value); }
// The combine mode travels as a plain int in both directions. The setter does not compare it with
// a list of known modes before passing it on, so an unknown number reaches SetFrictionCombine as
// it is.
VARAV_RAISES_MANAGED_EXCEPTION int PhysicMaterial_get_frictionCombine(MonoObject* self) { return Material(self).GetFrictionCombine(); }
VARAV_RAISES_MANAGED_EXCEPTION void PhysicMaterial_set_frictionCombine(MonoObject* self, int value) { Material(self).SetFrictionCombine(value); }
VARAV_RAISES_MANAGED_EXCEPTION int PhysicMaterial_get_bounceCombine(MonoObject* self) { return Material(self).GetBounceCombine(); }
VARAV_RAISES_MANAGED_EXCEPTION void PhysicMaterial_set_bounceCombine(MonoObject* self, int value) { Material(self).SetBounceCombine(value); }
} // namespace

void RegisterConstantForceBindings()
{
    // Each entry is a template instance that ties a managed name to a native function at compile
    // time. The name has to match the managed declaration exactly, with "::" where the native name
    // has an underscore. Nothing checks the pairing: a getter listed under another getter's name
    // still compiles when their signatures agree, and scripts would then read the wrong property.
    static const InternalCallRegistration kRegistrations[] = {
        &RegisterInternalCall<"VaravEngine.ConstantForce::INTERNAL_get_force", &ConstantForce_INTERNAL_get_force>,
        &RegisterInternalCall<"VaravEngine.ConstantForce::INTERNAL_set_force", &ConstantForce_INTERNAL_set_force>,
        &RegisterInternalCall<"VaravEngine.ConstantForce::INTERNAL_get_relativeForce", &ConstantForce_INTERNAL_get_relativeForce>,
        &RegisterInternalCall<"VaravEngine.ConstantForce::INTERNAL_set_relativeForce", &ConstantForce_INTERNAL_set_relativeForce>,
        &RegisterInternalCall<"VaravEngine.ConstantForce::INTERNAL_get_torque", &ConstantForce_INTERNAL_get_torque>,
        &RegisterInternalCall<"VaravEngine.ConstantForce::INTERNAL_set_torque", &ConstantForce_INTERNAL_set_torque>,
        &RegisterInternalCall<"VaravEngine.ConstantForce::INTERNAL_get_relativeTorque", &ConstantForce_INTERNAL_get_relativeTorque>,
        &RegisterInternalCall<"VaravEngine.ConstantForce::INTERNAL_set_relativeTorque", &ConstantForce_INTERNAL_set_relativeTorque>,
    };
    // Filling the table registers nothing by itself; the entries take effect when this call runs
    // them.
    RunInternalCallRegistrations(kRegistrations);
}

void RegisterRaycastColliderBindings()
{
    // A new call needs both its function above and a row here, since a function without a row is
    // never tied to a managed name.
    static const InternalCallRegistration kRegistrations[] = {
        &RegisterInternalCall<"VaravEngine.RaycastCollider::INTERNAL_get_center", &RaycastCollider_INTERNAL_get_center>,
        &RegisterInternalCall<"VaravEngine.RaycastCollider::INTERNAL_set_center", &RaycastCollider_INTERNAL_set_center>,
        &RegisterInternalCall<"VaravEngine.RaycastCollider::get_length", &RaycastCollider_get_length>,
        &RegisterInternalCall<"VaravEngine.RaycastCollider::set_length", &RaycastCollider_set_length>,
    };
    RunInternalCallRegistrations(kRegistrations);
}

void RegisterPhysicMaterialBindings()
{
    // One creation call, then a getter and a setter for each of eight properties, 17 rows in all.
    // Only frictionDirection2 is a vector, so it alone has the INTERNAL_ prefix in its managed
    // names.
    static const InternalCallRegistration kRegistrations[] = {
        &RegisterInternalCall<"VaravEngine.PhysicMaterial::Internal_CreateDynamicsMaterial", &PhysicMaterial_Internal_CreateDynamicsMaterial>,
        &RegisterInternalCall<"VaravEngine.PhysicMaterial::get_dynamicFriction", &PhysicMaterial_get_dynamicFriction>,
        &RegisterInternalCall<"VaravEngine.PhysicMaterial::set_dynamicFriction", &PhysicMaterial_set_dynamicFriction>,
        &RegisterInternalCall<"VaravEngine.PhysicMaterial::get_staticFriction", &PhysicMaterial_get_staticFriction>,
        &RegisterInternalCall<"VaravEngine.PhysicMaterial::set_staticFriction", &PhysicMaterial_set_staticFriction>,
        &RegisterInternalCall<"VaravEngine.PhysicMaterial::get_bounciness", &PhysicMaterial_get_bounciness>,
        &RegisterInternalCall<"VaravEngine.PhysicMaterial::set_bounciness", &PhysicMaterial_set_bounciness>,
        &RegisterInternalCall<"VaravEngine.PhysicMaterial::INTERNAL_get_frictionDirection2", &PhysicMaterial_INTERNAL_get_frictionDirection2>,
        &RegisterInternalCall<"VaravEngine.PhysicMaterial::INTERNAL_set_frictionDirection2", &PhysicMaterial_INTERNAL_set_frictionDirection2>,
        &RegisterInternalCall<"VaravEngine.PhysicMaterial::get_dynamicFriction2", &PhysicMaterial_get_dynamicFriction2>,
        &RegisterInternalCall<"VaravEngine.PhysicMaterial::set_dynamicFriction2", &PhysicMaterial_set_dynamicFriction2>,
        &RegisterInternalCall<"VaravEngine.PhysicMaterial::get_staticFriction2", &PhysicMaterial_get_staticFriction2>,
        &RegisterInternalCall<"VaravEngine.PhysicMaterial::set_staticFriction2", &PhysicMaterial_set_staticFriction2>,
        &RegisterInternalCall<"VaravEngine.PhysicMaterial::get_frictionCombine", &PhysicMaterial_get_frictionCombine>,
        &RegisterInternalCall<"VaravEngine.PhysicMaterial::set_frictionCombine", &PhysicMaterial_set_frictionCombine>,
        &RegisterInternalCall<"VaravEngine.PhysicMaterial::get_bounceCombine", &PhysicMaterial_get_bounceCombine>,
        &RegisterInternalCall<"VaravEngine.PhysicMaterial::set_bounceCombine", &PhysicMaterial_set_bounceCombine>,
    };
    RunInternalCallRegistrations(kRegistrations);
}
