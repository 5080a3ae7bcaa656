#pragma once
// What every physics binding file shares: managed handles to physics objects (a tolerant and a
// raising form per class), references by instance id, the direction rule of the queries, and hit
// records and collider lists turned into managed values. The raising forms leave the internal call
// through the runtime, so callers carry VARAV_RAISES_MANAGED_EXCEPTION themselves.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"

class Collider;
class PhysicMaterial;
class Rigidbody;
struct RaycastHit;

// The class ids that have a pair of conversions, including those whose native classes (joints,
// cloth, the controller and wheels) are not part of this engine yet: their handles never resolve.
enum PhysicsScriptingClassID
{
    kScriptingTerrainColliderID = 154,
    // The terrain collider's data; the terrain module owns the class.
    kScriptingTerrainDataID = 156,
    kScriptingClothRendererID = 161,
    kScriptingSkinnedClothID = 163,
    kScriptingInteractiveClothID = 160,
    kScriptingClothID = 183,
    kScriptingCharacterControllerID = 143,
    kScriptingPhysicMaterialID = 134,
    kScriptingColliderID = 56,
    kScriptingWheelColliderID = 146,
    kScriptingRaycastColliderID = 140,
    kScriptingCapsuleColliderID = 136,
    kScriptingMeshColliderID = 64,
    kScriptingSphereColliderID = 135,
    kScriptingBoxColliderID = 65,
    kScriptingConstantForceID = 75,
    kScriptingConfigurableJointID = 153,
    kScriptingCharacterJointID = 144,
    kScriptingSpringJointID = 145,
    kScriptingHingeJointID = 59,
    kScriptingJointID = 57,
    kScriptingRigidbodyID = 54
};
extern const int kPhysicsScriptingClassIDs[21];

// Null for a null handle, instance id 0, or an object that does not derive from the class; the
// cached native address when the handle has one.
Object* PhysicsObjectFromManaged(MonoObject* object, int classID);
// As above, raising System.NullReferenceException with an empty message instead of answering null.
VARAV_RAISES_MANAGED_EXCEPTION Object& PhysicsObjectFromManagedOrRaise(MonoObject* object, int classID);

template <class T>
T* PhysicsObjectFromManaged(MonoObject* object)
{
    return static_cast<T*>(PhysicsObjectFromManaged(object, T::GetClassIDStatic()));
}
template <class T>
VARAV_RAISES_MANAGED_EXCEPTION T& PhysicsObjectFromManagedOrRaise(MonoObject* object)
{
    return static_cast<T&>(PhysicsObjectFromManagedOrRaise(object, T::GetClassIDStatic()));
}

// A reference by the handle's instance id; a null handle or one without an id is the null reference.
PPtr<Rigidbody> RigidbodyReferenceFromManaged(MonoObject* object);
PPtr<PhysicMaterial> PhysicMaterialReferenceFromManaged(MonoObject* object);
// The object a reference names, loaded when needed; null for the null reference.
Rigidbody* DerefRigidbody(const PPtr<Rigidbody>& reference);
PhysicMaterial* DerefPhysicMaterial(const PPtr<PhysicMaterial>& reference);

// Accepted only when longer than 0.00001; the unit direction then.
bool AcceptQueryDirection(const Vector3f& direction, Vector3f& unit);

// The managed struct VaravEngine.RaycastHit as the runtime laid it out: the element size and the
// offset of its collider within the value. The fields before the collider match the native record.
struct ManagedRaycastHitLayout
{
    MonoClass* klass = nullptr;
    int elementSize = 0;
    int colliderOffset = -1;
};
const ManagedRaycastHitLayout& GetManagedRaycastHitLayout();

// The managed hit's collider reference set to null, the rest untouched.
void ClearManagedHitCollider(void* managedHit);
// The record copied into the managed hit, its collider replaced by the wrapper (null stays null).
void StoreManagedHit(void* managedHit, const RaycastHit& hit);
// The same with the collider given as a managed object.
void StoreManagedHitWithCollider(void* managedHit, const RaycastHit& hit, MonoObject* collider);
// A new array of VaravEngine.RaycastHit, one element per record, each collider its wrapper.
MonoArray* RaycastHitsToManagedArray(const std::vector<RaycastHit>& hits);
MonoArray* NewEmptyManagedRaycastHitArray();
// A new array of VaravEngine.Collider (the managed class of class 56) of wrappers.
MonoArray* CollidersToManagedArray(const std::vector<Collider*>& colliders);

// The full name of an internal call as a template argument.
template <size_t N>
struct InternalCallName
{
    char text[N];
    constexpr InternalCallName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// Each internal call has a registration function of its own, which hands its full name and its
// native function to the runtime; a group registers by running its functions in order.
template <InternalCallName Name, auto Function>
void RegisterInternalCall()
{
    BindingHelpers::Register(Name.text, Function);
}

typedef void (*InternalCallRegistration)();

template <size_t N>
void RunInternalCallRegistrations(const InternalCallRegistration (&registrations)[N])
{
    for (InternalCallRegistration registration : registrations)
        registration();
}
