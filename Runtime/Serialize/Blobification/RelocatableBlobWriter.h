#pragma once
// Copies a tree of plain structures linked by OffsetPtr into one contiguous byte array, a
// relocatable blob, rewriting every relative pointer for the copy's layout, so that the blob can
// be moved with a byte copy and used in place. The structures' own Transfer bodies drive it:
//
//     struct Node
//     {
//         enum { kBlobAlignment = 4 };
//         static uint32_t GetBlobSize(const RelocatableBlobWriter& w)
//         {
//             return w.IsNativeTarget() ? sizeof(Node) : 4 + 4 + w.GetOffsetPtrSize();
//         }
//         float m_Weight;
//         uint32_t m_Count;
//         OffsetPtr<float> m_Values;
//         template <class TransferFunction> void Transfer(TransferFunction& t)
//         {
//             t.Transfer(m_Weight, "m_Weight");
//             t.TransferArray(m_Count, m_Values, "m_Values");
//         }
//     };
//
// Each block is appended at the aligned end of the array and zero-filled when reserved; values are
// written in the target's byte order. An OffsetPtr field is 4 bytes on a 32-bit target and 8 on a
// 64-bit one, aligned to 4; on the running player's own layout (build target -2) it is laid out as
// the compiler lays out the in-memory field (pointer-wide, 8 bytes here), so the blob is usable in place. One writer serves one blob on one thread.

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"

#include <cstdint>
#include <deque>
#include <type_traits>

struct BlobBlockRecord
{
    uint32_t start;
    uint32_t cursor;
    const void* source;
    uint32_t size;
};

// Where an OffsetPtr field went, for the de-duplication that follows its data.
struct OffsetPtrRecord
{
    enum : uint32_t { kNull = 0xFFFFF };
    uint32_t fieldPosition;
    uint32_t dataStart;
    uint32_t sizeBeforeData;
};

class RelocatableBlobWriter;

// Size on the target and alignment of what the writer can transfer. Structures supply
// GetBlobSize (writer) and kBlobAlignment (4 or 16).
template <class T, class Enable = void>
struct BlobLayout
{
    static uint32_t Size(const RelocatableBlobWriter& writer) { return T::GetBlobSize(writer); }
    // The player's own layout is the compiler's, so a structure holding pointer-wide fields is
    // aligned as the compiler aligns it.
    static uint32_t Alignment(const RelocatableBlobWriter& writer);
};

class RelocatableBlobWriter
{
public:
    enum { kNativeBuildTarget = -2 };

    RelocatableBlobWriter(dynamic_array<uint8_t>& target, uint32_t transferFlags, int buildTarget);

    bool IsNativeTarget() const { return m_BuildTarget == kNativeBuildTarget; }
    bool Is64BitTarget() const { return m_Target64; }
    bool SwapsByteOrder() const { return m_Swap; }
    uint32_t GetFlags() const { return m_Flags; }
    void* GetUserData() const { return m_UserData; }
    void SetShareIdenticalData(bool share) { m_Share = share; }
    bool IsBlockDue() const { return m_BlockDue; }
    uint32_t GetBlockDepth() const { return uint32_t(m_Blocks.size()); }
    // Bytes an OffsetPtr field takes on the target, and its alignment there.
    uint32_t GetOffsetPtrSize() const;
    uint32_t GetOffsetPtrAlignment() const;

    void PushBlock(uint32_t size, const void* source, uint32_t alignment);
    void EndBlock();
    void Align(uint32_t mask);
    void WriteOffset(uint32_t position, uint32_t low, uint32_t high);
    void WriteOffsetField(bool nonNull, OffsetPtrRecord* record, uint32_t dataAlignment);
    void ShareIdenticalData(const OffsetPtrRecord& record, uint32_t step);

    // One value at the cursor in target byte order; the cursor moves by the value's size.
    template <class T>
    void WriteValue(const T& value)
    {
        static_assert(std::is_trivially_copyable<T>::value && (sizeof(T) == 1 || sizeof(T) == 4), "bytes and 32-bit values");
        WriteBytes(&value, uint32_t(sizeof(T)));
    }

