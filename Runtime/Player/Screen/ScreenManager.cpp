#include "Runtime/Player/Screen/ScreenManager.h"

#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
ScreenManager* gScreenManager = nullptr;
ScreenPlatform gPlatform = {};
}

void SetScreenPlatform(const ScreenPlatform& platform)
{
    gPlatform = platform;
}

ScreenManager::ScreenManager()
    : m_RequestedWidth(-1),
      m_RequestedHeight(-1),
      m_RequestedFullscreen(-1),
      m_RequestedRefreshRate(-1),
      m_AllowCursorLock(true),
      m_CursorInside(false),
      m_IsFullscreen(false),
      m_Width(0),
      m_Height(0),
      m_AllowedAutorotation(0),
      m_ScreenOrientation(1),
      m_RequestedOrientation(0)
{
}

ScreenManager::~ScreenManager() = default;

void ScreenManager::ApplyRequests()
{
    if (m_RequestedWidth != -1 && m_RequestedHeight != -1)
    {
        // The resolution request carries the full-screen request with it.
        SetResolution(m_RequestedWidth, m_RequestedHeight, m_RequestedFullscreen == 1, m_RequestedRefreshRate);
        m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = -1;
    }
    if (m_RequestedFullscreen != -1)
    {
        SetFullscreen(m_RequestedFullscreen != 0);
        m_RequestedFullscreen = -1;
    }
}

void ScreenManager::SetCursorInside(bool inside)
{
    m_CursorInside = inside;
    SetShowCursor(GetShowCursor());
}

// Rounded to the nearest pixel. A negative, huge or non-number size has no pixel count; it is held
// to the range an int can carry instead of being converted out of range.
static int RoundToPixels(float size)
{
    const float rounded = size + 0.5f;
    if (!(rounded >= 0.0f))
        return 0;
    if (rounded >= 2147483520.0f)
        return 2147483520;
    return static_cast<int>(static_cast<unsigned>(rounded));
}

void ScreenManager::SetSize(float width, float height)
{
    m_Width = RoundToPixels(width);
    m_Height = RoundToPixels(height);
}

void ScreenManager::SetAllowedAutorotation(int bits, bool enable)
{
    if (enable)
        m_AllowedAutorotation |= bits;
    else
        m_AllowedAutorotation &= ~bits;
    if (gPlatform.attemptOrientationRotation != nullptr)
        gPlatform.attemptOrientationRotation();
}

void ScreenManager::RequestResolution(int width, int height, int fullscreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen;
    m_RequestedRefreshRate = refreshRate;
}

void ScreenManager::RequestFullscreen(int fullscreen)
{
    m_RequestedFullscreen = fullscreen;
}

void ScreenManager::SetFullscreen(bool fullscreen)
{
    if (fullscreen != GetIsFullscreen())
        SetResolution(GetWidth(), GetHeight(), fullscreen, 0);
}

void ScreenManager::SetCursorLockAllowed(bool allowed)
{
    m_AllowCursorLock = allowed;
    if (!allowed)
        SetLockCursor(false);
}

void ScreenManager::InitAutorotationFromPlayerSettings()
{
    const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    if (settings == nullptr)
        return;
    SetAllowedAutorotation(kAutorotateToPortrait, settings->GetAutorotationAllowed(0));
    SetAllowedAutorotation(kAutorotateToPortraitUpsideDown, settings->GetAutorotationAllowed(1));
    SetAllowedAutorotation(kAutorotateToLandscapeRight, settings->GetAutorotationAllowed(2));
    SetAllowedAutorotation(kAutorotateToLandscapeLeft, settings->GetAutorotationAllowed(3));
}

void ScreenManager::SetOrientationFromSetting(int setting)
{
    static const int kOrientationCodes[] = {1, 2, 4, 3};
    if (setting >= 0 && setting <= 3)
        m_RequestedOrientation = kOrientationCodes[setting];
}

ScreenManager* GetScreenManagerPtr()
{
    return gScreenManager;
}

ScreenManager& GetScreenManager()
{
    return *gScreenManager;
}

void CreateScreenManager()
{
    SetScreenManager(gPlatform.createScreenManager != nullptr ? gPlatform.createScreenManager() : new ScreenManager());
}

void DestroyScreenManager()
{
    SetScreenManager(nullptr);
}

void SetScreenManager(ScreenManager* manager)
{
    if (gScreenManager == manager)
        return;
    delete gScreenManager;
    gScreenManager = manager;
}
