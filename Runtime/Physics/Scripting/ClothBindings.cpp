// The internal calls of VaravEngine.Cloth, VaravEngine.InteractiveCloth, VaravEngine.SkinnedCloth and
// VaravEngine.ClothRenderer.
// Each resolves the component it is made on (a null, destroyed or other-class one raises before
// anything else) and hands its value to one component operation, whose clamps, messages and kit
// updates apply. The simulated arrays are copied whole, as many elements as they hold.

#include <cstdint>
#include <cstring>
#include <vector>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Physics/Scripting/PhysicsBindingSupport.h"
#include "Runtime/Physics/Scripting/PhysicsBindings.h"

namespace ClothBindingsDetail
{
// Turns the managed handle into the component of class T that the call works on. It returns a
// reference, so callers need no null check: a handle that does not resolve raises inside and
// control does not come back here. The bindings below resolve self through it before they touch
// their other arguments.
template <class T>
VARAV_RAISES_MANAGED_EXCEPTION T& ClothSelf(MonoObject* self)
{
    return PhysicsObjectFromManagedOrRaise<T>(self);
}

// Builds the managed Vector3 array for both the vertices and the normals getter. The script gets
// its own elements, so writing to them does not move the cloth.
MonoArray* SimulationArray(const dynamic_array<Vector3f>& values)
{
    // An empty buffer passes null with a count of zero, so the result is an array of no elements
    // and data() of an empty container is not relied on. The element size lets the helper copy the
    // vectors as raw bytes.
    return NewManagedValueArray(kManagedVector3, values.empty() ? nullptr : values.data(), values.size(), sizeof(Vector3f));
}

// Finds the managed struct that the coefficients array is made of. It is looked up at each call
// and not cached, so the class comes from the engine image the manager holds at that moment.
MonoClass* SkinningCoefficientClass()
{
    MonoManager* manager = GetMonoManagerIfExists();
    MonoImage* image = manager != nullptr ? manager->GetEngineImage() : nullptr;
    // Null means that there is no manager, no engine image or no such class in it; the caller
    // treats the three alike.
    return image != nullptr ? mono_class_from_name(image, "VaravEngine", "ClothSkinningCoefficient") : nullptr;
}

// Hands the script a fresh array with one element for each stored coefficient. The script has to
// assign the array back through the setter for its edits to take effect.
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* SkinnedCloth_get_coefficients(MonoObject* self)
{
    // Self is resolved before the class lookup, so a bad handle raises even when the managed class
    // cannot be found.
    const std::vector<ClothConstrainCoefficients>& values = ClothSelf<SkinnedCloth>(self).GetCoefficients();
    MonoClass* klass = SkinningCoefficientClass();
    // Without the element class no array can be made, so the script sees null here, while a cloth
    // without coefficients gives an array of length 0.
    if (klass == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), klass, values.size());
    // The elements are copied as one block, which holds only while the managed struct and
    // ClothConstrainCoefficients have the same size and field order. A field added on one side
    // must be added on the other. With no values the copy is skipped, so no address of element 0
    // is asked for.
    if (!values.empty())
        std::memcpy(ManagedArrayElementAddress(array, 0, int(sizeof(ClothConstrainCoefficients))), values.data(),
                    values.size() * sizeof(ClothConstrainCoefficients));
    return array;
}

// Replaces the whole set of coefficients or nothing. There is no partial update: a script changes
// one entry by reading the array, editing it and assigning it back.
VARAV_RAISES_MANAGED_EXCEPTION void SkinnedCloth_set_coefficients(MonoObject* self, MonoArray* value)
{
    SkinnedCloth& cloth = ClothSelf<SkinnedCloth>(self);
    // A null array counts as length zero and so goes through the same length check as a real one.
    const size_t count = ManagedArrayLengthOrZero(value);
    // The new array must be as long as the present set: a cloth with 100 coefficients refuses 99
    // or 101. The mismatch is logged, not raised, so the script runs on and the old values stay.
    if (count != cloth.GetCoefficients().size())
    {
        ErrorString("Number of coefficients must match number of vertices!");
        return;
    }
    // The managed elements are read in place as native structs, under the same layout rule as in
    // the getter. The count passed is the one checked above.
    cloth.SetCoefficients(static_cast<const ClothConstrainCoefficients*>(ManagedArrayFirstElement(value, sizeof(ClothConstrainCoefficients))),
                          count);
}

