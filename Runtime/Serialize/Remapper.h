#pragma once
// The two-way dictionary between instance IDs and (serialized file index, path ID) pairs of the
// objects that live in, or were looked up in, serialized files. Stored objects get even positive
// IDs from a counter stepping by 2, so they never meet the even negative IDs of run-time
// objects. A whole file loaded at once may reserve a contiguous range instead: inside it the ID
// follows from the path ID by arithmetic and no map entries exist. Not locked: every caller holds
// the persistent manager's main lock.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Runtime/Core/Containers/BlockPool.h"

struct SerializedObjectIdentifier
{
    int32_t serializedFileIndex;
    int32_t localIdentifierInFile;

    bool operator<(const SerializedObjectIdentifier& other) const
    {
        if (serializedFileIndex != other.serializedFileIndex)
            return serializedFileIndex < other.serializedFileIndex;
        return localIdentifierInFile < other.localIdentifierInFile;
    }
    bool operator==(const SerializedObjectIdentifier& other) const
    {
        return serializedFileIndex == other.serializedFileIndex && localIdentifierInFile == other.localIdentifierInFile;
    }
};

// Map nodes come one at a time from a shared block pool; anything larger goes to the label's heap.
template <class T>
class RemapperPoolAllocator
{
public:
    typedef T value_type;
    explicit RemapperPoolAllocator(BlockPool* pool) noexcept : m_Pool(pool) {}
    template <class U>
    RemapperPoolAllocator(const RemapperPoolAllocator<U>& other) noexcept : m_Pool(other.m_Pool)
    {
    }

    T* allocate(size_t n)
    {
        if (n == 1 && sizeof(T) <= static_cast<size_t>(m_Pool->GetBlockSize()))
            if (void* block = m_Pool->AllocateBlock())
                return static_cast<T*>(block);
        return static_cast<T*>(LabelledAlloc(n * sizeof(T), 16, kMemSerialization, 0, "", __LINE__));
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (n == 1 && sizeof(T) <= static_cast<size_t>(m_Pool->GetBlockSize()))
            m_Pool->Deallocate(p);
        else
            LabelledFree(p, kMemSerialization);
    }
    template <class U>
    bool operator==(const RemapperPoolAllocator<U>& other) const noexcept { return m_Pool == other.m_Pool; }
    template <class U>
    bool operator!=(const RemapperPoolAllocator<U>& other) const noexcept { return m_Pool != other.m_Pool; }

    BlockPool* m_Pool;
};

class Remapper
{
public:
    enum
    {
        // Room for a tree node of either map on this platform: four link words and the value.
        kPoolBlockSize = int(4 * sizeof(void*) + 16),
        kPoolBubbleSize = 16 * 1024
    };

    Remapper();
    ~Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    bool InstanceIDToSerializedObject(int32_t instanceID, SerializedObjectIdentifier& out) const;
    int32_t SerializedObjectToInstanceID(const SerializedObjectIdentifier& identifier);
    void RemoveSerializedFile(int32_t serializedFileIndex, std::vector<int32_t>& outInstanceIDs);
    void RemoveInstanceID(int32_t instanceID);
    // Adds every ID of the file whose object is in the registry.
    void GetAllLoadedObjectsForSerializedFile(int32_t serializedFileIndex, std::set<int32_t>& out) const;
    // Every mapped ID of the file, in path-ID order.
    void GetAllInstanceIDsOfSerializedFile(int32_t serializedFileIndex, std::vector<int32_t>& out) const;

    // Reserves lowest = counter + 2 .. lowest + 2 x highestPathID for the file. False, reserving
    // nothing, when the range would pass the largest instance ID (path IDs come from the file).
    // While it is active, path IDs of the file from 0 to highestPathID take their ID by arithmetic;
    // any other path ID of the file (a reference to an object it does not hold) goes to the map.
    bool ReserveFastRange(int32_t serializedFileIndex, int32_t highestPathID);
    void ClearFastRange();
    bool IsInActiveFastRange(int32_t instanceID) const
    {
        return m_ActiveFastRangeFile != -1 && instanceID >= m_LowestFastRange && instanceID <= m_HighestFastRange;
    }

    int32_t GetInstanceIDCounter() const { return m_InstanceIDCounter; }
    void SetInstanceIDCounter(int32_t counter) { m_InstanceIDCounter = counter; }
    int32_t GetLowestFastRange() const { return m_LowestFastRange; }
    int32_t GetHighestFastRange() const { return m_HighestFastRange; }
    int32_t GetFastRangeFile() const { return m_ActiveFastRangeFile; }
    size_t GetMappingCount() const { return m_InstanceIDToSerializedObject.size(); }

private:
    typedef std::pair<const SerializedObjectIdentifier, int32_t> SerializedValue;
    typedef std::pair<const int32_t, SerializedObjectIdentifier> InstanceValue;
    typedef std::map<SerializedObjectIdentifier, int32_t, std::less<SerializedObjectIdentifier>,
                     RemapperPoolAllocator<SerializedValue>>
        SerializedObjectToInstanceIDMap;
    typedef std::map<int32_t, SerializedObjectIdentifier, std::less<int32_t>, RemapperPoolAllocator<InstanceValue>>
        InstanceIDToSerializedObjectMap;

    BlockPool m_Pool;
    SerializedObjectToInstanceIDMap m_SerializedObjectToInstanceID;
    InstanceIDToSerializedObjectMap m_InstanceIDToSerializedObject;
    int32_t m_InstanceIDCounter;
    int32_t m_LowestFastRange;
    int32_t m_HighestFastRange;
    int32_t m_ActiveFastRangeFile;
};
