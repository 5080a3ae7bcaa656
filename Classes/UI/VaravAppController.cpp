/*
 * Carries the application's life-cycle events through to the engine. Launch builds the display,
 * window and views and starts the engine without graphics; the first activation queues startVarav,
 * which starts graphics, loads the first level, shows the game view and makes the display link.
 * From then on a link tick goes through repaintDisplayLink and repaint to RunEngineFrame, and the
 * engine's present comes back through callbackPresent. The flags below decide which of these steps
 * may act, and gAppController lets plain function pointers reach the object. Engine steps go
 * through the gEngine table.
 */
#include "Classes/UI/VaravAppController.h"

#include <cstdio>
#include <stdexcept>

#include "Classes/EngineInterface.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/WindowInput.h"
#include "Classes/Varav/FullScreenVideoPlayer.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/UI/VaravView.h"
#include "Classes/UI/VaravViewController.h"
#include "Classes/Varav/DisplayManager.h"
#include "Classes/Varav/GlesHelper.h"
#include "Platform/EAGL/EAGL.h"
#include "Platform/HostKit/DisplayLink.h"
#include "Platform/HostKit/Log.h"
#include "Platform/HostKit/NotificationCenter.h"
#include "Platform/HostKit/Screen.h"
#include "Platform/HostKit/SystemVersion.h"
#include "Runtime/Player/Screenshot.h"
#include "Platform/Shell/ApplicationDelegate.h"
#include "Platform/Shell/DeviceOrientation.h"
#include "Classes/Host/DisplayLink.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// Frame limit of a run whose command line has no "frames" argument; reaching it schedules
// termination.
const int kDefaultFrameCount = 60;
// Set in showGameUI just before the first frame. It stops a second start, and ticks, pausing and
// the render finish in orientVarav wait for it.
bool gEngineStarted = false;
// Set on resigning, even before the engine has started, and cleared on activation. Meanwhile ticks
// and presents are dropped.
bool gApplicationInactive = false;
// True around the direct RunEngineFrame call in showGameUI, so that callbackPresent drops that
// frame's present.
bool gFirstFrameInProgress = false;
bool gGraphicsInitialized = false;
VaravAppController* gAppController = nullptr;

const char* const kViewHandlingSource = "Classes/UI/VaravAppController+ViewHandling";

// Logs, then throws. The log line names createViewHierarchy whatever the caller, so a check
// elsewhere would be reported under the wrong method.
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

// The display manager's factory for the main view. Through it _varavView is set while
// DidFinishLaunching is still creating the display's view, ahead of createViewHierarchy.
UIView* MakeMainViewOfController()
{
    if (gAppController == nullptr)
        return nullptr;
    gAppController->initVaravView();
    return gAppController->varavView();
}

void FramerateChanged(int rate)
{
    if (gAppController != nullptr)
        gAppController->callbackFramerateChange(rate);
}

void PresentToShell()
{
    if (gAppController != nullptr)
        gAppController->callbackPresent(nullptr);
}

// A device rotation that comes before createViewHierarchy has made the root controller is ignored.
void AttemptRotation()
{
    if (gAppController != nullptr && gAppController->rootViewController() != nullptr)
        gAppController->rootViewController()->attemptRotationToDeviceOrientation();
}

void RealShutdown() { ShutdownPlayerFromShell(); }

// Filled by position, so the order must be that of the struct's fields. Several entries share the
// type void(), and swapping two of those would still compile.
VaravAppControllerEngine gEngine = {
    &InitPlayerNoGraphics, &InitPlayerGraphics, &UpdateDisplayListInEngine, &LoadFirstLevelFromShell,
    &PlayerLoopTick,       &SetPlayerPausedFromShell, &RealShutdown,        &GetDisplayLinkFrameRate,
};
}

VaravAppControllerEngine& GetVaravAppControllerEngine() { return gEngine; }

bool IsEngineStarted() { return gEngineStarted; }
bool IsApplicationInactive() { return gApplicationInactive; }
bool IsFirstFrameInProgress() { return gFirstFrameInProgress; }
void SetFirstFrameInProgress(bool inProgress) { gFirstFrameInProgress = inProgress; }
bool IsGraphicsInitialized() { return gGraphicsInitialized; }

