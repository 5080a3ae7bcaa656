/*
 * Delivers an asset bundle from the download cache, falling back to a download whose stored copy
 * is then loaded. Between calls it holds at most one of the two jobs, m_Download or m_CacheLoad.
 * CheckDone ends one job and starts the next, so the request advances only while it is polled
 * through IsDone, which WaitUntilDone does in a loop. m_Done marks a final end, such as an error
 * or a cancel.
 */
#include "Runtime/Streaming/WWWCached.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Streaming/AssetBundle.h"
#include "Runtime/Streaming/AssetBundleLoading.h"
#include "Runtime/Streaming/AssetCacheRegistry.h"
#include "Runtime/Streaming/AsyncCachedVaravWebStream.h"
#include "Runtime/Streaming/URLForLog.h"
#include "Runtime/Streaming/VaravWebStream.h"

namespace
{
const double kWaitStepSeconds = 0.05;
const char* const kOnlyAsBundle = "WWWCached data can only be accessed using the assetBundle property!";

// A load the preload queue dropped at quit never completes: waiters treat it as finished.
bool IsSettled(AsyncCachedVaravWebStream* load)
{
    return load->IsDone() || load->WasCancelled();
}
}

// The base is told not to store, because storing is the business of the inner download.
WWWCached::WWWCached(const char* url, int32_t version, uint32_t expectedCRC)
    : WWW(false, version, expectedCRC), m_URL(url != nullptr ? url : ""), m_LoadedAfterDownload(false), m_Done(false),
      m_Download(nullptr), m_CacheLoad(nullptr), m_BundleTaken(false)
{
    // The cache is tried first. When it is disabled, or no load can be started, the bundle comes
    // from a download that does not store.
    if (GetAssetCacheRegistry().IsEnabled())
        m_CacheLoad = StartCachedBundleLoad(m_URL, m_Version, m_ExpectedCRC);
    if (m_CacheLoad == nullptr)
        StartDownload(false);
}

WWWCached::~WWWCached()
{
    if (m_CacheLoad != nullptr)
        m_CacheLoad->Release();
    if (m_Download != nullptr)
        m_Download->Release();
}

const uint8_t* WWWCached::GetData()
{
    ErrorString(kOnlyAsBundle);
    return nullptr;
}

const uint8_t* WWWCached::GetPartialData()
{
    ErrorString(kOnlyAsBundle);
    return nullptr;
}

size_t WWWCached::GetSize()
{
    ErrorString(kOnlyAsBundle);
    return 0;
}

size_t WWWCached::GetPartialSize()
{
    ErrorString(kOnlyAsBundle);
    return 0;
}

// The instance ID counts only after the load is done; 0 then means that no bundle came out.
bool WWWCached::CacheLoadProducedBundle() const
{
    return m_CacheLoad != nullptr && m_CacheLoad->IsDone() && m_CacheLoad->GetBundleInstanceID() != 0;
}

int64_t WWWCached::GetDownloadFigure()
{
    if (m_LoadedAfterDownload || CacheLoadProducedBundle())
        return 0;
    return m_Download != nullptr ? m_Download->GetDownloadFigure() : 0;
}

float WWWCached::GetProgress()
{
    // The download is released once its stored copy starts loading, so the full value must come
    // from the flag. During a first load from the cache there is no download yet and the answer is
    // 0.
    if (m_LoadedAfterDownload || CacheLoadProducedBundle())
        return 1.0f;
    return m_Download != nullptr ? m_Download->GetProgress() : 0.0f;
}

const char* WWWCached::GetError()
{
    // The own error goes first, as the download it was copied from has been released by then.
    if (!m_Error.empty())
        return m_Error.c_str();
    return m_Download != nullptr ? m_Download->GetError() : nullptr;
}

bool WWWCached::CanUseData()
{
    if (const char* error = GetError())
    {
        ErrorString(FormatString(
            "You are trying to load data from a www stream which had the following error when downloading.\n%s", error));
        return false;
    }
    return m_Download != nullptr ? m_Download->CanUseData() : true;
}

void WWWCached::SetThreadPriority(int priority)
{
    if (m_Download != nullptr)
        m_Download->SetThreadPriority(priority);
}

void WWWCached::StartDownload(bool storeInCache)
{
    if (m_Download != nullptr)
    {
        m_Download->Release();
        m_Download = nullptr;
    }
    ConsolePrintf("starting www download: %s\n", URLForLog(m_URL).c_str());
    m_Download = CreateWWWRequest(m_URL, nullptr, -1, WWWHeaders(), storeInCache, m_Version, m_ExpectedCRC);
    if (m_Download != nullptr)
        m_Download->SetThreadPriority(m_ThreadPriority);
    else
    {
        // Without a transport nothing will ever arrive.
        m_Error = "No transport for downloads.";
        m_Done = true;
    }
}

