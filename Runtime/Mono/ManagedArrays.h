#pragma once
// Element access of managed arrays through the runtime's own layout, so that the header size and
// the element stride of this platform are never assumed.

#include <cstddef>
#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"

inline uintptr_t ManagedArrayLength(MonoArray* array) { return mono_array_length(array); }
inline uintptr_t ManagedArrayLengthOrZero(MonoArray* array) { return array != nullptr ? mono_array_length(array) : 0; }
inline uintptr_t ManagedArrayLengthOrZeroForStructs(MonoArray* array) { return ManagedArrayLengthOrZero(array); }

inline char* ManagedArrayElementAddress(MonoArray* array, uintptr_t index, int elementSize)
{
    return mono_array_addr_with_size(array, elementSize, index);
}

inline MonoObject** ManagedArrayObjectSlot(MonoArray* array, uintptr_t index)
{
    return reinterpret_cast<MonoObject**>(mono_array_addr_with_size(array, sizeof(MonoObject*), index));
}
inline MonoString** ManagedArrayStringSlot(MonoArray* array, uintptr_t index)
{
    return reinterpret_cast<MonoString**>(ManagedArrayObjectSlot(array, index));
}

// Stores go through the runtime so that a collector with write barriers sees them.
inline MonoObject** ManagedArraySetObject(MonoArray* array, uintptr_t index, MonoObject* value)
{
    mono_array_setref(array, index, value);
    return ManagedArrayObjectSlot(array, index);
}
inline MonoObject** ManagedArraySetPointer(MonoArray* array, uintptr_t index, void* value)
{
    return ManagedArraySetObject(array, index, static_cast<MonoObject*>(value));
}
inline MonoObject* ManagedArrayGetObject(MonoArray* array, uintptr_t index) { return *ManagedArrayObjectSlot(array, index); }
inline MonoString* ManagedArrayGetString(MonoArray* array, uintptr_t index) { return *ManagedArrayStringSlot(array, index); }

MonoArray* NewManagedArray(MonoClass* elementClass, uintptr_t count);
MonoArray* NewManaged2DArray(const uintptr_t lengths[2], MonoClass* elementClass);
MonoArray* NewManaged3DArray(const uintptr_t lengths[3], MonoClass* elementClass);
