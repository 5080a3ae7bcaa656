/*
 * Runs the navigation groups' internal-call registrations one after another, the agent's first.
 */
#include "Runtime/Navigation/Scripting/NavigationBindings.h"

void RegisterNavigationBindings()
{
    RegisterNavMeshAgentBindings();
    RegisterNavMeshBindings();
    RegisterOffMeshLinkBindings();
    RegisterNavMeshPathBindings();
    RegisterNavMeshObstacleBindings();
}
