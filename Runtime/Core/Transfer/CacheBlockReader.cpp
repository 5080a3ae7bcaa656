/*
 * Maps stream positions to pointers inside one locked cache block: position divided by cache size
 * gives the block, the remainder the offset in it. InitRead sets the allowed range and locks the
 * first block; reads that leave the block pass through CheckBounds and MakeBlockCurrent, and
 * EndRead gives the block back. Arrays kept in a resource image take only their count and offset
 * from the stream, and their data pointer from the active image.
 */
#include "Runtime/Core/Transfer/CacheBlockReader.h"

#include <algorithm>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"

namespace
{
// Error entry that also reaches the console.
const int kOutOfBoundsLogMode = 0x11;

}

void CacheBlockReader::ReportOutOfBounds(size_t a, const char* relation, size_t b)
{
    const std::string text = FormatString("The file '%s' is corrupted! Remove it and launch varav again!\n"
                                          "[Position out of bounds! %zu %s %zu]",
                                          m_Provider->GetPathName().c_str(), a, relation, b);
    // One CheckBounds call can report up to three times; the string keeps the first text, while
    // the log gets each.
    if (m_BoundsReport == nullptr)
        LogMessage(text, 0, "", __LINE__, kOutOfBoundsLogMode);
    else if (m_BoundsReport->empty())
        *m_BoundsReport = text;
}

CacheBlockReader::CacheBlockReader()
    : m_Current(nullptr)
    , m_BlockBegin(nullptr)
    , m_BlockEnd(nullptr)
    , m_Provider(nullptr)
    , m_Block(-1)
    , m_CacheSize(0)
    , m_MinimumPosition(0)
    , m_MaximumPosition(0)
    , m_OutOfBounds(false)
    , m_ActiveResourceImage(nullptr)
    , m_BoundsReport(nullptr)
{
}

CacheBlockReader::~CacheBlockReader()
{
    // Covers a read that was not closed with EndRead, which leaves m_Block at -1.
    if (m_Provider != nullptr && m_Block != -1)
        m_Provider->UnlockCacheBlock(m_Block);
}

void CacheBlockReader::InitRead(CacheReaderBase& provider, size_t start, size_t size)
{
    // The old block must go back to the old provider, so this comes before m_Provider is replaced.
    if (m_Provider != nullptr && m_Block != -1)
        m_Provider->UnlockCacheBlock(m_Block);
    m_Provider = &provider;
    m_CacheSize = static_cast<size_t>(provider.GetCacheSize());
    m_Block = static_cast<int>(start / m_CacheSize);
    m_MinimumPosition = start;
    m_MaximumPosition = start + size;
    m_OutOfBounds = false;
    m_ActiveResourceImage = nullptr;

    provider.LockCacheBlock(m_Block, &m_BlockBegin, &m_BlockEnd);
    // Trims the first block to the range so that a read past its end takes the checked path. With
    // a cache size of 256, start 300 and size 50, block 1 begins at 256 and its end is cut to 350
    // - 256 = 94 bytes.
    const size_t blockStart = static_cast<size_t>(m_Block) * m_CacheSize;
    const size_t allowed = m_MaximumPosition - blockStart;
    if (static_cast<size_t>(m_BlockEnd - m_BlockBegin) > allowed)
        m_BlockEnd = m_BlockBegin + allowed;
    // Gives a valid cursor even if LoadBlockAt refuses the start and returns early.
    m_Current = m_BlockBegin;
    LoadBlockAt(start);
}

void CacheBlockReader::CheckBounds(size_t position, size_t size)
{
    // The latch holds until the next InitRead, which keeps later refills silent.
    if (m_OutOfBounds)
        return;
    // An end equal to either limit is allowed; size 0 tests the position alone.
    const size_t end = position + size;
    const size_t length = m_Provider->GetFileLength();
    if (end > length)
    {
        ReportOutOfBounds(end, ">", length);
        m_OutOfBounds = true;
    }
    if (end > m_MaximumPosition)
    {
        ReportOutOfBounds(end, ">", m_MaximumPosition);
        m_OutOfBounds = true;
    }
    if (position < m_MinimumPosition)
    {
        ReportOutOfBounds(position, "<", m_MinimumPosition);
        m_OutOfBounds = true;
    }
}

// Changes the block but not m_Current, so callers must take GetPosition before the call and set
// the cursor after it.
void CacheBlockReader::MakeBlockCurrent(int block)
{
    if (block == m_Block)
        return;
    if (m_Block != -1)
        m_Provider->UnlockCacheBlock(m_Block);
    m_Block = block;
    m_Provider->LockCacheBlock(block, &m_BlockBegin, &m_BlockEnd);
}

void CacheBlockReader::LoadBlockAt(size_t position)
{
    CheckBounds(position, 0);
    if (m_OutOfBounds)
        return;
    MakeBlockCurrent(static_cast<int>(position / m_CacheSize));
    // With a cache size of 256, position 600 lies in block 2 at offset 88.
    m_Current = m_BlockBegin + (position - static_cast<size_t>(m_Block) * m_CacheSize);
}

