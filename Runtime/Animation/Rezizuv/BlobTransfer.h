#pragma once
// The stored form of the core's relative links, one body for every transfer kind. A blob array (a
// count and an OffsetPtr to its elements) is stored as a "vector"; a single OffsetPtr stores only
// its target, under "OffsetPtr" with a "data" child. Records read from a stream come from the
// transfer's allocator. Stored counts come from asset files and downloaded bundles: a count that
// cannot fit the bytes left is refused before anything is allocated, and a record that cannot be
// had is still read (into a scratch record) so the stream stays in step.

#include <cstdint>
#include <type_traits>

#include "Runtime/Animation/Rezizuv/Allocator.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/Serialize/Blobification/RelocatableBlobWriter.h"

namespace rezizuv
{
namespace detail
{
// Records hold pointer-wide links, so they never go below their own alignment.
template <class T>
constexpr uint32_t RecordAlignment(uint32_t alignment)
{
    return alignment > alignof(T) ? alignment : uint32_t(alignof(T));
}

// Whether a transfer reads a stream (the blob writer never does).
template <class TransferFunction>
constexpr bool ReadsStream()
{
    if constexpr (std::is_same_v<TransferFunction, RelocatableBlobWriter>)
        return false;
    else
        return TransferFunction::IsReading();
}

// The fewest bytes one stored element takes, for the count check.
template <class T>
constexpr size_t MinimumStoredSize()
{
    return std::is_arithmetic_v<T> ? sizeof(T) : 1;
}
} // namespace detail

// Fails a read as corrupted data: latched and reported as an out-of-range read, so every later
// read of the object comes to nothing and the object is refused.
template <class TransferFunction>
void RefuseStoredData(TransferFunction& transfer)
{
    transfer.CountFits(-1, 1);
}

// A fixed number of elements stored inline, as a "staticvector" with its count. A stored count
// above the capacity keeps that many and reads the rest into nothing; one below keeps the
// defaults of the remaining elements.
template <class TransferFunction, class T, size_t N>
void TransferStaticArray(TransferFunction& transfer, T (&data)[N], const char* name)
{
    if constexpr (std::is_same_v<TransferFunction, RelocatableBlobWriter>)
    {
        for (size_t i = 0; i < N; ++i)
            transfer.Transfer(data[i]);
    }
    else if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        transfer.BeginField(name, "staticvector", data, 0);
        int32_t size = 0;
        transfer.BeginArray("Array", "Array", &size, 0);
        T element{};
        transfer.Transfer(element, "data");
        transfer.EndArray();
        transfer.EndField();
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
        (void)data;
    else if constexpr (TransferFunction::IsReading())
    {
        // The stored fields' ranges name the elements under the array's name, as its type tree does.
        const StoredFieldScope<TransferFunction> level(transfer, name);
        int32_t stored = 0;
        transfer.Transfer(stored, "size");
        if (!transfer.CountFits(stored, sizeof(T)))
            return;
        for (int32_t i = 0; i < stored; ++i)
        {
            T element{};
            transfer.Transfer(element, "data");
            if (size_t(i) < N)
                data[i] = element;
        }
    }
    else
    {
        int32_t stored = int32_t(N);
        transfer.Transfer(stored, "size");
        for (size_t i = 0; i < N; ++i)
            transfer.Transfer(data[i], "data");
    }
}

template <class TransferFunction, class T>
void TransferBlobPointer(TransferFunction& transfer, OffsetPtr<T>& data, const char* name, uint32_t alignment);

namespace detail
{
template <class T>
struct IsLink : std::false_type
{
};
template <class T>
struct IsLink<OffsetPtr<T>> : std::true_type
{
    typedef T Target;
};

// One array element: an array of records holds links, each to a record of its own.
template <class TransferFunction, class T>
void TransferBlobElement(TransferFunction& transfer, T& element, TransferMetaFlags flags)
{
    if constexpr (IsLink<T>::value)
    {
        (void)flags;
        TransferBlobPointer(transfer, element, "data", RecordAlignment<typename IsLink<T>::Target>(4));
    }
    else
        transfer.Transfer(element, "data", flags);
}
} // namespace detail

// elementFlags are the meta flags of the element node in the type tree.
template <class TransferFunction, class T>
void TransferBlobArray(TransferFunction& transfer, uint32_t& count, OffsetPtr<T>& data, const char* name, uint32_t alignment,
                       TransferMetaFlags elementFlags = 0)
{
    if constexpr (std::is_same_v<TransferFunction, RelocatableBlobWriter>)
        transfer.TransferArray(count, data, name);
    else if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        transfer.BeginField(name, "vector", &data, 0);
        int32_t size = 0;
        transfer.BeginArray("Array", "Array", &size, 0);
        T element{};
        detail::TransferBlobElement(transfer, element, elementFlags);
        transfer.EndArray();
        transfer.EndField();
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        T* elements = data.Get();
        for (uint32_t i = 0; elements != nullptr && i < count; ++i)
            detail::TransferBlobElement(transfer, elements[i], 0);
    }
    else if constexpr (TransferFunction::IsReading())
    {
        // The stored fields' ranges name the elements under the array's name, as its type tree does.
        const StoredFieldScope<TransferFunction> level(transfer, name);
        int32_t stored = 0;
        transfer.Transfer(stored, "size");
        count = 0;
        data.Set(nullptr);
        if (stored == 0 || !transfer.CountFits(stored, detail::MinimumStoredSize<T>()))
            return;
        memory::Allocator* allocator = transfer.GetAllocator();
        T* elements = allocator != nullptr ? memory::ConstructArray<T>(*allocator, uint32_t(stored), detail::RecordAlignment<T>(alignment)) : nullptr;
        if (elements == nullptr)
        {
            T scratch{};
            for (int32_t i = 0; i < stored; ++i)
                detail::TransferBlobElement(transfer, scratch, 0);
            return;
        }
        for (int32_t i = 0; i < stored; ++i)
            detail::TransferBlobElement(transfer, elements[i], 0);
        count = uint32_t(stored);
        data.Set(elements);
    }
    else
    {
        static_assert(TransferFunction::IsWriting(), "a transfer that reads, writes, describes or remaps");
        int32_t stored = int32_t(count);
        transfer.Transfer(stored, "size");
        T* elements = data.Get();
        for (uint32_t i = 0; i < count; ++i)
        {
            // A count without elements is written as default elements, so the stream still
            // holds what its count says.
            if (elements != nullptr)
                detail::TransferBlobElement(transfer, elements[i], 0);
            else
            {
                T scratch{};
                detail::TransferBlobElement(transfer, scratch, 0);
            }
        }
    }
}

