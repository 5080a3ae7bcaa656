/*
 * Looks up managed classes and builds managed arrays from engine data for the bindings. Each
 * builder finds the element class, allocates through one helper, then fills the array: value types
 * by raw copy, strings and engine objects one reference at a time. A null result means there was
 * no class or no array, while empty input with a known class still asks for an array of length
 * zero.
 */
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"

#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"

MonoClass* GetManagedClassFromTable(int tableIndex)
{
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr ? manager->GetClassTable().GetClass(tableIndex) : nullptr;
}

MonoClass* GetManagedClassForClassID(int classID)
{
    MonoManager* manager = GetMonoManagerIfExists();
    if (manager == nullptr)
        return nullptr;
    // The class is reached through its vtable, so a class id without one gives null.
    MonoVTable* vtable = manager->GetVTableForClassID(classID);
    return vtable != nullptr ? mono_vtable_class(vtable) : nullptr;
}

namespace
{
// A class the engine assembly lacks gives no array rather than a crash in the runtime.
MonoArray* NewArrayOf(MonoClass* elementClass, size_t count)
{
    return elementClass != nullptr ? NewManagedArray(elementClass, count) : nullptr;
}
} // namespace

MonoArray* NewManagedValueArray(int tableIndex, const void* elements, size_t count, size_t elementSize)
{
    MonoArray* array = NewArrayOf(GetManagedClassFromTable(tableIndex), count);
    // An empty source may have a null data pointer and the array has no element 0, so nothing is
    // copied. elementSize must equal the managed element's size, since the bytes go over
    // unconverted.
    if (array != nullptr && count != 0)
        std::memcpy(ManagedArrayElementAddress(array, 0, int(elementSize)), elements, count * elementSize);
    return array;
}

MonoArray* NewManagedValueArrayStrided(int tableIndex, const void* first, size_t count, size_t elementSize, size_t stride)
{
    MonoArray* array = NewArrayOf(GetManagedClassFromTable(tableIndex), count);
    if (array == nullptr || count == 0)
        return array;
    char* destination = ManagedArrayElementAddress(array, 0, int(elementSize));
    const char* source = static_cast<const char*>(first);
    // The destination advances by the packed element size and the source by its stride: with 12
    // and 32, element 2 is read at byte 64 and written at byte 24.
    for (size_t i = 0; i < count; ++i, destination += elementSize, source += stride)
        std::memcpy(destination, source, elementSize);
    return array;
}

MonoArray* NewManagedInt32Array(const std::vector<int>& values)
{
    return NewManagedValueArray(kManagedInt32, values.data(), values.size(), sizeof(int32_t));
}

MonoArray* NewManagedObjectArrayFromInstanceIDs(int classID, const int32_t* ids, size_t count)
{
    MonoArray* array = NewArrayOf(GetManagedClassForClassID(classID), count);
    if (array == nullptr)
        return nullptr;
    // Slot i always belongs to ids[i]; ids without an object leave a null slot and do not shorten
    // the array.
    for (size_t i = 0; i < count; ++i)
        ManagedArraySetObject(array, i, ManagedWrapperOf(DerefInstanceID(ids[i])));
    return array;
}

MonoArray* NewManagedStringArray(const std::vector<std::string>& strings)
{
    MonoArray* array = NewArrayOf(GetManagedClassFromTable(kManagedString), strings.size());
    if (array == nullptr)
        return nullptr;
    for (size_t i = 0; i < strings.size(); ++i)
        ManagedArraySetObject(array, i, reinterpret_cast<MonoObject*>(NewManagedStringFromStdString(strings[i])));
    return array;
}
