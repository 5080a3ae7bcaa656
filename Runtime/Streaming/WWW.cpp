#include "Runtime/Streaming/WWW.h"

#include "Runtime/Core/Utilities/BuildVersion.h"
#include "Runtime/Streaming/AssetBundleLoading.h"
#include "Runtime/Streaming/FileStream.h"
#include "Runtime/Streaming/URLForLog.h"
#include "Runtime/Streaming/VaravWebStream.h"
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
      m_ThreadPriority(kDefaultDownloadThreadPriority), m_RefCount(1)
{
}

WWW::~WWW()
{
    if (m_WebStream != nullptr)
        m_WebStream->Release();
}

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
    m_ThreadPriority = priority;
    if (m_WebStream != nullptr)
        m_WebStream->SetWorkerPriority(priority);
}

bool WWW::IsDone()
{
    if (m_WebStream != nullptr)
        return m_WebStream->IsDone();
    return CheckDone();
}

void WWW::Release()
{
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

void SetWWWRequestFactory(WWWRequestFactory factory)
{
    gFactory = factory;
}

WWW* CreateWWWRequest(const std::string& url, const uint8_t* postData, int postLength, const WWWHeaders& headers,
                      bool storeInCache, int32_t version, uint32_t expectedCRC)
{
    if (gFactory == nullptr)
        return nullptr;
    const std::string full = NormalizeWWWURL(url);
    WWWHeaders sent = headers;
    if (full.compare(0, 7, "http://") == 0)
        sent["X-Varav-Version"] = kVaravVersion;
    return gFactory(full, postData, postLength, sent, storeInCache, version, expectedCRC);
}
