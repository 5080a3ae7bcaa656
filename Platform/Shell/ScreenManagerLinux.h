#pragma once
// The screen manager of the Linux host: an offscreen display of a native size (1024 x 768 unless
// the host sets another). A resolution change is taken as asked, with width and height swapped
// to suit the orientation: landscape codes 3 and 4 keep the larger side as the width, portrait
// codes 1 and 2 the smaller one.

#include "Runtime/Player/Screen/ScreenManager.h"

class ScreenManagerLinux : public ScreenManager
{
public:
    ScreenManagerLinux(int nativeWidth = 1024, int nativeHeight = 768);

    bool SetResolution(int width, int height, bool fullscreen, int refreshRate) override;
    Resolution GetCurrentResolution() const override { return Resolution{GetWidth(), GetHeight(), 60}; }
    int GetSleepTimeout() const override { return m_SleepTimeout; }
    void SetSleepTimeout(int timeout) override { m_SleepTimeout = timeout; }
    void SetScreenOrientation(int orientation) override;

    int GetNativeWidth() const { return m_NativeWidth; }
    int GetNativeHeight() const { return m_NativeHeight; }

private:
    int m_NativeWidth;
    int m_NativeHeight;
    int m_SleepTimeout;
};

// Makes the engine create this screen manager at start-up and send rotation requests to the
// shell's device orientation.
void InstallLinuxScreenPlatform();
