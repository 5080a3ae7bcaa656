#include "Runtime/Streaming/AssetBundle.h"

#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streaming/AssetBundleLoading.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Streaming/BundleTestSupport.h"
#include "Tests/Runtime/Streaming/WebStreamTestSupport.h"

namespace
{
// One member "CAB-main" holding the bundle at path ID 1 and these assets after it:
//   "cube"   asset 7, then other-asset 8 (same key, file order kept)
//   "Capital" stored with a capital: never found by name
//   "hero"   game object with component, preload range [0, 2) = {dep1, dep2}
//   "main"   the main asset, preload range [2, 3) = {dep3}
class AssetBundleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AssetBundle* bundle = m_Scope.New<AssetBundle>("main bundle");
        BundleTestAsset* cube = m_Scope.New<BundleTestAsset>("cube");
        cube->m_Value = 7;
        BundleTestOtherAsset* cubeOther = m_Scope.New<BundleTestOtherAsset>("cube other");
        cubeOther->m_Value = 8;
        BundleTestAsset* capital = m_Scope.New<BundleTestAsset>("Capital");
        BundleTestGameObject* hero = m_Scope.New<BundleTestGameObject>("hero");
        BundleTestComponent* heroComponent = m_Scope.New<BundleTestComponent>("hero component");
        hero->m_Component = PPtr<Object>(heroComponent);
        BundleTestAsset* dep1 = m_Scope.New<BundleTestAsset>("dep1");
        BundleTestAsset* dep2 = m_Scope.New<BundleTestAsset>("dep2");
        BundleTestAsset* dep3 = m_Scope.New<BundleTestAsset>("dep3");
        BundleTestAsset* mainAsset = m_Scope.New<BundleTestAsset>("main");

        bundle->m_PreloadTable = {PPtr<Object>(dep1), PPtr<Object>(dep2), PPtr<Object>(dep3)};
        AddAsset(*bundle, "cube", cube);
        AddAsset(*bundle, "cube", cubeOther);
        AddAsset(*bundle, "Capital", capital);
        AddAsset(*bundle, "hero", hero, 0, 2);
        AddAsset(*bundle, "main", mainAsset, 2, 1);
        bundle->m_MainAsset.preloadIndex = 2;
        bundle->m_MainAsset.preloadSize = 1;
        bundle->m_MainAsset.asset = PPtr<Object>(mainAsset);
        bundle->m_ScriptCompatibility.push_back({"Door", "Home", "Scripts.dll", 0x1234u});
        bundle->m_ClassCompatibility.push_back({4, 0xABCDu});

        std::vector<Object*> objects = {bundle, cube, cubeOther, capital, hero, heroComponent, dep1, dep2, dep3, mainAsset};
        std::vector<uint8_t> member = BuildMemberFile("CAB-main", objects);
        m_Scope.DeleteAllObjects();
        ASSERT_TRUE(WriteBundleFile(m_Scope.PathOf("main.bundle"), MakeRawBundleBytes({{"CAB-main", member}})));
        m_Bundle = CreateAssetBundleFromFile(m_Scope.PathOf("main.bundle"));
        ASSERT_NE(nullptr, m_Bundle);
    }

    std::string NameOf(Object* object) { return object != nullptr ? object->GetName() : "(null)"; }
    bool IsLoaded(const char* name)
    {
        InstanceIDMap* map = Object::GetIDToPointerMap();
        for (InstanceIDMap::iterator it = map->begin(); it != map->end(); ++it)
            if (std::string(it->second->GetName()) == name)
                return true;
        return false;
    }

    BundleTestScope m_Scope;
    AssetBundle* m_Bundle = nullptr;
};
}

