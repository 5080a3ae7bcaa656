#include "Runtime/Audio/AudioModule.h"

#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Audio/Scripting/AudioBindings.h"
#include "Runtime/Audio/Scripting/AudioFilterBindings.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Player/EngineInitialization.h"

namespace
{
void RegisterAllAudioBindings()
{
    RegisterAudioBindings();
    RegisterAudioFilterBindings();
}
} // namespace

void InitializeAudioModule()
{
    SetBuiltinEngineModule(kAudioEngineModule, EngineModule{&RegisterAudioClasses, &RegisterAllAudioBindings});
    // The table's classes register at this point of the module list, once for all its modules.
    AddModuleClassRegistration(&RegisterModuleClasses);
}
