/*
 * Keeps one list of screens, the static main screen first and heap-allocated external ones after
 * it. The list is changed before a notification is posted, so a handler that calls GetScreens sees
 * the new state.
 */
#include "Platform/HostKit/Screen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Platform/HostKit/NotificationCenter.h"

namespace
{
HostScreen gMainScreen = {640.0f, 480.0f, 1.0f};

std::vector<HostScreen*>& Screens()
{
    static std::vector<HostScreen*> screens = {&gMainScreen};
    return screens;
}
}

int HostScreen::PixelWidth() const
{
    // Rounded to the nearest pixel, not cut off: 100.5 points at scale 1.5 are 150.75, so 151.
    return static_cast<int>(std::lround(boundsWidth * scale));
}

int HostScreen::PixelHeight() const
{
    return static_cast<int>(std::lround(boundsHeight * scale));
}

HostScreen* GetMainScreen() { return &gMainScreen; }
const std::vector<HostScreen*>& GetScreens() { return Screens(); }

void SetMainScreenBounds(float width, float height)
{
    gMainScreen.boundsWidth = width;
    gMainScreen.boundsHeight = height;
}

void SetMainScreenScale(float scale) { gMainScreen.scale = scale; }

HostScreen* ConnectExternalScreen(float width, float height, float scale)
{
    HostScreen* screen = new HostScreen{width, height, scale};
    Screens().push_back(screen);
    HostNotificationCenter::Post("UIScreenDidConnectNotification", screen);
    return screen;
}

void DisconnectExternalScreen(HostScreen* screen)
{
    std::vector<HostScreen*>& screens = Screens();
    auto found = std::find(screens.begin(), screens.end(), screen);
    // The main screen is not on the heap and must never reach the delete below; an unlisted
    // pointer, null included, is ignored.
    if (screen == &gMainScreen || found == screens.end())
        return;
    screens.erase(found);
    std::unique_ptr<HostScreen> gone(screen);
    HostNotificationCenter::Post("UIScreenDidDisconnectNotification", screen);
}