TEST_F(AssetBundleTest, ReadsItsFieldsBackFromTheMemberFile)
{
    EXPECT_EQ(142, m_Bundle->GetClassID());
    EXPECT_STREQ("main bundle", m_Bundle->GetName());
    EXPECT_EQ(4, m_Bundle->GetHideFlags());
    EXPECT_TRUE(m_Bundle->ShouldSkipReferenceTracing());
    EXPECT_EQ(1u, m_Bundle->m_RuntimeCompatibility);
    ASSERT_EQ(3u, m_Bundle->m_PreloadTable.size());
    ASSERT_EQ(1u, m_Bundle->m_ScriptCompatibility.size());
    EXPECT_EQ("Door", m_Bundle->m_ScriptCompatibility[0].className);
    EXPECT_EQ("Home", m_Bundle->m_ScriptCompatibility[0].nameSpace);
    EXPECT_EQ("Scripts.dll", m_Bundle->m_ScriptCompatibility[0].assemblyName);
    EXPECT_EQ(0x1234u, m_Bundle->m_ScriptCompatibility[0].hash);
    ASSERT_EQ(1u, m_Bundle->m_ClassCompatibility.size());
    EXPECT_EQ(4, m_Bundle->m_ClassCompatibility[0].first);
    EXPECT_EQ(0xABCDu, m_Bundle->m_ClassCompatibility[0].second);
    EXPECT_EQ(2, m_Bundle->m_MainAsset.preloadIndex);

    // Bytewise order: capitals sort before lower case; equal keys keep file order.
    std::vector<std::string> keys;
    for (const auto& entry : m_Bundle->m_Container)
        keys.push_back(entry.first);
    EXPECT_EQ((std::vector<std::string>{"Capital", "cube", "cube", "hero", "main"}), keys);
    // Reading loads nothing but the bundle itself.
    EXPECT_FALSE(IsLoaded("cube"));
}

TEST_F(AssetBundleTest, NamesAreFoundLoweredOnlyForAsciiLetters)
{
    struct Case
    {
        const char* name;
        bool found;
    } cases[] = {{"cube", true}, {"CUBE", true}, {"Cube", true}, {"Capital", false},
                 {"capital", false}, {"cub", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.found, m_Bundle->Contains(c.name)) << c.name;
    EXPECT_EQ("\xC3\x89t\xC3\xa9", ToLowerAssetName("\xC3\x89T\xC3\xa9"));
    EXPECT_FALSE(IsLoaded("cube"));
}

TEST_F(AssetBundleTest, LoadTakesTheFirstEntryOfTheNameWhoseTypeFits)
{
    ClassIDTypeQuery anyAsset(BundleTestAsset::kClassID);
    ClassIDTypeQuery otherAsset(BundleTestOtherAsset::kClassID);
    ClassIDTypeQuery component(BundleTestComponent::kClassID);
    ClassIDTypeQuery gameObject(BundleTestGameObject::kClassID);
    EXPECT_EQ("cube", NameOf(m_Bundle->Load("Cube", anyAsset)));
    EXPECT_EQ("cube other", NameOf(m_Bundle->Load("cube", otherAsset)));
    EXPECT_EQ(nullptr, m_Bundle->Load("cube", component));
    EXPECT_EQ(nullptr, m_Bundle->Load("absent", anyAsset));
    // A component type on a game object gives the component, not the game object.
    EXPECT_EQ("hero component", NameOf(m_Bundle->Load("hero", component)));
    EXPECT_EQ("hero", NameOf(m_Bundle->Load("hero", gameObject)));
}

TEST_F(AssetBundleTest, LoadedAssetsBringTheirPreloadRange)
{
    ClassIDTypeQuery component(BundleTestComponent::kClassID);
    ASSERT_NE(nullptr, m_Bundle->Load("hero", component));
    EXPECT_TRUE(IsLoaded("dep1"));
    EXPECT_TRUE(IsLoaded("dep2"));
    EXPECT_FALSE(IsLoaded("dep3"));
}

TEST_F(AssetBundleTest, LoadAllListsMatchesInContainerOrderWithComponentsAfterTheirGameObjects)
{
    ClassIDTypeQuery anyAsset(BundleTestAsset::kClassID);
    std::vector<Object*> found;
    m_Bundle->LoadAll(anyAsset, found);
    std::vector<std::string> names;
    for (Object* object : found)
        names.push_back(NameOf(object));
    EXPECT_EQ((std::vector<std::string>{"Capital", "cube", "cube other", "main"}), names);

    ClassIDTypeQuery named(NamedObject::GetClassIDStatic());
    m_Bundle->LoadAll(named, found);
    names.clear();
    for (Object* object : found)
        names.push_back(NameOf(object));
    EXPECT_EQ((std::vector<std::string>{"Capital", "cube", "cube other", "hero", "hero component", "main"}), names);
}

TEST_F(AssetBundleTest, MainAssetLoadsItsRangeOnlyWhenNotLoadedYet)
{
    EXPECT_EQ("main", NameOf(m_Bundle->GetMainAsset()));
    EXPECT_TRUE(IsLoaded("dep3"));

    // Loaded already: the range is skipped.
    DeleteObjectByInstanceID(m_Bundle->m_PreloadTable[2].GetInstanceID());
    EXPECT_FALSE(IsLoaded("dep3"));
    EXPECT_EQ("main", NameOf(m_Bundle->GetMainAsset()));
    EXPECT_FALSE(IsLoaded("dep3"));

    m_Bundle->m_MainAsset = AssetInfo();
    EXPECT_EQ(nullptr, m_Bundle->GetMainAsset());
}

TEST_F(AssetBundleTest, UnloadWithoutTheFlagKeepsLoadedAssetsAndClosesTheFiles)
{
    ClassIDTypeQuery anyAsset(BundleTestAsset::kClassID);
    Object* cube = m_Bundle->Load("cube", anyAsset);
    ASSERT_NE(nullptr, cube);
    const int32_t cubeID = cube->GetInstanceID();
    const int32_t bundleID = m_Bundle->GetInstanceID();
    m_Bundle->Unload(false);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(bundleID));
    EXPECT_FALSE(GetPersistentManager().IsFileLoaded("CAB-main"));
    ASSERT_EQ(cube, Object::FindLoadedObject(cubeID));
    EXPECT_EQ(7, static_cast<BundleTestAsset*>(cube)->m_Value);

    // The files are closed: the same bundle opens again, and its cube is a new object.
    AssetBundle* again = CreateAssetBundleFromFile(m_Scope.PathOf("main.bundle"));
    ASSERT_NE(nullptr, again);
    Object* newCube = again->Load("cube", anyAsset);
    ASSERT_NE(nullptr, newCube);
    EXPECT_NE(cubeID, newCube->GetInstanceID());
}

