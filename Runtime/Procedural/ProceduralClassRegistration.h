#pragma once
// The procedural classes' callbacks: SubstanceArchive (184, whose post-init and cleanup callbacks
// create and destroy the procedural material system), ProceduralMaterial (185) and
// ProceduralTexture (186).

// Registers the three classes with their callbacks now.
void RegisterProceduralClasses();
// Installs the three records in the engine's class list, for a registration that runs the list.
void InstallProceduralClassRecords();
