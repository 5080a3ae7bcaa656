/*
 * Scales ticks by a ratio held in file globals, set to 1/1 on first use.
 */
#include "Runtime/Serialize/MachTimebase.h"

namespace
{
uint64_t gNumerator = 1;
uint64_t gDenominator = 1;
bool gInitialized = false;
}

void InitMachTimebase()
{
    gNumerator = 1;
    gDenominator = 1;
    gInitialized = true;
}

uint64_t MachTicksToNanoseconds(uint64_t ticks)
{
    if (!gInitialized)
        InitMachTimebase();
    // Multiplying first keeps the fraction: 3 ticks at 5/2 give 7, not 6.
    return (ticks * gNumerator) / gDenominator;
}

void SetMachTimebaseForTests(uint32_t numerator, uint32_t denominator)
{
    gNumerator = numerator;
    gDenominator = denominator != 0 ? denominator : 1;
    gInitialized = true;
}
