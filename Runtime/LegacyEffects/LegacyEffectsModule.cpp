/*
 * Installs the effect classes' records and hooks, then adds the function that registers their
 * script bindings.
 */
#include "Runtime/LegacyEffects/LegacyEffectsModule.h"

#include "Runtime/LegacyEffects/LegacyEffectsClassRegistration.h"
#include "Runtime/LegacyEffects/Scripting/LegacyEffectsBindings.h"
#include "Runtime/Mono/MonoManager.h"

void InitializeLegacyEffectsModule()
{
    InstallLegacyEffectClassRecords();
    AddInternalCallRegistration(&RegisterLegacyEffectsSceneBindings);
}
