#pragma once
// The one generator behind the managed Random class, shared by all scripts and seeded from the
// clock before any script runs. Main thread.

#include <cstdint>

#include "Runtime/Core/Utilities/Rand.h"

Rand& GetScriptingRand();
void SeedScriptingRandom(uint32_t seed);
uint32_t NextScriptingRandom();
// 0.0 to 1.0, both ends included.
float NextScriptingRandomUnit();
