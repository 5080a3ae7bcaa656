/*
 * Runs a CameraHttpServer on the loopback address and checks its streams, snapshots, refusals,
 * login and shutdown from outside, as raw bytes on a socket. Each test starts its own server
 * through the fixture, then asks with Get, or with Fetch where the request must be malformed,
 * pipelined or free of the closing header. Head and SplitParts cut the answer into header block,
 * part headers and frames, and the frames are compared with what MakeTestJpegFrame builds. The
 * server's log lines are collected in the fixture under a mutex, because server threads add to
 * them while a test reads.
 */
#include "Tools/HomeServer/Camera/CameraHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Tools/HomeServer/Camera/TestJpegFrame.h"

namespace varav::camera {
namespace {

// Sends `request` and reads until the server closes or `seconds` pass.
std::string Fetch(uint16_t port, const std::string& request, double seconds = 3) {
  // A failed connect or a short send skips the reading, so the caller gets an empty string; the
  // request limit test relies on this to see that nothing listens.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
    // The time limit starts once the request is sent. It covers the whole answer, not one read, so
    // a stream that keeps sending is cut off too.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    char chunk[65536];
    while (std::chrono::steady_clock::now() < until) {
      pollfd p{fd, POLLIN, 0};
      // Waiting in steps of 50 ms lets the loop look at its time limit while the server is silent;
      // a blocking recv would hang on a connection that is kept open.
      if (poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
      // Zero is the server's close and a negative count an error; both end the reading, and what
      // has come so far is still returned.
      if (n <= 0) break;
      answer.append(chunk, size_t(n));
    }
  }
  close(fd);
  return answer;
}

// One request on a connection of its own, which the server closes after the answer.
std::string Get(uint16_t port, const std::string& target, const std::string& extra = "") {
  // `extra` goes right before the blank line, so it must be whole header lines, each with its own
  // \r\n.
  return Fetch(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extra + "\r\n");
}

// Keeps the \r\n of the last header but not the blank line's, so that a test can match any header
// with its line end, the last one too. The body therefore starts at Head(answer).size() + 2.
std::string Head(const std::string& answer) { return answer.substr(0, answer.find("\r\n\r\n") + 2); }

// What SplitParts found. There can be one more header than frames: a part without a length, or one
// cut short, leaves its header but no frame.
struct Parts {
  std::vector<std::string> headers;
  std::vector<std::vector<uint8_t>> frames;  // only when the part header gave a length
  size_t leftover = 0;                       // bytes after the last whole part
};

// Walks the multipart body from the first byte after the answer's head. It stops without an error
// at the first thing that is not a whole part, so the tests judge by the counts.
Parts SplitParts(const std::string& answer, const std::string& boundary) {
  Parts parts;
  size_t at = answer.find("\r\n\r\n") + 4;
  while (at < answer.size()) {
    const size_t end = answer.find("\r\n\r\n", at);
    if (end == std::string::npos || answer.compare(at, 2 + boundary.size(), "--" + boundary) != 0) break;
    const std::string header = answer.substr(at, end - at);
    parts.headers.push_back(header);
    const size_t length = header.find("Content-Length: ");
    // Without a length the end of the frame is unknown, so the walk ends here with the header
    // kept.
    if (length == std::string::npos) break;
    // 16 is the length of "Content-Length: ".
    const size_t n = std::stoul(header.substr(length + 16));
    // A part is whole only when the \r\n after its frame has come as well. With a length of 4000
    // and 2000 bytes received, no frame is added and leftover is 2000.
    if (end + 4 + n + 2 > answer.size()) {
      parts.leftover = answer.size() - (end + 4);
      break;
    }
    parts.frames.emplace_back(answer.begin() + long(end + 4), answer.begin() + long(end + 4 + n));
    // Past the blank line (4), the frame (n) and its closing \r\n (2), which is where the next
    // boundary line must begin.
    at = end + 4 + n + 2;
  }
  return parts;
}

class CameraHttpServerTest : public ::testing::Test {
 protected:
  // Must stay void, since the ASSERT macros return from it on failure. maxSeconds and log are set
  // here over whatever the test passed in; the other options stay as given.
  void StartServer(CameraServerOptions options = {}) {
    options.maxSeconds = 20;
    options.log = [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex);
      lines.push_back(line);
    };
    server = std::make_unique<CameraHttpServer>(options);
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
    ASSERT_NE(server->Port(), 0);
  }
  // Declared before the server, so that they outlive its threads, which log into them.
  std::mutex mutex;
  std::vector<std::string> lines;
  std::unique_ptr<CameraHttpServer> server;
};

TEST_F(CameraHttpServerTest, StreamSendsNumberedFramesOfTheAskedSizes) {
  StartServer();
  // end=close lets Get return as soon as the last frame is sent, not at its limit of 3 seconds.
  const std::string answer = Get(server->Port(), "/cam?size=300,5000&frames=4&interval=0&end=close");
  EXPECT_TRUE(Head(answer).ends_with("\r\nContent-Type: multipart/x-mixed-replace; boundary=varavframe\r\n"))
      << "Content-Type is the last header";
  const Parts parts = SplitParts(answer, "varavframe");
  ASSERT_EQ(parts.frames.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    // The asked sizes are used in turn: frames 0 and 2 have 300 bytes, frames 1 and 3 have 5000.
    EXPECT_EQ(parts.frames[i].size(), i % 2 ? 5000u : 300u);
    // Byte for byte the frame made for number i, so the numbering must start at 0 and no frame may
    // be skipped or repeated.
    EXPECT_EQ(parts.frames[i], MakeTestJpegFrame(uint32_t(i), parts.frames[i].size()));
  }
}

// What each fault changes on the wire.
TEST_F(CameraHttpServerTest, FaultModes) {
  StartServer();
  const uint16_t port = server->Port();
  {
    SCOPED_TRACE("no-length");
    const Parts parts = SplitParts(Get(port, "/cam?fault=no-length&frames=2&interval=0&end=close"), "varavframe");
    ASSERT_FALSE(parts.headers.empty());
    EXPECT_EQ(parts.headers[0].find("Content-Length"), std::string::npos);
  }
  {
    SCOPED_TRACE("header-after-type");
    const std::string head = Head(Get(port, "/cam?fault=header-after-type&frames=1&end=close"));
    const size_t type = head.find("Content-Type: multipart/x-mixed-replace; boundary=varavframe\r\n");
    ASSERT_NE(type, std::string::npos);
    EXPECT_GT(head.find("Pragma: no-cache\r\n"), type);
  }
  {
    SCOPED_TRACE("tiny");
    const Parts parts = SplitParts(Get(port, "/cam?fault=tiny&frames=8&end=close"), "varavframe");
    ASSERT_EQ(parts.frames.size(), 8u);
    for (const auto& frame : parts.frames) EXPECT_LT(frame.size(), 1024u);
  }
  {
    SCOPED_TRACE("close-mid-frame");
    // Neither a frame count nor end=close is asked for, as the fault itself ends the stream: 4000
    // bytes whole, then 2000 of the next 4000.
    const Parts parts = SplitParts(Get(port, "/cam?fault=close-mid-frame&size=4000"), "varavframe");
    EXPECT_EQ(parts.frames.size(), 1u);
    EXPECT_EQ(parts.leftover, 2000u) << "half of the second frame, then the close";
  }
  {
    SCOPED_TRACE("wrong-type");
    const std::string head = Head(Get(port, "/cam?fault=wrong-type"));
    EXPECT_NE(head.find("Content-Type: text/html\r\n"), std::string::npos);
    EXPECT_EQ(head.find("multipart"), std::string::npos);
  }
  {
    SCOPED_TRACE("quoted boundary");
    const std::string answer = Get(port, "/cam?boundary=b-1&quote=1&frames=1&end=close");
    EXPECT_NE(Head(answer).find("boundary=\"b-1\"\r\n"), std::string::npos);
    // Only the header carries the quotes; the boundary lines between the parts are still the bare
    // --b-1.
    EXPECT_EQ(SplitParts(answer, "b-1").frames.size(), 1u);
  }
}

TEST_F(CameraHttpServerTest, SnapshotAndRefusedRequests) {
  StartServer();
  const uint16_t port = server->Port();
  const std::string snapshot = Get(port, "/snapshot?size=2500");
  EXPECT_NE(Head(snapshot).find("Content-Type: image/jpeg\r\nContent-Length: 2500\r\n"), std::string::npos);
  // The 2 is the blank line that Head leaves out, so what remains is the body alone.
  EXPECT_EQ(snapshot.size() - Head(snapshot).size() - 2, 2500u);

  // A plain picture of a chosen size and grey, a missing picture, and a slow answer.
  const std::string picture = Get(port, "/snapshot?width=64&height=48&grey=200");
  const std::string body = picture.substr(Head(picture).size() + 2);
  int width = 0, height = 0;
  std::string error;
  EXPECT_TRUE(DecodeJpegSize(std::vector<uint8_t>(body.begin(), body.end()), &width, &height, &error)) << error;
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  // rfind with position 0 can match only at the start, so this and the checks like it test a
  // prefix.
  EXPECT_EQ(Get(port, "/snapshot?status=404&width=8&height=8").rfind("HTTP/1.0 404 Not Found\r\n", 0), 0u);
  // Only the lower bound is checked, so a slow machine cannot fail this.
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(Get(port, "/snapshot?delay=300&size=600").rfind("HTTP/1.0 200 ", 0), 0u);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300));

  // Sent through Fetch because Get can only build a well-formed GET. Some are close to accepted
  // requests: grey is taken by /snapshot but not by /cam, and status takes 404 but not 302.
  const struct {
    const char* request;
    const char* status;
  } refused[] = {
      {"GET /snapshot?width=0&height=8 HTTP/1.1\r\n\r\n", "HTTP/1.0 400 "},
      {"GET /snapshot?status=302 HTTP/1.1\r\n\r\n", "HTTP/1.0 400 "},
      {"GET /cam?grey=3 HTTP/1.1\r\n\r\n", "HTTP/1.0 400 "},
      {"GET /cam?fault=bogus HTTP/1.1\r\n\r\n", "HTTP/1.0 400 "},
      {"GET /cam?size=12x HTTP/1.1\r\n\r\n", "HTTP/1.0 400 "},
      {"GET /cam?colour=red HTTP/1.1\r\n\r\n", "HTTP/1.0 400 "},
      {"POST /cam HTTP/1.1\r\n\r\n", "HTTP/1.0 405 "},
      {"NONSENSE\r\n\r\n", "HTTP/1.0 400 "},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.request);
    EXPECT_EQ(Fetch(port, r.request).rfind(r.status, 0), 0u);
  }
}

