#pragma once
// Locale-free text helpers shared by the whole engine.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

bool StrNCmpPrefix(const char* text, const char* prefix);
// Differences are taken between signed characters; only A-Z fold.
int StrICmp(const char* a, const char* b);
int StrCmp(const char* a, const char* b);
inline int StrICmp(const std::string& a, const std::string& b) { return StrICmp(a.c_str(), b.c_str()); }
inline int StrCmp(const std::string& a, const std::string& b) { return StrCmp(a.c_str(), b.c_str()); }

long StringToInt(const char* text);
inline long StringToInt(const std::string& text) { return StringToInt(text.c_str()); }
std::string IntToString(int n);
// No exponent and no locale. `charactersUsed` may be null.
float StringToFloat(const char* text, int* charactersUsed = nullptr);

std::string ToLower(const std::string& text);
char ToLower(char c);
// Only a-z change; every other byte is kept.
std::string StdStringToUpper(const std::string& text);

std::string ConcatCStrings(const char* a, const char* b);
std::string ConcatStringAndCString(const std::string& text, const char* b);

// Results longer than kFormatStringMaxLength characters are cut there.
enum { kFormatStringBufferSize = 10240, kFormatStringMaxLength = kFormatStringBufferSize - 1 };
std::string VFormatString(const char* format, va_list args);
std::string FormatString(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Digits 0-9 and lower-case a-f only, high digit first.
void HexStringToBytes(const char* text, size_t count, void* output);
std::string BytesToHexString(const void* bytes, size_t count);

// Packs "4.5.0f6" into 0x04508006 so that versions compare as numbers.
uint32_t ParseVersionString(const std::string& text);

std::vector<std::string> SplitString(const char* characters, size_t length, char separator);
inline std::vector<std::string> SplitString(const std::string& text, char separator)
{
    return SplitString(text.data(), text.size(), separator);
}
