#pragma once
// The engine's download: a request by URL whose bytes, when they form a web file, are decoded by
// a web stream (and stored in the download cache when asked). The platform layer provides the
// transport by installing a request factory; a cached download (WWWCached) is a download of its
// own kind that only hands out an asset bundle.
//
// Downloads are reference counted: the creator holds the first reference, and waiters (a
// coroutine, the bundle cache) take their own. Main thread, except Release.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class AssetBundle;
class VaravWebStream;

enum WWWKind
{
    kWWWPlatformDownload = 1,
    kWWWCachedDownload = 2
};

class WWW
{
public:
    WWW(bool storeInCache, int32_t version, uint32_t expectedCRC);
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    // In slot order.
    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() = 0;
    virtual int64_t GetDownloadFigure() = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    // Null without an error.
    virtual const char* GetError() = 0;
    virtual void SetError(const std::string& error) { m_Error = error; }
    virtual const char* GetUrl() = 0;
    virtual const char* GetResponseHeaders() { return m_ResponseHeaders.c_str(); }
    // False, logging why, when the download failed; false while it runs.
    virtual bool CanUseData() = 0;
    virtual void WaitUntilDone() = 0;
    virtual bool IsCrossDomainAllowed() { return true; }
    virtual int GetKind() { return kWWWPlatformDownload; }
    virtual VaravWebStream* GetWebStream() { return m_WebStream; }
    virtual bool IsStoredInCache();
    virtual void SetThreadPriority(int priority);
    virtual ~WWW();
    // Polled by IsDone when there is no web stream.
    virtual bool CheckDone() = 0;

    bool IsDone();
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    // The bundle of a finished download: null while it runs or after an error; a cached download
    // answers with its restored bundle. Asking twice gives the same bundle.
    AssetBundle* GetAssetBundle();

    bool GetStoreInCache() const { return m_StoreInCache; }
    int32_t GetVersion() const { return m_Version; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }
    int GetThreadPriority() const { return m_ThreadPriority; }

    // Called after every block of downloaded bytes and once at the end: the first bytes decide
    // whether this download is a web file; only the bytes not handed over yet go to its stream.
    void PassDataToWebStream(bool done);

protected:
    VaravWebStream* m_WebStream;
    std::string m_Error;
    bool m_StoreInCache;
    int32_t m_Version;
    uint32_t m_ExpectedCRC;
    int m_ThreadPriority;
    std::string m_ResponseHeaders;
    bool m_HeaderExamined;
    uint32_t m_BytesPassed;

private:
    std::atomic<int> m_RefCount;
};

typedef std::map<std::string, std::string> WWWHeaders;
// The platform's transport: a new download with reference count 1, or null.
typedef WWW* (*WWWRequestFactory)(const std::string& url, const uint8_t* postData, int postLength,
                                  const WWWHeaders& headers, bool storeInCache, int32_t version, uint32_t expectedCRC);
void SetWWWRequestFactory(WWWRequestFactory factory);

// Adds the "X-Varav-Version" header, over the caller's value, to every URL whose text begins with
// "http" (https too); the URL itself is passed on unchanged. Null when no transport is installed.
WWW* CreateWWWRequest(const std::string& url, const uint8_t* postData, int postLength, const WWWHeaders& headers,
                      bool storeInCache, int32_t version, uint32_t expectedCRC);

class Object;
// A coroutine that yielded a download: the continuation resumes it in the first frame, after the
// frame of the yield, in which the download is done; the wait holds a reference to the download
// and hands the coroutine to the release function when it is dropped.
typedef void (*WWWWaitContinuation)(Object* behaviour, void* coroutine);
typedef void (*WWWWaitRelease)(void* coroutine);
void ScheduleCoroutineWWWWait(WWW* request, WWWWaitContinuation continuation, Object* behaviour, void* coroutine,
                              WWWWaitRelease release);
