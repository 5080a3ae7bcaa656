#include "Platform/HostKit/RunLoop.h"

#include <chrono>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>

namespace
{
// The process's signals go to whichever thread does not block them: in the player, often one of
// the collector's or the engine's threads rather than the loop's.
TEST(TerminationSignal, ASignalHandledOnAnotherThreadStopsTheLoop)
{
    HostRunLoop::Reset();
    HostRunLoop::InstallTerminationSignals();
    // raise delivers to the calling thread, so the handler runs on the other one while this one
    // turns the loop.
    std::thread other([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        raise(SIGTERM);
    });

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(HostRunLoop::Run());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(HostRunLoop::TerminationRequested());
    EXPECT_EQ(HostRunLoop::TerminationSignal(), SIGTERM);

    other.join();
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    HostRunLoop::Reset();
}
} // namespace
