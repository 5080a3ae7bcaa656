#include "Runtime/Streaming/AssetBundleLoading.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streaming/AssetBundleCreateRequest.h"
#include "Runtime/Streaming/VaravWebStream.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Streaming/BundleTestSupport.h"
#include "Tests/Runtime/Streaming/WebStreamTestSupport.h"

namespace
{
class AssetBundleLoadingTest : public testing::Test
{
protected:
    // A member with a bundle object at path ID 1 and one asset "door". Building deletes every
    // object, so members are made before anything is opened.
    std::vector<uint8_t> BundleMember(const std::string& name, uint32_t runtimeCompatibility = 1,
                                      std::vector<AssetBundleScriptInfo> scripts = {},
                                      std::vector<AssetBundleClassInfo> classes = {})
    {
        AssetBundle* bundle = m_Scope.New<AssetBundle>(name.c_str());
        BundleTestAsset* door = m_Scope.New<BundleTestAsset>("door");
        door->m_Value = 5;
        AddAsset(*bundle, "door", door);
        bundle->m_RuntimeCompatibility = runtimeCompatibility;
        bundle->m_ScriptCompatibility = std::move(scripts);
        bundle->m_ClassCompatibility = std::move(classes);
        std::vector<uint8_t> bytes = BuildMemberFile(name, {bundle, door});
        m_Scope.DeleteAllObjects();
        return bytes;
    }
    std::vector<uint8_t> PlainMember(const std::string& name)
    {
        std::vector<uint8_t> bytes = BuildMemberFile(name, {m_Scope.New<BundleTestAsset>("plain")});
        m_Scope.DeleteAllObjects();
        return bytes;
    }
    std::string WriteBundle(const std::string& fileName, const std::vector<FixtureMember>& members)
    {
        const std::string path = m_Scope.PathOf(fileName);
        EXPECT_TRUE(WriteBundleFile(path, MakeRawBundleBytes(members)));
        return path;
    }
    std::vector<std::string> Errors(const ScopedLogCapture& log)
    {
        std::vector<std::string> out;
        for (const ScopedLogCapture::Entry& e : log.Entries())
            out.push_back(e.message);
        return out;
    }
    // A finished stream over the bytes.
    VaravWebStream* Stream(const std::vector<FixtureMember>& members)
    {
        const std::vector<uint8_t> bytes = MakeRawBundleBytes(members);
        VaravWebStream* stream = new VaravWebStream(std::string(), 0, 0);
        stream->Retain();
        stream->FeedData(bytes.data(), uint32_t(bytes.size()), kWebStreamFeedLast);
        stream->Stop();
        return stream;
    }
    int DoorValue(AssetBundle& bundle)
    {
        ClassIDTypeQuery query(BundleTestAsset::kClassID);
        Object* door = bundle.Load("door", query);
        return door != nullptr ? static_cast<BundleTestAsset*>(door)->m_Value : -1;
    }

    BundleTestScope m_Scope;
};
}

TEST_F(AssetBundleLoadingTest, FileHeadersThatAreRefusedLogWhy)
{
    const std::vector<uint8_t> good = MakeRawBundleBytes({{"CAB-x", PatternBytes(16, 1)}});
    std::vector<uint8_t> web = good;
    std::copy_n("VaravWeb", 8, web.begin());
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"42 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 42), "Error while reading asset bundle header!"},
        {"compressed", web,
         "This asset bundle was not created with UncompressedAssetBundle flag, expected id 'VaravRaw', got 'VaravWeb'"},
        {"no members", MakeRawBundleBytes({}), "The varav3d file is not a valid asset bundle."},
        {"lower-case kind", MakeRawBundleBytes({{"cab-x", PatternBytes(16, 1)}}),
         "The varav3d file is not a valid asset bundle."},
        {"player data second", MakeRawBundleBytes({{"other", PatternBytes(8, 1)}, {"BuildPlayer-x", PatternBytes(8, 2)}}),
         "The varav3d file is not a valid asset bundle."},
        {"member does not open", good,
         "The asset bundle '%s' can't be loaded because it was not built with the right version or build target."},
    };
    for (const Case& c : cases)
    {
        const std::string path = m_Scope.PathOf("refused.bundle");
        ASSERT_TRUE(WriteBundleFile(path, c.bytes));
        ScopedLogCapture log;
        EXPECT_EQ(nullptr, CreateAssetBundleFromFile(path)) << c.name;
        std::string expected = c.message;
        const size_t at = expected.find("%s");
        if (at != std::string::npos)
            expected.replace(at, 2, path);
        EXPECT_EQ(std::vector<std::string>{expected}, Errors(log)) << c.name;
    }
}

