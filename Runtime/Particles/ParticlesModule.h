#pragma once
// The particle module's one entry: the particle system class (198) with its mesh messages, and the
// frame hooks of the particle update (the player loop's two stages and the sync before rendering),
// and the internal calls of the particle system and its renderer and of the legacy emitter and
// animator (Scripting/).
void InitializeParticlesModule();
