#pragma once
// File streams that write the member files of a download into a temporary folder of the cache
// and move that folder into place once the download is complete. A stream that is destroyed
// before it committed removes its temporary folder, so an interrupted download caches nothing.

#include <string>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Streaming/CompressedFileStream.h"
#include "Runtime/Streaming/UncompressedFileStream.h"

// The writing shared by both disk-cache streams.
class CacheEntryWriter
{
public:
    CacheEntryWriter(const std::string& url, int version);
    ~CacheEntryWriter();

    // Whether the whole download could be cached; evicts nothing.
    bool ReserveSpace(uint32_t totalSize);
    // Writes the n bytes at decoded position p into every member they touch.
    void Write(FileStream& stream, const std::vector<FileEntry>& entries, uint32_t p, const uint8_t* data, uint32_t n);
    void Commit(FileStream& stream, const std::vector<FileEntry>& entries);
    const std::string& GetTempFolder() const { return m_TempFolder; }

private:
    // Evicts old entries until this download's bytes so far and n more fit.
    bool MakeRoomFor(uint32_t n);

    File m_MemberFile;
    File m_LockFile;
    std::string m_OpenName;
    std::string m_TempFolder;
    std::string m_URL;
    int m_Version;
    uint32_t m_BytesWritten;
    std::vector<bool> m_Written;
};

class CompressedFileStreamDiskCache : public CompressedFileStream
{
public:
    CompressedFileStreamDiskCache(const std::string& url, int version) : m_Writer(url, version) {}
    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Complete() override;
    int GetType() const override { return kCompressedFileStreamDiskCache; }
    const std::string& GetTempFolder() const { return m_Writer.GetTempFolder(); }

protected:
    void StoreDecompressed(uint32_t length) override;

private:
    CacheEntryWriter m_Writer;
};

class UncompressedFileStreamDiskCache : public UncompressedFileStream
{
public:
    UncompressedFileStreamDiskCache(const std::string& url, int version) : m_Writer(url, version), m_DirectoryParsed(false) {}
    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Complete() override;
    void ProcessData(const uint8_t* data, uint32_t length) override;
    int GetType() const override { return kUncompressedFileStreamDiskCache; }
    const std::string& GetTempFolder() const { return m_Writer.GetTempFolder(); }

private:
    CacheEntryWriter m_Writer;
    bool m_DirectoryParsed;
};
