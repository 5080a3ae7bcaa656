#pragma once
// The internal calls of the managed physics classes. RegisterPhysicsBindings registers every one
// of them, each under its full name, in a fixed order: the scene queries and settings, constant
// forces, raycast colliders, ray hits and materials, then rigid bodies and the collider classes.
// The physics module entry registers it when the runtime starts (SetPhysicsEngineModule).

void RegisterPhysicsBindings();

// Makes physics the engine's built-in physics module: its classes, with the managed collision
// conversion, register with the other modules' classes, and its internal calls when the runtime
// starts. Called before the module table is first read; the player does it first thing.
void SetPhysicsEngineModule();

// The groups, in the order RegisterPhysicsBindings runs them.
void RegisterPhysicsQueryBindings();
void RegisterConstantForceBindings();
void RegisterRaycastColliderBindings();
void RegisterRaycastHitBindings();
void RegisterPhysicMaterialBindings();
void RegisterRigidbodyBindings();
void RegisterColliderBindings();
