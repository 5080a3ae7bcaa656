/*
 * Queues the module's class records and internal calls in the engine's registration lists. The
 * classes themselves are registered later from those records, so this has to run before
 * RegisterEngineClasses goes through the list.
 */
#include "Runtime/Network/NetworkModule.h"

#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Network/MasterServer/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Scripting/NetworkBindings.h"

void InitializeNetworkModule()
{
    SetEngineClassRegistrationRecord(NetworkManager::kClassID, &NetworkManager::RegisterCallbacks);
    SetEngineClassRegistrationRecord(NetworkView::kClassID, &NetworkView::RegisterCallbacks);
    AddInternalCallRegistration(&RegisterNetworkBindings);
    SetEngineClassRegistrationRecord(MasterServerInterface::kClassID, &MasterServerInterface::RegisterCallbacks);
}
