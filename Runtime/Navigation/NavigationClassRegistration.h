#pragma once
// The navigation module's class step, which the engine-module table runs with the other modules'
// steps: NavMeshLayers, NavMesh, NavMeshAgent, NavMeshSettings and OffMeshLink, in that order,
// with their class starts (the agent's transform message, the navigation manager).
void RegisterNavigationClasses();
