// The internal calls of VaravEngine.Transform. Value types travel by reference in both
// directions; the arithmetic and the hierarchy rules are the native transform's, except the
// child-index check, the look-at fallback and the detach loop, which live here.

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"

using BindingHelpers::Register;

namespace
{
// Null for a null handle, instance ID 0, or an object that no longer resolves to a transform.
Transform* ResolveTransform(MonoObject* handle)
{
    // The class ID passed here does not replace the test below: static_cast checks nothing at run
    // time, so IsDerivedFrom must confirm the class before the cast.
    Object* object = GetEngineObjectOfManagedObject(handle, Transform::GetClassIDStatic());
    if (object == nullptr || !object->IsDerivedFrom(Transform::GetClassIDStatic()))
        return nullptr;
    return static_cast<Transform*>(object);
}

// Entry guard of the calls below: it turns a handle that ResolveTransform answers with null into a
// managed NullReferenceException. Callers use the reference at once and do not keep it beyond the
// call, since the native object can be destroyed between calls.
VARAV_RAISES_MANAGED_EXCEPTION Transform& TransformOrThrow(MonoObject* handle)
{
    Transform* transform = ResolveTransform(handle);
    if (transform == nullptr)
        RaiseNullReferenceException("");
    // Reached only with a non-null pointer, which relies on the raise above not returning.
    return *transform;
}

// Hands native transforms back to scripts as their managed wrapper, creating one when needed. The
// pointer is passed on without a null test, so the answer for a missing parent or an unsuccessful
// Find is decided by GetOrCreateManagedWrapper.
MonoObject* WrapperOf(Transform* transform)
{
    return ToMonoObject(GetOrCreateManagedWrapper(transform));
}

// Position, rotation and scale.

VARAV_RAISES_MANAGED_EXCEPTION void Transform_INTERNAL_get_position(MonoObject* self, Vector3f* value)
{
    *value = TransformOrThrow(self).GetPosition();
}

// The setters dereference value without a test; the managed side must pass the address of a real
// struct. A bad self raises before the transform is touched.
VARAV_RAISES_MANAGED_EXCEPTION void Transform_INTERNAL_set_position(MonoObject* self, const Vector3f* value)
{
    TransformOrThrow(self).SetPosition(*value);
}

// As in the other getters with an out pointer, the store happens after the handle has resolved, so
// a raised exception leaves the caller's struct as it was.
VARAV_RAISES_MANAGED_EXCEPTION void Transform_INTERNAL_get_localPosition(MonoObject* self, Vector3f* value)
{
    *value = TransformOrThrow(self).GetLocalPosition();
}

VARAV_RAISES_MANAGED_EXCEPTION void Transform_INTERNAL_set_localPosition(MonoObject* self, const Vector3f* value)
{
    TransformOrThrow(self).SetLocalPosition(*value);
}

VARAV_RAISES_MANAGED_EXCEPTION void Transform_INTERNAL_get_localEulerAngles(MonoObject* self, Vector3f* value)
{
    *value = TransformOrThrow(self).GetLocalEulerAngles();
}

// Angles are passed through as given; turning them into a rotation is left to the native
// transform, so reading them back need not give the same three numbers.
VARAV_RAISES_MANAGED_EXCEPTION void Transform_INTERNAL_set_localEulerAngles(MonoObject* self, const Vector3f* value)
{
    TransformOrThrow(self).SetLocalEulerAngles(*value);
}

VARAV_RAISES_MANAGED_EXCEPTION void Transform_INTERNAL_get_rotation(MonoObject* self, Quaternionf* value)
{
    *value = TransformOrThrow(self).GetRotation();
}

// The quaternion is not normalized here; it reaches SetRotation exactly as the script supplied it.
VARAV_RAISES_MANAGED_EXCEPTION void Transform_INTERNAL_set_rotation(MonoObject* self, const Quaternionf* value)
{
    TransformOrThrow(self).SetRotation(*value);
}

VARAV_RAISES_MANAGED_EXCEPTION void Transform_INTERNAL_get_localRotation(MonoObject* self, Quaternionf* value)
{
    *value = TransformOrThrow(self).GetLocalRotation();
}

VARAV_RAISES_MANAGED_EXCEPTION void Transform_INTERNAL_set_localRotation(MonoObject* self, const Quaternionf* value)
{
    TransformOrThrow(self).SetLocalRotation(*value);
}

VARAV_RAISES_MANAGED_EXCEPTION void Transform_INTERNAL_get_localScale(MonoObject* self, Vector3f* value)
{
    *value = TransformOrThrow(self).GetLocalScale();
}

VARAV_RAISES_MANAGED_EXCEPTION void Transform_INTERNAL_set_localScale(MonoObject* self, const Vector3f* value)
{
    TransformOrThrow(self).SetLocalScale(*value);
}

// Read-only for scripts: no setter is registered for it, unlike localScale.
VARAV_RAISES_MANAGED_EXCEPTION void Transform_INTERNAL_get_lossyScale(MonoObject* self, Vector3f* value)
{
    *value = TransformOrThrow(self).GetLossyScale();
}

// The native getter fills the caller's matrix directly through the reference, with no temporary
// copy, so value must point to a whole Matrix4x4f.
VARAV_RAISES_MANAGED_EXCEPTION void Transform_INTERNAL_get_worldToLocalMatrix(MonoObject* self, Matrix4x4f* value)
{
    TransformOrThrow(self).GetWorldToLocalMatrix(*value);
}

VARAV_RAISES_MANAGED_EXCEPTION void Transform_INTERNAL_get_localToWorldMatrix(MonoObject* self, Matrix4x4f* value)
{
    TransformOrThrow(self).GetLocalToWorldMatrix(*value);
}

// The flag crosses as mono_bool, an integer type, hence the explicit 1 or 0 instead of a C++ bool.
VARAV_RAISES_MANAGED_EXCEPTION mono_bool Transform_get_hasChanged(MonoObject* self)
{
    return TransformOrThrow(self).GetHasChanged() ? 1 : 0;
}

VARAV_RAISES_MANAGED_EXCEPTION void Transform_set_hasChanged(MonoObject* self, ManagedBool changed)
{
    // The managed flag goes through BoolFromManaged because its representation is not that of a
    // C++ bool.
    TransformOrThrow(self).SetHasChanged(BoolFromManaged(changed));
}

// Conversions and rotations.

VARAV_RAISES_MANAGED_EXCEPTION Vector3f Transform_INTERNAL_CALL_TransformDirection(MonoObject* self, const Vector3f* direction)
{
    // Unlike the property getters, the four conversions return the vector by value; only the
    // argument comes through a pointer. The managed declarations must match this, or the two sides
    // would disagree on where the result is.
    return TransformOrThrow(self).TransformDirection(*direction);
}

VARAV_RAISES_MANAGED_EXCEPTION Vector3f Transform_INTERNAL_CALL_InverseTransformDirection(MonoObject* self,
                                                                                         const Vector3f* direction)
{
    return TransformOrThrow(self).InverseTransformDirection(*direction);
}

VARAV_RAISES_MANAGED_EXCEPTION Vector3f Transform_INTERNAL_CALL_TransformPoint(MonoObject* self, const Vector3f* position)
{
    return TransformOrThrow(self).TransformPoint(*position);
}

VARAV_RAISES_MANAGED_EXCEPTION Vector3f Transform_INTERNAL_CALL_InverseTransformPoint(MonoObject* self, const Vector3f* position)
{
    return TransformOrThrow(self).InverseTransformPoint(*position);
}

// Bound under two managed names in the registration below, so a change here affects both. The
// angle is forwarded without any unit conversion.
VARAV_RAISES_MANAGED_EXCEPTION void Transform_INTERNAL_CALL_RotateAround(MonoObject* self, const Vector3f* axis, float angle)
{
    TransformOrThrow(self).RotateAround(*axis, angle);
}

VARAV_RAISES_MANAGED_EXCEPTION void Transform_INTERNAL_CALL_RotateAroundLocal(MonoObject* self, const Vector3f* axis, float angle)
{
    TransformOrThrow(self).RotateAroundLocal(*axis, angle);
}

// Turns the transform so that its forward axis points at a world-space target, with up as a hint.
// For a transform at the origin, target (0,5,0) and up (0,1,0), the direction is (0,5,0), parallel
// to up, so the fallback runs: the length is 5 and forward (0,0,1) is turned onto (0,1,0).
VARAV_RAISES_MANAGED_EXCEPTION void Transform_INTERNAL_CALL_LookAt(MonoObject* self, const Vector3f* target, const Vector3f* up)
{
    Transform& transform = TransformOrThrow(self);
    // Both points are in world space, as is the SetRotation at the end; mixing in a local position
    // would aim wrongly under a moved parent.
    const Vector3f direction = *target - transform.GetPosition();
    Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
    if (!LookRotationToQuaternion(direction, *up, &rotation))
    {
        // No rotation keeps an up that is parallel to the direction; aim the forward axis alone.
        const float length = Magnitude(direction);
        // A target at the transform's own position gives no direction, so the current rotation is
        // kept. Writing the test as a negated greater-than also returns for a NaN length, which a
        // plain less-or-equal would let through.
        if (!(length > 0.00001f))
            return;
        Matrix3x3f turn;
        // The division gives the unit vector the from-to rotation is built with; the length test
        // above keeps the divisor away from zero.
        turn.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), direction / length);
        Matrix3x3ToQuaternion(turn, rotation);
    }
    transform.SetRotation(rotation);
}

