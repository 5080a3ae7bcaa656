#pragma once
// The core's reserved value names and their identifiers (the CRC-32 of each name), so that a
// built-in name's identifier is looked up rather than hashed at run time.

#include <cstdint>

namespace rezizuv
{
enum
{
    kBuiltinNameCount = 103,
    kBuiltinGravityWeight = 43
};

// The identifier of built-in name `index`, 0 to kBuiltinNameCount - 1 (not checked). The first
// call, from any thread, builds the table.
uint32_t GetBuiltinNameID(int index);
} // namespace rezizuv
