#pragma once
// Runs a transfer body to visit every object reference, handing each to a functor together with
// the meta flags accumulated down the nesting of fields; with write-back the functor's answer
// replaces the reference.

#include <cstdint>

#include "Runtime/Core/Transfer/GenerateIDFunctor.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"

namespace rezizuv
{
namespace memory
{
class Allocator;
}
} // namespace rezizuv

class ReferenceRemapTransfer
{
public:
    ReferenceRemapTransfer(TransferFlags flags, bool writeBack);
    ~ReferenceRemapTransfer();
    ReferenceRemapTransfer(const ReferenceRemapTransfer&) = delete;
    ReferenceRemapTransfer& operator=(const ReferenceRemapTransfer&) = delete;

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }
    TransferFlags GetFlags() const { return m_Flags; }
    // Where records built while reading constant data come from: the animation blob transfers
    // set it to their owner's allocator. Null elsewhere.
    rezizuv::memory::Allocator* GetAllocator() const { return m_Allocator; }
    void SetAllocator(rezizuv::memory::Allocator* allocator) { m_Allocator = allocator; }
    bool IsWriteBack() const { return m_WriteBack; }
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return true; }
    static constexpr bool IsTypeTreeTransfer() { return false; }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = 0)
    {
        if constexpr (!SerializeTraits<T>::kIsBasicType)
        {
            if (metaFlags != 0)
            {
                PushMetaFlags(metaFlags);
                SerializeTraits<T>::Transfer(data, *this);
                PopMetaFlags();
            }
            else
                SerializeTraits<T>::Transfer(data, *this);
        }
    }

    template <class T>
    void TransferBasicData(T&)
    {
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        typedef typename Container::value_type Element;
        if constexpr (!SerializeTraits<Element>::kIsBasicType)
            for (Element& element : data)
                Transfer(element, "data", 0);
    }

    void TransferPPtr(int32_t& instanceID)
    {
        const int32_t answer = m_Functor->GenerateInstanceID(instanceID, m_CurrentMetaFlags);
        if (m_WriteBack)
            instanceID = answer;
    }

    void Align() {}

    // Pushes (metaFlags OR the current top) and makes it current.
    void PushMetaFlags(TransferMetaFlags metaFlags)
    {
        if (m_StackSize == m_StackCapacity)
            GrowStack();
        m_CurrentMetaFlags |= metaFlags;
        m_Stack[m_StackSize++] = m_CurrentMetaFlags;
    }
    void PopMetaFlags()
    {
        --m_StackSize;
        m_CurrentMetaFlags = m_Stack[m_StackSize - 1];
    }
    TransferMetaFlags GetCurrentMetaFlags() const { return m_CurrentMetaFlags; }
    size_t GetMetaFlagsDepth() const { return m_StackSize; }

private:
    void GrowStack();

    TransferFlags m_Flags;
    uint32_t m_Reserved;
    GenerateIDFunctor* m_Functor;
    TransferMetaFlags* m_Stack;
    size_t m_StackSize;
    size_t m_StackCapacity;
    TransferMetaFlags m_CurrentMetaFlags;
    bool m_WriteBack;
    rezizuv::memory::Allocator* m_Allocator = nullptr;
};
