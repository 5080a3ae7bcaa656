#pragma once
// The terrain module's one entry, over its built-in slot of the engine's module table: the terrain
// classes (TerrainData, whose class start makes the terrain manager, and Tree), and the shared
// patch strip cache and the pool of patch renderers made at start-up and freed at shutdown.
// Its Scripting/ library holds the internal calls of TerrainData and Tree (RegisterTerrainBindings,
// run when the runtime starts) and the conversions of tree prototypes for scripts.
void RegisterTerrainModule();

// The module's class step, which the module table runs with the other modules' steps.
void RegisterTerrainClasses();
