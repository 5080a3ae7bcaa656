#pragma once
// The shell's side of device orientation. Without a view controller there is nothing to rotate:
// the request is only counted, so hosts and tests can see that it was made.

void AttemptDeviceOrientationRotation();
int GetDeviceOrientationRotationAttempts();
