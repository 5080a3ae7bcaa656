/*
 * Checks how data linked through OffsetPtr passes through the transfers, using ValueArrayConstant
 * for an array and Holder for a single link. An array is stored as a count followed by its
 * entries, a single link as the record itself. Write puts a trailer behind the value, and Read
 * reports it apart from the bounds check, so reading out of step and running past the end can be
 * told apart. Arrays and linked records read back come from the given allocator, which must
 * outlive them.
 */
#include "Runtime/Animation/Rezizuv/BlobTransfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/ValueArray.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"

namespace rezizuv_blob_transfer_test
{
using namespace rezizuv;

// A record that links one constant, for the single-link form.
struct Holder
{
    int32_t m_Tag = 0;
    OffsetPtr<ValueArrayConstant> m_Constant;
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Tag, "m_Tag");
        TransferBlobPointer(transfer, m_Constant, "m_Constant", uint32_t(alignof(ValueArrayConstant)));
    }
};

template <class T>
std::vector<uint8_t> Write(T& value, int trailer)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    transfer.Transfer(value, "value");
    transfer.Transfer(trailer, "trailer");
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

struct ReadResult
{
    bool inBounds;
    int trailer;
};

// The allocator may be null. The entries of an array are then consumed from the stream but not
// kept.
template <class T>
ReadResult Read(T& value, const std::vector<uint8_t>& bytes, memory::Allocator* allocator)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.SetAllocator(allocator);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    int trailer = -1;
    transfer.Transfer(value, "value");
    transfer.Transfer(trailer, "trailer");
    const bool inBounds = !transfer.GetCachedReader().IsOutOfBounds();
    transfer.GetCachedReader().EndRead();
    return {inBounds, trailer};
}

std::vector<uint8_t> Words(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

// Goes depth first, a node before its children, so the expected lists read like the tree from the
// top down.
void Flatten(const TypeTree& node, std::vector<std::string>& out)
{
    out.push_back(std::string(node.m_Name.c_str()) + ":" + node.m_Type.c_str());
    for (const TypeTree* child : node.m_Children)
        Flatten(*child, out);
}

template <class T>
std::vector<std::string> Describe(T& value)
{
    TypeTree root;
    {
        TypeTreeTransfer transfer(0, root, &value, int(sizeof(T)));
        transfer.Transfer(value, "value");
    }
    const TypeTree& node = std::string(root.m_Name.c_str()) == "value" ? root : *root.m_Children.at(0);
    std::vector<std::string> out;
    Flatten(node, out);
    return out;
}

// Ids and type ids differ from entry to entry and from each other, so a swapped field or entry
// would show in the stream.
ValueArrayConstant* ThreeEntries(memory::Allocator& allocator)
{
    const uint32_t codes[] = {kFloatType, kTriggerType, kBoolType};
    ValueArrayConstant* constant = CreateValueArrayConstant(codes, 3, allocator);
    for (uint32_t i = 0; i < 3; ++i)
    {
        constant->m_ValueArray[i].m_ID = 0x1000 + i;
        constant->m_ValueArray[i].m_TypeID = 0x2000 + i;
    }
    return constant;
}

TEST(RezizuvBlobTransferTest, AConstantIsStoredAsAVectorOfEntriesAndReadsBackFromTheAllocator)
{
    memory::ChainedAllocator allocator(4096);
    ValueArrayConstant* constant = ThreeEntries(allocator);
    const std::vector<uint8_t> bytes = Write(*constant, 77);
    // The count 3 comes first, then four words per entry, m_ID, m_TypeID, m_Type and m_Index, and
    // last the trailer. The trigger has index 0 and the bool index 1, since the two are numbered
    // in one run, while the float starts its own at 0.
    EXPECT_EQ(bytes, Words({3, 0x1000, 0x2000, 1, 0, 0x1001, 0x2001, 9, 0, 0x1002, 0x2002, 4, 1, 77}));

    memory::ChainedAllocator readAllocator(4096);
    ValueArrayConstant back;
    const ReadResult result = Read(back, bytes, &readAllocator);
    EXPECT_TRUE(result.inBounds);
    EXPECT_EQ(result.trailer, 77);
    ASSERT_EQ(back.m_Count, 3u);
    EXPECT_EQ(std::memcmp(back.m_ValueArray.Get(), constant->m_ValueArray.Get(), 3 * sizeof(ValueConstant)), 0);
    EXPECT_FALSE(readAllocator.IsEmpty());
    EXPECT_EQ(Write(back, 77), bytes);

    ValueArrayConstant empty;
    // An empty constant is stored as its zero count alone, and reading that leaves the array link
    // null.
    EXPECT_EQ(Write(empty, 5), Words({0, 5}));
    ValueArrayConstant emptyBack;
    EXPECT_EQ(Read(emptyBack, Words({0, 5}), &readAllocator).trailer, 5);
    EXPECT_TRUE(emptyBack.m_ValueArray.IsNull());
}

TEST(RezizuvBlobTransferTest, TypeTreesNameTheStoredForm)
{
    ValueArrayConstant constant;
    // m_Count has no node of its own, because the size of the array stands for it.
    EXPECT_EQ(Describe(constant),
              (std::vector<std::string>{"value:ValueArrayConstant", "m_ValueArray:vector", "Array:Array", "size:int",
                                        "data:ValueConstant", "m_ID:unsigned int", "m_TypeID:unsigned int",
                                        "m_Type:unsigned int", "m_Index:unsigned int"}));
    Holder holder;
    const std::vector<std::string> linked = Describe(holder);
    ASSERT_GE(linked.size(), 4u);
    EXPECT_EQ(linked[1], "m_Tag:int");
    EXPECT_EQ(linked[2], "m_Constant:OffsetPtr");
    EXPECT_EQ(linked[3], "data:ValueArrayConstant");
}

TEST(RezizuvBlobTransferTest, ImpossibleCountsAreRefusedBeforeAnythingIsAllocated)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> words;
    };
    // 0xFFFFFFFF is -1 as a signed count. 0x7FFFFFFF is positive, but at 16 bytes per entry it
    // needs far more than the 4 bytes that follow, and its byte size does not fit 32 bits.
    const Case cases[] = {
        {"a count far past the end", {1000000, 1, 2, 3, 4}},
        {"a negative count", {0xFFFFFFFFu, 1, 2, 3, 4}},
        {"the largest count", {0x7FFFFFFFu, 1}},
    };
    for (const Case& c : cases)
    {
        memory::ChainedAllocator allocator(4096);
        ValueArrayConstant back;
        const ReadResult result = Read(back, Words(c.words), &allocator);
        EXPECT_FALSE(result.inBounds) << c.name;
        EXPECT_EQ(back.m_Count, 0u) << c.name;
        EXPECT_TRUE(back.m_ValueArray.IsNull()) << c.name;
        // The allocator must still be untouched, so the count has to be judged before memory is
        // requested for it.
        EXPECT_TRUE(allocator.IsEmpty()) << c.name;
    }

    // A count that fits the bytes but whose elements run past the end: reported, never read past.
    memory::ChainedAllocator allocator(4096);
    ValueArrayConstant back;
    // Three entries need 48 bytes and 20 follow. The bare count 3 is smaller than 20, so comparing
    // the count with the remaining bytes does not catch this stream.
    EXPECT_FALSE(Read(back, Words({3, 1, 2, 3, 4, 5}), &allocator).inBounds);
}

