#pragma once
// The procedural classes' callbacks: SubstanceArchive (184, whose post-init and cleanup callbacks
// create and destroy the procedural material system), ProceduralMaterial (185) and
// ProceduralTexture (186).

void RegisterProceduralClasses();
