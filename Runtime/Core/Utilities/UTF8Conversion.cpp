#include "Runtime/Core/Utilities/UTF8Conversion.h"

namespace
{
// Trailing bytes that follow each lead byte. Values 4 and 5 are never legal; they only let the
// decoder tell how far a refused sequence would reach.
const uint8_t kTrailingBytes[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

// The marker bits of the lead byte and of every trailing byte, summed as they are accumulated.
const uint32_t kMarkerOffsets[6] = {0x00000000u, 0x00003080u, 0x000E2080u, 0x03C82080u, 0xFA082080u, 0x82082080u};

bool IsTrailing(uint8_t b) { return b >= 0x80 && b <= 0xBF; }

// Whether the sequence of `length` bytes at s is a shortest-form encoding of a scalar value.
bool IsLegalSequence(const uint8_t* s, int length)
{
    if (length > 4)
        return false;
    for (int i = 2; i < length; ++i)
        if (!IsTrailing(s[i]))
            return false;
    if (length >= 2)
    {
        const uint8_t a = s[1];
        if (!IsTrailing(a))
            return false;
        switch (s[0])
        {
        case 0xE0: if (a < 0xA0) return false; break; // over-long three-byte form
        case 0xED: if (a > 0x9F) return false; break; // encoded surrogate
        case 0xF0: if (a < 0x90) return false; break; // over-long four-byte form
        case 0xF4: if (a > 0x8F) return false; break; // past 0x10FFFF
        default: break;
        }
    }
    // Lone trailing bytes, over-long two-byte forms (C0, C1) and leads past F4.
    return !(s[0] >= 0x80 && s[0] < 0xC2) && s[0] <= 0xF4;
}
} // namespace

Utf8ConversionResult ConvertUtf8ToUtf16Detailed(const char* source, size_t byteCount, uint16_t* output,
                                                size_t outputCapacity, size_t* unitCount)
{
    const uint8_t* s = reinterpret_cast<const uint8_t*>(source);
    const uint8_t* const end = s + byteCount;
    uint16_t* t = output;
    uint16_t* const targetEnd = output + outputCapacity;
    Utf8ConversionResult result = kUtf8ConversionOK;

    while (s < end)
    {
        // Runs of ASCII are the common case in engine text.
        if (*s < 0x80)
        {
            if (t >= targetEnd)
            {
                result = kUtf8TargetExhausted;
                break;
            }
            *t++ = *s++;
            continue;
        }
        const int extra = kTrailingBytes[*s];
        if (static_cast<size_t>(extra) >= static_cast<size_t>(end - s))
        {
            result = kUtf8SourceExhausted;
            break;
        }
        if (!IsLegalSequence(s, extra + 1))
        {
            result = kUtf8SourceIllegal;
            break;
        }
        uint32_t c = 0;
        for (int i = 0; i <= extra; ++i)
        {
            if (i != 0)
                c <<= 6;
            c += s[i];
        }
        c -= kMarkerOffsets[extra];

        if (c <= 0xFFFF)
        {
            if (t >= targetEnd)
            {
                result = kUtf8TargetExhausted;
                break;
            }
            *t++ = static_cast<uint16_t>(c);
        }
        else
        {
            if (targetEnd - t < 2)
            {
                result = kUtf8TargetExhausted;
                break;
            }
            c -= 0x10000;
            *t++ = static_cast<uint16_t>(0xD800 + (c >> 10));
            *t++ = static_cast<uint16_t>(0xDC00 + (c & 0x3FF));
        }
        s += extra + 1;
    }

    *unitCount = result == kUtf8SourceIllegal ? 0 : static_cast<size_t>(t - output);
    return result;
}

bool ConvertUtf8ToUtf16(const char* source, size_t byteCount, uint16_t* output, size_t* unitCount)
{
    return ConvertUtf8ToUtf16Detailed(source, byteCount, output, byteCount, unitCount) != kUtf8SourceIllegal;
}

bool Utf8StringToUtf16Array(const std::string& text, dynamic_array<uint16_t>& output)
{
    output.resize_uninitialized(static_cast<uint32_t>(text.size()));
    size_t units = 0;
    const bool ok = ConvertUtf8ToUtf16(text.data(), text.size(), output.data(), &units);
    output.resize_uninitialized(static_cast<uint32_t>(units));
    return ok;
}
