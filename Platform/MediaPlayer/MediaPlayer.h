#pragma once
// Our layer in place of the platform's movie player. Nothing is decoded: a player "plays" its URL
// from play until it is stopped or, when a test set a play duration, until that many seconds
// have passed on the main run loop; it then posts its two finish notifications (playback did
// finish, did exit full screen) with itself as the posting object. The movie player view
// controller owns its player; presenting it over a controller and dismissing it is recorded, and
// dismissing tells it that its view disappeared. Main thread.

#include <string>

extern const char* const kMPMoviePlayerPlaybackDidFinishNotification;
extern const char* const kMPMoviePlayerDidExitFullscreenNotification;

// The URL a movie is played from: a file path or the text of a network URL.
struct MediaURL
{
    std::string text;
    bool isFileURL = false;
};

enum MPMoviePlaybackState
{
    kMPMoviePlaybackStateStopped = 0,
    kMPMoviePlaybackStatePlaying = 1,
    kMPMoviePlaybackStatePaused = 2
};

class MPMoviePlayerController
{
public:
    explicit MPMoviePlayerController(MediaURL url) : m_URL(std::move(url)) {}
    ~MPMoviePlayerController();
    MPMoviePlayerController(const MPMoviePlayerController&) = delete;
    MPMoviePlayerController& operator=(const MPMoviePlayerController&) = delete;

    const MediaURL& contentURL() const { return m_URL; }
    void play();
    void pause();
    void stop();
    MPMoviePlaybackState playbackState() const { return m_State; }

    int controlStyle = 0;
    int scalingMode = 0;
    float backgroundColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};

private:
    void CancelEnd();

    MediaURL m_URL;
    MPMoviePlaybackState m_State = kMPMoviePlaybackStateStopped;
    unsigned long long m_EndTicket = 0;
};

class MPMoviePlayerViewController
{
public:
    explicit MPMoviePlayerViewController(MediaURL url) : m_Player(std::move(url)) {}
    virtual ~MPMoviePlayerViewController() = default;

    MPMoviePlayerController* moviePlayer() { return &m_Player; }
    virtual void viewDidDisappear(bool animated) {}

private:
    MPMoviePlayerController m_Player;
};

// How long a movie plays before it ends by itself; below 0 (the default) until it is stopped.
void SetMoviePlayDuration(double seconds);

// The movie controller shown modally over the presenter; one at a time.
void PresentMoviePlayerViewController(const void* presenter, MPMoviePlayerViewController* controller);
void DismissMoviePlayerViewController(const void* presenter);
MPMoviePlayerViewController* GetPresentedMoviePlayerViewController();
const void* GetMoviePresenter();

// Between tests: no duration, nothing presented.
void ResetMediaPlayerKit();