TEST_F(AssetBundleLoadingTest, CabWithAHashIsAKindName)
{
    const std::string path = WriteBundle("a.bundle", {{"CAB-0f3c9e1d2b", BundleMember("CAB-0f3c9e1d2b")}});
    AssetBundle* bundle = CreateAssetBundleFromFile(path);
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ(5, DoorValue(*bundle));
    ASSERT_NE(nullptr, bundle->GetMemberFiles());
    EXPECT_EQ("CAB-0f3c9e1d2b", bundle->GetMemberFiles()->at(0).name);
}

TEST_F(AssetBundleLoadingTest, OpeningTheSameFilesTwiceIsRefusedAndTheFirstStaysUsable)
{
    const std::string path = WriteBundle("twice.bundle", {{"CAB-twice", BundleMember("CAB-twice")}});
    AssetBundle* first = CreateAssetBundleFromFile(path);
    ASSERT_NE(nullptr, first);
    {
        ScopedLogCapture log;
        EXPECT_EQ(nullptr, CreateAssetBundleFromFile(path));
        EXPECT_EQ(std::vector<std::string>{"The asset bundle '" + path +
                                           "' can't be loaded because another asset bundle with the same files are "
                                           "already loaded."},
                  Errors(log));
    }
    EXPECT_EQ(5, DoorValue(*first));
    EXPECT_EQ(first, Object::FindLoadedObject(first->GetInstanceID()));
}

TEST_F(AssetBundleLoadingTest, AFailingMemberClosesTheMembersOpenedBeforeIt)
{
    const std::string path =
        WriteBundle("broken.bundle", {{"CAB-good", BundleMember("CAB-good")}, {"CAB-bad", PatternBytes(40, 3)}});
    {
        ScopedLogCapture log;
        EXPECT_EQ(nullptr, CreateAssetBundleFromFile(path));
    }
    EXPECT_FALSE(GetPersistentManager().IsFileLoaded("CAB-good"));
    // The first member is free for a bundle that carries it correctly.
    const std::string fixed = WriteBundle("fixed.bundle", {{"CAB-good", BundleMember("CAB-good")}});
    EXPECT_NE(nullptr, CreateAssetBundleFromFile(fixed));
}

TEST_F(AssetBundleLoadingTest, ABundleWithoutItsObjectGetsAFreshOneThatFailsTheCheck)
{
    const std::string path = WriteBundle("plain.bundle", {{"CAB-plain", PlainMember("CAB-plain")}});
    {
        ScopedLogCapture log;
        EXPECT_EQ(nullptr, CreateAssetBundleFromFile(path));
        EXPECT_EQ(std::vector<std::string>{"The asset bundle '" + path +
                                           "' could not be loaded because it is not compatible with this newer version "
                                           "of the Varav runtime. Rebuild the AssetBundle to fix this error."},
                  Errors(log));
    }
    EXPECT_FALSE(GetPersistentManager().IsFileLoaded("CAB-plain"));
    EXPECT_EQ(0, m_Scope.LoadedObjectCount(AssetBundle::kClassID));

    // Without the check the fresh bundle is handed out.
    VaravWebStream* stream = Stream({{"CAB-plain", PlainMember("CAB-plain")}});
    AssetBundle* bundle = CreateAssetBundleFromWebStream(stream, "<unknown>", false);
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ(0u, bundle->m_RuntimeCompatibility);
    EXPECT_EQ(4, bundle->GetHideFlags());
    EXPECT_TRUE(bundle->m_Container.empty());
    stream->Release();
    bundle->Unload(true);
}

