/*
 * Plays one full-screen movie at a time over the paused game. A play call resolves the path, then
 * allocates a context that pauses the player and starts the movie on a later run-loop turn. The
 * end notifications, a touch on the cancel view and an engine stop all lead to the same teardown,
 * which takes down the views and queues the context's own deletion. Two file-level variables tie
 * this together: a playing flag that refuses a second movie, and a pointer that tells a delayed
 * start whether its context is still wanted. The unpausing happens apart from the teardown, when
 * the controller's view disappears.
 */
#include "Classes/Varav/FullScreenVideoPlayer.h"

#include "Classes/EngineInterface.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/VaravAppController.h"
#include "Classes/UI/WebViewController.h"
#include "Classes/Varav/DisplayManager.h"
#include "Platform/HostKit/BundleInfo.h"
#include "Platform/HostKit/Objects.h"
#include "Platform/HostKit/RunLoop.h"
#include "Platform/HostKit/SystemVersion.h"
#include "Platform/HostKit/Screen.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Player/Player.h"

#include <algorithm>

namespace
{
// Set from initAndPlay until the end of finishImpl. It is cleared after gCurrentContext, so a play
// request made during the teardown is still refused.
bool gMoviePlaying = false;
// Does not own the context. It becomes null as soon as finishing begins, while the context itself
// lives on until its queued deletion.
MoviePlayerContext* gCurrentContext = nullptr;

const void* RootController() { return GetRootViewControllerForShell(); }

// Adds the slash only when the bundle path lacks one: "/app" and "/app/" both give
// "/app/Data/Raw/a.mp4". An empty bundle path leaves the path relative.
std::string JoinBundlePath(const std::string& path)
{
    const std::string& bundle = GetBundlePath();
    if (bundle.empty() || bundle.back() == '/')
        return bundle + path;
    return bundle + "/" + path;
}

// A relative path comes from a script and names a file under Data/Raw/: a ".." part would climb
// out of that folder, and a NUL would cut the path short where the file system reads it.
bool StaysInRawFolder(const std::string& path)
{
    if (path.find('\0') != std::string::npos)
        return false;
    // Compares whole parts between slashes, so "a/../b" is refused at its second part while "a..b"
    // passes.
    for (size_t start = 0; start <= path.size();)
    {
        // For the last part find returns npos; the min turns that into the path's length, so start
        // moves past the end. With npos itself, end + 1 would wrap to 0 and the loop would not
        // finish.
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}
}

// ---- VaravVideoViewController

ShellClass& VaravVideoViewController::controllerClass()
{
    static ShellClass videoControllerClass;
    return videoControllerClass;
}

void VaravVideoViewController::Initialize()
{
    // Every movie start calls this, so the flag keeps the rotation handling from being added again
    // for the second movie.
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    AddViewControllerRotationHandling(controllerClass(), GetHostSystemVersion());
}

void VaravVideoViewController::willRotateToInterfaceOrientation(int interfaceOrientation, double)
{
    if (VaravView* view = GetVaravViewForShell())
        view->willRotateTo(ConvertToVaravScreenOrientation(interfaceOrientation));
}

// The root view is laid out first, so the game view hears that the rotation is over with the new
// layout already done.
void VaravVideoViewController::didRotateFromInterfaceOrientation(int)
{
    if (VaravAppController* controller = GetAppController())
        if (UIView* root = controller->rootView())
            root->layoutSubviews();
    if (VaravView* view = GetVaravViewForShell())
        view->didRotate();
}

// Undoes the pause made in initAndPlay. It waits for the view to be gone, not merely for the movie
// to end.
void VaravVideoViewController::viewDidDisappear(bool) { SetPlayerPausedFromShell(false); }

// ---- CancelMovieView

void CancelMovieView::touchesEnded(const UIEvent&)
{
    // The context's stop removes this view and releases it: nothing of it is used after.
    if (moviePlayerContext != nullptr)
        moviePlayerContext->stop();
}

// ---- MoviePlayerContext

bool MoviePlayerContext::isPlaying() { return gMoviePlaying; }
MoviePlayerContext* MoviePlayerContext::currentPlayingContext() { return gCurrentContext; }

// Tears down a movie that is still presented, without queueing a release: that would delete this
// object a second time. After a normal finish the controller is already null and this does
// nothing.
MoviePlayerContext::~MoviePlayerContext()
{
    if (movieController != nullptr)
        finishImpl(false);
    if (gCurrentContext == this)
        gCurrentContext = nullptr;
}

void MoviePlayerContext::initAndPlay(const MediaURL& url, float r, float g, float b, float a, int controlStyle,
                                     int scaling, bool cancel)
{
    // Set before the delayed start, so a second play request in the same turn already finds a
    // movie playing.
    gMoviePlaying = true;
    gCurrentContext = this;
    SetPlayerPause(kPlayerPaused);
    movieControlMode = controlStyle;
    backgroundColor[0] = r;
    backgroundColor[1] = g;
    backgroundColor[2] = b;
    backgroundColor[3] = a;
    scalingMode = scaling;
    cancelOnTouch = cancel;
    // The URL is copied into the callback because the caller's is gone by the time it runs.
    HostRunLoop::PerformAfterDelay([this, url] { actuallyStartTheMovie(url); }, 0.0);
}

void MoviePlayerContext::actuallyStartTheMovie(const MediaURL& url)
{
    // Stopped before its first turn came.
    if (gCurrentContext != this)
        return;
    VaravVideoViewController::Initialize();
    movieController = new VaravVideoViewController(url);
    // The player belongs to the controller: finishImpl deletes the controller and just nulls this
    // pointer.
    moviePlayer = movieController->moviePlayer();
    std::copy(backgroundColor, backgroundColor + 4, moviePlayer->backgroundColor);
    moviePlayer->controlStyle = 1;
    moviePlayer->controlStyle = movieControlMode;
    moviePlayer->scalingMode = scalingMode;
    MPMoviePlayerController* player = moviePlayer;
    // The observers are registered by name alone, so the posting object is compared to ignore
    // other players. Either notification ends the movie, and finishing removes both observers.
    auto onFinish = [this, player](const HostNotification& notification) {
        if (notification.PostingObject() == player)
            moviePlayBackDidFinish(notification);
    };
    m_FinishObserver = HostNotificationCenter::AddObserver(kMPMoviePlayerPlaybackDidFinishNotification, onFinish);
    m_ExitObserver = HostNotificationCenter::AddObserver(kMPMoviePlayerDidExitFullscreenNotification, onFinish);
    PresentMoviePlayerViewController(RootController(), movieController);
    moviePlayer->play();
    if (cancelOnTouch)
    {
        ShellWindow* window = GetMainDisplayWindowForShell();
        const HostScreen* screen = GetMainScreen();
        // Without a window the view takes the main screen's bounds and joins no list of subviews;
        // finishImpl deletes it in both cases.
        auxView = window != nullptr ? new CancelMovieView(window->width, window->height)
                                    : new CancelMovieView(screen->boundsWidth, screen->boundsHeight);
        auxView->moviePlayerContext = this;
        auxView->movieStartTime = float(MachElapsedSeconds());
        if (window != nullptr)
            window->subviews.push_back(auxView);
    }
}

void MoviePlayerContext::moviePlayBackDidFinish(const HostNotification&)
{
    // Members may still be used after this, since the deletion waits for a later turn. A missing
    // status bar setting counts as not hidden.
    finish();
    const std::string* hidden = GetBundleInfoValue("UIStatusBarHidden");
    SetStatusBarHidden(hidden != nullptr && BundleInfoBool(*hidden));
}

void MoviePlayerContext::finish() { finishImpl(true); }

// May run more than once on a context: each step checks or clears its pointer, and m_ReleaseQueued
// lets one deletion through.
void MoviePlayerContext::finishImpl(bool releaseLater)
{
    if (gCurrentContext == this)
        gCurrentContext = nullptr;
    if (auxView != nullptr)
    {
        // Taken out of the window's list before the delete, or the window would keep a dangling
        // pointer.
        if (ShellWindow* window = GetMainDisplayWindowForShell())
            std::erase(window->subviews, static_cast<UIView*>(auxView));
        delete auxView;
        auxView = nullptr;
    }
    if (moviePlayer != nullptr)
    {
        moviePlayer->pause();
        moviePlayer->stop();
        HostNotificationCenter::RemoveObserver(m_FinishObserver);
        HostNotificationCenter::RemoveObserver(m_ExitObserver);
        m_FinishObserver = m_ExitObserver = 0;
    }
    if (movieController != nullptr)
    {
        // Dismissed while the controller still exists, because the root controller is presenting
        // it until then.
        DismissMoviePlayerViewController(RootController());
        delete movieController;
        movieController = nullptr;
        moviePlayer = nullptr;
    }
    gMoviePlaying = false;
    // The context goes on a later turn: it may be finishing from inside one of its own callbacks.
    if (releaseLater && !m_ReleaseQueued)
    {
        m_ReleaseQueued = true;
        HostRunLoop::PerformAfterDelay([this] { delete this; }, 0.0);
    }
}

// ---- Engine-facing calls

int MovieControlStyleForMode(int controlMode)
{
    // Modes 2 and 3 share style 0; they differ in the cancel flag that PlayFullScreenMovie derives
    // from mode 2. Modes outside 0 to 3 also give 0.
    static const int kStyles[] = {2, 1, 0, 0};
    return controlMode >= 0 && controlMode < 4 ? kStyles[controlMode] : 0;
}

void PlayFullScreenMovie(const std::string& path, const unsigned char background[4], int controlMode, int scalingMode,
                         bool isURL)
{
    if (MoviePlayerContext::isPlaying() || path.empty())
        return;
    const bool relative = !isURL && path[0] != '/';
    if (relative && !StaysInRawFolder(path))
    {
        ConsolePrintf("Movie not played: \"%s\" is no file under Data/Raw/ (a \"..\" part or a NUL)\n", path.c_str());
        return;
    }
    MediaURL url;
    url.isFileURL = !isURL;
    // "intro.mp4" in the bundle "/app" becomes "/app/Data/Raw/intro.mp4".
    url.text = relative ? JoinBundlePath("Data/Raw/" + path) : path;
    KeyboardHide();
    // Nobody else keeps this pointer to delete it: the context frees itself after finishing.
    MoviePlayerContext* context = new MoviePlayerContext();
    // Colour bytes become fractions, so 51 gives 0.2, and a scaling mode of 5 is clamped to 3.
    context->initAndPlay(url, background[0] / 255.0f, background[1] / 255.0f, background[2] / 255.0f,
                         background[3] / 255.0f, MovieControlStyleForMode(controlMode), std::clamp(scalingMode, 0, 3),
                         controlMode == 2);
}

bool PlayMovieAutoDetect(const std::string& path, const unsigned char background[4], int controlMode, int scalingMode)
{
    PlayFullScreenMovie(path, background, controlMode, scalingMode, path.find("://") != std::string::npos);
    return true;
}

void StopFullScreenMovie()
{
    // Finishing clears the current context, so a second stop, or one with no movie, does nothing.
    if (MoviePlayerContext* context = MoviePlayerContext::currentPlayingContext())
        context->stop();
}
