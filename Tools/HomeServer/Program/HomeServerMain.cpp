// varav-home-server: the home-server simulator as a process, for client tests in another runtime
// and for running the client on one machine. Prints "listening 127.0.0.1:<port>" first, then one
// line per event (see HomeServer.h).
//
//   varav-home-server [--port N] [--max-seconds S] [--user U --password P]
//                     [--fault none|reject|refuse|wrong-id|silent] [--fault-count N] [--refuse-status N]
//                     [--mute] [--delay-ms N] [--drop-after N] [--first-number N]
//                     [--pieces N,N,... [--piece-gap-ms N]]
//                     [--config-name NAME] [--config-digest HEX] [--config-file PATH]
//                     [--config-revision N]
//                     [--download-fault none|bad-digest|status|bare-status|short-status|empty-pieces|small-size|
//                                       huge-size|truncate|stall|bad-check]
//                     [--download-status N] [--download-fault-count N] [--download-piece-bytes N]
//                     [--download-gap-ms N] [--digest-again N] [--changed-during-download]
//                     [--camera-port N] [--camera-stream QUERY]
//                     [--slow-pushes S] [--fast-pushes MS]
//                     [--element-copies N] [--quiet] [--exit-with-stdin]
//
// The configuration file is the demo installation (built at start) unless --config-file names one;
// its digest is announced unless --config-digest overrides it.
//
// With --exit-with-stdin the server stops when its stdin closes (the parent test ended) and takes
// commands there, one a line:
//   drop                              close every client connection
//   mute on|off                       stop or resume answering requests
//   fault NAME [COUNT]                handshake fault for the next COUNT hellos (0: all)
//   push KIND ID TYPE VALUE           send a frame on every standing session's downstream;
//                                     VALUE is a number, or the text for type 12
//   push-real KIND ID TYPE NUMBER     the same for a single (type 10) or a double (11) written as a
//                                     number, nan, inf or -inf: values a faulty installation sends
//   push-hex KIND ID TYPE HEX         the same with the payload's bytes written in hex ("" none): a
//                                     value of any length, for a payload type (11-13)
//   flood COUNT SIZE                  COUNT answers with id 1000 on every standing session's downstream,
//                                     numbered from 0: type 7 with the number (SIZE 0), else type 13
//                                     of SIZE bytes starting with the number (little-endian)
//   pace RATE SECONDS ID              RATE singles a second for SECONDS seconds as answers of ID, on
//                                     every standing session's downstream, kept to the clock (18.0,
//                                     18.1, ... 21.9 in turn); "paced COUNT" once the last is sent
//   download-fault NAME [STATUS [COUNT]]  fault of the next COUNT downloads (0: all)
//   config-revision N                 serve the demo installation of revision N from now on
//   stop
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "Tools/HomeServer/DemoInstallation.h"
#include "Tools/HomeServer/HomeServer.h"
#if VARAV_HOME_SERVER_CAMERA
#include "Tools/HomeServer/Camera/CameraHttpServer.h"
#endif

