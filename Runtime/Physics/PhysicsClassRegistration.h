#pragma once
// The 3D physics module's classes and their start-up callbacks: the physics manager starts and
// stops the kit, the material registers its old field name, the collider its message handlers.

void RegisterPhysicsClasses();
