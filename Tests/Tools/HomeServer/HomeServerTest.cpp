/*
 * Runs a real HomeServer on a loopback port and plays the client against it with blocking sockets.
 * A session is two connections: requests go up the first and answers come down the second, once
 * both have sent a hello and the upstream has named its partner. On top of that the tests check
 * the parameter answers, the configuration download and the faults the server can be told to
 * produce. Each test starts its own server, and nearly all take their options through Quick().
 * Reading a reply before the next step is what makes the order of events certain, as the server
 * works on its own thread.
 */
#include "Tools/HomeServer/HomeServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Tools/HomeServer/DemoInstallation.h"
#include "Tools/HomeServer/Md5.h"
#include "Tools/HomeServer/ServerLinkConstants.h"

namespace varav::homeserver {
namespace {

// How long a peer waits for a frame that must come: generous, as a loaded machine can stall the
// server thread for seconds and a passing test never waits it out.
constexpr int kAnswerTimeoutMs = 10000;
// How long a peer listens for a frame that must not come.
constexpr int kSilenceTimeoutMs = 300;

// A blocking loopback peer speaking the client's side of the handshake, with a receive timeout so
// that a silent server fails the test instead of hanging it.
class TestPeer {
 public:
  // The timeout is set before connecting, so no receive can block without a bound. A failed
  // connect is only recorded here; it shows up later as a failed send or an absent frame.
  explicit TestPeer(uint16_t port, int timeoutMs = kAnswerTimeoutMs) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    SetTimeout(timeoutMs);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~TestPeer() { Close(); }
  void Close() {
    if (m_fd >= 0) ::close(m_fd);
    // Resetting the descriptor makes a second Close(), such as the destructor's, do nothing
    // instead of closing a number the process may have reused.
    m_fd = -1;
  }
  bool connected() const { return m_connected; }

  // Splits milliseconds into seconds and microseconds: 300 becomes {0, 300000} and 10000 becomes
  // {10, 0}. It may be called on a standing connection and applies to the receives that follow.
  void SetTimeout(int timeoutMs) {
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }

  void SendRaw(const std::vector<uint8_t>& bytes) {
    // With MSG_NOSIGNAL a connection the server has closed gives a failed assertion here; without
    // it SIGPIPE would end the whole test program.
    ASSERT_EQ(send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  void Send(const Frame& f) { SendRaw(EncodeFrame(f)); }

  // The hello is user, separator and password as one byte payload without a terminator, each byte
  // XORed with the same constant. The server must undo this before it can compare credentials.
  void SendHello(uint32_t id, const std::string& user, const std::string& password) {
    std::string text = user + std::string(link::HelloSeparator) + password;
    std::vector<uint8_t> payload(text.begin(), text.end());
    for (uint8_t& b : payload) b ^= link::HelloScramble;
    Send(MakeBytes(kCommand, id, payload));
  }

  // The next frame, or nothing on timeout or close, or with *broken set for a broken frame.
  std::optional<Frame> Receive(FrameReader::Status* broken = nullptr) {
    // Frames already buffered are handed out before the socket is read, because one recv may bring
    // several frames or only part of one. What is left over stays in m_reader for the next call.
    for (int guard = 0; guard < 10000; ++guard) {
      Frame f;
      FrameReader::Status st = m_reader.Next(&f);
      if (st == FrameReader::Status::FrameReady) return f;
      if (st != FrameReader::Status::NeedMore) {
        if (broken) *broken = st;
        return std::nullopt;
      }
      uint8_t buf[4096];
      ssize_t n = recv(m_fd, buf, sizeof buf, 0);
      // A timeout, an orderly close and a socket error all end here as an empty result. A test
      // that must tell them apart calls SeesClose() afterwards.
      if (n <= 0) return std::nullopt;
      m_reader.Feed(buf, static_cast<size_t>(n));
    }
    return std::nullopt;
  }

  // True when the server closed or reset the connection (as opposed to a timeout).
  bool SeesClose() {
    // Reads the socket directly, past m_reader, and swallows the byte if there is one. A waiting
    // answer therefore gives false, so calling this also proves that nothing was sent before the
    // close. On a quiet open connection it blocks for the full timeout and then gives false.
    uint8_t b;
    ssize_t n = recv(m_fd, &b, 1, 0);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  }

 private:
  int m_fd = -1;
  bool m_connected = false;
  FrameReader m_reader;
};

// A hello reply holds the status in byte 0 and the connection's number in bytes 1 to 4, low byte
// first, so {0, 42, 0, 0, 0} gives 42. A refusal carries the status alone and gives 0. The cast
// keeps the top byte from being shifted into the sign bit of an int.
uint32_t ReplyNumber(const Frame& reply) {
  EXPECT_EQ(reply.type, kBytes);
  if (reply.payload.size() < 5) return 0;
  return reply.payload[1] | (reply.payload[2] << 8) | (reply.payload[3] << 16) |
         (static_cast<uint32_t>(reply.payload[4]) << 24);
}

// Port 0 lets the system choose a free port, so tests running side by side do not collide; the
// port must be read from Port() after Start(). The time limit ends a server that a stuck test
// would otherwise keep running.
HomeServerOptions Quick(HomeServerOptions o = {}) {
  o.port = 0;
  o.maxSeconds = 20;
  return o;
}

// The peers are held by pointer because a TestPeer closes its descriptor when destroyed: returning
// a Session moves the ownership, where a copied peer would close the same descriptor twice.
struct Session {
  std::unique_ptr<TestPeer> up, down;
  uint32_t upNumber = 0, downNumber = 0;
};

// Upstream hello and reply, downstream hello and reply, and the bind, as the client does it.
Session OpenSession(uint16_t port, bool bind = true, int timeoutMs = kAnswerTimeoutMs) {
  const std::string user = "anna";
  Session s;
  s.up = std::make_unique<TestPeer>(port, timeoutMs);
  s.up->SendHello(kUpstreamHello, user, "pw");
  // The upstream reply is awaited before the second connection is opened. This fixes the order in
  // which the server sees the two hellos, and the numbering and wire order tests depend on it.
  auto r = s.up->Receive();
  EXPECT_TRUE(r.has_value());
  if (r) s.upNumber = ReplyNumber(*r);
  s.down = std::make_unique<TestPeer>(port, timeoutMs);
  s.down->SendHello(kDownstreamHello, user, "pw");
  r = s.down->Receive();
  EXPECT_TRUE(r.has_value());
  if (r) {
    EXPECT_EQ(r->id, kDownstreamHello);
    s.downNumber = ReplyNumber(*r);
  }
  // The bind gets no answer, so it may still be unread when this returns. A test that needs it
  // done first sends a query and waits for the answer, since frames on one connection are handled
  // in order.
  if (bind) s.up->Send(MakeInline(kCommand, kBindDownstream, kUInt64, s.downNumber));
  return s;
}

TEST(HomeServerTest, HandshakeGivesEachConnectionItsNumber) {
  HomeServer server(Quick());
  ASSERT_TRUE(server.Start());
  ASSERT_NE(server.Port(), 0);
  Session s = OpenSession(server.Port());
  EXPECT_NE(s.upNumber, 0u);
  EXPECT_NE(s.downNumber, 0u);
  EXPECT_NE(s.upNumber, s.downNumber);
}

struct HandshakeCase {
  const char* name;
  HandshakeFault fault;
  uint32_t helloId;
  std::optional<uint8_t> status;  // nothing: no reply at all
  uint32_t replyId;
};

// Each case sends one hello to a server of its own. A wrong reply id affects only the downstream
// hello, which is answered with the upstream's id; the upstream hello gets its normal reply under
// the same fault.
TEST(HomeServerTest, HandshakeFaults) {
  const HandshakeCase cases[] = {
      {"reject", HandshakeFault::Reject, kUpstreamHello, 1, kUpstreamHello},
      {"refuse", HandshakeFault::Refuse, kUpstreamHello, 9, kUpstreamHello},
      {"wrong id on downstream", HandshakeFault::WrongReplyId, kDownstreamHello, 0, kUpstreamHello},
      {"wrong id spares upstream", HandshakeFault::WrongReplyId, kUpstreamHello, 0, kUpstreamHello},
      {"silent", HandshakeFault::Silent, kDownstreamHello, std::nullopt, 0},
  };
  for (const HandshakeCase& c : cases) {
    SCOPED_TRACE(c.name);
    HomeServerOptions o = Quick();
    o.fault = c.fault;
    o.refuseStatus = 9;
    HomeServer server(o);
    ASSERT_TRUE(server.Start());
    // Only the silent case has to sit out its timeout, so it gets the short one; the others return
    // as soon as the reply arrives.
    TestPeer peer(server.Port(), c.status ? kAnswerTimeoutMs : kSilenceTimeoutMs);
    peer.SendHello(c.helloId, "anna", "pw");
    auto reply = peer.Receive();
    ASSERT_EQ(reply.has_value(), c.status.has_value());
    if (!reply) continue;
    EXPECT_EQ(reply->id, c.replyId);
    ASSERT_FALSE(reply->payload.empty());
    EXPECT_EQ(reply->payload[0], *c.status);
    // Status 0 is followed by the four-byte number, which makes five bytes; any other status
    // stands alone.
    EXPECT_EQ(reply->payload.size(), *c.status == 0 ? 5u : 1u);
  }
}

// The count belongs to the server and not to a connection: three separate peers say hello, the
// first two are rejected with status 1 and the third is accepted with 0.
TEST(HomeServerTest, FaultCountLimitsTheFaultToTheFirstHellos) {
  HomeServerOptions o = Quick();
  o.fault = HandshakeFault::Reject;
  o.faultCount = 2;
  HomeServer server(o);
  ASSERT_TRUE(server.Start());
  std::vector<uint8_t> statuses;
  for (int i = 0; i < 3; ++i) {
    TestPeer peer(server.Port());
    peer.SendHello(kUpstreamHello, "anna", "pw");
    auto reply = peer.Receive();
    ASSERT_TRUE(reply.has_value());
    statuses.push_back(reply->payload.at(0));
  }
  EXPECT_EQ(statuses, (std::vector<uint8_t>{1, 1, 0}));
}

TEST(HomeServerTest, ConfiguredCredentialsAreChecked) {
  HomeServerOptions o = Quick();
  o.user = "anna";
  o.password = "secret";
  HomeServer server(o);
  ASSERT_TRUE(server.Start());
  const struct {
    const char* user;
    const char* password;
    // Both fields must match exactly: a changed letter case, another user or an empty password
    // each give status 1.
    uint8_t status;
  } cases[] = {{"anna", "secret", 0}, {"anna", "secreT", 1}, {"bert", "secret", 1}, {"anna", "", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.password);
    TestPeer peer(server.Port());
    peer.SendHello(kUpstreamHello, c.user, c.password);
    auto reply = peer.Receive();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->payload.at(0), c.status);
  }
}

TEST(HomeServerTest, AnswersArriveOnTheBoundDownstream) {
  HomeServerOptions o = Quick();
  o.configurationName = "villa";
  o.configurationDigest = "0123456789abcdef0123456789abcdef";
  HomeServer server(o);
  ASSERT_TRUE(server.Start());
  // A second session of the same user opened in between must not receive the first one's answers.
  Session a = OpenSession(server.Port());
  Session b = OpenSession(server.Port());

  struct Exchange {
    Frame request;
    Frame answer;
  };
  // The order of the entries matters, since the server keeps written values. Parameter 4711 first
  // reads as 0 in the type the query asked for; after the float 0x41AC0000 (21.5) is written, the
  // same kUInt32 query is answered as a float, because the stored type wins.
  const Exchange exchanges[] = {
      {MakeInline(kQuery, kConfigurationName, kByte, 0), MakeString(kAnswer, kConfigurationName, "villa")},
      {MakeInline(kQuery, kConfigurationDigest, kByte, 0),
       MakeString(kAnswer, kConfigurationDigest, "0123456789abcdef0123456789abcdef")},
      {MakeInline(kQuery, kMessage09, kByte, 0), MakeInline(kAnswer, kMessage09, kByte, 1)},
      {MakeInline(kQuery, kKeepAlive, kByte, 0), MakeString(kAnswer, kKeepAlive, "alive")},
      // An unknown parameter reads as 0; a write is echoed; a later query gives the written value.
      {MakeInline(kQuery, 4711, kUInt32, 4711), MakeInline(kAnswer, 4711, kUInt32, 0)},
      {MakeInline(kCommand, 4711, kFloat, 0x41AC0000), MakeInline(kAnswer, 4711, kFloat, 0x41AC0000)},
      {MakeInline(kQuery, 4711, kUInt32, 4711), MakeInline(kAnswer, 4711, kFloat, 0x41AC0000)},
      {MakeString(kFlaggedCommand, 900, "21.5"), MakeString(kAnswer, 900, "21.5")},
  };
  for (const Exchange& e : exchanges) {
    SCOPED_TRACE(Describe(e.request));
    a.up->Send(e.request);
    auto got = a.down->Receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, e.answer);
  }
  // The first frame on b's downstream must be the answer to its own query. Had an answer meant for
  // a gone astray, it would be waiting here already, with the configuration name's id first.
  b.up->Send(MakeInline(kQuery, kKeepAlive, kByte, 0));
  auto got = b.down->Receive();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->id, static_cast<uint32_t>(kKeepAlive));
}

// The installation's table types the parameters nobody wrote yet; a write still wins, and an id
// outside the parameter range never enters the table.
TEST(HomeServerTest, ParameterTableAnswersUnwrittenParametersInTheirType) {
  HomeServerOptions o = Quick();
  // The kind given in an entry does not matter: 601 is entered as a command and still goes out as
  // an answer. The keep-alive entry lies outside the parameter range, so that id keeps its
  // built-in reply.
  o.parameters = {MakeInline(kAnswer, 600, kFloat, 0x41AC0000), MakeString(kCommand, 601, "21.5 \xC2\xB0" "C"),
                  MakeInline(kAnswer, 602, kByte, 2), MakeInline(kAnswer, 602, kByte, 3),
                  MakeInline(kAnswer, kKeepAlive, kByte, 9)};
  HomeServer server(o);
  ASSERT_TRUE(server.Start());
  Session a = OpenSession(server.Port());
  struct Exchange {
    Frame request;
    Frame answer;
  };
  // 600 is read, written and read again, in this order: the table's 21.5 must give way to the
  // written 0x40000000, which is 2.0. 603 is in no table and falls back to 0 in the type asked
  // for.
  const Exchange exchanges[] = {
      {MakeInline(kQuery, 600, kUInt32, 600), MakeInline(kAnswer, 600, kFloat, 0x41AC0000)},
      {MakeInline(kQuery, 601, kUInt32, 601), MakeString(kAnswer, 601, "21.5 \xC2\xB0" "C")},
      // The later entry of an id replaces the earlier one.
      {MakeInline(kQuery, 602, kUInt32, 602), MakeInline(kAnswer, 602, kByte, 3)},
      {MakeInline(kQuery, 603, kUInt32, 603), MakeInline(kAnswer, 603, kUInt32, 0)},
      {MakeInline(kCommand, 600, kFloat, 0x40000000), MakeInline(kAnswer, 600, kFloat, 0x40000000)},
      {MakeInline(kQuery, 600, kUInt32, 600), MakeInline(kAnswer, 600, kFloat, 0x40000000)},
      {MakeInline(kQuery, kKeepAlive, kByte, 0), MakeString(kAnswer, kKeepAlive, "alive")},
  };
  for (const Exchange& e : exchanges) {
    SCOPED_TRACE(Describe(e.request));
    a.up->Send(e.request);
    auto got = a.down->Receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, e.answer);
  }
}