namespace {

using namespace varav::homeserver;

std::mutex g_outputMutex;

void PrintLine(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_outputMutex);
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// One line per flag; the flag's own words come first, so that the unknown ones can be told apart.
const char* const kFlags[] = {
    "--help                     print this and exit",
    "--port N                   listen on port N of 127.0.0.1 (default 18000; 0: a free one)",
    "--max-seconds S            stop after S seconds (1-86400)",
    "--user U                   the user a hello must name; the demo installation's plan is that user's "
    "(without --user any hello is taken, and the plan is user demo's)",
    "--password P               the password a hello must give",
    "--fault NAME               handshake fault: none, reject, refuse, wrong-id or silent",
    "--fault-count N            the fault applies to the first N hellos (0: all)",
    "--refuse-status N          the reply status of a refused hello (2-255)",
    "--mute                     answer no request",
    "--delay-ms N               send every answer N ms late",
    "--drop-after N             close a session at its N-th request",
    "--first-number N           connection numbers count up from N",
    "--pieces N,N,...           send downstream bytes in pieces of these sizes, in turn",
    "--piece-gap-ms N           wait N ms between pieces",
    "--config-name NAME         the configuration's announced name",
    "--config-digest HEX        the announced digest in place of the file's own",
    "--config-file PATH         serve this file in place of the demo installation",
    "--config-revision N        serve the demo installation of revision N",
    "--download-fault NAME      download fault: none, bad-digest, status, bare-status, short-status, "
    "empty-pieces, small-size, huge-size, truncate, stall (half the pieces, then silence) or bad-check "
    "(half the pieces, then a piece with a wrong check byte)",
    "--download-status N        the end status a status fault sends (0-255)",
    "--download-fault-count N   the download fault applies to the first N downloads (0: all)",
    "--download-piece-bytes N   the size of a download's pieces",
    "--download-gap-ms N        wait N ms between download pieces",
    "--digest-again N           send a session's first digest answer a second time, behind its answers "
    "to the next N other requests (0: right behind it)",
    "--changed-during-download  push a ConfigurationChanged message half-way through every download",
    "--camera-port N            also serve the test camera on port N (0: a free one); the demo's camera "
    "parameters name it",
    "--camera-stream QUERY      the demo's camera element shows the test camera's stream /demo?QUERY "
    "(e.g. faults=oversize) in place of its snapshots",
    "--slow-pushes S            every S seconds a few of the demo installation's values change",
    "--fast-pushes MS           the same every MS milliseconds (a frame's worth: 16)",
    "--element-copies N         every element of the demo plan N times (1-20), smaller, for load tests",
    "--quiet                    print no event lines",
    "--exit-with-stdin          stop when stdin closes; take commands there",
};

// What --exit-with-stdin takes on stdin, one command a line.
const char* const kStdinCommands[] = {
    "drop                                  close every client connection",
    "mute on|off                           stop or resume answering requests",
    "fault NAME [COUNT]                    handshake fault for the next COUNT hellos (0: all)",
    "push KIND ID TYPE VALUE               send a frame on every standing session's downstream; VALUE is "
    "a number, or the text for type 12",
    "push-real KIND ID TYPE NUMBER         the same for a single (type 10) or a double (11): a number, nan, inf or -inf",
    "push-hex KIND ID TYPE HEX             the same with the payload's bytes in hex, for a payload type (11-13)",
    "flood COUNT SIZE                      COUNT answers with id 1000 on every standing session's downstream",
    "pace RATE SECONDS ID                  RATE singles a second for SECONDS seconds as answers of ID, then \"paced COUNT\"",
    "download-fault NAME [STATUS [COUNT]]  fault of the next COUNT downloads (0: all)",
    "config-revision N                     serve the demo installation of revision N from now on",
    "stop                                  stop the server",
};

void PrintUsage(FILE* out) {
  std::fputs("usage: varav-home-server [options]\n", out);
  for (const char* flag : kFlags) std::fprintf(out, "  %s\n", flag);
  std::fputs("commands on stdin with --exit-with-stdin, one a line:\n", out);
  for (const char* command : kStdinCommands) std::fprintf(out, "    %s\n", command);
}

// "" when the file can be served, else why not.
std::string WhyNotReadable(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return std::strerror(errno);
  if (!S_ISREG(status.st_mode)) return S_ISDIR(status.st_mode) ? "a folder, not a file" : "not a plain file";
  if (access(path.c_str(), R_OK) != 0) return std::strerror(errno);
  return std::string();
}

// A known flag with a missing or bad value, or a flag of no one's.
int Usage(const std::string& arg) {
  bool known = false;
  for (const char* flag : kFlags) known = known || arg == std::string(flag, std::strcspn(flag, " "));
  if (known)
    std::fprintf(stderr, "varav-home-server: missing or bad value for %s\n", arg.c_str());
  else
    std::fprintf(stderr, "varav-home-server: unknown option %s\n", arg.c_str());
  PrintUsage(stderr);
  return 2;
}

bool ParseNumber(const char* text, long min, long max, long* out) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < min || v > max) return false;
  *out = v;
  return true;
}

