/*
 * Keeps stored data in memory blocks sized for the whole section and lists the members found in
 * them. ProcessData appends at the processed position, and ParseDirectoryFromBlocks may run
 * repeatedly while data is still arriving. Complete parses once more, now reporting errors, and
 * then checks the CRC.
 */
#include "Runtime/Streaming/UncompressedFileStream.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Core/Logging/LogAssert.h"

void UncompressedFileStream::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    // Lists a member only when all its bytes are stored: with 500 bytes in, one ending at 600 is
    // left out.
    if (m_StoredSize >= end)
        m_Entries.push_back({name, end, m_Blocks.Get(), start});
}

void UncompressedFileStream::ProcessData(const uint8_t* data, uint32_t length)
{
    if (HasError())
        return;
    if (!m_Blocks.IsAllocated() && !AcceptDeclaredTotal(m_TotalSize))
        return;
    if (!m_Blocks.IsAllocated() && !m_Blocks.Allocate(m_TotalSize, false))
    {
        SetError("Invalid Varav Web File (Can't read Directory).");
        return;
    }
    uint32_t previous = m_ProcessedSize;
    uint64_t next = uint64_t(previous) + length;
    if (next > m_TotalSize)
    {
        char text[96];
        snprintf(text, sizeof(text), "Processing more than expected, %d < %d", int(uint32_t(std::min<uint64_t>(next, 0xFFFFFFFFu))),
                 int(m_TotalSize));
        ErrorString(text);
        // The larger count stays, so that the owner's length check fails.
        __atomic_store_n(&m_ProcessedSize, uint32_t(std::min<uint64_t>(next, 0xFFFFFFFFu)), __ATOMIC_RELEASE);
        return;
    }
    m_Blocks.Write(previous, data, length);
    // Follows the copy, as AddFile relies on it.
    m_StoredSize = uint32_t(next);
    __atomic_store_n(&m_ProcessedSize, uint32_t(next), __ATOMIC_RELEASE);
}

bool UncompressedFileStream::ParseDirectoryFromBlocks(bool quiet)
{
    Mutex::AutoLock lock(m_Mutex);
    if (!m_Blocks.IsAllocated())
        return true;
    bool hadNoError = m_Error.empty();
    // Bytes past the total size were dropped, so the processed count may exceed what is stored.
    uint32_t limit = std::min<uint32_t>(m_StoredSize, kWebFileMemoryBlockSize);
    const uint8_t* first = m_Blocks.Get()[0];
    bool result = ParseDirectory(first, first != nullptr ? limit : 0);
    // A quiet parse may simply have come too early, so its error is dropped, but never an older
    // error or a refusal.
    if (hadNoError && quiet && !m_DirectoryRefused)
        m_Error.clear();
    return result;
}

void UncompressedFileStream::Complete()
{
    if (HasError())
        return;
    ParseDirectoryFromBlocks(false);
    CheckCRC();
}