TEST_F(AssetBundleLoadingTest, ScriptHashMismatchesAreAllReportedBeforeTheClasses)
{
    SetAssetBundleScriptHashLookup([](const AssetBundleScriptInfo& script, std::string& fullName, uint32_t& hash) {
        if (script.className == "Missing")
            return false;
        fullName = script.nameSpace.empty() ? script.className : script.nameSpace + "." + script.className;
        hash = 0x11u;
        return true;
    });
    const std::string path =
        WriteBundle("scripts.bundle", {{"CAB-scripts", BundleMember("CAB-scripts", 0,
                                                                    {{"Door", "Home", "Scripts.dll", 0x22u},
                                                                     {"Missing", "", "Scripts.dll", 0x33u},
                                                                     {"Lamp", "", "Scripts.dll", 0x11u},
                                                                     {"Fan", "", "Scripts.dll", 0x44u}})}});
    ScopedLogCapture log;
    EXPECT_EQ(nullptr, CreateAssetBundleFromFile(path));
    SetAssetBundleScriptHashLookup(nullptr);
    const std::vector<ScopedLogCapture::Entry> entries = log.Entries();
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ("AssetBundle loading failed because the Home.Door script serialization hash does not match. Supported: "
              "00000011, loading: 00000022\n",
              entries[0].message);
    EXPECT_EQ(LogType_Warning, entries[0].type);
    EXPECT_EQ("AssetBundle loading failed because the Fan script serialization hash does not match. Supported: "
              "00000011, loading: 00000044\n",
              entries[1].message);
    EXPECT_EQ("The asset bundle '" + path +
                  "' could not be loaded because it references scripts that are not compatible with the currently "
                  "loaded ones. Rebuild the AssetBundle to fix this error.",
              entries[2].message);
    EXPECT_EQ(LogType_Error, entries[2].type);
    EXPECT_FALSE(GetPersistentManager().IsFileLoaded("CAB-scripts"));
}

TEST_F(AssetBundleLoadingTest, AStreamAcceptsPlayerDataSecondAndAnswersWithOneBundle)
{
    const std::vector<FixtureMember> members = {{"level-data", PlainMember("level-data")},
                                                {"BuildPlayer-main", BundleMember("BuildPlayer-main")}};
    VaravWebStream* stream = Stream(members);
    // The first member holds no bundle object: a fresh one, unchecked.
    AssetBundle* bundle = CreateAssetBundleFromWebStream(stream, "http://127.0.0.1/b.bundle", false);
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ(bundle, CreateAssetBundleFromWebStream(stream, "http://127.0.0.1/b.bundle", false));
    EXPECT_EQ(bundle->GetInstanceID(), stream->GetBundleInstanceID());
    EXPECT_TRUE(GetPersistentManager().IsMemoryFile("BuildPlayer-main"));

    // A second stream with the same members is refused while the first bundle lives.
    VaravWebStream* again = Stream(members);
    {
        ScopedLogCapture log;
        EXPECT_EQ(nullptr, CreateAssetBundleFromWebStream(again, "http://127.0.0.1/c.bundle", true));
        EXPECT_EQ(std::vector<std::string>{"The asset bundle 'http://127.0.0.1/c.bundle' can't be loaded because another "
                                           "asset bundle with the same files are already loaded"},
                  Errors(log));
    }
    again->Release();
    // The bundle holds the stream: the files stay readable after the creator lets go.
    stream->Release();
    bundle->Unload(true);
    EXPECT_FALSE(GetPersistentManager().IsFileLoaded("BuildPlayer-main"));
    EXPECT_FALSE(GetPersistentManager().IsFileLoaded("level-data"));
}

