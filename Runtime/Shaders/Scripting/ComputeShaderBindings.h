#pragma once
// The internal calls of VaravEngine.ComputeShader and VaravEngine.ComputeBuffer, each class's
// members in table order; both together for AddInternalCallRegistration.

#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"

class ComputeBuffer;

void RegisterComputeShaderBindings();
void RegisterComputeBufferBindings();
void RegisterComputeBindings();

// The native buffer of a managed compute buffer (its pointer-wide m_NativeBuffer); null for a
// null object or one that holds none.
ComputeBuffer* GetComputeBufferOfManagedObject(MonoObject* self);

// The body of "VaravEngine.ComputeBuffer::InternalSetData", for callers that wrap it.
VARAV_RAISES_MANAGED_EXCEPTION void ComputeBufferInternalSetData(MonoObject* self, MonoArray* data, int elementSize);
