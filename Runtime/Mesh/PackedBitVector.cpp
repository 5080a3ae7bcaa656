/*
 * Packs floats, integers and quaternions into a byte array as bit fields laid end to end, lowest
 * bits first. The pack methods size and zero the array, then append fields through WriteBits; the
 * unpack methods check the array's length, then read the fields back in the same order. Floats are
 * kept as fractions of m_Range above m_Start, integers unchanged, and quaternions as 32 bits each
 * without their largest component. Packing leaves no mark of the kind stored, so the caller must
 * unpack with the matching method.
 */
#include "Runtime/Mesh/PackedBitVector.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// 32 bits are handled apart because shifting a 32-bit value by 32 is undefined. 0 bits give 0 and
// 9 bits give 511.
uint32_t MaskOf(int bits)
{
    return bits >= 32 ? 0xffffffffu : (1u << bits) - 1u;
}

// Writes the low bits of value at the bit position, which advances.
void WriteBits(std::vector<uint8_t>& data, uint64_t& position, uint32_t value, int bits)
{
    // Each pass fills what is left of one byte. A 10-bit field at position 6 puts 2 bits into byte
    // 0 and 8 into byte 1, ending at position 16.
    for (int written = 0; written < bits;)
    {
        const uint64_t byte = position >> 3;
        const int shift = int(position & 7);
        const int take = (8 - shift) < (bits - written) ? (8 - shift) : (bits - written);
        // The bits are ORed in, so the array must be zeroed beforehand and already long enough.
        data[byte] |= uint8_t(((value >> written) & ((1u << take) - 1u)) << shift);
        written += take;
        position += take;
    }
}

uint32_t ReadBits(const std::vector<uint8_t>& data, uint64_t& position, int bits)
{
    // With 0 bits the loop never runs: the result is 0 and the data is not touched.
    uint32_t value = 0;
    for (int read = 0; read < bits;)
    {
        const uint64_t byte = position >> 3;
        const int shift = int(position & 7);
        const int take = (8 - shift) < (bits - read) ? (8 - shift) : (bits - read);
        value |= uint32_t((data[byte] >> shift) & ((1u << take) - 1u)) << read;
        read += take;
        position += take;
    }
    return value;
}

// Rounds up to whole bytes: 3 items of 10 bits are 30 bits and take 4 bytes. The product is formed
// in 64 bits so that it does not overflow.
size_t ByteCount(uint64_t items, int bits)
{
    return size_t((items * uint64_t(bits) + 7) / 8);
}

// 0 needs no bits, 255 needs 8 and 256 needs 9.
int BitsFor(uint32_t maximum)
{
    int bits = 0;
    while (bits < 32 && (uint64_t(1) << bits) <= maximum)
        ++bits;
    return bits;
}

float Clamp01(float t)
{
    // NaN lands on 0.
    if (!(t >= 0.0f))
        return 0.0f;
    return t > 1.0f ? 1.0f : t;
}
} // namespace

void PackedBitVector::Clear()
{
    m_NumItems = 0;
    m_Range = 0;
    m_Start = 0;
    m_Data.clear();
    m_BitSize = 0;
}

bool PackedBitVector::IsConsistent() const
{
    // Surplus bytes are accepted, missing ones are not; this keeps ReadBits inside m_Data.
    return m_BitSize <= 32 && ByteCount(m_NumItems, m_BitSize) <= m_Data.size();
}

