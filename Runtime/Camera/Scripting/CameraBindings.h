#pragma once
// The internal calls of the camera module's script classes Camera and GL. Registered once per
// process, before any script runs (AddInternalCallRegistration). Graphics, which draws meshes and
// GUI textures, is registered with the effects above it (LegacyEffectsBindings.h).

void RegisterCameraBindings();
void RegisterGLBindings();
// Both of the above.
void RegisterCameraModuleBindings();
