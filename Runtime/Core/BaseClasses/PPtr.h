#pragma once
// A reference to a persistent object: one instance ID, resolved through the registry on use and
// loaded from its serialized file when it is not in memory (main thread only).

#include <cstdint>

#include "Runtime/Core/BaseClasses/Object.h"

template <class T>
class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    explicit PPtr(int32_t instanceID) : m_InstanceID(instanceID) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}

    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
    // Transfer bodies read and write the ID in place.
    int32_t& InstanceIDRef() { return m_InstanceID; }

    // Null when the object is neither registered nor loadable, or is not a T.
    T* Deref() const
    {
        Object* object = DerefInstanceID(m_InstanceID);
        if (object == nullptr)
            return nullptr;
        if (T::GetClassIDStatic() != 0 && !object->IsDerivedFrom(T::GetClassIDStatic()))
            return nullptr;
        return static_cast<T*>(object);
    }
    operator T*() const { return Deref(); }
    T* operator->() const { return Deref(); }

    bool operator==(const PPtr& o) const { return m_InstanceID == o.m_InstanceID; }
    bool operator!=(const PPtr& o) const { return m_InstanceID != o.m_InstanceID; }

private:
    int32_t m_InstanceID;
};
