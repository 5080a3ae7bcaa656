/*
 * Translates between instance IDs and places in serialized files with two maps that mirror each
 * other, so an entry added to or removed from one must be added to or removed from the other.
 * While a fast range is active, both directions try its arithmetic before the maps. Map entries
 * and ranges draw on the same counter, which a reservation moves to the end of its range so that
 * later IDs lie beyond it.
 */
#include "Runtime/Serialize/Remapper.h"

#include <climits>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"

// Both maps allocate from m_Pool by address. It is declared before them, so it is built first and
// destroyed last.
Remapper::Remapper()
    : m_Pool(false, "Remapper pool", kPoolBlockSize, kPoolBubbleSize, kMemSerialization),
      m_SerializedObjectToInstanceID(std::less<SerializedObjectIdentifier>(), RemapperPoolAllocator<SerializedValue>(&m_Pool)),
      m_InstanceIDToSerializedObject(std::less<int32_t>(), RemapperPoolAllocator<InstanceValue>(&m_Pool)),
      m_InstanceIDCounter(0), m_LowestFastRange(0), m_HighestFastRange(0), m_ActiveFastRangeFile(-1)
{
}

Remapper::~Remapper()
{
    m_SerializedObjectToInstanceID.clear();
    m_InstanceIDToSerializedObject.clear();
}

bool Remapper::InstanceIDToSerializedObject(int32_t instanceID, SerializedObjectIdentifier& out) const
{
    if (IsInActiveFastRange(instanceID))
    {
        out.serializedFileIndex = m_ActiveFastRangeFile;
        // Inverts the formula of SerializedObjectToInstanceID: with a lowest ID of 102, instance
        // ID 108 gives (108 - 102) / 2 = path ID 3.
        out.localIdentifierInFile = static_cast<int32_t>((int64_t(instanceID) - int64_t(m_LowestFastRange)) / 2);
        return true;
    }
    auto found = m_InstanceIDToSerializedObject.find(instanceID);
    if (found != m_InstanceIDToSerializedObject.end())
    {
        out = found->second;
        return true;
    }
    // An unknown ID still writes the output: file index -1, which the opposite lookup turns back
    // into ID 0.
    out.serializedFileIndex = -1;
    out.localIdentifierInFile = 0;
    return false;
}

int32_t Remapper::SerializedObjectToInstanceID(const SerializedObjectIdentifier& identifier)
{
    if (identifier.serializedFileIndex == -1)
        return 0;
    if (m_ActiveFastRangeFile != -1 && identifier.serializedFileIndex == m_ActiveFastRangeFile)
    {
        // Only IDs inside the range are the file's alone: below it lie other objects' IDs, above
        // it the ones the counter hands out next. A path ID outside is mapped like any other.
        const int64_t id = int64_t(m_LowestFastRange) + 2 * int64_t(identifier.localIdentifierInFile);
        if (id >= m_LowestFastRange && id <= m_HighestFastRange)
            return static_cast<int32_t>(id);
    }
    // One lookup both finds and inserts: an existing entry returns its ID, a new one holds 0 until
    // the counter's next value is stored below.
    auto inserted = m_SerializedObjectToInstanceID.emplace(identifier, 0);
    if (!inserted.second)
        return inserted.first->second;
    // Wraps rather than overflowing; two billion stored objects are out of reach anyway.
    m_InstanceIDCounter = static_cast<int32_t>(static_cast<uint32_t>(m_InstanceIDCounter) + 2u);
    inserted.first->second = m_InstanceIDCounter;
    m_InstanceIDToSerializedObject.emplace(m_InstanceIDCounter, identifier);
    return m_InstanceIDCounter;
}

void Remapper::RemoveSerializedFile(int32_t serializedFileIndex, std::vector<int32_t>& outInstanceIDs)
{
    // Keys sort by file index first and path ID second, so these two bounds enclose exactly the
    // file's entries.
    auto begin = m_SerializedObjectToInstanceID.lower_bound(SerializedObjectIdentifier{serializedFileIndex, INT_MIN});
    auto end = m_SerializedObjectToInstanceID.upper_bound(SerializedObjectIdentifier{serializedFileIndex, INT_MAX});
    for (auto i = begin; i != end; ++i)
    {
        if (i->first.serializedFileIndex != serializedFileIndex)
            ErrorString("i->first.serializedFileIndex != serializedFileIndex");
        // The mirror entry goes first, while the iterator still holds the ID that names it.
        m_InstanceIDToSerializedObject.erase(i->second);
        outInstanceIDs.push_back(i->second);
    }
    m_SerializedObjectToInstanceID.erase(begin, end);
}

void Remapper::RemoveInstanceID(int32_t instanceID)
{
    auto found = m_InstanceIDToSerializedObject.find(instanceID);
    if (found == m_InstanceIDToSerializedObject.end())
        return;
    // The key is read from the entry found, so that entry has to be erased last.
    m_SerializedObjectToInstanceID.erase(found->second);
    m_InstanceIDToSerializedObject.erase(found);
}

void Remapper::GetAllLoadedObjectsForSerializedFile(int32_t serializedFileIndex, std::set<int32_t>& out) const
{
    auto begin = m_SerializedObjectToInstanceID.lower_bound(SerializedObjectIdentifier{serializedFileIndex, INT_MIN});
    auto end = m_SerializedObjectToInstanceID.upper_bound(SerializedObjectIdentifier{serializedFileIndex, INT_MAX});
    for (auto i = begin; i != end; ++i)
        if (Object::FindLoadedObjectLocked(i->second) != nullptr)
            out.insert(i->second);
}

void Remapper::GetAllInstanceIDsOfSerializedFile(int32_t serializedFileIndex, std::vector<int32_t>& out) const
{
    auto begin = m_SerializedObjectToInstanceID.lower_bound(SerializedObjectIdentifier{serializedFileIndex, INT_MIN});
    auto end = m_SerializedObjectToInstanceID.upper_bound(SerializedObjectIdentifier{serializedFileIndex, INT_MAX});
    for (auto i = begin; i != end; ++i)
        out.push_back(i->second);
}

bool Remapper::ReserveFastRange(int32_t serializedFileIndex, int32_t highestPathID)
{
    // With the counter at 100 and a highest path ID of 3, the range is 102 to 108 and the next
    // mapped object gets 110. The sum is done in 64 bits, so a huge path ID is refused below
    // instead of wrapping.
    const int64_t lowest = int64_t(m_InstanceIDCounter) + 2;
    const int64_t highest = lowest + 2 * int64_t(highestPathID < 0 ? 0 : highestPathID);
    if (highest > INT32_MAX - 2)
        return false;
    m_LowestFastRange = static_cast<int32_t>(lowest);
    m_HighestFastRange = static_cast<int32_t>(highest);
    // ClearFastRange does not move the counter back, so the range's IDs are not handed out again
    // by it.
    m_InstanceIDCounter = m_HighestFastRange;
    m_ActiveFastRangeFile = serializedFileIndex;
    return true;
}

void Remapper::ClearFastRange()
{
    m_LowestFastRange = 0;
    m_HighestFastRange = 0;
    m_ActiveFastRangeFile = -1;
}
