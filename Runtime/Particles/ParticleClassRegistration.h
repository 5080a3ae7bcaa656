#pragma once
// The particle module's classes on the engine's class list: the particle system and its renderer,
// and the legacy emitter with its two kinds, the animator, the world collider and the renderer.

// Installs their records and the draw batcher's calls for particle renderers (the module's
// Initialize does this).
void InstallParticleClassRecords();
// Registers the same classes with their callbacks now, for a registry used without starting the
// engine.
void RegisterParticleClasses();
