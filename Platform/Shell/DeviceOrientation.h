#pragma once
// The shell's side of device orientation: the screen manager asks the device to rotate towards an
// orientation that became allowed. The request is counted, so hosts and tests can see that it was
// made, and handed to the root view controller's rotation once the shell installed it.

void AttemptDeviceOrientationRotation();
int GetDeviceOrientationRotationAttempts();
void SetDeviceOrientationRotationHandler(void (*attemptRotation)());
