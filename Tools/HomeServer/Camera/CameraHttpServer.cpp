/*
 * Serves generated JPEG pictures over HTTP on the loopback address, as multipart streams or single
 * snapshots, and can break a stream in a chosen way. Start opens the socket and launches an
 * acceptor thread, which gives each admitted connection a worker thread. A worker reads a request,
 * checks credentials, turns the query into a StreamPlan and sends a snapshot or a stream from it.
 * Blocked threads poll in short slices so that a stop or the deadline is noticed. The threads
 * share one Impl, so Stop has to join the acceptor before that object goes away.
 */
#include "Tools/HomeServer/Camera/CameraHttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Tools/HomeServer/Camera/TestJpegFrame.h"

namespace varav::camera {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollMs = 50;                 // how often blocked threads look at the stop flag
constexpr size_t kMaxRequestBytes = 8192;   // a request head larger than this is refused
// Covers the whole head, not each read, and also the idle wait for the next request on a kept
// connection.
constexpr auto kRequestTimeout = std::chrono::seconds(5);
constexpr size_t kMaxFrameBytes = 8u << 20; // keeps a typo in size= from exhausting memory
constexpr int kMaxFrames = 100000;

// Ties a fault to its spelling in queries and logs. ServeRequest writes a name into a query that
// PlanFor parses again, so both directions have to use this one table.
struct FaultName {
  CameraFault fault;
  const char* name;
};
// A fault without a row here cannot be asked for by name, and CameraFaultName would report it as
// "none".
constexpr FaultName kFaultNames[] = {
    {CameraFault::None, "none"},
    {CameraFault::NoContentLength, "no-length"},
    {CameraFault::HeaderAfterContentType, "header-after-type"},
    {CameraFault::TinyFrames, "tiny"},
    {CameraFault::CloseMidFrame, "close-mid-frame"},
    {CameraFault::WrongContentType, "wrong-type"},
    {CameraFault::StallMidFrame, "stall-mid-frame"},
    {CameraFault::Oversize, "oversize"},
};
// 2 MiB, or 2097152 bytes, which stays below kMaxFrameBytes.
constexpr size_t kOversizeFrameBytes = 2u << 20;

// Packs three bytes into 24 bits and emits four 6-bit digits; a short tail is padded with '='.
// "Man" gives "TWFu", "Ma" gives "TWE=" and "M" gives "TQ==".
std::string Base64(std::string_view in) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < in.size(); i += 3) {
    // The uint8_t casts keep bytes of 128 and up from being sign-extended over their neighbours.
    const uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
    out += table[v >> 18];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
    out += table[v & 63];
  }
  if (i + 1 == in.size()) {
    const uint32_t v = uint8_t(in[i]) << 16;
    out += table[v >> 18];
    out += table[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    const uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
    out += table[v >> 18];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// Folds ASCII letters only, so header matching does not depend on the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool ParseSize(std::string_view text, size_t* value) {
  // Nine digits give at most 999999999, which fits an int, so the callers' int(number) casts
  // cannot overflow even for a value they refuse. On failure *value is left alone.
  if (text.empty() || text.size() > 9) return false;
  size_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + size_t(c - '0');
  }
  *value = v;
  return true;
}

// What one stream request asks for, after defaults.
struct StreamPlan {
  // The server's default fault replaces this unless the query names one; a listed or recovered
  // connection starts from None instead.
  CameraFault fault = CameraFault::None;
  // Frame sizes in bytes, used in rotation: with 4000,9000 the frames alternate between the two.
  // PlanFor never returns it empty, which the modulo in Stream and front() for snapshots rely on.
  std::vector<size_t> sizes;
  int frames = 50;
  int intervalMs = 40;
  std::string boundary = "varavframe";
  bool quote = false;
  bool closeAtEnd = false;
  bool snapshot = false;
  int width = 0;   // both set: a plain picture of that size instead of a numbered frame
  int height = 0;
  int grey = 128;
  int status = 200;
  int delayMs = 0;
  std::vector<CameraFault> faults;  // per connection to this target, from the first
  std::string error;  // non-empty: answer 400 with it
};

