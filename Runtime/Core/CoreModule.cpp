/*
 * Installs the manager table accessors, then calls each core subsystem's registration function in
 * turn; the event manager, for one, is only registered here and gets created later by its
 * callback.
 */
#include "Runtime/Core/CoreModule.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Containers/BlockPool.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/TagManager/TagManager.h"

void InitializeCoreModule()
{
    InstallManagerTableAccessors();
    RegisterObjectStartup();
    RegisterBlockPoolStartup();
    RegisterTagManagerStartup();
    RegisterEventManagerStartup();
    RegisterComponentRulesStartup();
}
