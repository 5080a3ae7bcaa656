#pragma once
// A reference that costs nothing once used: one pointer-wide word holding either the resolved
// object pointer or, until first use, the instance ID with bit 0 set. Instance IDs are even and
// objects are at least 16-byte aligned, so bit 0 tells the two apart. The first Get resolves the
// ID through the registry (which may load the object from storage) and writes the pointer back.
// Main thread only.

#include <cstdint>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"

template <class T>
class LazyObjectPtr
{
public:
    LazyObjectPtr() : m_Word(0) {}
    LazyObjectPtr(T* object) : m_Word(reinterpret_cast<uintptr_t>(object)) {}

    LazyObjectPtr& operator=(T* object)
    {
        m_Word = reinterpret_cast<uintptr_t>(object);
        return *this;
    }

    // An ID of 0 is the empty reference.
    void SetInstanceID(int32_t instanceID)
    {
        m_Word = instanceID == 0 ? 0 : (static_cast<uintptr_t>(static_cast<intptr_t>(instanceID)) | uintptr_t(1));
    }

    bool IsResolved() const { return (m_Word & 1u) == 0; }
    bool IsNull() const { return m_Word == 0; }

    int32_t GetInstanceID() const
    {
        if (m_Word & 1u)
            return static_cast<int32_t>(static_cast<intptr_t>(m_Word & ~uintptr_t(1)));
        return m_Word == 0 ? 0 : reinterpret_cast<T*>(m_Word)->GetInstanceID();
    }

    // An ID that resolves to nothing stays as it is, so it can still be written out.
    T* Get()
    {
        if ((m_Word & 1u) == 0)
            return reinterpret_cast<T*>(m_Word);
        T* object = PPtr<T>(GetInstanceID()).Deref();
        if (object != nullptr)
            m_Word = reinterpret_cast<uintptr_t>(object);
        return object;
    }
    T* operator->() { return Get(); }

    // The pointer if resolved; null for an unresolved ID. Never loads.
    T* GetResolvedOrNull() const { return (m_Word & 1u) ? nullptr : reinterpret_cast<T*>(m_Word); }

    uintptr_t GetWord() const { return m_Word; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        int32_t instanceID = GetInstanceID();
        transfer.TransferPPtr(instanceID);
        if constexpr (TransferFunction::IsReading())
            SetInstanceID(instanceID);
        else if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            if (transfer.IsWriteBack())
                SetInstanceID(instanceID);
        }
    }

private:
    uintptr_t m_Word;
};

template <class T>
struct SerializeTraits<LazyObjectPtr<T>>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return T::GetPPtrTypeString(); }
    template <class TransferFunction>
    static void Transfer(LazyObjectPtr<T>& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};
