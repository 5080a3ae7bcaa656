#pragma once
// The terrain data computes its base map and packs its detail atlas on the loading thread, where a
// plain Deref would read a referenced object that the load has not reached yet a second time, on
// the main thread's path, leaving one of the two copies unowned. This goes through the loading
// thread's records instead; an object whose read is still under way (a reference to itself) gives
// null.

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PPtr.h"

template <class T>
T* DerefOnAnyThread(const PPtr<T>& reference)
{
    Object* object = LoadObjectOnAnyThread(reference.GetInstanceID());
    if (object == nullptr)
        return nullptr;
    if (T::GetClassIDStatic() != 0 && !object->IsDerivedFrom(T::GetClassIDStatic()))
        return nullptr;
    return static_cast<T*>(object);
}
