/*
 * Keeps one block of bytes with an append end and a separate read position. The typed stores all
 * go through storeBuffer and the typed reads through readBuffer, so the bounds and growth rules
 * live in those two. Values are raw copies without type or byte-order marks, so reads must follow
 * the order and widths of the stores.
 */
#include "Runtime/Physics/MemoryStream.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
const uint32_t kGrowthStep = 4096;

// The zeroed value is what the caller gets when too few bytes are left, as readBuffer then leaves
// its target untouched.
template <class T>
T ReadValue(const MemoryStream& stream)
{
    T value{};
    stream.readBuffer(&value, sizeof value);
    return value;
}
}

MemoryStream::MemoryStream(void* data, uint32_t length)
    : m_OwnsBuffer(data == nullptr), m_ReadPosition(0), m_Size(0), m_Capacity(length), m_Buffer(static_cast<uint8_t*>(data))
{
    if (m_OwnsBuffer && length != 0)
        m_Buffer = static_cast<uint8_t*>(VARAV_MALLOC_ALIGNED(kMemPhysics, length, 16));
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer && m_Buffer != nullptr)
        VARAV_FREE(kMemPhysics, m_Buffer);
}

void MemoryStream::readBuffer(void* buffer, uint32_t size) const
{
    // All or nothing, summed in 64 bits so that a huge size cannot wrap past the test. With 10
    // readable bytes and the position at 8, a 4-byte read gives 12 > 10: nothing is copied and the
    // position stays 8.
    if (size == 0 || uint64_t(m_ReadPosition) + size > ReadableEnd())
        return;
    std::memcpy(buffer, m_Buffer + m_ReadPosition, size);
    m_ReadPosition += size;
}

uint8_t MemoryStream::readByte() const
{
    return ReadValue<uint8_t>(*this);
}

uint16_t MemoryStream::readWord() const
{
    return ReadValue<uint16_t>(*this);
}

uint32_t MemoryStream::readDword() const
{
    return ReadValue<uint32_t>(*this);
}

float MemoryStream::readFloat() const
{
    return ReadValue<float>(*this);
}

double MemoryStream::readDouble() const
{
    return ReadValue<double>(*this);
}

uint32_t MemoryStream::remainingBytes() const
{
    return ReadableEnd() > m_ReadPosition ? ReadableEnd() - m_ReadPosition : 0;
}

PhysicsKit::Stream& MemoryStream::storeBuffer(const void* buffer, uint32_t size)
{
    // Caller memory is only ever read.
    if (!m_OwnsBuffer || size == 0)
        return *this;
    // A store that would fill the buffer exactly grows it too.
    if (uint64_t(m_Size) + size >= m_Capacity)
    {
        // With capacity 100, storing 50 more bytes than fit gives 4196, while storing 5000 bytes
        // gives 10100.
        const uint64_t capacity = uint64_t(m_Capacity) + (size <= kGrowthStep ? kGrowthStep : 2 * uint64_t(size));
        // A stream never passes 4 GiB: the store is dropped rather than wrap the counts.
        if (capacity > 0xFFFFFFFFu)
            return *this;
        uint8_t* grown = static_cast<uint8_t*>(VARAV_MALLOC_ALIGNED(kMemPhysics, size_t(capacity), 16));
        if (m_Size != 0)
            std::memcpy(grown, m_Buffer, m_Size);
        if (m_Buffer != nullptr)
            VARAV_FREE(kMemPhysics, m_Buffer);
        m_Buffer = grown;
        m_Capacity = uint32_t(capacity);
    }
    // The source must not lie in this stream's own buffer, since growing has already freed the old
    // one here.
    std::memcpy(m_Buffer + m_Size, buffer, size);
    m_Size += size;
    return *this;
}

PhysicsKit::Stream& MemoryStream::storeByte(uint8_t value)
{
    return storeBuffer(&value, sizeof value);
}

PhysicsKit::Stream& MemoryStream::storeWord(uint16_t value)
{
    return storeBuffer(&value, sizeof value);
}

PhysicsKit::Stream& MemoryStream::storeDword(uint32_t value)
{
    return storeBuffer(&value, sizeof value);
}

PhysicsKit::Stream& MemoryStream::storeFloat(float value)
{
    return storeBuffer(&value, sizeof value);
}

PhysicsKit::Stream& MemoryStream::storeDouble(double value)
{
    return storeBuffer(&value, sizeof value);
}
