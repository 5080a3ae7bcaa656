#include "Tools/HttpTestServer/HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <chrono>
#include <cstring>
#include <map>

namespace
{
// One accepted connection, plain or over TLS.
struct Peer
{
    int socket = -1;
    SSL* ssl = nullptr;

    bool Send(const void* data, size_t size)
    {
        const char* bytes = static_cast<const char*>(data);
        while (size > 0)
        {
            const ssize_t sent = ssl != nullptr ? SSL_write(ssl, bytes, int(std::min<size_t>(size, 1 << 20)))
                                                : send(socket, bytes, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes += sent;
            size -= size_t(sent);
        }
        return true;
    }
    bool Send(const std::string& text) { return Send(text.data(), text.size()); }

    // Bytes within about two seconds, or 0 at the end or on a time-out.
    ssize_t Receive(char* buffer, size_t size)
    {
        if (ssl != nullptr)
            return SSL_read(ssl, buffer, int(size));
        pollfd readable = {socket, POLLIN, 0};
        if (poll(&readable, 1, 2000) <= 0)
            return 0;
        return recv(socket, buffer, size, 0);
    }
};

std::string StandardReason(int status)
{
    switch (status)
    {
    case 200: return "OK";
    case 204: return "No Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string Base64(const std::string& text)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < text.size(); i += 3)
    {
        const uint32_t v = uint32_t(uint8_t(text[i])) << 16 | uint32_t(uint8_t(text[i + 1])) << 8 | uint8_t(text[i + 2]);
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
    }
    if (i + 1 == text.size())
    {
        const uint32_t v = uint32_t(uint8_t(text[i])) << 16;
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], '=', '='};
    }
    else if (i + 2 == text.size())
    {
        const uint32_t v = uint32_t(uint8_t(text[i])) << 16 | uint32_t(uint8_t(text[i + 1])) << 8;
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], '='};
    }
    return out;
}

std::string Hex(const unsigned char* bytes, size_t size)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i)
        out += {kDigits[bytes[i] >> 4], kDigits[bytes[i] & 15]};
    return out;
}

std::string MD5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    return Hex(digest, size);
}

// The parameters of a "Digest name=value, name=\"quoted\", ..." header, names in lower case.
std::map<std::string, std::string> DigestParameters(const std::string& header)
{
    std::map<std::string, std::string> parameters;
    if (header.compare(0, 7, "Digest ") != 0)
        return parameters;
    size_t at = 7;
    while (at < header.size())
    {
        while (at < header.size() && (header[at] == ' ' || header[at] == ','))
            ++at;
        const size_t equals = header.find('=', at);
        if (equals == std::string::npos)
            break;
        std::string name = header.substr(at, equals - at);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        std::string value;
        at = equals + 1;
        if (at < header.size() && header[at] == '"')
        {
            for (++at; at < header.size() && header[at] != '"'; ++at)
            {
                if (header[at] == '\\' && at + 1 < header.size())
                    ++at;
                value += header[at];
            }
            ++at;
        }
        else
        {
            const size_t end = header.find(',', at);
            value = header.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? header.size() : end;
        }
        parameters[name] = value;
    }
    return parameters;
}

const char* const kDigestRealm = "camera";

// RFC 7616 with MD5 and qop "auth": the response is MD5(HA1:nonce:nc:cnonce:qop:HA2).
bool AnswersDigest(const HttpTestRequest& request, const HttpTestResponse& response, const std::string& nonce)
{
    const auto given = request.headers.find("authorization");
    if (given == request.headers.end())
        return false;
    std::map<std::string, std::string> p = DigestParameters(given->second);
    const auto algorithm = p.find("algorithm");
    if (p["username"] != response.digestUser || p["realm"] != kDigestRealm || p["nonce"] != nonce || p["uri"] != request.path ||
        p["qop"] != "auth" || p["nc"].empty() || p["cnonce"].empty() || (algorithm != p.end() && algorithm->second != "MD5"))
        return false;
    const std::string ha1 = MD5Hex(response.digestUser + ":" + kDigestRealm + ":" + response.digestPassword);
    const std::string ha2 = MD5Hex(request.method + ":" + p["uri"]);
    return p["response"] == MD5Hex(ha1 + ":" + nonce + ":" + p["nc"] + ":" + p["cnonce"] + ":auth:" + ha2);
}

bool OpenListener(const char* host, int& socketOut, int& portOut)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0)
        return false;
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, host, &address.sin_addr);
    address.sin_port = 0;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener, 16) != 0)
    {
        close(listener);
        return false;
    }
    socklen_t length = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    socketOut = listener;
    portOut = ntohs(address.sin_port);
    return true;
}
}

