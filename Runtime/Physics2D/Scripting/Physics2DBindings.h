#pragma once
// The 2D physics classes' internal calls are registered with the engine's general list when the
// managed runtime starts; the module's own registration step has nothing to add.
void RegisterPhysics2DBindings();

// Collision messages reach scripts as managed Collision2D objects once this is installed.
void InstallPhysics2DScripting();
