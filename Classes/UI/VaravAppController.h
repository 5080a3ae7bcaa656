#pragma once
// The application delegate the program starts with: it builds the window and the view hierarchy
// at launch, starts the engine without graphics at launch and with graphics on the run-loop turn
// after the first activation, shows the game view and drives the frames, pauses and resumes the
// engine as the application resigns and regains activity, and shuts it down at termination.
// Main thread.

#include <string>

#include "Platform/HostKit/Application.h"
#include "Platform/HostKit/RunLoop.h"

struct VaravView
{
    int width = 0;
    int height = 0;
    float contentScaleFactor = 1.0f;
    int autoresizingMask = 0;
};

struct VaravDefaultViewController
{
    VaravView* view = nullptr;
    bool wantsFullScreenLayout = false;
    // The system's interface orientation, 1-4.
    int interfaceOrientation = 1;
};

struct ShellWindow
{
    VaravView* rootView = nullptr;
    VaravDefaultViewController* rootViewController = nullptr;
    bool keyAndVisible = false;
};

struct DisplayConnection
{
    ShellWindow* window = nullptr;
};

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
    void DidReceiveLocalNotification(const ShellDictionary& notification);
    void DidReceiveRemoteNotification(const ShellDictionary& userInfo);
    void DidRegisterForRemoteNotifications(const std::string& deviceToken);
    void DidFailToRegisterForRemoteNotifications(const std::string& error);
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
    VaravView* rootView() const { return _rootView; }
    VaravDefaultViewController* rootViewController() const { return _rootController; }
    DisplayConnection* mainDisplay() const { return _mainDisplay; }

    // How many frames the process runs before it terminates; 0 for no limit.
    void SetFrameLimit(int frames, bool paced);
    int FramesRun() const { return m_FramesRun; }

protected:
    VaravView* _varavView = nullptr;
    HostRunLoop::TimerId _displayLink = 0;
    ShellWindow* _window = nullptr;
    VaravView* _rootView = nullptr;
    VaravDefaultViewController* _rootController = nullptr;
    DisplayConnection* _mainDisplay = nullptr;
    void* _renderDelegate = nullptr;
    HostRunLoop::TimerId _varavDisplayLink = 0;

private:
    void Tick();
    void ScheduleNextFrame();

    int m_FrameLimit = 0;
    bool m_NoFrames = false;
    bool m_Paced = true;
    int m_FramesRun = 0;
    bool m_FrameScheduled = false;
    double m_NextFrameSeconds = 0.0;
};

// Shell-wide state the controller keeps.
bool IsEngineStarted();
bool IsApplicationInactive();
bool IsFirstFrameInProgress();
// Between tests: back to not started, active.
void ResetShellLifecycleState();

// Through the running application's delegate; null when it is no VaravAppController.
VaravAppController* GetAppController();
VaravView* GetVaravViewForShell();
VaravDefaultViewController* GetRootViewControllerForShell();
ShellWindow* GetMainDisplayWindowForShell();

void RegisterVaravAppControllerClass();