HttpTestServer::HttpTestServer(bool tls, int maxConnections, double seconds)
    : m_TLS(tls), m_SSLContext(nullptr), m_Stop(false)
{
    if (m_TLS && !MakeCertificate())
        m_TLS = false;
    unsigned char nonce[16] = {};
    RAND_bytes(nonce, sizeof(nonce));
    m_DigestNonce = Hex(nonce, sizeof(nonce));
    const char* hosts[2] = {"127.0.0.1", "127.0.0.2"};
    for (int i = 0; i < 2; ++i)
    {
        m_Listeners[i].host = hosts[i];
        OpenListener(hosts[i], m_Listeners[i].socket, m_Listeners[i].port);
    }
    m_Acceptor = std::thread([this, seconds, maxConnections] { Accept(seconds, maxConnections); });
}

HttpTestServer::~HttpTestServer()
{
    Stop();
    m_Acceptor.join();
    for (std::thread& client : m_Clients)
        client.join();
    for (Listener& listener : m_Listeners)
        if (listener.socket >= 0)
            close(listener.socket);
    if (m_SSLContext != nullptr)
        SSL_CTX_free(static_cast<SSL_CTX*>(m_SSLContext));
}

bool HttpTestServer::MakeCertificate()
{
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    if (key == nullptr)
        return false;
    X509* certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), long(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff));
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    if (X509_EXTENSION* names = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1,IP:127.0.0.2"))
    {
        X509_add_ext(certificate, names, -1);
        X509_EXTENSION_free(names);
    }
    X509_sign(certificate, key, EVP_sha256());

    BIO* pem = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(pem, certificate);
    char* text = nullptr;
    const long length = BIO_get_mem_data(pem, &text);
    m_CertificatePEM.assign(text, size_t(length));
    BIO_free(pem);

    SSL_CTX* ssl = SSL_CTX_new(TLS_server_method());
    const bool ok = ssl != nullptr && SSL_CTX_use_certificate(ssl, certificate) == 1 && SSL_CTX_use_PrivateKey(ssl, key) == 1;
    X509_free(certificate);
    EVP_PKEY_free(key);
    if (!ok)
    {
        SSL_CTX_free(ssl);
        return false;
    }
    m_SSLContext = ssl;
    return true;
}

void HttpTestServer::Serve(const std::string& path, const HttpTestResponse& response)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Responses[path] = response;
}

void HttpTestServer::Serve(const std::string& path, const std::vector<uint8_t>& body)
{
    HttpTestResponse response;
    response.body = body;
    Serve(path, response);
}

int HttpTestServer::Port(const std::string& host) const
{
    return host == "127.0.0.2" ? m_Listeners[1].port : m_Listeners[0].port;
}

std::string HttpTestServer::URL(const std::string& path, const std::string& host) const
{
    return std::string(m_TLS ? "https://" : "http://") + host + ":" + std::to_string(Port(host)) + path;
}

int HttpTestServer::RequestCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return int(m_Requests.size());
}

std::vector<HttpTestRequest> HttpTestServer::Requests()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

std::vector<std::string> HttpTestServer::RequestedPaths()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<std::string> paths;
    for (const HttpTestRequest& request : m_Requests)
        paths.push_back(request.path);
    return paths;
}

void HttpTestServer::Stop()
{
    m_Stop = true;
}

void HttpTestServer::Accept(double seconds, int maxConnections)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int accepted = 0;
    while (!m_Stop && accepted < maxConnections && std::chrono::steady_clock::now() < deadline)
    {
        pollfd waiting[2] = {{m_Listeners[0].socket, POLLIN, 0}, {m_Listeners[1].socket, POLLIN, 0}};
        if (poll(waiting, 2, 50) <= 0)
            continue;
        for (int i = 0; i < 2; ++i)
        {
            if ((waiting[i].revents & POLLIN) == 0)
                continue;
            const int client = accept(m_Listeners[i].socket, nullptr, nullptr);
            if (client < 0)
                continue;
            ++accepted;
            const std::string host = m_Listeners[i].host;
            m_Clients.emplace_back([this, client, host] { Answer(client, host); });
        }
    }
    // Whatever is stalled ends now.
    m_Stop = true;
}

