/*
 * Turns managed handles into native physics objects, and native query results into managed values,
 * for the physics binding files. Handles come in through the conversion functions; results go out
 * through the hit writers and the collider list writer. The hit writers share one cached layout of
 * the managed hit struct, refreshed when its class changes, and place fields by the offsets found
 * there. Without a class the array builders return null, and without a collider offset the writers
 * leave the managed hits untouched.
 */
#include "Runtime/Physics/Scripting/PhysicsBindingSupport.h"

#include <cstring>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/Rigidbody.h"

// kScriptingTerrainDataID is in the enum but not in this table. The length is repeated in the
// header's extern declaration, so adding an id means changing both.
const int kPhysicsScriptingClassIDs[21] = {
    kScriptingTerrainColliderID, kScriptingClothRendererID,      kScriptingSkinnedClothID,      kScriptingInteractiveClothID,
    kScriptingClothID,           kScriptingCharacterControllerID, kScriptingPhysicMaterialID,    kScriptingColliderID,
    kScriptingWheelColliderID,   kScriptingRaycastColliderID,     kScriptingCapsuleColliderID,   kScriptingMeshColliderID,
    kScriptingSphereColliderID,  kScriptingBoxColliderID,         kScriptingConstantForceID,     kScriptingConfigurableJointID,
    kScriptingCharacterJointID,  kScriptingSpringJointID,         kScriptingHingeJointID,        kScriptingJointID,
    kScriptingRigidbodyID};

namespace
{
// The engine's managed class table lists VaravEngine.RaycastHit at this entry.
const int kManagedRaycastHitEntry = 15;
} // namespace

Object* PhysicsObjectFromManaged(MonoObject* object, int classID)
{
    return GetEngineObjectOfManagedObject(object, classID);
}

VARAV_RAISES_MANAGED_EXCEPTION Object& PhysicsObjectFromManagedOrRaise(MonoObject* object, int classID)
{
    Object* resolved = GetEngineObjectOfManagedObject(object, classID);
    // The raise leaves through the runtime and does not come back here, so the dereference below
    // is reached only with an object.
    if (resolved == nullptr)
        RaiseNullException(object, nullptr);
    return *resolved;
}

PPtr<Rigidbody> RigidbodyReferenceFromManaged(MonoObject* object)
{
    return ScriptingObjectToPPtr<Rigidbody>(object);
}

PPtr<PhysicMaterial> PhysicMaterialReferenceFromManaged(MonoObject* object)
{
    return ScriptingObjectToPPtr<PhysicMaterial>(object);
}

Rigidbody* DerefRigidbody(const PPtr<Rigidbody>& reference)
{
    return reference.Deref();
}

PhysicMaterial* DerefPhysicMaterial(const PPtr<PhysicMaterial>& reference)
{
    return reference.Deref();
}

// On refusal unit is left as it was, so callers must not use it after false. A direction of (0, 3,
// 4) has length 5 and gives (0, 0.6, 0.8).
bool AcceptQueryDirection(const Vector3f& direction, Vector3f& unit)
{
    const float length = Magnitude(direction);
    // Written as a negated greater-than so that a NaN length, for which every comparison is false,
    // is refused too.
    if (!(length > 0.00001f))
        return false;
    unit = direction / length;
    return true;
}

const ManagedRaycastHitLayout& GetManagedRaycastHitLayout()
{
    // Starts with a null class and offset -1, which is also the answer while the class table has
    // no entry. Callers get a reference to this one object, so a later refresh shows through it.
    static ManagedRaycastHitLayout layout;
    MonoClass* klass = GetManagedClassFromTable(kManagedRaycastHitEntry);
    // A domain reload brings a new class.
    if (klass == layout.klass)
        return layout;
    // Reset before the lookups, so that no size or offset of the previous class survives if the
    // new one is missing or lacks the field.
    layout = ManagedRaycastHitLayout();
    layout.klass = klass;
    if (klass == nullptr)
        return layout;
    layout.elementSize = mono_class_array_element_size(klass);
    // Mono reports field offsets as if the struct were boxed, counting the object header. With a
    // 16-byte header, a reported 56 becomes 40 within the bare value.
    if (MonoClassField* field = mono_class_get_field_from_name(klass, "m_Collider"))
        layout.colliderOffset = int(mono_field_get_offset(field)) - int(sizeof(MonoObject));
    return layout;
}

namespace
{
MonoObject** ColliderSlot(void* managedHit, const ManagedRaycastHitLayout& layout)
{
    return reinterpret_cast<MonoObject**>(static_cast<char*>(managedHit) + layout.colliderOffset);
}

void StoreReference(MonoObject** slot, MonoObject* value)
{
    // The collector has to learn of references stored into managed memory, which a plain
    // assignment would not tell it.
    mono_gc_wbarrier_generic_store(slot, value);
}

void CopyRecordBeforeCollider(void* managedHit, const RaycastHit& hit, const ManagedRaycastHitLayout& layout)
{
    // Stops at whichever collider comes first, so the native collider pointer never lands in the
    // managed value and the copy never overruns the managed reference. The offset must not be
    // negative here; the caller checks that.
    const size_t bytes = size_t(layout.colliderOffset) < offsetof(RaycastHit, collider) ? size_t(layout.colliderOffset)
                                                                                        : offsetof(RaycastHit, collider);
    std::memcpy(managedHit, &hit, bytes);
}
} // namespace

void ClearManagedHitCollider(void* managedHit)
{
    const ManagedRaycastHitLayout& layout = GetManagedRaycastHitLayout();
    if (layout.colliderOffset >= 0)
        StoreReference(ColliderSlot(managedHit, layout), nullptr);
}

void StoreManagedHitWithCollider(void* managedHit, const RaycastHit& hit, MonoObject* collider)
{
    const ManagedRaycastHitLayout& layout = GetManagedRaycastHitLayout();
    if (layout.colliderOffset < 0)
        return;
    CopyRecordBeforeCollider(managedHit, hit, layout);
    StoreReference(ColliderSlot(managedHit, layout), collider);
}

void StoreManagedHit(void* managedHit, const RaycastHit& hit)
{
    StoreManagedHitWithCollider(managedHit, hit, ManagedWrapperOf(hit.collider));
}

MonoArray* RaycastHitsToManagedArray(const std::vector<RaycastHit>& hits)
{
    const ManagedRaycastHitLayout& layout = GetManagedRaycastHitLayout();
    if (layout.klass == nullptr)
        return nullptr;
    MonoArray* array = NewManagedArray(layout.klass, hits.size());
    if (layout.colliderOffset < 0)
        return array;
    for (size_t i = 0; i < hits.size(); ++i)
    {
        // Steps by the runtime's element size, not by the size of the native record, as the two
        // need not agree.
        void* element = ManagedArrayElementAddress(array, i, layout.elementSize);
        StoreManagedHit(element, hits[i]);
    }
    return array;
}

MonoArray* NewEmptyManagedRaycastHitArray()
{
    const ManagedRaycastHitLayout& layout = GetManagedRaycastHitLayout();
    return layout.klass != nullptr ? NewManagedArray(layout.klass, 0) : nullptr;
}

MonoArray* CollidersToManagedArray(const std::vector<Collider*>& colliders)
{
    MonoClass* klass = GetManagedClassForClassID(Collider::kClassID);
    if (klass == nullptr)
        return nullptr;
    MonoArray* array = NewManagedArray(klass, colliders.size());
    // Order and duplicates of the native list are kept, one wrapper per entry.
    for (size_t i = 0; i < colliders.size(); ++i)
        ManagedArraySetObject(array, i, ManagedWrapperOf(colliders[i]));
    return array;
}
