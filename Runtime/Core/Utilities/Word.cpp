/*
 * Compares, converts, joins, formats and splits byte strings for the engine. The functions keep no
 * state between calls and return their results by value, or write to memory the caller supplies.
 * Case folding works on ASCII letters alone, so the bytes of multi-byte UTF-8 characters pass
 * through unchanged. The raw pointer parameters are read without a null test, so callers must pass
 * real strings.
 */
#include "Runtime/Core/Utilities/Word.h"

#include <cstdio>
#include <cstdlib>

// A text shorter than the prefix ends the loop at its NUL, which differs from the prefix
// character, so nothing past it is read. An empty prefix matches any text.
bool StrNCmpPrefix(const char* text, const char* prefix)
{
    while (*prefix)
    {
        if (*text != *prefix)
            return false;
        ++text;
        ++prefix;
    }
    return true;
}

char ToLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

int StrICmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        // As signed values, bytes from 0x80 up are negative and sort before ASCII: 0xC3 becomes
        // -61 and comes before 'a'. StrCmp orders them the same way, and equal strings stop at
        // their shared NUL with 0.
        signed char ca = (signed char)ToLower(*a);
        signed char cb = (signed char)ToLower(*b);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

int StrCmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        signed char ca = (signed char)*a;
        signed char cb = (signed char)*b;
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

long StringToInt(const char* text)
{
    return std::atol(text);
}

std::string IntToString(int n)
{
    char buffer[255];
    std::snprintf(buffer, sizeof(buffer), "%i", n);
    return buffer;
}

// Parses an optional sign, digits and an optional fraction, and stops at the first other
// character. "-1.5x" gives -1.5 with 4 characters used. Leading spaces are not skipped, so " 1"
// gives 0 with 0 characters used.
float StringToFloat(const char* text, int* charactersUsed)
{
    const char* p = text;
    double sign = 1.0;
    if (*p == '+' || *p == '-')
    {
        if (*p == '-')
            sign = -1.0;
        ++p;
    }
    double value = 0.0;
    while (*p >= '0' && *p <= '9')
        value = value * 10.0 + (*p++ - '0');
    if (*p == '.')
    {
        ++p;
        double weight = 0.1;
        while (*p >= '0' && *p <= '9')
        {
            // The weight falls tenfold per digit: in ".25" the 2 adds 0.2 and the 5 adds 0.05.
            value += (*p++ - '0') * weight;
            weight *= 0.1;
        }
    }
    if (charactersUsed)
        *charactersUsed = int(p - text);
    return float(sign * value);
}

std::string ToLower(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = ToLower(c);
    return result;
}

std::string StdStringToUpper(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return result;
}

std::string ConcatCStrings(const char* a, const char* b)
{
    size_t la = std::char_traits<char>::length(a), lb = std::char_traits<char>::length(b);
    std::string result;
    result.reserve(la + lb);
    result.append(a, la).append(b, lb);
    return result;
}

std::string ConcatStringAndCString(const std::string& text, const char* b)
{
    size_t lb = std::char_traits<char>::length(b);
    std::string result;
    result.reserve(text.size() + lb);
    result.append(text).append(b, lb);
    return result;
}

std::string VFormatString(const char* format, va_list args)
{
    char buffer[kFormatStringBufferSize];
    int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    if (written < 0)
        return std::string();
    // vsnprintf returns the length the full text would have had, which can exceed the buffer, so
    // the count is capped at the 10239 characters that are really there.
    return std::string(buffer, written < kFormatStringMaxLength ? size_t(written) : size_t(kFormatStringMaxLength));
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VFormatString(format, args);
    va_end(args);
    return result;
}

namespace
{
// Any character outside 0-9 and a-f counts as 0, so bad digits are not reported to the caller.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}
}

// Reads two characters per output byte, so the text must hold at least 2 * count of them and the
// output count bytes. "1f" becomes 0x1F.
void HexStringToBytes(const char* text, size_t count, void* output)
{
    unsigned char* out = static_cast<unsigned char*>(output);
    for (size_t i = 0; i < count; ++i)
        out[i] = (unsigned char)((HexDigitValue(text[2 * i]) << 4) | HexDigitValue(text[2 * i + 1]));
}

std::string BytesToHexString(const void* bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    std::string result(count * 2, '0');
    for (size_t i = 0; i < count; ++i)
    {
        result[2 * i] = kDigits[in[i] >> 4];
        result[2 * i + 1] = kDigits[in[i] & 15];
    }
    return result;
}

namespace
{
// The ranks rise from d through a and b to f or r, so a beta compares below the final release of
// the same number. Unknown letters rank lowest, at 0.
int ReleaseType(char letter)
{
    switch (letter)
    {
    case 'd': case 'D': return 1;
    case 'a': case 'A': return 2;
    case 'b': case 'B': return 3;
    case 'f': case 'F': case 'r': case 'R': return 4;
    default: return 0;
    }
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}

// Two digits of major fill the top byte, minor and patch take four bits each, the release rank
// sits in bits 13 to 15, and three build digits fill the low twelve bits. The digits are stored as
// decimal nibbles, so build 12 is stored as 0x012.
uint32_t ParseVersionString(const std::string& text)
{
    if (text.empty())
        return 0;
    const size_t n = text.size();
    size_t i = 0;
    int major = text[i++] - '0';
    // Major alone may have a second digit: "10.2.0f1" packs to 0x10208001.
    if (i < n && IsDigit(text[i]))
        major = major * 10 + (text[i++] - '0');
    // A version without a letter ranks as a final release with build 0, so "4.5.0" gives
    // 0x04508000.
    int minor = 0, patch = 0, release = 4, build = 0;
    bool stopped = false;
    if (i < n && text[i] == '.')
    {
        if (i + 1 < n)
        {
            minor = text[i + 1] - '0';
            i += 2;
        }
        else
            stopped = true;
    }
    if (!stopped && i < n && text[i] == '.')
    {
        if (i + 1 < n)
        {
            patch = text[i + 1] - '0';
            i += 2;
        }
        else
            stopped = true;
    }
    if (!stopped && i < n)
    {
        release = ReleaseType(text[i++]);
        for (int digits = 0; digits < 3 && i < n; ++digits)
            build = build * 10 + (text[i++] - '0');
    }
    // Characters are not checked to be digits, so a value may be negative. This maps it into 0 to
    // 9, -2 to 8 for instance, and keeps it from spilling into neighbouring fields.
    auto lastDigit = [](int v) { return uint32_t(((v % 10) + 10) % 10); };
    uint32_t m = uint32_t(((major % 100) + 100) % 100);
    return ((m / 10) << 28) | ((m % 10) << 24) | (lastDigit(minor) << 20) | (lastDigit(patch) << 16) |
           (uint32_t(release & 7) << 13) | (lastDigit(build / 100) << 8) | (lastDigit(build / 10) << 4) |
           lastDigit(build);
}

std::vector<std::string> SplitString(const char* characters, size_t length, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // Running one step past the last character closes the final piece without a separator after
    // it. Empty pieces are dropped: "a,,b," split at commas gives "a" and "b".
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || characters[i] == separator)
        {
            if (i > start)
                pieces.emplace_back(characters + start, i - start);
            start = i + 1;
        }
    }
    return pieces;
}