void HttpTestServer::Answer(int client, const std::string& host)
{
    Peer peer;
    peer.socket = client;
    if (m_TLS)
    {
        // Generous: a sanitized client on a loaded machine can take seconds over its handshake.
        timeval limit = {15, 0};
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        peer.ssl = SSL_new(static_cast<SSL_CTX*>(m_SSLContext));
        SSL_set_fd(peer.ssl, client);
        if (SSL_accept(peer.ssl) != 1)
        {
            // A client that refuses the certificate ends here; the attempt still counts.
            HttpTestRequest refused;
            refused.host = host;
            refused.tls = true;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Requests.push_back(refused);
            }
            SSL_free(peer.ssl);
            close(client);
            return;
        }
    }

    std::string head;
    std::vector<uint8_t> rest;
    char buffer[16384];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536)
    {
        const ssize_t got = peer.Receive(buffer, sizeof(buffer));
        if (got <= 0)
            break;
        head.append(buffer, size_t(got));
    }
    HttpTestRequest request;
    request.host = host;
    request.tls = m_TLS;
    const size_t end = head.find("\r\n\r\n");
    if (end != std::string::npos)
    {
        rest.assign(head.begin() + long(end + 4), head.end());
        head.resize(end + 2);
    }
    const size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    const size_t space = line.find(' ');
    if (space != std::string::npos)
    {
        request.method = line.substr(0, space);
        request.path = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
    }
    if (lineEnd != std::string::npos)
        request.headerBlock = head.substr(lineEnd + 2);
    for (size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2; at < head.size();)
    {
        const size_t next = head.find("\r\n", at);
        const std::string field = head.substr(at, next - at);
        at = next == std::string::npos ? head.size() : next + 2;
        const size_t colon = field.find(':');
        if (colon == std::string::npos)
            continue;
        size_t valueAt = colon + 1;
        while (valueAt < field.size() && field[valueAt] == ' ')
            ++valueAt;
        request.headers[Lower(field.substr(0, colon))] = field.substr(valueAt);
    }
    const auto length = request.headers.find("content-length");
    const size_t bodyLength = length != request.headers.end() ? size_t(std::strtoul(length->second.c_str(), nullptr, 10)) : 0;
    request.body = rest;
    while (request.body.size() < bodyLength)
    {
        const ssize_t got = peer.Receive(buffer, std::min(sizeof(buffer), bodyLength - request.body.size()));
        if (got <= 0)
            break;
        request.body.insert(request.body.end(), buffer, buffer + got);
    }

    HttpTestResponse response;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Requests.push_back(request);
        const std::string path = request.path.substr(0, request.path.find('?'));
        auto it = m_Responses.find(request.path);
        if (it == m_Responses.end())
            it = m_Responses.find(path);
        if (it != m_Responses.end())
        {
            response = it->second;
            found = true;
        }
    }
    if (!found)
    {
        response = HttpTestResponse();
        response.status = 404;
    }
    else if (!response.basicUser.empty())
    {
        const auto given = request.headers.find("authorization");
        const std::string expected = "Basic " + Base64(response.basicUser + ":" + response.basicPassword);
        if (given == request.headers.end() || given->second != expected)
        {
            response = HttpTestResponse();
            response.status = 401;
            response.headers.push_back({"WWW-Authenticate", "Basic realm=\"camera\""});
            response.body = {'d', 'e', 'n', 'i', 'e', 'd'};
        }
    }
    else if (!response.digestUser.empty() && !AnswersDigest(request, response, m_DigestNonce))
    {
        response = HttpTestResponse();
        response.status = 401;
        response.headers.push_back({"WWW-Authenticate", std::string("Digest realm=\"") + kDigestRealm + "\", qop=\"auth\", algorithm=MD5, nonce=\"" +
                                                            m_DigestNonce + "\""});
        response.body = {'d', 'e', 'n', 'i', 'e', 'd'};
    }

    std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " +
                       (response.reason.empty() ? StandardReason(response.status) : response.reason) + "\r\n";
    for (const auto& field : response.headers)
        text += field.first + ": " + field.second + "\r\n";
    if (response.chunked)
        text += "Transfer-Encoding: chunked\r\n";
    const size_t whole = response.body.size();
    const size_t total = response.repeat <= 0 || whole == 0 ? (response.repeat <= 0 && whole > 0 ? SIZE_MAX : 0)
                                                            : whole * size_t(response.repeat);
    if (!response.chunked && response.sendLength)
        text += "Content-Length: " + std::to_string(response.announcedLength >= 0 ? uint64_t(response.announcedLength) : uint64_t(total)) + "\r\n";
    text += "Connection: close\r\n\r\n";
    bool open = peer.Send(text);
    const size_t piece = response.pieceSize > 0 ? response.pieceSize : std::max<size_t>(whole, 1);
    for (size_t at = 0; open && at < total && !m_Stop;)
    {
        // A piece never runs past the end of one copy of the body.
        size_t count = std::min({piece, total - at, whole - at % whole});
        if (response.stallAfter >= 0 && long(at + count) > response.stallAfter)
            count = size_t(response.stallAfter) - at;
        if (count > 0)
        {
            if (response.chunked)
            {
                char size[32];
                std::snprintf(size, sizeof(size), "%zx\r\n", count);
                open = peer.Send(size) && peer.Send(response.body.data() + at % whole, count) && peer.Send("\r\n");
            }
            else
                open = peer.Send(response.body.data() + at % whole, count);
            at += count;
        }
        if (response.stallAfter >= 0 && long(at) >= response.stallAfter)
        {
            while (!m_Stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            break;
        }
        if (response.pauseSeconds > 0.0 && at < total)
            std::this_thread::sleep_for(std::chrono::duration<double>(response.pauseSeconds));
    }
    if (open && response.chunked && !m_Stop)
        peer.Send("0\r\n\r\n");
    if (peer.ssl != nullptr)
    {
        SSL_shutdown(peer.ssl);
        SSL_free(peer.ssl);
    }
    shutdown(client, SHUT_RDWR);
    close(client);
}
