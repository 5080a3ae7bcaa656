#pragma once
// A bundle made from bytes a script holds: the bytes are fed to a web stream at once (copied),
// the loading thread waits for them to be decoded and the main thread opens the bundle. A header
// that does not parse gives a request that is done at once without a bundle.

#include <cstdint>
#include <string>

#include "Runtime/Player/Preload/PreloadManager.h"

class VaravWebStream;

class AssetBundleCreateRequest : public PreloadManagerOperation
{
public:
    // Queued on the preload manager unless the header is refused; the caller holds the first
    // reference either way.
    AssetBundleCreateRequest(const uint8_t* data, uint32_t length);
    ~AssetBundleCreateRequest() override;

    float GetProgress() override;

    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return true; }
    bool MustCompleteNextFrame() override { return false; }

    // Takes effect only before the request integrates.
    void DisableCompatibilityChecks() { m_CheckCompatibility = false; }
    int32_t GetBundleInstanceID() const { return m_BundleInstanceID; }
    VaravWebStream* GetWebStream() const { return m_WebStream; }

private:
    VaravWebStream* m_WebStream;
    int32_t m_BundleInstanceID;
    bool m_CheckCompatibility;
};
