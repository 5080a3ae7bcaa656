// Downloads through the platform transport (iPhoneWWW over the libcurl connection) against the
// test server: what is sent, how statuses, progress, cancelling, challenges, redirects and TLS
// end a request, and the hand-off of web files to a web stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "Classes/Varav/WWWConnection.h"
#include "Classes/Varav/iPhoneWWW.h"
#include "Platform/HostKit/RunLoop.h"
#include "Runtime/Streaming/VaravWebStream.h"
#include "Runtime/Streaming/WWW.h"
#include "Tests/Runtime/Streaming/WebFileFixture.h"
#include "Tools/HttpTestServer/HttpTestServer.h"

namespace
{
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Turns the main run loop until the condition holds; generous, for a loaded machine.
bool TurnUntil(const std::function<bool()>& condition, double seconds = 30.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        HostRunLoop::RunOneTurn(0.01);
        // As the frame does: web streams take what their workers decoded.
        UpdateWebStreams();
    }
    return true;
}

double gFixedNow = 0.0;
double FixedClock() { return gFixedNow; }

struct Released
{
    void operator()(WWW* request) const
    {
        if (request != nullptr)
            request->Release();
    }
};
typedef std::unique_ptr<WWW, Released> Request;

class WWWConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallWWWTransport();
        SetWWWConnectionDelegateClassName("VaravWWWConnectionDelegate");
        SetWWWAcceptedServerCertificates({});
    }
    void TearDown() override
    {
        SetWWWClock(nullptr);
        SetWWWConnectionDelegateClassName("VaravWWWConnectionDelegate");
        SetWWWAcceptedServerCertificates({});
        TurnUntil([] { return GetRunningWWWConnectionCount() == 0; }, 10.0);
    }

    static Request Get(const std::string& url, const WWWHeaders& headers = {})
    {
        return Request(CreateWWWRequest(url, nullptr, -1, headers, false, 0, 0));
    }
    static Request Post(const std::string& url, const std::vector<uint8_t>& body, const WWWHeaders& headers = {})
    {
        return Request(CreateWWWRequest(url, body.data(), int(body.size()), headers, false, 0, 0));
    }
    static bool Finish(WWW& request) { return TurnUntil([&] { return request.IsDone(); }); }
    static std::string Text(WWW& request)
    {
        return request.GetData() != nullptr ? std::string(reinterpret_cast<const char*>(request.GetData()), request.GetSize())
                                            : std::string();
    }
};

