#pragma once
// Restores a bundle from its download-cache entry: on the loading thread the entry's "__info" is
// read and refreshed, its files are checked against the expected CRC and opened as serialized
// files, and the bundle object is read (or made fresh); the main thread integrates it and gives
// it its instance ID. Failures leave an error text for the owner and are not logged here.

#include <cstdint>
#include <string>

#include "Runtime/Player/Preload/PreloadManager.h"

class AssetBundle;

class AsyncCachedVaravWebStream : public PreloadManagerOperation
{
public:
    AsyncCachedVaravWebStream(const std::string& url, int32_t version, uint32_t expectedCRC);
    ~AsyncCachedVaravWebStream() override;

    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return true; }
    bool MustCompleteNextFrame() override { return false; }

    // The loading-thread part; also run directly by tests.
    void LoadFromCache();

    int32_t GetBundleInstanceID() const { return m_BundleInstanceID; }
    const std::string& GetError() const { return m_Error; }
    bool HasFatalError() const { return m_FatalError; }
    const std::string& GetURL() const { return m_URL; }

private:
    int32_t m_BundleInstanceID;
    // Made or read on the loading thread; handed over at integration.
    AssetBundle* m_Bundle;
    std::string m_URL;
    std::string m_Error;
    int32_t m_Version;
    uint32_t m_ExpectedCRC;
    bool m_FatalError;
};

// Queued on the preload manager; the caller holds the returned reference.
AsyncCachedVaravWebStream* StartCachedBundleLoad(const std::string& url, int32_t version, uint32_t expectedCRC);