// A single linked record. A null link met while reading or writing stands for a default record:
// reading builds one from the transfer's allocator, writing writes one.
template <class TransferFunction, class T>
void TransferBlobPointer(TransferFunction& transfer, OffsetPtr<T>& data, const char* name, uint32_t alignment)
{
    if constexpr (std::is_same_v<TransferFunction, RelocatableBlobWriter>)
        transfer.Transfer(data, name);
    else if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        transfer.BeginField(name, "OffsetPtr", &data, 0);
        T record{};
        transfer.Transfer(record, "data");
        transfer.EndField();
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        if (!data.IsNull())
            transfer.Transfer(*data.Get(), "data");
    }
    else if constexpr (TransferFunction::IsReading())
    {
        const StoredFieldScope<TransferFunction> level(transfer, name);
        memory::Allocator* allocator = transfer.GetAllocator();
        T* record = data.Get();
        if (record == nullptr && allocator != nullptr)
            record = memory::Construct<T>(*allocator, detail::RecordAlignment<T>(alignment));
        if (record == nullptr)
        {
            T scratch{};
            transfer.Transfer(scratch, "data");
            return;
        }
        transfer.Transfer(*record, "data");
        data.Set(record);
    }
    else
    {
        static_assert(TransferFunction::IsWriting(), "a transfer that reads, writes, describes or remaps");
        if (!data.IsNull())
            transfer.Transfer(*data.Get(), "data");
        else
        {
            T scratch{};
            transfer.Transfer(scratch, "data");
        }
    }
}

// The second of two arrays that share one count field in memory (the count comes once, before
// both). In a stream each array stores its own count: reading gives it in storedCount, and the
// caller refuses the data when the two differ.
template <class TransferFunction, class T>
void TransferBlobArraySharingCount(TransferFunction& transfer, uint32_t count, uint32_t& storedCount, OffsetPtr<T>& data,
                                   const char* name, uint32_t alignment)
{
    if constexpr (std::is_same_v<TransferFunction, RelocatableBlobWriter>)
    {
        const uint32_t elementAlignment = BlobLayout<T>::Alignment(transfer);
        OffsetPtrRecord record;
        transfer.Align(transfer.GetOffsetPtrAlignment() - 1);
        transfer.WriteOffsetField(count != 0 && !data.IsNull(), &record, elementAlignment);
        storedCount = count;
        if (count == 0 || data.IsNull())
            return;
        T* elements = data.Get();
        transfer.PushBlock(count * BlobLayout<T>::Size(transfer), elements, elementAlignment);
        for (uint32_t i = 0; i < count; ++i)
            transfer.Transfer(elements[i]);
        transfer.EndBlock();
        transfer.ShareIdenticalData(record, elementAlignment);
    }
    else
    {
        storedCount = count;
        TransferBlobArray(transfer, storedCount, data, name, alignment);
    }
}

// A run-time record's array for the snapshot writer: the count, then the link to count elements,
// written null when the elements could not be had, so a record short of memory is still copied.
template <class T>
void TransferMemoryArray(RelocatableBlobWriter& transfer, uint32_t& count, OffsetPtr<T>& data, const char* name)
{
    transfer.Transfer(count);
    uint32_t stored = 0;
    TransferBlobArraySharingCount(transfer, count, stored, data, name, 0);
}
} // namespace rezizuv
