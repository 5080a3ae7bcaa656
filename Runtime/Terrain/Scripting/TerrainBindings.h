#pragma once
// The internal calls of the managed terrain classes. RegisterTerrainBindings registers every one,
// each under its full name: the terrain data's calls in their fixed order, then the tree's. The
// terrain module's entry registers it when the runtime starts (RegisterTerrainModule).

void RegisterTerrainBindings();

// The groups, in the order RegisterTerrainBindings runs them.
void RegisterTerrainDataBindings();
void RegisterTreeBindings();
