/*
 * Implements a screen whose resolution is plain state: a request only stores numbers, and an
 * orientation change repeats the request with the current size so that the sides swap.
 */
#include "Platform/Shell/ScreenManagerLinux.h"

#include <algorithm>

#include "Platform/Shell/DeviceOrientation.h"

void InstallLinuxScreenPlatform()
{
    SetScreenPlatform(ScreenPlatform{[]() -> ScreenManager* { return new ScreenManagerLinux(); },
                                     &AttemptDeviceOrientationRotation});
}

ScreenManagerLinux::ScreenManagerLinux(int nativeWidth, int nativeHeight)
    : m_NativeWidth(nativeWidth), m_NativeHeight(nativeHeight), m_SleepTimeout(-1)
{
    m_Width = nativeWidth;
    m_Height = nativeHeight;
    m_IsFullscreen = true;
}

bool ScreenManagerLinux::SetResolution(int width, int height, bool fullscreen, int refreshRate)
{
    const int orientation = GetScreenOrientation();
    // With 1024 x 768 asked for, orientation 1 stores 768 x 1024 and orientation 3 keeps 1024 x
    // 768. The refresh rate is not used.
    if (orientation == 3 || orientation == 4)
    {
        m_Width = std::max(width, height);
        m_Height = std::min(width, height);
    }
    else if (orientation == 1 || orientation == 2)
    {
        m_Width = std::min(width, height);
        m_Height = std::max(width, height);
    }
    else
    {
        m_Width = width;
        m_Height = height;
    }
    m_IsFullscreen = fullscreen;
    return true;
}

void ScreenManagerLinux::SetScreenOrientation(int orientation)
{
    if (orientation > 5)
        return;
    // The base class takes the orientation first, because SetResolution reads it back to choose
    // the sides.
    ScreenManager::SetScreenOrientation(orientation);
    SetResolution(GetWidth(), GetHeight(), GetIsFullscreen(), 60);
}
