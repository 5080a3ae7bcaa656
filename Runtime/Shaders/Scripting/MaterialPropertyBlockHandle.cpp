/*
 * Finds the native block pointer inside a managed object by asking Mono for the field's offset.
 * The getter adds the null check that the slot lookup leaves out.
 */
#include "Runtime/Shaders/Scripting/MaterialPropertyBlockHandle.h"

#include <cstdint>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

void** MaterialPropertyBlockHandleSlot(MonoObject* self)
{
    // The offset comes from the runtime, header included; one class has it.
    static MonoClass* cachedClass = nullptr;
    static uint32_t offset = 0;
    MonoClass* klass = mono_object_get_class(self);
    // The lookup by name runs again only for a different class pointer, as after a domain reload.
    if (klass != cachedClass)
    {
        MonoClassField* field = mono_class_get_field_from_name(klass, "nativeBlock");
        offset = field != nullptr ? mono_field_get_offset(field) : 0;
        cachedClass = klass;
    }
    return reinterpret_cast<void**>(reinterpret_cast<char*>(self) + offset);
}

MaterialPropertyBlock* GetMaterialPropertyBlockOfManagedObject(MonoObject* self)
{
    return self != nullptr ? static_cast<MaterialPropertyBlock*>(*MaterialPropertyBlockHandleSlot(self)) : nullptr;
}
