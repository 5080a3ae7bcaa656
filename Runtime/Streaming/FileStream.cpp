/*
 * Holds what web file streams share: the error and refusal state, the size limits, the directory
 * parse, the CRC check and the block storage. A declared total is tested against the limits,
 * decoded bytes are stored, and ParseDirectory turns their start into entries through the
 * subclass's AddFile. CheckCRC then reads the members back through the block pointers in those
 * entries. Errors, entries and refusal flags are written under the stream's mutex, while the
 * process-wide size limit is an atomic of its own.
 */
#include "Runtime/Streaming/FileStream.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Streaming/WebStreamHeader.h"

const char* const kCantReadDirectoryError = "Invalid Varav Web File (Can't read Directory).";

namespace
{
// Set by the owner of the process, read by every download's worker.
std::atomic<uint32_t> gWebFileDecodedSizeLimit(kDefaultWebFileDecodedSizeLimit);
}

void SetWebFileDecodedSizeLimit(uint32_t bytes)
{
    // Relaxed order is enough because no other data is published through this value. A change
    // affects only totals tested afterwards.
    gWebFileDecodedSizeLimit.store(bytes, std::memory_order_relaxed);
}

uint32_t GetWebFileDecodedSizeLimit()
{
    return gWebFileDecodedSizeLimit.load(std::memory_order_relaxed);
}

bool IsAcceptableMemberFileName(const std::string& name)
{
    // The last two names are the cache's own files inside an entry folder, which a member must not
    // replace.
    if (name.empty() || name == "." || name == ".." || name == "__info" || name == "__lock")
        return false;
    // The explicit length 3 keeps the zero byte in the search set; without it the string would end
    // after the backslash.
    if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return false;
    // Stricter than a path check: a name such as "a..b" is refused too.
    return name.find("..") == std::string::npos;
}

FileStream::FileStream() : m_ExpectedCRC(0), m_LevelTableLimit(0xFFFFFFFFu), m_DirectoryRefused(false), m_Refused(false)
{
}

void FileStream::SetLevelTable(const std::vector<WebStreamLevel>& levels)
{
    if (levels.empty())
    {
        // No 32-bit total is larger than this value, so an empty table sets no limit.
        m_LevelTableLimit = 0xFFFFFFFFu;
        return;
    }
    // Takes the largest end, not the last: ends of 500, 2000 and 1500 give 2000.
    m_LevelTableLimit = 0;
    for (const WebStreamLevel& level : levels)
        m_LevelTableLimit = std::max(m_LevelTableLimit, level.uncompressedEnd);
}

void FileStream::Refuse(const char* text)
{
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Error = text;
        m_Refused = true;
    }
    // Logged after the inner scope has released the mutex, so other threads do not wait on the
    // log.
    ErrorString(text);
}

bool FileStream::AcceptDeclaredTotal(uint32_t total)
{
    char text[160];
    const uint32_t limit = GetWebFileDecodedSizeLimit();
    // A total equal to the limit is accepted: at the default, 1073741824 passes and 1073741825 is
    // refused.
    if (total > limit)
        snprintf(text, sizeof(text), "Invalid Varav Web File (declares %u decoded bytes, above the limit of %u).", total, limit);
    else if (total > m_LevelTableLimit)
        snprintf(text, sizeof(text), "Invalid Varav Web File (declares %u decoded bytes, more than its level table's %u).",
                 total, m_LevelTableLimit);
    else
        return true;
    Refuse(text);
    return false;
}

FileStream::~FileStream()
{
}

std::string FileStream::GetError()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Error;
}

bool FileStream::HasError()
{
    Mutex::AutoLock lock(m_Mutex);
    return !m_Error.empty();
}

void FileStream::SetError(const std::string& error)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Error = error;
}

bool FileStream::ValidateDirectory(std::vector<ParsedEntry>& parsed)
{
    const uint32_t total = GetTotalSize();
    for (const ParsedEntry& entry : parsed)
    {
        if (!IsAcceptableMemberFileName(entry.name))
        {
            ErrorString("Web file refused: member name '" + entry.name + "' is not a plain file name.");
            return false;
        }
        if (entry.end < entry.start || entry.end > total)
        {
            ErrorString("Web file refused: member '" + entry.name + "' lies outside the decoded data.");
            return false;
        }
    }
    std::vector<const ParsedEntry*> byStart;
    byStart.reserve(parsed.size());
    // Empty members cover no bytes, so they are left out; one placed inside another member would
    // otherwise count as an overlap.
    for (const ParsedEntry& entry : parsed)
        if (entry.end > entry.start)
            byStart.push_back(&entry);
    std::sort(byStart.begin(), byStart.end(), [](const ParsedEntry* a, const ParsedEntry* b) { return a->start < b->start; });
    // After sorting, comparing neighbours is enough: if each member ends by the start of the next,
    // no two can overlap. Ranges 0-100 and 100-250 pass, while 0-100 and 90-250 fail.
    for (size_t i = 1; i < byStart.size(); ++i)
    {
        if (byStart[i]->start < byStart[i - 1]->end)
        {
            ErrorString("Web file refused: members '" + byStart[i - 1]->name + "' and '" + byStart[i]->name + "' overlap.");
            return false;
        }
    }
    return true;
}

