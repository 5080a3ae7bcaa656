/*
 * Opens a serialized file through a block-caching provider, parses its header and metadata into a
 * table of objects and a list of external files, and reads single objects out of it by path ID.
 * The Open methods differ in the provider they install and all end in ReadHeaderAndMetadata, which
 * must succeed before objects are looked up. ReadObject runs an object's transfer over its stored
 * bytes and compares what was consumed with what was stored, then drops, resets or reports an
 * object that does not match. Lookups share one rule: m_Objects is in ascending path-ID order.
 */
#include "Runtime/Serialize/SerializedFile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Utilities/BuildVersion.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/FileReadFailures.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/StoredFileNote.h"

namespace
{
enum
{
    kMonoBehaviourClassID = 114,
    kStoredAliasClassID = 1012,
    kAliasedClassID = 1011
};

// The header's numbers are big-endian whatever the byte-order flag says, and are put together by
// shifts so that the host's own order does not matter: bytes 00 00 01 02 give 258.
inline uint32_t FromBigEndian(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

template <class T>
T SwapBytes(T value)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// Reads the metadata block; every read that would pass the block's end fails the parse.
template <bool Swapped>
class MetadataCursor
{
public:
    // Borrows the block, which has to outlive the cursor.
    MetadataCursor(const uint8_t* begin, size_t length) : m_Current(begin), m_End(begin + length) {}

    template <class T>
    bool Read(T& value)
    {
        // A failed read changes neither the value nor the position, so the variable keeps what its
        // caller gave it.
        if (static_cast<size_t>(m_End - m_Current) < sizeof(T))
            return false;
        std::memcpy(&value, m_Current, sizeof(T));
        m_Current += sizeof(T);
        if (Swapped)
            value = SwapBytes(value);
        return true;
    }

    // Up to the first NUL or the end of the block, whichever comes first.
    std::string ReadString()
    {
        // The search is limited to the bytes left, so a string with no terminator ends with the
        // block. At the end of the block the result is an empty string, which a caller cannot tell
        // from a stored one.
        const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(m_Current, 0, static_cast<size_t>(m_End - m_Current)));
        const uint8_t* stop = nul != nullptr ? nul : m_End;
        std::string text(reinterpret_cast<const char*>(m_Current), static_cast<size_t>(stop - m_Current));
        m_Current = nul != nullptr ? nul + 1 : m_End;
        return text;
    }

    size_t BytesLeft() const { return static_cast<size_t>(m_End - m_Current); }

private:
    const uint8_t* m_Current;
    const uint8_t* m_End;
};

}

// When the version holds a line feed, only the text after the first one decides, and it must be
// exactly "1": "4.5.0f6\n1" passes and "4.5.0f6\n2" does not. Without a line feed the whole string
// must equal the player's version.
bool IsAcceptedSerializedVersion(const std::string& version)
{
    const size_t lineFeed = version.find('\n');
    if (lineFeed != std::string::npos)
        return version.compare(lineFeed + 1, std::string::npos, "1") == 0;
    return version == kVaravVersion;
}

// The build target keeps -2 for files below format version 8, whose metadata has none to read.
SerializedFile::SerializedFile()
    : m_BaseOffset(0), m_ByteSwap(0), m_Dirty(0), m_MemoryBacked(0), m_ExplicitlyLoaded(0), m_Options(0),
      m_BuildTarget(-2), m_Provider(nullptr), m_SwapReported(false)
{
}

// Deletes the provider however it was installed, so one passed to OpenProvider belongs to this
// object too.
SerializedFile::~SerializedFile()
{
    if (m_Provider != nullptr)
        VARAV_DELETE(m_Provider, kMemFile);
    m_ResourceImages.Release();
}

std::string SerializedFile::GetPathName() const
{
    return m_Provider != nullptr ? m_Provider->GetPathName() : std::string();
}

bool SerializedFile::OpenFile(const std::string& absolutePath, const ResourceImageFiles& images, int cacheSize,
                              unsigned maximumCachedBlocks, uint32_t options, uint32_t baseOffset)
{
    // Taken over before anything can fail, so the destructor releases the images of a file that
    // did not open as well.
    m_ResourceImages = images;
    m_BaseOffset = baseOffset;
    m_Provider = VARAV_NEW(FileCacherRead, kMemFile)(absolutePath, cacheSize, maximumCachedBlocks);
    return ReadHeaderAndMetadata(options);
}

