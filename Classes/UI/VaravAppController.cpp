#include "Classes/UI/VaravAppController.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "Classes/EngineInterface.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/HostKit/Log.h"
#include "Platform/HostKit/NotificationCenter.h"
#include "Platform/Shell/DisplayLink.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
const int kDefaultFrameCount = 60;
bool gEngineStarted = false;
bool gApplicationInactive = false;
bool gFirstFrameInProgress = false;

const char* const kViewHandlingSource = "Classes/UI/VaravAppController+ViewHandling";

void ShellAssert(bool condition, const char* message)
{
    if (condition)
        return;
    HostLog("*** Assertion failure in -[VaravAppController createViewHierarchy], %s", kViewHandlingSource);
    throw std::logic_error(message);
}

// Written whether or not the console hook is installed, and in order with the console lines.
void Say(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}

int ClampedOrientation(int orientation) { return orientation >= 1 && orientation <= 4 ? orientation : 1; }

double NowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void RealShutdown() { ShutdownPlayerFromShell(); }

VaravAppControllerEngine gEngine = {
    &InitPlayerNoGraphics, &InitPlayerGraphics, &UpdateDisplayListInEngine, &LoadFirstLevelFromShell,
    &PlayerLoopTick,       &SetPlayerPausedFromShell, &RealShutdown,        &GetDisplayLinkFrameRate,
};
}

VaravAppControllerEngine& GetVaravAppControllerEngine() { return gEngine; }

bool IsEngineStarted() { return gEngineStarted; }
bool IsApplicationInactive() { return gApplicationInactive; }
bool IsFirstFrameInProgress() { return gFirstFrameInProgress; }

void ResetShellLifecycleState()
{
    gEngineStarted = false;
    gApplicationInactive = false;
    gFirstFrameInProgress = false;
}

VaravAppController::VaravAppController() = default;

VaravAppController::~VaravAppController()
{
    releaseViewHierarchy();
    HostRunLoop::RemoveTimer(_displayLink);
    delete _rootController;
    if (_rootView != _varavView)
        delete _rootView;
    delete _varavView;
    delete _window;
    delete _mainDisplay;
}

bool VaravAppController::DidFinishLaunching(const ShellDictionary& launchOptions)
{
    Say("-> applicationDidFinishLaunching()");
    if (HasCommandLineArgument("frames"))
    {
        const long frames = StringToInt(GetCommandLineValue("frames"));
        m_FrameLimit = frames > 0 ? static_cast<int>(frames) : 0;
        m_NoFrames = frames <= 0;
    }
    else
        m_FrameLimit = kDefaultFrameCount;
    m_Paced = !HasCommandLineArgument("nopacing");
    // The main display: its connection, its window, and the game view it asks for.
    _mainDisplay = new DisplayConnection();
    _mainDisplay->window = new ShellWindow();
    initVaravView();
    _window = _mainDisplay->window;
    createViewHierarchy();
    preStartVarav();
    gEngine.initPlayerNoGraphics(GetBundlePath());
    return true;
}

void VaravAppController::createViewHierarchy()
{
    ShellAssert(_varavView != nullptr, "_varavView should be inited at this point");
    ShellAssert(_window != nullptr, "_window should be inited at this point");
    createViewHierarchyImpl();
    ShellAssert(_rootView != nullptr, "createViewHierarchyImpl must assign _rootView");
    ShellAssert(_rootController != nullptr, "createViewHierarchyImpl must assign _rootController");
    _rootView->contentScaleFactor = 1.0f;
    _rootView->autoresizingMask = 18;
    _rootController->wantsFullScreenLayout = true;
    _rootController->view = _rootView;
    _window->keyAndVisible = true;
    // The launch image covers the window until the game view is shown.
    ShowSplashScreen(_rootController->interfaceOrientation);
    ShowActivityIndicatorOnSplash();
}

void VaravAppController::createViewHierarchyImpl()
{
    _rootView = _varavView;
    _rootController = new VaravDefaultViewController();
}

void VaravAppController::releaseViewHierarchy() {}

void VaravAppController::initVaravView() { _varavView = initVaravViewImpl(); }

VaravView* VaravAppController::initVaravViewImpl()
{
    VaravView* view = new VaravView();
    view->contentScaleFactor = 1.0f;
    view->autoresizingMask = 18;
    return view;
}

void VaravAppController::DidBecomeActive()
{
    Say("-> applicationDidBecomeActive()");
    if (!gEngineStarted)
        HostRunLoop::PerformAfterDelay([this] { startVarav(); }, 0.0);
    else if (gApplicationInactive)
        gEngine.setPlayerPaused(false);
    gApplicationInactive = false;
}

void VaravAppController::startVarav()
{
    // A second activation before the first start ran schedules it once more.
    if (gEngineStarted)
        return;
    gEngine.initPlayerGraphics();
    callbackGfxInited();
    gEngine.updateDisplayList();
    updateOrientationFromController(_rootController);
    gEngine.loadFirstLevel();
    showGameUI();
    createDisplayLink();
}

void VaravAppController::showGameUI()
{
    updateOrientationFromController(_rootController);
    _window->rootView = _rootView;
    _window->rootViewController = _rootController;
    HideActivityIndicator();
    HideSplashScreen();
    gEngineStarted = true;
    gFirstFrameInProgress = true;
    Tick();
    gFirstFrameInProgress = false;
    repaint();
}

void VaravAppController::updateOrientationFromController(const VaravDefaultViewController* controller)
{
    const int orientation = ClampedOrientation(controller != nullptr ? controller->interfaceOrientation : 1);
    SetCurrentOrientationFromShell(orientation);
    orientVarav(orientation);
}

