/*
 * Runs one frame of the player as a fixed sequence: time, input, the fixed steps, the update and
 * late update passes, rendering, presenting and the end-of-frame clean-up. Work of other modules
 * is reached through the stage pointers in gStages and the module hook table, and an unfilled
 * entry is skipped. The order carries the data: later stages work on what earlier ones left, so
 * moving a call changes what it sees. Time spent in scripts, rendering and device work is marked
 * by scopes between BeginFrameStageTimes and EndFrameStageTimes.
 */
#include "Runtime/Player/PlayerLoop.h"

#include <cmath>

#include "Runtime/Core/Behaviours/BehaviourManager.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/FrameStageTimes.h"
#include "Runtime/Player/ModuleHookTable.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"

namespace
{
PlayerLoopStages gStages = {};
bool gInsideLoop = false;
// Raised near the end of PlayerLoop, so the stages of the first frame still read 0.
uint32_t gGlobalFrameCounter = 0;

// Delayed-call phases, in the order the frame runs them.
enum
{
    kBeforeFixedStepsMask = 4,
    kAfterFixedStepMask = 1,
    // Runs twice a frame: after the update pass and again after the late update pass.
    kAfterUpdateMask = 2,
    kEndOfFrameMask = 32
};

enum
{
    kRenderTextureUnusedFrames = 15
};

// Args is deduced from the stage and from the arguments, and both must agree exactly; hence the
// cast to int where an enum constant is passed.
template <class... Args>
inline void Run(void (*stage)(Args...), Args... args)
{
    if (stage != nullptr)
        stage(args...);
}

void RunDelayedCalls(int mask)
{
    FrameStageScope scripts(kFrameStageScripts);
    RunDelayedCallPass(mask);
}

void RunBehaviourPass(BaseBehaviourManager& manager)
{
    FrameStageScope scripts(kFrameStageScripts);
    manager.RunPass();
}

// The frame's device work outside the cameras: starting, ending and presenting the frame.
template <class... Args>
inline void RunDeviceStage(void (*stage)(Args...), Args... args)
{
    FrameStageScope device(kFrameStageDevice);
    Run(stage, args...);
}

void NetworkFrameUpdate()
{
    for (int slot : {kNetworkManager, kMasterServerInterface})
        if (GameManager* manager = static_cast<GameManager*>(GetManagerFromTable(slot)))
            manager->NetworkFrameUpdate();
}
}

// A filled stage replaces the delayed call manager for the pass; with neither present nothing
// runs. Unlike RunDelayedCalls, this does not mark the time as script time.
void RunDelayedCallPass(int mask)
{
    if (gStages.delayedCallUpdate != nullptr)
        gStages.delayedCallUpdate(mask);
    else if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->Update(mask);
}

PlayerLoopStages& GetPlayerLoopStages()
{
    return gStages;
}

uint32_t GetGlobalFrameCounter()
{
    return gGlobalFrameCounter;
}

void SetGlobalFrameCounterForTests(uint32_t frame)
{
    gGlobalFrameCounter = frame;
}

bool IsInsidePlayerLoop()
{
    return gInsideLoop;
}

// Begins a device frame unless isInsideFrame reports one already open. It does not end or present
// the frame; PlayerLoop does both afterwards.
void PlayerRenderFrame()
{
    if (gStages.beginFrame != nullptr && (gStages.isInsideFrame == nullptr || !gStages.isInsideFrame()))
        RunDeviceStage(gStages.beginFrame);
    FrameStageScope rendering(kFrameStageRendering);
    Run(gStages.renderOffscreenCameras);
    Run(gStages.renderCameras);
    CallModuleHook(kCanvasOverlayPass);
    FrameStageScope scripts(kFrameStageScripts);
    Run(gStages.imguiSendRepaintEvent);
}

