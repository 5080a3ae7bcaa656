#pragma once
// The published MurmurHash2 family: MurmurHash2A (32-bit, incremental form with the length mixed
// in last) and MurmurHash64A (64-bit). Results equal the reference code on little-endian machines
// and do not depend on the data's alignment.

#include <cstdint>

uint32_t MurmurHash2A(const void* data, int length, uint32_t seed);
uint64_t MurmurHash64A(const void* data, int length, uint64_t seed);
