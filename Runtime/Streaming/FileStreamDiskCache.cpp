/*
 * Writes decoded download data to disk member by member and turns the result into a cache entry.
 * Both stream classes parse the directory from their first data, ask the writer whether the total
 * could fit, then hand it each piece with its decoded position. The writer keeps at most one
 * member file open from one piece to the next, so pieces must come in ascending order without
 * gaps. Errors are recorded on the stream, and Commit does nothing once one is set. Until Commit
 * moves it, the output stays in a temporary folder that the destructor deletes.
 */
#include "Runtime/Streaming/FileStreamDiskCache.h"

#include <algorithm>

#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Streaming/AssetCacheRegistry.h"
#include "Runtime/Streaming/CacheInfoFile.h"
#include "Runtime/Streaming/URLForLog.h"

namespace
{
const char* const kNotEnoughSpaceError = "Not enough space in cache to write file.";
const uint32_t kUncompressedCacheChunk = 262144;
}

CacheEntryWriter::CacheEntryWriter(const std::string& url, int version)
    : m_TempFolder(GetCacheTempFolderPath()), m_URL(url), m_Version(version), m_BytesWritten(0)
{
    // The lock file stays open for as long as the folder is being filled. An empty path means
    // there is no folder; the constructor cannot report that, so the first Write does.
    if (!m_TempFolder.empty())
        m_LockFile.Open(JoinPath(m_TempFolder, kCacheLockFileName), kWritePermission);
}

CacheEntryWriter::~CacheEntryWriter()
{
    // Both files are closed before the folder goes, as some platforms refuse to delete an open
    // file. After a successful Commit the path is empty and nothing is deleted.
    if (m_MemberFile.IsOpen())
        m_MemberFile.Close();
    if (m_LockFile.IsOpen())
        m_LockFile.Close();
    if (!m_TempFolder.empty() && IsDirectoryCreated(m_TempFolder))
        DeleteRecursive(m_TempFolder);
}

bool CacheEntryWriter::ReserveSpace(uint32_t totalSize)
{
    // The size is only what the server claims: old entries go as the bytes arrive (Write), so a
    // download that stops early or lied about its size costs the cache nothing it did not use.
    CacheFolder& folder = GetAssetCacheRegistry().GetCurrentCache();
    return int64_t(totalSize) <= folder.GetSpaceFree() || folder.CouldMakeRoom(totalSize);
}

bool CacheEntryWriter::MakeRoomFor(uint32_t n)
{
    CacheFolder& folder = GetAssetCacheRegistry().GetCurrentCache();
    // Summed in 64 bits so that it cannot wrap. MakeRoom takes 32 bits, so a larger sum passes
    // only when that much is free already.
    const uint64_t needed = uint64_t(m_BytesWritten) + n;
    if (int64_t(needed) <= folder.GetSpaceFree())
        return true;
    return needed <= 0xFFFFFFFFu && folder.MakeRoom(uint32_t(needed));
}

void CacheEntryWriter::Write(FileStream& stream, const std::vector<FileEntry>& entries, uint32_t p, const uint8_t* data, uint32_t n)
{
    if (m_TempFolder.empty())
    {
        stream.SetError("Couldn't write to cache file!");
        return;
    }
    if (!MakeRoomFor(n))
    {
        stream.SetError(kNotEnoughSpaceError);
        return;
    }
    // A member that this chunk has already served must not be opened again: opening truncates.
    m_Written.assign(entries.size(), false);
    // Members are visited in list order, which need not be their order in the data. One met while
    // another is open waits for a further pass: with B at 200..300 listed before an open A at
    // 100..200, the chunk 150..250 skips B, finishes A, and writes B on the second pass.
    bool anotherPass = true;
    while (anotherPass)
    {
        anotherPass = false;
        bool progress = false;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const FileEntry& entry = entries[i];
            // A member starting exactly where the chunk ends still passes. That gives an empty
            // member at the end its file: for the chunk 0..100 and the member 100..100, the file
            // is opened, count is 0, and it is closed at once.
            if (m_Written[i] || uint64_t(p) + n < entry.start || p >= entry.end)
                continue;
            if (entry.name != m_OpenName)
            {
                if (!m_OpenName.empty())
                {
                    anotherPass = true;
                    continue;
                }
                if (!m_MemberFile.Open(JoinPath(m_TempFolder, entry.name), kWritePermission))
                {
                    stream.SetError("Couldn't write to cache file!");
                    // Marked as served although it failed, so that a further pass does not try to
                    // open it again.
                    m_Written[i] = true;
                    progress = true;
                    continue;
                }
                m_OpenName = entry.name;
            }
            // For the chunk 100..150 and a member at 120..200, inFile is 0, inChunk 20 and count
            // 30. The next chunk, 150..200, gives inFile 30, inChunk 0 and count 50, which reaches
            // the member's 80 bytes and closes it.
            uint32_t inFile = p > entry.start ? p - entry.start : 0;
            uint32_t inChunk = entry.start > p ? entry.start - p : 0;
            uint32_t count = std::min(n - inChunk, (entry.end - entry.start) - inFile);
            if (count > 0 && !m_MemberFile.WriteAt(inFile, data + inChunk, count))
                stream.SetError("Couldn't write to cache file!");
            m_BytesWritten += count;
            m_Written[i] = true;
            progress = true;
            if (inFile + count == entry.end - entry.start)
            {
                m_MemberFile.Close();
                m_OpenName.clear();
            }
        }
        // The member left open continues in the next chunk.
        if (!progress)
            break;
    }
}

