#pragma once
// A small HTTP/1.1 server for tests of downloads, on 127.0.0.1 and 127.0.0.2 (ports chosen by the
// system): fixed responses by path with a chosen status, bodies with or without a length, sent
// slowly, chunked or stalled, Basic and Digest challenges, redirects, and TLS with a self-signed certificate
// made at start. Every request is recorded. Each connection is answered on a thread of its own
// and closed after one response.
//
// It stops by itself: after maxConnections connections or after `seconds`, whichever comes first;
// a stalled response is held at most until then.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HttpTestResponse
{
    int status = 200;
    std::string reason; // empty: a standard phrase
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<uint8_t> body;
    bool sendLength = true; // false: the body ends when the connection closes
    bool chunked = false;
    // The body goes in pieces of this many bytes with this pause between them (0: at once).
    size_t pieceSize = 0;
    double pauseSeconds = 0.0;
    // After this many body bytes the server sends nothing more until it stops (-1: never stalls).
    long stallAfter = -1;
    // The body goes this many times in a row; 0: over and over until the client leaves or the
    // server stops (an endless body, sent without a length or chunked).
    long repeat = 1;
    // Announced in Content-Length in place of the body's own length (-1: the real one).
    long long announcedLength = -1;
    // Answers 401 with a Basic challenge unless the request carries these credentials.
    std::string basicUser;
    std::string basicPassword;
    // Answers 401 with a Digest challenge (MD5, qop "auth", realm "camera", the server's own
    // nonce) unless the request's Authorization answers it for these credentials.
    std::string digestUser;
    std::string digestPassword;
};

struct HttpTestRequest
{
    std::string method;
    std::string path; // with the query
    std::string host; // the address the request reached: "127.0.0.1" or "127.0.0.2"
    std::map<std::string, std::string> headers; // names in lower case; repeated names keep the last value
    std::string headerBlock; // the request's header lines as received
    std::vector<uint8_t> body;
    bool tls = false;
};

class HttpTestServer
{
public:
    explicit HttpTestServer(bool tls = false, int maxConnections = 64, double seconds = 60.0);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    void Serve(const std::string& path, const HttpTestResponse& response);
    void Serve(const std::string& path, const std::vector<uint8_t>& body);
    // "http://127.0.0.1:<port><path>" ("https" with TLS); host is "127.0.0.1" or "127.0.0.2".
    std::string URL(const std::string& path, const std::string& host = "127.0.0.1") const;
    int Port(const std::string& host = "127.0.0.1") const;
    // The nonce of every Digest challenge: random, drawn at start.
    const std::string& DigestNonce() const { return m_DigestNonce; }
    // PEM text of the certificate the TLS server presents (empty without TLS).
    const std::string& CertificatePEM() const { return m_CertificatePEM; }

    int RequestCount();
    std::vector<HttpTestRequest> Requests();
    std::vector<std::string> RequestedPaths();
    // Ends stalled responses and stops accepting.
    void Stop();

private:
    struct Listener
    {
        int socket = -1;
        int port = 0;
        std::string host;
    };

    void Accept(double seconds, int maxConnections);
    void Answer(int client, const std::string& host);
    bool MakeCertificate();

    bool m_TLS;
    void* m_SSLContext;
    std::string m_CertificatePEM;
    std::string m_DigestNonce;
    Listener m_Listeners[2];
    std::atomic<bool> m_Stop;
    std::mutex m_Mutex;
    std::map<std::string, HttpTestResponse> m_Responses;
    std::vector<HttpTestRequest> m_Requests;
    std::vector<std::thread> m_Clients;
    std::thread m_Acceptor;
};
