/*
 * Turns a block of bytes into a bundle in stages: the constructor checks the header, feeds a web
 * stream and queues the request, Perform finishes with the stream, and IntegrateMainThread opens
 * the bundle. A null stream marks a request whose header was refused; it is complete from the
 * start and never queued.
 */
#include "Runtime/Streaming/AssetBundleCreateRequest.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Streaming/AssetBundleLoading.h"
#include "Runtime/Streaming/VaravWebStream.h"
#include "Runtime/Streaming/WebStreamHeader.h"

AssetBundleCreateRequest::AssetBundleCreateRequest(const uint8_t* data, uint32_t length)
    : m_WebStream(nullptr), m_BundleInstanceID(0), m_CheckCompatibility(true)
{
    WebStreamHeader header;
    const int parsed = ParseWebStreamHeader(header, data, data + length);
    if (parsed != kWebStreamHeaderParsed)
    {
        ErrorString(parsed == kWebStreamHeaderInvalid ? "Error parsing asset bundle" : "Asset bundle is incomplete");
        Complete(1.0f);
        return;
    }
    PreloadOperationQueue& queue = GetPreloadOperationQueue();
    m_WebStream = new VaravWebStream(std::string(), 0, 0);
    m_WebStream->Retain();
    m_WebStream->SetWorkerPriority(queue.GetLoadingPriority());
    m_WebStream->FeedData(data, length, kWebStreamFeedLast);
    // Queued last, when the stream already holds its data, because the queued steps work on that
    // stream.
    queue.AddToQueue(this);
}

AssetBundleCreateRequest::~AssetBundleCreateRequest()
{
    if (m_WebStream != nullptr)
        m_WebStream->Release();
}

float AssetBundleCreateRequest::GetProgress()
{
    if (m_WebStream == nullptr)
        return 1.0f;
    m_WebStream->UpdateStream();
    const float progress = m_WebStream->GetProgress();
    SetProgress(progress);
    return progress;
}

void AssetBundleCreateRequest::Perform()
{
    if (m_WebStream != nullptr)
        m_WebStream->Stop();
}

void AssetBundleCreateRequest::IntegrateMainThread()
{
    AssetBundle* bundle = CreateAssetBundleFromWebStream(m_WebStream, "<unknown>", m_CheckCompatibility);
    // Keeps the ID rather than a pointer, since the bundle can be unloaded while the request lives
    // on. It stays 0 when opening fails, and the request completes in either case.
    m_BundleInstanceID = bundle != nullptr ? bundle->GetInstanceID() : 0;
    Complete(1.0f);
}
