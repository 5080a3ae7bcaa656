#include "Runtime/Navigation/NavigationModule.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshSettings.h"

void RegisterNavigationClasses()
{
    RegisterClassCallbacks(NavMeshLayers::kClassID, &NavMeshLayers::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(NavMesh::kClassID, &NavMesh::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(NavMeshAgent::kClassID, &NavMeshAgent::RegisterClass, &NavMeshAgent::InitializeClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(NavMeshSettings::kClassID, &NavMeshSettings::RegisterClass, &NavMeshSettings::InitializeClass,
                           nullptr, &NavMeshSettings::CleanupClass);
}

void RegisterNavigationModule()
{
    SetBuiltinEngineModule(kNavigationEngineModule, EngineModule{&RegisterNavigationClasses, nullptr});
}