    // The root structure opens the blob's first block, aligned to 16.
    template <class T>
    void TransferRoot(T& root)
    {
        const bool pushed = m_BlockDue;
        if (pushed)
            PushBlock(BlobLayout<T>::Size(*this), &root, 16);
        TransferBody(root);
        if (pushed)
            EndBlock();
    }

    template <class T>
    void Transfer(T& data, const char* name = nullptr)
    {
        (void)name;
        const bool pushed = m_BlockDue;
        if (pushed)
            PushBlock(BlobLayout<T>::Size(*this), &data, BlobLayout<T>::Alignment(*this));
        TransferBody(data);
        if (pushed)
            EndBlock();
    }

    // A count field followed by an OffsetPtr to count elements, which follow in a block of their own.
    template <class T>
    void TransferArray(uint32_t& count, OffsetPtr<T>& data, const char* name = nullptr)
    {
        (void)name;
        Transfer(count);
        const uint32_t alignment = BlobLayout<T>::Alignment(*this);
        OffsetPtrRecord record;
        Align(GetOffsetPtrAlignment() - 1);
        WriteOffsetField(count != 0, &record, alignment);
        if (count == 0)
            return;
        T* elements = data.Get();
        PushBlock(count * BlobLayout<T>::Size(*this), elements, alignment);
        for (uint32_t i = 0; i < count; ++i)
            Transfer(elements[i]);
        EndBlock();
        ShareIdenticalData(record, alignment);
    }

private:
    void WriteBytes(const void* bytes, uint32_t size);
    void WriteWordAt(uint32_t position, uint32_t word);

    template <class T>
    void TransferBody(T& data)
    {
        if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        {
            if constexpr (sizeof(T) == 4)
                Align(3);
            WriteValue(data);
        }
        else if constexpr (std::is_same_v<T, Vector4f>)
        {
            Align(15);
            WriteValue(data.x);
            WriteValue(data.y);
            WriteValue(data.z);
            WriteValue(data.w);
        }
        else
        {
            Align(BlobLayout<T>::Alignment(*this) - 1);
            data.Transfer(*this);
        }
    }

    template <class T>
    void TransferBody(OffsetPtr<T>& pointer)
    {
        const uint32_t alignment = BlobLayout<T>::Alignment(*this);
        OffsetPtrRecord record;
        Align(GetOffsetPtrAlignment() - 1);
        WriteOffsetField(!pointer.IsNull(), &record, alignment);
        if (pointer.IsNull())
            return;
        Transfer(*pointer.Get());
        ShareIdenticalData(record, alignment);
    }

    uint32_t m_Flags;
    void* m_UserData;
    dynamic_array<uint8_t>& m_Target;
    int m_BuildTarget;
    bool m_BlockDue;
    bool m_Share;
    bool m_Target64;
    bool m_Swap;
    std::deque<BlobBlockRecord> m_Blocks;
};

template <class T>
struct BlobLayout<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>>>
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 4, "bytes and 32-bit values; wider values are structures");
    static uint32_t Size(const RelocatableBlobWriter&) { return uint32_t(sizeof(T)); }
    static uint32_t Alignment(const RelocatableBlobWriter&) { return uint32_t(sizeof(T)); }
};

template <>
struct BlobLayout<Vector4f>
{
    static uint32_t Size(const RelocatableBlobWriter&) { return 16; }
    static uint32_t Alignment(const RelocatableBlobWriter&) { return 16; }
};

template <class T>
struct BlobLayout<OffsetPtr<T>>
{
    static uint32_t Size(const RelocatableBlobWriter& writer) { return writer.GetOffsetPtrSize(); }
    static uint32_t Alignment(const RelocatableBlobWriter& writer) { return writer.GetOffsetPtrAlignment(); }
};

template <class T, class Enable>
uint32_t BlobLayout<T, Enable>::Alignment(const RelocatableBlobWriter& writer)
{
    const uint32_t own = uint32_t(T::kBlobAlignment);
    if (writer.IsNativeTarget() && alignof(T) > own)
        return uint32_t(alignof(T));
    return own;
}
