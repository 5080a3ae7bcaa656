#pragma once
// The 2D physics module's classes and their start-up callbacks, base classes first: the settings
// class starts and stops the world, the collider base registers its message handlers.

void RegisterPhysics2DClasses();
