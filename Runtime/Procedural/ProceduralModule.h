#pragma once
// The procedural-material module's one entry: the classes of substance archives, procedural
// materials and their textures (whose start-up makes the worker system), and the internal calls of
// ProceduralMaterial and ProceduralTexture.
void InitializeProceduralModule();
