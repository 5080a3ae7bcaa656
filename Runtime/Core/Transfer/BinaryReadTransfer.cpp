/*
 * Tests stored counts and sizes against the bytes left in the range before they are used, and
 * copies or skips opaque blobs.
 */
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"

bool BinaryReadTransfer::CountFits(int32_t count, size_t elementSize)
{
    // With 12 bytes left, three 4-byte elements fit and four do not; a negative count fails before
    // the cast could make it huge.
    if (count >= 0 && static_cast<size_t>(count) * elementSize <= m_Cache.GetBytesLeft())
        return true;
    // Reported and latched like an out-of-range read.
    m_Cache.CheckBounds(m_Cache.GetPosition(), static_cast<size_t>(static_cast<uint32_t>(count)) * elementSize);
    return false;
}

void BinaryReadTransfer::ReadTypelessSize(int32_t& size)
{
    m_Cache.ReadInt32(size);
    if (!CountFits(size, 1))
        size = 0;
}

void BinaryReadTransfer::ReadTypelessData(int32_t size, void* destination)
{
    if (size <= 0)
        return;
    if (destination != nullptr)
        m_Cache.Read(destination, static_cast<size_t>(size));
    else
        m_Cache.Skip(static_cast<size_t>(size));
    m_Cache.Align4();
}
