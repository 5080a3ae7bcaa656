/*
 * Collects objects or raw bytes under path IDs and lays them out as a serialized file, for one
 * file or a folder of files that refer to each other. Build first turns objects into bytes while
 * hooks translate their references, then writes the metadata, and fills in the header once the
 * sizes are known. The folder writer records where each added object was placed and hands those
 * placements to its files before building, so that references across files resolve.
 */
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"

namespace
{
// Grows the metadata block value by value in the chosen byte order. Nothing is padded, so the
// block's current size is the offset of the next value.
class MetadataWriter
{
public:
    explicit MetadataWriter(bool bigEndian) : m_BigEndian(bigEndian) {}

    template <class T>
    void Put(T value)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        // The copy above is in host order; reversing it gives big-endian on a little-endian host.
        if (m_BigEndian)
            std::reverse(bytes, bytes + sizeof(T));
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
    }
    void PutString(const std::string& text)
    {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        m_Bytes.push_back(0);
    }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    bool m_BigEndian;
    std::vector<uint8_t> m_Bytes;
};

// Rounds up by division, so the alignment need not be a power of two: 21 with 8 gives 28 / 8 * 8 =
// 24. 0 and 1 leave the value alone, which also avoids dividing by zero.
uint32_t AlignUp(uint32_t value, uint32_t alignment)
{
    if (alignment <= 1)
        return value;
    return (value + alignment - 1) / alignment * alignment;
}
}

// Installed while this file's objects are written: turns instance IDs into (file ID, path ID).
class SerializedFileWriter::ReferenceHooks : public PersistentManagerHooks
{
public:
    // The hooks are global, so the previous ones are kept and put back by the destructor. An
    // instance must therefore live just as long as the objects are being written.
    explicit ReferenceHooks(SerializedFileWriter& writer) : m_Writer(writer), m_Previous(GetPersistentManagerHooks())
    {
        SetPersistentManagerHooks(this);
    }
    ~ReferenceHooks() override { SetPersistentManagerHooks(m_Previous); }

    Object* LoadObject(int32_t) override { return nullptr; }
    Object* ReadObjectThreaded(int32_t) override { return nullptr; }
    void DetachObjectFromFile(int32_t, bool) override {}
    bool IsObjectAvailable(int32_t) override { return false; }
    void FileIDToInstanceIDInActiveStream(const FileIDAndPathID&, int32_t& out) override { out = 0; }
    void InstanceIDToFileIDInActiveStream(int32_t instanceID, FileIDAndPathID& out) override
    {
        // (0, 0) is the null reference, and it also stands for an instance ID that is neither an
        // entry here nor mapped.
        out = FileIDAndPathID{0, 0};
        if (instanceID == 0)
            return;
        // Entries of this file win over mapped references. Those added as raw bytes have no object
        // and can't be matched by instance ID.
        for (const auto& entry : m_Writer.m_Entries)
            if (entry.second.object != nullptr && entry.second.object->GetInstanceID() == instanceID)
            {
                out = FileIDAndPathID{0, entry.first};
                return;
            }
        auto found = m_Writer.m_References.find(instanceID);
        if (found == m_Writer.m_References.end())
            return;
        // A folder writer maps its objects into the file that holds them too, so a location naming
        // this file must give file ID 0, not an external to itself.
        if (found->second.file == m_Writer.m_Name)
            out = FileIDAndPathID{0, found->second.pathID};
        else
            out = FileIDAndPathID{m_Writer.AddExternal(found->second.file), found->second.pathID};
    }

private:
    SerializedFileWriter& m_Writer;
    PersistentManagerHooks* m_Previous;
};

SerializedFileWriter::SerializedFileWriter(const std::string& name) : m_Name(name)
{
}

// Keeps a pointer, not a copy: the object must stay alive until the last Build. A second add under
// the same path ID replaces the first, and the type ID is set to the class ID.
void SerializedFileWriter::AddObject(int32_t pathID, Object& object)
{
    Entry entry{pathID, object.GetClassID(), static_cast<uint32_t>(object.GetClassID()), false, &object, {}};
    m_Entries[pathID] = entry;
}

void SerializedFileWriter::AddObjectData(int32_t pathID, int classID, const std::vector<uint8_t>& bytes, uint32_t typeID,
                                         bool destroyed)
{
    // The null object is what tells Build to take the stored bytes as they are.
    Entry entry{pathID, classID, typeID, destroyed, nullptr, bytes};
    m_Entries[pathID] = entry;
}

// File IDs start at 1 because 0 means the file itself. Adding "a", "b" and "a" again to an empty
// list returns 1, 2 and 1.
int SerializedFileWriter::AddExternal(const std::string& path)
{
    for (size_t i = 0; i < m_Externals.size(); ++i)
        if (m_Externals[i] == path)
            return static_cast<int>(i + 1);
    m_Externals.push_back(path);
    return static_cast<int>(m_Externals.size());
}

