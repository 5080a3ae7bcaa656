#pragma once
// The internal calls of VaravEngine.ComputeShader and VaravEngine.ComputeBuffer, each class's
// members in table order; both together for AddInternalCallRegistration.

#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Shaders/Scripting/ComputeBufferHandle.h"

void RegisterComputeShaderBindings();
void RegisterComputeBufferBindings();
void RegisterComputeBindings();

// The body of "VaravEngine.ComputeBuffer::InternalSetData", for callers that wrap it.
VARAV_RAISES_MANAGED_EXCEPTION void ComputeBufferInternalSetData(MonoObject* self, MonoArray* data, int elementSize);
