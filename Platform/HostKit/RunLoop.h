#pragma once
// The main thread's run loop: work performed after a delay ("after delay 0" runs on the next
// turn, never inside the caller), repeating timers, work other threads hand to the main thread,
// and input sources (a descriptor the loop waits on, such as a window system's connection). SIGINT and SIGTERM reach the loop as a termination request, which the application
// layer turns into resign-active and terminate. Main thread, except PerformOnMainThread.

#include <cstdint>
#include <functional>

namespace HostRunLoop
{
typedef std::function<void()> Work;
typedef uint64_t TimerId;

// Runs once, no sooner than the next turn, and after the work queued before it with the same due time.
void PerformAfterDelay(Work work, double seconds);
// Any thread; runs on the next turn.
void PerformOnMainThread(Work work);
// First fires one interval from now; 0 for an interval of 0 or less.
TimerId AddRepeatingTimer(double intervalSeconds, Work work);
void RemoveTimer(TimerId timer);

// The drain runs on a turn in which the descriptor is readable or the buffered check answers
// true: a client library that reads ahead keeps input the descriptor no longer shows. A turn
// drains its sources before it runs its due work, so input reaches a frame the same turn.
typedef uint64_t SourceId;
SourceId AddInputSource(int fd, Work drain, std::function<bool()> buffered = {});
void RemoveInputSource(SourceId source);

// Turns until Stop; returns whether it stopped for a termination signal.
bool Run();
// One turn: everything due now runs, waiting at most the timeout for the first item when none is.
void RunOneTurn(double timeoutSeconds);
void Stop();

// SIGINT and SIGTERM set the request instead of ending the process; the loop's owner is told.
void InstallTerminationSignals();
void SetTerminationHandler(Work handler);
bool TerminationRequested();
// The signal that asked for the termination; 0 when none did.
int TerminationSignal();

// Drops every queued item, timer and input source, and forgets a termination request (between
// tests).
void Reset();
}