bool ParsePieces(const char* text, std::vector<size_t>* pieces) {
  std::istringstream in(text);
  std::string item;
  pieces->clear();
  while (std::getline(in, item, ',')) {
    long n = 0;
    if (!ParseNumber(item.c_str(), 1, 1 << 20, &n)) return false;
    pieces->push_back(static_cast<size_t>(n));
  }
  return !pieces->empty() && pieces->size() <= 64;
}

// The paced pushes run on a thread of their own, so that the commands after them (a marker) are
// taken while they go on; one at a time, joined before the program ends.
std::thread g_pacer;
std::atomic<bool> g_pacing{false};

void Pace(HomeServer* server, long rate, long seconds, uint32_t id) {
  if (g_pacing) {
    PrintLine("command-error pace: one runs already");
    return;
  }
  if (g_pacer.joinable()) g_pacer.join();
  g_pacing = true;
  g_pacer = std::thread([server, rate, seconds, id] {
    const auto start = std::chrono::steady_clock::now();
    const long total = rate * seconds;
    long sent = 0;
    while (sent < total && server->IsRunning()) {
      const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const long due = std::min(total, static_cast<long>(elapsed * static_cast<double>(rate)) + 1);
      for (; sent < due; ++sent) {
        const float value = 18.0f + static_cast<float>(sent % 40) * 0.1f;
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        server->Push(MakeInline(kAnswer, id, kFloat, bits));
      }
      usleep(1000);
    }
    PrintLine("paced " + std::to_string(sent));
    g_pacing = false;
  });
}

