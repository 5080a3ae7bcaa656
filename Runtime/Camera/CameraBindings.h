#pragma once
// The internal calls of the camera module's script classes: Camera, Graphics and GL. Registered
// once per process, before any script runs (AddInternalCallRegistration).

void RegisterCameraBindings();
void RegisterGraphicsBindings();
void RegisterGLBindings();
// All three of the above.
void RegisterCameraModuleBindings();