bool SerializedFile::OpenMemory(const std::string& path, uint8_t** blocks, size_t totalSize, uint32_t baseOffset,
                                uint32_t options)
{
    m_MemoryBacked = 1;
    m_BaseOffset = baseOffset;
    m_Provider = VARAV_NEW(MemoryCacherReadBlocks, kMemFile)(blocks, totalSize, kSerializedFileMemoryBlockSize);
    return ReadHeaderAndMetadata(options);
}

// Takes ownership of the provider, which must come from the kMemFile label because the destructor
// frees it there. A null provider is accepted and gives a file with no objects.
bool SerializedFile::OpenProvider(CacheReaderBase* provider, uint32_t baseOffset, uint32_t options)
{
    m_BaseOffset = baseOffset;
    m_Provider = provider;
    return ReadHeaderAndMetadata(options);
}

bool SerializedFile::ReadHeaderAndMetadata(uint32_t options)
{
    m_Options = options | kSerializedFileOptionsAlways;
    // This value lasts only when there is no provider; a parsed header replaces it with the flag
    // stored in the file.
    m_ByteSwap = (m_Options & kSerializedFileSwapOption) != 0 ? 1 : 0;
    if (m_Provider == nullptr)
        return true;
    return ReadSerializedFileHeader();
}

// Handles two layouts. At the current version the metadata follows the header and the object data
// begins at a stored offset; in older versions the metadata closes the file and object positions
// count from the file's start. Both branches reduce to a metadata range and an end for the object
// data, all relative to m_BaseOffset, so the code after them is shared.
bool SerializedFile::ReadSerializedFileHeader()
{
    // Held in 64 bits so that the sums with the header's 32-bit sizes below cannot wrap and slip
    // past a check.
    const uint64_t base = m_BaseOffset;
    const uint64_t length = m_Provider->GetFileLength();
    if (length < base + kSerializedFileHeaderSize)
        return false;
    uint8_t header[kSerializedFileHeaderSize];
    CopyFromCacheBlocks(*m_Provider, header, static_cast<size_t>(base), sizeof(header));
    const uint32_t metadataSize = FromBigEndian(header + 0);
    const uint64_t fileSize = FromBigEndian(header + 4);
    const uint32_t version = FromBigEndian(header + 8);
    uint32_t dataOffset = FromBigEndian(header + 12);
    if (metadataSize == 0xFFFFFFFFu || version == 1 || version > kSerializedFileCurrentVersion)
        return false;

    uint64_t metadataStart = 0;
    uint64_t metadataLength = 0;
    uint64_t dataEnd = 0;
    if (version == kSerializedFileCurrentVersion)
    {
        if (base + fileSize > length || dataOffset > fileSize)
            return false;
        m_ByteSwap = header[16];
        metadataStart = kSerializedFileHeaderSize;
        metadataLength = metadataSize;
        dataEnd = fileSize;
    }
    else
    {
        if (metadataSize == 0 || base + fileSize > length || metadataSize > fileSize)
            return false;
        // In the older layout the metadata block's first byte is the byte-order flag. With a file
        // size of 1000 and a metadata size of 200, the flag is at 800, the metadata runs for 199
        // bytes from 801, and object data must end by 800.
        CopyFromCacheBlocks(*m_Provider, &m_ByteSwap, static_cast<size_t>(base + fileSize - metadataSize), 1);
        metadataStart = fileSize - metadataSize + 1;
        metadataLength = metadataSize - 1;
        dataOffset = 0;
        dataEnd = fileSize - metadataSize;
    }
    // The flag has to be 0 or 1; another value means that the block is not where the header says.
    if (m_ByteSwap > 1 || metadataStart + metadataLength > fileSize)
        return false;

    uint8_t* metadata = static_cast<uint8_t*>(
        VARAV_MALLOC(kMemSerialization, metadataLength > 0 ? static_cast<size_t>(metadataLength) : 1));
    CopyFromCacheBlocks(*m_Provider, metadata, static_cast<size_t>(base + metadataStart), static_cast<size_t>(metadataLength));
    const bool parsed = m_ByteSwap != 0
                            ? ReadSerializedFileMetadataSwapped(version, dataOffset, metadata, metadataLength, dataEnd)
                            : ReadSerializedFileMetadata(version, dataOffset, metadata, metadataLength, dataEnd);
    // Freed before the result is looked at, so both outcomes release it. The parser copies what it
    // keeps, so nothing points into the block afterwards.
    VARAV_FREE(kMemSerialization, metadata);
    // Only a metadata failure is told of here; a header that does not fit has already returned
    // false without a message.
    if (!parsed)
    {
        ErrorString(FormatString("Failed to read file '%s' because it is corrupted.", m_Provider->GetPathName().c_str()));
        return false;
    }
    return true;
}

