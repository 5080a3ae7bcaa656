#pragma once
// One frame of the engine, run by the shell once per display tick on the main thread while the
// player is not paused. The order of the stages is fixed here; stages that belong to other
// subsystems (streaming, preloading, rendering, GUI, particles, skinning, audio, messages, the
// delayed calls' stand-ins) are reached through PlayerLoopStages, which each subsystem fills when it starts,
// and a stage that is not filled is skipped. The time, input and screen managers, the behaviour
// passes and the module hooks are called directly.

#include <cstdint>

struct PlayerLoopStages
{
    void (*substanceWakeAndIntegrate)();
    void (*updateWebStreams)();
    void (*updatePreloading)();
    void (*advanceVisibilityFlags)();
    // Releases pool textures unused for that many frames.
    void (*releaseUnusedRenderTextures)(int frames);
    void (*releaseUnusedTextLayouts)();
    // In place of the delayed-call manager's pass, when set.
    void (*delayedCallUpdate)(int mask);
    void (*deliverLatchedDisplayAndAdEvents)();
    void (*audioFixedUpdate)();
    void (*audioUpdate)();
    void (*audioUpdateVideoTextures)();
    void (*imguiProcessInputEvents)();
    // Whether the last dispatched GUI event was used (0 or 1).
    int (*imguiEventUsed)();
    // The managed mouse-event dispatch; exceptions it raises are the callee's to discard.
    void (*sendMouseEvents)(int eventUsed, int unused);
    void (*particlesStartUpdateJobs)();
    void (*updateLegacyParticleEmitters)();
    void (*particlesFinishUpdateJobs)();
    void (*finishSceneUpdatesBeforeRender)();
    void (*updateAllSkinning)(int, int);
    void (*deliverQueuedMessages)();
    bool (*isInsideFrame)();
    void (*beginFrame)();
    void (*renderOffscreenCameras)();
    void (*renderCameras)();
    void (*imguiSendRepaintEvent)();
    void (*endFrame)();
    void (*presentFrame)();
    void (*clearIntermediateRenderers)();
    void (*clearInputEventQueue)();
    void (*reloadAllShaders)();
    void (*deliverGameCenterResults)();
    void (*resetFrameStats)();
};

PlayerLoopStages& GetPlayerLoopStages();

void PlayerLoop();
void PlayerRenderFrame();
// One pass of the delayed calls whose mode meets the mask.
void RunDelayedCallPass(int mask);

// Incremented at the end of every frame; read by caches that age their entries by frames.
uint32_t GetGlobalFrameCounter();
// Tests of frame-aged caches step the counter without running frames.
void SetGlobalFrameCounterForTests(uint32_t frame);
bool IsInsidePlayerLoop();
