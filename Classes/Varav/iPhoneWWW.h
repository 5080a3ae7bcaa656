#pragma once
// The platform's download: one request over the shell's connection delegate. Its state changes
// only when the delegate reports on the main thread. It becomes done exactly once: at the end,
// on a failure, on a status outside 200-299, or when cancelled while running (then with the
// error text kWWWCancelledError).

#include <atomic>
#include <string>

#include "Runtime/Streaming/WWW.h"

extern const char* const kWWWCancelledError;

class iPhoneWWW : public WWW
{
public:
    iPhoneWWW(bool storeInCache, int32_t version, uint32_t expectedCRC);
    ~iPhoneWWW() override;

    // The factory that SetWWWRequestFactory installs.
    static WWW* Create(const std::string& url, const uint8_t* postData, int postLength, const WWWHeaders& headers,
                       bool storeInCache, int32_t version, uint32_t expectedCRC);

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override { return GetData(); }
    size_t GetSize() override;
    size_t GetPartialSize() override { return GetSize(); }
    // The seconds-left estimate, whole seconds.
    int64_t GetDownloadFigure() override { return int64_t(GetSecondsLeft()); }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override;
    const char* GetError() override;
    const char* GetUrl() override;
    const char* GetResponseHeaders() override { return m_ResponseHeaderText.c_str(); }
    bool CanUseData() override;
    void WaitUntilDone() override;
    bool CheckDone() override { return m_Done; }

    double GetSecondsLeft() const { return m_Done ? 0.0 : m_SecondsLeft; }
    void DataUpdated(bool done) { PassDataToWebStream(done); }
    int32_t GetExpectedLength();
    void* GetDelegate() const { return m_Delegate; }

    // Reports of the connection delegate.
    void OnHttpStatusError(int status, const std::string& statusText);
    void OnConnectionFailed(const std::string& errorText);
    void OnResponseReceived(int status, unsigned long expectedLength, const char* headerText);
    void OnDataReceived(unsigned long received, unsigned long expected);
    void OnLoadingFinished();
    void OnBodyDataSent(uint32_t totalWritten, uint32_t totalExpected);

private:
    void* m_Delegate;
    std::string m_ResponseHeaderText;
    std::string m_ErrorText;
    double m_StartTime;
    double m_SecondsLeft;
    double m_UploadProgress;
    int32_t m_ExpectedLength;
    // Read by a clip that plays the download while it arrives, from the audio kit's thread.
    std::atomic<bool> m_Done;
    bool m_ResponseReceived;
};

// Remaining seconds at the rate so far; an elapsed time under 0.1 s counts as 0.1 s.
double EstimateSecondsLeft(unsigned long received, unsigned long expected, double startTime, double now);

// The clock of the estimates (MachElapsedSeconds unless a test puts in its own).
typedef double (*WWWClock)();
void SetWWWClock(WWWClock clock);

// Installs iPhoneWWW as the engine's download transport.
void InstallWWWTransport();
