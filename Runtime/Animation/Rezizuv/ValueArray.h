#pragma once
// Value arrays: every named scalar or vector an evaluation reads or produces (parameters, and the
// floats, ints, positions, rotations and scales of generic curves). A ValueArrayConstant says which
// values exist and where each lives; a ValueArray holds one set of them, six typed slots; a
// ValueArrayMask picks the entries an operation may touch (bools are never masked).
//
// Records link their arrays with OffsetPtr, so a constant built here can be copied byte for byte
// into a blob and used there. Nothing here writes into a constant: animators on several workers
// read one shared constant without locks.

#include <cstdint>
#include <type_traits>

#include "Runtime/Animation/Rezizuv/Allocator.h"
#include "Runtime/Animation/Rezizuv/BlobTransfer.h"
#include "Runtime/Animation/Rezizuv/Maths.h"
#include "Runtime/Animation/Rezizuv/ValueConstant.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"

namespace rezizuv
{
struct ValueArrayConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;

    static const char* GetTypeString() { return "ValueArrayConstant"; }
    enum { kBlobAlignment = 4 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter& writer);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_Count, m_ValueArray, "m_ValueArray", uint32_t(alignof(ValueConstant)));
    }
};

struct ValueArray
{
    // Bools and triggers, one byte each (0 or 1).
    uint32_t m_BoolCount = 0;
    OffsetPtr<uint8_t> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<float4> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<float4> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<float4> m_ScaleValues;

    static const char* GetTypeString() { return "ValueArray"; }
    enum { kBlobAlignment = 4 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter& writer);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, RelocatableBlobWriter>)
        {
            transfer.TransferArray(m_BoolCount, m_BoolValues, "m_BoolValues");
            transfer.TransferArray(m_IntCount, m_IntValues, "m_IntValues");
            transfer.TransferArray(m_FloatCount, m_FloatValues, "m_FloatValues");
            transfer.TransferArray(m_PositionCount, m_PositionValues, "m_PositionValues");
            transfer.TransferArray(m_QuaternionCount, m_QuaternionValues, "m_QuaternionValues");
            transfer.TransferArray(m_ScaleCount, m_ScaleValues, "m_ScaleValues");
        }
        else
        {
            TransferBoolValues(transfer);
            transfer.Align();
            TransferBlobArray(transfer, m_IntCount, m_IntValues, "m_IntValues", 4);
            TransferBlobArray(transfer, m_FloatCount, m_FloatValues, "m_FloatValues", 4);
            TransferBlobArray(transfer, m_PositionCount, m_PositionValues, "m_PositionValues", 16);
            TransferBlobArray(transfer, m_QuaternionCount, m_QuaternionValues, "m_QuaternionValues", 16);
            TransferBlobArray(transfer, m_ScaleCount, m_ScaleValues, "m_ScaleValues", 16);
        }
    }

private:
    // Stored as "bool" elements; a byte read from a file is only ever kept as 0 or 1.
    template <class TransferFunction>
    void TransferBoolValues(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsTypeTreeTransfer())
        {
            transfer.BeginField("m_BoolValues", "vector", &m_BoolValues, 0);
            int32_t size = 0;
            transfer.BeginArray("Array", "Array", &size, 0);
            bool element = false;
            transfer.Transfer(element, "data");
            transfer.EndArray();
            transfer.EndField();
        }
        else
        {
            TransferBlobArray(transfer, m_BoolCount, m_BoolValues, "m_BoolValues", 1);
            if constexpr (TransferFunction::IsReading())
            {
                for (uint32_t i = 0; i < m_BoolCount; ++i)
                    m_BoolValues[i] = m_BoolValues[i] != 0 ? 1 : 0;
            }
        }
    }
};

// One byte per maskable value, nonzero when selected. Bools and triggers have no byte.
struct ValueArrayMask
{
    uint32_t m_IntCount = 0;
    OffsetPtr<uint8_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<uint8_t> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<uint8_t> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<uint8_t> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<uint8_t> m_ScaleValues;

    enum { kBlobAlignment = 4 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter& writer);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferArray(m_IntCount, m_IntValues, "m_IntValues");
        transfer.TransferArray(m_FloatCount, m_FloatValues, "m_FloatValues");
        transfer.TransferArray(m_PositionCount, m_PositionValues, "m_PositionValues");
        transfer.TransferArray(m_QuaternionCount, m_QuaternionValues, "m_QuaternionValues");
        transfer.TransferArray(m_ScaleCount, m_ScaleValues, "m_ScaleValues");
    }
};

// Creation and lookup. Creators answer null when the allocator runs out (nothing is kept then);
// destroyers accept null and free through the allocator that created.

// Entry i gets type codes[i] and its place among the earlier entries of the same slot; entries of
// codes without a slot keep index 0. Ids are left 0 for the caller.
ValueArrayConstant* CreateValueArrayConstant(const uint32_t* codes, uint32_t count, memory::Allocator& allocator);
// count entries of one type, entry i at index i.
ValueArrayConstant* CreateValueArrayConstantOfType(uint32_t type, uint32_t count, memory::Allocator& allocator);
bool FillValueArrayConstantOfType(ValueArrayConstant& constant, uint32_t type, uint32_t count, memory::Allocator& allocator);
// The first count entries of source (count must not exceed its count), byte for byte.
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count, memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);
// The first entry with that id, or -1 (also for a null constant).
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

// Slots sized from the constant's types: bools false, ints and floats 0, positions 0,
// quaternions the identity, scales 1.
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
// All bytes 0: nothing selected.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);

// Mask algebra, over the destination's counts; the source covers at least as many entries.
void SetValueArrayMask(ValueArrayMask& mask, uint8_t value);
void CopyValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source);
void ValueArrayMaskOr(ValueArrayMask& destination, const ValueArrayMask& source);
void ValueArrayMaskAnd(ValueArrayMask& destination, const ValueArrayMask& source);
void ValueArrayMaskInvert(ValueArrayMask& mask);

// Copies. The plain copy takes the common part of every slot, bools included; the masked copy
// takes the selected entries of the destination and leaves bools alone.
void ValueArrayCopy(const ValueArray& source, ValueArray& destination);
void ValueArrayCopyMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);
// For each destination entry i, map[i] names the source entry to copy from; -1, an entry past the
// source's end and a type that differs are skipped.
void ValueArrayCopyByMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                         const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map);
// The same copy driven from the source: map[i] names the destination entry of source entry i.
void ValueArrayCopyByMapInverse(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map);

// The selected entries of output become the weighted combination of the count sources (count at
// least 1); when defaults are given and the weights sum to less than 1, the defaults take the rest.
void ValueArrayWeightedBlend(const ValueArray* defaults, ValueArray& output, const ValueArray* const* sources,
                             const float* weights, uint32_t count, const ValueArrayMask& mask);
// Blends one layer into output, override or additive. An entry whose read-default byte is set has
// no value yet and starts from the default; the byte is cleared once the entry is written.
void ValueArrayApplyLayer(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& mask, float weight,
                          int additive, ValueArray& output, ValueArrayMask& readDefault);
// values become offsets from reference (differences, relative rotations, scale ratios).
void ValueArrayMakeRelative(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask);
// Adds weight times the change from stop to start onto output.
void ValueArrayAddWeightedDelta(const ValueArray& start, const ValueArray& stop, ValueArray& output, float weight,
                                const ValueArrayMask& mask);
} // namespace rezizuv
