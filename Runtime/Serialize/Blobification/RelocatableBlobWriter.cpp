#include "Runtime/Serialize/Blobification/RelocatableBlobWriter.h"

#include "Runtime/Core/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Blobification/BuildTargetPointerWidth.h"

#include <cstring>

namespace
{
inline uint32_t ByteSwap32(uint32_t v)
{
    return __builtin_bswap32(v);
}
}

RelocatableBlobWriter::RelocatableBlobWriter(dynamic_array<uint8_t>& target, uint32_t transferFlags, int buildTarget)
    : m_Flags(transferFlags), m_UserData(nullptr), m_Target(target), m_BuildTarget(buildTarget), m_BlockDue(true),
      m_Share(false), m_Target64(BuildTargetHas64BitPointers(buildTarget)),
      m_Swap((transferFlags & kTransferSwappedByteOrder) != 0)
{
}

uint32_t RelocatableBlobWriter::GetOffsetPtrSize() const
{
    if (IsNativeTarget())
        return uint32_t(sizeof(OffsetPtr<uint8_t>));
    return m_Target64 ? 8u : 4u;
}

uint32_t RelocatableBlobWriter::GetOffsetPtrAlignment() const
{
    return IsNativeTarget() ? uint32_t(alignof(OffsetPtr<uint8_t>)) : 4u;
}

void RelocatableBlobWriter::PushBlock(uint32_t size, const void* source, uint32_t alignment)
{
    const uint32_t end = m_Target.size();
    const uint32_t start = end + ((0u - end) & (alignment - 1u));
    m_Blocks.push_back(BlobBlockRecord{start, 0, source, size});
    // Exactly the new size: a blob is built once, so doubling would only waste the tail.
    if (m_Target.capacity() < start + size)
        m_Target.reserve(start + size);
    m_Target.resize_zeroed(start + size);
    m_BlockDue = false;
}

void RelocatableBlobWriter::EndBlock()
{
    m_Blocks.pop_back();
}

void RelocatableBlobWriter::Align(uint32_t mask)
{
    BlobBlockRecord& block = m_Blocks.back();
    block.cursor += (0u - block.start - block.cursor) & mask;
}

void RelocatableBlobWriter::WriteBytes(const void* bytes, uint32_t size)
{
    BlobBlockRecord& block = m_Blocks.back();
    const uint32_t position = block.start + block.cursor;
    block.cursor += size;
    // A structure whose stated size is short of its fields would write past its block.
    if (block.cursor > block.size || position + size > m_Target.size())
        return;
    uint8_t* out = m_Target.data() + position;
    if (m_Swap && size > 1)
    {
        const uint8_t* in = static_cast<const uint8_t*>(bytes);
        for (uint32_t i = 0; i < size; ++i)
            out[i] = in[size - 1 - i];
    }
    else
        std::memcpy(out, bytes, size);
}

void RelocatableBlobWriter::WriteWordAt(uint32_t position, uint32_t word)
{
    if (position + 4 > m_Target.size())
        return;
    std::memcpy(m_Target.data() + position, &word, 4);
}

void RelocatableBlobWriter::WriteOffset(uint32_t position, uint32_t low, uint32_t high)
{
    if (IsNativeTarget())
    {
        // The in-memory field is pointer-wide: the word after the distance carries its upper half.
        WriteWordAt(position, low);
        if (sizeof(intptr_t) == 8)
            WriteWordAt(position + 4, high);
    }
    else if (m_Target64)
    {
        if (m_Swap)
        {
            WriteWordAt(position, ByteSwap32(high));
            WriteWordAt(position + 4, ByteSwap32(low));
        }
        else
        {
            WriteWordAt(position, low);
            WriteWordAt(position + 4, high);
        }
    }
    else
        WriteWordAt(position, m_Swap ? ByteSwap32(low) : low);
}

void RelocatableBlobWriter::WriteOffsetField(bool nonNull, OffsetPtrRecord* record, uint32_t dataAlignment)
{
    m_BlockDue = nonNull;
    const uint32_t size = m_Target.size();
    const uint32_t dataStart = size + ((0u - size) & (dataAlignment - 1u));
    BlobBlockRecord& block = m_Blocks.back();
    const uint32_t fieldPosition = block.start + block.cursor;
    WriteOffset(fieldPosition, nonNull ? dataStart - fieldPosition : 0u, 0u);
    if (record != nullptr)
    {
        if (nonNull)
            *record = OffsetPtrRecord{fieldPosition, dataStart, size};
        else
            *record = OffsetPtrRecord{OffsetPtrRecord::kNull, OffsetPtrRecord::kNull, OffsetPtrRecord::kNull};
    }
    block.cursor += GetOffsetPtrSize();
}

void RelocatableBlobWriter::ShareIdenticalData(const OffsetPtrRecord& record, uint32_t step)
{
    if (!m_Share || record.fieldPosition == OffsetPtrRecord::kNull)
        return;
    const uint32_t runLength = m_Target.size() - record.dataStart;
    const uint8_t* bytes = m_Target.data();
    for (uint32_t candidate = 0; candidate < record.dataStart; candidate += step)
    {
        if (std::memcmp(bytes + candidate, bytes + record.dataStart, runLength) != 0)
            continue;
        const int64_t distance = int64_t(candidate) - int64_t(record.fieldPosition);
        WriteOffset(record.fieldPosition, uint32_t(uint64_t(distance)), uint32_t(uint64_t(distance) >> 32));
        m_Target.resize_uninitialized(record.sizeBeforeData);
        return;
    }
}
