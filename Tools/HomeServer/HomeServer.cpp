/*
 * Runs a TCP server on the loopback address that plays the home-server end of a framed protocol
 * and can misbehave on request. A client session is two connections: requests arrive on the
 * upstream one and answers leave on its paired downstream one. One thread polls the sockets,
 * decodes frames, and hands them to the hello or request handling, which sends at once or
 * schedules frames for later. That thread alone touches the connections, so calls from other
 * threads that change behaviour are posted as commands and run between frames. Start() must
 * succeed before clients can connect, and Stop() joins the thread.
 */
#include "Tools/HomeServer/HomeServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "Tools/HomeServer/DemoInstallation.h"
#include "Tools/HomeServer/Md5.h"
#include "Tools/HomeServer/ServerLinkConstants.h"

namespace varav::homeserver {

namespace {

using Clock = std::chrono::steady_clock;

// Longest single wait in poll(), so the stop flag and the deadline are looked at again within
// about 100 ms even if no socket or wake-up arrives.
constexpr int kPollSliceMs = 100;

// One accepted socket, kept in a map by serial. Other code refers to it by serial and looks it up
// again, because a connection can be closed while frames for it are still scheduled.
struct Connection {
  int fd = -1;
  uint32_t serial = 0;
  // '?' until a valid hello arrives, then 'u' for upstream or 'd' for downstream.
  char role = '?';
  bool handshaken = false;
  bool silent = false;  // a hello that is never answered
  bool stalled = false;  // an upstream connection whose requests are no longer answered
  // Handed to the client in the accepting hello reply. The client names a downstream by this
  // number when binding, so it is separate from the internal serial.
  uint32_t number = 0;
  uint32_t partner = 0;  // serial of the other connection of the session
  int requests = 0;
  int digestAnswers = 0;
  // -1 means not counting. With digestAgainAfter = 2 it is set to 2 after the first digest answer,
  // and the second non-digest answer after that brings it to 0 and triggers the copy.
  int answersBeforeDigestAgain = -1;  // counts down to the second copy of the first digest answer
  std::string user;
  FrameReader reader;
  std::vector<uint8_t> out;
  size_t outOffset = 0;
};

// Output waiting for its time. If the connection has gone by then, the entry is dropped.
struct Scheduled {
  Clock::time_point due;
  uint32_t serial;
  bool isFrame;  // a frame to record and send, or raw bytes of one already recorded
  Frame frame;
  std::vector<uint8_t> bytes;
  bool closeAfter = false;  // the session ends once this has been queued
};

// Accepts 0 to 1000000 inclusive and the single id 1010000. Requests outside this range that have
// no case of their own in OnRequest() are logged and left unanswered.
bool IsParameterId(uint32_t id) { return id <= 1000000 || id == 1010000; }

// XOR with one constant byte is its own inverse. The result is a copy, so the recorded frame keeps
// its scrambled payload.
std::vector<uint8_t> Unscramble(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> plain(payload);
  for (uint8_t& b : plain) b ^= link::HelloScramble;
  return plain;
}

}  // namespace

const char* HandshakeFaultName(HandshakeFault fault) {
  switch (fault) {
    case HandshakeFault::None: return "none";
    case HandshakeFault::Reject: return "reject";
    case HandshakeFault::Refuse: return "refuse";
    case HandshakeFault::WrongReplyId: return "wrong-id";
    case HandshakeFault::Silent: return "silent";
  }
  // Reached only by a value that matches no enumerator.
  return "none";
}

const char* DownloadFaultName(DownloadFault fault) {
  switch (fault) {
    case DownloadFault::None: return "none";
    case DownloadFault::BadDigest: return "bad-digest";
    case DownloadFault::EndStatus: return "status";
    case DownloadFault::BareStatus: return "bare-status";
    case DownloadFault::ShortStatus: return "short-status";
    case DownloadFault::EmptyPieces: return "empty-pieces";
    case DownloadFault::SmallSize: return "small-size";
    case DownloadFault::HugeSize: return "huge-size";
    case DownloadFault::Truncate: return "truncate";
    case DownloadFault::Stall: return "stall";
    case DownloadFault::BadCheck: return "bad-check";
  }
  return "none";
}

// Matches against DownloadFaultName(), so parsing and printing share one spelling. A new fault has
// to be added to this list as well, or its name is not recognised. On failure *fault is left as it
// was.
bool ParseDownloadFault(std::string_view name, DownloadFault* fault) {
  for (DownloadFault f : {DownloadFault::None, DownloadFault::BadDigest, DownloadFault::EndStatus,
                          DownloadFault::BareStatus, DownloadFault::ShortStatus, DownloadFault::EmptyPieces,
                          DownloadFault::SmallSize, DownloadFault::HugeSize, DownloadFault::Truncate,
                          DownloadFault::Stall, DownloadFault::BadCheck}) {
    if (name == DownloadFaultName(f)) {
      *fault = f;
      return true;
    }
  }
  return false;
}

// Works like ParseDownloadFault(): exact, case-sensitive match, with *fault untouched when nothing
// fits.
bool ParseHandshakeFault(std::string_view name, HandshakeFault* fault) {
  for (HandshakeFault f : {HandshakeFault::None, HandshakeFault::Reject, HandshakeFault::Refuse,
                           HandshakeFault::WrongReplyId, HandshakeFault::Silent}) {
    if (name == HandshakeFaultName(f)) {
      *fault = f;
      return true;
    }
  }
  return false;
}

// Three kinds of state live here: atomics readable from any thread, data guarded by mutex, and
// data used by the loop thread without a lock. Moving a field's use to another thread means moving
// it to another kind.
struct HomeServer::Impl {
  HomeServerOptions options;
  int listener = -1;
  int wake = -1;
  uint16_t port = 0;
  std::thread thread;
  // The loop's thread, for Stop() called from within it (a log line or command that stops the server).
  std::atomic<std::thread::id> loopThread{};
  // Held by the one Stop() that joins: joining a thread from two callers at once (the stdin
  // watcher and the main loop of the program, say) is undefined and can block for ever.
  std::mutex joinMutex;
  std::atomic<bool> running{false};
  std::atomic<bool> stopRequested{false};
  std::atomic<uint64_t> accepted{0};
  std::atomic<size_t> open{0};

