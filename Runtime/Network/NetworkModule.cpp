#include "Runtime/Network/NetworkModule.h"

#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Network/NetworkManager.h"

void InitializeNetworkModule()
{
    SetEngineClassRegistrationRecord(NetworkManager::kClassID, &NetworkManager::RegisterCallbacks);
}
