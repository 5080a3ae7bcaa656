// The internal calls of VaravEngine.Physics and RaycastHit: the scene settings and queries of the
// physics manager. Queries with a direction refuse one too short to normalise before the scene is
// asked, and a query with a hit output clears its collider first.

#include <cstdint>

#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Physics/Scripting/PhysicsBindingSupport.h"
#include "Runtime/Physics/Scripting/PhysicsBindings.h"

namespace
{
// Looks the manager up on each call, so no binding here keeps a pointer to it between calls.
PhysicsManager& Manager()
{
    return GetPhysicsManager();
}

// Vectors cross the boundary through pointers, under INTERNAL_get_ and INTERNAL_set_ names; the
// plain numbers below cross by value under get_ and set_. These accessors check no ranges
// themselves and pass on what the script gave.
void Physics_INTERNAL_get_gravity(Vector3f* value) { *value = Manager().GetGravity(); }
void Physics_INTERNAL_set_gravity(const Vector3f* value) { Manager().SetGravity(*value); }
float Physics_get_minPenetrationForPenalty() { return Manager().GetMinPenetrationForPenalty(); }
void Physics_set_minPenetrationForPenalty(float value) { Manager().SetMinPenetrationForPenalty(value); }
float Physics_get_bounceThreshold() { return Manager().GetBounceThreshold(); }
void Physics_set_bounceThreshold(float value) { Manager().SetBounceThreshold(value); }
float Physics_get_sleepVelocity() { return Manager().GetSleepVelocity(); }
void Physics_set_sleepVelocity(float value) { Manager().SetSleepVelocity(value); }
float Physics_get_sleepAngularVelocity() { return Manager().GetSleepAngularVelocity(); }
void Physics_set_sleepAngularVelocity(float value) { Manager().SetSleepAngularVelocity(value); }
float Physics_get_maxAngularVelocity() { return Manager().GetMaxAngularVelocity(); }
void Physics_set_maxAngularVelocity(float value) { Manager().SetMaxAngularVelocity(value); }
int Physics_get_solverIterationCount() { return Manager().GetSolverIterationCount(); }
void Physics_set_solverIterationCount(int value) { Manager().SetSolverIterationCount(value); }

// Returns 1 and fills the hit only when the scene reports one. On 0 just the collider has been
// cleared, so the point, distance and other fields of the managed hit still hold what the script
// had there, and only the return value or the null collider tells of a miss.
MonoBoolean Physics_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction, void* hitInfo,
                                                   float distance, int layerMask)
{
    // Has to come before the direction test, because that test can return early and a reused hit
    // would otherwise keep the collider of an earlier query.
    ClearManagedHitCollider(hitInfo);
    Vector3f unit;
    if (!AcceptQueryDirection(*direction, unit))
        return 0;
    RaycastHit hit;
    // The ray gets the unit vector, so distance is measured in world units whatever the length of
    // the script's direction. The mask keeps its bits when made unsigned: -1 becomes 0xFFFFFFFF,
    // with every layer bit set.
    if (!Manager().Raycast(Ray(*origin, unit), distance, hit, uint32_t(layerMask)))
        return 0;
    // Done only after success, since the native record is meaningful only then.
    StoreManagedHit(hitInfo, hit);
    return 1;
}

// Follows the same steps as the raycast above, with a capsule given by two points and a radius in
// place of the ray's origin. The points are passed on as they came; only the direction is
// normalised.
MonoBoolean Physics_INTERNAL_CALL_Internal_CapsuleCast(const Vector3f* point1, const Vector3f* point2, float radius,
                                                       const Vector3f* direction, void* hitInfo, float distance,
                                                       int layerMask)
{
    ClearManagedHitCollider(hitInfo);
    Vector3f unit;
    if (!AcceptQueryDirection(*direction, unit))
        return 0;
    RaycastHit hit;
    if (!Manager().CapsuleCast(*point1, *point2, radius, unit, distance, hit, uint32_t(layerMask)))
        return 0;
    StoreManagedHit(hitInfo, hit);
    return 1;
}

// The yes-or-no form: it has no hit output, so there is nothing to clear and no managed value to
// write.
MonoBoolean Physics_INTERNAL_CALL_Internal_RaycastTest(const Vector3f* origin, const Vector3f* direction, float distance,
                                                       int layerMask)
{
    Vector3f unit;
    if (!AcceptQueryDirection(*direction, unit))
        return 0;
    return BoolToManaged(Manager().RaycastTest(Ray(*origin, unit), distance, uint32_t(layerMask)));
}

