// Scripts drive a running player through the Application class: quitting, level loads through the
// preload queue, the log callback and screenshots. The runtime and one player on a data folder with
// the real engine assembly and the test scripts start once for the program; each test leaves the
// player running on whichever level it loaded last.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "Classes/Host/DisplayLink.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Misc/AsyncOperation.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/Bindings/AsyncOperationBindings.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Mono/ScriptingClassRegistration.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Player/Screenshot.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingCaseFolder.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Player/ManualClock.h"
#include "Tools/PlayerDataFolder/PlayerDataFolder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// The rendering module's settings manager, empty, so that the data's slot 6 loads.
class ApplicationTestGraphicsSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ApplicationTestGraphicsSettings, GlobalGameManager, 30)
public:
    ApplicationTestGraphicsSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
};

IMPLEMENT_OBJECT_SERIALIZE(ApplicationTestGraphicsSettings)
Object* ApplicationTestGraphicsSettings::Produce(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceObject<ApplicationTestGraphicsSettings>(label, mode);
}
void ApplicationTestGraphicsSettings::RegisterClass()
{
    if (Object::FindClassInfo(Super::GetClassIDStatic()) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::GetClassIDStatic(), "GraphicsSettings",
                          sizeof(ApplicationTestGraphicsSettings), &ApplicationTestGraphicsSettings::Produce, false);
}

namespace
{
// Set while a test expects the process to go on; an exit meanwhile fails the program.
bool gExitForbidden = false;

void RegisterClasses()
{
    InstallPlayerClassRecords();
    InstallScriptingClassRecords();
    RegisterClassCallbacks(ApplicationTestGraphicsSettings::kClassID, &ApplicationTestGraphicsSettings::RegisterClass,
                           nullptr, nullptr, nullptr);
}

// The runtime comes up before the player and goes after it.
const auto* gRuntime = ::testing::AddGlobalTestEnvironment(
    new ScriptingTestRuntime({.name = "application", .managedFolder = "Managed"}));

const bool gExitGuard = [] {
    std::atexit([] {
        if (gExitForbidden)
            _exit(3);
    });
    return true;
}();

Varav::GameObject& MakeGameObject(const char* name)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform =
        static_cast<Transform*>(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    gameObject->Activate();
    return *gameObject;
}

// The instance ID of the level's root object; 0 when it is not loaded.
int32_t RoomsRootID()
{
    std::vector<Object*> all;
    Object::FindAllDerivedObjectPointers(Varav::GameObject::GetClassIDStatic(), &all, false);
    for (Object* object : all)
        if (std::string(object->GetName()) == "Rooms Root")
            return object->GetInstanceID();
    return 0;
}

bool HasGameObject(const char* name)
{
    std::vector<Object*> all;
    Object::FindAllDerivedObjectPointers(Varav::GameObject::GetClassIDStatic(), &all, false);
    for (Object* object : all)
        if (std::string(object->GetName()) == name)
            return true;
    return false;
}

// Build index 1, "Rooms", is the file "level0" with one root object.
void WriteData(const std::string& folder)
{
    InitializeEngine();
    GetMessageRegistry().Initialize();
    PlayerDataFolderOptions options;
    options.levels = {"Assets/Scenes/Home.varav", "Assets/Scenes/Rooms.varav"};
    // No demo behaviour: its script asset, unused once the first scene is gone, would be swept.
    options.demoScriptClass.clear();
    ASSERT_TRUE(WritePlayerDataFolder(folder, options));
    DataFolderWriter writer;
    Varav::GameObject& root = MakeGameObject("Rooms Root");
    writer.AddObject("level0", 1, root);
    writer.AddObject("level0", 2, *root.FindComponentExact(Transform::kClassID));
    ASSERT_TRUE(writer.WriteAll(folder));
    DeleteObject(&root);
    CleanupEngine();
}

std::unique_ptr<ManualClock> gClock;
MonoClass* gScript = nullptr;
bool gPlayerRunning = false;

// One player for the whole program: the runtime replaces its assemblies only once per process.
class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(ScriptingRuntimeStarted());
        const std::string folder = ScriptingTestRoot() + "/Data";
        MakeScriptingCaseFolder(folder, RealEngineWithScripts("VARAV_APPLICATION_MANAGED_DIR"));
        gClock = std::make_unique<ManualClock>();
        Object::StaticInitialize();
        InitializeComponentRules();
        SetHostClassRegistration(&RegisterClasses);
        GetPlayerServices() = PlayerServices{};
        InstallPreloadQueueIntoPlayer();
        WriteData(folder);
        // The scripting manager in the data loads the assemblies of Managed/.
        {
            QuietConsole quiet;
            gPlayerRunning = PlayerInitEngineNoGraphics(folder, folder) && PlayerInitEngineGraphics();
            if (gPlayerRunning)
                LoadFirstLevel();
        }
        ASSERT_TRUE(gPlayerRunning);
        gScript = GetMonoManager().GetScriptClass("ApplicationScript", "", "Scripts.dll");
    }
    void TearDown() override
    {
        {
            QuietConsole quiet;
            if (gPlayerRunning)
                ShutdownPlayer();
        }
        GetPlayerServices() = PlayerServices{};
        GetPlayerLoopStages().updatePreloading = nullptr;
        SetHostClassRegistration(nullptr);
        CleanupComponentRules();
        Object::StaticDestroy();
        ClearBaseDirectory();
        gClock.reset();
    }
};

