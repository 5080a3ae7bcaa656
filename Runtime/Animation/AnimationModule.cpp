#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipSampling.h"
#include "Runtime/Animation/LegacyCurveBinder.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Player/EngineInitialization.h"

void RegisterAnimationClasses()
{
    RegisterClassCallbacks(Motion::kClassID, &Motion::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(Animation::kClassID, &Animation::RegisterClass, &Animation::InitializeClass, nullptr,
                           &Animation::CleanupClass);
    RegisterClassCallbacks(AnimationClip::kClassID, &AnimationClip::RegisterClassWithFieldRenames, nullptr, nullptr, nullptr);
}

void InitializeAnimationModule()
{
    SetBuiltinEngineModule(kAnimationEngineModule, EngineModule{&RegisterAnimationClasses, nullptr});
    // The table's classes register at this point of the module list, once for all its modules.
    AddModuleClassRegistration(&RegisterModuleClasses);
    RegisterLegacyCurveBinderStartup();
    RegisterAnimationModuleInterfaceStartup();
}
