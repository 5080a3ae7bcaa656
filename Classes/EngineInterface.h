#pragma once
// Where the shell and the engine meet: start-up in two steps, the frame input, pause, resume and
// shutdown; the player settings the shell reads; the events the shell latches for the engine's
// next frame. Main thread.

#include <string>

class GfxDevice;

// Both exit the process with status 1 after a console line when a step fails.
void InitPlayerNoGraphics(const std::string& bundlePath);
void InitPlayerGraphics();
void LoadFirstLevelFromShell();
// Once the first frame is shown: the rest of the start-up's methods are compiled ahead of the main
// thread from the record an earlier run left.
void StartCompilesAheadFromShell();
void ProcessPlatformInput();
void SetPlayerPausedFromShell(bool paused);
// Does not end the process.
void ShutdownPlayerFromShell();
void FinishGfxDeviceRendering();
int GetDisplayLinkFrameRate();

bool IsGLESApiSupported(int apiLevel);
// The engine's device creation: the main display's context (API 3 when allowed, else 2) made
// current, its size recorded for the screen and the cameras, and the device for its API level.
GfxDevice* CreateGLESGfxDevice();
// 3: the OpenGL ES 3.0 device when its creation is installed, else the 2.0 one; 2: the 2.0
// device; other levels: none.
GfxDevice* CreateGfxDeviceForApiLevel(int apiLevel);
bool UseDisplayBuffer32Bit();
bool UseDepthBuffer24Bit();
// The current quality level's anti-aliasing once quality settings are loaded, else the default; 0..4.
int GetAntiAliasingSamples(int defaultSamples);
bool UseOSAutorotation();
int GetTargetResolutionSetting();
int GetShowActivityIndicatorOnLoading();
int GetAccelerometerFrequency();
void GetScreenSizeForShell(int* width, int* height);
bool IsAutorotationAllowed(int orientationBit);
int GetRequestedOrientationForShell();
void SetCurrentOrientationFromShell(int orientation);
void RequestMainDisplayResolution(unsigned width, unsigned height);

// Every camera whose target colour or depth surface is one of these goes back to the screen: the
// display whose buffers they are is going away.
void ReleaseCamerasRenderingInto(void* colorSurface, void* depthSurface);
// Each sets its flag; the engine's next frame calls the managed event once per set flag.
void UpdateDisplayListInEngine();
void LatchBannerWasClicked();
void LatchBannerWasLoaded();
void LatchInterstitialWasLoaded();
// In the frame: displays updated, banner clicked, banner loaded, interstitial loaded.
void DeliverLatchedDisplayAndAdEvents();
// The frame's latched-event and Game Center stages.
void InstallShellFrameStages();