// Starts from the defaults, applies the query pairs from left to right, then fills in what the
// fault implies. A bad value does not end the parsing: it sets error, a later error overwrites it,
// and ServeRequest answers 400. Any path other than /snapshot means a stream. Values are taken
// literally, with no percent-decoding.
StreamPlan PlanFor(std::string_view target, CameraFault defaultFault) {
  StreamPlan plan;
  plan.fault = defaultFault;
  const size_t q = target.find('?');
  const std::string_view path = target.substr(0, q);
  plan.snapshot = path == "/snapshot";
  bool framesGiven = false, intervalGiven = false;
  std::string_view query = q == std::string_view::npos ? std::string_view() : target.substr(q + 1);
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const size_t eq = pair.find('=');
    const std::string_view key = pair.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    size_t number = 0;
    if (key == "fault") {
      if (!ParseCameraFault(value, &plan.fault)) plan.error = "unknown fault";
    } else if (key == "faults" && !plan.snapshot) {
      std::string_view list = value;
      while (!list.empty()) {
        const size_t comma = list.find(',');
        // Read only after ParseCameraFault has returned true, since a failed parse leaves it
        // unset.
        CameraFault fault;
        if (!ParseCameraFault(list.substr(0, comma), &fault)) {
          plan.error = "unknown fault";
          break;
        }
        plan.faults.push_back(fault);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
      }
    } else if (key == "size") {
      std::string_view list = value;
      // An empty list leaves the default size in place, while an empty item before a comma, as in
      // "1,,2", is refused by ParseSize.
      while (!list.empty()) {
        const size_t comma = list.find(',');
        if (!ParseSize(list.substr(0, comma), &number) || number > kMaxFrameBytes) {
          plan.error = "bad size";
          break;
        }
        plan.sizes.push_back(number);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
      }
    } else if (key == "frames") {
      if (!ParseSize(value, &number) || number > size_t(kMaxFrames)) plan.error = "bad frames";
      plan.frames = int(number);
      framesGiven = true;
    } else if (key == "interval") {
      if (!ParseSize(value, &number) || number > 10000) plan.error = "bad interval";
      plan.intervalMs = int(number);
      intervalGiven = true;
    } else if (key == "boundary") {
      // The value is copied into a header line and into each part's delimiter, so blanks, control
      // characters, quotes and non-ASCII bytes are refused. A line break here would split the
      // header.
      bool safe = !value.empty() && value.size() <= 70;
      for (char c : value) safe = safe && c > ' ' && c < 127 && c != '"';
      if (!safe) plan.error = "bad boundary";
      plan.boundary = std::string(value);
    } else if (plan.snapshot && (key == "width" || key == "height")) {
      if (!ParseSize(value, &number) || number < 1 || number > 4096) plan.error = "bad picture size";
      (key == "width" ? plan.width : plan.height) = int(number);
    } else if (plan.snapshot && key == "grey") {
      if (!ParseSize(value, &number) || number > 255) plan.error = "bad grey";
      plan.grey = int(number);
    } else if (plan.snapshot && key == "status") {
      if (!ParseSize(value, &number) || (number != 200 && number != 404 && number != 500)) plan.error = "bad status";
      plan.status = int(number);
    } else if (plan.snapshot && key == "delay") {
      if (!ParseSize(value, &number) || number > 10000) plan.error = "bad delay";
      plan.delayMs = int(number);
    } else if (key == "quote") {
      plan.quote = value == "1";
    } else if (key == "end") {
      if (value != "close" && value != "hold") plan.error = "bad end";
      plan.closeAtEnd = value == "close";
    } else {
      // Snapshot-only keys land here on a stream path, and so does faults= on a snapshot.
      plan.error = "unknown parameter";
    }
  }
  if (plan.sizes.empty()) {
    if (plan.fault == CameraFault::TinyFrames) {
      plan.sizes = {200, 350, 600, 900};
    } else {
      plan.sizes = {4000};
    }
  }
  // The fault defaults come after the loop because they depend on what the query gave, whatever
  // the order of its keys. An explicit interval or frame count wins over them.
  if (plan.fault == CameraFault::TinyFrames && !intervalGiven) plan.intervalMs = 0;
  // One whole frame goes out before the cut one, whereas a stall with its default of 0 cuts the
  // very first frame.
  if (plan.fault == CameraFault::CloseMidFrame && !framesGiven) plan.frames = 1;
  if (plan.fault == CameraFault::StallMidFrame && !framesGiven) plan.frames = 0;
  // Unlike the defaults above, this overrides an explicit size=.
  if (plan.fault == CameraFault::Oversize) plan.sizes = {kOversizeFrameBytes};
  return plan;
}

}  // namespace

