#pragma once
// The application delegate the program starts with: it builds the window and the view hierarchy
// at launch, starts the engine without graphics at launch and with graphics on the run-loop turn
// after the first activation, shows the game view and drives the frames, pauses and resumes the
// engine as the application resigns and regains activity, and shuts it down at termination.
// Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/HostKit/Application.h"
#include "Platform/HostKit/RunLoop.h"
#include "Platform/Notifications/LocalNotification.h"
#include "Platform/Notifications/PlatformValue.h"

class DisplayConnection;
class HostDisplayLink;
class UIView;
class VaravDefaultViewController;
class VaravView;
struct ShellWindow;

// The engine steps the controller takes; the real ones unless a test puts others in their place.
struct VaravAppControllerEngine
{
    void (*initPlayerNoGraphics)(const std::string& bundlePath);
    void (*initPlayerGraphics)();
    void (*updateDisplayList)();
    void (*loadFirstLevel)();
    int (*playerLoopTick)();
    void (*setPlayerPaused)(bool paused);
    void (*shutdownPlayer)();
    int (*frameRate)();
};
VaravAppControllerEngine& GetVaravAppControllerEngine();

class VaravAppController : public ShellApplicationDelegate
{
public:
    VaravAppController();
    ~VaravAppController() override;

    bool DidFinishLaunching(const ShellDictionary& launchOptions) override;
    void DidBecomeActive() override;
    void WillResignActive() override;
    void DidEnterBackground() override;
    void WillEnterForeground() override;
    void DidReceiveMemoryWarning() override;
    void WillTerminate() override;
    bool OpenURL(const std::string* url, const std::string* sourceApplication, const std::string* annotation) override;
    // The system's notification events: each posts its notification (carrying the notification,
    // dictionary, token or error as its item), then hands a copy to the engine.
    void DidReceiveLocalNotification(LocalNotificationHandle notification);
    void DidReceiveRemoteNotification(const PlatformValue& userInfo);
    void DidRegisterForRemoteNotifications(const std::vector<uint8_t>& deviceToken);
    // The error's localized description; none when it has none.
    void DidFailToRegisterForRemoteNotifications(const std::optional<std::string>& error);
    int SupportedInterfaceOrientationsForWindow(const ShellWindow* window) const { return 30; }

    void startVarav();
    void preStartVarav() {}
    void shouldAttachRenderDelegate() {}
    void createViewHierarchy();
    virtual void createViewHierarchyImpl();
    void releaseViewHierarchy();
    void initVaravView();
    VaravView* initVaravViewImpl();
    void showGameUI();
    void orientVarav(int orientation);
    void onForcedOrientation(int orientation);
    void updateOrientationFromController(const VaravDefaultViewController* controller);
    void createDisplayLink();
    void repaintDisplayLink();
    void repaint();
    void callbackGfxInited();
    void callbackPresent(const void* frameStats);
    void callbackFramerateChange(int rate);

    ShellWindow* window() const { return _window; }
    VaravView* varavView() const { return _varavView; }
    UIView* rootView() const { return _rootView; }
    VaravDefaultViewController* rootViewController() const { return _rootController; }
    DisplayConnection* mainDisplay() const { return _mainDisplay; }
    HostDisplayLink* varavDisplayLink() const { return _displayLink.get(); }

    // How many frames the process runs before it terminates; 0 for no limit.
    void SetFrameLimit(int frames, bool paced);
    int FramesRun() const { return m_FramesRun; }
    // From within a frame: the next frame is the run's last (a limit that ends it sooner stays).
    void EndRunAfterNextFrame();

protected:
    VaravView* _varavView = nullptr;
    std::unique_ptr<HostDisplayLink> _displayLink;
    ShellWindow* _window = nullptr;
    UIView* _rootView = nullptr;
    VaravDefaultViewController* _rootController = nullptr;
    DisplayConnection* _mainDisplay = nullptr;

private:
    // One engine frame, counted against the frame limit; the process terminates after the last.
    void RunEngineFrame();
    // Without pacing the link is refreshed on every run-loop turn instead of by its timer.
    void ScheduleUnpacedRefresh();

    int m_FrameLimit = 0;
    bool m_NoFrames = false;
    bool m_Paced = true;
    int m_FramesRun = 0;
    bool m_RefreshScheduled = false;
    // The launch made the keyboard's instance; it goes with this controller.
    bool m_MadeKeyboard = false;
};

// The link's interval from the engine's target frame rate when the link is made: no target (0 or
// less) runs at 30 frames a second, above 60 at 60; and when a script changes it later: 0 or less
// runs at 60. Both truncate 60 / rate.
int DisplayLinkIntervalAtStart(int targetFrameRate);
int DisplayLinkIntervalForRateChange(int framesPerSecond);

// Shell-wide state the controller keeps.
bool IsEngineStarted();
bool IsApplicationInactive();
bool IsFirstFrameInProgress();
void SetFirstFrameInProgress(bool inProgress);
// Set once the graphics device exists and the controller was told.
bool IsGraphicsInitialized();
// Between tests: back to not started, active.
void ResetShellLifecycleState();

// The controller that runs (the last one made and not yet destroyed); null without one.
VaravAppController* GetAppController();
VaravView* GetVaravViewForShell();
VaravDefaultViewController* GetRootViewControllerForShell();
ShellWindow* GetMainDisplayWindowForShell();

void RegisterVaravAppControllerClass();
