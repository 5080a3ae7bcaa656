#pragma once
// Identifiers that no other run will make, for unique temporary names ("Temp" joined with the
// hexadecimal text).

#include <cstdint>
#include <string>

// A new random (version 4) identifier in its 16 bytes.
void CreateUniqueIdentifier(uint8_t bytes[16]);

// 32 lower-case hexadecimal digits: the bytes read as four 32-bit words in memory order, each word
// written from its most significant digit down.
std::string UniqueIdentifierToHex(const uint8_t bytes[16]);
