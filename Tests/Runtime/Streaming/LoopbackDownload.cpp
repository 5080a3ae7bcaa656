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
    if (m_FetchError.empty() && (bodyAt == std::string::npos || response.compare(0, 5, "HTTP/") != 0 || response.compare(9, 3, "200") != 0))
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
