#pragma once
// Managed bools as internal calls receive them. The runtime passes a bool as one byte; the rest of
// its register or stack slot is whatever was there before, so a call takes the whole slot and
// reads that one byte, never a wider part of it.

#include <cstdint>

// The slot of a managed bool argument (an unsigned of register width's low half; only its low byte
// counts).
using ManagedBool = uint32_t;

inline bool BoolFromManaged(ManagedBool slot)
{
    return (slot & 0xFFu) != 0;
}