// Clears the four flags and leaves gAppController and the engine table as they are.
void ResetShellLifecycleState()
{
    gEngineStarted = false;
    gApplicationInactive = false;
    gFirstFrameInProgress = false;
    gGraphicsInitialized = false;
}

// Clamping first keeps the rate within 1 to 60 and so the result within 60 to 1. A target of 0
// becomes 30 and gives 2; 25 gives 2.4, cut to 2; 45 gives 1.33, cut to 1; 120 becomes 60 and
// gives 1.
int DisplayLinkIntervalAtStart(int targetFrameRate)
{
    int rate = targetFrameRate;
    if (rate <= 0)
        rate = 30;
    if (rate > 60)
        rate = 60;
    return static_cast<int>(60.0 / static_cast<double>(static_cast<float>(rate)));
}

// Here the quotient is clamped instead of the rate: 20 gives 3, 40 gives 1.5, cut to 1, and 120
// gives 0.5, cut to 0 and raised to 1. A rate of 0 gives 1, where the interval at start would be
// 2.
int DisplayLinkIntervalForRateChange(int framesPerSecond)
{
    if (framesPerSecond <= 0)
        return 1;
    const int interval = static_cast<int>(60.0f / static_cast<float>(framesPerSecond));
    return interval < 1 ? 1 : interval;
}

// The handlers are plain functions that find the object through gAppController, so the newest
// controller receives the calls even while an older one still exists.
VaravAppController::VaravAppController()
{
    gAppController = this;
    SetAppDelegateFramerateChangeHandler(&FramerateChanged);
    SetShellPresentHandler(&PresentToShell);
    SetDeviceOrientationRotationHandler(&AttemptRotation);
}

// Input, keyboard and display link go before the views, so that nothing delivers events or ticks
// to views already deleted.
VaravAppController::~VaravAppController()
{
    StopWindowInput();
    if (m_MadeKeyboard)
        KeyboardDelegate::Destroy();
    releaseViewHierarchy();
    _displayLink.reset();
    // The display connections use the views and the contexts; they go first.
    if (_mainDisplay != nullptr)
        DisplayManager::Destroy();
    delete _rootController;
    // createViewHierarchyImpl here makes the game view the root view too; the test keeps that one
    // object from being deleted twice. An override with a separate root view gets both deleted.
    if (_rootView != _varavView)
        delete _rootView;
    delete _varavView;
    // If a newer controller has taken over, the handlers now serve it and must stay.
    if (gAppController == this)
    {
        gAppController = nullptr;
        SetAppDelegateFramerateChangeHandler(nullptr);
        SetShellPresentHandler(nullptr);
        SetDeviceOrientationRotationHandler(nullptr);
        DisplayManager::SetMainViewFactory(nullptr);
    }
}

bool VaravAppController::DidFinishLaunching(const ShellDictionary& launchOptions)
{
    Say("-> applicationDidFinishLaunching()");
    // The graphics start comes after the runtime's; the driver loads meanwhile.
    EAGLOpenDisplayAhead();
    // "frames" with 120 sets the limit to 120. Zero or less stores 0, which by itself would mean
    // no limit, so m_NoFrames is set to tell the two apart.
    if (HasCommandLineArgument("frames"))
    {
        const long frames = StringToInt(GetCommandLineValue("frames"));
        m_FrameLimit = frames > 0 ? static_cast<int>(frames) : 0;
        m_NoFrames = frames <= 0;
    }
    else
        m_FrameLimit = kDefaultFrameCount;
    m_Paced = !HasCommandLineArgument("nopacing");
    // The main display: its connection, its window, and the game view it asks this controller for.
    gAppController = this;
    // The factory has to be in place before createView, which gets the game view through it;
    // otherwise the first check in createViewHierarchy would throw.
    DisplayManager::SetMainViewFactory(&MakeMainViewOfController);
    DisplayManager::Initialize();
    _mainDisplay = DisplayManager::Instance().mainDisplay();
    _mainDisplay->createView(true, false);
    _window = _mainDisplay->window.get();
    // Window input is tied to the host's window, so without one it is not started.
    if (_window->hostWindow != nullptr)
        StartWindowInput();
    KeyboardDelegate::Initialize();
    m_MadeKeyboard = true;
    createViewHierarchy();
    preStartVarav();
    gEngine.initPlayerNoGraphics(GetBundlePath());
    return true;
}

