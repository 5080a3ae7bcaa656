#pragma once
// The internal calls of the managed terrain classes. RegisterTerrainBindings registers every one,
// each under its full name: the terrain script's, then the tree's, then the terrain data's in their
// fixed order; it also installs the lightmaps' test for the built-in Terrain script. The terrain
// module's entry registers it when the runtime starts (RegisterTerrainModule).

void RegisterTerrainBindings();

// The groups, in the order RegisterTerrainBindings runs them.
void RegisterTerrainInstanceBindings();
void RegisterTreeBindings();
void RegisterTerrainDataBindings();

class Object;
// Whether the behaviour runs the engine assembly's Terrain script (the managed class table's
// "Terrain"); the lightmaps' test for the built-in terrain script.
bool IsBuiltinTerrainScript(Object& behaviour);