// Goes over the input twice, first for the range and then for the fields. chunkStride is the
// distance in bytes between the starts of two chunks, so values can be picked out of interleaved
// data.
void PackedBitVector::PackFloats(const float* data, int valuesPerChunk, int chunkStride, int chunkCount, int bitSize,
                                 bool adjust)
{
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    for (int chunk = 0; chunk < chunkCount; ++chunk)
    {
        const float* values = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(data) + size_t(chunk) * chunkStride);
        for (int i = 0; i < valuesPerChunk; ++i)
        {
            // A NaN fails both comparisons and leaves the range alone.
            minimum = values[i] < minimum ? values[i] : minimum;
            maximum = values[i] > maximum ? values[i] : maximum;
        }
    }
    const int itemCount = valuesPerChunk * chunkCount;
    if (itemCount == 0)
        minimum = maximum = 0;
    m_Range = maximum - minimum;
    m_Start = minimum;
    // A zero range has no logarithm: the size stays as asked.
    if (adjust && m_Range > 0 && std::isfinite(m_Range))
        bitSize += int(std::ceil(std::log2(m_Range)));
    // Adding the rounded-up log2 of the range keeps the step size roughly equal for wide and
    // narrow ranges: 8 bits asked become 12 for a range of 10 and 6 for a range of 0.25. The clamp
    // then holds the width to what a field can have.
    bitSize = bitSize < 0 ? 0 : (bitSize > 32 ? 32 : bitSize);
    m_BitSize = uint8_t(bitSize);
    m_NumItems = uint32_t(itemCount);
    m_Data.assign(ByteCount(m_NumItems, bitSize), 0);
    if (bitSize == 0)
        return;

    // A float cannot hold the 32-bit mask exactly and would round it up past the largest uint32_t;
    // a double can.
    const double mask = double(MaskOf(bitSize));
    // All values equal: every field stays 0 and unpacks to m_Start.
    const bool flat = !(m_Range > 0) || !std::isfinite(m_Range);
    const float scale = flat ? 0.0f : 1.0f / m_Range;
    uint64_t position = 0;
    for (int chunk = 0; chunk < chunkCount; ++chunk)
    {
        const float* values = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(data) + size_t(chunk) * chunkStride);
        for (int i = 0; i < valuesPerChunk; ++i)
        {
            // The fraction is cut off, not rounded. With values from 2 to 6 in 8 bits, 3 becomes
            // 0.25 * 255 = 63.75, stored as 63, and unpacks to about 2.988.
            const uint32_t field = flat ? 0u : uint32_t(double(Clamp01((values[i] - m_Start) * scale)) * mask);
            WriteBits(m_Data, position, field, bitSize);
        }
    }
}

void PackedBitVector::UnpackFloats(float* out, int valuesPerChunk, int chunkStride, int firstItem, int chunkCount) const
{
    if (valuesPerChunk <= 0 || firstItem < 0 || !IsConsistent())
        return;
    // A negative count asks for all whole chunks: 10 items at 3 per chunk give 3, and the last
    // item is left out.
    if (chunkCount < 0)
        chunkCount = int(m_NumItems / uint32_t(valuesPerChunk));
    // firstItem counts single values, not chunks. A request past the end writes nothing at all.
    if (uint64_t(firstItem) + uint64_t(chunkCount) * valuesPerChunk > m_NumItems)
        return;
    const uint32_t mask = MaskOf(m_BitSize);
    uint64_t position = uint64_t(firstItem) * m_BitSize;
    for (int chunk = 0; chunk < chunkCount; ++chunk)
    {
        float* values = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(out) + size_t(chunk) * chunkStride);
        for (int i = 0; i < valuesPerChunk; ++i)
        {
            const uint32_t field = ReadBits(m_Data, position, m_BitSize);
            // A width of 0 would divide by zero here, so it yields m_Start directly.
            values[i] = mask == 0 ? m_Start : float(double(m_Start) + double(field) * double(m_Range) / double(mask));
        }
    }
}

// The largest value sets the width for all: 3, 5 and 12 take 4 bits each, 2 bytes together. If all
// are 0 no bytes are stored, yet the count still brings the zeros back.
void PackedBitVector::PackInts(const uint32_t* values, int count)
{
    uint32_t maximum = 0;
    for (int i = 0; i < count; ++i)
        maximum = values[i] > maximum ? values[i] : maximum;
    const int bits = BitsFor(maximum);
    m_NumItems = uint32_t(count);
    m_BitSize = uint8_t(bits);
    m_Range = 0;
    m_Start = 0;
    m_Data.assign(ByteCount(m_NumItems, bits), 0);
    uint64_t position = 0;
    for (int i = 0; i < count; ++i)
        WriteBits(m_Data, position, values[i], bits);
}

