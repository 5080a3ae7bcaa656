/*
 * Reads two fields out of a managed handle by raw byte offset. Both getters share one offset pair,
 * found on first use by walking from the handle's class up to VaravEngine.Object, and both answer
 * zero or null when the handle is null or the offset is unknown.
 */
#include "Runtime/Mono/Bindings/ManagedObjectFields.h"

#include <mono/metadata/class.h>

#include <cstring>

namespace
{
struct Offsets
{
    int instanceID = -1;
    int cachedPtr = -1;
};

// The field offsets are the same for every derived class; the first handle seen fixes them.
const Offsets& GetOffsets(MonoObject* handle)
{
    static Offsets offsets;
    if (offsets.instanceID >= 0)
        return offsets;
    for (MonoClass* c = mono_object_get_class(handle); c != nullptr; c = mono_class_get_parent(c))
    {
        if (std::strcmp(mono_class_get_name(c), "Object") == 0 && std::strcmp(mono_class_get_namespace(c), "VaravEngine") == 0)
        {
            MonoClassField* id = mono_class_get_field_from_name(c, "m_InstanceID");
            MonoClassField* ptr = mono_class_get_field_from_name(c, "m_CachedPtr");
            if (id != nullptr && ptr != nullptr)
            {
                // Neither offset is stored unless both fields were found. A failed search leaves
                // both at -1, so the getters answer zero or null and the next call searches again.
                offsets.cachedPtr = static_cast<int>(mono_field_get_offset(ptr));
                offsets.instanceID = static_cast<int>(mono_field_get_offset(id));
            }
            break;
        }
    }
    return offsets;
}
} // namespace

namespace ManagedObjectFields
{
int32_t GetInstanceID(MonoObject* handle)
{
    if (handle == nullptr)
        return 0;
    const Offsets& o = GetOffsets(handle);
    if (o.instanceID < 0)
        return 0;
    int32_t id;
    // The bytes are copied because the address is only a base plus an offset, not a typed C++
    // member.
    std::memcpy(&id, reinterpret_cast<char*>(handle) + o.instanceID, sizeof(id));
    return id;
}

void* GetCachedPtr(MonoObject* handle)
{
    if (handle == nullptr)
        return nullptr;
    const Offsets& o = GetOffsets(handle);
    if (o.cachedPtr < 0)
        return nullptr;
    void* ptr;
    std::memcpy(&ptr, reinterpret_cast<char*>(handle) + o.cachedPtr, sizeof(ptr));
    return ptr;
}
} // namespace ManagedObjectFields
