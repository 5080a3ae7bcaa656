/*
 * Carries out one download by handing its URL, headers and optional body to a connection, which
 * then reports back through the On... methods. Those reports fill the fields that the getters
 * read, while the body bytes stay with the connection and are fetched through m_Delegate. Arriving
 * data, a normal end, a connection failure and a cancel also go on to the web stream through
 * DataUpdated. InstallWWWTransport has to run before the engine's request factory leads to Create
 * here.
 */
#include "Classes/Varav/iPhoneWWW.h"

#include <cstdio>

#include "Classes/Varav/WWWConnection.h"
#include "Platform/HostKit/RunLoop.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Streaming/VaravWebStream.h"

const char* const kWWWCancelledError = "Request cancelled";

namespace
{
// A request takes its start time and its later samples through this pointer, so swapping the clock
// while one runs would mix two time bases.
WWWClock gClock = &MachElapsedSeconds;

// The header table as the connection takes it: a dictionary with one entry per key.
WWWHeaderDictionary HeaderTableToDictionary(const WWWHeaders& headers)
{
    WWWHeaderDictionary dictionary;
    dictionary.reserve(headers.size());
    for (const auto& entry : headers)
        dictionary.push_back(entry);
    return dictionary;
}
}

void SetWWWClock(WWWClock clock)
{
    // Null puts the default clock back, so gClock can be called without a test.
    gClock = clock != nullptr ? clock : &MachElapsedSeconds;
}

// With 1000 of 5000 bytes after 2 s the rate is 500 bytes/s, and the 4000 left give 8 s.
double EstimateSecondsLeft(unsigned long received, unsigned long expected, double startTime, double now)
{
    double elapsed = now - startTime;
    if (elapsed < 0.1)
        elapsed = 0.1;
    const double rate = double(received) / elapsed;
    // Subtracting as doubles lets the result go below zero, where unsigned values would wrap; more
    // bytes than expected, or an expected length of 0, then count as nothing left.
    double remaining = double(expected) - double(received);
    if (remaining < 0.0)
        remaining = 0.0;
    return remaining / rate;
}

iPhoneWWW::iPhoneWWW(bool storeInCache, int32_t version, uint32_t expectedCRC)
    : WWW(storeInCache, version, expectedCRC), m_Delegate(nullptr), m_StartTime(gClock()), m_SecondsLeft(0.0),
      m_UploadProgress(0.0), m_ExpectedLength(0), m_Done(false), m_ResponseReceived(false)
{
}

iPhoneWWW::~iPhoneWWW()
{
    // No report can reach this request once its delegate is gone.
    WWWConnectionDestroy(m_Delegate);
    m_Delegate = nullptr;
}

WWW* iPhoneWWW::Create(const std::string& url, const uint8_t* postData, int postLength, const WWWHeaders& headers,
                       bool storeInCache, int32_t version, uint32_t expectedCRC)
{
    // The constructor reads the clock, so the estimate's elapsed time includes setting up the
    // connection.
    iPhoneWWW* request = new iPhoneWWW(storeInCache, version, expectedCRC);
    const WWWHeaderDictionary dictionary = HeaderTableToDictionary(headers);
    // A null body or a length of zero or less turns the request into a GET.
    if (postData != nullptr && postLength > 0)
        request->m_Delegate = WWWConnectionStartPost(request, dictionary, url.c_str(), postData, postLength);
    else
        request->m_Delegate = WWWConnectionStartGet(request, dictionary, url.c_str());
    return request;
}

const uint8_t* iPhoneWWW::GetData()
{
    return WWWConnectionGetData(m_Delegate);
}

size_t iPhoneWWW::GetSize()
{
    return size_t(WWWConnectionGetDataLength(m_Delegate));
}

