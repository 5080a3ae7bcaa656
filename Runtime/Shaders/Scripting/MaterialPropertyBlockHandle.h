#pragma once
// The native block behind a managed VaravEngine.MaterialPropertyBlock (its pointer-wide m_Ptr),
// for the bindings of the classes that take blocks (renderers, Graphics).

#include "Runtime/Mono/MonoIncludes.h"

class MaterialPropertyBlock;

// Null for a null object or a handle that holds none.
MaterialPropertyBlock* GetMaterialPropertyBlockOfManagedObject(MonoObject* self);
// The handle field of a non-null object.
void** MaterialPropertyBlockHandleSlot(MonoObject* self);
