#pragma once
// The entry points through which managed code holds and reads the host's counted objects:
// retain and release, an error's code and texts, a notification's name. Texts are the object's
// own UTF-8 bytes, valid while it lives; null for a null object.

#include <cstdint>

extern "C"
{
void* VaravNSObject_RetainObject(void* object);
void VaravNSObject_ReleaseObject(void* object);
intptr_t VaravNSError_Code(void* error);
const char* VaravNSError_Description(void* error);
const char* VaravNSError_Reason(void* error);
const char* VaravNSNotification_Name(void* notification);
}