void iPhoneWWW::Cancel()
{
    // Keeps the result of a finished request: a late or second cancel changes neither its error
    // text nor its data.
    if (m_Done)
        return;
    // Stops the transfer at once: a stalled server would otherwise keep the request (and every
    // coroutine waiting for it) open for ever.
    WWWConnectionAbort(m_Delegate);
    m_Done = true;
    m_ErrorText = kWWWCancelledError;
    DataUpdated(true);
}

float iPhoneWWW::GetProgress()
{
    // Done means ended, not succeeded: a failed or cancelled request also gives 1.
    if (m_Done)
        return 1.0f;
    if (m_ExpectedLength == 0)
        return 0.0f;
    return float(GetSize()) / float(m_ExpectedLength);
}

float iPhoneWWW::GetUploadProgress()
{
    return m_ResponseReceived ? 1.0f : float(m_UploadProgress);
}

const char* iPhoneWWW::GetError()
{
    // The request's own error wins over one from the web stream. The returned pointer is into a
    // member string, so it holds only while that string is unchanged.
    if (!m_ErrorText.empty())
        return m_ErrorText.c_str();
    if (!m_Error.empty())
        return m_Error.c_str();
    if (m_WebStream != nullptr && m_WebStream->IsFailed())
    {
        // Stored in m_Error so that the text outlives this call and later calls return it without
        // asking the stream again.
        m_Error = m_WebStream->GetError() + " URL: " + GetUrl();
        return m_Error.c_str();
    }
    return nullptr;
}

const char* iPhoneWWW::GetUrl()
{
    return WWWConnectionGetURL(m_Delegate);
}

bool iPhoneWWW::CanUseData()
{
    if (!IsDone())
        return false;
    if (const char* error = GetError())
    {
        ErrorString(std::string("You are trying to load data from a www stream which had the following error when "
                                "downloading.\n") +
                    error);
        return false;
    }
    return true;
}

void iPhoneWWW::WaitUntilDone()
{
    // The reports arrive on the main run loop, which is this thread's.
    while (!m_Done)
        HostRunLoop::RunOneTurn(0.01);
    if (m_WebStream != nullptr)
        m_WebStream->Stop();
}

int32_t iPhoneWWW::GetExpectedLength()
{
    // The response's length comes first, then the file size in the stream's parsed header; 0 means
    // not known yet.
    if (m_ExpectedLength != 0)
        return m_ExpectedLength;
    if (m_WebStream != nullptr && m_WebStream->IsHeaderParsed())
        return int32_t(m_WebStream->GetHeader().completeFileSize);
    return 0;
}

void iPhoneWWW::OnHttpStatusError(int status, const std::string& statusText)
{
    m_Done = true;
    char digits[9];
    // Nine chars hold a status of up to six digits, the colon, the space and the terminator; 404
    // with "Not Found" becomes "404: Not Found".
    std::snprintf(digits, sizeof(digits), "%d: ", status);
    m_ErrorText = std::string(digits) + statusText;
}

void iPhoneWWW::OnConnectionFailed(const std::string& errorText)
{
    m_Done = true;
    m_ErrorText = errorText;
    DataUpdated(true);
}

void iPhoneWWW::OnResponseReceived(int, unsigned long expectedLength, const char* headerText)
{
    m_ResponseReceived = true;
    m_ExpectedLength = int32_t(expectedLength);
    if (headerText != nullptr)
        m_ResponseHeaderText = headerText;
}

void iPhoneWWW::OnDataReceived(unsigned long received, unsigned long expected)
{
    m_SecondsLeft = EstimateSecondsLeft(received, expected, m_StartTime, gClock());
    DataUpdated(false);
}

void iPhoneWWW::OnLoadingFinished()
{
    m_Done = true;
    DataUpdated(true);
}

void iPhoneWWW::OnBodyDataSent(uint32_t totalWritten, uint32_t totalExpected)
{
    m_UploadProgress = double(float(totalWritten) / float(totalExpected));
}

void InstallWWWTransport()
{
    SetWWWRequestFactory(&iPhoneWWW::Create);
}
