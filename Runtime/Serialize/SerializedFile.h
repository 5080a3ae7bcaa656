#pragma once
// One serialized file: a 20-byte big-endian header, a metadata block listing the objects and the
// other files they refer to, and the objects' bytes. Opened once on a block provider; objects are
// then read one at a time by path ID. Every count and offset taken from the file is checked
// against the bytes that exist before it is used, so a corrupt or hostile file fails to open (or
// its object fails to read) with a logged error instead of reaching outside its own bytes.
// Used only under the persistent manager's lock.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Runtime/Serialize/ResourceImageFile.h"

class CacheReaderBase;
class Object;

// The engine version text a file's objects must carry to be read without type trees: this
// engine's own, or any text whose second line is "1".
bool IsAcceptedSerializedVersion(const std::string& version);

struct SerializedObjectEntry
{
    int32_t pathID;
    // Already includes the data offset.
    uint32_t byteStart;
    uint32_t byteSize;
    uint32_t typeID;
    uint16_t classID;
    uint16_t isDestroyed;
};

struct SerializedFileExternal
{
    std::string pathName;
    int32_t type;
    uint32_t guid[4];
};

enum
{
    kSerializedFileHeaderSize = 20,
    kSerializedFileCurrentVersion = 9,
    kSerializedFileBuildTarget = 9,
    kSerializedFileMemoryBlockSize = 102400,
    kSerializedFileDiskBlockSize = 7168,
    kSerializedFileOptionsAlways = 0x100,
    kSerializedFileSwapOption = 0x200,
    kSerializedFileBuiltinResourceOption = 0x1000000
};

class SerializedFile
{
public:
    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // The file takes ownership of the images, also when opening fails.
    bool OpenFile(const std::string& absolutePath, const ResourceImageFiles& images, int cacheSize,
                  unsigned maximumCachedBlocks, uint32_t options, uint32_t baseOffset);
    // The blocks are not owned and must outlive the file.
    bool OpenMemory(const std::string& path, uint8_t** blocks, size_t totalSize, uint32_t baseOffset, uint32_t options);
    // Reads the header and metadata from an already installed provider (taking ownership of it).
    bool OpenProvider(CacheReaderBase* provider, uint32_t baseOffset, uint32_t options);

    // With object null a new object of the entry's class is made (registered at once unless
    // loadingThread); otherwise the given object is read in place. Nothing happens for a path ID
    // that is missing or destroyed.
    void ReadObject(int32_t pathID, int32_t instanceID, bool loadingThread, bool persistent, Object*& object);

    bool HasObject(int32_t pathID) const;
    // Only for path IDs HasObject accepts; -1 otherwise.
    int GetClassID(int32_t pathID) const;
    void GetAllObjectIDs(std::vector<int32_t>& out) const;
    int32_t GetHighestID() const;
    bool MarkDestroyed(int32_t pathID);
    size_t AddExternal(const SerializedFileExternal& external);

    const std::deque<SerializedFileExternal>& GetExternals() const { return m_Externals; }
    const std::vector<SerializedObjectEntry>& GetObjects() const { return m_Objects; }
    CacheReaderBase* GetProvider() const { return m_Provider; }
    std::string GetPathName() const;
    int GetBuildTarget() const { return m_BuildTarget; }
    uint32_t GetOptions() const { return m_Options; }
    bool IsSwapped() const { return m_ByteSwap != 0; }
    bool IsMemoryBacked() const { return m_MemoryBacked != 0; }
    bool IsDirty() const { return m_Dirty != 0; }
    bool IsExplicitlyLoaded() const { return m_ExplicitlyLoaded != 0; }
    void SetExplicitlyLoaded(bool loaded) { m_ExplicitlyLoaded = loaded ? 1 : 0; }
    const ResourceImageFiles& GetResourceImages() const { return m_ResourceImages; }

    // Parses a metadata block; exposed for the header reader. The swapped variant reads every
    // integer in the other byte order.
    bool ReadSerializedFileMetadata(uint32_t version, uint32_t dataOffset, const uint8_t* metadata, size_t length,
                                    uint64_t dataEnd);
    bool ReadSerializedFileMetadataSwapped(uint32_t version, uint32_t dataOffset, const uint8_t* metadata,
                                           size_t length, uint64_t dataEnd);

private:
    // An object that did not read as stored: noted for the file, and its line given for the file's
    // first unless the lines are held (Runtime/Serialize/FileReadFailures.h).
    void ReportReadFailure(const std::string& reason);
    // The stored name of the game object a component of this file names in its stored form, read
    // from the file's bytes without making either object; empty when it is not at hand.
    std::string StoredOwnerName(const SerializedObjectEntry& component);
    bool ReadHeaderAndMetadata(uint32_t options);
    bool ReadSerializedFileHeader();
    template <bool Swapped>
    bool ReadMetadata(uint32_t version, uint32_t dataOffset, const uint8_t* metadata, size_t length, uint64_t dataEnd);
    const SerializedObjectEntry* FindEntry(int32_t pathID) const;

    uint32_t m_BaseOffset;
    std::vector<SerializedObjectEntry> m_Objects;
    uint8_t m_ByteSwap;
    uint8_t m_Dirty;
    uint8_t m_MemoryBacked;
    uint8_t m_ExplicitlyLoaded;
    uint32_t m_Options;
    int32_t m_BuildTarget;
    // Records never move once added: callers keep references to them.
    std::deque<SerializedFileExternal> m_Externals;
    CacheReaderBase* m_Provider;
    ResourceImageFiles m_ResourceImages;
    bool m_SwapReported;
};
