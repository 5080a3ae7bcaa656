// A loopback HTTP camera for tests and for the home-server simulator: MJPEG streams
// (multipart/x-mixed-replace) and single JPEG snapshots, with ways to misbehave on purpose.
//
// Requests (the target's query chooses the behaviour, so one server serves every test case):
//   GET /snapshot?size=N                one JPEG body of N bytes with Content-Length, then close;
//                                       asked over HTTP/1.1 without "Connection: close", the
//                                       connection stays open for the client's next request (read
//                                       for 5 s at most)
//   GET /snapshot?width=W&height=H[&grey=G]   instead a plain picture of W x H pixels of grey G
//                                       (default 128); with either form status=404 answers that
//                                       status without a picture, delay=MS waits before answering
//   GET <any other path>?<params>       an MJPEG stream; params:
//     fault=<name>      none | no-length | header-after-type | tiny | close-mid-frame | wrong-type |
//                       stall-mid-frame | oversize
//     faults=<name>,... the n-th stream connection to this same target takes the n-th fault of the
//                       list (counted from 1 per target), with the defaults for the rest; the
//                       connections after the list's end get the stream the rest of the query asks
//                       for, without a fault, so that a client's recovery can be watched
//     size=N[,N...]     bytes per frame, cycled (default 4000; tiny defaults to 200,350,600,900)
//     frames=N          frames to send (default 50); then the connection is held open until the
//                       client leaves, the server stops, or end=close asks to close it
//     interval=MS       pause between frames (default 40; tiny defaults to 0, so parts share reads)
//     boundary=TEXT     multipart boundary (default "varavframe"); quote=1 puts it in double quotes
//     end=close|hold    what follows the last frame
// close-mid-frame sends `frames` whole frames (default 1), then half of the next one, then closes.
// stall-mid-frame sends `frames` whole frames (default 0), then half of the next one, then nothing
// more, holding the connection open.
// oversize sends parts of 2 MiB, over the 1 MiB a client's receive buffer holds.
//
// Every frame is a valid JPEG of exactly the requested size (see TestJpegFrame.h), numbered from 0
// on each connection, so a client's output can be checked frame by frame.
//
// When a user and a password are configured, a request without the matching
// "Authorization: Basic" header gets 401 and no stream.
//
// The server listens on 127.0.0.1 only and never runs unbounded: it stops after maxSeconds
// (when set), after maxRequests (when set), or on Stop().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace varav::camera {

enum class CameraFault {
  None,
  NoContentLength,         // part headers carry no Content-Length
  HeaderAfterContentType,  // the response header has another header after Content-Type
  TinyFrames,              // frames far below 1 KB, sent back to back
  CloseMidFrame,           // the connection ends inside a frame's data
  WrongContentType,        // the response is text/html, not a stream
  StallMidFrame,           // the connection goes silent inside a frame's data, and stays open
  Oversize,                // every part is 2 MiB
};

// The query names above; ParseCameraFault accepts exactly those.
const char* CameraFaultName(CameraFault fault);
bool ParseCameraFault(std::string_view name, CameraFault* fault);

struct CameraServerOptions {
  uint16_t port = 0;        // 0 picks a free port; read it back with Port()
  std::string user;         // both non-empty: requests must authenticate
  std::string password;
  double maxSeconds = 0;    // 0: until Stop()
  int maxRequests = 0;      // 0: no cap; otherwise the server stops after that many requests
  int maxConnections = 64;  // concurrent connections; more are refused with 503
  CameraFault defaultFault = CameraFault::None;  // for stream requests without fault=
  // One line per event: "open <n>" when connection n is accepted, "request <n> GET <target>
  // auth=<none|ok|bad>" for each request (a kept connection's later ones under the same n),
  // "answered <n>" when a snapshot's picture is sent, "sent <n> frames=<k>[ mid-frame]" when a
  // stream ends, "closed <n>" when the connection is closed (by either side).
  // Called from the server's threads, one call at a time.
  std::function<void(const std::string&)> log;
};

class CameraHttpServer {
 public:
  explicit CameraHttpServer(CameraServerOptions options = {});
  ~CameraHttpServer();  // stops and joins every thread
  CameraHttpServer(const CameraHttpServer&) = delete;
  CameraHttpServer& operator=(const CameraHttpServer&) = delete;

  // Binds 127.0.0.1:port and starts serving; false with a reason when it cannot.
  bool Start(std::string* error = nullptr);
  // Closes the listener and every connection, and joins the threads. Safe to call twice.
  void Stop();
  // Blocks until the server has stopped by itself (time or request limit) or by Stop().
  void Wait();

  uint16_t Port() const;
  bool IsRunning() const;
  uint64_t RequestCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace varav::camera
