#pragma once
// Small size helpers shared by the texture classes.

#include <cstdint>

inline bool IsPowerOfTwo(uint32_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// 1 for 0; values above 2^31 have no power of two and give 0.
inline uint32_t NextPowerOfTwo(uint32_t value)
{
    if (value <= 1)
        return 1;
    --value;
    value |= value >> 1;
    value |= value >> 2;
    value |= value >> 4;
    value |= value >> 8;
    value |= value >> 16;
    return value + 1;
}

inline int FloorLog2(uint32_t value)
{
    int result = -1;
    while (value != 0)
    {
        value >>= 1;
        ++result;
    }
    return result;
}