// The demo's devices answer in their types, its heating's weekly program as bytes; its camera parameters exist only with a camera port
// and name that port, their addresses escaped for the XML the client reads.
TEST(HomeServerTest, DemoTableTypesItsNumbersAndNamesTheTestCamera) {
  for (uint16_t cameraPort : {uint16_t(0), uint16_t(8123)}) {
    SCOPED_TRACE(cameraPort);
    HomeServerOptions o = Quick();
    o.cameraPort = cameraPort;
    HomeServer server(o);
    ASSERT_TRUE(server.Start());
    Session a = OpenSession(server.Port());
    const std::pair<uint32_t, float> numbers[] = {
        {kDemoDimmerLevelId, 0.5f}, {kDemoHeatingSetPointId, 21.0f}, {kDemoOffsetId, 0.0f}};
    for (const auto& [id, number] : numbers) {
      a.up->Send(MakeInline(kQuery, id, kUInt32, id));
      auto got = a.down->Receive();
      ASSERT_TRUE(got.has_value());
      uint32_t bits = 0;
      // An inline frame carries a float as its raw 32 bits, so the expected value is copied bit by
      // bit and not converted: 0.5 becomes 0x3F000000.
      std::memcpy(&bits, &number, sizeof bits);
      EXPECT_EQ(*got, MakeInline(kAnswer, id, kFloat, bits)) << id;
    }
    a.up->Send(MakeInline(kQuery, kDemoScheduleId, kUInt32, kDemoScheduleId));
    auto program = a.down->Receive();
    ASSERT_TRUE(program.has_value());
    EXPECT_EQ(*program, MakeBytes(kAnswer, kDemoScheduleId, DemoWeeklyProgram()));
    const std::vector<uint8_t>& p = program->payload;
    // One leading byte and a float for each hour of the week make 1 + 7 * 24 * 4 = 673. Hours
    // count from Monday 00:00, so Wednesday 07:00 is 2 * 24 + 7 = 55 and starts at byte 1 + 55 * 4
    // = 221. The bytes are little-endian: 0x41A80000 is 21.0 and 0x41880000 is 17.0.
    ASSERT_EQ(673u, p.size());
    EXPECT_EQ(1, p[0]) << "on";
    // Wednesday 07:00 (element 55) by day, Wednesday 03:00 (element 51) at night.
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x00, 0xA8, 0x41}), std::vector<uint8_t>(p.begin() + 221, p.begin() + 225));
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x00, 0x88, 0x41}), std::vector<uint8_t>(p.begin() + 205, p.begin() + 209));
    const std::pair<uint32_t, std::string> cameras[] = {
        {kDemoCameraStreamId, "<url>http://127.0.0.1:8123/demo?frames=100000&amp;interval=100</url><mode>mjpeg</mode>"},
        {kDemoCameraSnapshotId,
         "<url>http://127.0.0.1:8123/snapshot?width=8&amp;height=8&amp;grey=160</url><mode>snapshot</mode>"}};
    for (const auto& [id, value] : cameras) {
      a.up->Send(MakeInline(kQuery, id, kUInt32, id));
      auto got = a.down->Receive();
      ASSERT_TRUE(got.has_value());
      // Without a camera port the two ids are ordinary unknown parameters and read as 0 in the
      // type of the query.
      if (cameraPort == 0)
        EXPECT_EQ(*got, MakeInline(kAnswer, id, kUInt32, 0)) << id;
      else
        EXPECT_EQ(*got, MakeString(kAnswer, id, value)) << id;
    }
  }
}

