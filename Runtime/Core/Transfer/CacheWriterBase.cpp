/*
 * Fallback for sinks that do not override it, MemoryCacheWriter among them.
 */
#include "Runtime/Core/Transfer/CacheWriterBase.h"

#include "Runtime/Core/Logging/LogAssert.h"

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