// On a cache miss with a ready cache, the first load ends without a bundle, a storing download
// starts, its end starts a second load, and the bundle of that load completes the request. A step
// that starts another job answers false. One that records an error does too, and the next poll
// answers true through m_Done.
bool WWWCached::CheckDone()
{
    if (m_Done)
        return true;
    if (m_Download != nullptr)
    {
        if (!m_Download->IsDone())
            return false;
        const char* error = m_Download->GetError();
        const bool stored = m_Download->IsStoredInCache();
        // A download kept in memory is itself the result, so it stays held for GetAssetBundle.
        if (!stored && error == nullptr)
            return true;
        if (!stored)
        {
            // The text may live in the download, so it is copied before the release.
            SetError(error);
            m_Done = true;
            m_Download->Release();
            m_Download = nullptr;
            return false;
        }
        if (error == nullptr)
        {
            // Remembered so that a failed load of the fresh copy leads to a download without
            // storing; another storing one could repeat the cycle forever.
            m_LoadedAfterDownload = true;
            ConsolePrintf("loading from cache: %s\n", URLForLog(m_URL).c_str());
            m_CacheLoad = StartCachedBundleLoad(m_URL, m_Version, m_ExpectedCRC);
            m_Download->Release();
            m_Download = nullptr;
            if (m_CacheLoad == nullptr)
                StartDownload(false);
            return false;
        }
        VaravWebStream* stream = m_Download->GetWebStream();
        if (stream != nullptr && !stream->GetError().empty())
        {
            // The stored copy failed: try again without the cache.
            StartDownload(false);
            return false;
        }
        SetError(error);
        m_Done = true;
        m_Download->Release();
        m_Download = nullptr;
        return false;
    }
    if (m_CacheLoad != nullptr)
    {
        if (m_CacheLoad->WasCancelled())
        {
            m_Done = true;
            return true;
        }
        if (!m_CacheLoad->IsDone())
            return false;
        if (m_CacheLoad->GetBundleInstanceID() != 0)
        {
            AssetBundle* bundle = PPtr<AssetBundle>(m_CacheLoad->GetBundleInstanceID()).Deref();
            // The ID no longer leads to an object, so there is nothing left to check or wait for.
            if (bundle == nullptr)
                return true;
            if (CheckAssetBundleCompatibility(*bundle, URLForLog(m_URL), m_Error))
                return true;
            m_Done = true;
            return false;
        }
        // No bundle came out. A fatal error ends the request; otherwise a download follows, which
        // stores only if this was the first load and the current cache is ready.
        if (m_CacheLoad->HasFatalError())
        {
            SetError(m_CacheLoad->GetError());
            m_Done = true;
        }
        else if (m_LoadedAfterDownload)
            StartDownload(false);
        else
            StartDownload(GetAssetCacheRegistry().GetCurrentCache().IsReady());
        // Dropped whichever way was chosen, after its error has been read, so that the next poll
        // looks at the new download or at m_Done.
        m_CacheLoad->Release();
        m_CacheLoad = nullptr;
        return false;
    }
    return false;
}

void WWWCached::WaitUntilDone()
{
    if (IsDone())
        return;
    // Both pointers are read anew in each round, because IsDone may have replaced a download by a
    // cache load or the reverse.
    do
    {
        if (m_Download != nullptr)
            m_Download->WaitUntilDone();
        // The load advances through the preload queue, and this loop blocks its caller, so it has
        // to drive the queue itself.
        if (m_CacheLoad != nullptr)
            GetPreloadOperationQueue().UpdatePreloading();
        Thread::Sleep(kWaitStepSeconds);
    } while (!IsDone());
}

void WWWCached::Cancel()
{
    if (m_Download != nullptr)
        m_Download->Cancel();
    // A bundle not handed out yet would be left without a user, so the load is waited for and its
    // bundle unloaded. One that GetAssetBundle has given away is left alone.
    if (m_CacheLoad != nullptr && !m_BundleTaken)
    {
        while (!IsSettled(m_CacheLoad))
        {
            GetPreloadOperationQueue().UpdatePreloading();
            Thread::Sleep(kWaitStepSeconds);
        }
        // Asked again because the wait above also ends for a cancelled load, which need not be
        // done.
        if (m_CacheLoad->IsDone() && m_CacheLoad->GetBundleInstanceID() != 0)
        {
            if (AssetBundle* bundle = PPtr<AssetBundle>(m_CacheLoad->GetBundleInstanceID()).Deref())
                bundle->Unload(true);
        }
    }
    m_Done = true;
}

// The source depends on how the request ended: a download that was not stored builds the bundle
// itself, otherwise the cache load names it. After an error that released both, the answer is
// null.
AssetBundle* WWWCached::GetAssetBundle()
{
    WaitUntilDone();
    if (m_Download != nullptr && !m_Download->IsStoredInCache())
        return m_Download->GetAssetBundle();
    if (m_CacheLoad == nullptr)
        return nullptr;
    // From here on Cancel must not unload the bundle, since the caller may be using it.
    m_BundleTaken = true;
    return PPtr<AssetBundle>(m_CacheLoad->GetBundleInstanceID()).Deref();
}
