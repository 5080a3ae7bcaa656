#pragma once
// The screen manager of the Linux host: the main display's size, which the graphics device's
// creation sets as the native size (1024 x 768 until then). A resolution other than the native
// one needs render textures of any size, since the engine then renders into a target texture that
// the display scales; with them the change is taken as asked, with width and height swapped to
// suit the orientation (landscape codes 3 and 4 keep the larger side as the width, portrait codes
// 1 and 2 the smaller one), and becomes the cameras' window rectangle. The sleep timeout is the
// application's idle timer: -1 disables it, anything else enables it and reads back 15.

#include "Runtime/Player/Screen/ScreenManager.h"

// What the screen manager asks of the graphics device and the cameras, which it cannot reach
// itself; the shell installs them. Without them every size counts as renderable and no window
// rectangle is set.
struct ScreenManagerLinuxServices
{
    bool (*canRenderToNonPowerOfTwoTextures)();
    void (*setWindowRect)(int x, int y, int width, int height);
};
void SetScreenManagerLinuxServices(const ScreenManagerLinuxServices& services);

class ScreenManagerLinux : public ScreenManager
{
public:
    ScreenManagerLinux(int nativeWidth = 1024, int nativeHeight = 768);

    bool SetResolution(int width, int height, bool fullscreen, int refreshRate) override;
    Resolution GetCurrentResolution() const override { return Resolution{GetWidth(), GetHeight(), 60}; }
    int GetSleepTimeout() const override;
    void SetSleepTimeout(int timeout) override;
    float GetDPI() const override;
    void SetScreenOrientation(int orientation) override;

    // The native and the current size.
    void SetNativeScreenSize(int width, int height);
    int GetNativeWidth() const { return m_NativeWidth; }
    int GetNativeHeight() const { return m_NativeHeight; }

private:
    int m_NativeWidth;
    int m_NativeHeight;
};

// Makes the engine create this screen manager at start-up and send rotation requests to the
// shell's device orientation.
void InstallLinuxScreenPlatform();
// The process-wide screen manager when it is this one; the size goes nowhere otherwise.
void SetNativeScreenSize(int width, int height);
