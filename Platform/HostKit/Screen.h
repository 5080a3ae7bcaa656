#pragma once
// The screens of the host: the main screen, whose bounds (in points) and scale are settings
// (640 x 480 at scale 1 unless set), and external screens that tests connect and disconnect.
// Connecting posts "UIScreenDidConnectNotification" and disconnecting
// "UIScreenDidDisconnectNotification", each with the screen as the notification's object; a
// disconnected screen lives until its notification has been handled. Main thread.

#include <vector>

struct HostScreen
{
    float boundsWidth = 0.0f;
    float boundsHeight = 0.0f;
    float scale = 1.0f;

    // The size of the screen's current mode in pixels.
    int PixelWidth() const;
    int PixelHeight() const;
};

HostScreen* GetMainScreen();
// The main screen first, then the external ones in the order they connected.
const std::vector<HostScreen*>& GetScreens();
void SetMainScreenBounds(float width, float height);
void SetMainScreenScale(float scale);

HostScreen* ConnectExternalScreen(float width, float height, float scale);
void DisconnectExternalScreen(HostScreen* screen);