// Needs _varavView and _window, both set by the display's createView. A failed check throws out of
// the launch.
void VaravAppController::createViewHierarchy()
{
    // The class gets its rotation and status-bar handling before createViewHierarchyImpl makes the
    // instance.
    ShellClass& controllerClass = GetVaravDefaultViewControllerClass();
    AddViewControllerRotationHandling(controllerClass, GetHostSystemVersion());
    AddStatusBarSupport(controllerClass);
    ShellAssert(_varavView != nullptr, "_varavView should be inited at this point");
    ShellAssert(_window != nullptr, "_window should be inited at this point");
    createViewHierarchyImpl();
    ShellAssert(_rootView != nullptr, "createViewHierarchyImpl must assign _rootView");
    ShellAssert(_rootController != nullptr, "createViewHierarchyImpl must assign _rootController");
    _rootView->SetContentScaleFactor(GetMainScreen()->scale);
    _rootView->autoresizingMask = 18;
    _rootController->wantsFullScreenLayout = true;
    _rootController->view = _rootView;
    _rootController->assignVaravView(_varavView);
    _window->keyAndVisible = true;
    // The launch image covers the window until the game view is shown.
    ShowSplashScreen(_rootController->interfaceOrientation);
    ShowActivityIndicatorOnSplash();
    // Animations stay off until showGameUI has run the opening frames, so the change from launch
    // image to game view is not animated.
    SetViewAnimationsEnabled(false);
}

// An override must assign both _rootView and _rootController, which createViewHierarchy checks
// right after. The controller deletes both in its destructor.
void VaravAppController::createViewHierarchyImpl()
{
    _rootView = _varavView;
    _rootController = new VaravDefaultViewController();
}

void VaravAppController::releaseViewHierarchy() {}

void VaravAppController::initVaravView()
{
    _varavView = initVaravViewImpl();
    // Touches of every source are measured in the game view.
    SetTouchGameView(_varavView->touchView());
}

VaravView* VaravAppController::initVaravViewImpl()
{
    const HostScreen* screen = GetMainScreen();
    VaravView* view = new VaravView(screen->boundsWidth, screen->boundsHeight);
    view->SetContentScaleFactor(screen->scale);
    view->autoresizingMask = 18;
    return view;
}

// Before the start, an activation queues startVarav for a later run-loop turn; afterwards it
// resumes the engine if the application had resigned. The inactive flag is cleared last because
// the resume test reads it.
void VaravAppController::DidBecomeActive()
{
    Say("-> applicationDidBecomeActive()");
    if (!gEngineStarted)
        HostRunLoop::PerformAfterDelay([this] { startVarav(); }, 0.0);
    else if (gApplicationInactive)
        gEngine.setPlayerPaused(false);
    gApplicationInactive = false;
}

// The order matters: graphics before the display list, orientation before the first level loads,
// and the link last, so that ticks begin once the game view is up.
void VaravAppController::startVarav()
{
    // A second activation before the first start ran schedules it once more.
    if (gEngineStarted)
        return;
    // The graphics start tells this controller that graphics are ready.
    gEngine.initPlayerGraphics();
    // callbackGfxInited sets this flag. When the graphics start did not call it, as a replaced
    // engine table may not, it is called here so that the surface still gets set up.
    if (!gGraphicsInitialized)
        callbackGfxInited();
    gEngine.updateDisplayList();
    updateOrientationFromController(_rootController);
    gEngine.loadFirstLevel();
    showGameUI();
    createDisplayLink();
}

