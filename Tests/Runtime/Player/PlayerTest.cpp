/*
 * Takes the player through start-up, frames, pausing, quitting and shutdown against a data folder
 * written to a temporary directory. WriteData brings an engine up just to write that folder and
 * takes it down again; StartUp then initialises the player from the folder and loads the first
 * level. The fixture puts recording functions into the process-wide player services, so messages
 * sent to the game objects end up in a shared list that tests compare. Much of the state touched
 * here belongs to the process, which is why the constructor resets it and the destructor shuts
 * down, unhooks and destroys in a fixed order.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Platform/Shell/ApplicationDelegate.h"
#include "Classes/Host/DisplayLink.h"
#include "Platform/Shell/PlayerPrefs.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"
#include "Tests/Runtime/Player/ManualClock.h"
#include "Tools/PlayerDataFolder/PlayerDataFolder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// The rendering module's settings manager, empty, so that the data's slot 6 loads.
class TestGraphicsSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(TestGraphicsSettings, GlobalGameManager, 30)
public:
    TestGraphicsSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    // No fields beyond the base class's are transferred, so the stored object needs no data of its
    // own.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
    // Differs from the C++ type name and matches the name that RegisterClass passes to the
    // registry.
    static const char* GetRegisteredName() { return "GraphicsSettings"; }
};

IMPLEMENT_OBJECT_SERIALIZE(TestGraphicsSettings)
Object* TestGraphicsSettings::Produce(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceObject<TestGraphicsSettings>(label, mode);
}
void TestGraphicsSettings::RegisterClass()
{
    // The base has to be known first, because the registration below gives its class ID as the
    // parent. The lookup keeps a base that is already registered from being registered twice.
    if (Object::FindClassInfo(Super::GetClassIDStatic()) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::GetClassIDStatic(), "GraphicsSettings", sizeof(TestGraphicsSettings),
                          &TestGraphicsSettings::Produce, false);
}

namespace
{
// Installed by the fixture as the host's class registration. The player's own records go in first,
// then the one extra class that the graphics settings slot needs.
void RegisterClassesWithGraphicsSettings()
{
    InstallPlayerClassRecords();
    RegisterClassCallbacks(TestGraphicsSettings::kClassID, &TestGraphicsSettings::RegisterClass, nullptr, nullptr,
                           nullptr);
}

// The recording lambdas capture nothing, so the list they write to lives outside the fixture. It
// outlasts a test, hence the clearing in the constructor.
std::vector<std::string>& Broadcasts()
{
    static std::vector<std::string> messages;
    return messages;
}

// Runs inside a broadcast, after the message has been recorded, and for any message without an
// argument, whatever its name. Null means that nothing extra happens.
void (*gOnQuitMessage)() = nullptr;

// Sorted, so tests need not know the order in which objects are found: a folder written with Main
// Camera, Home, Lights is compared as Home, Lights, Main Camera.
std::vector<std::string> LoadedGameObjectNames()
{
    std::vector<int32_t> ids;
    Object::FindAllDerivedObjects(Varav::GameObject::GetClassIDStatic(), &ids, false);
    std::vector<std::string> names;
    for (int32_t id : ids)
        names.push_back(static_cast<Varav::GameObject*>(Object::FindLoadedObject(id))->GetName());
    std::sort(names.begin(), names.end());
    return names;
}

class PlayerTest : public ::testing::Test
{
protected:
    PlayerTest()
    {
        Broadcasts().clear();
        // A path inside the temporary folder keeps the tests away from the preferences of the user
        // who runs them.
        SetUserDefaultsPath(folder / "Preferences/PlayerPrefs");
        Object::StaticInitialize();
        SetHostClassRegistration(&RegisterClassesWithGraphicsSettings);
        PlayerServices& services = GetPlayerServices();
        // Starts from default services, so a hook that an earlier test installed cannot fire in
        // this one.
        services = PlayerServices{};
        services.sendMessageToAllGameObjects = [](const char* message) {
            Broadcasts().push_back(message);
            if (gOnQuitMessage != nullptr)
                gOnQuitMessage();
        };
        // The argument becomes part of the text: OnApplicationPause with true is recorded as
        // "OnApplicationPause true".
        services.sendMessageToAllGameObjectsBool = [](const char* message, bool argument) {
            Broadcasts().push_back(std::string(message) + (argument ? " true" : " false"));
        };
    }
    ~PlayerTest() override
    {
        // Shutdown comes first, while the services, the class registry and the preferences path it
        // works with are still in place. It also broadcasts the quit message, so the hook is
        // cleared after it.
        if (running)
            ShutdownPlayer();
        gOnQuitMessage = nullptr;
        GetPlayerServices() = PlayerServices{};
        SetHostClassRegistration(nullptr);
        Object::StaticDestroy();
        ClearBaseDirectory();
        SetUserDefaultsPath(std::string());
    }

    // Writing serialized objects needs a running engine and message registry. The engine is
    // cleaned up again so that StartUp begins from nothing, as a real start does. Call this before
    // StartUp.
    void WriteData(const PlayerDataFolderOptions& options = PlayerDataFolderOptions())
    {
        InitializeEngine();
        GetMessageRegistry().Initialize();
        ASSERT_TRUE(WritePlayerDataFolder(folder.Path(), options));
        CleanupEngine();
    }

    bool StartUp()
    {
        // Set before the first step, so the destructor also shuts down a player whose start-up
        // failed half way. If either initialisation returns false, no level is loaded.
        running = true;
        if (!PlayerInitEngineNoGraphics(folder.Path(), folder.Path()) || !PlayerInitEngineGraphics())
            return false;
        LoadFirstLevel();
        // The pause state is the process's: an earlier shutdown in this process left it paused.
        SetPlayerPause(kPlayerRunning);
        // Drops whatever start-up and the pause change have sent, which leaves tests with the
        // messages their own actions cause.
        Broadcasts().clear();
        return true;
    }

    // One byte is enough where a test needs the file to exist and does not load it.
    void Touch(const std::string& name) { std::ofstream(folder / name) << "x"; }

    ManualClock clock;
    // Members outlive the destructor's body, so the folder is still there when ShutdownPlayer
    // writes the preferences into it.
    TemporaryFolder folder;
    // True from StartUp until shutdown. A test that calls ShutdownPlayer itself sets it back to
    // false, or the destructor would shut down a second time.
    bool running = false;
};

// WriteData is not called, so the folder is empty. The null managers and the unregistered
// TimeManager class show that the main data is looked for before anything is set up. As StartUp is
// not used either, the destructor skips the shutdown.
TEST_F(PlayerTest, DataFolderWithoutMainDataQuitsBeforeCreatingAnything)
{
    ConsoleCapture console;
    EXPECT_FALSE(PlayerInitEngineNoGraphics(folder.Path(), folder.Path()));
    EXPECT_EQ(console.Text(), "No mainData file was found, quitting player!\n");
    EXPECT_EQ(GetPersistentManagerPtr(), nullptr);
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    EXPECT_EQ(Object::FindClassInfo(TimeManager::kClassID), nullptr);
}

TEST_F(PlayerTest, StartsRunsFramesAndShutsDown)
{
    PlayerDataFolderOptions options;
    options.sceneObjects = {"Main Camera", "Home", "Lights"};
    WriteData(options);
    ConsoleCapture console;
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(console.Text(), "Initialize engine version: 4.5.0f6 (fd4616464986)\n");

    // The graphics settings slot is filled by the class at the top, loaded from the data like the
    // others.
    for (int slot : {kPlayerSettings, kInputManager, kGraphicsSettings, kTimeManager, kBuildSettings, kQualitySettings})
        EXPECT_NE(GetManagerFromTable(slot), nullptr) << slot;
    EXPECT_EQ(LoadedGameObjectNames(), (std::vector<std::string>{"Home", "Lights", "Main Camera"}));
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
    // The options name no levels, so this one level comes from the defaults of the data writer.
    EXPECT_EQ(GetLoadedLevelName(), "Home");
    EXPECT_EQ(GetLevelCount(), 1);
    EXPECT_NE(GetScreenManagerPtr(), nullptr);

    TimeManager& time = GetTimeManager();
    EXPECT_EQ(time.GetFrameCount(), 0);
    for (int frame = 0; frame < 5; ++frame)
    {
        clock.Advance(0.1);
        PlayerLoop();
    }
    EXPECT_EQ(time.GetFrameCount(), 5);
    // The clock moves 0.5 s over the five frames, yet game time reaches only 0.32: one frame
    // counts as the nominal 0.02, three take the clock's 0.1 and one adds nothing.
    EXPECT_NEAR(time.GetCurTime(), 0.02 + 3 * 0.1, 1e-6);

    // Gives the shutdown a changed value to store, which the last check reads back.
    GetQualitySettings().SetQualityLevel(1, false);
    ShutdownPlayer();
    running = false;
    EXPECT_EQ(GetPersistentManagerPtr(), nullptr);
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    EXPECT_EQ(GetManagerFromTable(kTimeManager), nullptr);
    EXPECT_EQ(Object::GetIDToPointerMap()->size(), 0u);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    EXPECT_EQ(Broadcasts(), std::vector<std::string>{"OnApplicationQuit"});
    // The preferences reached the disk.
    SetUserDefaultsPath(folder / "Preferences/PlayerPrefs");
    // The fallback of -1 would show a key that was not stored, so 1 has to be the level set before
    // the shutdown.
    EXPECT_EQ(PlayerPrefs::GetInt(kGraphicsQualityPreference, -1), 1);
}

TEST_F(PlayerTest, DelayedCallsAndEngineTimeRunThroughTheLoadedManagers)
{
    WriteData();
    ConsoleCapture console;
    ASSERT_TRUE(StartUp());
    // Every manager the player uses came from the data.
    EXPECT_FALSE(console.Contains("creating from code"));
    // Static because the scheduled lambda captures nothing, and cleared because a static keeps its
    // contents if the test is repeated in one process.
    static std::vector<std::string> calls;
    calls.clear();
    DelayedCallManager& delayed = GetDelayedCallManager();
    // The call has no delay and is bound to the time manager. It records the frame count, so "end
    // of frame 1" shows that it ran within the first loop, after the count had gone up.
    delayed.ScheduleCall([](Object*, void*) { calls.push_back("end of frame " + std::to_string(GetEngineFrameCount())); },
                         GetManagerFromTable(kTimeManager), 0.0f, nullptr, 0.0f, nullptr, DelayedCallManager::kEndOfFrame);
    clock.Advance(0.1);
    PlayerLoop();
    EXPECT_EQ(calls, std::vector<std::string>{"end of frame 1"});
    // A second frame must not run the call again: it was scheduled once, without repeating.
    PlayerLoop();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(GetCurrentEngineTime(), GetTimeManager().GetCurTime());
}

// Build settings belong to the managers that have no fallback. The error comes from the first
// initialisation step, and the exact comparison shows that not even the engine version line was
// printed before it.
TEST_F(PlayerTest, MissingEarlyManagerStopsStartUp)
{
    PlayerDataFolderOptions options;
    options.omittedManagers = {BuildSettings::kClassID};
    WriteData(options);
    ConsoleCapture console;
    EXPECT_FALSE(StartUp());
    EXPECT_EQ(console.Text(),
              "PlayerInitEngineNoGraphics settings: Could..... not preload global game manager #10   i=2\n");
}

// Unlike the build settings, a missing time manager does not stop the start: it is reported and
// then made from code.
TEST_F(PlayerTest, MissingLateManagerIsMadeFromCode)
{
    PlayerDataFolderOptions options;
    options.omittedManagers = {TimeManager::kClassID};
    WriteData(options);
    ConsoleCapture console;
    ASSERT_TRUE(StartUp());
    EXPECT_TRUE(console.Contains("Loading manager failed, creating from code 5\n"));
    ASSERT_NE(GetTimeManagerPtr(), nullptr);
    // Nothing was stored for this manager, so 0.02 is the default that the code gives it.
    EXPECT_FLOAT_EQ(GetTimeManager().GetFixedDeltaTime(), 0.02f);
}

TEST_F(PlayerTest, StoredSettingsAreRead)
{
    PlayerDataFolderOptions options;
    // Chosen to differ from the default of 0.02, so a match below proves that the value came from
    // the data.
    options.fixedTimestep = 0.05f;
    WriteData(options);
    ASSERT_TRUE(StartUp());
    EXPECT_FLOAT_EQ(GetTimeManager().GetFixedDeltaTime(), 0.05f);
    EXPECT_EQ(GetBuildSettings().m_Version, "4.5.0f6");
}

TEST_F(PlayerTest, LevelPathsResolveByIndexNameAndBundle)
{
    PlayerDataFolderOptions options;
    options.levels = {"Assets/Menu.varav", "Assets/Game.varav", "Assets/Levels/Extra.varav"};
    WriteData(options);
    // Index 0 lives in mainData and index n in level(n-1), so Extra at index 2 needs level1. Game
    // at index 1 would need level0, which does not exist, and therefore fails to resolve although
    // it is in the list.
    Touch("level1");
    ASSERT_TRUE(StartUp());

    struct Case
    {
        const char* name;
        int index;
        bool ok;
        const char* levelPath;
        const char* sharedAssets;
        int resolved;
    };
    // With an empty name the index decides, and with -1 the name does. Names match without regard
    // to case, folder or extension: "EXTRA" finds Assets/Levels/Extra.varav at index 2. Index 7
    // lies past the three levels. A failure gives empty paths and -1.
    const Case cases[] = {
        {"", 2, true, "level1", "sharedassets2.assets", 2},
        {"", 0, true, "mainData", "sharedassets0.assets", 0},
        {"EXTRA", -1, true, "level1", "sharedassets2.assets", 2},
        {"Game", -1, false, "", "", -1},
        {"", 7, false, "", "", -1},
        {"Nowhere", -1, false, "", "", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
        TestLogCapture log;
        const ResolvedLevelPaths paths = ResolveLevelPaths(c.name, c.index);
        EXPECT_EQ(paths.ok, c.ok);
        EXPECT_EQ(paths.levelPath, c.levelPath);
        EXPECT_EQ(paths.sharedAssetsPath, c.sharedAssets);
        EXPECT_EQ(paths.resolvedIndex, c.resolved);
        // A failure logs exactly one message, a success none.
        EXPECT_EQ(log.size(), c.ok ? 0u : 1u);
    }

    TestLogCapture log;
    EXPECT_FALSE(ResolveLevelPaths("", 7).ok);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.messages()[0],
              "Level '' (7) couldn't be loaded because it has not been added to the build settings.\n"
              "To add a level to the build settings use the menu File->Build Settings...");
    log.clear();
    EXPECT_FALSE(ResolveLevelPaths("Game", -1).ok);
    // The message carries 1, the index found for the name, and not the -1 that was passed in. The
    // name was known; its file was not there.
    EXPECT_NE(log.messages()[0].find("Level 'Game' (1) couldn't be loaded"), std::string::npos);

    // A level inside a loaded asset bundle goes by name, before the build settings.
    SerializedFileWriter bundleLevel("BuildPlayer-Menu");
    bundleLevel.AddObjectData(1, 4, std::vector<uint8_t>(4, 0));
    const std::vector<uint8_t> bytes = bundleLevel.Build();
    // The loader takes an array of non-const block pointers, hence the cast. The file is unloaded
    // at the end of the test while the vector still exists, so the pointer does not outlive its
    // bytes.
    uint8_t* blocks[1] = {const_cast<uint8_t*>(bytes.data())};
    ASSERT_TRUE(GetPersistentManager().LoadFileFromMemory("BuildPlayer-Menu", blocks, 0, bytes.size()));
    const ResolvedLevelPaths bundle = ResolveLevelPaths("Menu", -1);
    EXPECT_TRUE(bundle.ok);
    EXPECT_EQ(bundle.levelPath, "BuildPlayer-Menu");
    EXPECT_EQ(bundle.sharedAssetsPath, "BuildPlayer-Menu.sharedAssets");
    // A bundled level has no place in the build settings and so no index. Resolving it also has a
    // side effect: the name is stored in the level state as pending.
    EXPECT_EQ(bundle.resolvedIndex, -1);
    EXPECT_EQ(GetPlayerLevelState().m_PendingLevelName, "Menu");
    // By index the bundle is not consulted.
    EXPECT_EQ(ResolveLevelPaths("Menu", 0).levelPath, "mainData");
    GetPersistentManager().UnloadFile("BuildPlayer-Menu");
}

TEST_F(PlayerTest, LoadedLevelNameAndKeptObjects)
{
    PlayerDataFolderOptions options;
    options.levels = {"Assets/Menu.varav", "Assets/Game.varav"};
    WriteData(options);
    ASSERT_TRUE(StartUp());
    PlayerLevelState& level = GetPlayerLevelState();
    // The state is written directly, so the lookup is tested without loading a level. Index 1
    // gives the second entry of the list, and -1 gives an empty name.
    level.m_LoadedLevelIndex = 1;
    EXPECT_EQ(GetLoadedLevelName(), "Game");
    level.m_LoadedLevelIndex = -1;
    EXPECT_EQ(GetLoadedLevelName(), "");
    // With this flag set the stored name wins over the index, which is still -1 here.
    level.m_LoadedFromBundle = true;
    level.m_LoadedLevelName = "Menu";
    EXPECT_EQ(GetLoadedLevelName(), "Menu");

    Object* kept = GetManagerFromTable(kTimeManager);
    AddToDontDestroyOnLoadList(kept);
    AddToDontDestroyOnLoadList(kept);
    AddToDontDestroyOnLoadList(nullptr);
    // The list filters nothing: the same object twice gives two entries, and null is kept as
    // instance ID 0.
    EXPECT_EQ(level.m_DontDestroyOnLoad, (std::vector<int32_t>{kept->GetInstanceID(), kept->GetInstanceID(), 0}));
    // Index 3 is past the two levels, so the name comes out empty. If the reset left the bundle
    // flag set, the name would still be "Menu".
    ResetLevelState(3);
    EXPECT_TRUE(level.m_DontDestroyOnLoad.empty());
    EXPECT_EQ(GetLoadedLevelIndex(), 3);
    EXPECT_FALSE(level.m_LoadedFromBundle);
    EXPECT_EQ(GetLoadedLevelName(), "");
}

TEST_F(PlayerTest, PauseAndResume)
{
    // Before the build settings exist nothing changes.
    const int before = GetPlayerPauseState();
    // Asks for the opposite of the current state, whichever an earlier test left, so a call that
    // took effect would show.
    SetPlayerPause(before == kPlayerRunning ? kPlayerPaused : kPlayerRunning);
    EXPECT_EQ(GetPlayerPauseState(), before);
    EXPECT_TRUE(Broadcasts().empty());

    WriteData();
    ASSERT_TRUE(StartUp());
    static std::vector<bool> audio;
    audio.clear();
    GetPlayerServices().audioSetPause = [](bool paused) { audio.push_back(paused); };
    // Puts the cursor inside first, so that the pause has something to clear.
    GetScreenManager().SetCursorInside(true);

    PlayerPrefs::SetInt("paused", 7);
    SetPlayerPause(kPlayerPaused);
    // Pausing twice must count once: the lists below hold a single pause and a single resume, for
    // the broadcasts as well as for the audio.
    SetPlayerPause(kPlayerPaused);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    // The preferences reach the disk at the pause, not only at quit.
    {
        std::ifstream stored(GetUserDefaultsPath(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
        // Searches the raw file, since PlayerPrefs could answer from memory. The key is enough, so
        // the test does not depend on the file's format.
        EXPECT_NE(bytes.find("paused"), std::string::npos);
    }
    EXPECT_FALSE(GetScreenManager().GetCursorInside());
    EXPECT_FALSE(GetScreenManager().GetCursorLockAllowed());
    SetPlayerPause(kPlayerRunning);
    EXPECT_EQ(Broadcasts(), (std::vector<std::string>{"OnApplicationPause true", "OnApplicationPause false"}));
    EXPECT_EQ(audio, (std::vector<bool>{true, false}));

    // The frame after a resume advances by the nominal step, however long the pause was.
    PlayerLoop();
    // Ordinary frames run before the measurement, so the difference below is not taken from the
    // opening frames, which do not follow the clock.
    PlayerLoop();
    clock.Advance(0.05);
    PlayerLoop();
    const double timeBefore = GetTimeManager().GetCurTime();
    SetPlayerPause(kPlayerPaused);
    // A minute passes while paused. The difference below must still be 0.02, neither 60 nor zero.
    clock.Advance(60.0);
    SetPlayerPause(kPlayerRunning);
    PlayerLoop();
    EXPECT_NEAR(GetTimeManager().GetCurTime() - timeBefore, 0.02, 1e-9);
}

TEST_F(PlayerTest, RunInBackgroundResumesAPausedPlayer)
{
    WriteData();
    ASSERT_TRUE(StartUp());
    EXPECT_FALSE(GetRunInBackground());
    SetPlayerPause(kPlayerPaused);
    SetRunInBackground(true);
    EXPECT_TRUE(GetRunInBackground());
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    // Works one way only: switching it on resumes a paused player, switching it off does not pause
    // a running one.
    SetRunInBackground(false);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
}

TEST_F(PlayerTest, QuitGoesOnWhenAHandlerCancelsIt)
{
    WriteData();
    ASSERT_TRUE(StartUp());
    static int stops;
    stops = 0;
    GetPlayerServices().stopPreloadQueue = [] { ++stops; };
    // Cancels from inside the quit broadcast, as a script's handler could. The quit flag ends up
    // false, but the rest of the notification still happens: the preload queue is stopped once and
    // the cursor lock is no longer allowed.
    gOnQuitMessage = [] { GetInputManager().CancelQuitApplication(); };
    NotifyApplicationQuit();
    EXPECT_FALSE(GetInputManager().ShouldQuit());
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(GetScreenManager().GetCursorLockAllowed());

    // Without the handler the same call leaves the flag set, so it is the notification itself that
    // raises it.
    gOnQuitMessage = nullptr;
    NotifyApplicationQuit();
    EXPECT_TRUE(GetInputManager().ShouldQuit());
    ShutdownPlayer();
    running = false;
    EXPECT_EQ(Object::GetIDToPointerMap()->size(), 0u);
}

TEST_F(PlayerTest, TickRunsAFrameAndEndsTheProcessAfterAQuitRequest)
{
    // The worker threads do not survive a fork: the ending runs in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WriteData();
    ASSERT_TRUE(StartUp());
    // The tick returns 1 for a frame that ran and for one skipped by the pause; the frame count
    // tells them apart, staying at 1 while paused.
    EXPECT_EQ(PlayerLoopTick(), 1);
    EXPECT_EQ(GetTimeManager().GetFrameCount(), 1);
    SetPlayerPause(kPlayerPaused);
    EXPECT_EQ(PlayerLoopTick(), 1);
    EXPECT_EQ(GetTimeManager().GetFrameCount(), 1);
    SetPlayerPause(kPlayerRunning);

    GetInputManager().QuitApplication();
    // In the threadsafe style the child starts the test program afresh and repeats this test up to
    // here. The parent does not run the tick itself, so its player is still up and the destructor
    // shuts it down.
    EXPECT_EXIT(PlayerLoopTick(), ::testing::ExitedWithCode(0), "");
}

// Outside the test so that the handler, which captures nothing, can reach it.
std::vector<int> g_FramerateChanges;

TEST_F(PlayerTest, TargetFrameRateReachesTheShell)
{
    g_FramerateChanges.clear();
    SetAppDelegateFramerateChangeHandler([](int rate) { g_FramerateChanges.push_back(rate); });
    // 0 and -1 have to arrive unchanged too, neither clamped nor replaced by a default.
    for (int target : {30, 120, 0, -1})
    {
        SetTargetFrameRate(target);
        EXPECT_EQ(GetTargetFrameRate(), target);
    }
    SetAppDelegateFramerateChangeHandler(nullptr);
    // Comes after the handler is removed, so it cannot add to the list compared next.
    SetTargetFrameRate(-1);
    EXPECT_EQ(g_FramerateChanges, (std::vector<int>{30, 120, 0, -1}));
}
}
