#pragma once
// Which build targets lay their constant data out with 64-bit pointers.

// True exactly for the targets 19, 22, 24 and 25; -2 (the running player's own layout) and -1 are
// not among them.
inline bool BuildTargetHas64BitPointers(int buildTarget)
{
    return buildTarget == 19 || buildTarget == 22 || buildTarget == 24 || buildTarget == 25;
}
