/*
 * Finds the native pointer directly behind the Mono object header, so it must stay the first
 * field.
 */
#include "Runtime/Shaders/Scripting/ComputeBufferHandle.h"

ComputeBuffer** ComputeBufferHandleSlot(MonoObject* self)
{
    return reinterpret_cast<ComputeBuffer**>(reinterpret_cast<char*>(self) + sizeof(MonoObject));
}

ComputeBuffer* GetComputeBufferOfManagedObject(MonoObject* self)
{
    return self != nullptr ? *ComputeBufferHandleSlot(self) : nullptr;
}
