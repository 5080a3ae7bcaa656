#pragma once
// The 2D physics classes' internal calls, registered by the module's entry when the managed
// runtime starts, each under its full name, in a fixed order.
void RegisterPhysics2DBindings();
// VaravEngine.Physics2D: the settings, the collision ignoring calls, then the queries.
void RegisterPhysics2DQueryBindings();
// VaravEngine.Rigidbody2D, the colliders and PhysicsMaterial2D.
void RegisterPhysics2DObjectBindings();
// VaravEngine.Joint2D, AnchoredJoint2D and the five joints.
void RegisterJoint2DBindings();

// Collision messages reach scripts as managed Collision2D objects once this is installed.
void InstallPhysics2DScripting();
