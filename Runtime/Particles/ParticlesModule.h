#pragma once
// The particle module's one entry: the particle system class (198) with its mesh messages, and the
// frame hooks of the particle update (the player loop's two stages and the sync before rendering).
// It has no internal calls of its own yet, so it keeps no Scripting/ folder.
void InitializeParticlesModule();
// Installs the engine class record of the particle system.
void RegisterParticleClasses();
