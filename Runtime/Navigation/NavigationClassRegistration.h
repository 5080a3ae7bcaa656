#pragma once
// The navigation module's class step, which the engine-module table runs with the other modules'
// steps: NavMeshLayers, NavMesh, NavMeshAgent, NavMeshSettings, OffMeshLink and NavMeshObstacle, in that
// order, with their class starts (the agent's and obstacle's messages, the navigation manager).
void RegisterNavigationClasses();
