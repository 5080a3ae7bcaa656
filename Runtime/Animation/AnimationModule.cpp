/*
 * Fills the animation module's slot in the engine's module table with two functions, one that
 * registers the native classes and one that registers the managed bindings, and then registers the
 * startup steps of the legacy curve binder and the generic binding cache. Each class is registered
 * under its own kClassID with the callbacks it needs, and null stands for a callback it does
 * without.
 */
#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/LegacyCurveBinder.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/RezizuvAnimation.h"
#include "Runtime/Animation/Scripting/AnimationBindings.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Modules/EngineModules.h"

void RegisterAnimationModuleClasses()
{
    // The animation manager lives between these two callbacks; outside them GetAnimationManagerPtr
    // returns null.
    RegisterClassCallbacks(Animation::kClassID, &Animation::RegisterClass, &Animation::InitializeClass, nullptr,
                           &Animation::CleanupClass);
    RegisterClassCallbacks(AnimationClip::kClassID, &AnimationClip::RegisterClassWithFieldRenames, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(RuntimeAnimatorController::kClassID, &RuntimeAnimatorController::RegisterClass, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(AnimatorController::kClassID, &AnimatorController::RegisterClass, &AnimatorController::InitializeClass,
                           nullptr, nullptr);
    RegisterClassCallbacks(Animator::kClassID, &Animator::RegisterClass, &InitializeAnimatorClassWithModule, nullptr,
                           &CleanupAnimatorClassWithModule);
    RegisterClassCallbacks(Avatar::kClassID, &Avatar::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(Motion::kClassID, &Motion::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AnimatorOverrideController::kClassID, &AnimatorOverrideController::RegisterClass,
                           &AnimatorOverrideController::InitializeClass, nullptr, nullptr);
}

void RegisterAnimationModule()
{
    // Only the addresses are handed over here; this function does not itself call the class
    // registration above.
    SetBuiltinEngineModule(kAnimationEngineModule, EngineModule{&RegisterAnimationModuleClasses, &RegisterAnimationBindings});
    RegisterLegacyCurveBinderStartup();
    RegisterGenericBindingCacheStartup();
}
