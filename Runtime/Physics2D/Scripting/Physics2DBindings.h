#pragma once
// The 2D physics classes' internal calls are registered with the engine's general list when the
// managed runtime starts; the module's own registration step has nothing to add.

void RegisterPhysics2DBindings();