  mutable std::mutex mutex;  // guards records, commands and the stop handshake
  std::condition_variable stopped;
  std::vector<FrameRecord> records;
  std::vector<std::function<void()>> commands;
  // Lets RunCommands(), which runs before each frame is decoded, skip the mutex when nothing is
  // waiting.
  std::atomic<bool> commandsPending{false};

  // Owned by the server's thread alone.
  std::map<uint32_t, Connection> connections;
  // Not sorted by due time; Loop() scans it for the nearest entry and RunScheduled() picks out
  // what is due.
  std::vector<Scheduled> scheduled;
  uint32_t nextSerial = 1;
  uint32_t nextNumber = 1;
  size_t pieceIndex = 0;
  // Due time of the latest piece cut by Queue(). Later frames start from here so that their pieces
  // cannot overtake earlier ones.
  Clock::time_point lastPieceDue{};
  int faultsApplied = 0;
  int downloadFaultsApplied = 0;
  // Shared by all sessions and kept when the configuration revision changes, so a written value
  // continues to hide the table's initial one.
  std::map<uint32_t, Frame> parameters;   // the values written since the start
  std::map<uint32_t, Frame> parameterTable;  // the installation's types and initial values
  std::atomic<uint64_t> downloads{0};
  // Guarded by mutex: read by other threads through the accessors.
  std::vector<uint8_t> file;
  std::string fileDigest;

  // Builds the bytes and digest before taking the lock, then replaces both under it, so a reader
  // of either one waits for the swap. On failure the previous file, digest and parameter table
  // stay in place.
  bool LoadConfiguration(int revision, std::string* error) {
    std::vector<uint8_t> bytes;
    const std::string planName = options.user.empty() ? std::string(kDemoUser) : options.user;
    bool ok = options.configurationFile.empty() ? BuildDemoInstallation(revision, planName, &bytes, error)
                                                : ReadWholeFile(options.configurationFile, &bytes, error);
    if (!ok) return false;
    std::string digest = Md5Hex(bytes);
    LoadParameterTable(revision);
    std::lock_guard<std::mutex> lock(mutex);
    file = std::move(bytes);
    fileDigest = digest;
    return true;
  }

  // Later entries replace earlier ones with the same id. The order is demo values, camera values,
  // then options.parameters, so a value given in the options wins.
  void LoadParameterTable(int revision) {
    std::vector<Frame> entries;
    if (options.configurationFile.empty()) entries = DemoParameters(revision);
    if (options.cameraPort != 0) {
      std::vector<Frame> cameras = DemoCameraParameters(options.cameraPort);
      if (!options.cameraStreamQuery.empty()) {
        for (Frame& camera : cameras) {
          // With a stream query configured, the snapshot entry keeps its id but carries the stream
          // value instead.
          if (camera.id == kDemoCameraSnapshotId) camera = MakeString(kAnswer, camera.id, DemoCameraStreamValue(options.cameraPort, options.cameraStreamQuery));
        }
      }
      entries.insert(entries.end(), cameras.begin(), cameras.end());
    }
    entries.insert(entries.end(), options.parameters.begin(), options.parameters.end());
    parameterTable.clear();
    for (Frame entry : entries) {
      if (!IsParameterId(entry.id)) {
        Log("parameter-table-skipped " + Describe(entry));
        continue;
      }
      entry.kind = kAnswer;
      parameterTable[entry.id] = std::move(entry);
    }
  }

  // A digest set in the options overrides the computed one, so the announced digest can differ
  // from that of the file served. Takes the mutex, which must not already be held by the caller.
  std::string AnnouncedDigest() const {
    if (!options.configurationDigest.empty()) return options.configurationDigest;
    std::lock_guard<std::mutex> lock(mutex);
    return fileDigest;
  }

  // Callers release mutex before logging, so the callback can call Records() or post a command
  // without blocking on itself.
  void Log(const std::string& line) {
    if (options.log) options.log(line);
  }

