#pragma once
// Full-screen movies over the game: the player is paused while the platform's movie controller is
// presented from the root view controller, a touch may cancel the movie, and the player resumes
// when the controller's view disappears. One movie at a time. Main thread.

#include <memory>
#include <string>

#include "Classes/UI/VaravView.h"
#include "Classes/UI/VaravViewController.h"
#include "Platform/HostKit/NotificationCenter.h"
#include "Platform/MediaPlayer/MediaPlayer.h"

class MoviePlayerContext;

class VaravVideoViewController : public MPMoviePlayerViewController
{
public:
    explicit VaravVideoViewController(MediaURL url) : MPMoviePlayerViewController(std::move(url)) {}

    // Once per process: the rotation methods of the shell's view controllers.
    static void Initialize();
    static ShellClass& controllerClass();

    void willRotateToInterfaceOrientation(int interfaceOrientation, double duration);
    void didRotateFromInterfaceOrientation(int fromInterfaceOrientation);
    void viewDidDisappear(bool animated) override;
};

// Transparent, over the whole first window while a movie that a touch cancels plays.
class CancelMovieView : public UIView
{
public:
    CancelMovieView(float width, float height) : UIView(width, height) {}

    void touchesEnded(const UIEvent& event);

    MoviePlayerContext* moviePlayerContext = nullptr;
    float movieStartTime = 0.0f;
};

class MoviePlayerContext
{
public:
    MoviePlayerContext() = default;
    ~MoviePlayerContext();
    MoviePlayerContext(const MoviePlayerContext&) = delete;
    MoviePlayerContext& operator=(const MoviePlayerContext&) = delete;

    static bool isPlaying();
    static MoviePlayerContext* currentPlayingContext();

    void initAndPlay(const MediaURL& url, float r, float g, float b, float a, int controlStyle, int scalingMode,
                     bool cancelOnTouch);
    void actuallyStartTheMovie(const MediaURL& url);
    void moviePlayBackDidFinish(const HostNotification& notification);
    void moviePreloadDidFinish(const HostNotification&) {}
    void stop() { finish(); }
    void finish();

    MPMoviePlayerController* moviePlayer = nullptr;
    VaravVideoViewController* movieController = nullptr;
    CancelMovieView* auxView = nullptr;
    int movieControlMode = 0;
    float backgroundColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int scalingMode = 0;
    bool cancelOnTouch = false;

private:
    void finishImpl(bool releaseLater);

    bool m_ReleaseQueued = false;
    HostNotificationCenter::ObserverId m_FinishObserver = 0;
    HostNotificationCenter::ObserverId m_ExitObserver = 0;
};

// Engine control modes 0-3 as platform control styles: full controls, embedded, none (cancel on
// touch), none.
int MovieControlStyleForMode(int controlMode);

// Nothing while a movie plays or for an empty path. A path that is a URL or begins with '/' is
// used as it is; any other is a file under "Data/Raw/" of the bundle, and one with a ".." part or
// a NUL plays nothing and logs a console line instead.
void PlayFullScreenMovie(const std::string& path, const unsigned char background[4], int controlMode, int scalingMode,
                         bool isURL);
// A path holding "://" is a URL. Always true.
bool PlayMovieAutoDetect(const std::string& path, const unsigned char background[4], int controlMode, int scalingMode);
void StopFullScreenMovie();