TEST_F(AssetBundleLoadingTest, StreamsWithoutFilesOrWithAnInvalidListGiveNothing)
{
    EXPECT_EQ(nullptr, CreateAssetBundleFromWebStream(nullptr, "<unknown>", true));
    VaravWebStream* stream = Stream({{"other", PlainMember("other")}});
    ScopedLogCapture log;
    EXPECT_EQ(nullptr, CreateAssetBundleFromWebStream(stream, "<unknown>", true));
    EXPECT_EQ(std::vector<std::string>{"The varav3d file is not a valid asset bundle."}, Errors(log));
    stream->Release();
}

TEST_F(AssetBundleLoadingTest, RequestsFromMemoryRefuseBadHeadersAtOnce)
{
    const std::vector<uint8_t> bytes = MakeRawBundleBytes({{"CAB-mem", PatternBytes(8, 1)}});
    std::vector<uint8_t> invalid = bytes;
    invalid[0] = 'X';
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {{invalid, "Error parsing asset bundle"},
                 {std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20), "Asset bundle is incomplete"}};
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        AssetBundleCreateRequest* request = new AssetBundleCreateRequest(c.bytes.data(), uint32_t(c.bytes.size()));
        EXPECT_TRUE(request->IsDone());
        EXPECT_EQ(1.0f, request->GetProgress());
        EXPECT_EQ(0, request->GetBundleInstanceID());
        EXPECT_EQ(1, request->GetRefCount());
        EXPECT_EQ(std::vector<std::string>{c.message}, Errors(log));
        request->Release();
    }
}

TEST_F(AssetBundleLoadingTest, RequestsFromMemoryOpenTheBundleOnTheMainThread)
{
    std::vector<uint8_t> bytes = MakeRawBundleBytes({{"CAB-mem", BundleMember("CAB-mem")}});
    AssetBundleCreateRequest* request = new AssetBundleCreateRequest(bytes.data(), uint32_t(bytes.size()));
    // The stream took a copy.
    std::fill(bytes.begin(), bytes.end(), 0);
    EXPECT_EQ(2, request->GetRefCount());
    PreloadOperationQueue& queue = GetPreloadOperationQueue();
    EXPECT_TRUE(UpdateUntil([&] {
        queue.UpdatePreloading();
        return request->IsDone();
    }));
    ASSERT_NE(0, request->GetBundleInstanceID());
    AssetBundle* bundle = PPtr<AssetBundle>(request->GetBundleInstanceID()).Deref();
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ(5, DoorValue(*bundle));
    EXPECT_EQ(1.0f, request->GetProgress());
    request->Release();
    bundle->Unload(false);
}

TEST_F(AssetBundleLoadingTest, ChecksDisabledBeforeIntegrationLetAFreshBundleThrough)
{
    std::vector<uint8_t> bytes = MakeRawBundleBytes({{"CAB-fresh", PlainMember("CAB-fresh")}});
    PreloadOperationQueue& queue = GetPreloadOperationQueue();
    // Integration happens in UpdatePreloading on this thread, so nothing can integrate in between.
    AssetBundleCreateRequest* request = new AssetBundleCreateRequest(bytes.data(), uint32_t(bytes.size()));
    request->DisableCompatibilityChecks();
    EXPECT_TRUE(UpdateUntil([&] {
        queue.UpdatePreloading();
        return request->IsDone();
    }));
    AssetBundle* bundle = PPtr<AssetBundle>(request->GetBundleInstanceID()).Deref();
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ(0u, bundle->m_RuntimeCompatibility);
    request->Release();
    bundle->Unload(true);
}

