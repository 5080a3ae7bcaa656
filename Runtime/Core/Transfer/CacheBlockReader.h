#pragma once
// Read cursor over a block provider. One block stays locked; reads inside it are plain copies,
// and only a value that crosses the block's end goes to the provider. Every refill is tested
// against the range given to InitRead and the stream's length: after the first violation the
// cursor logs no more, locks no further block and yields zero bytes for every read that needs a
// refill, so a corrupt file cannot make a transfer body read outside its object's range.
//
// Bytes read within the locked block are not tested: an overrun inside the last block shows only
// in the position returned by EndRead, which callers compare with the expected end.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Core/Transfer/CacheReaderBase.h"
#include "Runtime/Core/Transfer/ResourceImage.h"

class CacheBlockReader
{
public:
    CacheBlockReader();
    ~CacheBlockReader();
    CacheBlockReader(const CacheBlockReader&) = delete;
    CacheBlockReader& operator=(const CacheBlockReader&) = delete;

    void InitRead(CacheReaderBase& provider, size_t start, size_t size);
    // Checks the final position, unlocks the block and returns the position.
    size_t EndRead();

    void Read(void* destination, size_t n)
    {
        if (FitsInBlock(n))
        {
            std::memcpy(destination, m_Current, n);
            m_Current += n;
        }
        else
            ReadSlow(destination, n);
    }

    template <class T>
    void ReadValue(T& value)
    {
        if (FitsInBlock(sizeof(T)))
        {
            std::memcpy(&value, m_Current, sizeof(T));
            m_Current += sizeof(T);
        }
        else
            ReadAcrossBlocks(&value, sizeof(T));
    }
    void ReadWord(uint32_t& value) { ReadValue(value); }
    void ReadInt32(int32_t& value) { ReadValue(value); }

    // n is at most one block.
    void ReadAcrossBlocks(void* destination, size_t n);
    void Skip(size_t n);
    void Align4() { m_Current = m_BlockBegin + ((static_cast<size_t>(m_Current - m_BlockBegin) + 3) & ~size_t(3)); }
    void LoadBlockAt(size_t position);
    void CheckBounds(size_t position, size_t size);

    size_t GetPosition() const
    {
        return static_cast<size_t>(m_Current - m_BlockBegin) + static_cast<size_t>(m_Block) * m_CacheSize;
    }
    size_t GetLowerLimit() const { return m_MinimumPosition; }
    size_t GetUpperLimit() const { return m_MaximumPosition; }
    // Bytes between the position and the end of the allowed range (0 when past it).
    size_t GetBytesLeft() const
    {
        const size_t position = GetPosition();
        return position < m_MaximumPosition ? m_MaximumPosition - position : 0;
    }
    bool IsOutOfBounds() const { return m_OutOfBounds; }
    // The first out-of-bounds report goes into the text instead of the log, for a reader that tells
    // of it itself with the object it was reading; null logs each as it happens.
    void TakeBoundsReportInto(std::string* report) { m_BoundsReport = report; }
    int GetLockedBlock() const { return m_Block; }
    CacheReaderBase* GetProvider() const { return m_Provider; }

    void SetResourceImageInfo(const ResourceImageGroup& group) { m_ResourceImageGroup = group; }
    // Makes one of the file's images the one the next array transfer takes its data from.
    void SetActiveResourceImage(ResourceImageKind kind) { m_ActiveResourceImage = m_ResourceImageGroup.images[kind]; }
    // For a class whose every array lies in the image: it takes the image once and makes it active
    // again before each array.
    ResourceImage* GetActiveResourceImage() const { return m_ActiveResourceImage; }
    void RestoreActiveResourceImage(ResourceImage* image) { m_ActiveResourceImage = image; }
    // The active image's data at offset, after which no image is active; null with an error when no
    // image is active or the range lies outside the image.
    const uint8_t* GetResourceImageData(size_t offset, size_t size);
    // An array the file keeps in the active image: its element count and byte offset, read from the
    // stream, then its bytes in the image, after which no image is active. Null (count 0) with an
    // error when the count or offset is negative or the range lies outside the image.
    const uint8_t* ReadResourceImageArray(size_t elementSize, uint32_t& count);
    // The same for records of varied lengths (each holding its own name, say): the bytes from the
    // offset to the image's end are the range, which the caller reads the records against.
    const uint8_t* ReadResourceImageArrayToEnd(uint32_t& count);

private:
    // After a large read the current pointer lies past the locked block, so compare addresses
    // rather than taking a (then negative) difference.
    bool FitsInBlock(size_t n) const
    {
        return reinterpret_cast<uintptr_t>(m_Current) + n <= reinterpret_cast<uintptr_t>(m_BlockEnd);
    }
    void ReadSlow(void* destination, size_t n);
    const uint8_t* ReadResourceImageArray(size_t elementSize, bool toImageEnd, uint32_t& count);
    void MakeBlockCurrent(int block);
    void ReportOutOfBounds(size_t a, const char* relation, size_t b);

    uint8_t* m_Current;
    uint8_t* m_BlockBegin;
    uint8_t* m_BlockEnd;
    CacheReaderBase* m_Provider;
    int m_Block;
    size_t m_CacheSize;
    size_t m_MinimumPosition;
    size_t m_MaximumPosition;
    bool m_OutOfBounds;
    ResourceImage* m_ActiveResourceImage;
    ResourceImageGroup m_ResourceImageGroup;
    std::string* m_BoundsReport;
};
