#pragma once
// What every rendering binding shares: turning managed wrappers into engine objects (tolerantly,
// raising, or as a bare instance id), the bool and colour conversions, and managed result arrays
// of value types, indices and engine objects. The raising forms leave the internal call through
// the runtime, so callers carry VARAV_RAISES_MANAGED_EXCEPTION themselves.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoIncludes.h"

// Null for a null reference, instance id 0, or an object (found through its id when the wrapper
// holds no native address) that is not a T. A cached native address is trusted as it stands.
template <class T>
T* ResolveManagedObjectWrapper(MonoObject* object)
{
    Object* resolved = GetEngineObjectOfManagedObject(object, T::GetClassIDStatic());
    return resolved != nullptr ? static_cast<T*>(resolved) : nullptr;
}

// As above; nothing to resolve raises System.NullReferenceException with an empty message.
template <class T>
VARAV_RAISES_MANAGED_EXCEPTION T& ResolveManagedObjectWrapperOrRaise(MonoObject* object)
{
    T* resolved = ResolveManagedObjectWrapper<T>(object);
    if (resolved == nullptr)
        RaiseNullException(object, nullptr);
    return *resolved;
}

// The wrapper's instance id without any lookup: members that only record a reference.
template <class T>
PPtr<T> ScriptingObjectToPPtr(MonoObject* object)
{
    return PPtr<T>(GetInstanceIDOfManagedObject(object));
}

inline MonoBoolean BoolToManaged(bool value)
{
    return value ? 1 : 0;
}

// Each channel clamped to 0..1, times 255, plus one half, truncated.
inline ColorRGBA32 ColorToColor32(const ColorRGBAf& color)
{
    return ColorRGBA32(color);
}
inline ColorRGBAf Color32ToColor(const ColorRGBA32& color)
{
    return ColorRGBAf(color);
}

// The wrapper of an engine object, null for null.
inline MonoObject* ManagedWrapperOf(Object* object)
{
    return object != nullptr ? ToMonoObject(GetOrCreateManagedWrapper(object)) : nullptr;
}
template <class T>
MonoObject* ManagedWrapperOf(const PPtr<T>& reference)
{
    return ManagedWrapperOf(static_cast<Object*>(reference.Deref()));
}

// The managed class of an entry of the bridge's class table (Vector3, Color32, Int32, ...), and the
// class the engine's managed assembly maps to a native class id; null when there is none.
MonoClass* GetManagedClassFromTable(int tableIndex);
MonoClass* GetManagedClassForClassID(int classID);

// A managed array of the table's value type, the elements copied as raw memory from the engine
// storage (elementSize bytes each, contiguous).
MonoArray* NewManagedValueArray(int tableIndex, const void* elements, size_t count, size_t elementSize);
// The same for elements that lie a stride apart (a vertex channel).
MonoArray* NewManagedValueArrayStrided(int tableIndex, const void* first, size_t count, size_t elementSize, size_t stride);
MonoArray* NewManagedInt32Array(const std::vector<int>& values);
// Element i the wrapper of the object registered under ids[i] (null stays null); the element class
// is the managed class of the class id.
MonoArray* NewManagedObjectArrayFromInstanceIDs(int classID, const int32_t* ids, size_t count);
MonoArray* NewManagedStringArray(const std::vector<std::string>& strings);

// The element's storage for raw reads of value-type arrays; null for a null or empty array.
inline const void* ManagedArrayFirstElement(MonoArray* array, size_t elementSize)
{
    return ManagedArrayLengthOrZero(array) != 0 ? ManagedArrayElementAddress(array, 0, int(elementSize)) : nullptr;
}

// Records from a managed array of objects: emptied first, a null array leaves it empty; otherwise
// one zeroed record per element, each element required (System.NullReferenceException "(null)")
// and its first two 32-bit fields handed to the conversion with the record.
template <class Record>
VARAV_RAISES_MANAGED_EXCEPTION void ManagedObjectArrayToRecords(MonoArray* array, std::vector<Record>& records,
                                                                void (*convert)(const int32_t fields[2], Record& record))
{
    records.clear();
    const uintptr_t count = ManagedArrayLengthOrZero(array);
    records.resize(size_t(count), Record());
    for (uintptr_t i = 0; i < count; ++i)
    {
        MonoObject* element = ManagedArrayGetObject(array, i);
        RaiseIfNull(element);
        int32_t fields[2];
        std::memcpy(fields, reinterpret_cast<const char*>(element) + sizeof(MonoObject), sizeof(fields));
        convert(fields, records[size_t(i)]);
    }
}