bool SerializedFile::ReadSerializedFileMetadata(uint32_t version, uint32_t dataOffset, const uint8_t* metadata,
                                                size_t length, uint64_t dataEnd)
{
    return ReadMetadata<false>(version, dataOffset, metadata, length, dataEnd);
}

bool SerializedFile::ReadSerializedFileMetadataSwapped(uint32_t version, uint32_t dataOffset, const uint8_t* metadata,
                                                       size_t length, uint64_t dataEnd)
{
    return ReadMetadata<true>(version, dataOffset, metadata, length, dataEnd);
}

// Reads the fields strictly in stored order, since each one's position follows from those before
// it. The format version decides which are present: 5 adds the externals' GUID and type and a
// closing string, 6 a further string before each GUID, 7 the version string and the wide path-ID
// flag, and 8 the build target. Objects parsed before a later failure stay in m_Objects, so a
// false result means the file must not be used.
template <bool Swapped>
bool SerializedFile::ReadMetadata(uint32_t version, uint32_t dataOffset, const uint8_t* metadata, size_t length,
                                  uint64_t dataEnd)
{
    MetadataCursor<Swapped> cursor(metadata, length);
    std::string versionString;
    if (version >= 7)
        versionString = cursor.ReadString();
    if (version >= 8)
    {
        if (!cursor.Read(m_BuildTarget))
            return false;
        // Object data written for another target is refused before any object entry is read.
        if (m_BuildTarget != kSerializedFileBuildTarget)
        {
            ErrorString(FormatString("The file can not be loaded because it was created for another build target that is "
                                     "not compatible with this platform.\nPlease make sure to build asset bundles using "
                                     "the build target platform that it is used by.\nFile's Build target is: %d\n",
                                     m_BuildTarget));
            return false;
        }
    }

    int32_t typeTreeCount = 0;
    if (!cursor.Read(typeTreeCount))
        return false;
    if (typeTreeCount != 0)
        ErrorString("Serialized file contains typetrees but the target can't use them. Will ignore typetrees.");

    int32_t longIDs = 0;
    if (version >= 7 && !cursor.Read(longIDs))
        return false;
    int32_t objectCount = 0;
    if (!cursor.Read(objectCount))
        return false;
    // The wide form stores the path ID in eight bytes instead of four; the rest of the entry is
    // the same.
    const size_t entrySize = longIDs != 0 ? 24 : 20;
    // Holds the count to what the remaining bytes can contain before memory is reserved: 100 bytes
    // left allow at most 5 entries of 20. It also guarantees the bytes for the loop below, whose
    // reads therefore go unchecked.
    if (objectCount < 0 || static_cast<size_t>(objectCount) > cursor.BytesLeft() / entrySize)
        return false;
    m_Objects.clear();
    m_Objects.reserve(static_cast<size_t>(objectCount));
    for (int32_t i = 0; i < objectCount; ++i)
    {
        SerializedObjectEntry entry;
        if (longIDs != 0)
        {
            int64_t wide = 0;
            cursor.Read(wide);
            // Only the low 32 bits of a wide path ID are kept: 0x100000002 becomes 2.
            entry.pathID = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
        }
        else
            cursor.Read(entry.pathID);
        cursor.Read(entry.byteStart);
        cursor.Read(entry.byteSize);
        cursor.Read(entry.typeID);
        cursor.Read(entry.classID);
        cursor.Read(entry.isDestroyed);
        // Stored starts count from the data offset. The entry is rewritten to count from the
        // file's start, so a start of 64 with a data offset of 4096 becomes 4160, and readers add
        // only m_BaseOffset.
        const uint64_t start = uint64_t(entry.byteStart) + dataOffset;
        // Sizes and starts with the top bit set are refused, which lets ReadObject hold the size
        // in a signed int. The object must also end within the data.
        if ((entry.byteStart & 0x80000000u) != 0 || (entry.byteSize & 0x80000000u) != 0 ||
            start + entry.byteSize > dataEnd)
            return false;
        entry.byteStart = static_cast<uint32_t>(start);
        // The aliased class ID is replaced here, once, so later lookups by class meet only the
        // other number.
        if (entry.classID == kStoredAliasClassID)
            entry.classID = kAliasedClassID;
        if (entry.typeID == kStoredAliasClassID)
            entry.typeID = kAliasedClassID;
        // Entries are kept in file order and not sorted, so the lookups' need for ascending path
        // IDs rests on the file.
        m_Objects.push_back(entry);
    }

    // Files without objects and files opened as built-in resources are exempt from the version
    // check.
    if (!m_Objects.empty() && typeTreeCount == 0 && (m_Options & kSerializedFileBuiltinResourceOption) == 0 &&
        !IsAcceptedSerializedVersion(versionString))
    {
        ErrorString(FormatString("Invalid serialized file version. File: \"%s\". Expected version: 4.5.0f6. Actual version: %s.",
                                 GetPathName().c_str(), versionString.c_str()));
        return false;
    }

    int32_t externalCount = 0;
    if (!cursor.Read(externalCount))
        return false;
    // The fewest bytes an external can take: 1 for the path's terminator before version 5, 21 with
    // a 16-byte GUID and a 4-byte type, and 22 with the extra string of version 6. As with the
    // objects, this bounds the count before the vector is sized by it.
    const size_t smallestExternal = version < 5 ? 1 : (version >= 6 ? 1 : 0) + 16 + 4 + 1;
    if (externalCount < 0 || static_cast<size_t>(externalCount) > cursor.BytesLeft() / smallestExternal)
        return false;
    m_Externals.clear();
    m_Externals.resize(static_cast<size_t>(externalCount));
    for (SerializedFileExternal& external : m_Externals)
    {
        // Cleared first because files below version 5 store neither a type nor a GUID.
        external.type = 0;
        std::memset(external.guid, 0, sizeof(external.guid));
        if (version >= 5)
        {
            // The string is not kept, but it must be read to bring the cursor to the GUID.
            if (version >= 6)
                cursor.ReadString();
            for (uint32_t& word : external.guid)
                if (!cursor.Read(word))
                    return false;
            if (!cursor.Read(external.type))
                return false;
        }
        // ReadString cannot fail, so a path missing at the end of the block has to be caught here.
        if (cursor.BytesLeft() == 0)
            return false;
        external.pathName = cursor.ReadString();
    }
    if (version >= 5)
        cursor.ReadString();
    return true;
}

