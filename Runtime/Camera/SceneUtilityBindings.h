#pragma once
// The internal calls of the small scene classes of scripts: GeometryUtility, LODGroup, LightProbes,
// LightmapSettings and StaticBatchingUtility. Registered once per process, before any script runs
// (AddInternalCallRegistration).

void RegisterGeometryUtilityBindings();
void RegisterLODGroupBindings();
void RegisterLightProbeBindings();
// All of the above.
void RegisterSceneUtilityBindings();