// Hierarchy.

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Transform_get_parent(MonoObject* self)
{
    return WrapperOf(TransformOrThrow(self).GetParent());
}

// Self must resolve, but parent need not: a null or destroyed parent becomes nullptr, which
// detaches the transform instead of raising. The kWorldPositionStays argument asks for the world
// placement to be kept while the local values are recomputed. A refused move is not reported to
// the script.
VARAV_RAISES_MANAGED_EXCEPTION void Transform_set_parent(MonoObject* self, MonoObject* parent)
{
    Transform& transform = TransformOrThrow(self);
    transform.SetParent(ResolveTransform(parent), kWorldPositionStays);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Transform_get_root(MonoObject* self)
{
    return WrapperOf(TransformOrThrow(self).GetRoot());
}

VARAV_RAISES_MANAGED_EXCEPTION int Transform_get_childCount(MonoObject* self)
{
    return TransformOrThrow(self).GetChildrenCount();
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Transform_GetChild(MonoObject* self, int index)
{
    Transform& transform = TransformOrThrow(self);
    // Valid indices run from 0 to the count minus one: with three children 0, 1 and 2 pass, while
    // -1 and 3 raise. The test has to come before GetChildPtr, and a transform without children
    // rejects every index.
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseVaravException("Transform child out of bounds");
    return WrapperOf(transform.GetChildPtr(index));
}

// A child that refuses to move (being destroyed, or a parent being activated) would stay at
// index 0 for ever; the first refusal ends the call and the remaining children stay attached.
VARAV_RAISES_MANAGED_EXCEPTION void Transform_DetachChildren(MonoObject* self)
{
    Transform& transform = TransformOrThrow(self);
    // The count is read again on each turn because a successful detach removes the child from the
    // list. With three children it goes 3, 2, 1, 0, and index 0 is each time the next one still
    // attached; a rising index would skip children.
    while (transform.GetChildrenCount() > 0)
    {
        Transform* child = transform.GetChildPtr(0);
        // The short circuit matters: SetParent is called only on a non-null child, and its false
        // result is what stops the loop.
        if (child == nullptr || !child->SetParent(nullptr, kWorldPositionStays))
            return;
    }
}

VARAV_RAISES_MANAGED_EXCEPTION void Transform_SetAsFirstSibling(MonoObject* self)
{
    TransformOrThrow(self).SetAsFirstSibling();
}

VARAV_RAISES_MANAGED_EXCEPTION void Transform_SetAsLastSibling(MonoObject* self)
{
    TransformOrThrow(self).SetAsLastSibling();
}

// The index is not checked here, in contrast to GetChild; a negative or too large one is handled
// by the native transform.
VARAV_RAISES_MANAGED_EXCEPTION void Transform_SetSiblingIndex(MonoObject* self, int index)
{
    TransformOrThrow(self).SetSiblingIndex(index);
}

VARAV_RAISES_MANAGED_EXCEPTION int Transform_GetSiblingIndex(MonoObject* self)
{
    return TransformOrThrow(self).GetSiblingIndex();
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Transform_Find(MonoObject* self, MonoString* path)
{
    Transform& transform = TransformOrThrow(self);
    // The converted path lives in a local string so that the pointer passed to FindChild stays
    // valid for the whole call. The length goes along with it, so the native side need not search
    // for the terminator.
    const std::string text = ManagedStringToEngineString(path);
    return WrapperOf(transform.FindChild(text.c_str(), text.size()));
}

// Both handles must resolve here: a null parent raises, whereas set_parent accepts it. Self is
// resolved first, so it is the one that raises when both are bad.
VARAV_RAISES_MANAGED_EXCEPTION mono_bool Transform_IsChildOf(MonoObject* self, MonoObject* parent)
{
    Transform& transform = TransformOrThrow(self);
    return transform.IsChildOf(&TransformOrThrow(parent)) ? 1 : 0;
}
} // namespace

// Each string must equal the managed class and method name exactly, since the runtime finds the
// function by that text alone. Native names may differ, as some do below, and the casts hide any
// signature mismatch from the compiler.
void RegisterTransformBindings()
{
    Register("VaravEngine.Transform::INTERNAL_get_position", reinterpret_cast<const void*>(&Transform_INTERNAL_get_position));
    Register("VaravEngine.Transform::INTERNAL_set_position", reinterpret_cast<const void*>(&Transform_INTERNAL_set_position));
    Register("VaravEngine.Transform::INTERNAL_get_localPosition",
             reinterpret_cast<const void*>(&Transform_INTERNAL_get_localPosition));
    Register("VaravEngine.Transform::INTERNAL_set_localPosition",
             reinterpret_cast<const void*>(&Transform_INTERNAL_set_localPosition));
    Register("VaravEngine.Transform::INTERNAL_get_localEulerAngles",
             reinterpret_cast<const void*>(&Transform_INTERNAL_get_localEulerAngles));
    Register("VaravEngine.Transform::INTERNAL_set_localEulerAngles",
             reinterpret_cast<const void*>(&Transform_INTERNAL_set_localEulerAngles));
    Register("VaravEngine.Transform::INTERNAL_get_rotation", reinterpret_cast<const void*>(&Transform_INTERNAL_get_rotation));
    Register("VaravEngine.Transform::INTERNAL_set_rotation", reinterpret_cast<const void*>(&Transform_INTERNAL_set_rotation));
    Register("VaravEngine.Transform::INTERNAL_get_localRotation",
             reinterpret_cast<const void*>(&Transform_INTERNAL_get_localRotation));
    Register("VaravEngine.Transform::INTERNAL_set_localRotation",
             reinterpret_cast<const void*>(&Transform_INTERNAL_set_localRotation));
    Register("VaravEngine.Transform::INTERNAL_get_localScale", reinterpret_cast<const void*>(&Transform_INTERNAL_get_localScale));
    Register("VaravEngine.Transform::INTERNAL_set_localScale", reinterpret_cast<const void*>(&Transform_INTERNAL_set_localScale));
    Register("VaravEngine.Transform::INTERNAL_get_lossyScale", reinterpret_cast<const void*>(&Transform_INTERNAL_get_lossyScale));
    Register("VaravEngine.Transform::INTERNAL_get_worldToLocalMatrix",
             reinterpret_cast<const void*>(&Transform_INTERNAL_get_worldToLocalMatrix));
    Register("VaravEngine.Transform::INTERNAL_get_localToWorldMatrix",
             reinterpret_cast<const void*>(&Transform_INTERNAL_get_localToWorldMatrix));
    Register("VaravEngine.Transform::get_hasChanged", reinterpret_cast<const void*>(&Transform_get_hasChanged));
    Register("VaravEngine.Transform::set_hasChanged", reinterpret_cast<const void*>(&Transform_set_hasChanged));

    Register("VaravEngine.Transform::INTERNAL_CALL_TransformDirection",
             reinterpret_cast<const void*>(&Transform_INTERNAL_CALL_TransformDirection));
    Register("VaravEngine.Transform::INTERNAL_CALL_InverseTransformDirection",
             reinterpret_cast<const void*>(&Transform_INTERNAL_CALL_InverseTransformDirection));
    Register("VaravEngine.Transform::INTERNAL_CALL_TransformPoint",
             reinterpret_cast<const void*>(&Transform_INTERNAL_CALL_TransformPoint));
    Register("VaravEngine.Transform::INTERNAL_CALL_InverseTransformPoint",
             reinterpret_cast<const void*>(&Transform_INTERNAL_CALL_InverseTransformPoint));
    // RotateAroundInternal and RotateAround share one native function; both managed declarations
    // must keep the same parameters.
    Register("VaravEngine.Transform::INTERNAL_CALL_RotateAroundInternal",
             reinterpret_cast<const void*>(&Transform_INTERNAL_CALL_RotateAround));
    Register("VaravEngine.Transform::INTERNAL_CALL_RotateAround", reinterpret_cast<const void*>(&Transform_INTERNAL_CALL_RotateAround));
    Register("VaravEngine.Transform::INTERNAL_CALL_RotateAroundLocal",
             reinterpret_cast<const void*>(&Transform_INTERNAL_CALL_RotateAroundLocal));
    Register("VaravEngine.Transform::INTERNAL_CALL_LookAt", reinterpret_cast<const void*>(&Transform_INTERNAL_CALL_LookAt));

    Register("VaravEngine.Transform::get_parent", reinterpret_cast<const void*>(&Transform_get_parent));
    Register("VaravEngine.Transform::set_parent", reinterpret_cast<const void*>(&Transform_set_parent));
    Register("VaravEngine.Transform::get_root", reinterpret_cast<const void*>(&Transform_get_root));
    Register("VaravEngine.Transform::get_childCount", reinterpret_cast<const void*>(&Transform_get_childCount));
    // A second managed name for the childCount property, served by the same function so the two
    // cannot disagree.
    Register("VaravEngine.Transform::GetChildCount", reinterpret_cast<const void*>(&Transform_get_childCount));
    Register("VaravEngine.Transform::GetChild", reinterpret_cast<const void*>(&Transform_GetChild));
    Register("VaravEngine.Transform::DetachChildren", reinterpret_cast<const void*>(&Transform_DetachChildren));
    Register("VaravEngine.Transform::SetAsFirstSibling", reinterpret_cast<const void*>(&Transform_SetAsFirstSibling));
    Register("VaravEngine.Transform::SetAsLastSibling", reinterpret_cast<const void*>(&Transform_SetAsLastSibling));
    Register("VaravEngine.Transform::SetSiblingIndex", reinterpret_cast<const void*>(&Transform_SetSiblingIndex));
    Register("VaravEngine.Transform::GetSiblingIndex", reinterpret_cast<const void*>(&Transform_GetSiblingIndex));
    Register("VaravEngine.Transform::Find", reinterpret_cast<const void*>(&Transform_Find));
    Register("VaravEngine.Transform::IsChildOf", reinterpret_cast<const void*>(&Transform_IsChildOf));
}
