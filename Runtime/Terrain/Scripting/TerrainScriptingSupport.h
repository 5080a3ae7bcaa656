#pragma once
// What the terrain binding files share: the places of the terrain's managed classes in the bridge's
// class table, field access by offset on managed objects, and the shape check of the rectangular
// arrays scripts hand over. The raising check leaves the internal call through the runtime, so
// callers carry VARAV_RAISES_MANAGED_EXCEPTION themselves.

#include <cstdint>
#include <cstring>

#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"

namespace TerrainScripting
{
enum ManagedTerrainClassIndex
{
    kManagedTerrainIndex = 83,
    kManagedDetailPrototypeIndex = 84,
    kManagedTreeInstanceIndex = 86,
    kManagedSplatPrototypeIndex = 87
};

// The field's offset within the object, -1 when the class has no such field.
int ManagedFieldOffset(MonoClass* klass, const char* name);

// Boehm does not move objects and needs no write barriers: fields are read and written in place.
inline MonoObject* ReadManagedReference(MonoObject* object, int offset)
{
    MonoObject* value = nullptr;
    std::memcpy(&value, reinterpret_cast<const char*>(object) + offset, sizeof value);
    return value;
}
inline void WriteManagedReference(MonoObject* object, int offset, MonoObject* value)
{
    std::memcpy(reinterpret_cast<char*>(object) + offset, &value, sizeof value);
}
template <class T>
T ReadManagedValue(MonoObject* object, int offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(object) + offset, sizeof value);
    return value;
}
template <class T>
void WriteManagedValue(MonoObject* object, int offset, const T& value)
{
    std::memcpy(reinterpret_cast<char*>(object) + offset, &value, sizeof value);
}

// The array's rank and its length along each dimension (0 for a null array or a dimension past
// its rank).
int ManagedArrayRank(MonoArray* array);
int64_t ManagedArrayDimension(MonoArray* array, int dimension);

// System.ArgumentException with the message unless the array has exactly that rank and those
// lengths; a null array raises System.NullReferenceException.
VARAV_RAISES_MANAGED_EXCEPTION void RequireManagedArrayShape(MonoArray* array, int rank, const int64_t* lengths,
                                                             const char* message);
} // namespace TerrainScripting
