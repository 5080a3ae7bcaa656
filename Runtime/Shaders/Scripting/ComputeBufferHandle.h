#pragma once
// The native buffer behind a managed VaravEngine.ComputeBuffer (its pointer-wide m_NativeBuffer,
// the first field), for the bindings of the classes that take buffers (shaders, materials).

#include "Runtime/Mono/MonoIncludes.h"

class ComputeBuffer;

// Null for a null object or one that holds none.
ComputeBuffer* GetComputeBufferOfManagedObject(MonoObject* self);
// The handle field of a non-null object.
ComputeBuffer** ComputeBufferHandleSlot(MonoObject* self);