TEST_F(WWWConnectionTest, SendsTheVersionHeaderMethodAndBodyLength)
{
    HttpTestServer server;
    server.Serve("/echo", Bytes("ok"));
    struct Case
    {
        const char* name;
        int bodyLength; // -1: no body given
        const char* method;
    };
    const Case cases[] = {{"no body", -1, "GET"}, {"empty body", 0, "GET"}, {"five bytes", 5, "POST"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t before = server.Requests().size();
        WWWHeaders headers = {{"X-Varav-Version", "1.0"}, {"X-Caller", "yes"}};
        // The body's own length goes over a caller's value.
        if (c.bodyLength > 0)
            headers["Content-Length"] = "99";
        const std::vector<uint8_t> body = Bytes(std::string("hello").substr(0, c.bodyLength < 0 ? 0 : c.bodyLength));
        Request request(CreateWWWRequest(server.URL("/echo"), c.bodyLength < 0 ? nullptr : body.data(), c.bodyLength,
                                         headers, false, 0, 0));
        ASSERT_TRUE(Finish(*request));
        EXPECT_EQ(nullptr, request->GetError());
        EXPECT_EQ("ok", Text(*request));
        const std::vector<HttpTestRequest> seen = server.Requests();
        ASSERT_EQ(before + 1, seen.size());
        const HttpTestRequest& last = seen.back();
        EXPECT_EQ(c.method, last.method);
        EXPECT_EQ("4.5.0f6", last.headers.at("x-varav-version"));
        EXPECT_EQ("yes", last.headers.at("x-caller"));
        if (c.bodyLength > 0)
        {
            EXPECT_EQ("5", last.headers.at("content-length"));
            EXPECT_EQ(body, last.body);
        }
        else
            EXPECT_TRUE(last.body.empty());
    }
}

TEST_F(WWWConnectionTest, TheVersionHeaderGoesOnlyToHttpURLsAndTheURLStaysAsGiven)
{
    static std::vector<std::pair<std::string, WWWHeaders>> made;
    made.clear();
    SetWWWRequestFactory([](const std::string& url, const uint8_t*, int, const WWWHeaders& headers, bool, int32_t,
                            uint32_t) -> WWW* {
        made.push_back({url, headers});
        return nullptr;
    });
    const char* urls[] = {"http://camera/a", "https://camera/a", "file:///data/a", "camera/a", "ftp://camera/a"};
    for (const char* url : urls)
        CreateWWWRequest(url, nullptr, -1, {{"X-Varav-Version", "mine"}}, false, 0, 0);
    ASSERT_EQ(5u, made.size());
    const char* expected[] = {"4.5.0f6", "4.5.0f6", "mine", "mine", "mine"};
    for (size_t i = 0; i < made.size(); ++i)
    {
        EXPECT_EQ(urls[i], made[i].first);
        EXPECT_EQ(expected[i], made[i].second.at("X-Varav-Version")) << urls[i];
    }
}

TEST_F(WWWConnectionTest, ResponseHeaderTextHasOneLinePerHeader)
{
    HttpTestServer server;
    HttpTestResponse response;
    response.headers = {{"X-One", "1"}, {"X-Two", "two words"}};
    response.body = Bytes("body");
    server.Serve("/h", response);
    Request request = Get(server.URL("/h"));
    ASSERT_TRUE(Finish(*request));
    const std::string text = request->GetResponseHeaders();
    // The server also sends Content-Length and Connection.
    EXPECT_NE(std::string::npos, text.find("X-One: 1\n"));
    EXPECT_NE(std::string::npos, text.find("X-Two: two words\n"));
    EXPECT_NE(std::string::npos, text.find("Content-Length: 4\n"));
    EXPECT_EQ(4, std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(std::string::npos, text.find("HTTP/"));
    EXPECT_EQ('\n', text.back());
}

TEST_F(WWWConnectionTest, StatusesOutsideSuccessEndTheRequestWithoutBody)
{
    HttpTestServer server;
    struct Case
    {
        int status;
        const char* error; // null: success
    };
    const Case cases[] = {{200, nullptr}, {204, nullptr}, {300, "300: multiple choices"}, {304, "304: not modified"},
                          {404, "404: not found"}, {500, "500: internal server error"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        HttpTestResponse response;
        response.status = c.status;
        response.body = c.status == 204 || c.status == 304 ? std::vector<uint8_t>() : Bytes("a body the caller never sees");
        const std::string path = "/status" + std::to_string(c.status);
        server.Serve(path, response);
        Request request = Get(server.URL(path));
        ASSERT_TRUE(Finish(*request));
        if (c.error == nullptr)
        {
            EXPECT_EQ(nullptr, request->GetError());
            continue;
        }
        ASSERT_NE(nullptr, request->GetError());
        EXPECT_STREQ(c.error, request->GetError());
        // Nothing of the body arrives, also after more turns.
        for (int i = 0; i < 20; ++i)
            HostRunLoop::RunOneTurn(0.005);
        EXPECT_EQ(0u, request->GetSize());
        EXPECT_EQ(1.0f, request->GetProgress());
    }
}

TEST_F(WWWConnectionTest, ProgressWithoutLengthReadsZeroUntilTheEnd)
{
    HttpTestServer server;
    HttpTestResponse response;
    response.body = PatternBytes(4000, 1);
    response.sendLength = false;
    response.pieceSize = 500;
    response.pauseSeconds = 0.05;
    server.Serve("/nolength", response);
    response.sendLength = true;
    response.chunked = true;
    server.Serve("/chunked", response);
    for (const char* path : {"/nolength", "/chunked"})
    {
        SCOPED_TRACE(path);
        Request request = Get(server.URL(path));
        ASSERT_TRUE(TurnUntil([&] { return request->GetSize() > 0 || request->IsDone(); }));
        ASSERT_FALSE(request->IsDone());
        EXPECT_EQ(0.0f, request->GetProgress());
        ASSERT_TRUE(Finish(*request));
        EXPECT_EQ(1.0f, request->GetProgress());
        EXPECT_EQ(nullptr, request->GetError());
        EXPECT_EQ(response.body.size(), request->GetSize());
        EXPECT_EQ(0, static_cast<iPhoneWWW*>(request.get())->GetExpectedLength());
    }
}

TEST_F(WWWConnectionTest, ProgressAndEstimateWithALength)
{
    HttpTestServer server;
    HttpTestResponse response;
    response.body = PatternBytes(2000, 2);
    response.pieceSize = 400;
    response.pauseSeconds = 0.1;
    server.Serve("/slow", response);
    // The clock stands still: the elapsed time counts as 0.1 s.
    gFixedNow = 50.0;
    SetWWWClock(&FixedClock);
    Request request = Get(server.URL("/slow"));
    iPhoneWWW* platform = static_cast<iPhoneWWW*>(request.get());
    ASSERT_TRUE(TurnUntil([&] { return request->GetSize() > 0; }));
    const size_t received = request->GetSize();
    if (received < 2000)
    {
        EXPECT_DOUBLE_EQ(EstimateSecondsLeft(received, 2000, 50.0, 50.0), platform->GetSecondsLeft());
        EXPECT_DOUBLE_EQ((2000.0 - received) / (received / 0.1), platform->GetSecondsLeft());
        EXPECT_FLOAT_EQ(float(received) / 2000.0f, request->GetProgress());
    }
    EXPECT_EQ(2000, platform->GetExpectedLength());
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(0.0, platform->GetSecondsLeft());
    EXPECT_EQ(response.body, std::vector<uint8_t>(request->GetData(), request->GetData() + request->GetSize()));

    struct Estimate
    {
        unsigned long received, expected;
        double start, now, seconds;
    };
    const Estimate estimates[] = {{100, 1000, 0.0, 0.0, 0.9}, {100, 1000, 0.0, 1.0, 9.0}, {1200, 1000, 0.0, 1.0, 0.0}};
    for (const Estimate& e : estimates)
        EXPECT_DOUBLE_EQ(e.seconds, EstimateSecondsLeft(e.received, e.expected, e.start, e.now));
}

TEST_F(WWWConnectionTest, UploadProgressReadsOneOnceTheResponseArrives)
{
    HttpTestServer server;
    server.Serve("/upload", Bytes("thanks"));
    const std::vector<uint8_t> body = PatternBytes(200000, 3);
    Request request = Post(server.URL("/upload"), body);
    EXPECT_EQ(0.0f, request->GetUploadProgress());
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(1.0f, request->GetUploadProgress());
    ASSERT_EQ(1, server.RequestCount());
    EXPECT_EQ(body, server.Requests()[0].body);
}

TEST_F(WWWConnectionTest, CancelEndsARunningRequestAtOnce)
{
    HttpTestServer server;
    HttpTestResponse response;
    response.body = PatternBytes(1000, 4);
    response.stallAfter = 10;
    server.Serve("/stall", response);
    Request request = Get(server.URL("/stall"));
    ASSERT_TRUE(TurnUntil([&] { return request->GetSize() >= 10; }));
    ASSERT_FALSE(request->IsDone());
    request->Cancel();
    EXPECT_TRUE(request->IsDone());
    EXPECT_STREQ(kWWWCancelledError, request->GetError());
    EXPECT_TRUE(TurnUntil([] { return GetRunningWWWConnectionCount() == 0; }));

    // Cancelling a finished request changes nothing.
    server.Serve("/done", Bytes("done"));
    Request finished = Get(server.URL("/done"));
    ASSERT_TRUE(Finish(*finished));
    finished->Cancel();
    EXPECT_EQ(nullptr, finished->GetError());
    EXPECT_EQ("done", Text(*finished));
}

TEST_F(WWWConnectionTest, URLCredentialsAnswerOnlyTheFirstChallengeOfTheirOrigin)
{
    HttpTestServer server;
    HttpTestResponse secret;
    secret.body = Bytes("picture");
    secret.basicUser = "alice";
    secret.basicPassword = "s3cret";
    server.Serve("/cam", secret);
    server.Serve("/elsewhere", secret);
    HttpTestResponse away;
    away.status = 302;
    away.headers = {{"Location", server.URL("/elsewhere", "127.0.0.2")}};
    server.Serve("/away", away);

    const std::string base = "http://alice:s3cret@127.0.0.1:" + std::to_string(server.Port());
    struct Case
    {
        const char* name;
        std::string url;
        const char* error;           // null: success
        int requests;                // that reach the server
        int withAuthorization;       // of them
    };
    const Case cases[] = {
        {"right credentials", base + "/cam", nullptr, 2, 1},
        {"wrong credentials", "http://alice:wrong@127.0.0.1:" + std::to_string(server.Port()) + "/cam",
         "401: unauthorized", 2, 1},
        {"no credentials", server.URL("/cam"), "401: unauthorized", 1, 0},
        {"redirect to another host", base + "/away", "401: unauthorized", 2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t before = server.Requests().size();
        Request request = Get(c.url);
        ASSERT_TRUE(Finish(*request));
        if (c.error == nullptr)
        {
            EXPECT_EQ(nullptr, request->GetError());
            EXPECT_EQ("picture", Text(*request));
        }
        else
            EXPECT_STREQ(c.error, request->GetError());
        const std::vector<HttpTestRequest> seen = server.Requests();
        ASSERT_EQ(before + size_t(c.requests), seen.size());
        int authorized = 0;
        for (size_t i = before; i < seen.size(); ++i)
            authorized += seen[i].headers.count("authorization") != 0;
        EXPECT_EQ(c.withAuthorization, authorized);
        for (size_t i = before; i < seen.size(); ++i)
            if (seen[i].host == "127.0.0.2")
            {
                EXPECT_EQ(0u, seen[i].headers.count("authorization"));
            }
    }
}

std::string MD5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < size; ++i)
    {
        char pair[3];
        std::snprintf(pair, sizeof(pair), "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// The server's Digest challenge is answered once from the URL's credentials; the answer is the
// one RFC 7616 gives for MD5 and qop "auth", so a wrong password ends at the second request.
TEST_F(WWWConnectionTest, URLCredentialsAnswerADigestChallengeOnce)
{
    HttpTestServer server;
    HttpTestResponse secret;
    secret.body = Bytes("picture");
    secret.digestUser = "u";
    secret.digestPassword = "p";
    server.Serve("/digest", secret);
    const std::string port = std::to_string(server.Port());

    Request request = Get("http://u:p@127.0.0.1:" + port + "/digest");
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(nullptr, request->GetError());
    EXPECT_EQ("picture", Text(*request));
    std::vector<HttpTestRequest> seen = server.Requests();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(0u, seen[0].headers.count("authorization"));
    const std::string answer = seen[1].headers.at("authorization");
    EXPECT_EQ(0u, answer.find("Digest ")) << answer;
    EXPECT_NE(std::string::npos, answer.find("nonce=\"" + server.DigestNonce() + "\"")) << answer;
    EXPECT_NE(std::string::npos, answer.find("username=\"u\"")) << answer;

    Request wrong = Get("http://u:wrong@127.0.0.1:" + port + "/digest");
    ASSERT_TRUE(Finish(*wrong));
    EXPECT_STREQ("401: unauthorized", wrong->GetError());
    EXPECT_EQ(4u, server.Requests().size());
    EXPECT_NE(0u, server.Requests()[3].headers.count("authorization"));

    // The server's check itself, against answers worked out here.
    const std::string ha1 = MD5Hex("u:camera:p");
    const std::string ha2 = MD5Hex("GET:/digest");
    const auto authorization = [&](const std::string& response) {
        return "Digest username=\"u\", realm=\"camera\", nonce=\"" + server.DigestNonce() +
               "\", uri=\"/digest\", qop=auth, nc=00000001, cnonce=\"c0ffee\", response=\"" + response + "\"";
    };
    const std::string right = MD5Hex(ha1 + ":" + server.DigestNonce() + ":00000001:c0ffee:auth:" + ha2);
    Request forged = Get(server.URL("/digest"), {{"Authorization", authorization(right)}});
    ASSERT_TRUE(Finish(*forged));
    EXPECT_EQ(nullptr, forged->GetError());
    EXPECT_EQ("picture", Text(*forged));
    Request bad = Get(server.URL("/digest"), {{"Authorization", authorization(std::string(32, '0'))}});
    ASSERT_TRUE(Finish(*bad));
    EXPECT_STREQ("401: unauthorized", bad->GetError());
}

TEST_F(WWWConnectionTest, TheURLWithoutUserInformationKeepsItsQuery)
{
    HttpTestServer server;
    HttpTestResponse secret;
    secret.body = Bytes("frame");
    secret.basicUser = "cam user";
    secret.basicPassword = "p@ss";
    server.Serve("/snapshot.cgi", secret);
    const std::string port = std::to_string(server.Port());
    Request request = Get("http://cam%20user:p%40ss@127.0.0.1:" + port + "/snapshot.cgi?size=a%20b&ch=2#top");
    EXPECT_EQ("http://127.0.0.1:" + port + "/snapshot.cgi?size=a%20b&ch=2#top", std::string(request->GetUrl()));
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(nullptr, request->GetError());
    EXPECT_EQ("frame", Text(*request));
    EXPECT_EQ("/snapshot.cgi?size=a%20b&ch=2", server.Requests().back().path);
}

TEST_F(WWWConnectionTest, RedirectsLeadOnlyToWebURLs)
{
    HttpTestServer server;
    server.Serve("/target", Bytes("arrived"));
    HttpTestResponse toWeb;
    toWeb.status = 302;
    toWeb.headers = {{"Location", server.URL("/target", "127.0.0.2")}};
    server.Serve("/web", toWeb);
    HttpTestResponse toFile;
    toFile.status = 302;
    toFile.headers = {{"Location", "file:///etc/hostname"}};
    server.Serve("/file", toFile);

    Request web = Get(server.URL("/web"));
    ASSERT_TRUE(Finish(*web));
    EXPECT_EQ(nullptr, web->GetError());
    EXPECT_EQ("arrived", Text(*web));

    Request file = Get(server.URL("/file"));
    ASSERT_TRUE(Finish(*file));
    EXPECT_NE(nullptr, file->GetError());
    EXPECT_EQ(0u, file->GetSize());
}

TEST_F(WWWConnectionTest, ASelfSignedServerFailsUntilItsCertificateIsAccepted)
{
    HttpTestServer server(true);
    ASSERT_FALSE(server.CertificatePEM().empty());
    server.Serve("/secure", Bytes("sealed"));
    struct Case
    {
        const char* name;
        const char* delegateClass;
        bool accepted;
        bool succeeds;
    };
    const Case cases[] = {{"plain delegate", "VaravWWWConnectionDelegate", true, false},
                          {"self-signed variant, nothing accepted", "VaravWWWConnectionSelfSignedCertDelegate", false, false},
                          {"self-signed variant, certificate accepted", "VaravWWWConnectionSelfSignedCertDelegate", true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetWWWConnectionDelegateClassName(c.delegateClass);
        SetWWWAcceptedServerCertificates(c.accepted ? std::vector<std::string>{server.CertificatePEM()}
                                                    : std::vector<std::string>());
        Request request = Get(server.URL("/secure"));
        ASSERT_TRUE(Finish(*request));
        if (!c.succeeds)
        {
            EXPECT_NE(nullptr, request->GetError());
            EXPECT_EQ(0u, request->GetSize());
            continue;
        }
        EXPECT_EQ(nullptr, request->GetError()) << request->GetError();
        EXPECT_EQ("sealed", Text(*request));
        EXPECT_EQ("4.5.0f6", server.Requests().back().headers.at("x-varav-version"));
    }
}

TEST_F(WWWConnectionTest, OnlyWebFileBytesMakeAWebStream)
{
    HttpTestServer server;
    std::vector<uint8_t> webFile = MakeWebFile(FixtureHeader(), MakeDecodedData({{"CAB-a", PatternBytes(20000, 5)}}));
    HttpTestResponse web;
    web.body = webFile;
    web.pieceSize = 16; // the header arrives over several blocks
    web.pauseSeconds = 0.001;
    server.Serve("/web.bundle", web);
    HttpTestResponse other;
    // Web-file bytes later in a download that did not begin with them are never looked at.
    std::vector<uint8_t> late = Bytes("PNG-ish first bytes");
    late.insert(late.end(), webFile.begin(), webFile.end());
    other.body = late;
    other.pieceSize = 8;
    server.Serve("/other.bin", other);

    Request stream = Get(server.URL("/web.bundle"));
    ASSERT_TRUE(Finish(*stream));
    EXPECT_EQ(nullptr, stream->GetError());
    ASSERT_NE(nullptr, stream->GetWebStream());
    EXPECT_TRUE(stream->GetWebStream()->IsHeaderParsed());
    EXPECT_EQ(webFile.size(), stream->GetSize());

    // The compressed kind's signature makes one too.
    FixtureHeader compressedHeader;
    compressedHeader.compressed = true;
    HttpTestResponse compressed;
    compressed.body = MakeWebFile(compressedHeader, MakeDecodedData({{"CAB-b", PatternBytes(3000, 9)}}));
    ASSERT_EQ(0, std::memcmp(compressed.body.data(), "VaravWeb", 8));
    ASSERT_EQ(0, std::memcmp(webFile.data(), "VaravRaw", 8));
    compressed.pieceSize = 5;
    server.Serve("/compressed.bundle", compressed);
    Request compressedStream = Get(server.URL("/compressed.bundle"));
    ASSERT_TRUE(Finish(*compressedStream));
    EXPECT_NE(nullptr, compressedStream->GetWebStream());

    Request plain = Get(server.URL("/other.bin"));
    ASSERT_TRUE(Finish(*plain));
    EXPECT_EQ(nullptr, plain->GetWebStream());
    EXPECT_EQ(late.size(), plain->GetSize());
}

TEST_F(WWWConnectionTest, ConnectionFailuresEndTheRequestWithTheirText)
{
    int port = 0;
    {
        HttpTestServer closed;
        port = closed.Port();
    }
    Request refused = Get("http://127.0.0.1:" + std::to_string(port) + "/gone");
    ASSERT_TRUE(Finish(*refused));
    ASSERT_NE(nullptr, refused->GetError());
    EXPECT_NE(std::string(), refused->GetError());

    Request unparsable = Get("http://[not a url/");
    ASSERT_TRUE(Finish(*unparsable));
    EXPECT_NE(nullptr, unparsable->GetError());
}
} // namespace

namespace
{
// This process's peak resident memory since the last ResetPeakResident, in KiB.
long PeakResidentKilobytes()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    long peak = 0;
    char line[256];
    while (status != nullptr && std::fgets(line, sizeof(line), status) != nullptr)
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            peak = std::strtol(line + 6, nullptr, 10);
    if (status != nullptr)
        std::fclose(status);
    return peak;
}

void ResetPeakResident()
{
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w"))
    {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

// Puts the limits back whatever a case set.
struct LimitsScope
{
    explicit LimitsScope(const WWWTransferLimits& limits) { SetWWWTransferLimits(limits); }
    ~LimitsScope() { SetWWWTransferLimits(WWWTransferLimits()); }
};
} // namespace

TEST_F(WWWConnectionTest, TheDocumentedLimitsAreTheDefaults)
{
    const WWWTransferLimits limits = GetWWWTransferLimits();
    EXPECT_EQ(128ull * 1024 * 1024, limits.maxBodyBytes);
    EXPECT_EQ(1024, limits.lowSpeedBytesPerSecond);
    EXPECT_EQ(30, limits.lowSpeedSeconds);
    EXPECT_EQ(600, limits.overallSeconds);
}

TEST_F(WWWConnectionTest, BodiesPastTheLimitEndTheRequestWithItsTextAndTheirBytesAreFreed)
{
    HttpTestServer server(false, 64, 120.0);
    const std::vector<uint8_t> block = PatternBytes(1 << 20, 7);
    struct Case
    {
        const char* name;
        bool chunked, sendLength;
        long repeat;
        long long announced;
        uint64_t limit; // 0: the default
        bool taken;
    };
    const Case cases[] = {
        // Endless bodies under the default limit: what a hostile server sends.
        {"endless chunked", true, true, 0, -1, 0, false},
        {"endless without a length", false, false, 0, -1, 0, false},
        // A length far past the limit is refused on its announcement.
        {"1 GB announced", false, true, 0, 1000000000LL, 0, false},
        // At the limit and one byte past it.
        {"exactly the limit", false, true, 4, -1, 4u << 20, true},
        {"exactly the limit, chunked", true, true, 4, -1, 4u << 20, true},
        {"one byte past the limit", false, false, 4, -1, (4u << 20) - 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WWWTransferLimits limits;
        if (c.limit != 0)
            limits.maxBodyBytes = c.limit;
        LimitsScope scope(limits);
        HttpTestResponse response;
        response.body = block;
        response.chunked = c.chunked;
        response.sendLength = c.sendLength;
        response.repeat = c.repeat;
        response.announcedLength = c.announced;
        const std::string path = std::string("/") + std::to_string(&c - cases);
        server.Serve(path, response);
        ResetPeakResident();
        const long before = PeakResidentKilobytes();
        Request request = Get(server.URL(path));
        ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); }, 90.0));
        const long grown = PeakResidentKilobytes() - before;
        if (c.taken)
        {
            EXPECT_EQ(nullptr, request->GetError());
            EXPECT_EQ(limits.maxBodyBytes, request->GetSize());
        }
        else
        {
            ASSERT_NE(nullptr, request->GetError());
            EXPECT_EQ(WWWBodyTooLargeText(limits.maxBodyBytes), request->GetError());
            EXPECT_EQ("the response is larger than " + std::to_string(limits.maxBodyBytes) + " bytes, the most a request takes",
                      request->GetError());
            EXPECT_EQ(0u, request->GetSize()) << "the bytes are freed";
            EXPECT_EQ(nullptr, request->GetData());
        }
        // The body once and the room it grows into, never a second copy on its way over (the
        // sanitizers' own bookkeeping comes on top; generous).
        EXPECT_LT(grown, long(limits.maxBodyBytes / 1024) * 5 / 2 + 64 * 1024) << "peak growth in KiB";
        std::printf("%s: %s after the limit of %llu bytes, peak grew %ld KiB\n", c.name,
                    request->GetError() != nullptr ? request->GetError() : "taken", (unsigned long long)limits.maxBodyBytes, grown);
    }
}

TEST_F(WWWConnectionTest, ATrickleAndARequestPastTheOverallTimeEndWithTheirText)
{
    HttpTestServer server(false, 16, 60.0);
    struct Case
    {
        const char* name;
        size_t piece;
        double pause;
        WWWTransferLimits limits;
        const char* text; // the start of libcurl's text
    };
    WWWTransferLimits trickle;
    trickle.lowSpeedSeconds = 2;
    WWWTransferLimits overall;
    overall.overallSeconds = 2;
    const Case cases[] = {
        // One byte a second: under 1 KiB/s for the low-speed time.
        {"1 byte a second", 1, 1.0, trickle, "Operation too slow. Less than 1024 bytes/sec transferred the last 2 seconds"},
        // 16 KiB a second is above the low-speed rule, but a body that never ends meets the overall limit.
        {"steady but endless", 4096, 0.25, overall, "Operation timed out after "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LimitsScope scope(c.limits);
        HttpTestResponse response;
        response.body = PatternBytes(c.piece * 8, 9);
        response.pieceSize = c.piece;
        response.pauseSeconds = c.pause;
        response.sendLength = false;
        response.repeat = 0;
        const std::string path = std::string("/slow") + std::to_string(&c - cases);
        server.Serve(path, response);
        const auto start = std::chrono::steady_clock::now();
        Request request = Get(server.URL(path));
        ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); }, 40.0));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_NE(nullptr, request->GetError());
        EXPECT_EQ(0u, std::string(request->GetError()).find(c.text)) << request->GetError();
        EXPECT_GE(seconds, 1.5);
        std::printf("%s: \"%s\" after %.1f s\n", c.name, request->GetError(), seconds);
    }
}
