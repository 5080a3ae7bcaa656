/*
 * Lets a caller that holds only an untyped pointer reach a counted host object. Each call casts
 * the pointer straight to its host class with no check of the real type, so the caller must pass
 * an object of exactly that class; the casts cannot detect another.
 */
#include "Classes/FoundationAccessors.h"

#include "Platform/HostKit/Objects.h"

extern "C"
{
void* VaravNSObject_RetainObject(void* object)
{
    return object != nullptr ? static_cast<HostObject*>(object)->Retain() : nullptr;
}

void VaravNSObject_ReleaseObject(void* object)
{
    if (object != nullptr)
        static_cast<HostObject*>(object)->Release();
}

intptr_t VaravNSError_Code(void* error)
{
    return error != nullptr ? static_cast<HostError*>(error)->Code() : 0;
}

const char* VaravNSError_Description(void* error)
{
    return error != nullptr ? static_cast<HostError*>(error)->LocalizedDescription().c_str() : nullptr;
}

const char* VaravNSError_Reason(void* error)
{
    return error != nullptr ? static_cast<HostError*>(error)->LocalizedFailureReason().c_str() : nullptr;
}

const char* VaravNSNotification_Name(void* notification)
{
    return notification != nullptr ? static_cast<HostNotification*>(notification)->Name().c_str() : nullptr;
}
}
