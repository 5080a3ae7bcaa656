/*
 * Serves a file's bytes either straight from disk or through a map of zero-padded blocks of
 * m_CacheSize bytes, keyed by block index. LockCacheBlock loads a block if needed, raises its lock
 * count and hands out pointers into it; UnlockCacheBlock lowers the count, and eviction passes
 * over blocks whose count is above zero. CopyFromCacheBlocks builds an arbitrary range out of such
 * lock and unlock pairs. The file length is measured once, in the constructor, and later bounds
 * come from that value.
 */
#include "Runtime/Serialize/FileCacherRead.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Word.h"

FileCacherRead::FileCacherRead(const std::string& path, int cacheSize, unsigned maximumCachedBlocks)
    : m_CacheSize(cacheSize), m_MaximumCachedBlocks(maximumCachedBlocks), m_FileSize(0), m_UseCounter(0), m_Path(path)
{
    const int64_t length = ::GetFileLength(path);
    m_FileSize = length > 0 ? static_cast<size_t>(length) : 0;
    if (!m_File.Open(path, kReadPermission, kSilentReturnOnOpenFail))
    {
        ErrorString(FormatString("Could not open file %s for read", path.c_str()));
        // A file that cannot be opened counts as empty, so LockCacheBlock then hands out empty
        // ranges over zeroed memory.
        m_FileSize = 0;
    }
}

// Frees the blocks whatever their lock count, so pointers from LockCacheBlock must not outlive the
// cacher.
FileCacherRead::~FileCacherRead()
{
    for (auto& entry : m_CachedBlocks)
        VARAV_FREE(kMemFile, entry.second.data);
    m_CachedBlocks.clear();
    if (m_File.IsOpen())
        m_File.Close();
}

// Gives the part of a block that lies within the file. With 400-byte blocks and a 1000-byte file,
// block 1 has 400 bytes, block 2 starts at 800 and has 200, and block 3 starts at 1200 and has 0.
size_t FileCacherRead::BlockBytes(int block) const
{
    const size_t start = static_cast<size_t>(block) * static_cast<size_t>(m_CacheSize);
    if (block < 0 || start >= m_FileSize)
        return 0;
    return std::min(static_cast<size_t>(m_CacheSize), m_FileSize - start);
}

void FileCacherRead::DirectRead(void* destination, size_t position, size_t size)
{
    // Testing position first keeps the unsigned subtraction from wrapping.
    if (position > m_FileSize || m_FileSize - position < size)
        LogMessage("m_FileSize - position < size", 0, "", __LINE__, kLogModeFatalError);
    int64_t got = 0;
    if (m_File.IsOpen() && size != 0)
        got = m_File.ReadAt(static_cast<int64_t>(position), destination, static_cast<int64_t>(size));
    if (got < 0)
        got = 0;
    if (static_cast<size_t>(got) < size)
        std::memset(static_cast<uint8_t*>(destination) + got, 0, size - static_cast<size_t>(got));
}

void FileCacherRead::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    auto found = m_CachedBlocks.find(block);
    if (found == m_CachedBlocks.end())
    {
        // Room is made before the new block goes in; if all blocks are locked, nothing is freed
        // and the map grows by one.
        if (m_CachedBlocks.size() >= m_MaximumCachedBlocks)
            FreeLeastRecentlyUsedBlock();
        CacheBlock record;
        record.data = static_cast<uint8_t*>(VARAV_MALLOC_ALIGNED(kMemFile, static_cast<size_t>(m_CacheSize), 16));
        record.block = block;
        record.lockCount = 0;
        record.lastUse = 0;
        const size_t bytes = BlockBytes(block);
        int64_t got = 0;
        if (bytes > 0 && m_File.IsOpen())
            got = m_File.ReadAt(static_cast<int64_t>(block) * m_CacheSize, record.data, static_cast<int64_t>(bytes));
        if (got < 0)
            got = 0;
        // A file that shrank under us must not hand out stale heap bytes.
        if (static_cast<size_t>(got) < static_cast<size_t>(m_CacheSize))
            std::memset(record.data + got, 0, static_cast<size_t>(m_CacheSize) - static_cast<size_t>(got));
        found = m_CachedBlocks.emplace(block, record).first;
    }
    CacheBlock& cached = found->second;
    cached.lastUse = ++m_UseCounter;
    ++cached.lockCount;
    *begin = cached.data;
    *end = cached.data + BlockBytes(block);
}

void FileCacherRead::UnlockCacheBlock(int block)
{
    auto found = m_CachedBlocks.find(block);
    if (found == m_CachedBlocks.end())
        return;
    // A block that loses its last lock stays cached for reuse unless the map has outgrown its
    // maximum.
    if (--found->second.lockCount == 0 && m_CachedBlocks.size() > m_MaximumCachedBlocks)
        FreeLeastRecentlyUsedBlock();
}

void FileCacherRead::FreeLeastRecentlyUsedBlock()
{
    auto oldest = m_CachedBlocks.end();
    for (auto i = m_CachedBlocks.begin(); i != m_CachedBlocks.end(); ++i)
        if (i->second.lockCount == 0 && (oldest == m_CachedBlocks.end() || i->second.lastUse < oldest->second.lastUse))
            oldest = i;
    if (oldest == m_CachedBlocks.end())
        return;
    VARAV_FREE(kMemFile, oldest->second.data);
    m_CachedBlocks.erase(oldest);
}

void* FileCacherRead::GetAddressOfMemory()
{
    return CacheReaderBase::GetAddressOfMemory();
}

void CopyFromCacheBlocks(CacheReaderBase& provider, void* destination, size_t position, size_t size)
{
    // An empty range at position 0 would make position + size - 1 wrap to a huge last block.
    if (size == 0)
        return;
    const size_t cacheSize = static_cast<size_t>(provider.GetCacheSize());
    const size_t first = position / cacheSize;
    const size_t last = (position + size - 1) / cacheSize;
    uint8_t* out = static_cast<uint8_t*>(destination);
    // With 100-byte blocks and a 320-byte file, reading 100 bytes at 250 visits blocks 2 and 3.
    // Block 2 gives 50 bytes to offset 0, block 3 gives 20 bytes to offset 50, and the 30 bytes
    // from offset 70 are zeroed.
    for (size_t i = first; i <= last; ++i)
    {
        uint8_t* begin = nullptr;
        uint8_t* end = nullptr;
        provider.LockCacheBlock(static_cast<int>(i), &begin, &end);
        const size_t blockStart = i * cacheSize;
        const size_t blockEnd = blockStart + static_cast<size_t>(end - begin);
        const size_t from = std::max(position, blockStart);
        const size_t to = std::min(position + size, blockEnd);
        if (from < to)
            std::memcpy(out + (from - position), begin + (from - blockStart), to - from);
        // Bytes the provider does not have read as zero rather than as whatever the buffer held.
        const size_t wantedEnd = std::min(position + size, blockStart + cacheSize);
        // When position lies past the block's last byte, to is below from; starting at from keeps
        // the write inside destination.
        const size_t zeroFrom = std::max(to, from);
        if (zeroFrom < wantedEnd)
            std::memset(out + (zeroFrom - position), 0, wantedEnd - zeroFrom);
        provider.UnlockCacheBlock(static_cast<int>(i));
    }
}
