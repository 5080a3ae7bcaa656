#include "Runtime/Core/GameCode/ManagerContext.h"

#include <gtest/gtest.h>

#include <cstdarg>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Serialize/GlobalManagerLoading.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Serialize/PersistenceTestScope.h"

namespace managertest
{
// Holds the awake calls in order, as class name and mode together, such as "TagManager0". The
// static inside the function is made on first use, so it needs no set-up order.
std::vector<std::string>& Awakes()
{
    static std::vector<std::string> awakes;
    return awakes;
}

// Defines a manager with no data of its own beyond its base's. The class name is significant: the
// table looks up class IDs by name, and the same text goes into the awake log.
#define VARAV_TEST_MANAGER(NAME, BASE, ID)                                                             \
    class NAME : public BASE                                                                           \
    {                                                                                                  \
        DECLARE_OBJECT_CLASS(NAME, BASE, ID)                                                           \
    public:                                                                                            \
        NAME(MemoryLabel label, ObjectCreationMode mode) : BASE(label, mode) {}                        \
        void AwakeAfterLoad(int mode) override { Awakes().push_back(#NAME + std::to_string(mode)); } \
        template <class TransferFunction>                                                              \
        void Transfer(TransferFunction& transfer)                                                      \
        {                                                                                              \
            Super::Transfer(transfer);                                                                 \
        }                                                                                              \
    };                                                                                                 \
    IMPLEMENT_OBJECT_CLASS(NAME)                                                                       \
    IMPLEMENT_OBJECT_SERIALIZE(NAME)

// There are no classes here for the audio and nav mesh slots, which is what the tests for absent
// classes rely on. RenderSettings alone derives from LevelGameManager, so it is the one that comes
// and goes with a scene.
VARAV_TEST_MANAGER(PlayerSettings, GlobalGameManager, 129)
VARAV_TEST_MANAGER(InputManager, GlobalGameManager, 13)
VARAV_TEST_MANAGER(TagManager, GlobalGameManager, 78)
VARAV_TEST_MANAGER(TimeManager, GlobalGameManager, 5)
VARAV_TEST_MANAGER(GraphicsSettings, GlobalGameManager, 30)
VARAV_TEST_MANAGER(BuildSettings, GlobalGameManager, 141)
VARAV_TEST_MANAGER(QualitySettings, GlobalGameManager, 47)
VARAV_TEST_MANAGER(RenderSettings, LevelGameManager, 104)
}

namespace
{
using namespace managertest;

std::vector<std::string>& ConsoleLines()
{
    static std::vector<std::string> lines;
    return lines;
}

// Has the signature of the console hook. The text is formatted at once, since the argument list is
// valid only during the call, and is cut at 1023 characters.
int CaptureConsole(int, const char* format, va_list args)
{
    char buffer[1024];
    vsnprintf(buffer, sizeof(buffer), format, args);
    ConsoleLines().push_back(buffer);
    return 0;
}

// Passed to the scope as a callback, which runs it before Object::InitializeClasses.
void RegisterManagers()
{
    PlayerSettings::RegisterClass();
    InputManager::RegisterClass();
    TagManager::RegisterClass();
    TimeManager::RegisterClass();
    GraphicsSettings::RegisterClass();
    BuildSettings::RegisterClass();
    QualitySettings::RegisterClass();
    RenderSettings::RegisterClass();
}

class ManagerContextTest : public testing::Test
{
protected:
    // The scope comes first because InitializeManagerClassIDs can find only classes that are
    // already registered. The slots are then emptied, as they are global and could still hold
    // pointers from an earlier test. The hook goes in last, so set-up output is not recorded.
    ManagerContextTest() : m_Scope({&RegisterManagers})
    {
        Awakes().clear();
        ConsoleLines().clear();
        InitializeManagerClassIDs();
        for (int i = 0; i < kManagerCount; ++i)
            SetManagerAtIndex(i, nullptr);
        SetConsoleOutputHook(&CaptureConsole);
    }
    // This runs before m_Scope is destroyed, so output from deleting the remaining objects no
    // longer reaches the hook.
    ~ManagerContextTest() override { SetConsoleOutputHook(nullptr); }