// Skinned cloth settings, each a plain float passed by value. The value goes to the component
// unchanged; this layer does no range check of its own.
VARAV_RAISES_MANAGED_EXCEPTION float SkinnedCloth_get_worldVelocityScale(MonoObject* self) { return ClothSelf<SkinnedCloth>(self).GetWorldVelocityScale(); }
VARAV_RAISES_MANAGED_EXCEPTION void SkinnedCloth_set_worldVelocityScale(MonoObject* self, float value) { ClothSelf<SkinnedCloth>(self).SetWorldVelocityScale(value); }
VARAV_RAISES_MANAGED_EXCEPTION float SkinnedCloth_get_worldAccelerationScale(MonoObject* self) { return ClothSelf<SkinnedCloth>(self).GetWorldAccelerationScale(); }
VARAV_RAISES_MANAGED_EXCEPTION void SkinnedCloth_set_worldAccelerationScale(MonoObject* self, float value) { ClothSelf<SkinnedCloth>(self).SetWorldAccelerationScale(value); }
// The flag and the time travel in one call, so the component gets both together and not as two
// separate settings.
VARAV_RAISES_MANAGED_EXCEPTION void SkinnedCloth_SetEnabledFading(MonoObject* self, ManagedBool enabled, float interpolationTime) { ClothSelf<SkinnedCloth>(self).SetEnabledFading(BoolFromManaged(enabled), interpolationTime); }