void PackedBitVector::PackInts16(const uint16_t* values, int count)
{
    std::vector<uint32_t> wide(values, values + count);
    PackInts(wide.data(), count);
}

// out must have room for m_NumItems values; it stays untouched when the data is too short.
void PackedBitVector::UnpackInts(uint32_t* out) const
{
    if (!IsConsistent())
        return;
    uint64_t position = 0;
    for (uint32_t i = 0; i < m_NumItems; ++i)
        out[i] = ReadBits(m_Data, position, m_BitSize);
}

void PackedBitVector::UnpackInts16(uint16_t* out) const
{
    if (!IsConsistent())
        return;
    uint64_t position = 0;
    for (uint32_t i = 0; i < m_NumItems; ++i)
        out[i] = uint16_t(ReadBits(m_Data, position, m_BitSize));
}

// Each quaternion takes 3 + 9 + 10 + 10 = 32 bits. As the widths differ, m_BitSize is 0, which
// would let IsConsistent pass whatever the length; unpacking therefore asks IsConsistentQuats. The
// input should be of unit length, because the dropped component is recovered from that.
void PackedBitVector::PackQuats(const Quaternionf* quaternions, int count)
{
    m_NumItems = uint32_t(count);
    m_BitSize = 0;
    m_Data.assign(size_t(count) * 4, 0);
    uint64_t position = 0;
    for (int q = 0; q < count; ++q)
    {
        const float c[4] = {quaternions[q].x, quaternions[q].y, quaternions[q].z, quaternions[q].w};
        int largest = 0;
        for (int i = 1; i < 4; ++i)
            if (std::fabs(c[i]) > std::fabs(c[largest]))
                largest = i;
        // The low two bits hold the position of the dropped component, the third its sign.
        const uint32_t header = uint32_t(largest) | (c[largest] < 0 ? 4u : 0u);
        WriteBits(m_Data, position, header, 3);
        for (int i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            // The component after the dropped one, wrapping from 3 to 0, gets the 9 bits.
            // UnpackQuats must use the same rule.
            const int bits = i == (largest + 1) % 4 ? 9 : 10;
            // Maps -1..1 onto the field: 0.5 in 10 bits gives 0.75 * 1023, stored as 767, and
            // returns as about 0.4995.
            const uint32_t field = uint32_t(Clamp01((c[i] + 1.0f) * 0.5f) * float(MaskOf(bits)));
            WriteBits(m_Data, position, field, bits);
        }
    }
}

void PackedBitVector::UnpackQuats(Quaternionf* out) const
{
    if (!IsConsistentQuats())
        return;
    uint64_t position = 0;
    for (uint32_t q = 0; q < m_NumItems; ++q)
    {
        const uint32_t header = ReadBits(m_Data, position, 3);
        const int largest = int(header & 3);
        float c[4];
        float sum = 0;
        for (int i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            const int bits = i == (largest + 1) % 4 ? 9 : 10;
            c[i] = float(ReadBits(m_Data, position, bits)) / (float(MaskOf(bits)) * 0.5f) - 1.0f;
            sum += c[i] * c[i];
        }
        // In a unit quaternion the three smaller squares add up to at most 0.75. The test below
        // keeps other data from reaching the square root of a negative number.
        const float rest = 1.0f - sum;
        c[largest] = rest > 0 ? std::sqrt(rest) : 0.0f;
        if (header & 4)
            c[largest] = -c[largest];
        out[q] = Quaternionf(c[0], c[1], c[2], c[3]);
    }
}
