#pragma once
// Registration of the internal calls behind the engine's core managed classes. Each group
// registers its calls by name; the scripting manager calls RegisterAllCoreBindings once while
// the managed runtime starts, before any engine assembly runs.

void RegisterDebugBindings();
void RegisterUnhandledExceptionBindings();
void RegisterObjectBindings();
void RegisterTimeBindings();
void RegisterRandomBindings();
void RegisterMathfBindings();
void RegisterVectorBindings();
void RegisterQuaternionBindings();
void RegisterMatrixBindings();
void RegisterBoundsBindings();
void RegisterSerializedWrapperBindings();
void RegisterGradientBindings();
// The inert debug-shape calls, which every program that runs scripts may reach.
void RegisterGizmosBindings();
void RegisterLayerMaskBindings();
void RegisterProfilerBindings();
void RegisterCrashReportBindings();
void RegisterAsyncOperationBindings();
void RegisterBehaviourBindings();
void RegisterMonoBehaviourBindings();
void RegisterTransformBindings();
void RegisterPlayerPrefsBindings();
void RegisterGameObjectBindings();
void RegisterComponentBindings();
void RegisterApplicationBindings();
void RegisterResourcesBindings();
void RegisterScriptableObjectBindings();
void RegisterWeakListenerBindings();
// Input, Gyroscope, Compass and LocationService over the input manager and the shell's input store.
void RegisterScreenBindings();

void RegisterAllCoreBindings();

// The player loop's mouse step, which runs the managed mouse-event dispatch every frame. The
// dispatch reaches the camera, GUI layer, physics and input calls, so the host installs the step
// once those are registered; until then the loop skips it.
void RegisterMouseEventsStage();
