#pragma once
// The colour space rendering works in. The player settings install a reader once they are loaded
// and remove it when they go away.

enum
{
    kActiveColorSpaceUnknown = -1,
    kGammaColorSpace = 0,
    kLinearColorSpace = 1
};

// -1 while no player settings are loaded; otherwise their active colour space.
int GetActiveColorSpace();
// Null while the player settings are not loaded.
void SetActiveColorSpaceReader(int (*reader)());
