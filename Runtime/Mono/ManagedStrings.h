#pragma once
// Strings across the boundary. Managed strings never come back null from here: text that the
// runtime cannot take becomes the empty string. Short ASCII strings are narrowed on the stack
// without asking the runtime.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Mono/MonoIncludes.h"

enum
{
    kManagedStringFastPathUnits = 256,
    kPropertyNameFastPathUnits = 255
};

bool IsAsciiUtf16(const mono_unichar2* units, size_t count);
// Stops at the first unit of 128 or more and answers false; what was copied stays written.
bool NarrowAsciiUtf16(char* destination, const mono_unichar2* units, size_t count);

std::string ConvertManagedStringToUtf8(MonoString* string);
inline std::string StringFromManagedString(MonoString* string) { return ConvertManagedStringToUtf8(string); }
inline std::string ManagedStringToEngineString(MonoString* const& string) { return ConvertManagedStringToUtf8(string); }
// Whether the last conversion on this thread went through the runtime (benchmarks and tests).
bool LastManagedStringConversionUsedRuntime();

// Null gives -1. The property-name table belongs to the shader layer; until it installs its lookup
// every name answers -1.
typedef int (*PropertyNameLookup)(const char* name);
void SetPropertyNameLookup(PropertyNameLookup lookup);
int FastPropertyNameFromManagedString(MonoString* const& string);

MonoString* NewManagedString(const char* utf8);
inline MonoString* NewManagedStringFromStdString(const std::string& text) { return NewManagedString(text.c_str()); }
inline MonoString* NewManagedStringFromCString(const char* text) { return NewManagedString(text); }
MonoString* NewManagedStringFromUtf16(const mono_unichar2* units);
MonoString* NewManagedStringFromBytes(const char* utf8, size_t byteCount);
inline MonoString* NewManagedStringFromBytesForward(const char* utf8, size_t byteCount)
{
    return NewManagedStringFromBytes(utf8, byteCount);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const char* bytes, size_t count);
