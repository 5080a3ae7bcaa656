/*
 * Runs queued work, repeating timers and descriptor drains on one thread, a turn at a time.
 * Delayed work and timers share one unsorted list; work from other threads goes into a locked
 * list, which a turn empties into the first before it picks what is due. A turn with nothing due
 * waits in poll until the nearest due time, the timeout, a source's input or a byte on the wake
 * pipe. The signal handler stores the signal and writes such a byte; the termination handler
 * itself runs later, from the turn.
 */
#include "Platform/HostKit/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace HostRunLoop
{
namespace
{
typedef std::chrono::steady_clock Clock;

struct Item
{
    Clock::time_point due;
    // Unique in the list: it breaks ties between equal due times, and a turn finds an item again
    // by it after other work has changed the list.
    uint64_t order;
    // 0 for work that runs once.
    TimerId timer;
    Clock::duration interval;
    Work work;
};

std::vector<Item> gItems;
uint64_t gNextOrder = 1;
TimerId gNextTimer = 1;
bool gStopped = false;
Work gTerminationHandler;

struct Source
{
    SourceId id;
    int fd;
    Work drain;
    std::function<bool()> buffered;
};
std::vector<Source> gSources;
SourceId gNextSource = 1;

std::mutex gIncomingMutex;
std::vector<Work> gIncoming;

// Written by the signal handler and by other threads to wake the loop. The signal may land on
// any of the process's threads while the loop's thread reads it, so it is a lock-free atomic
// rather than a volatile one.
int gWakePipe[2] = {-1, -1};
std::atomic<int> gSignalled{0};
static_assert(std::atomic<int>::is_always_lock_free, "stored from a signal handler");
// Set at the first delivery, so a second signal does not run the handler again before a Reset.
std::atomic<bool> gTerminationDelivered{false};

void EnsureWakePipe()
{
    if (gWakePipe[0] >= 0)
        return;
    if (pipe(gWakePipe) != 0)
        gWakePipe[0] = gWakePipe[1] = -1;
}

void Wake()
{
    if (gWakePipe[1] >= 0)
    {
        const char byte = 1;
        ssize_t written = write(gWakePipe[1], &byte, 1);
        (void)written;
    }
}

void OnTerminationSignal(int signal)
{
    // Stored before the wake, so that the loop finds the signal once the byte rouses it.
    gSignalled.store(signal);
    // The write may change errno under the code that the signal interrupted.
    const int saved = errno;
    Wake();
    errno = saved;
}

void DrainWakePipe()
{
    if (gWakePipe[0] < 0)
        return;
    char buffer[64];
    pollfd fd{gWakePipe[0], POLLIN, 0};
    // The pipe blocks when read empty, so each read waits for a poll that reports input.
    while (poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0)
        if (read(gWakePipe[0], buffer, sizeof(buffer)) <= 0)
            break;
}

void Add(Clock::time_point due, TimerId timer, Clock::duration interval, Work work)
{
    gItems.push_back(Item{due, gNextOrder++, timer, interval, std::move(work)});
}

bool Earlier(const Item& a, const Item& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; }

void TakeIncoming()
{
    std::vector<Work> incoming;
    {
        std::lock_guard<std::mutex> lock(gIncomingMutex);
        // Swapped out so that other threads are held up only for the swap, not while the items are
        // added.
        incoming.swap(gIncoming);
    }
    // The turn reads its clock after this, so the work is already due in the turn that takes it.
    for (Work& work : incoming)
        Add(Clock::now(), 0, Clock::duration::zero(), std::move(work));
}

bool AnySourceBuffered()
{
    for (const Source& source : gSources)
        if (source.buffered && source.buffered())
            return true;
    return false;
}

// Waits at most the timeout for the wake pipe or a source; then drains the sources that have
// input. A drain may add or remove sources, so each is looked up again by its id.
void WaitAndDrainSources(int timeoutMilliseconds)
{
    std::vector<pollfd> fds;
    fds.reserve(gSources.size() + 1);
    // Always at index 0, so source i is at i + 1; poll skips a negative descriptor when there is
    // no pipe.
    fds.push_back(pollfd{gWakePipe[0], POLLIN, 0});
    std::vector<SourceId> ids;
    ids.reserve(gSources.size());
    for (const Source& source : gSources)
    {
        fds.push_back(pollfd{source.fd, POLLIN, 0});
        ids.push_back(source.id);
    }
    // Input a library has already read no longer shows on the descriptor, and poll would sleep on
    // it.
    if (AnySourceBuffered())
        timeoutMilliseconds = 0;
    if (gSignalled != 0)
        timeoutMilliseconds = 0;
    poll(fds.data(), fds.size(), timeoutMilliseconds);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        auto it = std::find_if(gSources.begin(), gSources.end(), [&](const Source& source) { return source.id == ids[i]; });
        if (it == gSources.end())
            continue;
        const bool readable = (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        if (!readable && !(it->buffered && it->buffered()))
            continue;
        // Copied because the drain may remove its own source, or add one and move the vector's
        // elements.
        Work drain = it->drain;
        drain();
    }
}

void DeliverTermination()
{
    // Without a signal the exchange is not reached, so the flag stays clear for the first real
    // one.
    if (gSignalled == 0 || gTerminationDelivered.exchange(true))
        return;
    if (gTerminationHandler)
        gTerminationHandler();
    else
        gStopped = true;
}
}

void PerformAfterDelay(Work work, double seconds)
{
    const auto delay = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(0.0, seconds)));
    Add(Clock::now() + delay, 0, Clock::duration::zero(), std::move(work));
}

