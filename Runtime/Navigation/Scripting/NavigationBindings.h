#pragma once
// The internal calls of the managed navigation classes. RegisterNavigationBindings registers every
// one of them, each under its full name, in a fixed order: the agent's 63, then the path's.
// The navigation module's entry registers it when the runtime starts (RegisterNavigationModule).

void RegisterNavigationBindings();

// The groups, in the order RegisterNavigationBindings runs them.
void RegisterNavMeshAgentBindings();
void RegisterNavMeshPathBindings();
