#pragma once
// The 2D physics module's one entry, over its built-in slot of the engine's module table: the 2D
// classes with their start-up callbacks, the fit of a new 2D collider to its renderer's bounds,
// and the (empty) internal-call step.
void RegisterPhysics2DModule();
