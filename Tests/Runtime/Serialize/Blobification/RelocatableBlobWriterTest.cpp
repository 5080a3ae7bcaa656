/*
 * Checks that RelocatableBlobWriter flattens a tree of structs into one byte array in which
 * pointers become distances, both for the native layout and for targets with 4-byte or 8-byte
 * pointers. Three small structs serve as sources: GetBlobSize states the room a struct takes on
 * the writer's target, and Transfer hands over its fields in declaration order. Some tests run the
 * whole path through TransferRoot, while others open a block with PushBlock and call the write
 * functions directly. Results are read back from the array at positions worked out by hand.
 */
#include "Runtime/Serialize/Blobification/RelocatableBlobWriter.h"

#include "Runtime/Core/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Blobification/BuildTargetPointerWidth.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace
{
// Source trees are built in aligned scratch memory, since OffsetPtr fields are relative.
struct Plain
{
    enum { kBlobAlignment = 4 };
    // Holds for any target because there is no pointer: 4 bytes for a, 1 for flag, 3 of padding
    // and 4 for b.
    static uint32_t GetBlobSize(const RelocatableBlobWriter&) { return 12; }
    uint32_t a;
    uint8_t flag;
    float b;
    template <class T>
    void Transfer(T& t)
    {
        t.Transfer(a, "a");
        t.Transfer(flag, "flag");
        t.Transfer(b, "b");
    }
};

struct WithPointer
{
    enum { kBlobAlignment = 4 };
    // The native size must include the compiler's padding, hence sizeof. For other targets the
    // fields are packed, so 8-byte pointers give 4 + 8 = 12 even where sizeof is 16.
    static uint32_t GetBlobSize(const RelocatableBlobWriter& w)
    {
        return w.IsNativeTarget() ? uint32_t(sizeof(WithPointer)) : 4 + w.GetOffsetPtrSize();
    }
    uint32_t tag;
    OffsetPtr<Vector4f> vector;
    template <class T>
    void Transfer(T& t)
    {
        t.Transfer(tag, "tag");
        t.Transfer(vector, "vector");
    }
};

struct WithArrays
{
    enum { kBlobAlignment = 4 };
    // Two count and pointer pairs: away from the native layout that is 2 * (4 + 4) = 16 or 2 * (4
    // + 8) = 24 bytes.
    static uint32_t GetBlobSize(const RelocatableBlobWriter& w)
    {
        return w.IsNativeTarget() ? uint32_t(sizeof(WithArrays)) : 2 * (4 + w.GetOffsetPtrSize());
    }
    uint32_t firstCount;
    OffsetPtr<uint32_t> first;
    uint32_t secondCount;
    OffsetPtr<uint32_t> second;
    template <class T>
    void Transfer(T& t)
    {
        // The count travels with its pointer, since an OffsetPtr alone does not tell how many
        // elements follow.
        t.TransferArray(firstCount, first, "first");
        t.TransferArray(secondCount, second, "second");
    }
};

// Copies the bytes because position need not suit a uint32_t pointer. The result is in host byte
// order, and position + 4 must stay within the blob, as no bounds are checked.
uint32_t WordAt(const dynamic_array<uint8_t>& blob, uint32_t position)
{
    uint32_t word;
    std::memcpy(&word, blob.data() + position, 4);
    return word;
}

TEST(RelocatableBlobWriterTest, BuildTargetsWith64BitPointers)
{
    // The range includes negative numbers and unlisted ones on both sides of the four matches,
    // which must all give false.
    for (int target = -2; target < 30; ++target)
        EXPECT_EQ(BuildTargetHas64BitPointers(target), target == 19 || target == 22 || target == 24 || target == 25);
}

TEST(RelocatableBlobWriterTest, ARootWithoutPointersIsExactlyItsSize)
{
    Plain plain = {0x01020304, 7, 1.5f};
    dynamic_array<uint8_t> blob;
    RelocatableBlobWriter writer(blob, 0, RelocatableBlobWriter::kNativeBuildTarget);
    writer.TransferRoot(plain);
    ASSERT_EQ(blob.size(), 12u);
    EXPECT_EQ(WordAt(blob, 0), 0x01020304u);
    EXPECT_EQ(blob[4], 7);
    EXPECT_EQ(blob[5] | blob[6] | blob[7], 0) << "padding stays zero";
    float b;
    std::memcpy(&b, blob.data() + 8, 4);
    EXPECT_EQ(b, 1.5f);
    // Depth 0 shows that TransferRoot has closed the root block again.
    EXPECT_EQ(writer.GetBlockDepth(), 0u);
}

TEST(RelocatableBlobWriterTest, PointedDataFollowsAlignedAndTheOffsetCountsFromTheField)
{
    struct Case
    {
        int buildTarget;
        uint32_t fieldPosition;
        uint32_t pointerSize;
    };
    // The native row asks the compiler for its numbers, since padding can move the field from 4 to
    // 8; the other rows use the packed layout.
    const Case cases[] = {
        {RelocatableBlobWriter::kNativeBuildTarget, uint32_t(offsetof(WithPointer, vector)), uint32_t(sizeof(void*))},
        {2, 4, 4},
        {19, 4, 8},
    };
    for (const Case& c : cases)
    {
        alignas(16) unsigned char scratch[64] = {};
        WithPointer* root = new (scratch) WithPointer;
        Vector4f* data = new (scratch + 32) Vector4f(1, 2, 3, 4);
        root->tag = 5;
        root->vector.Set(data);

        dynamic_array<uint8_t> blob;
        RelocatableBlobWriter writer(blob, 0, c.buildTarget);
        writer.TransferRoot(*root);
        // The root takes 4 + the pointer; the vector starts at the next multiple of 16.
        const uint32_t rootSize = c.fieldPosition + c.pointerSize;
        // Root sizes of 8, 12 and 16 all round up to 16, so the total is the same for each case.
        ASSERT_EQ(blob.size(), 16u + 16u) << c.buildTarget;
        // With the field at 4 the stored value is 16 - 4 = 12.
        EXPECT_EQ(WordAt(blob, c.fieldPosition), 16u - c.fieldPosition) << "distance from the field to the first data byte";
        // Covers the upper half of an 8-byte offset; for a 4-byte pointer the range is empty.
        for (uint32_t i = c.fieldPosition + 4; i < rootSize; ++i)
            EXPECT_EQ(blob[i], 0);
        for (uint32_t i = rootSize; i < 16; ++i)
            EXPECT_EQ(blob[i], 0) << "padding before aligned data";
        float values[4];
        std::memcpy(values, blob.data() + 16, 16);
        EXPECT_EQ(values[3], 4.0f);
    }
}

TEST(RelocatableBlobWriterTest, TheNativeBlobIsUsableInPlaceAfterAByteCopy)
{
    alignas(16) unsigned char scratch[128] = {};
    WithArrays* root = new (scratch) WithArrays;
    uint32_t* values = reinterpret_cast<uint32_t*>(scratch + 64);
    values[0] = 10;
    values[1] = 20;
    values[2] = 30;
    root->firstCount = 3;
    root->first.Set(values);
    root->secondCount = 0;

    dynamic_array<uint8_t> blob;
    RelocatableBlobWriter writer(blob, 0, RelocatableBlobWriter::kNativeBuildTarget);
    writer.TransferRoot(*root);
    EXPECT_EQ(blob.size(), WithArrays::GetBlobSize(writer) + 12u) << "an empty array appends nothing";

    alignas(16) unsigned char moved[128] = {};
    // Root and array move together, so the stored distances still lead to the right elements at
    // the new address; absolute pointers would still refer to the old memory.
    std::memcpy(moved, blob.data(), blob.size());
    const WithArrays* copy = reinterpret_cast<const WithArrays*>(moved);
    ASSERT_EQ(copy->firstCount, 3u);
    EXPECT_EQ(copy->first[0], 10u);
    EXPECT_EQ(copy->first[2], 30u);
    EXPECT_EQ(copy->secondCount, 0u);
    EXPECT_TRUE(copy->second.IsNull());
}

TEST(RelocatableBlobWriterTest, ANullPointerAdvancesByTheFullFieldAndOpensNoBlock)
{
    dynamic_array<uint8_t> blob;
    RelocatableBlobWriter writer(blob, 0, RelocatableBlobWriter::kNativeBuildTarget);
    // The 16 bytes are added to the array at once, which is why its size is still 16 after only
    // part of the block has been filled.
    writer.PushBlock(16, nullptr, 16);
    OffsetPtrRecord record;
    writer.WriteOffsetField(false, &record, 4);
    EXPECT_FALSE(writer.IsBlockDue());
    EXPECT_EQ(record.fieldPosition, OffsetPtrRecord::kNull);
    EXPECT_EQ(record.sizeBeforeData, OffsetPtrRecord::kNull);
    const uint32_t value = 0xABCDEF01;
    writer.WriteValue(value);
    EXPECT_EQ(WordAt(blob, 8), value) << "8 bytes on the player's own layout";
    EXPECT_EQ(WordAt(blob, 0) | WordAt(blob, 4), 0u);
    EXPECT_EQ(blob.size(), 16u);
}

TEST(RelocatableBlobWriterTest, SwappedTargetsReverseEachValue)
{
    struct Case
    {
        int buildTarget;
        std::vector<uint8_t> offsetBytes;
    };
    const Case cases[] = {
        {2, {0, 0, 0, 0x10}},
        {19, {0, 0, 0, 0, 0, 0, 0, 0x10}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> blob;
        RelocatableBlobWriter writer(blob, kTransferSwappedByteOrder, c.buildTarget);
        writer.PushBlock(32, nullptr, 16);
        // A field at 0 and data at 0x10 give the distance 16, stored with the most significant
        // byte first across the target's full pointer width.
        writer.WriteOffset(0, 0x10, 0);
        EXPECT_EQ(std::vector<uint8_t>(blob.begin(), blob.begin() + c.offsetBytes.size()), c.offsetBytes);
        writer.Align(15);
        // Lands at 0, over the offset: WriteOffset fills in a field without moving the write
        // position, and Align(15) leaves position 0 alone.
        writer.WriteValue(uint32_t(0x11223344));
        EXPECT_EQ(std::vector<uint8_t>(blob.begin(), blob.begin() + 4), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
    }
}

TEST(RelocatableBlobWriterTest, AlignmentCountsFromTheArrayStart)
{
    dynamic_array<uint8_t> blob;
    RelocatableBlobWriter writer(blob, 0, 2);
    writer.PushBlock(1, nullptr, 1);
    writer.WriteValue(uint8_t(9));
    writer.PushBlock(20, nullptr, 4);  // starts at 4
    writer.WriteValue(uint8_t(1));
    // The argument is a mask, so 15 means multiples of 16. Counted from the block's own start, the
    // next stop would be 4 + 16 = 20 instead.
    writer.Align(15);                  // array position 16
    writer.WriteValue(uint32_t(0xFEEDFACE));
    EXPECT_EQ(WordAt(blob, 16), 0xFEEDFACEu);
    EXPECT_EQ(blob.size(), 24u);
}

TEST(RelocatableBlobWriterTest, SharingPointsASecondCopyAtTheFirst)
{
    alignas(16) unsigned char scratch[128] = {};
    WithArrays* root = new (scratch) WithArrays;
    uint32_t* a = reinterpret_cast<uint32_t*>(scratch + 64);
    uint32_t* b = reinterpret_cast<uint32_t*>(scratch + 96);
    a[0] = b[0] = 7;
    a[1] = b[1] = 8;
    root->firstCount = root->secondCount = 2;
    root->first.Set(a);
    root->second.Set(b);

    dynamic_array<uint8_t> shared, plain;
    RelocatableBlobWriter sharing(shared, 0, 2);
    sharing.SetShareIdenticalData(true);
    // Has to be set before the transfer that writes the arrays. The second writer leaves it alone
    // and keeps both copies.
    sharing.TransferRoot(*root);
    RelocatableBlobWriter notSharing(plain, 0, 2);
    notSharing.TransferRoot(*root);

    EXPECT_EQ(plain.size(), 16u + 8u + 8u);
    EXPECT_EQ(shared.size(), 16u + 8u) << "the second copy is cut off";
    const uint32_t firstData = 4 + WordAt(shared, 4);
    // Each offset counts from its own field, so equal targets need different values: 16 - 4 = 12
    // in the first field and 16 - 12 = 4 in the second.
    const uint32_t secondData = 12 + WordAt(shared, 12);
    EXPECT_EQ(firstData, 16u);
    EXPECT_EQ(secondData, firstData);
}
}