// No bind is sent, yet the answer must still find the downstream, so the server pairs the two
// connections by itself.
TEST(HomeServerTest, PairsWithoutBindAndRecordsTheWireOrder) {
  HomeServer server(Quick());
  ASSERT_TRUE(server.Start());
  Session s = OpenSession(server.Port(), /*bind=*/false);
  s.up->Send(MakeInline(kQuery, kKeepAlive, kByte, 0));
  ASSERT_TRUE(s.down->Receive().has_value());

  std::vector<std::string> order;
  for (const FrameRecord& r : server.Records()) {
    // Builds entries such as "u>1000002": the connection's role, then > for a frame the server
    // received or < for one it sent, then the frame id. The list can be compared as a whole
    // because each reply was awaited before the next frame went out.
    order.push_back(std::string(1, r.role) + (r.incoming ? ">" : "<") + std::to_string(r.frame.id));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"u>1000002", "u<1000002", "d>1000001", "d<1000001", "u>1010021",
                                             "d<1010021"}));
}

TEST(HomeServerTest, DelayedAnswersLeaveLate) {
  HomeServerOptions d = Quick();
  d.answerDelayMs = 300;
  HomeServer delayed(d);
  ASSERT_TRUE(delayed.Start());
  Session t = OpenSession(delayed.Port());
  // The clock starts after the handshake, so only the query's own delay is measured. The bound
  // lies 10 ms under the configured 300 to leave room for timer rounding.
  const auto start = std::chrono::steady_clock::now();
  t.up->Send(MakeInline(kQuery, kKeepAlive, kByte, 0));
  ASSERT_TRUE(t.down->Receive().has_value());
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));
}