const char* CameraFaultName(CameraFault fault) {
  for (const auto& f : kFaultNames) {
    if (f.fault == fault) return f.name;
  }
  return "none";
}

// Matches the exact, case-sensitive name; *fault keeps its old value when nothing matches.
bool ParseCameraFault(std::string_view name, CameraFault* fault) {
  for (const auto& f : kFaultNames) {
    if (name == f.name) {
      *fault = f.fault;
      return true;
    }
  }
  return false;
}

// State shared by the caller's threads, the acceptor and the workers. The options, port and
// deadline are set before the acceptor starts and then read without a lock.
struct CameraHttpServer::Impl {
  CameraServerOptions options;
  int listenFd = -1;
  uint16_t port = 0;
  std::atomic<bool> stopping{false};
  // Stays true while open connections run out, and turns false only when AcceptLoop is about to
  // end.
  std::atomic<bool> running{false};
  // Counts accepted connections, including those refused with 503, plus the later requests on kept
  // connections.
  std::atomic<uint64_t> requests{0};
  std::thread acceptor;
  // The maximum means no time limit; once passed, it acts like a stop request.
  Clock::time_point deadline = Clock::time_point::max();

  std::mutex mutex;  // guards workers, activeConnections, started, finished
  std::condition_variable stopped;
  bool started = false;
  bool finished = false;
  std::mutex joinMutex;  // Stop may come from several threads at once (a stdin watcher and main)
  // Kept in a std::list because the running thread holds a reference to its own entry, and list
  // nodes do not move when others are added or erased.
  struct Worker {
    std::thread thread;
    std::atomic<bool> done{false};
  };
  std::list<Worker> workers;
  int activeConnections = 0;
  std::map<std::string, size_t> streamsByTarget;  // for faults=, under mutex

  std::mutex logMutex;

  // The callback runs on the acceptor and worker threads, one call at a time. It has a mutex of
  // its own because the acceptor also logs while holding `mutex`.
  void Log(const std::string& line) {
    if (!options.log) return;
    std::lock_guard<std::mutex> lock(logMutex);
    options.log(line);
  }

  bool ShouldStop() const { return stopping.load() || Clock::now() >= deadline; }