// Gives one element per hit, in the order the manager returned them; this layer does not sort.
MonoArray* Physics_INTERNAL_CALL_RaycastAll(const Vector3f* origin, const Vector3f* direction, float distance, int layerMask)
{
    Vector3f unit;
    // A refused direction gives an empty array, the same as a ray that hits nothing, so scripts
    // can loop over the result without a special case. Null comes back only when the managed hit
    // class is not available.
    if (!AcceptQueryDirection(*direction, unit))
        return NewEmptyManagedRaycastHitArray();
    return RaycastHitsToManagedArray(Manager().RaycastAll(Ray(*origin, unit), distance, uint32_t(layerMask)));
}

// Has no direction to check, so the scene is asked every time. The result holds collider wrappers,
// not hit records, and goes through the collider list writer.
MonoArray* Physics_INTERNAL_CALL_OverlapSphere(const Vector3f* position, float radius, int layerMask)
{
    return CollidersToManagedArray(Manager().OverlapSphere(*position, radius, uint32_t(layerMask)));
}

// Combines the capsule arguments of the single cast with the array result of RaycastAll, including
// the empty array for a refused direction.
MonoArray* Physics_INTERNAL_CALL_CapsuleCastAll(const Vector3f* point1, const Vector3f* point2, float radius,
                                                const Vector3f* direction, float distance, int layerMask)
{
    Vector3f unit;
    if (!AcceptQueryDirection(*direction, unit))
        return NewEmptyManagedRaycastHitArray();
    return RaycastHitsToManagedArray(
        Manager().CapsuleCastAll(*point1, *point2, radius, unit, distance, uint32_t(layerMask)));
}

// Answers only whether something overlaps; OverlapSphere takes the same arguments and lists the
// colliders.
MonoBoolean Physics_INTERNAL_CALL_CheckSphere(const Vector3f* position, float radius, int layerMask)
{
    return BoolToManaged(Manager().CheckSphere(*position, radius, uint32_t(layerMask)));
}

// The two points and the radius go to the manager unchecked, equal points included.
MonoBoolean Physics_INTERNAL_CALL_CheckCapsule(const Vector3f* start, const Vector3f* end, float radius, int layerMask)
{
    return BoolToManaged(Manager().CheckCapsule(*start, *end, radius, uint32_t(layerMask)));
}

// The kit has no such setting any more: scripts that still set it see 0.
float Physics_get_penetrationPenaltyForce() { return 0.0f; }
// The value is dropped: a script that sets 5 still reads 0. The pair stays registered because a
// managed method declared as an internal call fails when called without a native function behind
// it.
void Physics_set_penetrationPenaltyForce(float) {}

// Uses the raising conversion, unlike the texture coordinate call below, so a null or unresolved
// collider ends the call with a managed exception before the manager is touched.
VARAV_RAISES_MANAGED_EXCEPTION void Physics_IgnoreCollision(MonoObject* collider1, MonoObject* collider2, ManagedBool ignore)
{
    // Resolved in two separate statements to fix the order: when both handles are bad, the first
    // is the one that raises. As arguments of one call their order would be unspecified.
    Collider& a = PhysicsObjectFromManagedOrRaise<Collider>(collider1);
    Collider& b = PhysicsObjectFromManagedOrRaise<Collider>(collider2);
    Manager().IgnoreCollision(a, b, BoolFromManaged(ignore));
}

// Layers are plain indices here, not masks as in the queries, and are passed on without a range
// check.
void Physics_IgnoreLayerCollision(int layer1, int layer2, ManagedBool ignore)
{
    Manager().IgnoreLayerCollision(layer1, layer2, BoolFromManaged(ignore));
}

// Reads back the setting that IgnoreLayerCollision writes, for the same kind of layer pair.
MonoBoolean Physics_GetIgnoreLayerCollision(int layer1, int layer2)
{
    return BoolToManaged(Manager().GetIgnoreLayerCollision(layer1, layer2));
}

// Uses the tolerant conversion, so a hit without a collider does not raise here; the calculation
// receives a null collider instead. The result goes out through the first pointer, and the
// triangle index is reinterpreted as unsigned.
void RaycastHit_INTERNAL_CALL_CalculateRaycastTexCoord(Vector2f* result, MonoObject* collider, const Vector2f* barycentric,
                                                       const Vector3f* point, int triangleIndex, int uvSet)
{
    *result = CalculateRaycastTexCoord(PhysicsObjectFromManaged<Collider>(collider), *barycentric, *point,
                                       uint32_t(triangleIndex), uvSet);
}
} // namespace

