#include "Tools/HomeServer/HomeServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include <cerrno>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Tools/HomeServer/FrameCodec.h"
#include "Tools/HomeServer/ServerLinkConstants.h"

namespace varav::homeserver {
namespace {

// Longer than any stop takes on a loaded machine; a stop that outlasts it is stuck for good.
constexpr auto kStopBound = std::chrono::seconds(10);

int ConnectTo(uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WaitFor(const std::function<bool()>& condition) {
  const auto until = std::chrono::steady_clock::now() + kStopBound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Runs the stops on threads of their own; a stop that never returns ends the program with a
// message, as a hung join cannot be taken back and would otherwise only show as a ctest timeout.
void StopAllWithin(HomeServer& server, int callers, const std::string& what) {
  std::atomic<int> returned{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < callers; ++i)
    threads.emplace_back([&] {
      server.Stop();
      ++returned;
    });
  if (!WaitFor([&] { return returned == callers; })) {
    std::fprintf(stderr, "%s: Stop() did not return within the bound\n", what.c_str());
    std::fflush(stderr);
    std::abort();
  }
  for (std::thread& t : threads) t.join();
}

HomeServerOptions Options() {
  HomeServerOptions o;
  // A free port of its own: other programs of the test run may hold the default one.
  o.port = 0;
  o.maxSeconds = 60;
  return o;
}

}  // namespace

// A client that holds its connection in the middle of a frame (the hello's first bytes sent, the
// rest never), stopped the way the program does it: from the stdin watcher and from the main loop
// at once, again and again.
TEST(HomeServerStop, StopsWhileAClientHoldsAConnectionMidFrameFromSeveralThreads) {
  const std::string text = "resident" + std::string(link::HelloSeparator) + "pw";
  std::vector<uint8_t> hello = EncodeFrame(MakeBytes(kCommand, kDownstreamHello, std::vector<uint8_t>(text.begin(), text.end())));
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    HomeServer server(Options());
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const int fd = ConnectTo(server.Port());
    ASSERT_GE(fd, 0);
    const size_t half = 1 + size_t(round) % (hello.size() - 1);
    ASSERT_EQ(static_cast<ssize_t>(half), send(fd, hello.data(), half, MSG_NOSIGNAL));
    ASSERT_TRUE(WaitFor([&] { return server.OpenConnections() == 1; }));
    StopAllWithin(server, 1 + round % 3, "round " + std::to_string(round));
    EXPECT_FALSE(server.IsRunning());
    EXPECT_EQ(0u, server.OpenConnections());
    // The connection was closed by the server, not left to the client: an orderly end, or a
    // reset when the server closed before it had read the half frame (as it may on one processor).
    char byte = 0;
    const ssize_t got = recv(fd, &byte, 1, 0);
    EXPECT_TRUE(got == 0 || (got < 0 && errno == ECONNRESET)) << got << " " << std::strerror(errno);
    ::close(fd);
  }
}

// A log callback that stops the server runs on the server's own thread, which cannot wait for
// itself: the stop only ends the loop, and the owner's later stop or start joins it.
TEST(HomeServerStop, AStopFromTheServersOwnThreadEndsTheLoopAndTheServerStartsAgain) {
  HomeServer* self = nullptr;
  std::atomic<int> stopsFromLoop{0};
  HomeServerOptions o = Options();
  o.log = [&](const std::string& line) {
    if (line.rfind("accept ", 0) == 0) {
      self->Stop();
      ++stopsFromLoop;
    }
  };
  HomeServer server(o);
  self = &server;
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const int fd = ConnectTo(server.Port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WaitFor([&] { return !server.IsRunning(); }));
    EXPECT_EQ(start + 1, stopsFromLoop.load());
    ::close(fd);
  }
  StopAllWithin(server, 2, "after stops from the loop");
}

}  // namespace varav::homeserver