// Runs up to two frames before the display link exists: one directly, with its present dropped,
// then one through repaint, whose present can reach the display. With a limit of 60, 58 are then
// left for the link.
void VaravAppController::showGameUI()
{
    updateOrientationFromController(_rootController);
    _varavView->recreateGLESSurface();
    _window->rootView = _rootView;
    _window->rootViewController = _rootController;
    HideActivityIndicator();
    HideSplashScreen();
    // Set after the orientation update above, which therefore skips FinishGfxDeviceRendering, and
    // before the first frame, so that a rotation from here on does finish rendering.
    gEngineStarted = true;
    gFirstFrameInProgress = true;
    RunEngineFrame();
    gFirstFrameInProgress = false;
    repaint();
    // The first frame compiles its own methods, the worker only those of the frames after it: in
    // the first frame the two would contend for the runtime's metadata, and the frame is the one
    // waited for most.
    StartCompilesAheadFromShell();
    SetViewAnimationsEnabled(true);
}

// Tells the engine first, then a render delegate that responds to the change, then the views.
// Without a controller the interface orientation counts as 1.
void VaravAppController::updateOrientationFromController(const VaravDefaultViewController* controller)
{
    const int orientation = ConvertToVaravScreenOrientation(controller != nullptr ? controller->interfaceOrientation : 1);
    SetCurrentOrientationFromShell(orientation);
    RenderPluginDelegate* delegate = GetShellRenderDelegate();
    if (delegate != nullptr && delegate->RespondsTo(kOnOrientationChange))
        delegate->onOrientationChange(orientation);
    orientVarav(orientation);
}

void VaravAppController::orientVarav(int orientation)
{
    // Once frames are being drawn, rendering must be finished before the views they draw into
    // change.
    if (gEngineStarted)
        FinishGfxDeviceRendering();
    KeyboardDelegate::StartReorientation();
    onForcedOrientation(orientation);
    KeyboardDelegate::FinishReorientation();
}

// The layout runs between the view's willRotateTo and didRotate, with the root controller already
// holding the new orientation, converted back to the platform's numbering.
void VaravAppController::onForcedOrientation(int orientation)
{
    if (_varavView != nullptr)
        _varavView->willRotateTo(orientation);
    if (_rootController != nullptr)
        _rootController->interfaceOrientation = ConvertToIosScreenOrientation(orientation);
    if (_rootView != nullptr)
        _rootView->layoutSubviews();
    if (_varavView != nullptr)
        _varavView->didRotate();
}

// The launch overwrites both values, so call this after it. The limit takes effect at the next
// frame, but pacing is read when the link is made, and changing it later does not switch a running
// link.
void VaravAppController::SetFrameLimit(int frames, bool paced)
{
    m_FrameLimit = frames;
    m_Paced = paced;
}

void VaravAppController::EndRunAfterNextFrame()
{
    // The frame running now is counted once it ends, so the next one is the second from here.
    const int last = m_FramesRun + 2;
    // Called during the tenth frame, m_FramesRun is 9 and last is 11, so frames 10 and 11 still
    // run. A limit of 60, or none, becomes 11; a limit of 10 stays.
    if (m_FrameLimit <= 0 || m_FrameLimit > last)
        m_FrameLimit = last;
}

void VaravAppController::createDisplayLink()
{
    const int interval = DisplayLinkIntervalAtStart(gEngine.frameRate());
    if (interval < 1)
    {
        HostLog("*** Assertion failure in -[VaravAppController createDisplayLink], Classes/VaravAppController+Rendering");
        throw std::logic_error("animationFrameInterval >= 1");
    }
    _displayLink = std::make_unique<HostDisplayLink>([this] { repaintDisplayLink(); });
    _displayLink->SetFrameInterval(interval);
    if (m_Paced)
        _displayLink->AddToRunLoop();
    else
        ScheduleUnpacedRefresh();
}

