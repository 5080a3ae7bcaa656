/*
 * Keeps two sizes for the screen: the native one and the current one that scripts can change. A
 * change of resolution or orientation ends in SetResolution, which arranges the sides and hands
 * the rectangle to the installed services. Those services are shared by the process, and either
 * function may be null.
 */
#include "Classes/Host/ScreenManagerLinux.h"

#include <algorithm>

#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/DeviceOrientation.h"
#include "Platform/Shell/SystemServices.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
ScreenManagerLinuxServices gScreenManagerServices = {};
}

void SetScreenManagerLinuxServices(const ScreenManagerLinuxServices& services)
{
    gScreenManagerServices = services;
}

void InstallLinuxScreenPlatform()
{
    SetScreenPlatform(ScreenPlatform{[]() -> ScreenManager* { return new ScreenManagerLinux(); },
                                     &AttemptDeviceOrientationRotation});
}

void SetNativeScreenSize(int width, int height)
{
    if (auto* screen = dynamic_cast<ScreenManagerLinux*>(GetScreenManagerPtr()))
        screen->SetNativeScreenSize(width, height);
}

ScreenManagerLinux::ScreenManagerLinux(int nativeWidth, int nativeHeight)
    : m_NativeWidth(nativeWidth), m_NativeHeight(nativeHeight)
{
    // The base class holds the current size, which starts out equal to the native one.
    m_Width = nativeWidth;
    m_Height = nativeHeight;
}

void ScreenManagerLinux::SetNativeScreenSize(int width, int height)
{
    // Both sizes are replaced, so a resolution set earlier is dropped; the window rectangle is not
    // touched here.
    m_NativeWidth = m_Width = width;
    m_NativeHeight = m_Height = height;
}

bool ScreenManagerLinux::SetResolution(int width, int height, bool fullscreen, int refreshRate)
{
    const bool native = width == m_NativeWidth && height == m_NativeHeight;
    if (!native && gScreenManagerServices.canRenderToNonPowerOfTwoTextures != nullptr && !gScreenManagerServices.canRenderToNonPowerOfTwoTextures())
    {
        ConsolePrintf("NPOT RTs are not supported: ignoring SetResolution\n");
        return false;
    }
    // The orientation decides which side is the width, whatever order the caller used: 600 x 800
    // under orientation 3 becomes 800 x 600. Orientations outside 1 to 4 leave the current size as
    // it was.
    const int orientation = GetScreenOrientation();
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
    // The full-screen request is taken and not kept: the display is the whole screen, and scripts
    // keep reading the flag as it started.
    if (gScreenManagerServices.setWindowRect != nullptr)
        gScreenManagerServices.setWindowRect(0, 0, m_Width, m_Height);
    return true;
}

int ScreenManagerLinux::GetSleepTimeout() const
{
    return IsIdleTimerDisabled() ? -1 : 15;
}

void ScreenManagerLinux::SetSleepTimeout(int timeout)
{
    SetIdleTimerDisabled(timeout == -1);
}

float ScreenManagerLinux::GetDPI() const
{
    return GetDeviceDPI();
}

void ScreenManagerLinux::SetScreenOrientation(int orientation)
{
    // Setting the current orientation again does nothing, which also spares the resolution change
    // below.
    if (orientation == GetScreenOrientation() || orientation > 5)
        return;
    // The base class takes the orientation first, because SetResolution reads it back to choose
    // the sides.
    ScreenManager::SetScreenOrientation(orientation);
    // -1 in either requested side means no request, and the current size is used: 1024 x 768
    // turned to orientation 1 becomes 768 x 1024.
    const bool requested = m_RequestedWidth != -1 && m_RequestedHeight != -1;
    SetResolution(requested ? m_RequestedWidth : GetWidth(), requested ? m_RequestedHeight : GetHeight(), true, 60);
}
