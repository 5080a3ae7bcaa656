#include "Runtime/Serialize/PersistentManager.h"

#include <gtest/gtest.h>

#include <cstdarg>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Serialize/PersistenceTestScope.h"

namespace
{
std::vector<std::string>& PersistentManagerConsoleLines()
{
    static std::vector<std::string> lines;
    return lines;
}

int PersistentManagerCaptureConsole(int, const char* format, va_list args)
{
    char buffer[1024];
    vsnprintf(buffer, sizeof(buffer), format, args);
    PersistentManagerConsoleLines().push_back(buffer);
    return 0;
}

class PersistentManagerTest : public testing::Test
{
protected:
    // Writes a file of panels with the given counts at path IDs 1, 2, ...
    void WritePanels(const std::string& name, std::initializer_list<int32_t> counts)
    {
        SerializedFileWriter writer(name);
        int32_t pathID = 1;
        for (int32_t count : counts)
            writer.AddObject(pathID++, m_Scope.NewPanel(count));
        ASSERT_TRUE(m_Scope.Write(name, writer));
    }
    TestPanel* Load(const std::string& path, int32_t pathID)
    {
        return static_cast<TestPanel*>(DerefInstanceID(Manager().InstanceIDForPathAndLocalID(path, pathID)));
    }
    PersistentManager& Manager() { return m_Scope.Manager(); }