void SerializedFileWriter::MapReference(int32_t instanceID, const std::string& filePath, int32_t pathID)
{
    m_References[instanceID] = Location{filePath, pathID};
}

// References come out translated only while ReferenceHooks is installed, so this is called from
// within Build's hook scope.
std::vector<uint8_t> SerializedFileWriter::WriteObjectBytes(Object& object)
{
    std::vector<uint8_t> bytes;
    BinaryWriteTransfer transfer(kTransferFileRelativeReferences | 0x100);
    MemoryCacheWriter writer(bytes);
    transfer.GetCachedWriter().InitWrite(writer);
    object.SerializeWrite(transfer);
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

std::vector<uint8_t> SerializedFileWriter::Build(SerializedFileLayout* layout)
{
    // Objects first: their references may add externals.
    std::vector<std::vector<uint8_t>> objectBytes;
    {
        ReferenceHooks hooks(*this);
        // objectBytes follows the map's path-ID order; the loops below walk the map again and pair
        // the two by index.
        for (auto& entry : m_Entries)
            objectBytes.push_back(entry.second.object != nullptr ? WriteObjectBytes(*entry.second.object) : entry.second.bytes);
    }

    const uint32_t version = m_Options.version;
    std::vector<uint8_t> data;
    std::vector<uint32_t> starts;
    // Versions below 9 count object starts from the file's first byte, after the header.
    const uint32_t dataBase = version >= 9 ? 0 : 20;
    size_t index = 0;
    for (auto& entry : m_Entries)
    {
        (void)entry;
        // Alignment is measured from the same base as the stored start. With alignment 8, the
        // first object below version 9 gets AlignUp(0 + 20, 8) - 20 = 4 bytes of padding and
        // starts at 24; from version 9 it starts at 0.
        data.resize(AlignUp(static_cast<uint32_t>(data.size()) + dataBase, m_Options.objectAlignment) - dataBase, 0);
        starts.push_back(static_cast<uint32_t>(data.size()) + dataBase);
        const std::vector<uint8_t>& bytes = objectBytes[index++];
        data.insert(data.end(), bytes.begin(), bytes.end());
    }

    MetadataWriter meta(m_Options.bigEndian);
    if (version >= 7)
        meta.PutString(m_Options.engineVersion);
    if (version >= 8)
        meta.Put<int32_t>(m_Options.buildTarget);
    meta.Put<int32_t>(0);
    if (version >= 7)
        meta.Put<int32_t>(m_Options.longIDs ? 1 : 0);
    meta.Put<int32_t>(static_cast<int32_t>(m_Entries.size()));
    std::vector<uint32_t> entryOffsets;
    index = 0;
    for (auto& entry : m_Entries)
    {
        // Relative to the metadata block for now, as its place in the file isn't known until the
        // layout is chosen.
        entryOffsets.push_back(static_cast<uint32_t>(meta.Bytes().size()));
        if (m_Options.longIDs)
            meta.Put<int64_t>(entry.first);
        else
            meta.Put<int32_t>(entry.first);
        meta.Put<uint32_t>(starts[index]);
        meta.Put<uint32_t>(static_cast<uint32_t>(objectBytes[index].size()));
        meta.Put<uint32_t>(entry.second.typeID);
        meta.Put<uint16_t>(static_cast<uint16_t>(entry.second.classID));
        meta.Put<uint16_t>(entry.second.destroyed ? 1 : 0);
        ++index;
    }
    meta.Put<int32_t>(static_cast<int32_t>(m_Externals.size()));
    for (const std::string& path : m_Externals)
    {
        // The fields before the path depend on the version: none below 5, 20 zero bytes at 5, and
        // an empty string's terminator ahead of those from 6.
        if (version >= 5)
        {
            if (version >= 6)
                meta.PutString("");
            for (int i = 0; i < 4; ++i)
                meta.Put<uint32_t>(0);
            meta.Put<int32_t>(0);
        }
        meta.PutString(path);
    }
    if (version >= 5)
        meta.PutString("");

    // The 20 header bytes are reserved as zeros and filled in last, when the sizes are known.
    std::vector<uint8_t> file(20, 0);
    // Room for the whole file up front; GCC 12 also reads the inserts after the header as overflows without it.
    file.reserve(20 + meta.Bytes().size() + 16 + data.size());
    SerializedFileLayout result;
    if (version >= 9)
    {
        const std::vector<uint8_t>& metadata = meta.Bytes();
        result.metadataOffset = 20;
        result.metadataSize = static_cast<uint32_t>(metadata.size());
        // From version 9 the metadata precedes the data, which starts at a multiple of 16: 50
        // bytes of metadata end at 70, so 10 zero bytes follow and the data starts at 80.
        result.dataOffset = AlignUp(20 + result.metadataSize, 16);
        file.insert(file.end(), metadata.begin(), metadata.end());
        file.resize(result.dataOffset, 0);
        file.insert(file.end(), data.begin(), data.end());
        file[16] = m_Options.bigEndian ? 1 : 0;
    }
    else
    {
        std::vector<uint8_t>& metadata = meta.Bytes();
        file.insert(file.end(), data.begin(), data.end());
        result.dataOffset = 0;
        // Here the metadata comes last, behind its byte-order byte. The offset skips that byte but
        // the size counts it: with header and data ending at 28 and 30 bytes of metadata, the
        // offset is 29, the size 31 and the file 59 bytes, so file size minus metadata size finds
        // the byte at 28.
        result.metadataOffset = static_cast<uint32_t>(file.size()) + 1;
        result.metadataSize = static_cast<uint32_t>(metadata.size()) + 1;
        file.push_back(m_Options.bigEndian ? 1 : 0);
        file.insert(file.end(), metadata.begin(), metadata.end());
    }
    result.fileSize = static_cast<uint32_t>(file.size());
    for (uint32_t offset : entryOffsets)
        result.entryOffsets.push_back(result.metadataOffset + offset);
    // These four fields are big-endian whatever the metadata's order.
    PutBigEndian32(file, 0, result.metadataSize);
    PutBigEndian32(file, 4, result.fileSize);
    PutBigEndian32(file, 8, version);
    PutBigEndian32(file, 12, result.dataOffset);
    if (layout != nullptr)
        *layout = result;
    return file;
}

bool SerializedFileWriter::WriteToFile(const std::string& path, SerializedFileLayout* layout)
{
    const std::vector<uint8_t> bytes = Build(layout);
    return WriteBytesToFile(bytes.data(), static_cast<int64_t>(bytes.size()), path);
}

// Overwrites four existing bytes and never grows the vector; offset + 3 must lie inside it.
void SerializedFileWriter::PutBigEndian32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    bytes[offset + 0] = static_cast<uint8_t>(value >> 24);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 16);
    bytes[offset + 2] = static_cast<uint8_t>(value >> 8);
    bytes[offset + 3] = static_cast<uint8_t>(value);
}

