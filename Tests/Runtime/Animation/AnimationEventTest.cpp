/*
 * Writes an animation event to bytes in memory, compares them with a layout built by hand, and
 * reads such bytes back. StoredBytes and ReadStored both go through AnimationEvent::Transfer, so
 * one field list serves both directions. The hand-built bytes are needed because a changed field
 * order in Transfer would still pass the round trip.
 */
#include "Runtime/Animation/AnimationEvent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
std::vector<uint8_t> StoredBytes(AnimationEvent& event)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    event.Transfer(transfer);
    // Ends the cached write before the bytes are handed back, so that they are complete.
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

void ReadStored(AnimationEvent& event, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    event.Transfer(transfer);
    transfer.GetCachedReader().EndRead();
}

void Append(std::vector<uint8_t>& bytes, const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

// Copies sizeof(T) bytes in the host's byte order, which is why the calls spell out int32_t.
template <class T>
void AppendValue(std::vector<uint8_t>& bytes, T value)
{
    Append(bytes, &value, sizeof value);
}

TEST(AnimationEventTest, TheStoredFormHasItsFieldsInOrderWithStringsPaddedToFour)
{
    AnimationEvent event;
    event.time = 1.5f;
    event.functionName = "Step";
    event.data = "left";
    event.objectReferenceParameter = PPtr<Object>(12);
    event.floatParameter = -2.0f;
    event.intParameter = 9;
    event.messageOptions = 1;

    std::vector<uint8_t> expected;
    AppendValue(expected, 1.5f);
    AppendValue(expected, int32_t(4));
    Append(expected, "Step", 4);
    AppendValue(expected, int32_t(4));
    Append(expected, "left", 4);
    // The reference takes eight bytes: the ID 12, then four zero bytes.
    AppendValue(expected, int32_t(12));
    AppendValue(expected, int32_t(0));
    AppendValue(expected, -2.0f);
    AppendValue(expected, int32_t(9));
    AppendValue(expected, int32_t(1));
    EXPECT_EQ(StoredBytes(event), expected);

    // Odd string lengths are padded, so the fields after them stay aligned.
    event.functionName = "Go";
    event.data = "";
    const std::vector<uint8_t> padded = StoredBytes(event);
    // Time 4, name length 4, "Go" padded to 4, the length of the empty string 4 with nothing after
    // it, the reference 8 and three numbers 12: 36 in all. Offset 12 is thus the empty string's
    // length.
    ASSERT_EQ(padded.size(), 4u + 4u + 4u + 4u + 8u + 12u);
    int32_t afterName;
    std::memcpy(&afterName, padded.data() + 12, 4);
    EXPECT_EQ(afterName, 0);
}

TEST(AnimationEventTest, AStoredEventReadsBackEqual)
{
    AnimationEvent event;
    event.time = 0.25f;
    event.functionName = "Footstep";
    event.data = "gravel";
    event.objectReferenceParameter = PPtr<Object>(-14);
    event.floatParameter = 0.5f;
    event.intParameter = -3;
    event.messageOptions = 2;
    AnimationEvent read;
    ReadStored(read, StoredBytes(event));
    EXPECT_EQ(read.time, event.time);
    EXPECT_EQ(read.functionName, event.functionName);
    EXPECT_EQ(read.data, event.data);
    EXPECT_EQ(read.objectReferenceParameter, event.objectReferenceParameter);
    EXPECT_EQ(read.floatParameter, event.floatParameter);
    EXPECT_EQ(read.intParameter, event.intParameter);
    EXPECT_EQ(read.messageOptions, event.messageOptions);
    // Comparing the bytes as well covers a field that is added to Transfer but not to the list
    // above.
    EXPECT_EQ(StoredBytes(read), StoredBytes(event));
}
} // namespace
