#pragma once
// Arrays of fixed-width bit fields: floats quantised over their range, unsigned integers, and
// unit quaternions in 32 bits. Fields follow one another without padding, least significant bit
// first. Vectors read from files are checked with IsConsistent before they are unpacked.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"

class PackedBitVector
{
public:
    PackedBitVector() : m_NumItems(0), m_Range(0), m_Start(0), m_BitSize(0) {}

    // chunkCount chunks of valuesPerChunk consecutive floats, one chunk every chunkStride bytes.
    void PackFloats(const float* data, int valuesPerChunk, int chunkStride, int chunkCount, int bitSize, bool adjust);
    // A chunkCount of -1 unpacks every item from firstItem on.
    void UnpackFloats(float* out, int valuesPerChunk, int chunkStride, int firstItem = 0, int chunkCount = -1) const;

    void PackInts(const uint32_t* values, int count);
    void PackInts16(const uint16_t* values, int count);
    void UnpackInts(uint32_t* out) const;
    void UnpackInts16(uint16_t* out) const;

    void PackQuats(const Quaternionf* quaternions, int count);
    void UnpackQuats(Quaternionf* out) const;

    // The byte vector holds every declared field and the bit size is at most 32.
    bool IsConsistent() const;
    bool IsConsistentQuats() const { return uint64_t(m_NumItems) * 4 <= m_Data.size(); }

    uint32_t GetNumItems() const { return m_NumItems; }
    int GetBitSize() const { return m_BitSize; }
    float GetRange() const { return m_Range; }
    float GetStart() const { return m_Start; }
    const std::vector<uint8_t>& GetData() const { return m_Data; }
    void Clear();

    template <class TransferFunction>
    void TransferFloats(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
    template <class TransferFunction>
    void TransferInts(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
    template <class TransferFunction>
    void TransferQuats(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
    }

    uint32_t m_NumItems;
    float m_Range;
    float m_Start;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize;
};

// The serialized forms; each names the same record but carries different fields.
struct PackedFloatVector : PackedBitVector
{
    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class T>
    void Transfer(T& transfer) { TransferFloats(transfer); }
};
struct PackedIntVector : PackedBitVector
{
    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class T>
    void Transfer(T& transfer) { TransferInts(transfer); }
};
struct PackedQuatVector : PackedBitVector
{
    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class T>
    void Transfer(T& transfer) { TransferQuats(transfer); }
};
