#pragma once
// Writes serialized files in the layout the engine's SerializedFile reads: the 20-byte big-endian
// header, the metadata block (version string, build target, type-tree count, long-ID flag, object
// table, externals, trailing string) and the objects' bytes, each produced by the object's own
// BinaryWriteTransfer body. References between objects are written as (file ID, path ID): an
// object added to this writer is file ID 0; an object placed in another file through
// MapReference (or by a DataFolderWriter) makes that file an external.
//
// The engine itself never writes this format; this is a tool for tests and data folders.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/BuildVersion.h"

class Object;

struct SerializedFileWriterOptions
{
    uint32_t version = 9;
    std::string engineVersion = kVaravVersion;
    int32_t buildTarget = 9;
    bool longIDs = false;
    // The metadata's integers in big-endian order, with the header's byte-order byte set.
    bool bigEndian = false;
    // Object data starts at a multiple of this within the data region.
    uint32_t objectAlignment = 8;
};

// Where the parts of a built file lie, for tests that patch them.
struct SerializedFileLayout
{
    uint32_t metadataOffset = 0;
    uint32_t metadataSize = 0;
    uint32_t dataOffset = 0;
    uint32_t fileSize = 0;
    // Offset of each object's entry in the table, in path-ID order.
    std::vector<uint32_t> entryOffsets;
};

class SerializedFileWriter
{
public:
    // The name is the path other files use for this one in their externals ("level0").
    explicit SerializedFileWriter(const std::string& name = std::string());

    SerializedFileWriterOptions& Options() { return m_Options; }
    const std::string& GetName() const { return m_Name; }

    // The object's bytes are produced when the file is built, so later changes to it are written.
    void AddObject(int32_t pathID, Object& object);
    // Raw bytes for an entry (corrupt fixtures, classes that do not exist).
    void AddObjectData(int32_t pathID, int classID, const std::vector<uint8_t>& bytes, uint32_t typeID = 0,
                       bool destroyed = false);
    // File ID of the external with that path, added when new.
    int AddExternal(const std::string& path);
    // A reference to this instance ID is written as (the file of filePath, pathID).
    void MapReference(int32_t instanceID, const std::string& filePath, int32_t pathID);

    std::vector<uint8_t> Build(SerializedFileLayout* layout = nullptr);
    bool WriteToFile(const std::string& path, SerializedFileLayout* layout = nullptr);

    // Helpers for tests that patch headers.
    static void PutBigEndian32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
    static uint32_t GetBigEndian32(const std::vector<uint8_t>& bytes, size_t offset);

private:
    struct Entry
    {
        int32_t pathID;
        int classID;
        uint32_t typeID;
        bool destroyed;
        Object* object;
        std::vector<uint8_t> bytes;
    };
    struct Location
    {
        std::string file;
        int32_t pathID;
    };
    class ReferenceHooks;

    std::vector<uint8_t> WriteObjectBytes(Object& object);

    std::string m_Name;
    SerializedFileWriterOptions m_Options;
    std::map<int32_t, Entry> m_Entries;
    std::vector<std::string> m_Externals;
    std::map<int32_t, Location> m_References;
};

// A set of serialized files whose objects refer to each other: every object added to any file
// is known to all, so a reference across files becomes an external of the referring file.
class DataFolderWriter
{
public:
    SerializedFileWriter& GetFile(const std::string& name);
    void AddObject(const std::string& fileName, int32_t pathID, Object& object);
    // Writes every file as folder/name; false at the first write that fails.
    bool WriteAll(const std::string& folder);
    // The same through the caller's writer of a whole file.
    using FileWrite = std::function<bool(const std::string& path, const std::vector<uint8_t>& bytes)>;
    bool WriteAll(const std::string& folder, const FileWrite& write);
    std::vector<uint8_t> BuildFile(const std::string& name, SerializedFileLayout* layout = nullptr);

private:
    void ShareReferences();

    struct Placement
    {
        std::string file;
        int32_t pathID;
    };
    std::map<std::string, std::unique_ptr<SerializedFileWriter>> m_Files;
    std::map<int32_t, Placement> m_Placements;
};