// Snapshots asked over HTTP/1.1 keep the connection for the next request: two answers on one
// connection, each logged, and the connection closed only when the client goes.
TEST_F(CameraHttpServerTest, ASnapshotConnectionIsKeptForTheNextRequest) {
  StartServer();
  const std::string request = "GET /snapshot?size=700 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  // Both requests at once: the second waits in the connection until the first is answered.
  const std::string answers = Fetch(server->Port(), request + request, 1.0);
  ASSERT_EQ(answers.rfind("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 700\r\n\r\n", 0), 0u) << Head(answers);
  // Searching from 1 passes over the first answer's own status line.
  const size_t second = answers.find("HTTP/1.1 200 OK", 1);
  ASSERT_NE(second, std::string::npos);
  // The second answer must be as long as the first, with nothing after it: head, blank line and
  // 700 bytes.
  EXPECT_EQ(answers.size() - second, Head(answers).size() + 2 + 700);
  EXPECT_EQ(answers.find("Connection: close"), std::string::npos);
  EXPECT_EQ(server->RequestCount(), 2u);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  for (;;) {
    {
      // The lock is held for the look only and released before the sleep, or the server's thread
      // could not add the line waited for.
      std::lock_guard<std::mutex> lock(mutex);
      if (std::find(lines.begin(), lines.end(), "closed 1") != lines.end()) break;
    }
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "the connection was not closed after the client left";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::lock_guard<std::mutex> lock(mutex);
  // The same number 1 in all six lines shows that both requests came over one connection.
  EXPECT_EQ(lines, (std::vector<std::string>{"open 1", "request 1 GET /snapshot?size=700 auth=none", "answered 1",
                                             "request 1 GET /snapshot?size=700 auth=none", "answered 1", "closed 1"}));
}

// HTTP/1.0, or "Connection: close", gets one answer and the connection's end.
TEST_F(CameraHttpServerTest, AnOldOrClosingRequestGetsOneAnswer) {
  StartServer();
  for (const char* request : {"GET /snapshot?size=300 HTTP/1.0\r\n\r\n", "GET /snapshot?size=300 HTTP/1.1\r\nConnection: close\r\n\r\n"}) {
    SCOPED_TRACE(request);
    const auto before = std::chrono::steady_clock::now();
    // A connection the server keeps ends at its request timeout of 5 s at the earliest, or when
    // the reader gives up; a loaded machine's slowest answer comes well within 4 s.
    const std::string answer = Fetch(server->Port(), request, 10.0);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(4)) << "the server kept the connection";
    // Answers that end the connection say HTTP/1.0, even to the HTTP/1.1 request; the kept
    // connection above is answered with HTTP/1.1.
    EXPECT_EQ(answer.rfind("HTTP/1.0 200 OK\r\n", 0), 0u);
    EXPECT_NE(Head(answer).find("Connection: close\r\n"), std::string::npos);
  }
}