// The pointer returned leads into m_Objects and is good only until that vector changes, as it does
// when MarkDestroyed inserts an entry. Entries marked destroyed are returned too, so callers check
// for them.
const SerializedObjectEntry* SerializedFile::FindEntry(int32_t pathID) const
{
    // Path IDs are mostly dense from the first one, so the entry is usually where the ID says.
    if (!m_Objects.empty())
    {
        // With a first path ID of 1, path ID 5 is tried at index 4 and accepted only if that entry
        // really carries it. The subtraction is done in 64 bits because path IDs may be far apart
        // or negative.
        const int64_t index = int64_t(pathID) - int64_t(m_Objects.front().pathID);
        if (index >= 0 && index < int64_t(m_Objects.size()) && m_Objects[size_t(index)].pathID == pathID)
            return &m_Objects[size_t(index)];
    }
    // Gaps in the numbering shift later entries away from their guessed index; the binary search
    // finds those.
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                                  [](const SerializedObjectEntry& e, int32_t id) { return e.pathID < id; });
    if (found == m_Objects.end() || found->pathID != pathID)
        return nullptr;
    return &*found;
}

void SerializedFile::ReportReadFailure(const std::string& reason)
{
    // The failure is noted first, even while lines are held; the message is printed only when the
    // note returns true and lines are not held.
    if (NoteFileReadFailure(GetPathName(), reason) && !AreFileReadFailureLinesHeld())
        ErrorString(reason);
}