void RunCommand(HomeServer* server, const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  if (verb.empty()) return;
  if (verb == "drop") {
    server->DropAll();
  } else if (verb == "mute") {
    std::string arg;
    in >> arg;
    server->SetMute(arg != "off");
  } else if (verb == "fault") {
    std::string name;
    int count = 0;
    in >> name >> count;
    HandshakeFault fault;
    if (!ParseHandshakeFault(name, &fault)) {
      PrintLine("command-error unknown fault " + name);
      return;
    }
    server->SetFault(fault, count);
  } else if (verb == "push") {
    unsigned kind = 0, id = 0, type = 0;
    if (!(in >> kind >> id >> type) || kind > 15 || id > kMaxId || type > 255) {
      PrintLine("command-error push KIND ID TYPE VALUE");
      return;
    }
    std::string rest;
    std::getline(in >> std::ws, rest);
    Frame frame;
    if (type == kString) {
      frame = MakeString(static_cast<uint8_t>(kind), id, rest);
    } else if (IsInlineType(static_cast<uint8_t>(type))) {
      frame = MakeInline(static_cast<uint8_t>(kind), id, static_cast<uint8_t>(type),
                         static_cast<uint32_t>(std::strtoul(rest.c_str(), nullptr, 10)));
    } else {
      frame = MakeBytes(static_cast<uint8_t>(kind), id, std::vector<uint8_t>(rest.begin(), rest.end()));
      frame.type = static_cast<uint8_t>(type);
    }
    server->Push(frame);
  } else if (verb == "push-real") {
    unsigned kind = 0, id = 0, type = 0;
    std::string written;
    if (!(in >> kind >> id >> type >> written) || kind > 15 || id > kMaxId || (type != kFloat && type != kDouble)) {
      PrintLine("command-error push-real KIND ID TYPE NUMBER");
      return;
    }
    char* end = nullptr;
    const double number = std::strtod(written.c_str(), &end);
    if (end == written.c_str() || *end != '\0') {
      PrintLine("command-error push-real KIND ID TYPE NUMBER");
      return;
    }
    if (type == kFloat) {
      const float single = static_cast<float>(number);
      uint32_t bits = 0;
      std::memcpy(&bits, &single, sizeof bits);
      server->Push(MakeInline(static_cast<uint8_t>(kind), id, kFloat, bits));
    } else {
      std::vector<uint8_t> bytes(sizeof number);
      std::memcpy(bytes.data(), &number, sizeof number);
      Frame frame = MakeBytes(static_cast<uint8_t>(kind), id, std::move(bytes));
      frame.type = kDouble;
      server->Push(frame);
    }
  } else if (verb == "push-hex") {
    unsigned kind = 0, id = 0, type = 0;
    std::string hex;
    if (!(in >> kind >> id >> type) || kind > 15 || id > kMaxId || type < kDouble || type > kBytes) {
      PrintLine("command-error push-hex KIND ID TYPE HEX");
      return;
    }
    in >> hex;
    std::vector<uint8_t> bytes;
    if (hex.size() % 2 != 0 || hex.size() > (64u << 10)) {
      PrintLine("command-error push-hex KIND ID TYPE HEX");
      return;
    }
    for (size_t at = 0; at < hex.size(); at += 2) {
      char* end = nullptr;
      const std::string pair = hex.substr(at, 2);
      const unsigned long b = std::strtoul(pair.c_str(), &end, 16);
      if (end != pair.c_str() + 2) {
        PrintLine("command-error push-hex KIND ID TYPE HEX");
        return;
      }
      bytes.push_back(static_cast<uint8_t>(b));
    }
    Frame frame = MakeBytes(static_cast<uint8_t>(kind), id, std::move(bytes));
    frame.type = static_cast<uint8_t>(type);
    server->Push(frame);
  } else if (verb == "pace") {
    long rate = 0, seconds = 0, id = 0;
    std::string rateText, secondsText, idText;
    in >> rateText >> secondsText >> idText;
    if (!ParseNumber(rateText.c_str(), 1, 100000, &rate) || !ParseNumber(secondsText.c_str(), 1, 3600, &seconds) ||
        !ParseNumber(idText.c_str(), 0, kMaxId, &id)) {
      PrintLine("command-error pace RATE SECONDS ID");
      return;
    }
    Pace(server, rate, seconds, static_cast<uint32_t>(id));
  } else if (verb == "flood") {
    long count = 0, size = 0;
    std::string countText, sizeText;
    in >> countText >> sizeText;
    // Bounded, so that a mistyped command cannot make the tool itself run out of memory.
    if (!ParseNumber(countText.c_str(), 1, 1000000, &count) || !ParseNumber(sizeText.c_str(), 0, 1 << 20, &size) ||
        count * (size + 9) > (256L << 20) || (size > 0 && size < 4)) {
      PrintLine("command-error flood COUNT SIZE");
      return;
    }
    for (long i = 0; i < count; ++i) {
      const uint32_t n = static_cast<uint32_t>(i);
      if (size == 0) {
        server->Push(MakeInline(kAnswer, 1000, kUInt32, n));
        continue;
      }
      std::vector<uint8_t> payload(static_cast<size_t>(size));
      for (int b = 0; b < 4; ++b) payload[b] = static_cast<uint8_t>(n >> (8 * b));
      server->Push(MakeBytes(kAnswer, 1000, std::move(payload)));
    }
  } else if (verb == "download-fault") {
    std::string name;
    int status = 2, count = 0;
    in >> name;
    if (!(in >> status)) status = 2;
    if (!(in >> count)) count = 0;
    DownloadFault fault;
    if (!ParseDownloadFault(name, &fault) || status < 0 || status > 255) {
      PrintLine("command-error download-fault NAME [STATUS [COUNT]]");
      return;
    }
    server->SetDownloadFault(fault, static_cast<uint8_t>(status), count);
  } else if (verb == "config-revision") {
    int revision = 0;
    if (!(in >> revision)) {
      PrintLine("command-error config-revision N");
      return;
    }
    server->SetConfigurationRevision(revision);
  } else if (verb == "stop") {
    server->Stop();
  } else {
    PrintLine("command-error unknown " + verb);
  }
}

// The parent test holds our stdin; when it ends, for whatever reason, the pipe closes.
void WatchStdin(HomeServer* server, std::atomic<bool>* done) {
  std::string pending;
  while (!*done && server->IsRunning()) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[512];
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
      PrintLine("stdin closed");
      server->Stop();
      return;
    }
    pending.append(buf, static_cast<size_t>(n));
    for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      RunCommand(server, line);
    }
    // A line holds a pushed text of some ten thousand characters; a longer one is dropped.
    if (pending.size() > (64u << 10)) pending.clear();
  }
}

}  // namespace