  // Sends all bytes unless the peer goes away or the server stops; false then.
  bool SendAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
      if (ShouldStop()) return false;
      pollfd p{fd, POLLOUT, 0};
      const int r = poll(&p, 1, kPollMs);
      if (r < 0 && errno != EINTR) return false;
      // A timeout or an interrupted poll sends nothing; going round again is what rechecks the
      // stop flag.
      if (r <= 0) continue;
      if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
      // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
      // would by default end the process.
      const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
      if (sent < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return false;
      }
      data += sent;
      size -= size_t(sent);
    }
    return true;
  }
  bool SendText(int fd, const std::string& text) {
    return SendAll(fd, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }

  // Waits up to `ms`, returning early (false) when the server stops or the peer leaves.
  bool Pause(int fd, int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    do {
      if (ShouldStop()) return false;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      pollfd p{fd, POLLIN, 0};
      // Clamped to 0..50 ms: a negative timeout would make poll wait forever, and a long one would
      // delay noticing a stop.
      const int r = poll(&p, 1, int(std::max<long long>(0, std::min<long long>(left, kPollMs))));
      if (r > 0) {
        // Clients send nothing after the request; readable means closed (or junk we drop).
        uint8_t sink[512];
        const ssize_t got = recv(fd, sink, sizeof sink, MSG_DONTWAIT);
        // A received length of 0 is the peer's orderly close. Dropped bytes do not cut the wait
        // short.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return false;
      }
    } while (Clock::now() < until);
    return true;
  }

  // Reads up to the end of a request's head; what came after it stays in `pending` for the next
  // request on the connection.
  bool ReadRequest(int fd, std::string* head, std::string* pending) {
    const auto until = Clock::now() + kRequestTimeout;
    char chunk[1024];
    *head = *pending;
    pending->clear();
    while (head->find("\r\n\r\n") == std::string::npos) {
      // The size is tested before each read, so the buffer can reach 8192 + 1024 = 9216 bytes. On
      // failure the partial text stays in head, which lets ServeRequest tell an idle connection
      // from a request broken off halfway.
      if (ShouldStop() || Clock::now() >= until || head->size() > kMaxRequestBytes) return false;
      pollfd p{fd, POLLIN, 0};
      const int r = poll(&p, 1, kPollMs);
      if (r < 0 && errno != EINTR) return false;
      if (r <= 0) continue;
      const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
      if (got <= 0) return false;
      head->append(chunk, size_t(got));
    }
    // The 4 keeps the blank line in the head, so the header scan always finds its end. Anything
    // after it, such as a second request sent early, moves to pending.
    const size_t end = head->find("\r\n\r\n") + 4;
    *pending = head->substr(end);
    head->resize(end);
    return true;
  }

  // A snapshot asked for over HTTP/1.1 without "Connection: close" is answered keeping the
  // connection open, and the connection's next request is read after it; everything else is
  // answered once and closed.
  void Serve(int fd, uint64_t number) {
    std::string pending;
    // AcceptLoop has already counted the first request, so `first` keeps it from being counted
    // twice. The log number stays the same for the whole connection.
    for (bool first = true;; first = false)
      if (!ServeRequest(fd, number, first, &pending)) return;
  }

  // True when the connection stays open for another request.
  bool ServeRequest(int fd, uint64_t number, bool first, std::string* pending) {
    std::string head;
    if (!ReadRequest(fd, &head, pending)) {
      // A connection kept open that the client lets go, or leaves idle, is no fault.
      if (first || !head.empty()) Log("dropped " + std::to_string(number) + " incomplete request");
      return false;
    }
    // Every request counts, the later ones on a kept connection too.
    if (!first) ++requests;
    const size_t lineEnd = head.find("\r\n");
    const std::string_view line = std::string_view(head).substr(0, lineEnd);
    const size_t s1 = line.find(' ');
    // A missing first space carries over into s2, so one check covers both. For "GET /snapshot
    // HTTP/1.1", s1 is 3 and s2 is 13, and the target is the 13 - 3 - 1 = 9 characters between
    // them.
    const size_t s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
    if (s2 == std::string_view::npos) {
      SendText(fd, "HTTP/1.0 400 Bad Request\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n\r\n");
      Log("request " + std::to_string(number) + " malformed");
      return false;
    }
    const std::string method(line.substr(0, s1));
    const std::string target(line.substr(s1 + 1, s2 - s1 - 1));
    // Only a snapshot answered with 200 makes use of this; the other answers close the connection.
    bool keepAlive = line.substr(s2 + 1) == "HTTP/1.1";

    // Both have to be set; with either one empty, requests are served without credentials.
    const bool needAuth = !options.user.empty() && !options.password.empty();
    std::string auth = "none";
    size_t pos = lineEnd + 2;
    while (pos < head.size()) {
      const size_t end = head.find("\r\n", pos);
      if (end == std::string::npos || end == pos) break;
      const std::string_view header = std::string_view(head).substr(pos, end - pos);
      if (StartsWithNoCase(header, "connection:") && StartsWithNoCase(Trim(header.substr(11)), "close")) keepAlive = false;
      if (StartsWithNoCase(header, "authorization:")) {
        const std::string_view value = Trim(header.substr(14));
        const std::string expected = "Basic " + Base64(options.user + ":" + options.password);
        // Credentials sent to a server that asks for none are logged as "bad" but do not block the
        // request.
        auth = (needAuth && value == expected) ? "ok" : "bad";
      }
      pos = end + 2;
    }
    // Logs the outcome of the credential check, not the header's value.
    Log("request " + std::to_string(number) + " " + method + " " + target + " auth=" + auth);

    if (method != "GET") {
      SendText(fd, "HTTP/1.0 405 Method Not Allowed\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n\r\n");
      return false;
    }
    if (needAuth && auth != "ok") {
      SendText(fd,
               "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"camera\"\r\n"
               "Content-Type: text/plain\r\nContent-Length: 13\r\n\r\nUnauthorized\n");
      return false;
    }
    StreamPlan plan = PlanFor(target, options.defaultFault);
    if (!plan.faults.empty() && plan.error.empty()) {
      size_t index;
      {
        std::lock_guard<std::mutex> lock(mutex);
        // The key is the full target with its query, so targets that differ in any parameter count
        // separately. A query with an error never gets here and uses up no place in its list.
        index = streamsByTarget[target]++;
      }
      const std::string path = target.substr(0, target.find('?'));
      // For /s?faults=tiny,none&frames=3, the first connection is planned as /s?fault=tiny, the
      // second as /s?fault=none, and from the third on as /s?frames=3. Listed connections
      // therefore ignore the other parameters.
      if (index < plan.faults.size()) {
        plan = PlanFor(path + "?fault=" + CameraFaultName(plan.faults[index]), CameraFault::None);
      } else {
        // The rest of the query without the list: what the recovered stream is to look like.
        std::string rest;
        // Skipping the '?' stays in range, because a non-empty faults list can only have come from
        // a query.
        std::string_view query = std::string_view(target).substr(path.size() + 1);
        while (!query.empty()) {
          const size_t amp = query.find('&');
          const std::string_view pair = query.substr(0, amp);
          query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
          // The first pair kept gets '?' and later ones '&'. If faults= was the only pair, rest
          // stays empty and the bare path is planned.
          if (pair.rfind("faults=", 0) != 0) rest += (rest.empty() ? "?" : "&") + std::string(pair);
        }
        plan = PlanFor(path + rest, CameraFault::None);
      }
      Log("stream " + std::to_string(number) + " fault=" + CameraFaultName(plan.fault));
    }
    if (!plan.error.empty()) {
      SendText(fd, "HTTP/1.0 400 Bad Request\r\nContent-Type: text/plain\r\nContent-Length: " +
                       std::to_string(plan.error.size()) + "\r\n\r\n" + plan.error);
      return false;
    }
    if (plan.snapshot) {
      if (plan.delayMs > 0 && !Pause(fd, plan.delayMs)) return false;
      if (plan.status != 200) {
        const std::string reason = plan.status == 404 ? "Not Found" : "Internal Server Error";
        SendText(fd, "HTTP/1.0 " + std::to_string(plan.status) + " " + reason +
                         "\r\nContent-Type: text/plain\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return false;
      }
      // With only one of width and height given, the answer falls back to frame 0 at the first
      // planned size.
      const bool plain = plan.width > 0 && plan.height > 0;
      const std::vector<uint8_t> jpeg =
          plain ? MakeTestJpegPicture(plan.width, plan.height, plan.grey) : MakeTestJpegFrame(0, plan.sizes.front());
      // A kept connection needs the HTTP/1.1 status line, and the Content-Length tells the client
      // where this picture ends and the next answer begins.
      const std::string status = keepAlive ? "HTTP/1.1 200 OK" : "HTTP/1.0 200 OK";
      const bool sent = SendText(fd, status + "\r\nContent-Type: image/jpeg\r\nContent-Length: " + std::to_string(jpeg.size()) +
                                         (keepAlive ? "\r\n\r\n" : "\r\nConnection: close\r\n\r\n")) &&
                        SendAll(fd, jpeg.data(), jpeg.size());
      if (sent) Log("answered " + std::to_string(number));
      return sent && keepAlive;
    }
    Stream(fd, number, plan);
    return false;
  }

  // Sends the header, then one part per frame, and returns when the stream is over or the peer is
  // gone; the worker then closes the socket. No closing delimiter is written, so a client sees the
  // end only by the connection closing.
  void Stream(int fd, uint64_t number, const StreamPlan& plan) {
    if (plan.fault == CameraFault::WrongContentType) {
      const std::string body = "<html><body>camera offline</body></html>\n";
      SendText(fd, "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\n\r\n" + body);
      return;
    }
    // Quotes go into the header parameter only; the delimiters between parts use the bare
    // boundary.
    const std::string boundaryValue = plan.quote ? "\"" + plan.boundary + "\"" : plan.boundary;
    std::string header =
        "HTTP/1.0 200 OK\r\nServer: varav-camera-server\r\nCache-Control: no-cache\r\nConnection: close\r\n"
        "Content-Type: multipart/x-mixed-replace; boundary=" + boundaryValue + "\r\n";
    // Content-Type is otherwise the last header, so this line is what puts another one behind it.
    if (plan.fault == CameraFault::HeaderAfterContentType) {
      header += "Pragma: no-cache\r\n";
    }
    header += "\r\n";
    if (!SendText(fd, header)) return;

    int sent = 0;
    const bool cuts = plan.fault == CameraFault::CloseMidFrame || plan.fault == CameraFault::StallMidFrame;
    // The cutting faults run one round past the frame count, and that extra round is the cut
    // frame. With frames=1, seq 0 is sent whole and seq 1 is cut.
    for (int seq = 0; seq < plan.frames || cuts; ++seq) {
      const bool cutShort = cuts && seq == plan.frames;
      const std::vector<uint8_t> jpeg = MakeTestJpegFrame(uint32_t(seq), plan.sizes[size_t(seq) % plan.sizes.size()]);
      std::string part = "--" + plan.boundary + "\r\nContent-Type: image/jpeg\r\n";
      if (plan.fault != CameraFault::NoContentLength) {
        part += "Content-Length: " + std::to_string(jpeg.size()) + "\r\n";
      }
      part += "\r\n";
      if (!SendText(fd, part)) return;
      if (cutShort) {
        // The part header has already announced the full length, so the client is left waiting for
        // the other half.
        SendAll(fd, jpeg.data(), jpeg.size() / 2);
        if (plan.fault == CameraFault::StallMidFrame) {
          while (Pause(fd, 1000)) {
          }
          Log("sent " + std::to_string(number) + " frames=" + std::to_string(sent) + " stalled");
          return;
        }
        Log("sent " + std::to_string(number) + " frames=" + std::to_string(sent) + " mid-frame");
        return;
      }
      // The line break belongs in front of the next delimiter and is not counted in
      // Content-Length.
      if (!SendAll(fd, jpeg.data(), jpeg.size()) || !SendText(fd, "\r\n")) return;
      ++sent;
      // A break, not a return, so the number of frames sent is still logged when the peer leaves
      // between frames.
      if (plan.intervalMs > 0 && !Pause(fd, plan.intervalMs)) break;
    }
    // Unless end=close was asked for, the finished stream stays open and silent until the peer
    // leaves or the server stops.
    if (!plan.closeAtEnd) {
      while (Pause(fd, 1000)) {
      }
    }
    Log("sent " + std::to_string(number) + " frames=" + std::to_string(sent));
  }

  // Joining under the mutex cannot deadlock, because a worker sets done only after it has last
  // released that mutex. Called from the acceptor thread only.
  void ReapWorkers() {
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = workers.begin(); it != workers.end();) {
      if (it->done.load()) {
        it->thread.join();
        it = workers.erase(it);
      } else {
        ++it;
      }
    }
  }

  void AcceptLoop() {
    while (!ShouldStop()) {
      ReapWorkers();
      pollfd p{listenFd, POLLIN, 0};
      const int r = poll(&p, 1, kPollMs);
      if (r <= 0) continue;
      const int fd = accept(listenFd, nullptr, nullptr);
      if (fd < 0) continue;
      // Numbered before the connection limit is checked, so refused connections use up numbers
      // too.
      const uint64_t number = ++requests;
      std::lock_guard<std::mutex> lock(mutex);
      if (activeConnections >= options.maxConnections) {
        static const char busy[] = "HTTP/1.0 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n";
        // MSG_DONTWAIT keeps a slow client from holding up the acceptor, and the - 1 leaves out
        // the terminating zero.
        send(fd, busy, sizeof busy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        close(fd);
        continue;
      }
      ++activeConnections;
      Worker& worker = workers.emplace_back();
      // The descriptor and number are copied because they end with this loop round; the reference
      // to the entry stays valid until the entry is erased, which follows the join.
      worker.thread = std::thread([this, fd, number, &worker] {
        Log("open " + std::to_string(number));
        Serve(fd, number);
        shutdown(fd, SHUT_RDWR);
        close(fd);
        Log("closed " + std::to_string(number));
        {
          // The slot is given back only after the socket is closed, so open connections do not
          // exceed maxConnections.
          std::lock_guard<std::mutex> inner(mutex);
          --activeConnections;
        }
        // Has to be the thread's last use of the entry, since the acceptor may join and erase it
        // from here on.
        worker.done.store(true);
      });
      // Compared with >= because requests on kept connections advance the same counter, so no
      // connection may ever carry the exact limit as its number.
      if (options.maxRequests > 0 && number >= uint64_t(options.maxRequests)) {
        Log("request limit reached");
        break;
      }
    }
    // Let the connections already open run out, unless the server is being stopped.
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (activeConnections == 0) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    ReapWorkers();
    close(listenFd);
    listenFd = -1;
    running.store(false);
    {
      // Set under the mutex so that Wait cannot miss the change between testing its condition and
      // going to sleep. Since running is cleared first, a thread woken by this sees IsRunning() as
      // false.
      std::lock_guard<std::mutex> lock(mutex);
      finished = true;
    }
    stopped.notify_all();
  }
};

CameraHttpServer::CameraHttpServer(CameraServerOptions options) : m_impl(std::make_unique<Impl>()) {
  m_impl->options = std::move(options);
  // Zero or a negative limit means one connection, not an unlimited number.
  if (m_impl->options.maxConnections <= 0) m_impl->options.maxConnections = 1;
}

// The acceptor works on the Impl by reference, so it has to be joined before that memory is freed.
CameraHttpServer::~CameraHttpServer() { Stop(); }

// Binds and listens before launching the acceptor, so a taken port is reported here and Port() is
// valid on return. A server that ended by itself has to be stopped before it can start again, as
// its thread is still joinable. A restart carries on the request count and the per-target fault
// positions.
bool CameraHttpServer::Start(std::string* error) {
  Impl& impl = *m_impl;
  std::lock_guard<std::mutex> joinLock(impl.joinMutex);
  if (impl.running.load() || impl.acceptor.joinable()) {
    if (error) *error = "already started";
    return false;
  }
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (error) *error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  const int one = 1;
  // Lets the port be bound again while connections of an earlier run are still in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(impl.options.port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0) {
    if (error) *error = std::string("bind 127.0.0.1:") + std::to_string(impl.options.port) + ": " + std::strerror(errno);
    close(fd);
    return false;
  }
  socklen_t length = sizeof address;
  // Reads back the bound address, because with port 0 the system picks a free one.
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  impl.listenFd = fd;
  impl.port = ntohs(address.sin_port);
  if (impl.options.maxSeconds > 0) {
    impl.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(impl.options.maxSeconds));
  }
  {
    std::lock_guard<std::mutex> lock(impl.mutex);
    impl.started = true;
    impl.finished = false;
  }
  impl.stopping.store(false);
  // Set before the thread exists; set afterwards, it could overwrite the false that a quickly
  // ending AcceptLoop stores.
  impl.running.store(true);
  impl.acceptor = std::thread([&impl] { impl.AcceptLoop(); });
  return true;
}

// The flag is raised before the lock is taken. A second caller waits on joinMutex until the first
// has joined, then finds nothing left to join, so both return after the acceptor has ended. It
// must not be called from the log callback, because the acceptor would then wait for a thread that
// is waiting for it.
void CameraHttpServer::Stop() {
  m_impl->stopping.store(true);
  std::lock_guard<std::mutex> lock(m_impl->joinMutex);
  if (m_impl->acceptor.joinable()) {
    m_impl->acceptor.join();
  }
}

// Returns at once if the server was never started. It does not join the acceptor; Stop or the
// destructor still has to.
void CameraHttpServer::Wait() {
  std::unique_lock<std::mutex> lock(m_impl->mutex);
  m_impl->stopped.wait(lock, [this] { return m_impl->finished || !m_impl->started; });
}

// Zero until a Start succeeds; the last port is kept after a stop.
uint16_t CameraHttpServer::Port() const { return m_impl->port; }
bool CameraHttpServer::IsRunning() const { return m_impl->running.load(); }
uint64_t CameraHttpServer::RequestCount() const { return m_impl->requests.load(); }

}  // namespace varav::camera
