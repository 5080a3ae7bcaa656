#include "Tests/Runtime/Streaming/LoopbackDownload.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Streaming/VaravWebStream.h"
#include "Runtime/Streaming/WebStreamHeader.h"

namespace
{
bool SendAll(int socket, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        ssize_t sent = send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= size_t(sent);
    }
    return true;
}
}

LoopbackServer::LoopbackServer(int maxRequests, double seconds) : m_Listener(-1), m_Port(0), m_Requests(0), m_Stop(false)
{
    m_Listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(m_Listener, 8);
    socklen_t length = sizeof(address);
    getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_Port = ntohs(address.sin_port);
    m_Thread = std::thread([this, maxRequests, seconds] { Run(maxRequests, seconds); });
}

LoopbackServer::~LoopbackServer()
{
    m_Stop = true;
    m_Thread.join();
    close(m_Listener);
}

void LoopbackServer::Serve(const std::string& path, const std::vector<uint8_t>& body)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Bodies[path] = body;
}

std::string LoopbackServer::URL(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

std::vector<std::string> LoopbackServer::RequestedPaths()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Paths;
}

void LoopbackServer::Run(int maxRequests, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!m_Stop && m_Requests < maxRequests && std::chrono::steady_clock::now() < deadline)
    {
        pollfd waiting = {m_Listener, POLLIN, 0};
        if (poll(&waiting, 1, 50) <= 0)
            continue;
        int client = accept(m_Listener, nullptr, nullptr);
        if (client < 0)
            continue;
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 8192)
        {
            pollfd readable = {client, POLLIN, 0};
            if (poll(&readable, 1, 2000) <= 0)
                break;
            ssize_t got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            request.append(buffer, size_t(got));
        }
        std::string path;
        const size_t space = request.find(' ');
        if (space != std::string::npos)
            path = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
        std::vector<uint8_t> body;
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Paths.push_back(path);
            auto it = m_Bodies.find(path);
            if (it != m_Bodies.end())
            {
                body = it->second;
                found = true;
            }
        }
        const std::string head = found ? "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"
                                       : std::string("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        SendAll(client, head.data(), head.size());
        if (!body.empty())
            SendAll(client, body.data(), body.size());
        close(client);
        ++m_Requests;
    }
}

LoopbackDownload::LoopbackDownload(const std::string& url, bool storeInCache, int32_t version, uint32_t expectedCRC)
    : WWW(storeInCache, version, expectedCRC), m_URL(url), m_Fetched(false), m_HandedOver(false)
{
    m_Thread = std::thread([this] { Fetch(); });
}

LoopbackDownload::~LoopbackDownload()
{
    m_Thread.join();
}

void LoopbackDownload::Fetch()
{
    // "http://[user information@]127.0.0.1:<port><path>"
    size_t hostStart = m_URL.find("://") + 3;
    const size_t at = m_URL.find('@', hostStart);
    if (at != std::string::npos && at < m_URL.find('/', hostStart))
        hostStart = at + 1;
    const size_t colon = m_URL.find(':', hostStart);
    const size_t slash = m_URL.find('/', hostStart);
    const int port = std::atoi(m_URL.substr(colon + 1, slash - colon - 1).c_str());
    const std::string path = slash != std::string::npos ? m_URL.substr(slash) : "/";
    int client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    std::string response;
    if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        m_FetchError = "Failed to connect";
    else
    {
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        SendAll(client, request.data(), request.size());
        char buffer[16384];
        for (;;)
        {
            pollfd readable = {client, POLLIN, 0};
            if (poll(&readable, 1, 5000) <= 0)
                break;
            ssize_t got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            response.append(buffer, size_t(got));
        }
    }
    close(client);
    const size_t bodyAt = response.find("\r\n\r\n");
    if (m_FetchError.empty() && (bodyAt == std::string::npos || response.compare(0, 12, "HTTP/1.0 200") != 0))
        m_FetchError = response.substr(9, response.find("\r\n") - 9);
    else if (m_FetchError.empty())
        m_Body.assign(response.begin() + long(bodyAt + 4), response.end());
    m_Fetched = true;
}

void LoopbackDownload::HandOver()
{
    if (m_HandedOver || !m_Fetched)
        return;
    m_HandedOver = true;
    if (!m_FetchError.empty())
    {
        m_Error = m_FetchError;
        return;
    }
    WebStreamHeader header;
    if (ParseWebStreamHeader(header, m_Body.data(), m_Body.data() + m_Body.size()) != kWebStreamHeaderParsed)
        return;
    VaravWebStream* stream = new VaravWebStream(m_StoreInCache ? m_URL : std::string(), m_StoreInCache ? m_Version : 0,
                                                m_ExpectedCRC);
    stream->Retain();
    stream->SetWorkerPriority(m_ThreadPriority);
    stream->FeedData(m_Body.data(), uint32_t(m_Body.size()), kWebStreamFeedLast);
    m_WebStream = stream;
}

bool LoopbackDownload::CheckDone()
{
    HandOver();
    return m_HandedOver && m_WebStream == nullptr;
}

const char* LoopbackDownload::GetError()
{
    if (!m_Error.empty())
        return m_Error.c_str();
    if (m_WebStream != nullptr && m_WebStream->IsFailed())
    {
        m_ErrorText = m_WebStream->GetError() + " URL: " + m_URL;
        return m_ErrorText.c_str();
    }
    return nullptr;
}

bool LoopbackDownload::CanUseData()
{
    if (!IsDone())
        return false;
    if (const char* error = GetError())
    {
        ErrorString(std::string("You are trying to load data from a www stream which had the following error when "
                                "downloading.\n") + error);
        return false;
    }
    return true;
}

void LoopbackDownload::WaitUntilDone()
{
    while (!m_Fetched)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    HandOver();
    if (m_WebStream != nullptr)
        m_WebStream->Stop();
}

WWW* LoopbackDownload::Create(const std::string& url, const uint8_t*, int, const WWWHeaders& headers,
                              bool storeInCache, int32_t version, uint32_t expectedCRC)
{
    LoopbackDownload* download = new LoopbackDownload(url, storeInCache, version, expectedCRC);
    MadeDownloads().push_back({url, headers, storeInCache});
    return download;
}

std::vector<LoopbackDownload::Made>& LoopbackDownload::MadeDownloads()
{
    static std::vector<Made> made;
    return made;
}