void RegisterPhysicsQueryBindings()
{
    // Each entry ties a full managed name to its native function. The name must match the managed
    // declaration to the letter, and the native parameters must match its signature in order and
    // type; nothing in this table checks either. The array length is deduced, so a new call needs
    // just its own line.
    static const InternalCallRegistration kRegistrations[] = {
        &RegisterInternalCall<"VaravEngine.Physics::INTERNAL_get_gravity", &Physics_INTERNAL_get_gravity>,
        &RegisterInternalCall<"VaravEngine.Physics::INTERNAL_set_gravity", &Physics_INTERNAL_set_gravity>,
        &RegisterInternalCall<"VaravEngine.Physics::get_minPenetrationForPenalty", &Physics_get_minPenetrationForPenalty>,
        &RegisterInternalCall<"VaravEngine.Physics::set_minPenetrationForPenalty", &Physics_set_minPenetrationForPenalty>,
        &RegisterInternalCall<"VaravEngine.Physics::get_bounceThreshold", &Physics_get_bounceThreshold>,
        &RegisterInternalCall<"VaravEngine.Physics::set_bounceThreshold", &Physics_set_bounceThreshold>,
        &RegisterInternalCall<"VaravEngine.Physics::get_sleepVelocity", &Physics_get_sleepVelocity>,
        &RegisterInternalCall<"VaravEngine.Physics::set_sleepVelocity", &Physics_set_sleepVelocity>,
        &RegisterInternalCall<"VaravEngine.Physics::get_sleepAngularVelocity", &Physics_get_sleepAngularVelocity>,
        &RegisterInternalCall<"VaravEngine.Physics::set_sleepAngularVelocity", &Physics_set_sleepAngularVelocity>,
        &RegisterInternalCall<"VaravEngine.Physics::get_maxAngularVelocity", &Physics_get_maxAngularVelocity>,
        &RegisterInternalCall<"VaravEngine.Physics::set_maxAngularVelocity", &Physics_set_maxAngularVelocity>,
        &RegisterInternalCall<"VaravEngine.Physics::get_solverIterationCount", &Physics_get_solverIterationCount>,
        &RegisterInternalCall<"VaravEngine.Physics::set_solverIterationCount", &Physics_set_solverIterationCount>,
        &RegisterInternalCall<"VaravEngine.Physics::INTERNAL_CALL_Internal_Raycast", &Physics_INTERNAL_CALL_Internal_Raycast>,
        &RegisterInternalCall<"VaravEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast", &Physics_INTERNAL_CALL_Internal_CapsuleCast>,
        &RegisterInternalCall<"VaravEngine.Physics::INTERNAL_CALL_Internal_RaycastTest", &Physics_INTERNAL_CALL_Internal_RaycastTest>,
        &RegisterInternalCall<"VaravEngine.Physics::INTERNAL_CALL_RaycastAll", &Physics_INTERNAL_CALL_RaycastAll>,
        &RegisterInternalCall<"VaravEngine.Physics::INTERNAL_CALL_OverlapSphere", &Physics_INTERNAL_CALL_OverlapSphere>,
        &RegisterInternalCall<"VaravEngine.Physics::INTERNAL_CALL_CapsuleCastAll", &Physics_INTERNAL_CALL_CapsuleCastAll>,
        &RegisterInternalCall<"VaravEngine.Physics::INTERNAL_CALL_CheckSphere", &Physics_INTERNAL_CALL_CheckSphere>,
        &RegisterInternalCall<"VaravEngine.Physics::INTERNAL_CALL_CheckCapsule", &Physics_INTERNAL_CALL_CheckCapsule>,
        &RegisterInternalCall<"VaravEngine.Physics::get_penetrationPenaltyForce", &Physics_get_penetrationPenaltyForce>,
        &RegisterInternalCall<"VaravEngine.Physics::set_penetrationPenaltyForce", &Physics_set_penetrationPenaltyForce>,
        &RegisterInternalCall<"VaravEngine.Physics::IgnoreCollision", &Physics_IgnoreCollision>,
        &RegisterInternalCall<"VaravEngine.Physics::IgnoreLayerCollision", &Physics_IgnoreLayerCollision>,
        &RegisterInternalCall<"VaravEngine.Physics::GetIgnoreLayerCollision", &Physics_GetIgnoreLayerCollision>,
    };
    RunInternalCallRegistrations(kRegistrations);
}

// A group of its own because PhysicsBindings.cpp runs it apart from the queries, after the
// constant force and raycast collider groups.
void RegisterRaycastHitBindings()
{
    static const InternalCallRegistration kRegistrations[] = {
        &RegisterInternalCall<"VaravEngine.RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord", &RaycastHit_INTERNAL_CALL_CalculateRaycastTexCoord>,
    };
    RunInternalCallRegistrations(kRegistrations);
}