uint32_t SerializedFileWriter::GetBigEndian32(const std::vector<uint8_t>& bytes, size_t offset)
{
    return (uint32_t(bytes[offset]) << 24) | (uint32_t(bytes[offset + 1]) << 16) | (uint32_t(bytes[offset + 2]) << 8) |
           uint32_t(bytes[offset + 3]);
}

SerializedFileWriter& DataFolderWriter::GetFile(const std::string& name)
{
    // The lookup inserts an empty pointer for a new name, filled in below. Since the writer sits
    // behind that pointer, the returned reference stays valid as more files are added.
    std::unique_ptr<SerializedFileWriter>& file = m_Files[name];
    if (!file)
        file.reset(new SerializedFileWriter(name));
    return *file;
}

void DataFolderWriter::AddObject(const std::string& fileName, int32_t pathID, Object& object)
{
    GetFile(fileName).AddObject(pathID, object);
    // An object added to two files is placed where it was added last, though each of the two still
    // refers to its own entry.
    m_Placements[object.GetInstanceID()] = Placement{fileName, pathID};
}

// Runs before every build, so objects added since the last one are known to all files; mapping an
// instance ID again just overwrites it.
void DataFolderWriter::ShareReferences()
{
    for (auto& file : m_Files)
        for (const auto& placement : m_Placements)
            file.second->MapReference(placement.first, placement.second.file, placement.second.pathID);
}

// An unknown name builds an empty file and leaves it in the set, so a later WriteAll writes it
// too.
std::vector<uint8_t> DataFolderWriter::BuildFile(const std::string& name, SerializedFileLayout* layout)
{
    ShareReferences();
    return GetFile(name).Build(layout);
}

bool DataFolderWriter::WriteAll(const std::string& folder)
{
    return WriteAll(folder, [](const std::string& path, const std::vector<uint8_t>& bytes) {
        return WriteBytesToFile(bytes.data(), static_cast<int64_t>(bytes.size()), path);
    });
}

bool DataFolderWriter::WriteAll(const std::string& folder, const FileWrite& write)
{
    ShareReferences();
    // Files go out in name order, and those written before a failure stay on disk.
    for (auto& file : m_Files)
    {
        // A link in a file's place is replaced by the file, not written through: it may point out
        // of the folder, at a file that is not this folder's to change.
        const std::string path = folder + "/" + file.first;
        std::error_code error;
        // Asks about the link itself, not its target, so a dangling link is found as well.
        if (std::filesystem::is_symlink(path, error))
            std::filesystem::remove(path, error);
        if (!write(path, file.second->Build()))
            return false;
    }
    return true;
}
