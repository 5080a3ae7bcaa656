// The internal calls of VaravEngine.Collider and the concrete collider classes. Each call resolves
// the collider it is made on (a null or destroyed one raises before anything else) and hands its
// arguments to one collider operation; the concrete classes' getters read the stored settings.

#include <cstdint>

#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/Scripting/PhysicsBindingSupport.h"
#include "Runtime/Physics/Scripting/PhysicsBindings.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Physics/TerrainCollider.h"

namespace
{
// Gives the bindings below the native collider behind a managed handle. T is the class the
// operation needs: Collider for what all colliders share, a concrete class for its own settings.
// Since the result is a reference, the callers go straight on to the operation.
template <class T>
VARAV_RAISES_MANAGED_EXCEPTION T& ColliderSelf(MonoObject* self)
{
    return PhysicsObjectFromManagedOrRaise<T>(self);
}

// VaravEngine.Collider

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Collider_get_enabled(MonoObject* self)
{
    // The result is converted to the runtime's one-byte boolean, as in the other flag getters
    // below.
    return BoolToManaged(ColliderSelf<Collider>(self).GetEnabled());
}
VARAV_RAISES_MANAGED_EXCEPTION void Collider_set_enabled(MonoObject* self, ManagedBool value)
{
    ColliderSelf<Collider>(self).SetEnabled(BoolFromManaged(value));
}
// Gives the wrapper of the body the collider reports as its own. The script only reads this link;
// no setter is registered for it.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Collider_get_attachedRigidbody(MonoObject* self)
{
    return ManagedWrapperOf(ColliderSelf<Collider>(self).GetAttachedRigidbody());
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Collider_get_isTrigger(MonoObject* self)
{
    return BoolToManaged(ColliderSelf<Collider>(self).GetIsTrigger());
}
VARAV_RAISES_MANAGED_EXCEPTION void Collider_set_isTrigger(MonoObject* self, ManagedBool value)
{
    ColliderSelf<Collider>(self).SetIsTrigger(BoolFromManaged(value));
}

// The collider's own copy: made once from the shared material (or the default one) and kept.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Collider_get_material(MonoObject* self)
{
    // Kept in a reference because the collider is used three times: for its present material, as
    // the owner of the copy, and to store the result.
    Collider& collider = ColliderSelf<Collider>(self);
    PhysicMaterial* current = DerefPhysicMaterial(collider.GetMaterial());
    // Comes back equal to current when the material is already this collider's own, so a second
    // read makes no further copy.
    PhysicMaterial* instance = InstantiatePhysicMaterialForCollider(current, collider);
    // Reading the property can thus change the collider. If two colliders share material 12 and a
    // script reads material on one, that one then refers to its new copy and the other still to
    // 12. Edits through the returned object therefore stay with one collider. A null instance is
    // stored as ID 0, the empty reference.
    if (instance != current)
        collider.SetMaterial(PPtr<PhysicMaterial>(instance != nullptr ? instance->GetInstanceID() : 0));
    return ManagedWrapperOf(instance);
}
// Assigning makes no copy; the reference is stored just as sharedMaterial stores it. A private
// copy comes into being only when the script next reads material.
VARAV_RAISES_MANAGED_EXCEPTION void Collider_set_material(MonoObject* self, MonoObject* material)
{
    ColliderSelf<Collider>(self).SetMaterial(PhysicMaterialReferenceFromManaged(material));
}
// Reads the reference as it is, without making a copy. Changes made through the returned object
// reach every collider that uses the same material.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Collider_get_sharedMaterial(MonoObject* self)
{
    return ManagedWrapperOf(DerefPhysicMaterial(ColliderSelf<Collider>(self).GetMaterial()));
}
VARAV_RAISES_MANAGED_EXCEPTION void Collider_set_sharedMaterial(MonoObject* self, MonoObject* material)
{
    // The object expression is evaluated before the argument, so a bad collider raises before the
    // material handle is looked at.
    ColliderSelf<Collider>(self).SetMaterial(PhysicMaterialReferenceFromManaged(material));
}
// The position comes in by address and the closest point goes back by value, unlike the property
// getters here, which write through a pointer.
VARAV_RAISES_MANAGED_EXCEPTION Vector3f Collider_INTERNAL_CALL_ClosestPointOnBounds(MonoObject* self, const Vector3f* position)
{
    Collider& collider = ColliderSelf<Collider>(self);
    Vector3f closest(0, 0, 0);
    // The collider's operation also reports the squared distance. The script call has no place for
    // it, so it is dropped.
    float sqrDistance = 0;
    collider.ClosestPointOnBounds(*position, closest, sqrDistance);
    return closest;
}
// The box is written straight into the script's variable, so AABB must keep the same field layout
// as the managed bounds struct.
VARAV_RAISES_MANAGED_EXCEPTION void Collider_INTERNAL_get_bounds(MonoObject* self, AABB* value)
{
    *value = ColliderSelf<Collider>(self).GetBounds();
}
// Tests the ray against this one collider only, not the whole scene. The return value tells the
// script whether hitInfo holds a hit.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Collider_INTERNAL_CALL_Internal_Raycast(MonoObject* self, const Ray* ray,
                                                                                  void* hitInfo, float distance)
{
    Collider& collider = ColliderSelf<Collider>(self);
    // Cleared after self has been resolved but before the ray is cast, so on a miss the script
    // does not find the collider of an earlier hit in a reused struct.
    ClearManagedHitCollider(hitInfo);
    // The hit is collected in a native struct first and converted only on success, so a miss
    // writes nothing to hitInfo beyond the clearing above.
    RaycastHit hit;
    if (!collider.Raycast(*ray, distance, hit))
        return 0;
    // The very handle the script called on, not a wrapper looked up anew.
    StoreManagedHitWithCollider(hitInfo, hit, self);
    return 1;
}

// VaravEngine.BoxCollider

VARAV_RAISES_MANAGED_EXCEPTION void BoxCollider_INTERNAL_get_center(MonoObject* self, Vector3f* value)
{
    *value = ColliderSelf<BoxCollider>(self).GetCenter();
}
// The script's vector is read during the call and handed on by value or reference; the pointer
// itself goes no further.
VARAV_RAISES_MANAGED_EXCEPTION void BoxCollider_INTERNAL_set_center(MonoObject* self, const Vector3f* value)
{
    ColliderSelf<BoxCollider>(self).SetCenter(*value);
}
VARAV_RAISES_MANAGED_EXCEPTION void BoxCollider_INTERNAL_get_size(MonoObject* self, Vector3f* value)
{
    *value = ColliderSelf<BoxCollider>(self).GetSize();
}
// The size is passed on as given; this layer neither clamps it nor changes its sign.
VARAV_RAISES_MANAGED_EXCEPTION void BoxCollider_INTERNAL_set_size(MonoObject* self, const Vector3f* value)
{
    ColliderSelf<BoxCollider>(self).SetSize(*value);
}

// VaravEngine.SphereCollider

VARAV_RAISES_MANAGED_EXCEPTION void SphereCollider_INTERNAL_get_center(MonoObject* self, Vector3f* value)
{
    *value = ColliderSelf<SphereCollider>(self).GetCenter();
}
VARAV_RAISES_MANAGED_EXCEPTION void SphereCollider_INTERNAL_set_center(MonoObject* self, const Vector3f* value)
{
    ColliderSelf<SphereCollider>(self).SetCenter(*value);
}
// A single float fits the return value, so radius needs no out pointer as the centre does.
VARAV_RAISES_MANAGED_EXCEPTION float SphereCollider_get_radius(MonoObject* self)
{
    return ColliderSelf<SphereCollider>(self).GetRadius();
}
VARAV_RAISES_MANAGED_EXCEPTION void SphereCollider_set_radius(MonoObject* self, float value)
{
    ColliderSelf<SphereCollider>(self).SetRadius(value);
}

// VaravEngine.MeshCollider

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* MeshCollider_get_sharedMesh(MonoObject* self)
{
    // Returns the wrapper of the mesh the collider refers to. No copy is made for this collider,
    // in contrast to Collider.material.
    return ManagedWrapperOf(ColliderSelf<MeshCollider>(self).GetSharedMesh());
}
VARAV_RAISES_MANAGED_EXCEPTION void MeshCollider_set_sharedMesh(MonoObject* self, MonoObject* mesh)
{
    // The managed mesh becomes a PPtr reference before it reaches the collider, so the collider is
    // given an object reference and not the managed handle.
    ColliderSelf<MeshCollider>(self).SetSharedMesh(ScriptingObjectToPPtr<Mesh>(mesh));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean MeshCollider_get_convex(MonoObject* self)
{
    return BoolToManaged(ColliderSelf<MeshCollider>(self).GetConvex());
}
// Independent of the mesh assignment: the flag is set on the collider, so the script need not
// assign the mesh again in this layer.
VARAV_RAISES_MANAGED_EXCEPTION void MeshCollider_set_convex(MonoObject* self, ManagedBool value)
{
    ColliderSelf<MeshCollider>(self).SetConvex(BoolFromManaged(value));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean MeshCollider_get_smoothSphereCollisions(MonoObject* self)
{
    return BoolToManaged(ColliderSelf<MeshCollider>(self).GetSmoothSphereCollisions());
}
// A flag of the mesh collider itself; the mesh asset is not passed to this call.
VARAV_RAISES_MANAGED_EXCEPTION void MeshCollider_set_smoothSphereCollisions(MonoObject* self, ManagedBool value)
{
    ColliderSelf<MeshCollider>(self).SetSmoothSphereCollisions(BoolFromManaged(value));
}

// VaravEngine.CapsuleCollider

VARAV_RAISES_MANAGED_EXCEPTION void CapsuleCollider_INTERNAL_get_center(MonoObject* self, Vector3f* value)
{
    *value = ColliderSelf<CapsuleCollider>(self).GetCenter();
}
// Box, sphere and capsule each have their own centre binding, because the property is resolved on
// the concrete class and not on Collider.
VARAV_RAISES_MANAGED_EXCEPTION void CapsuleCollider_INTERNAL_set_center(MonoObject* self, const Vector3f* value)
{
    ColliderSelf<CapsuleCollider>(self).SetCenter(*value);
}
VARAV_RAISES_MANAGED_EXCEPTION float CapsuleCollider_get_radius(MonoObject* self)
{
    return ColliderSelf<CapsuleCollider>(self).GetRadius();
}
VARAV_RAISES_MANAGED_EXCEPTION void CapsuleCollider_set_radius(MonoObject* self, float value)
{
    ColliderSelf<CapsuleCollider>(self).SetRadius(value);
}
// Height and radius are separate calls, so a script that changes both goes through the collider
// twice, with a mixed state in between.
VARAV_RAISES_MANAGED_EXCEPTION float CapsuleCollider_get_height(MonoObject* self)
{
    return ColliderSelf<CapsuleCollider>(self).GetHeight();
}
VARAV_RAISES_MANAGED_EXCEPTION void CapsuleCollider_set_height(MonoObject* self, float value)
{
    ColliderSelf<CapsuleCollider>(self).SetHeight(value);
}
// The axis crosses as a plain int in both directions, without translation to an enum in this
// layer.
VARAV_RAISES_MANAGED_EXCEPTION int CapsuleCollider_get_direction(MonoObject* self)
{
    return ColliderSelf<CapsuleCollider>(self).GetDirection();
}
VARAV_RAISES_MANAGED_EXCEPTION void CapsuleCollider_set_direction(MonoObject* self, int value)
{
    // The number is not checked here; it reaches SetDirection just as the script gave it.
    ColliderSelf<CapsuleCollider>(self).SetDirection(value);
}

// VaravEngine.TerrainCollider

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* TerrainCollider_get_terrainData(MonoObject* self)
{
    // The terrain data comes back as an ordinary managed wrapper, with the class taken from the
    // object itself.
    return ManagedWrapperOf(ColliderSelf<TerrainCollider>(self).GetTerrainData());
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainCollider_set_terrainData(MonoObject* self, MonoObject* terrainData)
{
    // Only terrain data (class 156); anything else is no data.
    TerrainCollider& collider = ColliderSelf<TerrainCollider>(self);
    // The class is checked by its ID during the lookup, so the reference can be typed as plain
    // Object and this code needs no terrain data header. Null and objects of another class both
    // end up as the empty reference, which clears the collider's data without raising.
    collider.SetTerrainData(PPtr<Object>(GetEngineObjectOfManagedObject(terrainData, kScriptingTerrainDataID)));
}
} // namespace

// Has to run before a script first calls into a collider class, because the functions above are
// local to this source and reach the runtime only through this table.
void RegisterColliderBindings()
{
    // The name on the left must equal the managed class and method, including the INTERNAL_ and
    // INTERNAL_CALL_ prefixes. Each getter and setter is a separate entry, so a property
    // registered with only one of them would fail when a script uses the other. The table is
    // static and is built once, however often the function is called.
    static const InternalCallRegistration kRegistrations[] = {
        &RegisterInternalCall<"VaravEngine.Collider::get_enabled", &Collider_get_enabled>,
        &RegisterInternalCall<"VaravEngine.Collider::set_enabled", &Collider_set_enabled>,
        &RegisterInternalCall<"VaravEngine.Collider::get_attachedRigidbody", &Collider_get_attachedRigidbody>,
        &RegisterInternalCall<"VaravEngine.Collider::get_isTrigger", &Collider_get_isTrigger>,
        &RegisterInternalCall<"VaravEngine.Collider::set_isTrigger", &Collider_set_isTrigger>,
        &RegisterInternalCall<"VaravEngine.Collider::get_material", &Collider_get_material>,
        &RegisterInternalCall<"VaravEngine.Collider::set_material", &Collider_set_material>,
        &RegisterInternalCall<"VaravEngine.Collider::get_sharedMaterial", &Collider_get_sharedMaterial>,
        &RegisterInternalCall<"VaravEngine.Collider::set_sharedMaterial", &Collider_set_sharedMaterial>,
        &RegisterInternalCall<"VaravEngine.Collider::INTERNAL_CALL_ClosestPointOnBounds", &Collider_INTERNAL_CALL_ClosestPointOnBounds>,
        &RegisterInternalCall<"VaravEngine.Collider::INTERNAL_get_bounds", &Collider_INTERNAL_get_bounds>,
        &RegisterInternalCall<"VaravEngine.Collider::INTERNAL_CALL_Internal_Raycast", &Collider_INTERNAL_CALL_Internal_Raycast>,
        &RegisterInternalCall<"VaravEngine.BoxCollider::INTERNAL_get_center", &BoxCollider_INTERNAL_get_center>,
        &RegisterInternalCall<"VaravEngine.BoxCollider::INTERNAL_set_center", &BoxCollider_INTERNAL_set_center>,
        &RegisterInternalCall<"VaravEngine.BoxCollider::INTERNAL_get_size", &BoxCollider_INTERNAL_get_size>,
        &RegisterInternalCall<"VaravEngine.BoxCollider::INTERNAL_set_size", &BoxCollider_INTERNAL_set_size>,
        &RegisterInternalCall<"VaravEngine.SphereCollider::INTERNAL_get_center", &SphereCollider_INTERNAL_get_center>,
        &RegisterInternalCall<"VaravEngine.SphereCollider::INTERNAL_set_center", &SphereCollider_INTERNAL_set_center>,
        &RegisterInternalCall<"VaravEngine.SphereCollider::get_radius", &SphereCollider_get_radius>,
        &RegisterInternalCall<"VaravEngine.SphereCollider::set_radius", &SphereCollider_set_radius>,
        &RegisterInternalCall<"VaravEngine.MeshCollider::get_sharedMesh", &MeshCollider_get_sharedMesh>,
        &RegisterInternalCall<"VaravEngine.MeshCollider::set_sharedMesh", &MeshCollider_set_sharedMesh>,
        &RegisterInternalCall<"VaravEngine.MeshCollider::get_convex", &MeshCollider_get_convex>,
        &RegisterInternalCall<"VaravEngine.MeshCollider::set_convex", &MeshCollider_set_convex>,
        &RegisterInternalCall<"VaravEngine.MeshCollider::get_smoothSphereCollisions", &MeshCollider_get_smoothSphereCollisions>,
        &RegisterInternalCall<"VaravEngine.MeshCollider::set_smoothSphereCollisions", &MeshCollider_set_smoothSphereCollisions>,
        &RegisterInternalCall<"VaravEngine.CapsuleCollider::INTERNAL_get_center", &CapsuleCollider_INTERNAL_get_center>,
        &RegisterInternalCall<"VaravEngine.CapsuleCollider::INTERNAL_set_center", &CapsuleCollider_INTERNAL_set_center>,
        &RegisterInternalCall<"VaravEngine.CapsuleCollider::get_radius", &CapsuleCollider_get_radius>,
        &RegisterInternalCall<"VaravEngine.CapsuleCollider::set_radius", &CapsuleCollider_set_radius>,
        &RegisterInternalCall<"VaravEngine.CapsuleCollider::get_height", &CapsuleCollider_get_height>,
        &RegisterInternalCall<"VaravEngine.CapsuleCollider::set_height", &CapsuleCollider_set_height>,
        &RegisterInternalCall<"VaravEngine.CapsuleCollider::get_direction", &CapsuleCollider_get_direction>,
        &RegisterInternalCall<"VaravEngine.CapsuleCollider::set_direction", &CapsuleCollider_set_direction>,
        &RegisterInternalCall<"VaravEngine.TerrainCollider::get_terrainData", &TerrainCollider_get_terrainData>,
        &RegisterInternalCall<"VaravEngine.TerrainCollider::set_terrainData", &TerrainCollider_set_terrainData>,
    };
    // The helper goes through the whole array, so an entry added above is picked up without a
    // change here.
    RunInternalCallRegistrations(kRegistrations);
}
