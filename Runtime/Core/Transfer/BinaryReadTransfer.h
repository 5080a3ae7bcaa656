#pragma once
// Runs a transfer body to fill an object from serialized bytes. Counts read from the stream are
// checked against the bytes left in the object's range before anything is allocated: a count
// that cannot fit is reported like any other out-of-range read and the container stays empty.

#include <cstdint>
#include <type_traits>

#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Core/Transfer/CacheBlockReader.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

namespace rezizuv
{
namespace memory
{
class Allocator;
}
} // namespace rezizuv

class BinaryReadTransfer
{
public:
    explicit BinaryReadTransfer(TransferFlags flags) : m_Flags(flags), m_Reserved(0) {}

    CacheBlockReader& GetCachedReader() { return m_Cache; }
    TransferFlags GetFlags() const { return m_Flags; }
    // Where records built while reading constant data come from: the animation blob transfers
    // set it to their owner's allocator. Null elsewhere.
    rezizuv::memory::Allocator* GetAllocator() const { return m_Allocator; }
    void SetAllocator(rezizuv::memory::Allocator* allocator) { m_Allocator = allocator; }
    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeTransfer() { return false; }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = 0)
    {
        if (m_FieldCheck == nullptr)
        {
            SerializeTraits<T>::Transfer(data, *this);
            return;
        }
        m_FieldCheck->Enter(name);
        SerializeTraits<T>::Transfer(data, *this);
        if constexpr (SerializeTraits<T>::kIsBasicType)
            m_FieldCheck->Check(data);
        m_FieldCheck->Leave();
    }

    // The ranges the object's class declares for its stored fields, applied to every number read
    // until it is set back to null.
    void SetFieldCheck(StoredFieldCheck* check) { m_FieldCheck = check; }
    // Null while no table applies: readers that take numbers from the bytes whole check them here.
    StoredFieldCheck* GetFieldCheck() const { return m_FieldCheck; }

    template <class T>
    void TransferBasicData(T& data)
    {
        // A stored bool is one byte that a file may hold as anything: only 0 and 1 are bools.
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte = 0;
            m_Cache.ReadValue(byte);
            data = byte != 0;
        }
        else
            m_Cache.ReadValue(data);
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        typedef typename Container::value_type Element;
        int32_t count = 0;
        m_Cache.ReadInt32(count);
        const size_t minimumElementSize = SerializeTraits<Element>::kIsBasicType ? sizeof(Element) : 1;
        if (!CountFits(count, minimumElementSize))
        {
            data.clear();
            return;
        }
        data.resize(static_cast<size_t>(count));
        if constexpr (SerializeTraits<Element>::kIsBasicType)
        {
            if (count != 0)
            {
                m_Cache.Read(&data[0], static_cast<size_t>(count) * sizeof(Element));
                if (m_FieldCheck != nullptr)
                    m_FieldCheck->CheckEach(&data[0], static_cast<size_t>(count));
            }
        }
        else
        {
            for (Element& element : data)
                Transfer(element, "data", 0);
        }
    }

    void TransferPPtr(int32_t& instanceID)
    {
        FileIDAndPathID stored;
        m_Cache.ReadInt32(stored.fileID);
        m_Cache.ReadInt32(stored.pathID);
        if (m_Flags & kTransferFileRelativeReferences)
            LocalFileAndPathIDToInstanceID(stored, instanceID);
        else
            instanceID = stored.fileID;
    }

    void Align() { m_Cache.Align4(); }

    void ReadBytes(void* destination, size_t n) { m_Cache.Read(destination, n); }
    // The byte count of an opaque blob; a count that does not fit in the range reads as 0.
    void ReadTypelessSize(int32_t& size);
    // Reads size bytes into the destination, or skips them when it is null; aligns unless size is 0.
    void ReadTypelessData(int32_t size, void* destination);

    // Whether count elements of at least elementSize bytes each can still be in the range; a count
    // that cannot is reported and latched like an out-of-range read. Readers of counts call it
    // before they allocate.
    bool CountFits(int32_t count, size_t elementSize);

private:

    TransferFlags m_Flags;
    uint32_t m_Reserved;
    CacheBlockReader m_Cache;
    rezizuv::memory::Allocator* m_Allocator = nullptr;
    StoredFieldCheck* m_FieldCheck = nullptr;
};
