/*
 * Checks the echo request bytes, the outcome of a single ping, and the lifetime of ping records
 * shared between a test and a worker thread. Failures are produced by replacing entries of the
 * socket call table with small stubs, so most cases need no ICMP rights. Some cases run a ping
 * directly on the test thread, while others go through a queue that runs one ping at a time and
 * starts a waiting one from a frame update. A pair of atomics lets a test hold the worker inside
 * its receive and see that it got there.
 */
#include "Runtime/Network/Services/Ping.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/Services/SocketCalls.h"
#include "Tests/Runtime/Network/Services/IcmpSockets.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

namespace
{
// A plain UDP socket stands in for the ICMP one where a case needs a real descriptor.
int OpenUdp(int, int, int) { return ::socket(AF_INET, SOCK_DGRAM, 0); }
int FailOpen(int, int, int)
{
    errno = EPERM;
    return -1;
}
int FailOption(int, int, int, const void*, socklen_t)
{
    errno = EINVAL;
    return -1;
}
int FailConnect(int, const sockaddr*, socklen_t)
{
    errno = ENETUNREACH;
    return -1;
}
// Reports the whole request as sent although nothing leaves, so the ping goes on to its receive
// and no answer can come.
ssize_t SendNothingOut(int, const void*, size_t length, int) { return static_cast<ssize_t>(length); }
ssize_t SendShort(int, const void*, size_t length, int) { return static_cast<ssize_t>(length) - 1; }
ssize_t ReceiveNothing(int, void*, size_t, int) { return 0; }
ssize_t ReceiveError(int, void*, size_t, int)
{
    errno = EAGAIN;
    return -1;
}

// A receive that holds the worker until the case lets it go, then answers a time-out.
std::atomic<bool> gHold{false};
// Counts entries into the held receive and is not lowered on leaving, so after two pings it reads
// 2.
std::atomic<int> gHeld{0};
ssize_t ReceiveWhenLetGo(int, void*, size_t, int)
{
    // Counted before the wait, so a test can tell that the worker is inside the receive while it
    // is still held.
    ++gHeld;
    while (gHold.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    errno = EAGAIN;
    return -1;
}

// Gives up after the given seconds instead of hanging the run; the result is read once more at the
// end, so a ping finishing right at the deadline still counts.
bool WaitDone(const PingTime& ping, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!ping.IsDone() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return ping.IsDone();
}

// A finished ping does not mean an idle worker: the record can be done while the worker is still
// winding down. On a time-out this just returns, and the caller's next expectations show it.
void WaitIdle(const PingQueue& queue)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (queue.IsWorkerRunning() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

class PingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gHold = false;
        gHeld = 0;
        // Records are compared with this starting count, so ones left alive elsewhere do not fail
        // the test.
        m_LiveBefore = PingTime::GetLiveCount();
    }
    void TearDown() override
    {
        gHold = false;
        ResetNetworkSocketCalls();
        EXPECT_EQ(PingTime::GetLiveCount(), m_LiveBefore) << "a ping record was never released";
    }
    // Call this before starting a ping, so that the worker finds the stubs and the raised flag.
    // Options and connect stay real, which is why the socket must be a real descriptor.
    void HoldReceives()
    {
        NetworkSocketCalls& calls = GetNetworkSocketCalls();
        calls.openSocket = &OpenUdp;
        calls.sendBytes = &SendNothingOut;
        calls.receiveBytes = &ReceiveWhenLetGo;
        gHold = true;
    }
    int m_LiveBefore = 0;
};


TEST(EchoRequest, IsSixtyFourBytesWithItsChecksum)
{
    // The checksum can be traced by hand over 16-bit words: 0x0800 + 27 * 0x5858 + 0x5800 =
    // 0x9B148; folding the carry gives 0xB148 + 9 = 0xB151, whose complement is 0x4EAE.
    std::vector<uint8_t> expected = {0x08, 0x00, 0x4E, 0xAE, 0x00, 0x00, 0x00, 0x00};
    expected.insert(expected.end(), 55, 0x58);
    expected.push_back(0x00);
    const std::array<uint8_t, kEchoRequestSize> request = BuildEchoRequest();
    EXPECT_EQ(std::vector<uint8_t>(request.begin(), request.end()), expected);
    // A receiver summing the packet with its checksum in place gets zero.
    EXPECT_EQ(InternetChecksum(request.data(), request.size()), 0);
    // An odd last byte counts as the high half of a word: 0x0102 + 0x0300 = 0x0402, so the result
    // is 0xFBFD.
    const uint8_t odd[] = {0x01, 0x02, 0x03};
    EXPECT_EQ(InternetChecksum(odd, sizeof(odd)), static_cast<uint16_t>(~(0x0102 + 0x0300)));
}

TEST_F(PingTest, APingOfLoopbackFinishesWithATime)
{
    PingTime* ping = new PingTime("127.0.0.1");
    PingQueue queue;
    queue.Start(*ping);
    ASSERT_TRUE(WaitDone(*ping, 10));
    // As root, or with the raw-socket right, a raw socket opens even where ping_group_range
    // refuses datagram ones: the round trip is then required, not skipped.
    if (IcmpSocketsAvailable())
        EXPECT_GE(ping->GetTime(), 0) << "an ICMP socket opens here, yet no echo came back from 127.0.0.1";
    else
    {
        // Neither datagram nor raw ICMP sockets are allowed to this user: the ping says so by
        // finishing without a time rather than by never finishing.
        EXPECT_EQ(ping->GetTime(), -1);
        std::printf("ICMP sockets are not available here; the ping finished with -1\n");
    }
    EXPECT_EQ(ping->GetAddress(), "127.0.0.1");
    // The ping can be done before the worker has dropped its reference; waiting here settles the
    // live count that TearDown compares.
    queue.WaitForWorker();
    ping->Release();
}

TEST_F(PingTest, EveryFailureFinishesThePingWithoutATime)
{
    // The stubbed rows let the steps before the failing one succeed, so each reaches a different
    // exit of the ping.
    struct Case
    {
        const char* what;
        void (*arrange)(NetworkSocketCalls&);
        const char* address;
    } cases[] = {
        {"socket", [](NetworkSocketCalls& c) { c.openSocket = &FailOpen; }, "127.0.0.1"},
        {"options", [](NetworkSocketCalls& c) { c.openSocket = &OpenUdp; c.setOption = &FailOption; }, "127.0.0.1"},
        {"connect", [](NetworkSocketCalls& c) { c.openSocket = &OpenUdp; c.connectSocket = &FailConnect; }, "127.0.0.1"},
        {"bad address", [](NetworkSocketCalls& c) { c.openSocket = &OpenUdp; }, "no.such.address"},
        {"short send", [](NetworkSocketCalls& c) { c.openSocket = &OpenUdp; c.sendBytes = &SendShort; }, "127.0.0.1"},
        {"nothing received", [](NetworkSocketCalls& c) { c.openSocket = &OpenUdp; c.sendBytes = &SendNothingOut; c.receiveBytes = &ReceiveNothing; }, "127.0.0.1"},
        {"receive error", [](NetworkSocketCalls& c) { c.openSocket = &OpenUdp; c.sendBytes = &SendNothingOut; c.receiveBytes = &ReceiveError; }, "127.0.0.1"},
        {"empty address", [](NetworkSocketCalls&) {}, ""},
    };
    for (const Case& c : cases)
    {
        // Stubs of the previous row would otherwise stay in the table and fail this one at the
        // wrong step.
        ResetNetworkSocketCalls();
        c.arrange(GetNetworkSocketCalls());
        PingTime* ping = new PingTime(c.address);
        // RunPing gives up one reference when it ends, as it does for a worker. The count goes
        // from 1 to 2 here and must be back at 1 afterwards, leaving the test's own.
        ping->Retain();
        RunPing(*ping);
        EXPECT_TRUE(ping->IsDone()) << c.what;
        EXPECT_EQ(ping->GetTime(), -1) << c.what;
        EXPECT_EQ(ping->GetReferenceCount(), 1) << c.what;
        ping->Release();
    }
}

TEST_F(PingTest, AnAddressThatNeverAnswersTimesOutAfterASecond)
{
    // The request never leaves; the receive waits out its real one-second time-out.
    NetworkSocketCalls& calls = GetNetworkSocketCalls();
    calls.openSocket = &OpenUdp;
    calls.sendBytes = &SendNothingOut;
    PingTime* ping = new PingTime("127.0.0.1");
    ping->Retain();
    const auto start = std::chrono::steady_clock::now();
    RunPing(*ping);
    // The bound lies 100 ms under the full second, leaving room for a timer that fires a little
    // early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_TRUE(ping->IsDone());
    EXPECT_EQ(ping->GetTime(), -1);
    ping->Release();
}

TEST_F(PingTest, APingStartedWhileAnotherRunsStartsInALaterFrame)
{
    HoldReceives();
    PingQueue queue;
    PingTime* first = new PingTime("127.0.0.1");
    PingTime* second = new PingTime("127.0.0.2");
    queue.Start(*first);
    queue.Start(*second);
    // One reference is the test's, the other is held by the queue for the waiting ping.
    EXPECT_EQ(second->GetReferenceCount(), 2);
    EXPECT_EQ(queue.GetWaitingCount(), 1u);
    // The worker is still held in the first ping, so this frame must start nothing.
    queue.FrameUpdate();
    EXPECT_EQ(queue.GetWaitingCount(), 1u);
    EXPECT_FALSE(second->IsDone());

    gHold = false;
    ASSERT_TRUE(WaitDone(*first, 10));
    WaitIdle(queue);
    // An idle worker does not fetch the next ping by itself; it takes the frame update below to
    // start it.
    EXPECT_EQ(queue.GetWaitingCount(), 1u);
    queue.FrameUpdate();
    EXPECT_EQ(queue.GetWaitingCount(), 0u);
    ASSERT_TRUE(WaitDone(*second, 10));
    queue.WaitForWorker();
    EXPECT_EQ(gHeld.load(), 2);
    first->Release();
    second->Release();
}

TEST_F(PingTest, TheRecordOutlivesTheScriptsReleaseUntilTheWorkerReleasesIt)
{
    HoldReceives();
    PingQueue queue;
    const int live = PingTime::GetLiveCount();
    PingTime* ping = new PingTime("127.0.0.1");
    queue.Start(*ping);
    // Releasing only once the worker is inside its receive makes sure the ping is truly under way.
    while (gHeld.load() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // This drops the test's only reference, so the pointer must not be used from here on; the live
    // count is checked instead.
    ping->Release();
    EXPECT_EQ(PingTime::GetLiveCount(), live + 1);
    // The worker still writes its result into the record and then lets it go.
    gHold = false;
    queue.WaitForWorker();
    EXPECT_EQ(PingTime::GetLiveCount(), live);
}

TEST_F(PingTest, QueuedPingsAreReleasedWithTheManager)
{
    // PingTest does not share the services fixture, so the object system is brought up and shut
    // down by hand.
    Object::StaticInitialize();
    NetworkManager::RegisterClass();
    Object::InitializeClasses();
    HoldReceives();
    {
        NetworkManager* manager =
            static_cast<NetworkManager*>(Object::CreateByClassID(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        PingTime* first = new PingTime("127.0.0.1");
        PingTime* second = new PingTime("127.0.0.1");
        manager->StartPing(*first);
        manager->StartPing(*second);
        EXPECT_EQ(manager->GetPingQueue().GetWaitingCount(), 1u);
        first->Release();
        second->Release();
        // The flag must drop before the manager is deleted: the deletion waits for a worker that
        // would otherwise loop in its receive forever.
        gHold = false;
        // Deleting the manager waits for the worker and lets the waiting ping go.
        DeleteAllObjectsByInstanceID();
    }
    Object::StaticDestroy();
}
