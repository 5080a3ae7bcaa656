/*
 * Hands the growing buffer of a download to a web stream once its first bytes parse as a web-file
 * header, and from then on lets that stream decide when the download is done. PassDataToWebStream
 * creates and feeds the stream, and IsDone and IsStoredInCache change their answer as soon as it
 * exists. The rest creates requests through an installed factory and polls a download on behalf of
 * a waiting coroutine, holding a reference until the wait is cleaned up.
 */
#include "Runtime/Streaming/WWW.h"

#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Utilities/BuildVersion.h"
#include "Runtime/Streaming/AssetBundleLoading.h"
#include "Runtime/Streaming/FileStream.h"
#include "Runtime/Streaming/URLForLog.h"
#include "Runtime/Streaming/VaravWebStream.h"
#include "Runtime/Streaming/WebStreamHeader.h"
#include "Runtime/Streaming/WWWCached.h"

namespace
{
enum
{
    kDefaultDownloadThreadPriority = 2
};

WWWRequestFactory gFactory = nullptr;
}

WWW::WWW(bool storeInCache, int32_t version, uint32_t expectedCRC)
    : m_WebStream(nullptr), m_StoreInCache(storeInCache), m_Version(version), m_ExpectedCRC(expectedCRC),
      m_ThreadPriority(kDefaultDownloadThreadPriority), m_HeaderExamined(false), m_BytesPassed(0), m_RefCount(1)
{
}

WWW::~WWW()
{
    if (m_WebStream != nullptr)
        m_WebStream->Release();
}

// Before a stream exists this answers what was asked for, afterwards what happened: a caching
// request whose worker went on in memory, or whose stream failed, answers false.
bool WWW::IsStoredInCache()
{
    if (m_WebStream == nullptr)
        return m_StoreInCache;
    const std::shared_ptr<FileStream> files = m_WebStream->GetFileStream();
    if (files == nullptr)
        return false;
    const int kind = files->GetType();
    return (kind == kCompressedFileStreamDiskCache || kind == kUncompressedFileStreamDiskCache) && !m_WebStream->IsFailed();
}

void WWW::SetThreadPriority(int priority)
{
    // Kept even without a stream, because PassDataToWebStream gives it to the worker it creates
    // later.
    m_ThreadPriority = priority;
    if (m_WebStream != nullptr)
        m_WebStream->SetWorkerPriority(priority);
}

bool WWW::IsDone()
{
    // The stream is asked instead of the transport, because its worker may still be decoding after
    // the last byte has arrived.
    if (m_WebStream != nullptr)
        return m_WebStream->IsDone();
    return CheckDone();
}

void WWW::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

AssetBundle* WWW::GetAssetBundle()
{
    if (!CanUseData())
        return nullptr;
    WaitUntilDone();
    if (GetKind() == kWWWCachedDownload)
        return static_cast<WWWCached*>(this)->GetAssetBundle();
    return CreateAssetBundleFromWebStream(GetWebStream(), URLForLog(GetUrl()), true);
}

void WWW::PassDataToWebStream(bool done)
{
    // While the header is incomplete, each call parses again from the first byte. An invalid
    // header settles the matter, and later calls return at the null stream below.
    if (!m_HeaderExamined)
    {
        LockPartialData();
        const uint8_t* bytes = GetPartialData();
        const size_t size = GetPartialSize();
        WebStreamHeader header;
        const int result = bytes != nullptr ? ParseWebStreamHeader(header, bytes, bytes + size) : kWebStreamHeaderIncomplete;
        UnlockPartialData();
        if (result == kWebStreamHeaderInvalid)
            m_HeaderExamined = true;
        else if (result == kWebStreamHeaderParsed)
        {
            VaravWebStream* stream = m_StoreInCache ? new VaravWebStream(GetUrl(), m_Version, m_ExpectedCRC)
                                                    : new VaravWebStream(std::string(), 0, m_ExpectedCRC);
            stream->SetWorkerPriority(m_ThreadPriority);
            // The stream's constructor leaves the first reference to its creator; the destructor
            // of the download gives it back.
            stream->Retain();
            m_WebStream = stream;
            m_HeaderExamined = true;
        }
    }
    if (m_WebStream == nullptr)
        return;
    // The lock is held across FeedData too, since the pointer leads into the download's own
    // buffer.
    LockPartialData();
    const uint8_t* bytes = GetPartialData();
    const size_t size = GetPartialSize();
    // The partial buffer is cumulative: with 1000 bytes passed and 1500 present, 500 go over,
    // starting at offset 1000. Nothing has been passed when the stream is created, so it receives
    // the header bytes as well.
    const uint32_t fresh = size > m_BytesPassed ? uint32_t(size - m_BytesPassed) : 0;
    // The last call hands over even when nothing is new, so that the stream learns the end.
    if (fresh > 0 || done)
        m_WebStream->FeedData(bytes != nullptr ? bytes + m_BytesPassed : nullptr, fresh,
                              done ? kWebStreamFeedLast : kWebStreamFeedMore);
    m_BytesPassed = uint32_t(size);
    UnlockPartialData();
}

namespace
{
struct WWWWait
{
    WWW* request;
    WWWWaitContinuation continuation;
    Object* behaviour;
    void* coroutine;
    WWWWaitRelease release;
};

// Matches by record address, so cancelling one wait leaves other waits of the same behaviour
// scheduled.
int IsThisWait(void* recordUserData, void* userData)
{
    return recordUserData == userData ? 1 : 0;
}

void CheckWWWWait(Object* target, void* userData)
{
    WWWWait* wait = static_cast<WWWWait*>(userData);
    if (!wait->request->IsDone())
        return;
    // The coroutine is resumed before the cancel, because the cleanup hands it to its release
    // function and frees the record. Nothing may touch the wait after CancelCalls.
    wait->continuation(target, wait->coroutine);
    GetDelayedCallManager().CancelCalls(target, &CheckWWWWait, &IsThisWait, wait);
}

void CleanupWWWWait(void* userData)
{
    WWWWait* wait = static_cast<WWWWait*>(userData);
    wait->request->Release();
    if (wait->release != nullptr && wait->coroutine != nullptr)
        wait->release(wait->coroutine);
    delete wait;
}
}

void ScheduleCoroutineWWWWait(WWW* request, WWWWaitContinuation continuation, Object* behaviour, void* coroutine,
                              WWWWaitRelease release)
{
    WWWWait* wait = new WWWWait{request, continuation, behaviour, coroutine, release};
    request->Retain();
    GetDelayedCallManager().ScheduleCall(&CheckWWWWait, behaviour, 0.0f, wait, -1.0f, &CleanupWWWWait,
                                         DelayedCallManager::kWaitForNextFrame | DelayedCallManager::kRunDynamicFrameRate);
}

void SetWWWRequestFactory(WWWRequestFactory factory)
{
    gFactory = factory;
}

WWW* CreateWWWRequest(const std::string& url, const uint8_t* postData, int postLength, const WWWHeaders& headers,
                      bool storeInCache, int32_t version, uint32_t expectedCRC)
{
    if (gFactory == nullptr)
        return nullptr;
    WWWHeaders sent = headers;
    // compare stops at the end of a shorter URL, so an empty one simply does not match.
    if (url.compare(0, 4, "http") == 0)
        sent["X-Varav-Version"] = kVaravVersion;
    return gFactory(url, postData, postLength, sent, storeInCache, version, expectedCRC);
}
