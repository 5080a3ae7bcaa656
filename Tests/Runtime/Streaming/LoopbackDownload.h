#pragma once
// Downloads for the tests over 127.0.0.1 from the test server: a download that fetches one URL on
// a thread of its own and hands the bytes to a web stream on the main thread, as the platform's
// transport does.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Streaming/WWW.h"
#include "Tools/HttpTestServer/HttpTestServer.h"

typedef HttpTestServer LoopbackServer;

class LoopbackDownload : public WWW
{
public:
    LoopbackDownload(const std::string& url, bool storeInCache, int32_t version, uint32_t expectedCRC);
    ~LoopbackDownload() override;

    const uint8_t* GetData() override { return m_Body.data(); }
    const uint8_t* GetPartialData() override { return m_Body.data(); }
    size_t GetSize() override { return m_Body.size(); }
    size_t GetPartialSize() override { return m_Body.size(); }
    int64_t GetDownloadFigure() override { return int64_t(m_Body.size()); }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    float GetProgress() override { return IsDone() ? 1.0f : 0.0f; }
    float GetUploadProgress() override { return 0.0f; }
    const char* GetError() override;
    const char* GetUrl() override { return m_URL.c_str(); }
    bool CanUseData() override;
    void WaitUntilDone() override;
    bool CheckDone() override;

    static WWW* Create(const std::string& url, const uint8_t* postData, int postLength, const WWWHeaders& headers,
                       bool storeInCache, int32_t version, uint32_t expectedCRC);
    // Every download made through Create, in order, with the headers and flags it was given.
    struct Made
    {
        std::string url;
        WWWHeaders headers;
        bool storeInCache;
    };
    static std::vector<Made>& MadeDownloads();

private:
    void Fetch();
    void HandOver();

    std::string m_URL;
    std::string m_FetchError;
    std::string m_ErrorText;
    std::vector<uint8_t> m_Body;
    std::atomic<bool> m_Fetched;
    bool m_HandedOver;
    std::thread m_Thread;
};
