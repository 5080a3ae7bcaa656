#pragma once
// The physics module's one IPhysics implementation. InitializePhysics installs it
// (InstallPhysicsModule), CleanupPhysics removes and frees it. The module's registration also
// installs its services for the layers below: the unused-asset walks of mesh and box colliders
// and the capsule primitive's height, both through the interface.

class IPhysics;

void InstallPhysicsModule();
void UninstallPhysicsModule();
// The installed implementation; null while the physics is not started.
IPhysics* GetPhysicsModule();
void InstallPhysicsModuleServices();
