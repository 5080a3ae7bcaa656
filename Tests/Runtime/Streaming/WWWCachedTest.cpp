#include "Runtime/Streaming/WWWCached.h"

#include <gtest/gtest.h>

#include "Classes/Varav/iPhoneWWW.h"
#include "Platform/HostKit/RunLoop.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streaming/AssetBundle.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Streaming/BundleTestSupport.h"
#include "Tests/Runtime/Streaming/CacheTestRoot.h"
#include "Tests/Runtime/Streaming/LoopbackDownload.h"
#include "Tests/Runtime/Streaming/WebStreamTestSupport.h"

namespace
{
std::vector<std::string>* gConsole = nullptr;

int CollectConsole(int, const char* format, va_list args)
{
    char text[1024];
    vsnprintf(text, sizeof(text), format, args);
    if (gConsole != nullptr)
        gConsole->push_back(text);
    return 0;
}

class WWWCachedTest : public DownloadCacheTest
{
protected:
    void SetUp() override
    {
        DownloadCacheTest::SetUp();
        GetAssetCacheRegistry().SetEnabled(true);
        SetWWWRequestFactory(&LoopbackDownload::Create);
        LoopbackDownload::MadeDownloads().clear();
        BundleTestAsset* door = m_Scope.New<BundleTestAsset>("door");
        door->m_Value = 11;
        AssetBundle* bundle = m_Scope.New<AssetBundle>("scene");
        AddAsset(*bundle, "door", door);
        std::vector<uint8_t> member = BuildMemberFile("CAB-scene", {bundle, door});
        m_Scope.DeleteAllObjects();
        m_Server.Serve("/bundles/scene.bundle", MakeRawBundleBytes({{"CAB-scene", member}}));
        m_URL = m_Server.URL("/bundles/scene.bundle");
        gConsole = &m_Console;
        SetConsoleOutputHook(&CollectConsole);
    }
    void TearDown() override
    {
        SetConsoleOutputHook(nullptr);
        gConsole = nullptr;
        SetWWWRequestFactory(nullptr);
        GetAssetCacheRegistry().SetEnabled(true);
    }

    // Polls the download as the frame would.
    bool Finish(WWW& download)
    {
        PreloadOperationQueue& queue = GetPreloadOperationQueue();
        return UpdateUntil([&] {
            // The platform transport reports on the main run loop.
            HostRunLoop::RunOneTurn(0.0);
            queue.UpdatePreloading();
            return download.IsDone();
        }, 30.0);
    }
    int DoorValue(AssetBundle* bundle)
    {
        ClassIDTypeQuery query(BundleTestAsset::kClassID);
        Object* door = bundle != nullptr ? bundle->Load("door", query) : nullptr;
        return door != nullptr ? static_cast<BundleTestAsset*>(door)->m_Value : -1;
    }

    BundleTestScope m_Scope;
    LoopbackServer m_Server;
    std::string m_URL;
    std::vector<std::string> m_Console;
};
}

TEST_F(WWWCachedTest, ThePlatformTransportDownloadsIntoTheCache)
{
    InstallWWWTransport();
    WWWCached* download = new WWWCached(m_URL.c_str(), 1, 0);
    ASSERT_TRUE(Finish(*download));
    EXPECT_EQ(nullptr, download->GetError());
    EXPECT_TRUE(GetAssetCacheRegistry().IsVersionCached(m_URL, 1));
    ASSERT_EQ(1, m_Server.RequestCount());
    EXPECT_EQ("4.5.0f6", m_Server.Requests()[0].headers.at("x-varav-version"));
    AssetBundle* bundle = static_cast<WWW*>(download)->GetAssetBundle();
    EXPECT_EQ(11, DoorValue(bundle));
    download->Release();
    if (bundle != nullptr)
        bundle->Unload(true);
}

