#pragma once
// The decoded data of a web file arrives piece by piece in a file stream, which lists the member
// files of the directory at its start as they become complete.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Streaming/WebStreamHeader.h"

enum
{
    kWebFileMemoryBlockSize = 102400
};

enum FileStreamType
{
    kCompressedFileStreamMemory = 0,
    kCompressedFileStreamDiskCache = 1,
    kUncompressedFileStreamMemory = 2,
    kUncompressedFileStreamDiskCache = 3
};

struct FileEntry
{
    std::string name;
    uint32_t end;
    // The stream's block array; null for streams that write to disk.
    uint8_t** blocks;
    uint32_t start;
};

extern const char* const kCantReadDirectoryError;

// The most decoded bytes one web file may declare, whatever its header says: a setting, 1 GiB
// unless changed. A file's own level table lowers it for that file; a disk-cache stream also
// needs the room in the cache (without it the download goes on in memory).
enum
{
    kDefaultWebFileDecodedSizeLimit = 1 << 30
};
void SetWebFileDecodedSizeLimit(uint32_t bytes);
uint32_t GetWebFileDecodedSizeLimit();

// Downloaded member names become file names inside the cache: only plain names are allowed.
bool IsAcceptableMemberFileName(const std::string& name);

class FileStream
{
public:
    FileStream();
    virtual ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    virtual void AddFile(const std::string& name, uint32_t start, uint32_t end) = 0;
    virtual void Complete() = 0;
    virtual void ProcessData(const uint8_t* data, uint32_t length) = 0;
    virtual int GetType() const = 0;
    virtual uint32_t GetTotalSize() const = 0;
    virtual uint32_t GetProcessedSize() const = 0;

    // Rebuilds the entry list. A directory that runs past the length is incomplete (false, error
    // text set); one whose members overflow, pass the total size, overlap or carry unusable names
    // is refused for good: the list is emptied and the stream keeps its error.
    bool ParseDirectory(const uint8_t* data, uint32_t length);
    void CheckCRC();

    // No file can decode to more than its level table's largest end; an empty table says nothing.
    void SetLevelTable(const std::vector<WebStreamLevel>& levels);

    void SetExpectedCRC(uint32_t crc) { m_ExpectedCRC = crc; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }
    // The error text is written by the decoding thread and by directory parses on other threads.
    std::string GetError();
    bool HasError();
    void SetError(const std::string& error);
    bool IsDirectoryRefused() const { return m_DirectoryRefused; }
    // The file itself was refused (its sizes or its directory): no other stream would take it.
    bool IsRefused()
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_Refused || m_DirectoryRefused;
    }

    // Callers hold the mutex while they walk the entries.
    Mutex& GetMutex() { return m_Mutex; }
    const std::vector<FileEntry>& GetEntries() const { return m_Entries; }

protected:
    // False, refused, when the declared total of decoded bytes passes the limit or the level table.
    bool AcceptDeclaredTotal(uint32_t total);
    // Sets the error, logs it and marks the stream refused.
    void Refuse(const char* text);

    std::vector<FileEntry> m_Entries;
    Mutex m_Mutex;
    std::string m_Error;
    uint32_t m_ExpectedCRC;
    uint32_t m_LevelTableLimit;
    bool m_DirectoryRefused;
    bool m_Refused;

private:
    struct ParsedEntry
    {
        std::string name;
        uint32_t start;
        uint32_t end;
    };
    bool ValidateDirectory(std::vector<ParsedEntry>& parsed);
};

// The in-memory streams' storage: fixed blocks that never move, so readers can use the bytes up
// to the processed size without a lock.
class WebFileBlocks
{
public:
    WebFileBlocks() : m_Blocks(nullptr), m_Count(0) {}
    ~WebFileBlocks() { Free(); }
    WebFileBlocks(const WebFileBlocks&) = delete;
    WebFileBlocks& operator=(const WebFileBlocks&) = delete;

    // The array for totalSize bytes; false (reported on the console) when memory ran out.
    bool Allocate(uint32_t totalSize, bool fileLabel);
    void Free();
    // False when the bytes pass the total size or a block cannot be made.
    bool Write(uint32_t position, const uint8_t* data, uint32_t length);
    bool IsAllocated() const { return m_Blocks != nullptr; }
    uint8_t** Get() const { return m_Blocks; }
    uint32_t GetCount() const { return m_Count; }

private:
    uint8_t** m_Blocks;
    uint32_t m_Count;
    bool m_FileLabel = false;
};
