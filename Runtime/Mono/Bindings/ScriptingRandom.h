#pragma once
// The process-wide xorshift generator behind the managed Random class.

#include <cstdint>

struct ScriptingRandomState
{
    uint32_t x, y, z, w;
};

ScriptingRandomState& GetScriptingRandomState();
void SeedScriptingRandom(uint32_t seed);
uint32_t NextScriptingRandom();
// 0.0 to 1.0, both ends included.
float NextScriptingRandomUnit();