    PersistenceTestScope m_Scope;
};

TEST_F(PersistentManagerTest, PathsMatchIgnoringTheCaseOfAsciiLettersAndKeepTheirFirstForm)
{
    const int index = Manager().InsertPathNameString("Assets/Level0", true);
    EXPECT_EQ(index, Manager().InsertPathNameString("ASSETS/LEVEL0", true));
    EXPECT_EQ("Assets/Level0", Manager().PathIDToPathName(index));
    EXPECT_EQ(index, Manager().InsertPathNameString("assets/level0", false));
    EXPECT_EQ(-1, Manager().InsertPathNameString("assets/level1", false));
    EXPECT_EQ(index + 1, Manager().InsertPathName("assets/level1", true));
    EXPECT_EQ("Assets/Level0", std::string(Manager().PathIDToPathNameEngineString(index).c_str()));
    // Only A-Z fold: other bytes must match exactly.
    EXPECT_EQ(-1, Manager().InsertPathNameString("ASSETS/LEVEL\xC3\x80", false));
}

TEST_F(PersistentManagerTest, ReadingReferencesTranslatesThroughTheActiveStreamsExternals)
{
    SerializedFileWriter writer("level0");
    writer.AddExternal("sharedassets0.assets");
    writer.AddExternal("other.assets");
    writer.AddObject(1, m_Scope.NewPanel());
    ASSERT_TRUE(m_Scope.Write("level0", writer));
    ASSERT_TRUE(Manager().LoadFileFromDisk("level0", m_Scope.PathOf("level0")));

    const int level = Manager().InsertPathName("level0", false);
    struct Case
    {
        FileIDAndPathID stored;
        int32_t expected;
    };
    Manager().PushActiveStream(level);
    const Case cases[] = {
        {{0, 0}, 0},
        {{3, 5}, 0},
        {{0, 5}, Manager().InstanceIDForPathAndLocalID("level0", 5)},
        {{1, 5}, Manager().InstanceIDForPathAndLocalID("sharedassets0.assets", 5)},
        {{2, 9}, Manager().InstanceIDForPathAndLocalID("OTHER.assets", 9)},
    };
    for (const Case& c : cases)
    {
        int32_t id = -1;
        Manager().FileIDToInstanceIDInActiveStream(c.stored, id);
        EXPECT_EQ(c.expected, id) << c.stored.fileID << "/" << c.stored.pathID;
    }
    Manager().PopActiveStream();
}

TEST_F(PersistentManagerTest, WritingAReferenceToANewFileAddsOneExternal)
{
    WritePanels("level0", {1});
    ASSERT_TRUE(Manager().LoadFileFromDisk("level0", m_Scope.PathOf("level0")));
    const int level = Manager().InsertPathName("level0", false);
    const int32_t own = Manager().InstanceIDForPathAndLocalID("level0", 1);
    const int32_t first = Manager().InstanceIDForPathAndLocalID("shared.assets", 4);
    const int32_t second = Manager().InstanceIDForPathAndLocalID("shared.assets", 6);
    const int32_t third = Manager().InstanceIDForPathAndLocalID("more.assets", 1);

    struct Case
    {
        int32_t instanceID;
        int32_t fileID;
        int32_t pathID;
    };
    Manager().PushActiveStream(level);
    for (const Case& c : {Case{own, 0, 1}, Case{first, 1, 4}, Case{second, 1, 6}, Case{third, 2, 1}, Case{0, 0, 0},
                          Case{-12, 0, 0}})
    {
        FileIDAndPathID out{-1, -1};
        Manager().InstanceIDToFileIDInActiveStream(c.instanceID, out);
        EXPECT_EQ(c.fileID, out.fileID) << c.instanceID;
        EXPECT_EQ(c.pathID, out.pathID) << c.instanceID;
    }
    Manager().PopActiveStream();
    Manager().Lock();
    const std::deque<SerializedFileExternal>& externals = Manager().GetSerializedFile("level0")->GetExternals();
    ASSERT_EQ(2u, externals.size());
    EXPECT_EQ("shared.assets", externals[0].pathName);
    EXPECT_EQ("more.assets", externals[1].pathName);
    Manager().Unlock();
}

TEST_F(PersistentManagerTest, RemappingKeepsTheFirstTargetUntilRemoved)
{
    const std::string relative = MakeAbsolutePath("Library/Thing");
    Manager().RemapPath("library/thing", "/first");
    Manager().RemapPath("LIBRARY/THING", "/second");
    EXPECT_EQ("/first", Manager().RemapToAbsolutePath("Library/Thing"));
    Manager().RemapPath("Library/thing", "");
    EXPECT_EQ(relative, Manager().RemapToAbsolutePath("Library/Thing"));
    EXPECT_EQ("/absolute/x", Manager().RemapToAbsolutePath("/absolute/x"));
}

TEST_F(PersistentManagerTest, ReferencesAcrossFilesResolveToTheSameInstanceIDs)
{
    TestPanel& shared = m_Scope.NewPanel(7);
    shared.m_Title = "shared";
    TestPanel& first = m_Scope.NewPanel(1);
    TestPanel& second = m_Scope.NewPanel(2);
    first.m_Owner = PPtr<Object>(&shared);
    first.m_Slots.resize(1);
    first.m_Slots[0].target = PPtr<Object>(&second);
    second.m_Owner = PPtr<Object>(&shared);
    DataFolderWriter folder;
    folder.AddObject("sharedassets0.assets", 3, shared);
    folder.AddObject("level0", 1, first);
    folder.AddObject("level1", 1, second);
    ASSERT_TRUE(folder.WriteAll(m_Scope.Folder().Path()));

    TestPanel* loadedFirst = Load("level0", 1);
    ASSERT_NE(nullptr, loadedFirst);
    const int32_t sharedID = Manager().InstanceIDForPathAndLocalID("sharedassets0.assets", 3);
    EXPECT_EQ(sharedID, loadedFirst->m_Owner.GetInstanceID());
    EXPECT_EQ(Manager().InstanceIDForPathAndLocalID("level1", 1), loadedFirst->m_Slots[0].target.GetInstanceID());
    // The referenced object is produced from its own file on first use.
    TestPanel* loadedSecond = static_cast<TestPanel*>(loadedFirst->m_Slots[0].target.Deref());
    ASSERT_NE(nullptr, loadedSecond);
    EXPECT_EQ(2, loadedSecond->m_Count);
    EXPECT_EQ(sharedID, loadedSecond->m_Owner.GetInstanceID());
    TestPanel* loadedShared = static_cast<TestPanel*>(loadedSecond->m_Owner.Deref());
    ASSERT_NE(nullptr, loadedShared);
    EXPECT_EQ("shared", loadedShared->m_Title);
    EXPECT_EQ(sharedID, loadedShared->GetInstanceID());
    EXPECT_TRUE(loadedShared->IsPersistent());
    EXPECT_GT(sharedID, 0);
    EXPECT_EQ(0, sharedID % 2);

    std::set<int32_t> ids;
    Manager().GetInstanceIDsOfFile("sharedassets0.assets", ids);
    EXPECT_EQ(std::set<int32_t>{sharedID}, ids);
    EXPECT_EQ(TestPanel::kClassID, Manager().ClassIDForPathAndLocalID("level1", 1));
    EXPECT_EQ(-1, Manager().ClassIDForPathAndLocalID("level1", 2));
    EXPECT_EQ(-1, Manager().ClassIDForPathAndLocalID("absent", 1));
}

TEST_F(PersistentManagerTest, ObjectsThatNoFileCanProduceAreNull)
{
    WritePanels("level0", {1});
    struct Case
    {
        const char* name;
        int32_t instanceID;
    };
    const Case cases[] = {
        {"unknown ID", 1000},
        {"missing file", Manager().InstanceIDForPathAndLocalID("absent", 1)},
        {"missing path ID", Manager().InstanceIDForPathAndLocalID("level0", 2)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(nullptr, Manager().LoadObject(c.instanceID)) << c.name;
        EXPECT_FALSE(Manager().IsObjectAvailable(c.instanceID)) << c.name;
    }
    EXPECT_TRUE(Manager().IsObjectAvailable(Manager().InstanceIDForPathAndLocalID("level0", 1)));
}

TEST_F(PersistentManagerTest, DeletingAStoredObjectMarksItDestroyedInItsFile)
{
    WritePanels("level0", {1, 2});
    TestPanel* panel = Load("level0", 1);
    ASSERT_NE(nullptr, panel);
    const int32_t id = panel->GetInstanceID();
    DeleteObject(panel);
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(Manager().GetRemapper().InstanceIDToSerializedObject(id, identifier));
    EXPECT_EQ(-1, Manager().ClassIDForPathAndLocalID("level0", 1));
    // A detach that does not mark keeps the object loadable under a new ID.
    TestPanel* other = Load("level0", 2);
    ASSERT_NE(nullptr, other);
    const int32_t otherID = other->GetInstanceID();
    Manager().DetachObjectFromFile(otherID, false);
    EXPECT_FALSE(other->IsPersistent());
    EXPECT_EQ(TestPanel::kClassID, Manager().ClassIDForPathAndLocalID("level0", 2));
    EXPECT_NE(otherID, Manager().InstanceIDForPathAndLocalID("level0", 2));
    // Objects made at run time have nothing to detach.
    TestPanel& runtime = m_Scope.NewPanel();
    Manager().DetachObjectFromFile(runtime.GetInstanceID(), true);
    EXPECT_FALSE(runtime.IsPersistent());
}

TEST_F(PersistentManagerTest, ReloadRestoresTheStoredState)
{
    WritePanels("level0", {5});
    TestPanel* panel = Load("level0", 1);
    ASSERT_NE(nullptr, panel);
    panel->m_Count = 99;
    ASSERT_TRUE(Manager().ReloadObjectFromDisk(*panel));
    EXPECT_EQ(5, panel->m_Count);

    TestLogCapture log;
    EXPECT_FALSE(Manager().ReloadObjectFromDisk(m_Scope.NewPanel()));
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("Trying to reload asset from disk that is not stored on disk", log.messages()[0]);

    log.clear();
    ASSERT_TRUE(DeleteFileOrDirectory(m_Scope.PathOf("level0")));
    Manager().UnloadUnusedFiles();
    EXPECT_FALSE(Manager().ReloadObjectFromDisk(*panel));
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("Trying to reload asset but can't find object on disk", log.messages()[0]);
}

TEST_F(PersistentManagerTest, LoadingAnOpenFileAgainReplacesIt)
{
    WritePanels("level0", {1});
    ASSERT_TRUE(Manager().LoadFileFromDisk("level0", m_Scope.PathOf("level0")));
    WritePanels("level0", {1, 2});
    TestLogCapture log;
    ASSERT_TRUE(Manager().LoadFileFromDisk("level0", m_Scope.PathOf("level0")));
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("Tryng to load a stream which is already loaded.", log.messages()[0]);
    EXPECT_EQ(TestPanel::kClassID, Manager().ClassIDForPathAndLocalID("level0", 2));
    EXPECT_TRUE(Manager().IsMemoryFile("level0"));
    // The replaced file is closed: loading it again and again does not grow the heap by its blocks.
    const BaseAllocator& fileMemory = *MemoryManager::Get().GetAllocator(kMemFile);
    const size_t before = fileMemory.GetAllocatedMemorySize();
    for (int i = 0; i < 20; ++i)
        Manager().LoadFileFromDisk("level0", m_Scope.PathOf("level0"));
    EXPECT_LT(fileMemory.GetAllocatedMemorySize(), before + 7168);
    EXPECT_FALSE(Manager().LoadFileFromDisk("absent", m_Scope.PathOf("absent")));
    EXPECT_FALSE(Manager().LoadFileRegionFromDisk("level0", m_Scope.PathOf("level0"), 0, 0));
}

TEST_F(PersistentManagerTest, UnloadingUnusedFilesKeepsMemoryAndExplicitFiles)
{
    WritePanels("ondemand", {1});
    WritePanels("explicit", {2});
    SerializedFileWriter memoryWriter("memory");
    memoryWriter.AddObject(1, m_Scope.NewPanel(3));
    const std::vector<uint8_t> memoryBytes = memoryWriter.Build();
    uint8_t* blocks[1] = {const_cast<uint8_t*>(memoryBytes.data())};
    ASSERT_TRUE(Manager().LoadFileFromMemory("memory", blocks, 0, memoryBytes.size()));
    ASSERT_TRUE(Manager().LoadFileFromDisk("explicit", m_Scope.PathOf("explicit")));
    TestPanel* onDemand = Load("ondemand", 1);
    ASSERT_NE(nullptr, onDemand);
    const int32_t onDemandID = onDemand->GetInstanceID();
    EXPECT_TRUE(Manager().IsFileLoaded("ondemand"));

    PersistentManagerConsoleLines().clear();
    SetConsoleOutputHook(&PersistentManagerCaptureConsole);
    Manager().UnloadUnusedFiles();
    SetConsoleOutputHook(nullptr);
    ASSERT_EQ(1u, PersistentManagerConsoleLines().size());
    EXPECT_EQ("Unloading 1 Unused Serialized files (Serialized files now loaded: 2 / Dirty serialized files: 0)\n",
              PersistentManagerConsoleLines()[0]);
    EXPECT_FALSE(Manager().IsFileLoaded("ondemand"));
    EXPECT_TRUE(Manager().IsFileLoaded("memory"));
    EXPECT_TRUE(Manager().IsFileLoaded("explicit"));
    EXPECT_TRUE(Manager().IsMemoryFile("memory"));
    EXPECT_FALSE(Manager().IsMemoryFile("ondemand"));

    // The mappings survive, and the file reopens on demand.
    EXPECT_EQ(onDemandID, Manager().InstanceIDForPathAndLocalID("ondemand", 1));
    EXPECT_EQ(TestPanel::kClassID, Manager().ClassIDForPathAndLocalID("ondemand", 1));
    EXPECT_TRUE(Manager().IsFileLoaded("ondemand"));
    EXPECT_EQ(3, Load("memory", 1)->m_Count);

    Manager().UnloadFile("memory");
    EXPECT_FALSE(Manager().IsFileLoaded("memory"));
    EXPECT_FALSE(Manager().IsMemoryFile("memory"));
    EXPECT_TRUE(Manager().ForgetFileObjects("memory"));
    EXPECT_FALSE(Manager().ForgetFileObjects("never seen"));
}

TEST_F(PersistentManagerTest, PathsFromFilesStayInsideTheDataAndCacheFolders)
{
    const std::string data = m_Scope.PathOf("data");
    ASSERT_TRUE(CreateDirectory(data));
    ASSERT_TRUE(CreateDirectory(data + "/sub"));
    SetBaseDirectory(data);
    WritePanels("outside.assets", {1});
    WritePanels("data/inside.assets", {1});
    WritePanels("data/sub/nested.assets", {1});

    struct Case
    {
        std::string path;
        bool opens;
    };
    Manager().RemapPath("special", m_Scope.PathOf("outside.assets"));
    const Case cases[] = {
        {"inside.assets", true},
        {"sub/nested.assets", true},
        {data + "/inside.assets", true},
        {"special", true},
        {"../outside.assets", false},
        {"sub/../../outside.assets", false},
        {m_Scope.PathOf("outside.assets"), false},
        {"/etc/passwd", false},
    };
    for (const Case& c : cases)
    {
        TestLogCapture log;
        Manager().Lock();
        SerializedFile* stream = Manager().GetStream(Manager().InsertPathName(c.path, true));
        Manager().Unlock();
        EXPECT_EQ(c.opens, stream != nullptr) << c.path;
        if (!c.opens)
        {
            ASSERT_EQ(1u, log.size()) << c.path;
            EXPECT_EQ("Refusing to open the serialized file '" + c.path +
                          "': its path leads outside the data and cache folders.",
                      log.messages()[0]);
        }
    }
    SetBaseDirectory(m_Scope.Folder().Path());
}

TEST_F(PersistentManagerTest, BuiltinResourcePathsIgnoreAsciiCase)
{
    struct Case
    {
        const char* path;
        bool builtin;
    };
    for (const Case& c : {Case{"library/varav default resources", true}, Case{"Library/Varav Default Resources", true},
                          Case{"LIBRARY/VARAV_WEB_OLD", true}, Case{"library/varav editor resources", true},
                          Case{"library/varav default resources2", false}, Case{"resources", false}})
        EXPECT_EQ(c.builtin, IsBuiltinResourcePath(c.path)) << c.path;
}
}
