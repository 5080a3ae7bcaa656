#pragma once
// Machine ticks to nanoseconds for timing messages. Ticks here are the monotonic clock's
// nanoseconds, so the ratio is 1/1 unless a test installs another.

#include <cstdint>

void InitMachTimebase();
// Wraps modulo 2^64 like the unsigned product it is.
uint64_t MachTicksToNanoseconds(uint64_t ticks);
void SetMachTimebaseForTests(uint32_t numerator, uint32_t denominator);
