#pragma once
// The graphics device module's one entry: the internal calls of SystemInfo, whose graphics answers
// come from the device's capability record. The device itself is made by the shell once its
// surface exists.
void InitializeGfxDeviceModule();