TEST_F(CameraHttpServerTest, LoginIsChecked) {
  CameraServerOptions options;
  options.user = "u";
  options.password = "p";
  StartServer(options);
  const uint16_t port = server->Port();
  EXPECT_EQ(Get(port, "/snapshot").rfind("HTTP/1.0 401 ", 0), 0u);
  EXPECT_EQ(Get(port, "/snapshot", "Authorization: Basic dTpx\r\n").rfind("HTTP/1.0 401 ", 0), 0u);
  EXPECT_EQ(Get(port, "/snapshot", "Authorization: Basic dTpw\r\n").rfind("HTTP/1.0 200 ", 0), 0u);
  std::lock_guard<std::mutex> lock(mutex);
  std::vector<std::string> auth;
  for (const auto& line : lines) {
    // Takes the last word of each request line, which is the login's result; refused requests are
    // logged too.
    if (line.rfind("request ", 0) == 0) auth.push_back(line.substr(line.rfind(' ') + 1));
  }
  EXPECT_EQ(auth, (std::vector<std::string>{"auth=none", "auth=bad", "auth=ok"}));
}

TEST_F(CameraHttpServerTest, StopsByItselfAfterTheRequestLimit) {
  CameraServerOptions options;
  options.maxRequests = 2;
  StartServer(options);
  const uint16_t port = server->Port();
  Get(port, "/snapshot");
  Get(port, "/snapshot");
  // Stop is not called: Wait has to return because the second request reached the limit.
  server->Wait();
  EXPECT_FALSE(server->IsRunning());
  EXPECT_EQ(server->RequestCount(), 2u);
  EXPECT_TRUE(Fetch(port, "GET /snapshot HTTP/1.1\r\n\r\n", 0.3).empty()) << "nothing listens any more";
}

TEST_F(CameraHttpServerTest, StopEndsHeldStreams) {
  StartServer();
  const auto started = std::chrono::steady_clock::now();
  // Fetch blocks for as long as the stream is held, so it needs a thread of its own. Without
  // end=close the stream stays open after its one frame.
  std::thread reader([this] { Fetch(server->Port(), "GET /cam?frames=1&size=500 HTTP/1.1\r\n\r\n", 10); });
  // A loaded machine can be slow to connect: the time that counts starts with the stop.
  while (server->RequestCount() == 0 && std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // EXPECT, not ASSERT: leaving the test here would destroy a thread that is not joined, which
  // ends the whole program.
  EXPECT_EQ(server->RequestCount(), 1u) << "the stream was asked for";
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto stopping = std::chrono::steady_clock::now();
  server->Stop();
  // A second Stop on a stopped server must simply return.
  server->Stop();
  // The join returns once the reader has seen its connection end, so the time measured below
  // covers the client's side as well.
  reader.join();
  // A stream that Stop left open ends at the server's request timeout of 5 s or when the reader
  // gives up after 10 s.
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(3)) << "the held stream ended with Stop";
}

}  // namespace
}  // namespace varav::camera