TEST_F(AssetBundleLoadingTest, ClassHashesAreCheckedAgainstTheBuildOnlyWhenTheScriptsAgree)
{
    SetAssetBundleScriptHashLookup([](const AssetBundleScriptInfo&, std::string& fullName, uint32_t& hash) {
        fullName = "Door";
        hash = 0x11u;
        return true;
    });
    // Classes the build does not list (hash 0) are not compared.
    const std::vector<AssetBundleClassInfo> classes = {
        {BundleTestAsset::kClassID, 0x61u}, {BundleTestOtherAsset::kClassID, 0x99u}, {BundleTestComponent::kClassID, 0x62u}};
    const std::string scriptsDiffer = WriteBundle(
        "both.bundle", {{"CAB-both", BundleMember("CAB-both", 1, {{"Door", "", "Scripts.dll", 0x22u}}, classes)}});
    const std::string classesDiffer = WriteBundle(
        "classes.bundle", {{"CAB-classes", BundleMember("CAB-classes", 1, {{"Door", "", "Scripts.dll", 0x11u}}, classes)}});
    // Made after the members: building them deletes every object.
    BuildSettings::RegisterClass();
    Object::InitializeClasses();
    BuildSettings* settings = static_cast<BuildSettings*>(
        Object::CreateByClassID(BuildSettings::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    settings->runtimeClassHashes.push_back({BundleTestAsset::kClassID, 0x51u});
    settings->runtimeClassHashes.push_back({BundleTestComponent::kClassID, 0x52u});
    SetManagerAtIndex(kBuildSettings, settings);
    {
        ScopedLogCapture log;
        EXPECT_EQ(nullptr, CreateAssetBundleFromFile(scriptsDiffer));
        const std::vector<std::string> messages = Errors(log);
        ASSERT_EQ(2u, messages.size());
        EXPECT_NE(std::string::npos, messages[0].find("the Door script serialization hash"));
        EXPECT_NE(std::string::npos, messages[1].find("references scripts that are not compatible"));
    }
    {
        ScopedLogCapture log;
        EXPECT_EQ(nullptr, CreateAssetBundleFromFile(classesDiffer));
        EXPECT_EQ((std::vector<std::string>{
                      "AssetBundle loading failed because the BundleTestAsset class serialization hash does not match. "
                      "Supported: 00000051, loading: 00000061\n",
                      "AssetBundle loading failed because the BundleTestComponent class serialization hash does not "
                      "match. Supported: 00000052, loading: 00000062\n",
                      "The asset bundle '" + classesDiffer +
                          "' could not be loaded because it contains run-time classes of incompatible version. Rebuild "
                          "the AssetBundle to fix this error."}),
                  Errors(log));
    }
    SetAssetBundleScriptHashLookup(nullptr);
    SetManagerAtIndex(kBuildSettings, nullptr);
    DeleteObject(settings);
}

TEST_F(AssetBundleLoadingTest, ARequestWhoseBundleFailsTheCheckEndsWithoutBundleAndClosesItsFiles)
{
    std::vector<uint8_t> bytes = MakeRawBundleBytes({{"CAB-checked", PlainMember("CAB-checked")}});
    ScopedLogCapture log;
    AssetBundleCreateRequest* request = new AssetBundleCreateRequest(bytes.data(), uint32_t(bytes.size()));
    PreloadOperationQueue& queue = GetPreloadOperationQueue();
    EXPECT_TRUE(UpdateUntil([&] {
        queue.UpdatePreloading();
        return request->IsDone();
    }));
    EXPECT_EQ(0, request->GetBundleInstanceID());
    EXPECT_EQ(std::vector<std::string>{"The asset bundle '<unknown>' could not be loaded because it is not compatible with "
                                       "this newer version of the Varav runtime. Rebuild the AssetBundle to fix this "
                                       "error."},
              Errors(log));
    EXPECT_FALSE(GetPersistentManager().IsFileLoaded("CAB-checked"));
    EXPECT_EQ(0, m_Scope.LoadedObjectCount(AssetBundle::kClassID));
    request->Release();
}
