/*
 * Runs PlayerLoop on a hand-moved clock and checks what it calls, in which order and how often.
 * Stages, module hooks, behaviours and the screen manager are replaced by recorders that append a
 * line to one shared list, which the tests compare whole or count by line. The fixture builds the
 * managers and behaviours; StartRecording then runs two frames before installing the recorders, so
 * a test's own first frame is the third. Tests act in the middle of a frame through gDuringUpdate.
 * The list, the hooks and the stages are process-wide, so the fixture resets them around each
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/ModuleHookTable.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Player/ManualClock.h"
#include "Tests/Runtime/Player/PlayerTestScope.h"

namespace
{
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

void Record(const std::string& what)
{
    Events().push_back(what);
}

// Run from inside the update of the behaviour named "behaviour". A plain function pointer, so the
// lambdas given to it cannot capture and reach the managers through their global getters.
void (*gDuringUpdate)() = nullptr;
}

// Records every per-frame pass it is called in.
class LoopBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(LoopBehaviour, Behaviour, 230)
public:
    LoopBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
    {
        // One node for each list: a behaviour sits in the update, fixed and late lists at the same
        // time, and a node can link into just one of them.
        node = BehaviourListNode{nullptr, nullptr, this};
        fixedNode = BehaviourListNode{nullptr, nullptr, this};
        lateNode = BehaviourListNode{nullptr, nullptr, this};
    }
    ~LoopBehaviour() override
    {
        // Unlinked before the memory goes, or a list would keep a node inside a destroyed object.
        node.RemoveFromList();
        fixedNode.RemoveFromList();
        lateNode.RemoveFromList();
    }
    void Update() override
    {
        Record(name + " update");
        // The second behaviour also gets Update in each frame; the name check keeps the action to
        // one run per frame.
        if (gDuringUpdate != nullptr && name == "behaviour")
            gDuringUpdate();
    }
    void FixedUpdate() override { Record(name + " fixed"); }
    void LateUpdate() override { Record(name + " late"); }

    std::string name;
    BehaviourListNode node;
    BehaviourListNode fixedNode;
    BehaviourListNode lateNode;
};

IMPLEMENT_OBJECT_CLASS(LoopBehaviour)
IMPLEMENT_OBJECT_SERIALIZE(LoopBehaviour)

namespace
{
// Records the call and takes the new size over, so that a test can see both when in the frame the
// change was applied and its result.
class RecordingScreenManager : public ScreenManager
{
public:
    bool SetResolution(int width, int height, bool fullscreen, int refreshRate) override
    {
        Record("SetResolution " + std::to_string(width) + " " + std::to_string(height) + " " +
               (fullscreen ? "true" : "false") + " " + std::to_string(refreshRate));
        m_Width = width;
        m_Height = height;
        m_IsFullscreen = fullscreen;
        return true;
    }
};

// Hooks take no argument, so the slot number is a template parameter: each slot gets a function of
// its own that knows its number.
template <int Slot>
void RecordHook()
{
    Record("hook " + std::to_string(Slot));
}

// The sequence 0 to N - 1 deduces Slots, and the fold assigns the matching RecordHook to each slot
// in turn.
template <int... Slots>
void FillHooks(std::integer_sequence<int, Slots...>)
{
    ((GetModuleHookTable().slots[Slots] = &RecordHook<Slots>), ...);
}

#define STAGE(NAME) [] { Record(NAME); }

PlayerLoopStages RecordingStages()
{
    // Starts with every stage empty. Stages with arguments record them too, so a wrong argument
    // fails the order test just as a wrong position does.
    PlayerLoopStages stages = {};
    stages.substanceWakeAndIntegrate = STAGE("substance");
    stages.updateWebStreams = STAGE("web streams");
    stages.updatePreloading = STAGE("preload");
    stages.advanceVisibilityFlags = STAGE("visibility");
    stages.releaseUnusedRenderTextures = [](int frames) { Record("release render textures " + std::to_string(frames)); };
    stages.releaseUnusedTextLayouts = STAGE("release text layouts");
    // The mask tells the calls of one frame apart: 4 near its start, 1 in each fixed step, 2 after
    // the updates and again after the late updates, 32 after the GUI repaint.
    stages.delayedCallUpdate = [](int mask) { Record("delayed " + std::to_string(mask)); };
    stages.deliverLatchedDisplayAndAdEvents = STAGE("latched events");
    stages.audioFixedUpdate = STAGE("audio fixed");
    stages.audioUpdate = STAGE("audio");
    stages.audioUpdateVideoTextures = STAGE("video textures");
    stages.imguiProcessInputEvents = STAGE("gui input");
    // Answers without leaving a line. Its 1 comes back as the first number of "mouse events 1 1".
    stages.imguiEventUsed = [] { return 1; };
    stages.sendMouseEvents = [](int used, int second) {
        Record("mouse events " + std::to_string(used) + " " + std::to_string(second));
    };
    stages.particlesStartUpdateJobs = STAGE("particles start");
    stages.updateLegacyParticleEmitters = STAGE("legacy emitters");
    stages.particlesFinishUpdateJobs = STAGE("particles finish");
    stages.finishSceneUpdatesBeforeRender = STAGE("finish scene");
    stages.updateAllSkinning = [](int a, int b) { Record("skinning " + std::to_string(a) + " " + std::to_string(b)); };
    stages.deliverQueuedMessages = STAGE("queued messages");
    stages.isInsideFrame = [] { return false; };
    stages.beginFrame = STAGE("begin frame");
    stages.renderOffscreenCameras = STAGE("offscreen cameras");
    stages.renderCameras = STAGE("cameras");
    stages.imguiSendRepaintEvent = STAGE("gui repaint");
    stages.endFrame = STAGE("end frame");
    stages.presentFrame = STAGE("present");
    stages.clearIntermediateRenderers = STAGE("clear intermediate");
    stages.clearInputEventQueue = STAGE("clear input events");
    stages.reloadAllShaders = STAGE("reload shaders");
    stages.deliverGameCenterResults = STAGE("game center");
    stages.resetFrameStats = STAGE("reset frame stats");
    return stages;
}

class PlayerLoopTest : public ::testing::Test
{
protected:
    PlayerLoopTest()
    {
        // The list outlives a test, so lines of the one before must go first.
        Events().clear();
        LoopBehaviour::RegisterClass();
        Object::InitializeClasses();
        CreateBehaviourManagers();
        scope.MakeAllPlayerManagers();
        time = GetTimeManagerPtr();
        input = GetInputManagerPtr();
        // The manual clock is already installed here, since members are constructed before this
        // body runs; time therefore starts from the test's clock.
        time->ResetTime();
        screen = new RecordingScreenManager();
        SetScreenManager(screen);

        behaviour = MakeBehaviour("behaviour");
        GetBehaviourManager().AddBehaviour(behaviour->node, 0);
        GetFixedBehaviourManager().AddBehaviour(behaviour->fixedNode, 0);
        GetLateBehaviourManager().AddBehaviour(behaviour->lateNode, 0);
        // Goes into the update manager's list alone, so its single line, "update manager update",
        // marks where that separate pass falls in the frame.
        LoopBehaviour* managed = MakeBehaviour("update manager");
        GetUpdateManager().AddBehaviour(managed->node, 0);
    }
    ~PlayerLoopTest() override
    {
        // These are globals: left set, a later test would run this one's action, hooks and stages.
        gDuringUpdate = nullptr;
        GetModuleHookTable() = ModuleHookTable{};
        GetPlayerLoopStages() = PlayerLoopStages{};
        SetScreenManager(nullptr);
        DestroyBehaviourManagers();
    }

    LoopBehaviour* MakeBehaviour(const char* name)
    {
        LoopBehaviour* b = ProduceObject<LoopBehaviour>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(b);
        b->name = name;
        return b;
    }

    // Past the skip and the nominal frame, with every stage and hook recording.
    void StartRecording()
    {
        PlayerLoop();
        PlayerLoop();
        GetPlayerLoopStages() = RecordingStages();
        FillHooks(std::make_integer_sequence<int, kModuleHookSlotCount>());
        // The behaviours record during the two warm-up frames as well, before any stage or hook
        // does.
        Events().clear();
    }

    int Count(const std::string& what) const
    {
        // Whole lines are compared, so counting "hook 1" does not take in "hook 13".
        int n = 0;
        for (const std::string& e : Events())
            n += e == what;
        return n;
    }

    // Declared before scope, so it is destroyed after it: the platform clock is given back once
    // the scope is gone.
    ManualClock clock;
    PlayerTestScope scope;
    TimeManager* time = nullptr;
    InputManager* input = nullptr;
    RecordingScreenManager* screen = nullptr;
    LoopBehaviour* behaviour = nullptr;
};

TEST_F(PlayerLoopTest, OneFrameRunsEveryStageAndHookInOrder)
{
    StartRecording();
    // Three fixed steps are due: the fixed clock stands at 0.02 and the frame moves to 0.085.
    clock.Advance(0.065);
    // Both requests are made in the update but applied near the frame's end, after "clear
    // intermediate". The later one wins for fullscreen, so the 1 becomes "false" in the expected
    // line.
    gDuringUpdate = [] {
        GetScreenManager().RequestResolution(640, 480, 1, 60);
        GetScreenManager().RequestFullscreen(0);
    };
    PlayerLoop();

    std::vector<std::string> expected = {
        "substance", "hook 17", "web streams", "preload", "visibility", "release render textures 15",
        "release text layouts", "hook 16", "delayed 4", "latched events"};
    // With a 0.02 step the fixed clock goes to 0.04, 0.06 and 0.08; the next, 0.10, lies past
    // 0.085. Hook 8 runs once, ahead of the first step, and not again for the others.
    for (int step = 0; step < 3; ++step)
    {
        if (step == 0)
            expected.push_back("hook 8");
        for (const char* e : {"audio fixed", "behaviour fixed", "hook 3", "hook 13", "hook 4", "hook 10", "hook 0",
                              "delayed 1"})
            expected.push_back(e);
    }
    for (const char* e :
         {"hook 5", "hook 9", "gui input", "mouse events 1 1", "hook 11", "behaviour update", "delayed 2", "hook 2",
          "hook 13", "hook 1", "particles start", "behaviour late", "delayed 2", "audio", "legacy emitters", "hook 7",
          "particles finish", "finish scene", "skinning 1 0", "queued messages", "update manager update",
          "video textures", "hook 14", "begin frame", "offscreen cameras", "cameras", "hook 15", "gui repaint",
          "delayed 32", "end frame", "present", "clear intermediate", "SetResolution 640 480 false 60",
          "clear input events", "reload shaders", "game center", "reset frame stats"})
        expected.push_back(e);
    // The whole list is compared, so a missing, extra or swapped call fails.
    EXPECT_EQ(Events(), expected);
    EXPECT_EQ(screen->GetWidth(), 640);
    // Back at -1, meaning no request is pending; otherwise the change would be applied again in
    // the next frame.
    EXPECT_EQ(screen->GetRequestedWidth(), -1);
    EXPECT_EQ(screen->GetRequestedFullscreen(), -1);
}

TEST_F(PlayerLoopTest, TimeIsUpdatedBeforeTheFrameStartHookAndInputBeforeTheFirstDelayedCalls)
{
    StartRecording();
    input->SetJoystickAxisValue(1, 0, 1.0f);
    GetModuleHookTable().slots[kFrameStartHook] = [] { Record("frame " + std::to_string(GetTimeManager().GetFrameCount())); };
    GetModuleHookTable().slots[kCanvasScreenUpdate] = [] {
        Record("axis " + std::to_string(static_cast<int>(GetInputManager().GetAxis("Horizontal"))));
    };
    // Mask 4 is the frame's first delayed call; the later masks are left out so that one line
    // comes from here.
    GetPlayerLoopStages().delayedCallUpdate = [](int mask) {
        if (mask == 4)
            Record("axis " + std::to_string(static_cast<int>(GetInputManager().GetAxis("Horizontal"))));
    };
    clock.Advance(0.01);
    PlayerLoop();
    // Frame 3 follows the two warm-up frames. The axis still reads 0 in the canvas hook although
    // the joystick value was set before the frame, and 1 once the input update has run. The cast
    // to int would turn a partly moved axis into 0.
    const std::vector<std::string> expected = {"frame 3", "axis 0", "axis 1"};
    std::vector<std::string> seen;
    for (const std::string& e : Events())
        if (e.rfind("frame ", 0) == 0 || e.rfind("axis ", 0) == 0)
            seen.push_back(e);
    EXPECT_EQ(seen, expected);
}

TEST_F(PlayerLoopTest, LongStallRunsAtMostSeventeenFixedSteps)
{
    StartRecording();
    // The frame moves by 1/3 s at most: from 0.02 to about 0.353, which holds the steps 0.04 to
    // 0.34, sixteen of them.
    clock.Advance(2.0);
    PlayerLoop();
    EXPECT_EQ(Count("delayed 1"), 16);
    EXPECT_EQ(Count("hook 8"), 1);
    // The remainder of the 1/3 s step is carried into the next frame.
    Events().clear();
    clock.Advance(2.0);
    PlayerLoop();
    // From about 0.353 to 0.687 the steps run from 0.36 to 0.68: seventeen, one more thanks to the
    // carried part.
    EXPECT_EQ(Count("delayed 1"), 17);
}

TEST_F(PlayerLoopTest, ZeroTimeScaleStillRendersButRunsNoFixedStep)
{
    StartRecording();
    time->SetTimeScale(0.0f);
    for (int frame = 0; frame < 3; ++frame)
    {
        Events().clear();
        // More than two fixed steps of real time, yet none falls due, because scaled time stands
        // still. Hook 6, absent from the full frame's list, is expected once in such a frame.
        clock.Advance(0.05);
        PlayerLoop();
        EXPECT_EQ(Count("hook 6"), 1);
        EXPECT_EQ(Count("delayed 1"), 0);
        EXPECT_EQ(Count("behaviour fixed"), 0);
        EXPECT_EQ(Count("present"), 1);
        EXPECT_EQ(Count("behaviour update"), 1);
    }
}

TEST_F(PlayerLoopTest, MouseEventsOnlyWhenTheBuildUsesThem)
{
    StartRecording();
    GetBuildSettings().usesOnMouseEvents = false;
    PlayerLoop();
    EXPECT_EQ(Count("mouse events 1 1"), 0);
    GetBuildSettings().usesOnMouseEvents = true;
    // The answer 0 changes the recorded line, so the count below cannot pick up a line from the
    // frame before.
    GetPlayerLoopStages().imguiEventUsed = [] { return 0; };
    PlayerLoop();
    EXPECT_EQ(Count("mouse events 0 1"), 1);
}

TEST_F(PlayerLoopTest, ReentryIsRefusedWithoutRunningAnyStage)
{
    StartRecording();
    gDuringUpdate = [] {
        // Taken after this update's own line was recorded; the size is compared before the result
        // is recorded, so neither line disturbs the check.
        const size_t before = Events().size();
        PlayerLoop();
        Record(Events().size() == before ? "inner ran nothing" : "inner ran");
    };
    TestLogCapture log;
    PlayerLoop();
    EXPECT_EQ(Count("inner ran nothing"), 1);
    EXPECT_EQ(Count("present"), 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.messages()[0], "PlayerLoop called recursively!");
    // The refused inner call must not leave the loop marked as running after the outer one
    // returns.
    EXPECT_FALSE(IsInsidePlayerLoop());
}

TEST_F(PlayerLoopTest, EmptyHooksAndStagesAreSkipped)
{
    PlayerLoop();
    PlayerLoop();
    GetPlayerLoopStages() = PlayerLoopStages{};
    GetModuleHookTable().slots[kPhysicsFixedUpdate] = RecordHook<4>;
    Events().clear();
    clock.Advance(0.03);
    const uint32_t framesBefore = GetGlobalFrameCounter();
    PlayerLoop();
    EXPECT_EQ(GetGlobalFrameCounter(), framesBefore + 1);
    // Ties the hook to the fixed steps without fixing their number; the next check keeps 0 == 0
    // from passing.
    EXPECT_EQ(Count("hook 4"), Count("behaviour fixed"));
    EXPECT_GE(Count("hook 4"), 1);
    EXPECT_EQ(Count("behaviour update"), 1);
}

TEST_F(PlayerLoopTest, TextFieldTakingTheKeyboardClearsInput)
{
    StartRecording();
    // The flag turns on in the middle of the frame, after the key was pressed; that change from
    // off to on is what drops the keys.
    gDuringUpdate = [] { GetInputManager().SetTextFieldInput(true); };
    input->SetKeyState(KeyNameToKeyCode("a"), true);
    PlayerLoop();
    EXPECT_FALSE(input->GetKey(KeyNameToKeyCode("a")));

    // Already taking it at the start of the frame: keys stay.
    gDuringUpdate = nullptr;
    input->SetKeyState(KeyNameToKeyCode("a"), true);
    PlayerLoop();
    EXPECT_TRUE(input->GetKey(KeyNameToKeyCode("a")));
}

TEST_F(PlayerLoopTest, PointerInsideTheScreenBoundsInclusive)
{
    screen->SetSize(100, 50);
    struct Case
    {
        float x, y;
        bool inside;
    };
    // Both edges count as inside: 0 and the full width or height pass, half a pixel beyond does
    // not.
    const Case cases[] = {{0, 0, true}, {100, 50, true}, {50, 25, true}, {-0.5f, 10, false}, {100.5f, 10, false},
                          {10, 51, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        input->SetMousePosition(Vector2f(c.x, c.y));
        PlayerLoop();
        EXPECT_EQ(screen->GetCursorInside(), c.inside);
    }
}
}