bool FileStream::ParseDirectory(const uint8_t* data, uint32_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    // Each parse starts from an empty list, so repeated calls add no duplicates and a refused
    // stream lists nothing.
    m_Entries.clear();
    if (m_DirectoryRefused)
        return false;

    const uint8_t* cursor = data;
    const uint8_t* end = data + length;
    std::vector<ParsedEntry> parsed;
    bool complete = true;
    uint32_t count = 0;
    if (!ReadBigEndianUInt32(cursor, end, count))
        complete = false;
    // The count comes from the file, so nothing is reserved for it; a huge count stops at the
    // first entry the data does not hold.
    for (uint32_t i = 0; complete && i < count; ++i)
    {
        ParsedEntry entry;
        uint32_t offset = 0, size = 0;
        if (!ReadWebHeaderString(cursor, end, entry.name) || !ReadBigEndianUInt32(cursor, end, offset) ||
            !ReadBigEndianUInt32(cursor, end, size))
        {
            complete = false;
            break;
        }
        entry.start = offset;
        // Added in 64 bits: offset 0xFFFFFF00 with size 0x200 gives 0x100000100 and is refused,
        // where 32 bits would wrap to 0x100.
        uint64_t entryEnd = uint64_t(offset) + size;
        if (entryEnd > 0xFFFFFFFFu)
        {
            ErrorString("Web file refused: member '" + entry.name + "' has a size that overflows its offset.");
            m_DirectoryRefused = true;
            m_Error = kCantReadDirectoryError;
            return false;
        }
        entry.end = uint32_t(entryEnd);
        parsed.push_back(std::move(entry));
    }

    // Runs on an incomplete directory too, so a bad entry refuses the stream before the rest has
    // arrived.
    if (!ValidateDirectory(parsed))
    {
        m_DirectoryRefused = true;
        m_Error = kCantReadDirectoryError;
        return false;
    }
    // Entries read so far are offered even when the directory is cut short.
    for (const ParsedEntry& entry : parsed)
        AddFile(entry.name, entry.start, entry.end);
    if (!complete)
    {
        m_Error = kCantReadDirectoryError;
        return false;
    }
    return true;
}

void FileStream::CheckCRC()
{
    if (m_ExpectedCRC == 0)
        return;
    uint32_t crc = CRC32Begin();
    {
        Mutex::AutoLock lock(m_Mutex);
        for (const FileEntry& entry : m_Entries)
        {
            // Entries of streams that write to disk have no blocks and are left out of the CRC.
            if (entry.blocks == nullptr)
                continue;
            uint32_t position = entry.start;
            while (position < entry.end)
            {
                uint32_t block = position / kWebFileMemoryBlockSize;
                uint32_t offset = position % kWebFileMemoryBlockSize;
                // A member from 100000 to 210000 is taken as 2400 bytes of block 0, 102400 of
                // block 1 and 5200 of block 2.
                uint32_t n = std::min<uint32_t>(kWebFileMemoryBlockSize - offset, entry.end - position);
                crc = CRC32Update(crc, entry.blocks[block] + offset, n);
                position += n;
            }
        }
    }
    uint32_t computed = CRC32Finish(crc);
    if (computed != m_ExpectedCRC)
    {
        char text[160];
        snprintf(text, sizeof(text), "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
                 m_ExpectedCRC, computed);
        SetError(text);
    }
}

bool WebFileBlocks::Allocate(uint32_t totalSize, bool fileLabel)
{
    // Must come before the label changes, because Free returns the old blocks under the label they
    // were allocated with.
    Free();
    m_FileLabel = fileLabel;
    // The extra pointer covers a partly filled last block and gives a total of 0 one slot, so
    // index 0 exists in every allocated array.
    uint32_t count = totalSize / kWebFileMemoryBlockSize + 1;
    MemoryLabel label = fileLabel ? kMemFile : kMemDefault;
    uint8_t** blocks = static_cast<uint8_t**>(VARAV_MALLOC_NULL(label, sizeof(uint8_t*) * count));
    if (blocks == nullptr)
    {
        ConsolePrintf("Could not allocate decompress buffer blocks array (size %d)\n", int(totalSize));
        return false;
    }
    // The sizes come from the file itself: blocks are made as bytes arrive, so a header that
    // claims gigabytes costs only the pointer array.
    memset(blocks, 0, sizeof(uint8_t*) * count);
    m_Blocks = blocks;
    m_Count = count;
    return true;
}

void WebFileBlocks::Free()
{
    if (m_Blocks == nullptr)
        return;
    MemoryLabel label = m_FileLabel ? kMemFile : kMemDefault;
    for (uint32_t i = 0; i < m_Count; ++i)
        if (m_Blocks[i] != nullptr)
            VARAV_FREE(label, m_Blocks[i]);
    VARAV_FREE(label, m_Blocks);
    m_Blocks = nullptr;
    m_Count = 0;
}

bool WebFileBlocks::Write(uint32_t position, const uint8_t* data, uint32_t length)
{
    MemoryLabel label = m_FileLabel ? kMemFile : kMemDefault;
    while (length > 0)
    {
        uint32_t block = position / kWebFileMemoryBlockSize;
        uint32_t offset = position % kWebFileMemoryBlockSize;
        if (block >= m_Count)
            return false;
        if (m_Blocks[block] == nullptr)
        {
            // The new block is not cleared, so its contents mean nothing beyond the bytes written
            // so far.
            m_Blocks[block] = static_cast<uint8_t*>(VARAV_MALLOC_NULL(label, kWebFileMemoryBlockSize));
            if (m_Blocks[block] == nullptr)
            {
                ConsolePrintf("Could not allocate small decompress buffer block (size %d)\n", int(kWebFileMemoryBlockSize));
                // Parts copied into earlier blocks stay there; the caller must not count them as
                // processed.
                return false;
            }
        }
        uint32_t n = std::min<uint32_t>(kWebFileMemoryBlockSize - offset, length);
        memcpy(m_Blocks[block] + offset, data, n);
        position += n;
        data += n;
        length -= n;
    }
    return true;
}
