/*
 * Holds the fallback out of line, so the header needs no logging include.
 */
#include "Runtime/Core/Transfer/CacheReaderBase.h"

#include "Runtime/Core/Logging/LogAssert.h"

void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}