void VaravAppController::orientVarav(int orientation)
{
    if (gEngineStarted)
        FinishGfxDeviceRendering();
    onForcedOrientation(orientation);
}

void VaravAppController::onForcedOrientation(int orientation)
{
    if (_rootController != nullptr)
        _rootController->interfaceOrientation = ClampedOrientation(orientation);
}

void VaravAppController::SetFrameLimit(int frames, bool paced)
{
    m_FrameLimit = frames;
    m_Paced = paced;
}

void VaravAppController::createDisplayLink()
{
    m_NextFrameSeconds = NowSeconds();
    ScheduleNextFrame();
}

void VaravAppController::ScheduleNextFrame()
{
    if (m_FrameScheduled)
        return;
    // Frames come from the run loop at the delegate's frame rate, read anew for every frame so a
    // script's change of the target rate takes effect at once.
    double delay = 0.0;
    if (m_Paced)
    {
        const int rate = gEngine.frameRate();
        m_NextFrameSeconds += 1.0 / (rate > 0 ? rate : 60);
        delay = m_NextFrameSeconds - NowSeconds();
    }
    m_FrameScheduled = true;
    HostRunLoop::PerformAfterDelay([this] {
        m_FrameScheduled = false;
        repaintDisplayLink();
    }, delay);
}

void VaravAppController::repaintDisplayLink()
{
    // While inactive the ticks do nothing.
    if (!gApplicationInactive && gEngineStarted)
        Tick();
    if (!gEngineStarted || m_FrameLimit == 0 || m_FramesRun >= m_FrameLimit)
        return;
    ScheduleNextFrame();
}

void VaravAppController::Tick()
{
    if (m_NoFrames)
    {
        m_NoFrames = false;
        ConsolePrintf("Ran 0 frames, 0.000 s of game time\n");
        HostRunLoop::PerformAfterDelay(&ShellApplicationTerminate, 0.0);
        return;
    }
    if (m_FrameLimit > 0 && m_FramesRun >= m_FrameLimit)
        return;
    gEngine.playerLoopTick();
    ++m_FramesRun;
    if (m_FrameLimit > 0 && m_FramesRun == m_FrameLimit)
    {
        ConsolePrintf("Ran %d frames, %.3f s of game time\n", m_FramesRun,
                      GetTimeManagerPtr() != nullptr ? GetTimeManagerPtr()->GetCurTime() : 0.0);
        HostRunLoop::PerformAfterDelay(&ShellApplicationTerminate, 0.0);
    }
}

// Presentation: the offscreen main display has nothing to show.
void VaravAppController::repaint() {}

void VaravAppController::callbackGfxInited() { shouldAttachRenderDelegate(); }
void VaravAppController::callbackPresent(const void* frameStats) {}
void VaravAppController::callbackFramerateChange(int rate) {}

void VaravAppController::WillResignActive()
{
    Say("-> applicationWillResignActive()");
    if (gEngineStarted)
        gEngine.setPlayerPaused(true);
    gApplicationInactive = true;
}

void VaravAppController::DidEnterBackground() { Say("-> applicationDidEnterBackground()"); }
void VaravAppController::WillEnterForeground() { Say("-> applicationWillEnterForeground()"); }
void VaravAppController::DidReceiveMemoryWarning() { Say("WARNING -> applicationDidReceiveMemoryWarning()"); }

void VaravAppController::WillTerminate()
{
    Say("-> applicationWillTerminate()");
    gEngine.shutdownPlayer();
}

bool VaravAppController::OpenURL(const std::string* url, const std::string* sourceApplication, const std::string* annotation)
{
    ShellDictionary info;
    if (url != nullptr)
        info["url"] = *url;
    if (sourceApplication != nullptr)
        info["sourceApplication"] = *sourceApplication;
    if (annotation != nullptr)
        info["annotation"] = *annotation;
    HostNotificationCenter::Post("kVaravOnOpenURL", this, info);
    return true;
}

void VaravAppController::DidReceiveLocalNotification(const ShellDictionary& notification)
{
    HostNotificationCenter::Post("kVaravDidReceiveLocalNotification", this, notification);
}

void VaravAppController::DidReceiveRemoteNotification(const ShellDictionary& userInfo)
{
    HostNotificationCenter::Post("kVaravDidReceiveRemoteNotification", this, userInfo);
}

void VaravAppController::DidRegisterForRemoteNotifications(const std::string& deviceToken)
{
    HostNotificationCenter::Post("kVaravDidRegisterForRemoteNotificationsWithDeviceToken", this,
                                 ShellDictionary{{"deviceToken", deviceToken}});
}

void VaravAppController::DidFailToRegisterForRemoteNotifications(const std::string& error)
{
    HostNotificationCenter::Post("kVaravDidFailToRegisterForRemoteNotificationsWithError", this,
                                 ShellDictionary{{"error", error}});
}

VaravAppController* GetAppController() { return dynamic_cast<VaravAppController*>(GetShellApplicationDelegate()); }

VaravView* GetVaravViewForShell() { return GetAppController() != nullptr ? GetAppController()->varavView() : nullptr; }

VaravDefaultViewController* GetRootViewControllerForShell()
{
    return GetAppController() != nullptr ? GetAppController()->rootViewController() : nullptr;
}

ShellWindow* GetMainDisplayWindowForShell() { return GetAppController() != nullptr ? GetAppController()->window() : nullptr; }

void RegisterVaravAppControllerClass()
{
    RegisterShellDelegateClass("VaravAppController", [] { return std::make_unique<VaravAppController>(); });
}
