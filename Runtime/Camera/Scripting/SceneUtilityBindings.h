#pragma once
// The internal calls of the small scene classes of scripts: GeometryUtility, LODGroup, LightProbes,
// LightmapSettings and StaticBatchingUtility; LightProbeGroup; WindZone. Registered once per
// process, before any script runs (AddInternalCallRegistration). Projector and Skybox,
// OcclusionArea, OcclusionPortal and LensFlare are the effects' (LegacyEffectsBindings.h).
void RegisterGeometryUtilityBindings();
void RegisterLODGroupBindings();
void RegisterLightProbeBindings();
void RegisterLightProbeGroupBindings();
void RegisterWindZoneBindings();
// All of the above.
void RegisterSceneUtilityBindings();
