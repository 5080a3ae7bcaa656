#include "Runtime/Mono/ManagedArrays.h"

MonoArray* NewManagedArray(MonoClass* elementClass, uintptr_t count)
{
    return mono_array_new(mono_domain_get(), elementClass, count);
}

MonoArray* NewManaged2DArray(const uintptr_t lengths[2], MonoClass* elementClass)
{
    uintptr_t copy[2] = {lengths[0], lengths[1]};
    return mono_array_new_full(mono_domain_get(), mono_array_class_get(elementClass, 2), copy, nullptr);
}

MonoArray* NewManaged3DArray(const uintptr_t lengths[3], MonoClass* elementClass)
{
    uintptr_t copy[3] = {lengths[0], lengths[1], lengths[2]};
    return mono_array_new_full(mono_domain_get(), mono_array_class_get(elementClass, 3), copy, nullptr);
}