// Settings common to the cloth classes are bound once, on the base component. The leading :: picks
// the class at global scope, whatever other Cloth a header may bring into view.
VARAV_RAISES_MANAGED_EXCEPTION float Cloth_get_bendingStiffness(MonoObject* self) { return ClothSelf<::Cloth>(self).GetBendingStiffness(); }
VARAV_RAISES_MANAGED_EXCEPTION void Cloth_set_bendingStiffness(MonoObject* self, float value) { ClothSelf<::Cloth>(self).SetBendingStiffness(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Cloth_get_stretchingStiffness(MonoObject* self) { return ClothSelf<::Cloth>(self).GetStretchingStiffness(); }
VARAV_RAISES_MANAGED_EXCEPTION void Cloth_set_stretchingStiffness(MonoObject* self, float value) { ClothSelf<::Cloth>(self).SetStretchingStiffness(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Cloth_get_damping(MonoObject* self) { return ClothSelf<::Cloth>(self).GetDamping(); }
VARAV_RAISES_MANAGED_EXCEPTION void Cloth_set_damping(MonoObject* self, float value) { ClothSelf<::Cloth>(self).SetDamping(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Cloth_get_thickness(MonoObject* self) { return ClothSelf<::Cloth>(self).GetThickness(); }
VARAV_RAISES_MANAGED_EXCEPTION void Cloth_set_thickness(MonoObject* self, float value) { ClothSelf<::Cloth>(self).SetThickness(value); }
// Vectors cross the boundary by address: the script side passes a pointer to its own variable and
// the result is written there. If self raises, nothing is written.
VARAV_RAISES_MANAGED_EXCEPTION void Cloth_INTERNAL_get_externalAcceleration(MonoObject* self, Vector3f* value) { *value = ClothSelf<::Cloth>(self).GetExternalAcceleration(); }
// The vector is read through the pointer during the call, after self has been resolved. The
// pointer itself is not handed on to the component.
VARAV_RAISES_MANAGED_EXCEPTION void Cloth_INTERNAL_set_externalAcceleration(MonoObject* self, const Vector3f* value) { ClothSelf<::Cloth>(self).SetExternalAcceleration(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void Cloth_INTERNAL_get_randomAcceleration(MonoObject* self, Vector3f* value) { *value = ClothSelf<::Cloth>(self).GetRandomAcceleration(); }
VARAV_RAISES_MANAGED_EXCEPTION void Cloth_INTERNAL_set_randomAcceleration(MonoObject* self, const Vector3f* value) { ClothSelf<::Cloth>(self).SetRandomAcceleration(*value); }
// Flags leave as MonoBoolean, the one-byte form the runtime uses, and go through BoolToManaged so
// that a C++ bool is not returned where the runtime expects its own type.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Cloth_get_useGravity(MonoObject* self) { return BoolToManaged(ClothSelf<::Cloth>(self).GetUseGravity()); }
// An incoming flag is taken as ManagedBool and turned into a C++ bool before the component sees
// it.
VARAV_RAISES_MANAGED_EXCEPTION void Cloth_set_useGravity(MonoObject* self, ManagedBool value) { ClothSelf<::Cloth>(self).SetUseGravity(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Cloth_get_selfCollision(MonoObject* self) { return BoolToManaged(ClothSelf<::Cloth>(self).GetSelfCollision()); }
VARAV_RAISES_MANAGED_EXCEPTION void Cloth_set_selfCollision(MonoObject* self, ManagedBool value) { ClothSelf<::Cloth>(self).SetSelfCollision(BoolFromManaged(value)); }
// Bound on the cloth class itself, so enabled works for each component that resolves as ::Cloth.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Cloth_get_enabled(MonoObject* self) { return BoolToManaged(ClothSelf<::Cloth>(self).GetEnabled()); }
VARAV_RAISES_MANAGED_EXCEPTION void Cloth_set_enabled(MonoObject* self, ManagedBool value) { ClothSelf<::Cloth>(self).SetEnabled(BoolFromManaged(value)); }
// Reads the simulated positions, not the vertices of the source mesh. Each call allocates a new
// array, so a script that loops over the vertices should fetch it once before the loop.
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Cloth_get_vertices(MonoObject* self) { return SimulationArray(ClothSelf<::Cloth>(self).GetMeshBuffers().simPositions); }
// Taken from the same mesh buffers as the positions, but by a separate call. A script that needs
// matching pairs should fetch both before the cloth is simulated again.
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Cloth_get_normals(MonoObject* self) { return SimulationArray(ClothSelf<::Cloth>(self).GetMeshBuffers().simNormals); }
// The script gets the managed wrapper of the mesh, not a copy of its data.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* InteractiveCloth_get_mesh(MonoObject* self) { return ManagedWrapperOf(ClothSelf<InteractiveCloth>(self).GetMesh()); }
// Self is resolved in a statement of its own, so a bad cloth raises before the mesh argument is
// looked at. The mesh is passed on as a PPtr reference, not as a raw pointer.
VARAV_RAISES_MANAGED_EXCEPTION void InteractiveCloth_set_mesh(MonoObject* self, MonoObject* value) { auto& s = ClothSelf<InteractiveCloth>(self); s.SetMesh(ScriptingObjectToPPtr<Mesh>(value)); }
// The interactive cloth's own settings follow. They resolve self as InteractiveCloth and not as
// the base class, so a skinned cloth handle is refused here.
VARAV_RAISES_MANAGED_EXCEPTION float InteractiveCloth_get_friction(MonoObject* self) { return ClothSelf<InteractiveCloth>(self).GetFriction(); }
VARAV_RAISES_MANAGED_EXCEPTION void InteractiveCloth_set_friction(MonoObject* self, float value) { ClothSelf<InteractiveCloth>(self).SetFriction(value); }
VARAV_RAISES_MANAGED_EXCEPTION float InteractiveCloth_get_density(MonoObject* self) { return ClothSelf<InteractiveCloth>(self).GetDensity(); }
VARAV_RAISES_MANAGED_EXCEPTION void InteractiveCloth_set_density(MonoObject* self, float value) { ClothSelf<InteractiveCloth>(self).SetDensity(value); }
VARAV_RAISES_MANAGED_EXCEPTION float InteractiveCloth_get_pressure(MonoObject* self) { return ClothSelf<InteractiveCloth>(self).GetPressure(); }
VARAV_RAISES_MANAGED_EXCEPTION void InteractiveCloth_set_pressure(MonoObject* self, float value) { ClothSelf<InteractiveCloth>(self).SetPressure(value); }
VARAV_RAISES_MANAGED_EXCEPTION float InteractiveCloth_get_collisionResponse(MonoObject* self) { return ClothSelf<InteractiveCloth>(self).GetCollisionResponse(); }
VARAV_RAISES_MANAGED_EXCEPTION void InteractiveCloth_set_collisionResponse(MonoObject* self, float value) { ClothSelf<InteractiveCloth>(self).SetCollisionResponse(value); }
VARAV_RAISES_MANAGED_EXCEPTION float InteractiveCloth_get_tearFactor(MonoObject* self) { return ClothSelf<InteractiveCloth>(self).GetTearFactor(); }
VARAV_RAISES_MANAGED_EXCEPTION void InteractiveCloth_set_tearFactor(MonoObject* self, float value) { ClothSelf<InteractiveCloth>(self).SetTearFactor(value); }
// Separate from tearFactor above: each has its own stored value on the component, and setting one
// here does not touch the other.
VARAV_RAISES_MANAGED_EXCEPTION float InteractiveCloth_get_attachmentTearFactor(MonoObject* self) { return ClothSelf<InteractiveCloth>(self).GetAttachmentTearFactor(); }
VARAV_RAISES_MANAGED_EXCEPTION void InteractiveCloth_set_attachmentTearFactor(MonoObject* self, float value) { ClothSelf<InteractiveCloth>(self).SetAttachmentTearFactor(value); }
VARAV_RAISES_MANAGED_EXCEPTION float InteractiveCloth_get_attachmentResponse(MonoObject* self) { return ClothSelf<InteractiveCloth>(self).GetAttachmentResponse(); }
VARAV_RAISES_MANAGED_EXCEPTION void InteractiveCloth_set_attachmentResponse(MonoObject* self, float value) { ClothSelf<InteractiveCloth>(self).SetAttachmentResponse(value); }
// The managed property is spelled isTeared while the native query is IsTorn. The managed spelling
// is part of the registered name and has to stay as scripts know it.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean InteractiveCloth_get_isTeared(MonoObject* self) { return BoolToManaged(ClothSelf<InteractiveCloth>(self).IsTorn()); }
// The two vectors come by address, while radius and mode come by value. The parameter order must
// match the managed declaration, since the runtime passes the arguments by position.
VARAV_RAISES_MANAGED_EXCEPTION void InteractiveCloth_INTERNAL_CALL_AddForceAtPosition(MonoObject* self, const Vector3f* force, const Vector3f* position, float radius, int32_t mode)
{
    ClothSelf<InteractiveCloth>(self).AddForceAtPosition(*force, *position, radius, mode);
}
// Joins the cloth to a collider, with two independent choices: whether the joint may tear, and
// whether the cloth acts back on the collider.
VARAV_RAISES_MANAGED_EXCEPTION void InteractiveCloth_AttachToCollider(MonoObject* self, MonoObject* collider, ManagedBool tearable, ManagedBool twoWayInteraction)
{
    // Resolved ahead of the collider, so a bad cloth raises even when the collider argument is
    // null.
    auto& s = ClothSelf<InteractiveCloth>(self);
    // The collider is looked up with the variant that does not raise. One that does not resolve
    // makes the call a silent no-op.
    if (Collider* target = PhysicsObjectFromManaged<Collider>(collider))
        s.AttachToCollider(target, BoolFromManaged(tearable), BoolFromManaged(twoWayInteraction));
}
// The counterpart of AttachToCollider. Only the cloth's own handle can raise here; the collider
// goes through the lookup that does not.
VARAV_RAISES_MANAGED_EXCEPTION void InteractiveCloth_DetachFromCollider(MonoObject* self, MonoObject* collider)
{
    auto& s = ClothSelf<InteractiveCloth>(self);
    s.DetachFromCollider(PhysicsObjectFromManaged<Collider>(collider));
}
// The renderer is a component of its own, so self must be the ClothRenderer and not the cloth it
// draws.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ClothRenderer_get_pauseWhenNotVisible(MonoObject* self) { return BoolToManaged(ClothSelf<ClothRenderer>(self).GetPauseWhenNotVisible()); }
VARAV_RAISES_MANAGED_EXCEPTION void ClothRenderer_set_pauseWhenNotVisible(MonoObject* self, ManagedBool value) { ClothSelf<ClothRenderer>(self).SetPauseWhenNotVisible(BoolFromManaged(value)); }
} // namespace ClothBindingsDetail

// Makes the functions above callable from managed code. It has to run before a script first uses a
// cloth class, because the runtime looks an internal call up by name at that point.
void RegisterClothBindings()
{
    using namespace ClothBindingsDetail;
    // Each entry ties a managed name, written as Namespace.Class::Method, to one function at
    // compile time. The string must match the managed method exactly, and a new binding needs both
    // its function and a line here. A name with no entry fails only when a script calls it, not at
    // start-up. The order of the entries carries no meaning.
    static const InternalCallRegistration kRegistrations[] = {
        &RegisterInternalCall<"VaravEngine.Cloth::get_bendingStiffness", &Cloth_get_bendingStiffness>,
        &RegisterInternalCall<"VaravEngine.Cloth::set_bendingStiffness", &Cloth_set_bendingStiffness>,
        &RegisterInternalCall<"VaravEngine.Cloth::get_stretchingStiffness", &Cloth_get_stretchingStiffness>,
        &RegisterInternalCall<"VaravEngine.Cloth::set_stretchingStiffness", &Cloth_set_stretchingStiffness>,
        &RegisterInternalCall<"VaravEngine.Cloth::get_damping", &Cloth_get_damping>,
        &RegisterInternalCall<"VaravEngine.Cloth::set_damping", &Cloth_set_damping>,
        &RegisterInternalCall<"VaravEngine.Cloth::get_thickness", &Cloth_get_thickness>,
        &RegisterInternalCall<"VaravEngine.Cloth::set_thickness", &Cloth_set_thickness>,
        &RegisterInternalCall<"VaravEngine.Cloth::INTERNAL_get_externalAcceleration", &Cloth_INTERNAL_get_externalAcceleration>,
        &RegisterInternalCall<"VaravEngine.Cloth::INTERNAL_set_externalAcceleration", &Cloth_INTERNAL_set_externalAcceleration>,
        &RegisterInternalCall<"VaravEngine.Cloth::INTERNAL_get_randomAcceleration", &Cloth_INTERNAL_get_randomAcceleration>,
        &RegisterInternalCall<"VaravEngine.Cloth::INTERNAL_set_randomAcceleration", &Cloth_INTERNAL_set_randomAcceleration>,
        &RegisterInternalCall<"VaravEngine.Cloth::get_useGravity", &Cloth_get_useGravity>,
        &RegisterInternalCall<"VaravEngine.Cloth::set_useGravity", &Cloth_set_useGravity>,
        &RegisterInternalCall<"VaravEngine.Cloth::get_selfCollision", &Cloth_get_selfCollision>,
        &RegisterInternalCall<"VaravEngine.Cloth::set_selfCollision", &Cloth_set_selfCollision>,
        &RegisterInternalCall<"VaravEngine.Cloth::get_enabled", &Cloth_get_enabled>,
        &RegisterInternalCall<"VaravEngine.Cloth::set_enabled", &Cloth_set_enabled>,
        &RegisterInternalCall<"VaravEngine.Cloth::get_vertices", &Cloth_get_vertices>,
        &RegisterInternalCall<"VaravEngine.Cloth::get_normals", &Cloth_get_normals>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::get_mesh", &InteractiveCloth_get_mesh>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::set_mesh", &InteractiveCloth_set_mesh>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::get_friction", &InteractiveCloth_get_friction>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::set_friction", &InteractiveCloth_set_friction>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::get_density", &InteractiveCloth_get_density>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::set_density", &InteractiveCloth_set_density>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::get_pressure", &InteractiveCloth_get_pressure>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::set_pressure", &InteractiveCloth_set_pressure>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::get_collisionResponse", &InteractiveCloth_get_collisionResponse>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::set_collisionResponse", &InteractiveCloth_set_collisionResponse>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::get_tearFactor", &InteractiveCloth_get_tearFactor>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::set_tearFactor", &InteractiveCloth_set_tearFactor>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::get_attachmentTearFactor", &InteractiveCloth_get_attachmentTearFactor>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::set_attachmentTearFactor", &InteractiveCloth_set_attachmentTearFactor>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::get_attachmentResponse", &InteractiveCloth_get_attachmentResponse>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::set_attachmentResponse", &InteractiveCloth_set_attachmentResponse>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::get_isTeared", &InteractiveCloth_get_isTeared>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::INTERNAL_CALL_AddForceAtPosition", &InteractiveCloth_INTERNAL_CALL_AddForceAtPosition>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::AttachToCollider", &InteractiveCloth_AttachToCollider>,
        &RegisterInternalCall<"VaravEngine.InteractiveCloth::DetachFromCollider", &InteractiveCloth_DetachFromCollider>,
        &RegisterInternalCall<"VaravEngine.SkinnedCloth::get_coefficients", &SkinnedCloth_get_coefficients>,
        &RegisterInternalCall<"VaravEngine.SkinnedCloth::set_coefficients", &SkinnedCloth_set_coefficients>,
        &RegisterInternalCall<"VaravEngine.SkinnedCloth::get_worldVelocityScale", &SkinnedCloth_get_worldVelocityScale>,
        &RegisterInternalCall<"VaravEngine.SkinnedCloth::set_worldVelocityScale", &SkinnedCloth_set_worldVelocityScale>,
        &RegisterInternalCall<"VaravEngine.SkinnedCloth::get_worldAccelerationScale", &SkinnedCloth_get_worldAccelerationScale>,
        &RegisterInternalCall<"VaravEngine.SkinnedCloth::set_worldAccelerationScale", &SkinnedCloth_set_worldAccelerationScale>,
        &RegisterInternalCall<"VaravEngine.SkinnedCloth::SetEnabledFading", &SkinnedCloth_SetEnabledFading>,
        &RegisterInternalCall<"VaravEngine.ClothRenderer::get_pauseWhenNotVisible", &ClothRenderer_get_pauseWhenNotVisible>,
        &RegisterInternalCall<"VaravEngine.ClothRenderer::set_pauseWhenNotVisible", &ClothRenderer_set_pauseWhenNotVisible>,
    };
    // The array is passed whole, so there is no separate count to keep in step when entries are
    // added.
    RunInternalCallRegistrations(kRegistrations);
}
