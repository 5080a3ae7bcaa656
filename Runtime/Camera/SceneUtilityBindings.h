#pragma once
// The internal calls of the small scene classes of scripts: GeometryUtility, LODGroup, LightProbes,
// LightmapSettings and StaticBatchingUtility; Projector, Skybox and LightProbeGroup; OcclusionArea,
// OcclusionPortal and LensFlare. Registered once per process, before any script runs
// (AddInternalCallRegistration).

void RegisterGeometryUtilityBindings();
void RegisterLODGroupBindings();
void RegisterLightProbeBindings();
void RegisterProjectorBindings();
void RegisterLightProbeGroupBindings();
void RegisterOcclusionAndFlareBindings();
// All of the above.
void RegisterSceneUtilityBindings();
