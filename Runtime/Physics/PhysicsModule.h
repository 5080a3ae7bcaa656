#pragma once
// The physics module's one entry, over its built-in slot of the engine's module table: the
// physics classes, with the managed collision conversion, the fit of a new collider to its
// renderer's bounds and mesh and the module's services (PhysicsModuleInterface.h), and the
// internal calls of the physics classes.
void RegisterPhysicsModule();
