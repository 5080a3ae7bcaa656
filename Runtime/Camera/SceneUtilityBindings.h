#pragma once
// The internal calls of the small scene classes of scripts: GeometryUtility, LODGroup, LightProbes,
// LightmapSettings and StaticBatchingUtility; Projector, Skybox and LightProbeGroup; OcclusionArea,
// OcclusionPortal and LensFlare; WindZone. Registered once per process, before any script runs
// (AddInternalCallRegistration).

void RegisterGeometryUtilityBindings();
void RegisterLODGroupBindings();
void RegisterLightProbeBindings();
void RegisterProjectorBindings();
void RegisterLightProbeGroupBindings();
void RegisterOcclusionAndFlareBindings();
void RegisterWindZoneBindings();
// All of the above.
void RegisterSceneUtilityBindings();