  // Queues work for the loop thread and wakes poll(). Before the first Start() there is no
  // eventfd, so the command waits in the queue until the loop runs.
  void Post(std::function<void()> command) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      commands.push_back(std::move(command));
      commandsPending = true;
    }
    uint64_t one = 1;
    // The result can be ignored: a non-blocking eventfd refuses a write only when its counter is
    // nearly full, and then it is readable and wakes poll() anyway.
    if (wake >= 0) (void)!write(wake, &one, sizeof one);
  }

  // The lock covers just the append, since Records() copies the list from other threads; the log
  // line is written after it is released.
  void Record(const Connection& c, bool incoming, const Frame& frame) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      records.push_back(FrameRecord{c.serial, c.role, incoming, frame});
    }
    Log("frame " + std::to_string(c.serial) + " " + c.role + (incoming ? " in " : " out ") + Describe(frame));
  }

  // Records the whole frame once, then sends it or, on a downstream connection with pieces
  // configured, cuts it up. With pieces {1, 5} and a 10 ms gap, a 12-byte frame starting at the
  // pattern's beginning leaves as 1, 5, 1 and 5 bytes at 10, 20, 30 and 40 ms.
  void Queue(Connection& c, const Frame& frame) {
    Record(c, false, frame);
    if (options.pieces.empty() || c.role != 'd') {
      AppendFrame(frame, &c.out);
      Flush(c);
      return;
    }
    std::vector<uint8_t> bytes = EncodeFrame(frame);
    auto due = std::max(Clock::now(), lastPieceDue);
    for (size_t at = 0; at < bytes.size();) {
      // The minimum of 1 keeps the loop advancing if a configured piece is 0. pieceIndex is not
      // reset, so the next frame continues the pattern where this one stopped.
      size_t n = std::max<size_t>(1, options.pieces[pieceIndex++ % options.pieces.size()]);
      n = std::min(n, bytes.size() - at);
      due += std::chrono::milliseconds(options.pieceGapMs);
      scheduled.push_back({due, c.serial, false, {}, std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + n)});
      at += n;
    }
    lastPieceDue = due;
  }

  // Raw bytes skip Record() and the cutting into pieces. Pieces cut by Queue() come back through
  // here, and cutting them again would reschedule them without end.
  void Write(Connection& c, const std::vector<uint8_t>& bytes) {
    c.out.insert(c.out.end(), bytes.begin(), bytes.end());
    Flush(c);
  }

  // Answers go to the session's downstream connection, now or after the configured delay.
  void Answer(Connection& upstream, const Frame& frame) {
    Send(upstream, frame);
    // Digest answers do not count towards the second copy. Neither do download frames, which go to
    // the downstream connection without passing through here.
    if (upstream.answersBeforeDigestAgain < 0 || frame.id == kConfigurationDigest) return;
    if (--upstream.answersBeforeDigestAgain == 0) SendDigestAgain(upstream);
  }

  // Stops the countdown first and uses Send() rather than Answer(), so the copy is not counted
  // itself.
  void SendDigestAgain(Connection& upstream) {
    upstream.answersBeforeDigestAgain = -1;
    Log("digest-again " + std::to_string(upstream.serial));
    Send(upstream, MakeString(kAnswer, kConfigurationDigest, AnnouncedDigest()));
  }

  // Finds the downstream connection through the pairing. Without one the answer is logged and
  // discarded, not kept for a later bind. A delayed answer is recorded when it is sent, not when
  // it is scheduled.
  void Send(Connection& upstream, const Frame& frame) {
    auto it = connections.find(upstream.partner);
    if (it == connections.end()) {
      Log("unanswered " + std::to_string(upstream.serial) + " no downstream " + Describe(frame));
      return;
    }
    if (options.answerDelayMs > 0) {
      scheduled.push_back({Clock::now() + std::chrono::milliseconds(options.answerDelayMs), it->first, true, frame, {}});
      return;
    }
    Queue(it->second, frame);
  }

  // Sends as much as the socket takes and keeps the rest from outOffset on. It never closes the
  // connection, even on an error, so a caller's Connection reference is still valid afterwards.
  void Flush(Connection& c) {
    while (c.outOffset < c.out.size()) {
      // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE would
      // by default end the process.
      ssize_t n = send(c.fd, c.out.data() + c.outOffset, c.out.size() - c.outOffset, MSG_NOSIGNAL);
      if (n > 0) {
        c.outOffset += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // POLLOUT continues it
      if (n < 0 && errno == EINTR) continue;
      return;  // the read side notices the broken connection and closes it
    }
    c.out.clear();
    c.outOffset = 0;
  }

  void Close(uint32_t serial, const char* why) {
    auto it = connections.find(serial);
    if (it == connections.end()) return;
    // Copied now because the entry is erased before the partner is closed.
    uint32_t partner = it->second.partner;
    ::close(it->second.fd);
    Log("close " + std::to_string(serial) + " " + why);
    connections.erase(it);
    open = connections.size();
    // A session is its two connections: when one goes, so does the other.
    if (partner != 0) {
      auto p = connections.find(partner);
      if (p != connections.end() && p->second.partner == serial) {
        // Clearing the back link ends the recursion: the partner's own Close() finds no partner to
        // follow.
        p->second.partner = 0;
        Close(partner, "partner closed");
      }
    }
  }

  // Collects the serials first because Close() can erase two map entries at once, which would
  // break an iteration over the map. A serial already closed as a partner is simply not found.
  void DropAllNow() {
    std::vector<uint32_t> serials;
    for (auto& [serial, c] : connections) serials.push_back(serial);
    for (uint32_t s : serials) Close(s, "dropped");
    scheduled.clear();
  }

  // Takes at most 64 connections per round so that existing ones get their turn; the rest keep the
  // listener readable for the next poll().
  void AcceptAll() {
    for (int guard = 0; guard < 64; ++guard) {
      int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      ++accepted;
      // A connection over the limit has already been counted in accepted. The client sees its
      // connect succeed and then the socket close.
      if (static_cast<int>(connections.size()) >= options.maxConnections) {
        Log("refuse-connection too many");
        ::close(fd);
        continue;
      }
      Connection c;
      c.fd = fd;
      c.serial = nextSerial++;
      Log("accept " + std::to_string(c.serial));
      connections.emplace(c.serial, std::move(c));
      open = connections.size();
    }
  }

  // Decides whether this hello gets the fault and uses up one count if so. A faultCount of 0 or
  // less means no limit; with 1, the first matching hello is hit and the next is handled normally.
  bool TakesFault(char role) {
    if (options.fault == HandshakeFault::None) return false;
    // The wrong id sent is the upstream one, which would be correct on an upstream connection, so
    // those hellos are passed over without using up a count.
    if (options.fault == HandshakeFault::WrongReplyId && role != 'd') return false;
    if (options.faultCount > 0 && faultsApplied >= options.faultCount) return false;
    ++faultsApplied;
    return true;
  }

  // Returns false when the connection must be closed.
  bool OnHello(Connection& c, const Frame& frame) {
    // Returning false here leaves the role at '?', so the frame shows up in the log but not in the
    // records.
    if (frame.kind != kCommand || frame.type != kBytes ||
        (frame.id != kDownstreamHello && frame.id != kUpstreamHello)) {
      Log("bad-hello " + std::to_string(c.serial) + " " + Describe(frame));
      return false;
    }
    c.role = frame.id == kUpstreamHello ? 'u' : 'd';
    // The record is made now that the role is known, but the hello's payload never reaches a log.
    Record(c, true, frame);
    std::vector<uint8_t> plain = Unscramble(frame.payload);
    std::string text(plain.begin(), plain.end());
    std::fill(plain.begin(), plain.end(), 0);
    // The text is the user, a separator, then the password. Without a separator the whole text is
    // taken as the user.
    size_t sep = text.find(link::HelloSeparator);
    std::string user = sep == std::string::npos ? text : text.substr(0, sep);
    bool credentialsOk = true;
    // The check applies only when both a user and a password are configured. sep is tested first
    // because compare() throws when its start lies past the end of the text.
    if (!options.user.empty() && !options.password.empty()) {
      credentialsOk = sep != std::string::npos && user == options.user &&
                      text.compare(sep + link::HelloSeparator.size(), std::string::npos, options.password) == 0;
    }
    std::fill(text.begin(), text.end(), '\0');
    c.user = user;
    // Taken even when the credentials are wrong, so such a hello also uses up one fault.
    const bool faulted = TakesFault(c.role);
    const std::string who = "hello " + std::to_string(c.serial) + (c.role == 'u' ? " up" : " down") + " user=" + user;

    if (faulted && options.fault == HandshakeFault::Silent) {
      c.silent = true;
      Log(who + " silent");
      return true;
    }
    // 0 accepts, 1 rejects, and 2 or more refuses. The lower bound of 2 keeps a refuseStatus of 0
    // or 1 from reading as one of the other two outcomes.
    uint8_t status = 0;
    if (!credentialsOk || (faulted && options.fault == HandshakeFault::Reject)) status = 1;
    else if (faulted && options.fault == HandshakeFault::Refuse) status = std::max<uint8_t>(2, options.refuseStatus);

    uint32_t replyId = frame.id;
    if (faulted && options.fault == HandshakeFault::WrongReplyId) replyId = kUpstreamHello;
    std::vector<uint8_t> payload{status};
    if (status == 0) {
      c.number = nextNumber++;
      // The number follows the status as four bytes, lowest first: 258 goes out as 02 01 00 00. A
      // failed hello is answered with the status byte alone.
      for (int i = 0; i < 4; ++i) payload.push_back(static_cast<uint8_t>(c.number >> (8 * i)));
      c.handshaken = true;
    }
    Queue(c, MakeBytes(kAnswer, replyId, std::move(payload)));
    if (status != 0) {
      Log(who + (status == 1 ? " rejected" : " refused " + std::to_string(status)));
      // The connection stays open but not handshaken, so another frame on it makes OnFrame() ask
      // for it to be closed.
      return true;  // the client closes after reading the reply
    }
    Log(who + " accepted " + std::to_string(c.number));
    // Only a downstream hello looks for a partner. An upstream accepted after its downstream stays
    // unpaired until a bind request names that downstream.
    if (c.role == 'd') PairWithoutBind(c);
    return true;
  }

  // Joins the downstream to the newest unpaired upstream of the same user: with upstreams 3 and 5
  // free, downstream 6 gets 5. If none is free it stays unpaired.
  void PairWithoutBind(Connection& down) {
    Connection* best = nullptr;
    for (auto& [serial, c] : connections) {
      if (c.role == 'u' && c.handshaken && c.partner == 0 && c.user == down.user &&
          (best == nullptr || c.serial > best->serial)) {
        best = &c;
      }
    }
    if (best == nullptr) return;
    best->partner = down.serial;
    down.partner = best->serial;
    Log("pair " + std::to_string(best->serial) + " " + std::to_string(down.serial));
  }

  // Looks for the downstream by the number from its hello reply. An unknown number is logged and
  // leaves any existing pairing as it was.
  void Bind(Connection& up, uint32_t number) {
    for (auto& [serial, c] : connections) {
      if (c.role != 'd' || !c.handshaken || c.number != number) continue;
      // Both sides let go of a former partner before the new link is made, so links stay mutual.
      // The released connections remain open, but closing one no longer closes the other.
      if (up.partner != 0 && up.partner != serial) {
        auto old = connections.find(up.partner);
        if (old != connections.end()) old->second.partner = 0;
      }
      if (c.partner != 0 && c.partner != up.serial) {
        auto old = connections.find(c.partner);
        if (old != connections.end()) old->second.partner = 0;
      }
      up.partner = serial;
      c.partner = up.serial;
      Log("bind " + std::to_string(up.serial) + " " + std::to_string(serial) + " number " + std::to_string(number));
      return;
    }
    Log("bind-unknown " + std::to_string(up.serial) + " number " + std::to_string(number));
  }

  // Returns false when the session must be closed.
  bool OnRequest(Connection& up, const Frame& frame) {
    // Handled before the counters and the mute check, so a bind is not counted as a request and
    // works on a muted or stalled connection.
    if (frame.id == kBindDownstream) {
      Bind(up, frame.value);
      return true;
    }
    ++up.requests;
    // With dropAfterRequests = 3, the third request is recorded but not answered, and the session
    // closes.
    if (options.dropAfterRequests > 0 && up.requests >= options.dropAfterRequests) {
      Log("drop " + std::to_string(up.serial) + " after " + std::to_string(up.requests) + " requests");
      return false;
    }
    // Requests are still read and recorded by OnFrame(), but nothing is answered and written
    // values are not stored.
    if (options.mute || up.stalled) return true;
    const bool query = frame.kind == kQuery;
    switch (frame.id) {
      case kConfigurationName:
        if (query) Answer(up, MakeString(kAnswer, frame.id, options.configurationName));
        return true;
      case kConfigurationDigest:
        if (!query) return true;
        Answer(up, MakeString(kAnswer, frame.id, AnnouncedDigest()));
        // Only the first digest answer on a connection starts the countdown, and a negative
        // digestAgainAfter turns it off.
        if (options.digestAgainAfter >= 0 && ++up.digestAnswers == 1) {
          up.answersBeforeDigestAgain = options.digestAgainAfter;
          // Zero has to be sent here: Answer() lowers the counter before comparing it with 0, so a
          // start at 0 would pass to -1 and not trigger.
          if (options.digestAgainAfter == 0) SendDigestAgain(up);
        }
        return true;
      case kConfigurationFile:
        if (query && frame.type == kString) StartDownload(up, frame);
        return true;
      case kMessage09:
        if (query) Answer(up, MakeInline(kAnswer, frame.id, kByte, 1));
        return true;
      case kMessage28:
        if (query) Answer(up, MakeString(kAnswer, frame.id, "ready"));
        return true;
      case kKeepAlive:
        if (query) Answer(up, MakeString(kAnswer, frame.id, "alive"));
        return true;
      default:
        break;
    }
    if (!IsParameterId(frame.id)) {
      Log("unhandled " + std::to_string(up.serial) + " " + Describe(frame));
      return true;
    }
    // A value written since the start comes first, then the table's initial value, then an
    // unsigned 0 for an id known to neither.
    if (query) {
      auto it = parameters.find(frame.id);
      auto typed = parameterTable.find(frame.id);
      Frame answer = it != parameters.end()       ? it->second
                     : typed != parameterTable.end() ? typed->second
                                                     : MakeInline(kAnswer, frame.id, kUInt32, 0);
      answer.kind = kAnswer;
      Answer(up, answer);
      return true;
    }
    // A write: the installation takes the value and reports it back, which ends the sender's wait.
    Frame echo = frame;
    echo.kind = kAnswer;
    // Stored before the echo, so a later query from any session returns the new value with the
    // type it was written with.
    parameters[frame.id] = echo;
    Answer(up, echo);
    return true;
  }

  // Counts like TakesFault(). A download that then finds no downstream connection has still used
  // up one fault.
  bool TakesDownloadFault() {
    if (options.downloadFault == DownloadFault::None) return false;
    if (options.downloadFaultCount > 0 && downloadFaultsApplied >= options.downloadFaultCount) return false;
    ++downloadFaultsApplied;
    return true;
  }

  // The server's side of a download: the size, the pieces and the end status, on the session's
  // downstream connection. The digest the client checks against is the answer to the 1010007
  // request it sends just before.
  void StartDownload(Connection& up, const Frame& request) {
    ++downloads;
    const DownloadFault fault = TakesDownloadFault() ? options.downloadFault : DownloadFault::None;
    Log("download " + std::to_string(up.serial) + " from " + StringValue(request) + " fault " +
        DownloadFaultName(fault));
    auto down = connections.find(up.partner);
    if (down == connections.end()) {
      Log("unanswered " + std::to_string(up.serial) + " no downstream " + Describe(request));
      return;
    }
    std::vector<uint8_t> content;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // A private copy, since BadDigest alters a byte in it and the served file must stay intact.
      // The planned frames hold their own bytes, so a revision change does not affect a download
      // already under way.
      content = file;
    }
    std::vector<Scheduled> plan;
    auto add = [&](Frame f) { plan.push_back({{}, down->first, true, std::move(f), {}, false}); };
    // The status is the entire reply: no size and no pieces.
    if (fault == DownloadFault::BareStatus) {
      add(MakeInline(kAnswer, kConfigurationFile, kByte, options.downloadEndStatus));
    } else {
      // Changes one byte in the middle, so the size still matches and only the digest comparison
      // can reveal it. An empty file is left unchanged.
      if (fault == DownloadFault::BadDigest && !content.empty()) content[content.size() / 2] ^= 0x5A;
      uint32_t announced = static_cast<uint32_t>(content.size());
      // Only the announced size is false; the pieces still carry the whole file.
      if (fault == DownloadFault::SmallSize) announced = 16;
      if (fault == DownloadFault::HugeSize) announced = 0xFFFFFFFFu;
      add(MakeInline(kAnswer, kConfigurationFile, kUInt64, announced));
      const size_t step = std::max<size_t>(1, options.downloadPieceBytes);
      // Rounds up: 10 bytes in steps of 4 give 3 pieces of 4, 4 and 2 bytes, and the halving below
      // leaves 1. An empty file gives no pieces, just the size and the closing status.
      size_t pieces = (content.size() + step - 1) / step;
      const bool half = fault == DownloadFault::Truncate || fault == DownloadFault::ShortStatus ||
                        fault == DownloadFault::Stall || fault == DownloadFault::BadCheck;
      if (half) pieces /= 2;
      for (size_t i = 0; i < pieces; ++i) {
        // Announces a change just before the middle piece: with 3 pieces, before the second. With
        // no pieces it is not sent.
        if (options.changedDuringDownload && i == pieces / 2)
          add(MakeInline(kAnswer, kConfigurationChanged, kByte, 1));
        // A 9-byte frame of the bytes type: its length field 0 announces no payload at all.
        if (fault == DownloadFault::EmptyPieces && i > 0) add(MakeBytes(kAnswer, kConfigurationFile, {}));
        size_t at = i * step;
        size_t n = std::min(step, content.size() - at);
        add(MakeBytes(kAnswer, kConfigurationFile,
                      std::vector<uint8_t>(content.begin() + at, content.begin() + at + n)));
      }
      if (fault == DownloadFault::Truncate) {
        // The size frame is already in the plan, so there is a last entry to mark even when
        // halving left no pieces.
        if (plan.size() > 0) plan.back().closeAfter = true;
      } else if (fault == DownloadFault::Stall) {
        // Keep-alives go unanswered too, so the client sees a session that stopped talking.
        up.stalled = true;
      } else if (fault == DownloadFault::BadCheck) {
        // Takes the piece that follows the ones already planned, so the stream is correct up to
        // this frame.
        size_t at = pieces * step;
        size_t n = std::min(step, content.size() - std::min(at, content.size()));
        std::vector<uint8_t> bytes = EncodeFrame(MakeBytes(
            kAnswer, kConfigurationFile, std::vector<uint8_t>(content.begin() + at, content.begin() + at + n)));
        // Altered after encoding, because the encoder would produce a matching header. It goes out
        // as raw bytes, so it appears in the log but not among the recorded frames.
        bytes[kHeaderSize - 1] ^= 0xFF;
        plan.push_back({{}, down->first, false, {}, std::move(bytes), false});
        Log("bad-check " + std::to_string(down->first) + " piece " + std::to_string(pieces));
      } else {
        // EndStatus reports the configured status after all the pieces, ShortStatus after half of
        // them. The remaining cases here end with 0.
        const bool withStatus = fault == DownloadFault::EndStatus || fault == DownloadFault::ShortStatus;
        add(MakeInline(kAnswer, kConfigurationFile, kByte, withStatus ? options.downloadEndStatus : 0));
      }
    }
    // With an answer delay of 50 ms and a gap of 10 ms the steps go out at 50, 60, 70 ms and so
    // on.
    auto due = Clock::now() + std::chrono::milliseconds(options.answerDelayMs);
    for (Scheduled& s : plan) {
      s.due = due;
      due += std::chrono::milliseconds(options.downloadPieceGapMs);
    }
    if (options.answerDelayMs == 0 && options.downloadPieceGapMs == 0) {
      for (Scheduled& s : plan) {
        auto it = connections.find(s.serial);
        if (it == connections.end()) return;
        if (s.isFrame) Queue(it->second, s.frame);
        else Write(it->second, s.bytes);
        // Closing the downstream also closes its partner, so the up reference is no longer valid
        // after this. Callers up to Read() just return, and Read() looks the connection up again.
        if (s.closeAfter) return Close(s.serial, "truncated");
      }
      return;
    }
    for (Scheduled& s : plan) scheduled.push_back(std::move(s));
  }

  // Returns false when the connection must be closed.
  bool OnFrame(Connection& c, const Frame& frame) {
    // The first frame is not recorded here because its role is still unknown; OnHello() records it
    // once that is settled.
    if (c.role == '?') return OnHello(c, frame);
    Record(c, true, frame);
    if (!c.handshaken) {
      Log("before-handshake " + std::to_string(c.serial));
      return false;
    }
    if (c.role == 'u') return OnRequest(c, frame);
    // Frames from the client on the downstream connection are logged and otherwise ignored.
    Log("downstream-frame " + std::to_string(c.serial));
    return true;
  }

  // Reads at most 64 buffers of 16 KiB, 1 MiB, per call, so one busy sender cannot hold up the
  // others. What is left keeps the socket readable for the next poll().
  void Read(uint32_t serial) {
    uint8_t buf[16384];
    for (int guard = 0; guard < 64; ++guard) {
      auto it = connections.find(serial);
      if (it == connections.end()) return;
      ssize_t n = recv(it->second.fd, buf, sizeof buf, 0);
      if (n == 0) return Close(serial, "eof");
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        if (errno == EINTR) continue;
        return Close(serial, std::strerror(errno));
      }
      it->second.reader.Feed(buf, static_cast<size_t>(n));
      for (;;) {
        // A command posted before a peer sent a frame applies to that frame, even when the frame
        // arrives while this loop is still reading the connection.
        RunCommands();
        // Looked up afresh for each frame, because a command may have dropped the connection and
        // handling the previous frame may have closed it.
        auto cit = connections.find(serial);
        if (cit == connections.end()) return;
        Connection& c = cit->second;
        // Frames are taken out of the reader unrecorded, so they do not pile up while the client
        // waits for a reply that will not come.
        if (c.silent) {
          Frame ignored;
          while (c.reader.Next(&ignored) == FrameReader::Status::FrameReady) {}
          break;
        }
        Frame frame;
        FrameReader::Status st = c.reader.Next(&frame);
        if (st == FrameReader::Status::NeedMore) break;
        // After a bad check or an oversized frame the start of the next one can't be relied on, so
        // the connection is given up.
        if (st == FrameReader::Status::BadCheck) return Close(serial, "bad-check");
        if (st == FrameReader::Status::TooLong) return Close(serial, "too-long");
        if (!OnFrame(c, frame)) return Close(serial, "protocol");
      }
    }
  }

  void RunScheduled() {
    const auto now = Clock::now();
    std::vector<Scheduled> due;
    // The stable partition keeps entries in the order they were scheduled, so frames due in the
    // same round stay in sequence. They are moved out before sending because Queue() may add
    // pieces to scheduled.
    auto split = std::stable_partition(scheduled.begin(), scheduled.end(),
                                       [&](const Scheduled& s) { return s.due > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(scheduled.end()));
    scheduled.erase(split, scheduled.end());
    for (Scheduled& s : due) {
      auto it = connections.find(s.serial);
      if (it == connections.end()) continue;
      if (s.isFrame) Queue(it->second, s.frame);
      else Write(it->second, s.bytes);
      if (s.closeAfter) Close(s.serial, "truncated");
    }
  }

  void RunCommands() {
    // The flag is cleared before the list is taken. A command posted in between is run now and
    // leaves the flag set, which costs one empty pass; the reverse order could strand a command.
    if (!commandsPending.exchange(false)) return;
    std::vector<std::function<void()>> todo;
    {
      std::lock_guard<std::mutex> lock(mutex);
      todo.swap(commands);
    }
    // Run without the lock, since commands take the same non-recursive mutex themselves, for
    // example through Record().
    for (auto& command : todo) command();
  }

  // Each round waits for sockets, a wake-up or the next scheduled entry, then runs commands,
  // accepts, reads and sends what is due. Ends on a stop request, after maxSeconds, or when poll()
  // fails.
  void Loop() {
    loopThread = std::this_thread::get_id();
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(options.maxSeconds));
    std::vector<pollfd> fds;
    std::vector<uint32_t> serials;
    while (!stopRequested && Clock::now() < deadline) {
      fds.clear();
      serials.clear();
      fds.push_back({listener, POLLIN, 0});
      fds.push_back({wake, POLLIN, 0});
      for (auto& [serial, c] : connections) {
        short events = POLLIN;
        // Asked for only while bytes are left over; an idle socket is nearly always writable and
        // would make poll() return at once in every round.
        if (c.outOffset < c.out.size()) events |= POLLOUT;
        fds.push_back({c.fd, events, 0});
        serials.push_back(serial);
      }
      int timeout = kPollSliceMs;
      const auto now = Clock::now();
      for (const Scheduled& s : scheduled) {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(s.due - now).count();
        // The wait can only shrink: from 100 ms, an entry due in 30 ms lowers it to 30, and one
        // already overdue lowers it to 0.
        timeout = static_cast<int>(std::clamp<long long>(ms, 0, timeout));
      }
      int ready = poll(fds.data(), fds.size(), timeout);
      if (ready < 0 && errno != EINTR) break;
      if (fds[1].revents & POLLIN) {
        // Reading resets the eventfd's counter; otherwise it would stay readable and poll() would
        // stop waiting.
        uint64_t sink;
        (void)!read(wake, &sink, sizeof sink);
      }
      // Runs before accepting and reading, so a fault set before a client connects applies to that
      // client's hello.
      RunCommands();
      if (fds[0].revents & POLLIN) AcceptAll();
      // serials[i] belongs to fds[i + 2], after the listener and the eventfd. Connections closed
      // earlier in this round are skipped, and those just accepted wait for the next one.
      for (size_t i = 0; i < serials.size(); ++i) {
        const short ev = fds[i + 2].revents;
        if (ev == 0) continue;
        auto it = connections.find(serials[i]);
        if (it == connections.end()) continue;
        if (ev & POLLOUT) Flush(it->second);
        // Hang-ups and errors go through Read() too, where recv() returns what is still buffered
        // and then the end or the error that closes the connection.
        if (ev & (POLLIN | POLLHUP | POLLERR)) Read(serials[i]);
      }
      RunScheduled();
    }
    DropAllNow();
    ::close(listener);
    listener = -1;
    Log("stopped");
    {
      // Changed under the mutex so that Wait() cannot test the old value and then miss the
      // notification.
      std::lock_guard<std::mutex> lock(mutex);
      running = false;
    }
    stopped.notify_all();
  }
};

