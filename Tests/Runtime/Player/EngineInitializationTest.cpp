#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Preload/PreloadData.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"
#include "Tests/Runtime/Player/ManualClock.h"
#include "Tools/PlayerDataFolder/PlayerDataFolder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// The rendering module's settings manager, empty, so that the data's slot 6 loads.
class LevelTestGraphicsSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(LevelTestGraphicsSettings, GlobalGameManager, 30)
public:
    LevelTestGraphicsSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
};

IMPLEMENT_OBJECT_SERIALIZE(LevelTestGraphicsSettings)
Object* LevelTestGraphicsSettings::Produce(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceObject<LevelTestGraphicsSettings>(label, mode);
}
void LevelTestGraphicsSettings::RegisterClass()
{
    // Another class may have registered the base already, so it is registered here just when the
    // lookup finds nothing. The base has to be known first, since the call below names it as the
    // parent.
    if (Object::FindClassInfo(Super::GetClassIDStatic()) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::GetClassIDStatic(), "GraphicsSettings", sizeof(LevelTestGraphicsSettings),
                          &LevelTestGraphicsSettings::Produce, false);
}

// Records the level index every "OnLevelWasLoaded" brings, with its game object's name.
class LevelListener : public Varav::Component
{
    DECLARE_OBJECT_CLASS(LevelListener, Varav::Component, 233)
public:
    LevelListener(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}

    // Reading and writing go through this one function, so the base's fields come first in both
    // directions and the order cannot drift apart.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Target, "m_Target");
    }

    // An asset the level uses, which keeps it from the sweep of unused assets.
    PPtr<Object> m_Target;

    // Being static, the list outlives each test and the objects that wrote to it; the fixture
    // clears it before it starts the player.
    static std::vector<std::string>& Received()
    {
        static std::vector<std::string> received;
        return received;
    }
    // Handed over with the class's registration below, so the handler is tied to the class ID and
    // serves each listener, whichever game object it sits on.
    static void InitializeClass()
    {
        RegisterMessageCallback(
            kClassID, kOnLevelWasLoaded,
            [](Object* receiver, int, MessageData& data) {
                LevelListener& listener = *static_cast<LevelListener*>(receiver);
                // The listener in the level file, loaded at build index 1, records "Level
                // Child:1".
                Received().push_back(std::string(listener.GetGameObject().GetName()) + ":" +
                                     std::to_string(static_cast<int>(data.data)));
            },
            kMessageParameterInt);
    }
};

IMPLEMENT_OBJECT_CLASS(LevelListener)
IMPLEMENT_OBJECT_SERIALIZE(LevelListener)

