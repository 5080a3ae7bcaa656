#pragma once
// The engine's view of the display: size, full-screen state, orientation and the orientations the
// device may rotate to, and the pointer state. Resolution and full-screen requests are stored and
// applied once at the end of the frame, so a frame is never resized half-way. One process-wide
// instance of the platform's subclass (see ScreenPlatform), made at engine start-up. Main thread.

#include <vector>

struct Resolution
{
    int width;
    int height;
    int refreshRate;
};

class ScreenManager
{
public:
    enum AutorotationBits
    {
        kAutorotateToPortrait = 1,
        kAutorotateToPortraitUpsideDown = 2,
        kAutorotateToLandscapeLeft = 4,
        kAutorotateToLandscapeRight = 8
    };

    ScreenManager();
    virtual ~ScreenManager();

    virtual void ApplyRequests();
    // The base has no display to change.
    virtual bool SetResolution(int width, int height, bool fullscreen, int refreshRate) { return false; }
    virtual std::vector<Resolution> GetResolutions() const { return std::vector<Resolution>(); }
    virtual Resolution GetCurrentResolution() const { return Resolution{GetWidth(), GetHeight(), 0}; }
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool show) {}
    virtual bool GetLockCursor() const { return false; }
    virtual void SetLockCursor(bool lock) {}
    virtual int GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int timeout) {}
    virtual bool GetCursorInside() const { return m_CursorInside; }
    virtual void SetCursorInside(bool inside);
    virtual int GetWidth() const { return m_Width; }
    virtual int GetHeight() const { return m_Height; }
    virtual float GetDPI() const { return 0.0f; }
    virtual bool GetIsFullscreen() const { return m_IsFullscreen; }
    virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    virtual void SetSize(float width, float height);
    virtual void SetAllowedAutorotation(int bits, bool enable);

    void RequestResolution(int width, int height, int fullscreen, int refreshRate);
    void RequestFullscreen(int fullscreen);
    void SetFullscreen(bool fullscreen);
    void SetCursorLockAllowed(bool allowed);
    bool GetCursorLockAllowed() const { return m_AllowCursorLock; }
    void InitAutorotationFromPlayerSettings();
    // Player settings' default orientation 0, 1, 2, 3 becomes orientation code 1, 2, 4, 3; any other
    // setting (automatic rotation) leaves the request as it was.
    void SetOrientationFromSetting(int setting);

    int GetAllowedAutorotation() const { return m_AllowedAutorotation; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    void SetRequestedOrientation(int orientation) { m_RequestedOrientation = orientation; }
    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    int GetRequestedFullscreen() const { return m_RequestedFullscreen; }
    int GetRequestedRefreshRate() const { return m_RequestedRefreshRate; }

protected:
    int m_RequestedWidth;
    int m_RequestedHeight;
    int m_RequestedFullscreen;
    int m_RequestedRefreshRate;
    bool m_AllowCursorLock;
    bool m_CursorInside;
    bool m_IsFullscreen;
    int m_Width;
    int m_Height;
    int m_AllowedAutorotation;
    int m_ScreenOrientation;
    int m_RequestedOrientation;
};

// What the shell gives the engine for the display: the platform's screen manager, made at engine
// start-up, and the device's rotation towards an orientation that became allowed. Until the shell
// installs one the engine makes the base manager and asks nothing of the device.
struct ScreenPlatform
{
    ScreenManager* (*createScreenManager)();
    void (*attemptOrientationRotation)();
};
void SetScreenPlatform(const ScreenPlatform& platform);

ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerPtr();
// The installed platform's manager, or the base one.
void CreateScreenManager();
void DestroyScreenManager();
// Replaces the process-wide instance (which is destroyed) with one the caller made, or none.
void SetScreenManager(ScreenManager* manager);
