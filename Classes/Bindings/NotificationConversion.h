#pragma once
// Notification user information between the platform's values and managed collections: platform
// dictionaries become `System.Collections.Hashtable`, arrays and data `ArrayList`, dates
// `DateTime`; the other way any `IDictionary`, `IList`, string, `DateTime`, integer, real or
// boolean. A key that is not a string, or a value of a kind the other side cannot hold, fails the
// whole conversion; the internal call that asked raises kInvalidKeyValueType into the script.
// Main thread, inside the runtime.

#include "Platform/Notifications/PlatformValue.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <optional>

extern const char* const kInvalidKeyValueType;

// A new Hashtable; null when a key is not a string or a value cannot be converted.
MonoObject* HashtableFromDictionary(const PlatformDictionary& dictionary, bool& failed);
// The managed object for a value; null either for a number of a type code scripts cannot read
// (not a failure) or, with `failed` set, for a kind scripts cannot hold.
MonoObject* ManagedObjectFromPlatform(const PlatformValue& value, bool& failed);

// False when a key is not a string or a value cannot be converted; pairs whose key or value
// converts to nothing are left out.
bool DictionaryFromManagedDictionary(MonoObject* dictionary, PlatformDictionary& result);
// False for an object of a kind the platform cannot hold; `result` stays empty for null.
bool PlatformObjectFromManaged(MonoObject* object, std::optional<PlatformValue>& result);
