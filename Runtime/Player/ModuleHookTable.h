#pragma once
// The per-frame entry points of the optional modules (animator, physics, 2D physics, navigation,
// legacy animation, UI canvas). Each module fills its slots when it starts, before the first
// frame; the table is never cleared. The player loop calls a slot only when it is filled.

typedef void (*ModuleHook)();

enum ModuleHookSlot
{
    kAnimatorFixedUpdateSecondPass = 0,
    kAnimatorUpdateSecondPass = 1,
    kAnimatorUpdateFirstPass = 2,
    kAnimatorFixedUpdateFirstPass = 3,
    kPhysicsFixedUpdate = 4,
    kPhysicsInterpolate = 5,
    kPhysicsSimulateZeroTime = 6,
    kPhysicsUpdateCloth = 7,
    kPhysicsBeforeFirstFixedStep = 8,
    kPhysics2DInterpolate = 9,
    kPhysics2DFixedUpdate = 10,
    kNavMeshUpdate = 11,
    // Same operation as kLegacyAnimationUpdate; the loop never calls it.
    kLegacyAnimationUpdateSpare = 12,
    kLegacyAnimationUpdate = 13,
    kCanvasCameraPass = 14,
    kCanvasOverlayPass = 15,
    kCanvasScreenUpdate = 16,
    // No module fills it.
    kFrameStartHook = 17,
    kModuleHookSlotCount = 18
};

struct ModuleHookTable
{
    ModuleHook slots[kModuleHookSlotCount];
};

ModuleHookTable& GetModuleHookTable();

inline void CallModuleHook(ModuleHookSlot slot)
{
    ModuleHook hook = GetModuleHookTable().slots[slot];
    if (hook != nullptr)
        hook();
}
