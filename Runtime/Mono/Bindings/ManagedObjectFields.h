#pragma once
// Reads the two fields of an engine object's managed handle: the instance id and the cached
// native address. Offsets come from the runtime, never from the 32-bit layout.

#include <mono/metadata/object.h>

#include <cstdint>

namespace ManagedObjectFields
{
int32_t GetInstanceID(MonoObject* handle);
void* GetCachedPtr(MonoObject* handle);
} // namespace ManagedObjectFields
