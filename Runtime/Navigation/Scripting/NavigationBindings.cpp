#include "Runtime/Navigation/Scripting/NavigationBindings.h"

void RegisterNavigationBindings()
{
    RegisterNavMeshAgentBindings();
    RegisterNavMeshPathBindings();
}
