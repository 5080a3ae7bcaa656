#include "Platform/Shell/DeviceOrientation.h"

namespace
{
int gAttempts = 0;
}

void AttemptDeviceOrientationRotation()
{
    ++gAttempts;
}

int GetDeviceOrientationRotationAttempts()
{
    return gAttempts;
}
