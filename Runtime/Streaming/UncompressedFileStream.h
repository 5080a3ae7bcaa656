#pragma once
// The file stream of a stored ("VaravRaw") data section: the bytes are the decoded data.

#include "Runtime/Streaming/FileStream.h"

class UncompressedFileStream : public FileStream
{
public:
    UncompressedFileStream() : m_TotalSize(0), m_ProcessedSize(0), m_StoredSize(0) {}

    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Complete() override;
    void ProcessData(const uint8_t* data, uint32_t length) override;
    int GetType() const override { return kUncompressedFileStreamMemory; }
    uint32_t GetTotalSize() const override { return m_TotalSize; }
    uint32_t GetProcessedSize() const override { return __atomic_load_n(&m_ProcessedSize, __ATOMIC_ACQUIRE); }
    void SetTotalSize(uint32_t size) { m_TotalSize = size; }

    bool ParseDirectoryFromBlocks(bool quiet);
    uint8_t** GetBlocks() const { return m_Blocks.Get(); }

protected:
    uint32_t m_TotalSize;
    uint32_t m_ProcessedSize;

private:
    // Bytes actually in the blocks; the processed count goes on past the total size.
    uint32_t m_StoredSize;
    WebFileBlocks m_Blocks;
};
