// A stand-in for the installation's home-automation server, for tests and for running the client
// on one machine. It listens on 127.0.0.1 only, speaks the server link's handshake and frames
// (FrameCodec.h), pairs each session's upstream and downstream connections, answers requests on
// the downstream connection, records every frame of every connection, and misbehaves on request.
//
// Sessions: the client opens the upstream connection (hello 1000002), then the downstream one
// (hello 1000001); each gets a connection number in its reply. The upstream connection then names
// its downstream partner with a bind frame (1000003, the downstream number). A downstream connection
// without a bind is paired with the latest unpaired upstream connection of the same user.
//
// The server never runs unbounded: it stops after maxSeconds, or on Stop(); each wait in its one
// event loop is at most 100 ms, and it holds at most maxConnections connections.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Tools/HomeServer/FrameCodec.h"

namespace varav::homeserver {

enum class HandshakeFault {
  None,
  Reject,        // reply status 1
  Refuse,        // reply status refuseStatus (2-255)
  WrongReplyId,  // a downstream hello is accepted under the upstream hello's id
  Silent,        // the hello is read and never answered
};

const char* HandshakeFaultName(HandshakeFault fault);
bool ParseHandshakeFault(std::string_view name, HandshakeFault* fault);

// How a configuration download (request 1010006) goes wrong.
enum class DownloadFault {
  None,
  BadDigest,    // the file sent is not the one whose digest is announced
  EndStatus,    // the whole file, then the end status downloadEndStatus
  BareStatus,   // the end status downloadEndStatus alone: no size, no pieces
  ShortStatus,  // the size, half the pieces, then the end status downloadEndStatus
  EmptyPieces,  // a piece without payload between each two pieces, then status 0
  SmallSize,    // the size frame announces 16 bytes, then the whole file and status 0
  HugeSize,     // the size frame announces 4 GiB - 1, then the whole file and status 0
  Truncate,     // half the pieces, then the session is closed
  Stall,        // half the pieces, then the session stands and nothing more is answered on it
  BadCheck,     // half the pieces, then a piece whose header's check byte is wrong
};

const char* DownloadFaultName(DownloadFault fault);
bool ParseDownloadFault(std::string_view name, DownloadFault* fault);

struct HomeServerOptions {
  uint16_t port = 18000;  // 0 picks a free port; read it back with Port()
  std::string user;       // both non-empty: a hello with other credentials is rejected
  std::string password;
  HandshakeFault fault = HandshakeFault::None;
  int faultCount = 0;         // hellos the fault applies to, from the first; 0: every one
  uint8_t refuseStatus = 7;
  bool mute = false;          // sessions stand, but no request is answered
  int answerDelayMs = 0;      // every answer leaves this much later
  int dropAfterRequests = 0;  // 0: never; else a session is closed at its n-th request
  uint32_t firstNumber = 1;   // connection numbers count up from here
  // Non-empty: everything sent on downstream connections goes out in pieces of these sizes, in
  // turn, one write every pieceGapMs, so that the client must reassemble frames cut anywhere.
  std::vector<size_t> pieces;
  int pieceGapMs = 5;
  std::string configurationName = "demo";
  // Empty: the lower-case MD5 of the configuration file, as a real server announces it.
  std::string configurationDigest;
  // The file served by the download: this file, or else the demo installation of this revision.
  std::string configurationFile;
  int configurationRevision = 1;
  // The installation's typed parameter table, one frame per parameter id (its kind is not used):
  // a query for a parameter nobody wrote is answered with the entry's type and value. It comes
  // with the installation: these entries join (and replace by id) the demo installation's own
  // table, or stand alone when configurationFile is set. Ids outside the parameter range are
  // left out.
  std::vector<Frame> parameters;
  // Non-zero: the test camera serves on this port of 127.0.0.1, and the demo's camera parameters
  // (DemoCameraParameters) join the table ahead of `parameters`, with or without the demo.
  uint16_t cameraPort = 0;
  // Non-empty, with cameraPort: the demo's camera element shows the test camera's stream
  // /demo?<cameraStreamQuery> in place of its snapshots (a camera misbehaving by its query).
  std::string cameraStreamQuery;
  DownloadFault downloadFault = DownloadFault::None;
  uint8_t downloadEndStatus = 2;
  int downloadFaultCount = 0;  // downloads the fault applies to, from the first; 0: every one
  size_t downloadPieceBytes = 4096;
  int downloadPieceGapMs = 0;  // between the frames of a download
  // 0 or more: a session's first answer to 1010007 is sent a second time, behind the answers to
  // the session's next N other requests (0: right behind the first), as a peer that answers one
  // query twice.
  int digestAgainAfter = -1;
  // A download's frames carry a ConfigurationChanged push half-way through its pieces.
  bool changedDuringDownload = false;
  double maxSeconds = 300;
  int maxConnections = 64;
  // One line per event ("accept 3", "frame 3 u in kind=...", "hello 3 up user=x accepted 7").
  // Never carries a password. Called from the server's thread.
  std::function<void(const std::string&)> log;
};

struct FrameRecord {
  uint32_t connection = 0;  // serial of the connection, from 1 in accept order
  char role = '?';          // 'u' upstream, 'd' downstream, '?' before its hello
  bool incoming = false;    // sent by the client
  Frame frame;
};

class HomeServer {
 public:
  explicit HomeServer(HomeServerOptions options = {});
  ~HomeServer();  // stops and joins
  HomeServer(const HomeServer&) = delete;
  HomeServer& operator=(const HomeServer&) = delete;

  bool Start(std::string* error = nullptr);
  // Safe to call twice, from several threads at once, and from the server's own thread (a log
  // callback), where it only asks the loop to end.
  void Stop();
  void Wait();  // until stopped by time or by Stop()

  uint16_t Port() const;
  bool IsRunning() const;
  std::vector<FrameRecord> Records() const;
  uint64_t AcceptedConnections() const;
  size_t OpenConnections() const;

  // From any thread; the server's thread carries them out in order.
  void DropAll();                  // closes every client connection, keeps listening
  void Push(const Frame& frame);   // to the downstream connection of every standing session
  void SetMute(bool mute);
  void SetFault(HandshakeFault fault, int count);
  void SetDownloadFault(DownloadFault fault, uint8_t endStatus, int count);
  // Serves the demo installation of another revision from now on (a changed configuration).
  void SetConfigurationRevision(int revision);

  std::string ConfigurationDigest() const;  // the digest the server announces now
  std::vector<uint8_t> ConfigurationBytes() const;
  uint64_t DownloadsStarted() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace varav::homeserver