void CacheEntryWriter::Commit(FileStream& stream, const std::vector<FileEntry>& entries)
{
    if (stream.HasError())
        return;
    CacheFolder& folder = GetAssetCacheRegistry().GetCurrentCache();
    folder.EntryPath(std::string(), true);
    if (m_MemberFile.IsOpen())
    {
        m_MemberFile.Close();
        m_OpenName.clear();
    }
    std::vector<std::string> names;
    for (const FileEntry& entry : entries)
        names.push_back(entry.name);
    int infoLength = WriteCacheInfoFileNow(m_TempFolder, names, CacheURLRecord(m_URL));
    if (infoLength == 0)
    {
        stream.SetError("Couldn't write cache header file.");
        return;
    }
    // The info file is part of the entry, so its length counts towards the size given to AddEntry.
    m_BytesWritten += uint32_t(infoLength);
    std::string finalPath = folder.EntryPath(CacheEntryName(m_URL, m_Version), false);
    if (IsDirectoryCreated(finalPath) && DeleteRecursive(finalPath) != 0)
    {
        stream.SetError("Couldn't remove existing cached file.");
        return;
    }
    // The lock file is closed and deleted before the move, or it would end up inside the finished
    // entry.
    m_LockFile.Close();
    DeleteFileOrDirectory(JoinPath(m_TempFolder, kCacheLockFileName));
    if (!MoveCacheFolder(m_TempFolder, finalPath))
    {
        stream.SetError("Couldn't move cache data into place.");
        return;
    }
    // The folder now belongs to the cache. On the failing paths above the name is kept, so the
    // destructor still cleans up.
    m_TempFolder.clear();
    ConsolePrintf("%s cached to %s\n", URLForLog(m_URL).c_str(), finalPath.c_str());
    folder.AddEntry(finalPath, int32_t(m_BytesWritten));
}

void CompressedFileStreamDiskCache::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    // The block pointer is null because the member's bytes go to disk and not to memory.
    m_Entries.push_back({name, end, nullptr, start});
}

void CompressedFileStreamDiskCache::StoreDecompressed(uint32_t length)
{
    const uint32_t p = GetProcessedSize();
    if (p == 0)
    {
        if (!m_Writer.ReserveSpace(GetTotalSize()))
        {
            SetError(kNotEnoughSpaceError);
            return;
        }
        if (!ParseDirectory(GetOutputBuffer(), length))
            return;
    }
    uint32_t n = length;
    // Output beyond the declared total is cut off: with a total of 1000, 200 bytes at position 900
    // leave n at 100.
    if (uint64_t(p) + length > GetTotalSize())
        n = GetTotalSize() - p;
    Mutex::AutoLock lock(m_Mutex);
    m_Writer.Write(*this, m_Entries, p, GetOutputBuffer(), n);
}

void CompressedFileStreamDiskCache::Complete()
{
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Writer.Commit(*this, m_Entries);
    }
    CompressedFileStream::Complete();
}

void UncompressedFileStreamDiskCache::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    m_Entries.push_back({name, end, nullptr, start});
}

void UncompressedFileStreamDiskCache::ProcessData(const uint8_t* data, uint32_t length)
{
    if (m_ProcessedSize > m_TotalSize || length == 0 || HasError())
        return;
    while (length > 0)
    {
        // A call with 600000 bytes is written as 262144, 262144 and 75712. The directory has to
        // parse from the first of these pieces alone.
        uint32_t chunk = std::min(length, kUncompressedCacheChunk);
        const uint32_t p = m_ProcessedSize;
        // The directory is at the start of the data: later chunks cannot hold it.
        if (!m_DirectoryParsed && p == 0)
        {
            if (!AcceptDeclaredTotal(m_TotalSize) || !ParseDirectory(data, chunk))
                return;
            if (!m_Writer.ReserveSpace(m_TotalSize))
            {
                SetError(kNotEnoughSpaceError);
                return;
            }
            m_DirectoryParsed = true;
        }
        {
            Mutex::AutoLock lock(m_Mutex);
            m_Writer.Write(*this, m_Entries, p, data, chunk);
        }
        // Published only after the write, and paired with the acquire load in GetProcessedSize.
        __atomic_store_n(&m_ProcessedSize, p + chunk, __ATOMIC_RELEASE);
        data += chunk;
        length -= chunk;
    }
}

void UncompressedFileStreamDiskCache::Complete()
{
    Mutex::AutoLock lock(m_Mutex);
    m_Writer.Commit(*this, m_Entries);
}