TEST(HomeServerTest, MutedServerSendsNothingUntilUnmuted) {
  HomeServerOptions o = Quick();
  o.mute = true;
  HomeServer server(o);
  ASSERT_TRUE(server.Start());
  // The handshake is answered although the server starts muted; only what follows it is held back.
  Session s = OpenSession(server.Port());
  s.up->Send(MakeInline(kQuery, kKeepAlive, kByte, 0));
  s.down->SetTimeout(kSilenceTimeoutMs);
  EXPECT_FALSE(s.down->Receive().has_value());
  s.down->SetTimeout(kAnswerTimeoutMs);
  server.SetMute(false);
  // Both queries carry the same id, so the check shows that answers flow again, not which of the
  // two was answered.
  s.up->Send(MakeInline(kQuery, kKeepAlive, kByte, 0));
  auto got = s.down->Receive();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->id, static_cast<uint32_t>(kKeepAlive));
}

TEST(HomeServerTest, DropsAndBrokenFramesCloseTheSession) {
  {
    HomeServerOptions o = Quick();
    // The bind is not counted as a request: the first query is still answered, and the second
    // closes both connections without an answer.
    o.dropAfterRequests = 2;
    HomeServer server(o);
    ASSERT_TRUE(server.Start());
    Session s = OpenSession(server.Port());
    s.up->Send(MakeInline(kQuery, kKeepAlive, kByte, 0));
    ASSERT_TRUE(s.down->Receive().has_value());
    s.up->Send(MakeInline(kQuery, kKeepAlive, kByte, 0));
    EXPECT_TRUE(s.down->SeesClose());
    EXPECT_TRUE(s.up->SeesClose());
  }
  {
    HomeServer server(Quick());
    ASSERT_TRUE(server.Start());
    Session s = OpenSession(server.Port());
    // Dropping ends the standing connections but not the listening socket. The bind may still be
    // unread at that moment, which turns the close into a reset; SeesClose() accepts either.
    server.DropAll();
    EXPECT_TRUE(s.down->SeesClose());
    EXPECT_TRUE(s.up->SeesClose());
    Session again = OpenSession(server.Port());  // still listening
    EXPECT_NE(again.downNumber, 0u);
  }
  {
    HomeServer server(Quick());
    ASSERT_TRUE(server.Start());
    Session s = OpenSession(server.Port());
    std::vector<uint8_t> bad = EncodeFrame(MakeInline(kQuery, kKeepAlive, kByte, 0));
    // Only the check byte is altered. The broken frame arrives on the upstream, yet the downstream
    // must close too, as the session ends as a whole.
    bad[8] ^= 0x10;
    s.up->SendRaw(bad);
    EXPECT_TRUE(s.down->SeesClose());
  }
  {
    HomeServer server(Quick());
    ASSERT_TRUE(server.Start());
    TestPeer peer(server.Port());
    peer.Send(MakeInline(kQuery, kKeepAlive, kByte, 0));  // a request where the hello belongs
    EXPECT_TRUE(peer.SeesClose());
  }
}

TEST(HomeServerTest, PushReachesStandingSessions) {
  HomeServer server(Quick());
  ASSERT_TRUE(server.Start());
  Session s = OpenSession(server.Port());
  s.up->Send(MakeInline(kQuery, kKeepAlive, kByte, 0));  // the bind is handled once this is answered
  ASSERT_TRUE(s.down->Receive().has_value());
  // A pushed frame goes down without any request before it, so it can only reach a downstream
  // whose session is already complete.
  server.Push(MakeInline(kAnswer, kConfigurationChanged, kByte, 0));
  auto got = s.down->Receive();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->id, static_cast<uint32_t>(kConfigurationChanged));
}

// Nobody calls Stop() here: the 0.3 second limit ends the loop, Wait() returns, and the
// connections must be closed by then. The 3 second bound lies far below the 20 seconds of Quick(),
// so it also shows that the shorter limit was used.
TEST(HomeServerTest, StopsByItselfAndFreesItsConnections) {
  HomeServerOptions o = Quick();
  o.maxSeconds = 0.3;
  HomeServer server(o);
  ASSERT_TRUE(server.Start());
  Session s = OpenSession(server.Port());
  const auto start = std::chrono::steady_clock::now();
  server.Wait();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_FALSE(server.IsRunning());
  EXPECT_EQ(server.OpenConnections(), 0u);
  EXPECT_TRUE(s.down->SeesClose());
}