TEST_F(WWWCachedTest, AMissDownloadsIntoTheCacheAndRestoresFromTheNewEntry)
{
    WWWCached* download = new WWWCached(m_URL.c_str(), 1, 0);
    EXPECT_EQ(kWWWCachedDownload, download->GetKind());
    ASSERT_TRUE(Finish(*download));
    // The disk cache reports the store in between.
    ASSERT_EQ(3u, m_Console.size());
    EXPECT_EQ("starting www download: " + m_URL + "\n", m_Console[0]);
    EXPECT_EQ("loading from cache: " + m_URL + "\n", m_Console[2]);
    ASSERT_EQ(1u, LoopbackDownload::MadeDownloads().size());
    EXPECT_TRUE(LoopbackDownload::MadeDownloads()[0].storeInCache);
    EXPECT_EQ("4.5.0f6", LoopbackDownload::MadeDownloads()[0].headers["X-Varav-Version"]);
    EXPECT_EQ(1.0f, download->GetProgress());
    EXPECT_EQ(nullptr, download->GetError());
    EXPECT_TRUE(GetAssetCacheRegistry().IsVersionCached(m_URL, 1));

    WWW& asDownload = *download;
    AssetBundle* bundle = asDownload.GetAssetBundle();
    ASSERT_NE(nullptr, bundle);
    ASSERT_NE(nullptr, bundle->GetCachedFiles());
    EXPECT_EQ(11, DoorValue(bundle));
    EXPECT_EQ(bundle, asDownload.GetAssetBundle());
    // Taken: cancelling leaves it alone.
    download->Cancel();
    EXPECT_EQ(bundle, Object::FindLoadedObject(bundle->GetInstanceID()));
    download->Release();
    bundle->Unload(true);

    // A hit restores without the network.
    m_Console.clear();
    WWWCached* again = new WWWCached(m_URL.c_str(), 1, 0);
    ASSERT_TRUE(Finish(*again));
    EXPECT_TRUE(m_Console.empty());
    EXPECT_EQ(1, m_Server.RequestCount());
    AssetBundle* restored = again->GetAssetBundle();
    EXPECT_EQ(11, DoorValue(restored));
    again->Release();
    restored->Unload(true);
}

TEST_F(WWWCachedTest, DataIsOnlyHandedOutAsTheBundle)
{
    WWWCached* download = new WWWCached(m_URL.c_str(), 1, 0);
    ScopedLogCapture log;
    EXPECT_EQ(nullptr, download->GetData());
    EXPECT_EQ(nullptr, download->GetPartialData());
    EXPECT_EQ(0u, download->GetSize());
    EXPECT_EQ(0u, download->GetPartialSize());
    ASSERT_EQ(4u, log.Entries().size());
    for (const ScopedLogCapture::Entry& entry : log.Entries())
        EXPECT_EQ("WWWCached data can only be accessed using the assetBundle property!", entry.message);
    download->Cancel();
    download->Release();
}

TEST_F(WWWCachedTest, WithTheCacheDisabledTheBundleComesFromThePlainDownload)
{
    GetAssetCacheRegistry().SetEnabled(false);
    WWWCached* download = new WWWCached(m_URL.c_str(), 1, 0);
    ASSERT_EQ(1u, LoopbackDownload::MadeDownloads().size());
    EXPECT_FALSE(LoopbackDownload::MadeDownloads()[0].storeInCache);
    // Not finished: the data may not be used yet.
    WWW& asDownload = *download;
    EXPECT_EQ(nullptr, asDownload.GetAssetBundle());
    ASSERT_TRUE(Finish(*download));
    AssetBundle* bundle = asDownload.GetAssetBundle();
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ(nullptr, bundle->GetCachedFiles());
    EXPECT_NE(nullptr, bundle->GetWebStream());
    EXPECT_EQ(11, DoorValue(bundle));
    EXPECT_FALSE(GetAssetCacheRegistry().IsVersionCached(m_URL, 1));
    EXPECT_EQ((std::vector<std::string>{"starting www download: " + m_URL + "\n"}), m_Console);
    download->Release();
    bundle->Unload(true);
}