void CacheBlockReader::ReadAcrossBlocks(void* destination, size_t n)
{
    // Taken before the block changes, because m_Current may point past the locked block and
    // GetPosition combines it with m_Block.
    const size_t position = GetPosition();
    CheckBounds(position, n);
    if (m_OutOfBounds)
    {
        // A refused read yields zeros and leaves the cursor where it was.
        std::memset(destination, 0, n);
        return;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    MakeBlockCurrent(static_cast<int>(position / m_CacheSize));
    m_Current = m_BlockBegin + (position - static_cast<size_t>(m_Block) * m_CacheSize);
    // With a cache size of 256, 10 bytes at position 250 split into 6 from block 0 and 4 from
    // block 1, and the cursor ends at 260.
    const size_t inBlock = std::min(n, static_cast<size_t>(m_BlockEnd - m_Current));
    std::memcpy(out, m_Current, inBlock);
    m_Current += inBlock;
    if (inBlock == n)
        return;
    // Only one further block is visited, which is why n may not exceed a block.
    MakeBlockCurrent(static_cast<int>((position + n) / m_CacheSize));
    // A block holding fewer bytes than asked for has the remainder zeroed, yet the cursor still
    // moves by the full amount.
    const size_t rest = std::min(n - inBlock, static_cast<size_t>(m_BlockEnd - m_BlockBegin));
    std::memcpy(out + inBlock, m_BlockBegin, rest);
    if (rest < n - inBlock)
        std::memset(out + inBlock + rest, 0, n - inBlock - rest);
    m_Current = m_BlockBegin + (n - inBlock);
}

// Reads in three steps: up to the next block boundary, whole blocks directly, then the tail. With
// a cache size of 256, 600 bytes at position 200 become 56 through the cache, 512 directly from
// position 256 and 32 through the cache.
void CacheBlockReader::ReadSlow(void* destination, size_t n)
{
    size_t position = GetPosition();
    CheckBounds(position, n);
    if (m_OutOfBounds)
    {
        std::memset(destination, 0, n);
        return;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    size_t left = n;

    const size_t intoBlock = position % m_CacheSize;
    if (intoBlock != 0)
    {
        const size_t piece = std::min(left, m_CacheSize - intoBlock);
        ReadAcrossBlocks(out, piece);
        out += piece;
        left -= piece;
        position += piece;
    }

    // Whole blocks go straight from the stream into the destination.
    const size_t length = m_Provider->GetFileLength();
    const size_t available = length > position ? length - position : 0;
    const size_t whole = std::min(left / m_CacheSize, available / m_CacheSize) * m_CacheSize;
    if (whole != 0)
    {
        m_Provider->DirectRead(out, position, whole);
        // The locked block stays the same, so the cursor now points beyond it; GetPosition remains
        // right, and the next ReadAcrossBlocks locks the block that position needs.
        m_Current += whole;
        out += whole;
        left -= whole;
        position += whole;
    }

    while (left != 0)
    {
        const size_t piece = std::min(left, m_CacheSize);
        ReadAcrossBlocks(out, piece);
        out += piece;
        left -= piece;
    }
}

void CacheBlockReader::Skip(size_t n)
{
    const size_t position = GetPosition() + n;
    if (FitsInBlock(n))
        m_Current += n;
    else
    {
        // Moved before LoadBlockAt, which leaves the cursor alone on a violation, so that EndRead
        // still returns the position after the skip.
        m_Current += n;
        LoadBlockAt(position);
    }
}

size_t CacheBlockReader::EndRead()
{
    const size_t position = GetPosition();
    CheckBounds(position, 0);
    if (m_Block != -1)
        m_Provider->UnlockCacheBlock(m_Block);
    // Stops the destructor or the next InitRead from unlocking the block a second time.
    m_Block = -1;
    m_BlockBegin = m_BlockEnd = m_Current = nullptr;
    return position;
}

const uint8_t* CacheBlockReader::GetResourceImageData(size_t offset, size_t size)
{
    // Comparing size with what is left after the offset avoids a sum that could wrap: in a
    // 100-byte image at offset 90, a size of 20 exceeds the remaining 10 and is refused.
    ResourceImage* image = m_ActiveResourceImage;
    m_ActiveResourceImage = nullptr;
    // The offset and size come from the file: a range outside the image is refused like a missing image.
    if (image == nullptr || offset > image->GetSize() || size > image->GetSize() - offset)
    {
        ErrorString(std::string("Resource image for '") + m_Provider->GetPathName() + "' couldn't be loaded!");
        return nullptr;
    }
    return image->GetData() + offset;
}

const uint8_t* CacheBlockReader::ReadResourceImageArray(size_t elementSize, uint32_t& count)
{
    return ReadResourceImageArray(elementSize, false, count);
}

const uint8_t* CacheBlockReader::ReadResourceImageArrayToEnd(uint32_t& count)
{
    // The element size of 1 has no effect here, as the byte count is replaced by what the image
    // holds after the offset.
    return ReadResourceImageArray(1, true, count);
}

const uint8_t* CacheBlockReader::ReadResourceImageArray(size_t elementSize, bool toImageEnd, uint32_t& count)
{
    int32_t stored = 0, offset = 0;
    // Both words are read before any refusal, so the stream cursor moves past them even when the
    // array is dropped.
    ReadInt32(stored);
    ReadInt32(offset);
    count = 0;
    if (stored < 0 || offset < 0)
    {
        // Cleared here because this path never reaches GetResourceImageData, and a later array
        // must not pick the image up.
        m_ActiveResourceImage = nullptr;
        ErrorString(std::string("Resource image array for '") + m_Provider->GetPathName() +
                    "' has a negative count or offset; it is dropped.");
        return nullptr;
    }
    // A size beyond what size_t holds is refused as lying outside the image. Records running to
    // the image's end take the bytes left after the offset; an offset past the end is refused.
    uint64_t bytes = uint64_t(uint32_t(stored)) * elementSize;
    if (toImageEnd)
    {
        const ResourceImage* image = m_ActiveResourceImage;
        bytes = image != nullptr && size_t(offset) <= image->GetSize() ? image->GetSize() - size_t(offset) : 0;
    }
    const uint8_t* data = GetResourceImageData(size_t(offset), size_t(std::min<uint64_t>(bytes, SIZE_MAX)));
    if (data != nullptr)
        count = uint32_t(stored);
    return data;
}
