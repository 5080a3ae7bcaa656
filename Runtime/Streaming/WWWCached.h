#pragma once
// A download of an asset bundle by URL and version that goes through the download cache: a bundle
// the cache holds is restored from disk; otherwise it is downloaded with the instruction to store
// it and then restored from the fresh entry. Its data can only be taken as the bundle.
//
// States (changed only by CheckDone, which the owner polls): looking in the cache, downloading,
// restoring after the download, finished with a bundle, finished with an error. Main thread.

#include <cstdint>
#include <string>

#include "Runtime/Streaming/WWW.h"

class AsyncCachedVaravWebStream;

class WWWCached : public WWW
{
public:
    WWWCached(const char* url, int32_t version, uint32_t expectedCRC);
    static WWW* WWWCachedForward(const char* url, int32_t version, uint32_t expectedCRC)
    {
        return new WWWCached(url, version, expectedCRC);
    }

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override;
    size_t GetSize() override;
    size_t GetPartialSize() override;
    int64_t GetDownloadFigure() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override { return 0.0f; }
    const char* GetError() override;
    const char* GetUrl() override { return m_URL.c_str(); }
    bool CanUseData() override;
    void WaitUntilDone() override;
    int GetKind() override { return kWWWCachedDownload; }
    void SetThreadPriority(int priority) override;
    ~WWWCached() override;
    bool CheckDone() override;

    void StartDownload(bool storeInCache);
    // Waits, then answers the restored bundle (or that of a plain download) and marks it as taken.
    // Through WWW::GetAssetBundle the download's errors are checked first.
    AssetBundle* GetAssetBundle();

private:
    bool CacheLoadProducedBundle() const;

    std::string m_URL;
    bool m_LoadedAfterDownload;
    bool m_Done;
    WWW* m_Download;
    AsyncCachedVaravWebStream* m_CacheLoad;
    bool m_BundleTaken;
};
