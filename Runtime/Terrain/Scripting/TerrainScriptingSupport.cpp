/*
 * Finds the offsets of managed fields and answers the rank, dimensions and shape of managed arrays
 * through the Mono API. The shape check builds on the dimension query, which builds on the rank
 * query; a null array has rank 0 there, so no dimension is valid for it.
 */
#include "Runtime/Terrain/Scripting/TerrainScriptingSupport.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Mono/ManagedArrays.h"

namespace TerrainScripting
{
int ManagedFieldOffset(MonoClass* klass, const char* name)
{
    MonoClassField* field = klass != nullptr ? mono_class_get_field_from_name(klass, name) : nullptr;
    return field != nullptr ? int(mono_field_get_offset(field)) : -1;
}

int ManagedArrayRank(MonoArray* array)
{
    return array != nullptr ? int(mono_class_get_rank(mono_object_get_class(reinterpret_cast<MonoObject*>(array)))) : 0;
}

// The runtime keeps the bounds of an array of higher rank where only it looks; Array.GetLength
// answers them.
int64_t ManagedArrayDimension(MonoArray* array, int dimension)
{
    if (array == nullptr || dimension < 0 || dimension >= ManagedArrayRank(array))
        return 0;
    if (ManagedArrayRank(array) == 1)
        return int64_t(ManagedArrayLength(array));
    static MonoMethod* getLength = mono_class_get_method_from_name(mono_get_array_class(), "GetLength", 1);
    if (getLength == nullptr)
        return 0;
    // The runtime takes a value type argument by its address, so the slot points at the int
    // itself.
    void* arguments[1] = {&dimension};
    MonoObject* exception = nullptr;
    MonoObject* boxed = mono_runtime_invoke(getLength, array, arguments, &exception);
    if (exception != nullptr || boxed == nullptr)
        return 0;
    return int64_t(*static_cast<int32_t*>(mono_object_unbox(boxed)));
}

void RequireManagedArrayShape(MonoArray* array, int rank, const int64_t* lengths, const char* message)
{
    // Comes first because a null array counts as rank 0 below and would be reported as a wrong
    // shape.
    RaiseIfNull(array);
    bool matches = ManagedArrayRank(array) == rank;
    // A wrong rank skips the loop, so lengths is read only when the ranks agree.
    for (int d = 0; matches && d < rank; ++d)
        matches = ManagedArrayDimension(array, d) == lengths[d];
    if (!matches)
        RaiseArgumentException("%s", message);
}
} // namespace TerrainScripting
