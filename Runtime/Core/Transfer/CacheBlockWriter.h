#pragma once
// Write cursor over a block sink. One block stays locked; a value that fits before the block's
// end is a plain copy, anything else continues in the next block. EndWrite fixes the sink's length.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Transfer/CacheWriterBase.h"

class CacheBlockWriter
{
public:
    CacheBlockWriter();
    ~CacheBlockWriter();
    CacheBlockWriter(const CacheBlockWriter&) = delete;
    CacheBlockWriter& operator=(const CacheBlockWriter&) = delete;

    void InitWrite(CacheWriterBase& sink);
    // Unlocks the block and hands the final position to the sink's InitWrite; its answer.
    bool EndWrite();

    void Write(const void* source, size_t n)
    {
        if (n < static_cast<size_t>(m_BlockEnd - m_Current))
        {
            std::memcpy(m_Current, source, n);
            m_Current += n;
        }
        else
            WriteSlow(source, n);
    }
    template <class T>
    void WriteValue(const T& value)
    {
        Write(&value, sizeof(T));
    }
    void WriteInt32(int32_t value) { WriteValue(value); }
    void WriteChar(char value) { WriteValue(value); }

    // n is at most one block.
    void WriteAcrossBlocks(const void* source, size_t n);
    void Align4();
    void LoadBlockAt(size_t position);

    size_t GetPosition() const
    {
        return static_cast<size_t>(m_Current - m_BlockBegin) + static_cast<size_t>(m_Block) * m_CacheSize;
    }
    int GetLockedBlock() const { return m_Block; }

private:
    void WriteSlow(const void* source, size_t n);

    uint8_t* m_Current;
    uint8_t* m_BlockBegin;
    uint8_t* m_BlockEnd;
    int m_Block;
    CacheWriterBase* m_Sink;
    size_t m_CacheSize;
};
