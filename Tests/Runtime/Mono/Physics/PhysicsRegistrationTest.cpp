// Every internal call of the physics classes is registered once, under its name, in the order the
// player's start-up relies on, and the externs of those classes in the engine assembly are exactly
// the registered names.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <mono/metadata/class.h>
#include <mono/metadata/image.h>

#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Physics/Scripting/PhysicsBindings.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"

namespace
{
// Single table that both tests below compare against: the first checks it against the names
// RegisterPhysicsBindings registers, the second against the externs found in the engine assembly,
// so the two sides are tied together only through it. Position matters to the first test, while
// the second reads the table as an unordered set. Each entry is the full "Namespace.Class::Method"
// text, because method names repeat across classes: get_sleepVelocity occurs under both Physics
// and Rigidbody. Keep the comma after each entry, since C++ joins adjacent string literals and a
// lost comma would silently merge two names into one.
const char* const kExpected[] = {
    "VaravEngine.Physics::INTERNAL_get_gravity",
    "VaravEngine.Physics::INTERNAL_set_gravity",
    "VaravEngine.Physics::get_minPenetrationForPenalty",
    "VaravEngine.Physics::set_minPenetrationForPenalty",
    "VaravEngine.Physics::get_bounceThreshold",
    "VaravEngine.Physics::set_bounceThreshold",
    "VaravEngine.Physics::get_sleepVelocity",
    "VaravEngine.Physics::set_sleepVelocity",
    "VaravEngine.Physics::get_sleepAngularVelocity",
    "VaravEngine.Physics::set_sleepAngularVelocity",
    "VaravEngine.Physics::get_maxAngularVelocity",
    "VaravEngine.Physics::set_maxAngularVelocity",
    "VaravEngine.Physics::get_solverIterationCount",
    "VaravEngine.Physics::set_solverIterationCount",
    "VaravEngine.Physics::INTERNAL_CALL_Internal_Raycast",
    "VaravEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast",
    "VaravEngine.Physics::INTERNAL_CALL_Internal_RaycastTest",
    "VaravEngine.Physics::INTERNAL_CALL_RaycastAll",
    "VaravEngine.Physics::INTERNAL_CALL_OverlapSphere",
    "VaravEngine.Physics::INTERNAL_CALL_CapsuleCastAll",
    "VaravEngine.Physics::INTERNAL_CALL_CheckSphere",
    "VaravEngine.Physics::INTERNAL_CALL_CheckCapsule",
    "VaravEngine.Physics::get_penetrationPenaltyForce",
    "VaravEngine.Physics::set_penetrationPenaltyForce",
    "VaravEngine.Physics::IgnoreCollision",
    "VaravEngine.Physics::IgnoreLayerCollision",
    "VaravEngine.Physics::GetIgnoreLayerCollision",
    "VaravEngine.ConstantForce::INTERNAL_get_force",
    "VaravEngine.ConstantForce::INTERNAL_set_force",
    "VaravEngine.ConstantForce::INTERNAL_get_relativeForce",
    "VaravEngine.ConstantForce::INTERNAL_set_relativeForce",
    "VaravEngine.ConstantForce::INTERNAL_get_torque",
    "VaravEngine.ConstantForce::INTERNAL_set_torque",
    "VaravEngine.ConstantForce::INTERNAL_get_relativeTorque",
    "VaravEngine.ConstantForce::INTERNAL_set_relativeTorque",
    "VaravEngine.RaycastCollider::INTERNAL_get_center",
    "VaravEngine.RaycastCollider::INTERNAL_set_center",
    "VaravEngine.RaycastCollider::get_length",
    "VaravEngine.RaycastCollider::set_length",
    "VaravEngine.RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord",
    "VaravEngine.PhysicMaterial::Internal_CreateDynamicsMaterial",
    "VaravEngine.PhysicMaterial::get_dynamicFriction",
    "VaravEngine.PhysicMaterial::set_dynamicFriction",
    "VaravEngine.PhysicMaterial::get_staticFriction",
    "VaravEngine.PhysicMaterial::set_staticFriction",
    "VaravEngine.PhysicMaterial::get_bounciness",
    "VaravEngine.PhysicMaterial::set_bounciness",
    "VaravEngine.PhysicMaterial::INTERNAL_get_frictionDirection2",
    "VaravEngine.PhysicMaterial::INTERNAL_set_frictionDirection2",
    "VaravEngine.PhysicMaterial::get_dynamicFriction2",
    "VaravEngine.PhysicMaterial::set_dynamicFriction2",
    "VaravEngine.PhysicMaterial::get_staticFriction2",
    "VaravEngine.PhysicMaterial::set_staticFriction2",
    "VaravEngine.PhysicMaterial::get_frictionCombine",
    "VaravEngine.PhysicMaterial::set_frictionCombine",
    "VaravEngine.PhysicMaterial::get_bounceCombine",
    "VaravEngine.PhysicMaterial::set_bounceCombine",
    "VaravEngine.Rigidbody::INTERNAL_get_velocity",
    "VaravEngine.Rigidbody::INTERNAL_set_velocity",
    "VaravEngine.Rigidbody::INTERNAL_get_angularVelocity",
    "VaravEngine.Rigidbody::INTERNAL_set_angularVelocity",
    "VaravEngine.Rigidbody::get_drag",
    "VaravEngine.Rigidbody::set_drag",
    "VaravEngine.Rigidbody::get_angularDrag",
    "VaravEngine.Rigidbody::set_angularDrag",
    "VaravEngine.Rigidbody::get_mass",
    "VaravEngine.Rigidbody::set_mass",
    "VaravEngine.Rigidbody::INTERNAL_CALL_SetDensity",
    "VaravEngine.Rigidbody::get_useGravity",
    "VaravEngine.Rigidbody::set_useGravity",
    "VaravEngine.Rigidbody::get_isKinematic",
    "VaravEngine.Rigidbody::set_isKinematic",
    "VaravEngine.Rigidbody::get_freezeRotation",
    "VaravEngine.Rigidbody::set_freezeRotation",
    "VaravEngine.Rigidbody::get_constraints",
    "VaravEngine.Rigidbody::set_constraints",
    "VaravEngine.Rigidbody::get_collisionDetectionMode",
    "VaravEngine.Rigidbody::set_collisionDetectionMode",
    "VaravEngine.Rigidbody::INTERNAL_CALL_AddForce",
    "VaravEngine.Rigidbody::INTERNAL_CALL_AddRelativeForce",
    "VaravEngine.Rigidbody::INTERNAL_CALL_AddTorque",
    "VaravEngine.Rigidbody::INTERNAL_CALL_AddRelativeTorque",
    "VaravEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition",
    "VaravEngine.Rigidbody::INTERNAL_CALL_AddExplosionForce",
    "VaravEngine.Rigidbody::INTERNAL_CALL_ClosestPointOnBounds",
    "VaravEngine.Rigidbody::INTERNAL_CALL_GetRelativePointVelocity",
    "VaravEngine.Rigidbody::INTERNAL_CALL_GetPointVelocity",
    "VaravEngine.Rigidbody::INTERNAL_get_centerOfMass",
    "VaravEngine.Rigidbody::INTERNAL_set_centerOfMass",
    "VaravEngine.Rigidbody::INTERNAL_get_worldCenterOfMass",
    "VaravEngine.Rigidbody::INTERNAL_get_inertiaTensorRotation",
    "VaravEngine.Rigidbody::INTERNAL_set_inertiaTensorRotation",
    "VaravEngine.Rigidbody::INTERNAL_get_inertiaTensor",
    "VaravEngine.Rigidbody::INTERNAL_set_inertiaTensor",
    "VaravEngine.Rigidbody::get_detectCollisions",
    "VaravEngine.Rigidbody::set_detectCollisions",
    "VaravEngine.Rigidbody::get_useConeFriction",
    "VaravEngine.Rigidbody::set_useConeFriction",
    "VaravEngine.Rigidbody::INTERNAL_get_position",
    "VaravEngine.Rigidbody::INTERNAL_set_position",
    "VaravEngine.Rigidbody::INTERNAL_get_rotation",
    "VaravEngine.Rigidbody::INTERNAL_set_rotation",
    "VaravEngine.Rigidbody::INTERNAL_CALL_MovePosition",
    "VaravEngine.Rigidbody::INTERNAL_CALL_MoveRotation",
    "VaravEngine.Rigidbody::get_interpolation",
    "VaravEngine.Rigidbody::set_interpolation",
    "VaravEngine.Rigidbody::INTERNAL_CALL_Sleep",
    "VaravEngine.Rigidbody::INTERNAL_CALL_IsSleeping",
    "VaravEngine.Rigidbody::INTERNAL_CALL_WakeUp",
    "VaravEngine.Rigidbody::get_solverIterationCount",
    "VaravEngine.Rigidbody::set_solverIterationCount",
    "VaravEngine.Rigidbody::get_sleepVelocity",
    "VaravEngine.Rigidbody::set_sleepVelocity",
    "VaravEngine.Rigidbody::get_sleepAngularVelocity",
    "VaravEngine.Rigidbody::set_sleepAngularVelocity",
    "VaravEngine.Rigidbody::get_maxAngularVelocity",
    "VaravEngine.Rigidbody::set_maxAngularVelocity",
    "VaravEngine.Rigidbody::INTERNAL_CALL_SweepTest",
    "VaravEngine.Rigidbody::INTERNAL_CALL_SweepTestAll",
    "VaravEngine.Collider::get_enabled",
    "VaravEngine.Collider::set_enabled",
    "VaravEngine.Collider::get_attachedRigidbody",
    "VaravEngine.Collider::get_isTrigger",
    "VaravEngine.Collider::set_isTrigger",
    "VaravEngine.Collider::get_material",
    "VaravEngine.Collider::set_material",
    "VaravEngine.Collider::get_sharedMaterial",
    "VaravEngine.Collider::set_sharedMaterial",
    "VaravEngine.Collider::INTERNAL_CALL_ClosestPointOnBounds",
    "VaravEngine.Collider::INTERNAL_get_bounds",
    "VaravEngine.Collider::INTERNAL_CALL_Internal_Raycast",
    "VaravEngine.BoxCollider::INTERNAL_get_center",
    "VaravEngine.BoxCollider::INTERNAL_set_center",
    "VaravEngine.BoxCollider::INTERNAL_get_size",
    "VaravEngine.BoxCollider::INTERNAL_set_size",
    "VaravEngine.SphereCollider::INTERNAL_get_center",
    "VaravEngine.SphereCollider::INTERNAL_set_center",
    "VaravEngine.SphereCollider::get_radius",
    "VaravEngine.SphereCollider::set_radius",
    "VaravEngine.MeshCollider::get_sharedMesh",
    "VaravEngine.MeshCollider::set_sharedMesh",
    "VaravEngine.MeshCollider::get_convex",
    "VaravEngine.MeshCollider::set_convex",
    "VaravEngine.MeshCollider::get_smoothSphereCollisions",
    "VaravEngine.MeshCollider::set_smoothSphereCollisions",
    "VaravEngine.CapsuleCollider::INTERNAL_get_center",
    "VaravEngine.CapsuleCollider::INTERNAL_set_center",
    "VaravEngine.CapsuleCollider::get_radius",
    "VaravEngine.CapsuleCollider::set_radius",
    "VaravEngine.CapsuleCollider::get_height",
    "VaravEngine.CapsuleCollider::set_height",
    "VaravEngine.CapsuleCollider::get_direction",
    "VaravEngine.CapsuleCollider::set_direction",
    "VaravEngine.TerrainCollider::get_terrainData",
    "VaravEngine.TerrainCollider::set_terrainData",
};

// Classes whose externs the second test collects, written without the "VaravEngine." prefix that
// the table entries carry. The list has to cover each class that appears in kExpected: without
// "TerrainCollider", for example, get_terrainData and set_terrainData would be expected but not
// collected, and the sets would differ. Its order follows the groups in the table for easy
// reading, but has no effect on the result because the comparison is between sets.
const char* const kClasses[] = {"Physics", "ConstantForce", "RaycastCollider", "RaycastHit", "PhysicMaterial", "Rigidbody", "Collider", "BoxCollider", "SphereCollider", "MeshCollider", "CapsuleCollider", "TerrainCollider"};

// Compares whole vectors, so length, content and position all count. Swapping INTERNAL_get_gravity
// with INTERNAL_set_gravity fails although the same names are present, and registering one name
// twice fails because the observed list is one longer than the table. The set comparison in the
// other test can see neither case, which is why this one must stay a sequence comparison. A call
// added to RegisterPhysicsBindings therefore needs its entry at the matching place in kExpected,
// not just at the end.
TEST(PhysicsBindingsRegistration, EveryCallIsRegisteredOnceInTableOrder)
{
    // The registration function is handed over by address, and this test sets up no
    // ScriptingTestWorld and loads no engine image of its own.
    const std::vector<std::string> observed = RecordRegisteredNames(&RegisterPhysicsBindings);
    // Building std::string elements from the table makes the comparison one of text. Comparing the
    // raw const char* values would compare addresses, which may differ for equal names.
    EXPECT_EQ(std::vector<std::string>(std::begin(kExpected), std::end(kExpected)), observed);
}

// Passed by address to ScriptingTestWorld in the test below, so its signature, no arguments and no
// result, has to keep matching what that constructor takes.
void PhysicsRegistrationRegisterClasses()
{
    // The default and scripting classes come first, so anything the physics registration needs
    // from them is already in place when it runs.
    RegisterDefaultAndScriptingClasses();
    RegisterPhysicsClasses();
}

// Equality of the two sets checks both directions. An extern declared in one of the listed classes
// but absent from kExpected shows up only on the collected side, and a table entry with no extern
// shows up only on the expected side. Adding a binding thus means changing the native
// registration, the table and the managed declaration together.
TEST(PhysicsBindingsRegistration, TheExternsOfTheClassesAreTheRegisteredCalls)
{
    // Constructed before the engine image is requested and kept as a named local, so that it lives
    // until the test ends and the image is used within its lifetime. A temporary would be
    // destroyed at the end of this statement.
    ScriptingTestWorld world("VARAV_PHYSICS_MANAGED_DIR", "PhysicsScripts", false, &PhysicsRegistrationRegisterClasses);
    MonoImage* image = GetMonoManager().GetEngineImage();
    // ASSERT leaves the test at once on a null image, so DeclaredInternalCalls is not reached with
    // it; EXPECT would record the failure and carry on. The world is still destroyed on that early
    // return.
    ASSERT_NE(nullptr, image);
    // Turning the table into a set drops order and repeats, so the order in which the assembly
    // declares its externs does not matter here. The vector built from kClasses copies only
    // pointers, which stay valid because they point to string literals.
    EXPECT_EQ(std::set<std::string>(std::begin(kExpected), std::end(kExpected)),
              DeclaredInternalCalls(image, std::vector<const char*>(std::begin(kClasses), std::end(kClasses))));
}
} // namespace
