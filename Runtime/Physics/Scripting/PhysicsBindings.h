#pragma once
// The internal calls of the managed physics classes. RegisterPhysicsBindings registers every one
// of them, each under its full name, in a fixed order: the scene queries and settings, constant
// forces, raycast colliders, ray hits and materials, then rigid bodies and the collider classes,
// then the joints, wheels and the character controller, then the cloth classes.
// The physics module's entry registers it when the runtime starts (RegisterPhysicsModule).

void RegisterPhysicsBindings();

// The groups, in the order RegisterPhysicsBindings runs them.
void RegisterPhysicsQueryBindings();
void RegisterConstantForceBindings();
void RegisterRaycastColliderBindings();
void RegisterRaycastHitBindings();
void RegisterPhysicMaterialBindings();
void RegisterRigidbodyBindings();
void RegisterColliderBindings();
void RegisterJointBindings();
void RegisterControllerAndWheelBindings();
void RegisterClothBindings();