TEST(HomeServerTest, RefusesConnectionsBeyondTheLimit) {
  HomeServerOptions o = Quick();
  o.maxConnections = 2;
  HomeServer server(o);
  ASSERT_TRUE(server.Start());
  Session s = OpenSession(server.Port());
  // The system may complete this connect before the server has looked at it, so the refusal shows
  // as a close and not as a failed connect. The session's two connections use up the limit and
  // must stay open.
  TestPeer third(server.Port());
  EXPECT_TRUE(third.SeesClose());
  EXPECT_EQ(server.OpenConnections(), 2u);
}

}  // namespace
}  // namespace varav::homeserver

namespace varav::homeserver {
namespace {

TEST(HomeServerPiecesTest, DownstreamOutputComesInPiecesAndStaysIntact) {
  HomeServerOptions o = Quick();
  // Pieces of 4 and 5 bytes cut inside the nine-byte frame header, so the peer has to put headers
  // as well as payloads together again.
  o.pieces = {4, 5, 1, 3};
  o.pieceGapMs = 1;
  o.firstNumber = 42;
  HomeServer server(o);
  ASSERT_TRUE(server.Start());
  Session s = OpenSession(server.Port());
  // Numbers are given out in the order of the hellos, starting at firstNumber.
  EXPECT_EQ(s.upNumber, 42u);
  EXPECT_EQ(s.downNumber, 43u);
  // All five commands leave before an answer is read, so answers pile up while earlier ones are
  // still going out in pieces. Lengths and letters differ (ten 'a', eleven 'b' and so on), which
  // makes mixed or reordered output visible.
  for (int i = 0; i < 5; ++i) s.up->Send(MakeString(kCommand, 900 + i, std::string(10 + i, 'a' + i)));
  for (int i = 0; i < 5; ++i) {
    auto got = s.down->Receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, MakeString(kAnswer, 900 + i, std::string(10 + i, 'a' + i)));
  }
}

}  // namespace
}  // namespace varav::homeserver

