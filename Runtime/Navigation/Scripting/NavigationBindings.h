#pragma once
// The internal calls of the managed navigation classes. RegisterNavigationBindings registers every
// one of them, each under its full name, in a fixed order: the agent's 63, then the link data's
// and the mesh's, the off-mesh link's, the path's and the obstacle's.
// The navigation module's entry registers it when the runtime starts (RegisterNavigationModule).

void RegisterNavigationBindings();

// The groups, in the order RegisterNavigationBindings runs them.
void RegisterNavMeshAgentBindings();
void RegisterNavMeshBindings();
void RegisterOffMeshLinkBindings();
void RegisterNavMeshPathBindings();
void RegisterNavMeshObstacleBindings();