// Finds the name of a component's game object from stored bytes alone, without touching the live
// object. A doubtful step gives an empty string, since the name only decorates a message about
// damage already found.
std::string SerializedFile::StoredOwnerName(const SerializedObjectEntry& component)
{
    if (m_Provider == nullptr || m_ByteSwap != 0 || component.byteSize < 8)
        return std::string();
    CacheBlockReader reader;
    // A game object damaged too says nothing of its own here: its name is only left out.
    std::string unread;
    reader.TakeBoundsReportInto(&unread);
    reader.InitRead(*m_Provider, size_t(m_BaseOffset) + component.byteStart, 8);
    // A component's stored form starts with its game object's reference: file ID, path ID.
    int32_t fileID = -1, ownerPathID = 0;
    reader.ReadInt32(fileID);
    reader.ReadInt32(ownerPathID);
    reader.EndRead();
    // File ID 0 means this same file; an owner stored elsewhere cannot be looked up in this table.
    const SerializedObjectEntry* owner = fileID == 0 ? FindEntry(ownerPathID) : nullptr;
    const int kGameObjectClassID = 1;
    // Twelve bytes are the least a game object can take here: component count, layer and name
    // length, four bytes each.
    if (owner == nullptr || owner->isDestroyed != 0 || owner->classID != kGameObjectClassID || owner->byteSize < 12)
        return std::string();
    // A game object's: its components (class ID and reference, 12 bytes each), its layer, its name.
    reader.InitRead(*m_Provider, size_t(m_BaseOffset) + owner->byteStart, owner->byteSize);
    std::string name;
    int32_t components = 0;
    reader.ReadInt32(components);
    // For 3 components, 36 bytes of references plus 8 for the layer and the name length must
    // remain. The skip then passes 40 bytes and stops at the length. The product is taken in 64
    // bits so that a false count cannot wrap.
    if (components >= 0 && uint64_t(components) * 12 + 8 <= reader.GetBytesLeft())
    {
        reader.Skip(size_t(components) * 12 + 4);
        int32_t length = 0;
        reader.ReadInt32(length);
        // A length above 1024 is taken for damage and leaves the name empty.
        if (length > 0 && size_t(length) <= reader.GetBytesLeft() && length <= 1024)
        {
            name.resize(size_t(length));
            reader.Read(name.data(), name.size());
        }
    }
    reader.EndRead();
    return reader.IsOutOfBounds() || !unread.empty() ? std::string() : name;
}

namespace
{
// The class's default state, as its own stored form writes it, read over what a damaged read left
// in the object (its arrays half filled from other fields' bytes): the object the level holds then
// is the class's own default, whatever the class. False when the class makes no object to copy.
bool ReadDefaultStoredForm(Object& object, TransferFlags flags, bool loadingThread)
{
    // The temporary object carries instance ID 0 rather than the damaged object's ID, and is made
    // in the mode that fits the calling thread.
    Object* fresh = Object::CreateByClassID(object.GetClassID(), 0, kMemBaseObject,
                                            loadingThread ? kCreateObjectFromNonMainThread : kCreateObjectDefault);
    if (fresh == nullptr)
        return false;
    fresh->ResetToDefaults();
    std::vector<uint8_t> bytes;
    {
        // The scope finishes the writer before the bytes are read back.
        BinaryWriteTransfer write(kTransferFileRelativeReferences | kTransferFromSerializedFile);
        MemoryCacheWriter writer(bytes);
        write.GetCachedWriter().InitWrite(writer);
        fresh->SerializeWrite(write);
        write.GetCachedWriter().EndWrite();
    }
    // From here only the bytes are needed, so the temporary goes before the damaged object is
    // read.
    DeleteObject(fresh);
    MemoryCacheReader provider(bytes);
    // Uses the flags of the read that failed, so references and thread rules are treated as they
    // were there.
    BinaryReadTransfer read(flags);
    read.GetCachedReader().InitRead(provider, 0, bytes.size());
    object.SerializeRead(read);
    read.GetCachedReader().EndRead();
    return true;
}
} // namespace

