/*
 * Registers the callbacks of the navigation classes in a fixed order. Each call passes the class's
 * registration function, then its optional start and cleanup, with null where a class has none.
 * Nothing is started here; the callbacks are only stored by class ID.
 */
#include "Runtime/Navigation/NavigationClassRegistration.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/OffMeshLink.h"

void RegisterNavigationClasses()
{
    RegisterClassCallbacks(NavMeshLayers::kClassID, &NavMeshLayers::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(NavMesh::kClassID, &NavMesh::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(NavMeshAgent::kClassID, &NavMeshAgent::RegisterClass, &NavMeshAgent::InitializeClass, nullptr,
                           nullptr);
    // The one class here with a cleanup, because its start creates the navigation manager, which
    // has to be destroyed again.
    RegisterClassCallbacks(NavMeshSettings::kClassID, &NavMeshSettings::RegisterClass, &NavMeshSettings::InitializeClass,
                           nullptr, &NavMeshSettings::CleanupClass);
    RegisterClassCallbacks(OffMeshLink::kClassID, &OffMeshLink::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(NavMeshObstacle::kClassID, &NavMeshObstacle::RegisterClass, &NavMeshObstacle::InitializeClass,
                           nullptr, nullptr);
}