void PerformOnMainThread(Work work)
{
    {
        std::lock_guard<std::mutex> lock(gIncomingMutex);
        gIncoming.push_back(std::move(work));
    }
    Wake();
}

TimerId AddRepeatingTimer(double intervalSeconds, Work work)
{
    if (intervalSeconds <= 0.0)
        return 0;
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(intervalSeconds));
    const TimerId timer = gNextTimer++;
    Add(Clock::now() + interval, timer, interval, std::move(work));
    return timer;
}

SourceId AddInputSource(int fd, Work drain, std::function<bool()> buffered)
{
    if (fd < 0 || !drain)
        return 0;
    const SourceId id = gNextSource++;
    gSources.push_back(Source{id, fd, std::move(drain), std::move(buffered)});
    return id;
}

void RemoveInputSource(SourceId source)
{
    gSources.erase(std::remove_if(gSources.begin(), gSources.end(), [source](const Source& item) { return item.id == source; }),
                   gSources.end());
}

void RemoveTimer(TimerId timer)
{
    // Work that runs once carries 0, so a search for it would erase all of that work.
    if (timer == 0)
        return;
    gItems.erase(std::remove_if(gItems.begin(), gItems.end(), [timer](const Item& item) { return item.timer == timer; }),
                 gItems.end());
}

void RunOneTurn(double timeoutSeconds)
{
    EnsureWakePipe();
    TakeIncoming();
    // What is due at the start of the turn runs in it; what that work adds waits for the next turn.
    const Clock::time_point now = Clock::now();
    const uint64_t lastOrder = gNextOrder;
    // Copies, as the work run below may add to gItems or remove from it.
    std::vector<Item> due;
    for (const Item& item : gItems)
        if (item.due <= now && item.order < lastOrder)
            due.push_back(item);
    if (due.empty())
    {
        Clock::time_point wakeAt = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
        for (const Item& item : gItems)
            wakeAt = std::min(wakeAt, item.due);
        // Rounded down: an item 1.6 ms away gives a wait of 1, and the fraction left gives 0, so
        // the next turns poll without waiting until it is due.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - now).count();
        WaitAndDrainSources(static_cast<int>(std::max<long long>(0, wait)));
        DrainWakePipe();
        DeliverTermination();
        // The item waited for does not run here; a later turn finds it due.
        return;
    }
    // Dropping the bytes loses no work, since the next turn takes the incoming list before it can
    // wait.
    DrainWakePipe();
    if (!gSources.empty())
        WaitAndDrainSources(0);
    std::sort(due.begin(), due.end(), &Earlier);
    for (const Item& item : due)
    {
        // Earlier work of the turn may have removed it (a timer) or stopped the loop.
        auto it = std::find_if(gItems.begin(), gItems.end(), [&](const Item& other) { return other.order == item.order; });
        if (it == gItems.end())
            continue;
        // Copied, and the item rescheduled or erased, before the call: the work may remove its own
        // timer or invalidate the iterator.
        Work work = it->work;
        if (item.timer != 0)
        {
            // Counting from the due time keeps the beat: with an interval of 100, due at 1000 and
            // run at 1030, it is next due at 1100. In a turn at 1250 that is already past, so the
            // missed firings are skipped and it is due at 1350.
            it->due += it->interval;
            if (it->due < now)
                it->due = now + it->interval;
            it->order = gNextOrder++;
        }
        else
            gItems.erase(it);
        work();
        DeliverTermination();
        // Due work not reached yet stays in gItems for a later turn.
        if (gStopped)
            return;
    }
    DeliverTermination();
}

bool Run()
{
    gStopped = false;
    while (!gStopped)
        RunOneTurn(1.0);
    return gSignalled != 0;
}

void Stop() { gStopped = true; }

void InstallTerminationSignals()
{
    // Made before the handlers are installed, so that the first signal can already wake the loop.
    EnsureWakePipe();
    struct sigaction action = {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void SetTerminationHandler(Work handler) { gTerminationHandler = std::move(handler); }

bool TerminationRequested() { return gSignalled != 0; }

int TerminationSignal() { return gSignalled.load(); }

void Reset()
{
    // The id counters keep running, so a timer or source id from before the reset cannot remove a
    // newer one.
    gItems.clear();
    gSources.clear();
    std::lock_guard<std::mutex> lock(gIncomingMutex);
    gIncoming.clear();
    gStopped = false;
    gSignalled = 0;
    gTerminationDelivered = false;
}
}