// Opens nothing yet; sockets and the thread are created by Start().
HomeServer::HomeServer(HomeServerOptions options) : m_impl(std::make_unique<Impl>()) {
  m_impl->options = std::move(options);
  m_impl->nextNumber = m_impl->options.firstNumber;
}

// The loop must have ended before its eventfd is closed. Destroying the server from its own thread
// is not possible: Stop() would return without joining, and destroying a joinable std::thread
// terminates the program.
HomeServer::~HomeServer() {
  Stop();
  if (m_impl->wake >= 0) ::close(m_impl->wake);
}

// Returns true at once if already running. It can be called again after a stop, with records and
// written parameters carried over.
bool HomeServer::Start(std::string* error) {
  Impl& d = *m_impl;
  auto fail = [&](const char* what) {
    // The message is built before the socket is closed, since close() may overwrite errno.
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    if (d.listener >= 0) ::close(d.listener);
    d.listener = -1;
    return false;
  };
  if (d.running) return true;
  if (!d.LoadConfiguration(d.options.configurationRevision, error)) return false;
  d.listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (d.listener < 0) return fail("socket");
  int one = 1;
  // A restarted server must get its old port back while the old connections linger in TIME_WAIT.
  setsockopt(d.listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(d.options.port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is what a user can change (another server may hold it; --port 0 takes a free one).
  const std::string where = "cannot listen on 127.0.0.1:" + std::to_string(d.options.port);
  if (bind(d.listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) return fail(where.c_str());
  if (listen(d.listener, 64) < 0) return fail("listen");
  socklen_t len = sizeof addr;
  // Reads back the actual port, which matters when port 0 let the system choose one.
  getsockname(d.listener, reinterpret_cast<sockaddr*>(&addr), &len);
  d.port = ntohs(addr.sin_port);
  // Kept across restarts and closed only by the destructor, because other threads may write to it
  // while the server is stopped.
  if (d.wake < 0) d.wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (d.wake < 0) return fail("eventfd");
  {
    // A server that stopped itself from its own thread has ended its loop but was never joined.
    std::lock_guard<std::mutex> lock(d.joinMutex);
    if (d.thread.joinable()) d.thread.join();
    d.loopThread = std::thread::id();
  }
  // Reset only after the old thread has been joined, or that loop could miss its stop request.
  // running is set before the new thread starts, so a Wait() straight after Start() blocks.
  d.stopRequested = false;
  d.running = true;
  d.thread = std::thread([&d] { d.Loop(); });
  return true;
}

// Can be called repeatedly or without a start. From another thread it returns once the loop has
// ended and its connections are closed.
void HomeServer::Stop() {
  Impl& d = *m_impl;
  d.stopRequested = true;
  uint64_t one = 1;
  if (d.wake >= 0) (void)!write(d.wake, &one, sizeof one);
  // The loop cannot wait for itself; it ends once this returns, and the next Stop() or Start()
  // from another thread joins it.
  if (d.loopThread.load() == std::this_thread::get_id()) return;
  std::lock_guard<std::mutex> lock(d.joinMutex);
  if (d.thread.joinable()) d.thread.join();
  // Thread ids can be reused, so a stale one could make an unrelated thread look like the loop and
  // skip the join.
  d.loopThread = std::thread::id();
}

// Returns at once if the server is not running. It does not join the thread; that is left to
// Stop(), a later Start() or the destructor.
void HomeServer::Wait() {
  std::unique_lock<std::mutex> lock(m_impl->mutex);
  m_impl->stopped.wait(lock, [this] { return !m_impl->running; });
}

uint16_t HomeServer::Port() const { return m_impl->port; }
bool HomeServer::IsRunning() const { return m_impl->running; }
uint64_t HomeServer::AcceptedConnections() const { return m_impl->accepted; }
size_t HomeServer::OpenConnections() const { return m_impl->open; }

std::vector<FrameRecord> HomeServer::Records() const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  return m_impl->records;
}

// Returns before the connections are closed; the loop thread does that when it reaches the
// command. This holds for the other posted calls below as well.
void HomeServer::DropAll() {
  Impl* d = m_impl.get();
  d->Post([d] { d->DropAllNow(); });
}

// Sends to each accepted downstream that has a partner and skips unpaired ones. The frame is
// captured by value because the caller's may be gone when the command runs.
void HomeServer::Push(const Frame& frame) {
  Impl* d = m_impl.get();
  d->Post([d, frame] {
    for (auto& [serial, c] : d->connections) {
      if (c.role == 'd' && c.handshaken && c.partner != 0) d->Queue(c, frame);
    }
  });
}

void HomeServer::SetMute(bool mute) {
  Impl* d = m_impl.get();
  d->Post([d, mute] { d->options.mute = mute; });
}

// Restarts the count: with count = 2 the next two downloads get the fault and the third is normal,
// while 0 applies it to all.
void HomeServer::SetDownloadFault(DownloadFault fault, uint8_t endStatus, int count) {
  Impl* d = m_impl.get();
  d->Post([d, fault, endStatus, count] {
    d->options.downloadFault = fault;
    d->options.downloadEndStatus = endStatus;
    d->options.downloadFaultCount = count;
    d->downloadFaultsApplied = 0;
  });
}

// Replaces the file, digest and parameter table on the loop thread. Clients are not told; a change
// notice has to be sent separately with Push(). If loading fails, the old configuration is still
// served.
void HomeServer::SetConfigurationRevision(int revision) {
  Impl* d = m_impl.get();
  d->Post([d, revision] {
    std::string error;
    d->options.configurationRevision = revision;
    if (!d->LoadConfiguration(revision, &error)) d->Log("configuration-error " + error);
    else d->Log("configuration revision " + std::to_string(revision) + " digest " + d->AnnouncedDigest());
  });
}

std::string HomeServer::ConfigurationDigest() const { return m_impl->AnnouncedDigest(); }

std::vector<uint8_t> HomeServer::ConfigurationBytes() const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  return m_impl->file;
}

uint64_t HomeServer::DownloadsStarted() const { return m_impl->downloads; }

// Also restarts the count, so the new limit applies to hellos from here on, not to those already
// faulted.
void HomeServer::SetFault(HandshakeFault fault, int count) {
  Impl* d = m_impl.get();
  d->Post([d, fault, count] {
    d->options.fault = fault;
    d->options.faultCount = count;
    d->faultsApplied = 0;
  });
}

}  // namespace varav::homeserver