// Per-level managers under the names and class IDs of the rendering module's, which this build
// lacks: one that an additive load never reads, and the lightmap settings, which it merges.
template <int ClassID>
class LevelTestManager : public LevelGameManager
{
public:
    typedef LevelGameManager Super;
    enum { kClassID = ClassID };
    LevelTestManager(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
    // Each instantiation reports its own template argument, so the two typedefs below count as
    // separate classes in lookups by class ID.
    int GetDynamicClassID() override { return ClassID; }
    // The four overrides pass on to the Transfer inherited from LevelGameManager, as this class
    // declares no fields of its own to add.
    void SerializeWrite(BinaryWriteTransfer& transfer) override { Transfer(transfer); }
    void SerializeRead(BinaryReadTransfer& transfer) override { Transfer(transfer); }
    void SerializeRemapPPtrs(ReferenceRemapTransfer& transfer) override { Transfer(transfer); }
    void SerializeTypeTree(TypeTreeTransfer& transfer) override { Transfer(transfer); }
    static Object* Produce(MemoryLabel label, ObjectCreationMode mode)
    {
        return ProduceObject<LevelTestManager>(label, mode);
    }
    static void RegisterClass()
    {
        if (Object::FindClassInfo(Super::GetClassIDStatic()) == nullptr)
            Super::RegisterClass();
        // The name follows from the ID: 157 gives "LightmapSettings" and any other ID gives
        // "RenderSettings". A third instantiation would need a further case here, or it would
        // share the second name.
        Object::RegisterClass(ClassID, Super::GetClassIDStatic(), ClassID == 157 ? "LightmapSettings" : "RenderSettings",
                              sizeof(LevelTestManager), &LevelTestManager::Produce, false);
    }
};
typedef LevelTestManager<104> LevelTestRenderSettings;
typedef LevelTestManager<157> LevelTestLightmapSettings;

namespace
{
// Installed by the fixture as the host's class registration, so the engine start calls it; the
// data-writing start needs these classes as much as the player's own start does.
void RegisterLevelTestClasses()
{
    InstallPlayerClassRecords();
    RegisterClassCallbacks(LevelTestGraphicsSettings::kClassID, &LevelTestGraphicsSettings::RegisterClass, nullptr,
                           nullptr, nullptr);
    // The listener passes a second callback because it has a message handler to register; the
    // other three classes have none and pass null.
    RegisterClassCallbacks(LevelListener::kClassID, &LevelListener::RegisterClass, &LevelListener::InitializeClass,
                           nullptr, nullptr);
    RegisterClassCallbacks(LevelTestRenderSettings::kClassID, &LevelTestRenderSettings::RegisterClass, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(LevelTestLightmapSettings::kClassID, &LevelTestLightmapSettings::RegisterClass, nullptr,
                           nullptr, nullptr);
}

// Holds instance IDs instead of pointers, because the merged object is destroyed after the merge
// and a test must still be able to ask whether it exists.
std::vector<int32_t>& MergedLightmapSettings()
{
    static std::vector<int32_t> merged;
    return merged;
}

// Walks the game objects in memory and returns the first with this name, or null if there is none.
// After an additive load two objects can share a name, and which one comes back then depends on
// the order of the walk.
Varav::GameObject* FindGameObject(const std::string& name)
{
    std::vector<Object*> all;
    Object::FindAllDerivedObjectPointers(Varav::GameObject::GetClassIDStatic(), &all, false);
    for (Object* object : all)
        if (name == object->GetName())
            return static_cast<Varav::GameObject*>(object);
    return nullptr;
}

// Sorted so that a test can compare against a fixed list whatever order the objects are found in.
// Duplicates stay: a level loaded twice shows "Level Root" twice.
std::vector<std::string> Names(int classID)
{
    std::vector<Object*> all;
    Object::FindAllDerivedObjectPointers(classID, &all, false);
    std::vector<std::string> names;
    for (Object* object : all)
        names.push_back(object->GetName());
    std::sort(names.begin(), names.end());
    return names;
}

// Objects of derived classes count too, so passing the ID of Object itself counts everything in
// memory.
int CountOf(int classID)
{
    std::vector<int32_t> ids;
    return Object::FindAllDerivedObjects(classID, &ids, false);
}

// The result is dereferenced unchecked, so the game object must already have a Transform;
// MakeGameObject gives it one.
Transform& TransformOf(Varav::GameObject& gameObject)
{
    return *static_cast<Transform*>(gameObject.FindComponentExact(Transform::kClassID));
}

// The parent must have its transform before this call, because SetParent links transforms, not
// game objects. Activation comes last, once the transform is attached and placed under its parent.
Varav::GameObject& MakeGameObject(const char* name, Varav::GameObject* parent = nullptr)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform =
        static_cast<Transform*>(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    if (parent != nullptr)
        transform->SetParent(&TransformOf(*parent));
    gameObject->Activate();
    return *gameObject;
}

// T must have its class registered under T::kClassID, since the object is created by that ID and
// then cast unchecked. Defaults are set before the component is attached.
template <class T>
T& AddComponent(Varav::GameObject& gameObject)
{
    T* component = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    component->ResetToDefaults();
    gameObject.AddComponentInternal(component);
    return *component;
}

// A player on a data folder of two levels: build index 1 is "level0", with a root, its child
// (which listens for level loads) and a project-wide manager that must never be read from a
// level; its shared assets hold a preload list naming one asset.
class EngineInitializationTest : public ::testing::Test
{
protected:
    // The order matters: the object system comes up before anything creates an object, the host
    // registration is set before the first engine start in WriteData, and the data is on disk
    // before the player opens it.
    EngineInitializationTest()
    {
        LevelListener::Received().clear();
        MergedLightmapSettings().clear();
        GetLevelLoadServices() = LevelLoadServices{};
        GetLevelLoadServices().mergeLightmapSettings = [](Object& loaded, LoadedObjectAwakeQueue&) {
            MergedLightmapSettings().push_back(loaded.GetInstanceID());
        };
        Object::StaticInitialize();
        InitializeComponentRules();
        SetHostClassRegistration(&RegisterLevelTestClasses);
        // Reset before the preload queue installs itself on the next line, so that the reset
        // cannot wipe out what it installs.
        GetPlayerServices() = PlayerServices{};
        InstallPreloadQueueIntoPlayer();
        WriteData();
        // The graphics half runs just when the first half succeeded. If either fails, running
        // stays false, no level is loaded, and each test stops at its first assertion.
        running = PlayerInitEngineNoGraphics(folder.Path(), folder.Path()) && PlayerInitEngineGraphics();
        if (running)
            LoadFirstLevel();
    }
    // Undoes the constructor from the inside out: the player goes first, while its services and
    // the object system still exist. The services and hooks are process-wide, so leaving them set
    // would carry them into the next test.
    ~EngineInitializationTest() override
    {
        if (running)
            ShutdownPlayer();
        GetPlayerServices() = PlayerServices{};
        GetPlayerLoopStages().updatePreloading = nullptr;
        SetHostClassRegistration(nullptr);
        GetLevelLoadServices() = LevelLoadServices{};
        CleanupComponentRules();
        Object::StaticDestroy();
        ClearBaseDirectory();
    }

    // Brings the engine up just to create and serialize objects, then deletes them and cleans the
    // engine up, so that whatever a test later finds in memory came from the files. A failed
    // assertion here leaves this function but not the constructor that called it.
    void WriteData()
    {
        InitializeEngine();
        GetMessageRegistry().Initialize();
        PlayerDataFolderOptions options;
        options.levels = {"Assets/Scenes/Home.varav", "Assets/Scenes/Rooms.varav"};
        ASSERT_TRUE(WritePlayerDataFolder(folder.Path(), options));

        DataFolderWriter writer;
        Varav::GameObject& root = MakeGameObject("Level Root");
        Varav::GameObject& child = MakeGameObject("Level Child", &root);
        LevelListener& listener = AddComponent<LevelListener>(child);
        TimeManager& strayManager =
            *static_cast<TimeManager*>(Object::CreateByClassID(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        strayManager.ResetToDefaults();
        // The number identifies an object within its own file, so it must be unique per file:
        // level0 uses 1 to 8, and the shared assets start again at 1.
        writer.AddObject("level0", 1, root);
        writer.AddObject("level0", 2, TransformOf(root));
        writer.AddObject("level0", 3, child);
        writer.AddObject("level0", 4, TransformOf(child));
        writer.AddObject("level0", 5, listener);
        writer.AddObject("level0", 6, strayManager);
        Object* renderSettings =
            Object::CreateByClassID(LevelTestRenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        Object* lightmapSettings =
            Object::CreateByClassID(LevelTestLightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        writer.AddObject("level0", 7, *renderSettings);
        writer.AddObject("level0", 8, *lightmapSettings);

        PreloadData& preload =
            *static_cast<PreloadData*>(Object::CreateByClassID(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // A named PreloadData plays the part of the asset, which needs no further class. It has
        // the same class as the preload list itself, so the name is what tells the two apart.
        PreloadData& asset =
            *static_cast<PreloadData*>(Object::CreateByClassID(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        asset.SetName("Shared Texture");
        // The listener was added to the writer above, but the reference is in place before
        // WriteAll runs. It leads from the level file into the shared assets file.
        listener.m_Target = PPtr<Object>(asset.GetInstanceID());
        preload.m_Assets.push_back(PPtr<Object>(asset.GetInstanceID()));
        writer.AddObject("sharedassets1.assets", 1, preload);
        writer.AddObject("sharedassets1.assets", 2, asset);
        ASSERT_TRUE(writer.WriteAll(folder.Path()));

        // The child and the listener get no call of their own, as they hang below the root.
        DeleteObject(&root);
        DeleteObject(&strayManager);
        DeleteObject(renderSettings);
        DeleteObject(lightmapSettings);
        DeleteObject(&preload);
        DeleteObject(&asset);
        CleanupEngine();
    }

    // Runs one whole load on the calling thread. The default path, shared assets and index belong
    // together, so a test that changes one should look at all three.
    void LoadLevel(int mode, const std::string& path = "level0", const std::string& shared = "sharedassets1.assets",
                   int index = 1)
    {
        PreloadLevelOperation* operation = CreatePreloadLevelOperation(path, shared, index, mode, true);
        // The next frame's preloading stage completes a must-complete load whole.
        GetPreloadOperationQueue().UpdatePreloading();
        // These are expectations, not assertions, so a failure still reaches Release below and the
        // operation is not leaked. Both are read before the release, after which the pointer must
        // not be used.
        EXPECT_TRUE(operation->IsDone());
        EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
        operation->Release();
    }

    // Members are built before the constructor's body and destroyed after the destructor's, so the
    // data folder still exists while the player shuts down.
    ManualClock clock;
    TemporaryFolder folder;
    ConsoleCapture console;
    bool running = false;
};

TEST_F(EngineInitializationTest, FirstLevelComesThroughTheQueueAndTellsNobody)
{
    ASSERT_TRUE(running);
    EXPECT_EQ(Names(Varav::GameObject::kClassID), (std::vector<std::string>{"Home", "Main Camera"}));
    EXPECT_FALSE(IsLoadingLevel());
    EXPECT_EQ(GetLoadedLevelIndex(), 0);

    // Main data completion never sends "OnLevelWasLoaded", even with a listener in the level.
    LoadLevel(kLoadMainData, "level0", "", 0);
    // Shows that the level with the listener really came in; without this, the empty list below
    // would prove nothing.
    EXPECT_EQ(CountOf(LevelListener::kClassID), 1);
    EXPECT_TRUE(LevelListener::Received().empty());
}

TEST_F(EngineInitializationTest, SingleLoadReplacesTheSceneButKeepsWhatWasAskedFor)
{
    ASSERT_TRUE(running);
    Varav::GameObject& home = *FindGameObject("Home");
    // A listener on a kept object, next to the one in the level file, shows that the message also
    // reaches objects that were there before the load.
    AddComponent<LevelListener>(home);
    MakeGameObject("Home Child", &home);
    // The child made above is not in the list; it stays because its root is.
    AddToDontDestroyOnLoadList(&home);
    // Kept itself, but its root is not: it goes with the root.
    AddToDontDestroyOnLoadList(&MakeGameObject("Camera Child", FindGameObject("Main Camera")));
    Varav::GameObject& marked = MakeGameObject("Marked");
    marked.SetHideFlags(4);

    LoadLevel(kLoadLevelSingle);
    // "Main Camera" is gone and took "Camera Child" with it, although that child was in the list.
    // Two level objects joined the three that stayed.
    EXPECT_EQ(Names(Varav::GameObject::kClassID),
              (std::vector<std::string>{"Home", "Home Child", "Level Child", "Level Root", "Marked"}));
    EXPECT_EQ(CountOf(LevelListener::kClassID), 2);
    std::vector<std::string> received = LevelListener::Received();
    // Sorted because the order in which the two listeners are told is not part of what is checked.
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (std::vector<std::string>{"Home:1", "Level Child:1"}));
    // The keep mark lasted only through the load; a script's own mark stays.
    EXPECT_EQ(home.GetHideFlags(), 0);
    EXPECT_EQ(marked.GetHideFlags(), 4);
    EXPECT_EQ(GetLoadedLevelIndex(), 1);
    // Project-wide managers are never read from a level.
    EXPECT_EQ(CountOf(TimeManager::kClassID), 1);
    EXPECT_TRUE(console.Contains("UnloadTime: "));

    // The destroyed entry leaves the list at the next load.
    LoadLevel(kLoadLevelSingle);
    // Two objects were added, "Home" and "Camera Child". The first load destroyed the second of
    // them and this one drops its entry, which leaves one.
    EXPECT_EQ(GetPlayerLevelState().m_DontDestroyOnLoad.size(), 1u);
}

// The preload list is a PreloadData as well, so the class alone is not enough and the name
// decides. Returns null if the asset is not in memory.
Object* FindSharedTexture()
{
    std::vector<Object*> assets;
    Object::FindAllDerivedObjectPointers(PreloadData::kClassID, &assets, false);
    for (Object* object : assets)
        if (std::string(object->GetName()) == "Shared Texture")
            return object;
    return nullptr;
}

TEST_F(EngineInitializationTest, PreloadedAssetsSurviveSingleLoadsAndLevelsGetFreshObjects)
{
    ASSERT_TRUE(running);
    LoadLevel(kLoadLevelSingle);
    // The preload list brought the asset in before anything asked for it.
    Object* texture = FindSharedTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->IsPersistent());
    // IDs are noted before the second load because looking up an ID works even when its object is
    // gone, while following an old pointer would not.
    const int32_t textureID = texture->GetInstanceID();
    const int32_t firstRoot = FindGameObject("Level Root")->GetInstanceID();

    LoadLevel(kLoadLevelSingle);
    EXPECT_EQ(Object::FindLoadedObject(textureID), texture);
    EXPECT_EQ(Names(Varav::GameObject::kClassID), (std::vector<std::string>{"Level Child", "Level Root"}));
    // The file is the same, yet the second load gives the root a new ID, and the old ID no longer
    // leads to an object.
    EXPECT_NE(FindGameObject("Level Root")->GetInstanceID(), firstRoot);
    EXPECT_EQ(Object::FindLoadedObject(firstRoot), nullptr);
}

TEST_F(EngineInitializationTest, UnloadingThePreviousSceneLeavesAssetsAlone)
{
    ASSERT_TRUE(running);
    LoadLevel(kLoadLevelSingle);
    Object* texture = FindSharedTexture();
    ASSERT_NE(texture, nullptr);
    const int32_t textureID = texture->GetInstanceID();
    // Called directly with no new level to follow, so the scene stays empty. The level's listener,
    // which referred to the asset, goes too, and the asset still remains.
    UnloadPreviousScene();
    EXPECT_TRUE(Names(Varav::GameObject::kClassID).empty());
    EXPECT_EQ(Object::FindLoadedObject(textureID), texture);
    EXPECT_EQ(GetManagerFromTable(kLightmapSettings), nullptr);
}

// Globals, so that the callbacks below can count without capturing anything. They outlive the
// test, which is why it sets them to zero first.
int gLevelsFinished = 0;
int gScenesUnloaded = 0;

TEST_F(EngineInitializationTest, TheLevelCallbackGroupsRunOnceAfterASingleLoadOnly)
{
    ASSERT_TRUE(running);
    gLevelsFinished = gScenesUnloaded = 0;
    GetEngineCallbackLists().groups[kLevelLoadFinishedCallbacks].Add([] { ++gLevelsFinished; });
    GetEngineCallbackLists().groups[kLevelObjectsUnloadedCallbacks].Add([] { ++gScenesUnloaded; });
    LoadLevel(kLoadLevelSingle);
    EXPECT_EQ(gLevelsFinished, 1);
    EXPECT_EQ(gScenesUnloaded, 1);
    LoadLevel(kLoadLevelAdditive);
    // The counts stay at 1 after the additive load, so neither group ran a second time.
    EXPECT_EQ(gLevelsFinished, 1);
    EXPECT_EQ(gScenesUnloaded, 1);
}

TEST_F(EngineInitializationTest, AdditiveLoadJoinsTheSceneSilently)
{
    ASSERT_TRUE(running);
    LoadLevel(kLoadLevelSingle);
    // The single load has just told the listener; without clearing, the check for silence after
    // the additive load would fail.
    LevelListener::Received().clear();

    // The single load brought the level's own managers in.
    Object* currentLightmaps = GetManagerFromTable(kLightmapSettings);
    ASSERT_NE(currentLightmaps, nullptr);
    EXPECT_EQ(CountOf(LevelTestRenderSettings::kClassID), 1);
    EXPECT_TRUE(MergedLightmapSettings().empty());

    LoadLevel(kLoadLevelAdditive);
    EXPECT_EQ(Names(Varav::GameObject::kClassID),
              (std::vector<std::string>{"Level Child", "Level Child", "Level Root", "Level Root"}));
    EXPECT_TRUE(LevelListener::Received().empty());
    EXPECT_EQ(GetLoadedLevelIndex(), 1);
    EXPECT_EQ(CountOf(TimeManager::kClassID), 1);
    // Its other managers were never read; its lightmap settings were merged and then destroyed.
    EXPECT_EQ(CountOf(LevelTestRenderSettings::kClassID), 1);
    ASSERT_EQ(MergedLightmapSettings().size(), 1u);
    // The merge was given the incoming object, not the one already in use. The ID then finds
    // nothing, the count stays at one, and the table still holds the earlier object.
    EXPECT_NE(MergedLightmapSettings()[0], currentLightmaps->GetInstanceID());
    EXPECT_EQ(Object::FindLoadedObject(MergedLightmapSettings()[0]), nullptr);
    EXPECT_EQ(CountOf(LevelTestLightmapSettings::kClassID), 1);
    EXPECT_EQ(GetManagerFromTable(kLightmapSettings), currentLightmaps);
}

TEST_F(EngineInitializationTest, LevelFileThatCannotBeOpenedStillCompletes)
{
    ASSERT_TRUE(running);
    // The folder holds no such file. The checks inside LoadLevel still expect the operation to
    // finish with full progress.
    LoadLevel(kLoadLevelSingle, "level7", "sharedassets7.assets", 7);
    // The old scene is gone even though nothing came to replace it, and the level index moves to 7
    // all the same.
    EXPECT_TRUE(Names(Varav::GameObject::kClassID).empty());
    EXPECT_EQ(GetLoadedLevelIndex(), 7);
}

// A loader still at work while the objects are destroyed: it holds the persistent manager's lock
// and looks objects up under the object map's, as reading an object does. Destroying everything
// must take the two in the same order, or each side ends up holding what the other waits for.
TEST_F(EngineInitializationTest, DestroyingAllObjectsWhileALoaderRunsDoesNotDeadlock)
{
    ASSERT_TRUE(running);
    PersistentManager& persistent = GetPersistentManager();
    // Fetched before the thread starts, so the loader needs just the number. Its lookup may find
    // nothing once the objects are destroyed, which does not matter: the locks are what is tested.
    const int32_t someID = FindGameObject("Home")->GetInstanceID();
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread loader([&] {
        while (!stop)
        {
            persistent.Lock();
            Object::FindLoadedObjectLocked(someID);
            persistent.Unlock();
            ++rounds;
        }
    });
    // Waits until the loader has gone round a hundred times, so that the destruction below surely
    // meets a running loader and not a thread still starting.
    while (rounds.load() < 100)
        std::this_thread::yield();

    // A deadlock cannot be undone from inside: report it and end the program at a deadline.
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(doneMutex);
        // The condition is checked under the mutex before waiting, so a signal sent before the
        // watchdog gets here is not lost, and a spurious wake-up does not end the wait.
        if (!doneSignal.wait_for(lock, std::chrono::seconds(30), [&] { return done; }))
        {
            std::fprintf(stderr, "DestroyAllObjects and the loader deadlocked: no progress within 30 s\n");
            // Ends the process without running destructors or exit handlers, which could block on
            // the very locks that are stuck.
            std::_Exit(1);
        }
    });
    DestroyAllObjects();
    {
        std::lock_guard<std::mutex> lock(doneMutex);
        done = true;
    }
    doneSignal.notify_one();
    watchdog.join();
    // Set after the destruction is over, so the loader competes for the locks throughout. Both
    // threads use locals of this test by reference and must be joined before it returns.
    stop = true;
    loader.join();
    EXPECT_EQ(CountOf(Object::GetClassIDStatic()), 0);
    EXPECT_EQ(GetManagerFromTable(kLightmapSettings), nullptr);
}
}
