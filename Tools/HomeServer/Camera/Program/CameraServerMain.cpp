// varav-camera-server: the loopback test camera as a process of its own, for tests that drive a
// client in another runtime. Prints "listening 127.0.0.1:<port>" first, then one line per event.
//
//   varav-camera-server [--port N] [--max-seconds S] [--max-requests N] [--fault NAME]
//                       [--user U --password P] [--exit-with-stdin]
//   varav-camera-server --decode FILE...    decodes each JPEG with libjpeg, prints "FILE WxH"
//   varav-camera-server --write-frame SEQ SIZE FILE   writes one test frame
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Tools/HomeServer/Camera/CameraHttpServer.h"
#include "Tools/HomeServer/Camera/TestJpegFrame.h"

namespace {

using varav::camera::CameraHttpServer;
using varav::camera::CameraServerOptions;

// One line per flag; the flag's own words come first, so that the unknown ones can be told apart.
const char* const kFlags[] = {
    "--help                        print this and exit",
    "--port N                      listen on port N of 127.0.0.1 (0: a free one, the default)",
    "--max-seconds S               stop after S seconds (60 when not above 0)",
    "--max-requests N              stop after N requests",
    "--fault NAME                  the fault of a request that names none",
    "--user U                      the user a request must name",
    "--password P                  the password a request must give",
    "--exit-with-stdin             stop when stdin closes",
    "--decode FILE...              decode each JPEG, print \"FILE WxH\", and exit",
    "--write-frame SEQ SIZE FILE   write one test frame and exit",
};

void PrintUsage(FILE* out) {
  std::fputs("usage: varav-camera-server [options]\n", out);
  for (const char* flag : kFlags) std::fprintf(out, "  %s\n", flag);
}

// A known flag with a missing or bad value, or a flag of no one's.
int Usage(const std::string& arg) {
  bool known = false;
  for (const char* flag : kFlags) known = known || arg == std::string(flag, std::strcspn(flag, " "));
  if (known)
    std::fprintf(stderr, "varav-camera-server: missing or bad value for %s\n", arg.c_str());
  else
    std::fprintf(stderr, "varav-camera-server: unknown option %s\n", arg.c_str());
  PrintUsage(stderr);
  return 2;
}

bool ReadFile(const char* path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int Decode(int argc, char** argv, int first) {
  int failures = 0;
  for (int i = first; i < argc; ++i) {
    std::vector<uint8_t> bytes;
    int width = 0, height = 0;
    std::string error;
    if (!ReadFile(argv[i], &bytes)) {
      std::printf("%s unreadable\n", argv[i]);
      ++failures;
    } else if (!varav::camera::DecodeJpegSize(bytes, &width, &height, &error)) {
      std::printf("%s invalid %s\n", argv[i], error.c_str());
      ++failures;
    } else {
      std::printf("%s %dx%d\n", argv[i], width, height);
    }
  }
  return failures == 0 ? 0 : 1;
}

// The parent test holds our stdin; when it ends, for whatever reason, the pipe closes.
void WatchStdin(CameraHttpServer* server) {
  for (;;) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (!server->IsRunning()) return;
    if (poll(&p, 1, 100) > 0) {
      char sink[256];
      if (read(STDIN_FILENO, sink, sizeof sink) <= 0) {
        server->Stop();
        return;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  CameraServerOptions options;
  options.maxSeconds = 60;
  bool exitWithStdin = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--decode") {
      return Decode(argc, argv, i + 1);
    } else if (arg == "--write-frame" && i + 3 < argc) {
      const auto frame = varav::camera::MakeTestJpegFrame(uint32_t(std::strtoul(argv[i + 1], nullptr, 10)),
                                                          std::strtoul(argv[i + 2], nullptr, 10));
      std::ofstream out(argv[i + 3], std::ios::binary);
      out.write(reinterpret_cast<const char*>(frame.data()), std::streamsize(frame.size()));
      return out ? 0 : 1;
    } else if (arg == "--port" && hasValue) {
      options.port = uint16_t(std::atoi(argv[++i]));
    } else if (arg == "--max-seconds" && hasValue) {
      options.maxSeconds = std::atof(argv[++i]);
    } else if (arg == "--max-requests" && hasValue) {
      options.maxRequests = std::atoi(argv[++i]);
    } else if (arg == "--user" && hasValue) {
      options.user = argv[++i];
    } else if (arg == "--password" && hasValue) {
      options.password = argv[++i];
    } else if (arg == "--fault" && hasValue) {
      if (!varav::camera::ParseCameraFault(argv[++i], &options.defaultFault)) return Usage(arg);
    } else if (arg == "--exit-with-stdin") {
      exitWithStdin = true;
    } else if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      return 0;
    } else {
      return Usage(arg);
    }
  }
  if (options.maxSeconds <= 0) {
    options.maxSeconds = 60;  // never a server that outlives its test by accident
  }
  options.log = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  CameraHttpServer server(options);
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "varav-camera-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("listening 127.0.0.1:%u\n", unsigned(server.Port()));
  std::fflush(stdout);
  std::thread watcher;
  if (exitWithStdin) {
    watcher = std::thread(WatchStdin, &server);
  }
  server.Wait();
  server.Stop();
  if (watcher.joinable()) watcher.join();
  std::printf("stopped requests=%llu\n", static_cast<unsigned long long>(server.RequestCount()));
  return 0;
}