    // "mainData" with one object of each class, in the given order, opened by the manager.
    void WriteMainData(std::initializer_list<int> classIDs)
    {
        SerializedFileWriter writer("mainData");
        // Path IDs start at 1 and follow the order of the list.
        int32_t pathID = 1;
        for (int classID : classIDs)
            writer.AddObject(pathID++, *Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault));
        // The bytes are built while the objects still exist. Those are then deleted, so that each
        // manager found later comes from the file or from the test itself.
        const std::vector<uint8_t> bytes = writer.Build();
        for (Object* object : AllLoadedObjects())
            DeleteObject(object);
        ASSERT_TRUE(m_Scope.WriteBytes("mainData", bytes));
        ASSERT_TRUE(m_Scope.Manager().LoadFileFromDisk("mainData", m_Scope.PathOf("mainData")));
        // Drops whatever was logged while the file was prepared; the tests see only the calls made
        // by the loading they check.
        Awakes().clear();
    }

    PersistenceTestScope m_Scope;
};

TEST_F(ManagerContextTest, ClassIDsAreFoundByNameAndMissingClassesAreMinusOne)
{
    const ManagerContext& table = GetManagerTable();
    // A slot whose class is registered holds its class ID, and -1 marks a class that this program
    // does not have.
    EXPECT_EQ(78, table.m_ManagerClassIDs[kTagManager]);
    EXPECT_EQ(104, table.m_ManagerClassIDs[kRenderSettings]);
    EXPECT_EQ(-1, table.m_ManagerClassIDs[kAudioManager]);
    EXPECT_EQ(-1, table.m_ManagerClassIDs[kNavMeshSettings]);
    EXPECT_TRUE(IsInPlayMode());
    std::vector<int32_t> ids;
    CollectLevelGameManagers(ids);
    EXPECT_TRUE(ids.empty());
}

TEST_F(ManagerContextTest, PreloadFillsTheEarlySlotsInItsOrder)
{
    WriteMainData({129, 13, 78, 5, 30, 141, 47});
    // The awake order is that of the preload list, not of the file, where 30 comes before 141 and
    // 47 last. The tag and time managers are in the file too but are not part of the preload, so
    // the tag slot stays empty.
    EXPECT_EQ("", PreloadGlobalManagers("mainData"));
    EXPECT_EQ((std::vector<std::string>{"PlayerSettings1", "InputManager1", "BuildSettings1", "GraphicsSettings1",
                                        "QualitySettings1"}),
              Awakes());
    for (int slot : {kPlayerSettings, kInputManager, kBuildSettings, kGraphicsSettings, kQualitySettings})
        ASSERT_NE(nullptr, GetManagerFromTable(slot)) << slot;
    EXPECT_EQ(141, GetManagerFromTable(kBuildSettings)->GetClassID());
    EXPECT_EQ(nullptr, GetManagerFromTable(kTagManager));
    // The manager bases see the same table.
    EXPECT_EQ(GetManagerFromTable(kInputManager), GetManagerAtIndex(kInputManager));
}

TEST_F(ManagerContextTest, PreloadStopsAtTheFirstMissingManager)
{
    WriteMainData({129, 13, 30, 47});
    // Class 141 is absent and is third in the preload order, hence i=2 counted from 0. The
    // graphics and quality managers are in the file but come later, so they are never awoken. A
    // file that was not opened fails at the first, i=0.
    EXPECT_EQ("Could..... not preload global game manager #10   i=2", PreloadGlobalManagers("mainData"));
    EXPECT_EQ((std::vector<std::string>{"PlayerSettings1", "InputManager1"}), Awakes());
    EXPECT_EQ("Could..... not preload global game manager #0   i=0", PreloadGlobalManagers("not opened"));
}

TEST_F(ManagerContextTest, MissingGlobalManagersAreCreatedFromCode)
{
    // Class 78 is the one left out. The load still succeeds: a replacement is made, gets a
    // negative instance ID and is awoken with mode 0, where managers preloaded from the file get
    // mode 1.
    WriteMainData({129, 13, 5, 30, 141, 47});
    EXPECT_EQ("", PlayerLoadGlobalManagers("mainData"));
    ASSERT_EQ(1u, ConsoleLines().size());
    EXPECT_EQ("Loading manager failed, creating from code 78\n", ConsoleLines()[0]);
    Object* tags = GetManagerFromTable(kTagManager);
    ASSERT_NE(nullptr, tags);
    EXPECT_EQ(78, tags->GetClassID());
    EXPECT_LT(tags->GetInstanceID(), 0);
    EXPECT_NE(Awakes().end(), std::find(Awakes().begin(), Awakes().end(), "TagManager0"));
    // Slots of classes this build lacks stay empty and are not reported.
    EXPECT_EQ(nullptr, GetManagerFromTable(kAudioManager));
    // The low instance IDs are left to the managers.
    EXPECT_GE(m_Scope.Manager().InstanceIDForPathAndLocalID("level0", 1), 10002);
}

TEST_F(ManagerContextTest, TwoManagersOfOneClassFailTheGlobalLoad)
{
    WriteMainData({129, 13, 78, 5, 30, 141, 47});
    // Made after WriteMainData, which deletes all loaded objects, so it survives to be the second
    // manager of class 5.
    Object* extra = Object::CreateByClassID(5, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(nullptr, extra);
    EXPECT_EQ("PlayerLoadGlobalManagers:  Too many instances of TimeManager\n", PlayerLoadGlobalManagers("mainData"));
    // With two candidates neither is taken, while the other classes are still assigned.
    EXPECT_EQ(nullptr, GetManagerFromTable(kTimeManager));
    EXPECT_NE(nullptr, GetManagerFromTable(kTagManager));

    DeleteObject(extra);
    std::string error;
    // With the extra one deleted, a new pass over the loaded objects succeeds without reading the
    // file again. No RenderSettings was written, and its absence is not an error here.
    AssignLoadedManagers(error);
    EXPECT_EQ("", error);
    DeleteObject(GetManagerFromTable(kTagManager));
    // Deleting a manager also empties its slot, so the table does not keep a pointer to a dead
    // object.
    EXPECT_EQ(nullptr, GetManagerFromTable(kTagManager));
    AssignLoadedManagers(error);
    EXPECT_EQ(" Missing TagManager", error);
}

TEST_F(ManagerContextTest, SceneCollectionCreatesMissingLevelManagersAndDestroysThem)
{
    WriteMainData({129, 13, 78, 5, 30, 141, 47});
    ASSERT_EQ("", PlayerLoadGlobalManagers("mainData"));
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    // The file had no class 104 and the queue is empty, so the RenderSettings in the table can
    // only have been created by this call.
    CollectSceneManagers(queue);
    Object* render = GetManagerFromTable(kRenderSettings);
    ASSERT_NE(nullptr, render);
    EXPECT_EQ(104, render->GetClassID());

    std::vector<int32_t> ids;
    CollectLevelGameManagers(ids);
    EXPECT_EQ((std::vector<int32_t>{render->GetInstanceID()}), ids);
    // The object itself is deleted, not just its slot, and the global managers are left alone.
    DestroyLevelGameManagers();
    EXPECT_EQ(nullptr, GetManagerFromTable(kRenderSettings));
    EXPECT_EQ(nullptr, Object::FindLoadedObject(ids[0]));
    EXPECT_NE(nullptr, GetManagerFromTable(kTimeManager));
}

TEST_F(ManagerContextTest, SceneCollectionReportsDuplicatesAndKeepsTheFirst)
{
    Object* a = CreateManagerFromCode(104);
    Object* b = CreateManagerFromCode(104);
    TestLogCapture log;
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    CollectSceneManagers(queue);
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("Multiple managers are loaded of type: RenderSettings", log.messages()[0]);
    // The one kept is the one at the lower address, which need not be the one created first.
    EXPECT_EQ(std::min(a, b), GetManagerFromTable(kRenderSettings));
}
}
