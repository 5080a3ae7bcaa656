#pragma once
// The internal calls that stand on the effects and on every module below them: Graphics, which
// draws meshes, GUI textures and property blocks; Projector and Skybox; OcclusionArea,
// OcclusionPortal and LensFlare. Registered once per process, before any
// script runs (AddInternalCallRegistration).
void RegisterGraphicsBindings();
void RegisterProjectorBindings();
void RegisterOcclusionAndFlareBindings();
// The three of the above.
void RegisterLegacyEffectsSceneBindings();
