#pragma once
// File streams whose data section is LZMA-coded: a 13-byte header (5 property bytes, the
// uncompressed size as 64-bit little-endian of which the low 32 bits count), then the coded bytes.

#include <lzma.h>

#include "Runtime/Streaming/FileStream.h"

enum
{
    kLzmaHeaderSize = 13,
    kLzmaOutputBufferSize = 262144,
    // The largest dictionary any encoder preset uses; a header may ask for up to 4 GiB.
    kLzmaMaxDictionarySize = 64 << 20
};

// Past the floor, the decoded data may be at most this many times the coded bytes it came from
// so far: a file of a few hundred kilobytes can otherwise fill a gigabyte of memory, which no
// real bundle does. The floor lets small files of zeros through.
enum
{
    kWebFileDecodeRatioFloor = 8 << 20,
    kWebFileMaxDecodeRatio = 1000
};

class CompressedFileStream : public FileStream
{
public:
    CompressedFileStream();
    ~CompressedFileStream() override;

    void Complete() override;
    void ProcessData(const uint8_t* data, uint32_t length) override;
    uint32_t GetTotalSize() const override { return m_TotalSize; }
    uint32_t GetProcessedSize() const override { return __atomic_load_n(&m_ProcessedSize, __ATOMIC_ACQUIRE); }

protected:
    // Takes the first `length` bytes of the output buffer, which belong at the processed size.
    virtual void StoreDecompressed(uint32_t length) = 0;
    const uint8_t* GetOutputBuffer() const { return m_OutputBuffer; }

private:
    bool ReadLzmaHeader(const uint8_t* data, uint32_t length);
    void Decompress(const uint8_t* data, uint32_t length);
    void FreeDecoder();

    bool m_LzmaHeaderRead;
    bool m_DecoderAllocated;
    // Input after the end of the coded stream is ignored.
    bool m_StreamEnded;
    lzma_stream m_Decoder;
    uint32_t m_TotalSize;
    uint32_t m_ProcessedSize;
    // The coded bytes the decoder has taken, its header included.
    uint64_t m_CodedSize;
    uint8_t* m_OutputBuffer;
};

class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    ~CompressedFileStreamMemory() override;
    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Complete() override;
    int GetType() const override { return kCompressedFileStreamMemory; }
    // The directory must lie within the first block. Quiet: an incomplete directory while data
    // is still arriving is no error.
    bool ParseDirectoryFromBlocks(bool quiet);
    uint8_t** GetBlocks() const { return m_Blocks.Get(); }

protected:
    void StoreDecompressed(uint32_t length) override;

private:
    WebFileBlocks m_Blocks;
};
