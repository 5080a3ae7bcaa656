#pragma once
// Joins the OpenGL ES devices to the player: graphics start-up finds the shell's surface and makes
// the device for its API level, the device's default render state is set before the first frame,
// the player loop's frame stages run the device's frames, and screenshots read the device's frame
// buffer. Main thread, before PlayerInitEngineGraphics.

// Fills the device-creation hooks, the default-state service and the frame stages.
void InstallGLESGraphicsIntoPlayer();
// Screenshots read back the finished frame through the device; the device must exist.
void InstallDeviceScreenCapture();