int main(int argc, char** argv) {
  HomeServerOptions options;
  bool quiet = false;
  bool exitWithStdin = false;
  long cameraPort = -1;
  long slowPushSeconds = 0;
  long fastPushMs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    long n = 0;
    const char* v = nullptr;
    if (a == "--port" && (v = value()) && ParseNumber(v, 0, 65535, &n)) {
      options.port = static_cast<uint16_t>(n);
    } else if (a == "--max-seconds" && (v = value()) && ParseNumber(v, 1, 86400, &n)) {
      options.maxSeconds = static_cast<double>(n);
    } else if (a == "--user" && (v = value())) {
      options.user = v;
    } else if (a == "--password" && (v = value())) {
      options.password = v;
    } else if (a == "--fault" && (v = value()) && ParseHandshakeFault(v, &options.fault)) {
    } else if (a == "--fault-count" && (v = value()) && ParseNumber(v, 0, 1000000, &n)) {
      options.faultCount = static_cast<int>(n);
    } else if (a == "--refuse-status" && (v = value()) && ParseNumber(v, 2, 255, &n)) {
      options.refuseStatus = static_cast<uint8_t>(n);
    } else if (a == "--mute") {
      options.mute = true;
    } else if (a == "--delay-ms" && (v = value()) && ParseNumber(v, 0, 600000, &n)) {
      options.answerDelayMs = static_cast<int>(n);
    } else if (a == "--drop-after" && (v = value()) && ParseNumber(v, 0, 1000000, &n)) {
      options.dropAfterRequests = static_cast<int>(n);
    } else if (a == "--first-number" && (v = value()) && ParseNumber(v, 1, 2147483647, &n)) {
      options.firstNumber = static_cast<uint32_t>(n);
    } else if (a == "--pieces" && (v = value()) && ParsePieces(v, &options.pieces)) {
    } else if (a == "--piece-gap-ms" && (v = value()) && ParseNumber(v, 0, 1000, &n)) {
      options.pieceGapMs = static_cast<int>(n);
    } else if (a == "--config-name" && (v = value())) {
      options.configurationName = v;
    } else if (a == "--config-digest" && (v = value())) {
      options.configurationDigest = v;
    } else if (a == "--config-file" && (v = value())) {
      options.configurationFile = v;
    } else if (a == "--config-revision" && (v = value()) && ParseNumber(v, 0, 1000000, &n)) {
      options.configurationRevision = static_cast<int>(n);
    } else if (a == "--download-fault" && (v = value()) && ParseDownloadFault(v, &options.downloadFault)) {
    } else if (a == "--download-status" && (v = value()) && ParseNumber(v, 0, 255, &n)) {
      options.downloadEndStatus = static_cast<uint8_t>(n);
    } else if (a == "--download-fault-count" && (v = value()) && ParseNumber(v, 0, 1000000, &n)) {
      options.downloadFaultCount = static_cast<int>(n);
    } else if (a == "--download-piece-bytes" && (v = value()) && ParseNumber(v, 1, 1 << 20, &n)) {
      options.downloadPieceBytes = static_cast<size_t>(n);
    } else if (a == "--download-gap-ms" && (v = value()) && ParseNumber(v, 0, 10000, &n)) {
      options.downloadPieceGapMs = static_cast<int>(n);
    } else if (a == "--digest-again" && (v = value()) && ParseNumber(v, 0, 1000, &n)) {
      options.digestAgainAfter = static_cast<int>(n);
    } else if (a == "--changed-during-download") {
      options.changedDuringDownload = true;
    } else if (a == "--camera-port" && (v = value()) && ParseNumber(v, 0, 65535, &n)) {
      cameraPort = n;
    } else if (a == "--camera-stream" && (v = value()) && *v != '\0') {
      options.cameraStreamQuery = v;
    } else if (a == "--slow-pushes" && (v = value()) && ParseNumber(v, 1, 3600, &n)) {
      slowPushSeconds = n;
    } else if (a == "--fast-pushes" && (v = value()) && ParseNumber(v, 1, 1000, &n)) {
      fastPushMs = n;
    } else if (a == "--element-copies" && (v = value()) && ParseNumber(v, 1, 20, &n)) {
      SetDemoElementCopies(static_cast<int>(n));
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--exit-with-stdin") {
      exitWithStdin = true;
    } else if (a == "--help" || a == "-h") {
      PrintUsage(stdout);
      return 0;
    } else if (!a.empty() && a[0] != '-') {
      std::fprintf(stderr, "varav-home-server: unexpected argument %s\n", a.c_str());
      PrintUsage(stderr);
      return 2;
    } else {
      return Usage(a);
    }
  }
  if (!quiet) options.log = PrintLine;
  if (!options.configurationFile.empty()) {
    const std::string why = WhyNotReadable(options.configurationFile);
    if (!why.empty()) {
      std::fprintf(stderr, "varav-home-server: cannot read %s: %s\n", options.configurationFile.c_str(), why.c_str());
      return 1;
    }
  }

  std::string error;
  // The camera first, so that the server's table can name its port.
