#pragma once
// UTF-8 to UTF-16 conversion for the text and GUI code. Strict: over-long forms, encoded
// surrogates, code points past 0x10FFFF and stray trailing bytes are refused rather than replaced.
// Stateless; any thread.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/Containers/dynamic_array.h"

enum Utf8ConversionResult
{
    kUtf8ConversionOK,
    // A sequence is cut off by the end of the input; the units before it are kept.
    kUtf8SourceExhausted,
    // A surrogate pair would not fit in the output; the units before it are kept.
    kUtf8TargetExhausted,
    kUtf8SourceIllegal
};

// Converts until the input ends or a sequence stops it; *unitCount is the number of units
// written (0 for illegal input).
Utf8ConversionResult ConvertUtf8ToUtf16Detailed(const char* source, size_t byteCount, uint16_t* output,
                                                size_t outputCapacity, size_t* unitCount);

// The output holds at least byteCount units, which is always enough: no sequence yields more
// units than it has bytes. False only for illegal input, with *unitCount 0; a text cut inside its
// last sequence converts the characters before it and succeeds.
bool ConvertUtf8ToUtf16(const char* source, size_t byteCount, uint16_t* output, size_t* unitCount);

// Sizes the array to the units of the text; empty when the text is illegal.
bool Utf8StringToUtf16Array(const std::string& text, dynamic_array<uint16_t>& output);
