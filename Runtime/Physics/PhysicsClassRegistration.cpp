/*
 * Tells the class registry about the 3D physics classes, one call for each. A call pairs the class
 * ID with the function that registers the class, and, where the class has one, with a function
 * that sets it up and one that cleans up after it. Null stands for a callback that a class does
 * without. The kit itself starts and stops through the callbacks of PhysicsManager's entry.
 */
#include "Runtime/Physics/PhysicsClassRegistration.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/CharacterJoint.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/FixedJoint.h"
#include "Runtime/Physics/HingeJoint.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Physics/SpringJoint.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Physics/WheelCollider.h"

// In class-ID order as the engine lists them, the cloth classes last but the terrain collider.
void RegisterPhysicsClasses()
{
    RegisterClassCallbacks(Rigidbody::kClassID, &Rigidbody::RegisterClass, &Rigidbody::InitializeClass, nullptr, nullptr);
    // The two callbacks are free functions from PhysicsManager.cpp instead of members:
    // InitializePhysics creates the SDK and the scenes, CleanupPhysics releases them. Without this
    // entry, GetPhysicsSDK would go on answering null and much of the module would do nothing.
    RegisterClassCallbacks(PhysicsManager::kClassID, &PhysicsManager::RegisterClass, &InitializePhysics, nullptr,
                           &CleanupPhysics);
    RegisterClassCallbacks(Collider::kClassID, &Collider::RegisterClass, &Collider::InitializeClass, nullptr, nullptr);
    // The leading colons pick the global Joint class, whatever other Joint a header may bring into
    // scope.
    RegisterClassCallbacks(::Joint::kClassID, &::Joint::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(HingeJoint::kClassID, &HingeJoint::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(MeshCollider::kClassID, &MeshCollider::RegisterClass, &MeshCollider::InitializeClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(BoxCollider::kClassID, &BoxCollider::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ConstantForce::kClassID, &ConstantForce::RegisterClass, nullptr, nullptr, nullptr);
    // InitializeClass registers the old field name of the bounciness; leaving it out would lose
    // that value from data stored under the old name.
    RegisterClassCallbacks(PhysicMaterial::kClassID, &PhysicMaterial::RegisterClass, &PhysicMaterial::InitializeClass,
                           nullptr, nullptr);
    RegisterClassCallbacks(SphereCollider::kClassID, &SphereCollider::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(CapsuleCollider::kClassID, &CapsuleCollider::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(FixedJoint::kClassID, &FixedJoint::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(RaycastCollider::kClassID, &RaycastCollider::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(CharacterController::kClassID, &CharacterController::RegisterClass,
                           &CharacterController::InitializeClass, nullptr, nullptr);
    RegisterClassCallbacks(CharacterJoint::kClassID, &CharacterJoint::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(SpringJoint::kClassID, &SpringJoint::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(WheelCollider::kClassID, &WheelCollider::RegisterClass, &WheelCollider::InitializeClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(ConfigurableJoint::kClassID, &ConfigurableJoint::RegisterClass, nullptr, nullptr, nullptr);
    // Apart from the physics manager, the only class here with a clean-up callback. The cloth
    // classes below register without callbacks of their own.
    RegisterClassCallbacks(Cloth::kClassID, &Cloth::RegisterClass, &Cloth::InitializeClass, nullptr, &Cloth::CleanupClass);
    RegisterClassCallbacks(InteractiveCloth::kClassID, &InteractiveCloth::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ClothRenderer::kClassID, &ClothRenderer::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(SkinnedCloth::kClassID, &SkinnedCloth::RegisterClass, nullptr, nullptr, nullptr);
    // A new class needs a line of its own in this function, with null for each callback it lacks.
    RegisterClassCallbacks(TerrainCollider::kClassID, &TerrainCollider::RegisterClass, &TerrainCollider::InitializeClass,
                           nullptr, nullptr);
}