namespace varav::homeserver {
namespace {

// Everything the server sends for one download request, until the end frame or the close.
struct Transfer {
  std::vector<Frame> frames;
  bool closed = false;
};

// Collects frames until the status, which is the only download frame of type kByte: the size comes
// as kUInt64 and the pieces as kBytes. The announced size is not used to find the end, so
// transfers with a false size are read in full as well.
Transfer Download(Session& s, const std::string& clientDigest) {
  s.up->Send(MakeString(kQuery, kConfigurationFile, clientDigest));
  Transfer t;
  for (int guard = 0; guard < 100000; ++guard) {
    auto f = s.down->Receive();
    if (!f) {
      // Set whenever no further frame comes, which includes a timeout or a broken frame as well as
      // a close.
      t.closed = true;
      break;
    }
    t.frames.push_back(*f);
    if (f->id == kConfigurationFile && f->type == kByte) break;
  }
  return t;
}

// Joins the pieces in the order they arrived. The size and status frames are skipped by their
// type, and an empty piece adds nothing.
std::vector<uint8_t> Content(const Transfer& t) {
  std::vector<uint8_t> bytes;
  for (const Frame& f : t.frames) {
    if (f.id == kConfigurationFile && f.type == kBytes) bytes.insert(bytes.end(), f.payload.begin(), f.payload.end());
  }
  return bytes;
}

TEST(HomeServerDownloadTest, GoodTransferIsSizePiecesAndStatusZero) {
  HomeServerOptions o = Quick();
  o.downloadPieceBytes = 1000;
  HomeServer server(o);
  ASSERT_TRUE(server.Start());
  const std::vector<uint8_t> file = server.ConfigurationBytes();
  ASSERT_GT(file.size(), 2000u);
  EXPECT_EQ(server.ConfigurationDigest(), Md5Hex(file));

  Session s = OpenSession(server.Port());
  s.up->Send(MakeInline(kQuery, kConfigurationDigest, kByte, 0));
  auto digest = s.down->Receive();
  ASSERT_TRUE(digest.has_value());
  EXPECT_EQ(StringValue(*digest), Md5Hex(file));

  Transfer t = Download(s, "no-digest");
  ASSERT_FALSE(t.closed);
  ASSERT_GE(t.frames.size(), 3u);
  EXPECT_EQ(t.frames[0], MakeInline(kAnswer, kConfigurationFile, kUInt64, static_cast<uint32_t>(file.size())));
  // One size frame, one status frame and the pieces, with the division rounded up: a file of 2001
  // bytes would take 3 pieces and 5 frames.
  EXPECT_EQ(t.frames.size(), 2 + (file.size() + 999) / 1000);
  for (size_t i = 1; i + 1 < t.frames.size(); ++i) {
    EXPECT_EQ(t.frames[i].kind, kAnswer);
    EXPECT_LE(t.frames[i].payload.size(), 1000u);
  }
  EXPECT_EQ(t.frames.back(), MakeInline(kAnswer, kConfigurationFile, kByte, 0));
  EXPECT_EQ(Content(t), file);
  EXPECT_EQ(server.DownloadsStarted(), 1u);
}

TEST(HomeServerDownloadTest, FaultModes) {
  struct Case {
    const char* name;
    DownloadFault fault;
    uint8_t status;
    bool wholeFile;   // the content sent is the file
    bool sameDigest;  // its MD5 is the digest announced
    bool half;        // the content is the file's first half of the pieces
    std::optional<uint8_t> endStatus;
  };
  // Each row says what must be true of the content received. A bad digest keeps the file's length
  // but changes its bytes. Short status and truncate both stop half way, the first with a status
  // frame and the second by closing, which is why its end status is empty.
  const Case cases[] = {
      {"bad digest", DownloadFault::BadDigest, 0, false, false, false, 0},
      {"status 1", DownloadFault::EndStatus, 1, true, true, false, 1},
      {"status 2", DownloadFault::EndStatus, 2, true, true, false, 2},
      {"status 3", DownloadFault::EndStatus, 3, true, true, false, 3},
      {"status 4", DownloadFault::EndStatus, 4, true, true, false, 4},
      {"status 5", DownloadFault::EndStatus, 5, true, true, false, 5},
      {"short status 1", DownloadFault::ShortStatus, 1, false, false, true, 1},
      {"empty pieces", DownloadFault::EmptyPieces, 0, true, true, false, 0},
      {"truncated", DownloadFault::Truncate, 0, false, false, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HomeServerOptions o = Quick();
    o.downloadFault = c.fault;
    o.downloadEndStatus = c.status;
    o.downloadPieceBytes = 512;
    HomeServer server(o);
    ASSERT_TRUE(server.Start());
    const std::vector<uint8_t> file = server.ConfigurationBytes();
    Session s = OpenSession(server.Port());
    Transfer t = Download(s, "no-digest");
    ASSERT_GE(t.frames.size(), 1u);
    EXPECT_EQ(t.frames[0], MakeInline(kAnswer, kConfigurationFile, kUInt64, static_cast<uint32_t>(file.size())));
    const std::vector<uint8_t> content = Content(t);
    EXPECT_EQ(content == file, c.wholeFile);
    EXPECT_EQ(Md5Hex(content) == Md5Hex(file), c.sameDigest);
    if (c.half) {
      EXPECT_LT(content.size(), file.size());
      EXPECT_GT(content.size(), 0u);
      EXPECT_TRUE(std::equal(content.begin(), content.end(), file.begin()));
    } else {
      EXPECT_EQ(content.size(), file.size());
    }
    EXPECT_EQ(t.closed, !c.endStatus.has_value());
    if (c.endStatus) { EXPECT_EQ(t.frames.back(), MakeInline(kAnswer, kConfigurationFile, kByte, *c.endStatus)); }

    size_t empty = 0, full = 0;
    for (size_t i = 1; i < t.frames.size(); ++i) {
      if (t.frames[i].type != kBytes) continue;
      if (t.frames[i].payload.empty()) {
        ++empty;
        EXPECT_EQ(EncodeFrame(t.frames[i]).size(), kHeaderSize) << "an empty piece is the header alone";
        // The size frame has no payload either, so this also fails when an empty piece comes
        // directly after it.
        EXPECT_FALSE(t.frames[i - 1].payload.empty()) << "between two full pieces";
      } else {
        ++full;
      }
    }
    // Empty pieces stand only between full ones, so there is one fewer of them: 4 full pieces have
    // 3 gaps.
    EXPECT_EQ(empty, c.fault == DownloadFault::EmptyPieces ? full - 1 : 0u);
  }
}

// A stalled download keeps its session open and answers nothing more, keep-alives included; a
// bad check byte comes in the header of the piece that would come next.
TEST(HomeServerDownloadTest, StallAndBadCheckStopHalfWay) {
  for (DownloadFault fault : {DownloadFault::Stall, DownloadFault::BadCheck}) {
    SCOPED_TRACE(DownloadFaultName(fault));
    HomeServerOptions o = Quick();
    o.downloadFault = fault;
    o.downloadPieceBytes = 512;
    HomeServer server(o);
    ASSERT_TRUE(server.Start());
    const std::vector<uint8_t> file = server.ConfigurationBytes();
    const size_t pieces = (file.size() + 511) / 512;
    Session s = OpenSession(server.Port());
    s.up->Send(MakeString(kQuery, kConfigurationFile, "no-digest"));
    std::vector<Frame> frames;
    // One size frame and half of the pieces, rounded down: with 5 pieces that is 3 frames and 2 *
    // 512 = 1024 bytes. Only the file's last piece can be short and it is never in this half, so
    // the content is an exact multiple of 512.
    for (size_t i = 0; i < 1 + pieces / 2; ++i) {
      auto f = s.down->Receive();
      ASSERT_TRUE(f.has_value()) << i;
      frames.push_back(*f);
    }
    EXPECT_EQ(frames[0], MakeInline(kAnswer, kConfigurationFile, kUInt64, static_cast<uint32_t>(file.size())));
    Transfer half{frames, false};
    const std::vector<uint8_t> content = Content(half);
    ASSERT_EQ(content.size(), pieces / 2 * 512);
    EXPECT_TRUE(std::equal(content.begin(), content.end(), file.begin()));
    s.down->SetTimeout(kSilenceTimeoutMs);
    if (fault == DownloadFault::Stall) {
      // The session looks alive but is mute: the keep-alive gets no answer, and the second wait
      // must end in a timeout, not in a close.
      s.up->Send(MakeString(kQuery, kKeepAlive, ""));
      EXPECT_FALSE(s.down->Receive().has_value());
      EXPECT_FALSE(s.down->SeesClose());
      continue;
    }
    // Preset to a value that is not an error, so a mere timeout, which leaves it untouched, fails
    // the check below.
    FrameReader::Status broken = FrameReader::Status::NeedMore;
    EXPECT_FALSE(s.down->Receive(&broken).has_value());
    EXPECT_EQ(broken, FrameReader::Status::BadCheck);
  }
}

// Only the announced number is false. All the bytes follow and the status is 0, so a client can
// notice the fault only by comparing the size with what it received.
TEST(HomeServerDownloadTest, SizeFaultsAnnounceAnotherSizeAndSendTheWholeFile) {
  for (auto [fault, announced] : {std::pair{DownloadFault::SmallSize, 16u}, std::pair{DownloadFault::HugeSize, 0xFFFFFFFFu}}) {
    SCOPED_TRACE(DownloadFaultName(fault));
    HomeServerOptions o = Quick();
    o.downloadFault = fault;
    HomeServer server(o);
    ASSERT_TRUE(server.Start());
    Session s = OpenSession(server.Port());
    Transfer t = Download(s, "no-digest");
    ASSERT_GE(t.frames.size(), 2u);
    EXPECT_EQ(t.frames[0], MakeInline(kAnswer, kConfigurationFile, kUInt64, announced));
    EXPECT_EQ(Content(t), server.ConfigurationBytes());
    EXPECT_EQ(t.frames.back(), MakeInline(kAnswer, kConfigurationFile, kByte, 0));
  }
}

TEST(HomeServerDownloadTest, BareStatusSendsNoFile) {
  HomeServerOptions o = Quick();
  o.downloadFault = DownloadFault::BareStatus;
  o.downloadEndStatus = 1;
  HomeServer server(o);
  ASSERT_TRUE(server.Start());
  Session s = OpenSession(server.Port());
  Transfer t = Download(s, "no-digest");
  // The status is the only frame: not even a size comes before it.
  ASSERT_EQ(t.frames.size(), 1u);
  EXPECT_EQ(t.frames[0], MakeInline(kAnswer, kConfigurationFile, kByte, 1));
}

TEST(HomeServerDownloadTest, FaultCountAndRevisionChangeAtRunTime) {
  HomeServerOptions o = Quick();
  o.downloadFault = DownloadFault::EndStatus;
  o.downloadEndStatus = 3;
  o.downloadFaultCount = 1;
  HomeServer server(o);
  ASSERT_TRUE(server.Start());
  const std::string first = server.ConfigurationDigest();
  Session s = OpenSession(server.Port());
  EXPECT_EQ(Download(s, "x").frames.back().value, 3u);
  EXPECT_EQ(Download(s, "x").frames.back().value, 0u) << "the fault applied to the first download only";

  server.SetConfigurationRevision(2);
  // The server rebuilds the file on its own thread; a loaded machine can take a while.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (server.ConfigurationDigest() == first && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_NE(server.ConfigurationDigest(), first);
  // The digest sent is that of the old revision, so it no longer matches and the new file must
  // come.
  Transfer t = Download(s, first);
  EXPECT_EQ(Md5Hex(Content(t)), server.ConfigurationDigest());

  // The fault replaces the one set at the start, and a count of 0 sets no limit: both downloads
  // below are affected, where the count of 1 above spared the second.
  server.SetDownloadFault(DownloadFault::BadDigest, 0, 0);
  s.up->Send(MakeInline(kQuery, kKeepAlive, kByte, 0));
  ASSERT_TRUE(s.down->Receive().has_value());  // the command has been carried out
  for (int i = 0; i < 2; ++i) EXPECT_NE(Md5Hex(Content(Download(s, "x"))), server.ConfigurationDigest());
}

TEST(HomeServerDownloadTest, ConfiguredFileIsServedAsItIs) {
  const std::string path = "/tmp/varav-served-" + std::to_string(getpid()) + ".bin";
  std::vector<uint8_t> bytes(3000);
  // The product wraps at 256 (37 * 7 = 259 is stored as 3), so every byte value occurs, zero
  // included. Content that is no database shows that the server passes the file on without
  // interpreting it.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  HomeServerOptions o = Quick();
  o.configurationFile = path;
  HomeServer server(o);
  ASSERT_TRUE(server.Start());
  Session s = OpenSession(server.Port());
  EXPECT_EQ(Content(Download(s, "x")), bytes);
  std::remove(path.c_str());

  // The file has just been removed, so the same path now names nothing: Start() must fail and give
  // the path in its error.
  HomeServerOptions missing = Quick();
  missing.configurationFile = path;
  HomeServer none(missing);
  std::string error;
  EXPECT_FALSE(none.Start(&error));
  EXPECT_NE(error.find(path), std::string::npos);
}

}  // namespace
}  // namespace varav::homeserver