// Reads into the object passed in, or creates one when the pointer is null. The pointer is left as
// it came when the path ID is unknown or its entry is destroyed, and stays null when the class
// cannot be created, so a caller has to test it afterwards.
void SerializedFile::ReadObject(int32_t pathID, int32_t instanceID, bool loadingThread, bool persistent, Object*& object)
{
    const SerializedObjectEntry* entry = FindEntry(pathID);
    if (entry == nullptr || entry->isDestroyed != 0)
        return;
    if (object == nullptr)
    {
        object = Object::CreateByClassID(entry->classID, instanceID, kMemBaseObject,
                                         loadingThread ? kCreateObjectFromNonMainThread : kCreateObjectDefault);
        if (object == nullptr)
        {
            ReportReadFailure("Could not produce class with ID " + std::to_string(entry->classID) +
                              FormatString(" (path ID %d in '%s')", pathID, GetPathName().c_str()));
            return;
        }
    }
    // Set before the byte-order test, so an object left in its default state has the flag too.
    object->SetPersistentFlag(persistent);

    if (m_ByteSwap != 0)
    {
        // Told once for the file, not for each of its objects.
        if (!m_SwapReported)
        {
            m_SwapReported = true;
            ErrorString(FormatString("The objects of '%s' are stored in the other byte order and cannot be read; they keep "
                                     "their default state.",
                                     GetPathName().c_str()));
        }
    }
    else if (m_Provider != nullptr)
    {
        TransferFlags flags = m_Options | kTransferFileRelativeReferences;
        if (loadingThread)
            flags |= kTransferOnLoadingThread;
        BinaryReadTransfer transfer(flags);
        const size_t start = static_cast<size_t>(m_BaseOffset) + entry->byteStart;
        transfer.GetCachedReader().InitRead(*m_Provider, start, entry->byteSize);
        transfer.GetCachedReader().SetResourceImageInfo(m_ResourceImages.MakeGroup());
        // A read past the object's bytes is told below, once, with the object it was reading.
        std::string boundsReport;
        transfer.GetCachedReader().TakeBoundsReportInto(&boundsReport);
        // Every number of the stored form is held to the range its class declares as it is read.
        StoredFieldCheck fieldCheckStorage;
        // Begin may return null, and the object is then read without a range check.
        StoredFieldCheck* fieldCheck = StoredFieldCheck::Begin(fieldCheckStorage, entry->classID);
        transfer.SetFieldCheck(fieldCheck);
        object->SerializeRead(transfer);
        // Detached as soon as the read ends, so that nothing done later with the transfer is
        // counted against the object's fields.
        transfer.SetFieldCheck(nullptr);
        if (fieldCheck != nullptr)
        {
            // The file as the persistent manager names it: a level read from memory has no path of its own.
            StoredFileNote file;
            file.TakeWhileRead(object->GetInstanceID());
            fieldCheck->Finish(object->GetInstanceID(), Object::ClassIDToName(entry->classID).c_str(), file.InFilePhrase());
        }
        // Stops the reader from writing to the local string before its text is examined and
        // changed below.
        transfer.GetCachedReader().TakeBoundsReportInto(nullptr);
        // EndRead gives the position reached, so the difference is the number of bytes consumed: a
        // start of 4160 and an end of 4200 make 40, a mismatch if 48 are stored.
        const size_t end = transfer.GetCachedReader().EndRead();
        const int read = static_cast<int>(end - start);
        const int expected = static_cast<int>(entry->byteSize);
        // Has to be recorded now: reason is another name for boundsReport, and the length mismatch
        // below may fill it.
        const bool readPastItsBytes = !boundsReport.empty();
        std::string& reason = boundsReport;
        // A read that ran out of bounds keeps its own report, which says more than the difference
        // in length.
        if (reason.empty() && read != expected)
        {
            if (entry->classID == kMonoBehaviourClassID)
                reason = FormatString("A script behaviour has a different serialization layout when loading. (Read %d "
                                      "bytes but expected %d bytes)\nDid you #ifdef VARAV_EDITOR a section of your "
                                      "serialized properties in any of your scripts?",
                                      read, expected);
            else
                reason = FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                                      Object::ClassIDToName(entry->classID).c_str(), read, expected);
        }
        // A damaged object is dropped, not its level: a class the level can do without empties it
        // and tells of it itself when it wakes; any other is read as its class's default and told of
        // here (one skinned mesh renderer whose bone count lied refused its whole level as corrupted).
        const bool damaged = !reason.empty() && expected != 0;
        const DamagedObjectDrop found = damaged ? FindDamagedObjectDrop(entry->classID) : nullptr;
        // KeepDamagedFile serves as a marker here, compared by address and not called. It and
        // script behaviours rule out both the drop and the default state, so their reason survives
        // to the report at the end.
        const bool keepsFile = found == &KeepDamagedFile || entry->classID == kMonoBehaviourClassID;
        const DamagedObjectDrop drop = keepsFile ? nullptr : found;
        std::string what = readPastItsBytes ? FormatString("a stored count or length runs past its %d bytes", expected)
                                            : FormatString("it reads as %d bytes where %d are stored", read, expected);
        // A game object knows which of its two lengths lied; its default lists none of its
        // components, which name it still and are listed again by it as the load's links are mended.
        Varav::GameObject* gameObject = damaged ? dynamic_cast<Varav::GameObject*>(object) : nullptr;
        // Null means that the object is no damaged game object or that neither of its lengths is
        // at fault.
        const char* lyingLength = gameObject != nullptr ? gameObject->GetStoredLengthFault() : nullptr;
        if (lyingLength != nullptr)
            what = FormatString("%s: %s lies", what.c_str(), lyingLength);
        // An object's own name; a component's is its game object's, whose lookup would read
        // another object from here, on whatever thread this read runs: its stored name is read
        // from the file's bytes instead (the skinned mesh renderer "at path ID 61" named nothing).
        const bool component = dynamic_cast<Varav::Component*>(object) != nullptr;
        // The name is looked up only when there is something to report, so a good read does not
        // pay for it.
        const std::string owner = !reason.empty() && component ? StoredOwnerName(*entry) : std::string();
        // A game object's name read past a length that lied is other fields' bytes.
        const std::string name =
            !reason.empty() && !component && lyingLength == nullptr && object->GetName() != nullptr ? object->GetName() : "";
        const std::string path = GetPathName();
        // Three ways out for a damaged object: the class's own drop, a reset to the default state,
        // or the report at the end. The first two clear the reason, which is what keeps the last
        // from running as well. When the class offers no default to copy, the second condition
        // fails and the reason stays.
        if (drop != nullptr)
        {
            // The ranges' faults past the damage were read from other fields' bytes: the drop's one
            // line tells of the object instead.
            ForgetStoredFieldFaults(object->GetInstanceID());
            drop(*object, what);
            reason.clear();
        }
        else if (damaged && !keepsFile && ReadDefaultStoredForm(*object, flags, loadingThread))
        {
            ForgetStoredFieldFaults(object->GetInstanceID());
            // Gives a subject such as "The BoxCollider of game object 'Door'" for a component, or
            // "The Material 'Wood'" for another object, and only the class when no name was found.
            const std::string subject =
                component ? FormatString("The %s%s%s%s", Object::ClassIDToName(entry->classID).c_str(), owner.empty() ? "" : " of game object '",
                                         owner.c_str(), owner.empty() ? "" : "'")
                          : FormatString("The %s%s%s%s", Object::ClassIDToName(entry->classID).c_str(), name.empty() ? "" : " '", name.c_str(),
                                         name.empty() ? "" : "'");
            // The file as the persistent manager names it, as the ranges' line does.
            StoredFileNote file;
            file.TakeWhileRead(object->GetInstanceID());
            const std::string in = file.InFilePhrase().empty() ? FormatString(" in '%s'", path.c_str()) : file.InFilePhrase();
            ErrorString(FormatString("%s (path ID %d)%s does not read as stored (%s); it is dropped, left in its class's default state%s",
                                     subject.c_str(), pathID, in.c_str(), what.c_str(),
                                     gameObject != nullptr ? ", its components listed again by their links to it" : ""));
            // Tells the game object that its component list is now the default one and not the
            // stored one.
            if (gameObject != nullptr)
                gameObject->NoteReadAsDefault();
            reason.clear();
        }
        // Reached with a reason by classes whose damage is kept, by those with no default to copy,
        // and by objects stored with no bytes whose read still consumed or asked for some.
        if (!reason.empty())
        {
            // The file too, where the reader's words do not name it already.
            const std::string quoted = FormatString("'%s'", path.c_str());
            const std::string in = reason.find(quoted) == std::string::npos ? FormatString(" in %s", quoted.c_str()) : std::string();
            const std::string of = owner.empty() ? std::string() : FormatString(" of game object '%s'", owner.c_str());
            reason += FormatString(" (the %s%s%s%s%s at path ID %d%s)", Object::ClassIDToName(entry->classID).c_str(),
                                   name.empty() ? "" : " '", name.c_str(), name.empty() ? "" : "'", of.c_str(), pathID, in.c_str());
            // An object stored with no bytes stands for its class's default state (a program
            // without that class's module writes its slot so); any other that does not read whole
            // is damaged, and its file is told of once.
            if (expected != 0)
                ReportReadFailure(reason);
            else
                ErrorString(reason);
        }
    }

    // Added after the read with an or, so the flags the object already has are kept. It applies to
    // objects of a swapped file as well.
    if ((m_Options & kSerializedFileBuiltinResourceOption) != 0)
        object->SetHideFlags(object->GetHideFlags() | 0xF);
}