void PlayerLoop()
{
    // The early return leaves the flag set, because it belongs to the outer call, which is still
    // running.
    if (gInsideLoop)
    {
        ErrorString("PlayerLoop called recursively!");
        return;
    }
    gInsideLoop = true;
    BeginFrameStageTimes();

    TimeManager* time = GetTimeManagerPtr();
    InputManager* input = GetInputManagerPtr();

    Run(gStages.substanceWakeAndIntegrate);
    UpdatePointerInsideScreen();
    if (time != nullptr)
        time->Update();
    CallModuleHook(kFrameStartHook);

    Run(gStages.updateWebStreams);
    Run(gStages.updatePreloading);
    Run(gStages.advanceVisibilityFlags);
    Run(gStages.releaseUnusedRenderTextures, static_cast<int>(kRenderTextureUnusedFrames));
    Run(gStages.releaseUnusedTextLayouts);
    CallModuleHook(kCanvasScreenUpdate);

    if (input != nullptr)
        input->ProcessInput();
    RunDelayedCalls(kBeforeFixedStepsMask);

    // A scale smaller than 1e-6 in size counts as zero: 0 and 1e-7 call the hook, 0.01 does not.
    if (time != nullptr && std::fabs(time->GetTimeScale()) < 1e-6f)
        CallModuleHook(kPhysicsSimulateZeroTime);
    Run(gStages.deliverLatchedDisplayAndAdEvents);

    int steps = 0;
    // Runs as many steps as the time manager grants. With three due, the hook for the first step
    // runs once and the rest three times; with none due, or without a time manager, the body is
    // skipped.
    while (time != nullptr && time->StepFixedTime())
    {
        if (steps == 0)
            CallModuleHook(kPhysicsBeforeFirstFixedStep);
        Run(gStages.audioFixedUpdate);
        RunBehaviourPass(GetFixedBehaviourManager());
        CallModuleHook(kAnimatorFixedUpdateFirstPass);
        CallModuleHook(kLegacyAnimationUpdate);
        CallModuleHook(kPhysicsFixedUpdate);
        CallModuleHook(kPhysics2DFixedUpdate);
        CallModuleHook(kAnimatorFixedUpdateSecondPass);
        RunDelayedCalls(kAfterFixedStepMask);
        ++steps;
    }

    CallModuleHook(kPhysicsInterpolate);
    CallModuleHook(kPhysics2DInterpolate);

    // Read before the GUI handles its events, so that the check near the frame's end can tell a
    // field that took the keyboard in this frame from one that already had it.
    const bool textFieldInputBefore = input != nullptr && input->GetTextFieldInput();
    Run(gStages.imguiProcessInputEvents);

    const BuildSettings* build = GetBuildSettingsIfLoaded();
    if (build != nullptr && build->usesOnMouseEvents && gStages.sendMouseEvents != nullptr)
    {
        // Any nonzero answer is passed on as 1; a missing stage counts as an unused event.
        const int eventUsed = gStages.imguiEventUsed != nullptr && gStages.imguiEventUsed() != 0 ? 1 : 0;
        FrameStageScope scripts(kFrameStageScripts);
        gStages.sendMouseEvents(eventUsed, 1);
    }

    CallModuleHook(kNavMeshUpdate);
    RunBehaviourPass(GetBehaviourManager());
    RunDelayedCalls(kAfterUpdateMask);

    CallModuleHook(kAnimatorUpdateFirstPass);
    // Legacy animation also runs in each fixed step, so this hook can be called several times in
    // one frame.
    CallModuleHook(kLegacyAnimationUpdate);
    CallModuleHook(kAnimatorUpdateSecondPass);

    NetworkFrameUpdate();
    Run(gStages.particlesStartUpdateJobs);
    // Comes after the animation hooks, so late behaviours see the poses of this frame.
    RunBehaviourPass(GetLateBehaviourManager());
    RunDelayedCalls(kAfterUpdateMask);

    Run(gStages.audioUpdate);
    Run(gStages.updateLegacyParticleEmitters);
    CallModuleHook(kPhysicsUpdateCloth);
    Run(gStages.particlesFinishUpdateJobs);
    Run(gStages.finishSceneUpdatesBeforeRender);
    Run(gStages.updateAllSkinning, 1, 0);
    {
        FrameStageScope scripts(kFrameStageScripts);
        Run(gStages.deliverQueuedMessages);
        GetUpdateManager().RunPass();
    }
    Run(gStages.audioUpdateVideoTextures);
    CallModuleHook(kCanvasCameraPass);

    PlayerRenderFrame();
    // Runs after the cameras have drawn but before the device frame is ended and presented.
    RunDelayedCalls(kEndOfFrameMask);
    RunDeviceStage(gStages.endFrame);
    RunDeviceStage(gStages.presentFrame);

    // A resolution change takes effect only after the frame was presented.
    Run(gStages.clearIntermediateRenderers);
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->ApplyRequests();
    // Input is closed only now, after the update, late update and end-of-frame calls have had
    // their chance to read it.
    if (input != nullptr)
        input->EndFrame();
    Run(gStages.clearInputEventQueue);
    // A refused recursive call never gets here, so it does not count as a frame.
    ++gGlobalFrameCounter;
    Run(gStages.reloadAllShaders);
    // Keys typed into a field that took the keyboard during this frame must not drive the axes.
    if (input != nullptr && !textFieldInputBefore && input->GetTextFieldInput())
        input->ResetInputState();
    GetMemoryManager().FrameMaintenance(false);
    Run(gStages.deliverGameCenterResults);

    // The device's counts are the frame's until the stage below clears them.
    NoteFrameStageDrawCounts();
    Run(gStages.resetFrameStats);
    EndFrameStageTimes();
    gInsideLoop = false;
}