TEST_F(WWWCachedTest, CancellingUnloadsABundleThatWasNeverTaken)
{
    WWWCached* download = new WWWCached(m_URL.c_str(), 1, 0);
    ASSERT_TRUE(Finish(*download));
    download->Cancel();
    EXPECT_EQ(0, m_Scope.LoadedObjectCount(AssetBundle::kClassID));
    EXPECT_FALSE(GetPersistentManager().IsFileLoaded("CAB-scene"));
    download->Release();
}

TEST_F(WWWCachedTest, ADownloadErrorBecomesTheErrorOfTheCachedDownload)
{
    const std::string missing = m_Server.URL("/bundles/missing.bundle");
    WWWCached* download = new WWWCached(missing.c_str(), 1, 0);
    ASSERT_TRUE(Finish(*download));
    ASSERT_NE(nullptr, download->GetError());
    EXPECT_STREQ("404 Not Found", download->GetError());
    ScopedLogCapture log;
    WWW& asDownload = *download;
    EXPECT_EQ(nullptr, asDownload.GetAssetBundle());
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("You are trying to load data from a www stream which had the following error when downloading.\n404 Not "
              "Found",
              log.Entries()[0].message);
    download->Release();
}

TEST_F(WWWCachedTest, WaitingEndsWhenTheQueueDropsTheCacheLoadAtQuit)
{
    WWWCached* download = new WWWCached(m_URL.c_str(), 1, 0);
    // The loading thread has not started: stopping drops the queued cache load unperformed.
    GetPreloadOperationQueue().Stop();
    download->WaitUntilDone();
    EXPECT_TRUE(download->IsDone());
    EXPECT_EQ(nullptr, download->GetAssetBundle());
    download->Cancel();
    download->Release();
    EXPECT_EQ(0, m_Server.RequestCount());
}

TEST_F(WWWCachedTest, ASchemelessURLWithCredentialsIsFetchedButNeverShownWithThem)
{
    AssetBundle* old = m_Scope.New<AssetBundle>("old");
    old->m_RuntimeCompatibility = 0;
    std::vector<uint8_t> member = BuildMemberFile("CAB-old", {old});
    m_Scope.DeleteAllObjects();
    m_Server.Serve("/bundles/old.bundle", MakeRawBundleBytes({{"CAB-old", member}}));
    const std::string hostAndPath = m_Server.URL("/bundles/old.bundle").substr(std::string("http://").size());
    const std::string given = "http://alice:s3cret@" + hostAndPath;
    const std::string shown = "http://" + hostAndPath;

    ScopedLogCapture log;
    SetConsoleOutputHook(&CollectConsole); // the capture takes the console too
    WWWCached* download = new WWWCached(given.c_str(), 1, 0);
    ASSERT_TRUE(Finish(*download));
    // The download itself still carries the credentials, on the URL as given.
    ASSERT_EQ(1u, LoopbackDownload::MadeDownloads().size());
    EXPECT_EQ(given, LoopbackDownload::MadeDownloads()[0].url);
    EXPECT_EQ((std::vector<std::string>{"/bundles/old.bundle"}), m_Server.RequestedPaths());

    ASSERT_EQ(3u, m_Console.size());
    EXPECT_EQ("starting www download: " + shown + "\n", m_Console[0]);
    EXPECT_EQ(0u, m_Console[1].find(shown + " cached to "));
    EXPECT_EQ("loading from cache: " + shown + "\n", m_Console[2]);
    ASSERT_NE(nullptr, download->GetError());
    const std::string error = download->GetError();
    EXPECT_EQ("The asset bundle '" + shown + "' could not be loaded because it is not compatible with this newer version "
              "of the Varav runtime. Rebuild the AssetBundle to fix this error.",
              error);
    std::vector<std::string> texts = m_Console;
    texts.push_back(error);
    for (const std::string& message : log.Messages())
        texts.push_back(message);
    for (const std::string& text : texts)
    {
        EXPECT_EQ(std::string::npos, text.find("s3cret")) << text;
        EXPECT_EQ(std::string::npos, text.find("alice")) << text;
    }
    download->Cancel();
    download->Release();
}