bool SerializedFile::HasObject(int32_t pathID) const
{
    // A destroyed entry counts as absent, in line with ReadObject, which refuses it.
    const SerializedObjectEntry* entry = FindEntry(pathID);
    return entry != nullptr && entry->isDestroyed == 0;
}

int SerializedFile::GetClassID(int32_t pathID) const
{
    // The result is -1 both for an unknown path ID and for a destroyed entry.
    const SerializedObjectEntry* entry = FindEntry(pathID);
    return entry != nullptr && entry->isDestroyed == 0 ? entry->classID : -1;
}

void SerializedFile::GetAllObjectIDs(std::vector<int32_t>& out) const
{
    // The list is replaced, not added to, and comes out in the table's order.
    out.clear();
    for (const SerializedObjectEntry& entry : m_Objects)
    {
        if (entry.isDestroyed != 0)
            continue;
        // Leaves out entries whose class is not registered or has no factory, so the list can be
        // shorter than the set of path IDs for which HasObject is true.
        const ClassInfo* info = Object::FindClassInfo(entry.classID);
        if (info != nullptr && info->factory != nullptr)
            out.push_back(entry.pathID);
    }
}

int32_t SerializedFile::GetHighestID() const
{
    // Relies on the ascending order, under which the last entry has the highest ID. Destroyed
    // entries count too, and an empty table gives 0.
    return m_Objects.empty() ? 0 : m_Objects.back().pathID;
}

// Returns whether the path ID was already in the table. The file becomes dirty either way, because
// an unknown ID is recorded as well.
bool SerializedFile::MarkDestroyed(int32_t pathID)
{
    m_Dirty = 1;
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                                  [](const SerializedObjectEntry& e, int32_t id) { return e.pathID < id; });
    if (found != m_Objects.end() && found->pathID == pathID)
    {
        found->isDestroyed = 1;
        return true;
    }
    // An unknown path ID gets an empty entry already marked destroyed. Inserting it where
    // lower_bound stopped keeps the order the searches need: 4 goes before 5 in a table of 1, 2,
    // 5.
    SerializedObjectEntry entry = {pathID, 0, 0, 0, 0, 1};
    m_Objects.insert(found, entry);
    return false;
}

size_t SerializedFile::AddExternal(const SerializedFileExternal& external)
{
    m_Externals.push_back(external);
    // The new size is the added external's number counted from 1: the first one gives 1. This
    // leaves 0 free, which in a stored reference means the file itself.
    return m_Externals.size();
}