const auto* gPlayer = ::testing::AddGlobalTestEnvironment(new Environment);

class ApplicationBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gPlayerRunning);
        ASSERT_NE(gScript, nullptr);
        gExitForbidden = true;
    }
    void TearDown() override { gExitForbidden = false; }

    MonoObject* Call(const char* method, void** arguments = nullptr, int count = 0)
    {
        return CallStatic(gScript, method, arguments, count);
    }

    bool CallBool(const char* method) { return *static_cast<mono_bool*>(mono_object_unbox(Call(method))) != 0; }

    std::string Logs()
    {
        MonoString* text = reinterpret_cast<MonoString*>(Call("Logs"));
        char* utf8 = mono_string_to_utf8(text);
        std::string logs = utf8;
        mono_free(utf8);
        return logs;
    }

    // Frames until the condition holds; false after five seconds.
    template <class Condition>
    bool FramesUntil(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition() && std::chrono::steady_clock::now() < deadline)
        {
            gClock->Advance(0.02);
            PlayerLoop();
        }
        return condition();
    }
    bool FramesUntilDone(AsyncOperation& operation)
    {
        return FramesUntil([&] { return operation.IsDone(); });
    }
};

TEST_F(ApplicationBindingsTest, QuitThenCancelInTheSameFrameKeepsThePlayerRunning)
{
    Call("QuitAndCancel");
    EXPECT_FALSE(GetInputManager().ShouldQuit());
    // The shell's tick would end the process here if the request had stood.
    EXPECT_EQ(PlayerLoopTick(), 1);
    EXPECT_EQ(PlayerLoopTick(), 1);

    Call("QuitOnly");
    EXPECT_TRUE(GetInputManager().ShouldQuit());
    GetInputManager().CancelQuitApplication();
}

TEST_F(ApplicationBindingsTest, AsynchronousLoadCompletesInLaterFrames)
{
    const int32_t before = RoomsRootID();
    MonoString* name = NewManagedString("Rooms");
    mono_bool allow = 1;
    void* arguments[] = {name, &allow};
    MonoObject* handle = Call("LoadAsync", arguments, 2);
    ASSERT_NE(handle, nullptr);
    AsyncOperation* operation = GetAsyncOperationOfManagedObject(handle);
    ASSERT_NE(operation, nullptr);
    EXPECT_TRUE(CallBool("IsLoadingLevel"));

    ASSERT_TRUE(FramesUntilDone(*operation));
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_EQ(GetLoadedLevelIndex(), 1);
    EXPECT_EQ(GetLoadedLevelName(), "Rooms");
    EXPECT_NE(RoomsRootID(), 0);
    EXPECT_NE(RoomsRootID(), before);
    EXPECT_FALSE(HasGameObject("Home"));
    // The loading thread may still be leaving its step when the operation reports done.
    EXPECT_TRUE(FramesUntil([&] { return !CallBool("IsLoadingLevel"); }));
}