TEST_F(AssetBundleTest, UnloadWithTheFlagDestroysLoadedAssets)
{
    ClassIDTypeQuery anyAsset(BundleTestAsset::kClassID);
    const int32_t cubeID = m_Bundle->Load("cube", anyAsset)->GetInstanceID();
    m_Bundle->GetMainAsset();
    m_Bundle->Unload(true);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(cubeID));
    EXPECT_EQ(0, m_Scope.LoadedObjectCount(BundleTestAsset::kClassID));
    EXPECT_EQ(0, m_Scope.LoadedObjectCount(AssetBundle::kClassID));
    EXPECT_FALSE(GetPersistentManager().IsFileLoaded("CAB-main"));
}

TEST_F(AssetBundleTest, AsynchronousLoadsQueueThePreloadRangeOnlyWhenThereIsSomethingToLoad)
{
    PreloadLevelOperation* hero = m_Bundle->LoadAsync("HERO");
    EXPECT_FALSE(hero->IsDone());
    PreloadOperationQueue& queue = GetPreloadOperationQueue();
    EXPECT_TRUE(UpdateUntil([&] {
        queue.UpdatePreloading();
        return hero->IsDone();
    }));
    EXPECT_TRUE(IsLoaded("dep1"));
    EXPECT_TRUE(IsLoaded("dep2"));
    EXPECT_FALSE(IsLoaded("hero"));
    hero->Release();

    ClassIDTypeQuery anyAsset(BundleTestAsset::kClassID);
    ASSERT_NE(nullptr, m_Bundle->Load("main", anyAsset));
    struct Case
    {
        const char* name;
        const char* why;
    } cases[] = {{"absent", "no entry"}, {"cube", "empty range"}, {"main", "already loaded"}, {"", "main asset loaded"}};
    for (const Case& c : cases)
    {
        PreloadLevelOperation* operation = m_Bundle->LoadAsync(c.name);
        EXPECT_TRUE(operation->IsDone()) << c.why;
        EXPECT_EQ(1.0f, operation->GetProgress()) << c.why;
        operation->Release();
    }
}

TEST(AssetBundleObjectTest, UnloadWithoutAnyFileRecordLogsAndKeepsTheBundle)
{
    BundleTestScope scope;
    AssetBundle* bundle = scope.New<AssetBundle>();
    EXPECT_EQ(1u, bundle->m_RuntimeCompatibility);
    ScopedLogCapture log;
    bundle->Unload(true);
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("Resource file has already been unloaded.", log.Entries()[0].message);
    EXPECT_EQ(LogType_Error, log.Entries()[0].type);
    EXPECT_EQ(bundle, Object::FindLoadedObject(bundle->GetInstanceID()));
}
