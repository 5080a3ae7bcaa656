/*
 * Counts each rotation request before passing it on, so a request made while no handler is set
 * still shows in the total.
 */
#include "Platform/Shell/DeviceOrientation.h"

namespace
{
int gAttempts = 0;
void (*gAttemptRotation)() = nullptr;
}

void AttemptDeviceOrientationRotation()
{
    ++gAttempts;
    if (gAttemptRotation != nullptr)
        gAttemptRotation();
}

int GetDeviceOrientationRotationAttempts()
{
    return gAttempts;
}

void SetDeviceOrientationRotationHandler(void (*attemptRotation)())
{
    gAttemptRotation = attemptRotation;
}
