/*
 * Converts text both ways between managed UTF-16 strings and the engine's UTF-8, and looks up
 * property names given as managed strings. Reading narrows a short ASCII string on the stack and
 * leaves anything longer or non-ASCII to RuntimeToUtf8. Writing from UTF-8 checks the bytes with
 * IsValidUtf8 before the runtime sees them and falls back to the empty string. A thread-local flag
 * records which reading path ran last.
 */
#include "Runtime/Mono/ManagedStrings.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Kept per thread, so a conversion elsewhere cannot change the answer between a call and the query
// after it.
thread_local bool tLastConversionUsedRuntime = false;
PropertyNameLookup gPropertyNameLookup = nullptr;

MonoString* EmptyManagedString() { return mono_string_new(mono_domain_get(), ""); }

std::string RuntimeToUtf8(MonoString* string)
{
    // Set before the conversion, so a null result, which becomes an empty string, still counts as
    // having used the runtime.
    tLastConversionUsedRuntime = true;
    char* utf8 = mono_string_to_utf8(string);
    if (utf8 == nullptr)
        return std::string();
    std::string text(utf8);
    mono_free(utf8);
    return text;
}
} // namespace

bool IsAsciiUtf16(const mono_unichar2* units, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (units[i] >= 128)
            return false;
    return true;
}

bool NarrowAsciiUtf16(char* destination, const mono_unichar2* units, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (units[i] >= 128)
            return false;
        destination[i] = static_cast<char>(units[i]);
    }
    return true;
}

std::string ConvertManagedStringToUtf8(MonoString* string)
{
    tLastConversionUsedRuntime = false;
    if (string == nullptr)
        return std::string();
    const int length = mono_string_length(string);
    if (length <= kManagedStringFastPathUnits)
    {
        // At exactly 256 units the buffer is full and has no terminator, which is why the string
        // is built from the length.
        char buffer[kManagedStringFastPathUnits];
        if (NarrowAsciiUtf16(buffer, mono_string_chars(string), static_cast<size_t>(length)))
            return std::string(buffer, static_cast<size_t>(length));
    }
    return RuntimeToUtf8(string);
}

bool LastManagedStringConversionUsedRuntime() { return tLastConversionUsedRuntime; }

void SetPropertyNameLookup(PropertyNameLookup lookup) { gPropertyNameLookup = lookup; }

int FastPropertyNameFromManagedString(MonoString* const& string)
{
    tLastConversionUsedRuntime = false;
    if (string == nullptr)
        return -1;
    const int length = mono_string_length(string);
    char buffer[kPropertyNameFastPathUnits + 1];
    if (length <= kPropertyNameFastPathUnits &&
        NarrowAsciiUtf16(buffer, mono_string_chars(string), static_cast<size_t>(length)))
    {
        // The lookup takes a C string; the buffer has one byte beyond the 255 units for this zero.
        buffer[length] = '\0';
        return gPropertyNameLookup != nullptr ? gPropertyNameLookup(buffer) : -1;
    }
    const std::string text = RuntimeToUtf8(string);
    return gPropertyNameLookup != nullptr ? gPropertyNameLookup(text.c_str()) : -1;
}

bool IsValidUtf8(const char* bytes, size_t count)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < count)
    {
        const unsigned char c = s[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        // C0 and C1 could begin only overlong forms and F5 upward only values past U+10FFFF, so
        // both are rejected as leads. Example: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        size_t extra;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF)
        {
            extra = 1;
            cp = c & 0x1Fu;
        }
        else if (c >= 0xE0 && c <= 0xEF)
        {
            extra = 2;
            cp = c & 0x0Fu;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            extra = 3;
            cp = c & 0x07u;
        }
        else
            return false;
        // The remaining count includes the lead byte, so a three-byte form with two bytes left
        // stops here, before the loop could read past the end.
        if (count - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((s[i + k] & 0xC0u) != 0x80u)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        // Some sequences are well formed but refused by value: E0 80 80 decodes to 0 and ED A0 80
        // to 0xD800.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

MonoString* NewManagedString(const char* utf8)
{
    if (utf8 == nullptr)
        return EmptyManagedString();
    // The runtime reports invalid text by failing inside its own error machinery; checking first
    // keeps the answer a plain empty string.
    if (!IsValidUtf8(utf8, std::strlen(utf8)))
        return EmptyManagedString();
    MonoString* result = mono_string_new_wrapper(utf8);
    return result != nullptr ? result : EmptyManagedString();
}

MonoString* NewManagedStringFromUtf16(const mono_unichar2* units)
{
    MonoString* result = units != nullptr ? mono_string_from_utf16(const_cast<mono_unichar2*>(units)) : nullptr;
    return result != nullptr ? result : EmptyManagedString();
}

MonoString* NewManagedStringFromBytes(const char* utf8, size_t byteCount)
{
    if (utf8 == nullptr || !IsValidUtf8(utf8, byteCount))
        return EmptyManagedString();
    MonoString* result = mono_string_new_len(mono_domain_get(), utf8, static_cast<unsigned int>(byteCount));
    return result != nullptr ? result : EmptyManagedString();
}