// Queues itself again after each refresh, and m_RefreshScheduled keeps that to one pending turn.
// The flag is cleared first in the callback, or the call at its end would be refused. The chain
// ends when the link is gone or the limit is reached.
void VaravAppController::ScheduleUnpacedRefresh()
{
    if (m_RefreshScheduled)
        return;
    m_RefreshScheduled = true;
    HostRunLoop::PerformAfterDelay([this] {
        m_RefreshScheduled = false;
        if (_displayLink == nullptr || (m_FrameLimit > 0 && m_FramesRun >= m_FrameLimit))
            return;
        _displayLink->Refresh();
        ScheduleUnpacedRefresh();
    }, 0.0);
}

void VaravAppController::repaintDisplayLink()
{
    // While inactive the ticks do nothing.
    if (gApplicationInactive || !gEngineStarted)
        return;
    repaint();
    DisplayManager::Instance().presentAllButMain();
    // The other displays have been presented by now, so the main surface is made the render target
    // again for whatever draws before the next tick.
    if (_mainDisplay != nullptr && _mainDisplay->surface.context != nullptr)
        SetRenderTargetToVaravBuffers(&_mainDisplay->surface);
}

void VaravAppController::repaint()
{
    EAGLContext* context = _mainDisplay != nullptr ? _mainDisplay->surface.context : nullptr;
    // The previous context comes back when the frame ends, also when it ends by an exception.
    EAGLCurrentContextScope scope(context != nullptr ? context : EAGLContext::CurrentContext());
    if (context != nullptr)
        SetRenderTargetToVaravBuffers(&_mainDisplay->surface);
    const int requested = GetRequestedOrientationForShell();
    // With the content at 1, a request of 3 rotates the views; 5, or anything else outside 1 to 4,
    // changes nothing. This comes before the surface check below, so a surface that the rotation
    // made outdated can be replaced before this frame draws.
    if (requested != 5 && _varavView != nullptr && requested != _varavView->contentOrientation() && requested >= 1 && requested <= 4)
        orientVarav(requested);
    if (_varavView != nullptr)
        _varavView->recreateGLESSurfaceIfNeeded();
    RunEngineFrame();
}

void VaravAppController::RunEngineFrame()
{
    if (m_NoFrames)
    {
        m_NoFrames = false;
        ConsolePrintf("Ran 0 frames, 0.000 s of game time\n");
        HostRunLoop::PerformAfterDelay(&ShellApplicationTerminate, 0.0);
        return;
    }
    // Termination is only queued when the limit is reached, so calls may still arrive before it
    // happens; they must not run extra frames.
    if (m_FrameLimit > 0 && m_FramesRun >= m_FrameLimit)
        return;
    // The last frame of a limited run is kept as a picture when the command line asks for one.
    if (m_FrameLimit > 0 && m_FramesRun + 1 == m_FrameLimit && HasCommandLineArgument("screenshot"))
        RequestScreenshotAtPath(GetCommandLineValue("screenshot"));
    // With a limit of 60 the picture is requested at m_FramesRun 59, ahead of the tick that makes
    // frame 60; no later frame would serve it. The tick may itself change m_FrameLimit through
    // EndRunAfterNextFrame, so the limit is read afresh below.
    gEngine.playerLoopTick();
    ++m_FramesRun;
    if (m_FrameLimit > 0 && m_FramesRun == m_FrameLimit)
    {
        ConsolePrintf("Ran %d frames, %.3f s of game time\n", m_FramesRun,
                      GetTimeManagerPtr() != nullptr ? GetTimeManagerPtr()->GetCurTime() : 0.0);
        // Queued rather than called, so that the frame and its callers return before the process
        // shuts down.
        HostRunLoop::PerformAfterDelay(&ShellApplicationTerminate, 0.0);
    }
}

// Runs from within the engine's graphics start, or from startVarav when that did not call it.
void VaravAppController::callbackGfxInited()
{
    DisplayConnection* main = _mainDisplay;
    EAGLContext* context = main != nullptr ? main->surface.context : nullptr;
    if (context != nullptr)
        SetShellGfxCapabilitiesForApi(context->API());
    // Set even without a context, so startVarav does not call this a second time.
    gGraphicsInitialized = true;
    shouldAttachRenderDelegate();
    if (RenderPluginDelegate* delegate = GetShellRenderDelegate(); delegate != nullptr && main != nullptr)
        delegate->mainDisplayInited(&main->surface);
    if (_varavView != nullptr)
        _varavView->recreateGLESSurface();
    if (context == nullptr)
        return;
    main->surface.allowScreenshot = true;
    SetRenderTargetToVaravBuffers(&main->surface);
    // The size is read after recreateGLESSurface above, so it is that of the surface just made.
    g_GL->Viewport(0, 0, static_cast<GLsizei>(main->surface.targetW), static_cast<GLsizei>(main->surface.targetH));
}

