/*
 * Simulates movie playback with a state and, when a play duration is set, one delayed piece of
 * work on the run loop that ends the movie. Player and queued work are tied by a ticket in
 * gPendingEnds, so either can go away without the other holding a stale pointer. Presentation is a
 * single pair of presenter and controller, recorded without taking ownership.
 */
#include "Platform/MediaPlayer/MediaPlayer.h"

#include "Platform/HostKit/NotificationCenter.h"
#include "Platform/HostKit/RunLoop.h"

#include <vector>

const char* const kMPMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
const char* const kMPMoviePlayerDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";

namespace
{
double gPlayDuration = -1.0;
// Starts at 1, as 0 in a player means that no end is scheduled.
unsigned long long gNextTicket = 1;
MPMoviePlayerViewController* gPresented = nullptr;
const void* gPresenter = nullptr;

// The end a player scheduled stays valid only while the player keeps its ticket; a stop, a
// pause or the player's end makes the queued work do nothing.
struct PendingEnd
{
    MPMoviePlayerController* player;
    unsigned long long ticket;
};
std::vector<PendingEnd> gPendingEnds;
}

MPMoviePlayerController::~MPMoviePlayerController() { CancelEnd(); }

void MPMoviePlayerController::CancelEnd()
{
    // Queued work cannot be withdrawn from the run loop, so its entry stays with no player until
    // that work runs and erases it.
    for (PendingEnd& end : gPendingEnds)
        if (end.player == this)
            end.player = nullptr;
    m_EndTicket = 0;
}

void MPMoviePlayerController::play()
{
    m_State = kMPMoviePlaybackStatePlaying;
    // An end already scheduled stands: playing again neither adds a second nor restarts its time.
    if (gPlayDuration < 0.0 || m_EndTicket != 0)
        return;
    const unsigned long long ticket = gNextTicket++;
    m_EndTicket = ticket;
    gPendingEnds.push_back({this, ticket});
    // Captures the ticket and not the player, which may be destroyed before the delay has passed.
    HostRunLoop::PerformAfterDelay(
        [ticket] {
            MPMoviePlayerController* player = nullptr;
            for (auto it = gPendingEnds.begin(); it != gPendingEnds.end(); ++it)
                if (it->ticket == ticket)
                {
                    player = it->player;
                    gPendingEnds.erase(it);
                    break;
                }
            if (player == nullptr)
                return;
            // Cleared before the posts, so that a handler can call play and schedule a new end.
            player->m_EndTicket = 0;
            player->m_State = kMPMoviePlaybackStateStopped;
            HostNotificationCenter::Post(kMPMoviePlayerPlaybackDidFinishNotification, player);
            HostNotificationCenter::Post(kMPMoviePlayerDidExitFullscreenNotification, player);
        },
        gPlayDuration);
}

void MPMoviePlayerController::pause()
{
    if (m_State == kMPMoviePlaybackStatePlaying)
        m_State = kMPMoviePlaybackStatePaused;
}

void MPMoviePlayerController::stop()
{
    CancelEnd();
    m_State = kMPMoviePlaybackStateStopped;
}

void SetMoviePlayDuration(double seconds) { gPlayDuration = seconds; }

void PresentMoviePlayerViewController(const void* presenter, MPMoviePlayerViewController* controller)
{
    gPresenter = presenter;
    gPresented = controller;
}

void DismissMoviePlayerViewController(const void* presenter)
{
    // Only the presenter that showed the controller can dismiss it.
    if (gPresented == nullptr || presenter != gPresenter)
        return;
    MPMoviePlayerViewController* controller = gPresented;
    // Cleared before the call, so that viewDidDisappear can present another controller and have it
    // stay.
    gPresented = nullptr;
    gPresenter = nullptr;
    controller->viewDidDisappear(true);
}

MPMoviePlayerViewController* GetPresentedMoviePlayerViewController() { return gPresented; }
const void* GetMoviePresenter() { return gPresenter; }

void ResetMediaPlayerKit()
{
    gPlayDuration = -1.0;
    gPresented = nullptr;
    gPresenter = nullptr;
    // Work still queued finds no entry for its ticket and does nothing.
    gPendingEnds.clear();
}