TEST_F(ApplicationBindingsTest, RefusedSceneActivationHoldsTheLoadUntilAllowed)
{
    // Back to the first level, so that the held load has a scene to leave alone.
    int home = 0;
    void* homeArguments[] = {&home};
    Call("LoadNow", homeArguments, 1);
    PlayerLoop();
    ASSERT_EQ(GetLoadedLevelIndex(), 0);

    MonoString* name = NewManagedString("Rooms");
    mono_bool allow = 0;
    void* arguments[] = {name, &allow};
    MonoObject* handle = Call("LoadAsync", arguments, 2);
    ASSERT_NE(handle, nullptr);
    AsyncOperation* operation = GetAsyncOperationOfManagedObject(handle);
    ASSERT_TRUE(FramesUntil([&] { return operation->GetProgress() >= 0.9f; }));
    for (int frame = 0; frame < 10; ++frame)
        PlayerLoop();
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
    EXPECT_TRUE(HasGameObject("Home"));

    operation->SetAllowSceneActivation(true);
    ASSERT_TRUE(FramesUntilDone(*operation));
    EXPECT_EQ(GetLoadedLevelIndex(), 1);
    EXPECT_FALSE(HasGameObject("Home"));
}

TEST_F(ApplicationBindingsTest, ImmediateLoadTakesEffectInTheNextFrame)
{
    const int32_t before = RoomsRootID();
    int index = 1;
    void* arguments[] = {&index};
    Call("LoadNow", arguments, 1);
    EXPECT_EQ(RoomsRootID(), before);
    PlayerLoop();
    EXPECT_EQ(GetLoadedLevelIndex(), 1);
    EXPECT_NE(RoomsRootID(), 0);
    EXPECT_NE(RoomsRootID(), before);
    EXPECT_FALSE(IsLoadingLevel());
}

TEST_F(ApplicationBindingsTest, ThreadedLogCallbackGetsWorkerEntriesOnTheMainThread)
{
    Call("RegisterThreaded");
    LogString("from main");
    // The worker is not known to the runtime: its entry waits for the frame.
    std::thread([] { LogString("from worker"); }).join();
    EXPECT_EQ(Logs(), "from main|3");
    PlayerLoop();
    EXPECT_EQ(Logs(), "from main|3;from worker|3");

    // A plain registration replaces the threaded one; worker entries no longer reach scripts.
    Call("RegisterPlain");
    std::thread([] { LogString("ignored worker"); }).join();
    PlayerLoop();
    ErrorString("plain main");
    EXPECT_EQ(Logs(), "plain main|0");

    Call("Unregister");
    LogString("after");
    EXPECT_EQ(Logs(), "plain main|0");
}

TEST_F(ApplicationBindingsTest, ScreenshotRequestsAreStoredWithClampedFactors)
{
    const std::pair<int, int> cases[] = {{40, 16}, {-3, 0}, {2, 2}};
    for (const auto& [asked, stored] : cases)
    {
        MonoString* name = NewManagedString("shot.png");
        int factor = asked;
        void* arguments[] = {name, &factor};
        Call("Capture", arguments, 2);
        EXPECT_EQ(GetPendingScreenshotSizeFactor(), stored) << asked;
        const std::string path = GetPendingScreenshotPath();
        EXPECT_EQ(path.substr(path.size() - std::string("/shot.png").size()), "/shot.png");
    }
}
}
