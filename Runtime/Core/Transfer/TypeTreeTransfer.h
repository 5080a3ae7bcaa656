#pragma once
// Runs a transfer body to describe the layout: every field becomes a type-tree node under the
// active node, in transfer order.

#include <cstdint>

#include "Runtime/Core/Transfer/SerializeTraits.h"
#include "Runtime/Core/Transfer/TypeTree.h"

namespace rezizuv
{
namespace memory
{
class Allocator;
}
} // namespace rezizuv

class TypeTreeTransfer
{
public:
    TypeTreeTransfer(TransferFlags flags, TypeTree& root, void* objectBase, int objectSize);

    TransferFlags GetFlags() const { return m_Flags; }
    // Where records built while reading constant data come from: the animation blob transfers
    // set it to their owner's allocator. Null elsewhere.
    rezizuv::memory::Allocator* GetAllocator() const { return m_Allocator; }
    void SetAllocator(rezizuv::memory::Allocator* allocator) { m_Allocator = allocator; }
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeTransfer() { return true; }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = 0)
    {
        BeginField(name, SerializeTraits<T>::GetTypeString(), &data, metaFlags);
        if constexpr (SerializeTraits<T>::kIsBasicType)
            m_Active->m_ByteSize = static_cast<int32_t>(sizeof(T));
        else
            SerializeTraits<T>::Transfer(data, *this);
        EndField();
    }

    // The leaf's size is set by Transfer.
    template <class T>
    void TransferBasicData(T&)
    {
    }

    // An array node with "size" and one element node describing every element.
    template <class Container>
    void TransferSTLStyleArray(Container&)
    {
        int32_t count = 0;
        BeginArray("Array", "Array", &count, 0);
        typename Container::value_type element{};
        Transfer(element, "data", 0);
        EndArray();
    }

    void TransferPPtr(int32_t& instanceID)
    {
        int32_t fileID = 0;
        Transfer(fileID, "m_FileID", 0);
        Transfer(instanceID, "m_PathID", 0);
    }

    void BeginField(const char* name, const char* typeName, void* data, TransferMetaFlags metaFlags);
    void EndField();
    void BeginArray(const char* name, const char* typeName, int32_t* count, TransferMetaFlags metaFlags);
    void EndArray();
    void SetVersion(int version);
    void Align();
    void AddTypelessData(const char* name, TransferMetaFlags metaFlags);
    void ClearTypelessFlag() { m_TypelessData = false; }
    bool HasTypelessData() const { return m_TypelessData; }

    // The node being filled; a leaf's caller may set its byte size directly.
    TypeTree* GetActiveNode() { return m_Active; }

private:
    TransferFlags m_Flags;
    TypeTree* m_Root;
    TypeTree* m_Active;
    uint8_t* m_ObjectBase;
    int m_ObjectSize;
    int32_t m_IndexCounter;
    bool m_TypelessData;
    rezizuv::memory::Allocator* m_Allocator = nullptr;
};
