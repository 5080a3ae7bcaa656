/*
 * Mirrors the main calls of BinaryReadTransfer, so one transfer body can run in either direction
 * and branch on the constexpr IsReading and IsWriting. Transfer hands a field to its
 * SerializeTraits, and the other methods put counts, values, references and padding into the
 * CacheBlockWriter. The class neither starts nor ends that writer: its user does so through
 * GetCachedWriter.
 */
#pragma once
// Runs a transfer body to write an object as serialized bytes.

#include <cstdint>

#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Core/Transfer/CacheBlockWriter.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"

namespace rezizuv
{
namespace memory
{
class Allocator;
}
} // namespace rezizuv

class BinaryWriteTransfer
{
public:
    enum { kThisPlayerTarget = -2 };

    explicit BinaryWriteTransfer(TransferFlags flags, int targetPlatform = kThisPlayerTarget, int reserved = 0)
        : m_Flags(flags), m_Reserved(0), m_TargetPlatform(targetPlatform), m_ReservedWord(reserved)
    {
    }

    CacheBlockWriter& GetCachedWriter() { return m_Cache; }
    TransferFlags GetFlags() const { return m_Flags; }
    // Where records built while reading constant data come from: the animation blob transfers
    // set it to their owner's allocator. Null elsewhere.
    rezizuv::memory::Allocator* GetAllocator() const { return m_Allocator; }
    void SetAllocator(rezizuv::memory::Allocator* allocator) { m_Allocator = allocator; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeTransfer() { return false; }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = 0)
    {
        // Neither name nor metaFlags is passed on, so the order of the Transfer calls fixes the
        // layout and must match the reading side.
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T>
    void TransferBasicData(T& data)
    {
        m_Cache.WriteValue(data);
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        typedef typename Container::value_type Element;
        // The count goes first as 32 bits, as BinaryReadTransfer expects; this method adds no
        // padding after the elements.
        const int32_t count = static_cast<int32_t>(data.size());
        m_Cache.WriteInt32(count);
        if constexpr (SerializeTraits<Element>::kIsBasicType)
        {
            // Basic elements are copied in one piece, which needs contiguous storage; an empty
            // container has no data[0] to point at.
            if (count != 0)
                m_Cache.Write(&data[0], static_cast<size_t>(count) * sizeof(Element));
        }
        else
        {
            for (Element& element : data)
                Transfer(element, "data", 0);
        }
    }

    void TransferPPtr(int32_t& instanceID)
    {
        // Without the file-relative flag the ID itself is stored: 1234 goes out as the words 1234
        // and 0, and the reader takes back the first.
        FileIDAndPathID stored{instanceID, 0};
        if (m_Flags & kTransferFileRelativeReferences)
            InstanceIDToLocalFileAndPathID(instanceID, stored);
        m_Cache.WriteInt32(stored.fileID);
        m_Cache.WriteInt32(stored.pathID);
    }

    void Align() { m_Cache.Align4(); }

    void WriteTypelessSize(int32_t size) { m_Cache.WriteInt32(size); }
    // Pads to 4 afterwards, also for size 0.
    void WriteTypelessData(int32_t size, const void* source)
    {
        // From an aligned position, 5 bytes take up 8 in the stream.
        if (size > 0)
            m_Cache.Write(source, static_cast<size_t>(size));
        m_Cache.Align4();
    }

private:
    TransferFlags m_Flags;
    uint32_t m_Reserved;
    CacheBlockWriter m_Cache;
    int m_TargetPlatform;
    int m_ReservedWord;
    rezizuv::memory::Allocator* m_Allocator = nullptr;
};