void VaravAppController::callbackPresent(const void*)
{
    if (gFirstFrameInProgress || gApplicationInactive || _mainDisplay == nullptr)
        return;
    _mainDisplay->present();
}

// Before the link exists a change is dropped without loss, since createDisplayLink asks the engine
// for its rate.
void VaravAppController::callbackFramerateChange(int rate)
{
    if (_displayLink != nullptr)
        _displayLink->SetFrameInterval(DisplayLinkIntervalForRateChange(rate));
}

void VaravAppController::WillResignActive()
{
    Say("-> applicationWillResignActive()");
    StopFullScreenMovie();
    // The engine is paused before the inactive flag is set, so a present it makes while pausing is
    // still let through.
    if (gEngineStarted)
        gEngine.setPlayerPaused(true);
    gApplicationInactive = true;
}

void VaravAppController::DidEnterBackground() { Say("-> applicationDidEnterBackground()"); }
void VaravAppController::WillEnterForeground()
{
    Say("-> applicationWillEnterForeground()");
    if (_varavView != nullptr)
        _varavView->recreateGLESSurfaceIfNeeded();
}
void VaravAppController::DidReceiveMemoryWarning() { Say("WARNING -> applicationDidReceiveMemoryWarning()"); }

void VaravAppController::WillTerminate()
{
    Say("-> applicationWillTerminate()");
    gEngine.shutdownPlayer();
}

// A null argument leaves its key out of the dictionary, so an observer must test for the key: a
// call without a source application posts just the url and any annotation. The result is true
// whether or not anyone observes.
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

void VaravAppController::DidReceiveLocalNotification(LocalNotificationHandle notification)
{
    HostNotificationCenter::PostItem("kVaravDidReceiveLocalNotification", this, notification);
    AddLocalNotification(notification);
}

// The posted item is the address of the caller's dictionary; an observer that needs it after the
// call must copy it.
void VaravAppController::DidReceiveRemoteNotification(const PlatformValue& userInfo)
{
    HostNotificationCenter::PostItem("kVaravDidReceiveRemoteNotification", this, &userInfo);
    AddRemoteNotification(userInfo);
}

void VaravAppController::DidRegisterForRemoteNotifications(const std::vector<uint8_t>& deviceToken)
{
    HostNotificationCenter::PostItem("kVaravDidRegisterForRemoteNotificationsWithDeviceToken", this, &deviceToken);
    SetRemoteNotificationDeviceToken(deviceToken);
}

void VaravAppController::DidFailToRegisterForRemoteNotifications(const std::optional<std::string>& error)
{
    // The item points to the optional itself, so it is not null even when there is no error text;
    // an observer has to test the optional.
    HostNotificationCenter::PostItem("kVaravDidFailToRegisterForRemoteNotificationsWithError", this, &error);
    SetRemoteNotificationRegistrationError(error);
}

VaravAppController* GetAppController() { return gAppController; }

VaravView* GetVaravViewForShell() { return GetAppController() != nullptr ? GetAppController()->varavView() : nullptr; }

VaravDefaultViewController* GetRootViewControllerForShell()
{
    return GetAppController() != nullptr ? GetAppController()->rootViewController() : nullptr;
}

ShellWindow* GetMainDisplayWindowForShell() { return GetAppController() != nullptr ? GetAppController()->window() : nullptr; }

// Registers a maker under the class name, so the shell can create the delegate from a string; this
// has to run before that name is looked up.
void RegisterVaravAppControllerClass()
{
    RegisterShellDelegateClass("VaravAppController", [] { return std::make_unique<VaravAppController>(); });
}