#if VARAV_HOME_SERVER_CAMERA
  std::unique_ptr<varav::camera::CameraHttpServer> camera;
  if (cameraPort >= 0) {
    varav::camera::CameraServerOptions cameraOptions;
    cameraOptions.port = static_cast<uint16_t>(cameraPort);
    cameraOptions.maxSeconds = options.maxSeconds;
    if (!quiet) cameraOptions.log = [](const std::string& line) { PrintLine("camera " + line); };
    camera = std::make_unique<varav::camera::CameraHttpServer>(cameraOptions);
    if (!camera->Start(&error)) {
      std::fprintf(stderr, "varav-home-server: camera: %s\n", error.c_str());
      return 1;
    }
    options.cameraPort = camera->Port();
  }
#else
  if (cameraPort >= 0) {
    std::fprintf(stderr, "varav-home-server: built without the camera server\n");
    return 1;
  }
#endif

  HomeServer server(options);
  if (!server.Start(&error)) {
    std::fprintf(stderr, "varav-home-server: %s\n", error.c_str());
    return 1;
  }
  PrintLine("listening 127.0.0.1:" + std::to_string(server.Port()));
  if (options.cameraPort != 0) PrintLine("camera listening 127.0.0.1:" + std::to_string(options.cameraPort));

  std::atomic<bool> done{false};
  std::thread watcher;
  if (exitWithStdin) watcher = std::thread(WatchStdin, &server, &done);
  // A parent that dies without closing our stdin (or a run without --exit-with-stdin) still
  // leaves us orphaned; being re-parented is the sign.
  const pid_t parent = getppid();
  // Pushes: every slowPushSeconds (or fastPushMs) a few of the demo's values change. The loop
  // wakes every tick of tickMs and keeps time by the clock, so that fast pushes do not drift.
  const long tickMs = fastPushMs > 0 ? std::min(fastPushMs, 100L) : 100;
  const long pushMs = fastPushMs > 0 ? fastPushMs : slowPushSeconds * 1000;
  const auto start = std::chrono::steady_clock::now();
  int pushes = 0;
  while (server.IsRunning()) {
    usleep(static_cast<useconds_t>(tickMs * 1000));
    if (pushMs > 0) {
      const long elapsedMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   std::chrono::steady_clock::now() - start).count());
      // At most a few at once after a stall, so that a stopped reader is not flooded.
      for (int burst = 0; burst < 4 && elapsedMs >= (pushes + 1) * pushMs; ++burst)
        for (const Frame& frame : DemoSlowPushes(++pushes)) server.Push(frame);
      if (elapsedMs >= (pushes + 1) * pushMs) pushes = static_cast<int>(elapsedMs / pushMs);
    }
    if (getppid() != parent) {
      PrintLine("parent gone");
      server.Stop();
    }
  }
  server.Stop();
  done = true;
  if (watcher.joinable()) watcher.join();
  if (g_pacer.joinable()) g_pacer.join();
#if VARAV_HOME_SERVER_CAMERA
  if (camera) camera->Stop();
#endif
  return 0;
}
