#pragma once
// Drives web streams the way the frame does: update every stream until a condition holds or a
// few seconds have passed.

#include <chrono>
#include <functional>
#include <thread>

#include "Runtime/Streaming/VaravWebStream.h"

inline bool UpdateUntil(const std::function<bool()>& condition, double seconds = 10.0)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until)
    {
        UpdateWebStreams();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    UpdateWebStreams();
    return condition();
}

// Holds the creator's reference for the test's scope.
class WebStreamHandle
{
public:
    WebStreamHandle(const std::string& cacheURL = std::string(), int version = 0, uint32_t crc = 0)
        : m_Stream(new VaravWebStream(cacheURL, version, crc))
    {
        m_Stream->Retain();
    }
    ~WebStreamHandle() { Reset(); }
    void Reset()
    {
        if (m_Stream != nullptr)
            m_Stream->Release();
        m_Stream = nullptr;
    }
    VaravWebStream* operator->() const { return m_Stream; }
    VaravWebStream& operator*() const { return *m_Stream; }

private:
    VaravWebStream* m_Stream;
};

// Sets the decoded-size limit of web files for the test's scope.
class DecodedSizeLimit
{
public:
    explicit DecodedSizeLimit(uint32_t bytes) : m_Saved(GetWebFileDecodedSizeLimit()) { SetWebFileDecodedSizeLimit(bytes); }
    ~DecodedSizeLimit() { SetWebFileDecodedSizeLimit(m_Saved); }
    DecodedSizeLimit(const DecodedSizeLimit&) = delete;
    DecodedSizeLimit& operator=(const DecodedSizeLimit&) = delete;

private:
    uint32_t m_Saved;
};
