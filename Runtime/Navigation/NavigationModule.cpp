/*
 * Stores the class and binding registration functions in the navigation module's built-in slot,
 * without calling either here.
 */
#include "Runtime/Navigation/NavigationModule.h"

#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Navigation/NavigationClassRegistration.h"
#include "Runtime/Navigation/Scripting/NavigationBindings.h"

void RegisterNavigationModule()
{
    SetBuiltinEngineModule(kNavigationEngineModule, EngineModule{&RegisterNavigationClasses, &RegisterNavigationBindings});
}
