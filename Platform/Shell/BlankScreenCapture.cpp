#include "Platform/Shell/BlankScreenCapture.h"

#include <cstring>

#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Screenshot.h"

namespace
{
void ScreenRect(int& x, int& y, int& width, int& height)
{
    x = 0;
    y = 0;
    const ScreenManager* screen = GetScreenManagerPtr();
    width = screen != nullptr ? screen->GetWidth() : 0;
    height = screen != nullptr ? screen->GetHeight() : 0;
}

bool ReadBlackFrame(int, int, int width, int height, uint8_t* rgba)
{
    const size_t count = size_t(width) * size_t(height);
    std::memset(rgba, 0, count * 4);
    for (size_t i = 0; i < count; ++i)
        rgba[i * 4 + 3] = 255;
    return true;
}

// Every offset render of a super-sized capture shows the same black frame.
void NoSuperSize(int) {}
void NoOffsetRender(float, float) {}
void NoSuperSizeEnd() {}
} // namespace

void InstallBlankScreenCapture()
{
    SetScreenshotServices(ScreenshotServices{&ScreenRect, &ReadBlackFrame, &NoSuperSize, &NoOffsetRender, &NoSuperSizeEnd});
}

void CaptureScreenshotAfterFrame()
{
    if (HasPendingScreenshot())
        CapturePendingScreenshot();
}