TEST(RezizuvBlobTransferTest, WithoutAnAllocatorTheStreamIsStillReadInStep)
{
    memory::ChainedAllocator allocator(4096);
    ValueArrayConstant* constant = ThreeEntries(allocator);
    const std::vector<uint8_t> bytes = Write(*constant, 77);
    ValueArrayConstant back;
    const ReadResult result = Read(back, bytes, nullptr);
    EXPECT_TRUE(result.inBounds);
    // Finding the trailer means that all three entries were consumed, although there was nowhere
    // to keep them.
    EXPECT_EQ(result.trailer, 77);
    EXPECT_EQ(back.m_Count, 0u);
    EXPECT_TRUE(back.m_ValueArray.IsNull());
}

TEST(RezizuvBlobTransferTest, ANullLinkIsWrittenAndReadAsADefaultRecord)
{
    memory::ChainedAllocator allocator(4096);
    Holder holder;
    holder.m_Tag = 12;
    const std::vector<uint8_t> bytes = Write(holder, 9);
    // A null link leaves no mark of its own: the 0 is the count of an empty constant. That is why
    // the link comes back set, to a record without entries.
    EXPECT_EQ(bytes, Words({12, 0, 9}));

    Holder back;
    EXPECT_TRUE(Read(back, bytes, &allocator).inBounds);
    EXPECT_EQ(back.m_Tag, 12);
    ASSERT_FALSE(back.m_Constant.IsNull());
    EXPECT_EQ(back.m_Constant->m_Count, 0u);

    holder.m_Constant.Set(ThreeEntries(allocator));
    const std::vector<uint8_t> linked = Write(holder, 9);
    Holder linkedBack;
    EXPECT_TRUE(Read(linkedBack, linked, &allocator).inBounds);
    ASSERT_EQ(linkedBack.m_Constant->m_Count, 3u);
    EXPECT_EQ(linkedBack.m_Constant->m_ValueArray[2].m_ID, 0x1002u);
    EXPECT_EQ(Write(linkedBack, 9), linked);

    // Remapping walks the entries and changes none of them.
    ReferenceRemapTransfer remap(0, true);
    // The remap works on linkedBack in place, so writing it again and comparing with the earlier
    // bytes shows any entry it altered.
    remap.Transfer(linkedBack, "value");
    EXPECT_EQ(Write(linkedBack, 9), linked);
}
} // namespace rezizuv_blob_transfer_test
