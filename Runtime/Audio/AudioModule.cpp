#include "Runtime/Audio/AudioModule.h"

#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Audio/Scripting/AudioBindings.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Player/EngineInitialization.h"

void InitializeAudioModule()
{
    SetBuiltinEngineModule(kAudioEngineModule, EngineModule{&RegisterAudioClasses, &RegisterAudioBindings});
    // The table's classes register at this point of the module list, once for all its modules.
    AddModuleClassRegistration(&RegisterModuleClasses);
}
